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
    shell.DrainDialogRequests();
    EXPECT_FALSE(shell.DialogVisible());
    std::thread([] {
        PostDialogRequest("first", "message one", "detail one");
        PostDialogRequest("second", "message two", "detail two");
    }).join();
    shell.DrainDialogRequests();
    ASSERT_TRUE(shell.DialogVisible());
    EXPECT_EQ(shell.DialogTitle().toStdString(), "first");
    EXPECT_EQ(shell.DialogDetail().toStdString(), "detail one");
    // A later drain leaves the shown dialog in place.
    PostDialogRequest("third", "message three", "");
    shell.DrainDialogRequests();
    EXPECT_EQ(shell.DialogTitle().toStdString(), "first");
    shell.dismissDialog();
    EXPECT_EQ(shell.DialogMessage().toStdString(), "message two");
    shell.dismissDialog();
    EXPECT_EQ(shell.DialogTitle().toStdString(), "third");
    shell.dismissDialog();
    EXPECT_FALSE(shell.DialogVisible());
}

TEST(ShellStateTest, ADetailWrittenForAMailLinkIsShownAsText) {
    ShellState shell;
    PostDialogRequest("title", "message",
                      "Shaders failed...%0D%0AQuadOverlay ,%0D%0AGPU%20Vendor%20ID%20=%200");
    shell.DrainDialogRequests();
    EXPECT_EQ(shell.DialogDetail().toStdString(), "Shaders failed...\nQuadOverlay ,\nGPU Vendor ID = 0");
    shell.dismissDialog();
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

}  // namespace
}  // namespace tamborelle
