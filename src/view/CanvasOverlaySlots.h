// The drawing-aid overlays of a canvas view: one slot for each role (made
// through the factory and kept for the view's life, the transform tool's
// while a transform runs) and the overlays added after them. Each of the
// view's calls visits them in the order it wants (the orders below), the slot
// overlays first and the added ones after them in the order they were added.
// The view changes the slots and the list under its mutex; the render thread
// reads them under it.
#pragma once

#include <array>
#include <memory>
#include <type_traits>
#include <vector>

#include "core/geometry/DoublePoint.h"
#include "view/CanvasOverlayFactory.h"

namespace tamborelle {

class GPUContext;
class ViewOverlay;
class ViewTransform;
struct PointerSample;

class CanvasOverlaySlots {
  public:
    using Order = std::array<CanvasOverlayRole, kCanvasOverlayRoleCount>;
    using List = std::vector<std::shared_ptr<ViewOverlay>>;

    static constexpr Order kDrawOrder{CanvasOverlayRole::PaperTexture, CanvasOverlayRole::Stencil,
                                      CanvasOverlayRole::Frisket, CanvasOverlayRole::Symmetry,
                                      CanvasOverlayRole::Transform};
    static constexpr Order kHitOrder{CanvasOverlayRole::Transform, CanvasOverlayRole::Symmetry,
                                     CanvasOverlayRole::Frisket, CanvasOverlayRole::Stencil,
                                     CanvasOverlayRole::PaperTexture};
    static constexpr Order kMovedOrder{CanvasOverlayRole::Stencil, CanvasOverlayRole::Frisket,
                                       CanvasOverlayRole::PaperTexture, CanvasOverlayRole::Symmetry,
                                       CanvasOverlayRole::Transform};
    static constexpr Order kDeviceOrder{CanvasOverlayRole::Symmetry, CanvasOverlayRole::Frisket,
                                        CanvasOverlayRole::Stencil, CanvasOverlayRole::Transform,
                                        CanvasOverlayRole::PaperTexture};
    static constexpr Order kRefreshOrder{CanvasOverlayRole::PaperTexture, CanvasOverlayRole::Symmetry,
                                         CanvasOverlayRole::Stencil, CanvasOverlayRole::Frisket,
                                         CanvasOverlayRole::Transform};
    static constexpr Order kGestureOrder{CanvasOverlayRole::Transform, CanvasOverlayRole::PaperTexture,
                                         CanvasOverlayRole::Symmetry, CanvasOverlayRole::Frisket,
                                         CanvasOverlayRole::Stencil};

    void SetFactory(std::shared_ptr<CanvasOverlayFactory> factory) { factory_ = std::move(factory); }
    CanvasOverlayFactory* Factory() const { return factory_.get(); }

    const std::shared_ptr<ViewOverlay>& In(CanvasOverlayRole role) const {
        return slots_[static_cast<std::size_t>(role)];
    }
    // The slot overlays in that order, then the added ones.
    List Ordered(const Order& order) const;

    // ---- Changes (under the view mutex) ----
    void Add(std::shared_ptr<ViewOverlay> overlay);
    void Remove(const std::shared_ptr<ViewOverlay>& overlay);
    // Puts a made overlay in the empty slot of its role; the stencil and frisket
    // overlays are also kept by their own types.
    template <typename T>
    void Fill(CanvasOverlayRole role, std::shared_ptr<T> overlay) {
        if constexpr (std::is_same_v<T, CanvasStencilOverlay>) {
            stencil_ = overlay;
        } else if constexpr (std::is_same_v<T, CanvasFrisketOverlay>) {
            frisket_ = overlay;
        } else if constexpr (std::is_same_v<T, CanvasTransformOverlay>) {
            transform_ = overlay;
        }
        slots_[static_cast<std::size_t>(role)] = std::move(overlay);
    }
    // Empties the transform slot, handing back what was in it.
    std::shared_ptr<CanvasTransformOverlay> TakeTransform();

    const std::shared_ptr<CanvasStencilOverlay>& Stencil() const { return stencil_; }
    const std::shared_ptr<CanvasFrisketOverlay>& Frisket() const { return frisket_; }
    const std::shared_ptr<CanvasTransformOverlay>& Transform() const { return transform_; }

    // ---- Questions and notices, each in its own order ----
    // The first overlay whose point hit test takes the view point.
    std::shared_ptr<ViewOverlay> AtPoint(const DoublePoint& viewPoint) const;
    // The first visible overlay that takes the press.
    std::shared_ptr<ViewOverlay> HitBySample(const PointerSample& sample) const;
    bool AnyInteracting() const;
    bool AnyNeedsRedraw() const;
    bool AnyWantsGestures() const;
    // Render thread, under the view mutex: the visible overlays drawn.
    void Render(GPUContext& context) const;
    void CanvasMoved(const ViewTransform& transform) const;
    // A new page or layout: the placement handed over, then each lays itself out again.
    void Refresh(const ViewTransform& transform) const;

  private:
    std::shared_ptr<CanvasOverlayFactory> factory_;
    std::array<std::shared_ptr<ViewOverlay>, kCanvasOverlayRoleCount> slots_{};
    std::shared_ptr<CanvasStencilOverlay> stencil_;
    std::shared_ptr<CanvasFrisketOverlay> frisket_;
    std::shared_ptr<CanvasTransformOverlay> transform_;
    List added_;
};

}  // namespace tamborelle
