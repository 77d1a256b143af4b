// The swatch palette's list as the colour pages change it: each bridge holds
// the process-wide swatch-list lock for its one change (inside
// ColorSwatchPalette) and no other lock. Adding and importing answer false
// (do nothing) without a Gopher or a viewer; the list is the process's, so
// the two deletions act without them.
#pragma once

#include "core/color/IFWColor.h"

namespace tamborelle {

// Appended as "default" while the list holds fewer than 200.
bool AddColorSwatch(const IFWColor& color);
// Refused (false) with fewer than two swatches or an index outside the list.
bool DeleteColorSwatch(int index);
// Every swatch but the last; the current index then names the one left.
bool DeleteAllColorSwatches();
// The picker for a swatch file, whose colours join the list.
void ImportColorSwatchesCommand();

}  // namespace tamborelle
