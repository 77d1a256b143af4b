// The layers editor: the layers of the page being edited, top layer first
// (LayersListView over a LayerDataViewModel's LayersPalette, one
// LayerItemViewer per shown row), the commands that add, duplicate, delete
// and merge layers (buttons, two layer menus, the merge menu, keys), and the
// switch between the wide and the narrow layout. Each opening builds the list
// anew from the page; after a command the list is brought in line with the
// page's stack entry by entry. A page busy when the editor opens gives an
// empty list that fills itself once the page is ready.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QPointer>
#include <QTimer>
#include <cstdint>
#include <memory>
#include <vector>

#include "markup/ElementStates.h"
#include "markup/PageBase.h"
#include "pages/layers/LayerDataViewModel.h"
#include "pages/layers/LayerItemViewer.h"
#include "pages/layers/LayersEngine.h"

namespace tamborelle::pages {

// A key the main page routes to the open editor, with its modifiers.
struct LayersEditorKeyEvent {
    // Zero stands for no key, so a default-made event names no key and carries no modifier.
    std::uint32_t virtualKey = 0;
    bool alt = false;
    bool ctrl = false;
    bool shift = false;
    // True for Alt and no other modifier. The three tests exclude one another, and all three are
    // false both for a bare key and for a combination such as Ctrl+Shift, so neither case can be
    // told from these helpers; read the three flags themselves for that.
    bool AltOnly() const { return alt && !ctrl && !shift; }
    bool CtrlOnly() const { return ctrl && !alt && !shift; }
    bool ShiftOnly() const { return shift && !alt && !ctrl; }
};

// PageBase has to stay first in the base list, because moc expects the QObject base there;
// LayerRowHost is the second face, through which rows can reach the editor. QML may name the type
// and bind to its properties but cannot create one, since the constructor needs an engine.
class LayersEditorPopup : public tamborelle::markup::PageBase, public LayerRowHost {
    Q_OBJECT
    QML_NAMED_ELEMENT(LayersEditorPopup)
    QML_UNCREATABLE("pages are made by their hosts")
    // The size the host is placed by (0 until the layout has set it).
    Q_PROPERTY(double PopupWidth READ PopupWidth NOTIFY elementsChanged)
    Q_PROPERTY(double PopupHeight READ PopupHeight NOTIFY elementsChanged)
    Q_PROPERTY(bool IsExpanded READ IsExpanded NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::pages::LayerDataViewModel* DefaultLayersViewModel READ DefaultLayersViewModel
                   NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ContainerState* LayersBorder READ LayersBorder NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ContainerState* LayersListRow READ LayersListRow NOTIFY elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::ContainerState* LayersCommandPanel READ LayersCommandPanel NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* LayersTitleText READ LayersTitleText NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ContainerState* ExpandedPanelA READ ExpandedPanelA NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ContainerState* ExpandedPanelB READ ExpandedPanelB NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ContainerState* CompactPanelA READ CompactPanelA NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ContainerState* CompactPanelB READ CompactPanelB NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ButtonState* AddLayerButton READ AddLayerButton NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ButtonState* DuplicateLayerButton READ DuplicateLayerButton NOTIFY
                   elementsChanged)
    Q_PROPERTY(tamborelle::markup::ButtonState* MergeMenuButton READ MergeMenuButton NOTIFY elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::ButtonState* DeleteLayerButton READ DeleteLayerButton NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ButtonState* CompactAddLayerButton READ CompactAddLayerButton NOTIFY
                   elementsChanged)
    Q_PROPERTY(tamborelle::markup::ButtonState* CompactDeleteLayerButton READ CompactDeleteLayerButton NOTIFY
                   elementsChanged)
    Q_PROPERTY(tamborelle::markup::ButtonState* ExpandButton READ ExpandButton NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ButtonState* CollapseButton READ CollapseButton NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ButtonState* ExpandedLayerMenuButton READ ExpandedLayerMenuButton NOTIFY
                   elementsChanged)
    Q_PROPERTY(tamborelle::markup::ButtonState* CompactLayerMenuButton READ CompactLayerMenuButton NOTIFY
                   elementsChanged)
    Q_PROPERTY(tamborelle::markup::ListState* LayersListView READ LayersListView NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::FlyoutState* MergeMenuFlyout READ MergeMenuFlyout NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::MenuItemState* MergeUpMenuItem READ MergeUpMenuItem NOTIFY elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::MenuItemState* MergeDownMenuItem READ MergeDownMenuItem NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::MenuItemState* MergeVisibleMenuItem READ MergeVisibleMenuItem NOTIFY
                   elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::FlyoutState* ExpandedLayerMenu READ ExpandedLayerMenu NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::MenuItemState* ExpandedAddMenuItem READ ExpandedAddMenuItem NOTIFY
                   elementsChanged)
    Q_PROPERTY(tamborelle::markup::MenuItemState* ExpandedDuplicateMenuItem READ ExpandedDuplicateMenuItem
                   NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::MenuItemState* ExpandedMergeUpMenuItem READ ExpandedMergeUpMenuItem NOTIFY
                   elementsChanged)
    Q_PROPERTY(tamborelle::markup::MenuItemState* ExpandedMergeDownMenuItem READ ExpandedMergeDownMenuItem
                   NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::MenuItemState* ExpandedMergeVisibleMenuItem READ
                   ExpandedMergeVisibleMenuItem NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::MenuItemState* ExpandedDeleteMenuItem READ ExpandedDeleteMenuItem NOTIFY
                   elementsChanged)
    Q_PROPERTY(tamborelle::markup::FlyoutState* CompactLayerMenu READ CompactLayerMenu NOTIFY elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::MenuItemState* CompactAddMenuItem READ CompactAddMenuItem NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::MenuItemState* CompactDuplicateMenuItem READ CompactDuplicateMenuItem
                   NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::MenuItemState* CompactMergeUpMenuItem READ CompactMergeUpMenuItem NOTIFY
                   elementsChanged)
    Q_PROPERTY(tamborelle::markup::MenuItemState* CompactMergeDownMenuItem READ CompactMergeDownMenuItem
                   NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::MenuItemState* CompactMergeVisibleMenuItem READ CompactMergeVisibleMenuItem
                   NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::MenuItemState* CompactDeleteMenuItem READ CompactDeleteMenuItem NOTIFY
                   elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::ColorPickerState* PageColorPicker READ PageColorPicker NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ButtonState* PageColorSwatch READ PageColorSwatch NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ButtonState* PageColorVisibilityButton READ PageColorVisibilityButton
                   NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ToggleSwitchState* PageColorVisibilityToggle READ PageColorVisibilityToggle
                   NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::FlyoutState* PageColorFlyout READ PageColorFlyout NOTIFY elementsChanged)
    // The swatch's fill: the page colour as shown.
    Q_PROPERTY(QColor PageColorShown READ PageColorShown NOTIFY pageColorShownChanged)

  public:
    // The numbers are the keys that Named() looks elements up by, running from 2 to 43 without a
    // gap. A getter below pairs a number with a state type, so number, type and element have to be
    // changed together. The enum is not registered with Q_ENUM, so QML does not see these names.
    enum Connection {
        kLayersBorder = 2,
        kLayersListRow = 3,
        kLayersCommandPanel = 4,
        kLayersTitleText = 5,
        kExpandedPanelA = 6,
        kExpandedPanelB = 7,
        kCompactPanelA = 8,
        kCompactPanelB = 9,
        kAddLayerButton = 10,
        kDuplicateLayerButton = 11,
        kMergeMenuButton = 12,
        kDeleteLayerButton = 13,
        kCompactAddLayerButton = 14,
        kCompactDeleteLayerButton = 15,
        kExpandButton = 16,
        kCollapseButton = 17,
        kExpandedLayerMenuButton = 18,
        kCompactLayerMenuButton = 19,
        kLayersListView = 20,
        kMergeMenuFlyout = 21,
        kMergeUpMenuItem = 22,
        kMergeDownMenuItem = 23,
        kMergeVisibleMenuItem = 24,
        kExpandedLayerMenu = 25,
        kExpandedAddMenuItem = 26,
        kExpandedDuplicateMenuItem = 27,
        kExpandedMergeUpMenuItem = 28,
        kExpandedMergeDownMenuItem = 29,
        kExpandedMergeVisibleMenuItem = 30,
        kExpandedDeleteMenuItem = 31,
        kCompactLayerMenu = 32,
        kCompactAddMenuItem = 33,
        kCompactDuplicateMenuItem = 34,
        kCompactMergeUpMenuItem = 35,
        kCompactMergeDownMenuItem = 36,
        kCompactMergeVisibleMenuItem = 37,
        kCompactDeleteMenuItem = 38,
        kPageColorPicker = 39,
        kPageColorSwatch = 40,
        kPageColorVisibilityButton = 41,
        kPageColorVisibilityToggle = 42,
        kPageColorFlyout = 43,
    };

    // How often a list left empty by a busy page tries again.
    static constexpr int kRefillMilliseconds = 200;
    // How often an open editor looks for thumbnails that changed.
    static constexpr int kThumbnailMilliseconds = 1000;

    // The engine is kept as a reference: it cannot be null or exchanged later, and it has to
    // outlive the editor.
    explicit LayersEditorPopup(LayersEngine& engine, QObject* parent = nullptr);
    // Members go in reverse order of declaration: the timers first, then the free list, the rows,
    // the view model and last the session. So no timer fires into a half-destroyed editor, and the
    // rows are gone before the view model whose entries they show. Keep that order when adding
    // members.
    ~LayersEditorPopup() override;

    // This getter and the ones after it hold no pointer of their own; a call asks Named() afresh
    // for the element under that number. The matching properties share elementsChanged, so one
    // signal makes QML read all of them again.
    markup::ContainerState* LayersBorder() const { return Named<markup::ContainerState>(kLayersBorder); }
    markup::ContainerState* LayersListRow() const { return Named<markup::ContainerState>(kLayersListRow); }
    markup::ContainerState* LayersCommandPanel() const {
        return Named<markup::ContainerState>(kLayersCommandPanel);
    }
    markup::TextState* LayersTitleText() const { return Named<markup::TextState>(kLayersTitleText); }
    markup::ContainerState* ExpandedPanelA() const { return Named<markup::ContainerState>(kExpandedPanelA); }
    markup::ContainerState* ExpandedPanelB() const { return Named<markup::ContainerState>(kExpandedPanelB); }
    markup::ContainerState* CompactPanelA() const { return Named<markup::ContainerState>(kCompactPanelA); }
    markup::ContainerState* CompactPanelB() const { return Named<markup::ContainerState>(kCompactPanelB); }
    markup::ButtonState* AddLayerButton() const { return Named<markup::ButtonState>(kAddLayerButton); }
    markup::ButtonState* DuplicateLayerButton() const {
        return Named<markup::ButtonState>(kDuplicateLayerButton);
    }
    markup::ButtonState* MergeMenuButton() const { return Named<markup::ButtonState>(kMergeMenuButton); }
    markup::ButtonState* DeleteLayerButton() const { return Named<markup::ButtonState>(kDeleteLayerButton); }
    markup::ButtonState* CompactAddLayerButton() const {
        return Named<markup::ButtonState>(kCompactAddLayerButton);
    }
    markup::ButtonState* CompactDeleteLayerButton() const {
        return Named<markup::ButtonState>(kCompactDeleteLayerButton);
    }
    markup::ButtonState* ExpandButton() const { return Named<markup::ButtonState>(kExpandButton); }
    markup::ButtonState* CollapseButton() const { return Named<markup::ButtonState>(kCollapseButton); }
    markup::ButtonState* ExpandedLayerMenuButton() const {
        return Named<markup::ButtonState>(kExpandedLayerMenuButton);
    }
    markup::ButtonState* CompactLayerMenuButton() const {
        return Named<markup::ButtonState>(kCompactLayerMenuButton);
    }
    markup::ListState* LayersListView() const { return Named<markup::ListState>(kLayersListView); }
    markup::FlyoutState* MergeMenuFlyout() const { return Named<markup::FlyoutState>(kMergeMenuFlyout); }
    markup::MenuItemState* MergeUpMenuItem() const { return Named<markup::MenuItemState>(kMergeUpMenuItem); }
    markup::MenuItemState* MergeDownMenuItem() const {
        return Named<markup::MenuItemState>(kMergeDownMenuItem);
    }
    markup::MenuItemState* MergeVisibleMenuItem() const {
        return Named<markup::MenuItemState>(kMergeVisibleMenuItem);
    }
    markup::FlyoutState* ExpandedLayerMenu() const { return Named<markup::FlyoutState>(kExpandedLayerMenu); }
    markup::MenuItemState* ExpandedAddMenuItem() const {
        return Named<markup::MenuItemState>(kExpandedAddMenuItem);
    }
    markup::MenuItemState* ExpandedDuplicateMenuItem() const {
        return Named<markup::MenuItemState>(kExpandedDuplicateMenuItem);
    }
    markup::MenuItemState* ExpandedMergeUpMenuItem() const {
        return Named<markup::MenuItemState>(kExpandedMergeUpMenuItem);
    }
    markup::MenuItemState* ExpandedMergeDownMenuItem() const {
        return Named<markup::MenuItemState>(kExpandedMergeDownMenuItem);
    }
    markup::MenuItemState* ExpandedMergeVisibleMenuItem() const {
        return Named<markup::MenuItemState>(kExpandedMergeVisibleMenuItem);
    }
    markup::MenuItemState* ExpandedDeleteMenuItem() const {
        return Named<markup::MenuItemState>(kExpandedDeleteMenuItem);
    }
    markup::FlyoutState* CompactLayerMenu() const { return Named<markup::FlyoutState>(kCompactLayerMenu); }
    markup::MenuItemState* CompactAddMenuItem() const {
        return Named<markup::MenuItemState>(kCompactAddMenuItem);
    }
    markup::MenuItemState* CompactDuplicateMenuItem() const {
        return Named<markup::MenuItemState>(kCompactDuplicateMenuItem);
    }
    markup::MenuItemState* CompactMergeUpMenuItem() const {
        return Named<markup::MenuItemState>(kCompactMergeUpMenuItem);
    }
    markup::MenuItemState* CompactMergeDownMenuItem() const {
        return Named<markup::MenuItemState>(kCompactMergeDownMenuItem);
    }
    markup::MenuItemState* CompactMergeVisibleMenuItem() const {
        return Named<markup::MenuItemState>(kCompactMergeVisibleMenuItem);
    }
    markup::MenuItemState* CompactDeleteMenuItem() const {
        return Named<markup::MenuItemState>(kCompactDeleteMenuItem);
    }

    markup::ColorPickerState* PageColorPicker() const {
        return Named<markup::ColorPickerState>(kPageColorPicker);
    }
    markup::ButtonState* PageColorSwatch() const { return Named<markup::ButtonState>(kPageColorSwatch); }
    markup::ButtonState* PageColorVisibilityButton() const {
        return Named<markup::ButtonState>(kPageColorVisibilityButton);
    }
    markup::ToggleSwitchState* PageColorVisibilityToggle() const {
        return Named<markup::ToggleSwitchState>(kPageColorVisibilityToggle);
    }
    markup::FlyoutState* PageColorFlyout() const { return Named<markup::FlyoutState>(kPageColorFlyout); }
    // Hands out the stored colour without asking the page, so a new page colour is seen here after
    // the stored one has been brought up to date.
    QColor PageColorShown() const { return pageColorShown_; }

    // Reads straight through the border element, so that element has to exist by the time the size
    // is asked for. The property's signal is elementsChanged, which means a host bound to the size
    // learns of a new one when that signal is sent.
    double PopupWidth() const { return LayersBorder()->width(); }
    double PopupHeight() const { return LayersBorder()->height(); }
    // Overrides a base's function, so code that knows just the base can ask which layout is in
    // use. False means the narrow layout.
    bool IsExpanded() const override { return expanded_; }
    bool IsReady() const { return ready_; }
    // The editor keeps ownership: callers must not delete the model, nor hold the pointer over a
    // new opening, which builds the list again. It is null as long as no model has been made.
    tamborelle::pages::LayerDataViewModel* DefaultLayersViewModel() const { return viewModel_.get(); }
    // The list's selected position (-1: none).
    int SelectedIndex() const { return LayersListView()->selectedIndex(); }
    // Positions count from the top layer down: in a list of 4 layers, 0 is the top one and 3 the
    // bottom one.
    void SetSelectedIndex(int index);

    // Reads the layout preference and sizes the border and the list.
    Q_INVOKABLE void ApplyLayoutMode();
    void Close();

    // ---- Commands and their queries ----
    void AddLayer();
    // The one command here without a query of its own; the other five each have a Can... function
    // below.
    void DuplicateLayer();
    void DeleteLayer();
    void MergeLayerUp();
    void MergeLayerDown();
    void MergeVisibleLayers();
    // The queries are const, which guards the editor's own members but does not reach through the
    // engine reference. Keep them free of engine changes by hand, since the compiler will not
    // object to one.
    bool CanAddLayer() const;
    bool CanDeleteLayer() const;
    bool CanMergeLayerUp() const;
    bool CanMergeLayerDown() const;
    bool CanMergeVisibleLayers() const;
    // A command is offered in several places, and its state has to reach them all: add and delete
    // have four controls each (two buttons, two menu items), duplicate has three, and each of the
    // three merges has three menu items. That makes 20 in all, in both layouts.
    void UpdateCommandStates() override;
    // Returns nothing, so the caller is not told whether the key was used.
    void HandleKeyDown(const LayersEditorKeyEvent& key);

    // ---- Selection ----
    void SelectNextVisibleLayerAbove();
    // Below means a higher list position, as the top layer comes first. In the terms of
    // SelectFirstVisible this is step +1: from position 3 with a count of 3 in a list of 4, the
    // entries tried are 3, 0 and 1.
    void SelectNextVisibleLayerBelow();
    void SelectTopVisibleLayer();
    // In the same terms, the search for the bottom layer starts at the last position with step -1:
    // in a list of 4 it tries 3, 2, 1, 0, so hidden layers at the bottom are passed over.
    void SelectBottomVisibleLayer();

    // A row dragged from list position `from` and dropped at `to`: the
    // entry moves there and the page takes the list's order (one undo step);
    // a page that refuses keeps its order, and the list goes back to it.
    void OnLayerDrop(int from, int to);

    // The rows the list shows now (for tests: the row of a list position).
    LayerItemViewer* RowAt(int index) const;

    // ---- The page colour beneath the layers ----
    // Each channel of 0 to 1 shown as a byte (times 255, rounded half up);
    // black without a page.
    static QColor ShownPageColor(const float rgb[3]);
    void ShowPageColor();
    // The swatch takes its colour in the form ShownPageColor gives: a channel of 0.5 is 127.5 as a
    // byte and rounds up to 128, while 0.25 is 63.75 and becomes 64.
    void UpdatePageColorSwatch();
    void OnPageColorChanged();
    // The toggle and the button are two controls over one state, the visibility of the page
    // colour, so a change made with one has to show on the other as well.
    void OnPageColorVisibilityToggled();
    void OnPageColorVisibilityButtonClick();
    void OnPageColorFlyoutOpening();

  signals:
    // Kept apart from elementsChanged so that a new colour makes QML read the swatch's fill again
    // and not the whole set of elements.
    void pageColorShownChanged();

  protected:
    void OnLoaded() override;
    void OnUnloaded() override;

  private:
    tamborelle::pages::LayerDataModel* SelectedModel() const;
    // The selection is a bare number and can fall out of step with the list. It is -1 with nothing
    // selected, and position 2, the last of 3 layers, lies past the end once one of them is gone.
    bool SelectionInvalid() const;
    int CountVisibleLayers() const;
    // Above means a lower list position: with position 2 selected, the entries above are 1 and 0,
    // and position 0 has none.
    bool HasVisibleLayerAbove() const;
    bool HasVisibleLayerBelow() const;
    bool HasPage() const;
    // The handlers here are ordinary private members and not slots. They can be connected by
    // member pointer from inside the class, but not by a SLOT() string.
    void OnToggleLayoutClick();
    void OnMergeMenuButtonClick();
    void OnLayerMenuOpening();
    // The index may be -1, the value for no selection, so it is not to be used as a position
    // unchecked.
    void OnListSelectionChanged(int index);
    void Merge(LayerMergeKind kind);
    // The first visible of `count` entries from `from` on, going by step and
    // wrapping round the ends, becomes the engine's current layer and the selection.
    void SelectFirstVisible(int from, int step, int count);
    int LayerCount() const;
    void ShowList();
    // At 200 ms between tries, a page that becomes ready is picked up within about a fifth of a
    // second.
    void TryRefill();
    // With a look once a second, new paint can take about that long to appear in a row. Timer work
    // runs in the editor's own thread, so a slow pass here holds up the interface.
    void RefreshThumbnails();
    // QML reads the stored colour, so a change to it needs pageColorShownChanged after it, or the
    // swatch keeps its old fill.
    void ShowSwatch(const QColor& shown);

    // The row functions deal in plain QObject pointers, so the LayerItemViewer behind one has to
    // be got back by a cast. A row belongs to rows_ whether it is in use or free; the pointer
    // handed out does not pass ownership.
    QObject* AcquireRow();
    void ShowRow(QObject* row, int index);
    // A released row is kept for reuse. It must not enter the free list twice, or two list
    // positions would later be given the same viewer.
    void ReleaseRow(QObject* row);

    LayersEngine& engine_;
    // Shared ownership: the session stays alive while the editor holds it, even if its other
    // holders let go. The pointer is empty until a session is put in.
    std::shared_ptr<LayerPageSession> session_;
    std::unique_ptr<tamborelle::pages::LayerDataViewModel> viewModel_;
    // Owns the viewers. They are held by pointer, so when the vector grows the viewers themselves
    // stay where they are and the raw pointers in freeRows_ and in the list remain good.
    std::vector<std::unique_ptr<LayerItemViewer>> rows_;
    // Borrowed pointers into rows_. A viewer taken out of rows_ has to leave this list too, or the
    // entry would dangle.
    std::vector<LayerItemViewer*> freeRows_;
    QTimer refill_;
    // While shown, the rows' thumbnails follow the paint laid meanwhile.
    QTimer thumbnails_;
    // Starts as black, the same colour ShownPageColor gives without a page.
    QColor pageColorShown_{Qt::black};
    // The narrow layout holds until ApplyLayoutMode has read the preference.
    bool expanded_ = false;
    bool ready_ = false;
};

}  // namespace tamborelle::pages
