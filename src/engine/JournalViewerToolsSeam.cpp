// Tool, paper and chrome handling: the least the viewer does until the full
// handlers are in place (they replace this file). A tool change redraws; the
// temporary tool is dropped; the chrome stays as it is.
#include "engine/JournalViewer.h"
#include "tools/ToolStateBroker.h"

namespace tamborelle {

void JournalViewer::CurrentToolDidChange() {
    RequestRedraw();
}

void JournalViewer::RefreshToolIcons() {}

void JournalViewer::EndTemporaryTool() {
    tools_->ClearTemporaryTool();
}

void JournalViewer::ApplyToolPaperToPalette(const std::shared_ptr<PaperTexture>&) {
    StampActivity();
}

void JournalViewer::RestoreUIAfterStroke() {}

}  // namespace tamborelle
