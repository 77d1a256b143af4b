// The shared steps of every snapper: which events are acted on, mapping to the
// page, handing samples on through the rebinding convention.
#include "input/snapping/PointerEventSnapper.h"

namespace tamborelle {

// Carries snapped samples from a snapper to the consumer behind it and keeps the stroke's state
// for the next step. A subclass bends a position in view pixels, HandOn maps a copy of the sample
// to the page, and the kept last sample stays in view pixels so that it can be snapped or replayed
// again. A press activates the stroke, and a release deactivates it after its sample has gone out.
PointerEventSnapper::PointerEventSnapper(ViewRef view) : view_(std::move(view)) {}

PointerEventSnapper::~PointerEventSnapper() = default;

DoublePoint PointerEventSnapper::MapToPage(const DoublePoint& q) const {
    if (!view_) {
        return q;
    }
    const StrokeViewTransform t = view_->GetViewTransform();
    DoublePoint page = t.viewToPage.TransformPoint(q);
    // Mirroring flips x across the page after the transform: at page width 1000, x 300 becomes
    // 700.
    if (t.mirrored) {
        page.x = t.pageWidth - page.x;
    }
    return page;
}

void PointerEventSnapper::HandOn(const PointerSample& sample, HandOnKind kind,
                                 PointerEventConsumerRef& target, PointerEventConsumerRef& binding) const {
    if (!target) {
        return;
    }
    // Just this copy is mapped. Callers keep their own sample as LastSample(), and a mapped one
    // would go through MapToPage twice when replayed.
    PointerSample out = sample;
    out.Data.Position = MapToPage(sample.Data.Position);
    CallThroughNext(target, binding, [&](PointerEventConsumer& c, PointerEventConsumerRef& next) {
        switch (kind) {
            case HandOnKind::Pressed:
                return c.OnPressed(out, next);
            case HandOnKind::Moved:
                return c.OnMoved(out, next);
            case HandOnKind::Released:
                return c.OnReleased(out, next);
        }
        return false;
    });
}

void PointerEventSnapper::HandOnPath(const std::vector<PointerSample>& path, bool release,
                                     PointerEventConsumerRef& target, PointerEventConsumerRef& binding) {
    for (std::size_t i = 0; i < path.size(); ++i) {
        // With release set, three elements go out as move, move, release; an empty path sends
        // nothing and keeps the old last sample.
        const bool last = i + 1 == path.size();
        HandOn(path[i], release && last ? HandOnKind::Released : HandOnKind::Moved, target, binding);
        lastSample_ = path[i];
    }
}

PointerSample PointerEventSnapper::PathVertexSample(const PointerSample& sample, const DoublePoint& vertex,
                                                    double fraction) const {
    PointerSample out;
    out.Point = sample.Point;
    out.IntermediatePoints = sample.IntermediatePoints;
    out.Shift = sample.Shift;
    out.Control = sample.Control;
    out.Alt = sample.Alt;
    // Blends from the sample before this move, so a path's vertices must be built before
    // HandOnPath overwrites lastSample_.
    PointerSampleData::Interpolate(out.Data, lastSample_.Data, sample.Data, static_cast<float>(fraction));
    // A corner passed on the way is a move of the stroke, whatever the
    // sample it was blended from.
    out.Data.EventKind = PointerEventKind::ContactMove;
    out.Data.IsInContact = true;
    out.Data.Position = vertex;
    return out;
}

void SingleSampleSnapper::Snap(const PointerSample& sample, PointerEventConsumerRef& target,
                               PointerEventConsumerRef& binding) {
    const PointerEventKind kind = sample.Data.EventKind;
    if (!IsHandledKind(kind)) {
        return;
    }
    if (kind == PointerEventKind::Pressed) {
        Activate();
        // Adapting comes before SnapPosition so that the press itself already lands on the adapted
        // shape.
        AdaptAtPress(sample.Data.Position);
    }
    PointerSample copy = sample;
    const DoublePoint q = SnapPosition(sample.Data.Position);
    copy.Data.Position = q;
    SetLastSnapped(q);
    const HandOnKind how = kind == PointerEventKind::Pressed    ? HandOnKind::Pressed
                           : kind == PointerEventKind::Released ? HandOnKind::Released
                                                                : HandOnKind::Moved;
    HandOn(copy, how, target, binding);
    SetLastSample(std::move(copy));
    if (kind == PointerEventKind::Released) {
        Deactivate();
    }
}

bool ProjectOntoLine(const DoublePoint& p, const DoublePoint& a, const DoublePoint& b, DoublePoint& out) {
    const DoublePoint ab = b - a;
    const double len2 = LengthSquared(ab);
    // Negated so that a NaN length fails too; out is then untouched. The factor below is not
    // clamped: with a (0,0) and b (10,0), p (15,2) gives 1.5 and lands on (15,0).
    if (!(len2 >= kDegenerateLengthSquared)) {
        return false;
    }
    out = a + ab * (Dot(p - a, ab) / len2);
    return true;
}

}  // namespace tamborelle
