// Counting global allocation functions, in a translation unit of their own so
// that callers cannot inline them.
#include "HeapPeak.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// The replaced operator new adds the block's malloc_usable_size to a running total and raises a
// separate peak when the total passes it; operator delete subtracts the same amount.
std::atomic<int64_t> liveBytes{0};
std::atomic<int64_t> peakBytes{0};

int64_t SizeOf(void* p) {
    return static_cast<int64_t>(malloc_usable_size(p));
}

}  // namespace

void* operator new(std::size_t size) {
    void* p = std::malloc(size == 0 ? 1 : size);
    if (p == nullptr) {
        throw std::bad_alloc();
    }
    const int64_t now = liveBytes.fetch_add(SizeOf(p)) + SizeOf(p);
    int64_t peak = peakBytes.load();
    // A failed exchange reloads peak, so the loop ends once another thread has stored a higher
    // value.
    while (now > peak && !peakBytes.compare_exchange_weak(peak, now)) {
    }
    return p;
}

void operator delete(void* p) noexcept {
    if (p != nullptr) {
        // The size must be read while the block is still allocated.
        liveBytes.fetch_sub(SizeOf(p));
        std::free(p);
    }
}

void operator delete(void* p, std::size_t) noexcept {
    operator delete(p);
}

namespace tamborelle::test {

int64_t LiveHeapBytes() {
    return liveBytes.load();
}

void ResetHeapPeak() {
    peakBytes.store(liveBytes.load());
}

int64_t HeapPeak() {
    return peakBytes.load();
}

}  // namespace tamborelle::test
