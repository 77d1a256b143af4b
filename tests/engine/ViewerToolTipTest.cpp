// The viewer's tool tip on a fake clock: when the text is looked up again
// (movement thresholds by device, the hot rectangle, a new pointer), the delay
// before it shows, hiding, touch, and the snapshot the render thread draws.
#include "engine/ViewerToolTip.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tamborelle {
namespace {

PointerSample ToolTipHover(double x, double y, PointerDeviceKind kind = PointerDeviceKind::Mouse,
                           std::uint32_t id = 1) {
    PointerSample sample;
    sample.Data.Position = {x, y};
    sample.Data.DeviceKind = kind;
    sample.Data.PointerId = id;
    return sample;
}

class ToolTipTest : public ::testing::Test {
  protected:
    // Every lookup is logged; the text names the point.
    ViewerToolTip::Lookup lookup = [this](const PointerSample& s, std::u16string& text, DoubleRect&) {
        lookups.push_back(s.Data.Position);
        text = texts ? u"tip" : u"";
    };
    // Hovers at the point and lets the delay run out.
    void ShowAt(ViewerToolTip& shown, double x, double y, PointerDeviceKind kind) {
        shown.HandleMove(ToolTipHover(x, y, kind), now, true, lookup);
        now += ViewerToolTip::kDelaySeconds + 0.01;
        ASSERT_TRUE(shown.TimerTick(now));
        ASSERT_TRUE(shown.Shown());
        lookups.clear();
    }
    ViewerToolTip tip;
    std::vector<DoublePoint> lookups;
    bool texts = true;
    double now = 100.0;
};

TEST_F(ToolTipTest, ShowsAfterTheDelayAndHandsTheRenderThreadASnapshot) {
    EXPECT_EQ(tip.Drawn(), nullptr);
    EXPECT_FALSE(tip.HandleMove(ToolTipHover(200.0, 150.0), now, true, lookup));
    EXPECT_EQ(lookups.size(), 1u);
    EXPECT_TRUE(tip.TimerRunning());
    EXPECT_FALSE(tip.TimerTick(now + ViewerToolTip::kDelaySeconds - 0.01));
    EXPECT_EQ(tip.Drawn(), nullptr);
    EXPECT_TRUE(tip.TimerTick(now + ViewerToolTip::kDelaySeconds));
    const auto drawn = tip.Drawn();
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(drawn->text, u"tip");
    EXPECT_EQ(drawn->anchor, (DoublePoint{200.0, 150.0}));
    // Hiding takes it off the screen (a frame is wanted) and off the snapshot.
    EXPECT_TRUE(tip.Hide());
    EXPECT_EQ(tip.Drawn(), nullptr);
    EXPECT_FALSE(tip.Hide());
    // No text: the delay runs out with nothing to show.
    texts = false;
    tip.HandleMove(ToolTipHover(400.0, 150.0), now, true, lookup);
    EXPECT_FALSE(tip.TimerRunning());
    EXPECT_FALSE(tip.TimerTick(now + 5.0));
    EXPECT_FALSE(tip.Shown());
}

TEST_F(ToolTipTest, AShownTipIsLookedUpAgainOnlyPastTheDevicesThreshold) {
    struct Case {
        const char* name;
        PointerDeviceKind kind;
        double dx;
        bool keptShown;
        std::size_t lookups;
    };
    const Case cases[] = {
        {"a pen moving 5 pixels keeps the tip", PointerDeviceKind::Pen, 5.0, true, 0},
        {"a pen moving 7 pixels looks it up again", PointerDeviceKind::Pen, 7.0, false, 1},
        {"a mouse moving 3 pixels keeps the tip", PointerDeviceKind::Mouse, 3.0, true, 0},
        {"a mouse moving 5 pixels looks it up again", PointerDeviceKind::Mouse, 5.0, false, 1},
        {"touch hides it and looks nothing up", PointerDeviceKind::TouchScreen, 5.0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ViewerToolTip shown;
        ShowAt(shown, 300.0, 200.0,
               c.kind == PointerDeviceKind::TouchScreen ? PointerDeviceKind::Mouse : c.kind);
        shown.HandleMove(ToolTipHover(300.0 + c.dx, 200.0, c.kind), now, true, lookup);
        EXPECT_EQ(shown.Shown(), c.keptShown);
        EXPECT_EQ(lookups.size(), c.lookups);
        // A new lookup with a text starts the delay again.
        EXPECT_EQ(shown.TimerRunning(), c.lookups == 1);
    }
}

TEST_F(ToolTipTest, LookupsSkipTheHotRectangleNegativeYAndWhatIsSwitchedOff) {
    tip.Update(ToolTipHover(100.0, 100.0), true, lookup);
    EXPECT_EQ(lookups.size(), 1u);
    // Within 4 pixels (right and bottom edges excluded) the hot rectangle holds.
    for (const DoublePoint at : {DoublePoint{96.0, 96.0}, DoublePoint{103.9, 103.9}}) {
        tip.Update(ToolTipHover(at.x, at.y), true, lookup);
    }
    EXPECT_EQ(lookups.size(), 1u);
    tip.Update(ToolTipHover(104.0, 100.0), true, lookup);
    EXPECT_EQ(lookups.size(), 2u);
    // Another pointer, even inside, looks it up afresh.
    tip.Update(ToolTipHover(104.0, 100.0, PointerDeviceKind::Pen, 2), true, lookup);
    EXPECT_EQ(lookups.size(), 3u);
    // Above the window and with tool tips off nothing is asked.
    tip.Update(ToolTipHover(300.0, -2.0), true, lookup);
    tip.Update(ToolTipHover(500.0, 100.0), false, lookup);
    EXPECT_EQ(lookups.size(), 3u);
    EXPECT_TRUE(tip.Text().empty());
}

TEST(ToolTipBoxTest, SitsAboveTheAnchorAndIsShiftedIntoTheView) {
    const DoubleRect view{0.0, 0.0, 800.0, 600.0};
    struct Case {
        const char* name;
        DoublePoint anchor;
        DoubleRect box;
    };
    // Text 60 x 20: the box is 80 x 40, centred on x, its centre 25 above y.
    const Case cases[] = {
        {"in the middle", {400.0, 300.0}, {360.0, 255.0, 440.0, 295.0}},
        {"at the left edge", {10.0, 300.0}, {0.0, 255.0, 80.0, 295.0}},
        {"at the right edge", {790.0, 300.0}, {720.0, 255.0, 800.0, 295.0}},
        {"at the top", {400.0, 5.0}, {360.0, 0.0, 440.0, 40.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TextBoxAboveAnchor({0.0, 0.0, 60.0, 20.0}, c.anchor, view, ToolTipPainter::kPadding,
                                     ToolTipPainter::kLift),
                  c.box);
    }
}

}  // namespace
}  // namespace tamborelle
