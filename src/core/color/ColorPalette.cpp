// Colour palette: default wells, current-well selection and change notification.
#include "core/color/ColorPalette.h"

#include <algorithm>

#include "core/color/CPNotifier.h"
#include "core/color/ColorConversions.h"

namespace tamborelle {

// Holds a page's colour wells and tells the palette's observers when a well, or the choice of
// current well, changes. Create attaches one notifier to the wells, and a change made elsewhere
// reaches NotifyPaletteChanged through it. Changes the palette makes itself name that notifier as
// source, so they are not forwarded. RestoreDefaultColors only writes colours;
// NotifyDefaultColorsRestored has to follow before observers hear of them.
const std::array<TRGBColor, ColorPalette::kDefaultWellCount> ColorPalette::DefaultPaletteColors = {{
    {0.0f, 0.0f, 0.0f},
    {0.81f, 0.81f, 0.77f},
    {0.76f, 0.23f, 0.13f},
    {1.0f, 0.41f, 0.38f},
    {1.0f, 0.7f, 0.28f},
    {0.99f, 0.99f, 0.59f},
    {0.01f, 0.75f, 0.24f},
    {0.47f, 0.86f, 0.47f},
    {0.47f, 0.62f, 0.8f},
    {0.68f, 0.78f, 0.81f},
    {0.8f, 0.6f, 0.79f},
    {0.87f, 0.64f, 0.63f},
    {0.5f, 0.0f, 1.0f},
    {0.933333f, 0.5098f, 0.933333f},
    {0.0f, 1.0f, 1.0f},
}};

ColorPalette::ColorPalette() {
    wells_.reserve(kDefaultWellCount);
}

std::shared_ptr<ColorPalette> ColorPalette::Create() {
    std::shared_ptr<ColorPalette> palette(new ColorPalette());
    // The notifier needs a weak pointer to the palette, which exists only once a shared_ptr owns
    // it, so this cannot move into the constructor. ResetWells comes after because it attaches the
    // notifier.
    palette->notifier_ = std::make_shared<CPNotifier>(palette);
    palette->ResetWells();
    return palette;
}

ColorPalette::~ColorPalette() {
    // Wells may outlive the palette (a viewer may hold one); they must not keep its notifier.
    for (const auto& well : wells_) {
        well->RemoveColorParticipant(notifier_);
    }
}

// Participants added to the old wells are not carried over, so they must be added again. The
// current index stays as it is, and no palette notice is sent.
void ColorPalette::ResetWells() {
    wells_.clear();
    wells_.reserve(kDefaultWellCount);
    for (const TRGBColor& rgb : DefaultPaletteColors) {
        auto well = ColorWell::Create();
        wells_.push_back(well);
        well->SetColor(RGBToHSL(rgb.red, rgb.green, rgb.blue));
        well->NotifyColorChanged(notifier_.get(), 0);
        well->AddColorParticipant(notifier_);
    }
}

void ColorPalette::RestoreDefaultColors() {
    const size_t count = std::min(wells_.size(), kDefaultWellCount);
    for (size_t i = 0; i < count; ++i) {
        const TRGBColor& rgb = DefaultPaletteColors[i];
        wells_[i]->SetColor(RGBToHSL(rgb.red, rgb.green, rgb.blue));
    }
}

void ColorPalette::NotifyDefaultColorsRestored() {
    const size_t count = std::min(wells_.size(), kDefaultWellCount);
    // Told with the palette as the source, as an editor's change is; the
    // current well last, since a brush takes the colour of each well it hears of.
    for (size_t i = 0; i < count; ++i) {
        if (i != currentWellIndex_) {
            wells_[i]->NotifyColorChanged(notifier_.get(), 0);
        }
    }
    if (currentWellIndex_ < count) {
        wells_[currentWellIndex_]->NotifyColorChanged(notifier_.get(), 0);
    }
    // The notifier ignores the notices above because they carry its own name, so the palette's
    // observers hear of the whole restore through this one call.
    NotifyPaletteChanged();
}

// A refused index gives no error and no notice; a caller that needs to know must read
// GetCurrentWellIndex afterwards.
void ColorPalette::SetCurrentWellIndex(uint32_t index) {
    if (index >= wells_.size() || index == currentWellIndex_) {
        return;
    }
    // The current well cannot change while it is being edited.
    if (currentWellIndex_ < wells_.size() &&
        (static_cast<uint32_t>(wells_[currentWellIndex_]->GetEditMask()) & ColorWell::kAllEditKinds) != 0) {
        return;
    }
    currentWellIndex_ = index;
    NotifyPaletteChanged();
}

void ColorPalette::GetWellColorsRGB(std::vector<TRGBColor>& out) const {
    out.clear();
    out.reserve(kDefaultWellCount);
    const size_t count = std::min(wells_.size(), kDefaultWellCount);
    for (size_t i = 0; i < count; ++i) {
        // Wells store HSL, so RGB is worked out on each call and may differ from the default table
        // by float rounding.
        const THSLColor& hsl = wells_[i]->GetColor();
        out.push_back(ConvertHSLToRGB(hsl.hue, hsl.saturation, hsl.lightness));
    }
}

void ColorPalette::AddPaletteParticipant(
    const std::shared_ptr<ColorPaletteChangeNotificationParticipant>& participant) {
    // Null is ignored, and so is a participant already in the list, so one removal is enough to
    // undo repeated adds.
    if (participant &&
        std::find(participants_.begin(), participants_.end(), participant) == participants_.end()) {
        participants_.push_back(participant);
    }
}

void ColorPalette::RemovePaletteParticipant(
    const std::shared_ptr<ColorPaletteChangeNotificationParticipant>& participant) {
    std::erase(participants_, participant);
}

// Reaches only the wells present now; ResetWells replaces them with new ones that lack this
// participant.
void ColorPalette::AddColorParticipantToAllWells(
    const std::shared_ptr<ColorChangeNotificationParticipant>& participant) {
    for (const auto& well : wells_) {
        well->AddColorParticipant(participant);
    }
}

void ColorPalette::NotifyPaletteChanged() {
    const auto participants = participants_;  // a participant may detach itself while told
    // Keeps the palette alive until the loop ends, even if a participant drops the last other
    // reference to it.
    const auto self = shared_from_this();
    for (const auto& participant : participants) {
        participant->PaletteChanged(nullptr, self);
    }
}

}  // namespace tamborelle
