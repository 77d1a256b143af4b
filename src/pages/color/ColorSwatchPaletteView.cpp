/*
 * Joins the palette's elements to the callbacks of the link and keeps the grid's list in step with
 * the palette behind it. The constructor declares the elements and hooks their signals; OnLoaded
 * then builds a fresh view model from the link and shows it. A handler that adds or deletes asks
 * the link first and changes the view model only when the link answers true, so a refusal leaves
 * the tiles as they were. The grid's index doubles as the swatch index given to the link, which
 * works because "Add Swatch" stays the last tile. The grid's selection is the shared state that
 * tells both delete commands their target.
 */
#include "pages/color/ColorSwatchPaletteView.h"

#include "markup/Texts.h"

namespace tamborelle::pages {

namespace {

// Used twice: AddCurrentColor compares with it to explain a refused add, and OnOptionsMenuOpening
// to disable adding and importing. At 199 swatches both items are enabled, at 200 neither is.
constexpr std::size_t kMaximumSwatches = 200;

}  // namespace

ColorSwatchPaletteView::ColorSwatchPaletteView(QObject* parent)
    : PageBase(QStringLiteral("ColorSwatchPaletteView"), parent) {
    using markup::HandlerKind;
    Declare<markup::ContainerState>(kSwatchBorder, QStringLiteral("SwatchBorder"));
    Declare<markup::TextState>(kSwatchTitleText, QStringLiteral("SwatchTitleText"));
    Declare<markup::ListState>(
        kSwatchGridView, QStringLiteral("SwatchGridView"), [this](markup::ListState& grid) {
            Hook(grid, &markup::ListState::itemClick, HandlerKind::Action,
                 [this](int index) { OnSwatchClicked(index); });
            Hook(grid, &markup::ListState::contextRequested, HandlerKind::Action,
                 [this](int index, double x, double y) { OnSwatchContextRequested(index, x, y); });
        });
    Declare<markup::FlyoutState>(kColorSwatchContextMenu, QStringLiteral("ColorSwatchContextMenu"));
    // Declares a menu item, hooks its click to a member function without arguments, and sets its
    // text. The handler is captured by value in both lambdas because clicks arrive long after this
    // constructor has returned.
    const auto item = [this](int id, const char* name, const char* text, auto handler) {
        auto* state =
            Declare<markup::MenuItemState>(id, QString::fromLatin1(name), [this, handler](auto& menuItem) {
                Hook(menuItem, &markup::MenuItemState::click, HandlerKind::Action,
                     [this, handler] { (this->*handler)(); });
            });
        state->setText(markup::Text(text));
    };
    item(kDeleteSwatchMenuItem, "DeleteSwatchMenuItem", "DeleteSwatch_Cpp",
         &ColorSwatchPaletteView::OnDeleteSwatchClicked);
    // The items' enabled states are worked out on each opening, so no other method has to update
    // them when the swatches, the selection or the link change.
    Declare<markup::FlyoutState>(kSwatchOptionsMenu, QStringLiteral("SwatchOptionsMenu"),
                                 [this](markup::FlyoutState& menu) {
                                     Hook(menu, &markup::FlyoutState::opening, HandlerKind::Action,
                                          [this] { OnOptionsMenuOpening(); });
                                 });
    item(kAddCurrentColorMenuItem, "AddCurrentColorMenuItem", "AddCurrentColor_Cpp",
         &ColorSwatchPaletteView::AddCurrentColor);
    item(kDeleteSelectedSwatchMenuItem, "DeleteSelectedSwatchMenuItem", "DeleteSelectedSwatch_Cpp",
         &ColorSwatchPaletteView::OnDeleteSelectedClicked);
    item(kImportSwatchesMenuItem, "ImportSwatchesMenuItem", "ImportSwatches_Cpp",
         &ColorSwatchPaletteView::Import);
    item(kExportSwatchesMenuItem, "ExportSwatchesMenuItem", "ExportSwatches_Cpp",
         &ColorSwatchPaletteView::Export);
    item(kDeleteAllSwatchesMenuItem, "DeleteAllSwatchesMenuItem", "DeleteAllSwatches_Cpp",
         &ColorSwatchPaletteView::ConfirmDeleteAll);
    auto* close = Declare<markup::ButtonState>(
        kCloseSwatchesButton, QStringLiteral("CloseSwatchesButton"), [this](markup::ButtonState& button) {
            Hook(button, &markup::ButtonState::click, HandlerKind::Action, [this] { Close(); });
        });
    close->setContent(markup::Text("CloseSwatches_Cpp"));
    auto* options = Declare<markup::ButtonState>(
        kSwatchOptionsButton, QStringLiteral("SwatchOptionsButton"), [this](markup::ButtonState& button) {
            Hook(button, &markup::ButtonState::click, HandlerKind::Action,
                 [this] { SwatchOptionsMenu()->userOpen(); });
        });
    options->setContent(markup::Text("SwatchOptions_Cpp"));
    auto* edit = Declare<markup::ButtonState>(
        kEditColorButton, QStringLiteral("EditColorButton"), [this](markup::ButtonState& button) {
            Hook(button, &markup::ButtonState::click, HandlerKind::Action, [this] {
                // The link is looked up at the click, not when the hook is made, so one set after
                // construction is used.
                if (link_ && link_->editColor) {
                    link_->editColor();
                }
            });
        });
    edit->setContent(markup::Text("EditColor_Cpp"));
    Declare<markup::FlyoutState>(kColorSwatchMaxColorsFlyout, QStringLiteral("ColorSwatchMaxColorsFlyout"));
    Declare<markup::TextState>(kMaxColorsText, QStringLiteral("MaxColorsText"))
        ->setText(markup::Text("MaxSwatches_Cpp"));
    SwatchTitleText()->setText(markup::Text("SwatchesTitle_Cpp"));
    // Made before the program may be there: only "Add Swatch" until the first showing.
    viewModel_ = new ColorSwatchViewModel(nullptr, this);
}

void ColorSwatchPaletteView::OnLoaded() {
    // Deferred deletion, because the grid may still show the old view model's collection, which is
    // a member of that object and dies with it. ShowList below hands the grid the new collection
    // before the event loop deletes the old one.
    viewModel_->deleteLater();
    viewModel_ = new ColorSwatchViewModel(link_.get(), this);
    ShowList();
}

// The model must be set before the selection, since the index refers to the new list. In an empty
// palette index 0 is the "Add Swatch" tile, which DeleteSelected refuses.
void ColorSwatchPaletteView::ShowList() {
    SwatchGridView()->setModel(viewModel_->ColorSwatches());
    SwatchGridView()->setSelectedIndex(0);
}

void ColorSwatchPaletteView::OnSwatchClicked(int index) {
    const ColorSwatchModel* model = index >= 0 ? viewModel_->At(static_cast<std::size_t>(index)) : nullptr;
    if (model == nullptr) {
        return;
    }
    // Swatch positions stay far below 301, so this value alone marks the "Add Swatch" entry. It
    // has to be caught here, as its brush is invalid and its index is no swatch of the palette.
    if (model->Position() == kAddSwatchPosition) {
        AddCurrentColor();
        return;
    }
    // The colour is rebuilt from red, green and blue alone, which makes it fully opaque whatever
    // alpha the brush has. The colour is handed over before the swatch index.
    if (link_ && link_->setCurrentColor) {
        link_->setCurrentColor(
            QColor(model->ColorBrush().red(), model->ColorBrush().green(), model->ColorBrush().blue()));
    }
    if (link_ && link_->setCurrentSwatch) {
        link_->setCurrentSwatch(index);
    }
}

// Reached from the options menu and from the "Add Swatch" tile; closing the menu first serves the
// former.
void ColorSwatchPaletteView::AddCurrentColor() {
    SwatchOptionsMenu()->setIsOpen(false);
    if (!link_ || !link_->addSwatch) {
        return;
    }
    // Black stands in both when the link has no currentColor callback and when that callback
    // returns no value.
    const QColor color =
        link_->currentColor ? link_->currentColor().value_or(QColor(0, 0, 0)) : QColor(0, 0, 0);
    // The new tile appears only once the palette has taken the colour. A refusal opens the flyout
    // only at 200 swatches or more; a refusal at 12, say, shows nothing.
    if (link_->addSwatch(color)) {
        viewModel_->InsertSwatch(color);
    } else if (link_->swatchCount && link_->swatchCount() >= kMaximumSwatches) {
        // The user learns why nothing was added.
        ColorSwatchMaxColorsFlyout()->setIsOpen(true);
    }
}

// The negative test must come first: -1 cast to an unsigned size and increased by 1 wraps to 0 and
// would pass the second test. With three swatches Count is 4, so index 2 goes on (3 < 4) and index
// 3, "Add Swatch", returns.
void ColorSwatchPaletteView::OnSwatchContextRequested(int index, double x, double y) {
    // Never for "Add Swatch" (the last tile) nor outside the tiles.
    if (index < 0 || static_cast<std::size_t>(index) + 1 >= viewModel_->Count()) {
        return;
    }
    // The context menu carries no index of its own: its delete command acts on the grid's
    // selection.
    SwatchGridView()->setSelectedIndex(index);
    // A request from the keyboard opens the menu at the grid's corner.
    const QPointF at(std::max(x, 0.0), std::max(y, 0.0));
    // The point is stored and announced before the menu opens, so whatever places the menu can
    // read the new position.
    if (at != contextMenuAt_) {
        contextMenuAt_ = at;
        emit contextMenuAtChanged();
    }
    ColorSwatchContextMenu()->userOpen();
}

void ColorSwatchPaletteView::OnDeleteSwatchClicked() {
    ColorSwatchContextMenu()->setIsOpen(false);
    DeleteSelected();
}

void ColorSwatchPaletteView::OnDeleteSelectedClicked() {
    SwatchOptionsMenu()->setIsOpen(false);
    DeleteSelected();
}

// Shared by both delete commands, which differ only in the menu they close first. Without a
// selection, on "Add Swatch" or without a callback it does nothing.
void ColorSwatchPaletteView::DeleteSelected() {
    const int index = SwatchGridView()->selectedIndex();
    const ColorSwatchModel* model = index >= 0 ? viewModel_->At(static_cast<std::size_t>(index)) : nullptr;
    if (model == nullptr || model->IsLastColor() || !link_ || !link_->deleteSwatch) {
        return;
    }
    // The selection stays at the same place, where the next tile has moved up. Deleting index 4 of
    // five swatches leaves Count at 5 and min(4, 4) = 4, which is now "Add Swatch".
    if (link_->deleteSwatch(index)) {
        viewModel_->RemoveSwatchAt(static_cast<std::size_t>(index));
        SwatchGridView()->setSelectedIndex(std::min(index, static_cast<int>(viewModel_->Count()) - 1));
    }
}

void ColorSwatchPaletteView::OnOptionsMenuOpening() {
    const bool withLink = static_cast<bool>(link_);
    const bool palette = withLink && link_->hasPalette && link_->hasPalette();
    // Room needs a palette as well as a count below the maximum. It reads the link's count, which
    // leaves out "Add Swatch", whereas count below is the number of tiles and includes it.
    const bool room = palette && link_->swatchCount && link_->swatchCount() < kMaximumSwatches;
    const int selected = SwatchGridView()->selectedIndex();
    const int count = static_cast<int>(viewModel_->Count());
    AddCurrentColorMenuItem()->setEnabled(room);
    // The last tile is "Add Swatch", so selected + 1 < count admits real swatches only.
    DeleteSelectedSwatchMenuItem()->setEnabled(withLink && selected >= 0 && selected + 1 < count);
    ImportSwatchesMenuItem()->setEnabled(room);
    ExportSwatchesMenuItem()->setEnabled(withLink);
    // With exactly one swatch there is nothing "delete all" could remove.
    DeleteAllSwatchesMenuItem()->setEnabled(withLink && count > 2);
}

// Only passes the request on; the view model is not touched here, and OnLoaded reads the palette
// again at the next showing.
void ColorSwatchPaletteView::Import() {
    SwatchOptionsMenu()->setIsOpen(false);
    if (link_ && link_->importSwatches) {
        link_->importSwatches();
    }
}

void ColorSwatchPaletteView::Export() {
    SwatchOptionsMenu()->setIsOpen(false);
    if (link_ && link_->exportSwatches) {
        link_->exportSwatches();
    }
}

// Deletes nothing itself: the swatches go only when DeleteAllSwatches is called.
void ColorSwatchPaletteView::ConfirmDeleteAll() {
    SwatchOptionsMenu()->setIsOpen(false);
    if (link_ && link_->confirmDeleteAll) {
        link_->confirmDeleteAll();
    }
}

// The palette is cleared first, and the tiles follow only if that succeeded. ShowList then moves
// the selection back to the first tile, as the old index may lie past the shortened list.
void ColorSwatchPaletteView::DeleteAllSwatches() {
    if (!link_ || !link_->deleteAllSwatches || !link_->deleteAllSwatches()) {
        return;
    }
    viewModel_->ClearSwatches();
    ShowList();
}

// The page does not hide itself; without a link or callback the button has no effect.
void ColorSwatchPaletteView::Close() {
    if (link_ && link_->closeSwatches) {
        link_->closeSwatches();
    }
}

}  // namespace tamborelle::pages
