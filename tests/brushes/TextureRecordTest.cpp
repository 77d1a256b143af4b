// The texture record: what the writer lays down and which heads the reader refuses.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <numeric>

#include "brushes/TextureBuilder.h"
#include "brushes/TextureRecord.h"
#include "core/files/PlatformError.h"
#include "core/image/TGray8Image.h"
#include "gpu/GPUCPUTexture2D.h"

namespace tamborelle {
namespace {

using TextureRecord::HeadFault;

// Bytes 0 and 15 are both set and the rest are zero, so an id that is shifted or cut short no
// longer compares equal.
Uuid TextureIdOf(std::uint8_t first) {
    Uuid id{};
    id.data[0] = first;
    id.data[15] = 0xA5;
    return id;
}

// Multiplying by 7 makes neighbours differ, and the shifted index breaks the repeat after 256
// pixels: pixel 0 is 0, while pixel 256 is 0 ^ 8 = 8. Swapped or displaced rows therefore show up
// in a comparison.
std::vector<std::uint8_t> Gradient(std::int32_t w, std::int32_t h) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * h);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = static_cast<std::uint8_t>((i * 7) ^ (i >> 5));
    }
    return pixels;
}

// Copies the bytes because an offset need not be aligned for a 32-bit read. The caller keeps
// offset + 4 within the vector.
std::uint32_t WordAt(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
    std::uint32_t word = 0;
    std::memcpy(&word, bytes.data() + offset, 4);  // the test machine is little-endian
    return word;
}

// Overwrites four bytes in place in the order WordAt reads them; the record keeps its length.
void SetWord(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t word) {
    std::memcpy(bytes.data() + offset, &word, 4);
}

TEST(TextureRecordTest, WritesTheLayoutAndReadsItBack) {
    auto paper = TextureBuilder::MakePaper(Gradient(37, 21), 37, 21, u"Grain", TextureIdOf(7));
    const auto bytes = TextureRecord::WriteToBytes(*paper);
    const std::uint32_t levels = 18 * 10 + 9 * 5 + 4 * 2 + 2 * 1;  // 18x10, 9x5, 4x2, 2x1
    // A fixed 16532 bytes, the name at two bytes per character (5 give 10), the levels (180 + 45 +
    // 8 + 2 = 235) and the 777 pixels make 17554.
    ASSERT_EQ(bytes.size(), 16532u + 10 + levels + 37 * 21);
    EXPECT_EQ(WordAt(bytes, 0), 37u);
    EXPECT_EQ(WordAt(bytes, 4), 21u);
    EXPECT_EQ(WordAt(bytes, 24), 1u);
    EXPECT_EQ(WordAt(bytes, 28), 37u);  // stride of a paper is its width
    EXPECT_EQ(WordAt(bytes, 32), 4u);
    EXPECT_EQ(WordAt(bytes, 36), levels);
    EXPECT_EQ(WordAt(bytes, 40), 10u);
    // Level slots are 8 bytes each from offset 44, width first: offset 68 holds the fourth level's
    // width, and offset 76 starts the first unused slot.
    EXPECT_EQ(WordAt(bytes, 44 + 3 * 8), 2u);
    EXPECT_EQ(WordAt(bytes, 44 + 4 * 8), 0u);  // unused slots stay zero
    // The id starts at offset 132 and the name at 148, where the low byte of 'G' comes first.
    EXPECT_EQ(bytes[132], 7);
    EXPECT_EQ(bytes[148], 'G');

    DataReader reader(bytes);
    // Starts as a real fault, so finding None afterwards proves that Read set it.
    HeadFault fault = HeadFault::Reserved;
    auto read = TextureRecord::Read(reader, fault);
    ASSERT_TRUE(read);
    EXPECT_EQ(fault, HeadFault::None);
    EXPECT_EQ(reader.UnconsumedBufferLength(), 0u);
    EXPECT_EQ(read->Name(), u"Grain");
    EXPECT_EQ(read->Identifier(), TextureIdOf(7));
    EXPECT_EQ(read->Width(), 37);
    EXPECT_EQ(read->Height(), 21);
    EXPECT_EQ(read->LevelData(), paper->LevelData());
    EXPECT_EQ(read->ExtraBlock(), paper->ExtraBlock());
    ASSERT_EQ(read->LevelTable().size(), 4u);
    EXPECT_EQ(read->LevelTable()[1].width, 9);
    // Writing the read texture again must give identical bytes, which also covers fields without
    // an expectation of their own.
    EXPECT_EQ(TextureRecord::WriteToBytes(*read), bytes);
}

// Levels run from 512 x 512 down to 1 x 1, and their areas sum to (1048576 - 1) / 3 = 349525. The
// empty name adds no bytes.
TEST(TextureRecordTest, ATipOfTheLargestSizeHasTenLevels) {
    auto tip = TextureBuilder::MakeTip(Gradient(1024, 1024), 1024, 1024, u"", TextureIdOf(1));
    const auto bytes = TextureRecord::WriteToBytes(*tip);
    EXPECT_EQ(WordAt(bytes, 32), 10u);
    EXPECT_EQ(WordAt(bytes, 36), 349525u);
    EXPECT_EQ(bytes.size(), 16532u + 349525u + 1048576u);
}

TEST(TextureRecordTest, LevelListsEndAtTheNarrowSide) {
    struct Case {
        std::int32_t w, h;
        std::vector<std::pair<std::int32_t, std::int32_t>> levels;
    };
    // Both sides are halved, rounding down, until the shorter one reaches 1. So 1024 x 8 stops at
    // 128 x 1 rather than going on to 64, 75 x 50 gives 37 x 25, and 1 x 1 has no levels at all.
    const std::vector<Case> cases = {
        {1024, 8, {{512, 4}, {256, 2}, {128, 1}}},
        {300, 200, {{150, 100}, {75, 50}, {37, 25}, {18, 12}, {9, 6}, {4, 3}, {2, 1}}},
        {1, 1, {}},
        {3, 2, {{1, 1}}},
    };
    for (const Case& c : cases) {
        const auto sizes = TextureBuilder::LevelSizes(c.w, c.h);
        ASSERT_EQ(sizes.size(), c.levels.size()) << c.w << "x" << c.h;
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            EXPECT_EQ(sizes[i].width, c.levels[i].first) << c.w << "x" << c.h << " level " << i;
            EXPECT_EQ(sizes[i].height, c.levels[i].second) << c.w << "x" << c.h << " level " << i;
        }
    }
}

TEST(TextureRecordTest, TheHeadCheckRefusesUnsafeHeads) {
    // A 16 x 8 record without levels whose fields the cases change.
    auto plain = TextureBuilder::MakePaper(Gradient(16, 8), 16, 8, u"ab", TextureIdOf(2));
    // Each case edits its own copy of these bytes, so no change carries over to the next case.
    const std::vector<std::uint8_t> good = TextureRecord::WriteToBytes(*plain);
    struct Case {
        const char* what;
        std::function<void(std::vector<std::uint8_t>&)> change;
        HeadFault fault;
    };
    // Captures by value, because the returned function runs after offset and value have gone out
    // of scope.
    const auto word = [](std::size_t offset, std::uint32_t value) {
        return [=](std::vector<std::uint8_t>& b) { SetWord(b, offset, value); };
    };
    // Some heads break several rules, and the expected fault fixes which check comes first: height
    // 0 also leaves the content outside the image but must report Empty, and width 1025 also
    // exceeds the stride of 16 but must report TooLarge. The huge name length is even, so it gets
    // past the odd-length check and fails on the bytes available.
    const std::vector<Case> cases = {
        {"as written", [](auto&) {}, HeadFault::None},
        {"reserved 16", word(16, 1), HeadFault::Reserved},
        {"reserved 20", word(20, 2), HeadFault::Reserved},
        {"reserved 24", word(24, 0), HeadFault::Reserved},
        {"width 1025", word(0, 1025), HeadFault::TooLarge},
        {"height 1025", word(4, 1025), HeadFault::TooLarge},
        {"negative width", word(0, 0x80000010u), HeadFault::TooLarge},
        {"width 0", word(0, 0), HeadFault::Empty},
        {"height 0", word(4, 0), HeadFault::Empty},
        {"content one wider", word(8, 17), HeadFault::ContentOutside},
        {"content one higher", word(12, 9), HeadFault::ContentOutside},
        {"stride below width", word(28, 15), HeadFault::Stride},
        {"stride width + 64", word(28, 16 + 64), HeadFault::Stride},
        {"twelve levels", word(32, 12), HeadFault::LevelCount},
        {"level data not the areas", word(36, 1), HeadFault::LevelSizes},
        {"level side 0",
         [](auto& b) {
             // One level of 0 x 4: the count is within range, so the zero side has to be caught by
             // the size check.
             SetWord(b, 32, 1);
             SetWord(b, 44, 0);
             SetWord(b, 48, 4);
         },
         HeadFault::LevelSizes},
        {"odd name", word(40, 3), HeadFault::OddName},
        {"name longer than the bytes", word(40, 0x7FFFFFF0u), HeadFault::Truncated},
        {"cut short by one byte", [](auto& b) { b.pop_back(); }, HeadFault::Truncated},
    };
    // The plain paper has 3 levels (8x4, 4x2, 2x1); "level data not the areas"
    // and the level cases above rely on its head as written.
    for (const Case& c : cases) {
        std::vector<std::uint8_t> bytes = good;
        c.change(bytes);
        DataReader reader(bytes);
        // ReadHead has to run first: it consumes the head, and CheckHead compares the lengths in
        // it with what is then left in the reader.
        const auto head = TextureRecord::ReadHead(reader);
        EXPECT_EQ(TextureRecord::CheckHead(head, reader.UnconsumedBufferLength()), c.fault) << c.what;
    }
}

TEST(TextureRecordTest, TheLimitsThemselvesAreAccepted) {
    // Width 1024, content equal to the image, stride width + 63.
    PixelBuffer buffer = PixelBuffer::Allocate(1024 + 63, 2);
    // Fills the padding as well as the pixels, since whole rows of 1087 bytes go into the record.
    std::memset(buffer.Data(), 9, buffer.ByteSize());
    auto image = std::make_unique<TGray8Image>(LongRect{0, 0, 1024, 2}, std::move(buffer));
    // No levels and an empty name are given, so the record is just the fixed part and the rows.
    auto texture = GPUCPUTexture2D::MakeWithSourceData(std::move(image), {}, {}, {}, nullptr, 1024, 2, u"",
                                                       TextureIdOf(3));
    const auto bytes = TextureRecord::WriteToBytes(*texture);
    // The padding is stored too: 1087 * 2 = 2174 bytes of rows, not 2048.
    EXPECT_EQ(bytes.size(), 16532u + (1024 + 63) * 2);
    DataReader reader(bytes);
    HeadFault fault = HeadFault::Reserved;
    auto read = TextureRecord::Read(reader, fault);
    ASSERT_TRUE(read) << static_cast<int>(fault);
    EXPECT_TRUE(read->LevelTable().empty());
    EXPECT_TRUE(read->Name().empty());
    // The stride comes back as written, not tightened to the width.
    EXPECT_EQ(read->GetImage()->Buffer().RowBytes(), 1024u + 63u);
}

TEST(TextureRecordTest, DamagedPayloadsRaise) {
    auto paper = TextureBuilder::MakePaper(Gradient(4, 4), 4, 4, u"x", TextureIdOf(4));
    std::vector<std::uint8_t> bytes = TextureRecord::WriteToBytes(*paper);
    // An unpaired surrogate as the name.
    bytes[148] = 0x00;
    // With the byte before it this makes the single name unit 0xD800, a high surrogate with
    // nothing after it.
    bytes[149] = 0xD8;
    DataReader reader(bytes);
    HeadFault fault{};
    // The name's length is still valid, so the damage surfaces as an exception while the name is
    // converted, not as a returned fault.
    EXPECT_THROW(TextureRecord::Read(reader, fault), std::range_error);
    // A head cut short reads nothing.
    std::vector<std::uint8_t> head(bytes.begin(), bytes.begin() + 100);
    DataReader shortReader(head);
    EXPECT_THROW(TextureRecord::ReadHead(shortReader), PlatformError);
    // All 100 bytes are still unread: the failed read leaves the reader where it was.
    EXPECT_EQ(shortReader.UnconsumedBufferLength(), 100u);
}

}  // namespace
}  // namespace tamborelle
