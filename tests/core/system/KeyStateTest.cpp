// The space-key state is answered on the interface thread only.
#include "core/system/KeyState.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/threading/TestDispatcher.h"

namespace tamborelle {
namespace {

// A single flag is written and read back, first with a dispatcher installed for the test's scope
// and then with none.
TEST(KeyStateTest, SpaceKeyIsDownOnlyOnTheInterfaceThread) {
    auto dispatcher = std::make_shared<platform::TestDispatcher>();
    platform::ScopedInterfaceDispatcher installed(dispatcher);
    EXPECT_FALSE(IsSpaceKeyDown());
    SetSpaceKeyDown(true);
    EXPECT_TRUE(IsSpaceKeyDown());
    // Starts true, so the false expected below must have been written by the thread; join ends
    // before the read, so the two accesses cannot race.
    bool onOtherThread = true;
    std::thread([&] { onOtherThread = IsSpaceKeyDown(); }).join();
    EXPECT_FALSE(onOtherThread);
    SetSpaceKeyDown(false);
    EXPECT_FALSE(IsSpaceKeyDown());
}

TEST(KeyStateTest, NoInterfaceThreadMeansNoKeyDown) {
    platform::ScopedInterfaceDispatcher none(nullptr);
    SetSpaceKeyDown(true);
    EXPECT_FALSE(IsSpaceKeyDown());
    SetSpaceKeyDown(false);
}

}  // namespace
}  // namespace tamborelle
