/*
 * Keeps account of the archive files in transfer and of those handed over for a later import.
 * Imports and exports are plain lists: a file added twice is listed twice, and each removal takes
 * out one entry, so adds and removals have to pair up. Pending archives are separate and do not
 * count against being idle.
 */
#include "journal/JournalArchiveQueue.h"

#include <algorithm>
#include <mutex>

namespace tamborelle {

JournalArchiveQueue& JournalArchiveQueue::Instance() {
    static JournalArchiveQueue queue;
    return queue;
}

void JournalArchiveQueue::Remove(TransferList& list, const platform::StorageFile& file) {
    std::lock_guard lock(list.mutex);
    const auto found = std::find(list.files.begin(), list.files.end(), file);
    // The last file fills the gap, so the list's order is not kept: removing a from [a, b, c]
    // leaves [c, b]. A file that is not listed is ignored.
    if (found != list.files.end()) {
        *found = list.files.back();
        list.files.pop_back();
    }
}

bool JournalArchiveQueue::IsEmpty(const TransferList& list) {
    std::lock_guard lock(list.mutex);
    return list.files.empty();
}

void JournalArchiveQueue::AddImport(const platform::StorageFile& archive) {
    std::lock_guard lock(imports_.mutex);
    imports_.files.push_back(archive);
}

void JournalArchiveQueue::RemoveImport(const platform::StorageFile& archive) {
    Remove(imports_, archive);
}

bool JournalArchiveQueue::IsImportPending(const platform::StorageFile& archive) const {
    std::lock_guard lock(imports_.mutex);
    return std::find(imports_.files.begin(), imports_.files.end(), archive) != imports_.files.end();
}

void JournalArchiveQueue::AddExport(const platform::StorageFile& archive) {
    std::lock_guard lock(exports_.mutex);
    exports_.files.push_back(archive);
}

void JournalArchiveQueue::RemoveExport(const platform::StorageFile& archive) {
    Remove(exports_, archive);
}

bool JournalArchiveQueue::IsIdle() const {
    // The lists are locked one after the other, so the answer joins two moments.
    return IsEmpty(imports_) && IsEmpty(exports_);
}

void JournalArchiveQueue::QueuePending(platform::StorageFile archive, bool deleteSourceWhenDone) {
    std::lock_guard lock(pendingMutex_);
    pending_.push_back({std::move(archive), deleteSourceWhenDone});
}

std::size_t JournalArchiveQueue::PendingCount() const {
    std::lock_guard lock(pendingMutex_);
    return pending_.size();
}

std::vector<JournalArchiveQueue::PendingArchive> JournalArchiveQueue::TakePending() {
    std::lock_guard lock(pendingMutex_);
    // Emptied under the same lock that QueuePending takes, so an archive arriving meanwhile waits
    // for the next call.
    return std::exchange(pending_, {});
}

}  // namespace tamborelle
