// The main page's two menus (the main menu and the brush-parameter menu):
// their texts, the shown and enabled rules applied at every opening, and the
// command of each entry; the about, keyboard shortcuts, busy, settings and
// tutorial pages in their hosts; the busy screen's requests in the order they
// were asked.
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QVariantMap>
#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "app/AppSettingsEngineLink.h"
#include "app/MainPage.h"
#include "app/bridges/CommandBridges.h"
#include "app/bridges/FileBridges.h"
#include "app/bridges/PaperBridges.h"
#include "app/bridges/PreferenceBridges.h"
#include "app/bridges/PresetBridges.h"
#include "app/bridges/SwatchBridges.h"
#include "core/color/ColorPalette.h"
#include "engine/JournalViewer.h"
#include "engine/KeyboardShortcuts.h"
#include "engine/ViewerDialMenu.h"
#include "gpu/GPUResources.h"
#include "markup/Texts.h"
#include "pages/about/AboutLink.h"
#include "pages/about/AboutPopup.h"
#include "pages/about/BusyScreenUserControl.h"
#include "pages/about/KeyboardShortcutsPopup.h"
#include "pages/settings/AppSettingsPopup.h"
#include "pages/tutorial/TutorialGrid.h"
#include "platform/diagnostics/DebugOutput.h"
#include "platform/storage/StorageFaults.h"
#include "platform/storage/StorageFolders.h"
#include "platform/threading/ThreadPool.h"
#include "tools/ImageTool.h"
#include "tools/ToolStateBroker.h"
#include "view/CanvasView.h"

namespace tamborelle {

using markup::ContainerState;
using markup::FlyoutState;
using markup::MenuItemState;

namespace {

// The ring item of each brush-parameter entry, ids 63 to 73 (Diameter has none).
constexpr std::array<int, 11> kRingItems = {6, 1, 3, 2, 4, 5, 7, 8, 9, 10, 11};
constexpr int kFirstBrushParameterEntry = 63;
constexpr int kLastBrushParameterEntry = 73;
constexpr int kFirstMainMenuEntry = 75;
constexpr int kLastMainMenuEntry = 125;
// The zoom entries' zooms, ids 120 to 125.
constexpr std::array<float, 6> kMenuZooms = {0.5f, 1.0f, 2.0f, 4.0f, 8.0f, 16.0f};
constexpr int kFirstZoomEntry = 120;

constexpr std::uint32_t kMenuJournalsView = 0;
constexpr std::uint32_t kMenuPagesView = 2;
constexpr std::uint32_t kMenuPageEditing = 4;

// The address file's keys of the two web entries.
constexpr const char* kPrivacyAddress = "PrivacyPolicy";
constexpr const char* kSupportAddress = "SupportMail";

// The program's engine commands of the main menu.
void RunMenuEngineCommand(int id) {
    const auto gopher = GetJournalViewerGopher();
    const std::shared_ptr<JournalViewer> viewer = gopher ? gopher->Viewer() : nullptr;
    if (!viewer) {
        return;
    }
    switch (id) {
        case 87:
            // The sixth combine operation; the current tool stays.
            SetSelectionOperation(5);
            return;
        case 88:
            viewer->Deselect();
            return;
        case 89:
            gopher->SaveCurrentPageState();
            return;
        case 91:
            viewer->CaptureCameraSnapshot();
            return;
        case 93:
            PasteFromClipboard();
            return;
        case 113:
        case 114:
            // The page, or the current layer.
            CopyPageToClipboard(id == 114);
            return;
        case 96:
            // The journals view's archive import, through the file dialog.
            viewer->PickAndImportIntoCurrentItem();
            return;
        case 97:
        case 98:
            // A picture as a page (pages view) or a layer (page editing).
            ImportImageFile();
            return;
        case 99:
            ImportPapersCommand();
            return;
        case 100:
            ImportImageTipsCommand();
            return;
        case 101:
            ImportColorSwatchesCommand();
            return;
        case 105:
        case 106:
            ExportCurrentItem();
            return;
        case 107:
            ExportPapersCommand();
            return;
        case 108:
            ExportImageTipsCommand();
            return;
        default:
            break;
    }
}

void RunMenuCanvasCommand(CanvasCommand command, float zoom) {
    const auto gopher = GetJournalViewerGopher();
    const std::shared_ptr<JournalViewer> viewer = gopher ? gopher->Viewer() : nullptr;
    const std::shared_ptr<CanvasView> view = viewer ? viewer->MainCanvasView() : nullptr;
    if (!view) {
        return;
    }
    if (command == CanvasCommand::Zoom) {
        view->PostUserZoom(zoom);
    } else {
        std::lock_guard gpu(viewer->Hub()->Device().GPUMutex());
        command == CanvasCommand::Center        ? view->Center()
        : command == CanvasCommand::FitToScreen ? view->FitToScreen()
                                                : view->FillScreen();
    }
    RequestRedraw();
}

MenuLink ProgramMenuLink() {
    MenuLink link;
    link.viewMode = &GetCurrentViewMode;
    link.canAddLayer = &CanAddLayerNow;
    link.gpuReady = &IsGPUReady;
    link.hasSelection = [] {
        const auto viewer = ViewerNow();
        return viewer && viewer->HasSelection();
    };
    link.cameraAvailable = [] {
        const auto viewer = ViewerNow();
        return viewer && viewer->CameraAvailable();
    };
    link.toolSupports = [](int item) {
        const auto viewer = ViewerNow();
        const std::shared_ptr<ImageTool> tool = viewer ? viewer->Tools().GetCurrentPaintTool() : nullptr;
        return tool && tool->SupportsSpeedDialItem(item);
    };
    link.selectRingItem = [](int item) {
        const auto viewer = ViewerNow();
        if (const auto menu = viewer ? viewer->DialMenus().menus[0] : nullptr) {
            menu->SelectBrushRingItem(item);
        }
    };
    link.closeSubPalettes = [] {
        if (const auto viewer = ViewerNow()) {
            viewer->CloseSubPalettes();
        }
    };
    link.engineCommand = &RunMenuEngineCommand;
    link.canvasCommand = &RunMenuCanvasCommand;
    link.internetAvailable = &IsInternetAvailable;
    link.editPaper = [](int slot, float x, float y) {
        if (const auto viewer = ViewerNow()) {
            viewer->SelectPaperSlot(static_cast<std::size_t>(slot));
            viewer->ShowPaperEditor(slot, x, y);
        }
    };
    return link;
}

template <typename R, typename F, typename... Args>
R AskLink(const F& f, R fallback, Args... args) {
    return f ? f(args...) : fallback;
}

std::atomic<std::uint64_t>& BusyScreenRequests() {
    static std::atomic<std::uint64_t> requests{0};
    return requests;
}

QString MenuAddressOf(const AddressTable& addresses, const std::string& key) {
    const auto found = addresses.find(key);
    return found != addresses.end() ? found->second : QString();
}

}  // namespace

int MainPage::RingItemOf(int entry) {
    if (entry < kFirstBrushParameterEntry || entry > kLastBrushParameterEntry) {
        return -1;
    }
    return kRingItems[static_cast<std::size_t>(entry - kFirstBrushParameterEntry)];
}

void MainPage::InstallMenusAndSmallPages() {
    menuLink_ = ProgramMenuLink();
    for (int id = kFirstBrushParameterEntry; id <= kLastBrushParameterEntry; ++id) {
        auto* item = Named<MenuItemState>(id);
        item->setText(markup::Text((item->objectName() + QStringLiteral("_Cpp")).toUtf8().constData()));
        Hook(*item, &MenuItemState::click, markup::HandlerKind::Action,
             [this, id] { RunBrushParameterEntry(id); });
    }
    for (int id = kFirstMainMenuEntry; id <= kLastMainMenuEntry; ++id) {
        if (auto* item = Named<MenuItemState>(id)) {
            item->setText(markup::Text((item->objectName() + QStringLiteral("_Cpp")).toUtf8().constData()));
            Hook(*item, &MenuItemState::click, markup::HandlerKind::Action,
                 [this, id] { RunMainMenuEntry(id); });
        }
    }
    for (int slot = 0; slot < 3; ++slot) {
        auto* item = Named<MenuItemState>(kFirstPaperMenuEntry + slot);
        item->setText(markup::Text((item->objectName() + QStringLiteral("_Cpp")).toUtf8().constData()));
        Hook(*item, &MenuItemState::click, markup::HandlerKind::Action,
             [this, slot] { RunPaperMenuEntry(slot); });
    }
    Hook(*Named<FlyoutState>(kMainMenu), &FlyoutState::opening, markup::HandlerKind::Action,
         [this] { OnMainMenuOpening(); });
    Hook(*Named<FlyoutState>(kBrushParameterMenu), &FlyoutState::opening, markup::HandlerKind::Action,
         [this] { OnBrushParameterMenuOpening(); });

    auto link = std::make_shared<pages::AboutLink>();
    link->windowHeight = [this] { return static_cast<double>(readings_.windowHeight()); };
    link->address = [this](const std::string& key) { return MenuAddressOf(addresses_, key); };
    link->launch = [this](const QString& address) { LaunchUri(address); };
    link->licence = platform::PackageFolder() / "licence.md";
    link->shortcuts = [] {
        std::vector<pages::ShortcutLine> lines;
        for (const ShortcutRow& row : KeyboardShortcutRows()) {
            if (row.caption != nullptr) {
                lines.push_back({QString::fromStdString(ShortcutKeysText(row)),
                                 markup::Text((std::string(row.caption) + "_Cpp").c_str())});
            }
        }
        return lines;
    };
    about_ = MakeHostedPage<pages::AboutPopup>(Host::About);
    about_->SetLink(link);
    InstallPage(Host::About, about_);
    keyboardShortcuts_ = MakeHostedPage<pages::KeyboardShortcutsPopup>(Host::KeyboardShortcuts);
    keyboardShortcuts_->SetLink(link);
    InstallPage(Host::KeyboardShortcuts, keyboardShortcuts_);
    busyScreen_ = MakeHostedPage<pages::BusyScreenUserControl>(Host::BusyScreen);
    InstallPage(Host::BusyScreen, busyScreen_);
    appSettings_ = MakeHostedPage<pages::AppSettingsPopup>(Host::AppSettings);
    appSettings_->SetLink(MakeAppSettingsLink(*this, [this] { return preferencesDocument_; }));
    InstallPage(Host::AppSettings, appSettings_);
    tutorial_ = MakeHostedPage<pages::TutorialGrid>(Host::Tutorial);
    tutorial_->SetLink(link);
    InstallPage(Host::Tutorial, tutorial_);
}

void MainPage::RestoreDefaultBrushPresets() {
    HostState(Host::BrushEditor).setIsOpen(false);
    if (presetInstaller_) {
        presetInstaller_();
    }
}

void MainPage::RestoreDefaultColorWells() {
    HostState(Host::BrushEditor).setIsOpen(false);
    const std::shared_ptr<JournalViewer> viewer = ViewerNow();
    if (!viewer) {
        return;
    }
    viewer->DismissTransientUI();
    if (!viewer->Colors()) {
        return;
    }
    {
        // The wells are drawn by the render thread under the GPU mutex. They
        // keep their identity: the viewer and the brush hold the current one.
        std::lock_guard gpu(viewer->Hub()->Device().GPUMutex());
        viewer->Colors()->RestoreDefaultColors();
    }
    viewer->Colors()->NotifyDefaultColorsRestored();
    viewer->RequestRedraw();
}

void MainPage::ShowMainMenu() {
    ShowMainMenuAt(16.0, 16.0);
}

void MainPage::ShowMainMenuAt(double x, double y) {
    mainMenuAt_ = QPointF(x, y);
    emit menuPlacesChanged();
    Named<FlyoutState>(kMainMenu)->userOpen();
}

void MainPage::ShowBrushParameterMenuAt(double x, double y) {
    brushMenuAt_ = QPointF(x, y);
    emit menuPlacesChanged();
    Named<FlyoutState>(kBrushParameterMenu)->userOpen();
}

void MainPage::OnMainMenuOpening() {
    const std::uint32_t mode = AskLink<std::uint32_t>(menuLink_.viewMode, kMenuJournalsView);
    const bool editing = mode == kMenuPageEditing;
    const bool journals = mode == kMenuJournalsView;
    const bool canAddLayer = AskLink(menuLink_.canAddLayer, false);
    const auto show = [this](int id, bool shown) {
        qobject_cast<markup::ElementState*>(Element(id))->setVisible(shown);
    };
    const auto enable = [this](int id, bool on) {
        qobject_cast<markup::ElementState*>(Element(id))->setEnabled(on);
    };
    show(89, editing);
    // The camera needs a camera and a capture besides page editing.
    show(91, editing && AskLink(menuLink_.cameraAvailable, false));
    enable(91, canAddLayer);
    show(92, editing);
    show(90, true);
    show(93, editing);
    enable(93, canAddLayer && AskLink(menuLink_.gpuReady, false));
    show(105, journals);
    show(106, !journals);
    show(108, editing);
    show(109, editing);
    show(96, journals);
    show(97, mode == kMenuPagesView);
    show(98, editing);
    enable(98, canAddLayer);
    show(100, editing);
    show(kPaperMenuGroup, editing);
    show(102, editing);
    enable(79, AskLink(menuLink_.hasSelection, false));
    show(83, false);
    // Entries with nothing behind them here are hidden: help without the
    // tutorial page, the two addresses without their address.
    show(84, !MenuAddressOf(addresses_, kSupportAddress).isEmpty());
    show(82, !MenuAddressOf(addresses_, kPrivacyAddress).isEmpty());
    show(76, HostState(Host::Tutorial).page() != nullptr);
}

void MainPage::OnBrushParameterMenuOpening() {
    for (int id = kFirstBrushParameterEntry; id <= kLastBrushParameterEntry; ++id) {
        Named<MenuItemState>(id)->setVisible(AskLink(menuLink_.toolSupports, false, RingItemOf(id)));
    }
}

void MainPage::RunPaperMenuEntry(int slot) {
    Named<FlyoutState>(kMainMenu)->setIsOpen(false);
    if (menuLink_.editPaper) {
        // The editor opens above the window's middle, as from a swatch there.
        menuLink_.editPaper(slot, readings_.windowWidth() / 2.0f, readings_.windowHeight() / 2.0f);
    }
}

void MainPage::RunBrushParameterEntry(int id) {
    Named<FlyoutState>(kBrushParameterMenu)->setIsOpen(false);
    if (menuLink_.selectRingItem && RingItemOf(id) >= 0) {
        menuLink_.selectRingItem(RingItemOf(id));
    }
}

void MainPage::RunMainMenuEntry(int id) {
    Named<FlyoutState>(kMainMenu)->setIsOpen(false);
    switch (id) {
        case 75:
            if (menuLink_.closeSubPalettes) {
                menuLink_.closeSubPalettes();
            }
            ShowAppSettingsPopup();
            return;
        case 76:
            // No connection: the notice, and the help popup is not touched.
            if (!AskLink(menuLink_.internetAvailable, true)) {
                ShowNoInternetDialog();
            } else {
                ShowHelpPopup(true);
            }
            return;
        case 81:
            ShowAboutPopup();
            return;
        case 82:
            if (const QString address = MenuAddressOf(addresses_, kPrivacyAddress); !address.isEmpty()) {
                LaunchUri(address);
            }
            return;
        case 83:
            return;
        case 84:
            if (const QString address = MenuAddressOf(addresses_, kSupportAddress); !address.isEmpty()) {
                LaunchUri(QStringLiteral("mailto:") + address +
                          QStringLiteral("?subject=Report%20a%20Problem"));
            }
            return;
        case 85:
            ShowKeyboardShortcutsPopup();
            return;
        case 86:
            ShowInfoDevicePopup();
            return;
        case 90:
            ShowShareUI();
            return;
        case 103:
        case 104:
            // Added to the tools' presets, or in their place.
            HandleImportBrushPresetsCommand(*this, id == 103 ? 1 : 2);
            return;
        case 110:
        case 111:
        case 112:
            // The current preset, the current tool's presets, every tool's.
            HandleExportBrushPresetsCommand(*this, id - 109);
            return;
        case 117:
        case 118:
        case 119: {
            const CanvasCommand command = id == 117   ? CanvasCommand::Center
                                          : id == 118 ? CanvasCommand::FitToScreen
                                                      : CanvasCommand::FillScreen;
            if (menuLink_.canvasCommand) {
                menuLink_.canvasCommand(command, 1.0f);
            }
            return;
        }
        default:
            break;
    }
    if (id >= kFirstZoomEntry && id < kFirstZoomEntry + static_cast<int>(kMenuZooms.size())) {
        if (menuLink_.canvasCommand) {
            menuLink_.canvasCommand(CanvasCommand::Zoom,
                                    kMenuZooms[static_cast<std::size_t>(id - kFirstZoomEntry)]);
        }
        return;
    }
    if (menuLink_.engineCommand) {
        menuLink_.engineCommand(id);
    }
}

void MainPage::ShowShareUI() {
    if (shareRequest_) {
        shareRequest_();
        return;
    }
    if (const std::shared_ptr<JournalViewer> viewer = ViewerNow()) {
        viewer->ShareCurrentItem();
    }
}

std::uint64_t MainPage::NextBusyScreenRequest() {
    return BusyScreenRequests().fetch_add(1, std::memory_order_acq_rel) + 1;
}

std::atomic<std::int64_t>& MainPage::BusyShownAskedAt() {
    static std::atomic<std::int64_t> askedAt{0};
    return askedAt;
}

void MainPage::SetBusyScreenVisibility(bool show, BusyType type, std::uint64_t request,
                                       std::int64_t askedAt) {
    // A request numbered by the Gopher comes from one; an unnumbered one needs
    // the page's or the published Gopher.
    const bool gopher = request != 0 || gopher_ || GetJournalViewerGopher();
    if (request == 0) {
        request = NextBusyScreenRequest();
    }
    if (request < busyRequest_) {
        return;
    }
    busyRequest_ = request;
    if (!gopher) {
        if (!show) {
            HostState(Host::BusyScreen).setIsOpen(false);
        }
        return;
    }
    const auto number = static_cast<std::int32_t>(type);
    if (number >= 0 && number <= 2) {
        busyType_ = type;
        busyScreen_->SetBusyType(number);
    }
    if (show) {
        Place(Host::BusyScreen, placement::Centred(WindowSizeNow(), PageOf(Host::BusyScreen).width,
                                                   PageOf(Host::BusyScreen).height));
        if (!HostState(Host::BusyScreen).isOpen() && askedAt != 0) {
            BusyShownAskedAt().store(askedAt, std::memory_order_release);
        }
    }
    if (show != HostState(Host::BusyScreen).isOpen()) {
        platform::DebugOutput::Printf("busy screen: %s (type %d)\n", show ? "shown" : "hidden", number);
    }
    HostState(Host::BusyScreen).setIsOpen(show);
}

namespace {

// The visible item of that name in the window's visual tree (popups and
// their content included; the element states carry the same names, and only
// items are looked at).
const QQuickItem* ShownItemIn(const QQuickItem& item, const QString& name) {
    if (!item.isVisible()) {
        return nullptr;
    }
    if (item.objectName() == name) {
        return &item;
    }
    for (const QQuickItem* child : item.childItems()) {
        if (const QQuickItem* found = ShownItemIn(*child, name)) {
            return found;
        }
    }
    return nullptr;
}

const QQuickItem* ShownItemNamed(const QString& name) {
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (const auto* quick = qobject_cast<QQuickWindow*>(window); quick && quick->contentItem()) {
            if (const QQuickItem* found = ShownItemIn(*quick->contentItem(), name)) {
                return found;
            }
        }
    }
    return nullptr;
}

// Whether a popup of that name is open in one of the program's windows.
bool OpenPopupIn(const QQuickItem& item, const QString& name) {
    for (const QQuickItem* child : item.childItems()) {
        if (!child->isVisible()) {
            continue;
        }
        if (const QObject* owner = child->parent();
            child->inherits("QQuickPopupItem") && owner != nullptr && owner->objectName() == name) {
            return true;
        }
        if (OpenPopupIn(*child, name)) {
            return true;
        }
    }
    return false;
}
bool OpenPopupNamed(const QString& name) {
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (const auto* quick = qobject_cast<QQuickWindow*>(window); quick && quick->contentItem()) {
            if (OpenPopupIn(*quick->contentItem(), name)) {
                return true;
            }
        }
    }
    return false;
}

// What of the open popups under item passes the window's edges or shows a
// text cut short, appended to out ("<what>; " each): a popup's box must lie
// inside the window, a text of one inside it across and whole (neither
// elided nor wider than its box).
void FindOverflow(const QQuickItem& item, const QRectF& window, bool inPopup, std::string& out) {
    for (const QQuickItem* child : item.childItems()) {
        if (!child->isVisible() || child->opacity() <= 0.0) {
            continue;
        }
        const bool popup = child->inherits("QQuickPopupItem");
        const QRectF r = child->mapRectToScene(QRectF(0.0, 0.0, child->width(), child->height()));
        if (popup && !window.adjusted(-0.5, -0.5, 0.5, 0.5).contains(r)) {
            out += QStringLiteral("a popup at %1 %2 %3 x %4 passes the window's edge; ")
                       .arg(r.x())
                       .arg(r.y())
                       .arg(r.width())
                       .arg(r.height())
                       .toStdString();
        }
        const QString text = child->property("text").toString();
        if ((inPopup || popup) && child->inherits("QQuickText") && !text.isEmpty() && child->width() > 0.0) {
            // The text's own width, whole (an elided text's content is only what
            // shows); a wrapped one needs only its widest line.
            const bool wraps = child->property("wrapMode").toInt() != 0;
            const double needed =
                wraps ? child->property("contentWidth").toDouble()
                      : std::max(child->property("contentWidth").toDouble(), child->implicitWidth());
            if (child->property("truncated").toBool() || needed > child->width() + 1.0) {
                out += QStringLiteral("\"%1\" is cut short (%2 wide, needs %3); ")
                           .arg(text)
                           .arg(child->width())
                           .arg(needed)
                           .toStdString();
            } else if (r.left() < window.left() - 0.5 || r.right() > window.right() + 0.5) {
                out += QStringLiteral("\"%1\" passes the window's edge; ").arg(text).toStdString();
            }
        }
        FindOverflow(*child, window, inPopup || popup, out);
    }
}

// The host whose page bears that name (kHostedPages), if any.
std::optional<Host> HostOfPage(std::string_view name) {
    for (int host = MainPage::kFirstHost; host <= MainPage::kLastHost; ++host) {
        if (name == kHostedPages[static_cast<std::size_t>(host - MainPage::kFirstHost)].name) {
            return static_cast<Host>(host);
        }
    }
    return std::nullopt;
}

// Opens a host's page as the program's own callers do: through the Gopher's
// member where the viewer calls one (placed at a point of the window), else
// through the main page's.
void ShowHostedPage(MainPage& page, JournalViewerGopher& gopher, Host host) {
    constexpr float x = 300.0f;
    constexpr float y = 200.0f;
    switch (host) {
        case Host::BusyScreen:
            gopher.ShowBusyScreen(true, static_cast<BusyType>(0));
            break;
        case Host::Tutorial:
            page.ShowHelpPopup(true);
            break;
        case Host::ColorEditor:
            gopher.ShowColorEditorPopup(x, y);
            break;
        case Host::PageSelection:
            gopher.ShowPageSelectionPopup();
            break;
        case Host::BrushEditor:
            gopher.ShowBaseBrushEditorPopup(x, y, false);
            break;
        case Host::InfoPage:
            gopher.ShowInfoPagePopup();
            break;
        case Host::InfoDevice:
            page.ShowInfoDevicePopup();
            break;
        case Host::PaperTextureEditor:
            gopher.ShowPaperTextureEditorPopup(0, x, y);
            break;
        case Host::SymmetrySettings:
            gopher.ShowSymmetrySettingsPopup();
            break;
        case Host::StencilSettings:
            gopher.ShowStencilSettingsPopup();
            break;
        case Host::FrisketSettings:
            gopher.ShowFrisketSettingsPopup();
            break;
        case Host::SmoothingSettings:
            gopher.ShowSmoothingSettingsPopup(x, y);
            break;
        case Host::LeashSettings:
            gopher.ShowLeashSettingsPopup(x, y);
            break;
        case Host::GridSettings:
            gopher.ShowGridSettingsPopup(x, y);
            break;
        case Host::InfoJournal:
            gopher.ShowInfoJournalPopUp();
            break;
        case Host::AddJournal:
            page.ShowAddJournalPopup(4096, u"Journal");
            break;
        case Host::SelectCover:
            page.ShowSelectCoverForNewJournal();
            break;
        case Host::LayersEditor:
            gopher.ShowLayersEditorPopup();
            break;
        case Host::TransformSettings:
            gopher.ShowTransformSettingsPopup(x, y);
            break;
        case Host::InfoLayer:
            gopher.ShowInfoLayerPopup(x, y);
            break;
        case Host::MagicWandTool:
            gopher.ShowMagicWandToolPopup(x, y);
            break;
        case Host::BucketTool:
            gopher.ShowBucketToolPopup(x, y);
            break;
        case Host::MagicEraserTool:
            gopher.ShowMagicEraserToolPopup(x, y);
            break;
        case Host::AppSettings:
            page.ShowAppSettingsPopup();
            break;
        case Host::About:
            page.ShowAboutPopup();
            break;
        case Host::KeyboardShortcuts:
            page.ShowKeyboardShortcutsPopup();
            break;
        case Host::SelectionControls:
            gopher.ShowSelectionControlsPopup();
            break;
        case Host::ColorSwatches:
            gopher.ShowColorSwatchPopup();
            break;
    }
}

// By page name, the milliseconds from the last "show" to the first frame
// drawn with the page shown (negative until then).
std::map<std::string, double>& FirstFrameTimes() {
    static std::map<std::string, double> times;
    return times;
}

// Times the page's first frame: the frame the window swaps after an
// animation step that found the page shown.
void TimeFirstFrame(const MainPage& page, const std::string& name) {
    const auto* content = qobject_cast<const QQuickItem*>(page.Content());
    QQuickWindow* window = content != nullptr ? content->window() : nullptr;
    if (window == nullptr) {
        return;
    }
    FirstFrameTimes()[name] = -1.0;
    struct Timing {
        std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
        bool shown = false;
        QMetaObject::Connection animated;
        QMetaObject::Connection swapped;
    };
    auto timing = std::make_shared<Timing>();
    const QString item = QString::fromStdString(name);
    timing->animated = QObject::connect(window, &QQuickWindow::afterAnimating, window, [timing, item] {
        timing->shown = timing->shown || ShownItemNamed(item) != nullptr;
    });
    timing->swapped = QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [timing, name] {
            if (!timing->shown) {
                return;
            }
            FirstFrameTimes()[name] =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - timing->start)
                    .count();
            QObject::disconnect(timing->animated);
            QObject::disconnect(timing->swapped);
        },
        Qt::QueuedConnection);
}

}  // namespace

std::optional<std::string> MainPageTestQuery(std::string_view line) {
    MainPage* page = MainPage::Current();
    if (page == nullptr) {
        return std::nullopt;
    }
    // "query text <objectName>": the text of a named element of the page or of
    // its pages, its line breaks written "\n".
    if (line.starts_with("query text ")) {
        const QString name =
            QString::fromUtf8(line.substr(11).data(), static_cast<qsizetype>(line.size() - 11));
        const QObject* element = page->findChild<QObject*>(name);
        // One line: the socket answers a line per question.
        return element != nullptr ? element->property("text")
                                        .toString()
                                        .replace(QLatin1Char('\n'), QStringLiteral("\\n"))
                                        .toStdString()
                                  : std::string("none");
    }
    // "query open <objectName>": whether a host or a menu of the page is open.
    if (line.starts_with("query open ")) {
        const QString name =
            QString::fromUtf8(line.substr(11).data(), static_cast<qsizetype>(line.size() - 11));
        const QObject* element = page->findChild<QObject*>(name);
        if (element != nullptr) {
            return element->property("isOpen").toBool() ? "true" : "false";
        }
        // A flyout of a hosted page: its popup bears the name.
        return OpenPopupNamed(name) ? "true" : "false";
    }
    // "query checked <objectName>": whether a named check box, switch or item is checked.
    if (line.starts_with("query checked ")) {
        const QString name =
            QString::fromUtf8(line.substr(14).data(), static_cast<qsizetype>(line.size() - 14));
        const QQuickItem* item = ShownItemNamed(name);
        return item == nullptr ? "none" : item->property("checked").toBool() ? "true" : "false";
    }
    // "query focused <objectName>": whether a shown item of that name, or one
    // inside it (a number box's text), has the keyboard focus.
    if (line.starts_with("query focused ")) {
        const QString name =
            QString::fromUtf8(line.substr(14).data(), static_cast<qsizetype>(line.size() - 14));
        const QQuickItem* item = ShownItemNamed(name);
        if (item == nullptr) {
            return std::string("none");
        }
        const QQuickItem* focused = item->window() != nullptr ? item->window()->activeFocusItem() : nullptr;
        while (focused != nullptr && focused != item) {
            focused = focused->parentItem();
        }
        return focused != nullptr ? "true" : "false";
    }
    // "query combo <objectName>": a shown combo box's chosen entry and whether
    // its list is open ("2 closed"); "query selected <objectName>": the entry
    // a shown list shows chosen alone ("-1": none).
    const bool combo = line.starts_with("query combo ");
    if (combo || line.starts_with("query selected ")) {
        const std::size_t skip = combo ? 12 : 15;
        const QString name =
            QString::fromUtf8(line.substr(skip).data(), static_cast<qsizetype>(line.size() - skip));
        const QQuickItem* item = ShownItemNamed(name);
        if (item == nullptr) {
            return std::string("none");
        }
        const std::string chosen = std::to_string(item->property("currentIndex").toInt());
        if (!combo) {
            return chosen;
        }
        const QObject* list = item->property("popup").value<QObject*>();
        return chosen + (list != nullptr && list->property("visible").toBool() ? " open" : " closed");
    }
    // "query rect <objectName>": where a shown item of that name lies in the
    // window ("x y width height", rounded), "none" when none is shown.
    if (line.starts_with("query rect ")) {
        const QString name =
            QString::fromUtf8(line.substr(11).data(), static_cast<qsizetype>(line.size() - 11));
        const QQuickItem* item = ShownItemNamed(name);
        if (item == nullptr) {
            return std::string("none");
        }
        const QRectF r = item->mapRectToScene(QRectF(0.0, 0.0, item->width(), item->height()));
        return QStringLiteral("%1 %2 %3 %4")
            .arg(qRound(r.x()))
            .arg(qRound(r.y()))
            .arg(qRound(r.width()))
            .arg(qRound(r.height()))
            .toStdString();
    }
    // "query enabled <objectName>": whether a shown item of that name takes input.
    if (line.starts_with("query enabled ")) {
        const QString name =
            QString::fromUtf8(line.substr(14).data(), static_cast<qsizetype>(line.size() - 14));
        const QQuickItem* item = ShownItemNamed(name);
        return item == nullptr ? "none" : item->isEnabled() ? "true" : "false";
    }
    // "query overflow": what of the open popups, menus and dialogs passes the
    // window's edges or shows a text cut short; "none" when nothing does.
    if (line == "query overflow") {
        std::string out;
        for (QWindow* window : QGuiApplication::topLevelWindows()) {
            if (const auto* quick = qobject_cast<QQuickWindow*>(window);
                quick && quick->isVisible() && quick->contentItem()) {
                FindOverflow(*quick->contentItem(), QRectF(0.0, 0.0, quick->width(), quick->height()), false,
                             out);
            }
        }
        std::replace(out.begin(), out.end(), '\n', ' ');
        return out.empty() ? std::string("none") : out;
    }
    // "query dialog": the shown dialog's title and text ("title|text", line
    // breaks written "\n"), "none" while none is shown.
    if (line == "query dialog") {
        const QueuedDialogs& dialogs = page->Dialogs();
        if (!dialogs.Visible()) {
            return std::string("none");
        }
        QString shown = dialogs.Title() + QStringLiteral("|") + dialogs.Content();
        return shown.replace(QLatin1Char('\n'), QStringLiteral("\\n")).toStdString();
    }
    // "query fullscreen": whether the window is in full screen (as the window
    // has it: without a window manager the X property does not follow).
    if (line == "query fullscreen") {
        const auto gopher = GetJournalViewerGopher();
        return gopher && gopher->IsFullScreen() ? "true" : "false";
    }
    // "query shortcuts": the keys the shortcuts popup lists, comma-separated.
    if (line == "query shortcuts") {
        std::string keys;
        for (const QVariant& entry : page->KeyboardShortcuts().Lines()) {
            keys += (keys.empty() ? "" : ",") +
                    entry.toMap().value(QStringLiteral("keys")).toString().toStdString();
        }
        return keys;
    }
    // "show <page name>": a host's page opened by the member the program
    // calls for it; "hide <page name>" closes its host ("none": no such page).
    if (line.starts_with("show ") || line.starts_with("hide ")) {
        const std::optional<Host> host = HostOfPage(line.substr(5));
        const auto gopher = GetJournalViewerGopher();
        if (!host || !gopher) {
            return std::string("none");
        }
        if (line.starts_with("show ")) {
            TimeFirstFrame(*page, std::string(line.substr(5)));
            ShowHostedPage(*page, *gopher, *host);
        } else if (*host == Host::BusyScreen) {
            gopher->ShowBusyScreen(false, static_cast<BusyType>(0));
        } else {
            page->HostState(*host).setIsOpen(false);
        }
        return std::string("ok");
    }
    // "query FirstFrame <page name>": milliseconds from its last "show" to the
    // first frame that showed it ("none" before one did).
    if (line.starts_with("query FirstFrame ")) {
        const auto found = FirstFrameTimes().find(std::string(line.substr(17)));
        return found == FirstFrameTimes().end() || found->second < 0.0
                   ? std::string("none")
                   : std::to_string(static_cast<int>(std::lround(found->second)));
    }
    // "busy <0|1> <type>": the busy screen asked for from a pool thread, as an archive's export does.
    if (line.starts_with("busy ") && line.size() >= 8) {
        const bool show = line[5] == '1';
        const int type = std::atoi(std::string(line.substr(7)).c_str());
        platform::ThreadPool::System().Post([show, type] {
            if (const auto gopher = GetJournalViewerGopher()) {
                gopher->ShowBusyScreen(show, static_cast<BusyType>(type));
            }
        });
        return "ok";
    }
    // "storage hold" / "storage release": every file write of the program
    // stalls until released (a minute at most), so that work that writes (an
    // archive's export behind its busy screen) can be seen while it runs.
    if (line == "storage hold") {
        platform::StorageFaults faults;
        faults.holdWrites = true;
        platform::SetStorageFaults(faults);
        return "ok";
    }
    // "storage full": every file write fails as on a full disk, until "storage release".
    if (line == "storage full") {
        platform::StorageFaults faults;
        faults.writeErrno = ENOSPC;
        faults.writeCallLimit = 0;
        platform::SetStorageFaults(faults);
        return "ok";
    }
    if (line == "storage release") {
        platform::ReleaseHeldWrites();
        platform::ClearStorageFaults();
        return "ok";
    }
    return std::nullopt;
}

}  // namespace tamborelle
