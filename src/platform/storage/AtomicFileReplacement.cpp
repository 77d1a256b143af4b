// Temporary file, sync, checked close, rename, folder sync.
#include "platform/storage/AtomicFileReplacement.h"

#include <algorithm>
#include <mutex>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/storage/SystemErrors.h"

namespace tamborelle::platform {

namespace {

// The folders whose syncs are deferred, and the renames into each that no
// folder sync has covered yet.
struct DeferredFolder {
    std::filesystem::path folder;
    int deferrals = 0;
    std::uint64_t unsyncedRenames = 0;
};

struct DeferredFolders {
    std::mutex mutex;
    std::vector<DeferredFolder> folders;

    std::vector<DeferredFolder>::iterator Find(const std::filesystem::path& folder) {
        return std::find_if(folders.begin(), folders.end(),
                            [&](const DeferredFolder& entry) { return entry.folder == folder; });
    }
    void DropIfDone(std::vector<DeferredFolder>::iterator at) {
        if (at != folders.end() && at->deferrals == 0 && at->unsyncedRenames == 0) {
            folders.erase(at);
        }
    }
};

DeferredFolders& Deferred() {
    static DeferredFolders deferred;
    return deferred;
}

// One spelling per folder: "a/b", "a/b/" and "a/./b" are the same key.
std::filesystem::path FolderKey(const std::filesystem::path& folder) {
    std::filesystem::path key = (folder.empty() ? std::filesystem::path(".") : folder).lexically_normal();
    if (!key.has_filename() && key.has_relative_path()) {
        key = key.parent_path();
    }
    return key;
}

// Called before a rename into the folder: true when the folder's sync is
// deferred, in which case the rename is counted as not yet synced. Counting
// before the rename means a commit point can never miss it.
bool DeferRenameInto(const std::filesystem::path& folder) {
    auto& deferred = Deferred();
    std::lock_guard lock(deferred.mutex);
    const auto at = deferred.Find(FolderKey(folder));
    if (at == deferred.folders.end() || at->deferrals == 0) {
        return false;
    }
    ++at->unsyncedRenames;
    return true;
}

// Syncs the folder when renames into it are not yet synced; only the renames
// counted before the sync are taken as covered.
std::uint32_t SyncUnsyncedRenames(const std::filesystem::path& folder) {
    const std::filesystem::path key = FolderKey(folder);
    auto& deferred = Deferred();
    std::uint64_t covered = 0;
    {
        std::lock_guard lock(deferred.mutex);
        const auto at = deferred.Find(key);
        covered = at == deferred.folders.end() ? 0 : at->unsyncedRenames;
    }
    if (covered == 0) {
        return 0;
    }
    if (const std::uint32_t error = SyncFolder(folder)) {
        return error;
    }
    std::lock_guard lock(deferred.mutex);
    const auto at = deferred.Find(key);
    if (at != deferred.folders.end()) {
        at->unsyncedRenames -= std::min(covered, at->unsyncedRenames);
        deferred.DropIfDone(at);
    }
    return 0;
}

}  // namespace

std::filesystem::path TemporaryPathFor(const std::filesystem::path& finalPath) {
    return finalPath.parent_path() / ("temp" + finalPath.filename().string());
}

std::filesystem::path PathToRead(const std::filesystem::path& finalPath) {
    std::error_code ec;
    if (!std::filesystem::exists(finalPath, ec)) {
        auto temporary = TemporaryPathFor(finalPath);
        if (std::filesystem::is_regular_file(temporary, ec)) {
            return temporary;
        }
    }
    return finalPath;
}

AtomicFileReplacement::AtomicFileReplacement(std::filesystem::path finalPath)
    : finalPath_(std::move(finalPath)), temporaryPath_(TemporaryPathFor(finalPath_)) {}

AtomicFileReplacement::AtomicFileReplacement(std::filesystem::path finalPath,
                                             std::filesystem::path temporaryPath)
    : finalPath_(std::move(finalPath)), temporaryPath_(std::move(temporaryPath)) {}

AtomicFileReplacement::~AtomicFileReplacement() {
    Abandon();
}

std::uint32_t AtomicFileReplacement::Open() {
    Abandon();
    auto opened = CreateFileForWriting(temporaryPath_);
    if (opened.error != 0) {
        return opened.error;
    }
    file_ = std::move(opened.file);
    pending_ = true;
    written_ = started_ = finished_ = 0;
    return 0;
}

TransferResult AtomicFileReplacement::Write(const void* buffer, std::size_t count) {
    if (!file_.IsOpen()) {
        return {0, SystemError::kInvalidHandle};
    }
    auto result = WriteToFile(file_, buffer, count);
    written_ += result.bytes;
    if (result.error == 0) {
        result.error = WriteBehind();
    }
    return result;
}

std::uint32_t AtomicFileReplacement::WriteBehind() {
    constexpr std::uint64_t kWindow = 8u << 20;
    constexpr std::uint64_t kWindowsInFlight = 2;
    while (written_ - started_ >= kWindow) {
        if (const auto error = StartWriteBack(file_, started_, kWindow)) {
            return error;
        }
        started_ += kWindow;
        if (started_ - finished_ > kWindowsInFlight * kWindow) {
            if (const auto error = FinishWriteBack(file_, finished_, kWindow)) {
                return error;
            }
            finished_ += kWindow;
        }
    }
    return 0;
}

std::uint32_t AtomicFileReplacement::Commit() {
    if (!file_.IsOpen()) {
        return SystemError::kInvalidHandle;
    }
    // The data is on the device before the name points at it.
    std::uint32_t error = SyncFile(file_);
    const std::uint32_t closeError = CloseFile(file_);
    if (error == 0) {
        error = closeError;
    }
    const std::filesystem::path folder = finalPath_.parent_path();
    if (error == 0 && commitPoint_) {
        error = SyncUnsyncedRenames(folder);
    }
    bool deferred = false;
    if (error == 0) {
        deferred = !commitPoint_ && DeferRenameInto(folder);
        error = RenameFile(temporaryPath_, finalPath_);
    }
    if (error != 0) {
        Abandon();
        return error;
    }
    pending_ = false;
    return deferred ? 0 : SyncFolder(folder);
}

void AtomicFileReplacement::Abandon() {
    CloseFile(file_);
    if (pending_) {
        DeleteFileAt(temporaryPath_);
        pending_ = false;
    }
}

FolderSyncDeferral::FolderSyncDeferral(std::filesystem::path folder) : folder_(std::move(folder)) {
    const std::filesystem::path key = FolderKey(folder_);
    auto& deferred = Deferred();
    std::lock_guard lock(deferred.mutex);
    auto at = deferred.Find(key);
    if (at == deferred.folders.end()) {
        at = deferred.folders.insert(deferred.folders.end(), DeferredFolder{key});
    }
    ++at->deferrals;
}

FolderSyncDeferral::~FolderSyncDeferral() {
    Finish();
}

std::uint32_t FolderSyncDeferral::Finish() {
    if (!open_) {
        return 0;
    }
    open_ = false;
    auto& deferred = Deferred();
    {
        std::lock_guard lock(deferred.mutex);
        const auto at = deferred.Find(FolderKey(folder_));
        if (at == deferred.folders.end()) {
            return 0;
        }
        --at->deferrals;
        if (at->deferrals > 0) {
            return 0;  // the last deferral of the folder syncs it
        }
        deferred.DropIfDone(at);
    }
    return SyncUnsyncedRenames(folder_);
}

std::uint32_t AtomicFileReplacement::Replace(const std::filesystem::path& finalPath,
                                             std::span<const std::byte> content) {
    AtomicFileReplacement replacement(finalPath);
    if (const auto error = replacement.Open()) {
        return error;
    }
    if (const auto written = replacement.Write(content.data(), content.size()); written.error != 0) {
        return written.error;
    }
    return replacement.Commit();
}

}  // namespace tamborelle::platform
