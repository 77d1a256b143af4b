// The in-memory byte codec: values in both byte orders, bounds, counts, text.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "core/files/DataReader.h"
#include "core/files/DataWriter.h"
#include "core/files/PlatformError.h"

namespace tamborelle {
namespace {

// Values go through a DataWriter into a detached buffer, and a DataReader must return them
// unchanged. The buffer holds no type tags, so reads have to repeat the writes in the same types
// and sequence. Byte order and text encoding are set on each side separately and must agree. The
// parameterised case runs once per byte order, while the plain cases pin the exact byte layout,
// the bounds checks and the units in which strings are counted.
class DataCodecOrderTest : public ::testing::TestWithParam<ByteOrder> {};

TEST_P(DataCodecOrderTest, EveryValueTypeRoundTrips) {
    DataWriter writer;
    writer.SetByteOrder(GetParam());
    writer.WriteByte(0xAB);
    writer.WriteBoolean(true);
    writer.WriteUInt16(0xBEEF);
    writer.WriteInt16(-2);
    writer.WriteUInt32(0xDEADBEEFu);
    writer.WriteInt32(std::numeric_limits<std::int32_t>::min());
    writer.WriteUInt64(0x0123456789ABCDEFull);
    writer.WriteInt64(-3);
    writer.WriteSingle(-1.5f);
    // The smallest denormal has only its lowest bit set, so a detour through float or a flush to
    // zero would show up here.
    writer.WriteDouble(std::numeric_limits<double>::denorm_min());
    // The sum is 42 bytes, which proves that values are packed with no padding between them.
    EXPECT_EQ(writer.UnstoredBufferLength(), 1u + 1 + 2 + 2 + 4 + 4 + 8 + 8 + 4 + 8);

    DataReader reader(writer.DetachBuffer());
    EXPECT_EQ(writer.UnstoredBufferLength(), 0u);
    reader.SetByteOrder(GetParam());
    EXPECT_EQ(reader.ReadByte(), 0xAB);
    EXPECT_TRUE(reader.ReadBoolean());
    EXPECT_EQ(reader.ReadUInt16(), 0xBEEF);
    EXPECT_EQ(reader.ReadInt16(), -2);
    EXPECT_EQ(reader.ReadUInt32(), 0xDEADBEEFu);
    EXPECT_EQ(reader.ReadInt32(), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(reader.ReadUInt64(), 0x0123456789ABCDEFull);
    EXPECT_EQ(reader.ReadInt64(), -3);
    EXPECT_EQ(reader.ReadSingle(), -1.5f);
    EXPECT_EQ(reader.ReadDouble(), std::numeric_limits<double>::denorm_min());
    EXPECT_EQ(reader.UnconsumedBufferLength(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Orders, DataCodecOrderTest,
                         ::testing::Values(ByteOrder::LittleEndian, ByteOrder::BigEndian));

TEST(DataCodecTest, ByteLayoutOfEachOrder) {
    DataWriter writer;
    writer.WriteUInt32(0x01020304u);
    // The order applies to later writes only: the first value stays 4, 3, 2, 1 and the second
    // becomes 1, 2, 3, 4. The float 1.0 has the bits 0x3F800000, hence 3F 80 00 00.
    writer.SetByteOrder(ByteOrder::BigEndian);
    writer.WriteUInt32(0x01020304u);
    writer.WriteSingle(1.0f);
    EXPECT_EQ(std::vector<std::uint8_t>(writer.Buffer().begin(), writer.Buffer().end()),
              (std::vector<std::uint8_t>{4, 3, 2, 1, 1, 2, 3, 4, 0x3F, 0x80, 0, 0}));

    const std::vector<std::uint8_t> bytes{0x01, 0x02};
    DataReader little{std::span<const std::uint8_t>(bytes)};
    EXPECT_EQ(little.ReadUInt16(), 0x0201);
    DataReader big{std::span<const std::uint8_t>(bytes)};
    big.SetByteOrder(ByteOrder::BigEndian);
    EXPECT_EQ(big.ReadUInt16(), 0x0102);
}

TEST(DataCodecTest, ReadingPastTheEndThrowsAndConsumesNothing) {
    DataReader reader(std::vector<std::uint8_t>{1, 2, 3});
    try {
        reader.ReadUInt32();
        FAIL() << "expected an out-of-bounds error";
    } catch (const PlatformError& e) {
        EXPECT_EQ(e.GetResultCode(), kResultOutOfBounds);
    }
    // Three bytes cannot hold a 32-bit value, and the failed read must not use up those that
    // exist.
    EXPECT_EQ(reader.UnconsumedBufferLength(), 3u);
    EXPECT_THROW(reader.Skip(4), PlatformError);
    EXPECT_THROW(reader.ReadBytes(std::size_t{0xFFFFFFFFu}), PlatformError);
    EXPECT_THROW(reader.ReadString(4), PlatformError);
    // This succeeds only if none of the failures above moved the position.
    EXPECT_EQ(reader.ReadBytes(3), (std::vector<std::uint8_t>{1, 2, 3}));
}

TEST(DataCodecTest, StringsCountCodeUnitsOfTheirEncoding) {
    const std::u16string text = u"K\u00e4se \U0001F600";  // 7 UTF-16 units, 10 UTF-8 bytes
    for (const auto encoding : {UnicodeEncoding::Utf8, UnicodeEncoding::Utf16LE, UnicodeEncoding::Utf16BE}) {
        DataWriter writer;
        writer.SetUnicodeEncoding(encoding);
        const std::uint32_t bytes = writer.WriteString(text);
        EXPECT_EQ(bytes, encoding == UnicodeEncoding::Utf8 ? 10u : 14u);
        DataReader reader(writer.DetachBuffer());
        reader.SetUnicodeEncoding(encoding);
        // WriteString returns bytes but ReadString expects code units. In UTF-16 the 14 bytes are
        // 7 units, with the emoji taking two of them; in UTF-8 a unit is a byte, so 10 stays 10.
        const std::uint32_t units = encoding == UnicodeEncoding::Utf8 ? bytes : bytes / 2;
        EXPECT_EQ(reader.ReadString(units), text);
    }
}

}  // namespace
}  // namespace tamborelle
