// The lock-level checks: which acquisitions abort (naming both locks) and which
// are allowed: in order, re-entry, declared pairs in one step, try_lock,
// condition_variable_any, and each thread's locks apart from another's.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "platform/threading/LeveledMutex.h"
#include "platform/threading/TwoLock.h"

#if defined(TAMBORELLE_LOCK_CHECKS)

namespace tamborelle::platform {
namespace {

using lockcheck::HeldCount;

struct Locks {
    LeveledRecursiveMutex<LockLevel::GPUDevice> gpu;
    LeveledRecursiveMutex<LockLevel::LayerStack> stack;
    LeveledRecursiveMutex<LockLevel::Layer> layer;
    LeveledRecursiveMutex<LockLevel::Image> image;
    LeveledRecursiveMutex<LockLevel::Image> otherImage;
    LeveledMutex<LockLevel::ImageCounter> counter;
    LeveledMutex<LockLevel::QuadVertexRing> ring;
};

class LockLevelDeathTest : public ::testing::Test {
  protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
    Locks locks;
};

struct Violation {
    const char* name;
    std::function<void(Locks&)> run;
    const char* message;  // regular expression on the abort message
};

TEST_F(LockLevelDeathTest, OutOfOrderAcquisitionsAbortNamingBothLocks) {
    const Violation cases[] = {
        {"lower level after higher",
         [](Locks& l) {
             std::lock_guard a(l.layer);
             std::lock_guard b(l.stack);
         },
         "taking the layer-stack lock \\(level 700\\) while holding the layer lock \\(level 800\\)"},
        {"lower level under a unique_lock taken later",
         [](Locks& l) {
             std::unique_lock a(l.image);
             std::unique_lock b(l.layer, std::defer_lock);
             b.lock();
         },
         "taking the layer lock .* while holding the image lock"},
        {"after a pair the order goes on from its higher half, whichever was taken last",
         [](Locks& l) {
             TwoLock both(l.image, l.gpu);
             std::lock_guard b(l.layer);
         },
         "taking the layer lock .* while holding the image lock"},
        {"two locks of one level one after the other",
         [](Locks& l) {
             std::lock_guard a(l.image);
             std::lock_guard b(l.otherImage);
         },
         "taking the image lock \\(level 900\\) while holding another image lock"},
        {"try_lock out of order",
         [](Locks& l) {
             std::lock_guard a(l.image);
             if (l.layer.try_lock()) {
                 l.layer.unlock();
             }
         },
         "taking the layer lock .* while holding the image lock"},
        {"non-recursive mutex taken twice",
         [](Locks& l) {
             std::lock_guard a(l.counter);
             if (l.counter.try_lock()) {
                 l.counter.unlock();
             }
         },
         "taking the image counter lock \\(level 940\\) again while holding it"},
        {"pair not declared as taken together", [](Locks& l) { TwoLock both(l.stack, l.layer); },
         "taking the layer-stack lock .* and the layer lock .* together, but they are not declared"},
        {"declared pair under a higher lock",
         [](Locks& l) {
             std::lock_guard a(l.layer);
             TwoLock both(l.gpu, l.image);
         },
         "taking the GPU mutex .* while holding the layer lock"},
        {"blocking lock of the lower half of a pair while holding the higher",
         [](Locks& l) {
             std::lock_guard a(l.image);
             std::lock_guard b(l.gpu);
         },
         "taking the GPU mutex .* while holding the image lock"},
        {"a pair partner's try does not excuse a higher lock",
         [](Locks& l) {
             std::lock_guard a(l.image);
             std::lock_guard b(l.ring);
             if (l.otherImage.try_lock()) {
                 l.otherImage.unlock();
             }
         },
         "taking the image lock .* while holding the quad vertex ring lock"},
        {"an instance's own level counts",
         [](Locks& l) {
             SetLockLevel(l.otherImage, LockLevel::MaskImage);
             std::lock_guard mask(l.otherImage);
             std::lock_guard image(l.image);
         },
         "taking the image lock \\(level 900\\) while holding the mask image lock \\(level 930\\)"},
        {"releasing a lock not held", [](Locks& l) { l.ring.unlock(); },
         "releasing the quad vertex ring lock .* that this thread does not hold"},
    };
    for (const Violation& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DEATH(c.run(locks), std::string("lock order violation: ") + c.message);
    }
}

// A violation seen once in the program must be findable afterwards: the
// report goes on with the frames of the thread that broke the order.
TEST_F(LockLevelDeathTest, AViolationReportsTheFramesThatTookTheLock) {
    EXPECT_DEATH(
        {
            std::lock_guard layerLock(locks.layer);
            std::lock_guard stackLock(locks.stack);
        },
        "while holding the layer lock.*\\[0x[0-9a-f]+\\]");
}

TEST_F(LockLevelDeathTest, WaitingOnAConditionWhileHoldingAHigherLockAbortsAtTheRelock) {
    EXPECT_DEATH(
        {
            std::condition_variable_any condition;
            std::unique_lock stackLock(locks.stack);
            std::lock_guard layerLock(locks.layer);
            condition.wait_for(stackLock, std::chrono::milliseconds(1));
        },
        "taking the layer-stack lock .* while holding the layer lock");
}

TEST(LockLevelTest, InOrderAcquisitionsThroughTheStandardLockTypes) {
    Locks l;
    {
        std::scoped_lock stack(l.stack);
        std::unique_lock layer(l.layer);
        std::lock_guard image(l.image);
        ASSERT_TRUE(l.counter.try_lock());
        EXPECT_EQ(HeldCount(), 4u);
        l.counter.unlock();
        // Released out of order: the layer goes first, and the stack lock still
        // comes before the ring.
        layer.unlock();
        std::lock_guard ring(l.ring);
        EXPECT_EQ(HeldCount(), 3u);
    }
    EXPECT_EQ(HeldCount(), 0u);
    // Once released, a lower lock may be taken again.
    std::lock_guard layer(l.layer);
    std::lock_guard image(l.image);
    // An image given the mask image level comes after a layer image of the same type.
    SetLockLevel(l.otherImage, LockLevel::MaskImage);
    std::lock_guard mask(l.otherImage);
}

TEST(LockLevelTest, RecursiveReentryUnderHigherLocksIsAllowed) {
    Locks l;
    std::lock_guard stack(l.stack);
    std::lock_guard image(l.image);
    {
        std::lock_guard again(l.stack);
        ASSERT_TRUE(l.stack.try_lock());
        EXPECT_EQ(HeldCount(), 4u);
        l.stack.unlock();
    }
    EXPECT_EQ(HeldCount(), 2u);
}

TEST(LockLevelTest, DeclaredPairsTakeEitherOrderAsOneStep) {
    Locks l;
    {
        TwoLock both(l.image, l.gpu);
        EXPECT_EQ(HeldCount(), 2u);
    }
    std::lock_guard stack(l.stack);
    {
        TwoLock both(l.otherImage, l.image);
        std::lock_guard counter(l.counter);  // after the pair, the order goes on from its higher half
    }
    {
        std::scoped_lock both(l.image, l.otherImage);  // std::lock's try of the partner
    }
    {
        std::unique_lock image(l.image);
        std::unique_lock other(l.otherImage, std::try_to_lock);
        EXPECT_TRUE(other.owns_lock());
    }
    EXPECT_EQ(HeldCount(), 1u);
}

TEST(LockLevelTest, PairTakenInOppositeOrdersUnderContention) {
    // Each thread's std::lock backs off and starts from the other half whenever the
    // other thread holds it; the checks must accept every interleaving.
    Locks l;
    std::atomic<int> counter{0};
    auto work = [&](bool imageFirst) {
        for (int i = 0; i < 2000; ++i) {
            if (imageFirst) {
                TwoLock both(l.image, l.gpu);
                counter.fetch_add(1, std::memory_order_relaxed);
            } else {
                TwoLock both(l.gpu, l.image);
                counter.fetch_add(1, std::memory_order_relaxed);
            }
        }
        EXPECT_EQ(HeldCount(), 0u);
    };
    std::thread a(work, true);
    std::thread b(work, false);
    a.join();
    b.join();
    EXPECT_EQ(counter.load(), 4000);
}

TEST(LockLevelTest, ConditionVariableAnyWaitsOnALeveledMutex) {
    Locks l;
    std::condition_variable_any condition;
    bool ready = false;
    std::thread producer([&] {
        std::lock_guard stack(l.stack);  // a lock of its own does not bother the waiter
        std::lock_guard layer(l.layer);
        ready = true;
        condition.notify_one();
    });
    {
        std::unique_lock layer(l.layer);
        condition.wait(layer, [&] { return ready; });
        std::lock_guard image(l.image);
        EXPECT_EQ(HeldCount(), 2u);
    }
    producer.join();
    EXPECT_EQ(HeldCount(), 0u);
}

TEST(LockLevelTest, EachThreadKeepsItsOwnHeldLocks) {
    // One thread holds the image lock while another takes the lower layer-stack
    // and layer locks: only the locks of the taking thread count.
    Locks l;
    std::atomic<bool> imageHeld{false};
    std::atomic<bool> done{false};
    std::thread holder([&] {
        std::lock_guard image(l.otherImage);
        imageHeld = true;
        while (!done) {
            std::this_thread::yield();
        }
    });
    while (!imageHeld) {
        std::this_thread::yield();
    }
    {
        std::lock_guard stack(l.stack);
        std::lock_guard layer(l.layer);
        EXPECT_EQ(HeldCount(), 2u);
    }
    done = true;
    holder.join();
}

}  // namespace
}  // namespace tamborelle::platform

#endif
