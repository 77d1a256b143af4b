// The raw backing file of a page raster surface (rows of the CPU copy's stride,
// no header), its safe replacement, the reader's fallback to an interrupted
// save, and the planning and running of background saves.
#include <algorithm>
#include <new>

#include "core/files/ErrorCodes.h"
#include "core/files/FileWriter.h"
#include "core/files/PlatformError.h"
#include "core/files/StorageOperations.h"
#include "core/files/TamborelleExceptions.h"
#include "core/files/UTF16Text.h"
#include "layers/InnerSaveToFileAsyncContext.h"
#include "layers/VirtualCPUGPUImage.h"
#include "layers/WriteRawImageAsyncContext.h"
#include "platform/storage/AtomicFileReplacement.h"
#include "platform/storage/FileCalls.h"
#include "platform/storage/SystemErrors.h"
#include "platform/threading/Resume.h"
#include "platform/threading/TwoLock.h"

namespace tamborelle {

namespace {

// Whole rows, at most 256 KiB, at least one row, at most everything.
std::uint64_t ChunkBytes(std::uint64_t rowBytes, std::uint64_t total) {
    if (rowBytes == 0) {
        return total;
    }
    const std::uint64_t rows = VirtualCPUGPUImage::kChunkLimit / rowBytes;
    return std::min(total, rowBytes * std::max<std::uint64_t>(rows, 1));
}

// Runs at the end of a save however it ends: the snapshot goes and the image is idle again.
class SaveEnd {
  public:
    SaveEnd(VirtualCPUGPUImage& image, PixelBuffer& snapshot) : image_(image), snapshot_(snapshot) {}
    ~SaveEnd() {
        std::lock_guard lock(image_.Mutex());
        snapshot_ = PixelBuffer();
        image_.Transition(imagework::kEndFileWork);
    }
    SaveEnd(const SaveEnd&) = delete;
    SaveEnd& operator=(const SaveEnd&) = delete;

  private:
    VirtualCPUGPUImage& image_;
    PixelBuffer& snapshot_;
};

// A planned read-back that returns the image's transfer states when it is dropped without running.
struct PlannedReadBack {
    std::shared_ptr<VirtualCPUGPUImage> image;
    std::shared_ptr<GPUContext> context;
    bool ran = false;
    ~PlannedReadBack() {
        if (!ran) {
            std::lock_guard lock(image->Mutex());
            image->Transition(imagework::kEndTransfer);
        }
    }
};

// The temporary file of a save that was cut short after its last write but
// before its rename may stand in for the backing file: only when the backing
// file itself is absent and the temporary file holds every row. Anything else
// of that name (a partial write, a file left beside a newer backing file) is
// not this image's picture.
bool InterruptedSaveCanStandIn(const std::filesystem::path& path, std::uint64_t total) {
    if (platform::FileSizeAt(path).error != platform::SystemError::kFileNotFound) {
        return false;
    }
    const platform::SizeResult temporary = platform::FileSizeAt(platform::TemporaryPathFor(path));
    return temporary.error == 0 && temporary.size == total;
}

}  // namespace

std::filesystem::path VirtualCPUGPUImage::BackingFilePath() const {
    if (m_folder.empty()) {
        return {};
    }
    return m_folder / UTF16ToUTF8(m_fileName);
}

// ---- Planning ----

bool VirtualCPUGPUImage::NeedsBackingstoreSave(bool fresh) {
    std::lock_guard lock(m_mutex);
    if (IsBackingFileCurrent() || IsBlank() || (!Holds(Residency::GPU) && !Holds(Residency::CPU))) {
        return false;
    }
    const bool changed = m_modificationCount != m_savedModificationCount;
    if (fresh) {
        return IOState() != ImageIO::SaveScheduled && IOState() != ImageIO::Saving && changed;
    }
    return IOState() == ImageIO::SaveScheduled && changed;
}

void VirtualCPUGPUImage::ScheduleBackingstoreSave(ContextList& contexts, ImageList& deferred,
                                                  const std::shared_ptr<GPUContext>& context, bool fresh,
                                                  bool inPlace) {
    std::lock_guard lock(m_mutex);
    Print("entering VirtualCPUGPUImage::ScheduleBackingstoreSave \n");
    if (NeedsBackingstoreSave(fresh)) {
        Transition({.io = ImageIO::SaveScheduled});
        if (TransferState() != ImageTransfer::None && CPUUse() != CPUCopyUse::None) {
            if (auto self = std::static_pointer_cast<VirtualCPUGPUImage>(weak_from_this().lock())) {
                deferred.push_back(std::move(self));
            }
        } else {
            if (!IsResidentOnCPU() && IsResidentOnGPU()) {
                Transition(imagework::kBeginReadBack);
                BlockingReadBackFromGPUToCPU(context, CPUCopyUse::None);
            }
            Transition(imagework::kBeginSave);
            m_savedModificationCount = m_modificationCount.load();
            contexts.push_back(
                std::make_shared<InnerSaveToFileAsyncContext>(Self(), context, true, true, inPlace));
        }
    }
    Print("exiting VirtualCPUGPUImage::ScheduleBackingstoreSave \n");
}

void VirtualCPUGPUImage::SaveToFileAsync(ContextList& contexts, bool inPlace,
                                         const std::shared_ptr<GPUContext>& context) {
    std::unique_lock lock(m_mutex);
    Print("VirtualCPUGPUImage::SaveToFileAsync \n");
    if (NeedsBackingstoreSave(true) && !IsBusy() && Holds(Residency::CPU)) {
        Transition(imagework::kBeginSave);
        m_savedModificationCount = m_modificationCount.load();
        lock.unlock();
        contexts.push_back(
            std::make_shared<InnerSaveToFileAsyncContext>(Self(), context, false, true, inPlace));
    }
}

void VirtualCPUGPUImage::AppendWriteRawImageContext(ContextList& contexts, bool inPlace) {
    const std::int64_t count = m_modificationCount;
    m_savedModificationCount = count;
    contexts.push_back(std::make_shared<WriteRawImageAsyncContext>(Self(), count, inPlace));
}

void VirtualCPUGPUImage::AppendNecessaryGPUReadBacksForSaves(std::vector<std::function<void()>>& actions,
                                                             const std::shared_ptr<GPUContext>& context,
                                                             bool wait) {
    std::lock_guard lock(m_mutex);
    Print("VirtualCPUGPUImage::AddNecessaryGPUReadBacksForSaves \n");
    if (!NeedsBackingstoreSave(true)) {
        return;
    }
    if (IsBusy()) {
        if (!wait) {
            return;
        }
        m_mutex.WaitUntil(kNoDeadline, [this] { return !IsBusy(); });
    }
    if (NeedsBackingstoreSave(true) && !IsResidentOnCPU() && !IsBlank() && IsResidentOnGPU()) {
        Transition(imagework::kBeginReadBack);
        auto planned = std::make_shared<PlannedReadBack>();
        planned->image = Self();
        planned->context = context;
        actions.emplace_back([planned] {
            planned->ran = true;
            // The read-back reports its own failures and leaves the states as after a success.
            planned->image->BlockingReadBackFromGPUToCPU(planned->context, CPUCopyUse::None);
        });
    }
}

void VirtualCPUGPUImage::AbandonPlannedSave() {
    std::lock_guard lock(m_mutex);
    if (IOState() == ImageIO::Saving || IOState() == ImageIO::SaveScheduled) {
        Transition(imagework::kEndFileWork);
        // The plan recorded the count as saved; forget it so the next pass saves.
        m_savedModificationCount = 0;
    }
}

void VirtualCPUGPUImage::ForgetSaveNotKept() {
    std::lock_guard lock(m_mutex);
    std::lock_guard counter(m_counterMutex);
    if (Holds(Residency::File) && (Holds(Residency::CPU) || Holds(Residency::GPU))) {
        Move(residency::kSaveNotKept);
        m_savedModificationCount = 0;
    }
}

// ---- Running ----

const std::uint8_t* VirtualCPUGPUImage::PrepareSaveSource(bool inPlace, std::int64_t& count,
                                                          PixelBuffer& snapshot) {
    // The count is taken while the CPU copy is known to hold the current pixels, so
    // an edit that lands on the GPU after planning can never be marked as saved.
    if (!IsResidentOnCPU()) {
        // Nothing is written (for instance while an edit is open): the plan's count
        // must not make the image look saved, or the next pass would skip it.
        m_savedModificationCount = 0;
        return nullptr;
    }
    count = m_modificationCount;
    m_savedModificationCount = count;
    snapshot = PixelBuffer();
    if (inPlace) {
        return m_cpuTexture->Buffer().Data();
    }
    snapshot = m_cpuTexture->ClonePixelBuffer();
    Transition({.io = ImageIO::SavingFromSnapshot, .cpu = CPUCopyUse::None});
    return snapshot.Data();
}

platform::Task<void> VirtualCPUGPUImage::InnerSaveToFileAsync(std::shared_ptr<GPUContext> context,
                                                              bool cpuReady, bool blankFillOnly,
                                                              bool inPlace) {
    auto self = Self();
    // Each save writes from a snapshot of its own: two saves of one image may overlap.
    PixelBuffer snapshot;
    SaveEnd end(*this, snapshot);
    std::int64_t count = 0;
    const std::uint8_t* data = nullptr;
    if (IsBackingFileCurrent()) {
        co_return;
    }
    if (!cpuReady && !blankFillOnly) {
        InternalBlockingMakeResidentOnCPUWithNoContextRefAndCriticalSectionLock(context,
                                                                                CPUCopyUse::BeingRead);
    }
    {
        std::lock_guard lock(m_mutex);
        if (!cpuReady && blankFillOnly && !Holds(Residency::CPU) && IsBlank()) {
            FillCPUCopy();
            Move(residency::kCPUFilledBlank);
        }
        Transition({.cpu = CPUCopyUse::BeingRead});
        data = PrepareSaveSource(inPlace, count, snapshot);
    }
    if (data == nullptr) {
        co_return;
    }
    co_await platform::ResumeOnPool();
    WriteAndFinish(inPlace, data, count);
}

platform::Task<void> VirtualCPUGPUImage::WriteRawImageAsync(std::int64_t, bool inPlace) {
    auto self = Self();
    // Each save writes from a snapshot of its own: two saves of one image may overlap.
    PixelBuffer snapshot;
    SaveEnd end(*this, snapshot);
    std::int64_t count = 0;
    const std::uint8_t* data = nullptr;
    {
        std::lock_guard lock(m_mutex);
        if (IsBackingFileCurrent()) {
            co_return;
        }
        if (!IsResidentOnCPU() && IsBlank()) {
            InternalMakeCPUBlank(CPUCopyUse::BeingRead);
        }
        data = PrepareSaveSource(inPlace, count, snapshot);
    }
    if (data == nullptr) {
        co_return;
    }
    co_await platform::ResumeOnPool();
    WriteAndFinish(inPlace, data, count);
}

void VirtualCPUGPUImage::SaveToFileWithoutGPUReadback() {
    Print("VirtualCPUGPUImage::SaveToFileWithoutGPUReadback \n");
    if (!NeedsBackingstoreSave(true)) {
        return;
    }
    auto lock = LockWhenIdle();
    if (!NeedsBackingstoreSave(true)) {
        return;
    }
    if (!IsResidentOnCPU()) {
        return;
    }
    Transition(imagework::kBeginSave);
    const std::int64_t count = m_modificationCount;
    m_savedModificationCount = count;
    const std::uint8_t* data = m_cpuTexture->Buffer().Data();
    lock.unlock();
    WriteAndFinish(true, data, count);
    Transition(imagework::kEndFileWork);
}

void VirtualCPUGPUImage::WriteAndFinish(bool inPlace, const std::uint8_t* data, std::int64_t count) {
    std::exception_ptr failure;
    try {
        WriteRawImageToBackingFile(Self(), inPlace, data);
    } catch (const std::exception&) {
        failure = std::current_exception();
    }
    SaveTail(count, failure);
}

void VirtualCPUGPUImage::SaveTail(std::int64_t count, std::exception_ptr failure) {
    if (!failure) {
        {
            std::lock_guard counter(m_counterMutex);
            Move(m_modificationCount == count ? residency::kSavedCurrent : residency::kSavedStale);
        }
        m_saveError = 0;
        return;
    }
    // Counts start at 1, so the next save pass sees the pixels as unsaved.
    m_savedModificationCount = 0;
    // Each failure keeps the storage code it carries: the open reports a storage
    // code of its own, the writes, the close and the rename a result code.
    try {
        std::rethrow_exception(failure);
    } catch (const PlatformError& error) {
        m_saveError = IOErrorCodeFromHRESULT(static_cast<std::uint32_t>(error.GetResultCode()));
    } catch (const TamborelleIOException& error) {
        m_saveError = error.Code();
    } catch (const TamborelleException& error) {
        m_saveError = IOErrorCodeFromHRESULT(static_cast<std::uint32_t>(error.GetResultCode()));
    } catch (const std::bad_alloc&) {
        m_saveError = IOErrorCodeFromHRESULT(platform::SystemError::kNotEnoughMemory);
    } catch (const std::exception& error) {
        ReportFailure("SaveTail", error);
        m_saveError = StorageError::kUnknown;
    }
}

// ---- The file ----

void VirtualCPUGPUImage::WriteRawImageToBackingFile(const std::shared_ptr<VirtualCPUGPUImage>& image,
                                                    bool inPlace, const std::uint8_t* data) {
    const std::filesystem::path path = image->BackingFilePath();
    if (path.empty()) {
        return;
    }
    TamborelleIO::FileWriter writer(path);
    writer.Open();
    const std::uint64_t rowBytes = image->RowBytes();
    const std::uint64_t total = rowBytes * static_cast<std::uint64_t>(image->m_height);
    writer.Write(total, static_cast<std::uint32_t>(ChunkBytes(rowBytes, total)), data);
    if (!inPlace) {
        image->Transition({.cpu = CPUCopyUse::None});
    }
    writer.Close();
    // Two saves of one image may overlap; the resolved file is shared state.
    std::lock_guard counter(image->m_counterMutex);
    image->m_backingStorageFile = path;
}

void VirtualCPUGPUImage::ReadRawImageFromBackingFile() {
    std::lock_guard counter(m_counterMutex);
    const std::filesystem::path path = BackingFilePath();
    if (!m_cpuTexture) {
        CreateCPUTexture();
    }
    auto fail = [this](std::uint32_t error) {
        m_loadError = IOErrorCodeFromHRESULT(error);
        if (m_blankOnLoadFailure) {
            ResetToBlankAfterLoadFailure();
            m_pixelsWereReset = true;
        }
        throw PlatformError(kResultFail);
    };
    if (path.empty()) {
        fail(platform::SystemError::kPathNotFound);
    }
    if (!m_cpuTexture || m_cpuTexture->RowBytes() != RowBytes()) {
        fail(platform::SystemError::kInvalidParameter);
    }
    const std::uint64_t rowBytes = RowBytes();
    const std::uint64_t total = rowBytes * static_cast<std::uint64_t>(m_height);
    platform::OpenResult opened = platform::OpenFileForReading(path, platform::Links::Refuse);
    if (opened.error != 0) {
        if (!InterruptedSaveCanStandIn(path, total)) {
            fail(opened.error);
        }
        platform::OpenResult temporary =
            platform::OpenFileForReading(platform::TemporaryPathFor(path), platform::Links::Refuse);
        if (temporary.error != 0) {
            fail(opened.error);
        }
        // Pixels of an interrupted save: save them again under the file's own name.
        Move(residency::kFileDetached);
        opened = std::move(temporary);
    }
    const std::uint64_t chunk = ChunkBytes(rowBytes, total);
    std::uint8_t* buffer = m_cpuTexture->MutablePixelAddress(0, 0);
    std::uint64_t done = 0;
    while (done < total) {
        const auto asked = static_cast<std::size_t>(std::min(chunk, total - done));
        const platform::TransferResult read = platform::ReadFromFile(opened.file, buffer + done, asked);
        if (read.error == 0 && read.bytes == 0 && m_acceptShortFile && done > 0) {
            std::fill(buffer + done, buffer + total, std::uint8_t{0});
            break;
        }
        if (read.error != 0 || read.bytes == 0) {
            platform::CloseFile(opened.file);
            fail(read.error != 0 ? read.error : platform::SystemError::kHandleEof);
        }
        done += read.bytes;
    }
    platform::CloseFile(opened.file);
    Move(residency::kLoaded);
}

void VirtualCPUGPUImage::BlockingResolveBackingFile() {
    std::lock_guard lock(m_mutex);
    std::lock_guard counter(m_counterMutex);
    if (!m_backingStorageFile.empty() || IsBlank()) {
        return;
    }
    const std::filesystem::path path = BackingFilePath();
    if (path.empty()) {
        return;
    }
    const platform::SizeResult found = platform::FileSizeAt(path);
    if (found.error == 0) {
        m_backingStorageFile = path;
        return;
    }
    if (InterruptedSaveCanStandIn(path, std::uint64_t{RowBytes()} * static_cast<std::uint64_t>(m_height))) {
        m_backingStorageFile = platform::TemporaryPathFor(path);
        return;
    }
    m_loadError = IOErrorCodeFromHRESULT(found.error);
}

bool VirtualCPUGPUImage::HasResolvedBackingFile() const {
    std::lock_guard counter(m_counterMutex);
    return !IsBlank() && !m_backingStorageFile.empty() && m_loadError == 0;
}

platform::Task<void> VirtualCPUGPUImage::DeleteBackingFileAsync() {
    platform::StorageFolder folder;
    std::u16string name;
    for (;;) {
        // Neither mutex is kept across the wait: the awaited load or save needs both to finish.
        WaitForNoFileWork();
        platform::TwoLock both(m_mutex, m_counterMutex);
        if (m_folder.empty()) {
            co_return;
        }
        if (IOState() != ImageIO::Idle) {
            continue;
        }
        Transition({.io = ImageIO::Saving});
        Move(residency::kFileDetached);
        ++m_modificationCount;
        folder = std::move(m_folder);
        m_folder.clear();
        name = m_fileName;
        Transition({.io = ImageIO::Idle});
        break;
    }
    // The temporary file of a save cut short goes too: left behind, a later
    // image of the same name would take it for its pixels.
    for (const std::u16string& item : {name, u"temp" + name}) {
        try {
            co_await TamborelleIO::DeleteFileInFolderAsync(folder, item);
        } catch (const PlatformError& error) {
            // The image is detached in any case; a file that cannot be removed stays.
            ReportFailure("DeleteBackingFileAsync", error);
        }
    }
}

void VirtualCPUGPUImage::WaitForNoFileWork() {
    std::lock_guard lock(m_mutex);
    // A detached image has nothing left to delete: no need to wait for it.
    m_mutex.WaitUntil(kNoDeadline, [this] { return m_folder.empty() || IOState() == ImageIO::Idle; });
}

}  // namespace tamborelle
