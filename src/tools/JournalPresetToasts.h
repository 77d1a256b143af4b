// The preset store's and the tool state's toasts shown through the journals'
// notice, which the program's shell puts in the window.
#pragma once

#include <string>

#include "brushes/BrushPresetStore.h"
#include "journal/Journal.h"

namespace tamborelle {

class JournalPresetToasts final : public BrushPresetToasts {
  public:
    void ShowToast(const std::u16string& firstLine, const std::u16string& secondLine) override {
        PostJournalToast(firstLine, secondLine);
    }
};

}  // namespace tamborelle
