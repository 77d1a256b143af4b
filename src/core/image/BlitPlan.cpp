// Rectangle copies: whole rows move with the library's block copy, which already works in
// the widest aligned words the machine has; pixels outside the rectangle are never touched.
#include "core/image/BlitPlan.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tamborelle {

namespace {

bool Overlaps(const BlitPlan& plan) {
    const uint64_t sourceSpan =
        static_cast<uint64_t>(plan.sourceStride) * static_cast<uint64_t>(plan.rows - 1) + plan.bytesPerRow;
    const uint64_t destinationSpan =
        static_cast<uint64_t>(plan.destinationStride) * static_cast<uint64_t>(plan.rows - 1) +
        plan.bytesPerRow;
    const auto s = reinterpret_cast<uintptr_t>(plan.source);
    const auto d = reinterpret_cast<uintptr_t>(plan.destination);
    return s < d + destinationSpan && d < s + sourceSpan;
}

#if defined(__SSE2__)
// One row with non-temporal stores: the bytes up to the destination's first
// 16-byte boundary and the last partial block go through the library's copy.
void StreamRow(uint8_t* to, const uint8_t* from, size_t count) {
    const size_t head = (16 - (reinterpret_cast<uintptr_t>(to) & 15)) & 15;
    if (head >= count) {
        std::memcpy(to, from, count);
        return;
    }
    std::memcpy(to, from, head);
    to += head;
    from += head;
    count -= head;
    // to is 16-byte aligned here: the casts below are to aligned blocks.
    auto* out = static_cast<__m128i*>(static_cast<void*>(to));
    const auto* in = static_cast<const __m128i*>(static_cast<const void*>(from));
    for (; count >= 64; count -= 64, out += 4, in += 4) {
        const __m128i a = _mm_loadu_si128(in);
        const __m128i b = _mm_loadu_si128(in + 1);
        const __m128i c = _mm_loadu_si128(in + 2);
        const __m128i d = _mm_loadu_si128(in + 3);
        _mm_stream_si128(out, a);
        _mm_stream_si128(out + 1, b);
        _mm_stream_si128(out + 2, c);
        _mm_stream_si128(out + 3, d);
    }
    for (; count >= 16; count -= 16, ++out, ++in) {
        _mm_stream_si128(out, _mm_loadu_si128(in));
    }
    std::memcpy(out, in, count);
}
#endif

}  // namespace

bool BlitPlan::Make(BlitPlan& plan, uint8_t* destination, int64_t destinationStride, const uint8_t* source,
                    int64_t sourceStride, uint32_t bitsPerPixel, int64_t width, int32_t rows) {
    if (destination == nullptr || source == nullptr || width <= 0 || rows <= 0 || destinationStride < 0 ||
        sourceStride < 0) {
        return false;
    }
    const bool wordStrides = destinationStride % 4 == 0 && sourceStride % 4 == 0;
    if (!wordStrides && bitsPerPixel != 8) {
        return false;
    }
    if (bitsPerPixel == 64 && (destinationStride % 8 != 0 || sourceStride % 8 != 0)) {
        return false;
    }
    plan.destination = destination;
    plan.source = source;
    plan.bytesPerRow = width * bitsPerPixel / 8;
    plan.rows = rows;
    plan.sourceStride = sourceStride;
    plan.destinationStride = destinationStride;
    return true;
}

void BlitPlan::Execute() const {
    if (rows <= 0 || bytesPerRow <= 0) {
        return;
    }
    const auto s = reinterpret_cast<uintptr_t>(source);
    const auto d = reinterpret_cast<uintptr_t>(destination);
    const bool overlap = Overlaps(*this);
    if (!overlap && sourceStride == bytesPerRow && destinationStride == bytesPerRow) {
        std::memcpy(destination, source, static_cast<size_t>(bytesPerRow) * static_cast<size_t>(rows));
        return;
    }
    if (!overlap) {
        const uint8_t* from = source;
        uint8_t* to = destination;
        for (int32_t row = 0; row < rows; ++row, from += sourceStride, to += destinationStride) {
            std::memcpy(to, from, static_cast<size_t>(bytesPerRow));
        }
        return;
    }
    // Within one buffer: walk the rows away from the side being overwritten.
    if (d > s) {
        for (int32_t row = rows - 1; row >= 0; --row) {
            std::memmove(destination + row * destinationStride, source + row * sourceStride,
                         static_cast<size_t>(bytesPerRow));
        }
    } else {
        for (int32_t row = 0; row < rows; ++row) {
            std::memmove(destination + row * destinationStride, source + row * sourceStride,
                         static_cast<size_t>(bytesPerRow));
        }
    }
}

void BlitPlan::ExecuteStreamed() const {
#if defined(__SSE2__)
    if (rows <= 0 || bytesPerRow <= 0 || Overlaps(*this)) {
        Execute();
        return;
    }
    // Rows far apart in the source (a tile of a wide image) each start on a new
    // page, where the hardware's prefetcher begins anew: the row after next is
    // asked for while this one is copied.
    constexpr int32_t kAhead = 2;
    const uint8_t* from = source;
    uint8_t* to = destination;
    for (int32_t row = 0; row < rows; ++row, from += sourceStride, to += destinationStride) {
        if (row + kAhead < rows) {
            const uint8_t* next = from + kAhead * sourceStride;
            for (int64_t offset = 0; offset < bytesPerRow; offset += 64) {
                _mm_prefetch(reinterpret_cast<const char*>(next + offset), _MM_HINT_T0);
            }
        }
        StreamRow(to, from, static_cast<size_t>(bytesPerRow));
    }
    // Streamed stores are weakly ordered: they are made visible before anyone is told the copy is done.
    _mm_sfence();
#else
    Execute();
#endif
}

}  // namespace tamborelle
