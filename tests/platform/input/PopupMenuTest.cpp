// The show operation settles once and only with a command the menu holds;
// the scripted menus hand the choice to the caller's handler.
#include "platform/input/PopupMenu.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/ScriptedPopupMenus.h"

namespace tamborelle::platform {
namespace {

PopupMenuEntries ThreeCommands() {
    PopupMenuEntries entries = {PopupMenuEntry::Command(1, u"One"), PopupMenuEntry::Separator(),
                                PopupMenuEntry::Command(2, u"Two"), PopupMenuEntry::Command(3, u"Three")};
    entries[3].enabled = false;
    return entries;
}

TEST(PopupMenuOperationTest, SettlesOnceWithACommandTheMenuHolds) {
    struct Settling {
        const char* name;
        std::optional<std::int32_t> first;
        std::optional<std::int32_t> chosen;  // what the operation ends with
    };
    const Settling cases[] = {
        {"a command", 2, 2},
        {"a dismissal", std::nullopt, std::nullopt},
        {"an id the menu does not hold", 7, std::nullopt},
        {"a separator's id", 0, std::nullopt},
        {"a disabled command", 3, std::nullopt},
    };
    for (const Settling& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::int32_t> handled;
        PopupMenuOperation operation([&](std::int32_t id) { handled.push_back(id); });
        operation.SetEntries(ThreeCommands());
        EXPECT_FALSE(operation.IsDone());
        operation.Complete(c.first);
        // A later choice (the menu's close after a trigger) changes nothing.
        operation.Complete(1);
        EXPECT_TRUE(operation.IsDone());
        EXPECT_EQ(operation.ChosenId(), c.chosen);
        EXPECT_EQ(handled, c.chosen ? std::vector<std::int32_t>{*c.chosen} : std::vector<std::int32_t>{});
    }
}

TEST(ScriptedPopupMenusTest, RemembersMenusAndChoosesInTheNewest) {
    ScriptedPopupMenus menus;
    EXPECT_EQ(menus.Show({}, 1.0f, 2.0f, [](std::int32_t) {}), nullptr);
    EXPECT_THROW(menus.Last(), std::logic_error);
    std::vector<std::int32_t> first, second;
    const auto a = menus.Show(ThreeCommands(), 10.0f, 20.0f, [&](std::int32_t id) { first.push_back(id); });
    menus.Dismiss();
    const auto b = menus.Show(ThreeCommands(), 30.0f, 40.0f, [&](std::int32_t id) { second.push_back(id); });
    ASSERT_EQ(menus.Menus().size(), 2u);
    EXPECT_EQ(menus.Last().x, 30.0f);
    EXPECT_EQ(menus.Last().y, 40.0f);
    EXPECT_FALSE(menus.Choose(9));  // not in the menu: the menu is dismissed
    EXPECT_FALSE(menus.Choose(2));  // already settled
    EXPECT_TRUE(a->IsDone());
    EXPECT_TRUE(b->IsDone());
    EXPECT_TRUE(first.empty());
    EXPECT_TRUE(second.empty());
    menus.Show(ThreeCommands(), 0.0f, 0.0f, [&](std::int32_t id) { second.push_back(id); });
    EXPECT_TRUE(menus.Choose(1));
    EXPECT_EQ(second, std::vector<std::int32_t>{1});
}

}  // namespace
}  // namespace tamborelle::platform
