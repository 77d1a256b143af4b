// One tile of an undo capture: a rectangle in pixels of the image it belongs to,
// right and bottom exclusive.
#pragma once

#include <cstdint>

namespace tamborelle {

struct TileRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;

    friend constexpr bool operator==(const TileRect&, const TileRect&) = default;
};

}  // namespace tamborelle
