// The area eraser on a real page: the enclosed area against a CPU reference
// while the outline grows and shrinks, edge clipping, the kept points, and
// the undo step of the gesture.
#include "tools/AreaEraser.h"

#include "gpu/GPUCapabilities.h"
#include "tools/EvenOddReference.h"
#include "tools/OneShotFixture.h"

namespace tamborelle::testing {
namespace {

// Drives an area eraser over a layer filled with a known picture and compares the layer read back
// with a reference worked out on the CPU by the even-odd rule. A gesture runs as Start with a page
// point, then points added through a fake view, redraws of the enclosed area, and at last Commit
// or plain destruction. The fixture's page supplies the layer and the undo record count, so the
// tests check the pixels together with the number of undo steps a gesture leaves.
class AreaEraserTest : public OneShotToolTest {
  protected:
    // Opaque pixels that differ from their neighbours.
    static std::vector<Rgba> Picture() {
        std::vector<Rgba> pixels(kWidth * kHeight);
        for (std::int32_t y = 0; y < kHeight; ++y) {
            for (std::int32_t x = 0; x < kWidth; ++x) {
                // Alpha starts at 255 everywhere, so an erased pixel shows up as alpha 0 and a
                // pixel put back in the wrong place differs in colour.
                pixels[y * kWidth + x] =
                    Rgba{std::uint8_t(x * 2), std::uint8_t(y * 3), std::uint8_t(x ^ y), 255};
            }
        }
        return pixels;
    }
    // The reference result. It works on its own copy of the pixels, clears alpha and leaves the
    // colour channels as they were. Fewer than three points enclose nothing, so the picture comes
    // back unchanged.
    static std::vector<Rgba> Erased(std::vector<Rgba> pixels, const std::vector<DoublePoint>& polygon) {
        if (polygon.size() < 3) {
            return pixels;
        }
        for (std::int32_t y = 0; y < kHeight; ++y) {
            for (std::int32_t x = 0; x < kWidth; ++x) {
                // A pixel counts as enclosed when its centre is. With an edge at 10.25, pixel 10
                // (centre 10.5) is inside and pixel 9 (centre 9.5) is not.
                if (test::InsideEvenOdd(polygon, x + 0.5, y + 0.5)) {
                    pixels[y * kWidth + x][3] = 0;
                }
            }
        }
        return pixels;
    }
    std::unique_ptr<AreaEraser> Make(const std::shared_ptr<FakeCanvasView>& view) {
        return std::make_unique<AreaEraser>(oneShot_, view, HubReference(), Ctx());
    }
    // Goes from page to view coordinates because samples carry view positions, while Start and
    // Path work in page coordinates. The eraser has to undo the view's zoom itself.
    static void Add(AreaEraser& eraser, const FakeCanvasView& view, DoublePoint page) {
        PointerSample sample = SampleOf(PointerDeviceKind::Pen);
        sample.Data.Position = view.ViewPointOf(page);
        eraser.AddPoint(sample);
    }
};

TEST_F(AreaEraserTest, AShrinkingOutlineGivesBackWhatItNoLongerEncloses) {
    for (const double zoom : {2.0, 10.0}) {
        SCOPED_TRACE(zoom);
        if (zoom != 2.0) {
            // The second zoom begins on a restarted fixture, so the layer and the record count are
            // fetched after this call, not carried over from the first round.
            Restart();
        }
        const std::shared_ptr<PixelLayer> layer = CurrentLayer();
        const std::vector<Rgba> before = Picture();
        WriteLayer(*layer, before);
        const std::size_t records = page_->GetUndoSupervisor()->RecordCount();
        const auto view = std::make_shared<FakeCanvasView>(1, zoom);
        const std::unique_ptr<AreaEraser> eraser = Make(view);

        // The quarter offsets keep the straight edges away from pixel centres, which allows an
        // exact comparison. This square clears columns 10 to 79 and rows 10 to 54.
        const std::vector<DoublePoint> square = {
            {10.25, 10.25}, {80.25, 10.25}, {80.25, 55.25}, {10.25, 55.25}};
        eraser->Start(square[0]);
        for (std::size_t i = 1; i < square.size(); ++i) {
            Add(*eraser, *view, square[i]);
            eraser->RedrawErasedArea();
        }
        ExpectPixelsNear(ReadLayer(*layer), Erased(before, square), 0);

        // Turning back inwards: the left part is outside the outline now. A fan
        // of triangles from the first point would still cover it.
        std::vector<DoublePoint> shrunk = square;
        // The closing edge now runs from (45.25, 30.25) to the first corner and cuts out a wedge
        // on the left. Pixel (15, 30) was erased by the square and must have its alpha back.
        shrunk.push_back({45.25, 30.25});
        Add(*eraser, *view, shrunk.back());
        eraser->RedrawErasedArea();
        ASSERT_EQ(eraser->Path().size(), shrunk.size());
        for (std::size_t i = 0; i < shrunk.size(); ++i) {
            EXPECT_NEAR(eraser->Path()[i].x, shrunk[i].x, 1e-9);
            EXPECT_NEAR(eraser->Path()[i].y, shrunk[i].y, 1e-9);
        }
        const std::vector<Rgba> erased = Erased(before, shrunk);
        ExpectPixelsNear(ReadLayer(*layer), erased, 0);

        eraser->Commit();
        // Four redraws went before, yet the whole gesture makes one undo record, and undoing it
        // brings back the picture from before the first point.
        EXPECT_EQ(page_->GetUndoSupervisor()->RecordCount(), records + 1);
        ASSERT_TRUE(Undo());
        ExpectPixelsNear(ReadLayer(*layer), before, 0);
    }
}

TEST_F(AreaEraserTest, AnOutlinePastThePageEdgesIsClippedToTheLayer) {
    const std::shared_ptr<PixelLayer> layer = CurrentLayer();
    const std::vector<Rgba> before = Picture();
    WriteLayer(*layer, before);
    const auto view = std::make_shared<FakeCanvasView>(1, 3.0);
    const std::unique_ptr<AreaEraser> eraser = Make(view);
    const std::vector<DoublePoint> outline = {
        {-30.25, -20.25}, {150.25, -20.25}, {150.25, 40.25}, {-30.25, 40.25}};
    eraser->Start(outline[0]);
    for (std::size_t i = 1; i < outline.size(); ++i) {
        Add(*eraser, *view, outline[i]);
    }
    // A single redraw after the last point must give the same result as redrawing along the way.
    eraser->RedrawErasedArea();
    // Row 39 is the last one whose centre lies above 40.25, so 40 rows are erased. The reported
    // bounds end at 43, a little beyond the shape, and are cut to the page at the left, top and
    // right.
    EXPECT_EQ(eraser->ErasedBounds(), (LongRect{0, 0, kWidth, 43}));
    ExpectPixelsNear(ReadLayer(*layer), Erased(before, outline), 0);
}

TEST_F(AreaEraserTest, PointsTooCloseToTheLastKeptOneAreDropped) {
    struct Case {
        std::uint32_t vendor;
        double step;
        bool kept;
    };
    // The steps are page distances on either side of the limit: between 0.9 and 1.1 for the first
    // vendor, between 1.4 and 1.6 for shared-memory graphics.
    const Case cases[] = {
        {0x10DE, 0.9, false},
        {0x10DE, 1.1, true},
        {kVendorIdSharedMemoryGPU, 1.4, false},
        {kVendorIdSharedMemoryGPU, 1.6, true},
        {kVendorIdSharedMemoryGPUAlt, 1.4, false},
    };
    const auto view = std::make_shared<FakeCanvasView>(1, 5.0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        // The vendor is set before the eraser is made, so the limit is right whether it is read at
        // construction or with each point.
        Hub().Capabilities().UpdateAdapterDescription([&](auto& changed) { changed.VendorId = c.vendor; });
        const std::unique_ptr<AreaEraser> eraser = Make(view);
        // The first point is kept however near the page origin it is.
        Add(*eraser, *view, {0.25, 0.5});
        ASSERT_EQ(eraser->Path().size(), 1u);
        Add(*eraser, *view, {0.25 + c.step, 0.5});
        EXPECT_EQ(eraser->Path().size(), c.kept ? 2u : 1u);
    }
}

TEST_F(AreaEraserTest, AnOutlineThatNeverEnclosedAnythingLeavesNoUndoStep) {
    const std::shared_ptr<PixelLayer> layer = CurrentLayer();
    const std::vector<Rgba> before = Picture();
    WriteLayer(*layer, before);
    const std::size_t records = page_->GetUndoSupervisor()->RecordCount();
    const auto view = std::make_shared<FakeCanvasView>(1, 1.0);
    const std::unique_ptr<AreaEraser> eraser = Make(view);
    eraser->Start({20.0, 20.0});
    // Two points make a line, which has no inside. The gesture still counts as started, so Commit
    // has an open edit to close without recording it.
    Add(*eraser, *view, {40.0, 30.0});
    eraser->RedrawErasedArea();
    EXPECT_TRUE(eraser->Started());
    ExpectPixelsNear(ReadLayer(*layer), before, 0);
    eraser->Commit();
    EXPECT_EQ(page_->GetUndoSupervisor()->RecordCount(), records);
    EXPECT_FALSE(layer->Image()->EditIsOpen()) << "the layer is free for the next edit";
}

TEST_F(AreaEraserTest, AGestureEndedWithoutItsCommitPutsTheLayerBack) {
    const std::shared_ptr<PixelLayer> layer = CurrentLayer();
    const std::vector<Rgba> before = Picture();
    WriteLayer(*layer, before);
    const std::size_t records = page_->GetUndoSupervisor()->RecordCount();
    const auto view = std::make_shared<FakeCanvasView>(1, 6.0);
    {
        const std::unique_ptr<AreaEraser> eraser = Make(view);
        eraser->Start({10.25, 10.25});
        Add(*eraser, *view, {60.25, 12.25});
        Add(*eraser, *view, {30.25, 50.25});
        eraser->RedrawErasedArea();
        // Makes sure something was really erased; otherwise the comparison after the eraser's
        // destruction would prove nothing.
        ASSERT_NE(ReadLayer(*layer), before);
    }
    ExpectPixelsNear(ReadLayer(*layer), before, 0);
    EXPECT_FALSE(layer->Image()->EditIsOpen());
    EXPECT_EQ(page_->GetUndoSupervisor()->RecordCount(), records);
}

TEST_F(AreaEraserTest, WithoutALayerNothingIsDrawnOrRecorded) {
    oneShot_->pageId = 999;  // no such page: no layer image, no texture
    const std::size_t records = page_->GetUndoSupervisor()->RecordCount();
    const auto view = std::make_shared<FakeCanvasView>(1, 1.0);
    const std::unique_ptr<AreaEraser> eraser = Make(view);
    eraser->Start({10.0, 10.0});
    Add(*eraser, *view, {40.0, 10.0});
    // The three points do enclose a triangle, so it is the absent layer and not an empty outline
    // that keeps the gesture from starting.
    Add(*eraser, *view, {40.0, 40.0});
    eraser->RedrawErasedArea();
    EXPECT_FALSE(eraser->Started());
    eraser->Commit();
    EXPECT_EQ(page_->GetUndoSupervisor()->RecordCount(), records);
}

}  // namespace
}  // namespace tamborelle::testing
