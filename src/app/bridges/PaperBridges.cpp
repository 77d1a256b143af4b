#include "app/bridges/PaperBridges.h"

#include "app/bridges/BridgeCall.h"
#include "brushes/PaperTexture.h"
#include "brushes/TexturePalette.h"

namespace tamborelle {

using bridges::BridgeRowOf;
using bridges::CallBridge;

void HandleImportPaperTexturesCommand() {
    static const auto& row = BridgeRowOf("HandleImportPaperTexturesCommand");
    CallBridge<void>(
        row, [](JournalViewerGopher&, JournalViewer& viewer) { viewer.PickAndImportTipsOrPapers(true); });
}

void HandleExportPaperTexturesCommand() {
    static const auto& row = BridgeRowOf("HandleExportPaperTexturesCommand");
    CallBridge<void>(
        row, [](JournalViewerGopher&, JournalViewer& viewer) { viewer.PickAndExportTipsOrPapers(true); });
}

void HandleDeletePaperTextureCommand(const Uuid& paper) {
    static const auto& row = BridgeRowOf("HandleDeletePaperTextureCommand");
    CallBridge<void>(row, [&paper](JournalViewerGopher& gopher, JournalViewer& viewer) {
        if (!PaperTexture::IsBuiltInPaper(paper)) {
            if (const std::shared_ptr<TexturePalette>& palette = viewer.PaperPalette()) {
                palette->RebuildTextures();
                bool used = false;
                for (std::size_t i = 0; i < palette->Textures().size(); ++i) {
                    const std::shared_ptr<PaperTexture> texture = palette->Textures()[i];
                    if (texture->GetPaperId() == paper) {
                        // The entry's record follows its texture, so the page keeps the default too.
                        PaperParams defaults;
                        PaperParams::InitDefault(defaults);
                        texture->SetParams(defaults);
                        palette->Replace(i, texture);
                        used = true;
                    }
                }
                if (used) {
                    viewer.HandlePaperParamsChanged();
                }
            }
            PaperTexture::DeletePaper(paper);
        }
        gopher.HandleBrushParamsChanged();
    });
}

}  // namespace tamborelle
