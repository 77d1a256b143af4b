// The viewer's page session, frame state and mode overlays: the start-up
// prepares the current page at most once (and not at all when its selection
// already did), the first-frame callback runs once however many frames show the
// page, and the render thread reads the mode overlays whole while the interface
// thread replaces them.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "engine/CurrentPageSession.h"
#include "engine/IgnoringDialMenu.h"
#include "engine/ViewModeController.h"
#include "engine/ViewerFrameState.h"
#include "view/ViewOverlay.h"

namespace tamborelle {
namespace {

// Counts its animation steps, so a test can tell that stepping the frame state's dials reached
// this very menu.
class SteppedMenu final : public test::IgnoringDialMenu {
  public:
    void StepAnimation() override { ++steps; }
    int steps = 0;
};

TEST(CurrentPageSessionTest, PagePreparationIsDecidedOnTheFirstPassAndTakenAtMostOnce) {
    struct Case {
        const char* name;
        std::vector<bool> selectedThisPass;
        std::vector<bool> prepare;
    };
    // The first pass settles the matter for the whole session. In the first case its selection
    // uses up the preparation, so the later unselected passes still get false; in the third, pass
    // 0 has already taken it and the selection on pass 1 changes nothing.
    const Case cases[] = {
        {"selected on the first pass", {true, false, false}, {false, false, false}},
        {"not selected on the first pass", {false, false, false}, {true, false, false}},
        {"selected only later", {false, true, false}, {true, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The decision is kept in the session, so each case needs a fresh one.
        CurrentPageSession session;
        for (std::size_t i = 0; i < c.selectedThisPass.size(); ++i) {
            EXPECT_EQ(session.TakePagePreparation(c.selectedThisPass[i]), c.prepare[i]) << "pass " << i;
        }
    }
}

TEST(CurrentPageSessionTest, ClearLeavesNoJournalOrPageAndSelectionRoundTrips) {
    CurrentPageSession session;
    session.SetPageId(7);
    session.SetSelection({true, true, LongRect{1, 2, 30, 40}});
    // Clear drops the journal and page pointers only: the page id and the selection set above must
    // outlive it.
    session.Clear();
    EXPECT_EQ(session.CurrentJournal(), nullptr);
    EXPECT_EQ(session.CurrentPage(), nullptr);
    EXPECT_EQ(session.PageId(), 7u);
    const CurrentPageSession::Selection selection = session.CurrentSelection();
    EXPECT_TRUE(selection.hasSelection);
    EXPECT_TRUE(selection.second);
    EXPECT_EQ(selection.bounds, (LongRect{1, 2, 30, 40}));
}

TEST(ViewerFrameStateTest, FirstFrameCallbackRunsOnceAndDialMenusArePublished) {
    ViewerFrameState frames;
    int calls = 0;
    frames.SetFirstFrameCallback([&calls] { ++calls; });
    EXPECT_FALSE(frames.FirstFrameDrawn());
    frames.MarkFrameDrawn();
    frames.DismissSplashOnce();
    frames.DismissSplashOnce();
    EXPECT_TRUE(frames.FirstFrameDrawn());
    // One run in total, counted after the drawn mark and both dismissals.
    EXPECT_EQ(calls, 1);

    // The first take claims the post and further takes are refused until a readiness pass starts,
    // which opens the claim again.
    EXPECT_TRUE(frames.TakeReadinessPost());
    EXPECT_FALSE(frames.TakeReadinessPost());
    frames.ReadinessPassStarted();
    EXPECT_TRUE(frames.TakeReadinessPost());

    const auto picking = std::make_shared<SteppedMenu>();
    const auto turning = std::make_shared<SteppedMenu>();
    // Slot 0 is left empty on purpose: stepping the animations below has to pass over a null menu
    // and still reach the other two.
    frames.SetDialMenus({nullptr, picking, turning});
    EXPECT_EQ(frames.RenderDialMenu(0), nullptr);
    EXPECT_EQ(frames.RenderDialMenu(1), picking);
    EXPECT_EQ(frames.RenderDialMenu(2), turning);
    EXPECT_EQ(frames.DialMenus()[1], picking);
    frames.StepDialAnimations();
    EXPECT_EQ(picking->steps, 1);
    EXPECT_EQ(turning->steps, 1);
    // Replacing the menus publishes the new ones to the render thread.
    frames.SetDialMenus({turning, nullptr, nullptr});
    EXPECT_EQ(frames.RenderDialMenu(0), turning);
    EXPECT_EQ(frames.RenderDialMenu(1), nullptr);
}

TEST(ViewModeControllerTest, TheRenderThreadReadsWholeOverlaySetsWhileTheyAreReplaced) {
    // Every slot gets an overlay of its own, so comparing pointers is enough to tell which set a
    // drawn overlay came from.
    const auto makeSet = [] {
        ViewModeOverlays set;
        for (auto* slot : {&set.journalCovers, &set.pageTurningControls, &set.pageSelectionButton,
                           &set.previousPage, &set.nextPage}) {
            *slot = std::make_shared<ViewOverlay>(nullptr);
        }
        return set;
    };
    const ViewModeOverlays sets[2] = {makeSet(), makeSet()};
    ViewModeController modes;
    // Installed before the thread starts, so the reader's first look at drawn[0] already finds a
    // set.
    modes.SetOverlays(sets[0]);

    std::atomic<bool> done{false};
    std::atomic<int> torn{0};
    std::thread render([&] {
        while (!done.load()) {
            const auto drawn = modes.DrawnOverlays(false);
            // The first overlay names the set the read should belong to, and the rest must match
            // it. A previousPage from sets[0] beside a nextPage from sets[1] counts as torn.
            const bool first = drawn[0] == sets[0].previousPage;
            const ViewModeOverlays& from = sets[first ? 0 : 1];
            if (drawn != std::vector<std::shared_ptr<ViewOverlay>>{from.previousPage, from.nextPage,
                                                                   from.pageTurningControls,
                                                                   from.pageSelectionButton}) {
                torn.fetch_add(1);
            }
        }
    });
    for (int i = 0; i < 20000; ++i) {
        // Starts with sets[1] and alternates; the last round, i = 19999, installs sets[0], whose
        // covers the final check expects.
        modes.SetOverlays(sets[(i + 1) % 2]);
    }
    // Must come before the join, since the reader loops until it sees the flag.
    done.store(true);
    render.join();
    EXPECT_EQ(torn.load(), 0);
    EXPECT_EQ(modes.DrawnOverlays(true), std::vector<std::shared_ptr<ViewOverlay>>{sets[0].journalCovers});
}

}  // namespace
}  // namespace tamborelle
