// The stroke preview's scales, press regions, placement and background
// choice, as tables of cases.
#include "overlays/strokepreview/StrokePreviewGeometry.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "overlays/strokepreview/StrokePreviewPath.h"

namespace tamborelle {
namespace {

// Checks the stroke preview's calculations by calling them directly, with no popup, host or GPU.
// Most tests walk a table of cases under a trace that names the failing one, and the press tests
// take their layouts from PreviewLayoutWith. Points given to those layouts are relative to the
// popup's frame, in pixels, and this constant turns the millimetre distances of the rules into
// such pixels, about 3.78 to the millimetre. The tests share no mutable state; the one that
// changes the process's locale puts it back before it ends.
constexpr double kPreviewPixelsPerMm = 96.0 / 25.4;  // device pixels per millimetre at 96 DPI

// The frame starts at (100, 100) rather than the origin, so a function that mixed window and frame
// coordinates would miss: the tests below press at points such as (424, 5), near the frame's own
// right edge.
StrokePreviewLayout PreviewLayoutWith(std::size_t presets, std::size_t current = 0, bool userPlaced = false) {
    StrokePreviewLayoutInput input;
    input.frameDips = {100.0, 100.0, 525.0, 300.0};  // 425 x 200
    input.presetCount = presets;
    input.currentPreset = current;
    input.userPlaced = userPlaced;
    return LayOutStrokePreview(input);
}

TEST(StrokePreviewSizeScale, TicksForAMaximumOf32AndScrubsAlongThem) {
    const std::vector<SizeTick> ticks = BuildSizeTicks(0.1, 32.0);
    // Must stop the test, since the loop reads five entries.
    ASSERT_GE(ticks.size(), 5u);
    const SizeTick expected[] = {{0.1, 0.0}, {6.0, 48.0}, {7.44, 68.0}, {8.0736, 88.0}, {8.98598, 108.0}};
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(ticks[i].size, expected[i].size, 1e-4);
        EXPECT_DOUBLE_EQ(ticks[i].position, expected[i].position);
    }
    // The table ends with the first tick that reaches the maximum, clamped to it.
    EXPECT_DOUBLE_EQ(ticks.back().size, 32.0);
    // Together with the line above, this means exactly one tick reaches the maximum if the sizes
    // rise.
    EXPECT_LT(ticks[ticks.size() - 2].size, 32.0);

    struct SizeScrubCase {
        double start;
        double dx;
        double size;
    };
    const SizeScrubCase scrubs[] = {
        {14.0, 1000.0, 32.0},                  // far right: the maximum
        {0.1, -50.0, 0.1},                     // left of the smallest size stays at it
        {3.05, 8.0, 3.05 + 8.0 * 5.9 / 48.0},  // below 6: about a unit per 8 DIPs
        {6.0, 20.0, 7.44},                     // above 6: a tick per 20 DIPs
        {6.0, 10.0, (6.0 + 7.44) / 2.0},       // halfway between two ticks
    };
    for (const SizeScrubCase& s : scrubs) {
        SCOPED_TRACE(::testing::Message() << "from " << s.start << " by " << s.dx);
        // A scrub goes from size to position, adds the movement and goes back to a size. From 3.05
        // the offset is (3.05 - 0.1) / 5.9 * 48 = 24; 8 more make 32, which is 0.1 + 32 * 5.9 /
        // 48, about 4.03. From 6 the offset is 48, and 10 more land midway to the tick at 68,
        // giving 6.72.
        const double offset = SizeScrubOffset(ticks, s.start);
        EXPECT_NEAR(SizeAtScrubPosition(ticks, offset + s.dx, 0.1, 32.0), s.size, 1e-3);
    }
}

TEST(StrokePreviewSizeScale, AMaximumThatIsNoNumberOrTooSmallGivesABoundedTableAndARisingCurve) {
    // 0.05 is finite and positive but lies below the smallest size of 0.1, which would leave the
    // scale no range.
    const float bad[] = {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(),
                         0.05f, -3.0f};
    for (const float maximum : bad) {
        SCOPED_TRACE(maximum);
        EXPECT_EQ(UsableMaximumSize(maximum), kStrokePreviewDefaultMaximum);
        // The raw maximum goes in, not the usable one, so the table builder has to replace it by
        // itself. Ticks compared with infinity or NaN would never reach their end.
        const std::vector<SizeTick> ticks = BuildSizeTicks(0.1, maximum);
        EXPECT_DOUBLE_EQ(ticks.back().size, kStrokePreviewDefaultMaximum);
    }
    // A huge but finite maximum ends the table at its cap.
    const std::vector<SizeTick> huge = BuildSizeTicks(0.1, 1e30);
    EXPECT_EQ(huge.size(), kStrokePreviewMaxTicks);
    for (const SizeTick& t : huge) {
        EXPECT_TRUE(std::isfinite(t.size));
    }
    // A maximum below 250 never gives a size above it, and the curve rises.
    for (const float maximum : {32.0f, 6.0f, 249.0f}) {
        SCOPED_TRACE(maximum);
        ResponseCurve curve;
        BuildSizeCurve(curve, maximum);
        float previous = 0.0f;
        for (int i = 0; i <= 100; ++i) {
            const float size = SizeAtSliderPosition(curve, static_cast<float>(i) / 100.0f, maximum);
            EXPECT_LE(size, maximum);
            // Equal neighbours pass; what may not happen is a size that falls as the slider moves
            // up.
            EXPECT_GE(size, previous);
            previous = size;
        }
        EXPECT_FLOAT_EQ(SizeAtSliderPosition(curve, 1.0f, maximum), maximum);
    }
}

TEST(StrokePreviewSizeScale, TheSliderCurveOfAMaximumOf1000) {
    ResponseCurve curve;
    BuildSizeCurve(curve, 1000.0f);
    // The curve takes a size and gives a slider position. Sizes from 250 to 1000 share the last
    // quarter, so 260 lies at 0.75 + 0.25 * 10 / 750, about 0.7533. The lower half runs evenly
    // from 0.1 to 100, which puts their midpoint, 50.05, at 0.25.
    EXPECT_NEAR(curve.Evaluate(260.0f), 0.75 + 0.25 * 10.0 / 750.0, 1e-6);
    EXPECT_NEAR(curve.Evaluate(100.0f), 0.5, 1e-6);
    EXPECT_NEAR(curve.Evaluate(50.05f), 0.25, 1e-6);
    // The inverse direction, from position back to size.
    EXPECT_NEAR(SizeAtSliderPosition(curve, 0.75f, 1000.0f), 250.0f, 1e-3);
    EXPECT_FLOAT_EQ(SizeAtSliderPosition(curve, 0.0f, 1000.0f), 0.1f);
}

TEST(StrokePreviewFlow, ScrubbingUpRaisesItWithinItsRange) {
    // Up is negative y, and a DIP is worth 0.005 of flow: 198 DIPs add 0.99 to 0.01 and just reach
    // 1. Further up stays at 1, and downwards the flow stops at 0.01, not at 0.
    EXPECT_FLOAT_EQ(AccumulationAfterScrub(0.01f, -198.0), 1.0f);
    EXPECT_FLOAT_EQ(AccumulationAfterScrub(0.01f, -400.0), 1.0f);
    EXPECT_FLOAT_EQ(AccumulationAfterScrub(0.01f, 50.0), 0.01f);
    EXPECT_NEAR(AccumulationAfterScrub(0.5f, -20.0), 0.6f, 1e-6);
}

TEST(StrokePreviewFlow, DigitKeysAloneAndInPairs) {
    struct DigitKey {
        int digit;
        double at;
    };
    struct DigitCase {
        const char* name;
        std::vector<DigitKey> keys;
        std::vector<float> after;  // the flow after each key
    };
    // A lone digit means tenths, with 0 standing for 1.0. A second digit typed soon enough turns
    // the pair into a percentage, so 2 then 5 is 25 % and 0 then 5 is 5 %. The cases place the
    // time limit between 0.3 and 0.5 seconds.
    const DigitCase cases[] = {
        {"one digit", {{7, 0.0}}, {0.7f}},
        {"zero alone is full flow", {{0, 0.0}}, {1.0f}},
        {"two digits 0.3 s apart combine", {{2, 0.0}, {5, 0.3}}, {0.2f, 0.25f}},
        {"two digits 0.5 s apart stay apart", {{2, 0.0}, {5, 0.5}}, {0.2f, 0.5f}},
        {"zero then five", {{0, 0.0}, {5, 0.1}}, {1.0f, 0.05f}},
        {"a second zero adds nothing", {{5, 0.0}, {0, 0.1}}, {0.5f, 0.5f}},
        {"one then zero", {{1, 0.0}, {0, 0.1}}, {0.1f, 0.1f}},
        {"a third digit starts over", {{2, 0.0}, {5, 0.1}, {7, 0.2}}, {0.2f, 0.25f, 0.7f}},
    };
    for (const DigitCase& c : cases) {
        SCOPED_TRACE(c.name);
        AccumulationDigits digits;
        // No case expects 0.33, so a key that left the flow untouched would show.
        float flow = 0.33f;
        for (std::size_t i = 0; i < c.keys.size(); ++i) {
            flow = digits.Type(c.keys[i].digit, flow, 100.0 + c.keys[i].at);
            EXPECT_NEAR(flow, c.after[i], 1e-6) << "after key " << i;
        }
    }
    // A press in between ends the pair.
    AccumulationDigits digits;
    float flow = digits.Type(2, 1.0f, 10.0);
    // Without the reset, the keys at 10.0 and 10.2 would pair up and give 0.25.
    digits.Reset(10.1);
    EXPECT_NEAR(digits.Type(5, flow, 10.2), 0.5f, 1e-6);
}

TEST(StrokePreviewPresses, SlidersAreHitWithin3MmAndPreferSizeThenFlowOverOpacity) {
    const StrokePreviewLayout l = PreviewLayoutWith(1);
    const SliderSegment& flow = l.sliders[1];
    const double midY = (flow.start.y + flow.end.y) / 2.0;
    struct SliderCase {
        const char* name;
        DoublePoint p;
        // Sliders are numbered from 1 in the result: 1 size, 2 flow, 3 opacity, and 0 for none.
        // The layout's array counts from 0, so the result is one more than the index.
        int slider;
        StrokePreviewRegion region;
    };
    const SliderCase cases[] = {
        {"on the flow slider", {flow.start.x, midY}, 2, StrokePreviewRegion::Slider},
        {"2 mm right of the flow slider",
         {flow.start.x + 2.0 * kPreviewPixelsPerMm, midY},
         2,
         StrokePreviewRegion::Slider},
        {"4 mm right of the flow slider",
         {flow.start.x + 4.0 * kPreviewPixelsPerMm, midY},
         0,
         StrokePreviewRegion::Body},
        {"on the opacity slider", {l.sliders[2].start.x, midY}, 3, StrokePreviewRegion::Slider},
        {"on the size slider",
         {l.sliders[0].start.x + 50.0, l.sliders[0].start.y},
         1,
         StrokePreviewRegion::Slider},
    };
    for (const SliderCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HitTestSliders(l, c.p), c.slider);
        EXPECT_EQ(RegionAt(l, c.p), c.region);
    }
    // Hand-made segments: a tie between size and flow goes to size, and the
    // opacity slider wins only when strictly nearest.
    StrokePreviewLayout tie;
    tie.twoMm = 10.0;
    tie.sliders[0] = {{0.0, 0.0}, {100.0, 0.0}};
    tie.sliders[1] = {{0.0, 10.0}, {100.0, 10.0}};
    tie.sliders[2] = {{0.0, -10.0}, {100.0, -10.0}};
    // At y 5 both size and flow are 5 away, and size wins. At 7 flow is nearer, 3 against 7. At -5
    // size and opacity tie and size wins again; at -6 opacity is nearer, 4 against 6. The last
    // point is 50 from the nearest slider and hits none.
    EXPECT_EQ(HitTestSliders(tie, {50.0, 5.0}), 1);
    EXPECT_EQ(HitTestSliders(tie, {50.0, 7.0}), 2);
    EXPECT_EQ(HitTestSliders(tie, {50.0, -5.0}), 1);
    EXPECT_EQ(HitTestSliders(tie, {50.0, -6.0}), 3);
    EXPECT_EQ(HitTestSliders(tie, {50.0, -60.0}), 0);
}

TEST(StrokePreviewPresses, DotsUpTo16ALineFrom17AndTheirPicks) {
    const StrokePreviewLayout one = PreviewLayoutWith(1);
    // A single preset leaves nothing to choose, so neither dots nor a line appear.
    EXPECT_TRUE(one.dots.empty());
    EXPECT_FALSE(one.presetLine);

    const StrokePreviewLayout sixteen = PreviewLayoutWith(16, 3);
    ASSERT_EQ(sixteen.dots.size(), 16u);
    EXPECT_FALSE(sixteen.presetLine);
    const double dotTop = sixteen.dotHits.front().top;
    // A press no higher than 4 px above the dots' top is in the band.
    EXPECT_TRUE(InPresetBand(sixteen, {sixteen.dots[5].x, dotTop - 3.0}));
    EXPECT_FALSE(InPresetBand(sixteen, {sixteen.dots[5].x, dotTop - 5.0}));
    for (std::size_t j = 0; j < 16; ++j) {
        EXPECT_EQ(PresetAtPoint(sixteen, {sixteen.dots[j].x + 1.0, dotTop}), j);
    }
    // At the dots' height but beside them, there is no preset to pick. Being in the band therefore
    // does not guarantee an index.
    EXPECT_EQ(PresetAtPoint(sixteen, {1.0, dotTop}), std::nullopt);

    const StrokePreviewLayout seventeen = PreviewLayoutWith(17, 16);
    EXPECT_TRUE(seventeen.dots.empty());
    ASSERT_TRUE(seventeen.presetLine);
    EXPECT_DOUBLE_EQ(seventeen.lineKnob.x, seventeen.line.end.x);  // knob at index / 16

    const StrokePreviewLayout forty = PreviewLayoutWith(40);
    ASSERT_TRUE(forty.presetLine);
    const SliderSegment& line = forty.line;
    for (const double t : {0.0, 0.25, 0.5, 0.51, 1.0}) {
        SCOPED_TRACE(t);
        const DoublePoint p{line.start.x + t * (line.end.x - line.start.x), line.start.y + 1.0};
        EXPECT_TRUE(InPresetBand(forty, p));
        // The position is rounded to the nearest of the indices 0 to 39, halves upwards: 0.25
        // gives 9.75 and so 10, 0.5 gives 19.5 and so 20, and 0.51 gives 19.89, also 20. The
        // line's end is 39, never 40.
        EXPECT_EQ(PresetAtPoint(forty, p), static_cast<std::size_t>(std::floor(39.0 * t + 0.5)));
    }
    EXPECT_FALSE(InPresetBand(forty, {line.start.x, line.start.y - forty.dotRadius - 3.0}));
}

TEST(StrokePreviewPresses, ABodyScrubLocksToAnAxisAfter10Dips) {
    // The 10 DIPs count along an axis, not along the diagonal: this movement is about 12.7 long
    // and still locks nothing.
    EXPECT_EQ(ScrubAxisIsVertical({9.0, -9.0}), std::nullopt);
    EXPECT_EQ(ScrubAxisIsVertical({10.0, 3.0}), false);
    EXPECT_EQ(ScrubAxisIsVertical({2.0, -10.0}), true);
    EXPECT_EQ(ScrubAxisIsVertical({-10.0, 10.0}), true);  // a tie is vertical
}

TEST(StrokePreviewPresses, TheCloseBoxOnlyWhenUserPlacedAndTheStripBesideIt) {
    const StrokePreviewLayout docked = PreviewLayoutWith(1);
    EXPECT_TRUE(docked.closeBox.IsEmpty());
    // With no close box the strip runs on to the right edge, here one pixel short of 425.
    EXPECT_EQ(RegionAt(docked, {424.0, 5.0}), StrokePreviewRegion::DragStrip);
    const StrokePreviewLayout placed = PreviewLayoutWith(1, 0, true);
    EXPECT_NEAR(placed.closeBox.Width(), 3.0 * kPreviewPixelsPerMm, 1e-9);
    EXPECT_EQ(RegionAt(placed, {placed.closeBox.Center().x, placed.closeBox.Center().y}),
              StrokePreviewRegion::CloseBox);
    EXPECT_EQ(RegionAt(placed, {placed.closeBox.left - 1.0, 5.0}), StrokePreviewRegion::DragStrip);
}

TEST(StrokePreviewPlacement, DockedAboveTheAnchorAndPulledBackIntoTheWindow) {
    const DoubleRect docked = DockedStrokePreviewFrame(500.0, 700.0, 425.0, 0.0);
    // The second argument is the anchor's top, on which the popup's bottom edge rests. The frame
    // spans 287.5 to 712.5 across and 500 to 700 down.
    EXPECT_DOUBLE_EQ(docked.bottom, 700.0);
    EXPECT_DOUBLE_EQ(docked.Height(), 200.0);
    EXPECT_DOUBLE_EQ(docked.Center().x, 500.0);

    struct PlacementCase {
        const char* name;
        double dpi;
        DoublePoint origin;
        DoublePoint expected;  // DIPs
    };
    // A 1000 x 800 pixel window and a frame 200 DIPs wide.
    const PlacementCase cases[] = {
        {"inside stays", 96.0, {300.0, 300.0}, {300.0, 300.0}},
        {"far right: top centre 60 px from the edge", 96.0, {5000.0, 300.0}, {1000.0 - 60.0 - 100.0, 300.0}},
        {"above the top: its top on the window's", 96.0, {300.0, -400.0}, {300.0, 0.0}},
        {"far left", 96.0, {-900.0, 300.0}, {30.0 - 100.0, 300.0}},
        {"below the bottom", 96.0, {300.0, 5000.0}, {300.0, 800.0 - 60.0 - 30.0}},
        {"at 192 DPI the clamp is in pixels", 192.0, {5000.0, 300.0}, {(1000.0 - 60.0 - 200.0) / 2.0, 300.0}},
    };
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The clamp holds the frame's top centre, not the whole frame, so part of it may hang
        // outside. At the far right the centre stops at 940 and the left edge at 840; at the far
        // left the centre stops at 30 and the left edge at -70. At 192 DPI the frame is 400 pixels
        // wide, so its left edge stops at 740 pixels, which is 370 DIPs.
        const DoublePoint o = ClampUserOrigin(c.origin, 200.0, c.dpi, 1000.0, 800.0);
        EXPECT_NEAR(o.x, c.expected.x, 1e-9);
        EXPECT_NEAR(o.y, c.expected.y, 1e-9);
    }
}

TEST(StrokePreviewBackgroundChoice, ByToolSettingPresetAndColour) {
    using B = StrokePreviewBackground;
    struct BackgroundCase {
        const char* name;
        int setting;
        ToolType tool;
        float resaturation;
        float bleed;
        unsigned mode;
        float grey;  // the brush colour, a grey
        B expected;
    };
    // The order of the rules shows where they conflict. The eraser wins over a setting of circles
    // and over mixing values; mixing, by the blender, resaturation, bleed or mode, wins over a
    // light or dark setting; only then does the setting count. The brush colour matters just for
    // the automatic setting.
    const BackgroundCase cases[] = {
        {"automatic, dark colour", 0, ToolType::Brush, 1.0f, 0.0f, 0, 0.2f, B::Light},
        {"automatic, near white", 0, ToolType::Brush, 1.0f, 0.0f, 0, 0.95f, B::Dark},
        {"automatic, near white, other mode", 0, ToolType::Brush, 1.0f, 0.0f, 40, 0.95f, B::Light},
        {"light stays light for white", 1, ToolType::Brush, 1.0f, 0.0f, 0, 0.95f, B::Light},
        {"dark", 2, ToolType::Pencil, 1.0f, 0.0f, 0, 0.2f, B::Dark},
        {"circles", 3, ToolType::Brush, 1.0f, 0.0f, 0, 0.2f, B::ColourCircles},
        {"the eraser is always dark", 3, ToolType::Eraser, 0.5f, 0.5f, 7, 0.2f, B::Dark},
        {"the blender mixes", 1, ToolType::Blender, 1.0f, 0.0f, 0, 0.2f, B::ColourCircles},
        {"resaturation below 1", 1, ToolType::Brush, 0.5f, 0.0f, 0, 0.2f, B::ColourCircles},
        {"bleed", 2, ToolType::Brush, 1.0f, 0.3f, 0, 0.2f, B::ColourCircles},
        {"a wet paint mode", 1, ToolType::Brush, 1.0f, 0.0f, 28, 0.2f, B::ColourCircles},
    };
    for (const BackgroundCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ChooseStrokePreviewBackground(c.setting, c.tool, c.resaturation, c.bleed, c.mode, c.grey,
                                                c.grey, c.grey),
                  c.expected);
    }
}

TEST(StrokePreviewText, ValueLabelsTruncateAndFileNumbersUseDotsInAnyLocale) {
    // Rounding would give 12.4.
    EXPECT_EQ(StrokePreviewValueText("Size", 12.37, false), "Size: 12.3");
    // 0.45f is slightly below 0.45, so plain truncation of its percentage, worked out in double,
    // would read 44.9.
    EXPECT_EQ(StrokePreviewValueText("Flow", 0.45f, true), "Flow: 45.0 %");
    EXPECT_EQ(StrokePreviewValueText("Opacity", 1.0, true), "Opacity: 100.0 %");

    // Copied into a string because a later setlocale call may overwrite the text the pointer
    // refers to.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    // A failed call leaves the locale as it was, so the skip has nothing to restore.
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) {
        GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed";
    }
    char formatted[32];
    // The control: it proves the comma locale was in force while the file's numbers were
    // formatted.
    std::snprintf(formatted, sizeof formatted, "%.17g", 0.5);
    const std::string c = formatted;
    const std::string ours = FormatDoubleForFile(100.25);
    const std::string exact = FormatDoubleForFile(0.1);
    // Restored before the checks, and needed by the last one: std::stod follows the locale too and
    // would stop at the dot of 0.1 under a comma locale.
    std::setlocale(LC_ALL, previous.c_str());
    EXPECT_EQ(c, "0,5");        // the C library follows the locale...
    EXPECT_EQ(ours, "100.25");  // ...the file's numbers do not
    EXPECT_EQ(std::stod(exact), 0.1);
}

TEST(StrokePreviewPath, NinetyThreeSamplesThroughTheTellingRowsFitIntoTheFrame) {
    const std::vector<StrokePreviewPoint>& points = StrokePreviewPoints();
    // Row 92, read below, is the last of the 93, so a shorter path must end the test here.
    ASSERT_EQ(points.size(), kStrokePreviewSampleCount);
    struct TellingRow {
        std::size_t i;
        double x;
        double y;
        float pressure;
    };
    const TellingRow rows[] = {{0, 2.3441, 10.1599, 0.0676},
                               {42, 146.2850, 0.0114, 0.5578},
                               {69, 247.7080, 24.6194, 0.9998},
                               {92, 332.6550, 12.7710, 0.2222}};
    for (const TellingRow& r : rows) {
        SCOPED_TRACE(r.i);
        EXPECT_NEAR(points[r.i].x, r.x, 1e-9);
        EXPECT_NEAR(points[r.i].y, r.y, 1e-9);
        EXPECT_NEAR(points[r.i].pressure, r.pressure, 1e-6);
    }
    const std::vector<PointerSample> fitted = FitStrokePreviewPath(425.0, 200.0, 212.5, 100.0);
    ASSERT_EQ(fitted.size(), kStrokePreviewSampleCount);
    // One press, moves in contact and one release let the samples be replayed as a single pen
    // stroke.
    EXPECT_EQ(fitted.front().Data.EventKind, PointerEventKind::Pressed);
    EXPECT_EQ(fitted.back().Data.EventKind, PointerEventKind::Released);
    EXPECT_EQ(fitted[40].Data.EventKind, PointerEventKind::ContactMove);
    double left = 1e9;
    double right = -1e9;
    for (const PointerSample& s : fitted) {
        left = std::min(left, s.Data.Position.x);
        right = std::max(right, s.Data.Position.x);
        // The path may reach half of 27.5361 to either side of the centre, here from about 86.23
        // to 113.77.
        EXPECT_GE(s.Data.Position.y, 100.0 - 27.5361 / 2.0 - 1e-9);
        EXPECT_LE(s.Data.Position.y, 100.0 + 27.5361 / 2.0 + 1e-9);
    }
    // 70 % of the width, centred.
    EXPECT_NEAR(right - left, 425.0 * 0.7 * 332.6550 / 337.738, 1.0);
    // The left edge is 212.5 - 148.75 = 63.75. The span checked above is about 293.0 rather than
    // the full 297.5, because the samples reach x 332.655 of the 337.738 that is scaled to 70 %.
    EXPECT_NEAR(left, 212.5 - 425.0 * 0.35, 1e-9);  // sample 1 lies at x 0
}

}  // namespace
}  // namespace tamborelle
