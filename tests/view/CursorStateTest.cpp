// The canvas cursors as the interface thread describes them: which kinds each
// operation raises and clears, the rectangles and the shader blocks of the
// rebuild. A view without a GPU hub runs at 96 DPI on the calling thread.
#include "view/CursorState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "view/CanvasView.h"
#include "view/FakeCanvasViewer.h"

namespace tamborelle {
namespace {

class CursorStateTest : public ::testing::Test {
  protected:
    void SetUp() override {
        viewer_ = std::make_shared<test::FakeCanvasViewer>();
        // The null hub is what makes these tests independent of a graphics device: the shows
        // rebuild the cursor state at once, and Cursor() can be read straight after.
        view_ = CanvasView::Create(0, viewer_, nullptr);
        // The size fixes two values used further down: the view centre (200, 150) and the right
        // edge at 400.
        view_->SetViewRect({0.0, 0.0, 400.0, 300.0});
    }
    std::shared_ptr<test::FakeCanvasViewer> viewer_;
    std::shared_ptr<CanvasView> view_;
};

// The square reaches 110 pixels from the pointer on every side: 10 - 110 = -100 and 10 + 110 =
// 120. It is not clipped to the view. The drawn quad is one pixel larger all round, and the ring
// lies between the radii 79 and 109, which makes it 30 wide.
TEST_F(CursorStateTest, TheLoupeCoversItsSquareAndItsRingHasTheFixedWidth) {
    ASSERT_TRUE(view_->ShowDropperLoupe({10.0, 10.0}, TRGBColor(0.2f, 0.4f, 0.6f)));
    const CursorState& c = view_->Cursor();
    EXPECT_EQ(c.loupeRect, (DoubleRect{-100.0, -100.0, 120.0, 120.0}));
    EXPECT_EQ(c.loupeDrawRect, (DoubleRect{-101.0, -101.0, 121.0, 121.0}));
    EXPECT_FLOAT_EQ(c.loupeConstants.outerRadius, 109.0f);
    EXPECT_FLOAT_EQ(c.loupeConstants.innerRadius, 79.0f);
    EXPECT_FLOAT_EQ(c.loupeConstants.centre[0], 10.0f);
    EXPECT_FLOAT_EQ(c.loupeConstants.color[1], 0.4f);
    EXPECT_FLOAT_EQ(c.loupeConstants.color[3], 1.0f);
    EXPECT_TRUE(c.Has(CursorKind::kLoupe));
}

// A radius of 2 would give a quad too small for the outline. The outline rectangle is widened to 8
// pixels each side of the pen, 92 to 108, and the drawn one to at least 20 across, while the
// shader still receives the true radius of 2.
TEST_F(CursorStateTest, ASmallBrushStillGetsAQuadOfAtLeastTwentyPixels) {
    view_->ShowPenOutline({100.0, 100.0}, {}, BrushOutlineShape{2.0f, 1.0f, 0.0f, 0.0f});
    const CursorState& c = view_->Cursor();
    EXPECT_EQ(c.penOutlineRect, (DoubleRect{92.0, 92.0, 108.0, 108.0}));
    EXPECT_GE(c.penDrawRect.Width(), 20.0);
    EXPECT_GE(c.penDrawRect.Height(), 20.0);
    EXPECT_FLOAT_EQ(c.penOutlineConstants.radius, 2.0f);
    EXPECT_FLOAT_EQ(c.penOutlineConstants.centre[0], 100.0f);
}

TEST_F(CursorStateTest, APenOutsideTheViewIsPlacedFromItsPagePoint) {
    // Without a journal the page is mapped by the identity placement.
    view_->ShowPenOutline({-50.0, 20.0}, {30.0, 40.0}, BrushOutlineShape{10.0f, 1.0f, 0.0f, 0.0f});
    EXPECT_EQ(view_->Cursor().penCentre, (DoublePoint{30.0, 40.0}));
}

// The sum is brought back into one turn. Mirrored, 360 - 30 + 90 = 420 becomes 60; rotated by 45,
// 360 - 45 + 30 + 90 = 435 becomes 75. An output turned by 90 adds a further 90, while one turned
// by 180 adds nothing.
TEST_F(CursorStateTest, TheBrushAngleFollowsRotationMirrorAndOutput) {
    struct Case {
        float brushAngle;
        float rotation;
        bool mirrored;
        std::uint32_t output;
        float want;
    };
    const Case cases[] = {
        {30.0f, 0.0f, false, 0, 120.0f},   // a + 90
        {30.0f, 0.0f, true, 0, 60.0f},     // (360 - a) + 90
        {30.0f, 45.0f, false, 0, 75.0f},   // 360 - rotation + a + 90
        {30.0f, 0.0f, false, 90, 210.0f},  // another 90 on a turned output
        {30.0f, 0.0f, false, 180, 120.0f},
    };
    for (const Case& k : cases) {
        CursorState state;
        // The state is filled in by hand and rebuilt directly, without a view, so that each input
        // of the angle can be varied on its own.
        state.Raise(CursorKind::kPenOutline);
        state.brushDiameter = 20.0f;
        state.brushAngle = k.brushAngle;
        CursorRebuildInputs in;
        in.rotation = k.rotation;
        in.mirrored = k.mirrored;
        in.displayRotation = k.output;
        in.outlineEnabled = true;
        RebuildCursorState(state, in);
        const BrushOutlineBlock& b = state.penOutlineConstants;
        EXPECT_FLOAT_EQ(b.angleDegrees, k.want) << k.brushAngle << " " << k.rotation << " " << k.output;
        // The shader block holds the cosine and sine of the negated angle. For 120 degrees they
        // are -0.5 and about -0.866; with the sign left out the sine would come out positive and
        // the outline would turn the wrong way.
        const double radians = -static_cast<double>(k.want) * 3.14159265358979 / 180.0;
        EXPECT_NEAR(b.cosAngle, std::cos(radians), 1e-6);
        EXPECT_NEAR(b.sinAngle, std::sin(radians), 1e-6);
    }
}

TEST_F(CursorStateTest, OnlyAVisiblyEllipticalBrushWritesOutlinePoints) {
    struct Case {
        float diameter;
        float roundness;
        bool points;
    };
    const Case cases[] = {{40.0f, 1.0f, false}, {40.0f, 0.5f, true}, {6.0f, 0.5f, false}};
    for (const Case& k : cases) {
        CursorState state;
        state.Raise(CursorKind::kPenOutline);
        state.penCentre = {50.0, 60.0};
        state.brushDiameter = k.diameter;
        state.roundness = k.roundness;
        CursorRebuildInputs in;
        in.outlineEnabled = true;
        RebuildCursorState(state, in);
        const BrushOutlineBlock& b = state.penOutlineConstants;
        // An entry of (0, 0) counts as not written. That works because the pen at (50, 60) is
        // about 78 pixels from the origin, further than an outline of size 40 can reach.
        int nonZero = 0;
        for (const auto& p : b.points) {
            nonZero += (p[0] != 0.0f || p[1] != 0.0f) ? 1 : 0;
        }
        EXPECT_EQ(nonZero, k.points ? 17 : 0) << k.diameter << " " << k.roundness;
        if (k.points) {
            // The end points lie on the ellipse about the quad's centre.
            const double r = k.diameter;
            const double dx = b.points[0][0] - b.centre[0];
            const double dy = b.points[0][1] - b.centre[1];
            const double along = std::hypot(dx, dy);
            EXPECT_GE(along, r * static_cast<double>(k.roundness) - 1e-3);
            EXPECT_LE(along, r + 1e-3);
        }
    }
}

// A rebuild has to derive its results from the stored pen centre and size without writing rounded
// or transformed values back. If it did, the outline would creep a little with every rebuild.
TEST_F(CursorStateTest, RebuildsDoNotMoveThePenOutlineOnATurnedOutput) {
    CursorState state;
    state.Raise(CursorKind::kPenOutline);
    // Fractions in the centre and the size, together with a quarter turn, so that any rounding fed
    // back into the state would become visible.
    state.penCentre = {100.3, 50.6};
    state.brushDiameter = 7.3f;
    CursorRebuildInputs in;
    in.outlineEnabled = true;
    in.displayRotation = 90;
    in.pixelTransform = AffineMatrix{0.0, 1.0, -1.0, 0.0, 768.0, 0.0};
    RebuildCursorState(state, in);
    const BrushOutlineBlock first = state.penOutlineConstants;
    const DoubleRect firstRect = state.penDrawRect;
    RebuildCursorState(state, in);
    RebuildCursorState(state, in);
    // Compared exactly, not within a tolerance, since the same inputs must give the same block.
    EXPECT_EQ(state.penOutlineConstants, first);
    EXPECT_EQ(state.penDrawRect, firstRect);
}

// The two cursors can be up at the same time, so each needs rectangles of its own. With shared
// ones, showing the loupe at (50, 60) would drag the centre outline along.
TEST_F(CursorStateTest, OutlinesAndLoupeShownTogetherKeepTheirOwnQuads) {
    view_->ShowCentreOutline(BrushOutlineShape{30.0f, 1.0f, 0.0f, 0.0f});
    view_->ShowDropperLoupe({50.0, 60.0}, TRGBColor(1.0f, 0.0f, 0.0f));
    const CursorState& c = view_->Cursor();
    ASSERT_TRUE(c.Has(CursorKind::kCentreOutline));
    ASSERT_TRUE(c.Has(CursorKind::kLoupe));
    // The centre outline stays about the view centre (200, 150).
    EXPECT_EQ(c.centreDrawRect.Center(), (DoublePoint{200.0, 150.0}));
    // The radius of 30 plus one pixel reaches 31 from the centre: 200 - 31 = 169 and 200 + 31 =
    // 231 across, 119 and 181 down.
    EXPECT_EQ(c.centreOutlineRect, (DoubleRect{169.0, 119.0, 231.0, 181.0}));
    EXPECT_EQ(c.loupeDrawRect.Center(), (DoublePoint{50.0, 60.0}));
}

TEST_F(CursorStateTest, EachOperationRaisesItsKindAndClearsTheOthers) {
    struct Case {
        const char* name;
        std::function<bool(CanvasView&)> show;
        std::uint8_t raised;
        // Lists only the kinds that must be gone afterwards. A kind in neither mask is left open;
        // the polygon eraser, for instance, is named by the pen case alone.
        std::uint8_t cleared;
    };
    const DoublePoint in{100.0, 100.0};
    const Case cases[] = {
        {"zoom", [&](CanvasView& v) { return v.ShowZoomToolCursor(in); }, CursorKind::kZoom,
         CursorKind::kHand | CursorKind::kPenOutline | CursorKind::kLoupe | CursorKind::kRotate},
        {"rotate", [&](CanvasView& v) { return v.ShowRotateCursor(in); }, CursorKind::kRotate,
         CursorKind::kHand | CursorKind::kPenOutline | CursorKind::kLoupe | CursorKind::kZoom},
        {"hand", [&](CanvasView& v) { return v.ShowHandCursor(in); }, CursorKind::kHand,
         CursorKind::kPenOutline | CursorKind::kLoupe | CursorKind::kRotate | CursorKind::kZoom},
        {"loupe", [&](CanvasView& v) { return v.ShowDropperLoupe(in, TRGBColor(0.0f, 0.0f, 0.0f)); },
         CursorKind::kLoupe,
         CursorKind::kPenOutline | CursorKind::kRotate | CursorKind::kHand | CursorKind::kZoom},
        {"pen",
         [&](CanvasView& v) {
             return v.ShowPenOutline(in, {}, BrushOutlineShape{4.0f, 1.0f, 0.0f, 0.0f});
         },
         CursorKind::kPenOutline,
         CursorKind::kLoupe | CursorKind::kPolyEraser | CursorKind::kRotate | CursorKind::kHand |
             CursorKind::kZoom},
        {"eraser",
         [&](CanvasView& v) {
             // This operation gives no answer about whether the pointer was inside, so the wrapper
             // supplies true to fit the common signature.
             v.ShowPolyEraserIcon(in);
             return true;
         },
         CursorKind::kPolyEraser,
         CursorKind::kHand | CursorKind::kPenOutline | CursorKind::kLoupe | CursorKind::kRotate |
             CursorKind::kZoom},
    };
    for (const Case& k : cases) {
        // The kinds are bits of an 8-bit mask, so 0xff takes down every cursor and no case
        // inherits anything from the one before.
        view_->HideCursors(0xff);
        // Everything raised first, so that the clearing shows.
        view_->ShowPolyEraserIcon(in);
        view_->ShowPenOutline(in, {}, BrushOutlineShape{4.0f, 1.0f, 0.0f, 0.0f});
        view_->ShowHandCursor(in);
        view_->ShowRotateCursor(in);
        view_->ShowZoomToolCursor(in);
        view_->ShowDropperLoupe(in, TRGBColor(0.0f, 0.0f, 0.0f));
        EXPECT_TRUE(k.show(*view_)) << k.name;
        const CursorState& c = view_->Cursor();
        EXPECT_TRUE(c.Has(k.raised)) << k.name;
        // The bitwise AND leaves just the forbidden kinds that are still raised, so it has to be
        // 0.
        EXPECT_EQ(c.kinds & k.cleared, 0) << k.name;
        EXPECT_TRUE(c.anythingToDraw) << k.name;
    }
}

// Each cursor is first shown inside the view. Only then does the call from outside have something
// to take down, besides returning false.
TEST_F(CursorStateTest, APointerOutsideTheViewHidesTheZoomHandAndLoupe) {
    const DoublePoint out{400.0, 10.0};  // the right edge is outside
    view_->ShowZoomToolCursor({10.0, 10.0});
    EXPECT_FALSE(view_->ShowZoomToolCursor(out));
    EXPECT_FALSE(view_->Cursor().Has(CursorKind::kZoom));
    // The image goes together with the kind, so the state does not keep hold of a picture that is
    // no longer shown.
    EXPECT_EQ(view_->Cursor().cursorImage, nullptr);
    view_->ShowHandCursor({10.0, 10.0});
    EXPECT_FALSE(view_->ShowHandCursor(out));
    EXPECT_FALSE(view_->Cursor().Has(CursorKind::kHand));
    view_->ShowDropperLoupe({10.0, 10.0}, TRGBColor(0.0f, 0.0f, 0.0f));
    EXPECT_FALSE(view_->ShowDropperLoupe(out, TRGBColor(0.0f, 0.0f, 0.0f)));
    EXPECT_FALSE(view_->Cursor().Has(CursorKind::kLoupe));
    // With the last kind gone the state as a whole must say that there is nothing to draw.
    EXPECT_FALSE(view_->Cursor().anythingToDraw);
}

TEST_F(CursorStateTest, AnEmptyStateIsPublishedOnce) {
    view_->ShowHandCursor({10.0, 10.0});
    const std::int32_t shown = view_->CursorPublishCount();
    view_->HideCursors(0xff);
    // The first empty state has to be published, or the render thread would go on drawing the
    // hand. Further empty ones tell it nothing new and are dropped, even when PublishCursorState
    // is called outright.
    EXPECT_EQ(view_->CursorPublishCount(), shown + 1);
    view_->HideCursors(0xff);
    view_->PublishCursorState();
    EXPECT_EQ(view_->CursorPublishCount(), shown + 1);
    view_->ShowHandCursor({10.0, 10.0});
    // Two above the starting count: one for the hide and one for this show. The suppression ends
    // as soon as there is something to draw again.
    EXPECT_EQ(view_->CursorPublishCount(), shown + 2);
}

// The digits after the first decimal are cut off, not rounded: 359.99 reads 359.9, where rounding
// would show 360.0, a full turn. A zoom is multiplied by 100 first, so 0.125 reads 12.5%. The
// decimal is written even when it is 0.
TEST(CanvasValueLabelTest, ValuesAreWrittenWithOneTruncatedDecimal) {
    struct Case {
        float value;
        bool zoom;
        std::u16string text;
    };
    const Case cases[] = {
        {1.2345f, true, u"123.4%"},       {1.5f, true, u"150.0%"},       {0.125f, true, u"12.5%"},
        {359.99f, false, u"359.9\u00b0"}, {90.0f, false, u"90.0\u00b0"}, {0.0f, false, u"0.0\u00b0"},
    };
    for (const Case& k : cases) {
        const std::u16string text =
            k.zoom ? CanvasView::ZoomLabelText(k.value) : CanvasView::RotationLabelText(k.value);
        EXPECT_EQ(text, k.text) << k.value;
    }
}

}  // namespace
}  // namespace tamborelle
