#pragma once

#include <cmath>

#include "support/x/ProgramUnderX.h"

namespace tamborelle::test {

// Page editing's bar at the window's left edge, at 96 DPI: icons in 8 mm
// cells, the top group from 5 mm down, the middle group centred in the
// column, a palette beside the bar centred on its owner icon; or the bar as a
// row along the top or bottom edge. Every case that
// clicks the bar places its clicks from here, so an icon joining the bar is
// one change.
struct EditingBarLayout {
    static constexpr double kMm = 96.0 / 25.4;

    // The middle group, top to bottom.
    enum Middle : int {
        kTransform = 0,
        kSelection,
        kMove,
        kViewFilters,
        kBucket,
        kMagicEraser,
        kSymmetry,
        kMask,
        kStencil,
        kGrid,
        kLayerInfo,
        kLayers,
        kMiddleCount
    };

    explicit EditingBarLayout(const Geometry& g) : g_(g) {}

    int X() const { return Round(g_.x + 5.0 * kMm); }
    int TopY(int i) const { return Round(g_.y + (5.0 + 8.0 * i) * kMm); }
    // The centre of the middle group's icon j: the group is 2 mm of margin
    // and kMiddleCount cells, centred below the bar's 2 mm top margin.
    double MiddleYExact(int j) const {
        const int count = kMiddleCount;
        const double start = g_.y + 2.0 * kMm + (g_.height - (2.0 + 8.0 * count) * kMm) / 2.0;
        return start + (3.0 + 8.0 * j) * kMm;
    }
    int MiddleY(int j) const { return Round(MiddleYExact(j)); }
    // A palette's column beside the bar (depth 1), and beside that palette (depth 2).
    int SubX(int depth = 1) const { return Round(g_.x + (5.0 + 10.0 * depth) * kMm); }
    // The palette's icon at slot cells from its owner (slot -1.5 .. 1.5 for four).
    int SubY(double ownerY, double slot) const { return Round(ownerY + slot * 8.0 * kMm); }
    // The icon i of n in a palette centred on its owner.
    int SubY(double ownerY, int i, int n) const { return SubY(ownerY, i - (n - 1) / 2.0); }

    // Docked as a row along the top or bottom edge (the settings' palette
    // position): the top group from the row's left end, the middle group
    // centred in the row, which along the bottom ends short of the chrome
    // tab's 11.25 mm square in the lower right corner.
    enum class Row { kTop, kBottom };
    // The row's icons' centre line, and its edge toward the canvas.
    int RowY(Row row) const {
        return Round(row == Row::kTop ? g_.y + 5.0 * kMm : g_.y + g_.height - 5.0 * kMm);
    }
    int RowInnerEdgeY(Row row) const {
        return Round(row == Row::kTop ? g_.y + 10.0 * kMm : g_.y + g_.height - 10.0 * kMm);
    }
    int RowTopX(int i) const { return Round(g_.x + (5.0 + 8.0 * i) * kMm); }
    double RowMiddleXExact(Row row, int j) const {
        const double length = g_.width - (row == Row::kBottom ? 11.25 * kMm : 0.0);
        const int count = kMiddleCount;
        const double start = g_.x + 2.0 * kMm + (length - (2.0 + 8.0 * count) * kMm) / 2.0;
        return start + (3.0 + 8.0 * j) * kMm;
    }
    int RowMiddleX(Row row, int j) const { return Round(RowMiddleXExact(row, j)); }

    Geometry g_;

  private:
    static int Round(double v) { return static_cast<int>(std::lround(v)); }
};

}  // namespace tamborelle::test
