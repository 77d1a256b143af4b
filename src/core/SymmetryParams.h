// The symmetry settings of a page (radial, kaleidoscope and mirror painting).
// A default-made record is the main page's starting state: symmetry off.
#pragma once

#include <cstdint>

namespace tamborelle {

struct SymmetryParams {
    std::int32_t rotationalCopyCount = 4;
    std::int32_t snowflakeCount = 5;  // kaleidoscope copies
    float angle = 0.0f;               // degrees
    float centerX = 100.0f;           // page pixels
    float centerY = 100.0f;
    std::int32_t kind = 0;  // 0 to 4
    std::uint8_t limitToSector = 0;
    std::uint8_t enabled = 0;

    bool operator==(const SymmetryParams&) const = default;
};

}  // namespace tamborelle
