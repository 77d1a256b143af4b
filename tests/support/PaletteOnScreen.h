// A palette as the GPU drew it against its CPU picture (PaintIconPalette of
// the state it drew) at the place the state gives the picture.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "overlays/dockable/DockableIconPaletteOverlay.h"
#include "support/PictureCompare.h"

namespace tamborelle::test {

// The tolerance at a target pixel when the palettes' backdrops are drawn by
// their shaders and their pictures' by a path: on a backdrop's antialiased
// edge (its partly covered pixels and their neighbours) the two ramps may
// part by up to a quarter of its opacity; elsewhere the tolerance given.
class BackdropEdgeTolerance {
  public:
    BackdropEdgeTolerance(const std::vector<IconPaletteState>& states, int tolerance)
        : tolerance_(tolerance) {
        for (const IconPaletteState& state : states) {
            IconPaletteState bare = state;
            bare.cellElements.clear();
            bare.cellRects.clear();
            const int full = static_cast<int>(std::lround(state.backdrop.a * 255.0f));
            edges_.push_back({PaintIconPalette(bare), state.textureLeft, state.textureTop, full,
                              std::max(tolerance, (full + 3) / 4)});
        }
    }
    int operator()(int x, int y) const {
        int tolerance = tolerance_;
        for (const Edge& e : edges_) {
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const int alpha = PicturePixel(e.backdrop, x - e.left + dx, y - e.top + dy)[3];
                    if (alpha > tolerance_ && alpha < e.full - tolerance_) {
                        tolerance = std::max(tolerance, e.tolerance);
                    }
                }
            }
        }
        return tolerance;
    }

  private:
    struct Edge {
        platform::Canvas2DPixelBuffer backdrop;
        int left = 0;
        int top = 0;
        int full = 0;
        int tolerance = 0;
    };
    int tolerance_;
    std::vector<Edge> edges_;
};

// The pixels of the width x height read-back that differ from the picture by
// more than tolerance (more on the backdrop's edge, BackdropEdgeTolerance);
// covered counts the picture's pixels that are not clear.
inline int PaletteMismatches(const std::vector<std::uint8_t>& pixels, int width, int height,
                             const IconPaletteState& state, int tolerance, int& covered) {
    const platform::Canvas2DPixelBuffer picture = PaintIconPalette(state);
    return CountPixelMismatchesWithin(
        pixels, width, height,
        [&](int x, int y) { return PicturePixel(picture, x - state.textureLeft, y - state.textureTop); },
        BackdropEdgeTolerance({state}, tolerance), covered);
}

}  // namespace tamborelle::test
