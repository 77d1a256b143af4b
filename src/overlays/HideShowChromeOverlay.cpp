/*
 * Draws a small chevron tab in the window's bottom right corner and toggles the chrome when it is
 * pressed. UpdateLayout turns window size, dpi and chrome state into a ChromeTabState and
 * publishes it under stateMutex_. Render copies that state, paints the chevron on the CPU when
 * something changed, uploads it as a texture and blends it onto the target. changeCounter_ counts
 * changes and drawnCounter_ holds the count last drawn; their difference makes NeedsRedraw ask for
 * a frame while the tab is visible.
 */
#include "overlays/HideShowChromeOverlay.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "gpu/GPUContext.h"
#include "gpu/GPUResources.h"
#include "gpu/GPUTexture2D.h"
#include "platform/strings/Utf8.h"
#include "view/TextElement.h"

namespace tamborelle {

namespace {

constexpr double kTabMillimetresPerInch = 25.4;

void Put(float (&to)[2], double x, double y) {
    to[0] = static_cast<float>(x);
    to[1] = static_cast<float>(y);
}

}  // namespace

// Compares the constants byte by byte, so every field counts, even those the painter does not
// read.
bool ChromeTabState::SameAs(const ChromeTabState& o) const {
    return std::memcmp(&constants, &o.constants, sizeof constants) == 0 && framePixels == o.framePixels &&
           drawRect == o.drawRect && visible == o.visible;
}

// Side of the square frame in view units: a 5 mm tab with 2 mm margins on both sides. From 96 dpi
// up the dpi cancels out, giving about 34.02 at scale 1; below that the pixel size stays at its 96
// dpi value, so 72 dpi gives about 45.35. dpi must not be zero, since it divides.
double ChromeTabSideDips(double dpi, double scale) {
    const double d = std::max(dpi, 96.0);
    return scale * (5.0 + 2.0 * 2.0) * d / kTabMillimetresPerInch * 96.0 / dpi;
}

// The view size comes in 96-per-inch units, while the resulting rectangles and chevron points are
// device pixels. A 1000 by 800 view at 96 dpi and scale 1 puts the frame's left top at about
// (965.98, 765.98).
ChromeTabState LayOutChromeTab(double viewWidth, double viewHeight, double dpi, double targetWidth,
                               double targetHeight, bool chromeShown, double scale) {
    const double d = std::max(dpi, 96.0);
    const double tab = scale * 5.0 * d / kTabMillimetresPerInch;
    const double margin = scale * 2.0 * d / kTabMillimetresPerInch;
    const double side = ChromeTabSideDips(dpi, scale);
    const double k = dpi / 96.0;
    ChromeTabState state;
    state.framePixels = {(viewWidth - side) * k, (viewHeight - side) * k, viewWidth * k, viewHeight * k};
    const DoubleRect& fp = state.framePixels;
    const double left = std::floor(fp.left);
    const double top = std::floor(fp.top);
    // Rounded outwards to whole pixels plus a border of 2, so the painted bitmap matches the
    // target pixel for pixel; the example above gives (963, 763) to (1002, 802).
    state.drawRect = {left - 2.0, top - 2.0, std::ceil(fp.right) + 2.0, std::ceil(fp.bottom) + 2.0};
    const double boxLeft = fp.left + margin;
    const double boxTop = fp.top + (fp.Height() - tab) / 2.0;
    const double cx = boxLeft + tab / 2.0;
    const double cy = boxTop + tab / 2.0;
    const double third = 0.333 * tab;
    // y grows downwards, so with the chrome shown the apex lies below the ends and the chevron
    // points down; hidden, it points up. In the example the apex is at 789.28 with ends at 779.84,
    // or at 776.70 with ends at 786.15.
    const double apexY = chromeShown ? cy + third : cy - third;
    const double endY = chromeShown ? boxTop + third : boxTop + tab - third;
    ChevronConstants& c = state.constants;
    // The painter does not use the target size, but it takes part in SameAs, so a resized target
    // leads to a new publication.
    Put(c.targetSize, targetWidth, targetHeight);
    Put(c.leftEnd, boxLeft, endY);
    Put(c.apex, cx, apexY);
    Put(c.apexAgain, cx, apexY);
    Put(c.rightEnd, boxLeft + tab, endY);
    // 0.4 mm wide, about 1.51 pixels at 96 dpi, and never thinner than one pixel.
    c.lineWidth = static_cast<float>(std::max(1.0, dpi * 0.4 / kTabMillimetresPerInch));
    return state;
}

platform::Canvas2DPixelBuffer PaintChromeTab(const ChromeTabState& state) {
    const DoubleRect& r = state.drawRect;
    platform::Canvas2DPixelBuffer pixels = platform::Canvas2DPixelBuffer::Make(
        static_cast<std::int32_t>(r.Width()), static_cast<std::int32_t>(r.Height()),
        platform::Canvas2DPixelFormat::Bgra8Premultiplied);
    const ChevronConstants& c = state.constants;
    // Distance from a point to the segment. Clamping t gives round ends, and a segment of zero
    // length counts as a point instead of dividing by zero.
    const auto segment = [](double px, double py, const float* from, const float* to) {
        const double ax = from[0];
        const double ay = from[1];
        const double abx = double{to[0]} - ax;
        const double aby = double{to[1]} - ay;
        const double len2 = abx * abx + aby * aby;
        const double t = len2 > 0.0 ? std::clamp(((px - ax) * abx + (py - ay) * aby) / len2, 0.0, 1.0) : 0.0;
        return std::hypot(px - (ax + abx * t), py - (ay + aby * t));
    };
    const double width = c.lineWidth;
    constexpr double kLine = 0.9;
    constexpr double kGlowAlpha = 0.35;
    constexpr double kGlowReach = 3.0;
    for (std::int32_t y = 0; y < pixels.height; ++y) {
        std::uint8_t* row = pixels.Row(y);
        for (std::int32_t x = 0; x < pixels.width; ++x) {
            // Samples at the pixel's centre, in target coordinates like the chevron's points.
            const double px = r.left + x + 0.5;
            const double py = r.top + y + 0.5;
            // Taking the nearer segment joins both strokes at the apex without blending them
            // twice.
            const double d =
                std::min(segment(px, py, c.leftEnd, c.apex), segment(px, py, c.apexAgain, c.rightEnd));
            // Coverage falls from 1 to 0 over one pixel around the stroke's edge, which smooths
            // it.
            const double line = std::clamp(0.5 * width + 0.5 - d, 0.0, 1.0);
            const double glow =
                kGlowAlpha * std::clamp(1.0 - std::max(d - 0.5 * width, 0.0) / kGlowReach, 0.0, 1.0);
            // The colour is premultiplied and the glow is black, so the glow adds to alpha alone.
            // With width 1.51, the stroke's centre gives colour 230 and alpha 255; 1.5 pixels
            // outside the edge, colour is 0 and alpha 45.
            const auto v = static_cast<std::uint8_t>(std::lround(kLine * line * 255.0));
            std::uint8_t* p = row + static_cast<std::ptrdiff_t>(x) * 4;
            p[0] = v;
            p[1] = v;
            p[2] = v;
            p[3] = static_cast<std::uint8_t>(std::lround((line + glow * (1.0 - line)) * 255.0));
        }
    }
    return pixels;
}

std::shared_ptr<HideShowChromeOverlay> HideShowChromeOverlay::Make(std::shared_ptr<OverlayViewerLink> viewer,
                                                                   std::shared_ptr<GPUResources> hub) {
    auto overlay = std::make_shared<HideShowChromeOverlay>(std::move(viewer), std::move(hub));
    overlay->UpdateLayout();
    return overlay;
}

HideShowChromeOverlay::HideShowChromeOverlay(std::shared_ptr<OverlayViewerLink> viewer,
                                             std::shared_ptr<GPUResources> hub)
    : ViewOverlay(viewer, hub, 1.0f, 1.0f),
      viewer_(std::move(viewer)),
      toolTipText_(Hub() ? platform::Utf8ToUtf16(Hub()->GetResourceString("ShowHideChrome_Cpp"))
                         : std::u16string()) {
    // A width no real target has, so the first laid-out state differs from both records.
    pending_.constants.targetSize[0] = -100000.0f;
    drawn_.constants.targetSize[0] = -100000.0f;
}

HideShowChromeOverlay::~HideShowChromeOverlay() = default;

// Without a viewer, hub or window width the last published state stays in force.
void HideShowChromeOverlay::UpdateLayout() {
    if (!viewer_ || !Hub()) {
        return;
    }
    const DoubleRect window = Hub()->Display().WindowBounds();
    if (window.Width() <= 0.0) {
        return;
    }
    const float logical = Hub()->Display().LogicalDpi();
    const double dpi = logical > 0.0f ? static_cast<double>(logical) : 96.0;
    const std::array<float, 2>& target = Hub()->Display().RenderTargetSize();
    const bool shown = viewer_->ChromeShown();
    ChromeTabState state = LayOutChromeTab(window.Width(), window.Height(), dpi, target[0], target[1], shown);
    state.visible = Visible();
    const double k = 96.0 / dpi;
    const DoubleRect& fp = state.framePixels;
    SetFrameDips({fp.left * k, fp.top * k, fp.right * k, fp.bottom * k});
    // Stored before the early return below, because NeedsRedraw compares against it even when the
    // layout came out unchanged.
    chromeShownAtLayout_ = shown;
    {
        std::lock_guard lock(stateMutex_);
        if (published_.load() && state.SameAs(pending_)) {
            return;
        }
        pending_ = state;
    }
    // Set after pending_ is filled, so a Render that sees the flag finds a complete state.
    published_ = true;
    changeCounter_.fetch_add(1);
    RequestRedraw();
}

ChromeTabState HideShowChromeOverlay::PublishedState() const {
    std::lock_guard lock(stateMutex_);
    return pending_;
}

// The base goes first because UpdateLayout copies Visible() into the state Render obeys.
void HideShowChromeOverlay::SetVisible(bool visible) {
    ViewOverlay::SetVisible(visible);
    UpdateLayout();
}

float HideShowChromeOverlay::HandleDpiChanged() {
    const float scale = ViewOverlay::HandleDpiChanged();
    // Counted here as well, so the tab is repainted even if UpdateLayout finds nothing new to
    // publish.
    changeCounter_.fetch_add(1);
    UpdateLayout();
    return scale;
}

bool HideShowChromeOverlay::HitTest(const DoublePoint& point) const {
    return Visible() && GetFrameDips().Contains(point);
}

// Does no hit test of its own. While visible it claims every press, but toggles just for the left
// button without the right; the new layout then turns the chevron at once.
bool HideShowChromeOverlay::OnPointerPressed(const PointerSample& sample, PointerEventConsumerRef& consumer) {
    if (!Visible()) {
        return false;
    }
    if (sample.Data.IsLeftButtonPressed && !sample.Data.IsRightButtonPressed && viewer_) {
        viewer_->ToggleChrome();
        UpdateLayout();
    }
    consumer = BlackHoleEventConsumer::Create(sample.Data.PointerId, sample.Data.DeviceKind);
    return true;
}

// Outside the tab, text and area are left as the caller set them.
void HideShowChromeOverlay::GetToolTip(const PointerSample& sample, std::u16string& text, DoubleRect& area) {
    const DoublePoint p = sample.Data.Position;
    if (!HitTest(p)) {
        return;
    }
    text = toolTipText_;
    area = {p.x - 2.0, p.y - 2.0, p.x + 2.0, p.y + 2.0};
}

void HideShowChromeOverlay::CreateDeviceResources() {
    changeCounter_.fetch_add(1);
}

void HideShowChromeOverlay::ReleaseDeviceResources() {
    texture_.reset();
    changeCounter_.fetch_add(1);
}

bool HideShowChromeOverlay::NeedsRedraw() const {
    if (Visible() && drawnCounter_.load() != changeCounter_.load()) {
        return true;
    }
    // Notices chrome toggled elsewhere, and stays true until UpdateLayout records the new value.
    return viewer_ && viewer_->ChromeShown() != chromeShownAtLayout_;
}

void HideShowChromeOverlay::Render(GPUContext& context) {
    if (!published_.load() || !Hub()) {
        return;
    }
    ChromeTabState state;
    {
        std::lock_guard lock(stateMutex_);
        state = pending_;
    }
    if (!state.visible || state.drawRect.IsEmpty()) {
        return;
    }
    const std::uint32_t previous = drawnCounter_.exchange(changeCounter_.load());
    // The counter covers changes that leave the state equal, such as recreated device resources;
    // the comparison covers a layout published after the counter was last taken. A null texture is
    // tried again on the next Render.
    if (!texture_ || previous != changeCounter_.load() || !state.SameAs(drawn_)) {
        texture_ = UploadCanvasPixels(PaintChromeTab(state), context, Hub());
        drawn_ = state;
    }
    if (!texture_) {
        return;
    }
    const std::array<float, 2>& target = Hub()->Display().RenderTargetSize();
    texture_->DrawWholeToRectBlended(state.drawRect, {target[0], target[1]}, context, false, true);
}

}  // namespace tamborelle
