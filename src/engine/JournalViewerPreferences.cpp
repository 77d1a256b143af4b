// The viewer's share of the user's settings: the preferences document written
// at the save-all, and the brush presets an import queued.
#include <exception>

#include "brushes/BrushPresetStore.h"
#include "engine/JournalViewer.h"
#include "journal/Journal.h"
#include "platform/storage/SystemErrors.h"
#include "tools/ToolStateBroker.h"

namespace tamborelle {
namespace {

// A failed import is told through the journals' notice (the window's toast).
class JournalToastPresetToasts final : public BrushPresetToasts {
  public:
    void ShowToast(const std::u16string& firstLine, const std::u16string& secondLine) override {
        PostJournalToast(firstLine, secondLine);
    }
};

}  // namespace

std::uint32_t JournalViewer::SaveUserPreferences() {
    prefs_.viewMode = static_cast<std::uint32_t>(CurrentViewMode());
    prefs_.currentJournalFolder = currentJournal_ ? currentJournal_->GetFolderName() : std::u16string();
    try {
        return preferencesLink_->Save(prefs_);
    } catch (const std::exception&) {
        return platform::SystemError::kGeneralFailure;
    }
}

void JournalViewer::ImportBrushPresets() {
    JournalToastPresetToasts toasts;
    if (tools_->ImportPendingPresets(&toasts)) {
        CurrentToolDidChange();
    }
}

}  // namespace tamborelle
