// The tip adjusters of the current brush: the clamps of the radius and the
// feather, and the unchanged copy the first change keeps.
#include <gtest/gtest.h>

#include "brushes/BaseBrushShape.h"
#include "brushes/PaintSpec.h"
#include "engine/ViewerPageFixture.h"
#include "tools/ImageTool.h"
#include "tools/ToolStateBroker.h"

namespace tamborelle {
namespace {

class ViewerAdjusters : public test::ViewerPageTest {};

TEST_F(ViewerAdjusters, TipRadiusAndFeatherStayInRangeAndTheFirstChangeKeepsTheOriginal) {
    ASSERT_EQ(viewer_->CurrentViewMode(), ViewMode::PageEditing);
    viewer_->Tools().SetCurrentTool(ToolPosition::kBrush, true, true);
    const std::shared_ptr<ImageTool> tool = viewer_->Tools().GetCurrentPaintTool();
    ASSERT_NE(tool, nullptr);
    const auto preset = [&] { return tool->GetPreset(tool->GetCurrentPresetIndex()); };
    ASSERT_NE(preset(), nullptr);
    ASSERT_NE(preset()->Shape(), nullptr);
    preset()->SetOriginal(nullptr);
    preset()->Shape()->UpdateParams([](BrushShapeParameters& p) {
        p.Diameter = 20.0f;
        p.MaxDiameter = 100.0f;
        p.Feather = 0.5f;
    });
    struct Case {
        float radiusDelta, featherDelta;
        float radius, feather;  // after the step
    };
    const Case cases[] = {
        {5.0f, 0.0f, 15.0f, 0.5f}, {100.0f, 0.0f, 50.0f, 0.5f}, {-100.0f, 0.0f, 0.1f, 0.5f},
        {0.0f, 0.1f, 0.1f, 0.6f},  {0.0f, 2.0f, 0.1f, 1.0f},    {0.0f, -3.0f, 0.1f, 0.0f},
    };
    std::shared_ptr<PaintSpec> original;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.radiusDelta << " " << c.featherDelta);
        if (c.radiusDelta != 0.0f) {
            viewer_->AdjustTipRadius(c.radiusDelta);
        } else {
            viewer_->AdjustTipFeather(c.featherDelta);
        }
        const BrushShapeParameters& p = preset()->Shape()->Params();
        EXPECT_FLOAT_EQ(p.Diameter * 0.5f, c.radius);
        EXPECT_FLOAT_EQ(p.Feather, c.feather);
        // One unchanged copy, made before the first change, kept after.
        ASSERT_NE(preset()->Original(), nullptr);
        if (!original) {
            original = preset()->Original();
        }
        EXPECT_EQ(preset()->Original(), original);
        EXPECT_FLOAT_EQ(original->Shape()->Params().Diameter, 20.0f);
        EXPECT_FLOAT_EQ(original->Shape()->Params().Feather, 0.5f);
    }
}

TEST_F(ViewerAdjusters, AdjustersActOnlyWhereTheyMay) {
    viewer_->Tools().SetCurrentTool(ToolPosition::kBrush, true, true);
    const std::shared_ptr<ImageTool> tool = viewer_->Tools().GetCurrentPaintTool();
    ASSERT_NE(tool, nullptr);
    const auto preset = [&] { return tool->GetPreset(tool->GetCurrentPresetIndex()); };
    ASSERT_NE(preset(), nullptr);
    preset()->UpdateParams([](PaintSpecParameters& q) {
        q.StrokeOpacity = 0.5f;
        q.Bleed = 0.5f;
    });
    // This viewer has no app bar: the six adjusters that need it do nothing,
    // the others act.
    viewer_->AdjustTipBleed(0.25f);
    EXPECT_FLOAT_EQ(preset()->Params().Bleed, 0.5f);
    viewer_->AdjustStrokeOpacity(0.25f);
    EXPECT_FLOAT_EQ(preset()->Params().StrokeOpacity, 0.75f);
    // With a popup of the main page open nothing changes.
    shell_->popupOpen = true;
    viewer_->AdjustStrokeOpacity(-0.25f);
    EXPECT_FLOAT_EQ(preset()->Params().StrokeOpacity, 0.75f);
    shell_->popupOpen = false;
    viewer_->AdjustStrokeOpacity(-0.25f);
    EXPECT_FLOAT_EQ(preset()->Params().StrokeOpacity, 0.5f);
}

}  // namespace
}  // namespace tamborelle
