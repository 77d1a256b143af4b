// The viewer's tool tip: the text of the overlay the pointer hovers over, shown
// in a box above the hover point once the pointer has stayed put for a moment.
// The interface thread looks the text up (not again while the pointer stays in
// a small hot rectangle or moves less than a few pixels), starts and stops the
// delay and hides it; each change is published as a snapshot the render thread
// draws from. The text itself comes from ViewOverlay::GetToolTip.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/geometry/DoublePoint.h"
#include "core/geometry/DoubleRect.h"
#include "input/PointerSample.h"
#include "platform/threading/LeveledMutex.h"
#include "view/TextBox.h"

namespace tamborelle {

class GPUContext;
class GPUResources;

// What the render thread draws: the text and the point the box is placed above.
struct ToolTipSnapshot {
    std::u16string text;
    DoublePoint anchor;
};

class ViewerToolTip {
  public:
    static constexpr double kDelaySeconds = 0.9;
    // Half the side of the hot rectangle around the last lookup point.
    static constexpr double kHotHalfSide = 4.0;
    // Asks the overlay under the sample for its text and the area it holds for.
    using Lookup = std::function<void(const PointerSample&, std::u16string& text, DoubleRect& area)>;

    ViewerToolTip();

    // A pointer moved with no consumer bound: hides, looks up and starts the
    // delay as the movement from the anchor asks. enabled: tool tips are on,
    // the GPU is capable and the journals are loaded. True when a frame is wanted.
    bool HandleMove(const PointerSample& sample, double now, bool enabled, const Lookup& lookup);
    // Looks the text up for the sample unless it is inside the hot rectangle.
    void Update(const PointerSample& sample, bool enabled, const Lookup& lookup);
    // Stops the delay and forgets the hot rectangle; a shown tip goes. True when
    // a frame is wanted.
    bool Hide();
    // The delay ran out with a text waiting: it shows. True when it did.
    bool TimerTick(double now);

    bool Shown() const { return shown_; }
    const std::u16string& Text() const { return text_; }
    const DoublePoint& Anchor() const { return anchor_; }
    bool TimerRunning() const { return timerStart_.has_value(); }
    // When the delay last started (the clock's seconds), empty while it does not run.
    std::optional<double> TimerStartedAt() const { return timerStart_; }
    // Render thread: what to draw, null when no tip is shown.
    std::shared_ptr<const ToolTipSnapshot> Drawn() const;
    // Render thread, GPU mutex held: draws the shown tip into the bound target
    // of the view's size (DIPs) with the one tool-tip painter.
    void Draw(GPUContext& context, const std::shared_ptr<GPUResources>& hub, const DoubleRect& view);
    // Render thread, GPU mutex held: the painter's resources go with the device.
    void ReleaseDeviceResources();

  private:
    void StartTimer(double now) { timerStart_ = now; }
    void Publish();

    std::u16string text_;
    bool shown_ = false;
    DoublePoint anchor_{-1'000'000.0, 1'000'000.0};
    DoubleRect hot_;
    std::optional<PointerSampleData> lastHover_;
    std::optional<double> timerStart_;
    // The hand-over: the interface thread stores, the render thread loads, both under the lock.
    mutable platform::LeafMutex drawnMutex_;
    std::shared_ptr<const ToolTipSnapshot> drawn_;
    // Render thread: the box and its text.
    ToolTipPainter painter_;
    std::shared_ptr<GPUResources> painterHub_;
};

}  // namespace tamborelle
