/*
 * Builds callbacks that ask for the brush tool afresh at the moment they run, so the link holds no
 * tool between calls. Without a tool, or with an empty preset list, the preset is null.
 */
#include "app/BrushControlEngineLink.h"

#include "app/JournalViewerGopher.h"
#include "app/bridges/CommandBridges.h"
#include "engine/JournalViewer.h"
#include "platform/diagnostics/DebugOutput.h"
#include "tools/ImageTool.h"
#include "tools/ToolStateBroker.h"

namespace tamborelle {

pages::BrushControlLink MakeBrushControlEngineLink() {
    pages::BrushControlLink link;
    link.currentPreset = []() -> std::shared_ptr<PaintSpec> {
        const auto tool = BrushToolNow();
        return tool && tool->GetPresetCount() > 0 ? tool->GetPreset(tool->GetCurrentPresetIndex()) : nullptr;
    };
    link.paramsChanged = [] {
        if (const auto tool = BrushToolNow()) {
            tool->SelectPreset(tool->GetCurrentPresetIndex());
        }
        // Sent even without a brush tool: the reselection alone depends on one.
        NotifyBrushParamsChanged();
        platform::DebugOutput::Printf("brush control: parameters changed\n");
    };
    return link;
}

}  // namespace tamborelle
