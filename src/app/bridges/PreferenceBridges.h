// What the settings pages change of the viewer's preferences and tool state:
// each stores one field (saved with the preferences later) and returns.
#pragma once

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

// The whole smoothing record at once (the popup keeps its own copy).
void SetSmoothingSettings(const SmoothingSettings& settings);
void TurnStrokeSmoothingOn();
// Then the renderer draws again.
void TurnStrokeSmoothingOff();
void SetLeashLength(float millimetres);

}  // namespace tamborelle
