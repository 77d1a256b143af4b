// The viewer's queue of imports waiting for the engine.
#include "engine/ViewerImportQueue.h"

#include <algorithm>
#include <utility>

namespace tamborelle {
namespace {

// Moves the entries the test chooses out of the list, keeping both orders.
template <typename Entry>
std::vector<Entry> TakeWhere(std::vector<Entry>& list, const std::function<bool(const Entry&)>& take) {
    std::vector<Entry> taken;
    std::vector<Entry> kept;
    // The test reads the entry while it is still whole: its answer picks the target list, and only
    // then does push_back move the entry there.
    for (Entry& entry : list) {
        (take(entry) ? taken : kept).push_back(std::move(entry));
    }
    // Every entry has been moved from by now, so the kept ones must go back even when none was
    // taken. With A, B, C queued and B chosen, the caller gets B and the queue holds A, C.
    list = std::move(kept);
    return taken;
}

}  // namespace

void ViewerImportQueue::AddArchive(platform::StorageFile file, bool deleteSource) {
    std::lock_guard lock(mutex_);
    archives_.push_back({std::move(file), deleteSource});
}

void ViewerImportQueue::AddPicture(platform::StorageFile file, std::u16string title, bool isTemporaryCopy) {
    std::lock_guard lock(mutex_);
    pictures_.push_back({std::move(file), std::move(title), isTemporaryCopy});
}

std::size_t ViewerImportQueue::PictureCount() const {
    std::lock_guard lock(mutex_);
    // The count is a snapshot: another thread may add or take pictures as soon as the lock is
    // released.
    return pictures_.size();
}

bool ViewerImportQueue::AnyArchive(const std::function<bool(const platform::StorageFile&)>& test) const {
    std::lock_guard lock(mutex_);
    return std::any_of(archives_.begin(), archives_.end(),
                       [&](const Archive& archive) { return test(archive.file); });
}

std::vector<ViewerImportQueue::Archive> ViewerImportQueue::TakeArchives(
    const std::function<bool(const Archive&)>& take) {
    // The lock spans the whole split, so an archive added meanwhile waits and joins the renewed
    // list instead of being overwritten by it.
    std::lock_guard lock(mutex_);
    return TakeWhere(archives_, take);
}

std::vector<ViewerImportQueue::Picture> ViewerImportQueue::TakePictures(
    const std::function<bool(const Picture&)>& take) {
    std::lock_guard lock(mutex_);
    return TakeWhere(pictures_, take);
}

}  // namespace tamborelle
