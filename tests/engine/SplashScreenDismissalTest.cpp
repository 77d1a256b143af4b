// The once-per-process start-up screen dismissal from the render thread: one
// posted call however often the first frame reports, and a second chance when
// the posted call found nothing to dismiss yet.
#include "engine/SplashScreenDismissal.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "platform/threading/TestDispatcher.h"

namespace tamborelle {
namespace {

TEST(SplashScreenDismissalTest, OffThreadCallsPostOnceAndRetryWhenNothingWasDismissed) {
    auto dispatcher = std::make_shared<platform::TestDispatcher>();
    bool screenUp = false;  // no main page yet
    int dismissals = 0;
    auto splash = std::make_shared<SplashScreenDismissal>([&] {
        if (!screenUp) {
            return false;
        }
        ++dismissals;
        screenUp = false;
        return true;
    });
    const auto fromRenderThread = [&] { std::thread([&] { splash->ThreadSafeDismiss(dispatcher); }).join(); };

    fromRenderThread();
    fromRenderThread();
    EXPECT_EQ(dispatcher->PendingCount(), 1u);
    dispatcher->RunPending();
    // Nothing to dismiss yet: not done, and free to post again.
    EXPECT_FALSE(splash->Done());
    EXPECT_FALSE(splash->Posted());

    screenUp = true;
    fromRenderThread();
    EXPECT_EQ(dispatcher->PendingCount(), 1u);
    dispatcher->RunPending();
    EXPECT_TRUE(splash->Done());
    EXPECT_EQ(dismissals, 1);

    // Done: later frames, on any thread, post and dismiss nothing.
    screenUp = true;
    fromRenderThread();
    splash->ThreadSafeDismiss(dispatcher);
    EXPECT_EQ(dispatcher->PendingCount(), 0u);
    EXPECT_EQ(dismissals, 1);
}

TEST(SplashScreenDismissalTest, OnTheInterfaceThreadItDismissesAtOnce) {
    auto dispatcher = std::make_shared<platform::TestDispatcher>();
    int dismissals = 0;
    auto splash = std::make_shared<SplashScreenDismissal>([&] { return ++dismissals == 1; });
    splash->ThreadSafeDismiss(dispatcher);
    splash->ThreadSafeDismiss(dispatcher);
    EXPECT_EQ(dispatcher->PendingCount(), 0u);
    EXPECT_EQ(dismissals, 1);
    EXPECT_TRUE(splash->Done());
}

}  // namespace
}  // namespace tamborelle
