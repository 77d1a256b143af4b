// What the settings pages change of the viewer's preferences and tool state:
// each stores one field (saved with the preferences later) and returns.
#pragma once

#include <vector>

#include "core/color/TRGBColor.h"
#include "input/SmoothingSettings.h"

namespace tamborelle {

bool GetTouchCanPaintSetting();
bool GetStylusCanPaintSetting();
// Then the viewer hears that the current tool changed.
void SetTouchCanPaintSetting(bool on);
void EnableStylusPainting();
void SetRightClickEyeDropperSetting(bool on);
void SetSingleFingerPanningSetting(bool on);
void SetDisplayToolTipsSetting(bool on);
void SetBrushCursorVisibleSetting(bool on);
void SetBrushCursorVisibleWhilePaintingSetting(bool on);
void SetBrushCursorVisibleForIntegratedStylusSetting(bool on);
void SetStrokeProximityHidesUiSetting(bool on);
void SetCanvasRotationSnappingAngleSetting(double degrees);

// The colour dial shows channels as 0-255 (else 0-1).
bool GetRGBZeroToTwoFiftyFiveSetting();
void SetRGBZeroToTwoFiftyFiveSetting(bool on);
// 0 all pen haptics, 1 canvas only, 2 controls only, 3 none.
void SetHapticsActiveTypeSetting(int type);
// How the selection tools' shapes meet the selection (0 replace ... 5 exclusive or).
void SetSelectionOperation(int operation);
// The viewer's selection holds something; false without a viewer.
bool JournalViewerHasSelection();

// The whole smoothing record at once (the popup keeps its own copy).
void SetSmoothingSettings(const SmoothingSettings& settings);
void TurnStrokeSmoothingOn();
// Then the renderer draws again.
void TurnStrokeSmoothingOff();
void SetLeashLength(float millimetres);

// Speech: listening on, listening paused on battery, speech switched off.
bool GetRecognizeSpeechSetting();
bool GetRecognizeSpeechPreserveBatterySetting();
bool GetDisableSpeechSetting();
// Then the speech feedback box shows (on) or hides to match.
void SetRecognizeSpeechSetting(bool on);
void SetRecognizeSpeechPreserveBatterySetting(bool on);
void SetDisableSpeechSetting(bool on);
bool GetHoverHapticsEnabledSetting();

// The settings' language list entry (the language itself is kept apart).
void SetLanguageSettingsIndexSetting(int index);
// The window was full screen when last left (the next start opens so).
void SetWasFullScreenSetting(bool on);
void SetDialFullScreenSetting(bool on);
// Then an open transform is applied again with the new filter.
void SetTransformInterpolationFilterSetting(int filter);
// Then the renderer draws again.
void SetDisplayInterpolationFilterSetting(int filter);
// The brush speed dial's parameters, one bit each, replaced whole; the dial's rings lay out again.
void SetInterfaceOptionFlags(const std::vector<bool>& bits);
// The layers editor's wide layout, as it opens next (also at the next start).
bool IsLayersPaletteVerbose();
void SetLayersPaletteVerboseSetting(bool verbose);

// The canvas controls' colour, stored in the GPU hub under the GPU mutex (the
// render loop draws with it under that lock), then a redraw.
void SetControlsOverlayColor(const TRGBColor& color);
// The touch buttons' scale, the same way; nothing happens when it is the
// stored one.
void SetTouchButtonSize(float size);
// The hub's touch-button scale.
double GetTouchButtonSize();

}  // namespace tamborelle
