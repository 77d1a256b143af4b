// The program's viewer overlay makers. Each chrome overlay registers its maker
// here as its folder brings it (the app bar and its palettes, the picker, the
// stroke preview, the page-turning icons, the mode palettes); a kind with no
// maker is left out of the viewer's lists.
#include "app/ViewerOverlayMakers.h"

#include <algorithm>

#include "app/ColorPickerLink.h"

#include "engine/JournalViewer.h"
#include "engine/StrokePreviewLinks.h"
#include "icons/EditingBarIcons.h"
#include "icons/EditingBarOverlay.h"
#include "icons/JournalPalettes.h"
#include "icons/JournalViewerEditingLink.h"
#include "icons/JournalViewerMaterialsLink.h"
#include "icons/JournalViewerModeLink.h"
#include "icons/JournalViewerPaletteLink.h"
#include "icons/JournalViewerTransformLink.h"
#include "icons/MaskIcons.h"
#include "icons/MaterialsIcons.h"
#include "icons/ModeIcons.h"
#include "icons/SelectionIcons.h"
#include "icons/StencilIcons.h"
#include "icons/StrokePreviewHalo.h"
#include "icons/TouchInputIcons.h"
#include "overlays/CustomAppBar.h"
#include "overlays/HideShowChromeOverlay.h"
#include "overlays/SingleIconOverlays.h"
#include "overlays/SpeechVisualizerOverlay.h"
#include "overlays/appbar/AppBarHalos.h"
#include "overlays/strokepreview/StrokePreviewPopup.h"

namespace tamborelle {

namespace {

// The mode icons of the bar built so far: symmetry and the user grid.
EditingBarExtraIcons ModeBarIcons(JournalViewer& viewer) {
    // Only the two mode places are filled here. The editing bar's maker takes the returned set and
    // adds the selection, stencil and mask icons before it makes the bar.
    EditingBarExtraIcons extras;
    // The tag is an empty value whose type names the icon class, so one lambda can serve several
    // classes with the type deduced from its argument. What it returns is itself a maker: no icon
    // exists until that inner function is called with a bar and a hub.
    const auto modeIcon = [&viewer](auto tag) {
        using Icon = typename decltype(tag)::type;
        // The viewer is held by reference, not owned, so this maker must not be called once the
        // viewer is gone. Each call gives its icon a mode link of its own.
        return [&viewer](std::weak_ptr<ViewOverlay> bar,
                         std::shared_ptr<GPUResources> hub) -> std::shared_ptr<DockableUIElement> {
            return CreateEditingIcon<Icon>(std::move(bar), std::move(hub),
                                           std::make_shared<JournalViewerModeLink>(viewer));
        };
    };
    extras.Set(EditingBarPlace::Symmetry, modeIcon(std::type_identity<DockableSymmetryIcon>{}));
    extras.Set(EditingBarPlace::UserGrid, modeIcon(std::type_identity<DockableUserGridIcon>{}));
    return extras;
}

// An editing bar's icon elsewhere (the materials palette, the colour halo), over the bar's viewer.
template <class Icon>
HaloElementMaker EditingIconMaker(JournalViewer& viewer, std::shared_ptr<OverlayViewerLink> overlays) {
    // The two captures differ in ownership: the overlay link is copied, so the maker keeps it
    // alive, while the viewer is only referred to and has to outlive the maker and the links it
    // creates.
    return [&viewer, overlays](std::weak_ptr<ViewOverlay> owner, std::shared_ptr<GPUResources> hub) {
        // The lambda declares no return type, so the concrete icon pointer is converted here;
        // every icon class then yields the same signature.
        return std::shared_ptr<DockableUIElement>(CreateEditingIcon<Icon>(
            std::move(owner), std::move(hub), std::make_shared<JournalViewerEditingLink>(viewer, overlays)));
    };
}

// One maker serves three places: the app bar's colour halo, the picker's quick icons and the
// materials column.
HaloElementMaker DropperMaker(JournalViewer& viewer, std::shared_ptr<OverlayViewerLink> overlays) {
    return EditingIconMaker<DockableDropperToolIcon>(viewer, std::move(overlays));
}

// The window less the editing bar, when the bar is shown: its column off the
// side it docks at, or its row off the top or the bottom.
DoubleRect BesideEditingBar(const JournalViewer& viewer, const DoubleRect& window) {
    // The bar is looked up on each call rather than remembered, because it can be missing when the
    // halos are made and can be shown, hidden or docked elsewhere afterwards. No bar, or a hidden
    // one, takes nothing from the window.
    const std::shared_ptr<ViewOverlay>& bar = viewer.OverlayOf(ViewerOverlayKind::EditingBar);
    if (!bar || !bar->Visible()) {
        return window;
    }
    const DoubleRect& strip = bar->GetFrameDips();
    // An empty frame has no edges worth cutting at. With edge 1, a strip whose top is 0 would pull
    // the area's bottom up to the window's top and leave no height at all.
    if (strip.IsEmpty()) {
        return window;
    }
    // Edge 0 is a bar at the top, 1 at the bottom, 3 at the right; any other value counts as the
    // left. Rectangles are left, top, right, bottom: in a window of 0, 0, 1000, 800, a left strip
    // ending at 60 leaves 60, 0, 1000, 800, and a top strip ending at 50 leaves 0, 50, 1000, 800.
    switch (viewer.EditingBarEdge()) {
        case 0:
            // The clamp keeps the cut inside the window: a strip bottom of 900 in a window 800
            // high gives 800, an area of no height, not one turned inside out. std::clamp needs
            // its low bound no greater than its high one, so the window passed in must not be
            // inverted itself.
            return {window.left, std::clamp(strip.bottom, window.top, window.bottom), window.right,
                    window.bottom};
        case 1:
            return {window.left, window.top, window.right, std::clamp(strip.top, window.top, window.bottom)};
        case 3:
            return {window.left, window.top, std::clamp(strip.left, window.left, window.right),
                    window.bottom};
        default:
            return {std::clamp(strip.right, window.left, window.right), window.top, window.right,
                    window.bottom};
    }
}

}  // namespace

// This only fills a table; no overlay is made until the viewer runs a maker with its context. The
// order of the Register calls is therefore not the order of making. Some makers look up an overlay
// made earlier through OverlayOf: the stroke preview needs the app bar, and the tool, filter,
// transform, symmetry and grid palettes need the editing bar. A change to the viewer's own order
// has to keep those pairs.
std::shared_ptr<const ViewerOverlayMakers> ProgramViewerOverlayMakers() {
    auto makers = std::make_shared<ViewerOverlayMakers>();
    // The speech feedback box, made hidden; speech shows it while listening.
    makers->Register(ViewerOverlayKind::SpeechVisualizer,
                     [](const ViewerOverlayMakerContext& context) -> std::shared_ptr<ViewOverlay> {
                         return SpeechVisualizerOverlay::Make(context.viewer, context.hub);
                     });
    // The app bar with its two halos, which keep clear of the editing bar's column.
    makers->Register(ViewerOverlayKind::AppBar, [](const ViewerOverlayMakerContext& context) {
        // The bar itself does not depend on a journal viewer; without one it is returned with no
        // halos.
        auto bar = CustomAppBar::Make(context.viewer, context.hub);
        if (context.journalViewer != nullptr) {
            // The pointer is copied out of the context because the dock function below keeps it
            // and is called after this maker has returned.
            JournalViewer* viewer = context.journalViewer;
            // One materials link is shared by the elements of both halos.
            const auto materials = std::make_shared<JournalViewerMaterialsLink>(*viewer);
            // The area is worked out whenever a halo asks, not now: the editing bar may not have
            // been made yet, in which case the whole window is free.
            const HaloDockArea beside = [viewer](const DoubleRect& window) {
                return BesideEditingBar(*viewer, window);
            };
            // Each halo takes the bar as an argument, so the bar is made first and gets its halos
            // afterwards. Both use the same dock function and so avoid the same strip.
            bar->SetHalos(
                {TextureAndUndoAppBarHaloOverlay::Make(context.viewer, bar, context.hub,
                                                       TextureAndUndoHaloElements(materials), beside),
                 ColorWellsAndToolsAppBarHaloOverlay::Make(
                     context.viewer, bar, context.hub,
                     ColorWellsAndToolsHaloElements(materials, DropperMaker(*viewer, context.viewer)),
                     beside)});
        }
        return bar;
    });
    // The stroke preview, opened by the app bar made before it.
    makers->Register(ViewerOverlayKind::StrokePreview,
                     [](const ViewerOverlayMakerContext& context) -> std::shared_ptr<ViewOverlay> {
                         // The preview's host is built from the journal viewer, so without one
                         // there is no preview to make.
                         if (context.journalViewer == nullptr) {
                             return nullptr;
                         }
                         auto popup =
                             StrokePreviewPopup::Make(context.viewer, context.hub,
                                                      MakeViewerStrokePreviewHost(*context.journalViewer));
                         // The halo is built around the popup, so it can only be attached once the
                         // popup exists.
                         popup->SetHalo(StrokePreviewHaloOverlay::Make(context.viewer, context.hub, popup));
                         // The cast gives null when there is no app bar or the overlay is of
                         // another class. The popup is still returned then, but no bar has been
                         // told of it, so the app bar must come earlier in the viewer's order for
                         // the preview to be linked.
                         if (auto* bar = dynamic_cast<CustomAppBar*>(
                                 context.journalViewer->OverlayOf(ViewerOverlayKind::AppBar).get())) {
                             bar->SetStrokePreview(popup);
                         }
                         return popup;
                     });
    // The colour picker on the canvas, opened by the materials' toggle and F6.
    RegisterColorPicker(*makers, [](const ViewerOverlayMakerContext& context) {
        JournalViewer& viewer = *context.journalViewer;
        // The preview toggle, redo and undo icons share this one link. The other quick icons go
        // through EditingIconMaker and get an editing link each.
        const auto materials = std::make_shared<JournalViewerMaterialsLink>(viewer);
        const auto icon = [materials](auto tag) -> HaloElementMaker {
            using Icon = typename decltype(tag)::type;
            return [materials](std::weak_ptr<ViewOverlay> owner, std::shared_ptr<GPUResources> hub) {
                // The pointer keeps the icon's concrete class until the return, so that the check
                // below can see methods which the base element may not have.
                auto made = CreateEditingIcon<Icon>(std::move(owner), std::move(hub), materials);
                // This is settled at compile time for each icon class: one without the method
                // skips the call instead of failing to build, so a new icon can join the list
                // either way.
                if constexpr (requires { made->SetCompactWindowFlag(true); }) {
                    made->SetCompactWindowFlag(true);  // undo and redo give way in a small window
                }
                return std::shared_ptr<DockableUIElement>(made);
            };
        };
        // All but the touch settings give way in a small window.
        return std::vector<PickerQuickIcon>{
            {DropperMaker(viewer, context.viewer), true},
            {EditingIconMaker<DockablePalmRejectionIcon>(viewer, context.viewer), false},
            {EditingIconMaker<DockableTouchPaintIcon>(viewer, context.viewer), false},
            {EditingIconMaker<DockableLockRotationIcon>(viewer, context.viewer), false},
            {icon(std::type_identity<DockableStrokePreviewToggleIcon>{}), true},
            {EditingIconMaker<DockableLayerPaletteIcon>(viewer, context.viewer), true},
            {EditingIconMaker<DockableTransformToolIcon>(viewer, context.viewer), true},
            {icon(std::type_identity<DockableRedoIcon>{}), true},
            {icon(std::type_identity<DockableUndoIcon>{}), true}};
    });
    // The colour and paper column opposite the editing bar (narrow windows).
    makers->Register(
        ViewerOverlayKind::Materials,
        [](const ViewerOverlayMakerContext& context) -> std::shared_ptr<ViewOverlay> {
            if (context.journalViewer == nullptr) {
                return nullptr;
            }
            JournalViewer* viewer = context.journalViewer;
            // The bar's edge is passed as a function, so the column can ask for the present edge
            // each time instead of keeping the one in force when it was made.
            return MaterialsOverlay::Make(
                context.viewer, context.hub, std::make_shared<JournalViewerMaterialsLink>(*viewer),
                [viewer] { return viewer->EditingBarEdge(); }, DropperMaker(*viewer, context.viewer));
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
    // The editing bar, then its two sub-palettes beside it (made after it, hidden);
    // the stencil's icon in it opens the stencil's palettes.
    const std::shared_ptr<StencilPalettes> stencilPalettes = RegisterStencilPalettes(*makers);
    // These palette objects are created at registration and captured by the editing bar's maker
    // below, so that the icon in the bar and the registered palettes work on the same object. The
    // registration therefore has to come before that maker.
    const std::shared_ptr<MaskPalettes> maskPalettes = RegisterMaskPalettes(*makers);
    makers->Register(
        ViewerOverlayKind::EditingBar,
        [stencilPalettes,
         maskPalettes](const ViewerOverlayMakerContext& context) -> std::shared_ptr<ViewOverlay> {
            if (context.journalViewer == nullptr) {
                return nullptr;
            }
            // The set starts with symmetry and the user grid; the next three calls fill the other
            // places, and it is moved into the bar complete.
            EditingBarExtraIcons extras = ModeBarIcons(*context.journalViewer);
            extras.Set(EditingBarPlace::Selection,
                       SelectionEditingBarIconMaker(*context.journalViewer, context.viewer));
            extras.Set(EditingBarPlace::Stencil,
                       StencilEditingBarIconMaker(*context.journalViewer, stencilPalettes));
            extras.Set(EditingBarPlace::Mask, MaskEditingBarIconMaker(*context.journalViewer, maskPalettes));
            return EditingBarOverlay::Make(
                context.viewer, context.hub,
                std::make_shared<JournalViewerEditingLink>(*context.journalViewer, context.viewer),
                std::move(extras));
        });
    // The two sub-palettes differ only in the class they make, so this wrapper does the shared
    // work: it gives up without a journal viewer, finds the editing bar and passes viewer, hub,
    // editing link and bar to the given function.
    const auto subPalette = [](auto make) {
        return [make](const ViewerOverlayMakerContext& context) -> std::shared_ptr<ViewOverlay> {
            if (context.journalViewer == nullptr) {
                return nullptr;
            }
            // The result is null if the editing bar was not made before the palette, and that null
            // is handed on as it is.
            const auto bar = std::dynamic_pointer_cast<EditingBarOverlay>(
                context.journalViewer->OverlayOf(ViewerOverlayKind::EditingBar));
            return make(context.viewer, context.hub,
                        std::make_shared<JournalViewerEditingLink>(*context.journalViewer, context.viewer),
                        bar);
        };
    };
    // The inner lambda turns the class's own pointer into the common overlay pointer. The
    // arguments are passed as named values, so they are copied and not moved from.
    makers->Register(ViewerOverlayKind::ToolSelection, subPalette([](auto&&... a) {
                         return std::shared_ptr<ViewOverlay>(CanvasViewToolSelectionOverlay::Make(a...));
                     }));
    makers->Register(ViewerOverlayKind::CanvasFilters, subPalette([](auto&&... a) {
                         return std::shared_ptr<ViewOverlay>(CanvasViewFiltersOverlay::Make(a...));
                     }));
    // The selection tool options beside the bar's selection icon (made hidden).
    RegisterSelectionToolOptions(*makers);
    // The transform palette beside the editing bar's transform icon (made hidden).
    makers->Register(ViewerOverlayKind::TransformControls,
                     [](const ViewerOverlayMakerContext& context) -> std::shared_ptr<ViewOverlay> {
                         if (context.journalViewer == nullptr) {
                             return nullptr;
                         }
                         const auto bar = std::dynamic_pointer_cast<EditingBarOverlay>(
                             context.journalViewer->OverlayOf(ViewerOverlayKind::EditingBar));
                         // Without a bar, both the bar and the remembered transform argument are
                         // null; the test keeps Remembered from being called through an empty
                         // pointer.
                         return TransformControlsOverlay::Make(
                             context.viewer, context.hub,
                             std::make_shared<JournalViewerTransformLink>(*context.journalViewer), bar,
                             bar ? bar->Remembered(EditingBarIcon::Transform) : nullptr);
                     });
    // The symmetry and grid palettes beside their icons in the bar.
    const auto modePalette = [](auto make) {
        // The same wrapper as for the sub-palettes, but with a mode link, the kind of link the
        // symmetry and grid icons in the bar are given.
        return [make](const ViewerOverlayMakerContext& context) -> std::shared_ptr<ViewOverlay> {
            if (context.journalViewer == nullptr) {
                return nullptr;
            }
            const auto bar = std::dynamic_pointer_cast<EditingBarOverlay>(
                context.journalViewer->OverlayOf(ViewerOverlayKind::EditingBar));
            return make(context.viewer, context.hub,
                        std::make_shared<JournalViewerModeLink>(*context.journalViewer), bar);
        };
    };
    makers->Register(ViewerOverlayKind::SymmetryControls, modePalette([](auto&&... a) {
                         return std::shared_ptr<ViewOverlay>(SymmetryControlsOverlay::Make(a...));
                     }));
    makers->Register(ViewerOverlayKind::UserGridControls, modePalette([](auto&&... a) {
                         return std::shared_ptr<ViewOverlay>(UserGridControlsOverlay::Make(a...));
                     }));
    // The tab that slides the chrome, and the page-turning buttons of the pages view.
    makers->Register(ViewerOverlayKind::ChromeTab, [](const ViewerOverlayMakerContext& context) {
        return HideShowChromeOverlay::Make(context.viewer, context.hub);
    });
    const auto pageButton = [](auto make) {
        // These makers take no bar, only the viewer link, the hub and a page-turn link, so unlike
        // the palettes above they do not depend on the editing bar having been made.
        return [make](const ViewerOverlayMakerContext& context) -> std::shared_ptr<ViewOverlay> {
            if (context.journalViewer == nullptr) {
                return nullptr;
            }
            return make(context.viewer, context.hub,
                        std::make_shared<JournalViewerPageTurnLink>(*context.journalViewer));
        };
    };
    makers->Register(ViewerOverlayKind::NextPage, pageButton([](auto&&... a) {
                         return std::shared_ptr<ViewOverlay>(NextPageOverlay::Make(a...));
                     }));
    makers->Register(ViewerOverlayKind::PreviousPage, pageButton([](auto&&... a) {
                         return std::shared_ptr<ViewOverlay>(PreviousPageOverlay::Make(a...));
                     }));
    makers->Register(ViewerOverlayKind::PageSelection, pageButton([](auto&&... a) {
                         return std::shared_ptr<ViewOverlay>(ShowPageSelectionPopupOverlay::Make(a...));
                     }));
    // The finished table goes out as const. The stencil and mask palettes live on in the editing
    // bar maker's captures.
    return makers;
}

}  // namespace tamborelle
