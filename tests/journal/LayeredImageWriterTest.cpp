// The layered-image writer's bytes: header, resolution block, layer records,
// raw planes (layers as stored, merged image flattened over the page colour)
// and its refusals, over small pages held in memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "core/files/ByteCodec.h"
#include "journal/LayeredImageWriter.h"
#include "layers/BlendMode.h"

namespace tamborelle {
namespace {

using Pixel =
    std::array<std::uint8_t, 4>;  // red, green, blue, alpha (layers straight, composite premultiplied)

// Pixels in memory; copies of one channel can be made to fail.
class MemoryChannels final : public PSDChannelSource {
  public:
    explicit MemoryChannels(std::vector<Pixel> pixels) : pixels_(std::move(pixels)) {}
    // The tests count channels 0 to 3 as red, green, blue and alpha, the order inside a Pixel. The
    // plane must have room for one byte per pixel, since nothing here checks its size.
    bool CopyChannel(std::int32_t channel, std::uint8_t* plane) override {
        // The refusal comes before the first write, so the plane keeps whatever the caller last
        // had in it. A writer that ignored the false result would send those old bytes out again.
        if (channel == failingChannel) {
            return false;
        }
        for (std::size_t i = 0; i < pixels_.size(); ++i) {
            plane[i] = pixels_[i][static_cast<std::size_t>(channel)];
        }
        return true;
    }
    // -1 matches none of the four channels, so copies succeed until a test sets this.
    int failingChannel = -1;

  private:
    std::vector<Pixel> pixels_;
};

// Reads four bytes at a fixed offset, most significant byte first. There is no range check, so
// tests compare the size of the output before they read deep into it.
std::uint32_t U32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return LoadValue<std::uint32_t>(bytes.data() + at, ByteOrder::BigEndian);
}
std::uint16_t U16(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return LoadValue<std::uint16_t>(bytes.data() + at, ByteOrder::BigEndian);
}
std::string Key(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return std::string(reinterpret_cast<const char*>(bytes.data() + at), 4);
}

// Builds a record with just the fields these tests vary. An empty name makes the document writer
// fall back on the layer's position.
LayerRecord Record(std::uint32_t mode, float opacity, bool visible, std::u16string name = u"") {
    LayerRecord record(7, 0);
    record.BlendMode = mode;
    record.Opacity = opacity;
    record.IsVisible = visible;
    record.Name = std::move(name);
    return record;
}

// What one export produced: the parts joined in order, and how many calls delivered them, which
// shows whether the file came out piecemeal.
struct Written {
    std::vector<std::uint8_t> bytes;
    std::size_t sinkCalls = 0;
};

// A 3 x 2 page at 96 DPI, page colour (10, 200, 255).
constexpr std::uint32_t kWidth = 3;
constexpr std::uint32_t kHeight = 2;
// Bytes in one channel plane, 3 x 2 = 6, because a plane holds one uncompressed byte per pixel.
constexpr std::size_t kPlane = kWidth * kHeight;
// The three components differ, so a swapped channel shows up in the planes that are compared with
// this colour.
const TRGB24Color kPageColor(10, 200, 255);

// Runs a whole export into memory. The sources are borrowed pointers into the layers vector, one
// for each record and in the same order, so that vector must not grow or go away during the call.
Written Write(const std::vector<LayerRecord>& records, std::vector<MemoryChannels>& layers,
              MemoryChannels& composite, bool background, std::uint32_t width = kWidth,
              std::uint32_t height = kHeight) {
    Written out;
    std::vector<PSDChannelSource*> sources;
    for (MemoryChannels& layer : layers) {
        sources.push_back(&layer);
    }
    DataWriter writer;
    const PSDByteSink sink = [&out](std::span<const std::uint8_t> bytes) {
        out.bytes.insert(out.bytes.end(), bytes.begin(), bytes.end());
        ++out.sinkCalls;
    };
    // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns a
    // value. After a failure the caller still gets the bytes written so far.
    EXPECT_TRUE(WritePSDDocument(writer, sink, width, height, 96, records, sources, composite, background,
                                 kPageColor));
    return out;
}

// The first pixel has red 255 at alpha 128, which premultiplied colour could not hold. A writer
// that multiplied layer colours by alpha would therefore change it.
const std::vector<Pixel> kLayerPixels = {Pixel{255, 0, 0, 128},  Pixel{0, 0, 0, 0},
                                         Pixel{10, 20, 30, 255}, Pixel{1, 2, 3, 4},
                                         Pixel{64, 64, 0, 64},   Pixel{255, 255, 255, 255}};

// The second member counts the layers in the file, so it is one more than the layers passed in
// when a background is asked for.
struct LayoutCase {
    bool background;
    std::uint16_t fileLayers;
};

class LayeredImageLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

// Walks the file by absolute offsets: 26 header bytes, an empty colour mode section, 28 bytes of
// resources, the layer section from 62, then the merged image. Expected lengths are worked out
// from the names and not read back from the file.
TEST_P(LayeredImageLayoutTest, HeaderResourceLengthsAndRecords) {
    const LayoutCase c = GetParam();
    std::vector<MemoryChannels> layers{MemoryChannels(kLayerPixels)};
    // Here the merged pixels matter only for the file's length; their flattened values are
    // compared in LayersAsStoredMergedFlattened.
    MemoryChannels composite(kLayerPixels);
    const Written file = Write({Record(0, 1.0f, true, u"named layer")}, layers, composite, c.background);
    const std::vector<std::uint8_t>& b = file.bytes;

    // "Background": Pascal 1 + 10 padded to 12, "luni" 12 + (4 + 20); "named layer": 12, 12 + (4 + 22 + 2).
    const std::vector<std::pair<std::string, std::size_t>> names =
        c.background
            ? std::vector<std::pair<std::string, std::size_t>>{{"Background", 48}, {"named layer", 52}}
            : std::vector<std::pair<std::string, std::size_t>>{{"named layer", 52}};
    std::size_t nameBytes = 0;
    for (const auto& [name, bytes] : names) {
        nameBytes += bytes;
    }
    // Size of all records and their planes. A layer takes 86 fixed record bytes, 4 x 2 compression
    // bytes, four planes and its name bytes. Without a background that is 94 + 24 + 52 = 170, with
    // one 2 x 118 + 100 = 336.
    const std::uint32_t a = static_cast<std::uint32_t>(c.fileLayers * (94 + 4 * kPlane) + nameBytes);
    // The 78 covers the 72 bytes before the first record, the 4-byte global mask length and the
    // 2-byte compression field of the merged image. The sizes are 266 and 432. ASSERT stops the
    // test here, before the fixed offsets below could read past a short buffer.
    ASSERT_EQ(b.size(), a + 78 + 3 * kPlane);
    EXPECT_EQ(b.size(), PSDFileLength(kWidth, kHeight, c.fileLayers, nameBytes));
    EXPECT_EQ(Key(b, 0), "8BPS");
    EXPECT_EQ(U16(b, 4), 1);
    EXPECT_EQ(std::vector<std::uint8_t>(b.begin() + 6, b.begin() + 12), std::vector<std::uint8_t>(6, 0));
    EXPECT_EQ(U16(b, 12), 3);
    EXPECT_EQ(U32(b, 14), kHeight);
    EXPECT_EQ(U32(b, 18), kWidth);
    EXPECT_EQ(U16(b, 22), 8);
    EXPECT_EQ(U16(b, 24), 3);
    EXPECT_EQ(U32(b, 26), 0u);
    EXPECT_EQ(U32(b, 30), 28u);
    EXPECT_EQ(Key(b, 34), "8BIM");
    EXPECT_EQ(U16(b, 38), 1005);
    EXPECT_EQ(U16(b, 40), 0);
    EXPECT_EQ(U32(b, 42), 16u);
    // 96 DPI as 16.16 fixed point: 96 is 0x60, held in the upper half. The vertical resolution at
    // 54 has the same form.
    EXPECT_EQ(U32(b, 46), 0x00600000u);
    EXPECT_EQ(U16(b, 50), 1);
    EXPECT_EQ(U16(b, 52), 1);
    EXPECT_EQ(U32(b, 54), 0x00600000u);
    EXPECT_EQ(U16(b, 58), 1);
    EXPECT_EQ(U16(b, 60), 1);
    // The outer length counts everything after itself: 4 bytes of inner length, 2 of layer count,
    // the records and planes, and 4 of global mask length. The inner length on the next line
    // covers just the count, records and planes, hence a + 2.
    EXPECT_EQ(U32(b, 62), a + 10);
    EXPECT_EQ(U32(b, 66), a + 2);
    EXPECT_EQ(U16(b, 70), c.fileLayers);
    // Start of the current record. All records come before any plane, so after the loop this is
    // the offset of the first layer's channel data.
    std::size_t r = 72;
    for (std::size_t layer = 0; layer < c.fileLayers; ++layer) {
        const auto& [name, bytes] = names[layer];
        EXPECT_EQ(U32(b, r + 8), kHeight);
        EXPECT_EQ(U32(b, r + 12), kWidth);
        EXPECT_EQ(U16(b, r + 16), 4);
        // Channel id -1, which is transparency: alpha is listed first, ahead of the colours. Its
        // length below includes the 2 compression bytes in front of the plane.
        EXPECT_EQ(U16(b, r + 18), 0xFFFF);
        EXPECT_EQ(U32(b, r + 20), kPlane + 2);
        // Extra data after this field: the mask's 4-byte length and 20 bytes, 4 bytes for empty
        // blending ranges, then the names.
        EXPECT_EQ(U32(b, r + 54), 28u + bytes);
        EXPECT_EQ(U32(b, r + 58), 20u);
        // The name as a Pascal string padded to four bytes, then whole in UTF-16.
        EXPECT_EQ(b[r + 86], name.size()) << name;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data() + r + 87), name.size()), name);
        // Both names fill 12 bytes as padded Pascal strings, so the Unicode block starts at 86 +
        // 12 in either record.
        const std::size_t block = r + 98;
        EXPECT_EQ(Key(b, block), "8BIM");
        EXPECT_EQ(Key(b, block + 4), "luni");
        // Taking off the 12 Pascal bytes and the block's own 12-byte head leaves the data: 48 - 24
        // = 24 for "Background", 52 - 24 = 28 for "named layer", padding included.
        EXPECT_EQ(U32(b, block + 8), bytes - 24) << name;
        EXPECT_EQ(U32(b, block + 12), name.size());
        for (std::size_t k = 0; k < name.size(); ++k) {
            EXPECT_EQ(U16(b, block + 16 + 2 * k), static_cast<std::uint16_t>(name[k])) << name;
        }
        r += 86 + bytes;
    }
    EXPECT_EQ(U32(b, a + 72), 0u);
    EXPECT_EQ(U16(b, a + 76), 0);
    // The background is the first record, the bottom of the stack, and its planes come first too.
    // It is opaque and visible, and filled with the page colour.
    if (c.background) {
        EXPECT_EQ(Key(b, 72 + 46), "norm");
        EXPECT_EQ(b[72 + 50], 255);
        EXPECT_EQ(b[72 + 52], 8);
        const std::size_t data = r;
        const std::array<std::uint8_t, 4> planes = {255, 10, 200, 255};
        for (std::size_t p = 0; p < 4; ++p) {
            const std::size_t at = data + p * (kPlane + 2);
            EXPECT_EQ(U16(b, at), 0);
            EXPECT_EQ(std::vector<std::uint8_t>(b.begin() + at + 2, b.begin() + at + 2 + kPlane),
                      std::vector<std::uint8_t>(kPlane, planes[p]))
                << p;
        }
    }
    // The file is streamed: never one buffer of the whole.
    EXPECT_GT(file.sinkCalls, 4u * c.fileLayers);
}

INSTANTIATE_TEST_SUITE_P(Background, LayeredImageLayoutTest,
                         ::testing::Values(LayoutCase{false, 1}, LayoutCase{true, 2}));

struct RecordCase {
    std::uint32_t mode;
    float opacity;
    bool visible;
    const char* key;
    std::uint8_t opacityByte;
    std::uint8_t flags;
};

// Covers the mapping from mode number to key, where several modes share one. Opacity is scaled to
// 255 and rounded: 0.5 gives 127.5 and so 128, 0.25 gives 63.75 and so 64. A hidden layer adds 2
// to the flags, making 10 out of 8.
TEST(LayeredImageRecordTest, ModeOpacityAndVisibility) {
    const RecordCase cases[] = {
        {9, 0.5f, false, "div ", 128, 10}, {0, 1.0f, true, "norm", 255, 8},  {5, 0.0f, true, "over", 0, 8},
        {1, 0.25f, true, "mul ", 64, 8},   {12, 1.0f, true, "norm", 255, 8}, {31, 1.0f, true, "norm", 255, 8},
        {32, 1.0f, true, "norm", 255, 8},  {37, 1.0f, true, "norm", 255, 8}, {38, 1.0f, true, "norm", 255, 8},
        {27, 1.0f, true, "over", 255, 8},  {28, 1.0f, true, "over", 255, 8}, {30, 1.0f, true, "over", 255, 8},
        {29, 1.0f, true, "mul ", 255, 8},  {33, 1.0f, true, "colr", 255, 8}, {34, 1.0f, true, "colr", 255, 8},
        {11, 1.0f, true, "smud", 255, 8},  {26, 1.0f, true, "fsub", 255, 8}, {36, 1.0f, true, "dkCl", 255, 8},
    };
    for (const RecordCase& c : cases) {
        DataWriter writer;
        // The record is written without the document around it, so the test sets the byte order
        // that U16 and U32 expect.
        writer.SetByteOrder(ByteOrder::BigEndian);
        // Width and height differ so that exchanging them would show in the mask rectangle, whose
        // bottom is read at 70 and right edge at 74.
        EXPECT_TRUE(WritePSDLayerRecord(writer, 5, 4, Record(c.mode, c.opacity, c.visible), u""));
        const std::vector<std::uint8_t> b(writer.Buffer().begin(), writer.Buffer().end());
        ASSERT_EQ(b.size(), 90u);
        EXPECT_EQ(Key(b, 42), "8BIM");
        EXPECT_EQ(Key(b, 46), c.key) << c.mode;
        EXPECT_EQ(b[50], c.opacityByte) << c.mode;
        EXPECT_EQ(b[51], 0);
        EXPECT_EQ(b[52], c.flags) << c.mode;
        EXPECT_EQ(U32(b, 62), 0u);
        EXPECT_EQ(U32(b, 70), 4u);
        EXPECT_EQ(U32(b, 74), 5u);
        EXPECT_EQ(b[79], 1);
        // An empty name is a zero length byte padded to four, with no Unicode block after it; that
        // is why the record ends at 90.
        EXPECT_EQ(U32(b, 86), 0u);
    }
}

// A layer goes out under its own name, or "Layer n" by its place from the
// bottom; the record's Pascal string holds ASCII (others as "?", at most 255
// characters) and the "luni" block the name whole in UTF-16.
TEST(LayeredImageRecordTest, NamesGoOutWholeAndUnnamedLayersByPosition) {
    // Positions are counted from 0, the names from 1.
    EXPECT_EQ(PSDLayerName(Record(0, 1.0f, true), 0), u"Layer 1");
    EXPECT_EQ(PSDLayerName(Record(0, 1.0f, true), 11), u"Layer 12");
    EXPECT_EQ(PSDLayerName(Record(0, 1.0f, true, u"Sky"), 3), u"Sky");
    const struct {
        std::u16string name;
        std::string pascal;
        std::size_t nameBytes;
    } cases[] = {
        {u"", "", 4},
        {u"Sky", "Sky", 4 + 12 + 12},
        {u"Caf\u00e9 \U0001F600", "Caf? ?", 8 + 12 + 20},
        {std::u16string(300, u'w'), std::string(255, 'w'), 256 + 12 + 4 + 2 * 255 + 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pascal);
        DataWriter writer;
        writer.SetByteOrder(ByteOrder::BigEndian);
        // The name is passed on its own and the record's Name is left empty, so the bytes below
        // can come only from the argument.
        WritePSDLayerRecord(writer, 2, 2, Record(0, 1.0f, true), c.name);
        const std::vector<std::uint8_t> b(writer.Buffer().begin(), writer.Buffer().end());
        ASSERT_EQ(b.size(), 86 + c.nameBytes);
        EXPECT_EQ(PSDLayerNameBytes(c.name), c.nameBytes);
        EXPECT_EQ(U32(b, 54), 28 + c.nameBytes);
        EXPECT_EQ(b[86], c.pascal.size());
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data() + 87), c.pascal.size()), c.pascal);
        // No "luni" block follows an empty name, so there is nothing more to read.
        if (c.name.empty()) {
            continue;
        }
        // Rounds the length byte plus the text up to a multiple of four. "Sky" gives (1 + 3 + 3) /
        // 4 * 4 = 4, so its block starts at 90.
        const std::size_t block = 86 + (1 + c.pascal.size() + 3) / 4 * 4;
        EXPECT_EQ(Key(b, block + 4), "luni");
        // Counts UTF-16 units, not characters: the emoji is two units here but a single "?" in the
        // Pascal string. Both forms stop at 255, so the 300-letter name is cut.
        const std::size_t units = std::min<std::size_t>(c.name.size(), 255);
        EXPECT_EQ(U32(b, block + 12), units);
        for (std::size_t k = 0; k < units; ++k) {
            EXPECT_EQ(U16(b, block + 16 + 2 * k), static_cast<std::uint16_t>(c.name[k]));
        }
    }
}

// Compares the written key with the exportKey of the same table entry. Entries are not compared
// with one another.
TEST(LayeredImageRecordTest, EveryTableModeHasItsOwnKey) {
    for (const BlendModeInfo& info : BlendModeTable()) {
        DataWriter writer;
        writer.SetByteOrder(ByteOrder::BigEndian);
        WritePSDLayerRecord(writer, 1, 1, Record(info.number, 1.0f, true), u"");
        const std::vector<std::uint8_t> b(writer.Buffer().begin(), writer.Buffer().end());
        EXPECT_EQ(Key(b, 46), std::string(info.exportKey)) << info.number;
    }
}

TEST(LayeredImagePixelsTest, LayersAsStoredMergedFlattened) {
    std::vector<MemoryChannels> layers{MemoryChannels(kLayerPixels)};
    // Merged alpha 128 over a component of 255 adds 127; alpha 0 gives the page colour; 255 keeps the value.
    MemoryChannels composite({Pixel{100, 50, 0, 128}, Pixel{0, 0, 0, 0}, Pixel{10, 20, 30, 255},
                              Pixel{0, 0, 0, 0}, Pixel{1, 1, 1, 255}, Pixel{64, 64, 64, 64}});
    const Written file = Write({Record(0, 1.0f, true)}, layers, composite, false);
    const std::vector<std::uint8_t>& b = file.bytes;
    // One record: 86 bytes and the name "Layer 1" (Pascal 8, "luni" 12 + 20).
    const std::size_t data = 72 + 126;
    const auto plane = [&](std::size_t index) {
        // Skips the planes before this one, each with its 2 compression bytes, and then its own 2.
        const std::size_t at = data + index * (kPlane + 2) + 2;
        return std::vector<std::uint8_t>(b.begin() + at, b.begin() + at + kPlane);
    };
    // The layer's straight colour as it is stored, alpha first: a soft red stays red.
    EXPECT_EQ(plane(0), (std::vector<std::uint8_t>{128, 0, 255, 4, 64, 255}));
    EXPECT_EQ(plane(1), (std::vector<std::uint8_t>{255, 0, 10, 1, 64, 255}));
    EXPECT_EQ(plane(2), (std::vector<std::uint8_t>{0, 0, 20, 2, 64, 255}));
    EXPECT_EQ(plane(3), (std::vector<std::uint8_t>{0, 0, 30, 3, 0, 255}));
    // The merged planes are the last bytes of the file and share one compression field, so they
    // are found from the end and lie back to back.
    const std::size_t merged = b.size() - 3 * kPlane;
    const auto mergedPlane = [&](std::size_t index) {
        return std::vector<std::uint8_t>(b.begin() + merged + index * kPlane,
                                         b.begin() + merged + (index + 1) * kPlane);
    };
    // 100 + 127 x 10 / 255 = 105; 50 + 127 x 200 / 255 = 150; 0 + 127 = 127.
    EXPECT_EQ(mergedPlane(0), (std::vector<std::uint8_t>{105, 10, 10, 10, 1, 64 + 7}));
    EXPECT_EQ(mergedPlane(1), (std::vector<std::uint8_t>{150, 200, 20, 200, 1, 64 + 150}));
    EXPECT_EQ(mergedPlane(2), (std::vector<std::uint8_t>{127, 255, 30, 255, 1, 64 + 191}));
}

TEST(LayeredImageFailureTest, SkippedChannelCopyStopsBeforeItsPlane) {
    // The second layer's green cannot be had: nothing of it, nor of the
    // previous plane again, reaches the file.
    std::vector<MemoryChannels> layers{MemoryChannels(kLayerPixels), MemoryChannels(kLayerPixels)};
    layers[1].failingChannel = 1;
    MemoryChannels composite(kLayerPixels);
    std::vector<PSDChannelSource*> sources{&layers[0], &layers[1]};
    std::vector<std::uint8_t> bytes;
    DataWriter writer;
    const PSDByteSink sink = [&bytes](std::span<const std::uint8_t> part) {
        bytes.insert(bytes.end(), part.begin(), part.end());
    };
    // A try block and not EXPECT_THROW, because the kind of the error is checked as well.
    try {
        WritePSDDocument(writer, sink, kWidth, kHeight, 96, {Record(0, 1.0f, true), Record(0, 1.0f, true)},
                         sources, composite, false, kPageColor);
        FAIL() << "a skipped copy was written";
    } catch (const PSDExportError& e) {
        EXPECT_EQ(e.GetKind(), PSDExportError::Kind::PixelsUnavailable);
    }
    // Header, two records, the first layer's four planes, the second's alpha and red.
    EXPECT_EQ(bytes.size(), 72 + 2 * 126 + 6 * (kPlane + 2));
}

TEST(LayeredImageFailureTest, RefusedBeforeTheFirstByte) {
    // "Layer 10" to "Layer 43" take 44 bytes each, "Layer 1" to "Layer 9" and "Background" no more.
    const std::uint64_t names = 43 * PSDLayerNameBytes(u"Layer 10");
    // 43 layers come to 4,234,894,312 bytes, just under 2^32. A 44th takes the section past what
    // its 32-bit length can hold, even with the shortest names of 4 bytes each.
    EXPECT_EQ(PSDLayerAndMaskLength(4962, 4962, 43, names), 43ull * (94 + 4ull * 4962 * 4962) + names + 10);
    EXPECT_LT(PSDLayerAndMaskLength(4962, 4962, 43, names), std::uint64_t{1} << 32);
    EXPECT_GE(PSDLayerAndMaskLength(4962, 4962, 44, 44 * 4), std::uint64_t{1} << 32);

    struct Case {
        std::uint32_t width;
        std::uint32_t height;
        std::size_t layers;
        bool background;
        PSDExportError::Kind kind;
    };
    const Case cases[] = {
        {4962, 4962, 43, true, PSDExportError::Kind::TooLarge},    // 44 in the file with the background
        {65536, 16384, 1, false, PSDExportError::Kind::TooLarge},  // one layer of 4 x 2^30 bytes
        {0, 10, 1, false, PSDExportError::Kind::EmptyPage},
        {10, 0, 1, true, PSDExportError::Kind::EmptyPage},
    };
    for (const Case& c : cases) {
        // The sources hold no pixels, whatever size the case claims. The refusal has to come from
        // the dimensions and layer count alone, so no large buffers are needed.
        std::vector<MemoryChannels> layers(c.layers, MemoryChannels({}));
        std::vector<PSDChannelSource*> sources;
        for (MemoryChannels& layer : layers) {
            sources.push_back(&layer);
        }
        MemoryChannels composite({});
        std::size_t written = 0;
        DataWriter writer;
        const PSDByteSink sink = [&written](std::span<const std::uint8_t> part) { written += part.size(); };
        try {
            WritePSDDocument(writer, sink, c.width, c.height, 96,
                             std::vector<LayerRecord>(c.layers, Record(0, 1.0f, true)), sources, composite,
                             c.background, kPageColor);
            ADD_FAILURE() << c.width << " x " << c.height << " was written";
        } catch (const PSDExportError& e) {
            EXPECT_EQ(e.GetKind(), c.kind) << c.width << " x " << c.height;
        }
        EXPECT_EQ(written, 0u);
        // Nothing may be left waiting in the writer either, or a later flush would still start a
        // file.
        EXPECT_EQ(writer.UnstoredBufferLength(), 0u);
    }
}

TEST(LayeredImageFailureTest, SinkFailureThrowsThrough) {
    std::vector<MemoryChannels> layers{MemoryChannels(kLayerPixels)};
    MemoryChannels composite(kLayerPixels);
    std::vector<PSDChannelSource*> sources{&layers[0]};
    int calls = 0;
    DataWriter writer;
    // Fails partway through, on the third part, after two were accepted.
    const PSDByteSink sink = [&calls](std::span<const std::uint8_t>) {
        if (++calls == 3) {
            throw std::runtime_error("disk full");
        }
    };
    EXPECT_THROW(WritePSDDocument(writer, sink, kWidth, kHeight, 96, {Record(0, 1.0f, true)}, sources,
                                  composite, false, kPageColor),
                 std::runtime_error);
    // The count stays at 3: the sink is not called again once it has thrown, and the caller
    // receives the sink's own exception.
    EXPECT_EQ(calls, 3);
}

}  // namespace
}  // namespace tamborelle
