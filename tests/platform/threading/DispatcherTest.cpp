// The test dispatcher, the ThreadSafe marshal helper and fire-and-forget.
#include "platform/threading/TestDispatcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/diagnostics/DebugOutput.h"
#include "platform/diagnostics/DebugOutputCapture.h"
#include "platform/threading/FireAndForget.h"
#include "platform/threading/InterfaceThread.h"
#include "platform/threading/Resume.h"
#include "platform/threading/ThreadIdentity.h"
#include "platform/threading/ThreadPool.h"

namespace tamborelle::platform {
namespace {

// Installs a fresh dispatcher for each test, owned by the thread that runs it. dispatcher_ must
// stay declared before installed_, which is initialised from it; members are destroyed in reverse,
// so the installation ends first.
class DispatcherTest : public ::testing::Test {
  protected:
    void SetUp() override { DebugOutput::SetStderrEnabled(false); }

    std::shared_ptr<TestDispatcher> dispatcher_ = std::make_shared<TestDispatcher>();
    ScopedInterfaceDispatcher installed_{dispatcher_};
};

TEST_F(DispatcherTest, HighPriorityCallsRunFirstAndEachQueueKeepsItsOrder) {
    std::vector<std::string> order;
    dispatcher_->Post(DispatchPriority::Normal, [&] { order.push_back("n1"); });
    dispatcher_->Post(DispatchPriority::High, [&] { order.push_back("h1"); });
    dispatcher_->Post(DispatchPriority::Normal, [&] { order.push_back("n2"); });
    dispatcher_->Post(DispatchPriority::High, [&] { order.push_back("h2"); });
    EXPECT_EQ(dispatcher_->PendingCount(), 4u);
    // The calls were posted alternately, so running them in posting order would give n1, h1, n2,
    // h2 instead.
    EXPECT_EQ(dispatcher_->RunPending(), 4u);
    EXPECT_EQ(order, (std::vector<std::string>{"h1", "h2", "n1", "n2"}));
}

TEST_F(DispatcherTest, ThreadAccessOnlyOnTheCreatingThread) {
    EXPECT_TRUE(dispatcher_->HasThreadAccess());
    EXPECT_TRUE(IsOnInterfaceThread());
    // Both start as true, so the false expected below can only come from the other thread. The
    // immediate join makes the plain bools readable afterwards.
    bool elsewhere = true;
    bool helperElsewhere = true;
    std::thread([&] {
        elsewhere = dispatcher_->HasThreadAccess();
        helperElsewhere = IsOnInterfaceThread();
    }).join();
    EXPECT_FALSE(elsewhere);
    EXPECT_FALSE(helperElsewhere);
}

TEST_F(DispatcherTest, ThreadSafeInvokeRunsNowHereAndPostsHighFromElsewhere) {
    int ranHere = 0;
    ThreadSafeInvoke([&] { ++ranHere; });
    EXPECT_EQ(ranHere, 1);
    // Nothing is queued, which shows that the call ran directly instead of being posted and run
    // later.
    EXPECT_EQ(dispatcher_->PendingCount(), 0u);

    std::thread::id ranOn;
    // A normal call is queued first, so the marshalled one can overtake it only through its higher
    // priority.
    dispatcher_->Post(DispatchPriority::Normal, [] {});
    std::thread([&] { ThreadSafeInvoke([&] { ranOn = platform::CurrentThreadId(); }); }).join();
    EXPECT_EQ(dispatcher_->PendingCount(), 2u);
    ASSERT_TRUE(dispatcher_->RunOne());  // the high-priority marshalled call goes first
    EXPECT_EQ(ranOn, platform::CurrentThreadId());
}

TEST_F(DispatcherTest, RunUntilSeesPostsFromOtherThreadsAndTimesOut) {
    std::atomic<int> count{0};
    std::thread poster([&] {
        for (int i = 0; i < 50; ++i) {
            dispatcher_->Post(DispatchPriority::Normal, [&] { ++count; });
        }
    });
    // The posted increments run on this thread, inside RunUntil, while the other thread may still
    // be posting.
    EXPECT_TRUE(dispatcher_->RunUntil([&] { return count == 50; }));
    poster.join();
    // With a condition that never holds, the call must give up after 20 ms and return false.
    EXPECT_FALSE(dispatcher_->RunUntil([] { return false; }, std::chrono::milliseconds(20)));
}

TEST(ThreadSafeInvokeTest, WithoutDispatcherRunsOnTheCallingThread) {
    // Uses no fixture and installs a null dispatcher, so there is no interface thread and no queue
    // to post to.
    ScopedInterfaceDispatcher none(nullptr);
    EXPECT_FALSE(IsOnInterfaceThread());
    std::thread::id ranOn;
    std::thread::id caller;
    std::thread([&] {
        caller = platform::CurrentThreadId();
        ThreadSafeInvoke([&] { ranOn = platform::CurrentThreadId(); });
    }).join();
    EXPECT_EQ(ranOn, caller);
}

TEST_F(DispatcherTest, FireAndForgetReportsItsFailure) {
    DebugOutputCapture capture;
    ThreadPool pool(1);
    std::atomic<bool> done{false};
    // The captures live in the closure object, not in the coroutine, so body has to outlive the
    // resumed part; it does, as the pool is joined before the test ends.
    auto body = [&]() -> FireAndForget {
        co_await ResumeOnPool(pool);
        done = true;
        throw std::runtime_error("disk went away");
    };
    body();
    // Waits for the worker, so the coroutine has thrown and its message has been written before
    // the checks.
    pool.Join();
    EXPECT_TRUE(done);
    EXPECT_TRUE(capture.Contains("FireAndForget: unhandled exception: disk went away"));
}

TEST_F(DispatcherTest, FireForgetReportsTaskFailuresAndCancellation) {
    DebugOutputCapture capture;
    auto failing = []() -> Task<int> {
        throw std::logic_error("bad state");
        // Never reached, but a co_return makes the lambda a coroutine. Without it the exception
        // would go straight to the caller instead of being stored in the task.
        co_return 0;
    };
    FireForget(failing(), "LoadThingsFireForget");
    EXPECT_TRUE(capture.Contains("LoadThingsFireForget: unhandled exception: bad state"));

    auto slow = []() -> Task<void> { co_await ResumeOnInterfaceThread(); };
    // From another thread, so that the resumption is posted and can be cancelled.
    Task<void> task;
    std::thread([&] { task = slow(); }).join();
    // The resumption is still queued, because nothing has run the dispatcher yet. RunPending below
    // then resumes a task already marked for cancellation, which ends it as Canceled.
    task.Cancel();
    FireForget(task, "Slow");
    dispatcher_->RunPending();
    EXPECT_EQ(task.Status(), TaskStatus::Canceled);
    EXPECT_TRUE(capture.Contains("Slow: unhandled exception: The operation was canceled."));

    // Drops the two messages from above, so the count below covers only the task that succeeds,
    // which must report nothing.
    capture.Clear();
    FireForget(Task<int>([]() -> Task<int> { co_return 1; }()));
    EXPECT_EQ(capture.Count(), 0u);
}

}  // namespace
}  // namespace tamborelle::platform
