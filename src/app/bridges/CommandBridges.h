// Queries and commands of the pages: readiness, a redraw, the brush and
// page notices, clearing the selection's contents.
#pragma once

namespace tamborelle {

// The viewer's GPU passed its capability check; false without a viewer.
bool IsGPUReady();
// Page editing, a current journal and page, the journals ready, room for
// another layer and the page ready (without waiting).
bool CanAddLayerNow();
// The renderer draws again.
void RequestRedraw();
void NotifyBrushParamsChanged();
void RequestHideColorSwatchOverlay();
// The current journal is saved at the next save.
void NotifyPageEdited();
void DeleteSelectionContents();

}  // namespace tamborelle
