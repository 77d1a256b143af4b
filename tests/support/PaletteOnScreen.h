// A palette as the GPU drew it against its CPU picture (PaintIconPalette of
// the state it drew) at the place the state gives the picture.
#pragma once

#include <cstdint>
#include <vector>

#include "overlays/dockable/DockableIconPaletteOverlay.h"
#include "support/PictureCompare.h"

namespace tamborelle::test {

// The pixels of the width x height read-back that differ from the picture by
// more than tolerance; covered counts the picture's pixels that are not clear.
inline int PaletteMismatches(const std::vector<std::uint8_t>& pixels, int width, int height,
                             const IconPaletteState& state, int tolerance, int& covered) {
    const platform::Canvas2DPixelBuffer picture = PaintIconPalette(state);
    return CountPixelMismatches(
        pixels, width, height,
        [&](int x, int y) { return PicturePixel(picture, x - state.textureLeft, y - state.textureTop); },
        tolerance, covered);
}

}  // namespace tamborelle::test
