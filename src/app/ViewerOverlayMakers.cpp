// The program's viewer overlay makers. Each chrome overlay registers its maker
// here as its folder brings it (the app bar and its palettes, the picker, the
// stroke preview, the page-turning icons, the mode palettes); a kind with no
// maker is left out of the viewer's lists.
#include "app/ViewerOverlayMakers.h"

namespace tamborelle {

std::shared_ptr<const ViewerOverlayMakers> ProgramViewerOverlayMakers() {
    auto makers = std::make_shared<ViewerOverlayMakers>();
    return makers;
}

}  // namespace tamborelle
