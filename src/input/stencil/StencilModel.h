// The stencil (ruler) as the canvas shows and edits it, without its drawing:
// the page's stencil record, its on-screen points and handles for a view, the
// edits the handles and two-finger gestures make, and the snapper a new brush
// contact gets. The overlay that draws it keeps one of these per canvas view.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "core/StencilParams.h"
#include "input/StrokeFilterContext.h"
#include "input/snapping/PointerEventSnapper.h"
#include "platform/input/PlatformManipulation.h"

namespace tamborelle {

// What the stencil needs of a canvas view.
struct StencilViewState {
    AffineMatrix pageToView;
    AffineMatrix viewToPage;
    double rotation = 0.0;   // canvas rotation, degrees
    double viewScale = 1.0;  // zoom times display scale: view pixels per page pixel
    bool mirrored = false;
    double pageWidth = 0.0;
    double pageHeight = 0.0;
    float dpi = 96.0f;

    DoublePoint PageToView(DoublePoint p) const;
    DoublePoint ViewToPage(const DoublePoint& v) const;
};

enum class StencilHandle { Centre = 0, A, B, C, D, E, Count };

struct StencilLayout {
    // The shape's reference points in view pixels (by kind: the line's two
    // points, the curve's control points, the polygon's corners, the circle's
    // top and bottom).
    std::array<DoublePoint, 4> points{};
    int pointCount = 0;
    std::array<DoublePoint, static_cast<int>(StencilHandle::Count)> handles{};
    std::array<bool, static_cast<int>(StencilHandle::Count)> hasHandle{};
    double handleRadius = 0.0;  // view pixels
    double screenAngle = 0.0;   // degrees in [0, 360)
};

// The record's angle as it appears on the screen of this view.
double StencilScreenAngle(const StencilParams& params, const StencilViewState& view);
// Width and height held to [3, max(page width, page height)].
void ClampStencilSize(StencilParams& params, const StencilViewState& view);

StencilLayout ComputeStencilLayout(const StencilParams& params, const StencilViewState& view,
                                   bool touchHandles, bool locked);

// The handle a press at point (view pixels) lands on, in the order a press
// looks for them, or none.
std::optional<StencilHandle> HitStencilHandle(const StencilParams& params, const StencilLayout& layout,
                                              const DoublePoint& point, bool touchHandles);

// The snapper of a new brush contact, or empty when the stencil is hidden or
// the GPU cannot draw it. snapView maps the snapped positions to the page.
PointerEventSnapperRef MakeStencilSnapper(const StencilParams& params, const StencilViewState& view,
                                          PointerEventSnapper::ViewRef snapView, int gpuTier);

// The edits; each returns the record to store.
StencilParams StencilWithShape(const StencilParams& params, std::int32_t kind);
StencilParams StencilWithLineEnds(const StencilParams& params, const StencilViewState& view,
                                  const DoublePoint& a, const DoublePoint& b, bool flip);
StencilParams StencilWithAngleAndSize(const StencilParams& params, const StencilViewState& view,
                                      double screenAngle, double size);
// One step of a two-finger gesture on the stencil.
StencilParams StencilWithManipulation(const StencilParams& params, const StencilViewState& view,
                                      const platform::ManipulationTransform& delta);

}  // namespace tamborelle
