// Queries and commands of the pages: readiness, a redraw, the brush and
// page notices, clearing the selection's contents.
#pragma once

#include "core/color/THSLColor.h"
#include "core/color/TRGBColor.h"

namespace tamborelle {

class MainPage;

// The colour picker takes the colour, and with it the current well and brush.
void SetCurrentColorHSL(const THSLColor& color);
// The current colour well's colour into color; false, color untouched, without
// a viewer or a well.
bool GetCurrentColorWellColor(TRGBColor& color);

// The viewer's GPU passed its capability check; false without a viewer.
bool IsGPUReady();
// Page editing, a current journal and page, the journals ready, room for
// another layer and the page ready (without waiting).
bool CanAddLayerNow();
// The renderer draws again.
void RequestRedraw();
void NotifyBrushParamsChanged();
// While the page's journal-information popup is open the journal's default
// paper is being edited, else the current page's paper.
void NotifyPaperParamsChanged(const MainPage& page);
void RequestHideColorSwatchOverlay();
// The app bar lays its buttons out again from the tool state, then a frame.
void RequestAppBarUpdate();
// The current journal is saved at the next save.
void NotifyPageEdited();
// Every overlay of the viewer hears that the page's layers changed (the
// x-ray icon, say, greys out without a visible layer above the current one).
void NotifyOverlaysOfLayerChange();
// The editing bar's and the chrome's icons show the engine's states again
// (undo and redo among them).
void RefreshIconPaletteState();
void DeleteSelectionContents();

// The settings' haptics strength sliders: a tick (feedback kind 10) on the
// pointer's pen at the strength, clamped to [0, 1]; and the pen's feedback
// ended. Nothing for a pointer whose pen has no actuator.
void PlayHapticsPreview(int pointerId, float strength);
void StopPenHapticsPreview(int pointerId);

}  // namespace tamborelle
