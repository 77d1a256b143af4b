// What the mask, stencil and symmetry settings (and the spoken commands)
// change of the canvas aids: their overlays re-read the page's records, their
// control palettes redraw their icons, their locks flip, the page's symmetry
// kind and clipping. Each does nothing without a Gopher or a viewer; those
// that change the page's record also need a current journal and page.
#pragma once

#include <cstdint>

namespace tamborelle {

// Both views' stencil overlays re-read the page's record.
void NotifyStencilSettingsChanged();
void RefreshStencilControlsOverlay();
// The stencil's handles stop (or start) answering gestures in both views.
void ToggleStencilLock();
// The mask overlays and the strokes' mask re-read the page's record.
void NotifyMaskSettingsChanged();
void RefreshMaskControlsOverlay();
// The mask's handles stop (or start) answering gestures.
void ToggleMaskLock();
void NotifySymmetrySettingsChanged();
void RefreshSymmetryControlsOverlay();
// The current page's symmetry kind; 0 without a current journal and page.
std::int32_t GetSymmetryType();
// Stored in the current page, then the overlays follow; without a page
// nothing changes and nothing is refreshed.
void SetSymmetryType(std::int32_t type);
void ToggleSymmetryLock();
// The page's "limit to one sector" flips (nothing without a page).
void ToggleSymmetryClip();
// The editing bar re-reads its icons' states (after layer changes).
void RefreshIconPalette();
// The editing bar docks at that edge for the run: a row along the top (0) or
// bottom (1), a column at the left (2) or right (3); the materials column
// takes the right edge, or the left while the bar is there. Other sides
// change nothing.
void SetIconPaletteDockingSide(int side);

}  // namespace tamborelle
