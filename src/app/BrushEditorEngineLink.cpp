/*
 * Fills the editor's link with callbacks that look up the viewer or its current paint tool when
 * they run, so a change of tool needs no new link. With no viewer, or a paint tool that is not a
 * brush tool, they give a neutral answer or skip the tool's part. Import and export finish later,
 * in the file picker's continuation, where content is asked for the preset store.
 */
#include "app/BrushEditorEngineLink.h"

#include "app/BrushControlEngineLink.h"
#include "app/JournalViewerGopher.h"
#include "app/bridges/CommandBridges.h"
#include "app/bridges/ToolOptionBridges.h"
#include "engine/JournalViewer.h"
#include "platform/storage/FilePicker.h"
#include "tools/BaseBrushTool.h"
#include "tools/ToolStateBroker.h"

namespace tamborelle {

namespace {

// The current paint tool as the brush tool the editor edits.
std::shared_ptr<BaseBrushTool> EditedBrushTool() {
    const auto viewer = ViewerNow();
    // The cast gives null for a paint tool of another class, so callers test one pointer for both
    // cases.
    return viewer ? std::dynamic_pointer_cast<BaseBrushTool>(viewer->Tools().GetCurrentPaintTool()) : nullptr;
}

const platform::FilePickerFilter kPresetArchives{u"Brush presets", {u".azb"}};

// The file the user picks in the viewer's dialog, handed to then.
void PickPresetFile(bool save, std::function<void(std::filesystem::path)> then) {
    const auto viewer = ViewerNow();
    // Without a viewer or its picker the request is dropped, and then is not called.
    if (!viewer || !viewer->FilePicker()) {
        return;
    }
    platform::FilePickerRequest request;
    request.mode = save ? platform::FilePickerMode::Save : platform::FilePickerMode::OpenOne;
    request.title = save ? u"Export brush presets" : u"Import brush presets";
    request.filters = {kPresetArchives};
    request.suggestedName = u"Brushes";
    viewer->FilePicker()->Pick(request, [then = std::move(then)](std::vector<platform::StorageFile> chosen) {
        // An empty choice ends here: neither the store nor the notice after an export is reached.
        if (!chosen.empty()) {
            then(chosen.front());
        }
    });
}

}  // namespace

pages::BrushEditorLink MakeBrushEditorEngineLink(std::function<double()> windowHeight,
                                                 std::function<StartupContent*()> content) {
    pages::BrushEditorLink link;
    link.control = MakeBrushControlEngineLink();
    link.toolType = []() -> int {
        const auto tool = EditedBrushTool();
        // 1 is the type reported while no brush tool is current.
        return tool ? static_cast<int>(tool->GetToolType()) : 1;
    };
    link.texturePalette = []() -> std::shared_ptr<TexturePalette> {
        const auto viewer = ViewerNow();
        return viewer ? viewer->GetTexturePalette() : nullptr;
    };
    link.paperParamsChanged = [] {
        if (const MainPage* page = MainPage::Current()) {
            NotifyPaperParamsChanged(*page);
        }
    };
    // The stroke preview's own mode: it keeps it for the tool it shows.
    link.previewStyle = &GetStrokePreviewMode;
    link.setPreviewStyle = &SetStrokePreviewMode;
    link.canAddPreset = [] {
        const auto tool = EditedBrushTool();
        return tool && tool->CanAddPreset();
    };
    link.canDeletePreset = [] {
        const auto tool = EditedBrushTool();
        return tool && tool->CanDeleteCurrentPreset();
    };
    link.addPreset = [] {
        if (const auto tool = EditedBrushTool()) {
            tool->AddPreset();
        }
        // Outside the tool's test: the notice goes out even when no preset was added.
        if (const auto gopher = GetJournalViewerGopher()) {
            gopher->HandleBrushParamsChanged();
        }
    };
    link.deletePreset = [] {
        if (const auto tool = EditedBrushTool()) {
            tool->DeleteCurrentPreset();
            // The preset now current paints the next stroke.
            tool->SelectPreset(tool->GetCurrentPresetIndex());
        }
        if (const auto gopher = GetJournalViewerGopher()) {
            gopher->HandleBrushParamsChanged();
        }
    };
    // The store writes and reads the file the dialog chose; a read set reaches
    // the tools at the viewer's next readiness pass, a damaged one is told.
    link.exportPresets = [content](bool currentToolOnly, bool currentPresetOnly) {
        PickPresetFile(true, [content, currentToolOnly, currentPresetOnly](std::filesystem::path file) {
            // Asked for after the file is chosen, not when the link is made, so a store that came
            // or went meanwhile is handled.
            if (StartupContent* c = content()) {
                // The file is set first because the export call itself carries no path.
                c->ChoosePresetFile(std::move(file));
                c->Tools().ExportToolPresets(currentToolOnly, currentPresetOnly, c->Presets());
            }
            if (const auto gopher = GetJournalViewerGopher()) {
                gopher->HandleBrushParamsChanged();
            }
        });
    };
    link.importPresets = [content](int kind) {
        PickPresetFile(false, [content, kind](std::filesystem::path file) {
            if (StartupContent* c = content()) {
                c->ChoosePresetFile(std::move(file));
                // A kind of 1 passes true; any other number passes false.
                c->Presets().ImportBrushPresetsWithPickerFireForget(kind == 1);
            }
        });
    };
    link.windowHeight = std::move(windowHeight);
    return link;
}

}  // namespace tamborelle
