// Scripted page turns with a pen in the open book: press, drag, release or cancel,
// and where each ends: the page turned or the leaf fallen back, and the tap that
// opens the page.
#include "view/JournalNavigatorEventConsumer.h"
#include "view/JournalNavigatorFixture.h"
#include "view/JournalNavigatorGestureRouter.h"
#include "view/PageTurningEventConsumer.h"

namespace tamborelle::test {
namespace {

enum class End { Release, Cancel };

struct Script {
    const char* name;
    std::size_t pageIndex;           // of three pages
    std::vector<DoublePoint> moves;  // offsets from the press, DIPs
    End end;
    std::uint64_t heldMicroseconds;
    int nextTurns;
    int previousTurns;
    int editing;
    float restingPosition;  // the leaf's position after the end (1 with a page before)
};

TEST_F(JournalNavigatorTest, ScriptedTurns) {
    const std::shared_ptr<Journal> journal = AddJournal(u"book", 3);
    const Script scripts[] = {
        {"left past half way turns forward", 1, {{-100, 0}, {-189, 0}}, End::Release, 500000, 1, 0, 0, 0.0f},
        {"left short of half way falls back", 1, {{-100, 0}, {-188, 0}}, End::Release, 500000, 0, 0, 0, 0.0f},
        {"a cancel past half way falls back", 1, {{-100, 0}, {-300, 0}}, End::Cancel, 500000, 0, 0, 0, 0.0f},
        {"right past half way turns back", 1, {{100, 0}, {189, 0}}, End::Release, 500000, 0, 1, 0, 0.0f},
        {"a backward cancel falls back", 1, {{100, 0}, {300, 0}}, End::Cancel, 500000, 0, 0, 0, 1.0f},
        {"right on the first page never turns", 0, {{100, 0}, {378, 0}}, End::Release, 500000, 0, 0, 0, 1.0f},
        {"on the last page a drag ending left of the press never turns",
         2,
         {{150, 0}, {-300, 0}},
         End::Release,
         500000,
         0,
         0,
         0,
         0.0f},
        {"a vertical drag is a tap", 1, {{0, 120}}, End::Release, 200000, 0, 0, 1, 1.0f},
        {"a long press opens nothing", 1, {}, End::Release, 400000, 0, 0, 0, 1.0f},
        {"a tap that moved too far opens nothing", 1, {{50, 170}}, End::Release, 200000, 0, 0, 0, 1.0f},
    };
    for (const Script& script : scripts) {
        SCOPED_TRACE(script.name);
        Open(journal, script.pageIndex);
        viewer_->mode = NavigatorViewMode::PageTurning;
        viewer_->nextTurns = viewer_->previousTurns = viewer_->editingEntered = 0;

        const DoublePoint press{700, 400};  // inside the open page
        PointerEventConsumerRef consumer;
        ASSERT_TRUE(navigator_->BeginPageTurnContact(Sample(press.x, press.y, 1000), consumer));
        ASSERT_TRUE(std::dynamic_pointer_cast<PageTurningEventConsumer>(consumer));
        std::uint64_t time = 1000;
        for (const DoublePoint& move : script.moves) {
            time += 10000;
            consumer->OnMoved(Sample(press.x + move.x, press.y + move.y, time), consumer);
        }
        const DoublePoint last = script.moves.empty() ? DoublePoint{0, 0} : script.moves.back();
        const PointerSample end = Sample(press.x + last.x, press.y + last.y, 1000 + script.heldMicroseconds);
        if (script.end == End::Release) {
            consumer->OnReleased(end, consumer);
        } else {
            consumer->OnCanceled(end, consumer);
        }
        EXPECT_FALSE(consumer) << "the binding ends with the contact";
        EXPECT_EQ(viewer_->nextTurns, script.nextTurns);
        EXPECT_EQ(viewer_->previousTurns, script.previousTurns);
        EXPECT_EQ(viewer_->editingEntered, script.editing);
        EXPECT_FALSE(navigator_->TurnInProgress());
        EXPECT_EQ(navigator_->State().pageTurnPosition, script.restingPosition);
    }
}

TEST_F(JournalNavigatorTest, TheLeafFollowsTheDragOnceItPassesTheThreshold) {
    const std::shared_ptr<Journal> journal = AddJournal(u"book", 3);
    Open(journal, 1);
    PointerEventConsumerRef consumer;
    ASSERT_TRUE(navigator_->BeginPageTurnContact(Sample(700, 400, 0), consumer));
    const int published = navigator_->StatePublished();
    consumer->OnMoved(Sample(700 - 56, 400, 1000), consumer);  // within 15 mm: nothing yet
    EXPECT_FALSE(navigator_->TurnInProgress());
    EXPECT_EQ(navigator_->StatePublished(), published);
    consumer->OnMoved(Sample(700 - 94.4875, 400, 2000), consumer);  // a quarter of 100 mm
    EXPECT_TRUE(navigator_->TurnInProgress());
    EXPECT_TRUE(navigator_->TurnForward());
    EXPECT_NEAR(navigator_->State().pageTurnPosition, 0.25f, 1e-5);
    consumer->OnMoved(Sample(700 + 94.4875, 400, 3000), consumer);  // back past the press: backward
    EXPECT_FALSE(navigator_->TurnForward());
    EXPECT_NEAR(navigator_->State().pageTurnPosition, 0.75f, 1e-5);

    // A second press while the leaf is up is swallowed.
    PointerEventConsumerRef second;
    EXPECT_TRUE(navigator_->BeginPageTurnContact(Sample(600, 400, 4000), second));
    EXPECT_TRUE(std::dynamic_pointer_cast<BlackHoleEventConsumer>(second));
}

TEST_F(JournalNavigatorTest, PressesOnOneShortOrUnreadableBook) {
    // A one-page book is entered by pressing on its page; beside it nothing happens.
    const std::shared_ptr<Journal> single = AddJournal(u"single", 1);
    Open(single);
    PointerEventConsumerRef consumer;
    EXPECT_FALSE(navigator_->BeginPageTurnContact(Sample(50, 400, 0), consumer));
    EXPECT_EQ(viewer_->editingEntered, 0);
    EXPECT_FALSE(navigator_->BeginPageTurnContact(Sample(700, 400, 0), consumer));
    EXPECT_EQ(viewer_->editingEntered, 1);
    EXPECT_TRUE(std::dynamic_pointer_cast<BlackHoleEventConsumer>(consumer));

    // A book whose journal turned out unreadable says why.
    viewer_->mode = NavigatorViewMode::PageTurning;
    single->SetReady(false);
    EXPECT_TRUE(navigator_->BeginPageTurnContact(Sample(700, 400, 0), consumer));
    EXPECT_EQ(viewer_->errorsShown, std::vector<std::shared_ptr<Journal>>{single});
    EXPECT_EQ(viewer_->editingEntered, 1);
}

// A finger in the open book goes through the navigator's gesture router: its
// drag turns the page like a pen's once the recognizer sees it move, a cancel
// lets the leaf fall back, and a tap on the page opens it.
TEST_F(JournalNavigatorTest, FingerTurnsThroughTheGestureRouter) {
    const std::shared_ptr<Journal> journal = AddJournal(u"book", 3);
    enum class Ending { Release, Cancel, Tap };
    struct Touch {
        const char* name;
        double dx;  // DIPs, in 20 steps
        Ending ending;
        int nextTurns;
        int previousTurns;
        int editing;
        bool lifts;  // the drag lifts the leaf before it ends
    };
    for (const Touch& touch :
         {Touch{"a long drag left turns forward", -300, Ending::Release, 1, 0, 0, true},
          Touch{"a short drag left falls back", -150, Ending::Release, 0, 0, 0, true},
          Touch{"a long drag right turns back", 300, Ending::Release, 0, 1, 0, true},
          Touch{"a cancelled drag falls back", -300, Ending::Cancel, 0, 0, 0, true},
          Touch{"a cancelled short drag opens nothing", -30, Ending::Cancel, 0, 0, 0, false},
          Touch{"a tap opens the page", 0, Ending::Tap, 0, 0, 1, false}}) {
        SCOPED_TRACE(touch.name);
        Open(journal, 1);
        navigator_->CreateGestureRouter();
        viewer_->mode = NavigatorViewMode::PageTurning;
        viewer_->nextTurns = viewer_->previousTurns = viewer_->editingEntered = 0;
        std::uint64_t us = static_cast<std::uint64_t>(now_ * 1e6);
        const auto at = [&](double x) { return Sample(x, 400, us, PointerDeviceKind::TouchScreen); };
        PointerEventConsumerRef consumer;
        navigator_->OnPointerPressed(at(700), consumer);
        ASSERT_TRUE(std::dynamic_pointer_cast<JournalNavigatorEventConsumer>(consumer));
        for (int i = 1; i <= 20 && touch.ending != Ending::Tap; ++i) {
            now_ += 0.016;
            us += 16000;
            consumer->OnMoved(at(700 + touch.dx * i / 20), consumer);
        }
        EXPECT_EQ(navigator_->TurnInProgress(), touch.lifts);
        now_ += 0.05;
        us += 50000;
        if (touch.ending == Ending::Cancel) {
            consumer->OnCanceled(at(700 + touch.dx), consumer);
        } else {
            consumer->OnReleased(at(700 + touch.dx), consumer);
        }
        EXPECT_FALSE(consumer);
        EXPECT_EQ(viewer_->nextTurns, touch.nextTurns);
        EXPECT_EQ(viewer_->previousTurns, touch.previousTurns);
        EXPECT_EQ(viewer_->editingEntered, touch.editing);
        EXPECT_FALSE(navigator_->TurnInProgress());
        EXPECT_FALSE(navigator_->ContactActive());
        now_ += 1.0;
    }
}

TEST_F(JournalNavigatorTest, GestureRouterSettings) {
    // Tap, translation and scale with their inertia and right tap; rotation only
    // when asked (on a qualified GPU).
    JournalNavigatorGestureRouter router(navigator_.get(), [] { return std::uint64_t{0}; });
    router.Configure(false);
    EXPECT_EQ(router.Settings(), 0x58D1u);
    router.Configure(true);
    EXPECT_EQ(router.Settings(), 0x7CD1u);
}

}  // namespace
}  // namespace tamborelle::test
