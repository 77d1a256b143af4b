// Rectangle conversions the stroke's GPU passes share.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/geometry/DoubleRect.h"
#include "core/geometry/LongRect.h"

namespace tamborelle {

inline DoubleRect ToDouble(const LongRect& r) {
    return {static_cast<double>(r.left), static_cast<double>(r.top), static_cast<double>(r.right),
            static_cast<double>(r.bottom)};
}

// The whole pixels that hold r.
inline LongRect ToLong(const DoubleRect& r) {
    return {static_cast<std::int32_t>(std::floor(r.left)), static_cast<std::int32_t>(std::floor(r.top)),
            static_cast<std::int32_t>(std::ceil(r.right)), static_cast<std::int32_t>(std::ceil(r.bottom))};
}

inline LongRect ClipTo(const LongRect& r, std::int32_t width, std::int32_t height) {
    return {std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, width), std::min(r.bottom, height)};
}

}  // namespace tamborelle
