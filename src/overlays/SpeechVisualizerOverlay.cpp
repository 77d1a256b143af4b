/*
 * Lays out, paints and publishes the speech feedback box. SetFeedbackText, SetSamples and
 * SetVisible end in UpdateLayout, which copies pending_ to published_ under stateMutex_ when the
 * two differ and moves changeCounter_ on. NeedsRedraw sees that counter differ from drawnCounter_,
 * and Render then paints from its own copy, so the lock is not held while painting. The fade
 * publishes nothing: NeedsRedraw works out the opacity from the clock and compares it with the one
 * last drawn.
 */
#include "overlays/SpeechVisualizerOverlay.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "gpu/GPUContext.h"
#include "gpu/GPUResources.h"
#include "gpu/GPUTexture2D.h"
#include "platform/canvas2d/Canvas2DBrush.h"
#include "platform/canvas2d/Canvas2DContext.h"
#include "platform/canvas2d/Canvas2DTextLayout.h"
#include "platform/strings/Utf8.h"
#include "view/TextElement.h"

namespace tamborelle {

namespace {

constexpr double kWaveformShare = 0.66;
constexpr double kSpeechTextSize = 15.0;
constexpr int kSpeechTextWeight = 400;

// The steady clock does not jump when the system time is set, so a text's age cannot run
// backwards.
std::int64_t SteadyNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The box's pixels on the target: whole pixels, so the picture is copied one to one.
DoubleRect WholePixelBox(const DoubleRect& pixelBox) {
    // The size is rounded apart from the position, so moving the box does not change the picture's
    // size: a width of 343.75 gives 344 wherever left falls.
    const double left = std::round(pixelBox.left);
    const double top = std::round(pixelBox.top);
    return {left, top, left + std::round(pixelBox.Width()), top + std::round(pixelBox.Height())};
}

}  // namespace

void LayOutSpeechFeedbackBox(double windowWidth, double dpi, DoubleRect& box, DoubleRect& pixelBox) {
    // A window 1000 DIPs wide at 144 DPI gives left 350 and a pixel box from (525, 75) to (975,
    // 195). Below 300 DIPs left turns negative and the box sticks out equally at both sides.
    const double left = windowWidth / 2.0 - kSpeechBoxWidth / 2.0;
    box = {left, kSpeechBoxTop, left + kSpeechBoxWidth, kSpeechBoxTop + kSpeechBoxHeight};
    const double k = dpi / 96.0;
    pixelBox = {box.left * k, box.top * k, box.right * k, box.bottom * k};
}

float SpeechFeedbackOpacity(double ageSeconds) {
    if (ageSeconds <= 2.0) {
        return 1.0f;
    }
    if (ageSeconds <= 3.0) {
        return static_cast<float>(1.0 - (ageSeconds - 2.0));
    }
    return 0.0f;
}

DoubleRect SpeechWaveformBand(const DoubleRect& box) {
    return {box.left, box.bottom - kWaveformShare * box.Height(), box.right, box.bottom};
}

platform::Canvas2DPixelBuffer PaintSpeechFeedback(const SpeechFeedbackState& state, float textOpacity,
                                                  const TRGBColor& background, SpeechWaveform& waveform) {
    const DoubleRect whole = WholePixelBox(state.pixelBox);
    platform::Canvas2DPixelBuffer pixels = platform::Canvas2DPixelBuffer::Make(
        static_cast<std::int32_t>(whole.Width()), static_cast<std::int32_t>(whole.Height()),
        platform::Canvas2DPixelFormat::Bgra8Premultiplied);
    platform::Canvas2DContext target(pixels);
    // Leaving on an empty box also keeps its width from being the divisor of k below.
    if (!target.IsValid() || state.box.IsEmpty()) {
        return pixels;
    }
    target.Clear({background.red, background.green, background.blue, 1.0f});
    // The box's own DIPs (its top-left at 0, 0) to the picture's pixels.
    const double k = whole.Width() / state.box.Width();
    // k comes from the rounded width, not the DPI, so the 300 DIPs fill the picture exactly: at
    // 344 pixels it is 344 / 300.
    const DoubleRect local{0.0, 0.0, state.box.Width(), state.box.Height()};
    const DoubleRect band = SpeechWaveformBand(local);
    if (!state.text.empty() && textOpacity > 0.0f) {
        platform::Canvas2DTextFormat format;
        // Text is laid out directly in pixels, so its size is scaled here; the waves stay in DIPs
        // and get k through their transform.
        format.size = static_cast<float>(kSpeechTextSize * k);
        format.weight = kSpeechTextWeight;
        format.horizontal = platform::Canvas2DTextAlignment::Centre;
        const platform::Canvas2DTextLayout layout(platform::Utf16ToUtf8(state.text), format,
                                                  static_cast<float>(whole.Width()), 0.0f);
        const platform::Canvas2DTextMetrics metrics = layout.Metrics();
        // Centred between the box's top and the waveform band, 10 DIPs lower.
        const double centreY = (local.top + band.top + 10.0) / 2.0 * k;
        // Taking off metrics.top as well centres the measured text rather than the layout's
        // origin. At k = 1 the band starts at 27.2, so centreY is 18.6; a text with top 0 and
        // height 20 is drawn at 8.6.
        const auto top = static_cast<float>(
            centreY - (static_cast<double>(metrics.top) + static_cast<double>(metrics.height) / 2.0));
        target.DrawText(layout, {0.0f, top}, platform::Canvas2DBrush::Solid({1.0f, 1.0f, 1.0f, textOpacity}));
    }
    waveform.SetSamples(state.samples);
    waveform.Draw(target, band, {k, 0.0, 0.0, k, 0.0, 0.0});
    target.Flush();
    return pixels;
}

std::shared_ptr<SpeechVisualizerOverlay> SpeechVisualizerOverlay::Make(
    std::shared_ptr<ViewOverlayHost> viewer, std::shared_ptr<GPUResources> hub, Clock clock) {
    auto overlay =
        std::make_shared<SpeechVisualizerOverlay>(std::move(viewer), std::move(hub), std::move(clock));
    // Without a window width yet, this publishes nothing and the overlay draws nothing until a
    // later layout succeeds.
    overlay->UpdateLayout();
    return overlay;
}

SpeechVisualizerOverlay::SpeechVisualizerOverlay(std::shared_ptr<ViewOverlayHost> viewer,
                                                 std::shared_ptr<GPUResources> hub, Clock clock)
    : ViewOverlay(std::move(viewer), std::move(hub), 1.0f, 1.0f),
      clock_(clock ? std::move(clock) : Clock(SteadyNanoseconds)) {
    pending_.shownAt = clock_();
}

SpeechVisualizerOverlay::~SpeechVisualizerOverlay() = default;

void SpeechVisualizerOverlay::SetFeedbackText(std::u16string text) {
    pending_.text = std::move(text);
    // The new time makes the state differ even when the same text is set again, so repeating a
    // text restarts its fade.
    pending_.shownAt = clock_();
    UpdateLayout();
}

void SpeechVisualizerOverlay::SetSamples(std::vector<float> samples) {
    // shownAt is left alone, so incoming samples do not keep an old text from fading.
    pending_.samples = std::move(samples);
    UpdateLayout();
}

void SpeechVisualizerOverlay::UpdateLayout() {
    if (!Hub()) {
        return;
    }
    const DoubleRect window = Hub()->Display().WindowBounds();
    if (window.Width() <= 0.0) {
        // What the setters stored stays in pending_ and goes out with the next layout that has a
        // width.
        return;
    }
    const float logical = Hub()->Display().LogicalDpi();
    const double dpi = logical > 0.0f ? static_cast<double>(logical) : 96.0;
    LayOutSpeechFeedbackBox(window.Width(), dpi, pending_.box, pending_.pixelBox);
    pending_.visible = Visible();
    SetFrameDips(pending_.box);
    {
        const std::lock_guard lock(stateMutex_);
        // hasPublished_ lets the first state through even if it equals the default one.
        if (hasPublished_.load() && pending_ == published_) {
            return;
        }
        published_ = pending_;
    }
    publishedText_ = !pending_.text.empty();
    publishedShownAt_ = pending_.shownAt;
    // Raised only after published_ has been filled, because PublishedState tests it before taking
    // the lock.
    hasPublished_ = true;
    publications_.fetch_add(1);
    changeCounter_.fetch_add(1);
    RequestRedraw();
}

SpeechFeedbackState SpeechVisualizerOverlay::PublishedState() const {
    // The default state is not visible, so Render stops on it.
    if (!hasPublished_.load()) {
        return {};
    }
    const std::lock_guard lock(stateMutex_);
    return published_;
}

void SpeechVisualizerOverlay::SetVisible(bool visible) {
    if (visible == Visible()) {
        return;
    }
    // The base class goes first because UpdateLayout reads Visible() into the state.
    ViewOverlay::SetVisible(visible);
    UpdateLayout();
}

float SpeechVisualizerOverlay::HandleDpiChanged() {
    const float scale = ViewOverlay::HandleDpiChanged();
    // Forces a redraw even if the layout below finds the state unchanged.
    changeCounter_.fetch_add(1);
    UpdateLayout();
    return scale;
}

bool SpeechVisualizerOverlay::HitTest(const DoublePoint& point) const {
    return Visible() && GetFrameDips().Contains(point);
}

void SpeechVisualizerOverlay::CreateDeviceResources() {
    changeCounter_.fetch_add(1);
}

void SpeechVisualizerOverlay::ReleaseDeviceResources() {
    texture_.reset();
    changeCounter_.fetch_add(1);
}

bool SpeechVisualizerOverlay::NeedsRedraw() const {
    if (!Visible()) {
        return false;
    }
    // Tested for inequality, not order, so the counter may wrap around.
    if (drawnCounter_.load() != changeCounter_.load()) {
        return true;
    }
    if (!publishedText_.load()) {
        return false;
    }
    const float opacity =
        SpeechFeedbackOpacity(static_cast<double>(clock_() - publishedShownAt_.load()) * 1e-9);
    // Exact comparison works because the opacity is exactly 1 up to two seconds and exactly 0
    // after three: redraws for the fade happen only in between, plus one to reach 0.
    return opacity != drawnOpacity_.load();
}

void SpeechVisualizerOverlay::Render(GPUContext& context) {
    if (!Hub()) {
        return;
    }
    const SpeechFeedbackState state = PublishedState();
    if (!state.visible) {
        return;
    }
    drawnCounter_ = changeCounter_.load();
    if (state.box.IsEmpty()) {
        return;
    }
    // The age uses the copy's own shownAt, so text and time belong together even if a newer text
    // is published meanwhile.
    const float opacity = SpeechFeedbackOpacity(static_cast<double>(clock_() - state.shownAt) * 1e-9);
    // Painted anew each frame: the waves move on with every draw.
    texture_ = UploadCanvasPixels(
        PaintSpeechFeedback(state, opacity, Hub()->Interface().InterfaceColor(), waveform_), context, Hub());
    drawnOpacity_ = opacity;
    if (!texture_) {
        return;
    }
    const std::array<float, 2>& target = Hub()->Display().RenderTargetSize();
    // The same rounding as in PaintSpeechFeedback, so the rectangle has the picture's size.
    texture_->DrawWholeToRectBlended(WholePixelBox(state.pixelBox), {target[0], target[1]}, context, false,
                                     false);
}

}  // namespace tamborelle
