// Temporary file, sync, checked close, rename, folder sync.
#include "platform/storage/AtomicFileReplacement.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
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
    if (deferred.folders.empty()) {
        return false;
    }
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

// ---- Save transactions ----

struct PendingRename {
    std::filesystem::path temporary;
    std::filesystem::path final;
    std::uint64_t size = 0;
    bool commitPoint = false;
};

struct OpenTransaction {
    std::filesystem::path folder;
    int opens = 0;
    std::vector<PendingRename> renames;
    bool abandoned = false;
};

struct OpenTransactions {
    std::mutex mutex;
    std::vector<OpenTransaction> folders;

    std::vector<OpenTransaction>::iterator Find(const std::filesystem::path& folder) {
        return std::find_if(folders.begin(), folders.end(),
                            [&](const OpenTransaction& entry) { return entry.folder == folder; });
    }
};

OpenTransactions& Transactions() {
    static OpenTransactions transactions;
    return transactions;
}

// Hands a synced and closed temporary file to the folder's open transaction;
// false when none is open (the caller renames it itself). With no transaction
// open anywhere, as outside a journal save, no path is built or copied.
bool JoinTransaction(const std::filesystem::path& temporary, const std::filesystem::path& final,
                     std::uint64_t size, bool commitPoint) {
    auto& transactions = Transactions();
    std::lock_guard lock(transactions.mutex);
    if (transactions.folders.empty()) {
        return false;
    }
    const auto at = transactions.Find(FolderKey(final.parent_path()));
    if (at == transactions.folders.end() || at->opens == 0) {
        return false;
    }
    // A file replaced twice in one save: its latest temporary file counts.
    std::erase_if(at->renames, [&](const PendingRename& r) { return r.final == final; });
    at->renames.push_back({temporary, final, size, commitPoint});
    return true;
}

constexpr char kIntentMagic[8] = {'T', 'M', 'B', 'S', 'A', 'V', 'E', '1'};

std::uint64_t Fnv1a64(const std::vector<std::uint8_t>& bytes, std::size_t count) {
    std::uint64_t hash = 14695981039346656037ull;
    for (std::size_t i = 0; i < count; ++i) {
        hash = (hash ^ bytes[i]) * 1099511628211ull;
    }
    return hash;
}

void PutLittleEndian(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

std::uint64_t GetLittleEndian(const std::vector<std::uint8_t>& in, std::size_t& at, int bytes) {
    std::uint64_t value = 0;
    for (int i = 0; i < bytes; ++i) {
        value |= std::uint64_t{in[at + static_cast<std::size_t>(i)]} << (8 * i);
    }
    at += static_cast<std::size_t>(bytes);
    return value;
}

std::vector<std::uint8_t> EncodeIntent(const std::vector<PendingRename>& renames) {
    std::vector<std::uint8_t> out(std::begin(kIntentMagic), std::end(kIntentMagic));
    PutLittleEndian(out, renames.size(), 4);
    for (const PendingRename& rename : renames) {
        for (const std::string& name :
             {rename.temporary.filename().string(), rename.final.filename().string()}) {
            PutLittleEndian(out, name.size(), 2);
            out.insert(out.end(), name.begin(), name.end());
        }
        PutLittleEndian(out, rename.size, 8);
    }
    PutLittleEndian(out, Fnv1a64(out, out.size()), 8);
    return out;
}

// The renames of a whole record; empty when it is not whole.
std::vector<PendingRename> DecodeIntent(const std::vector<std::uint8_t>& in,
                                        const std::filesystem::path& folder) {
    constexpr std::size_t kHeader = sizeof kIntentMagic + 4;
    if (in.size() < kHeader + 8 || std::memcmp(in.data(), kIntentMagic, sizeof kIntentMagic) != 0) {
        return {};
    }
    std::size_t end = in.size() - 8;
    std::size_t at = end;
    if (GetLittleEndian(in, at, 8) != Fnv1a64(in, end)) {
        return {};
    }
    at = sizeof kIntentMagic;
    const std::uint64_t count = GetLittleEndian(in, at, 4);
    std::vector<PendingRename> renames;
    for (std::uint64_t i = 0; i < count; ++i) {
        PendingRename rename;
        for (std::filesystem::path* name : {&rename.temporary, &rename.final}) {
            if (end - at < 2) {
                return {};
            }
            const std::size_t length = GetLittleEndian(in, at, 2);
            if (end - at < length) {
                return {};
            }
            const std::string text(in.begin() + static_cast<std::ptrdiff_t>(at),
                                   in.begin() + static_cast<std::ptrdiff_t>(at + length));
            at += length;
            // Names inside the folder only.
            if (text.empty() || text.find('/') != std::string::npos || text == "." || text == "..") {
                return {};
            }
            *name = folder / text;
        }
        if (end - at < 8) {
            return {};
        }
        rename.size = GetLittleEndian(in, at, 8);
        renames.push_back(std::move(rename));
    }
    return at == end ? renames : std::vector<PendingRename>{};
}

std::uint32_t WriteIntent(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    OpenResult opened = CreateFreshFileForWriting(path);
    if (opened.error != 0) {
        return opened.error;
    }
    const TransferResult written = WriteToFile(opened.file, bytes.data(), bytes.size());
    std::uint32_t error = written.error != 0              ? written.error
                          : written.bytes != bytes.size() ? SystemError::kWriteFault
                                                          : SyncFile(opened.file);
    const std::uint32_t closeError = CloseFile(opened.file);
    return error != 0 ? error : closeError;
}

// Renames the temporary files still present (a rolled-forward rename is gone
// already); the first failure is returned, and the others are tried only when
// keepGoing (no record is left to roll them forward).
std::uint32_t MakeRenames(const std::vector<PendingRename>& renames, bool checkSizes, bool keepGoing) {
    std::uint32_t first = 0;
    for (const PendingRename& rename : renames) {
        const SizeResult found = FileSizeAt(rename.temporary);
        if (found.error == SystemError::kFileNotFound ||
            (checkSizes && found.error == 0 && found.size != rename.size)) {
            continue;
        }
        std::uint32_t error = found.error;
        if (error == 0) {
            error = RenameFile(rename.temporary, rename.final);
        }
        if (first == 0) {
            first = error;
        }
        if (error != 0 && !keepGoing) {
            break;
        }
    }
    return first;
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
    // A stale file or a planted link of the temporary name is removed, never
    // written through: the file written is always a new one of our own.
    auto opened = CreateFreshFileForWriting(temporaryPath_);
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
    if (error == 0 && JoinTransaction(temporaryPath_, finalPath_, written_, commitPoint_)) {
        pending_ = false;  // the transaction renames it, or removes it when it fails
        return 0;
    }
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

FolderSaveTransaction::FolderSaveTransaction(std::filesystem::path folder) : folder_(std::move(folder)) {
    const std::filesystem::path key = FolderKey(folder_);
    auto& transactions = Transactions();
    std::lock_guard lock(transactions.mutex);
    auto at = transactions.Find(key);
    if (at == transactions.folders.end()) {
        // A record left by an earlier save names temporary files this one may
        // write again: finish it before anything is written.
        RecoverInterruptedSave(folder_);
        at = transactions.folders.insert(transactions.folders.end(), OpenTransaction{key, 0, {}, false});
    }
    ++at->opens;
}

FolderSaveTransaction::~FolderSaveTransaction() {
    Finish();
}

std::uint32_t FolderSaveTransaction::Finish() {
    if (!open_) {
        return 0;
    }
    open_ = false;
    std::vector<PendingRename> renames;
    bool abandoned = false;
    {
        auto& transactions = Transactions();
        std::lock_guard lock(transactions.mutex);
        const auto at = transactions.Find(FolderKey(folder_));
        if (at == transactions.folders.end() || --at->opens > 0) {
            return 0;  // the folder's last transaction makes the renames
        }
        renames = std::move(at->renames);
        abandoned = at->abandoned;
        transactions.folders.erase(at);
    }
    if (abandoned) {
        // Every final file stays as the last save left it.
        for (const PendingRename& rename : renames) {
            DeleteFileAt(rename.temporary);
        }
        return 0;
    }
    if (renames.empty()) {
        return 0;
    }
    // The files that describe the others go last.
    std::stable_partition(renames.begin(), renames.end(),
                          [](const PendingRename& r) { return !r.commitPoint; });
    const std::filesystem::path intent = folder_ / kSaveIntentFileName;
    // The record and the temporary files' names are durable before any rename.
    std::uint32_t error = WriteIntent(intent, EncodeIntent(renames));
    if (error == 0) {
        error = SyncFolder(folder_);
    }
    if (error != 0) {
        // No record (a full disk): rename as single commits do, the commit
        // points after a folder sync of the others, so nothing written is lost.
        recordError_ = error;
        DeleteFileAt(intent);
        const auto points = std::find_if(renames.begin(), renames.end(),
                                         [](const PendingRename& r) { return r.commitPoint; });
        std::uint32_t failed = MakeRenames({renames.begin(), points}, false, true);
        const std::uint32_t synced = SyncFolder(folder_);
        const std::uint32_t pointsFailed = MakeRenames({points, renames.end()}, false, true);
        failed = failed != 0 ? failed : pointsFailed;
        const std::uint32_t last = SyncFolder(folder_);
        return failed != 0 ? failed : synced != 0 ? synced : last;
    }
    error = MakeRenames(renames, false, false);
    if (error != 0) {
        return error;  // the record stays: the next reader or save rolls forward
    }
    if ((error = SyncFolder(folder_)) != 0) {
        return error;
    }
    // Gone durably before the next save writes temporary files of these names.
    DeleteFileAt(intent);
    return SyncFolder(folder_);
}

void FolderSaveTransaction::Abandon() {
    auto& transactions = Transactions();
    std::lock_guard lock(transactions.mutex);
    const auto at = transactions.Find(FolderKey(folder_));
    if (open_ && at != transactions.folders.end()) {
        at->abandoned = true;
    }
}

std::uint32_t RecoverInterruptedSave(const std::filesystem::path& folder) {
    const std::filesystem::path intent = folder / kSaveIntentFileName;
    if (FileSizeAt(intent).error != 0) {
        return 0;  // no record (or no folder): nothing was interrupted
    }
    const WholeFileResult read = ReadBoundedFile(intent, kSaveIntentByteLimit, Links::Refuse);
    if (read.error != 0) {
        return read.error;
    }
    const std::vector<std::uint8_t>& bytes = read.bytes;
    // A record that is not whole: the crash came before any rename.
    if (const std::uint32_t error = MakeRenames(DecodeIntent(bytes, folder), true, false)) {
        return error;
    }
    if (const std::uint32_t error = SyncFolder(folder)) {
        return error;
    }
    if (const std::uint32_t error = DeleteFileAt(intent)) {
        return error;
    }
    return SyncFolder(folder);
}

std::size_t RemoveLeftoverTemporaryFiles(const std::filesystem::path& folder,
                                         std::span<const TemporaryName> named) {
    std::vector<std::filesystem::path> leftovers;
    std::error_code error;
    for (auto it = std::filesystem::directory_iterator(folder, error);
         !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        // Links and anything else that is not a plain file are not ours to remove.
        if (!it->is_regular_file(error) || it->is_symlink(error)) {
            continue;
        }
        const std::string name = it->path().filename().string();
        std::string final;
        if (name.size() > 4 && name.starts_with("temp")) {
            final = name.substr(4);
        }
        for (const TemporaryName& pair : named) {
            if (name == pair.temporary) {
                final = pair.final;
            }
        }
        if (!final.empty() && FileSizeAt(folder / final).error == 0) {
            leftovers.push_back(it->path());
        }
    }
    std::size_t removed = 0;
    for (const std::filesystem::path& path : leftovers) {
        removed += DeleteFileAt(path) == 0 ? 1 : 0;
    }
    if (removed != 0) {
        SyncFolder(folder);
    }
    return removed;
}

}  // namespace tamborelle::platform
