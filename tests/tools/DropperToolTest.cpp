// The dropper on a real page: the colour read through the canvas views into
// the well, the well's edit lock, and the other view following the pen.
#include "tools/DropperTool.h"

#include "core/color/ColorConversions.h"
#include "core/color/ColorWell.h"
#include "core/color/THSLColor.h"
#include "tools/OneShotFixture.h"

namespace tamborelle::testing {
namespace {

// The tests send a press to CreatePointerEventConsumer, pass further samples to the consumer it
// hands back, and finish with OnReleased. In between they look at the colour well, the loupe
// counters, the page statistics and the fake views. The page is red on the left half and blue on
// the right, while the well starts green, so the colour found in the well tells whether a pick
// reached it and from which half. View points are worked out from page points through the fake
// views' transforms, and the frames decide which view a point belongs to.
constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kBlue{0, 0, 255, 255};

// Adds the two-colour page, the well and the two framed views to the shared fixture, and builds
// the tool last, once everything it is given exists.
class DropperToolTest : public OneShotToolTest {
  protected:
    void SetUp() override {
        OneShotToolTest::SetUp();
        std::vector<Rgba> pixels = Solid(kRed);
        Block(pixels, LongRect{kWidth / 2, 0, kWidth, kHeight}, kBlue);
        WriteLayer(*CurrentLayer(), pixels);
        well_ = ColorWell::Create();
        // Green occurs nowhere on the page, so a well that still reads green was not written by a
        // pick.
        well_->SetColor(RGBToHSL(0.0f, 1.0f, 0.0f));
        oneShot_->well = well_;
        oneShot_->main = std::make_shared<FakeCanvasView>(1, 4.0);
        oneShot_->magnifier = std::make_shared<FakeCanvasView>(2, 16.0, DoublePoint{39.25, 21.125});
        // The frames share the edge x = 400, with the main view to its left and the magnifier to
        // its right. A point such as (900, 900) lies in neither.
        oneShot_->frames[1] = DoubleRect{0.0, 0.0, 400.0, 300.0};
        oneShot_->frames[2] = DoubleRect{400.0, 0.0, 600.0, 300.0};
        tool_ = DropperTool::Make(viewer_, graphics_, oneShot_, HubReference());
    }
    void TearDown() override {
        // The tool was made with oneShot_ and the hub, so it goes before the base class takes
        // those down.
        tool_.reset();
        well_.reset();
        OneShotToolTest::TearDown();
    }
    // The left button is down unless a test says otherwise, even in samples used for a release.
    // What ends the pick is the call to OnReleased.
    PointerSample At(DoublePoint viewPoint, bool left = true, bool right = false) {
        PointerSample s = SampleOf(PointerDeviceKind::Pen, left, right);
        s.Data.Position = viewPoint;
        return s;
    }
    // A view point of the main view over the page point.
    DoublePoint OverMain(DoublePoint page) { return oneShot_->main->ViewPointOf(page); }
    TRGBColor WellColor() const {
        TRGBColor rgb;
        well_->GetColor().ToRGB(rgb);
        return rgb;
    }
    // Allows one 8-bit step per channel, which absorbs the rounding of the trip through HSL. Alpha
    // is not compared.
    static void ExpectColor(const TRGBColor& got, Rgba want) {
        EXPECT_NEAR(got.red, want[0] / 255.0f, 1.0f / 255.0f);
        EXPECT_NEAR(got.green, want[1] / 255.0f, 1.0f / 255.0f);
        EXPECT_NEAR(got.blue, want[2] / 255.0f, 1.0f / 255.0f);
    }

    std::shared_ptr<ColorWell> well_;
    std::shared_ptr<DropperTool> tool_;
};

TEST_F(DropperToolTest, PicksThePageColourLiveAndKeepsTheLastInsideAView) {
    PointerEventConsumerRef out;
    ToolContact contact;
    contact.sample = At(OverMain({10.5, 10.5}));
    ASSERT_TRUE(tool_->CreatePointerEventConsumer(contact, out));
    const auto consumer = std::dynamic_pointer_cast<DropperToolEventConsumer>(out);
    ASSERT_NE(consumer, nullptr);
    EXPECT_TRUE(tool_->IsInteracting());
    // The pick holds all six low bits of the well's edit mask (63 = 32+16+8+4+2+1). The lock tests
    // below use the masks 1 and 8, which both fall inside it.
    EXPECT_EQ(consumer->HeldLockBits(), 63u);
    ExpectColor(WellColor(), kRed);
    ExpectColor(oneShot_->loupeColor, kRed);
    DoublePoint focus;
    ASSERT_TRUE(consumer->GetFocusPoint(focus));
    // The focus is in page units: the press at view point (30, 22) maps back to 30 / 4 + 3 = 10.5.
    EXPECT_NEAR(focus.x, 10.5, 1e-9);

    // Over the magnifier, which shows another part of the page.
    ASSERT_TRUE(out->OnMoved(At(oneShot_->magnifier->ViewPointOf({70.5, 30.5})), out));
    ExpectColor(WellColor(), kBlue);
    // Outside both views: the colour stays.
    ASSERT_TRUE(out->OnMoved(At({900.0, 900.0}), out));
    ExpectColor(WellColor(), kBlue);

    // Taken after the press and the moves, so the rise by one checked below belongs to the release
    // alone.
    const std::uint64_t picks = page_->Statistics().counters[8];
    const std::uint64_t pickedColors = page_->Statistics().counters[9];
    // The release clears the reference it is given. Passing a copy keeps the consumer alive
    // through its own call and for the checks after it.
    PointerEventConsumerRef binding = out;
    ASSERT_TRUE(out->OnReleased(At({900.0, 900.0}), binding));
    EXPECT_EQ(binding, nullptr) << "the release unbinds";
    ExpectColor(WellColor(), kBlue);
    EXPECT_EQ(well_->GetEditMask(), 0);
    TRGBColor previous;
    well_->GetPreviousColor().ToRGB(previous);
    // The previous colour is the green from before the press, not the red the pick passed through
    // on its way to blue.
    ExpectColor(previous, Rgba{0, 255, 0, 255});
    // The tool is idle although out and consumer still hold the consumer: the release ends the
    // interaction, not the destruction.
    EXPECT_FALSE(tool_->IsInteracting());
    EXPECT_EQ(oneShot_->temporaryEnded, 1);
    EXPECT_GE(oneShot_->loupeHidden, 1);
    EXPECT_EQ(page_->Statistics().counters[8], picks + 1);
    EXPECT_EQ(page_->Statistics().counters[9], pickedColors + 1);
    EXPECT_FALSE(consumer->GetFocusPoint(focus));
}

TEST_F(DropperToolTest, TheLockIsGivenBackOnceSoAnotherEditorKeepsItsOwn) {
    PointerEventConsumerRef out;
    ToolContact contact;
    contact.sample = At(OverMain({10.5, 10.5}));
    ASSERT_TRUE(tool_->CreatePointerEventConsumer(contact, out));
    // A second owner lets the test choose when the consumer dies, after the other editor has taken
    // the well.
    std::shared_ptr<PointerEventConsumer> kept = out;
    PointerEventConsumerRef binding = out;
    ASSERT_TRUE(kept->OnReleased(At(OverMain({10.5, 10.5})), binding));
    out.reset();
    // Another editor takes the well after the release; the consumer's end must
    // not take that lock away.
    ASSERT_TRUE(well_->TryBeginEdit(1));
    kept.reset();
    EXPECT_EQ(well_->GetEditMask(), 1);
}

TEST_F(DropperToolTest, AWellLockedByAnotherEditorIsShownButNotChanged) {
    // The lock is taken before the press, so the pick gets no bits, and it must leave the mask at
    // 8 when it ends.
    ASSERT_TRUE(well_->TryBeginEdit(8));
    PointerEventConsumerRef out;
    ToolContact contact;
    contact.sample = At(OverMain({70.5, 10.5}));
    ASSERT_TRUE(tool_->CreatePointerEventConsumer(contact, out));
    const auto consumer = std::dynamic_pointer_cast<DropperToolEventConsumer>(out);
    EXPECT_EQ(consumer->HeldLockBits(), 0u);
    ExpectColor(WellColor(), Rgba{0, 255, 0, 255});
    EXPECT_GE(oneShot_->loupeShown, 1);
    PointerEventConsumerRef binding = out;
    ASSERT_TRUE(out->OnReleased(At(OverMain({70.5, 10.5})), binding));
    ExpectColor(WellColor(), Rgba{0, 255, 0, 255});
    EXPECT_EQ(well_->GetEditMask(), 8);
}

TEST_F(DropperToolTest, TheOtherViewFollowsOnlyBelowZoomEight) {
    // 7.9 and 8.0 sit on either side of the limit, and 8.0 itself already counts as not following.
    for (const double zoom : {4.0, 7.9, 8.0, 10.0}) {
        SCOPED_TRACE(zoom);
        oneShot_->main->SetZoom(zoom);
        FakeCanvasView& magnifier = *oneShot_->magnifier;
        // Each TrackPen shifts the fake magnifier by one page unit, so after the press and one
        // move it is off by 2 until the release restores this transform.
        const StrokeViewTransform before = magnifier.transform;
        magnifier.tracks = 0;
        magnifier.restores = 0;
        PointerEventConsumerRef out;
        ToolContact contact;
        contact.sample = At(OverMain({10.5, 10.5}));
        ASSERT_TRUE(tool_->CreatePointerEventConsumer(contact, out));
        ASSERT_TRUE(out->OnMoved(At(OverMain({12.5, 11.5})), out));
        const bool follows = zoom < 8.0;
        EXPECT_EQ(magnifier.tracks, follows ? 2 : 0);
        PointerEventConsumerRef binding = out;
        ASSERT_TRUE(out->OnReleased(At(OverMain({12.5, 11.5})), binding));
        EXPECT_EQ(magnifier.restores, follows ? 1 : 0);
        EXPECT_EQ(magnifier.transform.viewToPage.dx, before.viewToPage.dx) << "the view is put back";
    }
}

TEST_F(DropperToolTest, PressesAreTakenByTheRightButtonOnlyWithTheOption) {
    struct Case {
        const char* name;
        bool left;
        bool right;
        bool option;
        bool busy;
        bool taken;
    };
    const Case cases[] = {
        {"left", true, false, false, false, true},
        {"right without the option", false, true, false, false, false},
        {"right with the option", false, true, true, false, true},
        {"a tool at work", true, false, false, true, false},
    };
    // The viewer flags are set afresh for each row, so no row depends on what the one before left
    // there.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        oneShot_->rightClickDropper = c.option;
        viewer_->toolBusy = c.busy;
        PointerEventConsumerRef out;
        ToolContact contact;
        contact.sample = At(OverMain({10.5, 10.5}), c.left, c.right);
        EXPECT_EQ(tool_->CreatePointerEventConsumer(contact, out), c.taken);
        EXPECT_EQ(out != nullptr, c.taken);
        EXPECT_EQ(tool_->IsInteracting(), c.taken);
        // A taken press has to be released here, or the tool would still be interacting when the
        // next row expects otherwise.
        if (out) {
            PointerEventConsumerRef binding = out;
            out->OnReleased(contact.sample, binding);
        }
    }
}

TEST_F(DropperToolTest, APickWithTheEraserCurrentReturnsToThePaintTool) {
    // The fake viewer starts with the brush, so the eraser has to be made current for the switch
    // back to be visible.
    oneShot_->toolType = ToolType::Eraser;
    PointerEventConsumerRef out;
    ToolContact contact;
    contact.sample = At(OverMain({10.5, 10.5}));
    ASSERT_TRUE(tool_->CreatePointerEventConsumer(contact, out));
    PointerEventConsumerRef binding = out;
    ASSERT_TRUE(out->OnReleased(contact.sample, binding));
    out.reset();
    EXPECT_EQ(oneShot_->paintToolSelections, 1);
    EXPECT_EQ(oneShot_->toolType, ToolType::Brush);
}

}  // namespace
}  // namespace tamborelle::testing
