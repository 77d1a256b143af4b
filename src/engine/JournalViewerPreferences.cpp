// The viewer's share of the user's settings: the preferences document written
// at the save-all, and the brush presets an import queued.
#include <exception>

#include "brushes/BrushPresetStore.h"
#include "brushes/TexturePalette.h"
#include "core/color/ColorPalette.h"
#include "engine/JournalViewer.h"
#include "journal/Journal.h"
#include "platform/storage/SystemErrors.h"
#include "tools/JournalPresetToasts.h"
#include "tools/ToolStateBroker.h"

namespace tamborelle {

std::uint32_t JournalViewer::SaveUserPreferences() {
    tools_->SetChosenMaterials(colorPalette_ ? colorPalette_->GetCurrentWellIndex() : 0,
                               static_cast<std::uint32_t>(texturePalette_->SelectedIndex()));
    prefs_.viewMode = static_cast<std::uint32_t>(CurrentViewMode());
    prefs_.currentJournalFolder =
        session_.CurrentJournal() ? session_.CurrentJournal()->GetFolderName() : std::u16string();
    try {
        return preferencesLink_->Save(prefs_);
    } catch (const std::exception&) {
        return platform::SystemError::kGeneralFailure;
    }
}

void JournalViewer::ImportBrushPresets() {
    // A failed import is told in the window.
    JournalPresetToasts toasts;
    if (tools_->ImportPendingPresets(&toasts)) {
        CurrentToolDidChange();
    }
}

}  // namespace tamborelle
