// The HSB and RGB items of the page-editing dial: one consumer per item, the
// HSB flag apart. Turning the dial changes one channel of the current colour
// (a full turn is the channel's whole range; hue wraps, the others stop at 0
// and 1), a click moves to the next channel; the colour goes into the well
// the consumer follows (the palette's current one) under that well's edit
// claim, and the picker, wells, brush and colour ring follow through their
// participants. A turn with no well, or while another editor holds it, is
// ignored.
#pragma once

#include <memory>

#include "core/color/THSLColor.h"
#include "dial/ColorRadialMenuOverlay.h"
#include "dial/RingDialEventConsumer.h"

namespace tamborelle {

class ColorPalette;
class ColorWell;
class JournalViewer;

// The colour after a turn of delta degrees of the channel of band kind.
THSLColor ScrubColorChannel(const THSLColor& color, int kind, double delta);

class ColorScrubbingRadialDialEventConsumer final : public RingDialEventConsumer {
  public:
    // The edit kind the dial claims on the well.
    static constexpr std::uint32_t kEditKind = 1;

    ColorScrubbingRadialDialEventConsumer(std::weak_ptr<JournalViewer> viewer,
                                          std::shared_ptr<ColorRadialMenuOverlay> ring, bool hsb);
    ~ColorScrubbingRadialDialEventConsumer() override;

    // Follows the viewer's palette and its current well (once, right after making).
    void SetUpNotifiers(const std::weak_ptr<ColorScrubbingRadialDialEventConsumer>& self);
    void ConnectColorWell(const std::shared_ptr<ColorWell>& well);
    const std::shared_ptr<ColorWell>& ConnectedWell() const { return well_; }
    void ApplyColor(const THSLColor& color, bool notify);
    bool HSB() const { return hsb_; }

    bool OnButtonClicked() override;
    void RefreshRingVisibility() override;
    bool OnRotationChanged(double delta, bool buttonPressed, platform::HapticsController*) override;
    bool OnRotationChangedWithContact(double delta, bool buttonPressed, const DoublePoint& position,
                                      const DoublePoint& movement, const DoubleRect& bounds,
                                      platform::HapticsController* haptics) override;
    void OnScreenContactStarted(const DoublePoint& position, const DoubleRect& bounds) override;
    void OnScreenContactContinued(const DoublePoint& position, const DoublePoint& movement,
                                  const DoubleRect& bounds) override;
    void OnSelected() override;
    void OnControlAcquired(bool contact, const DoublePoint& position, const DoublePoint& movement,
                           const DoubleRect& bounds) override;

  private:
    class WellNotifier;
    class PaletteNotifier;

    std::shared_ptr<ColorRadialMenuOverlay> colorRing_;
    bool hsb_;
    std::shared_ptr<ColorPalette> palette_;
    std::shared_ptr<ColorWell> well_;
    std::shared_ptr<WellNotifier> wellNotifier_;
    std::shared_ptr<PaletteNotifier> paletteNotifier_;
    int applying_ = 0;
};

}  // namespace tamborelle
