// Writing and reading the undo store's bytes, with every value of a read file
// checked before it sizes, indexes or loops over anything.
#include "undo/UndoStoreFile.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <tuple>

#include "core/files/TamborelleExceptions.h"
#include "undo/UndoRecord.h"

namespace tamborelle {

namespace {

// The stored form of an absent id: all 64 bits set, which is what kNoId (-1) becomes as an
// unsigned value.
constexpr std::uint64_t kNone = ~std::uint64_t{0};
// The part of a version 4 record that is there for each kind: 8 bytes of time, eight 32-bit words,
// twelve 64-bit ids and two 32-bit words for position and attribute, 8 + 32 + 96 + 8 = 144.
constexpr std::uint64_t kFixedBytes = 144;
// Four 32-bit edges and a 64-bit slot; the legacy entry has a 32-bit slot instead.
constexpr std::uint64_t kTileEntryBytes = 24;
constexpr std::uint64_t kLegacyTileEntryBytes = 20;
// The 59 counters of 8 bytes must agree with the version 4 layout in LayoutOf and with what
// WriteCounters emits, or the record size in the header no longer matches the bytes.
constexpr std::uint64_t kStoredLayerBytes = LayerRecord::kVersion3Bytes + 59 * 8;
constexpr std::uint64_t kStoredMaskBytes = StoredMask::kRecordBytes + 59 * 8;

// The layer-record and counter versions each store version holds.
struct VersionLayout {
    std::uint32_t layerRecordVersion;
    std::uint32_t counterCount;
};

// Read lets versions 0, 1, 2 and 4 through, so the default case stands for version 4.
VersionLayout LayoutOf(std::uint32_t version) {
    switch (version) {
        case 0:
            return {1, 16};
        case 1:
            return {2, 34};
        case 2:
            return {3, 56};
        default:
            return {3, 59};
    }
}

[[noreturn]] void Reject() {
    throw TamborelleImportException(TamborelleImportException::kCorruptFile);
}

// A failed check ends the whole read with an exception, so the code after it may rely on the
// condition.
void Require(bool condition) {
    if (!condition) {
        Reject();
    }
}

// NaN is handled apart because std::clamp would pass it through, its comparisons being false for
// NaN. A stored 1.5 becomes 1 and -0.2 becomes 0.
float StoredOpacity(float value) {
    return std::isnan(value) ? 1.0f : std::clamp(value, 0.0f, 1.0f);
}

// The position word and the one that follows it: the changed attribute for the
// attribute kinds, the position after the step for the others. Only the newer
// layout stores the opacity of a step on another layer in that word.
void ReadPositionAndAttribute(DataReader& reader, StoredRecord& record, bool otherOpacityIsStored) {
    // The first word fills both positions because an attribute step has no second one in the file.
    // A visibility step with the words 3 and 0 gives both positions 3 and visible false.
    record.preTargetPos = record.postTargetPos = reader.ReadUInt32();
    const bool opacity = record.kind == UndoRecordKind::kOpacity ||
                         (otherOpacityIsStored && record.kind == UndoRecordKind::kOpacityOther);
    if (opacity) {
        record.opacity = StoredOpacity(reader.ReadSingle());
    } else if (record.kind == UndoRecordKind::kVisibility) {
        record.visible = reader.ReadUInt32() == 1;
    } else if (record.kind == UndoRecordKind::kBlendMode) {
        record.blendMode = static_cast<std::int32_t>(reader.ReadUInt32());
    } else {
        record.postTargetPos = reader.ReadUInt32();
    }
}

void WriteCounters(DataWriter& writer, const StoredEditCounters& counters) {
    for (std::uint64_t value : counters) {
        writer.WriteUInt64(value);
    }
}

// count must not exceed the array's length. Counters that an older version lacks stay zero:
// version 1 fills the indices 0 to 33.
void ReadCounters(DataReader& reader, StoredEditCounters& counters, std::uint32_t count) {
    counters.fill(0);
    for (std::uint32_t i = 0; i < count; ++i) {
        counters[i] = reader.ReadUInt64();
    }
}

// The field order and widths are those ReadList expects and add up to kTileEntryBytes.
void WriteTiles(DataWriter& writer, const std::vector<StoredTile>& tiles) {
    for (const StoredTile& tile : tiles) {
        writer.WriteUInt32(static_cast<std::uint32_t>(tile.rect.left));
        writer.WriteUInt32(static_cast<std::uint32_t>(tile.rect.top));
        writer.WriteUInt32(static_cast<std::uint32_t>(tile.rect.right));
        writer.WriteUInt32(static_cast<std::uint32_t>(tile.rect.bottom));
        writer.WriteUInt64(tile.slot);
    }
}

// Checks of the tile entries of one read store.
class TileChecker {
  public:
    // One checker serves all records of a store, so a slot is tracked across lists and records. It
    // sizes its flags from usedTileCount, which must be read and bounded before, and it keeps
    // references, so header and page must outlive it.
    TileChecker(const UndoStoreHeader& header, const UndoStoreExpectation& page)
        : header_(header), page_(page), slotTaken_(header.usedTileCount, false) {}

    // Reads count entries of entryBytes into tiles; tile width is the layer's or the mask's.
    void ReadList(DataReader& reader, std::uint64_t count, std::uint64_t entryBytes, std::int32_t tileWidth,
                  std::int32_t kind, std::vector<StoredTile>& tiles) {
        // Dividing the bytes left avoids an overflowing product and bounds the reserve below: 10
        // entries of 24 bytes need 240, and with 239 left the quotient is 9, so the list is
        // refused.
        Require(count <= reader.UnconsumedBufferLength() / entryBytes);
        tiles.reserve(static_cast<std::size_t>(count));
        // Positions are unique within one list only; another list or record may hold the same
        // tile, in a different slot.
        std::set<std::tuple<std::int32_t, std::int32_t>> seen;
        for (std::uint64_t i = 0; i < count; ++i) {
            const std::uint32_t left = reader.ReadUInt32();
            const std::uint32_t top = reader.ReadUInt32();
            const std::uint32_t right = reader.ReadUInt32();
            const std::uint32_t bottom = reader.ReadUInt32();
            const std::uint64_t slot =
                entryBytes == kTileEntryBytes ? reader.ReadUInt64() : reader.ReadUInt32();
            // Both divisors must be nonzero for the remainders below; Read checks the page's tile
            // size before it makes the checker.
            const auto tw = static_cast<std::uint32_t>(tileWidth);
            const std::uint32_t th = page_.tileHeight;
            // Whole, aligned tiles that start inside the stored page.
            Require(left % tw == 0 && top % th == 0 && left < header_.width && top < header_.height);
            // A tile may reach past the page's edge as long as it starts inside: with tiles 256
            // wide and a stored width of 1000, left 768 and right 1024 pass.
            Require(right == left + tw && bottom == top + th);
            // The range test comes first because it guards the index into slotTaken_.
            Require(slot < slotTaken_.size() && !slotTaken_[slot]);
            Require(seen.emplace(static_cast<std::int32_t>(left), static_cast<std::int32_t>(top)).second);
            slotTaken_[slot] = true;
            ++entries_;
            tiles.push_back({{static_cast<std::int32_t>(left), static_cast<std::int32_t>(top),
                              static_cast<std::int32_t>(right), static_cast<std::int32_t>(bottom)},
                             slot});
        }
        (void)kind;
    }

    // Every used slot must be held by exactly one entry.
    void Finish() const { Require(entries_ == header_.usedTileCount); }

  private:
    const UndoStoreHeader& header_;
    const UndoStoreExpectation& page_;
    std::vector<bool> slotTaken_;
    // Since ReadList refuses a slot already taken, a count equal to usedTileCount proves that none
    // is left over. With 3 used slots and entries for 0 and 2 alone, the count is 2 and Finish
    // rejects the store.
    std::uint64_t entries_ = 0;
};

// The count is held against the bytes left before it sizes the vector, 8 bytes for each id.
void ReadIds(DataReader& reader, std::uint64_t count, std::vector<std::uint64_t>& ids) {
    Require(count <= reader.UnconsumedBufferLength() / 8);
    ids.resize(static_cast<std::size_t>(count));
    for (std::uint64_t& id : ids) {
        id = reader.ReadUInt64();
    }
}

// The file holds no count of layers and no mask flag; both follow from the record's kind, ids and
// place in the history. The removed ids must therefore be read before this, as a visible merge
// stores one layer for each.
void ReadStoredObjects(DataReader& reader, StoredRecord& record, std::uint64_t position,
                       std::uint64_t undoneCount, std::uint32_t version) {
    const VersionLayout layout = LayoutOf(version);
    const std::uint64_t layers = StoredLayerCount(record, position, undoneCount);
    // A lower bound per layer is enough, since the counters come on top of it: it keeps a false
    // count from sizing the vector far beyond the file.
    Require(layers <= reader.UnconsumedBufferLength() / LayerRecord::kVersion2Bytes);
    record.layers.resize(static_cast<std::size_t>(layers));
    for (StoredLayer& layer : record.layers) {
        layer.record.Read(reader, layout.layerRecordVersion);
        ReadCounters(reader, layer.counters, layout.counterCount);
    }
    if (version == 4 && StoresMask(record, position, undoneCount)) {
        StoredMask mask;
        reader.ReadBytes(mask.record);
        ReadCounters(reader, mask.counters, layout.counterCount);
        record.mask = mask;
    }
}

// Takes the fields in exactly the order Write puts them. The list lengths stand at the front and
// are kept until the lists follow, after the ids and the position.
void ReadCurrentRecord(DataReader& reader, TileChecker& tiles, const UndoStoreExpectation& page,
                       StoredRecord& record, std::uint64_t position, std::uint64_t undoneCount) {
    record.timeStamp = reader.ReadUInt64();
    const std::uint32_t countA = reader.ReadUInt32();
    const std::uint32_t countB = reader.ReadUInt32();
    // Write puts a zero in this word; it is read only to step over it.
    reader.ReadUInt32();
    const std::uint32_t countC = reader.ReadUInt32();
    const std::uint32_t countD = reader.ReadUInt32();
    const std::uint32_t countE = reader.ReadUInt32();
    record.kind = KindFromValue(static_cast<std::int32_t>(reader.ReadUInt32()));
    record.editKind = static_cast<std::int32_t>(reader.ReadUInt32());
    // Checked before anything depends on the kind, which decides the meaning of the attribute word
    // and the number of stored layers.
    Require(KindValue(record.kind) >= 1 && KindValue(record.kind) <= KindValue(UndoRecordKind::kLast));
    record.preTargetLayerId = reader.ReadUInt64();
    record.postTargetLayerId = reader.ReadUInt64();
    record.targetLayerId = reader.ReadUInt64();
    // Steps over the three 64-bit words that Write fills with kNone.
    reader.Skip(24);
    record.preMaskId = reader.ReadUInt64();
    record.postMaskId = reader.ReadUInt64();
    record.targetMaskId = reader.ReadUInt64();
    for (std::uint64_t& id : record.spareIds) {
        id = reader.ReadUInt64();
    }
    ReadPositionAndAttribute(reader, record, true);
    const auto tw = static_cast<std::int32_t>(page.tileWidth);
    tiles.ReadList(reader, countA, kTileEntryBytes, tw, 0, record.preTargetTiles);
    tiles.ReadList(reader, countB, kTileEntryBytes, tw, 0, record.postTargetTiles);
    // A mask tile is four layer tiles wide and equally high: with a tile width of 256 a left edge
    // of 1024 is aligned and one of 256 is refused.
    tiles.ReadList(reader, countC, kTileEntryBytes, 4 * tw, 2, record.maskTiles);
    ReadIds(reader, countD, record.otherLayerListIds);
    ReadIds(reader, countE, record.removedLayerIds);
    ReadStoredObjects(reader, record, position, undoneCount, 4);
}

// Reads versions 0 to 2, which have a single tile list and no masks. Version 0 holds just the
// time, the tile count and the tiles, so kind, edit kind and layer ids get fixed values.
void ReadLegacyRecord(DataReader& reader, TileChecker& tiles, const UndoStoreExpectation& page,
                      std::uint32_t version, StoredRecord& record, std::uint64_t position,
                      std::uint64_t undoneCount) {
    record.timeStamp = reader.ReadUInt64();
    const std::uint32_t tileCount = reader.ReadUInt32();
    std::uint32_t countD = 0;
    std::uint32_t countE = 0;
    if (version == 0) {
        record.kind = UndoRecordKind::kLayerPixels;
        record.editKind = 1;
        record.preTargetLayerId = record.postTargetLayerId = record.targetLayerId = 0;
    } else {
        countD = reader.ReadUInt32();
        countE = reader.ReadUInt32();
        record.kind = KindFromValue(static_cast<std::int32_t>(reader.ReadUInt32()));
        record.editKind = static_cast<std::int32_t>(reader.ReadUInt32());
        Require(KindValue(record.kind) >= 1 && KindValue(record.kind) <= KindValue(UndoRecordKind::kLast));
        record.preTargetLayerId = reader.ReadUInt64();
        record.postTargetLayerId = reader.ReadUInt64();
        record.targetLayerId = reader.ReadUInt64();
        ReadPositionAndAttribute(reader, record, false);
    }
    // The single list of a merge belongs to the layer after the step, that of the other kinds to
    // the layer before it.
    const bool merge = record.kind == UndoRecordKind::kMergeDown || record.kind == UndoRecordKind::kMergeUp ||
                       record.kind == UndoRecordKind::kMergeVisible;
    tiles.ReadList(reader, tileCount, kLegacyTileEntryBytes, static_cast<std::int32_t>(page.tileWidth), 0,
                   merge ? record.postTargetTiles : record.preTargetTiles);
    if (version != 0) {
        ReadIds(reader, countD, record.otherLayerListIds);
        ReadIds(reader, countE, record.removedLayerIds);
        ReadStoredObjects(reader, record, position, undoneCount, version);
    }
}

}  // namespace

// Formats other than RGBA16 and RGBAHalf share code 8, which UndoStoreLayerFormat turns back into
// RGBA8, so the two switches must change together.
std::uint32_t UndoStoreFormatCode(GPUPixelFormat layerFormat) {
    if (layerFormat == GPUPixelFormat::RGBA16) {
        return 9;
    }
    if (layerFormat == GPUPixelFormat::RGBAHalf) {
        return 10;
    }
    return 8;
}

std::optional<GPUPixelFormat> UndoStoreLayerFormat(std::uint32_t code) {
    switch (code) {
        case 8:
            return GPUPixelFormat::RGBA8;
        case 9:
            return GPUPixelFormat::RGBA16;
        case 10:
            return GPUPixelFormat::RGBAHalf;
        default:
            return std::nullopt;
    }
}

// The id is the first 8 bytes of the raw mask record, little-endian whatever the machine.
std::uint64_t StoredMask::MaskId() const {
    return LoadValue<std::uint64_t>(record.data(), ByteOrder::LittleEndian);
}

// Stands in for a mask that the layout demands but the record lacks; MaskId then returns kNone.
StoredMask StoredMask::Absent() {
    StoredMask mask;
    StoreValue<std::uint64_t>(mask.record.data(), kNone, ByteOrder::LittleEndian);
    return mask;
}

// Undone steps come first in the history, at positions below undoneCount. An undone step stores
// the layer it had added, a done step the layers it took away. With undoneCount 2, an added layer
// is stored at position 1 but not at 2, and a deleted one at 2 but not at 1. Size, writing and
// reading all use this rule, so changing it changes the file format.
std::uint64_t StoredLayerCount(const StoredRecord& record, std::uint64_t position,
                               std::uint64_t undoneCount) {
    const UndoRecordKind kind = record.kind;
    if (position < undoneCount) {
        return UndoRecord::IsAddKind(kind) ? 1 : 0;
    }
    if (kind == UndoRecordKind::kMergeVisible) {
        return record.removedLayerIds.size();
    }
    return kind == UndoRecordKind::kLayerDeleted || kind == UndoRecordKind::kMergeDown ||
                   kind == UndoRecordKind::kMergeUp
               ? 1
               : 0;
}

// An undone step needs its mask from after the step, a done one its mask from before, and only if
// the step changed the mask. With no mask before and mask 7 after, the answer is true while undone
// and false once done.
bool StoresMask(const StoredRecord& record, std::uint64_t position, std::uint64_t undoneCount) {
    if (position < undoneCount) {
        return record.postMaskId != kNone && record.postMaskId != record.preMaskId;
    }
    return record.preMaskId != kNone && record.preMaskId != record.postMaskId;
}

// Must count exactly what Write emits, because Read compares the sum with the bytes it consumed. A
// pixel step with two tiles, no listed ids and no mask change takes 144 + 48 = 192 bytes.
std::uint64_t UndoStoreFile::RecordBytes(const StoredRecord& record, std::uint64_t position,
                                         std::uint64_t undoneCount) {
    const std::uint64_t tiles =
        record.preTargetTiles.size() + record.postTargetTiles.size() + record.maskTiles.size();
    const std::uint64_t ids = record.otherLayerListIds.size() + record.removedLayerIds.size();
    return kFixedBytes + kTileEntryBytes * tiles + 8 * ids +
           kStoredLayerBytes * StoredLayerCount(record, position, undoneCount) +
           (StoresMask(record, position, undoneCount) ? kStoredMaskBytes : 0);
}

// header is a copy, as magic, version, record count and record size are set here whatever the
// caller put in them. The other fields must be right on entry, above all undoneCount, which
// decides what each record stores.
void UndoStoreFile::Write(DataWriter& writer, UndoStoreHeader header,
                          const std::vector<StoredRecord>& records,
                          std::span<const std::uint8_t> tilePixels) {
    // The sizes are summed in 64 bits before any byte goes out, so a history that is too large
    // throws with nothing written.
    std::uint64_t recordBytes = 0;
    for (std::uint64_t i = 0; i < records.size(); ++i) {
        recordBytes += RecordBytes(records[i], i, header.undoneCount);
    }
    header.magic = UndoStoreHeader::kMagic;
    header.version = UndoStoreHeader::kCurrentVersion;
    header.recordCount = static_cast<std::uint32_t>(records.size());
    // The field is 32 bits wide; a history that large cannot be described.
    if (recordBytes > 0xFFFFFFFFu) {
        throw TamborelleImportException(TamborelleImportException::kCorruptFile);
    }
    header.recordBytes = static_cast<std::uint32_t>(recordBytes);
    // Eleven 32-bit words in the order Read takes them; the older versions have no recordBytes.
    for (std::uint32_t field : {header.magic, header.version, header.width, header.height, header.formatCode,
                                header.tileWidth, header.tileHeight, header.undoneCount, header.usedTileCount,
                                header.recordCount, header.recordBytes}) {
        writer.WriteUInt32(field);
    }
    for (std::uint64_t i = 0; i < records.size(); ++i) {
        const StoredRecord& record = records[i];
        writer.WriteInt64(static_cast<std::int64_t>(record.timeStamp));
        writer.WriteUInt32(static_cast<std::uint32_t>(record.preTargetTiles.size()));
        writer.WriteUInt32(static_cast<std::uint32_t>(record.postTargetTiles.size()));
        writer.WriteUInt32(0);
        writer.WriteUInt32(static_cast<std::uint32_t>(record.maskTiles.size()));
        writer.WriteUInt32(static_cast<std::uint32_t>(record.otherLayerListIds.size()));
        writer.WriteUInt32(static_cast<std::uint32_t>(record.removedLayerIds.size()));
        writer.WriteUInt32(static_cast<std::uint32_t>(record.kind));
        writer.WriteUInt32(static_cast<std::uint32_t>(record.editKind));
        writer.WriteUInt64(record.preTargetLayerId);
        writer.WriteUInt64(record.postTargetLayerId);
        writer.WriteUInt64(record.targetLayerId);
        for (int r = 0; r < 3; ++r) {
            writer.WriteUInt64(kNone);
        }
        writer.WriteUInt64(record.preMaskId);
        writer.WriteUInt64(record.postMaskId);
        writer.WriteUInt64(record.targetMaskId);
        for (std::uint64_t id : record.spareIds) {
            writer.WriteUInt64(id);
        }
        writer.WriteUInt32(static_cast<std::uint32_t>(record.preTargetPos));
        // Each branch writes one 32-bit word, which keeps the fixed part at 144 bytes. The
        // attribute kinds here must match those in ReadPositionAndAttribute.
        switch (record.kind) {
            case UndoRecordKind::kOpacity:
            case UndoRecordKind::kOpacityOther:
                writer.WriteSingle(record.opacity);
                break;
            case UndoRecordKind::kVisibility:
                writer.WriteUInt32(record.visible ? 1 : 0);
                break;
            case UndoRecordKind::kBlendMode:
                writer.WriteUInt32(static_cast<std::uint32_t>(record.blendMode));
                break;
            default:
                writer.WriteUInt32(static_cast<std::uint32_t>(record.postTargetPos));
                break;
        }
        WriteTiles(writer, record.preTargetTiles);
        WriteTiles(writer, record.postTargetTiles);
        WriteTiles(writer, record.maskTiles);
        for (std::uint64_t id : record.otherLayerListIds) {
            writer.WriteUInt64(id);
        }
        for (std::uint64_t id : record.removedLayerIds) {
            writer.WriteUInt64(id);
        }
        const std::uint64_t layers = StoredLayerCount(record, i, header.undoneCount);
        for (std::uint64_t l = 0; l < layers; ++l) {
            // The reader derives the number of layers by itself, so a missing one is filled with a
            // default entry to keep the following bytes in place.
            const StoredLayer absent;
            const StoredLayer& layer = l < record.layers.size() ? record.layers[l] : absent;
            layer.record.Write(writer);
            WriteCounters(writer, layer.counters);
        }
        if (StoresMask(record, i, header.undoneCount)) {
            const StoredMask mask = record.mask ? *record.mask : StoredMask::Absent();
            writer.WriteBytes(mask.record);
            WriteCounters(writer, mask.counters);
        }
    }
    // The pixels must cover exactly usedTileCount tiles, as Read refuses any other length when it
    // loads them.
    writer.WriteBytes(tilePixels);
}

// Fills contents from the store and, unless told to skip them, copies the tile pixels into
// poolPixels as the last step, so a rejected record leaves the pool untouched. contents is cleared
// first and may be partly filled after an exception or TooManyTiles.
UndoStoreFile::ReadResult UndoStoreFile::Read(DataReader& reader, const UndoStoreExpectation& page,
                                              bool skipTilePixels, std::span<std::uint8_t> poolPixels,
                                              UndoStoreContents& contents) {
    reader.SetByteOrder(ByteOrder::LittleEndian);
    contents = {};
    UndoStoreHeader& header = contents.header;
    // Taken before the first read, so that the bytes used by the records can be worked out at the
    // end.
    const std::uint64_t fileBytes = reader.UnconsumedBufferLength();
    header.magic = reader.ReadUInt32();
    Require(header.magic == UndoStoreHeader::kMagic);
    header.version = reader.ReadUInt32();
    Require(header.version <= 2 || header.version == 4);
    reader.SetUnicodeEncoding(header.version >= 1 ? UnicodeEncoding::Utf16LE : UnicodeEncoding::Utf8);
    header.width = reader.ReadUInt32();
    Require(header.width == page.width);
    header.height = reader.ReadUInt32();
    // The width must match but the stored page may be taller; tile positions are then checked
    // against the stored height, not the page's.
    Require(header.height >= page.height);
    header.formatCode = reader.ReadUInt32();
    // The pool holds pixels of the page's own format; a store of any other is of no use.
    Require(header.formatCode == UndoStoreFormatCode(page.layerFormat));
    header.tileWidth = reader.ReadUInt32();
    Require(header.tileWidth == page.tileWidth && header.tileWidth > 0);
    header.tileHeight = reader.ReadUInt32();
    Require(header.tileHeight == page.tileHeight && header.tileHeight > 0);
    header.undoneCount = reader.ReadUInt32();
    header.usedTileCount = reader.ReadUInt32();
    // Reported as a result, not thrown as corruption, and tested before the count sizes the
    // checker's flags.
    if (header.usedTileCount > page.poolSize) {
        return ReadResult::TooManyTiles;
    }
    header.recordCount = reader.ReadUInt32();
    Require(header.undoneCount <= header.recordCount);
    const bool current = header.version == 4;
    if (current) {
        header.recordBytes = reader.ReadUInt32();
    }
    const std::uint64_t headerBytes = current ? UndoStoreHeader::kBytes : UndoStoreHeader::kLegacyBytes;
    // The smallest record of each version bounds recordCount before it sizes the vector: 12 bytes
    // for version 0 are the time and tile count, 60 for versions 1 and 2 add two list lengths,
    // kind, edit kind, three ids and two words.
    const std::uint64_t minimumRecord = current ? kFixedBytes : header.version == 0 ? 12 : 60;
    Require(header.recordCount <= reader.UnconsumedBufferLength() / minimumRecord);

    const std::uint64_t bytesPerPixel = GPUPixelFormatBitsPerPixel(page.layerFormat) / 8;
    // The first factor is widened so that the whole product is computed in 64 bits: 3 tiles of 256
    // by 256 at 4 bytes a pixel take 786432 bytes.
    const std::uint64_t pixelBytes =
        std::uint64_t{header.usedTileCount} * header.tileWidth * header.tileHeight * bytesPerPixel;

    TileChecker tiles(header, page);
    contents.records.resize(header.recordCount);
    for (std::uint64_t i = 0; i < header.recordCount; ++i) {
        if (current) {
            ReadCurrentRecord(reader, tiles, page, contents.records[i], i, header.undoneCount);
        } else {
            ReadLegacyRecord(reader, tiles, page, header.version, contents.records[i], i, header.undoneCount);
        }
    }
    tiles.Finish();
    // What is gone from the file, less the header, is the records' share. Only version 4 states
    // that size, so only there is it compared.
    const std::uint64_t consumedRecords = fileBytes - reader.UnconsumedBufferLength() - headerBytes;
    if (current) {
        Require(consumedRecords == header.recordBytes);
    }
    // Skipping leaves the pixels unread and their length unchecked, while the records have passed
    // the same checks either way.
    if (!skipTilePixels) {
        // Exactly the used slots' pixels follow the records.
        Require(reader.UnconsumedBufferLength() == pixelBytes);
        // Needed before first(), which requires that the span holds at least that many bytes.
        Require(pixelBytes <= poolPixels.size());
        reader.ReadBytes(poolPixels.first(static_cast<std::size_t>(pixelBytes)));
    }
    return ReadResult::Read;
}

}  // namespace tamborelle
