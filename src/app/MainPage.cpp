/*
 * Declares the popup hosts, menus and dialog toggle under fixed ids, then opens, places and closes
 * the popups on request. A show call usually asks BuiltPage whether the host has a page yet, works
 * out offsets from the window size and the palette's edge and width, and ends in PlaceAndOpen.
 * Each host's changed signal keeps openOrder_ up to date, and CloseTopmostPopup walks that list
 * from its newest end. Hosts have to be declared before HostState is used on them, and the
 * constructor publishes the page for Current() as its last step.
 */
#include "app/MainPage.h"

#include <QNetworkInformation>
#include <QUrl>
#include <algorithm>
#include <initializer_list>
#include <span>
#include <utility>

#include "app/bridges/PreferenceBridges.h"
#include "markup/TypeRegistry.h"
#include "pages/PageMakers.h"
#include "pages/brush/BaseBrushEditorPopup.h"
#include "platform/diagnostics/DebugOutput.h"

namespace tamborelle {

using markup::ContainerState;
using markup::FlyoutState;
using markup::MenuItemState;
using markup::PopupHostState;
using markup::ToggleSwitchState;

// Until a page's controller exists its declared size lives here; its
// controller takes the figures over when it is built.
const std::array<HostedPage, 28> kHostedPages = {{
    {61, "BusyScreenUserControl", 360.0, 160.0},
    {60, "TutorialGrid", 800.0, 600.0},
    {59, "ColorEditorPopup", 360.0, 480.0},
    {58, "PageSelectionAppBar", 1024.0, 180.0},
    {57, "BaseBrushEditorPopup", 420.0, 720.0},
    {56, "InfoPagePopup", 400.0, 300.0},
    {55, "InfoDevicePopup", 480.0, 400.0},
    {54, "PaperTextureEditorPopup", 420.0, 640.0},
    {53, "SymmetrySettingsPopup", 320.0, 440.0},
    {52, "StencilSettingsPopup", 320.0, 480.0},
    {51, "FrisketSettingsPopup", 320.0, 480.0},
    {50, "SmoothingSettingsPopup", 320.0, 420.0},
    {49, "LeashSettingsPopup", 300.0, 170.0},
    {48, "GridSettingsPopup", 420.0, 480.0},
    {47, "InfoJournalPopup", 400.0, 600.0},
    {46, "AddJournalPopup", 400.0, 600.0},
    {45, "SelectCoverPopup", 355.0, 600.0},
    {44, "LayersEditorPopup", 320.0, 600.0},
    {43, "TransformSettingsPopup", 300.0, 300.0},
    {42, "InfoLayerPopup", 320.0, 300.0},
    {41, "MagicWandToolPopup", 300.0, 210.0},
    {40, "BucketToolPopup", 300.0, 330.0},
    {39, "MagicEraserPopup", 300.0, 270.0},
    {38, "AppSettingsPopup", 420.0, 720.0},
    {37, "AboutPopup", 420.0, 560.0},
    {36, "KeyboardShortcutsPopup", 520.0, 720.0},
    {35, "SelectionControlsPopup", 800.0, 56.0},
    {34, "ColorSwatchPaletteView", 300.0, 300.0},
}};

namespace {

// Written on the interface thread; the Gopher compares it on other threads.
std::atomic<MainPage*>& CurrentPage() {
    // A local static is built on first use, so the pointer is ready however early another thread
    // asks. It is null until a page has been constructed.
    static std::atomic<MainPage*> page{nullptr};
    return page;
}

// The brush-parameter menu's entries, ids 63 to 73.
constexpr const char* kBrushParameterItems[] = {
    "StrokeOpacityMenuItem", "TipOpacityMenuItem", "TipAngleMenuItem",     "TipRoundnessMenuItem",
    "FlowMenuItem",          "FeatherMenuItem",    "PenetrationMenuItem",  "SpacingMenuItem",
    "ScatteringMenuItem",    "BleedMenuItem",      "ResaturationMenuItem",
};

// The main menu's entries, ids 75 to 125: items, and the groups that hold sub-entries.
struct MenuEntry {
    int id;
    const char* name;
    // True declares the entry as a ContainerState, false as a MenuItemState that can be chosen.
    bool group;
};
constexpr MenuEntry kMainMenuEntries[] = {
    {75, "SettingsMenuItem", false},
    {76, "HelpMenuItem", false},
    {77, "HelpGroup", true},
    {78, "EditGroup", true},
    {79, "SelectionGroup", true},
    {80, "ExportGroup", true},
    {81, "AboutMenuItem", false},
    {82, "PrivacyPolicyMenuItem", false},
    {83, "UnusedMenuItem", false},
    {84, "ReportProblemMenuItem", false},
    {85, "KeyboardShortcutsMenuItem", false},
    {86, "DeviceInformationMenuItem", false},
    {87, "SelectionOperationMenuItem", false},
    {88, "DeselectMenuItem", false},
    {89, "SavePageStateMenuItem", false},
    {90, "ShareMenuItem", false},
    {91, "CameraSnapshotMenuItem", false},
    {92, "ClipboardGroup", true},
    {93, "PasteMenuItem", false},
    {94, "ImportGroup", true},
    {95, "ImportJournalGroup", true},
    {96, "ImportJournalArchiveMenuItem", false},
    {97, "ImportImagePageMenuItem", false},
    {98, "ImportImageLayerMenuItem", false},
    {99, "ImportPapersMenuItem", false},
    {100, "ImportImageTipsMenuItem", false},
    {101, "ImportColorSwatchesMenuItem", false},
    {102, "ImportPresetsGroup", true},
    {103, "ImportPresetsMenuItem", false},
    {104, "ImportPresetArchiveMenuItem", false},
    {105, "ExportJournalMenuItem", false},
    {106, "ExportPageMenuItem", false},
    {107, "ExportPapersMenuItem", false},
    {108, "ExportImageTipsMenuItem", false},
    {109, "ExportPresetsGroup", true},
    {110, "ExportPresetMenuItem", false},
    {111, "ExportToolPresetsMenuItem", false},
    {112, "ExportAllPresetsMenuItem", false},
    {113, "CopyPageMenuItem", false},
    {114, "CopyLayerMenuItem", false},
    {115, "CopyGroup", true},
    {116, "ViewGroup", true},
    {117, "CenterMenuItem", false},
    {118, "FitToScreenMenuItem", false},
    {119, "FillScreenMenuItem", false},
    {120, "Zoom50MenuItem", false},
    {121, "Zoom100MenuItem", false},
    {122, "Zoom200MenuItem", false},
    {123, "Zoom400MenuItem", false},
    {124, "Zoom800MenuItem", false},
    {125, "Zoom1600MenuItem", false},
};

// The popups that take keys, and the others, in the order they are asked.
constexpr Host kKeyPopups[] = {Host::LayersEditor, Host::BrushEditor, Host::AddJournal,
                               Host::InfoJournal,  Host::InfoPage,    Host::InfoLayer};
// Together with the key popups this decides what the any-open, close-all and close-topmost calls
// cover. The busy screen, the cover picker and the selection controls are in neither list, so
// those calls pass them over. A new popup has to be added to one of the lists to take part.
constexpr Host kOtherPopups[] = {Host::Tutorial,
                                 Host::ColorEditor,
                                 Host::PageSelection,
                                 Host::InfoDevice,
                                 Host::PaperTextureEditor,
                                 Host::SymmetrySettings,
                                 Host::StencilSettings,
                                 Host::FrisketSettings,
                                 Host::SmoothingSettings,
                                 Host::LeashSettings,
                                 Host::GridSettings,
                                 Host::TransformSettings,
                                 Host::MagicWandTool,
                                 Host::BucketTool,
                                 Host::MagicEraserTool,
                                 Host::AppSettings,
                                 Host::About,
                                 Host::KeyboardShortcuts,
                                 Host::ColorSwatches};

// The settings popups of the tools and drawing aids, one open at a time.
constexpr Host kToolSettings[] = {Host::SymmetrySettings,  Host::StencilSettings, Host::FrisketSettings,
                                  Host::SmoothingSettings, Host::LeashSettings,   Host::GridSettings,
                                  Host::TransformSettings, Host::MagicWandTool,   Host::BucketTool,
                                  Host::MagicEraserTool};

// The virtual key that closes the layers editor.
constexpr std::uint32_t kF7 = 118;
// The view mode in which the selection controls may open, and the one whose popups
// ClosePopupsOfViewMode treats as editing popups.
constexpr std::uint32_t kPageEditing = 4;

}  // namespace

// The network is up: reachability online, or not known (no backend).
bool IsInternetAvailable() {
    // The backend is loaded at the first call and the outcome kept for the life of the process, so
    // a failed load is not tried again.
    static const bool loaded = QNetworkInformation::loadDefaultBackend();
    QNetworkInformation* info = loaded ? QNetworkInformation::instance() : nullptr;
    if (info == nullptr) {
        return true;
    }
    const QNetworkInformation::Reachability reach = info->reachability();
    // Local and site reachability count as offline: a network without a way out to the internet
    // cannot show online pages.
    return reach == QNetworkInformation::Reachability::Online ||
           reach == QNetworkInformation::Reachability::Unknown;
}

placement::WindowSize MainPage::WindowSizeNow() const {
    return {readings_.windowWidth(), readings_.windowHeight()};
}

placement::BarEdge MainPage::BarEdgeNow() const {
    return placement::BarEdgeOf(readings_.paletteEdge());
}

MainPage* MainPage::Current() {
    // The acquire load pairs with the exchange in the constructor, so a thread that sees the
    // pointer also sees the setup done before it was stored.
    return CurrentPage().load(std::memory_order_acquire);
}

// The order matters. Hosts come first because InstallPage and HostState reach them by id without
// testing for null, the menus and the toggle follow, and the page is published once everything is
// in place.
MainPage::MainPage(QObject* parent)
    : PageBase(QStringLiteral("MainPage"), parent, QUrl(QStringLiteral("qrc:/tamborelle/MainPage.qml"))) {
    for (int id = kFirstHost; id <= kLastHost; ++id) {
        const HostedPage& hosted = kHostedPages[static_cast<std::size_t>(id - kFirstHost)];
        auto* host = Declare<PopupHostState>(id, QString::fromLatin1(hosted.name) + QStringLiteral("Host"));
        // The selection controls float over the page while it is selected
        // on, and the busy screen stays until its work ends: a press on the
        // canvas closes neither.
        host->setLightDismiss(id != static_cast<int>(Host::SelectionControls) &&
                              id != static_cast<int>(Host::BusyScreen));
        // changed also fires for changes other than opening, such as new offsets, so the handler
        // compares isOpen with openOrder_ and acts when the two disagree. That keeps each open
        // host in the list once, oldest first.
        connect(host, &markup::ElementState::changed, this, [this, host, which = static_cast<Host>(id)] {
            const auto at = std::find(openOrder_.begin(), openOrder_.end(), which);
            if (host->isOpen() && at == openOrder_.end()) {
                openOrder_.push_back(which);
                // One tool's settings at a time: the others give way.
                if (std::find(std::begin(kToolSettings), std::end(kToolSettings), which) !=
                    std::end(kToolSettings)) {
                    for (const Host other : kToolSettings) {
                        if (other != which) {
                            // Closing the other host brings this handler round again for it and
                            // removes it from the list: with the leash settings open, opening the
                            // smoothing settings gives leash, smoothing and then smoothing alone.
                            // The iterator found above is not used after this point, since
                            // push_back and the inner erase can invalidate it.
                            HostState(other).setIsOpen(false);
                        }
                    }
                }
            } else if (!host->isOpen() && at != openOrder_.end()) {
                openOrder_.erase(at);
            }
        });
    }
    Declare<FlyoutState>(kBrushParameterMenu, QStringLiteral("BrushParameterMenu"));
    // Ids are given out by position, from 63 for the first name to 73 for the eleventh. A name put
    // in the middle would shift the ids of those after it.
    int id = kBrushParameterMenu + 1;
    for (const char* name : kBrushParameterItems) {
        Declare<MenuItemState>(id++, QString::fromLatin1(name));
    }
    Declare<FlyoutState>(kMainMenu, QStringLiteral("MainMenu"));
    for (const MenuEntry& entry : kMainMenuEntries) {
        if (entry.group) {
            Declare<ContainerState>(entry.id, QString::fromLatin1(entry.name));
        } else {
            Declare<MenuItemState>(entry.id, QString::fromLatin1(entry.name));
        }
    }
    Declare<ContainerState>(kPaperMenuGroup, QStringLiteral("PapersGroup"));
    constexpr const char* kPaperEntries[] = {"BrushPaperMenuItem", "CanvasPaperOneMenuItem",
                                             "CanvasPaperTwoMenuItem"};
    for (int slot = 0; slot < 3; ++slot) {
        Declare<MenuItemState>(kFirstPaperMenuEntry + slot, QString::fromLatin1(kPaperEntries[slot]));
    }
    auto* toggle = Declare<ToggleSwitchState>(kDeleteConfirmToggle, QStringLiteral("DeleteConfirmToggle"));
    // The tick holds the delete button back; every dialog shown starts unticked.
    connect(toggle, &ToggleSwitchState::toggled, &dialogs_, &QueuedDialogs::SetToggleChecked);
    connect(&dialogs_, &QueuedDialogs::shown, toggle, [toggle] { toggle->setIsOn(false); });
    addresses_ = LoadAddressTable(PackageAddressTablePath());
    InstallJournalPages();
    InstallMenusAndSmallPages();
    InstallColorPages();
    InstallSpeech();
    InstallToolOptionPages();
    MainPage* none = nullptr;
    // Takes the place if it is empty. A second page built while the first is alive leaves the
    // first one current.
    CurrentPage().compare_exchange_strong(none, this, std::memory_order_acq_rel);
}

MainPage::~MainPage() {
    MainPage* self = this;
    // Gives the place up if this page holds it. Destroying a page that never became current leaves
    // the pointer alone.
    CurrentPage().compare_exchange_strong(self, nullptr, std::memory_order_acq_rel);
}

QObject* MainPage::Make() {
    return new MainPage();
}

// The result is dereferenced unchecked, so host has to be one the constructor declared. The method
// is const but hands out a state that can be changed.
PopupHostState& MainPage::HostState(Host host) const {
    return *Named<PopupHostState>(static_cast<int>(host));
}

const HostedPage& MainPage::PageOf(Host host) {
    return kHostedPages[static_cast<std::size_t>(static_cast<int>(host) - kFirstHost)];
}

// Until this has been called with a Gopher, ShowHelpPopup does not open the tutorial and
// ShowClampedLeft counts the palette as having no width.
void MainPage::SetGopher(std::shared_ptr<JournalViewerGopher> gopher) {
    gopher_ = std::move(gopher);
}

void MainPage::InstallPage(Host host, markup::PageBase* page) {
    HostState(host).setPage(page);
}

// Makes a page through the markup type registry, so the makers are registered before the lookup. A
// null result or one of the wrong kind ends the program. kind must itself derive from PageBase,
// because the cast at the end relies on the inherits test.
markup::PageBase* MainPage::MakePageByName(Host host, const QMetaObject& kind) {
    pages::RegisterPageMakers();
    const QString name = QStringLiteral("Tamborelle.") + QLatin1String(PageOf(host).name);
    QObject* made = markup::createInstance(name).value;
    if (made == nullptr || !made->metaObject()->inherits(&kind)) {
        // Only a maker replaced by hand can do this: every such page's maker is the pages' own.
        qFatal("main page: %s made no %s", qPrintable(name), kind.className());
    }
    // The host becomes the QObject parent, so the page is deleted along with it.
    made->setParent(&HostState(host));
    return static_cast<markup::PageBase*>(made);
}

// The gate in front of the show methods. Null means there is nothing to open, and the caller
// returns after the debug line, which names the member that was called.
markup::PageBase* MainPage::BuiltPage(Host host, const char* member) const {
    markup::PageBase* page = HostState(host).page();
    if (page == nullptr) {
        platform::DebugOutput::Printf("main page: %s: the %s page is not built yet; nothing is shown\n",
                                      member, PageOf(host).name);
    }
    return page;
}

// An axis without a value keeps the host's present offset. With the host at 40, 20 and offsets of
// x = 112 and no y, it moves to 112, 20.
void MainPage::Place(Host host, const placement::Offsets& offsets) {
    PopupHostState& state = HostState(host);
    state.setOffsets(offsets.x.value_or(state.horizontalOffset()),
                     offsets.y.value_or(state.verticalOffset()));
}

// Offsets are set before the host opens, so the popup does not appear first at the place it had
// last time.
void MainPage::PlaceAndOpen(Host host, const placement::Offsets& offsets) {
    Place(host, offsets);
    HostState(host).setIsOpen(true);
}

void MainPage::ShowAnchored(Host host, float x, float y, const char* member) {
    if (BuiltPage(host, member) == nullptr) {
        return;
    }
    const HostedPage& page = PageOf(host);
    PlaceAndOpen(host, placement::AnchoredToPoint(x, y, page.height, page.width, readings_.paletteWidth(),
                                                  BarEdgeNow(), WindowSizeNow()));
}

void MainPage::ShowClampedLeft(Host host, float x, float y, const char* member) {
    if (BuiltPage(host, member) == nullptr) {
        return;
    }
    const HostedPage& page = PageOf(host);
    // Without a Gopher no room is kept for the palette, so the popup may use the window up to that
    // edge.
    const double palette = gopher_ ? static_cast<double>(readings_.paletteWidth()) : 0.0;
    PlaceAndOpen(host, placement::ClampedLeftOfPoint(x, y, page.height, page.width, palette, BarEdgeNow(),
                                                     WindowSizeNow()));
}

void MainPage::ShowAtRightEdge(Host host, const char* member) {
    if (BuiltPage(host, member) == nullptr) {
        return;
    }
    PlaceAndOpen(host, placement::RightEdge(WindowSizeNow(), PageOf(host).width));
}

void MainPage::ShowCentred(Host host, const char* member) {
    if (BuiltPage(host, member) == nullptr) {
        return;
    }
    const HostedPage& page = PageOf(host);
    PlaceAndOpen(host, placement::Centred(WindowSizeNow(), page.width, page.height));
}

void MainPage::ShowTransformSettingsPopup(float x, float y) {
    ShowAnchored(Host::TransformSettings, x, y, "ShowTransformSettingsPopup");
}

void MainPage::ShowGridSettingsPopup(float x, float y) {
    ShowAnchored(Host::GridSettings, x, y, "ShowGridSettingsPopup");
}

void MainPage::ShowSmoothingSettingsPopup(float x, float y) {
    ShowClampedLeft(Host::SmoothingSettings, x, y, "ShowSmoothingSettingsPopup");
}

void MainPage::ShowLeashSettingsPopup(float x, float y) {
    ShowClampedLeft(Host::LeashSettings, x, y, "ShowLeashSettingsPopup");
}

void MainPage::ShowBaseBrushEditorPopup(bool flag) {
    if (markup::PageBase* page = BuiltPage(Host::BrushEditor, "ShowBaseBrushEditorPopup")) {
        // Set before the host opens, so the page already knows how it was called when it is shown.
        page->setProperty("openedFromIcon", flag);
        ShowAtRightEdge(Host::BrushEditor, "ShowBaseBrushEditorPopup");
    }
}

void MainPage::ShowFrisketSettingsPopup() {
    ShowAtRightEdge(Host::FrisketSettings, "ShowFrisketSettingsPopup");
}

void MainPage::ShowStencilSettingsPopup() {
    ShowAtRightEdge(Host::StencilSettings, "ShowStencilSettingsPopup");
}

void MainPage::ShowSymmetrySettingsPopup() {
    ShowAtRightEdge(Host::SymmetrySettings, "ShowSymmetrySettingsPopup");
}

void MainPage::ShowAppSettingsPopup() {
    ShowAtRightEdge(Host::AppSettings, "ShowAppSettingsPopup");
}

void MainPage::ShowAboutPopup() {
    ShowAtRightEdge(Host::About, "ShowAboutPopup");
}

void MainPage::ShowKeyboardShortcutsPopup() {
    ShowAtRightEdge(Host::KeyboardShortcuts, "ShowKeyboardShortcutsPopup");
}

void MainPage::ShowColorEditorPopup() {
    ShowCentred(Host::ColorEditor, "ShowColorEditorPopup");
}

void MainPage::ShowSelectionControlsPopup() {
    // Asking again while the controls are open changes nothing, so repeated requests neither
    // refresh nor move them. Outside page editing they do not open at all.
    if (HostState(Host::SelectionControls).isOpen() || readings_.viewMode() != kPageEditing) {
        return;
    }
    if (BuiltPage(Host::SelectionControls, "ShowSelectionControlsPopup") == nullptr) {
        return;
    }
    // The controls take up the present state while still hidden, so they open with it instead of
    // changing before the user's eyes.
    RefreshSelectionControlsPopup();
    PlaceAndOpen(Host::SelectionControls,
                 placement::CentredHorizontally(WindowSizeNow(), PageOf(Host::SelectionControls).width));
}

void MainPage::RecenterSelectionControlsPopup() {
    // Closed controls need no new place, because opening works one out from the window size of
    // that moment.
    if (!HostState(Host::SelectionControls).isOpen() || readings_.viewMode() != kPageEditing) {
        return;
    }
    Place(Host::SelectionControls,
          placement::CentredHorizontally(WindowSizeNow(), PageOf(Host::SelectionControls).width));
}

bool MainPage::IsSelectionControlsPopupOpen() const {
    return HostState(Host::SelectionControls).isOpen();
}

// Closes a fixed set of popups and leaves others, such as the brush editor, open. The canvas gets
// the focus even if none of the set was open, unlike in ClosePopupsOfViewMode.
void MainPage::HideXAMLUI() {
    for (const Host host : {Host::AddJournal, Host::LayersEditor, Host::PaperTextureEditor, Host::InfoPage,
                            Host::SelectCover, Host::InfoLayer, Host::SymmetrySettings}) {
        HostState(host).setIsOpen(false);
    }
    FocusOnCanvas();
}

void MainPage::ClosePopupsOfViewMode(std::uint32_t left) {
    static constexpr Host kJournals[] = {Host::AddJournal, Host::InfoJournal, Host::SelectCover};
    static constexpr Host kPages[] = {Host::PageSelection, Host::InfoPage};
    static constexpr Host kEditing[] = {
        Host::BrushEditor,     Host::ColorEditor,     Host::PaperTextureEditor, Host::SymmetrySettings,
        Host::StencilSettings, Host::FrisketSettings, Host::SmoothingSettings,  Host::LeashSettings,
        Host::GridSettings,    Host::LayersEditor,    Host::TransformSettings,  Host::InfoLayer,
        Host::MagicWandTool,   Host::BucketTool,      Host::MagicEraserTool,    Host::SelectionControls,
        Host::ColorSwatches};
    // left is the view mode being left: 0 picks the journal popups, 2 the page popups and 4 the
    // editing ones. Another value, such as 1, gives an empty span, so nothing closes.
    const std::span<const Host> hosts = left == 0              ? std::span<const Host>(kJournals)
                                        : left == 2            ? std::span<const Host>(kPages)
                                        : left == kPageEditing ? std::span<const Host>(kEditing)
                                                               : std::span<const Host>();
    // Remembers whether a popup really closed. If none did, the focus stays where it is and a
    // plain change of view does not take it away.
    bool closed = false;
    for (const Host host : hosts) {
        if (HostState(host).isOpen()) {
            HostState(host).setIsOpen(false);
            closed = true;
        }
    }
    if (closed) {
        FocusOnCanvas();
    }
}

// invokeMethod runs the page's ApplyLayoutMode at once on this thread, so the two properties read
// after it are those of the new layout. With no page, or one lacking that method, the width and
// height read above are used as they are.
void MainPage::PlaceLayersEditor(bool verbose) {
    const HostedPage& declared = PageOf(Host::LayersEditor);
    double width = declared.width;
    double height = declared.height;
    // The editor lays itself out first and is placed by the size it took.
    if (QObject* page = HostState(Host::LayersEditor).page();
        page != nullptr && QMetaObject::invokeMethod(page, "ApplyLayoutMode")) {
        width = page->property("PopupWidth").toDouble();
        height = page->property("PopupHeight").toDouble();
    }
    Place(Host::LayersEditor, placement::LayersEditor(WindowSizeNow(), width, height, BarEdgeNow(),
                                                      readings_.paletteWidth(), verbose));
}

void MainPage::ShowLayersEditorPopup() {
    if (BuiltPage(Host::LayersEditor, "ShowLayersEditorPopup") == nullptr) {
        return;
    }
    // The editor opens in the layout the preference keeps.
    layersEditorVerbose_ = IsLayersPaletteVerbose();
    PlaceLayersEditor(layersEditorVerbose_);
    HostState(Host::LayersEditor).setIsOpen(true);
}

void MainPage::RepositionLayersEditorPopup() {
    // Placed again while it stays open: closing would unload the page (its list and scroll).
    if (HostState(Host::LayersEditor).isOpen()) {
        PlaceLayersEditor(layersEditorVerbose_);
    }
}

void MainPage::ShowColorSwatchPopup() {
    PopupHostState& host = HostState(Host::ColorSwatches);
    // The call works as a switch: a second one closes the swatches. This comes before the check
    // for a built page, so closing does not depend on it.
    if (host.isOpen()) {
        host.setIsOpen(false);
        return;
    }
    if (BuiltPage(Host::ColorSwatches, "ShowColorSwatchPopup") == nullptr) {
        return;
    }
    PlaceAndOpen(Host::ColorSwatches, placement::ColorSwatches(WindowSizeNow(), BarEdgeNow()));
}

void MainPage::RepositionColorSwatchPopup() {
    if (HostState(Host::ColorSwatches).isOpen()) {
        Place(Host::ColorSwatches, placement::ColorSwatches(WindowSizeNow(), BarEdgeNow()));
    }
}

void MainPage::HideColorSwatchPopup() {
    HostState(Host::ColorSwatches).setIsOpen(false);
}

void MainPage::UpdateBaseBrushEditorPopup() {
    // A closed editor is not reloaded here, which saves the work for a page nobody sees.
    if (!HostState(Host::BrushEditor).isOpen()) {
        return;
    }
    // A page of another type in this host gives null and is left alone.
    if (auto* editor = dynamic_cast<pages::BaseBrushEditorPopup*>(HostState(Host::BrushEditor).page())) {
        editor->Reload();
    }
}

void MainPage::HideBaseBrushEditorPopup() {
    HostState(Host::BrushEditor).setIsOpen(false);
}

void MainPage::ShowInfoLayerPopup(float x, float y) {
    ShowAnchored(Host::InfoLayer, x, y, "ShowInfoLayerPopup");
}

void MainPage::ShowMagicEraserToolPopup(float x, float y) {
    ShowAnchored(Host::MagicEraserTool, x, y, "ShowMagicEraserToolPopup");
}

void MainPage::ShowMagicWandToolPopup(float x, float y) {
    ShowAnchored(Host::MagicWandTool, x, y, "ShowMagicWandToolPopup");
}

void MainPage::ShowBucketToolPopup(float x, float y) {
    ShowAnchored(Host::BucketTool, x, y, "ShowBucketToolPopup");
}

void MainPage::ShowPaperTextureEditorPopup(std::int32_t type, float x, float y) {
    markup::PageBase* page = BuiltPage(Host::PaperTextureEditor, "ShowPaperTextureEditorPopup");
    if (page == nullptr) {
        return;
    }
    // A type outside 0 to 2 is not passed on: the page keeps the texture type it had and is still
    // opened.
    if (type >= 0 && type <= 2) {
        page->setProperty("textureType", type);
    }
    const HostedPage& size = PageOf(Host::PaperTextureEditor);
    // The on-canvas app bar comes with the overlays: until then its width is 0 (none, so never a wide one).
    const double appBarWidth = 0.0;
    const bool wideAppBar =
        appBarWidth > 0.0 && !placement::AppBarIsNarrow(WindowSizeNow().width, appBarWidth);
    PlaceAndOpen(Host::PaperTextureEditor,
                 placement::PaperTextureEditor(x, y, WindowSizeNow(), size.width, size.height,
                                               readings_.paletteWidth(), BarEdgeNow(), wideAppBar));
}

void MainPage::ShowHelpPopup(bool show) {
    // The network is tested before the Gopher, so a user who asks for help while offline is told
    // so even if the tutorial could not open anyway. With show false there is no dialog.
    if (!IsInternetAvailable()) {
        if (show) {
            ShowNoInternetDialog();
        }
        return;
    }
    if (!show || !gopher_) {
        return;
    }
    ShowCentred(Host::Tutorial, "ShowHelpPopup");
}

// Each of the three tests for itself whether its popup is open, so a resize with all of them
// closed costs next to nothing. Other popups keep the offsets they were opened with.
void MainPage::OnWindowSizeChanged() {
    RecenterSelectionControlsPopup();
    RepositionColorSwatchPopup();
    RepositionLayersEditorPopup();
}

bool MainPage::IsKeyPopupOpen() const {
    for (const Host host : kKeyPopups) {
        if (HostState(host).isOpen()) {
            return true;
        }
    }
    return false;
}

bool MainPage::IsOtherPopupOpen() const {
    for (const Host host : kOtherPopups) {
        if (HostState(host).isOpen()) {
            return true;
        }
    }
    return false;
}

bool MainPage::IsAnyPopupOpen() const {
    // The layers editor leads the key popups' order.
    return IsKeyPopupOpen() || IsOtherPopupOpen();
}

// Every host of both lists is told to close, open or not; for a closed one there is nothing to
// change. The focus is not moved, so a caller that wants it on the canvas has to ask for that.
void MainPage::CloseAllPopups() {
    for (const auto& group : {std::span<const Host>(kKeyPopups), std::span<const Host>(kOtherPopups)}) {
        for (const Host host : group) {
            HostState(host).setIsOpen(false);
        }
    }
}

// Goes from the popup opened last to the oldest and closes the first one found in either list.
// With the brush editor opened first and the selection controls after it, the controls are skipped
// and the brush editor closes. False tells the caller that nothing was closed, so the key or press
// can serve another purpose.
bool MainPage::CloseTopmostPopup() {
    for (auto host = openOrder_.rbegin(); host != openOrder_.rend(); ++host) {
        const auto grouped = [which = *host](std::span<const Host> group) {
            return std::find(group.begin(), group.end(), which) != group.end();
        };
        if (grouped(kKeyPopups) || grouped(kOtherPopups)) {
            // Closing makes the changed handler erase this entry from openOrder_, which
            // invalidates the iterator. The method therefore returns without taking another step
            // in the loop.
            HostState(*host).setIsOpen(false);
            FocusOnCanvas();
            return true;
        }
    }
    return false;
}

// The two editors are served independently: with both open, both receive the key. F7 is the
// exception for the layers editor, which closes on it and is not handed it, while an open brush
// editor still gets it.
void MainPage::RouteKeyToPopups(const platform::AcceleratorKeyRecord& key) {
    if (HostState(Host::LayersEditor).isOpen()) {
        if (key.virtualKey == kF7) {
            HostState(Host::LayersEditor).setIsOpen(false);
        } else if (auto* receiver = dynamic_cast<PopupKeyReceiver*>(HostState(Host::LayersEditor).page())) {
            receiver->HandlePopupKey(key);
        }
    }
    if (HostState(Host::BrushEditor).isOpen()) {
        if (auto* receiver = dynamic_cast<PopupKeyReceiver*>(HostState(Host::BrushEditor).page())) {
            receiver->HandlePopupKey(key);
        }
    }
}

void MainPage::FocusOnCanvas() {
    // This is a request: the page moves no focus itself, and whatever is connected to the signal
    // does so.
    emit focusCanvasRequested();
}

}  // namespace tamborelle
