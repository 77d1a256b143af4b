// Conversions between single-precision floats and IEEE 754 half floats, as the half-float
// images store their channels.
#pragma once

#include <cstdint>

namespace tamborelle {

// Rounds to nearest with ties away from zero, decided by the first dropped bit; NaNs lose
// their payload (0x7E00 with the sign).
uint16_t FloatToHalf(float x);
// Exact expansion: zeros, subnormals, infinities and NaNs keep their meaning.
float HalfToFloat(uint16_t h);

}  // namespace tamborelle
