// The undo store's bytes: a history written and read back field for field, the
// size of each part, and a table of damaged or unsuitable stores that must be
// refused before anything is sized or indexed from them.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "core/files/PlatformError.h"
#include "core/files/TamborelleExceptions.h"
#include "support/TestEnvironment.h"
#include "undo/UndoRecord.h"
#include "undo/UndoStoreFile.h"

namespace tamborelle::test {
namespace {

// One slot of the pixel pool: 262,144 bytes, which is a 256 by 256 tile at four bytes a pixel.
constexpr std::uint64_t kTileBytes = 256 * 256 * 4;

// The page the stores are checked against. At 300 by 200 it needs two tile columns, starting at 0
// and 256, and a single row, so a tile starting at 512 is already outside. The pool has room for
// eight tiles, more than the three that MakeHistory uses.
UndoStoreExpectation Page() {
    UndoStoreExpectation page;
    page.width = 300;
    page.height = 200;
    page.layerFormat = GPUPixelFormat::RGBA8;
    page.poolSize = 8;
    return page;
}

// The id also goes into the time stamp and the first counter, so records of different layers
// differ in more than their name. The values set here differ from one another so that the round
// trip can recognise them.
StoredLayer Layer(std::uint64_t id, const char16_t* name) {
    StoredLayer layer;
    layer.record = LayerRecord(id, 1000 + static_cast<std::int64_t>(id));
    layer.record.Name = name;
    layer.record.Opacity = 0.5f;
    layer.record.IsBlank = false;
    layer.record.IsSaved = true;
    layer.counters[0] = id;
    layer.counters[58] = 7;
    return layer;
}

// Newest first: an undone added layer (redo side), a deletion, a merge visible,
// an opacity change and a stroke with mask tiles.
struct History {
    UndoStoreHeader header;
    std::vector<StoredRecord> records;
    std::vector<std::uint8_t> pixels;
};

// Together the five records exercise the optional parts: stored layers, id lists, each tile list
// and a stored mask. Their order and sizes are fixed by the damage test, which computes byte
// offsets from an added layer first, a deletion with a mask second and the merge third. Changing
// one of those records means changing the offsets there and the size sum in the round trip.
History MakeHistory() {
    History h;
    h.header.width = 300;
    h.header.height = 200;
    h.header.undoneCount = 1;
    // Has to agree with the tiles below, which take slots 0, 2 and 1, each of them once, and with
    // the size of the pixel buffer.
    h.header.usedTileCount = 3;

    StoredRecord added;
    added.kind = UndoRecordKind::kLayerAdded;
    added.timeStamp = 50;
    added.preTargetLayerId = 1;
    added.postTargetLayerId = added.targetLayerId = 9;
    added.preTargetPos = 0;
    added.postTargetPos = 1;
    added.layers = {Layer(9, u"Added")};

    StoredRecord deleted;
    deleted.kind = UndoRecordKind::kLayerDeleted;
    deleted.timeStamp = 40;
    deleted.preTargetLayerId = deleted.targetLayerId = 4;
    deleted.postTargetLayerId = 1;
    deleted.preTargetPos = 2;
    deleted.postTargetPos = 1;
    // The last character lies outside the 16-bit range and takes two UTF-16 units, so the name
    // also covers surrogate pairs.
    deleted.layers = {Layer(4, u"Gone \U0001F600")};
    // The mask ids before and after the step differ, which is why this record carries a stored
    // mask while the stroke below, with equal ids, has none.
    deleted.preMaskId = 3;
    deleted.postMaskId = 5;
    StoredMask mask;
    // The mask's id is the first eight bytes of its raw record, little endian; MaskId() gives this
    // 3 again after reading.
    StoreValue<std::uint64_t>(mask.record.data(), 3, ByteOrder::LittleEndian);
    mask.record[51] = 1;
    mask.counters[3] = 11;
    deleted.mask = mask;

    StoredRecord merged;
    merged.kind = UndoRecordKind::kMergeVisible;
    merged.preTargetLayerId = merged.targetLayerId = 2;
    merged.postTargetLayerId = 1;
    merged.otherLayerListIds = {1, 2, 6};
    merged.removedLayerIds = {2, 6};
    merged.layers = {Layer(2, u"Two"), Layer(6, u"Six")};
    merged.postTargetTiles = {{{0, 0, 256, 256}, 0}};
    // A tile keeps its full size where it crosses the page edge: this one ends at 512 although the
    // page is 300 wide.
    merged.preTargetTiles = {{{256, 0, 512, 256}, 2}};

    StoredRecord opacity;
    opacity.kind = UndoRecordKind::kOpacity;
    opacity.preTargetLayerId = opacity.postTargetLayerId = opacity.targetLayerId = 1;
    // Both positions must be equal here, as only one of them survives the file for this kind; a
    // different post position would not come back.
    opacity.preTargetPos = opacity.postTargetPos = 3;
    opacity.opacity = 0.25f;

    StoredRecord stroke;
    stroke.kind = UndoRecordKind::kLayerPixels;
    stroke.editKind = 12;
    stroke.preTargetLayerId = stroke.postTargetLayerId = stroke.targetLayerId = 1;
    stroke.preMaskId = stroke.postMaskId = stroke.targetMaskId = 3;
    // A mask tile is four times as wide as a layer tile, yet fills the same slot at one byte a
    // pixel: 1024 * 256 = 262,144.
    stroke.maskTiles = {{{0, 0, 1024, 256}, 1}};

    h.records = {added, deleted, merged, opacity, stroke};
    h.pixels.resize(3 * kTileBytes);
    for (std::size_t i = 0; i < h.pixels.size(); ++i) {
        // The second term makes the slots differ. Multiples of 7 repeat every 256 bytes, so alone
        // they would give identical tiles; i / 4096 grows by 64 per tile, so the slots start with
        // 0, 64 and 128, and swapped slots fail the comparison.
        h.pixels[i] = static_cast<std::uint8_t>(i * 7 + i / 4096);
    }
    return h;
}

// The record count and the byte size of the records are not set in the header by the tests; the
// writer derives them from the records.
std::vector<std::uint8_t> Written(const History& h) {
    DataWriter writer;
    UndoStoreFile::Write(writer, h.header, h.records, h.pixels);
    return writer.DetachBuffer();
}

// Reads against Page() unless told otherwise. Refusals come out as exceptions, while a store with
// too many tiles is reported through the result.
UndoStoreFile::ReadResult ReadBytes(const std::vector<std::uint8_t>& bytes, UndoStoreContents& contents,
                                    std::vector<std::uint8_t>& pool, bool skip = false,
                                    UndoStoreExpectation page = Page()) {
    DataReader reader{std::span<const std::uint8_t>(bytes)};
    // Zeroed on every call, so a slot the read did not fill still holds zeros.
    pool.assign(page.poolSize * kTileBytes, 0);
    return UndoStoreFile::Read(reader, page, skip, pool, contents);
}

TEST(UndoStoreFileTest, WrittenHistoryReadsBackFieldForField) {
    const History h = MakeHistory();
    const std::vector<std::uint8_t> bytes = Written(h);
    // Records: 144 each, tile entries 24, ids 8, stored layers 4652, stored masks 524.
    const std::uint64_t recordBytes = 5 * 144 + 3 * 24 + 5 * 8 + 4 * 4652 + 524;
    // 720 + 72 + 40 + 18,608 + 524 gives 19,964 record bytes; with the header and three tiles the
    // file has 806,440.
    EXPECT_EQ(bytes.size(), 44 + recordBytes + 3 * kTileBytes);
    // The field counts the records alone, without the header and the pixels.
    EXPECT_EQ(LoadValue<std::uint32_t>(bytes.data() + 40, ByteOrder::LittleEndian), recordBytes);
    EXPECT_EQ(LoadValue<std::uint32_t>(bytes.data(), ByteOrder::LittleEndian), 0xABBADABAu);

    UndoStoreContents read;
    std::vector<std::uint8_t> pool;
    ASSERT_EQ(ReadBytes(bytes, read, pool), UndoStoreFile::ReadResult::Read);
    EXPECT_EQ(read.header.undoneCount, 1u);
    ASSERT_EQ(read.records.size(), 5u);
    // The pool is longer than the stored pixels, so the comparison runs over the three written
    // tiles and stops there.
    EXPECT_TRUE(std::equal(h.pixels.begin(), h.pixels.end(), pool.begin()));
    EXPECT_EQ(pool[3 * kTileBytes], 0) << "only the used slots are read";

    const StoredRecord& added = read.records[0];
    ASSERT_EQ(added.layers.size(), 1u);
    EXPECT_EQ(added.layers[0].record.Name, u"Added");
    EXPECT_EQ(added.layers[0].counters[58], 7u);
    EXPECT_EQ(added.postTargetPos, 1u);
    const StoredRecord& deleted = read.records[1];
    EXPECT_EQ(deleted.layers[0].record.Name, u"Gone \U0001F600");
    EXPECT_FLOAT_EQ(deleted.layers[0].record.Opacity, 0.5f);
    ASSERT_TRUE(deleted.mask.has_value());
    EXPECT_EQ(deleted.mask->MaskId(), 3u);
    EXPECT_EQ(deleted.mask->counters[3], 11u);
    const StoredRecord& merged = read.records[2];
    EXPECT_EQ(merged.otherLayerListIds, (std::vector<std::uint64_t>{1, 2, 6}));
    EXPECT_EQ(merged.removedLayerIds, (std::vector<std::uint64_t>{2, 6}));
    ASSERT_EQ(merged.layers.size(), 2u);
    EXPECT_EQ(merged.layers[1].record.LayerId, 6u);
    EXPECT_EQ(merged.postTargetTiles[0].rect, (TileRect{0, 0, 256, 256}));
    EXPECT_EQ(merged.preTargetTiles[0].slot, 2u);
    // Kind 9 carries the opacity in place of the post position, which then repeats the pre position.
    EXPECT_FLOAT_EQ(read.records[3].opacity, 0.25f);
    EXPECT_EQ(read.records[3].postTargetPos, 3u);
    EXPECT_EQ(read.records[4].maskTiles[0].rect, (TileRect{0, 0, 1024, 256}));
    EXPECT_EQ(read.records[4].editKind, 12);
    EXPECT_FALSE(read.records[4].mask.has_value()) << "an unchanged mask is not stored";
}

TEST(UndoStoreFileTest, EmptyHistoryIsTheHeaderAlone) {
    History h;
    h.header.width = 300;
    h.header.height = 200;
    const std::vector<std::uint8_t> bytes = Written(h);
    // The same 44 bytes are refused in the truncation test below, because there the header
    // announces five records.
    ASSERT_EQ(bytes.size(), 44u);
    UndoStoreContents read;
    std::vector<std::uint8_t> pool;
    EXPECT_EQ(ReadBytes(bytes, read, pool), UndoStoreFile::ReadResult::Read);
    EXPECT_TRUE(read.records.empty());
}

TEST(UndoStoreFileTest, PageGeometryAndPoolDecideWhatIsRead) {
    const std::vector<std::uint8_t> bytes = Written(MakeHistory());
    UndoStoreContents read;
    std::vector<std::uint8_t> pool;
    UndoStoreExpectation shorter = Page();
    shorter.height = 150;  // a stored height above the page's passes
    EXPECT_EQ(ReadBytes(bytes, read, pool, false, shorter), UndoStoreFile::ReadResult::Read);
    UndoStoreExpectation small = Page();
    small.poolSize = 2;  // a machine with a smaller undo depth
    // Three used tiles do not fit two slots. The store is sound and only this pool is too small,
    // so the answer is a result and not an exception.
    EXPECT_EQ(ReadBytes(bytes, read, pool, false, small), UndoStoreFile::ReadResult::TooManyTiles);
    // Skipping the pixels leaves the pool alone and does not need them in the file.
    std::vector<std::uint8_t> cut(bytes.begin(), bytes.end() - static_cast<std::ptrdiff_t>(kTileBytes));
    EXPECT_EQ(ReadBytes(cut, read, pool, true), UndoStoreFile::ReadResult::Read);
    EXPECT_EQ(pool[0], 0);
    EXPECT_EQ(read.records.size(), 5u);
}

// The header's format code: 9 and 10 for the two deep layer formats, 8 for every other
// format; only those three codes name a layer format.
TEST(UndoStoreFileTest, FormatCodesOfTheLayerFormats) {
    // Several formats share code 8, so the code cannot be turned back into the format it came
    // from; the reverse direction is checked separately below.
    for (const GPUPixelFormat format : kAllGPUPixelFormats) {
        const std::uint32_t code = UndoStoreFormatCode(format);
        SCOPED_TRACE(GPUPixelFormatCode(format));
        EXPECT_EQ(code, format == GPUPixelFormat::RGBA16     ? 9u
                        : format == GPUPixelFormat::RGBAHalf ? 10u
                                                             : 8u);
    }
    EXPECT_EQ(UndoStoreLayerFormat(8), GPUPixelFormat::RGBA8);
    EXPECT_EQ(UndoStoreLayerFormat(9), GPUPixelFormat::RGBA16);
    EXPECT_EQ(UndoStoreLayerFormat(10), GPUPixelFormat::RGBAHalf);
    for (const std::uint32_t code : {0u, 2u, 4u, 7u, 11u, 0xFFFFFFFFu}) {
        EXPECT_FALSE(UndoStoreLayerFormat(code).has_value()) << code;
    }
}

// Overwrites four bytes in place, so the length stays the same and at + 4 must lie within the
// store.
void Put32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
    StoreValue<std::uint32_t>(bytes.data() + at, value, ByteOrder::LittleEndian);
}

TEST(UndoStoreFileTest, DamagedOrUnsuitableStoresAreRefused) {
    const std::vector<std::uint8_t> good = Written(MakeHistory());

    const std::size_t firstRecord = 44;
    // Skips the added record (144 + 4652) and the deletion (144 + 4652 + 524), which puts the
    // merge at byte 10,160.
    const std::size_t mergeRecord = 44 + (144 + 4652) + (144 + 4652 + 524);
    // The merge's first tile entry is its pre-target tile in slot 2: the rectangle's four 32-bit
    // edges come first, the slot follows at byte 16.
    const std::size_t mergePreTile = mergeRecord + 144;  // the A list comes first
    struct Damage {
        const char* name;
        std::size_t at;
        std::uint32_t value;
    };
    // Each entry changes one 32-bit field of an otherwise good store. The two huge list counts are
    // chosen to wrap: 0x40000000 entries of 24 bytes and 0x20000000 ids of 8 bytes both come to 0
    // in 32 bits, so a size check done in 32 bits would let them through. Slot 0 is the one the
    // merge's post-target tile already holds, and slot 3 is the first one past the used count.
    const std::vector<Damage> damages = {
        {"magic", 0, 0xABBADABB},
        {"version 3", 4, 3},
        {"version 5", 4, 5},
        {"width", 8, 301},
        {"height below the page", 12, 199},
        {"pixel format of another page", 16, 9},
        {"unknown pixel format", 16, 12},
        {"tile width", 20, 128},
        {"tile height", 24, 512},
        {"undone count above the records", 28, 6},
        {"record count beyond the file", 36, 0x7FFFFFFF},
        {"record bytes", 40, 12},
        {"tile count beyond the file", firstRecord + 8, 0x40000000},
        {"id count beyond the file", firstRecord + 24, 0x20000000},
        {"kind 0", firstRecord + 32, 0},
        {"kind beyond the last", firstRecord + 32, 44},
        {"slot at the used count", mergePreTile + 16, 3},
        {"slot taken twice", mergePreTile + 16, 0},
        {"tile not aligned", mergePreTile, 255},
        {"tile outside the page", mergePreTile, 512},
        {"tile of the wrong size", mergePreTile + 8, 500},
    };
    for (const Damage& d : damages) {
        // A fresh copy for each case, so one damage cannot hide another.
        std::vector<std::uint8_t> bytes = good;
        Put32(bytes, d.at, d.value);
        UndoStoreContents read;
        std::vector<std::uint8_t> pool;
        EXPECT_THROW(ReadBytes(bytes, read, pool), TamborelleImportException) << d.name;
    }
    // Truncated anywhere, or with bytes left over: refused or failed, never read past.
    for (std::size_t size :
         {std::size_t{10}, std::size_t{44}, std::size_t{200}, mergeRecord + 100, good.size() - 1}) {
        std::vector<std::uint8_t> bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(size));
        UndoStoreContents read;
        std::vector<std::uint8_t> pool;
        // The cuts fall inside the header, right after it, 12 bytes into the first stored layer,
        // inside the merge's fixed part and one byte before the end. Either exception type counts,
        // since a cut may show as a failed check or as a read that runs out of data.
        bool refused = false;
        try {
            ReadBytes(bytes, read, pool);
        } catch (const TamborelleImportException&) {
            refused = true;
        } catch (const PlatformError&) {
            refused = true;
        }
        EXPECT_TRUE(refused) << size;
    }
    std::vector<std::uint8_t> longer = good;
    longer.push_back(0);
    UndoStoreContents read;
    std::vector<std::uint8_t> pool;
    // Unlike a cut, a surplus byte must be refused by the import exception itself.
    EXPECT_THROW(ReadBytes(longer, read, pool), TamborelleImportException);
}

// Stores of the older layouts, from the seed files: version 2 (with a stored layer
// and a merge whose single tile list belongs to the survivor) and version 0.
TEST(UndoStoreFileTest, LegacyLayoutsAreRead) {
    struct Legacy {
        const char* file;
        std::size_t records;
    };
    // Both seeds are read against the default page, so they have to match its geometry and format.
    // The record count also selects the checks below: two means version 2.
    for (const Legacy& legacy : {Legacy{"version2.udo", 2}, Legacy{"version0.udo", 1}}) {
        std::ifstream in(TestDataDir() / "fuzz" / "UndoStoreFuzz" / legacy.file, std::ios::binary);
        ASSERT_TRUE(in) << legacy.file;
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
        UndoStoreContents read;
        std::vector<std::uint8_t> pool;
        ASSERT_EQ(ReadBytes(bytes, read, pool), UndoStoreFile::ReadResult::Read) << legacy.file;
        ASSERT_EQ(read.records.size(), legacy.records) << legacy.file;
        if (legacy.records == 2) {
            EXPECT_EQ(read.records[0].kind, UndoRecordKind::kMergeDown);
            // The single tile list of the old merge arrives as the post-target list, and the
            // pre-target list stays empty.
            EXPECT_EQ(read.records[0].postTargetTiles.size(), 1u);
            EXPECT_TRUE(read.records[0].preTargetTiles.empty());
            ASSERT_EQ(read.records[0].layers.size(), 1u);
            EXPECT_EQ(read.records[0].layers[0].record.LayerId, 4u);
            EXPECT_EQ(read.records[1].kind, UndoRecordKind::kBlendMode);
            EXPECT_EQ(read.records[1].blendMode, 3);
        } else {
            EXPECT_EQ(read.records[0].kind, UndoRecordKind::kLayerPixels);
            EXPECT_EQ(read.records[0].preTargetLayerId, 0u);
            EXPECT_EQ(read.records[0].preTargetTiles.size(), 1u);
        }
        // The pool started out zeroed, so a 5 here can only come from the seed's own pixels.
        EXPECT_EQ(pool[5], 5);
    }
}

}  // namespace
}  // namespace tamborelle::test
