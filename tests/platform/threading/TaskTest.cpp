// Coroutine tasks: eager start, results and errors, cancellation, continuations,
// resuming on the pool and on the interface thread.
#include "platform/threading/Task.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/threading/FireAndForget.h"
#include "platform/threading/Resume.h"
#include "platform/threading/TestDispatcher.h"
#include "platform/threading/ThreadIdentity.h"
#include "platform/threading/ThreadPool.h"

namespace tamborelle::platform {
namespace {

// A hand-opened awaitable: the awaiting coroutine resumes on the thread that
// calls Open().
class Gate {
  public:
    bool await_ready() {
        std::lock_guard lock(mutex_);
        return open_;
    }
    bool await_suspend(std::coroutine_handle<> handle) {
        std::lock_guard lock(mutex_);
        if (open_) {
            return false;
        }
        waiter_ = handle;
        return true;
    }
    void await_resume() {}

    void Open() {
        std::coroutine_handle<> waiter;
        {
            std::lock_guard lock(mutex_);
            open_ = true;
            std::swap(waiter, waiter_);
        }
        if (waiter) {
            waiter.resume();
        }
    }

  private:
    std::mutex mutex_;
    bool open_ = false;
    std::coroutine_handle<> waiter_;
};

// Awaits a gate by reference (a Gate cannot be copied into the awaiter).
struct GateRef {
    Gate* gate;
    bool await_ready() { return gate->await_ready(); }
    bool await_suspend(std::coroutine_handle<> h) { return gate->await_suspend(h); }
    void await_resume() {}
};

Task<int> Immediate(int value) {
    co_return value;
}

Task<void> Throws() {
    throw std::runtime_error("boom");
    co_return;
}

Task<int> AfterGate(Gate& gate, std::vector<int>& trace) {
    trace.push_back(1);
    co_await GateRef{&gate};
    trace.push_back(2);
    co_return 7;
}

TEST(TaskTest, RunsOnCallerUntilFirstWait) {
    Gate gate;
    std::vector<int> trace;
    Task<int> task = AfterGate(gate, trace);
    EXPECT_EQ(trace, std::vector<int>{1});
    EXPECT_EQ(task.Status(), TaskStatus::Started);
    gate.Open();
    EXPECT_EQ(trace, (std::vector<int>{1, 2}));
    EXPECT_EQ(task.Status(), TaskStatus::Completed);
    EXPECT_EQ(task.Get(), 7);
}

TEST(TaskTest, CompletesAtOnceWithoutWaits) {
    Task<int> task = Immediate(3);
    EXPECT_TRUE(task.IsDone());
    EXPECT_EQ(SyncWait(std::move(task)), 3);
}

TEST(TaskTest, ErrorsReachTheAwaiterAndTheWaiter) {
    Task<void> failing = Throws();
    EXPECT_EQ(failing.Status(), TaskStatus::Error);
    EXPECT_THROW(failing.Get(), std::runtime_error);

    auto outer = []() -> Task<std::string> {
        try {
            co_await Throws();
        } catch (const std::runtime_error& e) {
            co_return std::string("caught ") + e.what();
        }
        co_return "not caught";
    };
    EXPECT_EQ(outer().Get(), "caught boom");
}

TEST(TaskTest, CancelRaisesAtTheNextResumption) {
    Gate gate;
    std::atomic<bool> reachedEnd{false};
    auto body = [&]() -> Task<void> {
        co_await GateRef{&gate};
        reachedEnd = true;
    };
    Task<void> task = body();
    task.Cancel();
    EXPECT_EQ(task.Status(), TaskStatus::Started);  // cancellation waits for the resumption
    gate.Open();
    EXPECT_FALSE(reachedEnd);
    EXPECT_EQ(task.Status(), TaskStatus::Canceled);
    EXPECT_THROW(task.Get(), OperationCanceledError);
}

TEST(TaskTest, CancelAfterCompletionChangesNothing) {
    Task<int> task = Immediate(5);
    task.Cancel();
    EXPECT_EQ(task.Status(), TaskStatus::Completed);
    EXPECT_EQ(task.Get(), 5);
}

TEST(TaskTest, DroppedTaskStillRunsToTheEnd) {
    Gate gate;
    std::vector<int> trace;
    { Task<int> dropped = AfterGate(gate, trace); }
    gate.Open();
    EXPECT_EQ(trace, (std::vector<int>{1, 2}));
}

// A caller's own continuation, a detached run's and an awaiter all follow one
// task: none may take another's place.
TEST(TaskTest, EveryContinuationRunsInTheOrderAdded) {
    Gate gate;
    std::vector<int> trace;
    std::vector<int> continued;
    Task<int> task = AfterGate(gate, trace);
    task.OnCompleted([&] { continued.push_back(1); });
    auto awaiter = [&]() -> Task<void> {
        co_await task;
        continued.push_back(2);
    };
    Task<void> awaiting = awaiter();
    task.OnCompleted([&] { continued.push_back(3); });
    FireForget(task, "detached");
    task.OnCompleted([&] { continued.push_back(4); });
    EXPECT_TRUE(continued.empty());

    gate.Open();
    EXPECT_EQ(continued, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_TRUE(awaiting.IsDone());
}

TEST(TaskTest, AContinuationAddedAfterCompletionRunsAtOnceOnTheCaller) {
    Task<int> task = Immediate(5);
    std::thread::id ranOn;
    task.OnCompleted([&] { ranOn = platform::CurrentThreadId(); });
    EXPECT_EQ(ranOn, platform::CurrentThreadId());
}

// Continuations added from several threads while a pool thread completes the
// task: each runs exactly once, whether it came before or after completion.
TEST(TaskTest, ContinuationsAddedDuringCompletionEachRunOnce) {
    constexpr int kAdders = 4;
    constexpr int kPerAdder = 2000;
    auto pool = std::make_unique<ThreadPool>(2);
    Gate gate;
    auto body = [&]() -> Task<void> {
        co_await GateRef{&gate};
        co_await ResumeOnPool(*pool);
    };
    Task<void> task = body();
    std::atomic<int> runs{0};
    std::atomic<int> ready{0};
    std::vector<std::thread> adders;
    for (int a = 0; a < kAdders; ++a) {
        adders.emplace_back([&] {
            ++ready;
            for (int i = 0; i < kPerAdder; ++i) {
                task.OnCompleted([&] { ++runs; });
            }
        });
    }
    while (ready.load() < kAdders) {
        std::this_thread::yield();
    }
    gate.Open();
    for (std::thread& t : adders) {
        t.join();
    }
    task.Get();
    pool.reset();  // the continuations of the completion run in the pool's item
    EXPECT_EQ(runs.load(), kAdders * kPerAdder);
}

TEST(TaskTest, ResumeOnPoolMovesToAPoolThread) {
    ThreadPool pool(2);
    const std::thread::id caller = platform::CurrentThreadId();
    auto body = [&]() -> Task<std::thread::id> {
        co_await ResumeOnPool(pool);
        co_return platform::CurrentThreadId();
    };
    EXPECT_NE(body().Get(), caller);
}

TEST(TaskTest, ManyTasksOnThePoolAllComplete) {
    ThreadPool pool(4);
    std::atomic<int> sum{0};
    auto body = [&](int i) -> Task<int> {
        co_await ResumeOnPool(pool);
        sum += i;
        co_return i * 2;
    };
    auto outer = [&]() -> Task<int> {
        int total = 0;
        for (int i = 1; i <= 100; ++i) {
            total += co_await body(i);
        }
        co_return total;
    };
    EXPECT_EQ(outer().Get(), 10100);
    EXPECT_EQ(sum.load(), 5050);
}

class InterfaceThreadTest : public ::testing::Test {
  protected:
    std::shared_ptr<TestDispatcher> dispatcher_ = std::make_shared<TestDispatcher>();
    ScopedInterfaceDispatcher installed_{dispatcher_};
    ThreadPool pool_{2};
};

TEST_F(InterfaceThreadTest, ResumeOnInterfaceThreadWaitsForThePump) {
    const std::thread::id interfaceThread = platform::CurrentThreadId();
    std::atomic<bool> onPool{false};
    auto body = [&]() -> Task<std::thread::id> {
        co_await ResumeOnPool(pool_);
        onPool = platform::CurrentThreadId() != interfaceThread;
        co_await ResumeOnInterfaceThread();
        co_return platform::CurrentThreadId();
    };
    Task<std::thread::id> task = body();
    ASSERT_TRUE(dispatcher_->RunUntil([&] { return task.IsDone(); }));
    EXPECT_TRUE(onPool);
    EXPECT_EQ(task.Get(), interfaceThread);
}

TEST_F(InterfaceThreadTest, AwaitingOnTheInterfaceThreadResumesThere) {
    const std::thread::id interfaceThread = platform::CurrentThreadId();
    auto inner = [&]() -> Task<int> {
        co_await ResumeOnPool(pool_);
        co_return 4;
    };
    auto outer = [&]() -> Task<std::thread::id> {
        const int value = co_await inner();
        EXPECT_EQ(value, 4);
        co_return platform::CurrentThreadId();
    };
    Task<std::thread::id> task = outer();
    ASSERT_TRUE(dispatcher_->RunUntil([&] { return task.IsDone(); }));
    EXPECT_EQ(task.Get(), interfaceThread);
}

TEST_F(InterfaceThreadTest, AlreadyOnTheInterfaceThreadContinuesWithoutAPost) {
    auto body = []() -> Task<int> {
        co_await ResumeOnInterfaceThread(DispatchPriority::High);
        co_return 1;
    };
    Task<int> task = body();
    EXPECT_TRUE(task.IsDone());
    EXPECT_EQ(dispatcher_->PendingCount(), 0u);
}

// A coroutine that holds what it was given while it waits at one of the
// ways onto the interface thread: a task it awaits there completing, a move
// from the pool, or a task it awaits that itself waits to move.
Task<void> AwaitsGate(Gate& gate) {
    co_await GateRef{&gate};
}
Task<void> MovesToTheInterfaceThread([[maybe_unused]] std::shared_ptr<int> held, ThreadPool& pool) {
    co_await ResumeOnPool(pool);
    co_await ResumeOnInterfaceThread();
}
Task<void> Awaits([[maybe_unused]] std::shared_ptr<int> held, Task<void> inner) {
    co_await inner;
}

// When the interface dispatcher goes with a coroutine's resumption still in
// its queue (the program's end, or a test's, before the queue was pumped),
// the frame goes with it and whatever it held is let go; its task ends
// cancelled, and a coroutine awaiting it goes too. Once these frames and
// their dispatcher stayed behind, holding each other.
TEST(TaskDroppedResumptionTest, TheFrameGoesWithTheDispatcherAndItsTaskEndsCancelled) {
    enum class Way { AwaitedTaskCompletes, MoveFromThePool, AwaitedTaskWaitsToMove };
    for (const Way way : {Way::AwaitedTaskCompletes, Way::MoveFromThePool, Way::AwaitedTaskWaitsToMove}) {
        SCOPED_TRACE(static_cast<int>(way));
        ThreadPool pool(1);
        Gate gate;
        auto dispatcher = std::make_shared<TestDispatcher>();
        const std::weak_ptr<TestDispatcher> dispatcherLeft = dispatcher;
        auto held = std::make_shared<int>(0);
        const std::weak_ptr<int> heldLeft = held;
        std::optional<Task<void>> task;
        {
            ScopedInterfaceDispatcher installed(dispatcher);
            switch (way) {
                case Way::AwaitedTaskCompletes:
                    task = Awaits(std::move(held), AwaitsGate(gate));
                    gate.Open();  // the awaiter's resumption is posted
                    break;
                case Way::MoveFromThePool:
                    task = MovesToTheInterfaceThread(std::move(held), pool);
                    break;
                case Way::AwaitedTaskWaitsToMove:
                    task = Awaits(std::move(held), MovesToTheInterfaceThread(nullptr, pool));
                    break;
            }
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (dispatcher->PendingCount() == 0 && std::chrono::steady_clock::now() < until) {
                std::this_thread::yield();
            }
            ASSERT_EQ(dispatcher->PendingCount(), 1u);
            pool.Join();  // the pool's thread has left the post
        }
        dispatcher.reset();
        EXPECT_TRUE(dispatcherLeft.expired()) << "the dispatcher is kept by what waits in its queue";
        EXPECT_TRUE(heldLeft.expired()) << "the frame was left behind";
        ASSERT_EQ(task->Status(), TaskStatus::Canceled);
        EXPECT_THROW(task->Get(), OperationCanceledError);
    }
}

TEST(TaskNoDispatcherTest, ResumeOnInterfaceThreadWithoutDispatcherContinuesInPlace) {
    ScopedInterfaceDispatcher none(nullptr);
    auto body = []() -> Task<std::thread::id> {
        co_await ResumeOnInterfaceThread();
        co_return platform::CurrentThreadId();
    };
    EXPECT_EQ(body().Get(), platform::CurrentThreadId());
}

}  // namespace
}  // namespace tamborelle::platform
