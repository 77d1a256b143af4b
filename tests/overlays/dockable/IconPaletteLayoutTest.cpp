// The palette layout as one table: cell sizes by DPI, a docked column, a
// column shrunk to the view, a sub-palette beside its parent, the reveal
// slide, the groups of a bar, hidden icons; the ring's first icon and the
// colour halo's arc.
#include "overlays/dockable/IconPaletteLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace tamborelle {
namespace {

constexpr double kCell96 = 22.67716608;  // 6 mm at 96 DPI
constexpr double kGap96 = 7.55905536;    // 2 mm
constexpr double kPitch96 = kCell96 + kGap96;

// Default cells count as visible and are given no group, so a case changes only the elements it is
// about.
std::vector<IconPaletteCell> Icons(int count) {
    return std::vector<IconPaletteCell>(static_cast<std::size_t>(count), IconPaletteCell{});
}

// A palette with orientation 0 runs from top to bottom, and anchoring 1 centres it along its edge.
// The cases use dock 2 for the left edge, 3 for the right and 4 for the top. DPI, scale and reveal
// fraction keep their defaults, which the cases treat as 96 DPI, unscaled and fully shown.
IconPaletteLayoutInput Column(int count, int dock, double viewHeight = 700.0) {
    IconPaletteLayoutInput in;
    in.viewWidth = 1000.0;
    in.viewHeight = viewHeight;
    in.orientation = 0;
    in.anchoring = 1;
    in.dockPosition = dock;
    in.elements = Icons(count);
    return in;
}

// A sub-palette of three beside a row docked at parentDock (its frame), centred on the owner icon's centre.
IconPaletteLayoutInput RowSubPalette(int parentDock, const DoubleRect& parentFrame,
                                     const DoublePoint& owner) {
    IconPaletteLayoutInput in;
    in.viewWidth = 1000.0;
    in.viewHeight = 700.0;
    // Orientation 3 takes over the parent's, here 1, so the sub-palette is a row as well. The dock
    // comes from the parent's too: 0 leads to a place below the parent row and 1 to a place above
    // it.
    in.orientation = EffectivePaletteOrientation(3, 1, true);
    in.anchoring = 1;
    in.dockPosition = SubPaletteDock(parentDock, 9);
    in.hasParent = true;
    in.parentSizes = IconPaletteCellSizes(96.0, 1.0, false);
    in.parentOrientation = 1;
    in.hasReference = true;
    // The reference frame settles the position across the parent, the anchor the position along
    // it. The two are given separately because the owner icon is rarely in the middle of its row.
    in.referenceIsParent = true;
    in.referenceFrame = parentFrame;
    in.hasAnchor = true;
    in.anchorCentre = owner;
    in.elements = Icons(3);
    return in;
}

// The input is a function, so a case can start from a helper and change single fields in place.
// The frame is expected in DIPs but the elements in pixels; the numbers agree only at 96 DPI, and
// the two cases with another DPI check the conversion.
struct Case {
    std::string name;
    std::function<IconPaletteLayoutInput()> input;
    DoubleRect frameDips;
    double cellDips;
    DoubleRect firstPixels;  // the first visible element's pixel frame
    DoubleRect lastPixels;   // the last element's
};

// The tolerance of 0.01 is far below a pixel yet hides the differences in the last digits of the
// millimetre conversion.
void ExpectRect(const DoubleRect& got, const DoubleRect& want, const std::string& what) {
    EXPECT_NEAR(got.left, want.left, 0.01) << what;
    EXPECT_NEAR(got.top, want.top, 0.01) << what;
    EXPECT_NEAR(got.right, want.right, 0.01) << what;
    EXPECT_NEAR(got.bottom, want.bottom, 0.01) << what;
}

TEST(IconPaletteLayoutTest, PlacesPalettesAsTheirDockAnchoringAndSizesSay) {
    // A strip of n icons has n pitches plus one closing gap, so that there is a gap at both ends:
    // 10 * 30.236 + 7.559 = 309.92. Centred in 700 it starts at 195.04.
    const double len10 = kPitch96 * 10 + kGap96;  // 309.92
    const double thick = 2 * kGap96 + kCell96;    // 37.80
    const double top10 = (700.0 - len10) / 2.0;
    // The shrunk column: the gap-to-cell ratio kept, the height filled exactly.
    const double shrunkCell = 600.0 / ((kGap96 / kCell96 + 1.0) * 30 + kGap96 / kCell96);
    // The gap is a third of the cell, so 30 icons need 30 * 4/3 + 1/3 = 40.33 cells. In a height
    // of 600 this gives cells of 14.876 and gaps of 4.959 DIPs.
    const double shrunkGap = shrunkCell * kGap96 / kCell96;
    // A parent row docked at the bottom, and its sub-palette of three.
    const DoubleRect parentFrame{300.0, 662.2, 700.0, 700.0};
    // Three pitches and a gap make 98.27, hence 49.13 to each side of the owner icon's centre. The
    // two cases near the ends of the row depend on this half length.
    const double subLength = kPitch96 * 3 + kGap96;
    const std::vector<Case> cases = {
        {"10-icon column at the left edge, 96 DPI",
         [] { return Column(10, 2); },
         {0.0, top10, thick, top10 + len10},
         kCell96,
         {kGap96, top10 + kGap96, kGap96 + kCell96, top10 + kGap96 + kCell96},
         {kGap96, top10 + kGap96 + 9 * kPitch96, kGap96 + kCell96, top10 + kGap96 + 9 * kPitch96 + kCell96}},
        {"at 144 DPI the cells keep 6 mm: the same DIPs, 1.5 times the pixels",
         [] {
             // One icon is enough here, as only the scale is of interest. The cell is 22.68 DIPs
             // as before and 34.02 pixels, so the expected pixel frames are the DIP values times
             // 1.5.
             IconPaletteLayoutInput in = Column(1, 2);
             in.dpi = 144.0;
             return in;
         },
         {0.0, (700.0 - kPitch96 - kGap96) / 2.0, thick, (700.0 + kPitch96 + kGap96) / 2.0},
         kCell96,
         {kGap96 * 1.5, ((700.0 - kPitch96 - kGap96) / 2.0 + kGap96) * 1.5, (kGap96 + kCell96) * 1.5,
          ((700.0 - kPitch96 - kGap96) / 2.0 + kGap96 + kCell96) * 1.5},
         {kGap96 * 1.5, ((700.0 - kPitch96 - kGap96) / 2.0 + kGap96) * 1.5, (kGap96 + kCell96) * 1.5,
          ((700.0 - kPitch96 - kGap96) / 2.0 + kGap96 + kCell96) * 1.5}},
        {"at 72 DPI the cells keep their 96-DPI pixels: larger in DIPs",
         [] {
             // Below 96 DPI the pixel size stops shrinking. A pixel is then 4/3 DIP, so the cell
             // of 22.68 pixels measures 30.24 DIPs and the column becomes 50.39 DIPs thick. The
             // expected pixel frames take the centred top in DIPs, times 0.75, and add the
             // unscaled gap.
             IconPaletteLayoutInput in = Column(1, 2);
             in.dpi = 72.0;
             return in;
         },
         {0.0, (700.0 - (kPitch96 + kGap96) * 4 / 3) / 2.0, thick * 4 / 3,
          (700.0 + (kPitch96 + kGap96) * 4 / 3) / 2.0},
         kCell96 * 4 / 3,
         {kGap96, (700.0 - (kPitch96 + kGap96) * 4 / 3) / 2.0 * 0.75 + kGap96, kGap96 + kCell96,
          (700.0 - (kPitch96 + kGap96) * 4 / 3) / 2.0 * 0.75 + kGap96 + kCell96},
         {kGap96, (700.0 - (kPitch96 + kGap96) * 4 / 3) / 2.0 * 0.75 + kGap96, kGap96 + kCell96,
          (700.0 - (kPitch96 + kGap96) * 4 / 3) / 2.0 * 0.75 + kGap96 + kCell96}},
        {"30 icons in a 600-DIP view shrink to fill it",
         [] { return Column(30, 2, 600.0); },
         {0.0, 0.0, 2 * shrunkGap + shrunkCell, 600.0},
         shrunkCell,
         {},  // the rounded pixel sizes are checked below
         {}},
        {"a column slid out entirely lies left of the view",
         [] {
             // The slide moves the frame across its edge by the hidden part of its thickness: at 0
             // by all of 37.80, so that its right edge touches the view's left edge. The icons
             // move with the frame, while the size and the position along the edge stay the same.
             IconPaletteLayoutInput in = Column(10, 2);
             in.revealFraction = 0.0f;
             return in;
         },
         {-thick, top10, 0.0, top10 + len10},
         kCell96,
         {kGap96 - thick, top10 + kGap96, kGap96 + kCell96 - thick, top10 + kGap96 + kCell96},
         {kGap96 - thick, top10 + kGap96 + 9 * kPitch96, kGap96 + kCell96 - thick,
          top10 + kGap96 + 9 * kPitch96 + kCell96}},
        {"half slid out, half of it shows",
         [] {
             IconPaletteLayoutInput in = Column(10, 2);
             in.revealFraction = 0.5f;
             return in;
         },
         {-thick / 2, top10, thick / 2, top10 + len10},
         kCell96,
         {kGap96 - thick / 2, top10 + kGap96, kGap96 + kCell96 - thick / 2, top10 + kGap96 + kCell96},
         {kGap96 - thick / 2, top10 + kGap96 + 9 * kPitch96, kGap96 + kCell96 - thick / 2,
          top10 + kGap96 + 9 * kPitch96 + kCell96}},
        {"a sub-palette of a bottom-docked row sits above it, centred on its icon",
         [&] {
             // The sub-palette's lower edge meets the parent's upper edge at 662.2 without a gap,
             // so it starts at 624.4. Along the row it is centred on 420 and spans 370.87 to
             // 469.13.
             return RowSubPalette(1, parentFrame, {420.0, 681.1});
         },
         {420.0 - subLength / 2, 662.2 - thick, 420.0 + subLength / 2, 662.2},
         kCell96,
         {420.0 - subLength / 2 + kGap96, 662.2 - thick + kGap96, 420.0 - subLength / 2 + kGap96 + kCell96,
          662.2 - thick + kGap96 + kCell96},
         {420.0 - subLength / 2 + kGap96 + 2 * kPitch96, 662.2 - thick + kGap96,
          420.0 - subLength / 2 + kGap96 + 2 * kPitch96 + kCell96, 662.2 - thick + kGap96 + kCell96}},
        {"a sub-palette of a top row opened near its left end lies below it, moved into the view",
         [&] {
             // Centred on 20 the sub-palette would start at 20 - 49.13 = -29.13. It is moved just
             // far enough to start at 0 and keeps its length.
             return RowSubPalette(0, {0.0, 0.0, 1000.0, thick}, {20.0, thick / 2});
         },
         {0.0, thick, subLength, 2 * thick},
         kCell96,
         {kGap96, thick + kGap96, kGap96 + kCell96, thick + kGap96 + kCell96},
         {kGap96 + 2 * kPitch96, thick + kGap96, kGap96 + 2 * kPitch96 + kCell96, thick + kGap96 + kCell96}},
        {"and near its right end, moved back left",
         [&] {
             // The mirror case: centred on 990 it would end at 1039.13, so it is moved back until
             // it ends at 1000 and starts at 901.73.
             return RowSubPalette(0, {0.0, 0.0, 1000.0, thick}, {990.0, thick / 2});
         },
         {1000.0 - subLength, thick, 1000.0, 2 * thick},
         kCell96,
         {1000.0 - subLength + kGap96, thick + kGap96, 1000.0 - subLength + kGap96 + kCell96,
          thick + kGap96 + kCell96},
         {1000.0 - subLength + kGap96 + 2 * kPitch96, thick + kGap96,
          1000.0 - subLength + kGap96 + 2 * kPitch96 + kCell96, thick + kGap96 + kCell96}},
        {"a hidden icon shortens and re-centres a centred row",
         [] {
             IconPaletteLayoutInput in = Column(3, 4);
             in.orientation = 1;
             // The length counts visible icons only: 2 * 30.24 + 7.56 = 68.03, so the row starts
             // at 465.98. Element 1 takes the first place, directly after the opening gap.
             in.elements[0].visible = false;
             return in;
         },
         {500.0 - (2 * kPitch96 + kGap96) / 2, 0.0, 500.0 + (2 * kPitch96 + kGap96) / 2, thick},
         kCell96,
         {500.0 - (2 * kPitch96 + kGap96) / 2 + kGap96, kGap96,
          500.0 - (2 * kPitch96 + kGap96) / 2 + kGap96 + kCell96, kGap96 + kCell96},
         {500.0 - (2 * kPitch96 + kGap96) / 2 + kGap96 + kPitch96, kGap96,
          500.0 - (2 * kPitch96 + kGap96) / 2 + kGap96 + kPitch96 + kCell96, kGap96 + kCell96}},
        {"a full-width top row: the trailing group starts 4 pitches from the left",
         [] {
             IconPaletteLayoutInput in;
             in.viewWidth = 1000.0;
             in.viewHeight = 700.0;
             in.orientation = 1;
             // Anchoring 0 stretches the bar over the whole edge, and the groups then decide where
             // the icons go. The trailing group begins at 4 * 30.24 = 120.94; its fourth icon, the
             // last element, is three pitches further at 211.65.
             in.anchoring = 0;
             in.dockPosition = 0;
             in.elements = Icons(6);
             for (std::size_t i = 0; i < 6; ++i) {
                 in.elements[i].group = i < 2 ? IconPaletteGroup::Leading : IconPaletteGroup::Trailing;
             }
             return in;
         },
         {0.0, 0.0, 1000.0, thick},
         kCell96,
         {kGap96, kGap96, kGap96 + kCell96, kGap96 + kCell96},
         {4 * kPitch96 + 3 * kPitch96, kGap96, 4 * kPitch96 + 3 * kPitch96 + kCell96, kGap96 + kCell96}},
        {"a full-height right column: the trailing group ends three gaps above the bottom",
         [] {
             // In a column the trailing group is placed from the far end instead. The last icon
             // ends at 700 - 3 * 7.56 = 677.32, so the distance to the bottom is three gaps, not
             // the single one that the leading group keeps at the top.
             IconPaletteLayoutInput in = Column(6, 3);
             in.anchoring = 0;
             for (std::size_t i = 0; i < 6; ++i) {
                 in.elements[i].group = i < 2 ? IconPaletteGroup::Leading : IconPaletteGroup::Trailing;
             }
             return in;
         },
         {1000.0 - thick, 0.0, 1000.0, 700.0},
         kCell96,
         {1000.0 - thick + kGap96, kGap96, 1000.0 - thick + kGap96 + kCell96, kGap96 + kCell96},
         {1000.0 - thick + kGap96, 700.0 - 3 * kGap96 - kCell96, 1000.0 - thick + kGap96 + kCell96,
          700.0 - 3 * kGap96}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const IconPaletteLayoutInput in = c.input();
        const IconPaletteLayoutResult out = ComputeIconPaletteLayout(in);
        ExpectRect(out.frameDips, c.frameDips, "frame");
        EXPECT_NEAR(out.sizes.cellDips, c.cellDips, 0.001);
        // The first frame expected belongs to the first visible element, so hidden ones at the
        // start are skipped, each checked to have an empty frame. The ASSERT guards the indexing
        // below against a case without visible icons.
        std::size_t first = 0;
        while (first < in.elements.size() && !in.elements[first].visible) {
            EXPECT_TRUE(out.elementPixels[first].IsEmpty()) << "a hidden element has no frame";
            ++first;
        }
        ASSERT_LT(first, in.elements.size());
        // The branch is chosen by the start of the case's name, and this case leaves its two pixel
        // frames empty. If the case is renamed without changing this line, the empty rectangles
        // are compared and the test fails.
        if (c.name.starts_with("30 icons")) {
            // Rounded pixel sizes: cells of 15, gaps of 5, centred across.
            EXPECT_EQ(out.sizes.cellPixels, 15.0);
            EXPECT_EQ(out.sizes.gapPixels, 5.0);
            EXPECT_NEAR(out.elementPixels[0].Width(), 15.0, 1e-9);
            // The shrunk sizes are rounded to whole pixels, 14.876 to 15 and 4.959 to 5. The first
            // icon therefore starts after a gap of 5 and the next follows 20 further on.
            EXPECT_NEAR(out.elementPixels[0].top, 5.0, 1e-9);
            EXPECT_NEAR(out.elementPixels[1].top - out.elementPixels[0].top, 20.0, 1e-9);
            continue;
        }
        ExpectRect(out.elementPixels[first], c.firstPixels, "first element");
        ExpectRect(out.elementPixels.back(), c.lastPixels, "last element");
    }
}

// A ring of 100 DIPs at 96 DPI: the icons sit on a mid radius of 118.9 pixels,
// the first about 9.1 degrees clockwise of the start, the next a pitch on.
TEST(IconPaletteLayoutTest, ARingPutsItsFirstIconAboutNineDegreesOn) {
    IconPaletteLayoutInput in;
    in.viewWidth = 1000.0;
    in.viewHeight = 700.0;
    in.orientation = 2;
    in.ringCentre = {500.0, 350.0};
    in.ringRadius = 100.0;
    in.ringStartDegrees = 30.0;
    in.elements = Icons(4);
    const IconPaletteLayoutResult out = ComputeIconPaletteLayout(in);
    // The icons' middle lies one gap and half a cell outside the inner radius: 100 + 7.56 + 11.34
    // = 118.90. The band has a gap on both sides of the cells, which puts the outer radius at
    // 137.80.
    const double mid = 100.0 + kCell96 / 2 + kGap96;
    EXPECT_NEAR(mid, 118.9, 0.01);
    EXPECT_EQ(out.ringInner, 100.0);
    EXPECT_NEAR(out.ringOuter, 100.0 + kCell96 + 2 * kGap96, 1e-9);
    std::vector<double> angles;
    for (const DoubleRect& r : out.elementPixels) {
        const DoublePoint c = r.Center();
        EXPECT_NEAR(std::hypot(c.x - 500.0, c.y - 350.0), mid, 1e-6);
        EXPECT_NEAR(r.Width(), kCell96, 1e-9);
        // The arguments of atan2 are exchanged and y is turned round, so that 0 is straight up and
        // angles grow clockwise on a screen whose y runs downwards.
        angles.push_back(std::atan2(c.x - 500.0, 350.0 - c.y) * 180.0 / std::numbers::pi);
    }
    // The 9.1 degrees are half a cell plus a gap, 18.90 pixels, measured along the circle of
    // 747.06 pixels through the icons' centres. A full pitch on the same circle is 14.57 degrees.
    EXPECT_NEAR(angles[0] - 30.0, 9.1, 0.05);
    const double step = kPitch96 / (2 * std::numbers::pi * mid) * 360.0;
    EXPECT_NEAR(angles[1] - angles[0], step, 1e-6);
    EXPECT_NEAR(angles[3] - angles[0], 3 * step, 1e-6);
    // The frame holds every icon with a cell to spare on each side.
    EXPECT_LT(out.framePixels.left, out.elementPixels[0].left - kCell96 + 1e-6);
}

// The colour halo's arc: small cells at a touch-button size of 1.25 round a
// picker of outer radius 200 pixels at 96 DPI with a 1 mm gap. Fourteen icons
// run from just right of straight up to about 4 o'clock; at 192 DPI the same
// icon is twice as many pixels; hidden icons leave no gap.
TEST(IconPaletteLayoutTest, TheColourHalosArcHasItsRadiiPitchAndSpan) {
    IconPaletteLayoutInput in;
    in.viewWidth = 1000.0;
    in.viewHeight = 700.0;
    in.orientation = 2;
    // At the scale 1.25 the small cell comes out at 6.25 mm and the gap at 2.5 mm, so unscaled
    // they are 5 mm and 2 mm. Only the cell is smaller than in the ordinary palettes.
    in.uiScale = 1.25;
    in.smallCells = true;
    in.ringCentre = {500.0, 350.0};
    in.ringRadius = 200.0 + 96.0 * 0.03937008;
    in.elements = Icons(14);
    const IconPaletteLayoutResult out = ComputeIconPaletteLayout(in);
    EXPECT_NEAR(out.sizes.cellPixels, 23.62, 0.01) << "6.25 mm";
    EXPECT_NEAR(out.sizes.gapPixels, 9.45, 0.01) << "2.5 mm";
    // The requested radius is 200 + 3.78 = 203.78, but the inner radius comes back as the whole
    // number 204. The radii expected below are built on the 204: 204 + 9.45 + 11.81 = 225.26 for
    // the icons' centres.
    EXPECT_EQ(out.ringInner, 204.0);
    const auto angleOf = [](const DoublePoint& c) {
        return std::atan2(c.x - 500.0, 350.0 - c.y) * 180.0 / std::numbers::pi;
    };
    const DoublePoint first = out.elementPixels.front().Center();
    const DoublePoint last = out.elementPixels.back().Center();
    const double centreRadius = std::hypot(first.x - 500.0, first.y - 350.0);
    EXPECT_NEAR(centreRadius, 225.3, 0.05);
    const double pitch = angleOf(out.elementPixels[1].Center()) - angleOf(first);
    // One pitch of 33.07 pixels on a circle of 1415 pixels makes 8.41 degrees. The distance is
    // measured along the arc and not as a chord.
    EXPECT_NEAR(pitch, 8.4, 0.05);
    EXPECT_GT(angleOf(first), 0.0) << "just right of 12 o'clock";
    EXPECT_LT(angleOf(first), 6.0);
    const double halfIcon = out.sizes.cellPixels / 2.0 / (2.0 * std::numbers::pi * centreRadius) * 360.0;
    // Thirteen pitches are 109.4 degrees and the first icon is 5.4 degrees on; with half an icon
    // of 3.0 degrees the arc ends at about 117.8, within the degree allowed.
    EXPECT_NEAR(angleOf(last) + halfIcon, 118.0, 1.0) << "the span";
    EXPECT_NEAR(angleOf(last), 13.0 * pitch + angleOf(first), 1e-6);
    EXPECT_NEAR(out.ringOuter, 204.0 + 23.62 + 2.0 * 9.45, 0.02);
    EXPECT_NEAR(out.ringBandStartDegrees, 23.622 / (2.0 * std::numbers::pi * centreRadius) * 360.0, 0.01);
    EXPECT_LT(out.ringBandEndDegrees, angleOf(last)) << "the band's round end reaches past its end angle";

    // The centre is halved together with the doubled DPI, which keeps it at the same pixel, 500 by
    // 350. Only the icon's width is compared, 47.24 against 23.62 before.
    in.dpi = 192.0;
    in.ringCentre = {250.0, 175.0};
    EXPECT_NEAR(ComputeIconPaletteLayout(in).elementPixels.front().Width(), 47.24, 0.01);

    in.dpi = 96.0;
    in.ringCentre = {500.0, 350.0};
    // Element 4 must land where element 3 was, three pitches after the first. Elements keep their
    // index in the result even when hidden, so callers can go on using the index of the input.
    in.elements[3].visible = false;
    const IconPaletteLayoutResult closed = ComputeIconPaletteLayout(in);
    EXPECT_TRUE(closed.elementPixels[3].IsEmpty()) << "a hidden icon has no frame";
    EXPECT_NEAR(angleOf(closed.elementPixels[4].Center()), 3.0 * pitch + angleOf(first), 1e-6)
        << "the next icon takes its place";
}

TEST(IconPaletteLayoutTest, SubPalettesOpenInwardAndResolveTheirOrientation) {
    struct Row {
        int parentDock;
        int dock;
    };
    // The pairs show that docks 5 to 9 lead to themselves: a sub-palette opened from a sub-palette
    // goes on in the same direction instead of turning back over its parent.
    for (const Row r : {Row{0, 7}, Row{7, 7}, Row{1, 6}, Row{6, 6}, Row{2, 9}, Row{9, 9}, Row{3, 8},
                        Row{8, 8}, Row{4, 5}, Row{5, 5}}) {
        EXPECT_EQ(SubPaletteDock(r.parentDock, 5), r.dock) << "parent dock " << r.parentDock;
    }
    // Orientation 3 follows the parent and 4 lies across it, a column from a row and a row from a
    // column. Across a ring, 2, the answer is a row. An orientation that is already definite is
    // returned unchanged.
    EXPECT_EQ(EffectivePaletteOrientation(3, 1, true), 1);
    EXPECT_EQ(EffectivePaletteOrientation(3, 0, true), 0);
    EXPECT_EQ(EffectivePaletteOrientation(4, 1, true), 0);
    EXPECT_EQ(EffectivePaletteOrientation(4, 0, true), 1);
    EXPECT_EQ(EffectivePaletteOrientation(4, 2, true), 1);
    EXPECT_EQ(EffectivePaletteOrientation(1, 0, false), 1);
}

}  // namespace
}  // namespace tamborelle
