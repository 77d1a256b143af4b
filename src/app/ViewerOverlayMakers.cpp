// The program's viewer overlay makers. Each chrome overlay registers its maker
// here as its folder brings it (the app bar and its palettes, the picker, the
// stroke preview, the page-turning icons, the mode palettes); a kind with no
// maker is left out of the viewer's lists.
#include "app/ViewerOverlayMakers.h"

#include "icons/JournalPalettes.h"
#include "icons/JournalViewerPaletteLink.h"
#include "overlays/CustomAppBar.h"

namespace tamborelle {

std::shared_ptr<const ViewerOverlayMakers> ProgramViewerOverlayMakers() {
    auto makers = std::make_shared<ViewerOverlayMakers>();
    makers->Register(ViewerOverlayKind::AppBar, [](const ViewerOverlayMakerContext& context) {
        return CustomAppBar::Make(context.viewer, context.hub);
    });
    // The journal and page palettes, over the viewer that makes them.
    makers->Register(ViewerOverlayKind::JournalCommands,
                     [](const ViewerOverlayMakerContext& context) -> std::shared_ptr<ViewOverlay> {
                         if (context.journalViewer == nullptr) {
                             return nullptr;
                         }
                         return JournalViewerTwoOverlay::Make(
                             context.viewer, context.hub,
                             std::make_shared<JournalViewerPaletteLink>(*context.journalViewer));
                     });
    makers->Register(ViewerOverlayKind::PageTurningControls,
                     [](const ViewerOverlayMakerContext& context) -> std::shared_ptr<ViewOverlay> {
                         if (context.journalViewer == nullptr) {
                             return nullptr;
                         }
                         return PageTurningControlsOverlay::Make(
                             context.viewer, context.hub,
                             std::make_shared<JournalViewerPaletteLink>(*context.journalViewer));
                     });
    return makers;
}

}  // namespace tamborelle
