// The archives of this process in transfer: the files being imported and
// exported (each list under its own mutex, never both at once), and the
// archives handed over before the journals were ready, imported later in the
// order they came (Journal::ImportPendingArchivesAsync).
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "platform/storage/StorageItem.h"
#include "platform/threading/LeveledMutex.h"

namespace tamborelle {

class JournalArchiveQueue {
  public:
    struct PendingArchive {
        platform::StorageFile file;
        bool deleteSourceWhenDone = false;
    };

    // The process's one queue.
    static JournalArchiveQueue& Instance();

    void AddImport(const platform::StorageFile& archive);
    void RemoveImport(const platform::StorageFile& archive);
    bool IsImportPending(const platform::StorageFile& archive) const;
    void AddExport(const platform::StorageFile& archive);
    void RemoveExport(const platform::StorageFile& archive);
    // No archive being imported or exported.
    bool IsIdle() const;

    void QueuePending(platform::StorageFile archive, bool deleteSourceWhenDone);
    std::size_t PendingCount() const;
    // Every queued archive, in order; the queue is empty afterwards.
    std::vector<PendingArchive> TakePending();

  private:
    struct TransferList {
        mutable platform::LeafMutex mutex;
        std::vector<platform::StorageFile> files;
    };
    static void Remove(TransferList& list, const platform::StorageFile& file);
    static bool IsEmpty(const TransferList& list);

    TransferList imports_;
    TransferList exports_;
    mutable platform::LeafMutex pendingMutex_;
    std::vector<PendingArchive> pending_;
};

}  // namespace tamborelle
