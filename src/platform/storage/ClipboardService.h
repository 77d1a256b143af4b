// What the system clipboard holds, as the engine reads it: an encoded picture
// (the bytes of a PNG, JPEG, ... file), the local files of a copied file list,
// or nothing. The window's implementation reads the desktop's clipboard; tests
// script one.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/storage/StorageItem.h"

namespace tamborelle::platform {

struct ClipboardContent {
    // The files of a copied file list, in their order (local files only).
    std::vector<StorageFile> files;
    // An encoded picture, empty when the clipboard offers none.
    std::vector<std::uint8_t> picture;
};

class ClipboardService {
  public:
    virtual ~ClipboardService() = default;
    // What the clipboard holds now. Interface thread.
    virtual ClipboardContent Read() = 0;
};

}  // namespace tamborelle::platform
