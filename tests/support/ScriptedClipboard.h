// A clipboard the test fills, which keeps what the program offered it: the
// offer is what a read then answers, as the desktop's clipboard does, until
// the test copies something else (TakeOver).
#pragma once

#include <vector>

#include "platform/storage/ClipboardService.h"

namespace tamborelle::test {

class ScriptedClipboard final : public platform::ClipboardService {
  public:
    platform::ClipboardContent Read() override {
        ++reads;
        return content;
    }
    bool Write(const platform::ClipboardContent& offer) override {
        if (refuseWrites) {
            return false;
        }
        offers.push_back(offer);
        content = offer;
        own = true;
        return true;
    }
    bool HoldsOwnContent() override { return own; }
    // Another program copies: the clipboard holds that from now on.
    void TakeOver(platform::ClipboardContent other) {
        content = std::move(other);
        own = false;
    }

    platform::ClipboardContent content;
    std::vector<platform::ClipboardContent> offers;
    int reads = 0;
    bool own = false;
    bool refuseWrites = false;
};

}  // namespace tamborelle::test
