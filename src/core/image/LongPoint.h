// A pixel position: the point type taken by the image operations.
#pragma once

#include <cstdint>

namespace tamborelle {

struct LongPoint {
    int32_t x = 0;
    int32_t y = 0;

    friend constexpr bool operator==(const LongPoint&, const LongPoint&) = default;
};

}  // namespace tamborelle
