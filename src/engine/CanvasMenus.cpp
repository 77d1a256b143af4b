// The canvas menus' tables.
#include "engine/CanvasMenus.h"

#include <algorithm>
#include <array>

namespace tamborelle {

// Ids come from the position in the table, so the labels must keep the order of the zooms in
// ZoomForLevelCommand: "400%" at index 3 gets id 4, and id 4 reads back 4.0. A label inserted in
// the middle would shift each later id.
platform::PopupMenuEntries ZoomLevelMenuEntries() {
    static constexpr std::array<const char16_t*, 6> kLabels = {u"50%",  u"100%", u"200%",
                                                               u"400%", u"800%", u"1600%"};
    platform::PopupMenuEntries entries;
    for (std::size_t i = 0; i < kLabels.size(); ++i) {
        entries.push_back(platform::PopupMenuEntry::Command(static_cast<std::int32_t>(i + 1), kLabels[i]));
    }
    return entries;
}

std::optional<float> ZoomForLevelCommand(std::int32_t id) {
    static constexpr std::array<float, 9> kZooms = {0.5f,  1.0f,  2.0f,  4.0f,  8.0f,
                                                    16.0f, 32.0f, 64.0f, 128.0f};
    // Checked before the subtraction, since id 0 would turn into a huge unsigned index.
    if (id < 1 || id > static_cast<std::int32_t>(kZooms.size())) {
        return std::nullopt;
    }
    return kZooms[static_cast<std::size_t>(id - 1)];
}

// Computed, not looked up: id 3 gives (3 - 1) * 90 = 180. The labels in CanvasRotationMenuEntries
// must therefore stay in quarter turns from 0.
std::optional<float> RotationForCommand(std::int32_t id) {
    if (id < 1 || id > 4) {
        return std::nullopt;
    }
    return static_cast<float>(id - 1) * 90.0f;
}

platform::PopupMenuEntries CanvasRotationMenuEntries() {
    static constexpr std::array<const char16_t*, 4> kLabels = {u"0\u00b0", u"90\u00b0", u"180\u00b0",
                                                               u"270\u00b0"};
    platform::PopupMenuEntries entries;
    for (std::size_t i = 0; i < kLabels.size(); ++i) {
        entries.push_back(platform::PopupMenuEntry::Command(static_cast<std::int32_t>(i + 1), kLabels[i]));
    }
    return entries;
}

namespace {

// The position of a key decides its command id, starting at 1. The lookup runs once per key while
// the menu is built and must not be an empty function, as calling one throws.
platform::PopupMenuEntries KeyedEntries(const std::array<const char*, 3>& keys,
                                        const std::function<std::u16string(const char*)>& label) {
    platform::PopupMenuEntries entries;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        entries.push_back(
            platform::PopupMenuEntry::Command(static_cast<std::int32_t>(i + 1), label(keys[i])));
    }
    return entries;
}

}  // namespace

// The key order has to match the CanvasFit constants, because nothing here refers to them by name.
platform::PopupMenuEntries CanvasFitMenuEntries(const std::function<std::u16string(const char*)>& label) {
    return KeyedEntries({"Center_Cpp", "FitToScreen_Cpp", "FillScreen_Cpp"}, label);
}

platform::PopupMenuEntries ColorPickerSizeMenuEntries(
    const std::function<std::u16string(const char*)>& label) {
    return KeyedEntries({"MaximumSize_Cpp", "DefaultSize_Cpp", "MinimumSize_Cpp"}, label);
}

platform::PopupMenuEntries CanvasOriginMenuEntries(bool focusOnPen, bool originShown,
                                                   const std::function<std::u16string(const char*)>& label) {
    using platform::PopupMenuEntry;
    // While the pen is the focus, originShown has no effect on the menu.
    if (focusOnPen) {
        return {PopupMenuEntry::Command(CanvasOrigin::kFocusOnUserPlacedOrigin,
                                        label("FocusOnUserPlacedOrigin_Cpp"))};
    }
    // Show and hide have separate ids, so the chosen entry states the wanted result and not a flip
    // of the current one.
    return {PopupMenuEntry::Command(CanvasOrigin::kFocusOnPen, label("FocusOnStylus_Cpp")),
            PopupMenuEntry::Command(CanvasOrigin::kResetUserPlacedOrigin, label("ResetUserPlacedOrigin_Cpp")),
            originShown ? PopupMenuEntry::Command(CanvasOrigin::kHideUserPlacedOrigin,
                                                  label("HideUserPlacedOrigin_Cpp"))
                        : PopupMenuEntry::Command(CanvasOrigin::kShowUserPlacedOrigin,
                                                  label("ShowUserPlacedOrigin_Cpp"))};
}

std::optional<float> ColorPickerSizeForCommand(std::int32_t id, double dpi) {
    // Zero, negative and NaN all fail the comparison and fall back to 96, which keeps the division
    // below valid.
    const double d = dpi > 0.0 ? dpi : 96.0;
    const auto pixelsToMm = [d](double pixels) { return static_cast<float>(pixels / d * 25.4); };
    switch (id) {
        case ColorPickerSize::kMaximum:
            // At 96 DPI, 900 pixels are about 238 mm and the cap of 101.5 applies; at 300 DPI they
            // are 76.2 mm and stay.
            return std::min(pixelsToMm(900.0), ColorPickerSize::kMaximumMm);
        case ColorPickerSize::kDefault:
            return ColorPickerSize::kDefaultMm;
        case ColorPickerSize::kMinimum:
            // At 96 DPI, 200 pixels are about 52.9 mm, so the limit of 13 mm wins; at 400 DPI the
            // result is 12.7 mm.
            return std::min(pixelsToMm(200.0), ColorPickerSize::kDefaultMm * 0.5f);
        default:
            return std::nullopt;
    }
}

}  // namespace tamborelle
