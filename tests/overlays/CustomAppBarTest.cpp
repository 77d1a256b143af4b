// The app bar over a scripted viewer: presses on and between its buttons, the
// tool a click picks, Tab at the ends, tool tips, and the snapshots it
// publishes.
#include "overlays/CustomAppBar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gpu/GPUResources.h"
#include "gpu/GPUTexture2D.h"
#include "gpu/TextureTestHub.h"
#include "overlays/AppBarToolMenu.h"
#include "overlays/appbar/AppBarHalos.h"
#include "overlays/dockable/DockablePaperSwatch.h"
#include "platform/diagnostics/DebugOutputCapture.h"
#include "platform/strings/LocalizedStrings.h"
#include "support/ContactScript.h"
#include "support/RecordingMaterialsViewer.h"
#include "support/ScriptedPopupMenus.h"

namespace tamborelle {
namespace {

namespace VK = platform::VirtualKey;

// Stands for the viewer with public fields. Tests set what the bar should find, such as the tool,
// a busy state or a known pen, and read back what it asked for.
class FakeViewer final : public OverlayViewerLink {
  public:
    void ShowArrowCursor() override {}
    bool IsToolBusy() const override { return busy; }
    bool LeftHanded() const override { return false; }
    void ToggleChrome() override {}
    void HideToolTip() override {}
    ToolType CurrentToolType() const override { return current; }
    // Every tool exists here, so no button is passed over for want of one.
    bool HasToolOfType(ToolType) const override { return true; }
    // As the viewer does: a change only when the tool differs.
    void SelectTool(ToolType type) override {
        if (type != current) {
            selected.push_back(type);
        }
        current = type;
    }
    void SetTemporaryTool(ToolType type) override { temporary = type; }
    bool IsBrushToolInUse() const override { return brushInUse; }
    // Adds up, so a test that checks a single step has to set the sum back to 0 first.
    void AdjustTipRadius(float delta) override { radius += delta; }
    void AdjustTipFeather(float delta) override { feather += delta; }
    bool IsPenKnown() const override { return penKnown; }
    bool UseIndependentTouchTool() const override { return ownTouchTool; }
    std::shared_ptr<platform::PopupMenuOperation> ShowPopupMenu(const platform::PopupMenuEntries& entries,
                                                                const DoublePoint& at,
                                                                platform::PopupMenuHandler handler) override {
        // Records the menu instead of opening one; a test picks an entry later through Choose,
        // which runs the handler.
        return menus.Show(entries, static_cast<float>(at.x), static_cast<float>(at.y), std::move(handler));
    }
    void HandleAppBarMenuCommand(std::int32_t id) override { menuCommands.push_back(id); }
    std::optional<FingerToolMark> FingerMark() const override { return finger; }
    // The program's icon files, unless a test names another.
    std::string ToolIconFile(ToolType type) const override {
        const auto named = iconFiles.find(type);
        // An entry with an empty name counts as named, which is how a test gives a tool no icon.
        return named != iconFiles.end() ? named->second : ProgramIconFile(type);
    }
    static std::string ProgramIconFile(ToolType type) {
        // Holds the nine tools of the bar. Asking for another one makes at() throw.
        static const std::map<ToolType, std::string> kFiles = {
            {ToolType::Eraser, "ZDEraserFlat"},      {ToolType::Brush, "ZDBrushFlat"},
            {ToolType::Airbrush, "ZDAirbrushFlat"},  {ToolType::Pencil, "ZDPencilFlat"},
            {ToolType::Marker, "ZDBroadMarkerFlat"}, {ToolType::Pen, "ZDPenFlat"},
            {ToolType::Nib, "ZDQuillFlat"},          {ToolType::Chalk, "ZDChalkFlat"},
            {ToolType::Blender, "ZDBlenderFlat"}};
        return "imageassets/NewFlatIcons/" + kFiles.at(type) + ".png";
    }

    ToolType current = ToolType::Brush;
    ToolType temporary = ToolType::None;
    std::vector<ToolType> selected;
    bool busy = false;
    bool brushInUse = true;
    float radius = 0.0f;
    float feather = 0.0f;
    bool penKnown = false;
    bool ownTouchTool = false;
    platform::ScriptedPopupMenus menus;
    std::vector<std::int32_t> menuCommands;
    std::optional<FingerToolMark> finger;
    std::map<ToolType, std::string> iconFiles;
};

class CustomAppBarTest : public ::testing::Test {
  protected:
    // The display gets its DPI and bounds before the bar lays itself out, because the layout takes
    // its size and place from them. At 96 DPI, DIPs and pixels are the same numbers.
    void SetUp() override {
        hub->Display().SetLogicalDpi(96.0f);
        hub->Display().SetWindowBounds({0.0, 0.0, 1000.0, 700.0});
        bar->HandleDpiChanged();
        bar->SetVisible(true);
    }
    // The centre of a button's cell on the strip, in DIPs.
    DoublePoint ButtonCentre(std::size_t index) const {
        // Button cells are relative to the frame, while presses are in window coordinates, so the
        // frame's corner is added.
        const DoubleRect& cell = bar->Geometry().buttonDips[index];
        return {bar->GetFrameDips().left + cell.Center().x, bar->GetFrameDips().top + cell.Center().y};
    }
    PointerSample Press(const DoublePoint& at, std::uint32_t id = 7) const {
        return test::ContactSample(id, PointerDeviceKind::Mouse, at, true, PointerEventKind::Pressed, 1000);
    }
    // Presses and releases at the point; the consumer bound by the press.
    PointerEventConsumerRef Click(const DoublePoint& at) {
        PointerEventConsumerRef consumer;
        // Expects the bar to accept the press even where it picks nothing; swallowing also returns
        // true.
        EXPECT_TRUE(bar->OnPointerPressed(Press(at), consumer));
        if (consumer) {
            // A copy for the handler to replace or clear, while this function still holds the
            // consumer it returns.
            PointerEventConsumerRef next = consumer;
            consumer->OnReleased(
                test::ContactSample(7, PointerDeviceKind::Mouse, at, false, PointerEventKind::Released, 2000),
                next);
        }
        // Handed back after the release, so a test can still ask what kind of consumer the press
        // was given.
        return consumer;
    }

    std::shared_ptr<GPUResources> hub = std::make_shared<GPUResources>();
    std::shared_ptr<FakeViewer> viewer = std::make_shared<FakeViewer>();
    std::uint64_t clockNow = 1'000'000;  // the bar's gesture clock, microseconds
    // The lambda reads clockNow at each call, so a test moves time by changing the field. The hub
    // and the viewer are declared above because they must exist by now.
    std::shared_ptr<CustomAppBar> bar = CustomAppBar::Make(viewer, hub, [this] { return clockNow; });
};

TEST_F(CustomAppBarTest, AClickOnAButtonPicksItsTool) {
    // The viewer starts with the brush, and neighbours in this list differ, so each click is a
    // real change.
    const ToolType tools[] = {ToolType::Pencil, ToolType::Eraser, ToolType::Blender, ToolType::Brush};
    for (const ToolType tool : tools) {
        SCOPED_TRACE(static_cast<int>(tool));
        Click(ButtonCentre(AppBarIndexOfTool(tool)));
        EXPECT_EQ(viewer->current, tool);
        // The current tool's icon is raised.
        const AppBarState state = bar->PendingState();
        // A smaller top is higher up. Button 0 is compared with button 1 and every other button
        // with button 0, so the icon is not compared with itself.
        EXPECT_LT(state.iconRects[AppBarIndexOfTool(tool)].top,
                  state.iconRects[AppBarIndexOfTool(tool) == 0 ? 1 : 0].top);
    }
    // A click on the current tool changes nothing.
    const std::size_t before = viewer->selected.size();
    Click(ButtonCentre(AppBarIndexOfTool(ToolType::Brush)));
    EXPECT_EQ(viewer->selected.size(), before);
}

TEST_F(CustomAppBarTest, PressesThatPickNothingAreSwallowed) {
    struct Case {
        const char* name;
        DoublePoint at;
        bool slide;
        bool busy;
    };
    // Halfway between two cell centres, which falls in the gap between the buttons.
    const DoublePoint betweenButtons = (ButtonCentre(2) + ButtonCentre(3)) * 0.5;
    // The points are worked out at full reveal. Halfway through the slide the frame's top is at
    // 670.7 and the point at about 681, still in button 3's hit column, so it is the slide that
    // stops the pick and not a miss.
    const Case cases[] = {
        {"between two buttons", betweenButtons, false, false},
        {"on a button during the slide", ButtonCentre(3), true, false},
        {"on a button while a tool is busy", ButtonCentre(3), false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set in both directions, so the slide of one case does not last into the next.
        bar->SetRevealFraction(c.slide ? 0.5f : 1.0f);
        viewer->busy = c.busy;
        const PointerEventConsumerRef consumer = Click(c.at);
        // ASSERT, as the pointer is dereferenced below.
        ASSERT_NE(consumer, nullptr);
        // A swallowed press is bound to a consumer that paints nothing.
        EXPECT_FALSE(consumer->IsStrokeConsumer());
        EXPECT_EQ(viewer->current, ToolType::Brush);
    }
}

TEST_F(CustomAppBarTest, ASecondPressDuringAButtonGestureIsSwallowed) {
    PointerEventConsumerRef first;
    ASSERT_TRUE(bar->OnPointerPressed(Press(ButtonCentre(3), 1), first));
    // The first press starts a real button gesture. IsStrokeConsumer is what tells it from the
    // swallowing consumer that the second press gets.
    EXPECT_TRUE(first->IsStrokeConsumer());
    PointerEventConsumerRef second;
    // Another button and another pointer id, so neither can be why the press is refused.
    ASSERT_TRUE(bar->OnPointerPressed(Press(ButtonCentre(5), 2), second));
    EXPECT_FALSE(second->IsStrokeConsumer());
}

TEST_F(CustomAppBarTest, TabStepsAlongTheBarAndStopsAtItsEnds) {
    struct Case {
        ToolType from;
        bool shift;
        ToolType to;
    };
    // The last two rows stand at the ends: Tab on the blender and Shift+Tab on the eraser stay put
    // and do not wrap around.
    const Case cases[] = {
        {ToolType::Brush, false, ToolType::Airbrush}, {ToolType::Brush, true, ToolType::Eraser},
        {ToolType::Chalk, false, ToolType::Blender},  {ToolType::Blender, false, ToolType::Blender},
        {ToolType::Eraser, true, ToolType::Eraser},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.from) * 10 + c.shift);
        viewer->current = c.from;
        platform::AcceleratorKeyRecord tab;
        tab.virtualKey = VK::kTab;
        tab.shift = c.shift;
        // True at the ends as well: the key is used up even when the tool stays.
        EXPECT_TRUE(bar->HandleKey(tab));
        EXPECT_EQ(viewer->current, c.to);
    }
    // Not on a bar tool: Tab is not the bar's.
    viewer->current = ToolType::Bucket;
    platform::AcceleratorKeyRecord tab;
    tab.virtualKey = VK::kTab;
    // False leaves the key to whoever else may want it.
    EXPECT_FALSE(bar->HandleKey(tab));
}

TEST_F(CustomAppBarTest, LetterKeysPickToolsAndTemporaryTools) {
    platform::AcceleratorKeyRecord key;
    key.virtualKey = VK::Letter('O');
    EXPECT_TRUE(bar->HandleKey(key));
    EXPECT_EQ(viewer->current, ToolType::Pencil);
    key.virtualKey = VK::Letter('Z');
    EXPECT_TRUE(bar->HandleKey(key));
    // Z goes to the temporary tool alone, and the pencil chosen before stays current.
    EXPECT_EQ(viewer->temporary, ToolType::Zoom);
    EXPECT_EQ(viewer->current, ToolType::Pencil);
}

TEST_F(CustomAppBarTest, BracketsStepTheTipSizeAndWithShiftTheFeather) {
    struct Case {
        std::uint32_t key;
        bool shift;
        bool brushInUse;
        float radius;
        float feather;
    };
    // The radius goes by 1 while the brush tool is in use and by 10 otherwise. Shift turns the
    // same keys to the feather in steps of 0.1.
    const Case cases[] = {
        {VK::kCloseBracket, false, true, 1.0f, 0.0f},   {VK::kOpenBracket, false, true, -1.0f, 0.0f},
        {VK::kCloseBracket, false, false, 10.0f, 0.0f}, {VK::kOpenBracket, false, false, -10.0f, 0.0f},
        {VK::kCloseBracket, true, true, 0.0f, 0.1f},    {VK::kOpenBracket, true, true, 0.0f, -0.1f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << " shift " << c.shift << " brush " << c.brushInUse);
        // The fake adds the steps up, so both sums start at 0 for each case.
        viewer->radius = 0.0f;
        viewer->feather = 0.0f;
        viewer->brushInUse = c.brushInUse;
        platform::AcceleratorKeyRecord key;
        key.virtualKey = c.key;
        key.shift = c.shift;
        EXPECT_TRUE(bar->HandleKey(key));
        EXPECT_FLOAT_EQ(viewer->radius, c.radius);
        EXPECT_FLOAT_EQ(viewer->feather, c.feather);
    }
}

TEST_F(CustomAppBarTest, ToolTipsNameTheButtonUnderThePointer) {
    // Without strings loaded the text is empty, but the area is the button's cell.
    std::u16string text = u"unchanged";
    DoubleRect area;
    bar->GetToolTip(Press(ButtonCentre(4)), text, area);
    // The expected area is the cell moved by the frame's corner, as the tip works in window
    // coordinates.
    const DoubleRect& cell = bar->Geometry().buttonDips[4];
    EXPECT_NEAR(area.left, bar->GetFrameDips().left + cell.left, 1e-9);
    EXPECT_NEAR(area.right, bar->GetFrameDips().left + cell.right, 1e-9);
    // Over the strip but between buttons: no text, 4 x 4 DIPs around the point.
    const DoublePoint between = (ButtonCentre(2) + ButtonCentre(3)) * 0.5;
    text = u"unchanged";
    bar->GetToolTip(Press(between), text, area);
    // Between buttons the text is cleared, unlike outside the bar, where it stays untouched.
    EXPECT_TRUE(text.empty());
    EXPECT_NEAR(area.Width(), 4.0, 1e-9);
    EXPECT_NEAR(area.Center().x, between.x, 1e-9);
    // Outside the bar the bar answers nothing.
    text = u"unchanged";
    // Far above the bar, which begins at about 641 DIPs.
    bar->GetToolTip(Press({10.0, 10.0}), text, area);
    EXPECT_EQ(text, u"unchanged");
}

// The labels of the menu, in order ("-" for a separator).
std::vector<std::u16string> Labels(const platform::PopupMenuEntries& entries) {
    std::vector<std::u16string> out;
    for (const platform::PopupMenuEntry& e : entries) {
        out.push_back(e.separator ? u"-" : e.label);
    }
    return out;
}

TEST_F(CustomAppBarTest, ARightClickOnTheBarOpensTheAssignmentMenuWhereItOffersSomething) {
    // Loads the program's strings, so that the expected labels below are the real texts.
    hub->SetResourceLoader(&platform::LocalizedStrings::Default());
    // A press and release with the right button. The ASSERTs leave only this lambda, not the test
    // that calls it.
    const auto rightClick = [&](const DoublePoint& at) {
        PointerSample press = Press(at);
        // Press sets the left button; a right click must not carry both.
        press.Data.IsLeftButtonPressed = false;
        press.Data.IsRightButtonPressed = true;
        PointerEventConsumerRef consumer;
        ASSERT_TRUE(bar->OnPointerPressed(press, consumer));
        ASSERT_TRUE(consumer);
        PointerEventConsumerRef next = consumer;
        PointerSample release =
            test::ContactSample(7, PointerDeviceKind::Mouse, at, false, PointerEventKind::Released, 1100);
        consumer->OnReleased(release, next);
    };
    // A brush with the mouse: nothing to assign, no menu.
    rightClick(ButtonCentre(AppBarIndexOfTool(ToolType::Brush)));
    // No entries for a mouse on the brush means no menu at all, not an empty one.
    EXPECT_TRUE(viewer->menus.Menus().empty());
    // The eraser: its menu clears the layer, at the click.
    viewer->current = ToolType::Eraser;
    // The fake's field was changed directly and tells nobody, so the bar is laid out again to take
    // up the new tool.
    bar->Layout();
    const DoublePoint at = ButtonCentre(AppBarIndexOfTool(ToolType::Eraser));
    rightClick(at);
    ASSERT_EQ(viewer->menus.Menus().size(), 1u);
    EXPECT_EQ(Labels(viewer->menus.Last().entries), std::vector<std::u16string>{u"Clear Layer"});
    EXPECT_NEAR(viewer->menus.Last().x, at.x, 0.5);
    EXPECT_NEAR(viewer->menus.Last().y, at.y, 0.5);
    // Opening the menu runs nothing; the command arrives with the choice below.
    EXPECT_TRUE(viewer->menuCommands.empty());
    EXPECT_TRUE(viewer->menus.Choose(ToolAssignmentCommand::kClearLayer));
    EXPECT_EQ(viewer->menuCommands, std::vector<std::int32_t>{ToolAssignmentCommand::kClearLayer});
    // The right click picks no tool.
    EXPECT_EQ(viewer->current, ToolType::Eraser);
}

TEST_F(CustomAppBarTest, HoldingAButtonWithAFingerPicksItsToolAndOpensTheMenuAboveIt) {
    hub->SetResourceLoader(&platform::LocalizedStrings::Default());
    // Presses with a finger, lets the clock run, ticks, and releases at the same place. Without
    // movement no pointer event would arrive, so the tick is what lets the bar notice the hold.
    const auto hold = [&](std::size_t index) {
        const DoublePoint at = ButtonCentre(index);
        PointerEventConsumerRef consumer;
        ASSERT_TRUE(bar->OnPointerPressed(
            test::ContactSample(9, PointerDeviceKind::TouchScreen, at, true, PointerEventKind::Pressed, 1000),
            consumer));
        ASSERT_TRUE(consumer);
        // The hold is measured on the bar's own clock, not on the time stamps of the samples,
        // which advance by far less.
        clockNow += 900'000;  // past the hold time, the finger still
        consumer->OnTick();
        PointerEventConsumerRef next = consumer;
        clockNow += 100'000;
        consumer->OnReleased(test::ContactSample(9, PointerDeviceKind::TouchScreen, at, false,
                                                 PointerEventKind::Released, 2000),
                             next);
    };
    // No pen: holding another button picks its tool and opens nothing.
    hold(AppBarIndexOfTool(ToolType::Pencil));
    EXPECT_EQ(viewer->current, ToolType::Pencil);
    EXPECT_TRUE(viewer->menus.Menus().empty());
    // With a pen known the finger may take the tool: the menu opens on the
    // frame's top edge above the held button.
    viewer->penKnown = true;
    // Adds the separator and the removal entry at the end of the menu.
    viewer->ownTouchTool = true;
    hold(AppBarIndexOfTool(ToolType::Marker));
    EXPECT_EQ(viewer->current, ToolType::Marker);
    ASSERT_EQ(viewer->menus.Menus().size(), 1u);
    // The labels name the marker, so the menu was built for the tool that the hold had just picked
    // and not for the pencil before it.
    EXPECT_EQ(
        Labels(viewer->menus.Last().entries),
        (std::vector<std::u16string>{u"Set Touch to Marker", u"Set Touch to Current Preset",
                                     u"Set Touch to Current Preset and Colour", u"-", u"Remove Touch Tool"}));
    EXPECT_NEAR(viewer->menus.Last().x, ButtonCentre(AppBarIndexOfTool(ToolType::Marker)).x, 1.0);
    // Only the height differs from a right click, whose menu opens at the pointer: here it is the
    // frame's top edge.
    EXPECT_NEAR(viewer->menus.Last().y, bar->GetFrameDips().top, 1.0);
    EXPECT_TRUE(viewer->menus.Choose(ToolAssignmentCommand::kTouchPresetAndColor));
    EXPECT_EQ(viewer->menuCommands, std::vector<std::int32_t>{ToolAssignmentCommand::kTouchPresetAndColor});
}

TEST_F(CustomAppBarTest, TheFingersToolCarriesTheFingerprintMarkInItsColour) {
    struct Mark {
        const char* name;
        std::optional<FingerToolMark> finger;
        std::size_t button;  // kAppBarButtonCount: no mark
        platform::Canvas2DColor color;
    };
    // The index is the button expected to carry the mark. Without a colour of its own the mark
    // takes the inverse of the white icon, which is black.
    const Mark cases[] = {
        {"no finger tool", std::nullopt, kAppBarButtonCount, {}},
        {"the pencil in red", FingerToolMark{ToolType::Pencil, TRGBColor(1.0f, 0.0f, 0.0f)}, 3, {1, 0, 0, 1}},
        // White icons: the eraser's mark is black, the blender's too.
        {"the eraser", FingerToolMark{ToolType::Eraser, std::nullopt}, 0, {0, 0, 0, 1}},
        {"the blender", FingerToolMark{ToolType::Blender, std::nullopt}, 8, {0, 0, 0, 1}},
        {"the pan tool: not on the bar", FingerToolMark{ToolType::Pan, std::nullopt}, kAppBarButtonCount, {}},
    };
    for (const Mark& c : cases) {
        SCOPED_TRACE(c.name);
        viewer->finger = c.finger;
        bar->Layout();
        const AppBarState state = bar->PendingState();
        // The count is no valid index, so the case ends here before the icon is looked up.
        if (c.button == kAppBarButtonCount) {
            EXPECT_TRUE(state.fingerprintRect.IsEmpty());
            continue;
        }
        ASSERT_FALSE(state.fingerprintRect.IsEmpty());
        // On its button's icon, inside the strip.
        const DoubleRect& icon = state.iconRects[c.button];
        EXPECT_NEAR(state.fingerprintRect.Center().x, icon.Center().x, 0.5);
        EXPECT_LE(state.fingerprintRect.Width(), icon.Width());
        // The mark and the icons are measured from the frame's corner rounded down, the strip from
        // the window. Taking off the rounded corner brings them together: 662.205 - 641 = 21.205.
        const double stripTop = state.barPixels.top - std::floor(state.framePixels.top);
        const double stripBottom = state.barPixels.bottom - std::floor(state.framePixels.top);
        EXPECT_GE(state.fingerprintRect.top, stripTop);
        EXPECT_LE(state.fingerprintRect.bottom, stripBottom);
        EXPECT_NEAR(state.fingerprintColor.r, c.color.r, 1e-4);
        EXPECT_NEAR(state.fingerprintColor.g, c.color.g, 1e-4);
        EXPECT_NEAR(state.fingerprintColor.b, c.color.b, 1e-4);
    }
}

// Lightness is the mean of the largest and smallest channel, and L becomes 1 - L. Light red has L
// = (1 + 0.5) / 2 = 0.75 and full saturation; at 0.25 that gives the channels 0.5 and 0. Pure red
// has L = 0.5 and maps to itself.
TEST(AppBarColorsTest, InverseLightnessKeepsHueAndSaturation) {
    struct Turn {
        platform::Canvas2DColor in, out;
    };
    const Turn cases[] = {
        {{1, 1, 1, 1}, {0, 0, 0, 1}},
        {{0.25f, 0.25f, 0.25f, 0.5f}, {0.75f, 0.75f, 0.75f, 0.5f}},
        // A light red (lightness 0.75) turns into a dark one (0.25).
        {{1.0f, 0.5f, 0.5f, 1}, {0.5f, 0.0f, 0.0f, 1}},
        {{1.0f, 0.0f, 0.0f, 1}, {1.0f, 0.0f, 0.0f, 1}},
    };
    for (const Turn& c : cases) {
        const platform::Canvas2DColor got = InverseLightness(c.in);
        EXPECT_NEAR(got.r, c.out.r, 1e-4);
        EXPECT_NEAR(got.g, c.out.g, 1e-4);
        EXPECT_NEAR(got.b, c.out.b, 1e-4);
        // Exact, since the alpha is passed through and takes no part in the calculation.
        EXPECT_EQ(got.a, c.out.a);
    }
}

TEST_F(CustomAppBarTest, AHiddenBarPublishesOneHiddenSnapshot) {
    bar->SetVisible(false);
    EXPECT_FALSE(bar->PendingState().visible);
    // A copy, so it keeps the old frame whatever the bar publishes later.
    const DoubleRect before = bar->PendingState().framePixels;
    // Layouts while hidden publish nothing: the pending snapshot stays as it was.
    hub->Display().SetWindowBounds({0.0, 0.0, 800.0, 600.0});
    bar->Layout();
    // In a window 800 wide the right edge would be at 539.84 instead of 639.84, so a layout
    // published while hidden would show here.
    EXPECT_EQ(bar->PendingState().framePixels.right, before.right);
    bar->SetVisible(true);
    EXPECT_TRUE(bar->PendingState().visible);
    // Showing the bar catches up with the window size that changed in the meantime.
    EXPECT_NE(bar->PendingState().framePixels.right, before.right);
}

// Each button shows its own tool's picture in the icon colour on the strip; a
// picture that cannot be read, or a tool without one, leaves its button empty
// and is named once in the debug output; a tool whose icon comes back loads it.
TEST_F(CustomAppBarTest, EachButtonShowsItsToolsPictureAndAMissingOneLeavesItsCellEmpty) {
    // A file name that is given but cannot be read. The empty name for the pen below is the other
    // case, a tool without a picture.
    const std::string missing = "imageassets/NewFlatIcons/ZDNoSuchToolFlat.png";
    viewer->iconFiles[ToolType::Chalk] = missing;
    viewer->iconFiles[ToolType::Pen] = "";
    AppBarState state;
    {
        // The capture ends with its block, so the second one sees the messages of the second
        // layout alone.
        platform::DebugOutputCapture capture;
        bar->Layout();
        state = bar->PendingState();
        EXPECT_TRUE(capture.Contains(missing));
        // The pen has no file name to report, so the message names its button.
        EXPECT_TRUE(capture.Contains("button 5 has no icon"));
    }
    {
        platform::DebugOutputCapture capture;
        bar->Layout();
        EXPECT_FALSE(capture.Contains(missing)) << "named once, not at every layout";
    }
    const auto& f = state.framePixels;
    // Whole pixels that cover the fractional frame: from 360.157 rounded down to 639.843 rounded
    // up makes 280 columns.
    const int w = static_cast<int>(std::ceil(f.right) - std::floor(f.left));
    const int h = static_cast<int>(std::ceil(f.bottom) - std::floor(f.top));
    // Paints the snapshot on the CPU, so no graphics device is needed here.
    const platform::Canvas2DPixelBuffer picture = PaintAppBar(state, w, h);
    const double stripTop = state.barPixels.top - std::floor(f.top);
    for (std::size_t i = 0; i < kAppBarButtonCount; ++i) {
        SCOPED_TRACE(i);
        const bool empty = i == 5 || i == 7;
        // The icon object is there even when it holds no picture. Emptiness is asked of the
        // object, not of the pointer.
        ASSERT_TRUE(state.icons[i]);
        EXPECT_EQ(state.icons[i]->Empty(), empty);
        // Opaque white pixels over the strip, inside the button's icon column.
        int white = 0;
        const DoubleRect& icon = state.iconRects[i];
        // Rows above the strip are left out. The raised icon is twice as high as its cell and so
        // still reaches down into the strip.
        for (int y = static_cast<int>(stripTop); y < h; ++y) {
            for (int x = static_cast<int>(icon.left); x < static_cast<int>(icon.right); ++x) {
                const std::uint8_t* p = picture.Row(y) + x * 4;
                // Adds 1 for each opaque white pixel. All four bytes must be 255, so the order of
                // the colour channels does not matter.
                white += p[3] == 255 && p[0] == 255 && p[1] == 255 && p[2] == 255;
            }
        }
        if (empty) {
            // Not a single white pixel, so no substitute picture and no spill from a neighbour
            // appears in the column.
            EXPECT_EQ(white, 0);
        } else {
            EXPECT_GT(white, 20);
        }
    }
    // Every tool has its own picture.
    EXPECT_NE(state.icons[1]->alpha, state.icons[3]->alpha);
    EXPECT_NE(state.icons[0]->alpha, state.icons[8]->alpha);
    // Back to the program's files: the earlier failures must not keep these two buttons empty.
    viewer->iconFiles.clear();
    bar->Layout();
    EXPECT_FALSE(bar->PendingState().icons[7]->Empty());
    EXPECT_FALSE(bar->PendingState().icons[5]->Empty());
}

class CustomAppBarDrawTest : public test::TextureHubTest {};

// The bar drawn on the GPU is its CPU picture (strip, nine icons, the current
// one raised, the fingerprint mark) at the frame's place, and an unchanged bar is not painted again.
TEST_F(CustomAppBarDrawTest, TheBarOnScreenIsItsPictureAndIsPaintedOncePerChange) {
    // Just wide enough for the bar of about 280 DIPs, which leaves 20 at each side as background
    // to check.
    constexpr int kWidth = 320;
    constexpr int kHeight = 120;
    GPUResources& hub = Hub();
    hub.Display().SetLogicalDpi(96.0f);
    hub.Display().SetWindowBounds({0.0, 0.0, kWidth, kHeight});
    hub.Display().SetRenderTargetSize({static_cast<float>(kWidth), static_cast<float>(kHeight)});
    auto viewer = std::make_shared<FakeViewer>();
    // Differs from the finger's tool below, so the raised icon and the mark sit on different
    // buttons.
    viewer->current = ToolType::Pencil;
    // The finger paints with the eraser: its mark is the icons' inverse, black.
    viewer->finger = FingerToolMark{ToolType::Eraser, std::nullopt};
    const std::shared_ptr<CustomAppBar> bar = CustomAppBar::Make(viewer, HubReference());
    // The device resources come first, then the layout by DPI and visibility, and
    // UpdateRenderState last, as it takes up the snapshot that Render draws.
    bar->CreateDeviceResources();
    bar->HandleDpiChanged();
    bar->SetVisible(true);
    bar->UpdateRenderState();

    const auto target = Target(kWidth, kHeight);
    Bind(*target);
    bar->Render(Context());
    const std::vector<std::uint8_t> pixels = Read(*target);

    const AppBarState state = bar->PendingState();
    // The picture's corner on the target is the frame's corner rounded down: 20.157 becomes 20,
    // and 61.417 becomes 61.
    const int originX = static_cast<int>(std::floor(state.framePixels.left));
    const int originY = static_cast<int>(std::floor(state.framePixels.top));
    const int w = static_cast<int>(std::ceil(state.framePixels.right)) - originX;
    const int h = static_cast<int>(std::ceil(state.framePixels.bottom)) - originY;
    const platform::Canvas2DPixelBuffer picture = PaintAppBar(state, w, h);
    int mismatches = 0;
    int strip = 0;
    int icon = 0;
    int mark = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const auto got =
                test::PixelAt(pixels, kWidth, static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
            int want = 0;  // grey: every channel alike, the alpha
            int wantAlpha = 0;
            const int px = x - originX;
            const int py = y - originY;
            // Outside the picture the expected value stays 0, so anything the bar drew beyond its
            // frame counts as a mismatch.
            if (px >= 0 && py >= 0 && px < w && py < h) {
                const std::uint8_t* p = picture.Row(py) + px * 4;
                // One colour channel is enough, as everything in this picture is grey.
                want = p[1];
                wantAlpha = p[3];
            }
            // An alpha of 80 % is 204 of 255. The range around it, together with a dark colour,
            // picks out bare strip without the icons.
            strip += wantAlpha > 190 && wantAlpha < 220 && want < 80;
            // Tests the middle of the pixel, hence the 0.5. The rectangle is relative to the
            // picture, as px and py are.
            mark += wantAlpha == 255 && want < 8 && state.fingerprintRect.Contains({px + 0.5, py + 0.5});
            icon += wantAlpha == 255 && want == 255;
            // Allows 3 steps of 255 for rounding between the two painters. The counter goes up
            // only on a mismatch, and just the first three are described, so a wholly wrong
            // picture does not flood the log.
            if ((std::abs(got[1] - want) > 3 || std::abs(got[3] - wantAlpha) > 3) && ++mismatches <= 3) {
                ADD_FAILURE() << "pixel (" << x << ", " << y << "): GPU " << got[1] << "/" << got[3]
                              << ", CPU " << want << "/" << wantAlpha;
            }
        }
    }
    // The counts that follow guard against a picture that is empty on both sides, which would
    // match perfectly.
    EXPECT_EQ(mismatches, 0);
    // The picture has a strip 80 % opaque and white icons on it.
    EXPECT_GT(strip, 1000);
    EXPECT_GT(icon, 100);
    // The fingerprint's black ridges on the eraser's button.
    EXPECT_GT(mark, 10);
    // The pencil's icon stands higher than its neighbours'.
    EXPECT_LT(state.iconRects[3].top, state.iconRects[2].top);

    // The base for counting. The two rounds after it change nothing and must not paint the picture
    // again.
    const std::uint32_t painted = bar->PictureRenders();
    bar->UpdateRenderState();
    bar->Render(Context());
    bar->UpdateRenderState();
    bar->Render(Context());
    EXPECT_EQ(bar->PictureRenders(), painted);
    EXPECT_FALSE(bar->NeedsRedraw());
    // A new tool is a new picture.
    viewer->current = ToolType::Eraser;
    // The viewer's field alone does not reach the bar; this call tells it to look again.
    bar->CurrentToolDidChange();
    EXPECT_TRUE(bar->NeedsRedraw());
    bar->UpdateRenderState();
    bar->Render(Context());
    // Exactly one more, for the one change of tool.
    EXPECT_EQ(bar->PictureRenders(), painted + 1);
}

// A halo icon that counts its taps.
class HaloTestIcon final : public DockableIcon {
  public:
    HaloTestIcon(std::weak_ptr<ViewOverlay> owner, std::shared_ptr<GPUResources> hub)
        : DockableIcon(std::move(owner), std::move(hub), "imageassets/ZD_Icons/ZD_Undo.png",
                       "imageassets/ZD_Icons/ZD_Undo.png", u"icon", DockableElementOptions::TapOnly()) {}
    // The base resets first and the icon is then shown, so it can be hit in the tests.
    void ResetInteractionState() override {
        DockableIcon::ResetInteractionState();
        ShowAfterReset();
    }
    void OnTap(std::uint32_t, const DoublePoint&, bool) override { ++taps; }
    int taps = 0;
};

// Adds two rows of elements to the bar: four elements in one, with a paper swatch among them, and
// two in the other. Presses are still sent to the bar, as in the base fixture.
class AppBarHalosTest : public CustomAppBarTest {
  protected:
    void SetUp() override {
        CustomAppBarTest::SetUp();
        // A maker and not a finished icon, because an element needs its owning overlay, which
        // exists only once Make runs.
        const HaloElementMaker icon = [](std::weak_ptr<ViewOverlay> owner, std::shared_ptr<GPUResources> h) {
            auto made = std::make_shared<HaloTestIcon>(std::move(owner), std::move(h));
            // Called on the finished object, where the override above is sure to be reached.
            made->ResetInteractionState();
            made->InitializeGestures();
            return std::shared_ptr<DockableUIElement>(made);
        };
        // The swatch works on the fixture's recording viewer, so a test can read the paper it
        // selected.
        const HaloElementMaker swatch = [this](std::weak_ptr<ViewOverlay> owner,
                                               std::shared_ptr<GPUResources> h) {
            return std::shared_ptr<DockableUIElement>(
                DockablePaperSwatch::Create(std::move(owner), std::move(h), materials));
        };
        using G = IconPaletteGroup;
        texture = TextureAndUndoAppBarHaloOverlay::Make(
            nullptr, bar, hub,
            {{icon, G::Leading}, {icon, G::Leading}, {swatch, G::Trailing}, {icon, G::Trailing}}, leftColumn);
        colour = ColorWellsAndToolsAppBarHaloOverlay::Make(
            nullptr, bar, hub, {{icon, G::Middle}, {icon, G::Middle}}, leftColumn);
        // From here on the bar decides whether the rows are shown and passes presses on to them.
        bar->SetHalos({texture, colour});
    }
    // The element's frame in window DIPs, as the tests compare it with the row's own edge.
    const DoubleRect& Cell(const DockableIconPaletteOverlay& halo, std::size_t i) const {
        return halo.Elements().at(i)->DipFrame();
    }

    std::shared_ptr<test::RecordingMaterialsViewer> materials =
        std::make_shared<test::RecordingMaterialsViewer>();
    // The editing bar's column: the left 40 DIPs.
    HaloDockArea leftColumn = [](const DoubleRect& w) { return DoubleRect{40.0, w.top, w.right, w.bottom}; };
    std::shared_ptr<TextureAndUndoAppBarHaloOverlay> texture;
    std::shared_ptr<ColorWellsAndToolsAppBarHaloOverlay> colour;
};

TEST_F(AppBarHalosTest, InAWideWindowTheRowsHangBesideTheBar) {
    // ASSERT, since the positions below mean nothing for rows that are not shown.
    ASSERT_TRUE(bar->HalosShown());
    EXPECT_TRUE(texture->Visible());
    const DoubleRect& barFrame = bar->GetFrameDips();
    const DoubleRect row = texture->GetFrameDips();
    EXPECT_NEAR(row.left, 40.0, 1e-9) << "from the editing bar's column";
    EXPECT_NEAR(row.right, barFrame.left, 1e-9) << "up to the bar";
    // Compares the vertical centres, so the row may differ in height from the bar.
    EXPECT_NEAR((row.top + row.bottom) / 2.0, (barFrame.top + barFrame.bottom) / 2.0, 1e-9);
    // Undo and redo from one gap after the left end; the swatch 4 pitches
    // and the last icon 7 pitches from it.
    const IconPaletteSizes& s = texture->Sizes();
    // The distance from one cell's left edge to the next.
    const double pitch = s.cellDips + s.gapDips;
    // The tolerance of 0.6 leaves room for a cell that is shifted by up to half a DIP.
    EXPECT_NEAR(Cell(*texture, 0).left, row.left + s.gapDips, 0.6);
    EXPECT_NEAR(Cell(*texture, 1).left, row.left + s.gapDips + pitch, 0.6);
    EXPECT_NEAR(Cell(*texture, 2).left, row.left + 4.0 * pitch, 0.6);
    EXPECT_NEAR(Cell(*texture, 3).left, row.left + 7.0 * pitch, 0.6);
    const DoubleRect right = colour->GetFrameDips();
    EXPECT_NEAR(right.left, barFrame.right, 1e-9);
    EXPECT_LT(Cell(*colour, 0).left, barFrame.right + pitch) << "its elements start beside the bar";
}

TEST_F(AppBarHalosTest, APressOnAHaloGoesThroughTheBarToItsElement) {
    // The cast holds because element 1 was made by the icon maker; element 2 is the swatch.
    auto& icon = static_cast<HaloTestIcon&>(*texture->Elements().at(1));
    const DoublePoint at = icon.GetCenter();
    // The point lies outside the bar's own frame, so the bar has to count its rows as part of
    // itself.
    EXPECT_TRUE(bar->HitTest(at));
    Click(at);
    EXPECT_EQ(icon.taps, 1);
    // A tap on the swatch's second pot selects it.
    const DoublePoint pot = texture->Elements().at(2)->GetCenter();
    Click(pot);
    // Index 1 is the second pot.
    EXPECT_EQ(materials->papers->SelectedIndex(), 1u);
}

TEST_F(AppBarHalosTest, ANarrowWindowHidesTheRows) {
    // 279.69 / 900 = 0.311, while the usual 1000 gives 0.280 and leaves the rows shown.
    hub->Display().SetWindowBounds({0.0, 0.0, 900.0, 700.0});  // the bar is over 0.3 of it
    bar->WindowBoundsDidChange();
    EXPECT_FALSE(bar->HalosShown());
    EXPECT_FALSE(texture->Visible());
    EXPECT_FALSE(colour->Visible());
    // With the rows shown this point would be in the left one, which starts at 40. Hidden rows
    // must let the press through.
    EXPECT_FALSE(bar->HitTest({60.0, 680.0}));
    hub->Display().SetWindowBounds({0.0, 0.0, 1000.0, 700.0});
    bar->WindowBoundsDidChange();
    // Widening the window brings the rows back without another call to SetHalos.
    EXPECT_TRUE(texture->Visible());
    // Hiding the bar hides them too.
    bar->SetVisible(false);
    EXPECT_FALSE(texture->Visible());
}

}  // namespace
}  // namespace tamborelle
