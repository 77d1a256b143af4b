#pragma once

#include <array>
#include <cmath>

#include "support/x/ProgramUnderX.h"

namespace tamborelle::test {

// The app bar's two halos at 96 DPI in a window wide enough for them: 6 mm
// cells with 2 mm gaps, the app bar 74 mm by 15.5 mm at the bottom centre,
// the editing bar's column 10 mm. Left of the bar: undo, redo, then the three
// paper pots; right of it: the six colour wells, then the swatches and the
// dropper.
struct AppBarHalosLayout {
    static constexpr double kMm = 96.0 / 25.4;
    static constexpr double kCell = 6.0 * kMm;
    static constexpr double kGap = 2.0 * kMm;
    static constexpr double kPitch = kCell + kGap;
    static constexpr double kBarWidth = 74.0 * kMm;
    static constexpr double kBarHeight = 15.5 * kMm;
    static constexpr double kColumn = 10.0 * kMm;

    // The centre of pot k of a strip of n pots, one cell high, whose frame starts at left.
    static double PotCentre(double left, int n, int k) {
        const double radius = kCell / 2.0;
        const double pitch = 2.0 * radius + 1.0;
        const double length = n * kCell + (n - 1) * kGap;
        const double step = (length - n * pitch) / (n - 1) + pitch;
        return left + pitch / 2.0 + k * step;
    }

    explicit AppBarHalosLayout(const Geometry& g) {
        const double barLeft = g.x + (g.width - kBarWidth) / 2.0;
        const double barRight = barLeft + kBarWidth;
        // Both rows are centred on the bar; a cell's pots on its centre line (pitch / 2 down).
        y = Round(g.y + g.height - kBarHeight / 2.0 - kCell / 2.0 + (kCell + 1.0) / 2.0);
        const double rowLeft = g.x + kColumn;
        undoX = Round(rowLeft + kGap + kCell / 2.0);
        redoX = Round(rowLeft + kGap + kPitch + kCell / 2.0);
        const double swatchLeft = rowLeft + 4.0 * kPitch;
        for (int k = 0; k < 3; ++k) {
            paperX[k] = Round(PotCentre(swatchLeft, 3, k));
        }
        const double wellsLeft = barRight + kGap;
        for (int k = 0; k < 6; ++k) {
            wellX[k] = Round(PotCentre(wellsLeft, 6, k));
        }
        // After the wells' six cells: the swatches, then the dropper.
        dropperX = Round(wellsLeft + 7.0 * kPitch + kCell / 2.0);
    }
    int y = 0;
    int undoX = 0;
    int redoX = 0;
    std::array<int, 3> paperX{};
    std::array<int, 6> wellX{};
    int dropperX = 0;

    static int Round(double v) { return static_cast<int>(std::lround(v)); }
};

}  // namespace tamborelle::test
