// The brush editor over a real brush tool, as the program links them: every
// change goes into the tool's listed preset and the tool publishes a new
// record of it, so a stroke's record never changes under it. Under TSan the
// stroke's thread reads the published records while the editor writes.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "brushes/PaintSpec.h"
#include "brushes/TexturePalette.h"
#include "pages/brush/BaseBrushEditorPopup.h"
#include "tools/BaseBrushTool.h"

namespace tamborelle {
namespace {

using Editor = pages::BaseBrushEditorPopup;

TEST(BrushEditorLinkTest, EditsReachTheNextStrokesRecordAndLeaveARunningStrokesAlone) {
    std::vector<std::shared_ptr<PaintSpec>> presets = {std::make_shared<PaintSpec>(),
                                                       std::make_shared<PaintSpec>()};
    presets[0]->UpdateParams([](PaintSpecParameters& p) { p.ApplyPaperTexture = true; });
    presets[0]->Shape()->UpdateParams([](BrushShapeParameters& s) {
        // Start and ceiling lie far apart so that fifty bracket presses must run into the ceiling:
        // the diameter expected at the end is exactly 400.
        s.Diameter = 20.0f;
        s.MaxDiameter = 400.0f;
    });
    const auto tool = BaseBrushTool::Make(nullptr, nullptr, presets, ToolType::Pencil, false);
    tool->SelectPreset(0);
    const auto palette = TexturePalette::Create();
    pages::BrushEditorLink link;
    link.control.currentPreset = [tool] { return tool->GetPreset(tool->GetCurrentPresetIndex()); };
    // Selecting the current preset again is what makes the tool publish a new record from the
    // edited preset, which GetPaintSpec then returns.
    link.control.paramsChanged = [tool] { tool->SelectPreset(tool->GetCurrentPresetIndex()); };
    link.toolType = [] { return 3; };
    link.texturePalette = [palette] { return palette; };
    Editor editor(link);
    editor.NotifyLoaded();

    // Held from before the first edit, as a running stroke holds its record; the final checks
    // expect its starting values.
    const std::shared_ptr<PaintSpec> stroke = tool->GetPaintSpec();
    std::atomic<bool> done{false};
    std::atomic<int> reads{0};
    std::thread painter([&] {
        while (!done.load()) {
            const auto current = tool->GetPaintSpec();
            // Reads both the newest record and the held one, so a write into either during the
            // edits is a race TSan can report. The diameter of at least 20 makes the sum positive.
            const float sum = current->Shape()->Params().Diameter + current->Params().StrokeOpacity +
                              current->Paper()->GetPaperParams().Rotation + stroke->Params().PurityShift;
            reads.fetch_add(sum > 0.0f ? 1 : 0);
        }
    });
    // Waits for one finished read, so the edits overlap a reader that is already running.
    while (reads.load() == 0) {
        std::this_thread::yield();
    }
    // The last pass sets the expected values: step 50 gives a purity shift of 0.5, as that slider
    // counts in hundredths, a rotation of 50 and, 50 being even, an inverted paper.
    for (int step = 1; step <= 50; ++step) {
        editor.HandleKey({Editor::kCloseBracket});
        editor.OpacitySlider()->userSetValue(step);
        editor.PurityShiftSlider()->userSetValue(step);
        editor.PaperAngleSlider()->userSetValue(step);
        editor.InvertPaperSwitch()->userSetChecked(step % 2 == 0);
    }
    done.store(true);
    painter.join();

    EXPECT_FLOAT_EQ(stroke->Shape()->Params().Diameter, 20.0f);
    EXPECT_FLOAT_EQ(stroke->Params().PurityShift, 0.0f);
    const auto next = tool->GetPaintSpec();
    EXPECT_FLOAT_EQ(next->Shape()->Params().Diameter, 400.0f);
    EXPECT_FLOAT_EQ(next->Params().PurityShift, 0.5f);
    EXPECT_FLOAT_EQ(next->Paper()->GetPaperParams().Rotation, 50.0f);
    EXPECT_TRUE(next->Paper()->GetPaperParams().Invert);
    EXPECT_FLOAT_EQ(palette->Records().front().Rotation, 50.0f);
    editor.NotifyUnloaded();
}

}  // namespace
}  // namespace tamborelle
