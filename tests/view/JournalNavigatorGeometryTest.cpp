// The navigator's geometry: zoom levels and their guard against empty layouts, the
// pixel rectangle, the cover row, bands and shadow pieces, fore-edge shares, the
// folding sheet and the projective map that puts the page on it.
#include "view/JournalNavigatorGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace tamborelle {
namespace {

void ExpectRect(const DoubleRect& got, const DoubleRect& want, double tolerance = 1e-9) {
    EXPECT_NEAR(got.left, want.left, tolerance);
    EXPECT_NEAR(got.top, want.top, tolerance);
    EXPECT_NEAR(got.right, want.right, tolerance);
    EXPECT_NEAR(got.bottom, want.bottom, tolerance);
}

void ExpectPoint(const DoublePoint& got, const DoublePoint& want, double tolerance = 1e-9) {
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
}

TEST(JournalNavigatorGeometryTest, ZoomLevels) {
    struct Case {
        double pageWidth, pageHeight;
        DoubleRect bounds;
        double dpi;
        bool computed;
        float fit;  // when computed
    };
    const Case cases[] = {
        {1024, 768, {0, 0, 1280, 800}, 96, true, 400.0f / 768.0f},   // height limits
        {2048, 768, {0, 0, 1280, 800}, 96, true, 640.0f / 2048.0f},  // width limits
        {1024, 768, {0, 0, 1280, 800}, 192, true, 800.0f / 768.0f},  // half the DIPs per pixel
        {1024, 768, {0, 0, 0, 0}, 96, false, 0.0f},                  // no layout yet
        {1024, 768, {0, 0, 1280, 0}, 96, false, 0.0f},
        {0, 0, {0, 0, 1280, 800}, 96, false, 0.0f},  // a journal without a size
    };
    for (const Case& c : cases) {
        NavigatorZoomLevels levels;
        levels.fitZoom = 7.0f;  // what was there before
        const bool computed = ComputeZoomLevels(c.pageWidth, c.pageHeight, c.bounds, c.dpi, levels);
        ASSERT_EQ(computed, c.computed) << c.pageWidth << "x" << c.pageHeight << " in " << c.bounds.Width();
        if (computed) {
            EXPECT_FLOAT_EQ(levels.fitZoom, c.fit);
            EXPECT_FLOAT_EQ(levels.pickingZoom, c.fit * 0.125f);
            EXPECT_FLOAT_EQ(levels.minZoom, c.fit * 0.125f);
            EXPECT_FLOAT_EQ(levels.turningZoom, c.fit * 0.75f);
        } else {
            EXPECT_EQ(levels.fitZoom, 7.0f) << "an empty layout leaves the levels alone";
        }
    }
}

TEST(JournalNavigatorGeometryTest, CentringOriginAndPixelRect) {
    ExpectPoint(CentringOrigin(1024, 768, {0, 0, 1280, 800}, 0.5, 96), {384, 208});
    ExpectPoint(CentringOrigin(1024, 768, {0, 0, 1280, 800}, 2.0, 96), {0, 0});  // never negative
    ExpectPoint(CentringOrigin(1024, 768, {0, 0, 1280, 800}, 0.5, 192), {512, 304});

    ExpectRect(NavigatorPixelRect({10.2, 0.0, 100.5, 50.0}, 144), {15, 0, 151, 75});
    ExpectRect(NavigatorPixelRect({-3.5, 2.0, 20.0, 10.0}, 96), {-4, 2, 20, 10});
    ExpectRect(NavigatorPixelRect({10.7, 5.2, 10.7, 30.0}, 96), {10, 5, 10, 5});  // empty: a point
}

TEST(JournalNavigatorGeometryTest, CoverRow) {
    const DoubleRect bounds{0, 0, 1280, 800};
    CoverRowMetrics metrics;  // 96 DPI: shadow inside the cover, pitch 355 + 50
    std::vector<DoubleRect> row = LayoutCoverRow(3, 1, bounds, metrics);
    ASSERT_EQ(row.size(), 3u);
    ExpectRect(row[0], {57.5, 200, 412.5, 600});
    ExpectRect(row[1], {462.5, 200, 817.5, 600});
    ExpectRect(row[2], {867.5, 200, 1222.5, 600});

    row = LayoutCoverRow(3, 9, bounds, metrics);  // past the end: the last is centred
    ExpectRect(row[2], {462.5, 200, 817.5, 600});
    EXPECT_TRUE(LayoutCoverRow(3, -1, bounds, metrics).empty());
    EXPECT_TRUE(LayoutCoverRow(0, 0, bounds, metrics).empty());

    // A shadow that reaches past the cover widens the cell.
    metrics.shadowOffset = {40, 0};
    metrics.shadowBlur = 10;
    row = LayoutCoverRow(2, 0, bounds, metrics);
    EXPECT_DOUBLE_EQ(row[1].left - row[0].left, (355 + 40 - 5) + 50);

    metrics = {};
    metrics.dpi = 192;
    ExpectRect(LayoutCoverRow(1, 0, bounds, metrics)[0], {925, 400, 1635, 1200});
}

TEST(JournalNavigatorGeometryTest, BackgroundBandsAroundThePage) {
    const std::vector<DoubleRect> bands = BackgroundBands({100, 50, 500, 350}, {0, 0, 600, 400});
    ASSERT_EQ(bands.size(), 4u);
    ExpectRect(bands[0], {0, 0, 100, 400});
    ExpectRect(bands[1], {499, 0, 600, 400});  // one pixel inside the page
    ExpectRect(bands[2], {100, 0, 500, 50});
    ExpectRect(bands[3], {100, 349, 500, 400});
    EXPECT_TRUE(BackgroundBands({0, 0, 600, 400}, {0, 0, 600, 400}).empty());
    EXPECT_TRUE(RectLiesInside({0, 0, 600, 400}, {0, 0, 600, 400}));
    EXPECT_FALSE(RectLiesInside({0, 0, 600, 400}, {1, 0, 600, 400}));
}

TEST(JournalNavigatorGeometryTest, ShadowPieces) {
    const DoubleRect clip{0, 0, 1000, 1000};
    std::vector<ShadowPiece> pieces = ShadowPieces({100, 100, 300, 200}, {8, 8}, 64, clip);
    ASSERT_EQ(pieces.size(), 8u);
    // S = the rectangle moved by (8, 8) and inset by 32.
    ExpectRect(pieces[0].destination, {140, 76, 276, 140});   // top
    ExpectRect(pieces[1].destination, {76, 140, 140, 176});   // left
    ExpectRect(pieces[2].destination, {276, 140, 340, 176});  // right
    ExpectRect(pieces[3].destination, {140, 176, 276, 240});  // bottom
    ExpectRect(pieces[4].destination, {276, 176, 340, 240});  // bottom-right corner
    EXPECT_FALSE(pieces[3].corner);
    EXPECT_TRUE(pieces[4].corner);
    // Profile texel 0 on S's edge: the top band's bottom edge, the left band's right edge.
    EXPECT_EQ(pieces[0].source[2].x, 0);
    EXPECT_EQ(pieces[0].source[0].x, 255);
    EXPECT_EQ(pieces[1].source[1].x, 0);
    EXPECT_EQ(pieces[1].source[0].x, 255);
    ExpectPoint(pieces[7].source[2], {0, 0});  // top-left corner: (0, 0) at S's corner

    // Pieces outside the clip are left out; an empty clip draws nothing.
    pieces = ShadowPieces({100, 100, 300, 200}, {8, 8}, 64, {200, 0, 1000, 1000});
    EXPECT_EQ(pieces.size(), 5u);  // top, right, bottom and the two right corners
    EXPECT_TRUE(ShadowPieces({100, 100, 300, 200}, {8, 8}, 64, {}).empty());
    // Too small for its blur: no bands across, only what is not empty.
    EXPECT_EQ(ShadowPieces({0, 0, 40, 40}, {0, 0}, 64, clip).size(), 4u);
}

TEST(JournalNavigatorGeometryTest, ForeEdgeFractions) {
    struct Case {
        std::uint32_t n, count;
        float left, right;
    };
    for (const Case& c : {Case{1, 1, 1.0f, 0.22f}, Case{5, 10, 0.5f, 0.5f}, Case{1, 10, 0.22f, 0.9f},
                          Case{10, 10, 1.0f, 0.22f}, Case{0, 0, 0.22f, 1.0f}}) {
        const auto f = ForeEdgeFractions(c.n, c.count);
        EXPECT_FLOAT_EQ(f[0], c.left) << c.n << " of " << c.count;
        EXPECT_FLOAT_EQ(f[1], c.right) << c.n << " of " << c.count;
    }
}

TEST(JournalNavigatorGeometryTest, FoldedWidth) {
    EXPECT_EQ(FoldedWidth(0.0, 321.0), 321.0);
    EXPECT_EQ(FoldedWidth(-1.0, 321.0), 321.0);
    EXPECT_NEAR(FoldedWidth(1.0, 321.0), -321.0, 1e-12);
    EXPECT_NEAR(FoldedWidth(5.0, 321.0), -321.0, 1e-12);
    EXPECT_NEAR(FoldedWidth(0.5, 321.0), 0.0, 1e-12);
    EXPECT_NEAR(FoldedWidth(0.25, 100.0), 100.0 * std::sqrt(0.5), 1e-12);
}

// Page 800 x 600 shown in P = (100, 50, 900, 650), spine at 500.
constexpr DoubleRect kPage{100, 50, 900, 650};
constexpr double kSpine = 500;

TEST(JournalNavigatorGeometryTest, TheSheetLiesFlatAtEitherEnd) {
    const TurningSheet start = PageTurnSheet(kPage, kSpine, 0.0, 800, 600);
    EXPECT_FALSE(start.showsBack);
    ExpectPoint(start.quad[0], {500, 49});
    ExpectPoint(start.quad[1], {900, 49});  // d = half height + 1
    ExpectPoint(start.quad[2], {900, 651});
    ExpectPoint(start.quad[3], {500, 651});
    ExpectRect(start.source, {400, -1, 800, 601});  // A's right half

    const TurningSheet end = PageTurnSheet(kPage, kSpine, 1.0, 800, 600);
    EXPECT_TRUE(end.showsBack);
    ExpectPoint(end.quad[0], {100, 49});
    ExpectPoint(end.quad[1], {500, 49});
    ExpectPoint(end.quad[2], {500, 651});
    ExpectPoint(end.quad[3], {100, 651});
    ExpectRect(end.source, {0, -1, 400, 601});  // B's left half

    // A quarter of the way: folded 400 cos 45 degrees, free edge 1.15 times as high.
    const TurningSheet quarter = PageTurnSheet(kPage, kSpine, 0.25, 800, 600);
    const double x = 500 + 400 * std::sqrt(0.5);
    const double d = 300 * 1.15 + 1;
    ExpectPoint(quarter.quad[1], {x, 350 - d});
    ExpectPoint(quarter.quad[2], {x, 350 + d});
}

TEST(JournalNavigatorGeometryTest, TheSheetsMapSendsTheQuadOntoThePageHalf) {
    for (const double t : {0.0, 0.2, 0.4, 0.6, 0.85, 1.0}) {
        const TurningSheet sheet = PageTurnSheet(kPage, kSpine, t, 800, 600);
        ProjectiveMap map;
        ASSERT_NE(SheetTextureMap(sheet.quad, sheet.source, map), ProjectiveMapKind::Bad) << t;
        const DoubleRect& s = sheet.source;
        ExpectPoint(map.Apply(sheet.quad[0]), {s.left, s.top}, 1e-6);
        ExpectPoint(map.Apply(sheet.quad[1]), {s.right, s.top}, 1e-6);
        ExpectPoint(map.Apply(sheet.quad[2]), {s.right, s.bottom}, 1e-6);
        ExpectPoint(map.Apply(sheet.quad[3]), {s.left, s.bottom}, 1e-6);
        // The sheet is symmetric about the page's middle line: the middle of the
        // spine and of the free edge show the middle row of the page.
        const double x = kSpine + FoldedWidth(t, 400);
        EXPECT_NEAR(map.Apply({kSpine, 350}).y, 300, 1e-6) << t;
        EXPECT_NEAR(map.Apply({x, 350}).y, 300, 1e-6) << t;
    }
    // A folding sheet is a true perspective, not an affine map.
    ProjectiveMap map;
    const TurningSheet sheet = PageTurnSheet(kPage, kSpine, 0.3, 800, 600);
    EXPECT_EQ(SheetTextureMap(sheet.quad, sheet.source, map), ProjectiveMapKind::Projective);
}

TEST(JournalNavigatorGeometryTest, OnlyTheUncoveredPartsOfTheLyingHalvesShow) {
    struct Case {
        double t;
        DoubleRect right, rightSource;  // B's
        DoubleRect left, leftSource;    // A's
    };
    // kPage spans 100 .. 900 with the spine at 500; its halves are 400 pixels wide,
    // the page 800 x 600 page pixels.
    const double quarter = 400 * std::cos(std::numbers::pi * 0.25);
    const Case cases[] = {
        // Flat at the start: the sheet is A's right half, so nothing of B shows.
        {0.0, {900, 50, 900, 650}, {800, 0, 800, 600}, {100, 50, 500, 650}, {0, 0, 400, 600}},
        {0.25,
         {500 + quarter, 50, 900, 650},
         {400 + quarter, 0, 800, 600},
         {100, 50, 500, 650},
         {0, 0, 400, 600}},
        // Upright: both halves whole.
        {0.5, {500, 50, 900, 650}, {400, 0, 800, 600}, {100, 50, 500, 650}, {0, 0, 400, 600}},
        {0.75,
         {500, 50, 900, 650},
         {400, 0, 800, 600},
         {100, 50, 500 - quarter, 650},
         {0, 0, 400 - quarter, 600}},
        {1.0, {500, 50, 900, 650}, {400, 0, 800, 600}, {100, 50, 100, 650}, {0, 0, 0, 600}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        const LyingHalves halves = PageTurnLyingHalves(kPage, kSpine, c.t, 800, 600);
        ExpectRect(halves.right.destination, c.right);
        ExpectRect(halves.right.source, c.rightSource);
        ExpectRect(halves.left.destination, c.left);
        ExpectRect(halves.left.source, c.leftSource);
    }
}

TEST(JournalNavigatorGeometryTest, CoverOpening) {
    const DoubleRect cover{462.5, 200, 817.5, 600};
    const DoubleRect target{340, 100, 940, 700};
    const OpeningCover closed = CoverOpening(cover, target, 1280, 0.0);
    ExpectRect(closed.rect, cover);
    EXPECT_FALSE(closed.showsPage);
    ExpectPoint(closed.sheet[0], {462.5, 199});
    ExpectPoint(closed.sheet[1], {817.5, 199});
    ExpectPoint(closed.sheet[2], {817.5, 601});

    // Open: R is the right half of the target from the output's middle; the sheet
    // is the page's left half, mirrored left of the spine.
    const OpeningCover open = CoverOpening(cover, target, 1280, 1.0);
    ExpectRect(open.rect, {640, 100, 940, 700});
    EXPECT_TRUE(open.showsPage);
    ExpectPoint(open.sheet[0], {340, 99});
    ExpectPoint(open.sheet[1], {640, 99});
    ExpectPoint(open.sheet[3], {340, 701});
}

}  // namespace
}  // namespace tamborelle
