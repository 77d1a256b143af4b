// The handle consumers' shared event handling and their drags.
#include "input/stencil/StencilHandleConsumers.h"

#include <algorithm>
#include <cmath>

#include "core/geometry/PointGeometry.h"

namespace tamborelle {

namespace {

// A drag starts once the pointer has moved this far in x or y from the press.
constexpr double kDragStartPixels = 10.0;

}  // namespace

// Drags a stencil by one of its handles. PressOnStencil picks the consumer for the handle hit and
// passes it the press, which records the offsets, angles and sizes that later moves are measured
// against. Once the pointer has moved far enough, each position goes to ApplyDrag, which reads the
// current parameters, changes the part its handle controls and stores them. Positions and pivot
// are in view pixels, so a view change needs the pivot found again and the drag reapplied.
StencilCanvasHandleEventConsumer::StencilCanvasHandleEventConsumer(std::shared_ptr<StencilHandleHost> host,
                                                                   std::uint32_t pointerId,
                                                                   PointerDeviceKind deviceKind,
                                                                   const DoublePoint& handle,
                                                                   const DoublePoint& pivot)
    : host_(std::move(host)), pointerId_(pointerId), deviceKind_(deviceKind), handle_(handle), pivot_(pivot) {
    // The page position of the pivot outlasts scrolling and zooming; OnViewChanged derives pivot_
    // from it.
    pivotPage_ = host_->StencilView().ViewToPage(pivot_);
}

bool StencilCanvasHandleEventConsumer::OnPressed(const PointerSample& sample, PointerEventConsumerRef&) {
    const StencilViewState view = host_->StencilView();
    const StencilParams params = host_->ReadStencilParams();
    press_ = last_ = sample.Data.Position;
    focus_ = view.ViewToPage(last_);
    // Keeps the handle at its distance from the pointer, so it does not jump at the start: handle
    // (100,50) pressed at (104,47) gives (-4,3).
    offset_ = handle_ - press_;
    const DoublePoint grabbed = press_ + offset_;
    pointerAngleAtPress_ = AngleOfPointAroundCenter(grabbed, pivot_);
    screenAngleAtPress_ = StencilScreenAngle(params, view);
    distanceAtPress_ = Distance(grabbed, pivot_);
    // In view pixels, like the distances: width 200 at scale 0.5 gives 100.
    sizeAtPress_ = static_cast<double>(params.Width) * view.viewScale;
    shift_ = sample.Shift;
    active_ = true;
    return true;
}

bool StencilCanvasHandleEventConsumer::OnMoved(const PointerSample& sample, PointerEventConsumerRef&) {
    const DoublePoint q = sample.Data.Position;
    // Each axis is tested alone: a move of (9,9) does not start a drag, (10,0) does. Once started,
    // moving back near the press does not stop it.
    if (!dragging_ &&
        (std::fabs(q.x - press_.x) >= kDragStartPixels || std::fabs(q.y - press_.y) >= kDragStartPixels)) {
        dragging_ = true;
    }
    if (dragging_) {
        ApplyDrag(q);
    }
    last_ = q;
    focus_ = host_->StencilView().ViewToPage(q);
    return true;
}

bool StencilCanvasHandleEventConsumer::OnMovedBatch(const PointerSamples& samples,
                                                    PointerEventConsumerRef& next) {
    for (const PointerSample& s : samples) {
        OnMoved(s, next);
    }
    return true;
}

bool StencilCanvasHandleEventConsumer::OnReleased(const PointerSample& sample,
                                                  PointerEventConsumerRef& next) {
    // A press released before any drag began leaves the stencil unchanged.
    if (dragging_) {
        ApplyDrag(sample.Data.Position);
    }
    last_ = sample.Data.Position;
    focus_ = host_->StencilView().ViewToPage(last_);
    active_ = false;
    next.reset();
    return true;
}

// Parameters stored by earlier moves stay; the drag just stops where it is.
bool StencilCanvasHandleEventConsumer::OnCanceled(const PointerSample&, PointerEventConsumerRef& next) {
    active_ = false;
    next.reset();
    return false;
}

bool StencilCanvasHandleEventConsumer::OnCaptureLost(const PointerSample& sample,
                                                     PointerEventConsumerRef& next) {
    return OnCanceled(sample, next);
}

bool StencilCanvasHandleEventConsumer::OnExited(const PointerSample& sample, PointerEventConsumerRef& next) {
    return OnCanceled(sample, next);
}

void StencilCanvasHandleEventConsumer::OnViewChanged(int viewId) {
    if (viewId != host_->ViewId() || !active_) {
        return;
    }
    pivot_ = host_->StencilView().PageToView(pivotPage_);
    // Forces the drag on without the start distance, so the handle stays under a pointer that
    // rests while the page moves beneath it.
    dragging_ = true;
    ApplyDrag(last_);
}

// The point is in page coordinates and is left untouched when no handle is held.
bool StencilCanvasHandleEventConsumer::GetFocusPoint(DoublePoint& point) {
    if (!active_) {
        return false;
    }
    point = focus_;
    return true;
}

// Turns the stencil by the change of the handle's angle since the press: stencil at 10, handle
// from 30 to 50 degrees, gives 30. A handle that does not lie at the stencil's own angle therefore
// causes no jump.
double StencilCanvasHandleEventConsumer::DraggedScreenAngle(const DoublePoint& handleAt) const {
    const double a = AngleOfPointAroundCenter(handleAt, pivot_);
    return NormalizeAngleDegrees(screenAngleAtPress_ + a - pointerAngleAtPress_);
}

void RulerCanvasTranslateEventConsumer::ApplyDrag(const DoublePoint& position) {
    const StencilViewState view = Host().StencilView();
    StencilParams p = Host().ReadStencilParams();
    const DoublePoint to = view.ViewToPage(position + Offset());
    const DoublePoint before = p.Centre();
    // The centre stays on the page: width 800 allows x from 0 to 799. The inner max keeps the
    // upper bound from falling below 0, which std::clamp does not allow.
    p.CentreX = static_cast<float>(std::clamp(to.x, 0.0, std::max(0.0, view.pageWidth - 1)));
    p.CentreY = static_cast<float>(std::clamp(to.y, 0.0, std::max(0.0, view.pageHeight - 1)));
    if (p.Kind == static_cast<std::int32_t>(StencilKind::QuadraticCurve)) {
        for (DoublePoint& cp : p.ControlPoints) {
            // Shifts by the distance the centre really moved after clamping, so the curve keeps
            // its shape at the edge: centre 700 dragged towards 900 stops at 799, and the points
            // move by 99.
            cp += p.Centre() - before;
        }
    }
    Store(p);
}

void RulerCanvasRotateEventConsumer::ApplyDrag(const DoublePoint& position) {
    const StencilViewState view = Host().StencilView();
    StencilParams p = Host().ReadStencilParams();
    const double d = DraggedScreenAngle(position + Offset());
    // Turns the screen angle back into a page angle: 30 degrees with view rotation 10 gives 20, or
    // 330 - 10 = 320 when mirrored.
    p.Angle = static_cast<float>(NormalizeAngleDegrees((view.mirrored ? 360.0 - d : d) - view.rotation));
    Store(p);
}

void RulerCanvasRegularPolygonRotateScaleEventConsumer::ApplyDrag(const DoublePoint& position) {
    const DoublePoint at = position + Offset();
    // The handle's distance from the pivot is used directly as the size in view pixels.
    Store(StencilWithAngleAndSize(Host().ReadStencilParams(), Host().StencilView(), DraggedScreenAngle(at),
                                  Distance(at, Pivot())));
}

void RulerCanvasNonRegularPolygonRotateScaleEventConsumer::ApplyDrag(const DoublePoint& position) {
    // The size below is a ratio to this distance, so a handle pressed exactly on the pivot cannot
    // scale.
    if (!(DistanceAtPress() > 0)) {
        return;
    }
    const DoublePoint at = position + Offset();
    // Scales in proportion: size 80 with the handle dragged from 50 to 100 pixels away gives 160.
    Store(StencilWithAngleAndSize(Host().ReadStencilParams(), Host().StencilView(), DraggedScreenAngle(at),
                                  Distance(at, Pivot()) / DistanceAtPress() * SizeAtPress()));
}

void RulerCanvasNonRegularPolygonVertScaleEventConsumer::ApplyDrag(const DoublePoint& position) {
    const StencilViewState view = Host().StencilView();
    StencilParams p = Host().ReadStencilParams();
    const DoublePoint axis = Handle() - Pivot();
    const double len2 = LengthSquared(axis);
    if (!(len2 > 0)) {
        return;
    }
    // Position along the line from pivot to handle, 1 at the handle itself. Movement across that
    // line has no effect.
    const double t = Dot(position + Offset() - Pivot(), axis) / len2;
    // The absolute value keeps the height positive when the handle is dragged past the pivot. Axis
    // length 40, t 1.5 and scale 2 give 30.
    p.Height = static_cast<float>(std::fabs(t) * std::sqrt(len2) / view.viewScale);
    ClampStencilSize(p, view);
    Store(p);
}

void RulerCanvasLineRotateScaleAboutEndPointEventConsumer::ApplyDrag(const DoublePoint& position) {
    const DoublePoint at = position + Offset();
    const double d = Distance(at, fixedEnd_);
    // The handle sits beyond the line's end by extension_, so the end is pulled back by that much:
    // fixed end (0,0), handle (120,0) and extension 20 put it at (100,0). At distance 0 there is
    // no direction to pull along.
    const DoublePoint moving = d > 0 ? fixedEnd_ + (at - fixedEnd_) * ((d - extension_) / d) : at;
    Store(StencilWithLineEnds(Host().ReadStencilParams(), Host().StencilView(), fixedEnd_, moving, flip_));
}

void RulerCanvasControlPointTranslateEventConsumer::ApplyDrag(const DoublePoint& position) {
    StencilParams p = Host().ReadStencilParams();
    // The kind is read again on each drag, since the stored parameters may have changed since the
    // press; the index must fit the three control points.
    if (p.Kind != static_cast<std::int32_t>(StencilKind::QuadraticCurve) || index_ < 0 || index_ >= 3) {
        return;
    }
    p.ControlPoints[static_cast<std::size_t>(index_)] = Host().StencilView().ViewToPage(position + Offset());
    Store(p);
}

// Returns false and leaves next alone when the stencil is inactive or the left button is up.
// Otherwise the press counts as taken, whether or not it hits a handle.
bool PressOnStencil(const std::shared_ptr<StencilHandleHost>& host, const PointerSample& sample, bool active,
                    bool touchHandles, PointerEventConsumerRef& next) {
    if (!active || !sample.Data.IsLeftButtonPressed) {
        return false;
    }
    const StencilParams params = host->ReadStencilParams();
    const StencilViewState view = host->StencilView();
    const StencilLayout layout = ComputeStencilLayout(params, view, touchHandles, false);
    const std::uint32_t id = sample.Data.PointerId;
    const PointerDeviceKind device = sample.Data.DeviceKind;
    const auto at = [&](StencilHandle h) { return layout.handles[static_cast<std::size_t>(h)]; };
    const DoublePoint pivot = at(StencilHandle::Centre);
    const auto kind = static_cast<StencilKind>(params.Kind);
    std::shared_ptr<PointerEventConsumer> consumer;
    if (const auto hit = HitStencilHandle(params, layout, sample.Data.Position, touchHandles)) {
        const StencilHandle h = *hit;
        const DoublePoint handle = at(h);
        if (h == StencilHandle::Centre) {
            consumer = std::make_shared<RulerCanvasTranslateEventConsumer>(host, id, device, pivot, pivot);
        } else if (kind == StencilKind::QuadraticCurve) {
            // The handle's place after A is the control point index, A itself giving 0.
            consumer = std::make_shared<RulerCanvasControlPointTranslateEventConsumer>(
                host, id, device, handle, pivot, static_cast<int>(h) - static_cast<int>(StencilHandle::A));
        } else if (kind == StencilKind::InfiniteLine) {
            consumer = std::make_shared<RulerCanvasRotateEventConsumer>(host, id, device, handle, pivot);
        } else if (kind == StencilKind::Line) {
            const bool onA = h == StencilHandle::A;
            const DoublePoint fixedEnd = at(onA ? StencilHandle::D : StencilHandle::C);
            // How far the handle stands outside the line's end: 120 pixels from the centre, width
            // 50 at scale 2, gives 20.
            const double extension =
                std::sqrt(LengthSquared(handle - pivot)) - static_cast<double>(params.Width) * view.viewScale;
            consumer = std::make_shared<RulerCanvasLineRotateScaleAboutEndPointEventConsumer>(
                host, id, device, handle, pivot, fixedEnd, extension, onA);
        } else if (h == StencilHandle::E) {
            // Tested before the ellipse and rectangle case, which would otherwise take this handle
            // for rotating and scaling.
            consumer = std::make_shared<RulerCanvasNonRegularPolygonVertScaleEventConsumer>(host, id, device,
                                                                                            handle, pivot);
        } else if (kind == StencilKind::Ellipse || kind == StencilKind::Rectangle) {
            consumer = std::make_shared<RulerCanvasNonRegularPolygonRotateScaleEventConsumer>(
                host, id, device, handle, pivot);
        } else {
            consumer = std::make_shared<RulerCanvasRegularPolygonRotateScaleEventConsumer>(host, id, device,
                                                                                           handle, pivot);
        }
    } else {
        // A miss still gets a consumer, so the rest of this pointer's events have somewhere to go.
        consumer = BlackHoleEventConsumer::Create(id, device);
    }
    // Bound before the call so that OnPressed can still rebind next. The call itself is needed
    // because the drag is measured from what it records.
    next = consumer;
    consumer->OnPressed(sample, next);
    return true;
}

}  // namespace tamborelle
