/*
 * Builds a set of callables through which the paper editor reads and changes engine state without
 * knowing the viewer or the page. The ones that need the brush tool or the viewer look it up on
 * each call, and without it they answer null or empty or do nothing. Two callables capture the
 * page by reference, so the link must not be used after the page is gone.
 */
#include "app/PaperEditorEngineLink.h"

#include "app/MainPage.h"
#include "app/bridges/CommandBridges.h"
#include "app/bridges/PaperBridges.h"
#include "engine/JournalViewer.h"
#include "tools/ImageTool.h"
#include "tools/ToolStateBroker.h"

namespace tamborelle {

pages::PaperEditorLink MakePaperEditorEngineLink(MainPage& page) {
    pages::PaperEditorLink link;
    link.currentPreset = []() -> std::shared_ptr<PaintSpec> {
        const auto tool = BrushToolNow();
        // The count is tested first so that an empty preset list gives null and is never indexed.
        return tool && tool->GetPresetCount() > 0 ? tool->GetPreset(tool->GetCurrentPresetIndex()) : nullptr;
    };
    link.palette = []() -> std::shared_ptr<TexturePalette> {
        const auto viewer = ViewerNow();
        return viewer ? viewer->PaperPalette() : nullptr;
    };
    link.reselectPreset = [] {
        if (const auto tool = BrushToolNow()) {
            tool->SelectPreset(tool->GetCurrentPresetIndex());
        }
    };
    link.brushParamsChanged = &NotifyBrushParamsChanged;
    link.paperParamsChanged = [&page] { NotifyPaperParamsChanged(page); };
    link.paperOverlayVisible = []() -> std::optional<bool> {
        const auto viewer = ViewerNow();
        // Empty without a viewer, which keeps "not known" apart from false.
        return viewer ? viewer->PaperOverlayShown() : std::nullopt;
    };
    link.showPaperOverlay = [](bool visible) {
        if (const auto viewer = ViewerNow()) {
            viewer->ShowPaperOverlay(visible);
        }
    };
    link.redraw = &RequestRedraw;
    link.importPapers = &ImportPapersCommand;
    link.exportPapers = &ExportPapersCommand;
    link.confirm = [&page](const QString& question, std::function<void()> yes) {
        // The deletion step is handed on to the page and not run here.
        page.ConfirmPaperDeletion(question, std::move(yes));
    };
    link.deletePaper = &DeletePaperTexture;
    return link;
}

}  // namespace tamborelle
