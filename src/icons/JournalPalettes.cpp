/*
 * Makes two palettes, each a row of icons, one for the journals view and one for the pages view.
 * An object is first made and then built, which fills it with icons that refer back to it. Each
 * palette centres itself across the window, at a height worked out from the window and, for the
 * pages, from the open page's lower edge. The view mode number given at construction limits when a
 * palette asks to be redrawn.
 */
#include "icons/JournalPalettes.h"

#include "gpu/GPUResources.h"
#include "icons/JournalPaletteIcons.h"

namespace tamborelle {

namespace {

// Row, centred along the window, placed by the palette itself.
constexpr DockableIconPaletteOverlay::Placement kPlacement{1, 1, 4, 0, false};

// Only the size of frame is used, not its position: a 300 by 60 frame centred at (500, 40) becomes
// {350, 10, 650, 70}.
DoubleRect CentredAt(const DoubleRect& frame, double x, double y) {
    const double w = frame.Width();
    const double h = frame.Height();
    return {x - w / 2.0, y - h / 2.0, x + w / 2.0, y + h / 2.0};
}

template <typename Palette>
std::shared_ptr<Palette> MakePalette(std::shared_ptr<ViewOverlayHost> host, std::shared_ptr<GPUResources> hub,
                                     std::shared_ptr<PaletteIconViewer> viewer) {
    auto palette = std::make_shared<Palette>(std::move(host), std::move(hub), std::move(viewer));
    // Kept apart from construction because the icons take weak_from_this(), which is empty until
    // the shared_ptr exists.
    palette->Build();
    return palette;
}

// The fold over the comma runs left to right, so the order of the template arguments is the order
// in the element list. The shared arguments are not moved, since each Create needs them.
template <typename... Icons>
void AppendIcons(std::vector<std::shared_ptr<DockableUIElement>>& elements,
                 const std::weak_ptr<ViewOverlay>& owner, const std::shared_ptr<GPUResources>& hub,
                 const std::shared_ptr<PaletteIconViewer>& viewer) {
    (elements.push_back(Icons::Create(owner, hub, viewer)), ...);
}

}  // namespace

double JournalPaletteCentreY(double windowHeight) {
    const double coversBottom = windowHeight * 0.5 - 200.0 + 400.0;
    // Halfway between the covers' lower edge and the window's: for a height of 1000 the covers end
    // at 700 and the centre is 850.
    return (windowHeight - coversBottom) * 0.5 + coversBottom;
}

double PagePaletteCentreY(double windowHeight, std::optional<double> openPageBottom) {
    // Without an open page the edge counts as 1, so a height of 1000 gives 500.5, about
    // mid-window; a page ending at 800 gives 900.
    const double e = openPageBottom.value_or(1.0);
    return (windowHeight - e) * 0.5 + e;
}

ViewModePalette::ViewModePalette(std::string name, std::shared_ptr<ViewOverlayHost> host,
                                 std::shared_ptr<GPUResources> hub, std::shared_ptr<PaletteIconViewer> viewer,
                                 int viewMode)
    : DockableIconPaletteOverlay(std::move(name), std::move(host), std::move(hub), kPlacement),
      viewer_(std::move(viewer)),
      viewMode_(viewMode) {}

bool ViewModePalette::NeedsRedraw() const {
    // The mode is compared first, so in another view the base class is not asked at all and the
    // result is false.
    return viewer_->ViewModeNumber() == viewMode_ && DockableIconPaletteOverlay::NeedsRedraw();
}

std::shared_ptr<JournalViewerTwoOverlay> JournalViewerTwoOverlay::Make(
    std::shared_ptr<ViewOverlayHost> host, std::shared_ptr<GPUResources> hub,
    std::shared_ptr<PaletteIconViewer> viewer) {
    return MakePalette<JournalViewerTwoOverlay>(std::move(host), std::move(hub), std::move(viewer));
}

// The name passed on is JournalViewerOverlay, not the class name; the final 0 is the view mode in
// which this palette redraws.
JournalViewerTwoOverlay::JournalViewerTwoOverlay(std::shared_ptr<ViewOverlayHost> host,
                                                 std::shared_ptr<GPUResources> hub,
                                                 std::shared_ptr<PaletteIconViewer> viewer)
    : ViewModePalette("JournalViewerOverlay", std::move(host), std::move(hub), std::move(viewer), 0) {}

void JournalViewerTwoOverlay::BuildIcons(std::vector<std::shared_ptr<DockableUIElement>>& elements) {
    AppendIcons<DockableAddJournalIcon, DockableInfoJournalIcon, DockableDeleteJournalIcon,
                DockableImportJournalIcon, DockableExportJournalIcon>(elements, weak_from_this(), Hub(),
                                                                      Viewer());
}

DoubleRect JournalViewerTwoOverlay::PlaceFreely(const DoubleRect& frame) {
    const DoubleRect window = Hub()->Display().WindowBounds();
    return CentredAt(frame, window.Width() * 0.5, JournalPaletteCentreY(window.Height()));
}

std::shared_ptr<PageTurningControlsOverlay> PageTurningControlsOverlay::Make(
    std::shared_ptr<ViewOverlayHost> host, std::shared_ptr<GPUResources> hub,
    std::shared_ptr<PaletteIconViewer> viewer) {
    return MakePalette<PageTurningControlsOverlay>(std::move(host), std::move(hub), std::move(viewer));
}

PageTurningControlsOverlay::PageTurningControlsOverlay(std::shared_ptr<ViewOverlayHost> host,
                                                       std::shared_ptr<GPUResources> hub,
                                                       std::shared_ptr<PaletteIconViewer> viewer)
    : ViewModePalette("PageTurningControlsOverlay", std::move(host), std::move(hub), std::move(viewer), 2) {}

void PageTurningControlsOverlay::BuildIcons(std::vector<std::shared_ptr<DockableUIElement>>& elements) {
    AppendIcons<DockableAddPageIcon, DockableInfoPageIcon, DockableDeletePageIcon, DockableImportPageIcon,
                DockableExportPageIcon, DockableSharePageIcon, DockableCameraPageIcon,
                DockablePageFlippingToJournalPickingStateIcon, DockablePageFlippingToEditingStateIcon>(
        elements, weak_from_this(), Hub(), Viewer());
}

// The page's bottom edge is read at each placement and not kept, so a placement after the page has
// moved uses the new edge.
DoubleRect PageTurningControlsOverlay::PlaceFreely(const DoubleRect& frame) {
    const DoubleRect window = Hub()->Display().WindowBounds();
    return CentredAt(frame, window.Width() * 0.5,
                     PagePaletteCentreY(window.Height(), Viewer()->OpenPageBottomDips()));
}

}  // namespace tamborelle
