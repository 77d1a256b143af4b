// The live transform on headless GL: the placement geometry, what starting a
// transform reports, and the pixels (and selection) drawn into the layer for
// moves, flips, rotations and scalings, checked against a CPU reference.
#include "layers/TransformFixture.h"

namespace tamborelle::test {
namespace {

// Adds to the shared fixture a way to place a transform relative to where it stands, so the
// rendering cases can be written as offsets instead of absolute centres.
class LayerTransformTest : public TransformFixture {
  protected:
    // Reads the live geometry, so call it after BeginTransform has set the centre; an offset is
    // taken from wherever the centre is at that moment. For the painted layer the centre is (28,
    // 22), so dx 5 and dy -3 give (33, 19). One scale serves both axes, and the angle is in
    // degrees.
    TransformParameters Moved(double dx, double dy, double scale, double angle, bool first, bool second) {
        const TransformGeometry& g = stack_->TransformPreview().CurrentGeometry();
        return {g.centreX + dx,      g.centreY + dy,      scale, scale, angle,
                std::uint8_t(first), std::uint8_t(second)};
    }
};

TEST(TransformGeometryTest, MarginIsAboutTwoDestinationPixels) {
    struct Case {
        double scale;
        double margin;
    };
    // The margins fit 2 / scale rounded up to whole source pixels: 2 / 0.3 = 6.67 gives 7, and 2 /
    // 5 = 0.4 still gives 1.
    for (const Case c : {Case{1.0, 2.0}, Case{0.5, 4.0}, Case{2.0, 1.0}, Case{0.3, 7.0}, Case{5.0, 1.0}}) {
        TransformGeometry g;
        g.rect = {10, 20, 30, 40};
        g.scaleX = c.scale;
        g.scaleY = c.scale;
        EXPECT_EQ(g.MarginRect(), (DoubleRect{10 - c.margin, 20 - c.margin, 30 + c.margin, 40 + c.margin}))
            << c.scale;
    }
}

TEST(TransformGeometryTest, CornersArePlacedScaledAndRotatedAboutTheNewCentre) {
    TransformGeometry g;
    g.rect = {0, 0, 4, 2};
    g.centreX = 10;
    g.centreY = 20;
    g.scaleX = 2;
    g.scaleY = 3;
    // The half sizes are 4 * 2 / 2 = 4 and 2 * 3 / 2 = 3, so x runs over 10 ± 4 and y over 20 ± 3.
    g.ComputeCorners();
    // No rotation: the scaled rectangle about the centre, corners clockwise from top-left.
    const DoubleQuad straight{DoublePoint{6, 17}, DoublePoint{14, 17}, DoublePoint{14, 23},
                              DoublePoint{6, 23}};
    EXPECT_EQ(g.corners, straight);
    g.angle = 90;
    // The corners are stored, not derived on reading, so they have to be computed again after the
    // angle changes. The half sizes 4 and 3 trade places: x now runs over 10 ± 3 and y over 20 ±
    // 4.
    g.ComputeCorners();
    // A quarter turn swaps the extents about the same centre.
    const DoubleRect box = BoundingRectOfCorners(g.corners);
    EXPECT_NEAR(box.left, 7, 2e-3);
    EXPECT_NEAR(box.right, 13, 2e-3);
    EXPECT_NEAR(box.top, 16, 2e-3);
    EXPECT_NEAR(box.bottom, 24, 2e-3);
    // Opposite corners lie at centre + v and centre - v, so their sum is twice the centre whatever
    // small error the rotation has. That is why this tolerance is much tighter than the one on the
    // extents.
    EXPECT_NEAR(g.corners[0].x + g.corners[2].x, 20, 1e-9);
    EXPECT_NEAR(g.corners[0].y + g.corners[2].y, 40, 1e-9);
}

TEST_F(LayerTransformTest, BeginTransformNeedsPixelsOrASelectionAndReportsTheLayersLook) {
    TransformGeometryHead head;
    // The starting values differ from the expected answers, so an output that is never written
    // shows up in the checks.
    float opacity = -1;
    std::int32_t blend = -1;
    bool hasContent = true;
    stack_->SetOpacity(Layer()->LayerId, 0.25f);
    stack_->SetBlendMode(Layer()->LayerId, 3);
    // False means that no transform is running; the outputs are still filled in.
    EXPECT_FALSE(stack_->GetTransformState(head, opacity, blend, hasContent, Ctx()));
    EXPECT_FALSE(hasContent);
    // An empty layer with no selection gives nothing to transform: the call is refused and the
    // preview stays inactive.
    EXPECT_FALSE(stack_->BeginTransform(head, 0, Ctx(), opacity, blend, nullptr));
    EXPECT_FALSE(stack_->TransformPreview().IsActive());
    EXPECT_EQ(opacity, 0.25f);
    EXPECT_EQ(blend, 3);

    PaintLayer(*Layer());
    // Content alone does not make the state call return true; it needs a running transform.
    EXPECT_FALSE(stack_->GetTransformState(head, opacity, blend, hasContent, Ctx()));
    EXPECT_TRUE(hasContent);
    ASSERT_TRUE(stack_->BeginTransform(head, 0, Ctx(), opacity, blend, nullptr));
    // The rectangle is the bounds of the paint, not of the layer, and the placement starts at its
    // middle: (16 + 40) / 2 = 28 and (12 + 32) / 2 = 22.
    EXPECT_EQ(head.rect, (DoubleRect{16, 12, 40, 32}));
    EXPECT_EQ(head.placement.centreX, 28);
    EXPECT_EQ(head.placement.centreY, 22);
    EXPECT_EQ(head.placement.scaleX, 1);
    // A running transform answers with its geometry.
    TransformGeometryHead running;
    EXPECT_TRUE(stack_->GetTransformState(running, opacity, blend, hasContent, Ctx()));
    EXPECT_EQ(running.rect, head.rect);
    // Ends the running transform so that the next BeginTransform starts afresh and picks up the
    // selection.
    stack_->TransformPreview().Reset();

    // A selection moves at full opacity and normal blending whatever the layer's own.
    Select([](int x, int y) { return x >= 20 && x < 30 && y >= 14 && y < 24; });
    ASSERT_TRUE(stack_->BeginTransform(head, 0, Ctx(), opacity, blend, nullptr));
    EXPECT_EQ(opacity, 1.0f);
    EXPECT_EQ(blend, 0);
    EXPECT_EQ(head.rect, (DoubleRect{20, 14, 30, 24}));
}

TEST_F(LayerTransformTest, SetTransformMarksTheOldAndNewPlacesOnly) {
    PaintLayer(*Layer());
    TransformGeometryHead head;
    float opacity = 0;
    std::int32_t blend = 0;
    ASSERT_TRUE(stack_->BeginTransform(head, 0, Ctx(), opacity, blend, nullptr));
    LayerTransformPreview& preview = stack_->TransformPreview();
    // An arbitrary rectangle that no update would produce, so "untouched" can be told apart from
    // "set to the same value".
    DoubleRect area{1, 2, 3, 4};
    // The same parameters: nothing to draw, the area untouched, or the whole layer when asked.
    preview.SetTransform(head.placement, 0, area, false);
    EXPECT_FALSE(preview.IsUpdatePending());
    EXPECT_EQ(area, (DoubleRect{1, 2, 3, 4}));
    preview.SetTransform(head.placement, 0, area, true);
    EXPECT_FALSE(preview.IsUpdatePending());
    EXPECT_EQ(area, (DoubleRect{0, 0, kWidth, kHeight}));

    // The first move redraws the starting bounds (the whole layer); later ones the
    // old and the new margin boxes, clipped to the layer.
    TransformParameters p = head.placement;
    p.centreX += 4;
    preview.SetTransform(p, 0, area, false);
    EXPECT_TRUE(preview.IsUpdatePending());
    EXPECT_EQ(area, (DoubleRect{0, 0, kWidth, kHeight}));
    p.centreX += 30;  // right edge beyond the layer
    preview.SetTransform(p, 0, area, false);
    // Left and top come from the previous place (paint from x = 20, less the margin of 2), since
    // the new one starts at 16 + 34 - 2 = 48. The right side comes from the new place, 40 + 34 + 2
    // = 76, cut at the layer's edge.
    EXPECT_NEAR(area.left, 16 + 4 - 2, 0.01);
    EXPECT_NEAR(area.top, 12 - 2, 0.01);
    EXPECT_EQ(area.right, kWidth);
    EXPECT_NEAR(area.bottom, 32 + 2, 0.01);
    // A not-a-number never equals: it counts as a change.
    TransformParameters odd = p;
    odd.angle = std::nan("");
    // Rendering clears the pending flag left by the moves; without it the last check would pass
    // even if the not-a-number were ignored.
    preview.Render(HubReference(), Ctx());
    preview.SetTransform(odd, 0, area, false);
    EXPECT_TRUE(preview.IsUpdatePending());
}

struct RenderCase {
    const char* name;
    bool masked;
    bool cutOut;
    // The offset from the starting centre in pixels, one scale for both axes, and degrees.
    double dx, dy, scale, angle;
    // The first flag mirrors across, the second mirrors down.
    bool first, second;
};

TEST_F(LayerTransformTest, RenderedPixelsMatchTheReference) {
    const RenderCase cases[] = {
        {"moved", false, false, 5, -3, 1, 0, false, false},
        {"mirrored across", false, false, 0, 0, 1, 0, true, false},
        {"mirrored down, quarter turn", false, false, 2, 1, 1, 90, false, true},
        {"doubled", false, false, 1, 0, 2, 0, false, false},
        {"reduced and turned", false, false, -6, 3, 0.8, 30, true, true},
        {"selection cut out, turned", true, true, 4, 2, 1, 45, false, false},
        {"selection copied, scaled and mirrored", true, false, -5, 4, 1.5, 0, true, false},
        {"selection cut out, reduced, both flips", true, true, 3, -2, 0.8, 160, true, true},
    };
    // The missing column makes the shape uneven, so a lost flip is visible: mirrored within 18 to
    // 33, the gap at 25 would land at 26.
    const auto selection = [](int x, int y) {
        return (x >= 18 && x < 34 && y >= 14 && y < 28) && !(x == 25);
    };
    for (const RenderCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one layer, so the previous transform and selection must be gone before
        // the layer is painted again.
        stack_->TransformPreview().Reset();
        stack_->ClearSelectionMask();
        const auto layer = Layer();
        PaintLayer(*layer);
        // Taken before Render, which draws into this same image; the selection is copied below for
        // the same reason.
        const Pixels before = Read(*layer->Image());
        std::shared_ptr<SelectionMask> mask;
        Pixels selected;
        if (c.masked) {
            mask = Select(selection);
            selected = Read(*mask->MaskImage());
        }
        TransformGeometryHead head;
        float opacity = 0;
        std::int32_t blend = 0;
        ASSERT_TRUE(stack_->BeginTransform(head, 0, Ctx(), opacity, blend, nullptr));
        stack_->TransformPreview().SetCutOut(c.cutOut);
        DoubleRect area;
        stack_->TransformPreview().SetTransform(Moved(c.dx, c.dy, c.scale, c.angle, c.first, c.second), 0,
                                                area, false);
        stack_->TransformPreview().Render(HubReference(), Ctx());
        EXPECT_FALSE(stack_->TransformPreview().IsUpdatePending());
        EXPECT_TRUE(stack_->TransformPreview().IsCaptured());
        // The reference starts from the geometry the preview itself holds, so this checks the
        // pixels drawn for a placement; the geometry tests above check the placement. An empty
        // selection stands for the whole layer.
        const Expected want =
            Reference(stack_->TransformPreview().CurrentGeometry(), before, selected, c.cutOut);
        // Half-opaque pixels go through a premultiplied copy: 2 levels of rounding.
        ExpectMatches(want, Read(*layer->Image()), mask ? Read(*mask->MaskImage()) : Pixels{}, 2, c.name);
    }
}

TEST_F(LayerTransformTest, TheCompositeDrawsAPendingPlacementAndASelectionNotReadyMovesTheWholeLayer) {
    const auto layer = Layer();
    PaintLayer(*layer);
    const Pixels before = Read(*layer->Image());
    const auto mask = Select([](int x, int y) { return x >= 20 && x < 30 && y >= 14 && y < 24; });
    TransformGeometryHead head;
    float opacity = 0;
    std::int32_t blend = 0;
    ASSERT_TRUE(stack_->BeginTransform(head, 0, Ctx(), opacity, blend, nullptr));
    // Not yet resident: nothing is captured and the placement stays due.
    DoubleRect area;
    stack_->TransformPreview().SetTransform(Moved(3, 2, 1, 0, false, false), 0, area, false);
    // While the image is being saved Render must leave it alone, and the placement has to stay
    // pending or the move would be lost.
    layer->Image()->Transition({.io = ImageIO::Saving});
    stack_->TransformPreview().Render(HubReference(), Ctx());
    EXPECT_FALSE(stack_->TransformPreview().IsCaptured());
    EXPECT_TRUE(stack_->TransformPreview().IsUpdatePending());
    layer->Image()->Transition({.io = ImageIO::Idle});

    // The selection exists but its pixels are not ready, so the composite goes ahead without it.
    mask->MaskImage()->Transition({.io = ImageIO::Loading});
    {
        // The stack's mutex is held across marking the area and compositing, so both act on one
        // state.
        std::lock_guard lock(stack_->Mutex());
        stack_->AddDirtyRect(LongRect{0, 0, kWidth, kHeight});
        stack_->UpdateComposite(false, false, Ctx());
    }
    mask->MaskImage()->Transition({.io = ImageIO::Idle});
    EXPECT_TRUE(stack_->TransformPreview().IsCaptured());
    EXPECT_FALSE(stack_->TransformPreview().IsUpdatePending());
    // No selection is passed although one was made: the whole layer is expected to shift by (3,
    // 2).
    const Expected want = Reference(stack_->TransformPreview().CurrentGeometry(), before, {}, false);
    ExpectMatches(want, Read(*layer->Image()), {}, 2, "whole layer");
}

}  // namespace
}  // namespace tamborelle::test
