#include "icons/JournalViewerTransformLink.h"

#include "engine/JournalViewer.h"
#include "engine/ViewerTransform.h"
#include "tools/ToolStateBroker.h"

namespace tamborelle {

std::shared_ptr<TransformModel> JournalViewerTransformLink::OpenModel() const {
    return OpenTransformModel(viewer_);
}

void JournalViewerTransformLink::EndTransform(bool keep) {
    viewer_.DismissTransientUI();
    // The transform tool again while it is current: back to the last paint
    // tool, notified (the transform is committed) or not (it is put back).
    viewer_.Tools().SetCurrentTool(ToolPosition::kTransform, true, keep);
}

void JournalViewerTransformLink::ShowSettings(const DoublePoint& at) {
    viewer_.Shell()->ShowTransformSettingsPopup(static_cast<float>(at.x), static_cast<float>(at.y));
}

}  // namespace tamborelle
