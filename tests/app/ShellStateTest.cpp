// Dialog requests posted from any thread reach the window's dialog one at a
// time, in order, each shown until it is dismissed.
#include "app/ShellState.h"

#include <gtest/gtest.h>

#include <thread>

#include "core/system/DialogRequestQueue.h"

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

}  // namespace
}  // namespace tamborelle
