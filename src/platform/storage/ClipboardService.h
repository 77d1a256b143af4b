// What the system clipboard holds, as the engine reads it: an encoded picture
// (the bytes of a PNG, JPEG, ... file), the local files of a copied file list,
// or nothing; and what the program offers it: a PNG picture and files. The
// window's implementation is the desktop's clipboard; tests script one.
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
    // Offers the content to the other programs ("image/png" for the picture,
    // "text/uri-list" for the files) in place of what the clipboard held;
    // false when the clipboard could not be taken. Interface thread.
    virtual bool Write(const ClipboardContent& content) = 0;
    // True while the clipboard still holds what the last Write offered (no
    // other program has copied since). Interface thread.
    virtual bool HoldsOwnContent() = 0;
};

}  // namespace tamborelle::platform
