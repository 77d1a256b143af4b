// The byte layout of a page's undo store: a header, the records newest first
// with their tile entries, id lists and the layers and masks that only the
// history keeps alive, then the pixels of the used pool slots. Version 4 is
// written; versions 0, 1 and 2 are read as well. Every count, slot and size is
// checked against the file before it is used.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/files/DataReader.h"
#include "core/files/DataWriter.h"
#include "core/image/GPUPixelFormat.h"
#include "layers/LayerRecord.h"
#include "layers/TileRect.h"
#include "layers/UndoRecorder.h"

namespace tamborelle {

struct UndoStoreHeader {
    static constexpr std::uint32_t kMagic = 0xABBADABAu;
    static constexpr std::uint32_t kCurrentVersion = 4;
    static constexpr std::uint64_t kBytes = 44;
    static constexpr std::uint64_t kLegacyBytes = 40;

    std::uint32_t magic = kMagic;
    std::uint32_t version = kCurrentVersion;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t formatCode = 8;
    std::uint32_t tileWidth = 256;
    std::uint32_t tileHeight = 256;
    std::uint32_t undoneCount = 0;
    std::uint32_t usedTileCount = 0;
    std::uint32_t recordCount = 0;
    std::uint32_t recordBytes = 0;
};

// The code a layer format is stored as (8 for RGBA8 and every format other than RGBA16
// and RGBAHalf), and back (nothing for codes the reader refuses).
std::uint32_t UndoStoreFormatCode(GPUPixelFormat layerFormat);
std::optional<GPUPixelFormat> UndoStoreLayerFormat(std::uint32_t code);

using StoredEditCounters = std::array<std::uint64_t, 59>;

struct StoredTile {
    TileRect rect;
    std::uint64_t slot = 0;
};

struct StoredLayer {
    LayerRecord record{~std::uint64_t{0}, 0};
    StoredEditCounters counters{};
    bool Present() const { return record.LayerId != ~std::uint64_t{0}; }
};

struct StoredMask {
    static constexpr std::size_t kRecordBytes = 52;
    // The selection mask record as stored; its first eight bytes are the mask id.
    std::array<std::uint8_t, kRecordBytes> record{};
    StoredEditCounters counters{};
    std::uint64_t MaskId() const;
    static StoredMask Absent();
};

struct StoredRecord {
    std::uint64_t timeStamp = 0;
    UndoRecordKind kind = UndoRecordKind::kNone;
    std::int32_t editKind = 0;
    std::uint64_t preTargetLayerId = ~std::uint64_t{0};
    std::uint64_t postTargetLayerId = ~std::uint64_t{0};
    std::uint64_t targetLayerId = ~std::uint64_t{0};
    std::uint64_t preMaskId = ~std::uint64_t{0};
    std::uint64_t postMaskId = ~std::uint64_t{0};
    std::uint64_t targetMaskId = ~std::uint64_t{0};
    std::array<std::uint64_t, 3> spareIds{~std::uint64_t{0}, ~std::uint64_t{0}, ~std::uint64_t{0}};
    std::uint64_t preTargetPos = 0;
    std::uint64_t postTargetPos = 0;
    float opacity = 1.0f;
    bool visible = true;
    std::int32_t blendMode = 0;
    std::vector<StoredTile> preTargetTiles;
    std::vector<StoredTile> postTargetTiles;
    std::vector<StoredTile> maskTiles;
    std::vector<std::uint64_t> otherLayerListIds;
    std::vector<std::uint64_t> removedLayerIds;
    std::vector<StoredLayer> layers;
    std::optional<StoredMask> mask;
};

// How many layers, and whether a mask, a record at position (0 = newest) keeps in the store.
std::uint64_t StoredLayerCount(const StoredRecord& record, std::uint64_t position, std::uint64_t undoneCount);
bool StoresMask(const StoredRecord& record, std::uint64_t position, std::uint64_t undoneCount);

struct UndoStoreContents {
    UndoStoreHeader header;
    std::vector<StoredRecord> records;  // newest first
};

// What the page expects of its store.
struct UndoStoreExpectation {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    GPUPixelFormat layerFormat = GPUPixelFormat::RGBA8;
    std::uint32_t tileWidth = 256;
    std::uint32_t tileHeight = 256;
    std::uint64_t poolSize = 0;
};

class UndoStoreFile {
  public:
    enum class ReadResult { Read, TooManyTiles };

    // Bytes of one version-4 record, stored objects included.
    static std::uint64_t RecordBytes(const StoredRecord& record, std::uint64_t position,
                                     std::uint64_t undoneCount);

    // Writes the header (its record bytes computed here), the records and the pixel rows.
    // The records' stored layers and masks must follow StoredLayerCount and StoresMask.
    static void Write(DataWriter& writer, UndoStoreHeader header, const std::vector<StoredRecord>& records,
                      std::span<const std::uint8_t> tilePixels);

    // Reads a whole store held by the reader. A store of another page geometry or format, or
    // whose counts, slots or sizes do not fit the file, raises TamborelleImportException 2;
    // reader failures raise PlatformError. A store with more used tiles than the pool
    // answers TooManyTiles with only the header read.
    // Unless skipTilePixels, the used slots' rows are read into the start of poolPixels.
    static ReadResult Read(DataReader& reader, const UndoStoreExpectation& page, bool skipTilePixels,
                           std::span<std::uint8_t> poolPixels, UndoStoreContents& contents);
};

}  // namespace tamborelle
