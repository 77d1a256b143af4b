// A page's palette of colour wells, one of them current, with observers of its changes.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/color/ColorPaletteChangeNotificationParticipant.h"
#include "core/color/ColorWell.h"
#include "core/color/TRGBColor.h"

namespace tamborelle {

class CPNotifier;

class ColorPalette : public std::enable_shared_from_this<ColorPalette> {
  public:
    static constexpr size_t kDefaultWellCount = 15;
    // The colours of a new palette's wells, in order.
    static const std::array<TRGBColor, kDefaultWellCount> DefaultPaletteColors;

    // A new palette with the default wells, its notifier attached to each.
    static std::shared_ptr<ColorPalette> Create();
    ~ColorPalette();

    ColorPalette(const ColorPalette&) = delete;
    ColorPalette& operator=(const ColorPalette&) = delete;

    // Replaces every well by a new one with the default colours.
    void ResetWells();
    // The first wells (at most 15) take the default colours in place; the
    // wells themselves, and any past the 15th, stay. Then (outside the lock
    // the colours are written under) each well's observers are told, the
    // current well's last, then the palette's.
    void RestoreDefaultColors();
    void NotifyDefaultColorsRestored();

    size_t GetWellCount() const { return wells_.size(); }
    // index must be below GetWellCount().
    const std::shared_ptr<ColorWell>& GetWell(size_t index) const { return wells_.at(index); }
    uint32_t GetCurrentWellIndex() const { return currentWellIndex_; }
    // Makes another well current and tells the participants; ignored for an index out of
    // range, for the current index, and while the current well is being edited.
    void SetCurrentWellIndex(uint32_t index);

    // The RGB colours of the first wells, at most 15.
    void GetWellColorsRGB(std::vector<TRGBColor>& out) const;

    void AddPaletteParticipant(const std::shared_ptr<ColorPaletteChangeNotificationParticipant>& participant);
    void RemovePaletteParticipant(
        const std::shared_ptr<ColorPaletteChangeNotificationParticipant>& participant);
    void AddColorParticipantToAllWells(
        const std::shared_ptr<ColorChangeNotificationParticipant>& participant);
    // The palette's participant on each well; editors may name it as the source of a change.
    const std::shared_ptr<CPNotifier>& GetNotifier() const { return notifier_; }
    // Calls PaletteChanged (null, this palette) on every palette participant in order.
    void NotifyPaletteChanged();

  private:
    ColorPalette();

    uint32_t currentWellIndex_ = 0;
    std::vector<std::shared_ptr<ColorWell>> wells_;
    std::vector<std::shared_ptr<ColorPaletteChangeNotificationParticipant>> participants_;
    std::shared_ptr<CPNotifier> notifier_;
};

}  // namespace tamborelle
