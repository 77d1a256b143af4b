// The bucket and the magic eraser on a real page: the region, the selection
// and the undo step against CPU references, at zooms on both sides of 8.
#include "tools/SeedFillTools.h"

#include "tools/OneShotFixture.h"

namespace tamborelle::testing {
namespace {

// Presses the bucket or the magic eraser once on a real page and checks the resulting pixels, undo
// records and statistics against references computed on the CPU. The tests write a byte picture to
// the current layer, build a tool over the fixture's viewer, graphics and one-shot fakes, press
// through a fake view, and read the layer back. Those fakes are shared by tool and test, so a test
// steers the tool by changing their fields before the call that reads them. Loops over cases call
// Restart between rounds, because counters and layers must start afresh for the expected numbers
// to hold.
constexpr Rgba kWhite{255, 255, 255, 255};
constexpr Rgba kBlack{0, 0, 0, 255};
constexpr Rgba kLightGray{230, 230, 230, 255};  // within the default colour tolerance of white
constexpr Rgba kClear{0, 0, 0, 0};
// As bytes, 0.2, 0.4 and 0.6 of 255 are 51, 102 and 153; this must change together with the
// default paletteColor of FakeViewer.
constexpr Rgba kPaletteRgba{51, 102, 153, 255};  // the fake palette's colour
constexpr LongRect kFrame{20, 10, 70, 54};
// The centre of pixel (45, 32). It lies inside kFrame but outside the gray block, which starts at
// (28, 18) and ends at (36, 24), so a fill starts on white and has to spread into the gray.
constexpr DoublePoint kInside{45.5, 32.5};

class SeedFillToolsTest : public OneShotToolTest {
  protected:
    std::shared_ptr<SeedFillTool> Make(bool eraser) {
        std::shared_ptr<SeedFillTool> tool;
        if (eraser) {
            tool = MagicEraserTool::Make(viewer_, graphics_, oneShot_, HubReference());
        } else {
            tool = BucketTool::Make(viewer_, graphics_, oneShot_, HubReference());
        }
        // With smoothing off a pixel is either filled or left alone, which is what Expected
        // computes; soft borders would not match it.
        tool->SetSmoothEdges(false);
        return tool;
    }
    // White, a black frame, and a light gray block inside it.
    static std::vector<Rgba> FramedPicture(LongRect frame = kFrame) {
        std::vector<Rgba> pixels = Solid(kWhite);
        Frame(pixels, frame, kBlack);
        Block(pixels, LongRect{frame.left + 8, frame.top + 8, frame.left + 16, frame.top + 14}, kLightGray);
        return pixels;
    }
    // The region around the seed: pixels not black, 4-connected.
    static std::vector<bool> Region(const std::vector<Rgba>& pixels, LongPoint seed) {
        // Reducing the picture to two colours makes the gray block count as white, so the
        // reference region includes it without needing a tolerance of its own.
        std::vector<Rgba> classes = pixels;
        for (Rgba& p : classes) {
            p = p == kBlack ? kBlack : kWhite;
        }
        return ReferenceRegion(classes, seed);
    }
    // Changes a pixel only if it is in the region and its selection byte is exactly 255; a null
    // selection limits nothing. Partly selected pixels keep their old colour here, so the helper
    // suits only selections made of whole pixels.
    static std::vector<Rgba> Expected(const std::vector<Rgba>& before, const std::vector<bool>& region,
                                      const std::vector<std::uint8_t>* selection, Rgba inside) {
        std::vector<Rgba> want = before;
        for (std::size_t i = 0; i < want.size(); ++i) {
            if (region[i] && (selection == nullptr || (*selection)[i] == 255)) {
                want[i] = inside;
            }
        }
        return want;
    }
};

TEST_F(SeedFillToolsTest, FillsTheRegionInsideTheSelectionAndUndoesExactly) {
    struct Case {
        const char* name;
        bool eraser;
        double zoom;
        bool selection;
    };
    // Each tool runs at a zoom below 8 and at one above it, and both with and without a selection,
    // since the result must not depend on how the page is shown.
    const Case cases[] = {
        {"bucket, zoom 4", false, 4.0, false},
        {"bucket, zoom 10, selection", false, 10.0, true},
        {"bucket, zoom 0.5, selection", false, 0.5, true},
        {"magic eraser, zoom 4, selection", true, 4.0, true},
        {"magic eraser, zoom 12", true, 12.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (&c != &cases[0]) {
            Restart();
        }
        const std::shared_ptr<PixelLayer> layer = CurrentLayer();
        const std::vector<Rgba> before = FramedPicture();
        WriteLayer(*layer, before);
        std::vector<std::uint8_t> selection;
        if (c.selection) {
            // Holds the seed (45, 32) but cuts through the framed area: the part to the right of
            // column 50 and the part above row 20 belong to the region and must still keep their
            // colours.
            selection = SelectRect(LongRect{10, 20, 50, 60});
        }
        // Read after the picture and the selection are in place, so only what the press itself
        // records is counted.
        const std::size_t records = page_->GetUndoSupervisor()->RecordCount();
        EditStatistics counted = page_->Statistics();
        // Exactly one counter may move, 16 for the eraser and 14 for the bucket; comparing the
        // whole statistics later also catches a stray increment elsewhere.
        counted.Increment(c.eraser ? 16 : 14);

        const auto view = std::make_shared<FakeCanvasView>(1, c.zoom);
        const std::shared_ptr<SeedFillTool> tool = Make(c.eraser);
        PointerEventConsumerRef out;
        EXPECT_EQ(tool->Press(ContactAt(view, kInside), out), SeedFillOutcome::Filled);
        ASSERT_NE(out, nullptr) << "the rest of the gesture is swallowed";
        // The fill is complete when Press returns, so the tool must not look busy while the
        // consumer in out handles the rest of the gesture.
        EXPECT_FALSE(tool->IsInteracting());

        const std::vector<bool> region = Region(before, LongPoint{45, 32});
        const std::vector<Rgba> want =
            Expected(before, region, c.selection ? &selection : nullptr, c.eraser ? kClear : kPaletteRgba);
        // One step of rounding between the palette's floats and the bytes.
        ExpectPixelsNear(ReadLayer(*layer), want, 1);
        EXPECT_EQ(page_->GetUndoSupervisor()->RecordCount(), records + 1);
        EXPECT_EQ(page_->Statistics(), counted);
        EXPECT_EQ(oneShot_->paletteUpdates, 1);

        ASSERT_TRUE(Undo());
        // A tolerance of 0, unlike the 1 allowed after the fill: undo has to bring back the very
        // same bytes.
        ExpectPixelsNear(ReadLayer(*layer), before, 0);
    }
}

// NotTaken leaves out empty, while Swallowed hands out a consumer although nothing is painted. In
// both cases the page and its undo records must stay as they were.
TEST_F(SeedFillToolsTest, PressesItMustNotActOnAreRefusedOrSwallowed) {
    struct Case {
        const char* name;
        DoublePoint page;
        bool left;
        std::function<void(FakeViewer&, FakeOneShotViewer&)> arrange;
        SeedFillOutcome outcome;
    };
    const auto none = [](FakeViewer&, FakeOneShotViewer&) {};
    // Columns run from 0 to kWidth - 1, so x = kWidth is already the first position outside on the
    // right.
    const Case cases[] = {
        {"right button", kInside, false, none, SeedFillOutcome::NotTaken},
        {"a tool at work", kInside, true, [](FakeViewer& v, FakeOneShotViewer&) { v.toolBusy = true; },
         SeedFillOutcome::NotTaken},
        {"preserve transparency", kInside, true,
         [](FakeViewer&, FakeOneShotViewer& o) { o.preserveTransparency = true; }, SeedFillOutcome::NotTaken},
        {"no journal", kInside, true, [](FakeViewer&, FakeOneShotViewer& o) { o.journal.reset(); },
         SeedFillOutcome::Swallowed},
        {"no such page", kInside, true, [](FakeViewer&, FakeOneShotViewer& o) { o.pageId = 999; },
         SeedFillOutcome::Swallowed},
        // Truncation toward zero would make these column or row 0.
        {"just left of the page", {-0.9, 20.0}, true, none, SeedFillOutcome::Swallowed},
        {"just above the page", {10.0, -0.5}, true, none, SeedFillOutcome::Swallowed},
        {"right of the page", {double(kWidth), 20.0}, true, none, SeedFillOutcome::Swallowed},
        {"below the page", {10.0, double(kHeight) + 0.25}, true, none, SeedFillOutcome::Swallowed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (&c != &cases[0]) {
            Restart();
        }
        const std::shared_ptr<PixelLayer> layer = CurrentLayer();
        const std::vector<Rgba> before = Solid(kWhite);
        WriteLayer(*layer, before);
        const std::size_t records = page_->GetUndoSupervisor()->RecordCount();
        // Runs before the tool is built and pressed. Resetting the journal here affects only the
        // one-shot fake; the test still reaches the page through page_.
        c.arrange(*viewer_, *oneShot_);

        const std::shared_ptr<SeedFillTool> tool = Make(false);
        const auto view = std::make_shared<FakeCanvasView>(1, 2.0);
        PointerEventConsumerRef out;
        EXPECT_EQ(tool->Press(ContactAt(view, c.page, c.left), out), c.outcome);
        EXPECT_EQ(out != nullptr, c.outcome != SeedFillOutcome::NotTaken);
        EXPECT_FALSE(tool->IsInteracting());
        EXPECT_EQ(page_->GetUndoSupervisor()->RecordCount(), records);
        ExpectPixelsNear(ReadLayer(*layer), before, 0);
    }
}

TEST_F(SeedFillToolsTest, SamplingAllLayersStopsAtLinesOfAnotherLayer) {
    const std::shared_ptr<PixelLayer> bottom = CurrentLayer();
    const std::vector<Rgba> picture = FramedPicture();
    WriteLayer(*bottom, picture);
    std::uint64_t id = 0;
    std::uint64_t position = 0;
    ASSERT_TRUE(journal_->AddLayer(page_, id, u"top", position, nullptr, Ctx()));
    // The added layer has become the current one, so it is the layer the tool paints on.
    const std::shared_ptr<PixelLayer> top = CurrentLayer();
    ASSERT_NE(top, bottom);

    const std::shared_ptr<SeedFillTool> tool = Make(false);
    tool->SetSampleAllLayers(true);
    DoublePoint centre;
    // Starts at 1 so that the 0 expected below must have been written by the tool.
    float radius = 1.0f;
    tool->GetCursorCircle({5.0, 5.0}, centre, radius, 1.0f);
    EXPECT_EQ(radius, 0.0f) << "no cursor circle while sampling all layers";
    EXPECT_FALSE(tool->TracksHover(PointerSample{}));

    PointerEventConsumerRef out;
    const auto view = std::make_shared<FakeCanvasView>(1, 3.0);
    ASSERT_EQ(tool->Press(ContactAt(view, kInside), out), SeedFillOutcome::Filled);
    // The boundary comes from the picture on the bottom layer but the paint lands on the empty top
    // one, hence a clear base with the region of the other picture.
    ExpectPixelsNear(ReadLayer(*top),
                     Expected(Solid(kClear), Region(picture, {45, 32}), nullptr, kPaletteRgba), 1);
    ExpectPixelsNear(ReadLayer(*bottom), picture, 0);

    // The magic eraser reads the composite as it is now, not as it was when
    // its CPU copy was last made: the top layer grows after that copy.
    ASSERT_TRUE(Undo());
    std::vector<Rgba> band = Solid(kClear);
    Block(band, LongRect{0, 0, 24, kHeight}, kPaletteRgba);
    WriteLayer(*top, band);
    // Makes the CPU copy while the band is 24 columns wide. The band then grows to 48, so an
    // eraser working from that copy would leave columns 24 to 47 behind.
    ASSERT_NE(journal_->GetSamplingImage(page_, Ctx(), true), nullptr);
    Block(band, LongRect{0, 0, 48, kHeight}, kPaletteRgba);
    WriteLayer(*top, band);
    const std::shared_ptr<SeedFillTool> eraser = Make(true);
    eraser->SetSampleAllLayers(true);
    PointerEventConsumerRef second;
    ASSERT_EQ(eraser->Press(ContactAt(view, {10.5, 10.5}), second), SeedFillOutcome::Filled);
    ExpectPixelsNear(ReadLayer(*top), Solid(kClear), 0);
    WriteLayer(*top, Solid(kClear));

    // The picture below changes after the composite was read: the next fill
    // reads the composite as it is now.
    const LongRect moved{30, 15, 80, 60};
    const std::vector<Rgba> changed = FramedPicture(moved);
    WriteLayer(*bottom, changed);
    PointerEventConsumerRef third;
    ASSERT_EQ(tool->Press(ContactAt(view, {75.5, 50.5}), third), SeedFillOutcome::Filled);
    ExpectPixelsNear(ReadLayer(*top),
                     Expected(Solid(kClear), Region(changed, {75, 50}), nullptr, kPaletteRgba), 1);
}

TEST_F(SeedFillToolsTest, TheCursorCircleFollowsTheRasterDpi) {
    const std::shared_ptr<SeedFillTool> tool = Make(false);
    DoublePoint centre;
    float radius = 0.0f;
    tool->GetCursorCircle({10.0, 20.0}, centre, radius, 1.0f);
    EXPECT_EQ(radius, 60.0f);
    EXPECT_EQ(centre, (DoublePoint{10.0, 20.0}));
    // Changed after the tool was built, so the tool has to ask for the dpi on each call. Doubling
    // 96 to 192 doubles the centre from (10, 20) to (20, 40) and halves the radius from 60 to 30.
    graphics_->dpi = 192.0f;
    tool->GetCursorCircle({10.0, 20.0}, centre, radius, 1.0f);
    EXPECT_EQ(radius, 30.0f);
    EXPECT_EQ(centre, (DoublePoint{20.0, 40.0}));
    EXPECT_TRUE(tool->TracksHover(PointerSample{}));
}

}  // namespace
}  // namespace tamborelle::testing
