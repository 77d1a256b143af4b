// The makers of the journal viewer's overlays this program has, registered by
// kind at start-up (the viewer makes them in its own order in Initialize).
#pragma once

#include <memory>

#include "engine/ViewerOverlayLists.h"

namespace tamborelle {

std::shared_ptr<const ViewerOverlayMakers> ProgramViewerOverlayMakers();

}  // namespace tamborelle
