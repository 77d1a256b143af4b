// The colour wells and the paper swatch: the pot layout as a table, the
// press and tool-tip hit tests (overlaps to the lower index), the gestures on
// a pot and what they ask of the viewer, the wells following the palette,
// the paper pots' marker and editors, and the pots' painted picture.
#include <gtest/gtest.h>

#include <memory>

#include "core/color/ColorConversions.h"
#include "core/color/THSLColor.h"
#include "gpu/GPUResources.h"
#include "overlays/dockable/DockableColorWellsTwo.h"
#include "overlays/dockable/DockablePaperSwatch.h"
#include "support/ContactScript.h"
#include "support/RecordingMaterialsViewer.h"

namespace tamborelle {
namespace {

using test::RecordingMaterialsViewer;

// The rows pin down how the strip's measures derive from its frame. For 300 x 50 with six pots:
// the radius is half the height, 25; the pitch is the diameter plus one, 51; the step spreads the
// pots over what the pitch leaves, (300 - 51) / 5 = 49.8; the first centre lies half a pitch in,
// at 25.5. A change to any one of these moves the hit tests and the tool-tip areas below with it.
TEST(PotStripLayoutTest, PotsFollowTheFrame) {
    // The fields hold the expected values for one frame. With 11.5 as radius the thickness is 3.0,
    // although 11.5 * 2 / 11 would give only 2.09, so small pots keep a minimum. The inner radius
    // is 9/11 of the radius for colour pots but the full radius for paper pots, as 20.0 in the 120
    // x 40 row shows.
    struct Row {
        DoubleRect frame;
        std::size_t count;
        bool paper;
        bool horizontal;
        double radius, thickness, pitch, step, inner, outer;
        std::vector<double> centres;  // along the strip, from the frame's start
    };
    // The frames are chosen for their edge cases. In the 40 x 40 row three pots have less room
    // than one pitch, so the step turns negative, (40 - 41) / 2 = -0.5, and the centres run
    // slightly backwards: 20.5, 20.0, 19.5. The layout must accept this without clamping the step.
    const std::vector<Row> rows = {
        {{0, 0, 174, 23}, 6, false, true, 11.5, 3.0, 24.0, 30.0, 9.409091, 14.5, {12, 42, 72, 102, 132, 162}},
        {{0, 0, 300, 50},
         6,
         false,
         true,
         25.0,
         25.0 * 2.0 / 11.0,
         51.0,
         49.8,
         25.0 * 9.0 / 11.0,
         25.0 + 50.0 / 11.0,
         {25.5, 75.3, 125.1, 174.9, 224.7, 274.5}},
        {{0, 0, 120, 40}, 3, true, true, 20.0, 3.636364, 41.0, 39.5, 20.0, 23.636364, {20.5, 60.0, 99.5}},
        // Higher than wide: top to bottom; a square frame lies along x.
        {{10, 20, 33, 194},
         6,
         false,
         false,
         11.5,
         3.0,
         24.0,
         30.0,
         9.409091,
         14.5,
         {12, 42, 72, 102, 132, 162}},
        {{0, 0, 40, 40}, 3, true, true, 20.0, 3.636364, 41.0, -0.5, 20.0, 23.636364, {20.5, 20.0, 19.5}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.frame.Width() << " x " << r.frame.Height());
        const PotStripLayout l = LayoutPotStrip(r.frame, r.count, r.paper);
        EXPECT_EQ(l.horizontal, r.horizontal);
        EXPECT_NEAR(l.radius, r.radius, 1e-6);
        EXPECT_NEAR(l.thickness, r.thickness, 1e-6);
        EXPECT_NEAR(l.pitch, r.pitch, 1e-9);
        // The step is a vector with one component in use, so that callers can add it without
        // asking for the direction. The other component must be exactly zero, which is why the
        // next check allows no tolerance.
        EXPECT_NEAR(r.horizontal ? l.stepX : l.stepY, r.step, 1e-9);
        EXPECT_EQ(r.horizontal ? l.stepY : l.stepX, 0.0);
        EXPECT_NEAR(l.innerRadius, r.inner, 1e-6);
        EXPECT_NEAR(l.outerRadius, r.outer, 1e-6);
        ASSERT_EQ(l.centres.size(), r.centres.size());
        for (std::size_t i = 0; i < r.centres.size(); ++i) {
            // The centres are absolute, so the frame's origin is taken off before comparing. The
            // row at (10, 20) would fail here if the layout ignored the origin or swapped the
            // axes.
            const double along = r.horizontal ? l.centres[i].x - r.frame.left : l.centres[i].y - r.frame.top;
            const double across = r.horizontal ? l.centres[i].y - r.frame.top : l.centres[i].x - r.frame.left;
            EXPECT_NEAR(along, r.centres[i], 1e-9) << "pot " << i;
            EXPECT_NEAR(across, l.pitch / 2.0, 1e-9);
            // A pot's rectangle reaches one unit beyond its ring on the right: 3 + 11.5 + 1 = 15.5
            // for the 23-high strip. This is the reach that the hit tests use in their expected
            // positions.
            EXPECT_NEAR(l.rects[i].right - l.centres[i].x, l.thickness + l.radius + 1.0, 1e-9);
        }
    }
}

// PotAt tests the rectangles of the layout, not the discs, and takes the first one that holds the
// point. Each rectangle includes its left edge and excludes its right edge.
TEST(PotStripLayoutTest, AnOverlapGoesToTheLowerIndexAndAGapToNone) {
    // 174 x 23: rectangles reach 15.5 from centres 30 apart, so neighbours share a pixel.
    const PotStripLayout l = LayoutPotStrip({0, 0, 174, 23}, 6, false);
    // Pot 0 covers -3.5 to 27.5 and pot 1 covers 26.5 to 57.5, so 26.6 and 27.4 lie in both and
    // must go to pot 0. At 27.5 pot 0 has ended and pot 1 takes over.
    EXPECT_EQ(PotAt(l, {27.4, 12.0}), std::optional<std::size_t>(0));
    EXPECT_EQ(PotAt(l, {26.6, 12.0}), std::optional<std::size_t>(0)) << "the overlap is pot 0's";
    EXPECT_EQ(PotAt(l, {27.5, 12.0}), std::optional<std::size_t>(1)) << "half-open on the right";
    // 300 x 23: centres 55.2 apart leave a gap that belongs to no pot.
    const PotStripLayout wide = LayoutPotStrip({0, 0, 300, 23}, 6, false);
    // With the step (300 - 24) / 5 = 55.2, pot 0 ends at 27.5 and pot 1, centred at 67.2, begins
    // at 51.7. The three points are the middle of the gap, its first position and the first
    // position after it.
    EXPECT_EQ(PotAt(wide, {40.0, 12.0}), std::nullopt);
    EXPECT_EQ(PotAt(wide, {27.5, 12.0}), std::nullopt);
    EXPECT_EQ(PotAt(wide, {51.7, 12.0}), std::optional<std::size_t>(1));
}

// PaintPot draws into a zeroed buffer, so an alpha of 0 proves that a pixel was not touched. The
// disc ends at 9.4 and the ring at 14.5 from the centre, and the sampled pixels lie inside the
// disc, within the ring and outside both.
TEST(PotPaintingTest, TheDiscTakesTheFillAndOnlyTheCurrentPotItsRing) {
    for (const bool marked : {false, true}) {
        platform::Canvas2DPixelBuffer target;
        target.width = 40;
        target.height = 40;
        // The stride counts bytes: 40 pixels of 4 bytes make 160. The buffer therefore needs 160 *
        // 40 bytes, not 40 * 40.
        target.stride = 160;
        target.pixels.assign(160 * 40, 0);
        PaintPot(target, {20.0, 20.0}, 9.4, 14.5, {1.0f, 0.0f, 0.0f, 1.0f}, nullptr, marked,
                 {1.0f, 1.0f, 1.0f, 1.0f});
        const std::uint8_t* centre = target.Row(20) + 20 * 4;  // BGRA
        EXPECT_EQ(centre[2], 255);
        EXPECT_EQ(centre[1], 0);
        EXPECT_EQ(centre[3], 255);
        // Pixel 33 has its middle at 33.5, hence 13.5 from the centre at 20. That is between 9.4
        // and 14.5 and far enough from both edges for antialiasing not to blur the 0 or 255.
        const std::uint8_t* ring = target.Row(20) + 33 * 4;  // 13.5 from the centre
        EXPECT_EQ(ring[3], marked ? 255 : 0) << (marked ? "marked" : "unmarked");
        const std::uint8_t* corner = target.Row(1) + 1 * 4;
        EXPECT_EQ(corner[3], 0);
    }
    // A paper picture replaces the fill with its greys.
    platform::Canvas2DPixelBuffer target;
    target.width = 40;
    target.height = 40;
    target.stride = 160;
    target.pixels.assign(160 * 40, 0);
    PotPaperPicture paper;
    paper.side = 40;
    paper.grey.assign(40 * 40, 100);
    // The fill stays red on purpose. If the paper were ignored, blue would read 0 and red 255;
    // equal values of 100 in both channels show that the grey came from the picture.
    PaintPot(target, {20.0, 20.0}, 20.0, 23.0, {1.0f, 0.0f, 0.0f, 1.0f}, &paper, false, {});
    const std::uint8_t* centre = target.Row(20) + 20 * 4;
    EXPECT_EQ(centre[0], 100);
    EXPECT_EQ(centre[2], 100);
}

// Both strips are tested through the same sequence as in use: a press first, then the recognised
// gesture. Each test gets a new fixture object, so the viewer's recorded calls, haptics and
// palette state don't carry over from one test to the next.
class PotStripTest : public ::testing::Test {
  protected:
    static PointerSample Press(const DoublePoint& at) {
        return test::ContactSample(3, PointerDeviceKind::Mouse, at, true, PointerEventKind::Pressed, 1000);
    }
    // A press on the pot (binding a gesture consumer), as the router would see it begin.
    static void PressPot(DockablePotStrip& strip, const DoublePoint& at) {
        // The press must be taken and must bind a real consumer, since a press between pots is
        // also taken but gets the black hole. The interaction is then cancelled, and the gesture
        // that follows still acts on the pressed pot; the tests for holding and right taps rely on
        // that, as their events carry no position. The ASSERTs leave only this helper, not the
        // test that called it.
        PointerEventConsumerRef consumer;
        ASSERT_TRUE(strip.OnPointerPressed(Press(at), consumer));
        ASSERT_TRUE(consumer);
        EXPECT_EQ(dynamic_cast<BlackHoleEventConsumer*>(consumer.get()), nullptr) << "the pot takes it";
        strip.CancelInteraction();
    }
    static platform::TappedEvent Tap(const DoublePoint& at, int count = 1) {
        platform::TappedEvent e;
        e.positionX = at.x;
        e.positionY = at.y;
        e.tapCount = count;
        return e;
    }

    // The strips are created with shared pointers to these two, and the tests go on using the
    // viewer to set state and to read what the strip asked for.
    std::shared_ptr<GPUResources> hub = std::make_shared<GPUResources>();
    std::shared_ptr<RecordingMaterialsViewer> viewer = std::make_shared<RecordingMaterialsViewer>();
};

class ColorWellsTest : public PotStripTest {
  protected:
    void SetUp() override {
        // The index is moved away from 0 before the strip is created. Otherwise the first test
        // could not tell whether creation selects the first well or merely finds it selected.
        viewer->colors->SetCurrentWellIndex(4);
        wells = DockableColorWellsTwo::Create({}, hub, viewer);
        // 174 x 23 at (100, 200), 96 DPI: pots at x = 112, 142, ... 262.
        wells->SetFrames({100, 200, 274, 223}, {100, 200, 274, 223});
    }
    // The strip starts at x = 100 and its first centre lies 12 further, with 30 from pot to pot.
    // Pot 5, for example, is at 112 + 150 = 262. The fixed y is 200 + 12, the middle across the
    // strip.
    DoublePoint Pot(std::size_t i) const { return {112.0 + 30.0 * static_cast<double>(i), 212.0}; }

    std::shared_ptr<DockableColorWellsTwo> wells;
};

// GetCellCount is asked once for each direction, and only the count along that direction is
// checked: six columns when lying, six rows when standing.
TEST_F(ColorWellsTest, CreatingTheStripMakesTheFirstWellCurrentAndShowsSixWells) {
    EXPECT_EQ(viewer->colors->GetCurrentWellIndex(), 0u);
    const auto pictures = wells->Pictures();
    ASSERT_TRUE(pictures);
    ASSERT_EQ(pictures->size(), 6u);
    EXPECT_TRUE((*pictures)[0].marked);
    EXPECT_FALSE((*pictures)[1].marked);
    int columns = 0;
    int rows = 0;
    wells->GetCellCount(true, columns, rows);
    EXPECT_EQ(columns, 6);
    wells->GetCellCount(false, columns, rows);
    EXPECT_EQ(rows, 6);
}

TEST_F(ColorWellsTest, GesturesOnAPotActOnItsWell) {
    struct Row {
        const char* gesture;
        std::size_t pot;
        bool busy;
        std::size_t current;
        std::vector<std::string> calls;
        int haptics;
    };
    // The calls are compared in order, so "selected" must come before "editor" or "fill": the well
    // becomes current first and the request then concerns the right one. The haptic tick belongs
    // to the single tap alone, even when that tap selects nothing new.
    const std::vector<Row> rows = {
        {"tap", 2, false, 2, {"selected"}, 1},
        {"tap", 0, false, 0, {}, 1},  // the current well: nothing changes, the tick plays
        {"double tap", 3, false, 3, {"selected", "editor"}, 0},
        {"hold", 5, false, 5, {"selected", "fill"}, 0},
        {"right tap", 1, false, 1, {"selected"}, 0},
        {"right tap", 1, true, 0, {}, 0},  // a busy tool keeps the well
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.gesture << " on pot " << r.pot);
        // The order of this reset matters. The well is set behind the strip's back, so Refresh has
        // to bring the marker in line, and the recorded calls are cleared only afterwards so that
        // a row sees nothing but its own gesture.
        viewer->colors->SetCurrentWellIndex(0);
        wells->Refresh();
        viewer->calls.clear();
        viewer->haptics = 0;
        viewer->busy = r.busy;
        PressPot(*wells, Pot(r.pot));
        const std::string g = r.gesture;
        if (g == "tap") {
            wells->OnTapped(Tap(Pot(r.pot)), 3, true, false);
        } else if (g == "double tap") {
            wells->OnTapped(Tap(Pot(r.pot), 2), 3, true, false);
            EXPECT_EQ(viewer->shownAt.x, Pot(r.pot).x) << "the editor opens at the tap";
        } else if (g == "hold") {
            // The holding event is given no position, so the pot can only come from the press
            // before it. The same holds for the right tap with its default event.
            platform::HoldingEvent e;
            e.state = platform::HoldingState::Started;
            wells->OnHolding(e, 3, false);
        } else {
            wells->OnRightTapped({}, 3, false);
        }
        EXPECT_EQ(viewer->colors->GetCurrentWellIndex(), r.current);
        EXPECT_EQ(viewer->calls, r.calls);
        EXPECT_EQ(viewer->haptics, r.haptics);
        // The pictures are fetched again after the gesture, because the strip publishes a new set
        // when the marker moves. A set obtained before the gesture could not show the change.
        const auto pictures = wells->Pictures();
        EXPECT_TRUE((*pictures)[r.current].marked) << "the marker follows";
    }
}

TEST_F(ColorWellsTest, SelectingIsRefusedWhileTheCurrentWellIsEditedElsewhere) {
    // The edit is begun on well 0 under another id, 8, and stays open during the tap. Leaving a
    // well while somebody edits it is refused, so the index stays 0 and the viewer hears nothing.
    // The edit is released at the end to balance the successful begin.
    ASSERT_TRUE(viewer->colors->GetWell(0)->TryBeginEdit(8));
    PressPot(*wells, Pot(2));
    wells->OnTapped(Tap(Pot(2)), 3, true, false);
    EXPECT_EQ(viewer->colors->GetCurrentWellIndex(), 0u);
    EXPECT_TRUE(viewer->calls.empty()) << "not marked modified";
    viewer->colors->GetWell(0)->ReleaseEdit(8);
}

TEST_F(ColorWellsTest, PressesBetweenPotsAreSwallowedAndOutsideTheFrameNotTaken) {
    // 300 x 23: a gap between pots 0 and 1.
    wells->SetFrames({100, 200, 400, 223}, {100, 200, 400, 223});
    PointerEventConsumerRef consumer;
    // Pot 0 is centred at 112 and ends at 127.5, pot 1 begins at 151.7, so 140 belongs to neither.
    // The strip still takes the press, with a consumer that does nothing with it, instead of
    // letting it through to whatever lies below.
    EXPECT_TRUE(wells->OnPointerPressed(Press({140.0, 212.0}), consumer));
    ASSERT_TRUE(consumer);
    EXPECT_NE(dynamic_cast<BlackHoleEventConsumer*>(consumer.get()), nullptr);
    consumer.reset();
    // Both points lie within a pot's rectangle but outside the frame: pot 0 reaches left to 96.5
    // and pot 5, centred at 388, right to 403.5. The frame must therefore be tested before the
    // pots, or presses beside the strip would be caught.
    EXPECT_FALSE(wells->OnPointerPressed(Press({99.0, 212.0}), consumer));
    EXPECT_FALSE(wells->OnPointerPressed(Press({400.0, 212.0}), consumer)) << "half-open on the right";
    // Between pots the tool tip is empty, over a small area.
    std::u16string text = u"x";
    DoubleRect area;
    ASSERT_TRUE(wells->GetToolTip({140.0, 212.0}, text, area));
    EXPECT_TRUE(text.empty());
    EXPECT_EQ(area.Width(), 8.0);
}

TEST_F(ColorWellsTest, TheToolTipTellsThePotsColour) {
    viewer->colors->GetWell(1)->SetColor(THSLColor{0.0f, 1.0f, 0.5f});  // pure red
    std::u16string text;
    DoubleRect area;
    ASSERT_TRUE(wells->GetToolTip(Pot(1), text, area));
    EXPECT_EQ(text, u"R 255 G 0 B 0");
    // The area is the pot's own rectangle, 15.5 to each side of the centre at 142, so it starts at
    // 126.5. The last line shows the rounding of a channel: 0.5 * 255 = 127.5 becomes 128.
    EXPECT_NEAR(area.left, 142.0 - 15.5, 1e-9);
    EXPECT_FALSE(wells->GetToolTip({50.0, 50.0}, text, area));
    EXPECT_EQ(ColorWellToolTip(0.0f, 0.5f, 1.0f), u"R 0 G 128 B 255");
}

TEST_F(ColorWellsTest, AColourChangeOfAWellRepublishes) {
    const auto before = wells->Pictures();
    viewer->colors->GetWell(2)->SetColor(THSLColor{2.0f / 3.0f, 1.0f, 0.5f});  // blue
    // Setting the colour is followed by an explicit notification, and it is this that reaches the
    // strip through the palette. The strip must then publish a new set of pictures, not leave the
    // old one in place.
    viewer->colors->GetWell(2)->NotifyColorChanged(nullptr, 0);  // relayed by the palette's notifier
    const auto after = wells->Pictures();
    ASSERT_NE(before, after);
    EXPECT_NEAR((*after)[2].fill.b, 1.0f, 1e-5f);
    EXPECT_NEAR((*after)[2].fill.r, 0.0f, 1e-5f);
}

// Three paper pots in a 40-high strip have the pitch 41, so the first centre is at 20.5 along and
// across. The remaining 79 are split in two steps of 39.5, which gives 60 and 99.5.
class PaperSwatchTest : public PotStripTest {
  protected:
    void SetUp() override {
        swatch = DockablePaperSwatch::Create({}, hub, viewer);
        // 120 x 40 at (0, 0): pot centres at 20.5, 60, 99.5.
        swatch->SetFrames({0, 0, 120, 40}, {0, 0, 120, 40});
        swatch->Refresh();
    }
    static DoublePoint Pot(std::size_t i) {
        constexpr double xs[3] = {20.5, 60.0, 99.5};
        return {xs[i], 20.5};
    }
    std::shared_ptr<DockablePaperSwatch> swatch;
};

TEST_F(PaperSwatchTest, ATapSelectsAndASecondTapOpensTheEditorAtThePotsCentre) {
    // The first tap only moves the selection, and only a tap on the pot that is already selected
    // opens an editor. The taps are placed off the centre, at (61, 22), so that the position (60,
    // 20.5) checked afterwards can only be the pot's centre. Both taps tick, hence two haptics.
    PressPot(*swatch, Pot(1));
    swatch->OnTapped(Tap({61.0, 22.0}), 3, true, false);
    EXPECT_EQ(viewer->papers->SelectedIndex(), 1u);
    EXPECT_TRUE(viewer->calls.empty());
    EXPECT_TRUE((*swatch->Pictures())[1].marked);
    PressPot(*swatch, Pot(1));
    swatch->OnTapped(Tap({61.0, 22.0}), 3, true, false);
    EXPECT_EQ(viewer->calls, std::vector<std::string>{"page paper 1"});
    EXPECT_EQ(viewer->shownAt.x, 60.0);
    EXPECT_EQ(viewer->shownAt.y, 20.5);
    EXPECT_EQ(viewer->haptics, 2);
    viewer->calls.clear();
    // Pot 1 is still selected here, so pot 0 again needs two taps: one to select it and one to
    // open. The calls were cleared before, and the single entry left shows that pot 0 leads to
    // another editor than pot 1.
    PressPot(*swatch, Pot(0));
    swatch->OnTapped(Tap(Pot(0)), 3, true, false);
    PressPot(*swatch, Pot(0));
    swatch->OnTapped(Tap(Pot(0)), 3, true, false);
    EXPECT_EQ(viewer->calls, std::vector<std::string>{"tool paper"});
}

// Pot 2 is used because pot 0 is the one selected at the start; had the double tap or the hold
// selected anything, the index would have changed to 2.
TEST_F(PaperSwatchTest, DoubleTapsAndHoldsDoNothing) {
    PressPot(*swatch, Pot(2));
    swatch->OnTapped(Tap(Pot(2), 2), 3, true, false);
    platform::HoldingEvent e;
    swatch->OnHolding(e, 3, false);
    EXPECT_EQ(viewer->papers->SelectedIndex(), 0u);
    EXPECT_TRUE(viewer->calls.empty());
}

TEST_F(PaperSwatchTest, TheMarkerShowsOnlyWhileTheToolUsesPaperAndNoToolPublishesNothing) {
    EXPECT_TRUE((*swatch->Pictures())[0].marked);
    // The viewer's answer has three states: true, false, and none when there is no tool. False
    // publishes pictures without a marker, while none publishes nothing at all, so the set fetched
    // before must still be the current one.
    viewer->toolUsesPaper = false;
    swatch->CurrentToolDidChange();
    for (const PotPicture& pot : *swatch->Pictures()) {
        EXPECT_FALSE(pot.marked);
    }
    const auto kept = swatch->Pictures();
    viewer->toolUsesPaper.reset();
    swatch->CurrentToolDidChange();
    EXPECT_EQ(swatch->Pictures(), kept) << "without a tool the last picture stays";
}

// The wording of the tips is left open. The test only asks that the first pot and a page paper
// have different texts and that the latter's isn't empty.
TEST_F(PaperSwatchTest, TheToolTipsNameTheToolsAndThePagesPaper) {
    std::u16string text;
    DoubleRect area;
    ASSERT_TRUE(swatch->GetToolTip(Pot(0), text, area));
    const std::u16string tools = text;
    ASSERT_TRUE(swatch->GetToolTip(Pot(2), text, area));
    EXPECT_NE(text, tools);
    EXPECT_FALSE(text.empty());
}

}  // namespace
}  // namespace tamborelle
