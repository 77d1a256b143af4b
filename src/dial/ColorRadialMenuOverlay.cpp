/*
 * Keeps the shown colour in step with the palette's current well and turns it into a layout, a
 * band list and a readout for drawing. Two participants pass well and palette changes to the ring,
 * and a newly taken colour goes through TakeColor, which stores it as HSL and asks for a redraw.
 * UpdateRingState derives the pending state from colour, mode and display order and publishes it,
 * while RenderRingTexture picks its shader from the block being drawn. Create connects nothing, so
 * InstallNotifiers has to follow it.
 */
#include "dial/ColorRadialMenuOverlay.h"

#include <algorithm>
#include <cstdio>

#include "core/color/ColorPalette.h"
#include "core/color/ColorWell.h"
#include "engine/JournalViewer.h"
#include "gpu/GPUPixelShader.h"
#include "gpu/GPUResources.h"
#include "platform/diagnostics/DebugOutput.h"
#include "platform/strings/Utf8.h"

namespace tamborelle {

std::shared_ptr<ColorWell> CurrentPaletteWell(const ColorPalette& palette) {
    // With no wells the count less one would turn into a huge index, so that case leaves first.
    // With five wells, a current index of 7 gives well 4.
    if (palette.GetWellCount() == 0) {
        return nullptr;
    }
    return palette.GetWell(std::min<std::size_t>(palette.GetCurrentWellIndex(), palette.GetWellCount() - 1));
}

// The ring owns this participant, so it points back weakly; a strong pointer would keep both alive
// for ever. A change that names this participant as its source is ignored, as is a null well.
class ColorRadialMenuOverlay::WellNotifier final : public ColorChangeNotificationParticipant {
  public:
    explicit WellNotifier(std::weak_ptr<ColorRadialMenuOverlay> ring) : ring_(std::move(ring)) {}
    void ColorChanged(ColorChangeNotificationParticipant* source, const std::shared_ptr<ColorWell>& well,
                      int32_t) override {
        if (source == this || !well) {
            return;
        }
        if (const auto ring = ring_.lock()) {
            ring->OnColorChanged(*well);
        }
    }

  private:
    std::weak_ptr<ColorRadialMenuOverlay> ring_;
};

// Points back weakly for the same reason as WellNotifier, and a change that comes after the ring
// has gone is dropped.
class ColorRadialMenuOverlay::PaletteNotifier final : public ColorPaletteChangeNotificationParticipant {
  public:
    explicit PaletteNotifier(std::weak_ptr<ColorRadialMenuOverlay> ring) : ring_(std::move(ring)) {}
    void PaletteChanged(ColorPaletteChangeNotificationParticipant* source,
                        const std::shared_ptr<ColorPalette>& palette) override {
        if (source == this || !palette) {
            return;
        }
        if (const auto ring = ring_.lock()) {
            ring->OnColorPaletteChanged(*palette);
        }
    }

  private:
    std::weak_ptr<ColorRadialMenuOverlay> ring_;
};

std::shared_ptr<ColorRadialMenuOverlay> ColorRadialMenuOverlay::Create(
    std::weak_ptr<JournalViewer> viewer, std::shared_ptr<GPUResources> hub,
    RadialPageEditingMenuConduit* conduit) {
    return std::shared_ptr<ColorRadialMenuOverlay>(
        new ColorRadialMenuOverlay(std::move(viewer), std::move(hub), conduit));
}

ColorRadialMenuOverlay::ColorRadialMenuOverlay(std::weak_ptr<JournalViewer> viewer,
                                               std::shared_ptr<GPUResources> hub,
                                               RadialPageEditingMenuConduit* conduit)
    : RingWithBlock(std::move(hub), conduit, kHSLShaderFile, kShaderName), viewer_(std::move(viewer)) {
    drawn_.common.visible = false;
}

// Either pointer of a pair can be null, when InstallNotifiers never ran or found no palette or
// well.
ColorRadialMenuOverlay::~ColorRadialMenuOverlay() {
    if (palette_ && paletteNotifier_) {
        palette_->RemovePaletteParticipant(paletteNotifier_);
    }
    if (well_ && wellNotifier_) {
        well_->RemoveColorParticipant(wellNotifier_);
    }
}

// shared_from_this needs a shared pointer to own the ring already, so this can't be done in the
// constructor. The participants are made before the palette is looked for, so a later
// ConnectColorWell can register one even if there was no palette.
void ColorRadialMenuOverlay::InstallNotifiers() {
    const auto self = std::static_pointer_cast<ColorRadialMenuOverlay>(shared_from_this());
    wellNotifier_ = std::make_shared<WellNotifier>(self);
    paletteNotifier_ = std::make_shared<PaletteNotifier>(self);
    const auto viewer = viewer_.lock();
    if (!viewer || !viewer->Colors()) {
        return;
    }
    palette_ = viewer->Colors();
    palette_->AddPaletteParticipant(paletteNotifier_);
    ConnectColorWell(CurrentPaletteWell(*palette_));
}

// Moves the registration from the old well to the new one and takes the new colour. The well
// already connected returns at once without its colour being read again. A null well only
// disconnects, and color_ keeps its last value.
void ColorRadialMenuOverlay::ConnectColorWell(const std::shared_ptr<ColorWell>& well) {
    if (well == well_) {
        return;
    }
    if (well_ && wellNotifier_) {
        well_->RemoveColorParticipant(wellNotifier_);
    }
    well_ = well;
    if (!well_) {
        return;
    }
    if (wellNotifier_) {
        well_->AddColorParticipant(wellNotifier_);
    }
    TakeColor(*well_);
}

void ColorRadialMenuOverlay::OnColorChanged(const ColorWell& well) {
    TakeColor(well);
}

void ColorRadialMenuOverlay::OnColorPaletteChanged(const ColorPalette& palette) {
    const std::shared_ptr<ColorWell> current = CurrentPaletteWell(palette);
    // ConnectColorWell would return early for the well already connected, so its colour is taken
    // directly here. Otherwise connecting takes the colour, or disconnects when the palette has no
    // wells.
    if (current && current == well_) {
        TakeColor(*current);
    } else {
        ConnectColorWell(current);
    }
}

void ColorRadialMenuOverlay::TakeColor(const ColorWell& well) {
    // Stops a nested call, should the refresh or the redraw request lead back here; the inner
    // call's colour is not stored.
    if (taking_) {
        return;
    }
    taking_ = true;
    // Starts from fixed values and not from color_, so nothing of the previous colour carries
    // over.
    THSLColor color{0.0f, 1.0f, 0.0f};
    color.Assign(well.GetColor());
    color_ = color;
    const auto viewer = viewer_.lock();
    // The colour is already stored by now, so without a journal or page only the refresh is left
    // out.
    if (viewer && viewer->CurrentJournal() && viewer->CurrentPage()) {
        Refresh();
    }
    if (viewer) {
        viewer->RequestRedraw();
    }
    taking_ = false;
}

// The search starts one past the edited band and wraps round: from lightness (2) in HSB mode it
// passes over 3, 4 and 5 and comes back to hue (0).
void ColorRadialMenuOverlay::SelectNextBand() {
    order_ = NextColorBand(order_, hsbMode_);
}

// A band that fits the mode stays the edited one. Otherwise the next visible one is taken:
// saturation (1) leads to red (3) in RGB mode, green (4) to hue (0) in HSB mode.
void ColorRadialMenuOverlay::SetHSBMode(bool hsb) {
    hsbMode_ = hsb;
    order_ = NextColorBand(order_, hsbMode_, true);
}

void ColorRadialMenuOverlay::UpdateRingState() {
    const auto viewer = viewer_.lock();
    if (!viewer || !Hub()) {
        return;
    }
    // The layout's outer radius and marker count on entry 0 being visible, so this is made sure of
    // first. An order that already fits keeps its edited band.
    order_ = NextColorBand(order_, hsbMode_, true);
    bytes_ = viewer->Preferences().rgbZeroToTwoFiftyFive;
    ColorRingInputs in;
    in.order = order_;
    in.hsbMode = hsbMode_;
    in.color = color_;
    const float dpi = Hub()->Display().LogicalDpi();
    in.dpi = dpi > 0.0f ? static_cast<double>(dpi) : 96.0;
    in.anchored = Anchored();
    in.centreDips = in.anchored ? AnchorPosition() : ClampedFreePosition();
    in.anchoredInnerPixels = AnchorHolePixels();
    in.leftHanded = viewer->LeftHanded();
    in.controls = Hub()->Interface().InterfaceColor();
    layout_ = LayOutColorRing(in);

    std::vector<RingBand> bands;
    // Walks the order backwards, as LayOutColorRing does, so the list runs from the innermost band
    // to the outermost.
    for (int i = kColorBandCount - 1; i >= 0; --i) {
        const int kind = order_[static_cast<std::size_t>(i)];
        if (ColorBandVisible(kind, hsbMode_)) {
            const auto k = static_cast<std::size_t>(kind);
            bands.push_back(
                {kind, layout_.inner[k], layout_.outer[k], ColorBandReadout(kind, color_, bytes_)});
        }
    }
    SetLayoutResult(layout_.centrePixels, layout_.outerRadius, layout_.framePixels, std::move(bands));

    pending_.block = layout_.block;
    pending_.common.item = order_[0];
    pending_.common.readoutLine = ColorReadoutLine(order_[0], color_, bytes_, in.anchored);
    pending_.common.widestLine = ColorReadoutWidestLine(order_[0], bytes_, in.anchored);
    // The readout box always stands beside the ring on the marker side.
    pending_.common.readoutAnchor = layout_.readoutSide;
    pending_.common.readoutSpacing = layout_.readoutSpacing;
    // The block and the readout fields of pending_ have to be filled in before this.
    Publish();
    // Prints the shown state on one line, and only when it differs from the last one printed.
    // Hiding the ring clears that memory, so showing it again prints even an unchanged state.
    if (Visible()) {
        std::u16string line = pending_.common.readoutLine;
        std::replace(line.begin(), line.end(), u'\n', u' ');
        char place[64];
        std::snprintf(place, sizeof place, " at %.0f,%.0f%s", RingCentreDips().x, RingCentreDips().y,
                      Anchored() ? " round the dial" : "");
        std::string shown = "ColorRing: " + platform::Utf16ToUtf8(line) + place;
        if (shown != lastShown_) {
            platform::DebugOutput::Printf("%s\n", shown.c_str());
            lastShown_ = std::move(shown);
        }
    } else {
        lastShown_.clear();
    }
}

void ColorRadialMenuOverlay::CreateDeviceResources() {
    RadialRingOverlay::CreateDeviceResources();
    // The exchange lets one call load the shader until a release resets the flag, so a failed load
    // is not repeated on each call. Without a hub the flag is left alone and a later call can
    // still try.
    if (!Hub() || rgbTried_.exchange(true)) {
        return;
    }
    // Loaded before the lock is taken, so mutex_ is held only while the result is stored.
    std::shared_ptr<GPUPixelShader> shader = LoadOverlayShader(*Hub(), kRGBShaderFile, kShaderName);
    std::lock_guard lock(mutex_);
    rgbMissing_ = shader == nullptr;
    rgbShader_ = std::move(shader);
}

void ColorRadialMenuOverlay::ReleaseDeviceResources() {
    RadialRingOverlay::ReleaseDeviceResources();
    // Declared outside the locked block so that this reference is dropped after mutex_ is
    // released.
    std::shared_ptr<GPUPixelShader> shader;
    {
        std::lock_guard lock(mutex_);
        shader.swap(rgbShader_);
        rgbTried_ = false;
    }
}

bool ColorRadialMenuOverlay::ReadyToDraw() const {
    // rgbMissing_ turns true only when a load has failed, so it doesn't hold the ring back before
    // the first try. Once true, it holds the ring back in HSB mode as well.
    return RadialRingOverlay::ReadyToDraw() && !rgbMissing_.load();
}

void ColorRadialMenuOverlay::RenderRingTexture(GPUContext& context, GPUTexture2D& texture,
                                               const DoubleRect& dest, GPUPixelShader& shader,
                                               GPUShaderConstantBuffer& constants) {
    // The band kinds drawn say the mode: red's band shown is RGB mode.
    const bool rgb = drawn_.block.bands[kColorRed][0] >= 0.0f;
    GPUPixelShader* pass = rgb ? rgbShader_.get() : &shader;
    if (pass == nullptr) {
        return;
    }
    DrawBlock(context, texture, dest, *pass, constants,
              {&ColorRingBlock::centre, &ColorRingBlock::readoutAnchor, &ColorRingBlock::marker});
}

}  // namespace tamborelle
