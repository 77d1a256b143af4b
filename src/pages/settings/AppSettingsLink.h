// What the application settings popup reads of the program and hands back to
// it. The main page fills it over the viewer, its tool state, the GPU hub and
// the preferences document; tests fill it with fakes. Every setter stores one
// value (or does the one step its comment says) and nothing else: the popup
// asks for the redraw itself where a change shows on the canvas.
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace tamborelle::pages {

// The on/off settings the popup's check boxes and switch store, by what they store.
enum class SettingFlag {
    DialFullScreen,
    SingleFingerPanning,
    BrushCursorVisibleWhilePainting,
    BrushCursorVisibleForIntegratedStylus,
    BrushCursorVisible,
    RightClickEyeDropper,
    RGBZeroToTwoFiftyFive,
    StrokeProximityHidesUi,
    DisplayToolTips,
    HoverHapticsEnabled,
};

// The numbers the popup stores (the combo boxes' values already mapped).
enum class SettingNumber {
    ScaleGestureGravityWellStrength,
    RotationGestureGravityWellStrength,
    CanvasRotationSnappingAngle,
    DisplayInterpolationFilter,
    HapticsActiveType,
    ControlsHapticsStrength,
    CanvasHapticsStrength,
    HoverHapticsStrength,
    TouchButtonSize,
    IconPaletteDockEdge,
};

using SettingsColor = std::array<float, 3>;

// Everything the popup shows, read at once when it opens.
struct AppSettingsValues {
    bool touchCanPaint = false;
    bool stylusCanPaint = true;
    bool singleFingerPanning = true;
    bool rightClickEyeDropper = false;
    bool brushCursorVisible = true;
    bool brushCursorVisibleWhilePainting = true;
    bool brushCursorVisibleForIntegratedStylus = true;
    bool strokeProximityHidesUi = true;
    bool displayToolTips = false;
    bool rgbZeroToTwoFiftyFive = false;
    bool dialFullScreen = false;
    SettingsColor canvasBackground{0.27f, 0.27f, 0.27f};
    SettingsColor controlsOverlay{0.09f, 0.09f, 0.09f};
    // Hue, saturation, lightness.
    SettingsColor accent{1.0f, 0.0f, 0.0f};
    float touchButtonSize = 1.25f;
    float rotationWell = 0.0f;
    float scaleWell = 0.0f;
    float snappingAngle = 90.0f;
    std::int32_t displayFilter = 1;
    bool disableSpeech = false;
    bool preserveBattery = true;
    bool recognizeSpeech = false;
    // Pen haptics: whether this platform plays any (the rows are hidden without).
    bool hapticsSupported = false;
    std::int32_t hapticsType = 0;
    float controlsHaptics = 0.0f;
    float canvasHaptics = 0.0f;
    float hoverHaptics = 0.0f;
    bool hoverHapticsEnabled = false;
    // The edge the icon palette is docked at (0 top, 1 bottom, 2 left, 3
    // right); -1 when the program cannot tell.
    std::int32_t paletteEdge = -1;
    // The brush speed dial's parameters, one flag per parameter (twelve).
    std::vector<bool> speedDial;
    std::int32_t languageIndex = 0;
    double windowHeight = 0.0;
};

struct AppSettingsLink {
    std::function<AppSettingsValues()> read;
    std::function<void(SettingFlag, bool)> setFlag;
    std::function<void(SettingNumber, float)> setNumber;
    // The canvas background and the controls overlay as one grey (v, v, v).
    std::function<void(float)> setCanvasBackgroundGrey;
    std::function<void(float)> setControlsOverlayGrey;
    // The accent's whole colour (hue, saturation, lightness), under the GPU mutex.
    std::function<void(const SettingsColor&)> setAccent;
    // Touch paints (true) or not: the tool state's touch and stylus flags;
    // touch that does not paint also leaves the independent touch tool.
    std::function<void(bool)> setTouchCanPaint;
    // The three speech flags; recognize unset keeps recognition as it is.
    std::function<void(bool disable, bool preserveBattery, int recognize)> setSpeech;
    // Replaces the speed dial's set and tells the dial menus.
    std::function<void(const std::vector<bool>&)> setSpeedDial;
    // Stores the language list's index and the language the interface takes
    // at the next start (empty: the desktop's), then tells the user to restart.
    std::function<void(int index, const QString& tag)> changeLanguage;
    // Whether the package has string tables for a language tag.
    std::function<bool(const QString& tag)> hasStrings;
    std::function<void()> restoreDefaultBrushPresets;
    std::function<void()> restoreDefaultColorWells;
    std::function<void()> resetColorSwatches;
    std::function<void()> requestRedraw;
    std::function<void(std::uint32_t pointer, float strength)> previewHaptics;
    std::function<void(std::uint32_t pointer)> stopHaptics;
};

}  // namespace tamborelle::pages
