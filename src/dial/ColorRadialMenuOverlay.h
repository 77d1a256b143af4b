// The colour ring: while the dial edits the colour, the current well's colour
// as three concentric bands round the dial (hue, saturation and brightness in
// HSB mode; red, green and blue in RGB mode), the edited channel's band
// outermost and widest, every band laid out so its value lies in the marker
// direction (right of the centre, left for a left-handed user) and slides
// under the marker as the dial turns, and a readout ("H: 0.0° S: 100.0%
// B: 50.0%"). The ring follows the palette's current well through
// participants of its own; it never writes the colour (the scrubbing consumer
// does). The third HSB band is HSL lightness under the label "B".
#pragma once

#include <memory>
#include <string>

#include "core/color/ColorChangeNotificationParticipant.h"
#include "core/color/ColorPaletteChangeNotificationParticipant.h"
#include "dial/ColorRingLayout.h"
#include "dial/RingWithBlock.h"

namespace tamborelle {

class ColorPalette;
class ColorWell;
class JournalViewer;

class ColorRadialMenuOverlay final : public RingWithBlock<ColorRingBlock> {
  public:
    static constexpr const char* kHSLShaderFile = "HSLUberRingDX10PS.cso";
    static constexpr const char* kRGBShaderFile = "RGBUberRingDX10PS.cso";
    static constexpr const char* kShaderName = "DX10 HSVPicker";

    static std::shared_ptr<ColorRadialMenuOverlay> Create(std::weak_ptr<JournalViewer> viewer,
                                                          std::shared_ptr<GPUResources> hub,
                                                          RadialPageEditingMenuConduit* conduit);
    ~ColorRadialMenuOverlay() override;

    // Listens to the viewer's palette and its current well (once, right after Create).
    void InstallNotifiers();
    void ConnectColorWell(const std::shared_ptr<ColorWell>& well);
    const std::shared_ptr<ColorWell>& ConnectedWell() const { return well_; }
    void OnColorChanged(const ColorWell& well);
    void OnColorPaletteChanged(const ColorPalette& palette);

    void UpdateRingState() override;
    // The next band the mode shows becomes the edited one.
    void SelectNextBand();
    // HSB (true) or RGB mode; the edited band becomes one the mode shows.
    void SetHSBMode(bool hsb);
    bool HSBMode() const { return hsbMode_; }
    int CurrentBand() const { return order_[0]; }
    const ColorBandOrder& DisplayOrder() const { return order_; }
    const THSLColor& Color() const { return color_; }
    const ColorRingLayout& RingLayout() const { return layout_; }

    void CreateDeviceResources() override;
    void ReleaseDeviceResources() override;
    bool ReadyToDraw() const override;

  private:
    class WellNotifier;
    class PaletteNotifier;

    ColorRadialMenuOverlay(std::weak_ptr<JournalViewer> viewer, std::shared_ptr<GPUResources> hub,
                           RadialPageEditingMenuConduit* conduit);
    void TakeColor(const ColorWell& well);
    void RenderRingTexture(GPUContext& context, GPUTexture2D& texture, const DoubleRect& dest,
                           GPUPixelShader& shader, GPUShaderConstantBuffer& constants) override;

    std::weak_ptr<JournalViewer> viewer_;
    bool hsbMode_ = true;
    ColorBandOrder order_ = kInitialColorBandOrder;
    THSLColor color_{0.0f, 1.0f, 0.5f};
    bool bytes_ = false;  // "RGBZeroToTwoFiftyFive"
    ColorRingLayout layout_;
    std::shared_ptr<ColorWell> well_;
    std::shared_ptr<ColorPalette> palette_;
    std::shared_ptr<WellNotifier> wellNotifier_;
    std::shared_ptr<PaletteNotifier> paletteNotifier_;
    bool taking_ = false;
    std::string lastShown_;
    // The RGB mode's shader, loaded beside the base's HSB one (render thread).
    std::shared_ptr<GPUPixelShader> rgbShader_;
    std::atomic<bool> rgbTried_{false};
    std::atomic<bool> rgbMissing_{false};
};

// The palette's current well (the last one when the index is past the end); null without wells.
std::shared_ptr<ColorWell> CurrentPaletteWell(const ColorPalette& palette);

}  // namespace tamborelle
