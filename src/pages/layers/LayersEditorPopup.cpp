/*
 * Runs the layers editor: the list, its commands, menus and shortcuts, and the page colour. A load
 * takes the engine's current page as the session, builds a view model over it and sets ready_; the
 * commands do nothing before that or after an unload. Adding, duplicating, deleting and merging
 * ask the session first and change the list only if it agreed, while a drop changes the list first
 * and takes it back on refusal. Rows are owned here, lent to the list and reused. One timer
 * retries filling the model, another refreshes thumbnails.
 */
#include "pages/layers/LayersEditorPopup.h"

#include <algorithm>

#include "markup/Texts.h"
#include "pages/layers/LayerThumbnails.h"

namespace tamborelle::pages {

using markup::HandlerKind;

namespace {

constexpr double kWideWidth = 280.0;
constexpr double kNarrowWidth = 120.0;
// The command panel and the title above the list, the page colour and the buttons below it.
constexpr double kChromeAroundList = 236.0;
constexpr double kNarrowHeightShare = 0.7;

// Virtual keys of the editor's shortcuts.
constexpr std::uint32_t kKeyE = 69;
constexpr std::uint32_t kKeyJ = 74;
constexpr std::uint32_t kKeyN = 78;
constexpr std::uint32_t kKeyComma = 188;
constexpr std::uint32_t kKeyPeriod = 190;
constexpr std::uint32_t kKeyLeftBracket = 219;
constexpr std::uint32_t kKeyRightBracket = 221;

}  // namespace

LayersEditorPopup::LayersEditorPopup(LayersEngine& engine, QObject* parent)
    : PageBase(QStringLiteral("LayersEditorPopup"), parent), engine_(engine) {
    // The action is a pointer to a member function without arguments, kept by value in the hook,
    // so one helper can wire different commands.
    const auto button = [this](int id, const char* name, const char* text, auto action) {
        auto* b = Declare<markup::ButtonState>(id, QString::fromLatin1(name),
                                               [this, action](markup::ButtonState& s) {
                                                   Hook(s, &markup::ButtonState::click, HandlerKind::Action,
                                                        [this, action] { (this->*action)(); });
                                               });
        // Button texts go through UTF-8 because some hold characters beyond ASCII, such as the
        // minus sign and the double angle marks; the menu texts below are plain ASCII, so Latin-1
        // does for them.
        b->setContent(QString::fromUtf8(text));
    };
    const auto item = [this](int id, const char* name, const char* text, auto action) {
        auto* m = Declare<markup::MenuItemState>(
            id, QString::fromLatin1(name), [this, action](markup::MenuItemState& s) {
                Hook(s, &markup::MenuItemState::click, HandlerKind::Action,
                     [this, action] { (this->*action)(); });
            });
        m->setText(QString::fromLatin1(text));
    };
    const auto container = [this](int id, const char* name) {
        Declare<markup::ContainerState>(id, QString::fromLatin1(name));
    };
    container(kLayersBorder, "LayersBorder");
    container(kLayersListRow, "LayersListRow");
    container(kLayersCommandPanel, "LayersCommandPanel");
    Declare<markup::TextState>(kLayersTitleText, QStringLiteral("LayersTitleText"))
        ->setText(QStringLiteral("Layers"));
    container(kExpandedPanelA, "ExpandedPanelA");
    container(kExpandedPanelB, "ExpandedPanelB");
    container(kCompactPanelA, "CompactPanelA");
    container(kCompactPanelB, "CompactPanelB");
    button(kAddLayerButton, "AddLayerButton", "Add", &LayersEditorPopup::AddLayer);
    button(kDuplicateLayerButton, "DuplicateLayerButton", "Duplicate", &LayersEditorPopup::DuplicateLayer);
    button(kMergeMenuButton, "MergeMenuButton", "Merge", &LayersEditorPopup::OnMergeMenuButtonClick);
    button(kDeleteLayerButton, "DeleteLayerButton", "Delete", &LayersEditorPopup::DeleteLayer);
    button(kCompactAddLayerButton, "CompactAddLayerButton", "+", &LayersEditorPopup::AddLayer);
    button(kCompactDeleteLayerButton, "CompactDeleteLayerButton", "\u2212", &LayersEditorPopup::DeleteLayer);
    button(kExpandButton, "ExpandButton", "\u00ab", &LayersEditorPopup::OnToggleLayoutClick);
    button(kCollapseButton, "CollapseButton", "\u00bb", &LayersEditorPopup::OnToggleLayoutClick);
    // Keeps the menu's id and looks the flyout up at the click, because both layer menus are
    // declared only further down.
    const auto openMenu = [this](int id, const char* name, int menu) {
        auto* b =
            Declare<markup::ButtonState>(id, QString::fromLatin1(name), [this, menu](markup::ButtonState& s) {
                Hook(s, &markup::ButtonState::click, HandlerKind::Action,
                     [this, menu] { Named<markup::FlyoutState>(menu)->setIsOpen(true); });
            });
        b->setContent(QStringLiteral("\u2026"));
    };
    openMenu(kExpandedLayerMenuButton, "ExpandedLayerMenuButton", kExpandedLayerMenu);
    openMenu(kCompactLayerMenuButton, "CompactLayerMenuButton", kCompactLayerMenu);
    auto* list = Declare<markup::ListState>(
        kLayersListView, QStringLiteral("LayersListView"), [this](markup::ListState& l) {
            Hook(l, &markup::ListState::selectionChanged, HandlerKind::Value,
                 [this](int index) { OnListSelectionChanged(index); });
            Hook(l, &markup::ListState::itemDropped, HandlerKind::Value,
                 [this](int from, int to) { OnLayerDrop(from, to); });
        });
    list->SetPolicy(markup::ProgrammaticSets::Quiet);
    list->setReorderable(true);
    // The list borrows its rows through these three calls: get one, show an index in it, give it
    // back. It receives plain pointers; rows_ keeps the ownership.
    list->SetRowPages({[this] { return AcquireRow(); },
                       [this](QObject* row, int index) { ShowRow(row, index); },
                       [this](QObject* row) { ReleaseRow(row); }});
    Declare<markup::FlyoutState>(kMergeMenuFlyout, QStringLiteral("MergeMenuFlyout"));
    item(kMergeUpMenuItem, "MergeUpMenuItem", "Merge Up", &LayersEditorPopup::MergeLayerUp);
    item(kMergeDownMenuItem, "MergeDownMenuItem", "Merge Down", &LayersEditorPopup::MergeLayerDown);
    item(kMergeVisibleMenuItem, "MergeVisibleMenuItem", "Merge Visible",
         &LayersEditorPopup::MergeVisibleLayers);
    // Both layer menus get the same six entries, differing only in the name prefix. Entry i takes
    // the id menu + 1 + i, so the six ids after each menu id must belong to its entries.
    for (const int menu : {kExpandedLayerMenu, kCompactLayerMenu}) {
        const bool wide = menu == kExpandedLayerMenu;
        Declare<markup::FlyoutState>(
            menu, QString::fromLatin1(wide ? "ExpandedLayerMenu" : "CompactLayerMenu"),
            [this](markup::FlyoutState& f) {
                Hook(f, &markup::FlyoutState::opening, HandlerKind::Action, [this] { OnLayerMenuOpening(); });
            });
        const QString prefix = QString::fromLatin1(wide ? "Expanded" : "Compact");
        const int first = menu + 1;
        // OnLayerMenuOpening enables these entries by position, so a change of order or number
        // here needs the same change in its states array.
        const struct {
            const char* name;
            const char* text;
            void (LayersEditorPopup::*action)();
        } items[] = {{"AddMenuItem", "Add Layer", &LayersEditorPopup::AddLayer},
                     {"DuplicateMenuItem", "Duplicate Layer", &LayersEditorPopup::DuplicateLayer},
                     {"MergeUpMenuItem", "Merge Up", &LayersEditorPopup::MergeLayerUp},
                     {"MergeDownMenuItem", "Merge Down", &LayersEditorPopup::MergeLayerDown},
                     {"MergeVisibleMenuItem", "Merge Visible", &LayersEditorPopup::MergeVisibleLayers},
                     {"DeleteMenuItem", "Delete Layer", &LayersEditorPopup::DeleteLayer}};
        int id = first;
        for (const auto& entry : items) {
            // The temporary Latin-1 bytes live only until the end of this statement, which is
            // enough because item copies the name into a QString at once.
            item(id++, (prefix + QString::fromLatin1(entry.name)).toLatin1().constData(), entry.text,
                 entry.action);
        }
    }
    auto* picker = Declare<markup::ColorPickerState>(
        kPageColorPicker, QStringLiteral("PageColorPicker"), [this](markup::ColorPickerState& c) {
            Hook(c, &markup::ColorPickerState::colorChanged, HandlerKind::Value,
                 [this](const QColor&, const QColor&) { OnPageColorChanged(); });
        });
    picker->setColor(Qt::black);
    Declare<markup::ButtonState>(kPageColorSwatch, QStringLiteral("PageColorSwatch"),
                                 [this](markup::ButtonState& b) {
                                     Hook(b, &markup::ButtonState::click, HandlerKind::Action,
                                          [this] { PageColorFlyout()->setIsOpen(true); });
                                 })
        ->setContent(QString());
    Declare<markup::ButtonState>(kPageColorVisibilityButton, QStringLiteral("PageColorVisibilityButton"),
                                 [this](markup::ButtonState& b) {
                                     Hook(b, &markup::ButtonState::click, HandlerKind::Action,
                                          [this] { OnPageColorVisibilityButtonClick(); });
                                 })
        ->setContent(markup::Text("Visibility_Cpp"));
    Declare<markup::ToggleSwitchState>(kPageColorVisibilityToggle,
                                       QStringLiteral("PageColorVisibilityToggle"),
                                       [this](markup::ToggleSwitchState& t) {
                                           Hook(t, &markup::ToggleSwitchState::toggled, HandlerKind::Value,
                                                [this](bool) { OnPageColorVisibilityToggled(); });
                                       })
        ->setContents(markup::Text("Visibility_Cpp"), markup::Text("Visibility_Cpp"));
    Declare<markup::FlyoutState>(kPageColorFlyout, QStringLiteral("PageColorFlyout"),
                                 [this](markup::FlyoutState& f) {
                                     Hook(f, &markup::FlyoutState::opening, HandlerKind::Action,
                                          [this] { OnPageColorFlyoutOpening(); });
                                 });
    // The timers are only set up here. OnLoaded starts them and OnUnloaded stops them, so a hidden
    // editor does not poll.
    refill_.setInterval(kRefillMilliseconds);
    connect(&refill_, &QTimer::timeout, this, [this] { TryRefill(); });
    thumbnails_.setInterval(kThumbnailMilliseconds);
    connect(&thumbnails_, &QTimer::timeout, this, [this] { RefreshThumbnails(); });
}

LayersEditorPopup::~LayersEditorPopup() {
    // The rows go before the elements they are bound to, the models after the list.
    freeRows_.clear();
    rows_.clear();
    LayersListView()->setModel(nullptr);
    viewModel_.reset();
}

// ---- Loading and layout ----

void LayersEditorPopup::OnLoaded() {
    // Runs at each load and builds the view model afresh, so a page changed while the editor was
    // away is picked up. The order matters: the list gets its model and selection while ready_ is
    // still false, so OnListSelectionChanged would not pass that selection on as a user's choice.
    // ShowPageColor and UpdateCommandStates return at once without ready_, so they come after it.
    expanded_ = engine_.LayersPaletteIsVerbose();
    session_ = engine_.CurrentPage();
    engine_.SetEditorShown(true);
    // The list leaves the old models before they go.
    std::unique_ptr<LayerDataViewModel> previous = std::move(viewModel_);
    viewModel_ = std::make_unique<LayerDataViewModel>(session_);
    LayersListView()->setModel(viewModel_->LayersPaletteModel());
    previous.reset();
    ShowList();
    ready_ = true;
    {
        // Showing the page's colour stores nothing.
        const Filling quiet(*this);
        ShowPageColor();
    }
    ApplyLayoutMode();
    UpdateCommandStates();
    // A model that could not be filled yet is tried again by TryRefill, which also repeats the
    // selection and the command states, since both were worked out from the unfilled list.
    if (!viewModel_->Filled()) {
        refill_.start();
    }
    thumbnails_.start();
    emit elementsChanged();
}

void LayersEditorPopup::RefreshThumbnails() {
    // Until the model is filled, the refill timer is the one at work and there are no images to
    // renew.
    if (!viewModel_ || !viewModel_->Filled()) {
        return;
    }
    // RefreshImages names the entries to show again. An entry without a row in use is passed over;
    // ShowRow calls ShowImage when it gets one.
    for (const std::size_t index : viewModel_->RefreshImages()) {
        if (LayerItemViewer* row = RowAt(static_cast<int>(index))) {
            row->ShowImage();
        }
    }
}

void LayersEditorPopup::OnUnloaded() {
    // Stops the timers first, so neither fires into an unloaded editor. The view model and the
    // rows stay, and the next OnLoaded replaces the model.
    refill_.stop();
    thumbnails_.stop();
    // A row's options would stay over the canvas; a drag in one ends, its step recorded.
    for (const auto& row : rows_) {
        row->LayerOptionsFlyout()->setIsOpen(false);
    }
    // From here HasPage is false, which turns off the commands, the shortcuts and the colour
    // handlers until the next load.
    ready_ = false;
    engine_.SetEditorShown(false);
}

void LayersEditorPopup::ShowList() {
    const Filling quiet(*this);
    // Without a page the index falls back to 0, and an empty list then gets -1 instead, so no
    // entry is selected that does not exist. With three layers and the session's current index 2,
    // entry 2 is selected.
    const auto current =
        static_cast<int>(session_ && session_->HasPage() ? session_->CurrentLayerListIndex() : 0);
    LayersListView()->setSelectedIndex(viewModel_->LayersPalette().Size() > 0 ? current : -1);
}

void LayersEditorPopup::TryRefill() {
    // A tick without a view model, or after an unload, ends the retries; the next OnLoaded starts
    // them again if they are needed.
    if (!viewModel_ || !ready_) {
        refill_.stop();
        return;
    }
    // Fill returning false leaves the timer running for another try. Once it succeeds, the
    // selection and the buttons are brought into line with the entries that have just arrived.
    if (viewModel_->Fill()) {
        refill_.stop();
        ShowList();
        UpdateCommandStates();
    }
}

void LayersEditorPopup::ApplyLayoutMode() {
    // The engine's flag decides, and expanded_ is only a copy of it, so a new mode must be stored
    // in the engine before this is called. The rows are told last, after expanded_ has its new
    // value, because they ask this editor for it through IsExpanded.
    expanded_ = engine_.LayersPaletteIsVerbose();
    // With a window 1000 high and an icon palette 60 wide, the wide editor is 1000 - 60 = 940 high
    // and the narrow one 1000 * 0.7 = 700. Taking off the 236 around the list leaves it 704 or
    // 464.
    const double height = expanded_ ? engine_.WindowHeight() - engine_.IconPaletteWidth()
                                    : engine_.WindowHeight() * kNarrowHeightShare;
    LayersBorder()->setSize(expanded_ ? kWideWidth : kNarrowWidth, height);
    LayersListRow()->setSize(0.0, height - kChromeAroundList);
    for (markup::ElementState* wide : std::initializer_list<markup::ElementState*>{
             LayersTitleText(), ExpandedPanelA(), ExpandedPanelB()}) {
        wide->setVisible(expanded_);
    }
    for (markup::ElementState* narrow :
         std::initializer_list<markup::ElementState*>{CompactPanelA(), CompactPanelB()}) {
        narrow->setVisible(!expanded_);
    }
    // The flag is a button beside the swatch when wide, a switch in the colour's flyout when narrow.
    PageColorVisibilityButton()->setVisible(expanded_);
    PageColorVisibilityToggle()->setVisible(!expanded_);
    for (const auto& row : rows_) {
        row->ApplyLayout();
    }
    emit elementsChanged();
}

void LayersEditorPopup::OnToggleLayoutClick() {
    expanded_ = !expanded_;
    // Stored before the layout is applied, because ApplyLayoutMode reads the flag back from the
    // engine and would otherwise undo the flip. Repositioning comes last, when the border has its
    // new size.
    engine_.SetLayersPaletteIsVerbose(expanded_);
    ApplyLayoutMode();
    engine_.RepositionEditor();
}

void LayersEditorPopup::Close() {
    engine_.CloseEditor();
}

// ---- Rows ----

QObject* LayersEditorPopup::AcquireRow() {
    // Reuses the row released last and makes a new one only when none is free. rows_ grows to the
    // largest number of rows in use at once and does not shrink before the destructor. Each row
    // sits in its own unique_ptr, so the pointers handed out stay valid when the vector grows.
    if (!freeRows_.empty()) {
        LayerItemViewer* row = freeRows_.back();
        freeRows_.pop_back();
        return row;
    }
    rows_.push_back(std::make_unique<LayerItemViewer>(engine_, *this));
    return rows_.back().get();
}

void LayersEditorPopup::ShowRow(QObject* row, int index) {
    // An object that is no row, or an index outside the list, is ignored and the row stays as it
    // was.
    auto* viewer = qobject_cast<LayerItemViewer*>(row);
    if (viewer == nullptr || !viewModel_ || index < 0 ||
        index >= static_cast<int>(viewModel_->LayersPalette().Size())) {
        return;
    }
    // Phase 0 now, phase 1 (visibility, thumbnail) on the next turn.
    viewer->SetDefaultLayerModel(viewModel_->LayersPalette().At(static_cast<std::size_t>(index)));
    // The row may be destroyed before the next turn, so the call goes through a QPointer, which is
    // null by then. With this as the timer's context, the call is also dropped when the editor
    // itself goes.
    QPointer<LayerItemViewer> later(viewer);
    QTimer::singleShot(0, this, [later] {
        if (later) {
            later->ShowVisibility();
            later->ShowImage();
        }
    });
}

void LayersEditorPopup::ReleaseRow(QObject* row) {
    auto* viewer = qobject_cast<LayerItemViewer*>(row);
    if (viewer == nullptr) {
        return;
    }
    // The row drops its model before it joins the free rows, so it holds on to no layer while it
    // waits. Each release must match one AcquireRow: a row listed twice would be lent out twice.
    viewer->ClearContent();
    freeRows_.push_back(viewer);
}

LayerItemViewer* LayersEditorPopup::RowAt(int index) const {
    // Finds a row by its model and not by a stored index, so the answer still holds after layers
    // were moved or removed. Null means that the index is out of range or that no row in use shows
    // that entry.
    if (!viewModel_ || index < 0 || index >= static_cast<int>(viewModel_->LayersPalette().Size())) {
        return nullptr;
    }
    tamborelle::pages::LayerDataModel* model =
        viewModel_->LayersPalette().At(static_cast<std::size_t>(index));
    for (const auto& row : rows_) {
        // A free row is skipped even if its model matched, since the list is not showing it.
        if (row->DefaultLayerModel() == model &&
            std::find(freeRows_.begin(), freeRows_.end(), row.get()) == freeRows_.end()) {
            return row.get();
        }
    }
    return nullptr;
}

// ---- Selection ----

void LayersEditorPopup::SetSelectedIndex(int index) {
    LayersListView()->setSelectedIndex(index);
}

void LayersEditorPopup::OnListSelectionChanged(int index) {
    // Passes a choice made in the list on to the session. Before ready_ is set, the selection
    // comes from ShowList and is the session's own, so there is nothing to pass on. An index of
    // -1, for no selection, is dropped as well.
    if (!ready_ || !viewModel_ || index < 0 ||
        index >= static_cast<int>(viewModel_->LayersPalette().Size())) {
        return;
    }
    if (session_) {
        // The session is given the layer's id and not the list index, so the choice does not rest
        // on both counting alike.
        session_->SelectLayer(viewModel_->LayersPalette().At(static_cast<std::size_t>(index))->LayerID());
    }
    UpdateCommandStates();
}

void LayersEditorPopup::SelectFirstVisible(int from, int step, int count) {
    // Tries up to count entries, starting at from and going by step, and selects the first visible
    // one. If none is visible, the selection stays and nothing is redrawn.
    if (!HasPage() || !viewModel_) {
        return;
    }
    const auto& palette = viewModel_->LayersPalette();
    const int n = static_cast<int>(palette.Size());
    for (int k = 0; k < count && n > 0; ++k) {
        // The remainder of a negative number is negative in C++, hence the added n and the second
        // remainder. With n = 5 and entry 0 selected, looking above starts at -1 and tries -1, -2,
        // -3, -4, which become 4, 3, 2, 1. The check n > 0 in the loop prevents a division by
        // zero.
        const int j = (((from + k * step) % n) + n) % n;
        if (palette.At(static_cast<std::size_t>(j))->Visible()) {
            session_->SelectLayer(palette.At(static_cast<std::size_t>(j))->LayerID());
            // The list shows the layer the engine made current.
            SetSelectedIndex(static_cast<int>(session_->CurrentLayerListIndex()));
            UpdateCommandStates();
            engine_.NotifyOverlaysOfLayerChange();
            engine_.RequestRedraw();
            return;
        }
    }
}

int LayersEditorPopup::LayerCount() const {
    return viewModel_ ? static_cast<int>(viewModel_->LayersPalette().Size()) : 0;
}

// The layers above and below wrap round the ends; the selected one is never
// a candidate of its own.
void LayersEditorPopup::SelectNextVisibleLayerAbove() {
    if (!SelectionInvalid()) {
        // The count is one less than the number of layers, so the search ends just before it would
        // come back to the selected entry. With a single layer the count is 0 and nothing is
        // tried.
        SelectFirstVisible(SelectedIndex() - 1, -1, LayerCount() - 1);
    }
}

void LayersEditorPopup::SelectNextVisibleLayerBelow() {
    if (!SelectionInvalid()) {
        SelectFirstVisible(SelectedIndex() + 1, 1, LayerCount() - 1);
    }
}

// Every entry is a candidate, so a page whose only visible layer is at the far end still gets there.
void LayersEditorPopup::SelectTopVisibleLayer() {
    SelectFirstVisible(0, 1, LayerCount());
}

void LayersEditorPopup::SelectBottomVisibleLayer() {
    SelectFirstVisible(LayerCount() - 1, -1, LayerCount());
}

// ---- Reordering ----

void LayersEditorPopup::OnLayerDrop(int from, int to) {
    const int n = LayerCount();
    // A drop onto its own place is no change, and indices outside the list are refused before the
    // palette is touched.
    if (!HasPage() || from < 0 || to < 0 || from >= n || to >= n || from == to) {
        return;
    }
    auto& palette = viewModel_->LayersPalette();
    // Moves the entry in the list first, then asks the session to follow. The index to counts
    // after the removal: in A, B, C, moving 0 to 2 leaves B, C and then gives B, C, A.
    tamborelle::pages::LayerDataModel* moved = palette.At(static_cast<std::size_t>(from));
    palette.RemoveAt(static_cast<std::size_t>(from));
    palette.InsertAt(static_cast<std::size_t>(to), moved);
    std::vector<std::uint64_t> bottomFirst;
    // The session takes the order from the bottom up while the list has the top layer at 0, so
    // this runs from n - 1 down to 0. For B, C, A it sends A, C, B.
    for (int i = n; i-- > 0;) {
        bottomFirst.push_back(palette.At(static_cast<std::size_t>(i))->LayerID());
    }
    if (!session_->ReorderLayersById(bottomFirst)) {
        // The page kept its order (busy): so does the list.
        palette.RemoveAt(static_cast<std::size_t>(to));
        palette.InsertAt(static_cast<std::size_t>(from), moved);
    }
    viewModel_->RefreshLayerThumbnail(0, QUrl());
    // The selection is read back from the session, because the move may have shifted the index of
    // the current layer.
    SetSelectedIndex(static_cast<int>(session_->CurrentLayerListIndex()));
    UpdateCommandStates();
    engine_.NotifyPageEdited();
    engine_.NotifyOverlaysOfLayerChange();
}

// ---- Queries ----

bool LayersEditorPopup::HasPage() const {
    // True only between a load and the next unload, with a session that has a page. Callers may
    // use session_ without a null check once this holds.
    return ready_ && session_ && session_->HasPage();
}

tamborelle::pages::LayerDataModel* LayersEditorPopup::SelectedModel() const {
    // Null when nothing is selected or the index lies past the end, so callers must check before
    // using the model.
    if (!viewModel_ || SelectionInvalid()) {
        return nullptr;
    }
    return viewModel_->LayersPalette().At(static_cast<std::size_t>(SelectedIndex()));
}

bool LayersEditorPopup::SelectionInvalid() const {
    // Covers both an index of -1 and one left over from a longer list. It has to be checked before
    // the index is used to reach an entry or to build an iterator.
    return !viewModel_ || SelectedIndex() < 0 ||
           SelectedIndex() >= static_cast<int>(viewModel_->LayersPalette().Size());
}

int LayersEditorPopup::CountVisibleLayers() const {
    if (!HasPage() || !viewModel_) {
        return 0;
    }
    const auto& items = viewModel_->LayersPalette().Items();
    return static_cast<int>(
        std::count_if(items.begin(), items.end(), [](const auto* m) { return m->Visible(); }));
}

bool LayersEditorPopup::HasVisibleLayerAbove() const {
    if (!HasPage() || !viewModel_ || SelectionInvalid()) {
        return false;
    }
    const auto& items = viewModel_->LayersPalette().Items();
    // The range stops just before the selected entry, as lower indices are higher layers. For
    // entry 0 it is empty and the answer is false.
    return std::any_of(items.begin(), items.begin() + SelectedIndex(),
                       [](const auto* m) { return m->Visible(); });
}

bool LayersEditorPopup::HasVisibleLayerBelow() const {
    if (!HasPage() || !viewModel_ || SelectionInvalid()) {
        return false;
    }
    const auto& items = viewModel_->LayersPalette().Items();
    // The range starts just after the selected entry. For the last entry that is already the end,
    // so the answer is false.
    return std::any_of(items.begin() + SelectedIndex() + 1, items.end(),
                       [](const auto* m) { return m->Visible(); });
}

bool LayersEditorPopup::CanAddLayer() const {
    return HasPage() && session_->CanAddLayer();
}

bool LayersEditorPopup::CanDeleteLayer() const {
    return HasPage() && session_->CanDeleteLayer();
}

bool LayersEditorPopup::CanMergeLayerUp() const {
    const auto* model = SelectedModel();
    // Any visible layer above will do, not only the direct neighbour. The page itself is checked
    // within HasVisibleLayerAbove.
    return model != nullptr && model->Visible() && HasVisibleLayerAbove();
}

bool LayersEditorPopup::CanMergeLayerDown() const {
    const auto* model = SelectedModel();
    return model != nullptr && model->Visible() && HasVisibleLayerBelow();
}

bool LayersEditorPopup::CanMergeVisibleLayers() const {
    // Two visible layers are the least that can be merged; the selection plays no part here.
    return HasPage() && CountVisibleLayers() > 1;
}

void LayersEditorPopup::UpdateCommandStates() {
    // Sets only the buttons of the layout in use. It has to follow each change of the layers,
    // their visibility or the selection, because the answers are worked out from these at the
    // moment of the call.
    if (!ready_) {
        return;
    }
    const bool canAdd = CanAddLayer();
    const bool canDelete = CanDeleteLayer();
    const bool canMergeVisible = CanMergeVisibleLayers();
    if (expanded_) {
        AddLayerButton()->setEnabled(canAdd);
        DuplicateLayerButton()->setEnabled(canAdd);
        // The merge button follows the merge of visible layers alone. Merging up or down needs the
        // selected layer and another one visible, so two visible layers are needed for each entry
        // of its menu.
        MergeMenuButton()->setEnabled(canMergeVisible);
        DeleteLayerButton()->setEnabled(canDelete);
    } else {
        CompactAddLayerButton()->setEnabled(canAdd);
        CompactDeleteLayerButton()->setEnabled(canDelete);
    }
}

void LayersEditorPopup::OnLayerMenuOpening() {
    if (!ready_) {
        return;
    }
    const bool canAdd = CanAddLayer();
    // Picks the menu of the current layout; its entries have the six ids right after its own.
    const int first = (expanded_ ? kExpandedLayerMenu : kCompactLayerMenu) + 1;
    // Same order as the items table in the constructor: add, duplicate, merge up, merge down,
    // merge visible, delete. Duplicating makes a layer too, so it shares the answer for adding.
    const bool states[] = {
        canAdd, canAdd, CanMergeLayerUp(), CanMergeLayerDown(), CanMergeVisibleLayers(), CanDeleteLayer()};
    for (int i = 0; i < 6; ++i) {
        Named<markup::MenuItemState>(first + i)->setEnabled(states[i]);
    }
}

void LayersEditorPopup::OnMergeMenuButtonClick() {
    if (!ready_ || SelectedModel() == nullptr) {
        return;
    }
    // The merge menu hides what cannot be done; the layer menus disable it.
    MergeVisibleMenuItem()->setVisible(CanMergeVisibleLayers());
    MergeUpMenuItem()->setVisible(CanMergeLayerUp());
    MergeDownMenuItem()->setVisible(CanMergeLayerDown());
    MergeMenuFlyout()->setIsOpen(true);
}

// ---- Commands ----

void LayersEditorPopup::AddLayer() {
    if (!HasPage() || !viewModel_) {
        return;
    }
    // The title is made from the number of layers before the new one is added.
    const QString name = LayerDataViewModel::NewLayerTitle(viewModel_->LayersPalette().Size());
    std::uint64_t id = 0;
    std::uint64_t position = 0;
    ThumbnailPng thumbnail;
    // The session adds the layer and reports its id, position and thumbnail. If it refuses, the
    // list, the selection and the undo state seen here stay untouched.
    if (!session_->AddLayer(name.toStdU16String(), id, position, thumbnail)) {
        return;
    }
    // The page has changed by now, so the engine is told before the check below can close the
    // editor and return.
    engine_.NotifyPageEdited();
    engine_.NotifyOverlaysOfLayerChange();
    if (SelectionInvalid()) {
        Close();
        return;
    }
    auto* model = viewModel_->MakeLayerModel(id, name, LayerDataViewModel::NewLayerColor(), true, 1.0, 0,
                                             viewModel_->ImageFor(id, thumbnail));
    // The position is limited to the list's end: with 4 entries, a reported 6 would insert at 4.
    viewModel_->LayersPalette().InsertAt(std::min<std::size_t>(position, viewModel_->LayersPalette().Size()),
                                         model);
    viewModel_->RefreshLayerThumbnail(id, model->Image());
    SetSelectedIndex(static_cast<int>(position));
    UpdateCommandStates();
}

void LayersEditorPopup::DuplicateLayer() {
    // The source's model is needed for the copy, so it is fetched before the session is asked.
    // Without a selected model but with a page, the editor closes.
    auto* source = SelectedModel();
    if (!HasPage() || !viewModel_) {
        return;
    }
    if (source == nullptr) {
        Close();
        return;
    }
    std::uint64_t id = 0;
    std::uint64_t position = 0;
    // Only the source's id goes to the session; the new id and position come back and are then
    // used for the copied model.
    if (!session_->DuplicateLayer(source->LayerID(), id, position)) {
        return;
    }
    auto* model = viewModel_->CloneLayerModel(id, *source);
    viewModel_->LayersPalette().InsertAt(std::min<std::size_t>(position, viewModel_->LayersPalette().Size()),
                                         model);
    viewModel_->RefreshLayerThumbnail(id, QUrl());
    SetSelectedIndex(static_cast<int>(position));
    UpdateCommandStates();
    engine_.NotifyPageEdited();
    engine_.NotifyOverlaysOfLayerChange();
}

void LayersEditorPopup::DeleteLayer() {
    auto* model = SelectedModel();
    if (!HasPage() || model == nullptr) {
        return;
    }
    // The id is kept in a local because the entry is removed below, and the model must not be used
    // after that.
    const std::uint64_t id = model->LayerID();
    std::uint64_t position = 0;
    if (!session_->DeleteLayer(id, position)) {
        return;
    }
    // The entry of exactly that layer goes, wherever the list had it.
    viewModel_->RefreshLayerThumbnail(id, QUrl());
    // The session chose which layer is current after the deletion; the list takes over its
    // position.
    SetSelectedIndex(static_cast<int>(position));
    UpdateCommandStates();
    engine_.NotifyPageEdited();
    engine_.NotifyOverlaysOfLayerChange();
}

void LayersEditorPopup::Merge(LayerMergeKind kind) {
    // Shared by the three merge commands. It checks only for a page and a selected layer, so
    // whether the merge makes sense must be settled beforehand with the matching CanMerge query.
    auto* model = SelectedModel();
    if (!HasPage() || model == nullptr) {
        return;
    }
    // Goes in as the selected layer's id and is used after the merge as the id of the layer that
    // was kept.
    std::uint64_t id = model->LayerID();
    std::uint64_t position = 0;
    ThumbnailPng thumbnail;
    const bool merged = session_->MergeLayer(kind, id, position, thumbnail);
    // Asked for whether or not the merge succeeded; the list and the page notices follow only on
    // success.
    engine_.RequestRedraw();
    if (merged) {
        // The merged-away entries go, the kept layer shows its new thumbnail.
        viewModel_->RefreshLayerThumbnail(id, viewModel_->ImageFor(id, thumbnail));
        SetSelectedIndex(static_cast<int>(position));
        engine_.NotifyPageEdited();
        engine_.NotifyOverlaysOfLayerChange();
        if (kind == LayerMergeKind::Visible && SelectionInvalid()) {
            Close();
        }
    }
    // Also runs after a refused merge. If closing has unloaded the editor, ready_ is false and the
    // call does nothing.
    UpdateCommandStates();
}

void LayersEditorPopup::MergeLayerUp() {
    Merge(LayerMergeKind::Up);
}

void LayersEditorPopup::MergeLayerDown() {
    Merge(LayerMergeKind::Down);
}

void LayersEditorPopup::MergeVisibleLayers() {
    Merge(LayerMergeKind::Visible);
}

void LayersEditorPopup::HandleKeyDown(const LayersEditorKeyEvent& key) {
    // Each shortcut checks the same conditions as the button or menu entry for its command,
    // because the commands themselves do not check them all.
    if (!HasPage()) {
        return;
    }
    switch (key.virtualKey) {
        case kKeyE:
            // One key serves three merges, told apart by the modifiers: Shift merges up, Ctrl
            // merges down, and both together merge the visible layers. The last case also rules
            // out Alt.
            if (key.ShiftOnly() && CanMergeLayerUp()) {
                MergeLayerUp();
            } else if (key.CtrlOnly() && CanMergeLayerDown()) {
                MergeLayerDown();
            } else if (key.ctrl && key.shift && !key.alt && CanMergeVisibleLayers()) {
                MergeVisibleLayers();
            }
            break;
        case kKeyJ:
            // A duplicate counts as a new layer, so the limit on adding applies to it.
            if (key.CtrlOnly() && CanAddLayer()) {
                DuplicateLayer();
            }
            break;
        case kKeyN:
            if (key.ctrl && key.shift && !key.alt && CanAddLayer()) {
                AddLayer();
            }
            break;
        case kKeyComma:
            if (key.AltOnly()) {
                SelectBottomVisibleLayer();
            }
            break;
        case kKeyPeriod:
            if (key.AltOnly()) {
                SelectTopVisibleLayer();
            }
            break;
        case kKeyLeftBracket:
            if (key.AltOnly()) {
                SelectNextVisibleLayerBelow();
            }
            break;
        case kKeyRightBracket:
            if (key.AltOnly()) {
                SelectNextVisibleLayerAbove();
            }
            break;
        default:
            break;
    }
}

// ---- The page colour ----

QColor LayersEditorPopup::ShownPageColor(const float rgb[3]) {
    // Adding 0.5 rounds to the nearest step: 0.5 gives 127.5 + 0.5 = 128, and 1.0 gives 255.5, cut
    // to 255. Components must lie in 0 to 1, since the mask does not clamp. The alpha is fixed at
    // 255; whether the colour is visible is shown by the button or the switch.
    const auto byte = [](float v) {
        return static_cast<int>(static_cast<std::uint32_t>(v * 255.0f + 0.5f) & 0xffu);
    };
    return QColor(byte(rgb[0]), byte(rgb[1]), byte(rgb[2]), 255);
}

void LayersEditorPopup::ShowPageColor() {
    if (!ready_) {
        return;
    }
    // Without a session the picker and the swatch show black and the flag is off.
    float rgb[3] = {0.0f, 0.0f, 0.0f};
    bool visible = false;
    if (session_) {
        session_->PageColor(rgb, visible);
    }
    const QColor shown = ShownPageColor(rgb);
    PageColorVisibilityButton()->setHighlight(visible);
    // Setting the picker can raise its change signal, so the caller must hold a Filling, as
    // OnLoaded does; OnPageColorChanged then stores nothing.
    PageColorPicker()->setColor(shown);
    ShowSwatch(shown);
}

void LayersEditorPopup::UpdatePageColorSwatch() {
    if (!ready_) {
        return;
    }
    // Renews the swatch alone and leaves the picker as it is, because this is called from the
    // picker's own change handler. The colour is read back from the session, so the swatch shows
    // what the page holds.
    float rgb[3] = {0.0f, 0.0f, 0.0f};
    bool visible = false;
    if (session_) {
        session_->PageColor(rgb, visible);
    }
    ShowSwatch(ShownPageColor(rgb));
}

void LayersEditorPopup::ShowSwatch(const QColor& shown) {
    // The signal goes out only for a different colour, so repeated calls with the same one cause
    // no update.
    if (shown != pageColorShown_) {
        pageColorShown_ = shown;
        emit pageColorShownChanged();
    }
}

void LayersEditorPopup::OnPageColorChanged() {
    if (!ready_ || IsLoading() || !HasPage()) {
        return;
    }
    const QColor color = PageColorPicker()->color();
    // Only red, green and blue are stored; the picker's alpha is dropped.
    session_->SetPageColor(static_cast<std::uint8_t>(color.red()), static_cast<std::uint8_t>(color.green()),
                           static_cast<std::uint8_t>(color.blue()));
    UpdatePageColorSwatch();
    engine_.RequestRedraw();
}

void LayersEditorPopup::OnPageColorVisibilityToggled() {
    if (!ready_ || !HasPage()) {
        return;
    }
    // The switch already has its new position here, so it is stored as it stands, unlike the
    // button, which has to turn the old flag round.
    session_->SetPageColorVisible(PageColorVisibilityToggle()->isOn());
    engine_.RequestRedraw();
}

void LayersEditorPopup::OnPageColorVisibilityButtonClick() {
    if (!ready_ || !HasPage()) {
        return;
    }
    float rgb[3];
    bool visible = false;
    // The flag is read from the session and not from the button's highlight, so the click reverses
    // what the page really has. The colour is fetched only because the call returns both.
    session_->PageColor(rgb, visible);
    session_->SetPageColorVisible(!visible);
    PageColorVisibilityButton()->setHighlight(!visible);
    engine_.RequestRedraw();
}

void LayersEditorPopup::OnPageColorFlyoutOpening() {
    // Only the narrow layout shows the switch, so there is nothing to set in the wide one.
    if (!ready_ || expanded_) {
        return;
    }
    float rgb[3];
    bool visible = false;
    if (session_) {
        session_->PageColor(rgb, visible);
    }
    // The switch shows the flag; setting it is no user's toggle.
    const Filling quiet(*this);
    PageColorVisibilityToggle()->setIsOn(visible);
}

}  // namespace tamborelle::pages
