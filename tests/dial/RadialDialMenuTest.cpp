// The dial menus' base, driven as the dial drives it: events from the test
// injector through the dial controller to the menu (as the viewer routes them
// in the menu's view mode), items in the controller's menu, and the class-wide
// record of the dial's use.
#include "dial/RadialDialMenu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tamborelle {
namespace {

using platform::DialTestInjector;
using platform::PlatformDialEvent;
using platform::PlatformDialEventType;

// Checks how a dial menu turns dial events into item selection, consumer calls and a record of
// use. The injector's events pass through the controller and MenuSink to the menu, which steps its
// selected item on a pressed turn and hands a plain turn to that item's consumer. The three
// consumers write to one log string, so the order of calls across items can be compared. The
// controller's menu also sends selections back, some of them as late echoes. The record is
// class-wide and outlives a menu, so SetUp resets it, delivers the echoes and clears the log
// before a test starts.
struct LoggingConsumer final : RadialDialEventConsumer {
    explicit LoggingConsumer(std::string& log, char name) : log_(log), name_(name) {}
    bool OnButtonClicked() override {
        Log("click");
        return true;
    }
    bool OnButtonHolding() override {
        Log("hold");
        return true;
    }
    bool OnRotationChanged(double delta, bool, platform::HapticsController*) override {
        // The cast cuts toward zero: 5.0 is logged as "rot5", but 0.5 would be "rot0".
        Log("rot" + std::to_string(static_cast<int>(delta)));
        return true;
    }
    bool OnRotationChangedWithContact(double delta, bool, const DoublePoint&, const DoublePoint&,
                                      const DoubleRect&, platform::HapticsController*) override {
        // The plus marks the path with contact, not the direction: -4 degrees would be logged as
        // "rot+-4".
        Log("rot+" + std::to_string(static_cast<int>(delta)));
        return true;
    }
    void UpdateContact(bool inContact, const DoublePoint& position, const DoubleRect& bounds) override {
        // The base keeps the state that InContact and ContactBounds report, so it has to be called
        // as well.
        RadialDialEventConsumer::UpdateContact(inContact, position, bounds);
        // Counts only updates that say the dial is in contact; the end of a contact adds nothing.
        contactUpdates += inContact ? 1 : 0;
    }
    void OnSelected() override {
        RadialDialEventConsumer::OnSelected();
        Log("selected");
    }
    void OnControlLost() override {
        RadialDialEventConsumer::OnControlLost();
        Log("lost");
    }
    int contactUpdates = 0;

  private:
    // An entry looks like "A:click " with a space at its end, which is why the expected logs end
    // in one too.
    void Log(const std::string& what) { log_ += std::string(1, name_) + ":" + what + " "; }
    // A reference, not a copy: the string must outlive any logging through this consumer.
    std::string& log_;
    char name_;
};

class ThreeItemMenu final : public RadialDialMenu {
  public:
    static std::shared_ptr<ThreeItemMenu> Make(platform::PlatformDialController& controller,
                                               std::string& log) {
        std::shared_ptr<ThreeItemMenu> menu(new ThreeItemMenu());
        menu->SetController(controller);
        for (const char name : {'A', 'B', 'C'}) {
            menu->consumers.push_back(std::make_shared<LoggingConsumer>(log, name));
            menu->AppendItem(std::string(1, name), "", menu->consumers.back(), 1.0f);
        }
        menu->SetInitialItemIndex(0);
        return menu;
    }
    // The same consumers the items were given, in item order and with their own type, so tests can
    // read contactUpdates.
    std::vector<std::shared_ptr<LoggingConsumer>> consumers;
};

// The viewer's routing, reduced to one menu in its view mode.
struct MenuSink final : platform::PlatformDialSink {
    std::shared_ptr<RadialDialMenu> menu;
    void OnDialEvent(const PlatformDialEvent& e) override {
        switch (e.type) {
            case PlatformDialEventType::RotationChanged:
                e.contact ? menu->OnRotationChangedWithContact(e.rotationDegrees, e.buttonPressed, {})
                          : menu->OnRotationChanged(e.rotationDegrees, e.buttonPressed);
                break;
            case PlatformDialEventType::ButtonClicked:
                // Clicks and holds go in with fixed arguments, whatever contact the event carries.
                menu->OnButtonClicked(false, {});
                break;
            case PlatformDialEventType::ButtonHolding:
                menu->OnButtonHolding(false, {});
                break;
            // Contact start and end events stop here, so the contact test calls the menu's own
            // methods for them.
            default:
                break;
        }
    }
};

class DialMenu : public ::testing::Test {
  protected:
    void SetUp() override {
        RadialDialClassState& state = RadialDialMenu::ClassState();
        state.PressedRotationDegrees = 0.0f;
        state.RotatedWhileHolding = false;
        state.PendingSelectionEchoes = 0;
        // Already set, so that an invocation in a test counts as use; the test of the first
        // invocation clears it again.
        state.FirstInvokeSeen = true;
        state.DialActivitySeen = false;
        state.RingsDismissed = false;
        menu_ = ThreeItemMenu::Make(controller_, log_);
        sink_.menu = menu_;
        controller_.SetSink(&sink_);
        menu_->InstallMenuItems(false);
        // The install selects an item, and the echo of that is still pending. Delivering it now
        // brings the echo count back to 0, and clearing the log afterwards drops what the install
        // wrote.
        controller_.Menu().DeliverPendingEchoes();
        log_.clear();
    }
    // A leftover count would make a later test's first real use pass for an echo.
    void TearDown() override { RadialDialMenu::ClassState().PendingSelectionEchoes = 0; }

    platform::PlatformDialController controller_;
    MenuSink sink_;
    std::string log_;
    std::shared_ptr<ThreeItemMenu> menu_;
    DialTestInjector dial_{controller_};
};

TEST_F(DialMenu, TurningWithTheButtonPressedStepsOneItemPer20Degrees) {
    struct Step {
        const char* name;
        int startItem;
        float startSum;
        double degrees;  // one pressed event
        int item;
        float sum;
    };
    // One event takes at most one step, when the sum is strictly beyond 20 either way, and then
    // moves the sum 20 toward zero: 0 + 45 = 45 steps to item 1 and leaves 25; 25 + 0 is still
    // beyond 20, so it steps to item 2 and leaves 5. Backward, -21 leaves -1. At either end the
    // sum changes the same way but the item stays: -30 leaves -10.
    const Step steps[] = {
        {"45 in one event: one item on, 25 left", 0, 0.0f, 45.0, 1, 25.0f},
        {"the next pressed event, even of 0 degrees, steps again: 5 left", 1, 25.0f, 0.0, 2, 5.0f},
        {"20 exactly is no step (strict)", 0, 0.0f, 20.0, 0, 20.0f},
        {"back past -20", 1, 0.0f, -21.0, 0, -1.0f},
        {"past the last item nothing is selected, yet 20 is taken off", 2, 0.0f, 25.0, 2, 5.0f},
        {"before the first likewise", 0, 0.0f, -30.0, 0, -10.0f},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        menu_->SelectItem(s.startItem);
        // Set for each row, so no row depends on the sum the last one left.
        RadialDialMenu::ClassState().PressedRotationDegrees = s.startSum;
        log_.clear();
        if (s.degrees == 0.0) {
            menu_->OnRotationChanged(0.0, true);  // the controller reports no turn of 0
        } else {
            dial_.Rotate(s.degrees, true);
        }
        EXPECT_EQ(menu_->SelectedItemIndex(), s.item);
        EXPECT_EQ(controller_.Menu().SelectedIndex(), static_cast<std::size_t>(s.item))
            << "the dial's own menu marks the item in force";
        EXPECT_FLOAT_EQ(RadialDialMenu::ClassState().PressedRotationDegrees, s.sum);
        // The search text matches both "A:rot5" and "A:rot+5", while the "lost" and "selected"
        // entries of a step are allowed.
        EXPECT_EQ(log_.find(":rot"), std::string::npos) << "a pressed turn reaches no consumer: " << log_;
        EXPECT_EQ(menu_->CurrentConsumer(), menu_->consumers[static_cast<std::size_t>(s.item)]);
    }
}

TEST_F(DialMenu, TheClickAfterAPressedTurnOrAHoldIsSwallowed) {
    struct Case {
        const char* name;
        void (*before)(DialTestInjector&);
        std::string log;
    };
    // Two clicks follow each case: the first shows whether a click is swallowed, the second that
    // only one is. That also uses up the swallowing before the next row, since the loop does not
    // reset RotatedWhileHolding.
    const Case cases[] = {
        {"after a pressed turn: the first click swallowed, the next one not",
         [](DialTestInjector& d) { d.Rotate(5, true); }, "A:click "},
        {"after a hold", [](DialTestInjector& d) { d.Send(PlatformDialEventType::ButtonHolding); },
         "A:hold A:click "},
        {"after a plain turn both clicks arrive", [](DialTestInjector& d) { d.Rotate(5); },
         "A:rot5 A:click A:click "},
        // A pressed turn whose release never came as a click (the wheel's
        // emulation with Shift): the plain turn after it shows the button up.
        {"after a pressed turn and then a plain one both clicks arrive",
         [](DialTestInjector& d) {
             d.Rotate(5, true);
             // This turn reaches A as "rot5" and calls off the swallowing; the pressed turn before
             // it logs nothing.
             d.Rotate(5);
         },
         "A:rot5 A:click A:click "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        menu_->SelectItem(0);
        // Without this the 5 degrees of the pressed rows would add up across rows and could in
        // time step to another item.
        RadialDialMenu::ClassState().PressedRotationDegrees = 0.0f;
        log_.clear();
        c.before(dial_);
        dial_.Send(PlatformDialEventType::ButtonClicked);
        dial_.Send(PlatformDialEventType::ButtonClicked);
        EXPECT_EQ(log_, c.log);
    }
}

TEST_F(DialMenu, AnInvokedItemIsSelectedByItsTagAndAnUnknownTagChangesNothing) {
    platform::PlatformDialMenu& menu = controller_.Menu();
    ASSERT_EQ(menu.Size(), 3u);
    menu.InvokeAt(2);
    EXPECT_EQ(menu_->SelectedItemIndex(), 2);
    // The old item's consumer loses control before the new one is selected.
    EXPECT_EQ(log_, "A:lost C:selected ");
    log_.clear();
    // 1000 above the last item's number, so the tag matches none of the three items.
    const platform::PlatformDialMenuItem stranger("X", "", menu_->Items()[2].itemNumber + 1000);
    menu_->OnMenuItemInvoked(stranger);
    EXPECT_EQ(menu_->SelectedItemIndex(), 2);
    EXPECT_EQ(log_, "");
    // The item numbers rise in menu order, each in its item's tag.
    EXPECT_LT(menu_->Items()[0].itemNumber, menu_->Items()[1].itemNumber);
    EXPECT_EQ(menu.At(1)->Tag(), menu_->Items()[1].itemNumber);
}

TEST_F(DialMenu, TheEchoOfAnInstallIsNotUseButTheUsersFirstTurnIs) {
    RadialDialClassState& state = RadialDialMenu::ClassState();
    // An unforced install of a menu that is already in does nothing, so it has to be taken out
    // first.
    menu_->RemoveMenuItems();
    EXPECT_EQ(controller_.Menu().Size(), 0u);
    menu_->InstallMenuItems(false);
    // The install counts one echo to come; until that is taken, a selection from the dial's menu
    // is not mistaken for the user's.
    EXPECT_EQ(state.PendingSelectionEchoes.load(), 1);
    EXPECT_EQ(controller_.Menu().SelectedIndex(), 0u);
    // The dial's menu echoes the selection just before the next event: the
    // echo is taken, and the turn itself counts and reaches the item.
    dial_.Rotate(3);
    EXPECT_EQ(state.PendingSelectionEchoes.load(), 0);
    EXPECT_TRUE(state.DialActivitySeen);
    EXPECT_NE(log_.find("A:rot3"), std::string::npos) << log_;
    // Without the menu's echo the counter alone would take the first note.
    state.DialActivitySeen = false;
    menu_->RemoveMenuItems();
    menu_->InstallMenuItems(false);
    // Called before the menu's echo is delivered, so this note uses up the count, 1 to 0, and is
    // not recorded as use.
    menu_->NoteDialActivity(false, false);
    EXPECT_FALSE(state.DialActivitySeen);
    controller_.Menu().DeliverPendingEchoes();  // arrives late: uses no echo left
    // The count stays at 0 and does not fall to -1, although the echo came after the count was
    // spent.
    EXPECT_EQ(state.PendingSelectionEchoes.load(), 0);
}

TEST_F(DialMenu, TheFirstInvocationOfTheRunIsNotUseLaterOnesAre) {
    RadialDialClassState& state = RadialDialMenu::ClassState();
    state.FirstInvokeSeen = false;
    // No echo is pending after SetUp, so it is FirstInvokeSeen alone that keeps this invocation
    // from counting as use.
    controller_.Menu().InvokeAt(1);
    EXPECT_TRUE(state.FirstInvokeSeen);
    EXPECT_FALSE(state.DialActivitySeen);
    controller_.Menu().InvokeAt(0);
    EXPECT_TRUE(state.DialActivitySeen);
}

TEST_F(DialMenu, InstallingAndRemovingIgnoreTheWrongStateAndForceReinstalls) {
    platform::PlatformDialMenu& menu = controller_.Menu();
    const int echoes = RadialDialMenu::ClassState().PendingSelectionEchoes.load();
    menu_->InstallMenuItems(false);
    // An ignored install must not count an echo: none would come, and the user's next action would
    // be taken for it.
    EXPECT_EQ(RadialDialMenu::ClassState().PendingSelectionEchoes.load(), echoes);
    EXPECT_EQ(menu.Size(), 3u);
    menu_->InstallMenuItems(true);
    EXPECT_EQ(menu.Size(), 3u) << "an item already in the menu is not added twice";
    // A second handler on the same item would make one invocation reach the menu twice.
    EXPECT_EQ(menu.At(0)->InvokedHandlerCount(), 1u);
    menu_->RemoveMenuItems();
    menu_->RemoveMenuItems();
    EXPECT_FALSE(menu_->IsInstalled());
    EXPECT_EQ(menu.Size(), 0u);
    // The menu keeps its item objects after removal, so the handler has to be detached from them
    // and not just dropped with the controller's list.
    EXPECT_EQ(menu_->Items()[0].menuItem->InvokedHandlerCount(), 0u);
    ASSERT_EQ(menu.DefaultMenuItems().size(), 1u);
    EXPECT_EQ(menu.DefaultMenuItems()[0], platform::PlatformDialSystemItem::Volume);
}

TEST_F(DialMenu, TheContactReachesEveryItemsConsumer) {
    // The bounds here are x, y, width and height, while the call below takes edges: 30 + 40 = 70
    // and 40 + 40 = 80, so both describe the same rectangle and the right edge is 70 after either
    // update.
    const platform::PlatformDialContact contact{50, 60, {30, 40, 40, 40}};
    menu_->OnScreenContactStarted({50, 60}, {30, 40, 70, 80});
    dial_.Rotate(4, false, contact);
    // Only the selected item's consumer gets the turn; the contact itself goes to all three, as
    // the loop checks.
    EXPECT_NE(log_.find("A:rot+4"), std::string::npos) << log_;
    for (const auto& consumer : menu_->consumers) {
        EXPECT_EQ(consumer->contactUpdates, 2) << "started and turned";
        EXPECT_TRUE(consumer->InContact());
        EXPECT_DOUBLE_EQ(consumer->ContactBounds().right, 70.0);
    }
    menu_->OnScreenContactEnded();
    for (const auto& consumer : menu_->consumers) {
        EXPECT_FALSE(consumer->InContact());
    }
    EXPECT_FALSE(menu_->NeedsRedraw()) << "no item has a ring";
}

}  // namespace
}  // namespace tamborelle
