/*
 * Starts file and clipboard work on the viewer, and does nothing when there is no Gopher or
 * viewer. The functions return nothing, so a caller cannot learn from them whether the work was
 * started or how it ended.
 */
#include "app/bridges/FileBridges.h"

#include "app/bridges/BridgeCall.h"
#include "core/system/AppLaunchState.h"

namespace tamborelle {

using bridges::BridgeRowOf;
using bridges::CallOnViewer;

void ExportCurrentItem() {
    static const auto& row = BridgeRowOf("ExportCurrentItem");
    CallOnViewer(row, [](JournalViewer& v) { v.ExportCurrentItem(); });
}

void ImportImageFile() {
    static const auto& row = BridgeRowOf("ImportImageFile");
    CallOnViewer(row, [](JournalViewer& v) { v.ImportImageWithPickerFireForget(); });
}

void ImportImageTipsCommand() {
    static const auto& row = BridgeRowOf("ImportImageTipsCommand");
    CallOnViewer(row, [](JournalViewer& v) { v.PickAndImportTipsOrPapers(false); });
}

void ExportImageTipsCommand() {
    static const auto& row = BridgeRowOf("ExportImageTipsCommand");
    // The same false is passed by the tips import, so both work on the same kind of item; change
    // them together.
    CallOnViewer(row, [](JournalViewer& v) { v.PickAndExportTipsOrPapers(false); });
}

void CopyPageToClipboard(bool currentLayer) {
    static const auto& row = BridgeRowOf("CopyPageToClipboard");
    CallOnViewer(row, [currentLayer](JournalViewer& v) { v.CopyPageToClipboardFireForget(currentLayer); });
}

void PasteFromClipboard() {
    static const auto& row = BridgeRowOf("PasteFromClipboard");
    CallOnViewer(row, [](JournalViewer& v) { v.PasteClipboardImage(); });
}

void RefreshHandPreference() {
    static const auto& row = BridgeRowOf("RefreshHandPreference");
    // After a cold launch for sharing the refresh is skipped before the Gopher is even looked up.
    // The row is fetched earlier, so a missing row still aborts in that case.
    if (AppLaunchState::Instance().ColdShareLaunch.load() != 0) {
        return;
    }
    CallOnViewer(row, [](JournalViewer& v) { v.RefreshHandPreference(); });
}

}  // namespace tamborelle
