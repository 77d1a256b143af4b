// The swatch palette popup: the swatches as tiles, then "Add Swatch". A tap
// on a swatch makes its colour the current one; a tap on "Add Swatch" (or the
// options menu's "Add Current Colour") keeps the current colour as a new
// swatch. A right click on a swatch opens its context menu at the pointer
// (never for "Add Swatch"): delete it. The options menu adds, deletes the
// selected swatch, imports, exports and deletes all but the last (after the
// main page's confirmation, which calls DeleteAllSwatches). Each showing
// lists the palette anew, the first tile selected.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QPointF>
#include <memory>

#include "markup/ElementStates.h"
#include "markup/PageBase.h"
#include "pages/color/ColorPagesLink.h"
#include "pages/color/ColorSwatchModels.h"

namespace tamborelle::pages {

// The element getters find their states by Connection id, so they work only after the constructor
// has declared them. DefaultViewModel has no change signal: the grid gets a replaced view model's
// list through setModel in ShowList, not through that property.
class ColorSwatchPaletteView : public tamborelle::markup::PageBase {
    Q_OBJECT
    Q_PROPERTY(tamborelle::pages::ColorSwatchViewModel* DefaultViewModel READ DefaultColorSwatchViewModel)
    QML_NAMED_ELEMENT(ColorSwatchPaletteView)
    QML_UNCREATABLE("pages are made by their hosts")
    Q_PROPERTY(tamborelle::markup::ContainerState* SwatchBorder READ SwatchBorder NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* SwatchTitleText READ SwatchTitleText NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ListState* SwatchGridView READ SwatchGridView NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::FlyoutState* ColorSwatchContextMenu READ ColorSwatchContextMenu NOTIFY
                   elementsChanged)
    Q_PROPERTY(tamborelle::markup::MenuItemState* DeleteSwatchMenuItem READ DeleteSwatchMenuItem NOTIFY
                   elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::FlyoutState* SwatchOptionsMenu READ SwatchOptionsMenu NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::MenuItemState* AddCurrentColorMenuItem READ AddCurrentColorMenuItem NOTIFY
                   elementsChanged)
    Q_PROPERTY(tamborelle::markup::MenuItemState* DeleteSelectedSwatchMenuItem READ
                   DeleteSelectedSwatchMenuItem NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::MenuItemState* ImportSwatchesMenuItem READ ImportSwatchesMenuItem NOTIFY
                   elementsChanged)
    Q_PROPERTY(tamborelle::markup::MenuItemState* ExportSwatchesMenuItem READ ExportSwatchesMenuItem NOTIFY
                   elementsChanged)
    Q_PROPERTY(tamborelle::markup::MenuItemState* DeleteAllSwatchesMenuItem READ DeleteAllSwatchesMenuItem
                   NOTIFY elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::ButtonState* CloseSwatchesButton READ CloseSwatchesButton NOTIFY elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::ButtonState* SwatchOptionsButton READ SwatchOptionsButton NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::FlyoutState* ColorSwatchMaxColorsFlyout READ ColorSwatchMaxColorsFlyout
                   NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* MaxColorsText READ MaxColorsText NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ButtonState* EditColorButton READ EditColorButton NOTIFY elementsChanged)
    Q_PROPERTY(QPointF contextMenuAt READ ContextMenuAt NOTIFY contextMenuAtChanged)

  public:
    // The ids under which the constructor declares the elements and the getters find them again.
    // Each must stay unique, and a getter must name the same state type as the matching Declare
    // call.
    enum Connection {
        kSwatchBorder = 2,
        kSwatchTitleText = 3,
        kSwatchGridView = 4,
        kColorSwatchContextMenu = 5,
        kDeleteSwatchMenuItem = 6,
        kSwatchOptionsMenu = 7,
        kAddCurrentColorMenuItem = 8,
        kDeleteSelectedSwatchMenuItem = 9,
        kImportSwatchesMenuItem = 10,
        kExportSwatchesMenuItem = 11,
        kDeleteAllSwatchesMenuItem = 12,
        kCloseSwatchesButton = 13,
        kSwatchOptionsButton = 14,
        // Opened by AddCurrentColor when the link refuses a colour and the palette is full.
        kColorSwatchMaxColorsFlyout = 15,
        kMaxColorsText = 16,
        kEditColorButton = 17,
    };

    explicit ColorSwatchPaletteView(QObject* parent = nullptr);
    // Stores the link without rebuilding the list, so the tiles follow at the next OnLoaded; the
    // handlers use the new link at once. A null link is allowed and makes the commands do nothing.
    void SetLink(std::shared_ptr<const ColorPagesLink> link) { link_ = std::move(link); }

    markup::ContainerState* SwatchBorder() const { return Named<markup::ContainerState>(kSwatchBorder); }
    markup::TextState* SwatchTitleText() const { return Named<markup::TextState>(kSwatchTitleText); }
    // Its selected index is what DeleteSelected acts on, so code that changes the selection also
    // changes the target of a delete.
    markup::ListState* SwatchGridView() const { return Named<markup::ListState>(kSwatchGridView); }
    // Opened at ContextMenuAt, after the tile under the request has been selected.
    markup::FlyoutState* ColorSwatchContextMenu() const {
        return Named<markup::FlyoutState>(kColorSwatchContextMenu);
    }
    markup::MenuItemState* DeleteSwatchMenuItem() const {
        return Named<markup::MenuItemState>(kDeleteSwatchMenuItem);
    }
    // Opening it triggers OnOptionsMenuOpening, and the handlers of its items close it again
    // before they do their work.
    markup::FlyoutState* SwatchOptionsMenu() const { return Named<markup::FlyoutState>(kSwatchOptionsMenu); }
    markup::MenuItemState* AddCurrentColorMenuItem() const {
        return Named<markup::MenuItemState>(kAddCurrentColorMenuItem);
    }
    markup::MenuItemState* DeleteSelectedSwatchMenuItem() const {
        return Named<markup::MenuItemState>(kDeleteSelectedSwatchMenuItem);
    }
    markup::MenuItemState* ImportSwatchesMenuItem() const {
        return Named<markup::MenuItemState>(kImportSwatchesMenuItem);
    }
    markup::MenuItemState* ExportSwatchesMenuItem() const {
        return Named<markup::MenuItemState>(kExportSwatchesMenuItem);
    }
    markup::MenuItemState* DeleteAllSwatchesMenuItem() const {
        return Named<markup::MenuItemState>(kDeleteAllSwatchesMenuItem);
    }
    markup::ButtonState* CloseSwatchesButton() const {
        return Named<markup::ButtonState>(kCloseSwatchesButton);
    }
    markup::ButtonState* SwatchOptionsButton() const {
        return Named<markup::ButtonState>(kSwatchOptionsButton);
    }
    markup::FlyoutState* ColorSwatchMaxColorsFlyout() const {
        return Named<markup::FlyoutState>(kColorSwatchMaxColorsFlyout);
    }
    markup::TextState* MaxColorsText() const { return Named<markup::TextState>(kMaxColorsText); }
    markup::ButtonState* EditColorButton() const { return Named<markup::ButtonState>(kEditColorButton); }
    // Neither coordinate is ever negative: OnSwatchContextRequested raises smaller values to 0, so
    // (-1, -1) becomes (0, 0).
    QPointF ContextMenuAt() const { return contextMenuAt_; }

    // Owned by the page and replaced in OnLoaded, so callers should fetch it anew rather than keep
    // the pointer across showings.
    ColorSwatchViewModel* DefaultColorSwatchViewModel() const { return viewModel_; }

    // The main page's confirmed "delete all": every swatch but the last.
    void DeleteAllSwatches();

    // The index counts tiles, so the highest one is "Add Swatch", which adds a colour instead of
    // choosing one. A negative index is ignored.
    void OnSwatchClicked(int index);
    // Selects the tile, stores the point, then opens the menu, in that order; the delete command
    // relies on the selection.
    void OnSwatchContextRequested(int index, double x, double y);
    void OnDeleteSwatchClicked();
    void OnDeleteSelectedClicked();
    // Disables what cannot work at the moment. Without a link all five items are off; with one,
    // export is always on and the rest depend on the palette, the selection and the tile count.
    void OnOptionsMenuOpening();
    // Takes the link's current colour, or black if there is none, and adds a tile only if the
    // palette accepts it.
    void AddCurrentColor();
    void Import();
    void Export();
    // First half of "delete all": it asks the link to confirm. The second half is
    // DeleteAllSwatches, which does the deleting.
    void ConfirmDeleteAll();
    void Close();

  signals:
    // Raised before the context menu opens, and only when the point differs from the last one.
    void contextMenuAtChanged();

  protected:
    // Replaces the view model with one read from the current link, so SetLink has to come first
    // for the palette's swatches to appear.
    void OnLoaded() override;

  private:
    // Removes the selected swatch from the palette and then from the tiles; "Add Swatch" is never
    // removed.
    void DeleteSelected();
    // Must follow each replacement of viewModel_, or the grid keeps the collection of the object
    // about to be deleted.
    void ShowList();

    // Shared, so the callbacks live at least as long as the page holds them. Both the pointer and
    // each callback may be empty, and every use tests both.
    std::shared_ptr<const ColorPagesLink> link_;
    // Never null: made in the constructor, replaced at each showing.
    ColorSwatchViewModel* viewModel_ = nullptr;
    // Starts at (0, 0), so a first request at the grid's corner opens the menu without raising
    // contextMenuAtChanged.
    QPointF contextMenuAt_;
};

}  // namespace tamborelle::pages
