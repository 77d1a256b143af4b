// The page-turn drag: progress from the horizontal distance, the half-way settle,
// the fall-back on a cancel and the tap that opens the page.
#include "view/PageTurningEventConsumer.h"

#include <algorithm>
#include <cmath>

#include "gpu/GPUResources.h"
#include "view/JournalNavigatorView.h"

namespace tamborelle {

// Turns the samples of one contact into page-turn positions for the navigator. The press sets the
// origin for every later distance, so it has to come first. Moves report unfinished positions once
// the drag threshold is crossed, and the end of a drag sends a finished one for the navigator to
// settle. A contact that never became a drag can open the page on release instead.
PageTurningEventConsumer::PageTurningEventConsumer(std::shared_ptr<JournalNavigatorView> navigator,
                                                   std::shared_ptr<GPUResources> hub, bool hasPrevious,
                                                   bool hasNext, bool forward, bool tapOpensPage,
                                                   std::uint32_t pointerId, PointerDeviceKind deviceKind)
    : navigator_(std::move(navigator)),
      hub_(std::move(hub)),
      pointerId_(pointerId),
      deviceKind_(deviceKind),
      hasPrevious_(hasPrevious),
      hasNext_(hasNext),
      forward_(forward),
      tapOpensPage_(tapOpensPage) {}

bool PageTurningEventConsumer::OnPressed(const PointerSample& sample, PointerEventConsumerRef& /*next*/) {
    pressTimestamp_ = sample.Data.Timestamp;
    pressPosition_ = sample.Data.Position;
    fullTurn_ = kFullTurnDistance;
    dragThreshold_ = kDragThreshold;
    return true;
}

// Positions run from 0 to 1: a forward turn climbs from 0, a backward one descends from 1. With a
// full turn of 377.95, moving 94.49 left gives 0.25 and moving 94.49 right gives 0.75. Longer
// drags are clamped, and without a neighbouring page the leaf stays at its starting end.
float PageTurningEventConsumer::Progress(const DoublePoint& position) {
    const double dx = position.x - pressPosition_.x;
    const double dy = position.y - pressPosition_.y;
    largestDisplacement_ = std::max({largestDisplacement_, std::abs(dx), std::abs(dy)});
    if (dx <= 0.0) {
        forward_ = true;
        return hasNext_ ? static_cast<float>(std::min(fullTurn_, -dx) / fullTurn_) : 0.0f;
    }
    forward_ = false;
    return hasPrevious_ ? static_cast<float>(1.0 - std::min(fullTurn_, dx) / fullTurn_) : 1.0f;
}

bool PageTurningEventConsumer::OnMoved(const PointerSample& sample, PointerEventConsumerRef& /*next*/) {
    const float progress = Progress(sample.Data.Position);
    if (!dragging_) {
        // Only horizontal travel starts a drag, and the flag stays set even if the contact returns
        // to its origin.
        dragging_ = std::abs(sample.Data.Position.x - pressPosition_.x) > dragThreshold_;
    }
    if (dragging_) {
        navigator_->SetPageTurn(progress, forward_, false);
    }
    return true;
}

bool PageTurningEventConsumer::OnMovedBatch(const PointerSamples& samples, PointerEventConsumerRef& next) {
    // Every sample counts, since an excursion in mid-batch can start the drag or raise the largest
    // displacement.
    for (const PointerSample& sample : samples) {
        OnMoved(sample, next);
    }
    return true;
}

double PageTurningEventConsumer::DipsToMillimetres(double dips) const {
    if (hub_) {
        return hub_->Display().ConvertDipsToMillimetres({dips, dips}).x;
    }
    // Without a hub, 96 units per inch are assumed after rounding to a whole unit: 56.69 becomes
    // 57, about 15.08 mm.
    return std::floor(dips + 0.5) / 96.0 * 25.4;
}

bool PageTurningEventConsumer::OnReleased(const PointerSample& sample, PointerEventConsumerRef& next) {
    if (dragging_) {
        navigator_->SetPageTurn(Progress(sample.Data.Position), forward_, true);
    } else if (tapOpensPage_) {
        const double mm = DipsToMillimetres(largestDisplacement_);
        const double length = std::hypot(mm, mm);
        const std::uint64_t held = sample.Data.Timestamp - pressTimestamp_;
        // The timestamps are unsigned, so the order test rejects a release stamped before the
        // press, whose difference would wrap.
        if (length < kTapMillimetres && sample.Data.Timestamp >= pressTimestamp_ && held < kTapMicroseconds) {
            if (hub_) {
                std::lock_guard gpu(hub_->Device().GPUMutex());
                navigator_->EnterPageEditing();
            } else {
                navigator_->EnterPageEditing();
            }
        }
    }
    next.reset();
    return true;
}

// A contact that goes away without a release never turns a page: the leaf falls
// back to where the turn started.
bool PageTurningEventConsumer::FallBack(PointerEventConsumerRef& next) {
    // Before the drag threshold the navigator was told of no turn, so there is nothing to settle.
    if (dragging_) {
        navigator_->SetPageTurn(forward_ ? 0.0f : 1.0f, forward_, true);
    }
    next.reset();
    return true;
}

bool PageTurningEventConsumer::OnCanceled(const PointerSample& /*sample*/, PointerEventConsumerRef& next) {
    return FallBack(next);
}
bool PageTurningEventConsumer::OnCaptureLost(const PointerSample& /*sample*/, PointerEventConsumerRef& next) {
    return FallBack(next);
}
bool PageTurningEventConsumer::OnExited(const PointerSample& /*sample*/, PointerEventConsumerRef& next) {
    return FallBack(next);
}

}  // namespace tamborelle
