// The program's viewer overlay makers. Each chrome overlay registers its maker
// here as its folder brings it (the app bar and its palettes, the picker, the
// stroke preview, the page-turning icons, the mode palettes); a kind with no
// maker is left out of the viewer's lists.
#include "app/ViewerOverlayMakers.h"

#include "overlays/CustomAppBar.h"

namespace tamborelle {

std::shared_ptr<const ViewerOverlayMakers> ProgramViewerOverlayMakers() {
    auto makers = std::make_shared<ViewerOverlayMakers>();
    makers->Register(ViewerOverlayKind::AppBar, [](const ViewerOverlayMakerContext& context) {
        return CustomAppBar::Make(context.viewer, context.hub);
    });
    return makers;
}

}  // namespace tamborelle
