// The consumers bound to a pointer that went down on one of the stencil's
// handles: each turns the pointer's movement into one kind of change of the
// page's stencil record (move, turn, turn and size, stretch the height, move
// a curve control point) and stores it at once, so the stencil follows live.
#pragma once

#include <memory>

#include "input/PointerEventConsumer.h"
#include "input/stencil/StencilModel.h"

namespace tamborelle {

// What the handles need of the stencil overlay.
class StencilHandleHost {
  public:
    virtual ~StencilHandleHost() = default;
    // The page's stencil record as it is now.
    virtual StencilParams ReadStencilParams() = 0;
    // Writes the record to the page and brings the overlay up to date.
    virtual void StoreStencilParams(const StencilParams& params) = 0;
    virtual StencilViewState StencilView() const = 0;
    virtual int ViewId() const = 0;
};

class StencilCanvasHandleEventConsumer : public PointerEventConsumer {
  public:
    bool IsStrokeConsumer() const override { return false; }
    bool OnPressed(const PointerSample& sample, PointerEventConsumerRef& next) override;
    bool OnReleased(const PointerSample& sample, PointerEventConsumerRef& next) override;
    bool OnMoved(const PointerSample& sample, PointerEventConsumerRef& next) override;
    bool OnHoverMoved(const PointerSample&, PointerEventConsumerRef&) override { return false; }
    bool OnMovedBatch(const PointerSamples& samples, PointerEventConsumerRef& next) override;
    bool OnCanceled(const PointerSample& sample, PointerEventConsumerRef& next) override;
    bool OnCaptureLost(const PointerSample& sample, PointerEventConsumerRef& next) override;
    bool OnExited(const PointerSample& sample, PointerEventConsumerRef& next) override;
    void OnViewChanged(int viewId) override;
    bool GetFocusPoint(DoublePoint& point) override;

    bool IsDragging() const { return dragging_; }

  protected:
    // handle: the grabbed handle's centre; pivot: the centre handle (view pixels).
    StencilCanvasHandleEventConsumer(std::shared_ptr<StencilHandleHost> host, std::uint32_t pointerId,
                                     PointerDeviceKind deviceKind, const DoublePoint& handle,
                                     const DoublePoint& pivot);
    // The consumer's reaction to a pointer position (view pixels).
    virtual void ApplyDrag(const DoublePoint& position) = 0;
    // The turn the pointer made about the pivot since the press, as a screen angle.
    double DraggedScreenAngle(const DoublePoint& handleAt) const;
    void Store(const StencilParams& params) { host_->StoreStencilParams(params); }

    // ---- What a drag reads of the press (per pointer event: inline) ----
    StencilHandleHost& Host() const { return *host_; }
    // The grabbed handle's centre and the centre handle, view pixels.
    const DoublePoint& Handle() const { return handle_; }
    const DoublePoint& Pivot() const { return pivot_; }
    // Handle minus press: a drag moves the handle, not the pointer.
    const DoublePoint& Offset() const { return offset_; }
    double DistanceAtPress() const { return distanceAtPress_; }
    double SizeAtPress() const { return sizeAtPress_; }

  private:
    std::shared_ptr<StencilHandleHost> host_;
    std::uint32_t pointerId_;
    PointerDeviceKind deviceKind_;
    DoublePoint press_;
    DoublePoint last_;
    DoublePoint focus_;  // last position in the page
    DoublePoint handle_;
    DoublePoint offset_;  // handle minus press: the handle, not the pointer, follows
    DoublePoint pivot_;
    DoublePoint pivotPage_;
    double pointerAngleAtPress_ = 0.0;
    double screenAngleAtPress_ = 0.0;
    double distanceAtPress_ = 0.0;
    double sizeAtPress_ = 0.0;
    bool dragging_ = false;
    bool active_ = false;
    bool shift_ = false;
};

#define TAMBORELLE_HANDLE_CONSUMER(Name)                                                               \
    class Name final : public StencilCanvasHandleEventConsumer {                                       \
      public:                                                                                          \
        Name(std::shared_ptr<StencilHandleHost> host, std::uint32_t pointerId, PointerDeviceKind kind, \
             const DoublePoint& handle, const DoublePoint& pivot)                                      \
            : StencilCanvasHandleEventConsumer(std::move(host), pointerId, kind, handle, pivot) {}     \
                                                                                                       \
      protected:                                                                                       \
        void ApplyDrag(const DoublePoint& position) override;                                          \
    };

// The centre handle: moves the stencil.
TAMBORELLE_HANDLE_CONSUMER(RulerCanvasTranslateEventConsumer)
// The ends of the infinite line: turn it about its centre.
TAMBORELLE_HANDLE_CONSUMER(RulerCanvasRotateEventConsumer)
// Corners of square and triangle, diameter ends of the circle: turn and size.
TAMBORELLE_HANDLE_CONSUMER(RulerCanvasRegularPolygonRotateScaleEventConsumer)
// Corners of ellipse and rectangle: turn and size in proportion.
TAMBORELLE_HANDLE_CONSUMER(RulerCanvasNonRegularPolygonRotateScaleEventConsumer)
// The height handle of ellipse and rectangle.
TAMBORELLE_HANDLE_CONSUMER(RulerCanvasNonRegularPolygonVertScaleEventConsumer)

#undef TAMBORELLE_HANDLE_CONSUMER

// The extended end handles of the line: the opposite end stays put.
class RulerCanvasLineRotateScaleAboutEndPointEventConsumer final : public StencilCanvasHandleEventConsumer {
  public:
    RulerCanvasLineRotateScaleAboutEndPointEventConsumer(std::shared_ptr<StencilHandleHost> host,
                                                         std::uint32_t pointerId, PointerDeviceKind kind,
                                                         const DoublePoint& handle, const DoublePoint& pivot,
                                                         const DoublePoint& fixedEnd, double extension,
                                                         bool flip)
        : StencilCanvasHandleEventConsumer(std::move(host), pointerId, kind, handle, pivot),
          fixedEnd_(fixedEnd),
          extension_(extension),
          flip_(flip) {}

  protected:
    void ApplyDrag(const DoublePoint& position) override;

  private:
    DoublePoint fixedEnd_;
    double extension_;
    bool flip_;
};

// A control point handle of the curve.
class RulerCanvasControlPointTranslateEventConsumer final : public StencilCanvasHandleEventConsumer {
  public:
    RulerCanvasControlPointTranslateEventConsumer(std::shared_ptr<StencilHandleHost> host,
                                                  std::uint32_t pointerId, PointerDeviceKind kind,
                                                  const DoublePoint& handle, const DoublePoint& pivot,
                                                  int index)
        : StencilCanvasHandleEventConsumer(std::move(host), pointerId, kind, handle, pivot), index_(index) {}

  protected:
    void ApplyDrag(const DoublePoint& position) override;

  private:
    int index_;
};

// A press while the stencil is active: binds the consumer of the handle hit,
// or a black hole when none is (the press neither paints nor pans), and
// passes it the press. False when the press is not the stencil's.
bool PressOnStencil(const std::shared_ptr<StencilHandleHost>& host, const PointerSample& sample, bool active,
                    bool touchHandles, PointerEventConsumerRef& next);

}  // namespace tamborelle
