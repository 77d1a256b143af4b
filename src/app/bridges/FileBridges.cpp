#include "app/bridges/FileBridges.h"

#include "app/bridges/BridgeCall.h"
#include "core/system/AppLaunchState.h"

namespace tamborelle {

using bridges::BridgeRowOf;
using bridges::CallBridge;

namespace {

// body(JournalViewer&) when there is a viewer.
template <class Body>
void OnFileViewer(const bridges::BridgeRow& row, Body&& body) {
    CallBridge<void>(row, [&](JournalViewerGopher&, JournalViewer& viewer) { body(viewer); });
}

}  // namespace

void ExportCurrentItem() {
    static const auto& row = BridgeRowOf("ExportCurrentItem");
    OnFileViewer(row, [](JournalViewer& v) { v.ExportCurrentItem(); });
}

void ImportImageFile() {
    static const auto& row = BridgeRowOf("ImportImageFile");
    OnFileViewer(row, [](JournalViewer& v) { v.ImportImageWithPickerFireForget(); });
}

void ImportImageTipsCommand() {
    static const auto& row = BridgeRowOf("ImportImageTipsCommand");
    OnFileViewer(row, [](JournalViewer& v) { v.PickAndImportTipsOrPapers(false); });
}

void ExportImageTipsCommand() {
    static const auto& row = BridgeRowOf("ExportImageTipsCommand");
    OnFileViewer(row, [](JournalViewer& v) { v.PickAndExportTipsOrPapers(false); });
}

void CopyPageToClipboard(bool currentLayer) {
    static const auto& row = BridgeRowOf("CopyPageToClipboard");
    OnFileViewer(row, [currentLayer](JournalViewer& v) { v.CopyPageToClipboardFireForget(currentLayer); });
}

void PasteFromClipboard() {
    static const auto& row = BridgeRowOf("PasteFromClipboard");
    OnFileViewer(row, [](JournalViewer& v) { v.PasteClipboardImage(); });
}

void RefreshHandPreference() {
    static const auto& row = BridgeRowOf("RefreshHandPreference");
    if (AppLaunchState::Instance().ColdShareLaunch.load() != 0) {
        return;
    }
    OnFileViewer(row, [](JournalViewer& v) { v.RefreshHandPreference(); });
}

}  // namespace tamborelle
