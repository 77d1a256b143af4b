// The open transform as the viewer's commands reach it: the model the canvas
// views' transform overlays draw, taken from whichever view shows one.
#pragma once

#include <memory>

namespace tamborelle {

class JournalViewer;
class TransformModel;

// Null when no view shows an open transform.
std::shared_ptr<TransformModel> OpenTransformModel(const JournalViewer& viewer);

}  // namespace tamborelle
