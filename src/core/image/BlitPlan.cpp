// Rectangle copies: whole rows move with the library's block copy, which already works in
// the widest aligned words the machine has; pixels outside the rectangle are never touched.
#include "core/image/BlitPlan.h"

#include <cstring>

namespace tamborelle {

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
    const uint64_t sourceSpan =
        static_cast<uint64_t>(sourceStride) * static_cast<uint64_t>(rows - 1) + bytesPerRow;
    const uint64_t destinationSpan =
        static_cast<uint64_t>(destinationStride) * static_cast<uint64_t>(rows - 1) + bytesPerRow;
    const auto s = reinterpret_cast<uintptr_t>(source);
    const auto d = reinterpret_cast<uintptr_t>(destination);
    const bool overlap = s < d + destinationSpan && d < s + sourceSpan;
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

}  // namespace tamborelle
