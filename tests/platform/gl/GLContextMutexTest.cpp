// The context follows the lock: current on the holding thread from the
// outermost lock to the last unlock, usable from many threads in turn.
#include "platform/gl/GLContextMutex.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "QuadKit.h"

namespace tamborelle::test {
namespace {

using namespace platform;

using GLContextMutexTest = GLTest;

TEST_F(GLContextMutexTest, OutermostLockMakesCurrentAndLastUnlockReleases) {
    GLContextMutex& mutex = Device().ContextMutex();
    const GLContextProvider& provider = Device().Provider();
    EXPECT_FALSE(provider.IsCurrentOnThisThread());
    EXPECT_EQ(mutex.Depth(), 0u);
    mutex.lock();
    EXPECT_TRUE(provider.IsCurrentOnThisThread());
    EXPECT_TRUE(mutex.IsHeldByCurrentThread());
    {
        std::lock_guard nested(mutex);
        EXPECT_EQ(mutex.Depth(), 2u);
    }
    EXPECT_TRUE(provider.IsCurrentOnThisThread());
    mutex.unlock();
    EXPECT_FALSE(provider.IsCurrentOnThisThread());
    EXPECT_FALSE(mutex.IsHeldByCurrentThread());

    // Another thread cannot take it while held, and gets the context after.
    std::mutex other;
    std::scoped_lock both(mutex, other);
    bool taken = true;
    std::thread([&] { taken = mutex.try_lock(); }).join();
    EXPECT_FALSE(taken);
}

TEST_F(GLContextMutexTest, ThreadsTakeTurnsDrawingWithoutErrors) {
    constexpr int kThreads = 4;
    constexpr int kRounds = 15;
    QuadKit kit(*this, Device());
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            auto quad = kit.MakeQuadBuffer();
            auto color = kit.MakeColorBuffer();
            const float level = float(t + 1) / float(kThreads);
            for (int round = 0; round < kRounds; ++round) {
                // Created, drawn, read back and released on this thread; the
                // release queues the deletion for whoever holds the lock next.
                auto target = MakeTarget(4, 4);
                {
                    std::lock_guard lock(Device().ContextMutex());
                    auto context = Immediate();
                    context->SetRenderTarget(target);
                    context->SetViewport({0, 0, 4, 4, 0, 1});
                    context->ClearRenderTarget(target, {0, 0, 0, 0});
                    kit.DrawSolid(*context, quad, color, QuadKit::Rect(0, 0, 4, 4, 4, 4), {level, 0, 0, 1});
                    context->ClearState();
                }
                const auto pixel = PixelAt(ReadPixels(target), 4, 2, 2);
                if (std::abs(pixel[0] - int(level * 255.0f + 0.5f)) > 1 || pixel[3] != 255) {
                    ++wrong;
                }
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_FALSE(Device().Provider().IsCurrentOnThisThread());
}

}  // namespace
}  // namespace tamborelle::test
