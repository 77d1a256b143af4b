// The two-lock acquisition, the queue of callables and the concurrent vector
// under contention.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/threading/CallableQueue.h"
#include "platform/threading/ConcurrentVector.h"
#include "platform/threading/TwoLock.h"

namespace tamborelle::platform {
namespace {

// Taken one after the other, these orders could block for good: one thread holds renderer and
// waits for gpu while the other holds gpu and waits for renderer. A failure would therefore show
// as a hang, not as a wrong count.
TEST(TwoLockTest, OppositeOrdersNeverDeadlock) {
    std::recursive_mutex renderer;
    std::mutex gpu;
    // A plain long on purpose: it is correct only if each increment happens under the locks. Two
    // threads of 2000 rounds give 4000, and a lost update would give less.
    long counter = 0;
    auto work = [&](bool rendererFirst) {
        for (int i = 0; i < 2000; ++i) {
            if (rendererFirst) {
                TwoLock lock(renderer, gpu);
                ++counter;
            } else {
                TwoLock lock(gpu, renderer);
                ++counter;
            }
        }
    };
    std::thread a(work, true);
    std::thread b(work, false);
    a.join();
    b.join();
    EXPECT_EQ(counter, 4000);
}

TEST(TwoLockTest, UnlockReleasesBoth) {
    std::mutex a;
    std::mutex b;
    TwoLock lock(a, b);
    lock.Unlock();
    // This thread took both mutexes itself, and try_lock on a std::mutex one already owns is
    // undefined, so the check relies on Unlock having released them.
    EXPECT_TRUE(a.try_lock());
    EXPECT_TRUE(b.try_lock());
    a.unlock();
    b.unlock();
}

TEST(CallableQueueTest, RunsInOrderIncludingItemsPushedWhileRunning) {
    CallableQueue queue;
    std::vector<int> order;
    // The first item pushes another while RunAll is working. It lands behind the item already
    // waiting, giving 1, 2, 3, and the same RunAll call runs and counts it.
    queue.Push([&] {
        order.push_back(1);
        queue.Push([&] { order.push_back(3); });
    });
    queue.Push([&] { order.push_back(2); });
    EXPECT_EQ(queue.RunAll(), 3u);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(queue.Empty());
}

TEST(CallableQueueTest, RunWhileStopsWhenTheBudgetEnds) {
    CallableQueue queue;
    int ran = 0;
    for (int i = 0; i < 5; ++i) {
        queue.Push([&] { ++ran; });
    }
    // The condition is asked before each item: it holds at ran 0 and 1 and fails at 2, so two
    // items run and three stay queued.
    EXPECT_EQ(queue.RunWhile([&] { return ran < 2; }), 2u);
    EXPECT_EQ(queue.Size(), 3u);
    queue.Clear();
    EXPECT_FALSE(queue.TryPop().has_value());
}

TEST(CallableQueueTest, ProducersAndADrainingConsumer) {
    CallableQueue queue;
    std::atomic<int> ran{0};
    std::atomic<bool> producing{true};
    std::vector<std::thread> producers;
    for (int p = 0; p < 3; ++p) {
        producers.emplace_back([&] {
            for (int i = 0; i < 500; ++i) {
                queue.Push([&] { ++ran; });
            }
        });
    }
    std::thread consumer([&] {
        // Both halves are needed: the queue may be empty for a moment while producers still push,
        // and items may remain after the last push.
        while (producing || !queue.Empty()) {
            queue.RunAll();
        }
    });
    for (std::thread& t : producers) {
        t.join();
    }
    // Cleared only after the producers are joined, so from here on an empty queue stays empty and
    // the consumer can stop.
    producing = false;
    consumer.join();
    EXPECT_EQ(ran.load(), 1500);
}

TEST(ConcurrentVectorTest, AppendWhileOthersRead) {
    ConcurrentVector<std::shared_ptr<int>> journals;
    std::atomic<bool> writing{true};
    std::thread reader([&] {
        while (writing) {
            const std::size_t n = journals.Size();
            if (n > 0) {
                // Size and At are two separate calls, so the vector may grow between them. It does
                // not shrink while the reader runs, which keeps index n - 1 valid, and element i
                // holds the value i.
                std::optional<std::shared_ptr<int>> last = journals.At(n - 1);
                ASSERT_TRUE(last.has_value());
                EXPECT_EQ(**last, static_cast<int>(n - 1));
            }
        }
    });
    for (int i = 0; i < 1000; ++i) {
        EXPECT_EQ(journals.PushBack(std::make_shared<int>(i)), static_cast<std::size_t>(i));
    }
    writing = false;
    // The reader ends before EraseIf runs, since erasing shifts the elements and breaks the match
    // of value and index that it checks.
    reader.join();
    EXPECT_EQ(journals.Size(), 1000u);
    EXPECT_FALSE(journals.At(1000).has_value());
    EXPECT_EQ(**journals.FindIf([](const auto& j) { return *j == 500; }), 500);
    // Of the values 0 to 999, 500 are even and go, leaving the 500 odd ones.
    EXPECT_EQ(journals.EraseIf([](const auto& j) { return *j % 2 == 0; }), 500u);
    EXPECT_EQ(journals.Snapshot().size(), 500u);
}

}  // namespace
}  // namespace tamborelle::platform
