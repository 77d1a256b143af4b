// The snapshot queue: the consumer gets the newest value, nothing twice, nodes
// are reused once the consumer keeps up, and a concurrent consumer never sees a
// torn or older snapshot.
#include "view/LockFreeSnapshotQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>

namespace tamborelle {
namespace {

// Make writes one number into all nine integers, so a copy that mixes two pushes shows up as a
// field that differs from first.
struct Snapshot {
    std::int64_t first = 0;
    std::int64_t payload[7] = {};
    std::int64_t last = 0;
};

Snapshot Make(std::int64_t n) {
    Snapshot s;
    s.first = n;
    for (auto& p : s.payload) {
        p = n;
    }
    s.last = n;
    return s;
}

TEST(LockFreeSnapshotQueueTest, TheConsumerTakesTheNewestValueOnce) {
    LockFreeSnapshotQueue<int> queue;
    int out = -1;
    EXPECT_FALSE(queue.TakeNewest(out));
    EXPECT_EQ(out, -1);
    queue.Push(1);
    queue.Push(2);
    queue.Push(3);
    ASSERT_TRUE(queue.TakeNewest(out));
    EXPECT_EQ(out, 3);
    // Back to -1, so the next check shows that a take with nothing new leaves the caller's value
    // untouched.
    out = -1;
    EXPECT_FALSE(queue.TakeNewest(out));
    EXPECT_EQ(out, -1);
    queue.Push(4);
    ASSERT_TRUE(queue.TakeNewest(out));
    EXPECT_EQ(out, 4);
}

TEST(LockFreeSnapshotQueueTest, PublishingReusesNodesOnceTheConsumerKeepsUp) {
    LockFreeSnapshotQueue<Snapshot> queue;
    Snapshot out;
    for (int i = 0; i < 10; ++i) {
        queue.Push(Make(i));
        ASSERT_TRUE(queue.TakeNewest(out));
    }
    // The node count is sampled after ten push-and-take rounds, so start-up allocations don't
    // count as growth.
    const std::size_t settled = queue.NodeCount();
    for (int i = 0; i < 1000; ++i) {
        queue.Push(Make(i));
        // The second push replaces a value nobody took. If skipped nodes were not reused, a
        // thousand rounds would push the count far past the limit of settled + 2.
        queue.Push(Make(i + 1));
        ASSERT_TRUE(queue.TakeNewest(out));
        EXPECT_EQ(out.first, i + 1);
    }
    EXPECT_LE(queue.NodeCount(), settled + 2);
}

TEST(LockFreeSnapshotQueueTest, AConcurrentConsumerSeesWholeSnapshotsInOrder) {
    constexpr std::int64_t kCount = 200000;
    LockFreeSnapshotQueue<Snapshot> queue;
    std::atomic<bool> done{false};
    std::int64_t torn = 0;
    std::int64_t backwards = 0;
    std::int64_t lastSeen = -1;
    std::thread consumer([&] {
        Snapshot s;
        for (;;) {
            // The flag is read before draining: once it is true every push has happened, so this
            // last drain must reach the final value. Read after the drain, it could hide a push
            // that landed in between.
            const bool finished = done.load(std::memory_order_acquire);
            while (queue.TakeNewest(s)) {
                for (const auto p : s.payload) {
                    torn += p != s.first ? 1 : 0;
                }
                torn += s.last != s.first ? 1 : 0;
                // An equal number counts too, so a snapshot delivered twice fails, while gaps from
                // skipped ones are fine.
                backwards += s.first <= lastSeen ? 1 : 0;
                lastSeen = s.first;
            }
            if (finished) {
                return;
            }
        }
    });
    for (std::int64_t i = 0; i < kCount; ++i) {
        queue.Push(Make(i));
    }
    done.store(true, std::memory_order_release);
    consumer.join();
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(backwards, 0);
    EXPECT_EQ(lastSeen, kCount - 1);
}

}  // namespace
}  // namespace tamborelle
