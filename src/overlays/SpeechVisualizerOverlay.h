// SpeechVisualizerOverlay: the box at the top centre of page editing that
// shows what speech understood and the microphone's level while listening. It
// is 300 x 80 DIPs, 50 DIPs below the window's top, in the interface colour:
// the last feedback text in white (fully shown for two seconds after it was
// set, fading out over the next one) above five travelling waves drawn from
// the level meter's samples (SpeechWaveform). The interface thread writes the
// text, the samples and the visibility; each change that makes the state
// differ from the published one publishes a copy under the state mutex and
// asks for a frame. The render thread paints the published copy on the CPU
// into the box's own texture and draws it. It takes no pointer input.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/color/TRGBColor.h"
#include "core/geometry/DoubleRect.h"
#include "overlays/SpeechWaveform.h"
#include "platform/canvas2d/Canvas2DTypes.h"
#include "platform/threading/LeveledMutex.h"
#include "view/ViewOverlay.h"

namespace tamborelle {

class GPUTexture2D;

struct SpeechFeedbackState {
    std::u16string text;
    std::vector<float> samples;
    DoubleRect box;            // DIPs
    DoubleRect pixelBox;       // the box at DPI / 96
    std::int64_t shownAt = 0;  // steady-clock nanoseconds when the text was set
    bool visible = false;
    friend bool operator==(const SpeechFeedbackState&, const SpeechFeedbackState&) = default;
};

inline constexpr double kSpeechBoxWidth = 300.0;
inline constexpr double kSpeechBoxHeight = 80.0;
inline constexpr double kSpeechBoxTop = 50.0;

// The box for a window of that width (DIPs), centred, and its pixels at dpi.
void LayOutSpeechFeedbackBox(double windowWidth, double dpi, DoubleRect& box, DoubleRect& pixelBox);
// The text's opacity ageSeconds after it was set: 1 up to 2 s, falling
// linearly to 0 at 3 s, 0 after.
float SpeechFeedbackOpacity(double ageSeconds);
// The lower 66 % of the box, where the waves are drawn.
DoubleRect SpeechWaveformBand(const DoubleRect& box);

// The box's picture (premultiplied BGRA, the pixel box's size rounded up):
// the background, the text at its opacity centred above the waveform band,
// and the waves of `waveform`, whose phase moves on.
platform::Canvas2DPixelBuffer PaintSpeechFeedback(const SpeechFeedbackState& state, float textOpacity,
                                                  const TRGBColor& background, SpeechWaveform& waveform);

class SpeechVisualizerOverlay final : public ViewOverlay {
  public:
    // Steady-clock nanoseconds; the tests give their own.
    using Clock = std::function<std::int64_t()>;

    static std::shared_ptr<SpeechVisualizerOverlay> Make(std::shared_ptr<ViewOverlayHost> viewer,
                                                         std::shared_ptr<GPUResources> hub, Clock clock = {});
    SpeechVisualizerOverlay(std::shared_ptr<ViewOverlayHost> viewer, std::shared_ptr<GPUResources> hub,
                            Clock clock);
    ~SpeechVisualizerOverlay() override;

    // Interface thread.
    void SetFeedbackText(std::u16string text);
    void SetSamples(std::vector<float> samples);
    // Lays the box out over the window and publishes the state when it changed;
    // nothing while the window has no width.
    void UpdateLayout();
    void Layout() override { UpdateLayout(); }
    void Invalidate() override { UpdateLayout(); }
    void Refresh() override { UpdateLayout(); }
    void WindowBoundsDidChange() override { UpdateLayout(); }
    void ChromeVisibilityDidChange() override { UpdateLayout(); }
    void SetVisible(bool visible) override;
    float HandleDpiChanged() override;
    bool IsOnCanvasOverlay() const override { return true; }
    // Visible and inside the box (half-open).
    bool HitTest(const DoublePoint& point) const override;

    // Render thread.
    void CreateDeviceResources() override;
    void ReleaseDeviceResources() override;
    // Visible and changed since the last draw, or the text's fade moved on.
    bool NeedsRedraw() const override;
    void Render(GPUContext& context) override;

    // What the render thread would draw now, and how often the state was published.
    SpeechFeedbackState PublishedState() const;
    std::uint64_t Publications() const { return publications_.load(); }

  private:
    Clock clock_;
    SpeechFeedbackState pending_;
    mutable platform::LeveledMutex<platform::LockLevel::OverlayState> stateMutex_;
    SpeechFeedbackState published_;
    std::atomic<bool> hasPublished_{false};
    std::atomic<std::uint64_t> publications_{0};
    std::atomic<std::uint32_t> changeCounter_{1};
    std::atomic<std::uint32_t> drawnCounter_{0};
    std::atomic<float> drawnOpacity_{-1.0f};
    // What the fade needs of the published state, read without its lock.
    std::atomic<bool> publishedText_{false};
    std::atomic<std::int64_t> publishedShownAt_{0};
    // Render thread only.
    SpeechWaveform waveform_;
    std::shared_ptr<GPUTexture2D> texture_;
};

}  // namespace tamborelle
