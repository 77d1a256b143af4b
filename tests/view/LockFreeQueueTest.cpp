// The snapshot hand-over: the consumer gets the newest snapshot once, the flags
// of skipped snapshots and of an unhandled render-side copy survive, replaced
// snapshots let go of what they hold at once, and a fast producer with a slow or
// sleeping consumer keeps at most three snapshots alive and never tears one.
#include "view/LockFreeQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

namespace tamborelle {
namespace {

// Counts the live copies of every token, so a test sees what the queue keeps.
struct Token {
    static std::atomic<int>& Live() {
        static std::atomic<int> live{0};
        return live;
    }
    Token() { Live().fetch_add(1); }
    ~Token() { Live().fetch_sub(1); }
    Token(const Token&) = delete;
    Token& operator=(const Token&) = delete;
};

struct Snapshot {
    std::int64_t first = 0;
    std::int64_t payload[7] = {};
    std::int64_t last = 0;
    std::uint64_t changeFlags = 0;
    std::shared_ptr<Token> held;

    void ReleaseHeldObjects() { held.reset(); }
};

Snapshot Make(std::int64_t n, std::uint64_t flags = 0) {
    Snapshot s;
    s.first = n;
    for (auto& p : s.payload) {
        p = n;
    }
    s.last = n;
    s.changeFlags = flags;
    return s;
}

bool Whole(const Snapshot& s) {
    for (const auto p : s.payload) {
        if (p != s.first) {
            return false;
        }
    }
    return s.last == s.first;
}

TEST(LockFreeQueueTest, TheConsumerTakesTheNewestSnapshotOnce) {
    LockFreeQueue<int> queue;
    int out = -1;
    EXPECT_FALSE(queue.ReadNewest(out));
    EXPECT_EQ(out, -1);
    queue.Push(1);
    queue.Push(2);
    queue.Push(3);
    ASSERT_TRUE(queue.ReadNewest(out));
    EXPECT_EQ(out, 3);
    out = -1;
    EXPECT_FALSE(queue.ReadNewest(out));
    EXPECT_EQ(out, -1);
    for (int i = 4; i < 10; ++i) {
        queue.Push(i);
        ASSERT_TRUE(queue.ReadNewest(out));
        EXPECT_EQ(out, i);
    }
}

TEST(LockFreeQueueTest, ChangeFlagsSurviveSkippedSnapshotsAndAnUnhandledRenderCopy) {
    struct Case {
        const char* name;
        std::vector<std::uint64_t> before;  // pushed and drained, then the copy's flags are cleared
        bool clearAfterFirstDrain;
        std::vector<std::uint64_t> after;  // pushed, then drained once more
        std::uint64_t expected;
    };
    const Case cases[] = {
        {"skipped snapshots merge into the newest", {}, true, {1, 2, 8}, 11},
        {"a handled change is not seen again", {1}, true, {2}, 2},
        {"an unhandled change of the render copy stays", {4}, false, {1}, 5},
        {"a snapshot without flags keeps the pending ones", {4}, false, {0, 0}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LockFreeQueue<Snapshot> queue;
        Snapshot render;
        for (const auto flags : c.before) {
            queue.Push(Make(1, flags));
        }
        if (!c.before.empty()) {
            ASSERT_TRUE(DrainNewest(queue, render));
        }
        if (c.clearAfterFirstDrain) {
            render.changeFlags = 0;
        }
        for (const auto flags : c.after) {
            queue.Push(Make(2, flags));
        }
        ASSERT_TRUE(DrainNewest(queue, render));
        EXPECT_EQ(render.first, 2);
        EXPECT_EQ(render.changeFlags, c.expected);
        EXPECT_FALSE(DrainNewest(queue, render));
        EXPECT_EQ(render.changeFlags, c.expected);
    }
}

TEST(LockFreeQueueTest, AReplacedSnapshotLetsGoOfWhatItHolds) {
    LockFreeQueue<Snapshot> queue;
    std::vector<std::weak_ptr<Token>> pushed;
    for (int i = 0; i < 100; ++i) {
        Snapshot s = Make(i);
        s.held = std::make_shared<Token>();
        pushed.push_back(s.held);
        queue.Push(s);
    }
    // Nobody read: only the newest is still held.
    for (int i = 0; i < 99; ++i) {
        EXPECT_TRUE(pushed[static_cast<std::size_t>(i)].expired()) << i;
    }
    EXPECT_FALSE(pushed.back().expired());
    Snapshot out;
    ASSERT_TRUE(queue.ReadNewest(out));
    EXPECT_EQ(out.held, pushed.back().lock());
    // The queue kept no copy of what was read: the reader's copy is the last.
    out = Snapshot{};
    EXPECT_TRUE(pushed.back().expired());
}

// A producer at about 10 kHz and a consumer at 60 to 120 Hz that sleeps for a
// while in the middle: every read is whole and newer than the one before, it
// carries the flags of every snapshot it replaced, at most three snapshots are
// alive while the consumer sleeps, and the last push is seen.
TEST(LockFreeQueueTest, AFastProducerAndASlowConsumerAgree) {
    using namespace std::chrono_literals;
    constexpr std::int64_t kPushes = 6000;
    constexpr std::int64_t kSleepFrom = 2000;
    constexpr std::int64_t kSleepUntil = 3500;
    auto flagOf = [](std::int64_t n) { return std::uint64_t{1} << (n % 64); };

    const int liveBefore = Token::Live().load();
    LockFreeQueue<Snapshot> queue;
    std::atomic<std::int64_t> pushedCount{0};
    std::atomic<bool> consumerAsleep{false};
    std::atomic<bool> done{false};
    int mostAliveWhileAsleep = 0;
    std::int64_t torn = 0;
    std::int64_t notNewer = 0;
    std::int64_t wrongFlags = 0;
    std::int64_t lastSeen = -1;

    std::thread consumer([&] {
        Snapshot s;
        bool slept = false;
        for (;;) {
            const bool finished = done.load(std::memory_order_acquire);
            if (DrainNewest(queue, s)) {
                torn += Whole(s) ? 0 : 1;
                notNewer += s.first > lastSeen ? 0 : 1;
                std::uint64_t expected = 0;
                for (std::int64_t n = lastSeen + 1; n <= s.first && n <= lastSeen + 64; ++n) {
                    expected |= flagOf(n);
                }
                wrongFlags += s.changeFlags == expected ? 0 : 1;
                s.changeFlags = 0;  // handled
                lastSeen = s.first;
            }
            if (finished) {
                return;
            }
            if (!slept && pushedCount.load() >= kSleepFrom) {
                slept = true;
                consumerAsleep.store(true);
                while (pushedCount.load() < kSleepUntil) {
                    std::this_thread::sleep_for(1ms);
                }
                consumerAsleep.store(false);
            }
            std::this_thread::sleep_for(lastSeen % 2 == 0 ? 8ms : 16ms);
        }
    });
    for (std::int64_t i = 0; i < kPushes; ++i) {
        Snapshot s = Make(i, flagOf(i));
        s.held = std::make_shared<Token>();
        queue.Push(s);
        s = Snapshot{};
        if (consumerAsleep.load()) {
            mostAliveWhileAsleep = std::max(mostAliveWhileAsleep, Token::Live().load() - liveBefore);
        }
        pushedCount.store(i + 1);
        std::this_thread::sleep_for(100us);
    }
    done.store(true, std::memory_order_release);
    consumer.join();
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(notNewer, 0);
    EXPECT_EQ(wrongFlags, 0);
    EXPECT_EQ(lastSeen, kPushes - 1);
    EXPECT_GT(mostAliveWhileAsleep, 0);
    EXPECT_LE(mostAliveWhileAsleep, 3);
}

}  // namespace
}  // namespace tamborelle
