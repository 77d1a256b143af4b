/*
 * Runs the paper commands against the viewer, each inside one bridged call. Import and export hand
 * over to the viewer's own pickers, while deletion visits the holders of a paper in turn: the
 * brush tools, the viewer's palette, then the registry. The registry has to come last, after the
 * others have let go of the paper.
 */
#include "app/bridges/PaperBridges.h"

#include "app/bridges/BridgeCall.h"
#include "brushes/PaperTexture.h"
#include "brushes/TexturePalette.h"
#include "paint/ToolType.h"
#include "tools/ImageTool.h"
#include "tools/ToolStateBroker.h"

namespace tamborelle {

using bridges::BridgeRowOf;
using bridges::CallBridge;

namespace {

// Every brush tool but the pen, in this order.
constexpr ToolType kToolsThatForgetPapers[] = {ToolType::Eraser, ToolType::Brush,  ToolType::Airbrush,
                                               ToolType::Pencil, ToolType::Marker, ToolType::Nib,
                                               ToolType::Chalk,  ToolType::Blender};

}  // namespace

void ImportPapersCommand() {
    static const auto& row = BridgeRowOf("ImportPapersCommand");
    // The true asks for papers in a picker that serves tips as well.
    CallBridge<void>(
        row, [](JournalViewerGopher&, JournalViewer& viewer) { viewer.PickAndImportTipsOrPapers(true); });
}

void ExportPapersCommand() {
    static const auto& row = BridgeRowOf("ExportPapersCommand");
    CallBridge<void>(
        row, [](JournalViewerGopher&, JournalViewer& viewer) { viewer.PickAndExportTipsOrPapers(true); });
}

void DeletePaperTexture(const Uuid& paper) {
    static const auto& row = BridgeRowOf("DeletePaperTexture");
    CallBridge<void>(row, [&paper](JournalViewerGopher& gopher, JournalViewer& viewer) {
        if (!PaperTexture::IsBuiltInPaper(paper)) {
            // The brush tools first, so that no stroke started after this
            // resolves the paper the registry is about to drop.
            for (const ToolType type : kToolsThatForgetPapers) {
                // A tool type the viewer has no tool for is skipped.
                if (const std::shared_ptr<ImageTool> tool = viewer.Tools().GetToolOfType(type)) {
                    tool->ForgetPaper(paper);
                }
            }
            if (const std::shared_ptr<TexturePalette>& palette = viewer.PaperPalette()) {
                palette->RebuildTextures();
                bool used = false;
                for (std::size_t i = 0; i < palette->Textures().size(); ++i) {
                    // A copy of the pointer, not a reference into the list, keeps the texture
                    // alive while Replace works on the same entry.
                    const std::shared_ptr<PaperTexture> texture = palette->Textures()[i];
                    // The search goes on after a match, since several entries may use one paper:
                    // with matches at 0 and 2 both are reset, and the viewer is still told once,
                    // after the loop.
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
