// The canvas-origin menu's five commands and the dial menus they reach.
#include <gtest/gtest.h>

#include <vector>

#include "engine/CanvasFocusCommands.h"
#include "journal/Journal.h"

namespace tamborelle {
namespace {

// Runs a table of commands through ApplyCanvasFocusCommand, comparing the returned notice and each
// state field with the row's expectation, then repeats hide and show on one state to check that
// neither toggles.
TEST(CanvasFocusCommands, EachCommandChangesItsSetting) {
    // A journal that is never saved: no folder, no hub.
    const auto journal = Journal::Create(u"focus", 2000, 1500, 0, platform::StorageFolder{}, nullptr);
    // The journal pointer is borrowed: the local journal above owns the object and outlives the
    // table.
    struct Case {
        int command;
        const Journal* journal;
        CanvasFocusState after;
        DialOriginNotice notice;
    };
    // The origin is neither zero nor the page centre, so a row that moves it can't be mistaken for
    // one that leaves it alone.
    const CanvasFocusState start{false, true, {7, 9}};
    // Command 3 takes half the journal's page size, 2000 x 1500 giving (1000, 750), and falls back
    // to (0, 0) without a journal. Numbers outside 1 to 5 change nothing and return None.
    const std::vector<Case> table = {
        {1, nullptr, {true, true, {7, 9}}, DialOriginNotice::InPageEditingOnly},
        {2, nullptr, {false, true, {7, 9}}, DialOriginNotice::InPageEditingOnly},
        {3, journal.get(), {false, true, {1000, 750}}, DialOriginNotice::InEveryViewMode},
        {3, nullptr, {false, true, {0, 0}}, DialOriginNotice::InEveryViewMode},
        {4, nullptr, {false, true, {7, 9}}, DialOriginNotice::InEveryViewMode},
        {5, nullptr, {false, false, {7, 9}}, DialOriginNotice::InEveryViewMode},
        {0, nullptr, start, DialOriginNotice::None},
        {6, journal.get(), start, DialOriginNotice::None},
    };
    for (const auto& c : table) {
        // A fresh copy for each row keeps one command's change out of the next.
        CanvasFocusState state = start;
        EXPECT_EQ(ApplyCanvasFocusCommand(state, c.command, c.journal), c.notice) << c.command;
        EXPECT_EQ(state.focusOnPen, c.after.focusOnPen) << c.command;
        EXPECT_EQ(state.showDialTransformOrigin, c.after.showDialTransformOrigin) << c.command;
        EXPECT_DOUBLE_EQ(state.dialTransformOrigin.x, c.after.dialTransformOrigin.x) << c.command;
        EXPECT_DOUBLE_EQ(state.dialTransformOrigin.y, c.after.dialTransformOrigin.y) << c.command;
    }
    // Show and hide are absolute: twice the same is once.
    CanvasFocusState state = start;
    // Hiding comes first because the start state already shows the origin.
    ApplyCanvasFocusCommand(state, 5, nullptr);
    ApplyCanvasFocusCommand(state, 5, nullptr);
    EXPECT_FALSE(state.showDialTransformOrigin);
    ApplyCanvasFocusCommand(state, 4, nullptr);
    ApplyCanvasFocusCommand(state, 4, nullptr);
    EXPECT_TRUE(state.showDialTransformOrigin);
}

}  // namespace
}  // namespace tamborelle
