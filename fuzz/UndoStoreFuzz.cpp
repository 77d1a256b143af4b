// Feeds arbitrary bytes to the undo store reader, with and without the tile
// pixels: it must never crash, read or write outside the pool, or allocate more
// than the bytes allow, and whatever it accepts fits its page and pool.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "undo/UndoStoreFile.h"

namespace {

void ReadOne(const uint8_t* data, size_t size, bool skipPixels) {
    tamborelle::UndoStoreExpectation page;
    page.width = 300;
    page.height = 200;
    page.layerFormat = tamborelle::GPUPixelFormat::RGBA8;
    page.poolSize = 8;
    static std::vector<std::uint8_t> pool(8 * 256 * 256 * 4);
    tamborelle::DataReader reader{std::span<const uint8_t>(data, size)};
    tamborelle::UndoStoreContents contents;
    try {
        if (tamborelle::UndoStoreFile::Read(reader, page, skipPixels, pool, contents) !=
            tamborelle::UndoStoreFile::ReadResult::Read) {
            return;
        }
    } catch (...) {
        return;  // refused
    }
    std::uint64_t tiles = 0;
    for (const tamborelle::StoredRecord& record : contents.records) {
        for (const auto* list : {&record.preTargetTiles, &record.postTargetTiles, &record.maskTiles}) {
            for (const tamborelle::StoredTile& tile : *list) {
                if (tile.slot >= contents.header.usedTileCount || tile.rect.left < 0 || tile.rect.top < 0 ||
                    tile.rect.left >= 300) {
                    std::abort();
                }
                ++tiles;
            }
        }
    }
    if (tiles != contents.header.usedTileCount || contents.header.undoneCount > contents.records.size()) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ReadOne(data, size, false);
    ReadOne(data, size, true);
    return 0;
}
