// QtClipboard: the desktop's clipboard through QClipboard. A copied picture
// comes as the bytes of its "image/png" offer (else any image Qt can read,
// encoded as PNG here); a copied file list as "text/uri-list" (local files
// only). Interface thread.
#pragma once

#include "platform/storage/ClipboardService.h"

namespace tamborelle::platform {

class QtClipboard final : public ClipboardService {
  public:
    ClipboardContent Read() override;
};

}  // namespace tamborelle::platform
