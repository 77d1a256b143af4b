// The viewer's tool tip: lookup, delay, hiding, the hand-over and the box.
#include "engine/ViewerToolTip.h"

#include <cmath>
#include <mutex>

#include "core/color/RGBColorSpace.h"
#include "core/image/TRGBA32Image.h"
#include "gpu/GPUContext.h"
#include "gpu/GPUResources.h"
#include "gpu/GPUTexture2D.h"
#include "view/TextElement.h"

namespace tamborelle {

namespace {

// A pen moves this many pixels from the anchor before the tip is looked up again; other pointers less.
constexpr double kPenMoveThreshold = 6.0;
constexpr double kMoveThreshold = 3.0;
constexpr float kTextSize = 15.0f;
constexpr int kTextWeight = 400;
// The box's fill, an opaque light grey.
constexpr std::uint8_t kBoxGrey = 242;

bool IsTouch(const PointerSample& sample) {
    return sample.Data.DeviceKind == PointerDeviceKind::TouchScreen;
}

}  // namespace

DoubleRect ToolTipBox(double textWidth, double textHeight, const DoublePoint& anchor,
                      const DoubleRect& view) {
    const double width = textWidth + 2.0 * kToolTipPadding;
    const double height = textHeight + 2.0 * kToolTipPadding;
    const double centreY = anchor.y - kToolTipLift;
    DoubleRect box{anchor.x - width / 2.0, centreY - height / 2.0, anchor.x + width / 2.0,
                   centreY + height / 2.0};
    box.ShiftInto(view);
    return box;
}

ViewerToolTip::ViewerToolTip() = default;

bool ViewerToolTip::HandleMove(const PointerSample& sample, double now, bool enabled, const Lookup& lookup) {
    const DoublePoint at = sample.Data.Position;
    const double threshold =
        sample.Data.DeviceKind == PointerDeviceKind::Pen ? kPenMoveThreshold : kMoveThreshold;
    const bool moved = std::hypot(at.x - anchor_.x, at.y - anchor_.y) > threshold;
    bool redraw = false;
    if (shown_) {
        if (moved) {
            redraw = Hide();
            if (!IsTouch(sample)) {
                Update(sample, enabled, lookup);
                if (!text_.empty()) {
                    StartTimer(now);
                }
            }
        }
    } else if (IsTouch(sample)) {
        redraw = Hide();
        anchor_ = {-100'000.0, 100'000.0};
    } else if (moved) {
        Update(sample, enabled, lookup);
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
    boxTexture_.reset();
}

bool ViewerToolTip::TimerTick(double now) {
    if (!timerStart_ || now - *timerStart_ < kDelaySeconds) {
        return false;
    }
    timerStart_.reset();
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
    drawn_.swap(next);
}

std::shared_ptr<const ToolTipSnapshot> ViewerToolTip::Drawn() const {
    std::lock_guard lock(drawnMutex_);
    return drawn_;
}

void ViewerToolTip::Draw(GPUContext& context, TextElement& element, const std::shared_ptr<GPUResources>& hub,
                         const DoubleRect& view) {
    const std::shared_ptr<const ToolTipSnapshot> tip = Drawn();
    if (!tip || !hub) {
        return;
    }
    element.SetHub(hub);
    element.SetOpacity(1.0f);
    element.SetBounds(view);
    element.SetText(tip->text);
    element.SetColor({0.0f, 0.0f, 0.0f});
    element.SetFontWeight(kTextWeight);
    element.SetFontSize(kTextSize);
    element.SetVisible(true);
    const DoubleRect text = element.GetLayoutRect();
    const DoubleRect box = ToolTipBox(text.Width(), text.Height(), tip->anchor, view);
    const double scale = static_cast<double>(hub->Display().LogicalDpi()) / 96.0;
    const GPUTexture2D::Size targetSize{view.Width() * scale, view.Height() * scale};
    if (!boxTexture_) {
        TRGBA32Image fill(LongRect{0, 0, 1, 1});
        std::uint8_t* pixel = fill.Buffer().Data();
        pixel[0] = pixel[1] = pixel[2] = kBoxGrey;
        pixel[3] = 255;
        boxTexture_ = GPUTexture2D::MakeFromImageOnContext(fill, false, false, GPUPixelFormat::RGBA8,
                                                           RGBColorSpace{}, false, true, context, hub);
    }
    const DoubleRect boxPixels{box.left * scale, box.top * scale, box.right * scale, box.bottom * scale};
    if (boxTexture_) {
        boxTexture_->DrawToRect({0.0, 0.0, 1.0, 1.0}, boxPixels, targetSize, context, false, false);
    }
    // The text inside the box, its top kToolTipPadding below the box's: the
    // bounds move by what places the measured text there.
    const double dx = box.left + kToolTipPadding - text.left;
    const double dy = box.top + kToolTipPadding - text.top;
    element.SetBounds({view.left + dx, view.top + dy, view.right + dx, view.bottom + dy});
    element.Draw(context, AffineMatrix::Scale(scale), targetSize);
}

}  // namespace tamborelle
