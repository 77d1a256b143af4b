// The history in memory turned into the undo store's records and back: pool
// compaction before a write, the stored layers and masks that only the history
// keeps alive, and the rebuilding of references after a read, where records
// whose objects cannot be had any more are dropped with everything beyond them.
#include <algorithm>
#include <chrono>
#include <iterator>
#include <list>
#include <unordered_map>
#include <unordered_set>

#include "core/files/DataReader.h"
#include "core/files/DataWriter.h"
#include "core/files/TamborelleExceptions.h"
#include "layers/LayerStack.h"
#include "layers/PixelLayer.h"
#include "layers/SelectionMask.h"
#include "layers/VirtualCPUGPUImage.h"
#include "undo/UndoStoreFile.h"
#include "undo/UndoSupervisor.h"

namespace tamborelle {

namespace {

// All bits set, which is what -1 becomes in StoredId.
constexpr std::uint64_t kNoStoredMaskId = ~std::uint64_t{0};

// Ids are signed in memory and unsigned in the store. The casts keep the bits, so -1 becomes the
// largest 64-bit value and MemoryId turns it back into -1.
std::uint64_t StoredId(std::int64_t id) {
    return static_cast<std::uint64_t>(id);
}

std::int64_t MemoryId(std::uint64_t id) {
    return static_cast<std::int64_t>(id);
}

// A mask whose stored record does not tell its inverted flag (a store written
// before the flag was) takes it from the history: masks begin not inverted and
// only the invert steps toggle the flag, so it is set when an odd number of the
// applied ones (the undo side, from undone on) inverted that mask. That holds
// only while the history reaches back to the mask's first step, which the
// dropping of the oldest steps ends: newer stores tell the flag. The page's
// live selection keeps its own.
void RestoreInvertedFlags(const std::list<UndoRecord>& records, std::uint64_t undone,
                          const std::vector<UndoSupervisor::MaskRef>& loaded,
                          const UndoSupervisor::MaskRef& live) {
    // The live selection is left out of the table, so neither the counting nor the final loop
    // touches it.
    std::unordered_map<const SelectionMask*, bool> inverted;
    for (const UndoSupervisor::MaskRef& mask : loaded) {
        if (mask != live) {
            inverted.emplace(mask.get(), false);
        }
    }
    std::uint64_t position = 0;
    for (const UndoRecord& record : records) {
        // The position advances for each record, whatever its kind. With undone 1 and invert steps
        // of one mask at positions 0, 2, 3 and 5, the first is undone and three count, so the mask
        // ends up inverted.
        if (position++ >= undone && record.kind == UndoRecordKind::kSelectionInverted && record.preMask) {
            if (const auto it = inverted.find(record.preMask.get()); it != inverted.end()) {
                it->second = !it->second;
            }
        }
    }
    for (const UndoSupervisor::MaskRef& mask : loaded) {
        if (const auto it = inverted.find(mask.get()); it != inverted.end()) {
            std::lock_guard lock(mask->Mutex());
            mask->SetInverted(it->second);
        }
    }
}

// Whether the stored mask record tells the mask's inverted flag.
bool StoredInvertedFlagTold(const StoredMask& stored) {
    DataReader reader(std::span<const std::uint8_t>(stored.record));
    reader.SetByteOrder(ByteOrder::LittleEndian);
    SelectionMaskRecord record;
    record.Read(reader);
    // StoreMask writes 1 or 2 here; 0 means that the record does not tell.
    return record.storedInverted != 0;
}

StoredLayer StoreLayer(const UndoSupervisor::LayerRef& layer) {
    StoredLayer stored;
    // A null layer leaves the entry at its defaults, so it still takes its place in the record's
    // list.
    if (layer) {
        layer->GetLayerRecord(stored.record);
        std::lock_guard lock(layer->Mutex());
        stored.counters = layer->Statistics().counters;
    }
    return stored;
}

StoredMask StoreMask(const UndoSupervisor::MaskRef& mask) {
    if (!mask) {
        return StoredMask::Absent();
    }
    SelectionMaskRecord record;
    mask->GetRecord(record);
    {
        std::lock_guard lock(mask->Mutex());
        // 2 stands for inverted and 1 for not inverted, which leaves 0 for stores that do not
        // tell.
        record.storedInverted = mask->IsInverted() ? 2 : 1;
    }
    DataWriter writer;
    writer.SetByteOrder(ByteOrder::LittleEndian);
    record.Write(writer);
    StoredMask stored;
    const auto bytes = writer.Buffer();
    // The stored record has a fixed size: shorter output leaves the remaining bytes at their
    // initial values, and longer output is cut off.
    std::copy_n(bytes.begin(), std::min<std::size_t>(bytes.size(), stored.record.size()),
                stored.record.begin());
    std::lock_guard lock(mask->Mutex());
    stored.counters = mask->Statistics().counters;
    return stored;
}

// The fields a record and its stored form share, one way or the other; ids are
// converted between their memory and stored forms by id.
template <typename From, typename To, typename IdConversion>
void CopyRecordFields(const From& from, To& to, IdConversion id) {
    // The sequence is not among these fields, because ReadRecords numbers the records anew. Tiles,
    // id lists and object references are handled by the callers.
    to.timeStamp = from.timeStamp;
    to.kind = from.kind;
    to.editKind = from.editKind;
    to.preTargetLayerId = id(from.preTargetLayerId);
    to.postTargetLayerId = id(from.postTargetLayerId);
    to.targetLayerId = id(from.targetLayerId);
    to.preMaskId = id(from.preMaskId);
    to.postMaskId = id(from.postMaskId);
    to.targetMaskId = id(from.targetMaskId);
    for (std::size_t s = 0; s < std::size(to.spareIds); ++s) {
        to.spareIds[s] = id(from.spareIds[s]);
    }
    to.preTargetPos = from.preTargetPos;
    to.postTargetPos = from.postTargetPos;
    to.opacity = from.opacity;
    to.visible = from.visible;
    to.blendMode = from.blendMode;
}

// Whether a referenced object's pixels can still be had: from a file it is attached
// to, or because it never held any (a blank image needs no file).
bool ImageUsable(const std::shared_ptr<VirtualCPUGPUImage>& image) {
    // The resolved state is known because the stored objects' backing files are resolved, with
    // waiting, as they are read.
    return image && (image->IsBlank() || image->HasResolvedBackingFile());
}

}  // namespace

void UndoSupervisor::CompactTilePool() {
    // WriteStore calls this with the mutex already held, so the mutex has to allow being locked
    // again by the same thread.
    std::lock_guard lock(mutex);
    pool.Compact();
}

std::span<const std::uint8_t> UndoSupervisor::WriteStore(DataWriter& writer) {
    std::lock_guard lock(mutex);
    // Compaction comes before the slot numbers are looked up and the pixels are taken: the stored
    // slots must match the run of used slots that goes into the file.
    CompactTilePool();
    const std::uint64_t used = pool.UsedCount();
    const std::uint64_t undone = undoneCount;

    std::vector<StoredRecord> stored;
    stored.reserve(records.size());
    std::uint64_t position = 0;
    for (const UndoRecord& record : records) {
        StoredRecord& out = stored.emplace_back();
        CopyRecordFields(record, out, StoredId);
        // A tile without a pool entry holds no pixels; it is left out of the stored list,
        // so the store's sizes and slots stay consistent.
        const auto tiles = [&](const std::vector<TileRect>& list, std::int32_t kind, std::int64_t owner,
                               std::vector<StoredTile>& into) {
            for (const TileRect& tile : list) {
                const auto found =
                    pool.Map().find(UndoTilePool::Key(0, record.sequence, StoredId(owner), kind, tile));
                if (found != pool.Map().end()) {
                    into.push_back({tile, found->second});
                }
            }
        };
        // The owner differs by list: the layer before the step, the layer after it, or the target
        // mask. Tiles filed under another owner's id are not found and so not stored.
        tiles(record.preTargetTiles, kUndoTileLayer, record.preTargetLayerId, out.preTargetTiles);
        tiles(record.postTargetTiles, kUndoTileLayer, record.postTargetLayerId, out.postTargetTiles);
        tiles(record.maskTiles, kUndoTileMask, record.targetMaskId, out.maskTiles);
        out.otherLayerListIds = record.otherLayerListIds;
        out.removedLayerIds = record.removedLayerIds;

        // Each side stores what it alone may keep alive: a redo step the layer or mask it would
        // put in, an undo step the one it took out.
        const bool redoSide = position < undone;
        const std::uint64_t layerCount = StoredLayerCount(out, position, undone);
        if (layerCount > 0) {
            if (redoSide) {
                out.layers.push_back(StoreLayer(record.postTargetLayer));
            } else if (record.kind == UndoRecordKind::kMergeVisible) {
                for (std::uint64_t l = 0; l < layerCount; ++l) {
                    // The list is filled up to the expected count even if the record holds fewer
                    // layers; the missing ones become empty entries.
                    out.layers.push_back(
                        StoreLayer(l < record.removedLayers.size() ? record.removedLayers[l] : LayerRef{}));
                }
            } else {
                out.layers.push_back(StoreLayer(record.targetLayer));
            }
        }
        if (StoresMask(out, position, undone)) {
            out.mask = StoreMask(redoSide ? record.postMask : record.preMask);
        }
        ++position;
    }

    UndoStoreHeader header;
    header.width = static_cast<std::uint32_t>(width);
    header.height = static_cast<std::uint32_t>(height);
    header.formatCode = UndoStoreFormatCode(layerFormat);
    header.tileWidth = UndoTilePool::kTileWidth;
    header.tileHeight = UndoTilePool::kTileHeight;
    header.undoneCount = static_cast<std::uint32_t>(undone);
    header.usedTileCount = static_cast<std::uint32_t>(used);
    UndoStoreFile::Write(writer, header, stored, {});

    // With no used tile the records are the whole file, which agrees with the 0 pixel bytes
    // LoadStore then expects.
    if (used == 0) {
        return {};
    }
    const std::span<std::uint8_t> pixels = pool.SlotBytes(used);
    // The file holds the rows without padding, exactly as many as the slots take.
    if (pixels.size() != used * pool.SlotByteSize()) {
        // Thrown before anything is written to the new file, so the commit is not reached and the
        // old store stays.
        throw TamborelleImportException(TamborelleImportException::kCorruptFile);
    }
    // This is a view into the pool's slots, not a copy.
    return pixels;
}

// Rebuilds one layer from its stored record. An absent entry gives null with usable set. A layer
// whose pixels are lost is still returned, with usable cleared: ResolveLoadedRecords treats a null
// reference as usable, so returning null would hide the loss and keep the record.
UndoSupervisor::LayerRef UndoSupervisor::ReadStoredLayer(const StoredLayer& stored, std::uint32_t version,
                                                         bool& usable) {
    (void)version;  // the store reader has read each version's own record layout
    usable = true;
    if (!stored.Present()) {
        return nullptr;
    }
    const LayerRecord& record = stored.record;
    LayerRef layer;
    if (record.IsSaved) {
        layer = PixelLayer::CreateFromRecord(pageId, width, height, layerFormat, colorSpace, record,
                                             storeFolder, gpuResources);
        std::lock_guard lock(layer->Mutex());
        if (layer->Image()) {
            // Waits for the file here, since ImageUsable later asks whether it has been resolved.
            layer->Image()->BlockingResolveBackingFile();
        }
    } else {
        layer = PixelLayer::Create(pageId, width, height, layerFormat, colorSpace, record, storeFolder,
                                   gpuResources);
        // Pixels that were never saved are gone; only a layer that held none is whole.
        usable = record.IsBlank;
    }
    std::lock_guard lock(layer->Mutex());
    // The counters come from the store, so the rebuilt layer does not start counting again from
    // its creation.
    layer->SetEditCounters(stored.counters);
    return layer;
}

UndoSupervisor::MaskRef UndoSupervisor::ReadStoredMask(const StoredMask& stored, std::uint32_t version,
                                                       bool& usable) {
    (void)version;
    usable = true;
    if (stored.MaskId() == kNoStoredMaskId) {
        return nullptr;
    }
    DataReader reader(std::span<const std::uint8_t>(stored.record));
    reader.SetByteOrder(ByteOrder::LittleEndian);
    SelectionMaskRecord written;
    written.Read(reader);
    MaskRef mask;
    const auto page = static_cast<std::uint32_t>(pageId);
    // The stored record is adapted to this page before opening. Whether there is a file is decided
    // from the adapted record, the inverted flag below from the one that was written.
    const SelectionMaskRecord record =
        SelectionMask::RecordForOpening(written, storeFolder, page, width, height, maskFormat);
    if (record.backingFileCurrent) {
        mask =
            SelectionMask::CreateOrLoad(page, width, height, maskFormat, record, storeFolder, gpuResources);
        std::lock_guard lock(mask->Mutex());
        if (mask->MaskImage()) {
            mask->MaskImage()->BlockingResolveBackingFile();
        }
    } else {
        mask = SelectionMask::Create(page, width, height, maskFormat, record, storeFolder, gpuResources);
        // As with layers, a mask without a current file is whole only if it was blank.
        usable = record.isBlank;
    }
    std::lock_guard lock(mask->Mutex());
    // A 0 leaves the flag as created; ReadRecords collects such masks and RestoreInvertedFlags
    // sets them from the history.
    if (written.storedInverted != 0) {
        mask->SetInverted(written.storedInverted == 2);
    }
    mask->SetEditCounters(stored.counters);
    // The time is that of the load, in whole seconds, not one taken from the store.
    mask->SetModificationTime(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count());
    mask->ResetCachedObject();
    return mask;
}

void UndoSupervisor::ReadRecords(const UndoStoreContents& contents) {
    // The references are looked up in the stack, whose mutex comes before the supervisor's.
    std::unique_lock<platform::LeveledRecursiveMutex<platform::LockLevel::LayerStack>> stackLock;
    // The lock object is declared outside the condition so that it lasts to the end of the
    // function; without a stack it stays empty. FindLayerForRecord and FindMaskForRecord lock the
    // stack again, under the supervisor's mutex, which keeps the order because this thread already
    // holds it.
    if (layerStack) {
        stackLock = std::unique_lock(layerStack->Mutex());
    }
    std::lock_guard lock(mutex);
    const UndoStoreHeader& header = contents.header;
    const std::uint64_t count = contents.records.size();
    records.clear();
    pool.Map().clear();
    // The map and the free slots are rebuilt together: the old entries are dropped, and the slots
    // the file uses are kept from being handed out.
    pool.RebuildFreeSlots(header.usedTileCount);
    // The newest record gets the highest number. Three records are numbered 2, 1 and 0 from the
    // front and the counter stands at 2; an empty store leaves it at -1.
    sequenceCounter = static_cast<std::int64_t>(count) - 1;

    std::vector<LayerRef> layers;
    std::vector<MaskRef> masks;
    std::vector<MaskRef> untold;
    std::vector<const void*> unusable;
    for (std::uint64_t i = 0; i < count; ++i) {
        const StoredRecord& in = contents.records[i];
        UndoRecord& record = records.emplace_back();
        CopyRecordFields(in, record, MemoryId);
        // Set before the tile lists are read, because the sequence is part of the key under which
        // each tile is entered.
        record.sequence = count - 1 - i;
        record.layerStack = layerStack;
        record.pixelAttributesKept = !UndoRecord::IsPixelKind(record.kind);
        const auto tiles = [&](const std::vector<StoredTile>& list, std::int32_t kind, std::uint64_t owner,
                               std::vector<TileRect>& into) {
            for (const StoredTile& tile : list) {
                into.push_back(tile.rect);
                pool.Map().emplace(
                    UndoTilePool::Key(record.timeStamp, record.sequence, owner, kind, tile.rect), tile.slot);
            }
        };
        tiles(in.preTargetTiles, kUndoTileLayer, in.preTargetLayerId, record.preTargetTiles);
        tiles(in.postTargetTiles, kUndoTileLayer, in.postTargetLayerId, record.postTargetTiles);
        tiles(in.maskTiles, kUndoTileMask, in.targetMaskId, record.maskTiles);
        record.otherLayerListIds = in.otherLayerListIds;
        record.removedLayerIds = in.removedLayerIds;
        for (const StoredLayer& stored : in.layers) {
            bool usable = true;
            // Empty entries give null and are left out of the lookup list. An unusable layer goes
            // into both lists: it must be found by id and then recognised as lost.
            if (LayerRef layer = ReadStoredLayer(stored, header.version, usable)) {
                if (!usable) {
                    unusable.push_back(layer.get());
                }
                layers.push_back(std::move(layer));
            }
        }
        if (in.mask) {
            bool usable = true;
            if (MaskRef mask = ReadStoredMask(*in.mask, header.version, usable)) {
                if (!usable) {
                    unusable.push_back(mask.get());
                }
                if (!StoredInvertedFlagTold(*in.mask)) {
                    // These masks have to wait, as their flag can be worked out only when the
                    // records refer to them.
                    untold.push_back(mask);
                }
                masks.push_back(std::move(mask));
            }
        }
    }
    // Limits the count to the records present: a header saying 5 with three records gives 3, so
    // positions taken from it stay inside the list.
    undoneCount = std::min<std::uint64_t>(header.undoneCount, count);
    usedTileCount = header.usedTileCount;
    storedRecordCount = static_cast<std::uint32_t>(count);
    // The order matters. Broken records can be recognised only after the ids have become objects,
    // and the inverted flags need those references as well as the undone count left after
    // discarding.
    if (ResolveLoadedRecords(layers, masks, unusable)) {
        DiscardBrokenRecords();
    }
    RestoreInvertedFlags(records, undoneCount, untold, layerStack ? layerStack->GetSelectionMask() : nullptr);
}

UndoSupervisor::LayerRef UndoSupervisor::FindLayerForRecord(std::int64_t id,
                                                            const std::vector<LayerRef>& layers) {
    if (id == kNoId) {
        return nullptr;
    }
    if (layerStack) {
        std::lock_guard lock(layerStack->Mutex());
        // The page's own layers come first, so that a step acts on the layer in the stack and not
        // on a second object with the same id.
        for (const LayerRef& layer : layerStack->Layers()) {
            if (layer && layer->LayerId == StoredId(id)) {
                return layer;
            }
        }
    }
    // Searched from the back: if an id was read more than once, the object read last is taken.
    for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
        if ((*it)->LayerId == StoredId(id)) {
            return *it;
        }
    }
    return nullptr;
}

UndoSupervisor::MaskRef UndoSupervisor::FindMaskForRecord(std::int64_t id,
                                                          const std::vector<MaskRef>& masks) {
    if (id == kNoId) {
        return nullptr;
    }
    if (layerStack) {
        std::lock_guard lock(layerStack->Mutex());
        // The stack has one selection, so a single comparison is enough before the loaded masks
        // are searched.
        if (layerStack->GetSelectionMask() && layerStack->GetSelectionMask()->maskId == StoredId(id)) {
            return layerStack->GetSelectionMask();
        }
    }
    for (auto it = masks.rbegin(); it != masks.rend(); ++it) {
        if ((*it)->maskId == StoredId(id)) {
            return *it;
        }
    }
    return nullptr;
}

// Turns the ids of each record into objects and marks a record broken if any object found for it
// has lost its pixels. It changes no list of records itself; the result tells ReadRecords whether
// something has to be discarded.
bool UndoSupervisor::ResolveLoadedRecords(const std::vector<LayerRef>& layers,
                                          const std::vector<MaskRef>& masks,
                                          const std::vector<const void*>& unusable) {
    std::lock_guard lock(mutex);
    const std::unordered_set<const void*> lost(unusable.begin(), unusable.end());
    const auto layerUsable = [&](const LayerRef& layer) {
        // Many steps refer to fewer objects than a record has room for, so null does not make a
        // record broken.
        if (!layer) {
            return true;
        }
        std::lock_guard layerLock(layer->Mutex());
        // Both tests are needed: an object rebuilt without its lost pixels is known from the list,
        // and one whose file did not resolve from its image.
        return !lost.contains(layer.get()) && ImageUsable(layer->Image());
    };
    const auto maskUsable = [&](const MaskRef& mask) {
        if (!mask) {
            return true;
        }
        std::lock_guard maskLock(mask->Mutex());
        return !lost.contains(mask.get()) && ImageUsable(mask->MaskImage());
    };
    bool anyBroken = false;
    for (UndoRecord& record : records) {
        record.preTargetLayer = FindLayerForRecord(record.preTargetLayerId, layers);
        record.postTargetLayer = FindLayerForRecord(record.postTargetLayerId, layers);
        record.targetLayer = FindLayerForRecord(record.targetLayerId, layers);
        record.preMask = FindMaskForRecord(record.preMaskId, masks);
        record.postMask = FindMaskForRecord(record.postMaskId, masks);
        record.targetMask = FindMaskForRecord(record.targetMaskId, masks);
        record.otherLayerList.clear();
        record.removedLayers.clear();
        if (record.kind == UndoRecordKind::kMergeVisible) {
            // A position in these lists corresponds to a stored id, so an id that is not found
            // stays in the list as null.
            for (std::uint64_t id : record.otherLayerListIds) {
                record.otherLayerList.push_back(FindLayerForRecord(MemoryId(id), layers));
            }
            for (std::uint64_t id : record.removedLayerIds) {
                record.removedLayers.push_back(FindLayerForRecord(MemoryId(id), layers));
            }
        }
        record.broken = false;
        for (const LayerRef* layer : {&record.preTargetLayer, &record.postTargetLayer, &record.targetLayer}) {
            record.broken = record.broken || !layerUsable(*layer);
        }
        for (const MaskRef* mask : {&record.preMask, &record.postMask, &record.targetMask}) {
            record.broken = record.broken || !maskUsable(*mask);
        }
        for (const LayerRef& layer : record.otherLayerList) {
            record.broken = record.broken || !layerUsable(layer);
        }
        for (const LayerRef& layer : record.removedLayers) {
            record.broken = record.broken || !layerUsable(layer);
        }
        anyBroken = anyBroken || record.broken;
    }
    return anyBroken;
}

void UndoSupervisor::DiscardBrokenRecords() {
    std::lock_guard lock(mutex);
    // Copied because discarding may change the member while the loop still compares positions with
    // it.
    const std::uint64_t undone = undoneCount;
    // Undo side: the first broken record and every older one go.
    std::uint64_t position = 0;
    for (auto it = records.begin(); it != records.end(); ++it, ++position) {
        if (position >= undone && it->broken) {
            // With six records, two undone and position 3 broken, three are dropped: 3, 4 and 5.
            // Position 2 can still be undone; the older ones could be reached only through the
            // broken step.
            const std::uint64_t drop = records.size() - position;
            for (std::uint64_t d = 0; d < drop; ++d) {
                DiscardOldest();
            }
            // The iterator may point to a discarded record by now, so the loop must end here.
            break;
        }
    }
    // Redo side: from the next record to redo towards the newest, the first broken one
    // and every newer one go.
    for (std::uint64_t j = undoneCount; j-- > 0;) {
        if (RecordAt(j).broken) {
            // With three undone steps and position 1 broken, two are discarded, 0 and 1; position
            // 2, the next to redo, remains.
            for (std::uint64_t d = 0; d <= j; ++d) {
                DiscardRedo();
            }
            break;
        }
    }
}

}  // namespace tamborelle
