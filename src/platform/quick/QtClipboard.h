// QtClipboard: the desktop's clipboard through QClipboard. A copied picture
// comes as the bytes of its "image/png" offer (else any image Qt can read,
// encoded as PNG here); a copied file list as "text/uri-list" (local files
// only). The program's own copy is offered the same two ways. The desktop
// keeps an offer only while the program runs, unless a clipboard manager
// takes it over. Interface thread.
#pragma once

#include "platform/storage/ClipboardService.h"

class QMimeData;

namespace tamborelle::platform {

class QtClipboard final : public ClipboardService {
  public:
    ClipboardContent Read() override;
    bool Write(const ClipboardContent& content) override;
    bool HoldsOwnContent() override;

  private:
    // The offer last handed to Qt (owned by the clipboard once handed over).
    const QMimeData* offered_ = nullptr;
};

}  // namespace tamborelle::platform
