/*
 * Reads and changes the open transform for the settings pages. Each call asks OpenTransformModel
 * for the model again, so a transform closed between two calls is noticed and the getter falls
 * back to its row's answer. Rotation is read from the model but set through the viewer.
 */
#include "app/bridges/TransformBridges.h"

#include "app/bridges/BridgeCall.h"
#include "engine/ViewerTransform.h"
#include "overlays/transform/TransformModel.h"

namespace tamborelle {

using bridges::BridgeRowOf;
using bridges::CallBridge;

// Does the checks of CallBridge by hand, because a row holds one number per missing object and
// this answer is a pair.
std::pair<double, double> GetTransformScale() {
    static const auto& row = BridgeRowOf("GetTransformScale");
    // The row's answers are the scale's x; its y is the same in every case without a transform.
    const auto without = [](double x) { return std::pair{x, x}; };
    // This shared pointer keeps the Gopher alive until the return, while its viewer is in use.
    const std::shared_ptr<JournalViewerGopher> gopher = GetJournalViewerGopher();
    if (!gopher || !gopher->Viewer()) {
        return without(gopher ? row.withoutViewer : row.withoutGopher);
    }
    const std::shared_ptr<TransformModel> model = OpenTransformModel(*gopher->Viewer());
    if (!model) {
        return without(row.withoutObject);
    }
    return {model->Scale().x, model->Scale().y};
}

double GetTransformRotation() {
    static const auto& row = BridgeRowOf("GetTransformRotation");
    return CallBridge<double>(row, [](JournalViewerGopher&, JournalViewer& viewer) {
        // Holding the model as a shared pointer keeps it alive for the read even if the transform
        // is closed meanwhile.
        const std::shared_ptr<TransformModel> model = OpenTransformModel(viewer);
        return model ? model->Rotation() : row.withoutObject;
    });
}

void SetTransformScale(double x, double y) {
    static const auto& row = BridgeRowOf("SetTransformScale");
    CallBridge<void>(row, [x, y](JournalViewerGopher&, JournalViewer& viewer) {
        if (const std::shared_ptr<TransformModel> model = OpenTransformModel(viewer)) {
            model->SetScale({x, y});
        }
    });
}

void SetTransformRotation(double degrees) {
    static const auto& row = BridgeRowOf("SetTransformRotation");
    // No check for an open model here, unlike the scale: the viewer takes the angle in either
    // case.
    CallBridge<void>(row, [degrees](JournalViewerGopher&, JournalViewer& viewer) {
        viewer.SetTransformRotationAngle(degrees);
    });
}

void RefreshTransformOverlays() {
    static const auto& row = BridgeRowOf("RefreshTransformOverlays");
    CallBridge<void>(row, [](JournalViewerGopher&, JournalViewer& viewer) {
        if (const std::shared_ptr<TransformModel> model = OpenTransformModel(viewer)) {
            model->Apply(true);
        }
    });
}

}  // namespace tamborelle
