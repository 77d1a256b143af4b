#include "app/bridges/PresetBridges.h"

#include "app/MainPage.h"
#include "app/bridges/BridgeCall.h"

namespace tamborelle {

using bridges::BridgeRowOf;
using bridges::CallBridge;

// The files are the preset store's, which needs no viewer: the commands run
// without one; the editor's closing and the brush notice need the engine.
void HandleImportBrushPresetsCommand(const MainPage& page, int kind) {
    static const auto& row = BridgeRowOf("HandleImportBrushPresetsCommand");
    CallBridge<void>(row,
                     [](JournalViewerGopher& gopher, JournalViewer&) { gopher.HideBaseBrushEditorPopup(); });
    const auto& import = page.PresetFiles().importPresets;
    if ((kind == 1 || kind == 2) && import) {
        import(kind);
    }
    CallBridge<void>(row,
                     [](JournalViewerGopher& gopher, JournalViewer&) { gopher.HandleBrushParamsChanged(); });
}

void HandleExportBrushPresetsCommand(const MainPage& page, int kind) {
    static const auto& row = BridgeRowOf("HandleExportBrushPresetsCommand");
    const auto& exportPresets = page.PresetFiles().exportPresets;
    if (kind >= 1 && kind <= 3 && exportPresets) {
        // (current tool only, current preset only)
        exportPresets(kind != 3, kind == 1);
    }
    CallBridge<void>(row,
                     [](JournalViewerGopher& gopher, JournalViewer&) { gopher.HandleBrushParamsChanged(); });
}

}  // namespace tamborelle
