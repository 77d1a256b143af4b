// The palette commands whose pickers do not exist yet: each says
// in the debug output that it was asked, and changes nothing.
#include "engine/JournalViewer.h"
#include "platform/diagnostics/DebugOutput.h"

namespace tamborelle {

void JournalViewer::ExportCurrentItem() {
    platform::DebugOutput::Write("JournalViewer::ExportCurrentItem: no export picker yet\n");
}

void JournalViewer::CaptureCameraSnapshot() {
    platform::DebugOutput::Write("JournalViewer::CaptureCameraSnapshot: no camera yet\n");
}

}  // namespace tamborelle
