// Work handed over part by part from a contained child: order, the child
// waiting on the parent, and the ways a run ends badly.
#include "platform/imaging/ContainedProcess.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <vector>

namespace tamborelle::platform {
namespace {

using namespace std::chrono_literals;

constexpr uint32_t kTaken = 999;  // what the parent leaves in the slot

// Five parts through one shared slot; after each hand-over the child checks
// that the parent has already taken the part (else it stops with false).
TEST(ContainedProcessTest, PartsArriveInOrderAndTheChildWaitsForEach) {
    SharedMemory shared(sizeof(uint32_t));
    auto* slot = reinterpret_cast<uint32_t*>(shared.Data());
    std::vector<uint32_t> taken;
    const bool ok = ContainedProcess::RunInParts(
        [&](const std::function<bool()>& handOver) {
            for (uint32_t part = 0; part < 5; ++part) {
                *slot = part * 10;
                if (!handOver() || *slot != kTaken) {
                    return false;
                }
            }
            return true;
        },
        [&] {
            taken.push_back(*slot);
            *slot = kTaken;
        },
        60s);
    EXPECT_TRUE(ok);
    EXPECT_EQ(taken, (std::vector<uint32_t>{0, 10, 20, 30, 40}));
}

TEST(ContainedProcessTest, ARunThatEndsBadlyKeepsThePartsTakenAndFails) {
    struct Case {
        const char* what;
        std::function<void()> afterFirstPart;  // in the child
        std::chrono::milliseconds timeout;
    };
    const Case cases[] = {
        {"crashes", [] { std::abort(); }, 60s},
        {"returns false", [] { _exit(1); }, 60s},
        {"hangs past the timeout", [] { pause(); }, 3s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int parts = 0;
        const bool ok = ContainedProcess::RunInParts(
            [&](const std::function<bool()>& handOver) {
                handOver();
                c.afterFirstPart();
                return true;
            },
            [&] { ++parts; }, c.timeout);
        EXPECT_FALSE(ok);
        EXPECT_EQ(parts, 1);
    }
}

// The parent's failure while taking a part ends the child and reaches the caller.
TEST(ContainedProcessTest, AnErrorWhileTakingAPartEndsTheRun) {
    int parts = 0;
    EXPECT_THROW(ContainedProcess::RunInParts(
                     [&](const std::function<bool()>& handOver) {
                         for (;;) {
                             if (!handOver()) {
                                 return false;
                             }
                         }
                     },
                     [&] {
                         if (++parts == 2) {
                             throw std::runtime_error("target gone");
                         }
                     },
                     60s),
                 std::runtime_error);
    EXPECT_EQ(parts, 2);
}

}  // namespace
}  // namespace tamborelle::platform
