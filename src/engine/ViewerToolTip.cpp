// The viewer's tool tip: lookup, delay, hiding, the hand-over and the drawing.
#include "engine/ViewerToolTip.h"

#include <cmath>
#include <mutex>

#include "gpu/GPUContext.h"
#include "gpu/GPUResources.h"

namespace tamborelle {

namespace {

// A pen moves this many pixels from the anchor before the tip is looked up again; other pointers less.
constexpr double kPenMoveThreshold = 6.0;
constexpr double kMoveThreshold = 3.0;
// The box's fill, an opaque light grey.
constexpr std::uint8_t kBoxGrey = 242;

bool IsTouch(const PointerSample& sample) {
    return sample.Data.DeviceKind == PointerDeviceKind::TouchScreen;
}

}  // namespace

ViewerToolTip::ViewerToolTip() = default;

// The anchor starts far outside any view, so a pointer's first move normally counts as moved. The
// comparison is strict: a pen at exactly 6 pixels, or another pointer at exactly 3, has not moved.
bool ViewerToolTip::HandleMove(const PointerSample& sample, double now, bool enabled, const Lookup& lookup) {
    const DoublePoint at = sample.Data.Position;
    const double threshold =
        sample.Data.DeviceKind == PointerDeviceKind::Pen ? kPenMoveThreshold : kMoveThreshold;
    const bool moved = std::hypot(at.x - anchor_.x, at.y - anchor_.y) > threshold;
    bool redraw = false;
    if (shown_) {
        if (moved) {
            // Hide also drops the hot rectangle, so the Update below does a fresh lookup instead
            // of keeping the old text.
            redraw = Hide();
            if (!IsTouch(sample)) {
                Update(sample, enabled, lookup);
                if (!text_.empty()) {
                    StartTimer(now);
                }
            }
        }
    } else if (IsTouch(sample)) {
        // No tip is shown, so this only stops a pending delay. The distant anchor then makes the
        // next pen or mouse move count as moved.
        redraw = Hide();
        anchor_ = {-100'000.0, 100'000.0};
    } else if (moved) {
        Update(sample, enabled, lookup);
        // Each qualifying move restarts the delay, even when the text was kept. A mouse moving 3.5
        // pixels passes the threshold of 3 but stays within the 4-pixel half side, so the same
        // text waits anew.
        if (!text_.empty()) {
            StartTimer(now);
        }
        anchor_ = at;
    }
    return redraw;
}

void ViewerToolTip::Update(const PointerSample& sample, bool enabled, const Lookup& lookup) {
    if (!enabled) {
        return;
    }
    if (IsTouch(sample)) {
        Hide();
        return;
    }
    // Another pointer must not inherit the previous one's hot rectangle or tip.
    if (lastHover_ && (lastHover_->PointerId != sample.Data.PointerId ||
                       lastHover_->DeviceKind != sample.Data.DeviceKind)) {
        Hide();
    }
    lastHover_ = sample.Data;
    const DoublePoint at = sample.Data.Position;
    if (hot_.Contains(at)) {
        return;
    }
    text_.clear();
    // This is the default area, which the lookup may replace: a point at (100, 50) holds from 96
    // to 104 across and 46 to 54 down.
    hot_ = {at.x - kHotHalfSide, at.y - kHotHalfSide, at.x + kHotHalfSide, at.y + kHotHalfSide};
    if (at.y < 0.0) {
        return;
    }
    if (lookup) {
        lookup(sample, text_, hot_);
    }
}

bool ViewerToolTip::Hide() {
    timerStart_.reset();
    hot_ = {};
    if (!shown_) {
        return false;
    }
    shown_ = false;
    text_.clear();
    Publish();
    return true;
}

void ViewerToolTip::ReleaseDeviceResources() {
    painter_.ReleaseDeviceResources();
    // Forgetting the hub makes the next Draw create the painter's resources again, even for the
    // same hub.
    painterHub_.reset();
}

bool ViewerToolTip::TimerTick(double now) {
    if (!timerStart_ || now - *timerStart_ < kDelaySeconds) {
        return false;
    }
    timerStart_.reset();
    // A later lookup may have emptied the text while the delay ran.
    if (text_.empty()) {
        return false;
    }
    shown_ = true;
    Publish();
    return true;
}

void ViewerToolTip::Publish() {
    std::shared_ptr<const ToolTipSnapshot> next;
    if (shown_ && !text_.empty()) {
        next = std::make_shared<const ToolTipSnapshot>(ToolTipSnapshot{text_, anchor_});
    }
    std::lock_guard lock(drawnMutex_);
    // The old snapshot leaves in next, which is destroyed after the lock is released, so freeing
    // it never holds up the render thread.
    drawn_.swap(next);
}

std::shared_ptr<const ToolTipSnapshot> ViewerToolTip::Drawn() const {
    std::lock_guard lock(drawnMutex_);
    return drawn_;
}

void ViewerToolTip::Draw(GPUContext& context, const std::shared_ptr<GPUResources>& hub,
                         const DoubleRect& view) {
    const std::shared_ptr<const ToolTipSnapshot> tip = Drawn();
    if (!tip || !hub) {
        return;
    }
    if (painterHub_ != hub) {
        painter_.CreateDeviceResources(hub);
        painterHub_ = hub;
    }
    const double scale = static_cast<double>(hub->Display().LogicalDpi()) / 96.0;
    constexpr float kGrey = static_cast<float>(kBoxGrey) / 255.0f;
    painter_.Draw(tip->text, tip->anchor, view, AffineMatrix::Scale(scale), TRGBColor(kGrey, kGrey, kGrey),
                  context);
}

}  // namespace tamborelle
