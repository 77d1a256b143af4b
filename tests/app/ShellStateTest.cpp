// Dialog requests posted from any thread reach the window's dialog one at a
// time, in order, each shown until it is dismissed. The journals' notices,
// posted from any thread, reach the window's notice in order, each after the
// one before has had its time, and none after the shell let go of them.
#include "app/ShellState.h"

#include <gtest/gtest.h>

#include <thread>

#include "TestApplication.h"
#include "app/ShellNotices.h"
#include "core/system/DialogRequestQueue.h"
#include "platform/app/ToastPoster.h"
#include "platform/threading/TestDispatcher.h"

namespace tamborelle {
namespace {

TEST(ShellStateTest, DialogRequestsAreShownOneAtATimeInOrder) {
    ShellState shell;
    QueuedDialogs dialogs;
    // Drained before the page's dialogs exist: they wait for them.
    std::thread([] {
        PostDialogRequest("first", "message one", "detail one");
        PostDialogRequest("second", "message two", "detail two");
    }).join();
    shell.DrainDialogRequests();
    EXPECT_FALSE(dialogs.Visible());
    shell.SetDialogService(&dialogs);
    ASSERT_TRUE(dialogs.Visible());
    EXPECT_EQ(dialogs.Kind(), static_cast<int>(DialogKind::Notice));
    EXPECT_EQ(dialogs.Title().toStdString(), "first");
    EXPECT_EQ(dialogs.Detail().toStdString(), "detail one");
    // A report: the canvas stays as it is and keeps its keys.
    EXPECT_FALSE(dialogs.Modal());
    EXPECT_TRUE(dialogs.FirstButton().isEmpty());
    EXPECT_FALSE(dialogs.SecondButton().isEmpty());
    // A later drain leaves the shown dialog in place.
    PostDialogRequest("third", "message three", "");
    shell.DrainDialogRequests();
    EXPECT_EQ(dialogs.Title().toStdString(), "first");
    dialogs.answer(1);
    EXPECT_EQ(dialogs.Content().toStdString(), "message two");
    dialogs.answer(2);
    EXPECT_EQ(dialogs.Title().toStdString(), "third");
    dialogs.answer(1);
    EXPECT_FALSE(dialogs.Visible());
    shell.SetDialogService(nullptr);
}

TEST(ShellStateTest, ADetailWrittenForAMailLinkIsShownAsText) {
    EXPECT_EQ(
        ShellState::DialogRequestDetail("Shaders failed...%0D%0AQuadOverlay ,%0D%0AGPU%20Vendor%20ID%20=%200")
            .toStdString(),
        "Shaders failed...\nQuadOverlay ,\nGPU Vendor ID = 0");
}

TEST(ShellStateTest, NoticesFromAnyThreadAreShownInTurnAndNoneAfterDetach) {
    test::TestApplication();
    const auto dispatcher = std::make_shared<platform::TestDispatcher>();
    platform::ScopedInterfaceDispatcher installed(dispatcher);
    ShellState shell;
    // No bus: the strip in the window shows them.
    const auto notices = std::make_shared<ShellNotices>(platform::ToastPoster::Create(
        QDBusConnection(QStringLiteral("no bus")), {},
        [&](const QString& title, const QString& message) { shell.ShowNotice(title, message); }));
    SetJournalToastPoster(notices);
    std::thread([] {
        PostJournalToast(u"\"Journal 1\" could not be saved", u"The disk is full.");
        PostJournalToast(u"Success", u"");
    }).join();
    // Nothing is shown before the interface thread takes the posts.
    EXPECT_FALSE(shell.NoticeVisible());
    dispatcher->RunPending();
    ASSERT_TRUE(shell.NoticeVisible());
    EXPECT_EQ(shell.NoticeTitle().toStdString(), "\"Journal 1\" could not be saved");
    EXPECT_EQ(shell.NoticeMessage().toStdString(), "The disk is full.");
    // The second waits for the first's time to pass.
    EXPECT_TRUE(test::SpinUntil([&] { return shell.NoticeTitle() == QStringLiteral("Success"); }));
    EXPECT_EQ(shell.NoticeMessage().toStdString(), "");
    EXPECT_TRUE(test::SpinUntil([&] { return !shell.NoticeVisible(); }));

    PostJournalToast(u"late", u"");
    notices->Detach();
    dispatcher->RunPending();
    EXPECT_FALSE(shell.NoticeVisible());
    SetJournalToastPoster(nullptr);
}

// A spoken command's confirmation replaces the one before it at once, but
// waits behind a notice of another kind, which it never cuts short.
TEST(ShellStateTest, APassingNoticeReplacesThePassingOneAndWaitsBehindOthers) {
    test::TestApplication();
    ShellState shell;
    shell.ShowPassingNotice(QStringLiteral("Brush Tool"));
    shell.ShowPassingNotice(QStringLiteral("Color Red"));
    EXPECT_EQ(shell.NoticeTitle().toStdString(), "Color Red");
    EXPECT_EQ(shell.NoticeMessage().toStdString(), "");
    EXPECT_TRUE(test::SpinUntil([&] { return !shell.NoticeVisible(); }));

    shell.ShowNotice(QStringLiteral("Saved"), QStringLiteral("Journal 1"));
    shell.ShowPassingNotice(QStringLiteral("Undo"));
    EXPECT_EQ(shell.NoticeTitle().toStdString(), "Saved");
    EXPECT_TRUE(test::SpinUntil([&] { return shell.NoticeTitle() == QStringLiteral("Undo"); }));
}

}  // namespace
}  // namespace tamborelle
