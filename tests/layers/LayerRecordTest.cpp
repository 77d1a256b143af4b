// Layer records: round trips at both versions through both readers, the clamp
// and flag rules, the name field and damaged name counts.
#include "layers/LayerRecord.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <limits>

#include "core/files/ByteCodec.h"
#include "core/files/PlatformError.h"
#include "core/files/TamborelleExceptions.h"
#include "support/TestEnvironment.h"

namespace tamborelle {
namespace {

// Writes layer records to bytes, damages or trims those bytes at fixed offsets, and reads them
// back from memory and from a file. The parameterised tests take a RecordReader, so one body
// covers both readers; its result, the count of bytes left over, shows how much was read.
// SampleRecord supplies the record and Bytes its encoding. The offsets below come from that
// encoding: flags from byte 64, label colour from 68, name byte count at 80, name field at 84. A
// change of layout has to be carried into these numbers by hand.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Values differ from those of a fresh record, and each flag is the opposite of its default, so a
// field that a reader skips shows up as a mismatch.
LayerRecord SampleRecord() {
    LayerRecord record(0x0123456789ABCDEFull, 1700000000);
    record.ModifiedTime = -5;
    record.Bounds = {-3, 4, 1920, 1080};
    record.BlendMode = 4000000000u;
    record.Opacity = 0.25f;
    record.FillAlpha = 0.75f;
    record.FillColor = {0.125f, 0.5f, 1.0f};
    record.LabelColor = {0.0f, 0.3f, 0.9f};
    // The pen sign takes two UTF-16 units, so the name has 12 units, or 24 bytes; a count of
    // characters would be one unit short.
    record.Name = u"Ink \U0001F58B layer";
    record.IsBlank = false;
    record.IsSaved = true;
    record.IsVisible = false;
    record.IsOpaque = true;
    return record;
}

std::vector<std::uint8_t> Bytes(const LayerRecord& record) {
    DataWriter writer;
    record.Write(writer);
    return writer.DetachBuffer();
}

// Floats are compared exactly, which suits values that are stored and loaded without arithmetic. A
// NaN in either record would fail.
void ExpectSameRecord(const LayerRecord& a, const LayerRecord& b) {
    EXPECT_EQ(a.Bounds, b.Bounds);
    EXPECT_EQ(a.LayerId, b.LayerId);
    EXPECT_EQ(a.CreatedTime, b.CreatedTime);
    EXPECT_EQ(a.ModifiedTime, b.ModifiedTime);
    EXPECT_EQ(a.BlendMode, b.BlendMode);
    EXPECT_EQ(a.Opacity, b.Opacity);
    EXPECT_EQ(a.FillAlpha, b.FillAlpha);
    EXPECT_EQ(a.FillColor, b.FillColor);
    EXPECT_EQ(a.LabelColor, b.LabelColor);
    EXPECT_EQ(a.Name, b.Name);
    EXPECT_EQ(a.IsBlank, b.IsBlank);
    EXPECT_EQ(a.IsSaved, b.IsSaved);
    EXPECT_EQ(a.IsVisible, b.IsVisible);
    EXPECT_EQ(a.IsOpaque, b.IsOpaque);
}

// Reads the bytes with one of the two readers; returns the bytes the reader did not consume.
using ReadFunction = std::uint64_t (*)(const std::vector<std::uint8_t>&, LayerRecord&, std::uint32_t);

std::uint64_t ReadWithDataReader(const std::vector<std::uint8_t>& bytes, LayerRecord& record,
                                 std::uint32_t version) {
    DataReader reader{std::span<const std::uint8_t>(bytes)};
    record.Read(reader, version);
    return reader.UnconsumedBufferLength();
}

std::uint64_t ReadWithFileReader(const std::vector<std::uint8_t>& bytes, LayerRecord& record,
                                 std::uint32_t version) {
    test::ScopedTempDir dir;
    const auto path = dir / "record.bin";
    {
        // The inner scope closes the stream, and so flushes it, before the reader opens the same
        // path.
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    auto reader = TamborelleIO::FileReader::Create(path, false);
    reader->Open();
    record.ReadFromFileReader(*reader, version);
    // The reader has no position query: count what is left by reading it.
    std::uint64_t left = 0;
    // The exception at the end of the file is the way out of the loop, so it is swallowed.
    // ReadFromFileReader runs outside the try, so its errors reach the test.
    try {
        for (;;) {
            reader->ReadUInt8();
            ++left;
        }
    } catch (const std::exception&) {
    }
    return left;
}

struct RecordReader {
    const char* name;
    ReadFunction read;
    std::uint64_t operator()(const std::vector<std::uint8_t>& bytes, LayerRecord& record,
                             std::uint32_t version) const {
        return read(bytes, record, version);
    }
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RecordReader. Without it a failure would print the parameter as raw bytes.
void PrintTo(const RecordReader& reader, std::ostream* out) {
    *out << reader.name;
}

class LayerRecordReaders : public ::testing::TestWithParam<RecordReader> {};

TEST_P(LayerRecordReaders, Version3RoundTripsEveryField) {
    const LayerRecord original = SampleRecord();
    auto bytes = Bytes(original);
    ASSERT_EQ(bytes.size(), LayerRecord::kVersion3Bytes);
    bytes.push_back(0xAB);  // whatever follows the record stays unread
    // Starts with an id and time unlike the sample's, so both have to come from the bytes.
    LayerRecord read(7, 7);
    EXPECT_EQ(GetParam()(bytes, read, 3), 1u);
    ExpectSameRecord(read, original);
    // Any version from 3 up reads the same layout.
    LayerRecord later(7, 7);
    EXPECT_EQ(GetParam()(bytes, later, 6), 1u);
    ExpectSameRecord(later, original);
}

TEST_P(LayerRecordReaders, Version2StopsAfterTheFlags) {
    const LayerRecord original = SampleRecord();
    auto bytes = Bytes(original);
    // Cut after the four flags, at 68 bytes: a reader that went on to the label colour would run
    // out of data.
    bytes.resize(LayerRecord::kVersion2Bytes);
    LayerRecord fresh(7, 7);
    EXPECT_EQ(GetParam()(bytes, fresh, 2), 0u);
    EXPECT_EQ(fresh.LabelColor, TRGBColor(1.0f, 1.0f, 1.0f));
    EXPECT_TRUE(fresh.Name.empty());
    LayerRecord expected = original;
    expected.LabelColor = {1.0f, 1.0f, 1.0f};
    expected.Name.clear();
    ExpectSameRecord(fresh, expected);

    // A record read over one that already holds a name keeps it.
    LayerRecord named(7, 7);
    named.Name = u"kept";
    named.LabelColor = {0.5f, 0.5f, 0.5f};
    // Version 0 takes the short layout too; with just 68 bytes to read, the long one would throw.
    GetParam()(bytes, named, 0);
    EXPECT_EQ(named.Name, u"kept");
    EXPECT_EQ(named.LabelColor, TRGBColor(0.5f, 0.5f, 0.5f));
}

// Stored values are held to 0 through 1 on reading. A NaN has no nearest limit, so it takes the
// field's default instead: 1 for the opacity and label colour tried here, 0 for the fill alpha and
// fill colour.
TEST_P(LayerRecordReaders, StoredUnitValuesAreClampedAndNaNTakesTheDefault) {
    struct Case {
        // Byte offset in the record. The label colour starts at 68 with four bytes per part, so
        // its blue part is at 76.
        std::size_t offset;
        float stored;
        float expected;
        std::function<float(const LayerRecord&)> field;
    };
    const auto opacity = [](const LayerRecord& r) { return r.Opacity; };
    const auto fillAlpha = [](const LayerRecord& r) { return r.FillAlpha; };
    const auto fillGreen = [](const LayerRecord& r) { return r.FillColor.green; };
    const auto labelBlue = [](const LayerRecord& r) { return r.LabelColor.blue; };
    const Case cases[] = {
        {28, -0.5f, 0.0f, opacity},  {28, 1.25f, 1.0f, opacity},     {28, kNaN, 1.0f, opacity},
        {28, -kInf, 0.0f, opacity},  {28, 0.5f, 0.5f, opacity},      {32, 2.0f, 1.0f, fillAlpha},
        {32, kNaN, 0.0f, fillAlpha}, {40, -1e-30f, 0.0f, fillGreen}, {40, kNaN, 0.0f, fillGreen},
        {76, kInf, 1.0f, labelBlue}, {76, kNaN, 1.0f, labelBlue},    {76, -0.0f, 0.0f, labelBlue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "offset " << c.offset << " stored " << c.stored);
        auto bytes = Bytes(SampleRecord());
        StoreValue<float>(bytes.data() + c.offset, c.stored, ByteOrder::LittleEndian);
        LayerRecord read(7, 7);
        GetParam()(bytes, read, 3);
        EXPECT_EQ(c.field(read), c.expected);
    }
}

TEST_P(LayerRecordReaders, AFlagIsTrueOnlyForTheByteOne) {
    const std::function<bool(const LayerRecord&)> flags[] = {
        [](const LayerRecord& r) { return r.IsBlank; }, [](const LayerRecord& r) { return r.IsSaved; },
        [](const LayerRecord& r) { return r.IsVisible; }, [](const LayerRecord& r) { return r.IsOpaque; }};
    struct Case {
        std::uint8_t stored;
        bool expected;
    };
    for (std::size_t flag = 0; flag < 4; ++flag) {
        for (const Case c : {Case{0, false}, Case{1, true}, Case{2, false}, Case{255, false}}) {
            SCOPED_TRACE(testing::Message() << "flag " << flag << " byte " << int{c.stored});
            auto bytes = Bytes(SampleRecord());
            bytes.resize(LayerRecord::kVersion2Bytes);
            // The flags lie in the order of the array above: flag 2 with byte 255 changes byte 66,
            // and IsVisible must then read as false.
            bytes[64 + flag] = c.stored;
            LayerRecord read(7, 7);
            GetParam()(bytes, read, 2);
            EXPECT_EQ(flags[flag](read), c.expected);
        }
    }
}

// The count is in bytes, two per UTF-16 unit, up to 4,096. Odd counts would split a unit; 4098 and
// 8192 are even but larger than the field. The buffer holds a whole record, so a count of 1 or
// 4095 is refused for its value and not for missing data.
TEST_P(LayerRecordReaders, DamagedNameCountsAreRefusedBeforeReading) {
    for (const std::uint32_t count : {1u, 4095u, 4097u, 4098u, 8192u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(count);
        auto bytes = Bytes(SampleRecord());
        StoreValue<std::uint32_t>(bytes.data() + 80, count, ByteOrder::LittleEndian);
        LayerRecord read(7, 7);
        EXPECT_THROW(GetParam()(bytes, read, 3), TamborelleImportException);
    }
}

// The cuts give an empty input, one that ends inside the opacity (bytes 28 to 31), one without the
// last flag and one a byte short of the full 4,180. The readers need not throw the same type.
TEST_P(LayerRecordReaders, ATruncatedRecordThrows) {
    auto bytes = Bytes(SampleRecord());
    for (const std::size_t size : {std::size_t{0}, std::size_t{30}, std::size_t{67}, std::size_t{4179}}) {
        SCOPED_TRACE(size);
        const std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
        LayerRecord read(7, 7);
        EXPECT_ANY_THROW(GetParam()(cut, read, 3));
    }
}

INSTANTIATE_TEST_SUITE_P(BothReaders, LayerRecordReaders,
                         ::testing::Values(RecordReader{"DataReader", ReadWithDataReader},
                                           RecordReader{"FileReader", ReadWithFileReader}),
                         [](const ::testing::TestParamInfo<RecordReader>& reader) {
                             // This becomes part of the test's name, where GoogleTest accepts only
                             // letters, digits and underscores.
                             return std::string(reader.param.name);
                         });

// Looks at the written bytes without a reader. A round trip can't replace this: a writer and
// readers that shared a wrong offset would still agree.
TEST(LayerRecordTest, FreshRecordDefaultsAndLayout) {
    const LayerRecord record(42, 1234);
    const auto bytes = Bytes(record);
    ASSERT_EQ(bytes.size(), LayerRecord::kVersion3Bytes);
    EXPECT_EQ(LoadValue<std::uint64_t>(bytes.data(), ByteOrder::LittleEndian), 42u);
    EXPECT_EQ(LoadValue<std::int64_t>(bytes.data() + 8, ByteOrder::LittleEndian), 1234);
    EXPECT_EQ(LoadValue<std::int64_t>(bytes.data() + 16, ByteOrder::LittleEndian), 1234);
    EXPECT_EQ(LoadValue<std::uint32_t>(bytes.data() + 24, ByteOrder::LittleEndian), 0u);
    EXPECT_EQ(LoadValue<float>(bytes.data() + 28, ByteOrder::LittleEndian), 1.0f);
    EXPECT_EQ(LoadValue<float>(bytes.data() + 32, ByteOrder::LittleEndian), 0.0f);
    const std::uint8_t expectedFlags[] = {1, 0, 1, 0};
    EXPECT_TRUE(std::equal(bytes.begin() + 64, bytes.begin() + 68, expectedFlags));
    EXPECT_EQ(LoadValue<float>(bytes.data() + 68, ByteOrder::LittleEndian), 1.0f);
    // An empty name: a zero count and 4,096 zero bytes.
    EXPECT_EQ(LoadValue<std::uint32_t>(bytes.data() + 80, ByteOrder::LittleEndian), 0u);
    EXPECT_TRUE(std::all_of(bytes.begin() + 84, bytes.end(), [](std::uint8_t b) { return b == 0; }));
}

TEST(LayerRecordTest, ANameOf2048UnitsFillsTheFieldExactly) {
    LayerRecord record(1, 1);
    record.Name.assign(2048, u'x');
    const auto bytes = Bytes(record);
    ASSERT_EQ(bytes.size(), LayerRecord::kVersion3Bytes);
    EXPECT_EQ(LoadValue<std::uint32_t>(bytes.data() + 80, ByteOrder::LittleEndian), 4096u);
    // Low byte of the last unit, at 84 + 2 * 2047 = 4178; its high byte, a zero, ends the record.
    EXPECT_EQ(bytes[LayerRecord::kVersion3Bytes - 2], 'x');
    LayerRecord read(7, 7);
    ReadWithDataReader(bytes, read, 3);
    EXPECT_EQ(read.Name, record.Name);
}

// 3,000 units would need 6,000 bytes and push the next record out of place, so the size must stay
// at 4,180 whatever the name's length.
TEST(LayerRecordTest, ANameTooLongForTheFieldKeepsTheLayout) {
    LayerRecord record(1, 1);
    record.Name.assign(3000, u'y');
    auto bytes = Bytes(record);
    ASSERT_EQ(bytes.size(), LayerRecord::kVersion3Bytes);
    // The next record still reads from the right place.
    const auto next = Bytes(SampleRecord());
    bytes.insert(bytes.end(), next.begin(), next.end());
    DataReader reader{std::span<const std::uint8_t>(bytes)};
    LayerRecord first(7, 7);
    first.Read(reader, 3);
    EXPECT_LE(first.Name.size(), 2048u);
    LayerRecord second(7, 7);
    // Continues where the first read stopped, so it succeeds only if that read took exactly one
    // record.
    second.Read(reader, 3);
    ExpectSameRecord(second, SampleRecord());
}

}  // namespace
}  // namespace tamborelle
