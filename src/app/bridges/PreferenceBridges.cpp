/*
 * Reads and changes the viewer's preferences, its tool flags and the hub's interface values on
 * behalf of the settings pages. Most setters go through a small helper that writes one field,
 * named by a member pointer, inside a bridged call. Those whose value is already on show add a
 * second step after the store: refreshing the dial's rings, laying out the overlays, updating the
 * app bar or asking for a redraw. The store has to come first, because that second step reads the
 * new value. Values the render loop reads are written under the GPU mutex.
 */
#include "app/bridges/PreferenceBridges.h"

#include <mutex>

#include "app/bridges/BridgeCall.h"
#include "app/bridges/CommandBridges.h"
#include "app/bridges/TransformBridges.h"
#include "engine/ViewerOverlayLists.h"
#include "gpu/GPUResources.h"
#include "tools/ToolStateBroker.h"
#include "view/ViewOverlay.h"

namespace tamborelle {

using bridges::BridgeRowOf;
using bridges::CallBridge;

namespace {

// Stores into a preference field of the viewer.
template <class T>
void StorePreference(const bridges::BridgeRow& row, T ViewerPreferenceValues::*field, T value) {
    // T is deduced from both the field and the value, so the two types must match exactly; a
    // double for a float field does not compile. That is why some callers cast before they call.
    CallBridge<void>(
        row, [&](JournalViewerGopher&, JournalViewer& viewer) { viewer.Preferences().*field = value; });
}

// Reads a preference field of the viewer.
template <class T>
T ReadPreference(const bridges::BridgeRow& row, T ViewerPreferenceValues::*field) {
    return CallBridge<T>(
        row, [field](JournalViewerGopher&, JournalViewer& viewer) { return viewer.Preferences().*field; });
}

// A setting the dial's rings show (the smoothing ring's amounts): stored,
// then the rings read it again.
template <class T>
void StoreDialSetting(const bridges::BridgeRow& row, T ViewerPreferenceValues::*field, T value) {
    CallBridge<void>(row, [&](JournalViewerGopher& gopher, JournalViewer& viewer) {
        // The order matters: rings refreshed before the store would still show the old amount.
        viewer.Preferences().*field = value;
        gopher.RefreshDialMenus();
    });
}

// Stores into a flag of the viewer's tool state.
void StoreToolFlag(const bridges::BridgeRow& row, void (ToolStateBroker::*setter)(bool), bool value) {
    // The setter is a member function pointer, so the broker keeps control of how its flag is
    // stored. This helper tells nobody of the change; a caller that needs a notice sends it
    // afterwards.
    CallBridge<void>(row,
                     [&](JournalViewerGopher&, JournalViewer& viewer) { (viewer.Tools().*setter)(value); });
}

// The overlays read the hub's controls colour and touch-button size as they
// lay themselves out; outside the GPU mutex, as when the viewer makes them.
void LayOutEveryOverlay(JournalViewer& viewer) {
    for (const std::shared_ptr<ViewOverlay>& overlay : viewer.Overlays()) {
        // The list may hold empty entries, which are passed over.
        if (overlay) {
            overlay->Layout();
        }
    }
}

}  // namespace

bool GetTouchCanPaintSetting() {
    static const auto& row = BridgeRowOf("GetTouchCanPaintSetting");
    return CallBridge<bool>(
        row, [](JournalViewerGopher&, JournalViewer& viewer) { return viewer.Tools().TouchCanPaint(); });
}

bool GetStylusCanPaintSetting() {
    static const auto& row = BridgeRowOf("GetStylusCanPaintSetting");
    return CallBridge<bool>(
        row, [](JournalViewerGopher&, JournalViewer& viewer) { return viewer.Tools().StylusCanPaint(); });
}

void SetTouchCanPaintSetting(bool on) {
    static const auto& row = BridgeRowOf("SetTouchCanPaintSetting");
    CallBridge<void>(row, [on](JournalViewerGopher&, JournalViewer& viewer) {
        viewer.Tools().SetTouchCanPaint(on);
        // The flag is already stored here, so whatever answers the notice sees the new setting.
        viewer.CurrentToolDidChange();
    });
    // Outside the bridged call, so the app bar is asked to update whether or not the viewer was
    // there to take the flag.
    RequestAppBarUpdate();
}

void EnableStylusPainting() {
    static const auto& row = BridgeRowOf("EnableStylusPainting");
    // This goes one way: the bridge can switch stylus painting on but takes no value to switch it
    // off.
    StoreToolFlag(row, &ToolStateBroker::SetStylusCanPaint, true);
    RequestAppBarUpdate();
}

void SetRightClickEyeDropperSetting(bool on) {
    static const auto& row = BridgeRowOf("SetRightClickEyeDropperSetting");
    StoreToolFlag(row, &ToolStateBroker::SetRightClickEyeDropper, on);
}

void SetSingleFingerPanningSetting(bool on) {
    static const auto& row = BridgeRowOf("SetSingleFingerPanningSetting");
    StoreToolFlag(row, &ToolStateBroker::SetSingleFingerPanning, on);
}

void SetDisplayToolTipsSetting(bool on) {
    static const auto& row = BridgeRowOf("SetDisplayToolTipsSetting");
    StorePreference(row, &ViewerPreferenceValues::displayToolTips, on);
}

void SetBrushCursorVisibleSetting(bool on) {
    static const auto& row = BridgeRowOf("SetBrushCursorVisibleSetting");
    StorePreference(row, &ViewerPreferenceValues::brushCursorVisible, on);
}

void SetBrushCursorVisibleWhilePaintingSetting(bool on) {
    static const auto& row = BridgeRowOf("SetBrushCursorVisibleWhilePaintingSetting");
    StorePreference(row, &ViewerPreferenceValues::brushCursorVisibleWhilePainting, on);
}

void SetBrushCursorVisibleForIntegratedStylusSetting(bool on) {
    static const auto& row = BridgeRowOf("SetBrushCursorVisibleForIntegratedStylusSetting");
    StorePreference(row, &ViewerPreferenceValues::brushCursorVisibleForIntegratedStylus, on);
}

void SetStrokeProximityHidesUiSetting(bool on) {
    static const auto& row = BridgeRowOf("SetStrokeProximityHidesUiSetting");
    StorePreference(row, &ViewerPreferenceValues::strokeProximityHidesUi, on);
}

void SetCanvasRotationSnappingAngleSetting(double degrees) {
    static const auto& row = BridgeRowOf("SetCanvasRotationSnappingAngleSetting");
    // The field is a float, so the angle is narrowed here: 22.5 comes through exactly, while 0.1
    // becomes the nearest float.
    StorePreference(row, &ViewerPreferenceValues::canvasRotationSnappingAngle, static_cast<float>(degrees));
}

bool GetRGBZeroToTwoFiftyFiveSetting() {
    static const auto& row = BridgeRowOf("GetRGBZeroToTwoFiftyFiveSetting");
    return CallBridge<bool>(row, [](JournalViewerGopher&, JournalViewer& viewer) {
        return viewer.Preferences().rgbZeroToTwoFiftyFive;
    });
}

void SetRGBZeroToTwoFiftyFiveSetting(bool on) {
    static const auto& row = BridgeRowOf("SetRGBZeroToTwoFiftyFiveSetting");
    StorePreference(row, &ViewerPreferenceValues::rgbZeroToTwoFiftyFive, on);
}

void SetHapticsActiveTypeSetting(int type) {
    static const auto& row = BridgeRowOf("SetHapticsActiveTypeSetting");
    CallBridge<void>(row, [type](JournalViewerGopher&, JournalViewer& viewer) {
        // The value sits in a record inside the preferences, which a plain member pointer cannot
        // name, so the field is written directly instead of through StorePreference. The number is
        // stored as given, with no range check.
        viewer.Preferences().haptics.activeType = type;
    });
}

bool GetRecognizeSpeechSetting() {
    static const auto& row = BridgeRowOf("GetRecognizeSpeechSetting");
    return ReadPreference(row, &ViewerPreferenceValues::recognizeSpeech);
}

bool GetRecognizeSpeechPreserveBatterySetting() {
    static const auto& row = BridgeRowOf("GetRecognizeSpeechPreserveBatterySetting");
    return ReadPreference(row, &ViewerPreferenceValues::recognizeSpeechPreserveBattery);
}

bool GetDisableSpeechSetting() {
    static const auto& row = BridgeRowOf("GetDisableSpeechSetting");
    return ReadPreference(row, &ViewerPreferenceValues::disableSpeech);
}

void SetRecognizeSpeechSetting(bool on) {
    static const auto& row = BridgeRowOf("SetRecognizeSpeechSetting");
    CallBridge<void>(row, [on](JournalViewerGopher&, JournalViewer& viewer) {
        viewer.Preferences().recognizeSpeech = on;
        // The preference is stored either way; with no such overlay there is just nothing to show
        // or hide.
        if (const std::shared_ptr<ViewOverlay> box = viewer.OverlayOf(ViewerOverlayKind::SpeechVisualizer)) {
            box->SetVisible(on);
        }
    });
}

void SetRecognizeSpeechPreserveBatterySetting(bool on) {
    static const auto& row = BridgeRowOf("SetRecognizeSpeechPreserveBatterySetting");
    StorePreference(row, &ViewerPreferenceValues::recognizeSpeechPreserveBattery, on);
}

void SetDisableSpeechSetting(bool on) {
    static const auto& row = BridgeRowOf("SetDisableSpeechSetting");
    StorePreference(row, &ViewerPreferenceValues::disableSpeech, on);
}

bool GetHoverHapticsEnabledSetting() {
    static const auto& row = BridgeRowOf("GetHoverHapticsEnabledSetting");
    return CallBridge<bool>(row, [](JournalViewerGopher&, JournalViewer& viewer) {
        return viewer.Preferences().haptics.hoverEnabled;
    });
}

void SetLanguageSettingsIndexSetting(int index) {
    static const auto& row = BridgeRowOf("SetLanguageSettingsIndexSetting");
    StorePreference(row, &ViewerPreferenceValues::languageSettingsIndex, static_cast<std::int32_t>(index));
}

void SetWasFullScreenSetting(bool on) {
    static const auto& row = BridgeRowOf("SetWasFullScreenSetting");
    StorePreference(row, &ViewerPreferenceValues::wasFullScreen, on);
}

void SetDialFullScreenSetting(bool on) {
    static const auto& row = BridgeRowOf("SetDialFullScreenSetting");
    StorePreference(row, &ViewerPreferenceValues::dialFullScreen, on);
}

void SetTransformInterpolationFilterSetting(int filter) {
    // Stored before the refresh below, which would otherwise work with the previous filter.
    static const auto& row = BridgeRowOf("SetTransformInterpolationFilterSetting");
    StorePreference(row, &ViewerPreferenceValues::transformInterpolationFilter,
                    static_cast<std::int32_t>(filter));
    // An open transform resamples its preview by the new filter at once.
    RefreshTransformOverlays();
}

void SetDisplayInterpolationFilterSetting(int filter) {
    static const auto& row = BridgeRowOf("SetDisplayInterpolationFilterSetting");
    CallBridge<void>(row, [filter](JournalViewerGopher&, JournalViewer& viewer) {
        {
            // The frame reads it under the GPU mutex.
            std::lock_guard gpu(viewer.Hub()->Device().GPUMutex());
            viewer.Preferences().displayInterpolationFilter = static_cast<std::int32_t>(filter);
        }
        // The inner block has ended, so the mutex is released before the redraw is asked for.
        viewer.RequestRedraw();
    });
}

void SetInterfaceOptionFlags(const std::vector<bool>& bits) {
    static const auto& row = BridgeRowOf("SetInterfaceOptionFlags");
    // The brush ring offers only the parameters switched on: it lays out again.
    CallBridge<void>(row, [&bits](JournalViewerGopher& gopher, JournalViewer& viewer) {
        std::vector<bool>& options = viewer.Preferences().speedDialOptions;
        // A caller may hand in the viewer's own list, and then there is nothing to copy. Otherwise
        // the list is replaced whole, length included: three flags given over eight stored leave
        // three. The rings are refreshed in both cases.
        if (&options != &bits) {
            options = bits;
        }
        gopher.RefreshDialMenus();
    });
}

bool IsLayersPaletteVerbose() {
    static const auto& row = BridgeRowOf("IsLayersPaletteVerbose");
    return ReadPreference(row, &ViewerPreferenceValues::layersPaletteIsVerbose);
}

void SetLayersPaletteVerboseSetting(bool verbose) {
    static const auto& row = BridgeRowOf("SetLayersPaletteVerboseSetting");
    StorePreference(row, &ViewerPreferenceValues::layersPaletteIsVerbose, verbose);
}

void SetSelectionOperation(int operation) {
    static const auto& row = BridgeRowOf("SetSelectionOperation");
    CallBridge<void>(row, [operation](JournalViewerGopher&, JournalViewer& viewer) {
        viewer.SetSelectionOperation(operation);
    });
}

bool JournalViewerHasSelection() {
    static const auto& row = BridgeRowOf("JournalViewerHasSelection");
    return CallBridge<bool>(
        row, [](JournalViewerGopher&, JournalViewer& viewer) { return viewer.HasSelection(); });
}

void SetSmoothingSettings(const SmoothingSettings& settings) {
    static const auto& row = BridgeRowOf("SetSmoothingSettings");
    StoreDialSetting(row, &ViewerPreferenceValues::smoothing, settings);
}

void TurnStrokeSmoothingOn() {
    static const auto& row = BridgeRowOf("TurnStrokeSmoothingOn");
    // Not the mirror of switching off: this leaves the work to the viewer, while
    // TurnStrokeSmoothingOff clears one flag and refreshes the rings.
    CallBridge<void>(row,
                     [](JournalViewerGopher&, JournalViewer& viewer) { viewer.EnableStrokeSmoothing(); });
}

void TurnStrokeSmoothingOff() {
    static const auto& row = BridgeRowOf("TurnStrokeSmoothingOff");
    StoreDialSetting(row, &ViewerPreferenceValues::applyStrokeSmoothing, false);
}

void SetLeashLength(float millimetres) {
    static const auto& row = BridgeRowOf("SetLeashLength");
    StoreDialSetting(row, &ViewerPreferenceValues::leashLengthInMM, millimetres);
}

void SetControlsOverlayColor(const TRGBColor& color) {
    static const auto& row = BridgeRowOf("SetControlsOverlayColor");
    CallBridge<void>(row, [&color](JournalViewerGopher& gopher, JournalViewer& viewer) {
        const std::shared_ptr<GPUResources>& hub = gopher.Resources();
        // Without a hub there is nowhere to keep the colour, so the overlays are not laid out
        // either.
        if (!hub) {
            return;
        }
        {
            std::lock_guard gpu(hub->Device().GPUMutex());
            hub->Interface().SetInterfaceColor(color);
        }
        // Runs after the lock's block has closed and before the redraw, so that the next frame
        // finds overlays already laid out with the new colour.
        LayOutEveryOverlay(viewer);
        hub->RequestRedraw();
    });
}

double GetTouchButtonSize() {
    static const auto& row = BridgeRowOf("GetTouchButtonSize");
    // This needs the Gopher alone, so the size can be read while there is no viewer. The lambda
    // can use row without capturing it because row is static.
    return bridges::CallOnGopher<double>(row, [](JournalViewerGopher& gopher) {
        // A Gopher without a hub gives the row's fallback value.
        return gopher.Resources() ? gopher.Resources()->Interface().TouchButtonSize() : row.withoutObject;
    });
}

void SetTouchButtonSize(float size) {
    static const auto& row = BridgeRowOf("SetTouchButtonSize");
    CallBridge<void>(row, [size](JournalViewerGopher& gopher, JournalViewer& viewer) {
        const std::shared_ptr<GPUResources>& hub = gopher.Resources();
        // Widening a float to double is exact, so a size set here compares equal when it is set
        // again: 1.1f becomes the same double, about 1.10000002, each time. A stored double of 1.1
        // would count as different.
        const auto wanted = static_cast<double>(size);
        if (!hub || hub->Interface().TouchButtonSize() == wanted) {
            return;
        }
        {
            std::lock_guard gpu(hub->Device().GPUMutex());
            // Tested again under the lock, since another call may have stored the same size after
            // the first test. This return releases the mutex and leaves the whole callback, so
            // neither layout nor redraw follows.
            if (hub->Interface().TouchButtonSize() == wanted) {
                return;
            }
            hub->Interface().SetTouchButtonSize(wanted);
        }
        // The buttons' size feeds the overlays' layout, so a redraw alone would show them at their
        // old measurements.
        LayOutEveryOverlay(viewer);
        hub->RequestRedraw();
    });
}

}  // namespace tamborelle
