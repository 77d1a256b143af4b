/*
 * Connects a strip of pots to the wells of a colour palette in both directions. Palette and colour
 * changes arrive through two small notifier objects that hold the strip weakly and ask it to
 * refresh. Gestures go the other way: each first tries to make the pressed well current, then asks
 * the viewer for its own action, if it has one. The link is made once in AttachToColorPalette,
 * after construction, and undone in the destructor. A strip that found no palette has no pictures
 * and no tool tips.
 */
#include "overlays/dockable/DockableColorWellsTwo.h"

#include <cmath>
#include <string>

#include "core/color/ColorConversions.h"
#include "core/color/ColorPalette.h"

namespace tamborelle {

// Passes palette changes on to the strip, except those that name this notifier as their source.
class DockableColorWellsTwo::PaletteNotifier final : public ColorPaletteChangeNotificationParticipant {
  public:
    // The strip owns the notifier, so a strong pointer back would form a cycle and neither would
    // be freed.
    explicit PaletteNotifier(std::weak_ptr<DockableColorWellsTwo> strip) : strip_(std::move(strip)) {}
    void PaletteChanged(ColorPaletteChangeNotificationParticipant* source,
                        const std::shared_ptr<ColorPalette>&) override {
        if (source == this) {
            return;
        }
        // The lock fails once the strip's last owner is gone, so a late change cannot reach a
        // strip being destroyed.
        if (const auto strip = strip_.lock()) {
            strip->OnColorPaletteChanged();
        }
    }

  private:
    std::weak_ptr<DockableColorWellsTwo> strip_;
};

class DockableColorWellsTwo::ColourNotifier final : public ColorChangeNotificationParticipant {
  public:
    explicit ColourNotifier(std::weak_ptr<DockableColorWellsTwo> strip) : strip_(std::move(strip)) {}
    void ColorChanged(ColorChangeNotificationParticipant* source, const std::shared_ptr<ColorWell>&,
                      std::int32_t) override {
        // The palette's own notifier relays every change with a source; a
        // change without one is not for the strip.
        if (source == nullptr || source == this) {
            return;
        }
        // Only a refresh is asked for; the changed well is not passed on, since BuildPictures
        // reads all the colours again.
        if (const auto strip = strip_.lock()) {
            strip->OnWellColorChanged();
        }
    }

  private:
    std::weak_ptr<DockableColorWellsTwo> strip_;
};

std::u16string ColorWellToolTip(float red, float green, float blue) {
    const auto channel = [](float v) {
        // Clamping first keeps out-of-range channels within 0 to 255: 1.2 gives 255, -0.1 gives 0,
        // and 0.5 gives 127.5, which lround takes to 128.
        const long c = std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f);
        const std::string digits = std::to_string(c);
        // Decimal digits and the minus sign are ASCII, so widening char by char yields valid
        // UTF-16.
        return std::u16string(digits.begin(), digits.end());
    };
    return u"R " + channel(red) + u" G " + channel(green) + u" B " + channel(blue);
}

// Attaching calls shared_from_this, which throws while no shared_ptr owns the strip, so it has to
// follow make_shared.
std::shared_ptr<DockableColorWellsTwo> DockableColorWellsTwo::Create(
    std::weak_ptr<ViewOverlay> owner, std::shared_ptr<GPUResources> hub,
    std::shared_ptr<MaterialsViewer> viewer) {
    auto strip = std::make_shared<DockableColorWellsTwo>(std::move(owner), std::move(hub), std::move(viewer));
    strip->ResetInteractionState();
    strip->AttachToColorPalette();
    strip->InitializeGestures();
    strip->LoadImages();
    strip->Show();
    return strip;
}

DockableColorWellsTwo::DockableColorWellsTwo(std::weak_ptr<ViewOverlay> owner,
                                             std::shared_ptr<GPUResources> hub,
                                             std::shared_ptr<MaterialsViewer> viewer)
    : DockablePotStrip(std::move(owner), std::move(hub), std::move(viewer), kWellCount, false) {}

DockableColorWellsTwo::~DockableColorWellsTwo() {
    // Both registrations happen only after palette_ is found set, so a null palette means there is
    // nothing to take back.
    if (!palette_) {
        return;
    }
    if (paletteNotifier_) {
        palette_->RemovePaletteParticipant(paletteNotifier_);
    }
    if (colourNotifier_) {
        // The loop runs over the palette's own count and not kWellCount, because the notifier was
        // added to all wells, also those beyond the strip's pots.
        for (std::size_t i = 0; i < palette_->GetWellCount(); ++i) {
            palette_->GetWell(i)->RemoveColorParticipant(colourNotifier_);
        }
    }
}

void DockableColorWellsTwo::AttachToColorPalette() {
    if (!HasViewer()) {
        return;
    }
    const auto self = std::static_pointer_cast<DockableColorWellsTwo>(shared_from_this());
    paletteNotifier_ = std::make_shared<PaletteNotifier>(self);
    colourNotifier_ = std::make_shared<ColourNotifier>(self);
    palette_ = Viewer().Colors();
    if (!palette_) {
        return;
    }
    // The first well is chosen before the notifiers are added, so this change does not come back
    // to the strip as a notification.
    palette_->SetCurrentWellIndex(0);
    palette_->AddPaletteParticipant(paletteNotifier_);
    palette_->AddColorParticipantToAllWells(colourNotifier_);
    Publish();
}

void DockableColorWellsTwo::OnColorPaletteChanged() {
    // Wells replaced by a reset carry no participant yet (a second add is ignored).
    if (palette_ && colourNotifier_) {
        palette_->AddColorParticipantToAllWells(colourNotifier_);
    }
    RefreshSoon();
}

// Succeeds completely or adds nothing: both size checks come before the first push_back. Wells
// beyond the last pot are ignored, and if the current well is one of those, no pot is marked.
bool DockableColorWellsTwo::BuildPictures(std::vector<PotPicture>& pictures) {
    if (!palette_ || palette_->GetWellCount() < PotCount()) {
        return false;
    }
    std::vector<TRGBColor> colours;
    palette_->GetWellColorsRGB(colours);
    // The colours are a separate list indexed by pot below, so its length is checked in its own
    // right.
    if (colours.size() < PotCount()) {
        return false;
    }
    const std::uint32_t current = palette_->GetCurrentWellIndex();
    for (std::size_t i = 0; i < PotCount(); ++i) {
        PotPicture pot;
        pot.fill = {colours[i].red, colours[i].green, colours[i].blue, 1.0f};
        pot.marked = i == current;
        pictures.push_back(pot);
    }
    return true;
}

std::u16string DockableColorWellsTwo::PotToolTip(std::size_t pot) const {
    if (!palette_ || pot >= palette_->GetWellCount()) {
        return {};
    }
    // A well keeps its colour as hue, saturation and lightness, so it is converted before the tip
    // shows it.
    const THSLColor& c = palette_->GetWell(pot)->GetColor();
    const TRGBColor rgb = ConvertHSLToRGB(c.hue, c.saturation, c.lightness);
    return ColorWellToolTip(rgb.red, rgb.green, rgb.blue);
}

// Shared first step of the four gesture handlers. A non-null palette_ also means that a viewer was
// there at attach time, which the call to Viewer() below relies on.
void DockableColorWellsTwo::SelectPressedWell() {
    if (!palette_ || PressedPot() == palette_->GetCurrentWellIndex()) {
        return;
    }
    palette_->SetCurrentWellIndex(static_cast<std::uint32_t>(PressedPot()));
    // The index is read back to learn whether the palette took it; the viewer is told only of a
    // change that happened.
    if (palette_->GetCurrentWellIndex() != PressedPot()) {
        return;  // refused: the current well is being edited
    }
    Viewer().WellSelected();
    Refresh();
}

void DockableColorWellsTwo::OnPotTap(std::uint32_t pointerId, const DoublePoint&) {
    SelectPressedWell();
    // The haptic follows the tap itself, so it also plays when the pot was already current.
    Viewer().PlayTapHaptic(pointerId);
}

void DockableColorWellsTwo::OnPotMultiTap(std::uint32_t, const DoublePoint& position) {
    SelectPressedWell();
    Viewer().ShowColorEditor(position);
}

void DockableColorWellsTwo::OnPotHoldStarted() {
    // Selection has to come first, because the fill takes whatever colour is current at that
    // moment.
    SelectPressedWell();
    Viewer().FillCurrentLayerWithCurrentColor();
}

void DockableColorWellsTwo::OnPotRightTap() {
    SelectPressedWell();
}

}  // namespace tamborelle
