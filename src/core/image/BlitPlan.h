// The plan of one rectangle copy between two row-strided pixel buffers, made once and then
// executed row by row.
#pragma once

#include <cstdint>

namespace tamborelle {

// How a copy writes its rows: through the caches, or streamed past them for a
// destination that is not read again soon (an undo slot), so that the copy
// neither reads the destination's lines in first nor pushes other data out.
enum class BlitStores : uint8_t { Cached, Streamed };

struct BlitPlan {
    uint8_t* destination = nullptr;
    const uint8_t* source = nullptr;
    int64_t bytesPerRow = 0;
    int32_t rows = 0;
    int64_t sourceStride = 0;
    int64_t destinationStride = 0;

    // Plans copying rows x width pixels of bitsPerPixel. Returns false, and the copy is to be
    // skipped, when a pointer is null, a stride is negative, or a stride breaks the word rule
    // of the depth: strides not a multiple of 4 only for 8-bit pixels (which then move byte by
    // byte), and multiples of 8 for 64-bit pixels.
    static bool Make(BlitPlan& plan, uint8_t* destination, int64_t destinationStride, const uint8_t* source,
                     int64_t sourceStride, uint32_t bitsPerPixel, int64_t width, int32_t rows);

    // Copies the rows; a block copied within one buffer may overlap itself.
    void Execute() const;
    // Copies the rows with streamed stores; an overlapping block is copied as Execute does.
    void ExecuteStreamed() const;
    void Execute(BlitStores stores) const { stores == BlitStores::Streamed ? ExecuteStreamed() : Execute(); }
};

}  // namespace tamborelle
