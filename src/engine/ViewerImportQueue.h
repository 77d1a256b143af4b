// The imports handed to the journal viewer before the engine could take them:
// archives (papers, tips, brush presets), each with whether its source goes
// once read, and pictures, each with its title and whether it is the
// program's own copy (deleted once read). Each kind keeps the order it came in. One mutex guards both lists;
// it is a leaf: held only to add, count or take entries, with nothing else taken inside it. Any thread.
#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/storage/StorageItem.h"
#include "platform/threading/LeveledMutex.h"

namespace tamborelle {

class ViewerImportQueue {
  public:
    struct Archive {
        platform::StorageFile file;
        bool deleteSource = false;
    };
    struct Picture {
        platform::StorageFile file;
        std::u16string title;
        bool isTemporaryCopy = false;
    };

    void AddArchive(platform::StorageFile file, bool deleteSource);
    void AddPicture(platform::StorageFile file, std::u16string title, bool isTemporaryCopy);
    std::size_t PictureCount() const;
    // Whether some queued archive passes the test.
    bool AnyArchive(const std::function<bool(const platform::StorageFile&)>& test) const;
    // Takes the entries the test chooses, in their order; the others stay queued.
    // The tests run under the mutex: they look at the entry and take no lock.
    std::vector<Archive> TakeArchives(const std::function<bool(const Archive&)>& take);
    std::vector<Picture> TakePictures(const std::function<bool(const Picture&)>& take);

  private:
    mutable platform::LeafMutex mutex_;
    std::vector<Archive> archives_;
    std::vector<Picture> pictures_;
};

}  // namespace tamborelle
