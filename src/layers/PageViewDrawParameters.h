// What a view (the canvas or the journal navigator) hands the layer stack for
// one draw of its page: where the page lands in the render target, how the view
// is turned, how the selection is shown, and values the page draw passes on to
// the matte draw unchanged.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "core/color/TARGBColor.h"
#include "core/geometry/DoubleRect.h"
#include "gpu/ConstantBlocks.h"
#include "gpu/MatteDrawInputs.h"

namespace tamborelle {

class GPUContext;
class GPUShaderConstantBuffer;

struct PageViewDrawParameters {
    // Indices of selectionFlags.
    static constexpr std::size_t kShowSelection = 0;
    static constexpr std::size_t kPrepareMask = 1;
    static constexpr std::size_t kInverted = 2;
    static constexpr std::size_t kPassedThrough = 3;
    static constexpr std::size_t kSoftEdges = 4;

    std::shared_ptr<GPUContext> context;
    // The page in render-target pixels.
    DoubleRect destination;
    // Where the layers above the current one show differently (the through-current draws only).
    MatteXRay aboveLayers;
    // The two view values: the view's grids and scale, and its mirrored / greyscale display.
    MatteDisplayRecord display;
    std::array<bool, 2> displayFlags{};  // mirrored, greyscale
    TARGBColor selectionTint{0.4f, 1.0f, 0.0f, 0.0f};
    // Show the selection (and keep redrawing while shown), prepare the mask,
    // inverted and soft edges (both replaced by the mask's own), one passed through.
    std::array<std::uint8_t, 5> selectionFlags{};
    // Render-target pixels per page pixel.
    float zoom = 1.0f;
    // Degrees; the orientation honours 90, 180 and 270.
    float rotation = 0.0f;
    float orientation = 0.0f;
    // Composite by the direct route and start no uploads.
    bool direct = false;
    // The matte draw's magnification mode (0 and 1 show magnified pixels as blocks).
    std::uint32_t magnification = 2;
};

// Which of the page draws a view asked for.
struct PageViewDrawVariant {
    // Hand the composite through the current layer along while a visible layer
    // lies above the current one.
    bool throughCurrent = false;
    // The view's shape constants for the matte draw.
    std::shared_ptr<GPUShaderConstantBuffer> constants;
    // Only this part of the page (page pixels).
    std::optional<DoubleRect> region;
};

}  // namespace tamborelle
