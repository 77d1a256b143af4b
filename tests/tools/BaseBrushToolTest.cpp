// The tool base and the brush tool: cursor circles, speed-dial answers, the
// contact start and its consumer choice, the hold on the tool during a stroke,
// and the preset list operations.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "ToolFakes.h"
#include "brushes/TextureBuilder.h"
#include "brushes/TextureFiles.h"
#include "brushes/TextureRegistry.h"
#include "input/PointerEventCurveFitter.h"
#include "input/snapping/LineSnappers.h"
#include "tools/BaseBrushTool.h"
#include "tools/BuiltInBrushPresets.h"
#include "tools/StandInTool.h"

namespace tamborelle {
namespace {

using testing::FakeBrushConsumer;
using testing::FakeGraphics;
using testing::FakeStrokeBuilder;
using testing::FakeViewer;
using testing::SampleOf;

// Runs brush tools against a fake viewer, graphics and stroke builder, and checks what a tool
// hands to each. A contact goes into the tool, which answers with a consumer; a stroke that begins
// leaves a request in the builder, and the tool stays busy until that consumer is released. The
// later tests work on the preset list, where the current parameters are a separate copy of the
// selected preset. Presets are told apart by name or diameter, and the last tests also use the
// process-wide paper registry.
std::shared_ptr<PaintSpec> NamedPreset(const char16_t* name, float diameter = 14.0f) {
    auto spec = std::make_shared<PaintSpec>();
    spec->SetName(name);
    spec->Shape()->UpdateParams([&](BrushShapeParameters& shape) { shape.Diameter = diameter; });
    return spec;
}

// Ids made from different values differ in their first byte, which is enough to tell one tip from
// another.
Uuid TipId(std::uint8_t value) {
    Uuid id = kNilUuid;
    id.data[0] = value;
    return id;
}

class BrushToolTest : public ::testing::Test {
  protected:
    // The eraser flag follows from the type here, and the tool shares the fixture's fakes with any
    // other tool made in the same test.
    std::shared_ptr<BaseBrushTool> MakeTool(ToolType type, std::vector<std::shared_ptr<PaintSpec>> presets) {
        return BaseBrushTool::Make(viewer, graphics, presets, type, type == ToolType::Eraser, builder);
    }
    // The diameters 5, 6 and 7 show which preset the current parameters were loaded from.
    std::shared_ptr<BaseBrushTool> ThreePresetTool() {
        return MakeTool(ToolType::Brush, {NamedPreset(u"a", 5), NamedPreset(u"b", 6), NamedPreset(u"c", 7)});
    }
    ToolContact ContactOf(PointerDeviceKind kind) {
        ToolContact contact;
        contact.sample = SampleOf(kind);
        return contact;
    }

    // GoogleTest builds a new fixture for every test, so counters and recorded requests start
    // fresh, but they add up across the tools and loop rounds within one test.
    std::shared_ptr<FakeViewer> viewer = std::make_shared<FakeViewer>();
    std::shared_ptr<FakeGraphics> graphics = std::make_shared<FakeGraphics>();
    std::shared_ptr<FakeStrokeBuilder> builder = std::make_shared<FakeStrokeBuilder>();
};

TEST_F(BrushToolTest, CursorCircleFollowsTipSizeFeatherScaleAndDpi) {
    struct Case {
        bool imageTip;
        float size;
        float feather;
        float scale;
        float dpi;
        float radius;
        double centreFactor;
    };
    // The radius is half the scaled size plus a margin of 10 that is not scaled: 20 * 2 / 2 + 10 =
    // 30 in the third row. Feather widens the round tip from 20 to 26, giving 13 + 10 = 23, but
    // leaves an image tip at 20. The last row shows that the dpi moves the centre and not the
    // radius.
    const Case cases[] = {
        {true, 20.0f, 0.5f, 1.0f, 96.0f, 20.0f, 1.0},    // half of 20, plus 10
        {false, 20.0f, 0.5f, 1.0f, 96.0f, 23.0f, 1.0},   // effective size 26
        {false, 20.0f, 0.0f, 2.0f, 96.0f, 30.0f, 1.0},   // scaled before the margin
        {false, 20.0f, 0.0f, 1.0f, 192.0f, 20.0f, 2.0},  // centre in raster pixels
    };
    for (const Case& c : cases) {
        auto preset = NamedPreset(u"p", c.size);
        preset->Shape()->UpdateParams([&](BrushShapeParameters& shape) { shape.Feather = c.feather; });
        if (c.imageTip) {
            // Having a tip id is what turns the preset's round tip into an image tip.
            preset->Shape()->SetTipId(TipId(1));
        }
        graphics->dpi = c.dpi;
        auto tool = MakeTool(ToolType::Brush, {preset});
        DoublePoint centre;
        float radius = 0.0f;
        tool->GetCursorCircle(DoublePoint{10.0, 4.0}, centre, radius, c.scale);
        EXPECT_FLOAT_EQ(radius, c.radius) << c.size << " " << c.feather << " " << c.scale;
        EXPECT_DOUBLE_EQ(centre.x, 10.0 * c.centreFactor);
        EXPECT_DOUBLE_EQ(centre.y, 4.0 * c.centreFactor);
    }
}

TEST_F(BrushToolTest, ToolsWithoutACircleAndTheFillCircle) {
    graphics->dpi = 192.0f;
    DoublePoint centre;
    // Starts at a value other than the expected 0, so the check below shows that the tool wrote
    // it.
    float radius = 1.0f;
    StandInTool pan(viewer, graphics, ToolType::Pan);
    pan.GetCursorCircle(DoublePoint{5.0, 6.0}, centre, radius, 1.0f);
    // A tool without a circle reports a centre far off the canvas and no radius.
    EXPECT_DOUBLE_EQ(centre.x, -10000.0);
    EXPECT_DOUBLE_EQ(centre.y, -10000.0);
    EXPECT_EQ(radius, 0.0f);

    StandInTool bucket(viewer, graphics, ToolType::Bucket);
    bucket.GetCursorCircle(DoublePoint{5.0, 6.0}, centre, radius, 3.0f);
    // At 192 dpi the point (5, 6) doubles to (10, 12), the same conversion to raster pixels as for
    // the brushes.
    EXPECT_DOUBLE_EQ(centre.x, 10.0);
    EXPECT_DOUBLE_EQ(centre.y, 12.0);
    EXPECT_FLOAT_EQ(radius, 30.0f);
}

TEST_F(BrushToolTest, SpeedDialItemsByToolType) {
    // Kinds 0..12 as a string of 1 (applies) and 0, per tool type.
    const std::pair<ToolType, const char*> table[] = {
        {ToolType::Eraser, "1111111111000"},   {ToolType::Brush, "1111111111110"},
        {ToolType::Airbrush, "1111111111000"}, {ToolType::Pencil, "1111011111000"},
        {ToolType::Pen, "1111111111000"},      {ToolType::Blender, "1111011010000"},
    };
    for (const auto& [type, answers] : table) {
        auto tool = MakeTool(type, {NamedPreset(u"p")});
        for (int kind = 0; kind <= 12; ++kind) {
            EXPECT_EQ(tool->SupportsSpeedDialItem(kind), answers[kind] == '1')
                << "type " << ToIndex(type) << " kind " << kind;
        }
        // A kind below the range is answered with false.
        EXPECT_FALSE(tool->SupportsSpeedDialItem(-1));
    }
    auto blender = MakeTool(ToolType::Blender, {NamedPreset(u"p")});
    // An item is enabled when it applies to the tool and the viewer has it switched on. Kind 4
    // fails the first condition, kind 5 meets both, and kind 6 applies but has no flag.
    viewer->speedDialFlags = {{4, true}, {5, true}};
    EXPECT_FALSE(blender->IsSpeedDialItemEnabled(4));  // switched on but does not apply
    EXPECT_TRUE(blender->IsSpeedDialItemEnabled(5));
    EXPECT_FALSE(blender->IsSpeedDialItemEnabled(6));
}

TEST_F(BrushToolTest, ConsumerKindByDeviceStabilizerSnapperAndPopup) {
    struct Case {
        PointerDeviceKind device;
        bool stabilizer;
        bool snapper;
        bool popupOpen;
        BrushConsumerKind kind;
    };
    // The rows fix the precedence. A snapper wins over a stabilizer, and the pen's eraser end wins
    // over a snapper. With the selection popup open the eraser end is treated like an ordinary
    // contact, so the stabilizer decides in the last row.
    const Case cases[] = {
        {PointerDeviceKind::Pen, false, false, false, BrushConsumerKind::Plain},
        {PointerDeviceKind::Pen, true, false, false, BrushConsumerKind::Smoothing},
        {PointerDeviceKind::Mouse, false, true, false, BrushConsumerKind::Snapping},
        {PointerDeviceKind::TouchScreen, true, true, false, BrushConsumerKind::Snapping},
        {PointerDeviceKind::PenEraser, false, true, false, BrushConsumerKind::AreaErasing},
        {PointerDeviceKind::PenEraser, true, false, true, BrushConsumerKind::Smoothing},
    };
    for (const Case& c : cases) {
        viewer->selectionPopupOpen = c.popupOpen;
        // A new tool per row keeps one row's stroke from making the next contact wait.
        auto tool = MakeTool(ToolType::Pen, {NamedPreset(u"p")});
        ToolContact contact = ContactOf(c.device);
        if (c.stabilizer) {
            contact.stabilizer = std::make_shared<PointerEventCurveFitter>();
        }
        if (c.snapper) {
            contact.snapper = LineSnapper::Create({{0.0, 0.0}, {10.0, 0.0}}, nullptr);
        }
        PointerEventConsumerRef out;
        ASSERT_TRUE(tool->CreatePointerEventConsumer(contact, out));
        auto* consumer = dynamic_cast<FakeBrushConsumer*>(out.get());
        ASSERT_NE(consumer, nullptr);
        EXPECT_EQ(consumer->Kind(), c.kind) << static_cast<int>(c.device);
        EXPECT_TRUE(consumer->Pressed());
        // The builder learns about snapping from the request as well, and this must agree with the
        // kind of consumer.
        EXPECT_EQ(builder->requests.back().snapping, c.kind == BrushConsumerKind::Snapping);
    }
    EXPECT_EQ(builder->hapticKinds.back(), 5);  // the Pen's haptic kind
}

TEST_F(BrushToolTest, ContactsTheToolDoesNotPaint) {
    auto tool = MakeTool(ToolType::Brush, {NamedPreset(u"p")});
    // A right-button mouse press is left to others (the right-click dropper).
    PointerEventConsumerRef out;
    ToolContact right = ContactOf(PointerDeviceKind::Mouse);
    right.sample.Data.IsLeftButtonPressed = false;
    right.sample.Data.IsRightButtonPressed = true;
    // False tells the caller that the contact is not taken, and the consumer stays null. In the
    // two cases below the tool does take the contact, though it starts no stroke.
    EXPECT_FALSE(tool->CreatePointerEventConsumer(right, out));
    EXPECT_EQ(out, nullptr);
    // While a tool is busy the stroke is kept to be painted later, not begun.
    viewer->toolBusy = true;
    ASSERT_TRUE(tool->CreatePointerEventConsumer(ContactOf(PointerDeviceKind::Pen), out));
    EXPECT_NE(dynamic_cast<HeldStrokeConsumer*>(out.get()), nullptr);
    EXPECT_FALSE(tool->IsInteracting());
    // Cleared again so that the next contact gets as far as the check for an editable page.
    viewer->toolBusy = false;
    // A page that cannot take paint swallows the contact and leaves the tool idle.
    viewer->editable = false;
    ASSERT_TRUE(tool->CreatePointerEventConsumer(ContactOf(PointerDeviceKind::Pen), out));
    EXPECT_NE(dynamic_cast<BlackHoleEventConsumer*>(out.get()), nullptr);
    EXPECT_FALSE(tool->IsInteracting());
    // Covers all three contacts: none of them asked the builder for a stroke.
    EXPECT_TRUE(builder->requests.empty());
}

TEST_F(BrushToolTest, StrokeHoldsTheToolUntilItsConsumerIsGone) {
    auto tool = MakeTool(ToolType::Brush, {NamedPreset(u"p")});
    PointerEventConsumerRef first;
    ASSERT_TRUE(tool->CreatePointerEventConsumer(ContactOf(PointerDeviceKind::Pen), first));
    EXPECT_TRUE(tool->IsInteracting());
    // A clear from elsewhere does not end a stroke that is still held.
    tool->SetInteracting(false);
    EXPECT_TRUE(tool->IsInteracting());
    // A second contact during the stroke is kept to be painted after it.
    PointerEventConsumerRef second;
    ASSERT_TRUE(tool->CreatePointerEventConsumer(ContactOf(PointerDeviceKind::Pen), second));
    EXPECT_NE(dynamic_cast<HeldStrokeConsumer*>(second.get()), nullptr);
    // The waiting contact sent no request of its own; the one counted here belongs to the first
    // stroke.
    EXPECT_EQ(builder->requests.size(), 1u);

    // Releasing the consumer ends the hold and hides the outline once. The waiting second consumer
    // is still alive here, so it does not count as a hold.
    first.reset();
    EXPECT_FALSE(tool->IsInteracting());
    EXPECT_EQ(viewer->outlineHidden, 1);
    // No hold is left: a clear from elsewhere is obeyed again.
    tool->SetInteracting(true);
    EXPECT_TRUE(tool->IsInteracting());
    tool->SetInteracting(false);
    EXPECT_FALSE(tool->IsInteracting());
}

// Each stroke of a tool gets the tool's one jitter provider, so its jitter
// goes on from where the last stroke's ended; another tool has its own.
TEST_F(BrushToolTest, EveryStrokeOfAToolTakesItsOneJitterProvider) {
    auto brush = MakeTool(ToolType::Brush, {NamedPreset(u"p")});
    auto other = MakeTool(ToolType::Brush, {NamedPreset(u"q")});
    for (const auto& tool : {brush, brush, other}) {
        // Declared inside the loop so that each stroke ends before the next contact. Otherwise the
        // brush's second contact would be put off and only two requests would arrive.
        PointerEventConsumerRef consumer;
        ASSERT_TRUE(tool->CreatePointerEventConsumer(ContactOf(PointerDeviceKind::Pen), consumer));
    }
    ASSERT_EQ(builder->requests.size(), 3u);
    // Rules out null first, as two missing providers would also compare equal.
    ASSERT_TRUE(builder->requests[0].jitter);
    EXPECT_EQ(builder->requests[1].jitter, builder->requests[0].jitter);
    ASSERT_TRUE(builder->requests[2].jitter);
    EXPECT_NE(builder->requests[2].jitter, builder->requests[0].jitter);
}

TEST_F(BrushToolTest, StrokeColourPaletteForPaintWhiteForTheEraserAndIntoAnOverride) {
    auto brush = MakeTool(ToolType::Brush, {NamedPreset(u"p")});
    auto eraser = MakeTool(ToolType::Eraser, {NamedPreset(u"e")});
    PointerEventConsumerRef out;
    ASSERT_TRUE(brush->CreatePointerEventConsumer(ContactOf(PointerDeviceKind::Pen), out));
    // Ends the stroke so that the brush is idle for its next contact further down.
    out.reset();
    EXPECT_FLOAT_EQ(builder->requests.back().paint->Green(), 0.4f);
    // The request carries the tool's current parameter object itself, with the palette colour
    // already in it.
    EXPECT_EQ(builder->requests.back().paint, brush->GetPaintSpec());
    ASSERT_TRUE(eraser->CreatePointerEventConsumer(ContactOf(PointerDeviceKind::Pen), out));
    out.reset();
    // The eraser paints with white whatever the palette holds, here 1.0 where the brush got 0.4.
    EXPECT_FLOAT_EQ(builder->requests.back().paint->Green(), 1.0f);
    EXPECT_TRUE(builder->requests.back().eraser);

    ToolContact withOverride = ContactOf(PointerDeviceKind::Pen);
    // A contact may bring its own parameters. The given colour is then written into that object,
    // and the stroke uses it in place of the tool's.
    withOverride.paint = NamedPreset(u"override");
    ASSERT_TRUE(
        brush->CreatePointerEventConsumerWithColor(withOverride, TRGBColor(0.5f, 0.25f, 0.125f), out));
    out.reset();
    EXPECT_EQ(builder->requests.back().paint, withOverride.paint);
    EXPECT_FLOAT_EQ(withOverride.paint->Blue(), 0.125f);
    EXPECT_FLOAT_EQ(brush->GetPaintSpec()->Blue(), 0.6f);  // the tool's own stays as it was
}

TEST_F(BrushToolTest, ToolWithoutViewerSwallowsAndKeepsTheCursor) {
    // With neither viewer nor graphics the contact is still taken, but by a consumer that swallows
    // it, so the caller needs no special case.
    auto tool = BaseBrushTool::Make(nullptr, nullptr, {NamedPreset(u"p")}, ToolType::Brush, false, builder);
    PointerEventConsumerRef out;
    ASSERT_TRUE(tool->CreatePointerEventConsumer(ContactOf(PointerDeviceKind::Pen), out));
    EXPECT_NE(dynamic_cast<BlackHoleEventConsumer*>(out.get()), nullptr);
    tool->UpdateCursor(SampleOf(PointerDeviceKind::Pen));  // nothing to reach, nothing done
    EXPECT_FALSE(tool->IsInteracting());
}

// Counts activations, for the active-tool rule.
class CountingTool final : public ImageTool {
  public:
    CountingTool() : ImageTool(nullptr, nullptr) {}
    bool CreatePointerEventConsumer(const ToolContact&, PointerEventConsumerRef&) override { return false; }
    ToolType GetToolType() const override { return ToolType::Zoom; }
    // Counts and succeeds in one step: the result is true from the first call on.
    bool Activate() override { return ++activations > 0; }
    // Deactivations that discard the work are not counted, so the total shows that a commit was
    // asked for.
    void Deactivate(bool commit) override { commits += commit ? 1 : 0; }
    int activations = 0;
    int commits = 0;
};

TEST(ImageTool, MakeActiveToolTwiceDeactivatesWithCommitAndActivatesAgain) {
    auto tool = std::make_shared<CountingTool>();
    tool->MakeActiveTool();
    // Making the active tool active again is not skipped. It goes through a full deactivation with
    // commit, then a second activation.
    tool->MakeActiveTool();
    EXPECT_EQ(tool->activations, 2);
    EXPECT_EQ(tool->commits, 1);
    EXPECT_EQ(ImageTool::ActiveTool(), tool);
    // A destroyed active tool is not reached afterwards.
    tool.reset();
    EXPECT_EQ(ImageTool::ActiveTool(), nullptr);
    auto next = std::make_shared<CountingTool>();
    next->MakeActiveTool();
    // The next activation has no previous tool to deactivate and must cope with that.
    EXPECT_EQ(next->activations, 1);
}

// Presets

TEST_F(BrushToolTest, ListPresetsCarryReferenceCopiesAndTheCurrentIsACopy) {
    auto tool = ThreePresetTool();
    ASSERT_EQ(tool->GetPresetCount(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        // Every preset in the list keeps a reference copy of itself, while the current parameters
        // have none.
        ASSERT_NE(tool->GetPreset(i)->Original(), nullptr);
    }
    // The two are distinct objects, so changes to the current parameters while painting do not
    // reach the list.
    EXPECT_NE(tool->GetPaintSpec(), tool->GetPreset(0));
    EXPECT_EQ(tool->GetPaintSpec()->Original(), nullptr);
    EXPECT_FLOAT_EQ(tool->GetPaintSpec()->Shape()->Params().Diameter, 5.0f);
}

TEST_F(BrushToolTest, AddStopsAtThirtySixPresets) {
    std::vector<std::shared_ptr<PaintSpec>> presets;
    // One short of the limit of 36, so the first AddPreset succeeds and the second is refused.
    for (int i = 0; i < 35; ++i) {
        presets.push_back(NamedPreset(u"p"));
    }
    auto tool = MakeTool(ToolType::Brush, presets);
    ASSERT_TRUE(tool->CanAddPreset());
    // The new entry is made from the current parameters, so the name set here must turn up at
    // index 35.
    tool->GetPaintSpec()->SetName(u"added");
    tool->AddPreset();
    EXPECT_EQ(tool->GetPresetCount(), 36u);
    EXPECT_EQ(tool->GetPreset(35)->Name(), u"added");
    EXPECT_NE(tool->GetPreset(35)->Original(), nullptr);
    // Adding does not select: the index stays on the preset that was current before.
    EXPECT_EQ(tool->GetCurrentPresetIndex(), 0u);
    EXPECT_FALSE(tool->CanAddPreset());
    tool->AddPreset();
    EXPECT_EQ(tool->GetPresetCount(), 36u);
}

TEST_F(BrushToolTest, DeleteMovesTheIndexBackAndKeepsTheLastAndLockedPresets) {
    struct Case {
        std::size_t select;
        std::size_t indexAfter;
        const char16_t* remaining;
    };
    // Deleting the first preset leaves index 0, which now means b. Deleting the last one moves the
    // index from 1 to 0, so that it still points into the list.
    for (const Case& c : {Case{0, 0, u"b"}, Case{1, 0, u"a"}}) {
        auto tool = MakeTool(ToolType::Brush, {NamedPreset(u"a"), NamedPreset(u"b")});
        tool->SelectPreset(c.select);
        ASSERT_TRUE(tool->CanDeleteCurrentPreset());
        tool->DeleteCurrentPreset();
        EXPECT_EQ(tool->GetPresetCount(), 1u);
        EXPECT_EQ(tool->GetCurrentPresetIndex(), c.indexAfter);
        EXPECT_EQ(tool->GetPreset(0)->Name(), c.remaining);
        EXPECT_FALSE(tool->CanDeleteCurrentPreset());
        // The last preset stays even when the call is made without asking CanDeleteCurrentPreset
        // first; the locked case below checks the same.
        tool->DeleteCurrentPreset();
        EXPECT_EQ(tool->GetPresetCount(), 1u);
    }
    auto locked = ThreePresetTool();
    locked->GetPreset(0)->UpdateParams([&](PaintSpecParameters& params) { params.Locked = true; });
    EXPECT_FALSE(locked->CanDeleteCurrentPreset());
    locked->DeleteCurrentPreset();
    EXPECT_EQ(locked->GetPresetCount(), 3u);
}

// Selecting the preset again publishes a new record of the current
// parameters: a stroke keeps the record it began with, unchanged, while the
// interface edits the list's preset (under TSan: while another thread reads).
TEST_F(BrushToolTest, SelectingAgainPublishesANewRecordAndLeavesAStrokesOneAlone) {
    auto tool = ThreePresetTool();
    // Stands for a stroke under way: it holds the record that was current when it began.
    const std::shared_ptr<PaintSpec> stroke = tool->GetPaintSpec();
    const std::shared_ptr<PaintSpec> listed = tool->GetPreset(0);
    std::atomic<bool> done{false};
    std::atomic<int> reads{0};
    std::thread painter([&] {
        while (!done.load()) {
            const auto current = tool->GetPaintSpec();
            const float diameter = current->Shape()->Params().Diameter + stroke->Shape()->Params().Diameter;
            // Counting the reads gives the loop below something to wait for and keeps the values
            // in use.
            reads.fetch_add(diameter > 0.0f ? 1 : 0);
        }
    });
    // Waits for the first read, so the painter is already running when the selections begin.
    while (reads.load() == 0) {
        std::this_thread::yield();
    }
    for (int step = 1; step <= 200; ++step) {
        listed->Shape()->UpdateParams([step](BrushShapeParameters& p) { p.Diameter = 5.0f + step; });
        // Each selection has to swap in a finished new record. Writing into the published one
        // would race with the painter and change the stroke's diameter.
        tool->SelectPreset(0);
    }
    done.store(true);
    painter.join();
    EXPECT_FLOAT_EQ(stroke->Shape()->Params().Diameter, 5.0f);
    EXPECT_NE(tool->GetPaintSpec(), stroke);
    // The last step set 5 + 200 = 205 on the listed preset, and the selection after it carried
    // that over.
    EXPECT_FLOAT_EQ(tool->GetPaintSpec()->Shape()->Params().Diameter, 205.0f);
}

TEST_F(BrushToolTest, SelectAndGetBeyondTheEnd) {
    auto tool = ThreePresetTool();
    tool->SelectPreset(1);
    EXPECT_FLOAT_EQ(tool->GetPaintSpec()->Shape()->Params().Diameter, 6.0f);
    // The colour survives a preset change.
    EXPECT_FLOAT_EQ(tool->GetPaintSpec()->Red(), 0.2f);
    // An index past the end is brought back to the last preset, but nothing is loaded: the index
    // says 2 while the diameter is still the 6 of preset 1.
    tool->SelectPreset(5);
    EXPECT_EQ(tool->GetCurrentPresetIndex(), 2u);
    EXPECT_FLOAT_EQ(tool->GetPaintSpec()->Shape()->Params().Diameter, 6.0f);  // nothing loaded
    // Reading past the end gives the last preset, and null for an empty list, so callers must
    // expect null there.
    EXPECT_EQ(tool->GetPreset(10)->Name(), u"c");
    EXPECT_EQ(MakeTool(ToolType::Brush, {})->GetPreset(0), nullptr);
}

TEST_F(BrushToolTest, ImportAppendsOrReplaces) {
    auto tool = ThreePresetTool();
    tool->SelectPreset(1);
    const auto current = tool->GetPaintSpec();
    // With true the new presets go to the end, and the selection and the current parameters stay
    // put.
    tool->ImportPresets({NamedPreset(u"x", 30)}, true);
    EXPECT_EQ(tool->GetPresetCount(), 4u);
    EXPECT_EQ(tool->GetCurrentPresetIndex(), 1u);
    EXPECT_FLOAT_EQ(current->Shape()->Params().Diameter, 6.0f);
    EXPECT_NE(tool->GetPreset(3)->Original(), nullptr);

    // With false the list is replaced, the first new preset is selected and its diameter of 40 is
    // loaded.
    tool->ImportPresets({NamedPreset(u"y", 40), NamedPreset(u"z", 41)}, false);
    EXPECT_EQ(tool->GetPresetCount(), 2u);
    EXPECT_EQ(tool->GetCurrentPresetIndex(), 0u);
    EXPECT_FLOAT_EQ(tool->GetPaintSpec()->Shape()->Params().Diameter, 40.0f);
}

TEST_F(BrushToolTest, ReplacingImportOfAnEmptyListChangesNothing) {
    auto tool = ThreePresetTool();
    tool->SelectPreset(2);
    // Replacing with nothing would leave the tool without presets, so list, index and parameters
    // all stay.
    tool->ImportPresets({}, false);
    EXPECT_EQ(tool->GetPresetCount(), 3u);
    EXPECT_EQ(tool->GetCurrentPresetIndex(), 2u);
    EXPECT_FLOAT_EQ(tool->GetPaintSpec()->Shape()->Params().Diameter, 7.0f);
}

TEST_F(BrushToolTest, TipUseMovesOnlyBetweenDifferentTips) {
    auto first = NamedPreset(u"a");
    first->Shape()->SetTipId(TipId(1));
    auto sameTip = NamedPreset(u"b");
    sameTip->Shape()->SetTipId(TipId(1));
    auto otherTip = NamedPreset(u"c");
    otherTip->Shape()->SetTipId(TipId(2));
    auto tool = MakeTool(ToolType::Brush, {first, sameTip, otherTip});
    graphics->tipUses[TipId(1)] = 1;  // the current parameters' tip is in use
    // Both presets share a tip, so the count must not move.
    tool->SelectPreset(1);
    EXPECT_EQ(graphics->tipUses[TipId(1)], 1);
    EXPECT_EQ(graphics->tipUses[TipId(2)], 0);
    // The old tip is released, from 1 to 0, and the new one taken, from 0 to 1.
    tool->SelectPreset(2);
    EXPECT_EQ(graphics->tipUses[TipId(1)], 0);
    EXPECT_EQ(graphics->tipUses[TipId(2)], 1);
}

TEST_F(BrushToolTest, RestoreTakesTheRecordsIndexAndCurrentParameters) {
    auto tool = ThreePresetTool();
    ToolPresetList list;
    list.Presets = {NamedPreset(u"r1", 11), NamedPreset(u"r2", 12)};
    list.SelectedIndex = 1;
    tool->RestorePresets(list);
    EXPECT_EQ(tool->GetPresetCount(), 2u);
    EXPECT_EQ(tool->GetCurrentPresetIndex(), 1u);
    EXPECT_FLOAT_EQ(tool->GetPaintSpec()->Shape()->Params().Diameter, 12.0f);

    // Index 9 does not fit a list of two. The index of 1 from the first restore is kept, and the
    // record's own current parameters win over the listed preset: 50, not 12.
    list.SelectedIndex = 9;
    list.CurrentPreset = NamedPreset(u"working", 50);
    tool->RestorePresets(list);
    EXPECT_EQ(tool->GetCurrentPresetIndex(), 1u);  // the index kept, as it still fits
    EXPECT_FLOAT_EQ(tool->GetPaintSpec()->Shape()->Params().Diameter, 50.0f);
    EXPECT_EQ(tool->GetPaintSpec()->Original(), nullptr);

    // An empty record without current parameters leaves them as they were.
    tool->RestorePresets(ToolPresetList{});
    EXPECT_EQ(tool->GetPresetCount(), 0u);
    EXPECT_EQ(tool->GetCurrentPresetIndex(), 0u);
    EXPECT_FLOAT_EQ(tool->GetPaintSpec()->Shape()->Params().Diameter, 50.0f);
}

TEST_F(BrushToolTest, ExportClonesWithTypeAndIndex) {
    auto tool = ThreePresetTool();
    tool->SelectPreset(2);
    // Each export appends one list to the set: first with the current parameters, then without
    // them, then the current preset by itself.
    PaintSpecPresets set;
    tool->ExportPresets(set, true);
    tool->ExportPresets(set, false);
    tool->ExportCurrentPreset(set);
    ASSERT_EQ(set.Lists.size(), 3u);
    EXPECT_EQ(set.Lists[0].Presets.size(), 3u);
    // The exported preset is another object with equal content, so later edits in the tool do not
    // change what was exported.
    EXPECT_NE(set.Lists[0].Presets[0], tool->GetPreset(0));
    EXPECT_EQ(*set.Lists[0].Presets[0], *tool->GetPreset(0));
    EXPECT_NE(set.Lists[0].CurrentPreset, nullptr);
    EXPECT_EQ(set.Lists[1].CurrentPreset, nullptr);
    EXPECT_EQ(set.Lists[0].SelectedIndex, 2u);
    EXPECT_EQ(set.Lists[0].ToolType, 1u);
    ASSERT_EQ(set.Lists[2].Presets.size(), 1u);
    EXPECT_EQ(set.Lists[2].Presets[0]->Name(), u"c");
    // In a list of one the selected index is 0, even though the tool itself stands at 2.
    EXPECT_EQ(set.Lists[2].SelectedIndex, 0u);
}

TEST_F(BrushToolTest, PaperParamsGoToTheCurrentParametersAndTheSelectedPreset) {
    auto tool = ThreePresetTool();
    tool->SelectPreset(1);
    // Starts from the paper parameters in use and changes the id alone, so the paper is the one
    // difference.
    PaperParams params = tool->GetPaintSpec()->Paper()->GetPaperParams();
    PaperTexture::GetBuiltInPaperId(7, params.PaperId);
    tool->SetPaperParams(params);
    EXPECT_EQ(tool->GetPaintSpec()->Paper()->GetPaperId(), params.PaperId);
    EXPECT_EQ(tool->GetPreset(1)->Paper()->GetPaperId(), params.PaperId);
    EXPECT_NE(tool->GetPreset(0)->Paper()->GetPaperId(), params.PaperId);
}

// The paper registry as the start-up load leaves it: each paper with its
// equalized copy and lookup row, and the loaded flag set.
class BrushToolPaperTest : public BrushToolTest {
  protected:
    // The registry outlives a single test, so it is emptied before and after each one; papers
    // registered here do not show up elsewhere.
    void SetUp() override { PaperRegistry().ResetForTests(); }
    void TearDown() override { PaperRegistry().ResetForTests(); }

    static PaperParams RegisterToolPaper(std::uint8_t first) {
        std::vector<std::uint8_t> pixels(16 * 16);
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            // The products wrap at 256, so different factors give different patterns: pixel 100 is
            // 44 for 3 and 244 for 5.
            pixels[i] = static_cast<std::uint8_t>(i * first);
        }
        Uuid id = kNilUuid;
        id.data[0] = first;
        auto paper = TextureBuilder::MakePaper(std::move(pixels), 16, 16, u"Paper", id);
        // Non-fatal on purpose of form: GoogleTest's ASSERT macros need a function returning void,
        // and this one returns the parameters.
        EXPECT_TRUE(PaperRegistry().Insert(id, TextureFiles::WithPaperCopies(std::move(paper))));
        PaperParams params;
        PaperParams::InitDefault(params);
        params.PaperId = id;
        return params;
    }
};

// A paper that a stroke has already resolved keeps its equalized copy and
// lookup row; new paper parameters on the tool must drop them, or the next
// stroke grains with the old paper under the new one's name.
TEST_F(BrushToolPaperTest, NewPaperParamsReplaceWhatTheOldPaperResolved) {
    const PaperParams first = RegisterToolPaper(3);
    const PaperParams second = RegisterToolPaper(5);
    PaperRegistry().SetLoaded();
    const RegisteredTexture before = PaperRegistry().Find(first.PaperId);
    const RegisteredTexture after = PaperRegistry().Find(second.PaperId);
    // The checks below compare pointers, so both papers must have their copies, and the copies
    // must differ, for a match to mean anything.
    ASSERT_TRUE(before.Equalized && before.Lookup && after.Equalized && after.Lookup);
    ASSERT_NE(before.Equalized, after.Equalized);
    ASSERT_NE(before.Lookup, after.Lookup);

    auto tool = ThreePresetTool();
    tool->SelectPreset(1);
    // Fetches the papers anew on each call, so the checks look at what the tool holds after the
    // latest change and not at an earlier record.
    const auto papers = [&] {
        return std::vector<std::shared_ptr<PaperTexture>>{tool->GetPaintSpec()->Paper(),
                                                          tool->GetPreset(1)->Paper()};
    };
    tool->SetPaperParams(first);
    for (const auto& paper : papers()) {
        // These reads also resolve the first paper, which brings about the state that the second
        // SetPaperParams has to clear.
        ASSERT_EQ(paper->GetEqualizedImage().get(), before.Equalized.get());
        ASSERT_EQ(paper->GetLookup().get(), before.Lookup.get());
    }

    tool->SetPaperParams(second);
    const char* const names[] = {"current parameters", "selected preset"};
    const auto now = papers();
    for (std::size_t i = 0; i < now.size(); ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(now[i]->GetPaperId(), second.PaperId);
        EXPECT_EQ(now[i]->GetImage().get(), after.Texture.get());
        EXPECT_EQ(now[i]->GetEqualizedImage().get(), after.Equalized.get());
        EXPECT_EQ(now[i]->GetLookup().get(), after.Lookup.get());
    }
}

// A paper about to be deleted: whatever of the tool used it (the current
// parameters, a preset, a preset's original) takes the default paper and lets
// go of what it had resolved; another paper is kept.
TEST_F(BrushToolPaperTest, AForgottenPaperLeavesEveryPresetThatUsedIt) {
    const PaperParams gone = RegisterToolPaper(3);
    const PaperParams kept = RegisterToolPaper(5);
    PaperRegistry().SetLoaded();
    const RegisteredTexture resolved = PaperRegistry().Find(gone.PaperId);
    PaperParams defaults;
    PaperParams::InitDefault(defaults);
    ASSERT_NE(defaults.PaperId, gone.PaperId);

    auto tool = ThreePresetTool();
    tool->SelectPreset(0);
    // Goes to preset 0, the one selected, and serves as the control: its paper must survive.
    tool->SetPaperParams(kept);
    tool->SelectPreset(1);
    tool->SetPaperParams(gone);
    ASSERT_NE(tool->GetPreset(2)->Original(), nullptr);
    // Set directly on the original. Preset 2 itself does not use the paper, so this reference is
    // found only if originals are searched too.
    tool->GetPreset(2)->Original()->Paper()->SetParams(gone);
    // Makes the current parameters resolve the paper before it is forgotten, so there is something
    // to let go of.
    ASSERT_EQ(tool->GetPaintSpec()->Paper()->GetEqualizedImage().get(), resolved.Equalized.get());

    tool->ForgetPaper(gone.PaperId);
    struct Row {
        const char* name;
        std::shared_ptr<PaperTexture> paper;
        Uuid expected;
    };
    const Row rows[] = {
        {"current parameters", tool->GetPaintSpec()->Paper(), defaults.PaperId},
        {"preset that used it", tool->GetPreset(1)->Paper(), defaults.PaperId},
        {"original that used it", tool->GetPreset(2)->Original()->Paper(), defaults.PaperId},
        {"preset of another paper", tool->GetPreset(0)->Paper(), kept.PaperId},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.paper->GetPaperId(), row.expected);
    }
    // Changing the id is not enough: the equalized copy and the lookup row of the deleted paper
    // must be gone from the current parameters as well.
    EXPECT_NE(tool->GetPaintSpec()->Paper()->GetEqualizedImage().get(), resolved.Equalized.get());
    EXPECT_NE(tool->GetPaintSpec()->Paper()->GetLookup().get(), resolved.Lookup.get());
}

}  // namespace
}  // namespace tamborelle
