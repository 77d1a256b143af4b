/*
 * Connects the settings page to the running engine through a table of callbacks: one reads a
 * snapshot of the current values, and the others apply a change or answer a question. A change
 * goes straight into the viewer's preferences, through a setter function, or into the general
 * section of the preferences document, and some take two of these routes. The viewer is looked up
 * on each call and not kept, so without one a read leaves its fields at their defaults and a
 * direct write does nothing. Canvas background and accent are written under the GPU mutex.
 */
#include "app/AppSettingsEngineLink.h"

#include <mutex>

#include "app/JournalViewerGopher.h"
#include "app/MainPage.h"
#include "app/bridges/CommandBridges.h"
#include "app/bridges/DrawingAidBridges.h"
#include "app/bridges/PreferenceBridges.h"
#include "engine/JournalViewer.h"
#include "engine/UserPreferences.h"
#include "gpu/GPUResources.h"
#include "input/PointerDeviceManager.h"
#include "platform/storage/StorageFolders.h"
#include "platform/strings/LocalizedStrings.h"
#include "tools/ToolStateBroker.h"
#include "view/JournalNavigatorView.h"

namespace tamborelle {

namespace {

using pages::AppSettingsValues;
using pages::SettingFlag;
using pages::SettingNumber;

// Changes the document's general section (nothing without a document).
template <typename Change>
void EditGeneral(const std::shared_ptr<UserPreferences>& document, Change change) {
    if (!document) {
        return;
    }
    // The section is copied, changed and set back whole, so fields the change does not touch keep
    // their values and the document learns of the edit through SetGeneral.
    GeneralPreferences general = document->General();
    change(general);
    document->SetGeneral(general);
}

// Gathers the values from four places: the document, the setting getters, the viewer and the
// page's readings. Where a source is absent, its fields keep what AppSettingsValues starts with.
AppSettingsValues ReadValues(const MainPage& page, const std::shared_ptr<UserPreferences>& document) {
    AppSettingsValues v;
    if (document) {
        const GeneralPreferences& g = document->General();
        // Read from the document, not from the interface, so setControlsOverlayGrey has to write
        // the document too or the page would show the old colour.
        v.controlsOverlay = {g.ControlsOverlayColor.red, g.ControlsOverlayColor.green,
                             g.ControlsOverlayColor.blue};
    }
    v.touchButtonSize = static_cast<float>(GetTouchButtonSize());
    // Speech as its settings now stand (off without an engine).
    v.disableSpeech = GetDisableSpeechSetting();
    v.preserveBattery = GetRecognizeSpeechPreserveBatterySetting();
    v.recognizeSpeech = GetRecognizeSpeechSetting();
    v.rgbZeroToTwoFiftyFive = GetRGBZeroToTwoFiftyFiveSetting();
    v.hoverHapticsEnabled = GetHoverHapticsEnabledSetting();
    // The shared pointer keeps the viewer alive for the whole block, which the references taken
    // into it below depend on.
    if (const auto viewer = ViewerNow()) {
        const ToolStateBroker& tools = viewer->Tools();
        v.touchCanPaint = tools.TouchCanPaint();
        v.stylusCanPaint = tools.StylusCanPaint();
        v.singleFingerPanning = tools.SingleFingerPanning();
        v.rightClickEyeDropper = tools.RightClickEyeDropper();
        const ViewerPreferenceValues& p = viewer->Preferences();
        v.brushCursorVisible = p.brushCursorVisible;
        v.brushCursorVisibleWhilePainting = p.brushCursorVisibleWhilePainting;
        v.brushCursorVisibleForIntegratedStylus = p.brushCursorVisibleForIntegratedStylus;
        v.strokeProximityHidesUi = p.strokeProximityHidesUi;
        v.displayToolTips = p.displayToolTips;
        v.canvasBackground = {p.canvasBackground.red, p.canvasBackground.green, p.canvasBackground.blue};
        v.snappingAngle = p.canvasRotationSnappingAngle;
        v.rotationWell = p.rotationGravityWellStrength;
        v.scaleWell = p.scaleGravityWellStrength;
        v.hapticsType = p.haptics.activeType;
        v.controlsHaptics = p.haptics.controlsStrength;
        v.canvasHaptics = p.haptics.canvasStrength;
        v.hoverHaptics = p.haptics.hoverStrength;
        v.dialFullScreen = p.dialFullScreen;
        v.displayFilter = p.displayInterpolationFilter;
        v.languageIndex = p.languageSettingsIndex;
        v.speedDial = p.speedDialOptions;
        // Held to the end of this block, so it covers just the accent. setAccent writes the colour
        // under the same mutex, so the three parts read here belong to one colour.
        std::lock_guard gpu(viewer->Hub()->Device().GPUMutex());
        const THSLColor& accent = viewer->Hub()->Interface().InterfaceHSLColor();
        v.accent = {accent.hue, accent.saturation, accent.lightness};
    }
    // The pens' service says whether any plays haptics (on this platform none does).
    if (const auto viewer = ViewerNow()) {
        v.hapticsSupported = viewer->PointerDevices().PenHapticsSupported();
    }
    // The readings are functions that may not be set, and calling an empty std::function throws.
    // An unset height reads as 0 and an unset edge as -1.
    v.windowHeight = page.Readings().windowHeight ? static_cast<double>(page.Readings().windowHeight()) : 0.0;
    // The position list shows the edge the bar docks at now.
    v.paletteEdge = page.Readings().paletteEdge ? page.Readings().paletteEdge() : -1;
    return v;
}

// Hover haptics is the one flag written directly into the viewer's preferences, and it is dropped
// when there is no viewer; the others go through their setter functions.
void SetFlag(SettingFlag flag, bool on) {
    switch (flag) {
        case SettingFlag::DialFullScreen:
            SetDialFullScreenSetting(on);
            return;
        case SettingFlag::SingleFingerPanning:
            SetSingleFingerPanningSetting(on);
            return;
        case SettingFlag::BrushCursorVisibleWhilePainting:
            SetBrushCursorVisibleWhilePaintingSetting(on);
            return;
        case SettingFlag::BrushCursorVisibleForIntegratedStylus:
            SetBrushCursorVisibleForIntegratedStylusSetting(on);
            return;
        case SettingFlag::BrushCursorVisible:
            SetBrushCursorVisibleSetting(on);
            return;
        case SettingFlag::RightClickEyeDropper:
            SetRightClickEyeDropperSetting(on);
            return;
        case SettingFlag::RGBZeroToTwoFiftyFive:
            SetRGBZeroToTwoFiftyFiveSetting(on);
            return;
        case SettingFlag::StrokeProximityHidesUi:
            SetStrokeProximityHidesUiSetting(on);
            return;
        case SettingFlag::DisplayToolTips:
            SetDisplayToolTipsSetting(on);
            return;
        case SettingFlag::HoverHapticsEnabled:
            if (const auto viewer = ViewerNow()) {
                viewer->Preferences().haptics.hoverEnabled = on;
            }
            return;
    }
}

// Every number arrives as a float, including those that are really a choice from a list. For these
// the cast to int drops any fraction, so 2.0 becomes 2 and 2.9 would also become 2.
void SetNumber(const std::shared_ptr<UserPreferences>& document, SettingNumber number, float value) {
    const auto viewer = ViewerNow();
    switch (number) {
        // The viewer's wells read them at the next gesture; the save-all writes them.
        case SettingNumber::ScaleGestureGravityWellStrength:
            if (viewer) {
                viewer->Preferences().scaleGravityWellStrength = value;
            }
            return;
        case SettingNumber::RotationGestureGravityWellStrength:
            if (viewer) {
                viewer->Preferences().rotationGravityWellStrength = value;
            }
            return;
        case SettingNumber::CanvasRotationSnappingAngle:
            SetCanvasRotationSnappingAngleSetting(value);
            return;
        case SettingNumber::DisplayInterpolationFilter:
            SetDisplayInterpolationFilterSetting(static_cast<int>(value));
            return;
        case SettingNumber::HapticsActiveType:
            SetHapticsActiveTypeSetting(static_cast<int>(value));
            return;
        case SettingNumber::ControlsHapticsStrength:
            // The three strengths are stored as given, with no range check here, and are dropped
            // when there is no viewer.
            if (viewer) {
                viewer->Preferences().haptics.controlsStrength = value;
            }
            return;
        case SettingNumber::CanvasHapticsStrength:
            if (viewer) {
                viewer->Preferences().haptics.canvasStrength = value;
            }
            return;
        case SettingNumber::HoverHapticsStrength:
            if (viewer) {
                viewer->Preferences().haptics.hoverStrength = value;
            }
            return;
        case SettingNumber::TouchButtonSize:
            // Written twice: into the document, and to the size in use, which is the one
            // ReadValues reports. Without a document only the size in use changes.
            EditGeneral(document, [value](GeneralPreferences& g) { g.TouchButtonSize = value; });
            SetTouchButtonSize(value);
            return;
        case SettingNumber::IconPaletteDockEdge:
            SetIconPaletteDockingSide(static_cast<int>(value));
            return;
    }
}

}  // namespace

// The document comes as a function, called at each use, so the link follows a document that
// appears or is replaced after the link was made. The page is captured by reference and must
// outlive the link.
std::shared_ptr<const pages::AppSettingsLink> MakeAppSettingsLink(
    MainPage& page, std::function<std::shared_ptr<UserPreferences>()> document) {
    auto link = std::make_shared<pages::AppSettingsLink>();
    link->read = [&page, document] { return ReadValues(page, document()); };
    link->setFlag = [](SettingFlag flag, bool on) { SetFlag(flag, on); };
    link->setNumber = [document](SettingNumber number, float value) { SetNumber(document(), number, value); };
    link->setCanvasBackgroundGrey = [](float grey) {
        if (const auto viewer = ViewerNow()) {
            // The render thread reads it under the GPU mutex.
            std::lock_guard gpu(viewer->Hub()->Device().GPUMutex());
            // The one grey fills all three channels: 0.25 gives (0.25, 0.25, 0.25). The navigator
            // gets the same colour under the same lock.
            viewer->Preferences().canvasBackground = TRGBColor(grey, grey, grey);
            if (const auto navigator = viewer->Navigator()) {
                navigator->SetBackgroundColor(viewer->Preferences().canvasBackground);
            }
        }
    };
    link->setControlsOverlayGrey = [document](float grey) {
        // The document keeps the colour for later reads, and the call after it changes the
        // interface now; without a document only the second takes effect.
        EditGeneral(document(), [grey](GeneralPreferences& g) {
            g.ControlsOverlayColor = PreferenceColor{grey, grey, grey};
        });
        SetControlsOverlayColor(TRGBColor(grey, grey, grey));
    };
    link->setAccent = [](const pages::SettingsColor& hsl) {
        if (const auto viewer = ViewerNow()) {
            std::lock_guard gpu(viewer->Hub()->Device().GPUMutex());
            // The parts come as hue, saturation, lightness, the same order in which ReadValues
            // fills the accent.
            viewer->Hub()->Interface().SetInterfaceHSLColor(THSLColor(hsl[0], hsl[1], hsl[2]));
        }
    };
    link->setTouchCanPaint = [](bool on) {
        SetTouchCanPaintSetting(on);
        EnableStylusPainting();
        // With touch painting off, a separate touch tool must not stay in use. The flag is cleared
        // before CurrentToolDidChange so that the call already finds the new state.
        if (!on) {
            if (const auto viewer = ViewerNow()) {
                viewer->Tools().SetUseIndependentTouchTool(false);
                viewer->CurrentToolDidChange();
            }
        }
    };
    // recognize has three states: a negative value leaves the stored setting alone, 0 turns
    // recognition off and anything above turns it on. The page applies the settings last, once all
    // of them are stored.
    link->setSpeech = [&page](bool disable, bool preserveBattery, int recognize) {
        SetDisableSpeechSetting(disable);
        SetRecognizeSpeechPreserveBatterySetting(preserveBattery);
        if (recognize >= 0) {
            SetRecognizeSpeechSetting(recognize != 0);
        }
        page.ApplySpeechSettings();
    };
    link->setSpeedDial = [](const std::vector<bool>& bits) {
        SetInterfaceOptionFlags(bits);
        NotifyBrushParamsChanged();
    };
    // index is the choice's place in the language list, stored so that the page can show it again;
    // tag is what the page changes the language by.
    link->changeLanguage = [&page](int index, const QString& tag) {
        SetLanguageSettingsIndexSetting(index);
        page.ChangeLanguage(tag, nullptr);
    };
    link->hasStrings = [](const QString& tag) {
        // An empty path from FolderFor means the package has no strings folder for this tag.
        return !platform::LocalizedStrings::FolderFor(platform::PackageFolder() / "strings",
                                                      tag.toStdString())
                    .empty();
    };
    link->restoreDefaultBrushPresets = [&page] { page.RestoreDefaultBrushPresets(); };
    link->restoreDefaultColorWells = [&page] { page.RestoreDefaultColorWells(); };
    link->resetColorSwatches = [&page] {
        if (const auto viewer = ViewerNow()) {
            viewer->ResetColorSwatchesFireForget();
        }
        // Stands outside the viewer check, so an open swatch overlay is hidden even when there is
        // no viewer to reset. A closed one gets no request.
        if (page.HostState(Host::ColorSwatches).isOpen()) {
            RequestHideColorSwatchOverlay();
        }
    };
    link->requestRedraw = [] { RequestRedraw(); };
    link->previewHaptics = [](std::uint32_t pointer, float strength) {
        // stopHaptics converts the pointer number in the same way, so a preview is stopped under
        // the number it was started with.
        PlayHapticsPreview(static_cast<int>(pointer), strength);
    };
    link->stopHaptics = [](std::uint32_t pointer) { StopPenHapticsPreview(static_cast<int>(pointer)); };
    return link;
}

}  // namespace tamborelle
