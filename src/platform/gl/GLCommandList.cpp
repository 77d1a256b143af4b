// Storage of a recorded list's upload bytes.
#include "platform/gl/GLCommandList.h"

#include <algorithm>

namespace tamborelle::platform {

// Hands out pieces of append-only blocks, so earlier pointers stay valid as the list grows.
void* GLCommandList::Allocate(std::uint64_t size) {
    constexpr std::uint64_t kAlignment = 16;
    constexpr std::uint64_t kMinimumBlock = 64 * 1024;
    // Rounds up to a multiple of 16: 20 gives 35 & ~15 = 32.
    const std::uint64_t rounded = (size + kAlignment - 1) & ~(kAlignment - 1);
    if (blocks_.empty() || blockUsed_ + rounded > blockSize_) {
        // A request above 64 KiB gets a block of exactly its rounded size.
        blockSize_ = std::max(kMinimumBlock, rounded);
        blocks_.push_back(std::make_unique_for_overwrite<std::byte[]>(blockSize_));
        blockUsed_ = 0;
    }
    std::byte* result = blocks_.back().get() + blockUsed_;
    blockUsed_ += rounded;
    return result;
}

}  // namespace tamborelle::platform
