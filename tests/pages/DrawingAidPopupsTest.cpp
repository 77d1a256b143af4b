// The drawing-aid settings popups over a page in memory: an opening shows the
// page's record and stores nothing; each change stores the whole record and
// then tells the canvas; the ranges follow the journal's page; the restore
// takes back only the angle and centre; a flip the viewer makes in the page is
// not written back by the popup's next change; without a page nothing is
// offered and nothing is stored.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "FakeDrawingAids.h"
#include "pages/PagesTestApp.h"
#include "pages/settings/FrisketSettingsPopup.h"
#include "pages/settings/GridSettingsPopup.h"
#include "pages/settings/StencilSettingsPopup.h"
#include "pages/settings/SymmetrySettingsPopup.h"

namespace tamborelle::pages::test {
namespace {

// Stands for the value a number box reports once its text has been emptied.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Builds a popup over its own fake engine and page. Nothing is loaded by construction, so a test
// can still alter the page's records through Page() before it calls Open().
template <typename Popup>
struct Opened {
    Opened(std::uint32_t width, std::uint32_t height, std::int32_t dpi = 96) {
        TestCoreApp();
        engine.page->size = {width, height, dpi};
    }
    void Open() { popup.NotifyLoaded(); }
    // Unloading first makes the popup drop its page and its copies of the records, so the second
    // load reads whatever the test has changed in between.
    void Reopen() {
        popup.NotifyUnloaded();
        popup.NotifyLoaded();
    }
    FakeAidPage& Page() { return *engine.page; }
    // Must stay declared before the popup: the popup is constructed from the engine, and members
    // are destroyed in reverse order, so the engine also outlives it.
    FakeAidsEngine engine;
    Popup popup{engine};
};

// The angle and the centre differ from zero and from the middle of the pages used here, so that a
// reset or a restore is visible. The feather is left at its default, which the tests below rely
// on.
FrisketParams Circle(float radius) {
    FrisketParams mask;
    mask.kind = FrisketParams::kCircle;
    mask.width = radius;
    mask.centreX = 300.0f;
    mask.centreY = 200.0f;
    mask.angle = 30.0f;
    return mask;
}

// ---- The mask shape ----

TEST(FrisketSettingsPopupTest, OpeningShowsTheCircleOnItsPageAndStoresNothing) {
    Opened<FrisketSettingsPopup> m(2048, 1536);
    m.Page().mask = Circle(200.0f);
    m.Open();
    auto& p = m.popup;
    EXPECT_EQ(p.CenterXSlider()->maximum(), 2048.0);
    EXPECT_EQ(p.CenterXNumberBox()->maximum(), 2048.0);
    EXPECT_EQ(p.CenterYSlider()->maximum(), 1536.0);
    // A circle's radius may reach half the page's width: 2048 / 2 = 1024.
    EXPECT_EQ(p.SizeSlider()->maximum(), 1024.0);
    EXPECT_EQ(p.SizeLabel()->text(), QStringLiteral("Radius"));
    EXPECT_EQ(p.SizeNumberBox()->value(), 200.0);
    EXPECT_EQ(p.CenterXNumberBox()->text(), QStringLiteral("300.00"));
    EXPECT_TRUE(p.CircleIcon()->highlight());
    EXPECT_FALSE(p.LineIcon()->highlight());
    EXPECT_FALSE(p.HeightRow()->visible());
    EXPECT_FALSE(p.LineOptionsRow()->visible());
    // The popup takes its height from the engine's WindowHeight(), which is 700 in the fake.
    EXPECT_EQ(p.PopupBorder()->height(), 700.0);
    // Filling the controls sets their ranges and values; none of that may come back as a change by
    // the viewer, or merely opening the popup would write to the page.
    EXPECT_EQ(m.Page().stores, 0);
    EXPECT_TRUE(m.engine.calls.empty());
}

TEST(FrisketSettingsPopupTest, TheLineButtonFromTheCircleGivesTheSegmentShownAtFullLength) {
    Opened<FrisketSettingsPopup> m(2048, 1536);
    m.Page().mask = Circle(200.0f);
    m.Open();
    // The record holds half of a segment's length in width, so the circle's 200 is shown as 2 *
    // 200 = 400, and the range doubles from 1024 to the full page width of 2048.
    m.popup.LineButton()->userClick();
    EXPECT_EQ(m.Page().mask.kind, FrisketParams::kLine);
    EXPECT_EQ(m.popup.SizeLabel()->text(), QStringLiteral("Length"));
    EXPECT_EQ(m.popup.SizeSlider()->maximum(), 2048.0);
    EXPECT_EQ(m.popup.SizeSlider()->value(), 400.0);
    EXPECT_EQ(m.popup.SizeNumberBox()->value(), 400.0);
    EXPECT_TRUE(m.popup.LineOptionsRow()->visible());
    EXPECT_TRUE(m.popup.SizeSlider()->enabled());
    // The canvas reads the record once the popup shows it.
    ASSERT_FALSE(m.engine.calls.empty());
    // Only the last call is compared, because other calls may come before it.
    EXPECT_EQ(m.engine.calls.back(), "notify mask");
}

TEST(FrisketSettingsPopupTest, TheInfiniteLineDisablesItsSizeAndTheLineButtonKeepsIt) {
    Opened<FrisketSettingsPopup> m(1024, 720);
    m.Page().mask = Circle(100.0f);
    m.Open();
    m.popup.InfiniteLineCheckBox()->userSetChecked(true);
    EXPECT_EQ(m.Page().mask.kind, FrisketParams::kInfiniteLine);
    // The row stays in place for an infinite line; only the controls inside it are disabled,
    // unlike the height row, which is hidden for shapes without a height.
    EXPECT_TRUE(m.popup.SizeRow()->visible());
    EXPECT_FALSE(m.popup.SizeSlider()->enabled());
    EXPECT_FALSE(m.popup.SizeNumberBox()->enabled());
    // Going through the circle forgets that the line was infinite, so the line button then gives a
    // plain segment.
    m.popup.CircleButton()->userClick();
    m.popup.LineButton()->userClick();
    EXPECT_EQ(m.Page().mask.kind, FrisketParams::kLine) << "from the circle: the segment";
    // Written straight into the page, past the popup, which sees it only after the reopening that
    // follows.
    m.Page().mask.kind = FrisketParams::kInfiniteLine;
    m.Reopen();
    EXPECT_TRUE(m.popup.InfiniteLineCheckBox()->checked());
    m.popup.LineButton()->userClick();
    EXPECT_EQ(m.Page().mask.kind, FrisketParams::kInfiniteLine) << "from the infinite line: it stays";
}

TEST(FrisketSettingsPopupTest, TheHeightReachesTheLargerOfThePageHeightAndHalfItsWidth) {
    struct Case {
        std::uint32_t width, height;
        double maximum;
    };
    // The first page gives max(2000, 1000 / 2) = 2000 and the second max(1000, 3000 / 2) = 1500,
    // so each side of the maximum decides once.
    for (const Case c : {Case{1000, 2000, 2000.0}, Case{3000, 1000, 1500.0}}) {
        Opened<FrisketSettingsPopup> m(c.width, c.height);
        m.Page().mask = Circle(100.0f);
        m.Open();
        // The record starts as a circle, which has no height; choosing the ellipse brings up the
        // row and its range.
        m.popup.EllipseButton()->userClick();
        EXPECT_TRUE(m.popup.HeightRow()->visible());
        EXPECT_EQ(m.popup.HeightSlider()->maximum(), c.maximum) << c.width << " x " << c.height;
        EXPECT_EQ(m.popup.HeightNumberBox()->maximum(), c.maximum);
    }
}

TEST(FrisketSettingsPopupTest, CentringStoresAngleZeroAndThePageMiddle) {
    Opened<FrisketSettingsPopup> m(1024, 720);
    m.Page().mask = Circle(100.0f);
    m.Open();
    // The middle is half of each page side, 1024 / 2 = 512 and 720 / 2 = 360. The controls must
    // follow the stored record as well, or they would keep showing 300, 200 and 30.
    m.popup.CenterButton()->userClick();
    EXPECT_EQ(m.Page().mask.angle, 0.0f);
    EXPECT_EQ(m.Page().mask.centreX, 512.0f);
    EXPECT_EQ(m.Page().mask.centreY, 360.0f);
    EXPECT_EQ(m.popup.CenterXSlider()->value(), 512.0);
    EXPECT_EQ(m.popup.CenterYNumberBox()->value(), 360.0);
    EXPECT_EQ(m.popup.AngleSlider()->value(), 0.0);
}

TEST(FrisketSettingsPopupTest, RevertAndCloseTakesBackAngleAndCentreAndKeepsTheFeather) {
    Opened<FrisketSettingsPopup> m(1024, 720);
    m.Page().mask = Circle(100.0f);
    m.Open();
    m.popup.AngleSlider()->userSetValue(90.0);
    // Entered in the box, checked on the slider: the two controls edit one value, and a change in
    // either must move the other.
    m.popup.CenterXNumberBox()->userSetValue(10.0);
    m.popup.FeatherSlider()->userSetValue(42.0);
    EXPECT_EQ(m.Page().mask.centreX, 10.0f);
    EXPECT_EQ(m.popup.CenterXSlider()->value(), 10.0);
    // No shape was chosen since the opening, so the angle and centre go back to the 30 and 300
    // read then. The feather is outside the restore and keeps its 42.
    m.popup.RevertCloseButton()->userClick();
    EXPECT_EQ(m.Page().mask.angle, 30.0f);
    EXPECT_EQ(m.Page().mask.centreX, 300.0f);
    EXPECT_EQ(m.Page().mask.feather, 42.0f);
}

TEST(FrisketSettingsPopupTest, TheSizeOfALineIsStoredAsHalfItsLength) {
    struct Case {
        std::int32_t kind;
        float stored;
    };
    // The same slider value of 300 is stored as 300 / 2 = 150 for a line and unchanged for a
    // circle. It lies within both ranges on this page, up to 1024 for the line and 512 for the
    // circle, so no clamping interferes.
    for (const Case c : {Case{FrisketParams::kLine, 150.0f}, Case{FrisketParams::kCircle, 300.0f}}) {
        Opened<FrisketSettingsPopup> m(1024, 720);
        m.Page().mask = Circle(100.0f);
        m.Page().mask.kind = c.kind;
        m.Open();
        m.popup.SizeSlider()->userSetValue(300.0);
        EXPECT_EQ(m.Page().mask.width, c.stored) << "kind " << c.kind;
        // The box shows the value on the control's scale, not the halved one from the record.
        EXPECT_EQ(m.popup.SizeNumberBox()->value(), 300.0);
    }
}

TEST(FrisketSettingsPopupTest, AnEmptiedBoxShowsTheStoredValueAndStoresNothing) {
    Opened<FrisketSettingsPopup> m(1024, 720);
    m.Page().mask = Circle(100.0f);
    m.Open();
    // The box must fall back to the default feather of 10 that Circle() left in the record.
    // Storing the NaN instead would spoil the mask, and a store of the old value would count as a
    // change.
    m.popup.FeatherNumberBox()->userSetValue(kNaN);
    EXPECT_EQ(m.popup.FeatherNumberBox()->value(), 10.0);
    EXPECT_EQ(m.Page().stores, 0);
}

TEST(FrisketSettingsPopupTest, TheHeaderSaysWhetherThePageHasSymmetry) {
    for (const bool on : {false, true}) {
        Opened<FrisketSettingsPopup> m(1024, 720);
        // The popup learns this through the engine's switch, which the fake reads from the page's
        // symmetry record. One of the two headers is visible at a time.
        m.Page().symmetry.enabled = on ? 1 : 0;
        m.Open();
        EXPECT_EQ(m.popup.SymmetryHeaderPanel()->visible(), on);
        EXPECT_EQ(m.popup.HeaderPanel()->visible(), !on);
    }
}

TEST(FrisketSettingsPopupTest, FlipsTheViewerMakesInThePageAreNotWrittenBack) {
    Opened<FrisketSettingsPopup> m(1024, 720);
    m.Page().mask = Circle(100.0f);
    m.Page().mask.applySymmetry = true;
    m.Page().mask.visible = true;
    m.Open();
    // Both buttons go through the engine's Toggle, which flips the flag in the page's record and
    // leaves the popup's own copy behind.
    m.popup.ApplySymmetryButton()->userClick();
    m.popup.VisibilityButton2()->userClick();
    EXPECT_FALSE(m.popup.ApplySymmetryIcon()->highlight());
    // Two icons show the same switch, so both have to be updated whichever button was clicked.
    EXPECT_FALSE(m.popup.VisibilityIcon()->highlight());
    EXPECT_FALSE(m.popup.VisibilityIcon2()->highlight());
    // This change stores the whole record. If the popup's copy still held the flags from the
    // opening, it would turn both of them on again in the page.
    m.popup.AngleSlider()->userSetValue(45.0);
    EXPECT_FALSE(m.Page().mask.applySymmetry);
    EXPECT_FALSE(m.Page().mask.visible);
    EXPECT_EQ(m.Page().mask.angle, 45.0f);
}

TEST(FrisketSettingsPopupTest, TheClippingButtonsStoreTheSideAndMarkIt) {
    Opened<FrisketSettingsPopup> m(1024, 720);
    m.Open();
    EXPECT_TRUE(m.popup.ClipInsideIcon()->highlight());
    m.popup.ClipOutsideButton()->userClick();
    EXPECT_EQ(m.Page().mask.clipMode, 1);
    EXPECT_TRUE(m.popup.ClipOutsideIcon()->highlight());
    EXPECT_FALSE(m.popup.ClipInsideIcon()->highlight());
    // The whole list is compared: the canvas hears of the change before the palette, and no viewer
    // switch is toggled, since the side is a plain field of the mask.
    EXPECT_EQ(m.engine.calls, (std::vector<std::string>{"notify mask", "palette mask"}));
}

TEST(FrisketSettingsPopupTest, WithoutAPageNothingIsOfferedOrStored) {
    Opened<FrisketSettingsPopup> m(1024, 720);
    m.Page().mask = Circle(100.0f);
    m.Open();
    // The next opening finds no page: the old page's values are not offered.
    m.engine.page->page = false;
    m.Reopen();
    EXPECT_FALSE(m.popup.AngleSlider()->enabled());
    EXPECT_FALSE(m.popup.CircleButton()->enabled());
    // Read rather than written as a number, because what the box shows without a page is not the
    // point; it only must not move.
    const double before = m.popup.AngleNumberBox()->value();
    // The change is raised although the slider is disabled, so the popup's handler has to refuse
    // it by itself.
    m.popup.AngleSlider()->userSetValue(12.0);
    EXPECT_EQ(m.popup.AngleNumberBox()->value(), before);
    EXPECT_EQ(m.Page().stores, 0);
}

// ---- The stencil ----

TEST(StencilSettingsPopupTest, TheDefaultLineSegmentShowsItsLength) {
    Opened<StencilSettingsPopup> s(1024, 720);
    s.Page().stencil.Kind = static_cast<std::int32_t>(StencilKind::Line);
    s.Open();
    EXPECT_EQ(s.popup.SizeLabel()->text(), QStringLiteral("Length"));
    EXPECT_EQ(s.popup.SizeSlider()->maximum(), 1024.0);
    EXPECT_TRUE(s.popup.SizeSlider()->enabled());
    EXPECT_FALSE(s.popup.HeightRow()->visible());
    // Stored as half the length, as with the mask's line: 300 / 2 = 150.
    s.popup.SizeSlider()->userSetValue(300.0);
    EXPECT_EQ(s.Page().stencil.Width, 150.0f);
    EXPECT_EQ(s.popup.SizeNumberBox()->value(), 300.0);
    // A change of size tells the canvas alone. The list starts empty, so this also shows that the
    // opening made no calls and that the palette is not refreshed.
    EXPECT_EQ(s.engine.calls, std::vector<std::string>{"notify stencil"});
}

TEST(StencilSettingsPopupTest, TheCurveHasNoSizeAndTheRectangleAHeightUpToThePageHeight) {
    Opened<StencilSettingsPopup> s(1024, 720);
    s.Open();
    // A curve has neither size nor height, so the whole size row goes, where the mask's infinite
    // line only disables it.
    s.popup.CurveButton()->userClick();
    EXPECT_FALSE(s.popup.SizeRow()->visible());
    s.popup.RectangleButton()->userClick();
    EXPECT_TRUE(s.popup.HeightRow()->visible());
    EXPECT_EQ(s.popup.HeightSlider()->maximum(), 720.0);
    EXPECT_EQ(s.Page().stencil.Kind, static_cast<std::int32_t>(StencilKind::Rectangle));
    // The palette first, the canvas last, after the popup showed the shape.
    EXPECT_EQ(s.engine.calls.back(), "notify stencil");
}

// The restore works from a snapshot of angle and centre. It is taken at the opening and again with
// each shape chosen, so the order of the clicks below decides what comes back.
TEST(StencilSettingsPopupTest, ResetPutsItInThePageMiddleAndRestoreGoesBackToTheLastShape) {
    Opened<StencilSettingsPopup> s(2000, 1500);
    s.Page().stencil.Angle = 20.0f;
    s.Page().stencil.CentreX = 40.0f;
    s.Open();
    s.popup.CenterButton()->userClick();
    EXPECT_EQ(s.Page().stencil.Angle, 0.0f);
    EXPECT_EQ(s.Page().stencil.CentreX, 1000.0f);
    EXPECT_EQ(s.Page().stencil.CentreY, 750.0f);
    // A shape chosen takes a new snapshot: the restore goes back to it.
    s.popup.SquareButton()->userClick();
    // After this the page's centre is 5, the snapshot's is 1000 and the opening's was 40, so the
    // value restored tells which of the three was used.
    s.popup.CenterXSlider()->userSetValue(5.0);
    s.popup.SizeSlider()->userSetValue(77.0);
    s.popup.RevertCloseButton()->userClick();
    EXPECT_EQ(s.Page().stencil.CentreX, 1000.0f);
    // The size is not part of the snapshot and survives the restore.
    EXPECT_EQ(s.Page().stencil.Width, 77.0f);
}

TEST(StencilSettingsPopupTest, TheLockButtonFlipsTheViewersLockAndMarksIt) {
    Opened<StencilSettingsPopup> s(1024, 720);
    s.Open();
    s.popup.LockButton()->userClick();
    // The lock is a switch of the viewer, not a field of the stencil's record; the fake keeps it
    // in its map, where a switch starts as off.
    EXPECT_TRUE(s.engine.switches[AidSwitch::StencilLocked]);
    EXPECT_TRUE(s.popup.LockIcon()->highlight());
    // The switch flips before the palette is refreshed, so the palette reads the new state. The
    // canvas gets no notice.
    EXPECT_EQ(s.engine.calls, (std::vector<std::string>{"toggle", "palette stencil"}));
}

// ---- The symmetry ----

TEST(SymmetrySettingsPopupTest, TheCountRowShowsForTheCountedKindsOnly) {
    Opened<SymmetrySettingsPopup> s(1024, 720);
    // Set before the kind is chosen, to show that the row picks up the count already stored for
    // that kind instead of a default.
    s.Page().symmetry.rotationalCopyCount = 7;
    s.Open();
    EXPECT_FALSE(s.popup.SymmetryCountRow()->visible());
    s.popup.RotationalButton()->userClick();
    EXPECT_EQ(s.Page().symmetry.kind, SymmetryParams::kRotational);
    EXPECT_TRUE(s.popup.SymmetryCountRow()->visible());
    EXPECT_EQ(s.popup.CountSlider()->maximum(), 10.0);
    EXPECT_EQ(s.popup.CountNumberBox()->value(), 7.0);
    EXPECT_TRUE(s.popup.RotationalIcon()->highlight());
    // Leaving the counted kinds has to hide the row again and take the highlight off the old icon.
    s.popup.HorizontalButton()->userClick();
    EXPECT_FALSE(s.popup.SymmetryCountRow()->visible());
    EXPECT_FALSE(s.popup.RotationalIcon()->highlight());
}

TEST(SymmetrySettingsPopupTest, CountsAreStoredWhole) {
    Opened<SymmetrySettingsPopup> s(1024, 720);
    s.Page().symmetry.kind = SymmetryParams::kSnowflake;
    s.Open();
    EXPECT_EQ(s.popup.CountSlider()->maximum(), 5.0) << "a snowflake has at most five arms";
    EXPECT_EQ(s.popup.CountNumberBox()->maximum(), 5.0);
    // Fractions are cut off, not rounded: 3.9 becomes 3, and 6.7 below becomes 6. The box must
    // then show the stored 3 and not the 3.9 entered.
    s.popup.CountNumberBox()->userSetValue(3.9);
    EXPECT_EQ(s.Page().symmetry.snowflakeCount, 3);
    EXPECT_EQ(s.popup.CountNumberBox()->value(), 3.0);
    s.popup.RotationalButton()->userClick();
    s.popup.CountSlider()->userSetValue(6.7);
    EXPECT_EQ(s.Page().symmetry.rotationalCopyCount, 6);
    // Each counted kind has a count of its own, so the change made under the rotational kind
    // leaves the snowflake's 3 alone.
    EXPECT_EQ(s.Page().symmetry.snowflakeCount, 3);
    EXPECT_EQ(s.engine.calls.back(), "notify symmetry");
}

TEST(SymmetrySettingsPopupTest, ResetCentresItAndRestoreKeepsKindAndCounts) {
    Opened<SymmetrySettingsPopup> s(3000, 2000);
    s.Page().symmetry.angle = 15.0f;
    s.Page().symmetry.centerX = 100.0f;
    s.Open();
    // The middle of the 3000 by 2000 page is 1500, 1000. The reset does not replace what the
    // restore goes back to.
    s.popup.SymmetryResetButton()->userClick();
    EXPECT_EQ(s.Page().symmetry.angle, 0.0f);
    EXPECT_EQ(s.Page().symmetry.centerX, 1500.0f);
    EXPECT_EQ(s.Page().symmetry.centerY, 1000.0f);
    EXPECT_EQ(s.popup.CenterXSlider()->value(), 1500.0);
    // Unlike a new stencil shape, a new symmetry kind takes no snapshot: the restore below still
    // returns to the opening's centre of 100 and angle of 15.
    s.popup.SnowflakeButton()->userClick();
    s.popup.CountNumberBox()->userSetValue(4.0);
    s.popup.SymmetryRestoreButton()->userClick();
    EXPECT_EQ(s.Page().symmetry.centerX, 100.0f) << "the centre of the opening";
    EXPECT_EQ(s.Page().symmetry.angle, 15.0f);
    EXPECT_EQ(s.Page().symmetry.kind, SymmetryParams::kSnowflake);
    EXPECT_EQ(s.Page().symmetry.snowflakeCount, 4);
}

TEST(SymmetrySettingsPopupTest, TheClipFlipIsNotWrittenBackByTheNextChange) {
    Opened<SymmetrySettingsPopup> s(1024, 720);
    s.Open();
    // The engine flips the flag from 0 to 1 in the page's record itself, so the popup must bring
    // its own copy up to date.
    s.popup.ClipButton()->userClick();
    EXPECT_TRUE(s.popup.ClipIcon()->highlight());
    // Stores the whole symmetry record; a copy from before the click would set the clip back to 0
    // here.
    s.popup.AngleNumberBox()->userSetValue(12.5);
    EXPECT_EQ(s.Page().symmetry.limitToSector, 1);
    EXPECT_EQ(s.Page().symmetry.angle, 12.5f);
}

// ---- The user grid ----

TEST(GridCellSizeTest, UnitsConvertWithTheResolutionAndThePageSize) {
    struct Case {
        const char* what;
        std::uint32_t from, to;
        double x, y;
        bool square;
        AidPageSize page;
        double wantX, wantY;
    };
    using G = UserGridParams;
    // Conversion goes by way of the resolution: 10 mm at 100 DPI are 10 / 25.4 * 100 = 39.37 px.
    // As a fraction that is 0.03937 of the width of 1000 and 0.07874 of the height of 500. A
    // square cell takes the horizontal result for both directions, so its fraction of the height
    // is not worked out.
    const Case cases[] = {
        {"50 px to inches at 100 DPI", G::kPixels, G::kInches, 50, 50, false, {1000, 500, 100}, 0.5, 0.5},
        {"25.4 mm to inches", G::kMillimetres, G::kInches, 25.4, 25.4, false, {1000, 500, 100}, 1.0, 1.0},
        {"10 mm to percent",
         G::kMillimetres,
         G::kPageWidthFraction,
         10,
         10,
         false,
         {1000, 500, 100},
         0.03937,
         0.07874},
        {"10 mm to percent, square",
         G::kMillimetres,
         G::kPageWidthFraction,
         10,
         10,
         true,
         {1000, 500, 100},
         0.03937,
         0.03937},
        {"10 % to pixels", G::kPageWidthFraction, G::kPixels, 0.1, 0.1, false, {1000, 500, 100}, 100, 50},
        {"10 % to pixels, square",
         G::kPageWidthFraction,
         G::kPixels,
         0.1,
         0.1,
         true,
         {1000, 500, 100},
         100,
         100},
        {"an unknown unit is pixels", G::kPixels, 9, 50, 50, false, {1000, 500, 100}, 50, 50},
    };
    for (const Case& c : cases) {
        UserGridParams grid;
        grid.unit = c.from;
        grid.spacingX = c.x;
        grid.spacingY = c.y;
        grid.square = c.square ? 1 : 0;
        ConvertCellSize(grid, c.to, c.page);
        // The expected fractions are written to five decimals, so the comparison has to leave room
        // for the rest.
        EXPECT_NEAR(grid.spacingX, c.wantX, 1e-5) << c.what;
        EXPECT_NEAR(grid.spacingY, c.wantY, 1e-5) << c.what;
    }
}

TEST(GridSettingsPopupTest, TheCellSizeRangeFollowsTheUnitAndThePage) {
    Opened<GridSettingsPopup> g(2000, 1500, 300);
    g.Page().grid.unit = UserGridParams::kMillimetres;
    g.Open();
    // The largest cell is as wide as the page: 2000 px at 300 DPI are 2000 / 300 * 25.4 = 169.33
    // mm.
    EXPECT_NEAR(g.popup.GridCellSizeBox()->maximum(), 169.33, 0.005);
    EXPECT_EQ(g.popup.GridCellSizeBox()->minimum(), 0.5);
    EXPECT_EQ(g.popup.GridUnitsComboBox()->selectedIndex(), 1);
    EXPECT_EQ(g.Page().stores, 0);
}

TEST(GridSettingsPopupTest, AUnitChangeStoresTheConvertedCellWithoutARedraw) {
    Opened<GridSettingsPopup> g(1000, 500, 100);
    g.Page().grid.unit = UserGridParams::kPixels;
    g.Open();
    // The unit's own number serves as its index in the combo box.
    g.popup.GridUnitsComboBox()->userSelect(UserGridParams::kInches);
    EXPECT_EQ(g.Page().grid.unit, UserGridParams::kInches);
    // The default cell of 50 px at 100 DPI is 0.5 inch.
    EXPECT_NEAR(g.Page().grid.spacingX, 0.5, 1e-9);
    // The minimum and the step belong to the unit and must change with it; the value shown is the
    // converted one.
    EXPECT_EQ(g.popup.GridCellSizeBox()->minimum(), 0.1);
    EXPECT_EQ(g.popup.GridCellSizeBox()->stepFrequency(), 0.1);
    EXPECT_EQ(g.popup.GridCellSizeBox()->value(), 0.5);
    // The cell covers the same area of the page as before, only expressed in another unit, so
    // there is nothing to draw again.
    EXPECT_TRUE(g.engine.calls.empty());
}

TEST(GridSettingsPopupTest, ACellInPercentIsStoredAsAFraction) {
    for (const std::uint32_t unit : {UserGridParams::kMillimetres, UserGridParams::kPageWidthFraction}) {
        Opened<GridSettingsPopup> g(1000, 500, 100);
        g.Page().grid.unit = unit;
        g.Open();
        g.popup.GridCellSizeBox()->userSetValue(25.0);
        // The box shows percent while the record holds a fraction, so 25 becomes 0.25; millimetres
        // go in as entered.
        const double want = unit == UserGridParams::kPageWidthFraction ? 0.25 : 25.0;
        EXPECT_NEAR(g.Page().grid.spacingX, want, 1e-7);
        EXPECT_NEAR(g.Page().grid.spacingY, want, 1e-7);
        EXPECT_EQ(g.engine.calls, std::vector<std::string>{"notify grid"});
    }
}

TEST(GridSettingsPopupTest, DivisionsAreStoredWholeAndShownAsStored) {
    Opened<GridSettingsPopup> g(1000, 500);
    g.Open();
    // One box sets both directions, and the fraction is cut off: 4.7 is stored as 4.
    g.popup.GridDivisionsBox()->userSetValue(4.7);
    EXPECT_EQ(g.Page().grid.subdivisionsX, 4.0);
    EXPECT_EQ(g.Page().grid.subdivisionsY, 4.0);
    EXPECT_EQ(g.popup.GridDivisionsBox()->value(), 4.0);
    // An emptied box goes back to the stored 4, not to the 4.7 entered earlier.
    g.popup.GridDivisionsBox()->userSetValue(kNaN);
    EXPECT_EQ(g.popup.GridDivisionsBox()->value(), 4.0);
}

TEST(GridSettingsPopupTest, APickedColourKeepsItsOpacity) {
    Opened<GridSettingsPopup> g(1000, 500);
    g.Open();
    EXPECT_EQ(g.popup.PrimaryColorPicker()->color(), QColor(204, 0, 0, 255));
    g.popup.SecondaryColorPicker()->userSetColor(QColor(0, 255, 0, 128));
    // The picker's alpha of 128 becomes 128 / 255 = 0.502 in the record, and the opacity slider
    // shows it as 50.2 percent.
    EXPECT_NEAR(g.Page().grid.minorLineA, 0.502f, 0.0005f);
    EXPECT_EQ(g.Page().grid.minorColor.green, 1.0f);
    EXPECT_NEAR(g.popup.SecondaryOpacitySlider()->value(), 50.2, 0.05);
    g.popup.PrimaryOpacitySlider()->userSetValue(25.0);
    EXPECT_EQ(g.Page().grid.majorLineA, 0.25f);
    // The way back cuts off the fraction: 0.25 * 255 = 63.75 gives an alpha of 63.
    EXPECT_EQ(g.popup.PrimaryColorPicker()->color().alpha(), 63);
}

TEST(GridSettingsPopupTest, TheNextOpeningShowsTheNewPage) {
    Opened<GridSettingsPopup> g(1000, 500);
    g.Page().grid.subdivisionsX = 3.0;
    g.Open();
    // The page is exchanged while the popup is unloaded, so the load that follows must ask the
    // engine for the current page again instead of keeping the first one.
    g.popup.NotifyUnloaded();
    auto other = std::make_shared<FakeAidPage>();
    other->grid.subdivisionsX = 5.0;
    g.engine.page = other;
    g.popup.NotifyLoaded();
    EXPECT_EQ(g.popup.GridDivisionsBox()->value(), 5.0);
}

// Packs two reference counts into one number, the count while open times 100 plus the count after
// closing. Two holders and then one give 2 * 100 + 1 = 201; a popup that kept its page would give
// 202.
template <typename Popup>
long PageHoldersAfterClosing() {
    Opened<Popup> o(1000, 500);
    o.Open();
    // Has to be read before the unload, since the count is expected to fall with it.
    const long open = o.engine.page.use_count();
    o.popup.NotifyUnloaded();
    return open * 100 + o.engine.page.use_count();
}

TEST(DrawingAidPopupsTest, AClosedPopupHoldsNothingOfThePage) {
    // Held by the engine and the popup while open, by the engine alone once closed.
    EXPECT_EQ(PageHoldersAfterClosing<FrisketSettingsPopup>(), 201);
    EXPECT_EQ(PageHoldersAfterClosing<StencilSettingsPopup>(), 201);
    EXPECT_EQ(PageHoldersAfterClosing<SymmetrySettingsPopup>(), 201);
    EXPECT_EQ(PageHoldersAfterClosing<GridSettingsPopup>(), 201);
}

}  // namespace
}  // namespace tamborelle::pages::test
