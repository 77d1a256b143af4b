// The tool state: the tool list, selection with its mapping and fall-backs,
// the tool of a new contact, touch and eraser-end tools, and the render
// loop's view of the current and temporary tool.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "ToolFakes.h"
#include "tools/ToolStateBroker.h"

namespace tamborelle {
namespace {

using testing::FakeGraphics;
using testing::FakeStrokeBuilder;
using testing::FakeViewer;
using testing::SampleOf;

// Drives the tool state through its public calls and checks which tool, position or paint comes
// out. SetUp builds the default tools over the three fakes; a test then selects tools by list
// position and reads the broker's state, or looks at viewer->toolChanges and builder->requests for
// what reached the outside. Position 1, the brush, is current at the start, and many expectations
// rest on that. The last test reads the broker from a second thread while the first one keeps
// switching tools.
class BrokerTest : public ::testing::Test {
  protected:
    // A fatal failure here keeps the test body from running, so the tests can use ToolAt without
    // checking that the list exists.
    void SetUp() override { ASSERT_TRUE(broker.CreateDefaultTools(viewer, graphics, builder)); }
    ToolContact TouchContact() {
        ToolContact contact;
        contact.sample = SampleOf(PointerDeviceKind::TouchScreen, false);
        return contact;
    }

    std::shared_ptr<FakeViewer> viewer = std::make_shared<FakeViewer>();
    std::shared_ptr<FakeGraphics> graphics = std::make_shared<FakeGraphics>();
    std::shared_ptr<FakeStrokeBuilder> builder = std::make_shared<FakeStrokeBuilder>();
    // Declared last and so destroyed first, while the fakes it was given are still alive.
    ToolStateBroker broker;
};

TEST_F(BrokerTest, ListPositionsAndTypes) {
    ASSERT_EQ(broker.ToolCount(), 22u);
    for (std::uint32_t position = 0; position < 22; ++position) {
        EXPECT_EQ(broker.ToolAt(position)->GetToolType(), ToolPosition::kTypeAt[position]) << position;
    }
    // Two positions share one tool object, so the lookup by type gives the same pointer for
    // either.
    EXPECT_EQ(broker.ToolAt(10), broker.ToolAt(11));
    EXPECT_EQ(broker.GetToolOfType(ToolType::Dropper), broker.ToolAt(11));
    EXPECT_EQ(broker.GetToolOfType(static_cast<ToolType>(8)), nullptr);
    EXPECT_EQ(broker.GetToolOfType(ToolType::None), nullptr);
    EXPECT_EQ(broker.GetCurrentToolType(), ToolType::Brush);
    EXPECT_EQ(broker.ToolAt(1)->GetPresetCount(), 5u);
    EXPECT_EQ(broker.FingerUseToolFunction2(), 0u);
    EXPECT_EQ(broker.FingerTool(), broker.ToolAt(0));
    EXPECT_EQ(ImageTool::ActiveTool(), broker.ToolAt(1));
    // Stored positions beyond the list read the last tool.
    EXPECT_EQ(broker.ToolAt(99), broker.ToolAt(21));

    // Without CreateDefaultTools there is no list, and the queries must answer None and null
    // instead of reading a position.
    ToolStateBroker empty;
    EXPECT_EQ(empty.GetCurrentToolType(), ToolType::None);
    EXPECT_EQ(empty.GetCurrentTool(), nullptr);
}

TEST_F(BrokerTest, SelectionMapsPositions) {
    // Each pair is the position asked for and the one that becomes current. 24 and 40 lie beyond
    // the last position, 21, and give 0; 23 lies beyond it too but maps to 12, so the end of the
    // list is not the only rule.
    const std::pair<std::uint32_t, std::uint32_t> table[] = {
        {8, 11}, {18, 17}, {23, 12}, {40, 0}, {24, 0}, {5, 5}, {13, 13}, {21, 21}, {9, 9},
    };
    for (const auto& [asked, current] : table) {
        // Goes back to 1 before each row. No row expects 1, so a request that was silently ignored
        // shows up as a failure.
        broker.SetCurrentTool(1, true, true);
        broker.SetCurrentTool(asked, false, true);
        EXPECT_EQ(broker.CurrentPosition(), current) << asked;
    }
}

TEST_F(BrokerTest, SelectingTheTransformAgain) {
    // Makes 3 the last paint tool, the one the dismissal at the end has to return to.
    broker.SetCurrentTool(3, true, true);
    broker.SetCurrentTool(12, true, true);
    ASSERT_EQ(broker.CurrentPosition(), 12u);
    broker.SetCurrentTool(12, true, true);  // no pending transform: nothing happens
    EXPECT_EQ(broker.CurrentPosition(), 12u);
    broker.SetCurrentTool(12, true, false);  // dismissed: back to the last paint tool
    EXPECT_EQ(broker.CurrentPosition(), 3u);
}

TEST_F(BrokerTest, LastToolsFollowTheSelection) {
    broker.SetCurrentTool(4, false, true);
    // Position 0 is the eraser: it becomes the last paint tool, but the last non-eraser paint tool
    // stays 4.
    broker.SetCurrentTool(0, false, true);
    EXPECT_EQ(broker.LastPaintTool(), 0u);
    EXPECT_EQ(broker.LastNonEraserPaintTool(), 4u);
    broker.SetCurrentTool(20, false, true);
    EXPECT_EQ(broker.LastSelectionTool(), 20u);
    EXPECT_EQ(broker.LastPaintTool(), 0u);
    // The selection tool at 20 is current now, so the paint tool is taken from the remembered
    // position 0.
    EXPECT_EQ(broker.GetCurrentPaintTool(), broker.ToolAt(0));
}

TEST_F(BrokerTest, ReselectingClearsTheTemporaryToolWithoutNotifying) {
    broker.SetTemporaryTool(broker.ToolAt(9));
    // Noted after the temporary tool is set, so a notification from that step does not count.
    const int changes = viewer->toolChanges;
    // 1 is already current: the temporary tool goes away, yet nothing is reported. The switch to 2
    // below is a real change and reports once.
    broker.SetCurrentTool(1, false, true);
    EXPECT_EQ(broker.TemporaryTool(), nullptr);
    EXPECT_EQ(viewer->toolChanges, changes);
    broker.SetCurrentTool(2, false, true);
    EXPECT_EQ(viewer->toolChanges, changes + 1);
}

TEST_F(BrokerTest, ABusyToolRefusesTheSwitchUnlessForced) {
    broker.SetTemporaryTool(broker.ToolAt(9));
    broker.GetCurrentTool()->SetInteracting(true);
    broker.SetCurrentTool(5, false, true);
    EXPECT_EQ(broker.CurrentPosition(), 1u);
    // A refused switch must leave the temporary tool alone too, so the refusal has to come before
    // any clearing.
    EXPECT_NE(broker.TemporaryTool(), nullptr);
    broker.SetCurrentTool(5, true, true);
    EXPECT_EQ(broker.CurrentPosition(), 5u);
}

TEST_F(BrokerTest, ToolForARoutedContact) {
    struct Case {
        const char* what;
        PointerDeviceKind device;
        bool right, control, alt, space;
        bool penStroke;  // the Pen is in the middle of a stroke
        bool touchCanPaint;
        bool singleFingerPanning;
        std::int32_t expected;  // a position, or -1 for none
    };
    // With the space bar, no modifier or both give 8 and exactly one gives 9. During a stroke the
    // space bar is ignored and touch gets no tool, but the right button still gets 11.
    const Case cases[] = {
        {"pen, current tool", PointerDeviceKind::Pen, false, false, false, false, false, true, true, 1},
        {"touch during a stroke", PointerDeviceKind::TouchScreen, false, false, false, false, true, true,
         true, -1},
        {"right button during a stroke", PointerDeviceKind::Mouse, true, false, false, false, true, true,
         true, 11},
        {"space", PointerDeviceKind::Mouse, false, false, false, true, false, true, true, 8},
        {"space, control", PointerDeviceKind::Mouse, false, true, false, true, false, true, true, 9},
        {"space, alt", PointerDeviceKind::Mouse, false, false, true, true, false, true, true, 9},
        {"space, both", PointerDeviceKind::Mouse, false, true, true, true, false, true, true, 8},
        {"space during a stroke", PointerDeviceKind::Mouse, false, true, false, true, true, true, true, 1},
        {"touch may not paint", PointerDeviceKind::TouchScreen, false, false, false, false, false, false,
         false, 8},
        {"touch may paint", PointerDeviceKind::TouchScreen, false, false, false, false, false, true, false,
         1},
    };
    for (const Case& c : cases) {
        // A new broker per row keeps settings and the interacting tool from leaking into the next
        // one. The viewer is shared by all rows, which is why spaceDown is written each time.
        ToolStateBroker state;
        ASSERT_TRUE(state.CreateDefaultTools(viewer, graphics, builder));
        state.SetTouchCanPaint(c.touchCanPaint);
        state.SetSingleFingerPanning(c.singleFingerPanning);
        viewer->spaceDown = c.space;
        if (c.penStroke) {
            // The stroke is set on position 5 while 1 stays current, so the broker has to notice a
            // busy tool other than the current one.
            state.ToolAt(5)->SetInteracting(true);
        }
        PointerSample sample = SampleOf(c.device, !c.right, c.right);
        sample.Control = c.control;
        sample.Alt = c.alt;
        const auto tool = state.SelectToolForContact(sample, false, true);
        // Checked before the cast: -1 as an unsigned position would be huge, and ToolAt answers
        // those with the last tool instead of null.
        if (c.expected < 0) {
            EXPECT_EQ(tool, nullptr) << c.what;
        } else {
            EXPECT_EQ(tool, state.ToolAt(static_cast<std::uint32_t>(c.expected))) << c.what;
        }
    }
}

TEST_F(BrokerTest, PalmRejectionGivesTouchOnlyTheTemporaryTool) {
    broker.SetPalmRejection(true);
    const PointerSample touch = SampleOf(PointerDeviceKind::TouchScreen, false);
    // Palm rejection is on and the second argument is true, so touch gets nothing until a
    // temporary tool is set. With false, as in the last check, touch gets the current tool again.
    EXPECT_EQ(broker.SelectToolForContact(touch, true, true), nullptr);
    broker.SetTemporaryTool(broker.ToolAt(15));
    EXPECT_EQ(broker.SelectToolForContact(touch, true, true), broker.ToolAt(15));
    broker.ClearTemporaryTool();
    EXPECT_EQ(broker.SelectToolForContact(touch, false, true), broker.ToolAt(1));
}

TEST_F(BrokerTest, TouchDrawingWhereTouchMayNotPaint) {
    broker.SetTouchCanPaint(false);
    // Starts out filled, so the null found after the call proves that the broker cleared it.
    PointerEventConsumerRef out = BlackHoleEventConsumer::Create(1, PointerDeviceKind::TouchScreen);
    broker.SetSingleFingerPanning(false);
    EXPECT_TRUE(broker.CreateConsumerForTouchContact(TouchContact(), out, true));
    EXPECT_EQ(out, nullptr);  // taken, and nothing happens
    EXPECT_TRUE(builder->requests.empty());
    // Without a pen digitizer touch paints with the current tool.
    EXPECT_TRUE(broker.CreateConsumerForTouchContact(TouchContact(), out, false));
    // Fatal, because back() on an empty vector in the next statement would be undefined.
    ASSERT_EQ(builder->requests.size(), 1u);
    EXPECT_EQ(builder->requests.back().toolType, ToolType::Brush);
}

TEST_F(BrokerTest, IndependentTouchToolPaintsAsTheFunctionSays) {
    broker.SetUseIndependentTouchTool(true);
    broker.SetCurrentTool(3, false, true);
    broker.SetFingerTool(TRGBColor(0.3f, 0.6f, 0.9f), false);  // the Pencil, with its parameters
    // Moves the current tool away from the Pencil, so a touch that painted with the current tool
    // would be noticed.
    broker.SetCurrentTool(1, false, true);
    ASSERT_EQ(broker.FingerTool(), broker.ToolAt(3));
    ASSERT_NE(broker.FingerUsePaintSpec(), nullptr);
    const auto own = broker.ToolAt(3)->GetPaintSpec();

    struct Case {
        std::int32_t function;
        bool capturedPaint;
        float blue;
    };
    // Function 0 uses the Pencil's own paint, whose blue of 0.6 is the fake palette's. 1 uses the
    // captured paint with that same blue, and 2 the captured paint with the captured colour, blue
    // 0.9.
    for (const Case& c : {Case{0, false, 0.6f}, Case{1, true, 0.6f}, Case{2, true, 0.9f}}) {
        broker.SetFingerUseFunction(c.function);
        PointerEventConsumerRef out;
        ASSERT_TRUE(broker.CreateConsumerForTouchContact(TouchContact(), out, true));
        // Drops the consumer, which releases the Pencil before the next contact arrives.
        out.reset();
        const auto& request = builder->requests.back();
        EXPECT_EQ(request.toolType, ToolType::Pencil);
        // Compares pointers, not values: 0 and 1 have the same blue, so only the identity of the
        // paint tells them apart.
        EXPECT_EQ(request.paint, c.capturedPaint ? broker.FingerUsePaintSpec() : own) << c.function;
        EXPECT_FLOAT_EQ(request.paint->Blue(), c.blue) << c.function;
    }
}

TEST_F(BrokerTest, EraserEndCapturesColourAndParameters) {
    broker.SetCurrentTool(0, false, true);
    broker.SetStylusEraserButtonTool(TRGBColor(0.1f, 0.2f, 0.3f), false);
    EXPECT_EQ(broker.EraserToolFunction2(), 0u);
    // For the eraser the colour passed in is replaced by white; position 6 below keeps the 0.1,
    // 0.2, 0.3 it is given.
    EXPECT_EQ(broker.StylusEraserColor(), TRGBColor(1.0f, 1.0f, 1.0f));
    ASSERT_NE(broker.StylusEraserPaintSpec(), nullptr);
    // The capture must be an object of its own, or later changes to the tool's paint would alter
    // the eraser end as well.
    EXPECT_NE(broker.StylusEraserPaintSpec(), broker.ToolAt(0)->GetPaintSpec());
    EXPECT_FLOAT_EQ(broker.StylusEraserPaintSpec()->Red(), 1.0f);

    broker.SetCurrentTool(6, false, true);
    const int changes = viewer->toolChanges;
    broker.SetStylusEraserButtonTool(TRGBColor(0.1f, 0.2f, 0.3f), false);
    EXPECT_EQ(broker.EraserToolFunction2(), 6u);
    EXPECT_EQ(broker.StylusEraserColor(), TRGBColor(0.1f, 0.2f, 0.3f));
    EXPECT_FLOAT_EQ(broker.StylusEraserPaintSpec()->Green(), 0.2f);
    EXPECT_EQ(viewer->toolChanges, changes);  // the eraser end does not notify

    broker.SetTemporaryTool(broker.ToolAt(9));
    // With true as the last argument the temporary tool is taken, and the paint captured earlier
    // must be gone.
    broker.SetStylusEraserButtonTool(TRGBColor(0.1f, 0.2f, 0.3f), true);
    EXPECT_EQ(broker.StylusEraserTool(), broker.ToolAt(9));
    EXPECT_EQ(broker.StylusEraserPaintSpec(), nullptr);
}

TEST_F(BrokerTest, ActivityTests) {
    EXPECT_FALSE(broker.IsBrushToolInUse());
    broker.ToolAt(13)->SetInteracting(true);
    EXPECT_TRUE(broker.IsBrushToolInUse());
    EXPECT_TRUE(broker.IsEditingToolInUse());
    EXPECT_FALSE(broker.IsNavigationToolInUse());
    // The activity queries look at tools that are not current, so each one is switched off before
    // the next is tried. 13 counts as brush and as editing, 16 only as editing, 15 only as
    // navigation.
    broker.ToolAt(13)->SetInteracting(false);
    broker.ToolAt(16)->SetInteracting(true);
    EXPECT_FALSE(broker.IsBrushToolInUse());
    EXPECT_TRUE(broker.IsEditingToolInUse());
    broker.ToolAt(16)->SetInteracting(false);
    broker.ToolAt(15)->SetInteracting(true);
    EXPECT_TRUE(broker.IsNavigationToolInUse());
    EXPECT_FALSE(broker.IsEditingToolInUse());
}

TEST_F(BrokerTest, CursorCircleOfTheTemporaryThenTheCurrentTool) {
    DoublePoint centre;
    float radius = 0.0f;
    broker.GetCursorCircle(DoublePoint{1.0, 1.0}, centre, radius, 1.0f);
    EXPECT_GT(radius, 10.0f);  // the brush
    // A temporary tool takes precedence even when it has no circle: the radius must become 0 and
    // not fall back to the brush's.
    broker.SetTemporaryTool(broker.ToolAt(8));
    broker.GetCursorCircle(DoublePoint{1.0, 1.0}, centre, radius, 1.0f);
    EXPECT_EQ(radius, 0.0f);  // the pan tool has none
    broker.ClearTemporaryTool();
    broker.SetCurrentTool(20, false, true);
    broker.GetCursorCircle(DoublePoint{1.0, 1.0}, centre, radius, 1.0f);
    EXPECT_FLOAT_EQ(radius, 60.0f);
}

// The render loop asks for the circle while the interface thread switches
// tools; the thread sanitizer build checks that the two never race.
TEST_F(BrokerTest, RenderThreadReadsWhileToolsChange) {
    std::atomic<bool> stop{false};
    std::atomic<int> reads{0};
    std::thread render([&] {
        while (!stop.load()) {
            DoublePoint centre;
            // A negative start value shows whether the call wrote a radius at all.
            float radius = -1.0f;
            broker.GetCursorCircle(DoublePoint{2.0, 2.0}, centre, radius, 1.0f);
            const auto tools = broker.RenderTools();
            if (radius < 0.0f || !tools.current) {
                // Does not leave the lambda. A fatal assertion would end this thread, reads could
                // stay below 100, and the loop on the main thread would never finish.
                ADD_FAILURE() << "no tool published";
            }
            ++reads;
        }
    });
    // Makes at least 2000 switches and goes on until the other thread has read 100 times, so a
    // thread that starts late still overlaps with the changes.
    for (int i = 0; i < 2000 || reads.load() < 100; ++i) {
        broker.SetCurrentTool(static_cast<std::uint32_t>(i % 22), true, true);
        if (i % 3 == 0) {
            broker.SetTemporaryTool(broker.ToolAt(9));
        } else {
            broker.ClearTemporaryTool();
        }
    }
    // Must come before the join, since the render loop ends only when it sees this flag.
    stop = true;
    render.join();
}

}  // namespace
}  // namespace tamborelle
