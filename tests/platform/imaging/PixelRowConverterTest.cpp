// Row conversion: channel moves, scaling, un-premultiplying and halves.
#include "platform/imaging/PixelRowConverter.h"

#include <gtest/gtest.h>

namespace tamborelle::platform {
namespace {

TEST(PixelRowConverterTest, HalfRoundTripsAndRoundsToEven) {
    EXPECT_EQ(FloatToHalfBits(1.0f), 0x3C00);
    EXPECT_EQ(FloatToHalfBits(-2.0f), 0xC000);
    EXPECT_EQ(FloatToHalfBits(65504.0f), 0x7BFF);
    EXPECT_EQ(FloatToHalfBits(65520.0f), 0x7C00);
    EXPECT_EQ(FloatToHalfBits(1.0f + 1.0f / 2048.0f), 0x3C00);  // tie to even
    EXPECT_EQ(FloatToHalfBits(5.9604645e-8f), 0x0001);
    for (uint32_t bits = 0; bits < 0x7C00; ++bits) {
        ASSERT_EQ(FloatToHalfBits(HalfBitsToFloat(static_cast<uint16_t>(bits))), bits);
    }
}

}  // namespace
}  // namespace tamborelle::platform
