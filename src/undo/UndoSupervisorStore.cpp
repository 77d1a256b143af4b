// Moving a page's undo history between memory and its store file: the save
// actions handed to the journal, the store write through a temporary file that
// replaces the old store only when complete, the load in the background, and
// the deletion of the store with the files only the history kept alive.
#include <algorithm>

#include "core/files/DataReader.h"
#include "core/files/DataWriter.h"
#include "core/files/ErrorCodes.h"
#include "core/files/PlatformError.h"
#include "core/files/StorageOperations.h"
#include "core/files/TamborelleExceptions.h"
#include "gpu/GPUResources.h"
#include "layers/PixelLayer.h"
#include "layers/SelectionMask.h"
#include "layers/VirtualCPUGPUImage.h"
#include "platform/storage/AtomicFileReplacement.h"
#include "platform/storage/FileCalls.h"
#include "platform/storage/SystemErrors.h"
#include "platform/threading/FireAndForget.h"
#include "platform/threading/Resume.h"
#include "undo/UndoStoreFile.h"
#include "undo/UndoSupInnerCoreSaveContext.h"
#include "undo/UndoSupSaveFileActionsContext.h"
#include "undo/UndoSupervisor.h"

namespace tamborelle {

namespace {

// The store state is exchanged as a plain integer, so the enum values are cast once here. A save
// goes from idle to scheduled to saving and back to idle; a load goes from idle to loading and
// back.
constexpr auto kIdle = static_cast<std::int32_t>(UndoStoreState::Idle);
constexpr auto kLoading = static_cast<std::int32_t>(UndoStoreState::Loading);
constexpr auto kSaving = static_cast<std::int32_t>(UndoStoreState::Saving);
constexpr auto kSaveScheduled = static_cast<std::int32_t>(UndoStoreState::SaveScheduled);

// Used by the load and the delete: the system error is converted to a result code first, unlike in
// the store write below.
void ThrowIfFailed(std::uint32_t error) {
    if (error != 0) {
        throw PlatformError(ResultFromSystemError(error));
    }
}

// The store's write keeps the system error number itself, which the storage
// codes map (ENOSPC "storage is Full", EIO "Storage Write Fault").
void ThrowIfWriteFailed(std::uint32_t error) {
    if (error != 0) {
        throw PlatformError(static_cast<std::int32_t>(error));
    }
}

// The load tells this exception from a storage failure: ReadUndoStoreAsync sets loadStatus to 2
// for it, but leaves the status alone for a PlatformError.
void RejectCorruptStore() {
    throw TamborelleImportException(TamborelleImportException::kCorruptFile);
}

// Reads a 32-bit little-endian header field. A head too short for it gives 0 instead of a read
// past the end: the field at offset 40 needs 44 bytes.
std::uint32_t HeaderField(const std::vector<std::uint8_t>& head, std::size_t offset) {
    if (head.size() < offset + 4) {
        return 0;
    }
    return LoadValue<std::uint32_t>(head.data() + offset, ByteOrder::LittleEndian);
}

// The most bytes of records a store holds: a history of the deepest undo with
// its tile entries (24 bytes a tile) and every layer it keeps alive (4,652
// bytes each) stays far below it.
constexpr std::uint64_t kRecordsByteLimit = std::uint64_t{64} << 20;

// Reads the store into the history. The records are loaded into memory; the tile
// pixels go from the file straight into the pool.

}  // namespace

// Loads in two parts: first the header and the records into one buffer, then the tile pixels into
// the pool. The history itself is replaced by ReadRecords after both parts have been read and
// checked. Failures leave as exceptions, which ReadUndoStoreAsync turns into codes. With
// skipTilePixels the records are rebuilt without touching the pool's images, which is enough for
// deleting the store.
void UndoSupervisor::LoadStore(bool skipTilePixels) {
    std::filesystem::path path;
    {
        // A path set beforehand is kept, as DeleteUndoStoreAsync does before its load. The copy
        // lets the file be read without holding the mutex.
        std::lock_guard lock(mutex);
        if (storeFile.empty()) {
            storeFile = StorePath();
        }
        path = storeFile;
    }
    platform::OpenResult opened = platform::OpenFileForReading(path);
    ThrowIfFailed(opened.error);
    const platform::SizeResult size = platform::FileSizeOf(opened.file);
    ThrowIfFailed(size.error);
    storeFileSize = size.size;

    // The header, and the first bytes of a legacy store's first record.
    std::vector<std::uint8_t> bytes(
        static_cast<std::size_t>(std::min<std::uint64_t>(size.size, UndoStoreHeader::kBytes)));
    // A file smaller than the header is read whole here. A short count without an error means the
    // file ended early, so it is reported as an end-of-file error.
    platform::TransferResult read = platform::ReadFully(opened.file, bytes.data(), bytes.size());
    ThrowIfFailed(read.error);
    if (read.bytes != bytes.size()) {
        ThrowIfFailed(platform::SystemError::kHandleEof);
    }
    const std::uint32_t version = HeaderField(bytes, 4);
    const std::uint64_t usedTiles = HeaderField(bytes, 32);
    // The pixels are the tail of the file, so their start follows from its size. If a slot took
    // 1,000 bytes, 3 used slots in a file of 10,000 bytes would put the end of the records at
    // 7,000.
    const std::uint64_t pixelBytes = usedTiles * pool.SlotByteSize();

    // Where the records end: before the pixels, or (skipping them) where the header says.
    std::uint64_t recordsEnd = size.size;
    if (bytes.size() == UndoStoreHeader::kBytes) {
        if (skipTilePixels) {
            if (version == UndoStoreHeader::kCurrentVersion) {
                // The field counts the bytes after the header, and the file size caps it. For
                // another version the end stays at the file size, so the pixels are read along
                // with the records and count against the limit too.
                recordsEnd = std::min(size.size, UndoStoreHeader::kBytes + HeaderField(bytes, 40));
            }
        } else if (usedTiles > pool.PoolSize()) {
            // More tiles than the pool has slots: no records are read, and the header alone goes
            // to UndoStoreFile::Read together with the pool's size.
            recordsEnd = bytes.size();
        } else if (pixelBytes <= size.size) {
            // If the header claims more pixels than the file has bytes, the end stays at the file
            // size. That leaves 0 bytes for pixels, and the comparison after the records rejects
            // the store.
            recordsEnd = size.size - pixelBytes;
        }
    }
    // Checked before the records are read into memory (the pixels go straight
    // into the pool's own slots).
    if (recordsEnd < bytes.size() || recordsEnd - bytes.size() > kRecordsByteLimit) {
        // The first half of the test also protects the second: were the end inside the header, the
        // unsigned subtraction would wrap to a huge number.
        RejectCorruptStore();
    }
    const std::size_t head = bytes.size();
    // Growing the buffer keeps the header in front, so the reader starts at the file's first byte
    // while the next read continues where the first one stopped.
    bytes.resize(static_cast<std::size_t>(recordsEnd));
    read = platform::ReadFully(opened.file, bytes.data() + head, bytes.size() - head);
    ThrowIfFailed(read.error);
    if (read.bytes != bytes.size() - head) {
        ThrowIfFailed(platform::SystemError::kHandleEof);
    }

    DataReader reader(std::move(bytes));
    const UndoStoreExpectation page{
        static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), layerFormat,
        UndoTilePool::kTileWidth,          UndoTilePool::kTileHeight,          pool.PoolSize()};
    UndoStoreContents contents;
    if (UndoStoreFile::Read(reader, page, true, {}, contents) == UndoStoreFile::ReadResult::TooManyTiles) {
        // Written where the pool was larger: the history cannot be held here.
        usedTileCount = 0;
        // This is not treated as an error: the function returns normally and no load error code is
        // set.
        Reset();
        return;
    }
    if (!skipTilePixels) {
        // Nothing but the used slots' pixels may follow the records.
        if (reader.UnconsumedBufferLength() != 0 || size.size - recordsEnd != pixelBytes) {
            RejectCorruptStore();
        }
        if (pixelBytes > 0) {
            std::span<std::uint8_t> slots;
            {
                // The mutex is held to get the slots, not during the pixel read. The state is
                // loading meanwhile, so SaveUndoStoreAsync cannot move it to saving.
                std::lock_guard lock(mutex);
                pool.EnsureImages();
                slots = pool.SlotBytes(usedTiles);
            }
            if (slots.size() != pixelBytes) {
                RejectCorruptStore();
            }
            read = platform::ReadFully(opened.file, slots.data(), slots.size());
            ThrowIfFailed(read.error);
            if (read.bytes != slots.size()) {
                ThrowIfFailed(platform::SystemError::kHandleEof);
            }
        }
    }
    platform::CloseFile(opened.file);
    storeVersion = static_cast<std::int32_t>(version);
    // This comes after the pixels, so a file cut off in its pixel part does not replace the
    // records first. The in-memory flag and the cleared error codes follow once the records are
    // rebuilt.
    ReadRecords(contents);
    historyInMemory = true;
    loadErrorCode = 0;
    loadStatus = 0;
    // The resources, the renderer and the viewer may each be absent; then nobody is told that the
    // undo state changed.
    if (const std::shared_ptr<GPURendererLink> renderer =
            gpuResources ? gpuResources->Renderer().Load() : nullptr) {
        if (const auto viewer = renderer->JournalViewer()) {
            viewer->ThreadSafeUndoStateDidChange();
        }
    }
}

// ---- Save actions ----

void UndoSupervisor::CollectHistoryImages(std::vector<LayerRef>& layers, std::vector<MaskRef>& masks) const {
    // The redo side keeps what its steps put in, the undo side what they took out.
    std::uint64_t position = 0;
    // The list runs from newest to oldest with the undone steps in front. With undoneCount 2 and
    // five records, positions 0 and 1 are the redo side and 2 to 4 the undo side.
    for (const UndoRecord& record : records) {
        CollectImages(record, position++ < undoneCount, layers, masks);
    }
}

// Gathers the store save and the saves of the images the history holds into one context, and hands
// that to the caller if it contains anything. The marks set on the context say what
// HandBackUnrunSave has to take back if it does not run. Unlike AppendSaveFileActionsIfStale, it
// schedules the images even when the store itself cannot be scheduled.
void UndoSupervisor::AppendSaveFileActions(ContextList& actions, ImageList& deferred,
                                           const std::shared_ptr<GPUContext>& context, bool inPlace,
                                           bool option) {
    const std::shared_ptr<UndoSupervisor> self = shared_from_this();
    auto saves = std::make_shared<UndoSupSaveFileActionsContext>(self);
    {
        std::lock_guard lock(mutex);
        if (!discarded) {
            ContextList scheduled;
            // An empty history is still written when a store file exists, because that file would
            // otherwise go on holding the old steps.
            if (CanScheduleStoreSave() && (hasStoreFile || !records.empty())) {
                storeState = kSaveScheduled;
                saves->MarkStoreSaveScheduled();
                scheduled.push_back(std::make_shared<UndoSupInnerCoreSaveContext>(self, option));
            }
            if (!records.empty()) {
                std::vector<LayerRef> layers;
                std::vector<MaskRef> masks;
                CollectHistoryImages(layers, masks);
                for (const LayerRef& layer : layers) {
                    layer->ScheduleImageSave(scheduled, deferred, context, inPlace);
                }
                for (const MaskRef& mask : masks) {
                    // The mask's image is used directly here, so its mutex is taken.
                    std::lock_guard maskLock(mask->Mutex());
                    if (mask->MaskImage()) {
                        mask->MaskImage()->ScheduleBackingstoreSave(scheduled, deferred, context, true,
                                                                    inPlace);
                    }
                }
            }
            // The store save counts too: whatever this pass scheduled holds the
            // history's images back until the context has run or handed them back.
            if (!scheduled.empty()) {
                imageSavesPending = true;
                saves->MarkImageSavesScheduled();
                saves->Add(std::move(scheduled));
            }
        }
    }
    if (!saves->SaveActions().empty()) {
        actions.push_back(std::move(saves));
    }
}

void UndoSupervisor::HandBackUnrunSave(bool storeSave, bool imageSaves) {
    if (storeSave) {
        // The exchange succeeds only from the scheduled state. A save that has already moved on to
        // saving keeps its state and sets it back to idle itself.
        auto expected = static_cast<std::int32_t>(UndoStoreState::SaveScheduled);
        storeState.compare_exchange_strong(expected, static_cast<std::int32_t>(UndoStoreState::Idle));
    }
    if (imageSaves) {
        imageSavesPending = false;
    }
}

void UndoSupervisor::AppendSaveFileActionsIfStale(ContextList& actions, bool wait,
                                                  const std::shared_ptr<GPUContext>& context) {
    const std::shared_ptr<UndoSupervisor> self = shared_from_this();
    auto saves = std::make_shared<UndoSupSaveFileActionsContext>(self);
    {
        std::lock_guard lock(mutex);
        // Here one condition covers both parts: if no store save can be scheduled, no image is
        // collected either.
        if (!discarded && CanScheduleStoreSave()) {
            if (hasStoreFile || !records.empty()) {
                storeState = kSaveScheduled;
                saves->MarkStoreSaveScheduled();
                saves->Add(std::make_shared<UndoSupInnerCoreSaveContext>(self, wait));
            }
            if (!records.empty()) {
                ContextList imageSaves;
                std::vector<LayerRef> layers;
                std::vector<MaskRef> masks;
                CollectHistoryImages(layers, masks);
                for (const LayerRef& layer : layers) {
                    layer->SaveImageIfNeeded(imageSaves, false, wait, context);
                }
                for (const MaskRef& mask : masks) {
                    mask->AppendSaveFileActions(imageSaves, wait, false, context);
                }
                // In this variant the store save alone does not hold the images back; the pending
                // flag is set when there are image actions.
                if (!imageSaves.empty()) {
                    imageSavesPending = true;
                    saves->MarkImageSavesScheduled();
                    saves->Add(std::move(imageSaves));
                }
            }
        }
    }
    if (!saves->SaveActions().empty()) {
        actions.push_back(std::move(saves));
    }
}

void UndoSupervisor::AppendNecessaryGPUReadBacksForSaves(ReadBackList& readBacks,
                                                         const std::shared_ptr<GPUContext>& context) {
    std::lock_guard lock(mutex);
    if (discarded || records.empty()) {
        return;
    }
    std::vector<LayerRef> layers;
    std::vector<MaskRef> masks;
    CollectHistoryImages(layers, masks);
    for (const LayerRef& layer : layers) {
        // Layers and masks are locked one at a time, inside the supervisor's mutex; one without an
        // image is passed over.
        std::lock_guard layerLock(layer->Mutex());
        if (layer->Image()) {
            layer->Image()->AppendNecessaryGPUReadBacksForSaves(readBacks, context, true);
        }
    }
    for (const MaskRef& mask : masks) {
        std::lock_guard maskLock(mask->Mutex());
        if (mask->MaskImage()) {
            mask->MaskImage()->AppendNecessaryGPUReadBacksForSaves(readBacks, context, true);
        }
    }
}

platform::Task<void> UndoSupervisor::RunStoreSaveActionsAsync(std::shared_ptr<UndoSupervisor> self,
                                                              ContextList actions) {
    // Runs the actions one after another. The first failure skips the rest, but it is kept and
    // thrown again only after the state has been cleaned up.
    std::exception_ptr failure;
    try {
        for (const auto& action : actions) {
            if (action) {
                co_await action->Run();
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // Whatever became of the actions, a store save that did not start is no longer
    // scheduled, and the history's images may be handed out for saving again.
    auto expected = kSaveScheduled;
    // If the store save did start, the state is no longer scheduled and the exchange changes
    // nothing. A plain assignment could declare a running save finished.
    self->storeState.compare_exchange_strong(expected, kIdle);
    self->imageSavesPending = false;
    if (failure) {
        std::rethrow_exception(failure);
    }
}

// ---- Store write ----

platform::Task<void> UndoSupervisor::SaveUndoStoreAsync(std::shared_ptr<UndoSupervisor> self) {
    co_await platform::ResumeOnPool();
    auto expected = kSaveScheduled;
    // Moving from scheduled to saving claims the work. If the schedule was handed back or another
    // run took it, this one ends without touching the file or the error code.
    if (!self->storeState.compare_exchange_strong(expected, kSaving)) {
        co_return;
    }
    try {
        // The old store stays as it is until the new one is complete on disk.
        platform::AtomicFileReplacement file(self->StorePath());
        ThrowIfWriteFailed(file.Open());
        // Read before the history is serialized, so a change during the write shows up afterwards.
        // If the counter is 7 here and 8 after the commit, the file exists but is not marked
        // current.
        const std::int64_t generation = self->storeGeneration.load();
        DataWriter writer;
        writer.SetByteOrder(ByteOrder::LittleEndian);
        writer.SetUnicodeEncoding(UnicodeEncoding::Utf16LE);
        const std::span<const std::uint8_t> pixels = self->WriteStore(writer);
        // The order is part of the format: LoadStore finds the pixels by counting back from the
        // end of the file.
        for (const std::span<const std::uint8_t> part : {writer.Buffer(), pixels}) {
            if (!part.empty()) {
                ThrowIfWriteFailed(file.Write(part.data(), part.size()).error);
            }
        }
        ThrowIfWriteFailed(file.Commit());
        self->storeVersion = static_cast<std::int32_t>(UndoStoreHeader::kCurrentVersion);
        self->saveErrorCode = 0;
        std::lock_guard state(self->stateMutex);
        // The file now exists whether or not the history changed while it was written.
        self->hasStoreFile = true;
        if (self->storeGeneration.load() == generation) {
            self->storeIsCurrent = true;
        }
    } catch (const PlatformError& error) {
        // The code may be a bare system error number from ThrowIfWriteFailed; the mapping takes it
        // in that form.
        self->saveErrorCode = IOErrorCodeFromHRESULT(static_cast<std::uint32_t>(error.GetResultCode()));
    } catch (...) {
        // Not a storage failure: the code says unknown, the debug output what it was.
        self->saveErrorCode = StorageError::kUnknown;
        platform::ReportUnhandledException("UndoSupervisor::SaveUndoStoreAsync", std::current_exception());
    }
    {
        // Done after success and failure alike, so the next load works the path out again.
        std::lock_guard lock(self->mutex);
        self->storeFile.clear();
    }
    // Set last: LoadUndoStoreAsync starts from idle only, so it cannot begin before the path has
    // been cleared.
    self->storeState = kIdle;
}

void UndoSupervisor::ForgetStoreSaveNotKept() {
    std::lock_guard state(stateMutex);
    // With the history not in memory, the file is what a load would read. Clearing storeIsCurrent
    // then would make LoadUndoStoreAsync return without reading it.
    if (!historyInMemory.load() || discarded.load()) {
        return;
    }
    storeIsCurrent = false;
    // The disk is asked rather than the flag, since the last write may not have left a file.
    hasStoreFile = platform::FileSizeAt(StorePath()).error == 0;
}

// ---- Load ----

platform::Task<void> UndoSupervisor::LoadUndoStoreAsync() {
    {
        std::lock_guard lock(mutex);
        if (discarded || historyInMemory || storeState != kIdle) {
            co_return;
        }
        // This comes before the test for a current store, so a page with nothing to load gets its
        // tile pools too.
        EnsureTilePools();
        if (!storeIsCurrent) {
            co_return;
        }
        storeState = kLoading;
        loadStatus = 0;
    }
    // Keeps the supervisor alive while the load is suspended or running on the pool.
    std::shared_ptr<UndoSupervisor> self = shared_from_this();
    co_await ReadUndoStoreAsync(std::move(self), false);
}

platform::Task<void> UndoSupervisor::ReadUndoStoreAsync(std::shared_ptr<UndoSupervisor> self,
                                                        bool skipTilePixels) {
    // The load runs on a pool thread. The handlers below store a code and reset the history
    // instead of passing the exception on, so all these paths reach the return to idle at the end.
    co_await platform::ResumeOnPool();
    try {
        self->LoadStore(skipTilePixels);
    } catch (const TamborelleImportException&) {
        self->loadStatus = 2;
        self->loadErrorCode = StorageError::kUnknown;
        self->Reset();
    } catch (const PlatformError& error) {
        self->loadErrorCode = IOErrorCodeFromHRESULT(static_cast<std::uint32_t>(error.GetResultCode()));
        self->Reset();
    } catch (...) {
        self->loadErrorCode = StorageError::kUnknown;
        platform::ReportUnhandledException("UndoSupervisor::ReadUndoStoreAsync", std::current_exception());
        self->Reset();
    }
    self->storeState = kIdle;
}

platform::Task<void> UndoSupervisor::LoadUndoStoreWithoutTilesAsync(std::shared_ptr<UndoSupervisor> self,
                                                                    bool skipTilePixels) {
    {
        std::lock_guard lock(self->mutex);
        // Without pixels to read, the load needs no tile pools.
        if (!skipTilePixels) {
            self->EnsureTilePools();
        }
        self->storeState = kLoading;
        self->loadStatus = 0;
    }
    co_await ReadUndoStoreAsync(self, skipTilePixels);
}

// ---- Delete ----

platform::Task<void> UndoSupervisor::DeleteUndoStoreAsync() {
    // There are three cases. With no known path and no current store, the history is marked
    // discarded and the file deleted by name. A current store whose records are not at hand is
    // loaded without pixels first. Otherwise the history in memory is discarded directly.
    std::shared_ptr<UndoSupervisor> self = shared_from_this();
    platform::StorageFolder folder;
    platform::StorageFile file;
    std::u16string name;
    {
        // Both mutexes are taken together for a consistent copy. The copies are needed later,
        // because the folder member is cleared before the file is deleted.
        std::scoped_lock both(mutex, stateMutex);
        folder = storeFolder;
        file = storeFile;
        name = storeFileName;
    }
    if (file.empty() && !storeIsCurrent) {
        {
            std::scoped_lock both(mutex, stateMutex);
            discarded = true;
            storeFile.clear();
            hasStoreFile = false;
            storeIsCurrent = false;
            storeFolder.clear();
        }
        co_await platform::ResumeOnPool();
        co_await TamborelleIO::DeleteFileInFolderAsync(folder, name);
        co_return;
    }
    if (storeIsCurrent && (!historyInMemory || file.empty())) {
        co_await platform::ResumeOnPool();
        const std::filesystem::path path = folder / std::filesystem::path(name);
        // A store that should exist but cannot be queried ends the deletion with an exception to
        // the awaiting caller.
        ThrowIfFailed(platform::FileSizeAt(path).error);
        {
            std::lock_guard lock(mutex);
            storeFile = path;
        }
        // The records and what they keep alive, without the pixels, so that their files go too.
        co_await LoadUndoStoreWithoutTilesAsync(self, true);
    }
    bool haveFile = false;
    {
        // Read again rather than taken from the earlier copy, since the path may have been set
        // just above and a load may have run since.
        std::lock_guard lock(mutex);
        haveFile = !storeFile.empty();
    }
    if (haveFile) {
        co_await DiscardHistoryAndDeleteStoreAsync(self, folder, name);
    }
}

platform::Task<void> UndoSupervisor::DiscardHistoryAndDeleteStoreAsync(std::shared_ptr<UndoSupervisor> self,
                                                                       platform::StorageFolder folder,
                                                                       std::u16string name) {
    {
        std::lock_guard lock(self->mutex);
        // The undone steps go first, then the rest from the oldest end. They are discarded one by
        // one, not cleared as a list, so that the files they kept alive are dealt with too.
        while (self->undoneCount > 0 && !self->records.empty()) {
            self->DiscardRedo();
        }
        while (!self->records.empty() && self->undoneCount < self->records.size()) {
            self->DiscardOldest();
        }
        // Taken inside the supervisor's mutex. Both are released at the end of the block, before
        // the coroutine moves to another thread.
        std::lock_guard state(self->stateMutex);
        self->discarded = true;
        self->storeFile.clear();
        self->hasStoreFile = false;
        self->storeIsCurrent = false;
        self->storeFolder.clear();
    }
    co_await platform::ResumeOnPool();
    co_await TamborelleIO::DeleteFileInFolderAsync(folder, name);
}

}  // namespace tamborelle
