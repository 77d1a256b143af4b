// Start-up, the engine behind the canvas, and the save-all.
#include "app/App.h"

#include <QDBusConnection>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QSessionManager>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "app/Activation.h"
#include "app/BrushEditorEngineLink.h"
#include "app/ColorPickerLink.h"
#include "app/DialBridge.h"
#include "app/DisplayLanguage.h"
#include "app/DropTestCommands.h"
#include "app/GLUploadReport.h"
#include "app/JournalErrorsDialog.h"
#include "app/JournalViewerGopher.h"
#include "app/LimitedGpuCheck.h"
#include "app/MainPage.h"
#include "app/PaperEditorEngineLink.h"
#include "app/ProgramMakers.h"
#include "app/SamplePageHost.h"
#include "app/ShareWindow.h"
#include "app/ShellNotices.h"
#include "app/SpeechCommandTarget.h"
#include "app/StartupWatch.h"
#include "app/TestGPUFigures.h"
#include "app/TestInputSocket.h"
#include "app/ViewerOverlayMakers.h"
#include "app/ViewerShortcuts.h"
#include "app/bridges/LayerBridges.h"
#include "app/bridges/PreferenceBridges.h"
#include "core/files/ErrorCodes.h"
#include "dial/JournalEditingDialMenu.h"
#include "dial/OneItemDialMenus.h"
#include "dial/RadialPageEditingMenuConduit.h"
#include "engine/JournalViewer.h"
#include "engine/SplashScreenDismissal.h"
#include "engine/StrokePreviewLinks.h"
#include "engine/TamborelleRenderer.h"
#include "engine/UserPreferences.h"
#include "engine/UserPreferencesLink.h"
#include "gpu/GPUResources.h"
#include "journal/Journal.h"
#include "journal/JournalList.h"
#include "journal/JournalSaveSupport.h"
#include "journal/TamborelleDocument.h"
#include "markup/TypeRegistry.h"
#include "modes/transform/TransformTool.h"
#include "overlays/dockable/DockableIconPaletteOverlay.h"
#include "overlays/picker/HSVPicker.h"
#include "overlays/strokepreview/StrokePreviewPopup.h"
#include "pages/PageTypes.h"
#include "pages/brush/PaperTextureEditorPopup.h"
#include "platform/app/ApplicationService.h"
#include "platform/app/PowerSupplyMonitor.h"
#include "platform/app/ToastPoster.h"
#include "platform/diagnostics/DebugOutput.h"
#include "platform/gl/EGLContextProvider.h"
#include "platform/gl/GLDevice.h"
#include "platform/gl/GLTextureRingSwapChain.h"
#include "platform/input/qt/QtDialSources.h"
#include "platform/input/qt/QtPointerAdapter.h"
#include "platform/quick/LoginManagerShutdown.h"
#include "platform/quick/QtCamera.h"
#include "platform/quick/QtCanvasItem.h"
#include "platform/quick/QtClipboard.h"
#include "platform/quick/QtDispatcher.h"
#include "platform/quick/QtFilePicker.h"
#include "platform/quick/QtPopupMenus.h"
#include "platform/quick/ShutdownSignals.h"
#include "platform/quick/SingleInstance.h"
#include "platform/quick/WindowFullScreen.h"
#include "platform/storage/CameraService.h"
#include "platform/storage/SharedFiles.h"
#include "platform/storage/StorageFolders.h"
#include "platform/threading/ThreadPool.h"
#include "undo/UndoSupervisor.h"
#include "view/CanvasView.h"

namespace tamborelle {
namespace {

// How long a save waits for the busy screen's "Saving" to reach the screen.
constexpr int kSavingScreenWaitMilliseconds = 500;
// How long a start waits for the copy that holds its data folder to answer (it
// may be starting, or saving before it ends and lets the folder go).
constexpr std::chrono::seconds kInstancePatience{20};
// How long a later start waits for the running copy's answer: a share's comes
// once its window is done with.
constexpr int kAnswerMilliseconds = 10000;
constexpr int kShareAnswerMilliseconds = 3600 * 1000;

// Why the program cannot reach a display, or nothing. A platform plugin the
// user named that needs no display server (offscreen, eglfs) is left to Qt.
std::optional<std::string> MissingDisplay() {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && !platform.startsWith("xcb") && !platform.startsWith("wayland")) {
        return std::nullopt;
    }
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        return "Tamborelle needs a graphical session: neither DISPLAY (X11) nor WAYLAND_DISPLAY (Wayland) "
               "is set; start it from a desktop session";
    }
    return std::nullopt;
}

// What the window's open popups (pages' hosts, menus, dialogs, lists) and
// the items that say they cover the canvas (the on-screen dial, the dial's
// menu) make of a window position.
struct PopupsAt {
    bool covered = false;    // one of them lies there
    bool modal = false;      // an open dialog blocks the whole window
    bool dismissed = false;  // an open popup closes on a press outside it
};

void ScanPopups(const QQuickItem& item, QPointF at, PopupsAt& found) {
    for (const QQuickItem* child : item.childItems()) {
        if (!child->isVisible()) {
            continue;
        }
        const bool popup = child->inherits("QQuickPopupItem");
        if ((popup || child->property("coversCanvas").toBool()) && child->contains(child->mapFromScene(at))) {
            found.covered = true;
        }
        // A popup's item belongs to its popup, which holds the policies.
        if (const QObject* owner = popup ? child->parent() : nullptr;
            owner != nullptr && owner->inherits("QQuickPopup")) {
            found.modal = found.modal || owner->property("modal").toBool();
            // Qt's CloseOnPressOutside, CloseOnPressOutsideParent, CloseOnReleaseOutside and
            // CloseOnReleaseOutsideParent.
            constexpr int kOutside = 0x1 | 0x2 | 0x4 | 0x8;
            found.dismissed = found.dismissed || (owner->property("closePolicy").toInt() & kOutside) != 0;
        }
        ScanPopups(*child, at, found);
    }
}

PopupsAt PopupsOf(const QQuickWindow& window, QPointF at) {
    PopupsAt found;
    if (window.contentItem() != nullptr) {
        ScanPopups(*window.contentItem(), at, found);
    }
    return found;
}

void SetWindowCursor(QWindow& window, SystemCursor cursor) {
    switch (cursor) {
        case SystemCursor::None:
            window.setCursor(Qt::BlankCursor);
            break;
        case SystemCursor::Arrow:
            window.setCursor(Qt::ArrowCursor);
            break;
        case SystemCursor::Cross:
            window.setCursor(Qt::CrossCursor);
            break;
        case SystemCursor::Hand:
            window.setCursor(Qt::PointingHandCursor);
            break;
    }
}

}  // namespace

App::App(platform::SingleInstance* instance) : dispatcher_(std::make_shared<platform::QtDispatcher>()) {
    platform::Dispatcher::SetInterface(dispatcher_);
    // The desktop's notifications; the strip at the window's foot when it has none.
    toasts_ = platform::ToastPoster::Create(
        QDBusConnection::sessionBus(),
        {QStringLiteral("Tamborelle"), QString::fromLatin1(platform::kApplicationId),
         QString::fromLatin1(platform::kApplicationId)},
        [this](const QString& title, const QString& message) { shell_.ShowNotice(title, message); });
    notices_ = std::make_shared<ShellNotices>(toasts_);
    SetJournalToastPoster(notices_);
    if (instance != nullptr) {
        connect(instance, &platform::SingleInstance::activated, this, [this](const QStringList& arguments) {
            // A later start made its paths absolute before handing them over.
            std::fprintf(stderr, "tamborelle: another start on this data folder\n");
            HandleActivation(ParseActivationArguments(arguments, QDir::rootPath()),
                             [](const platform::ActivationOutcome& outcome) {
                                 if (outcome) {
                                     std::fprintf(stderr, "tamborelle: %s\n", outcome->toUtf8().constData());
                                 }
                             });
        });
    }
    // Ctrl+Q in the window.
    connect(&shell_, &ShellState::quitRequested, this, [this] { SaveAllAndQuit(0, true); });
    signals_ = std::make_unique<platform::ShutdownSignals>();
    connect(signals_.get(), &platform::ShutdownSignals::shutdownRequested, this,
            [this](int) { SaveAllAndQuit(0); });
    // The machine shuts down: the same save, while the login manager waits for it;
    // it goes to sleep: the same save, and the program stays.
    loginManager_ = std::make_unique<platform::LoginManagerShutdown>([this] { SaveAllAndQuit(0); });
    loginManager_->SetSleepHandlers([this] { OnSuspending(); }, [this] { OnResuming(); });
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) {
        // The session is ending or saving: save, and keep running until told to quit.
        if (!SaveAll()) {
            std::fprintf(stderr, "tamborelle: the session asked for a save: not everything could be saved\n");
        }
        ContinueAfterSave();
    });
    std::weak_ptr<platform::QtDispatcher> dispatcher = dispatcher_;
    startup_ = std::make_unique<StartupContent>(
        platform::PackageFolder(), platform::LocalFolder(), [dispatcher](std::function<void()> job) {
            if (const auto d = dispatcher.lock()) {
                d->Post(platform::DispatchPriority::Normal, std::move(job));
            }
        });
    splash_ = std::make_shared<SplashScreenDismissal>([this] {
        const bool dismissed = shell_.DismissSplash();
        if (dismissed) {
            // The splash went with the first frame: the viewer and its palettes are told.
            if (viewer_) {
                viewer_->FinishStartup();
            }
            CheckLimitedGpu();
        }
        return dismissed;
    });
    frameBenchRequest_ = WindowFrameBenchFromEnvironment();
}

App::~App() {
    startupWatch_.reset();
    // Later starts find no one from here on; an open share is told it was cancelled.
    busService_.reset();
    shareWindow_.reset();
    // The engine's threads find no Gopher from here on; the viewer goes below.
    SetJournalViewerGopher(nullptr);
    if (mainPage_) {
        mainPage_->SetGopher(nullptr);
    }
    gopher_.reset();
    shell_.SetDialogService(nullptr);
    SetJournalToastPoster(nullptr);
    notices_->Detach();
    power_.reset();
    loginManager_.reset();
    testInput_.reset();
    shortcutKeys_.reset();
    pointerInput_.reset();
    dialSources_.reset();
    wheelDial_.reset();
    dial_.SetSink(nullptr);
    if (renderer_) {
        renderer_->SetInputLink(nullptr);
        renderer_->Close();
        renderer_->SetComposer(nullptr);
    }
    // The viewer's GPU objects go before the device; the device before the window's context.
    if (canvas_ != nullptr) {
        canvas_->SetSource(nullptr);
    }
    // The loop has ended: a coroutine still waiting for its turn on this thread
    // never gets it. Its frame goes now, while the viewer and the device it may
    // hold are still there.
    dispatcher_->DropPending();
    viewer_.reset();
    frameBench_.reset();
    renderer_.reset();
    qml_.reset();
    testPopupPage_.reset();
    if (mainPage_) {
        mainPage_->SetSpokenCommandTarget(nullptr);
    }
    layersEditor_ = nullptr;
    mainPage_.reset();
    samplePage_.reset();
    platform::Dispatcher::SetInterface(nullptr);
}

namespace {

// With TAMBORELLE_REPORT_FIRST_FRAME set, the wall clock (nanoseconds since the
// epoch) when the window's first frame was swapped, on stderr as "first frame:
// <ns>": bench/compare/first-frame.sh takes it against the time it started the
// program.
// With TAMBORELLE_REPORT_BUSY_FRAME set, "busy frame: <ns>" on stderr at the
// swap of each frame that first shows the busy screen: the time since its
// show was asked (bench/compare/busy-screen.sh). A show applied before a
// frame's synchronisation (the interface thread waits meanwhile) is in that frame.
void ReportBusyFramesWhenAsked(QQuickWindow& window) {
    if (qEnvironmentVariableIntValue("TAMBORELLE_REPORT_BUSY_FRAME") == 0) {
        return;
    }
    auto synced = std::make_shared<std::atomic<std::int64_t>>(0);
    QObject::connect(
        &window, &QQuickWindow::beforeSynchronizing, &window,
        [synced] {
            if (const std::int64_t asked = MainPage::BusyShownAskedAt().exchange(0); asked != 0) {
                synced->store(asked);
            }
        },
        Qt::DirectConnection);
    QObject::connect(
        &window, &QQuickWindow::frameSwapped, &window,
        [synced] {
            if (const std::int64_t asked = synced->exchange(0); asked != 0) {
                const auto now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                    std::chrono::steady_clock::now().time_since_epoch());
                std::fprintf(stderr, "busy frame: %lld\n", static_cast<long long>(now.count() - asked));
                std::fflush(stderr);
            }
        },
        Qt::DirectConnection);
}

void ReportFirstFrameWhenAsked(QQuickWindow& window) {
    if (qEnvironmentVariableIntValue("TAMBORELLE_REPORT_FIRST_FRAME") == 0) {
        return;
    }
    auto reported = std::make_shared<std::atomic<bool>>(false);
    // Direct: on the render thread, the moment of the swap.
    QObject::connect(
        &window, &QQuickWindow::frameSwapped, &window,
        [reported] {
            if (!reported->exchange(true)) {
                const auto now = std::chrono::system_clock::now().time_since_epoch();
                std::fprintf(stderr, "first frame: %lld\n",
                             static_cast<long long>(std::chrono::nanoseconds(now).count()));
                std::fflush(stderr);
            }
        },
        Qt::DirectConnection);
}

// The scene graph's syncs, renders and swaps, counted on its thread for the start-up's watch.
std::shared_ptr<StartupMilestones> CountSceneGraphFrames(QQuickWindow& window) {
    auto milestones = std::make_shared<StartupMilestones>();
    QObject::connect(
        &window, &QQuickWindow::beforeSynchronizing, &window, [milestones] { ++milestones->synced; },
        Qt::DirectConnection);
    QObject::connect(
        &window, &QQuickWindow::afterRendering, &window, [milestones] { ++milestones->rendered; },
        Qt::DirectConnection);
    QObject::connect(
        &window, &QQuickWindow::frameSwapped, &window, [milestones] { ++milestones->swapped; },
        Qt::DirectConnection);
    return milestones;
}

}  // namespace

bool App::Start() {
    qmlRegisterType<platform::QtCanvasItem>("Tamborelle", 1, 0, "CanvasPanel");
    qml_ = std::make_unique<QQmlApplicationEngine>();
    qml_->rootContext()->setContextProperty(QStringLiteral("shell"), &shell_);
    dialBridge_ = std::make_unique<DialBridge>(dial_);
    qml_->rootContext()->setContextProperty(QStringLiteral("dial"), dialBridge_.get());
    pages::RegisterPageTypes(*qml_);
    samplePage_ = std::make_unique<SamplePageHost>(*qml_);
    qml_->load(QUrl(QStringLiteral("qrc:/tamborelle/Main.qml")));
    if (qml_->rootObjects().isEmpty()) {
        return false;
    }
    window_ = qobject_cast<QQuickWindow*>(qml_->rootObjects().first());
    if (window_ == nullptr || !LoadMainPage()) {
        return false;
    }
    // The engine's dialog requests wait their turn with the page's own dialogs.
    shell_.SetDialogService(&mainPage_->Dialogs());
    canvas_ =
        window_ != nullptr ? window_->findChild<platform::QtCanvasItem*>(QStringLiteral("canvas")) : nullptr;
    if (canvas_ == nullptr) {
        return false;
    }
    ReportFirstFrameWhenAsked(*window_);
    startupMilestones_ = CountSceneGraphFrames(*window_);
    ReportBusyFramesWhenAsked(*window_);
    connect(canvas_, &platform::QtCanvasItem::shareContextReady, this, &App::StartEngine,
            Qt::QueuedConnection);
    connect(canvas_, &QQuickItem::widthChanged, this, &App::OnCanvasSizeChanged);
    connect(canvas_, &QQuickItem::heightChanged, this, &App::OnCanvasSizeChanged);
    window_->installEventFilter(this);
    ConnectWindowEvents();

    bool maximiseFirstWindow = false;
    if (const std::optional<WindowPlacement> saved = LoadWindowPlacement(WindowPlacementPath())) {
        // The screens may have changed since the save: a window larger than
        // every screen present is never asked for.
        std::vector<ScreenArea> screens;
        for (const QScreen* screen : QGuiApplication::screens()) {
            const QRect area = screen->availableGeometry();
            screens.push_back({area.x(), area.y(), area.width(), area.height()});
        }
        const WindowPlacement placement = ClampToScreens(*saved, screens);
        window_->setGeometry(placement.x, placement.y, placement.width, placement.height);
    } else if (const QScreen* screen = window_->screen()) {
        // A first start: the window's default size, unless the screen is smaller (a small
        // laptop's, or a large one at a high scale factor): then it takes the screen's
        // free area, and a window manager is asked to maximise it so its frame fits too.
        const QRect area = screen->availableGeometry();
        const std::optional<WindowPlacement> fitted = FirstWindowPlacement(
            window_->width(), window_->height(), ScreenArea{area.x(), area.y(), area.width(), area.height()});
        if (fitted) {
            window_->setGeometry(fitted->x, fitted->y, fitted->width, fitted->height);
            maximiseFirstWindow = true;
        }
    }
    // The normal geometry, kept while the window is full screen.
    normalGeometry_ = window_->geometry();
    auto keepNormalGeometry = [this] {
        if (window_->visibility() == QWindow::Windowed) {
            normalGeometry_ = window_->geometry();
        }
    };
    connect(window_, &QWindow::xChanged, this, keepNormalGeometry);
    connect(window_, &QWindow::yChanged, this, keepNormalGeometry);
    connect(window_, &QWindow::widthChanged, this, keepNormalGeometry);
    connect(window_, &QWindow::heightChanged, this, keepNormalGeometry);
    connect(window_, &QWindow::visibilityChanged, this, [this](QWindow::Visibility visibility) {
        // Only a change the window system made counts: a refused request leaves the preference.
        const std::optional<bool> full = WasFullScreenAfter(visibility);
        if (full && *full != fullScreen_) {
            fullScreen_ = *full;
            std::fprintf(stderr, "tamborelle: the window is %s\n", *full ? "full screen" : "windowed");
        }
        if (full) {
            SetWasFullScreenSetting(*full);
        }
    });
    // Full screen as it was left: asked for before the window is mapped, so it opens so.
    if (ReadWasFullScreen(UserPreferences::SavedPath(), UserPreferences::PackagedDefaultPath())) {
        window_->showFullScreen();
    } else if (maximiseFirstWindow) {
        window_->showMaximized();
    } else {
        window_->show();
    }
    WatchTheStartUp();
    StartInterfaceTimers();
    return true;
}

void App::WatchTheStartUp() {
    // Looks every half minute for four minutes (the end-to-end tests' start-up limit);
    // TAMBORELLE_STARTUP_WATCH_SECONDS sets another period.
    constexpr int kLookSeconds = 30;
    constexpr int kMostLooks = 8;
    const int asked = qEnvironmentVariableIntValue("TAMBORELLE_STARTUP_WATCH_SECONDS");
    startupWatch_ = std::make_unique<StartupWatch>(
        startupMilestones_, std::chrono::seconds(asked > 0 ? asked : kLookSeconds), kMostLooks,
        [](std::function<void()> call) {
            QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(call), Qt::QueuedConnection);
        },
        [](const std::string& line) {
            std::fputs(line.c_str(), stderr);
            std::fflush(stderr);
        });
}

bool App::LoadMainPage() {
    // Every runtime class by its name; the main page's first.
    RegisterProgramMakers();
    mainPage_.reset(qobject_cast<MainPage*>(markup::ActivateTypeByName(u"Tamborelle.MainPage").value));
    auto* slot = window_->findChild<QQuickItem*>(QStringLiteral("pageSlot"));
    if (!mainPage_ || slot == nullptr || !mainPage_->InitializeComponent(*qml_)) {
        return false;
    }
    auto* content = qobject_cast<QQuickItem*>(mainPage_->Content());
    if (content == nullptr) {
        return false;
    }
    content->setParent(slot);
    content->setParentItem(slot);
    QQmlProperty(content, QStringLiteral("anchors.fill")).write(QVariant::fromValue(slot));
    if (const QString path = qEnvironmentVariable("TAMBORELLE_TEST_POPUP_PAGE"); !path.isEmpty()) {
        testPopupPage_ = std::make_unique<markup::PageBase>(QStringLiteral("TestPopupPage"), nullptr,
                                                            QUrl::fromLocalFile(path));
        mainPage_->InstallPage(Host::LayersEditor, testPopupPage_.get());
    } else {
        layersEditor_ = mainPage_->MakeHostedPage<pages::LayersEditorPopup>(Host::LayersEditor);
        mainPage_->InstallPage(Host::LayersEditor, layersEditor_);
        mainPage_->InstallPage(Host::InfoLayer,
                               mainPage_->MakeHostedPage<pages::InfoLayerPopup>(Host::InfoLayer));
    }
    const auto brushLink = [this] {
        return MakeBrushEditorEngineLink(
            [this] { return window_ ? static_cast<double>(window_->height()) : 0.0; },
            [this] { return startup_.get(); });
    };
    // The main menu's preset entries take the editor's way through the file dialog.
    const pages::BrushEditorLink menuLink = brushLink();
    mainPage_->SetPresetFileCommands({menuLink.importPresets, menuLink.exportPresets});
    SetBrushEditorLinkSource(brushLink);
    mainPage_->InstallPage(Host::BrushEditor,
                           mainPage_->MakeHostedPage<pages::BaseBrushEditorPopup>(Host::BrushEditor));
    SetBrushEditorLinkSource(nullptr);
    InstallDrawingAidPages(*mainPage_);
    auto* paperEditor = mainPage_->MakeHostedPage<pages::PaperTextureEditorPopup>(Host::PaperTextureEditor);
    paperEditor->SetLink(MakePaperEditorEngineLink(*mainPage_));
    mainPage_->InstallPage(Host::PaperTextureEditor, paperEditor);
    InstallSpokenCommands(*mainPage_, layersEditor_, shell_);
    return true;
}

bool App::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_ && event->type() == QEvent::Close) {
        // Closing the window ends the program: everything is saved first, and
        // the window stays when that failed (or a save runs that ends it).
        SaveAllAndQuit(0, true);
        if (!quitting_) {
            event->ignore();
            return true;
        }
    } else if (watched == window_ && event->type() == QEvent::Expose) {
        // Unmapped (as a minimised window is) or mapped again: after the window took the change.
        QMetaObject::invokeMethod(this, &App::UpdateWindowVisible, Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

DoubleRect App::CanvasBounds() const {
    return {0.0, 0.0, canvas_->width(), canvas_->height()};
}

void App::StartEngine(quintptr eglDisplay, quintptr eglContext) {
    if (renderer_ || quitting_) {
        return;
    }
    if (eglDisplay == 0 || eglContext == 0) {
        shell_.ShowInsufficientHardware(
            QStringLiteral("The window system offers no EGL OpenGL context to draw the canvas with."),
            QStringLiteral("unknown"), QStringLiteral("unknown"));
        startupMilestones_->engine.store(EngineStartStage::Failed);
        return;
    }
    startupMilestones_->engine.store(EngineStartStage::Starting);
    const double refreshRate = window_->screen() != nullptr ? window_->screen()->refreshRate() : 60.0;
    platform::QtCanvasItem* canvas = canvas_;
    auto deviceFactory = [eglDisplay, eglContext] {
        platform::EGLContextOptions options;
        options.shareDisplay = reinterpret_cast<void*>(eglDisplay);
        options.shareContext = reinterpret_cast<void*>(eglContext);
        std::shared_ptr<platform::GLDevice> device =
            platform::GLDevice::Create(platform::EGLContextProvider::CreateSurfaceless(options));
        ReportGLUploadsWhenAsked(*device);
        return device;
    };
    auto swapChainFactory = [canvas, refreshRate](const std::shared_ptr<platform::GLDevice>& device,
                                                  std::int32_t width, std::int32_t height,
                                                  GPUPixelFormat format) {
        auto ring = std::make_shared<platform::GLTextureRingSwapChain>(
            device, width, height, GPUPixelFormatCode(format), refreshRate);
        canvas->SetSource(ring);
        return ring;
    };
    renderer_ = TamborelleRenderer::Create(deviceFactory, swapChainFactory);
    startupMilestones_->SetRenderer(renderer_);
    GPUResources& hub = *renderer_->Resources();
    // Papers load with the background shaders, tips and presets once the device is
    // ready (not for the frame-time bench, which draws as its headless twin does).
    if (!frameBenchRequest_) {
        startup_->SetStartupLoads(hub);
    }
    QString failure;
    try {
        renderer_->Initialize(CanvasBounds(),
                              static_cast<float>(96.0 * window_->effectiveDevicePixelRatio()));
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    shell_.DrainDialogRequests();
    ApplyTestGPUFigures(hub);
    if (!failure.isEmpty() || !hub.Readiness().Is(GPUReadyFlag::DeviceReady) || !GPUCapable(hub)) {
        shell_.ShowInsufficientHardware(
            failure.isEmpty() ? QStringLiteral("The graphics device is not capable enough.") : failure,
            QString::fromStdString(hub.FeatureLevelText()), QString::fromStdString(hub.GPUMemoryText()));
        startupMilestones_->engine.store(EngineStartStage::Failed);
        return;
    }
    if (frameBenchRequest_) {
        StartFrameBench();
        return;
    }
    try {
        JournalViewerServices services;
        services.hub = renderer_->Resources();
        services.journals = &JournalList::Global();
        // Journals that fail to open are reported in the message dialog.
        JournalList::Global().SetErrorsPresenter(std::make_shared<JournalErrorsDialog>());
        services.tools = startup_->SharedTools();
        preferences_ = UserPreferencesLink::WithToolState(startup_->SharedTools());
        preferences_->Document()->AddSection(StrokePreviewPreferencesSection(
            [this]() -> const StrokePreviewPopup* { return viewer_ ? StrokePreviewOf(*viewer_) : nullptr; }));
        preferences_->Document()->AddSection(ColorPickerPreferencesSection(
            [this]() -> const HSVPicker* { return viewer_ ? ColorPickerOf(*viewer_) : nullptr; }));
        // The display language the settings chose, kept beside the preferences.
        auto language = std::make_shared<DisplayLanguageSetting>();
        preferences_->Document()->AddSection(DisplayLanguageSetting::Section(language));
        mainPage_->SetLanguageSink([language](const QString& tag) { language->SetTag(tag.toStdString()); });
        mainPage_->SetPreferencesDocument(preferences_->Document());
        mainPage_->SetShareRequestHandler([this] { OnDataRequested(); });
        mainPage_->SetDefaultPresetInstaller([this] {
            if (const auto tools = startup_->SharedTools()) {
                tools->RestoreDefaultPresets(startup_->Presets());
            }
        });
        services.preferences = preferences_;
        services.pointerDevices = std::make_shared<platform::QtPointerDeviceSource>();
        services.overlayMakers = ProgramViewerOverlayMakers();
        // The engine's popup menus open over the canvas.
        services.popupMenus = std::make_shared<platform::QtPopupMenus>(*qml_, *canvas_);
        // Files are picked in the desktop's dialogs over the window.
        services.filePicker = std::make_shared<platform::QtFilePicker>(*qml_, *canvas_);
        // Ctrl+C, Ctrl+X and Ctrl+V use the desktop's clipboard.
        services.clipboard = std::make_shared<platform::QtClipboard>();
        // The camera icon's camera: the capture page over the desktop's camera (or a
        // feed picture in its place); a still picture answered at once when one is named.
        services.camera = platform::FakeCameraFromEnvironment();
        if (!services.camera) {
            services.camera = std::make_shared<platform::QtCameraService>(
                *qml_, *canvas_, platform::QtCameraService::FeedFromEnvironment(),
                platform::QtCameraService::FeedFaultsFromEnvironment());
        }
        // The viewer's requests go to the Gopher, once it is published.
        services.shell = std::make_shared<PublishedGopherLink>();
        // The viewer's tool state makes the selection and transform tools through this maker.
        RegisterModeTools();
        viewer_ = JournalViewer::Create(std::move(services));
        // Right after the viewer: its start-up may already ask for the main page.
        gopher_ = JournalViewerGopher::Create(viewer_, renderer_, renderer_->Resources(), dispatcher_,
                                              window_->visibility() == QWindow::FullScreen);
        // Once a run: a later activation reaches these, it never makes them again.
        platform::DebugOutput::Write("tamborelle: the viewer and its Gopher are made\n");
        gopher_->SetFullScreenReader(
            [window = window_] { return window->visibility() == QWindow::FullScreen; });
        gopher_->SetFullScreenToggler([window = window_] { platform::ToggleWindowFullScreen(*window); });
        gopher_->SetCursorSink([window = window_](SystemCursor cursor) { SetWindowCursor(*window, cursor); });
        SetJournalViewerGopher(gopher_);
        mainPage_->SetGopher(gopher_);
        mainPage_->SetSpeechNotices(
            [notices = notices_](const std::u16string& first, const std::u16string& second) {
                notices->ThreadSafeDisplayToast(first, second);
            });
        viewer_->Initialize();
        if (HSVPicker* picker = ColorPickerOf(*viewer_)) {
            LoadColorPickerPreferences(*picker,
                                       preferences_->Document()->FindPreferencesElement("HSVPicker"));
        }
        {
            // The controls' colour the settings last chose.
            const PreferenceColor controls = preferences_->Document()->General().ControlsOverlayColor;
            std::lock_guard gpu(hub.Device().GPUMutex());
            hub.Interface().SetInterfaceColor(TRGBColor(controls.red, controls.green, controls.blue));
            hub.Interface().SetTouchButtonSize(preferences_->Document()->General().TouchButtonSize);
        }
        // Speech asks once at start-up: it listens when RecognizeSpeech is on.
        mainPage_->StartSpeechRecognition();
        // The GPU passed its test: what waits in "FilesToImport" is handed over
        // (kept until the engine is ready, then imported once).
        viewer_->ImportPendingFilesFireForget();
        // Preset archives opened or shared are read by the program's preset store.
        viewer_->SetPresetArchiveReader(
            [store = &startup_->Presets()](const platform::StorageFile& file, bool deleteSource) {
                store->ImportBrushPresetsFromFileAsync(file, true, deleteSource);
            });
        // Files the start was asked to open, now that the engine takes them.
        ImportActivatedFiles(std::exchange(pendingFileActivation_, {}));
    } catch (const std::exception& error) {
        engineFailed_ = true;
        pendingFileActivation_.clear();
        shell_.ShowInsufficientHardware(QString::fromUtf8(error.what()),
                                        QString::fromStdString(hub.FeatureLevelText()),
                                        QString::fromStdString(hub.GPUMemoryText()));
        startupMilestones_->engine.store(EngineStartStage::Failed);
        return;
    }
    std::weak_ptr<SplashScreenDismissal> splash = splash_;
    std::weak_ptr<platform::Dispatcher> dispatcher = dispatcher_;
    viewer_->SetFirstFrameCallback([splash, dispatcher] {
        if (const auto s = splash.lock()) {
            s->ThreadSafeDismiss(dispatcher.lock());
        }
    });
    renderer_->SetComposer(viewer_);
    // The window's pointer, wheel and dial events go to the renderer's handlers,
    // which serve the viewer.
    renderer_->SetInputLink(viewer_->InputLink());
    dial_.SetSink(renderer_.get());
    // The dial's menus, the one of the view mode installed, then the sources.
    RegisterDialMenus();
    viewer_->CreateDialMenus(&dial_);
    viewer_->InstallRadialMenus();
    wheelDial_ = std::make_unique<platform::WheelDialFilter>(*renderer_, dial_);
    dialSources_ = std::make_unique<platform::QtDialSources>(dial_);
    dialSources_->SetGoneHandler([this](const std::string& name) {
        platform::DebugOutput::Printf("tamborelle: dial gone: %s\n", name.c_str());
        shell_.ShowNotice(QStringLiteral("Dial disconnected"),
                          QStringLiteral("%1 went away. Alt with the wheel, the keys and the on-screen dial "
                                         "still turn the dial.")
                              .arg(QString::fromStdString(name)));
    });
    dialBridge_->AttachWindow(*window_);
    pointerInput_ = std::make_unique<platform::QtPointerAdapter>(*window_, *wheelDial_);
    // The topmost thing takes the pointer: a popup where it lies, every press
    // and hover while a dialog blocks the window, and a press anywhere while a
    // popup is open that closes on a press outside it (which closes it and is
    // not painted). The canvas gets what is left.
    pointerInput_->SetInterfaceCovers([window = window_](QPointF at) {
        const PopupsAt popups = PopupsOf(*window, at);
        return popups.covered || popups.modal;
    });
    pointerInput_->SetInterfaceTakesPresses([window = window_](QPointF at) {
        const PopupsAt popups = PopupsOf(*window, at);
        return popups.modal || popups.dismissed;
    });
    shortcutKeys_ = std::make_unique<ShortcutKeyFilter>(*window_, viewer_);
    testInput_ = TestInputSocket::FromEnvironment(*window_);
    if (testInput_) {
        // The end-to-end tests ask for a popup from a pool thread, as an import's coroutine would.
        testInput_->SetCommandHook([viewer = viewer_, window = window_,
                                    renderer = std::weak_ptr<TamborelleRenderer>(renderer_)](
                                       std::string_view line) -> std::optional<std::string> {
            if (auto spoken = AnswerSpeechTestLine(line)) {
                return spoken;
            }
            if (auto answer = MainPageTestQuery(line)) {
                return answer;
            }
            if (auto answer = ToolOptionsTestQuery(line)) {
                return answer;
            }
            if (auto dropped = AnswerDropTestLine(*window, line)) {
                return dropped;
            }
            if (line == "bridge RequestLayerMergeDown") {
                return MergeCurrentLayerDown() ? "true" : "false";
            }
            // "<frames drawn> <of them, frames that redrew only a changed part>".
            if (line == "query FrameCounts") {
                const std::shared_ptr<TamborelleRenderer> frames = renderer.lock();
                return frames ? std::to_string(frames->FramesDrawn()) + " " +
                                    std::to_string(frames->PartFramesDrawn())
                              : std::string("none");
            }
            if (line == "query CurrentTool") {
                // The current tool's type number.
                return viewer
                           ? std::to_string(static_cast<std::uint32_t>(viewer->Tools().GetCurrentToolType()))
                           : std::string("none");
            }
            // "<shown> <mode> <centre x> <centre y> <outer radius> <hue> <saturation> <lightness>"
            // of the colour picker, DIPs of the window.
            if (line == "query ColorPicker") {
                const HSVPicker* picker = viewer ? ColorPickerOf(*viewer) : nullptr;
                if (picker == nullptr) {
                    return std::string("none");
                }
                const DoublePoint c = picker->CentreDips();
                const THSLColor color = picker->Color();
                // Numbers in the C locale, whatever the user's.
                std::string text = std::string(picker->Visible() ? "1 " : "0 ") +
                                   std::to_string(static_cast<int>(picker->Mode()));
                for (const double v : {c.x, c.y, picker->OuterRadiusDips(), double{color.hue},
                                       double{color.saturation}, double{color.lightness}}) {
                    text += " " + PickerFloatText(v);
                }
                return text;
            }
            // "query ColorPickerIcon <k>": the DIP frame (left top right bottom) of the k-th icon
            // around the picker (0 the grabber, then HSB, RGB, triangle, disc), "none" when there is none.
            if (line.starts_with("query ColorPickerIcon ")) {
                const HSVPicker* picker = viewer ? ColorPickerOf(*viewer) : nullptr;
                const auto* halo =
                    picker ? dynamic_cast<const DockableIconPaletteOverlay*>(picker->Halo().get()) : nullptr;
                const std::size_t k = std::strtoul(std::string(line.substr(22)).c_str(), nullptr, 10);
                if (halo == nullptr || k >= halo->Elements().size()) {
                    return std::string("none");
                }
                const DoubleRect f = halo->Elements()[k]->DipFrame();
                return PickerFloatText(f.left) + " " + PickerFloatText(f.top) + " " +
                       PickerFloatText(f.right) + " " + PickerFloatText(f.bottom);
            }
            // "query DialNavigatorIcon <k>": the DIP frame of the k-th icon (0 HSB … 6 close) beside
            // the dial ring that shows, "hidden" for a hidden icon, "none" without a shown ring.
            if (line.starts_with("query DialNavigatorIcon ")) {
                const auto menu = PageEditingMenuConduit().Menu();
                const auto ring = menu ? menu->CurrentRing() : nullptr;
                const auto* navigator =
                    ring && ring->Visible()
                        ? dynamic_cast<const DockableIconPaletteOverlay*>(ring->Navigator().get())
                        : nullptr;
                const std::size_t k = std::strtoul(std::string(line.substr(24)).c_str(), nullptr, 10);
                if (navigator == nullptr || k >= navigator->Elements().size()) {
                    return std::string("none");
                }
                if (!navigator->Elements()[k]->Visible()) {
                    return std::string("hidden");
                }
                const DoubleRect f = navigator->Elements()[k]->DipFrame();
                return PickerFloatText(f.left) + " " + PickerFloatText(f.top) + " " +
                       PickerFloatText(f.right) + " " + PickerFloatText(f.bottom);
            }
            // "<dampening> <sensitivity>" of the stroke smoothing.
            if (line == "query SmoothingAmounts") {
                return viewer
                           ? PickerFloatText(double{viewer->Preferences().smoothing.DampeningFactor}) + " " +
                                 PickerFloatText(double{viewer->Preferences().smoothing.DampeningSpeedFactor})
                           : std::string("none");
            }
            // "<pen and touch> <palm rejection> <touch paints> <rotation locked> <canvas rotation>
            // <page origin x> <page origin y>" (DIPs of the window), "none" without a canvas.
            if (line == "query TouchInput") {
                const std::shared_ptr<CanvasView> view = viewer ? viewer->MainCanvasView() : nullptr;
                if (!view) {
                    return std::string("none");
                }
                const DoublePoint origin = view->Transform().PageToViewPoint({0.0, 0.0});
                std::string text;
                for (const bool flag : {viewer->IsPenAndTouchDevice(), viewer->PalmRejectionOn(),
                                        viewer->TouchCanPaint(), viewer->GestureRotationLocked()}) {
                    text += flag ? "1 " : "0 ";
                }
                return text + PickerFloatText(double{view->Transform().Rotation()}) + " " +
                       PickerFloatText(origin.x) + " " + PickerFloatText(origin.y);
            }
            // Whether the window has the keyboard focus.
            if (line == "query WindowActive") {
                return window->isActive() ? std::string("true") : std::string("false");
            }
            if (line == "query ToolBusy") {
                // "true" while a stroke or another tool's work still runs: a press then goes nowhere.
                return viewer && viewer->IsToolBusy() ? std::string("true") : std::string("false");
            }
            if (line == "query LayerCount") {
                // The current page's layers, or "busy" while they cannot be read.
                std::vector<std::uint64_t> ids;
                const bool read =
                    viewer && LayersEngineLink::SessionOf(viewer->CurrentJournal(), viewer->CurrentPage())
                                  ->LayerIdsTopFirst(ids);
                return read ? std::to_string(ids.size()) : std::string("busy");
            }
            // "<pages keeping pixels or undo tiles in memory> <pages>" of the current journal.
            if (line == "query PagesHoldingMemory") {
                const std::shared_ptr<Journal> journal = viewer ? viewer->CurrentJournal() : nullptr;
                return journal ? std::to_string(journal->PagesHoldingMemory()) + " " +
                                     std::to_string(journal->PageCount())
                               : std::string("none");
            }
            // "<steps to undo> <steps to redo> <depth>" of the current page ("none" without one).
            if (line == "query UndoSteps") {
                const std::shared_ptr<TamborelleDocument> page = viewer ? viewer->CurrentPage() : nullptr;
                const std::shared_ptr<UndoSupervisor> undo = page ? page->GetUndoSupervisor() : nullptr;
                if (!undo) {
                    return std::string("none");
                }
                const std::uint64_t records = undo->RecordCount();
                const std::uint64_t undone = std::min(undo->UndoneCount(), records);
                return std::to_string(records - undone) + " " + std::to_string(undone) + " " +
                       std::to_string(undo->Depth());
            }
            // "<view mode> <page number>/<page count>" of the current journal ("none" without one).
            if (line == "query PagePosition") {
                const std::shared_ptr<Journal> journal = viewer ? viewer->CurrentJournal() : nullptr;
                if (!journal) {
                    return std::string("none");
                }
                const std::uint32_t id = viewer->CurrentPageId();
                const std::uint32_t number = journal->GetPageNumber(id);
                return std::to_string(static_cast<int>(viewer->CurrentViewMode())) + " " +
                       std::to_string(number) + "/" + std::to_string(journal->PageCount());
            }
            // The journals view and its new-journal command, on the interface
            // thread as the view's icons call them.
            if (line == "gopher ShowJournalsView" || line == "gopher RequestNewJournal") {
                if (const auto gopher = GetJournalViewerGopher()) {
                    line == "gopher ShowJournalsView" ? gopher->ShowJournalsView()
                                                      : gopher->RequestNewJournal();
                }
                return "ok";
            }
            if (line == "viewer RequestDeleteCurrentJournal") {
                viewer->RequestDeleteCurrentJournal();
                return "ok";
            }
            // "toast <first line>|<second line>": posted from a pool thread, as a background import reports.
            if (line.starts_with("toast ")) {
                const std::string text(line.substr(6));
                const std::size_t bar = text.find('|');
                const QString first = QString::fromStdString(text.substr(0, bar));
                const QString second =
                    bar == std::string::npos ? QString() : QString::fromStdString(text.substr(bar + 1));
                platform::ThreadPool::System().Post(
                    [first, second] { PostJournalToast(first.toStdU16String(), second.toStdU16String()); });
                return "ok";
            }
            if (line != "gopher ShowLayersEditorPopup") {
                return std::nullopt;
            }
            platform::ThreadPool::System().Post([] {
                if (const auto gopher = GetJournalViewerGopher()) {
                    gopher->ShowLayersEditorPopup();
                }
            });
            return "ok";
        });
    }
    // The test socket registers its own pen and touch screen.
    if (testInput_) {
        viewer_->SurveyPointerDevices();
    }
    startup_->InstallWhenDeviceReady(hub);
    if (window_->isVisible()) {
        renderer_->StartRenderLoop();
    }
    startupMilestones_->engine.store(EngineStartStage::Made);
}

void App::StartFrameBench() {
    std::weak_ptr<SplashScreenDismissal> splash = splash_;
    std::weak_ptr<platform::Dispatcher> dispatcher = dispatcher_;
    auto firstFrame = [splash, dispatcher] {
        if (const auto s = splash.lock()) {
            s->ThreadSafeDismiss(dispatcher.lock());
        }
    };
    auto done = [this](std::string line) {
        // Dropped by Qt when the application has gone meanwhile.
        QMetaObject::invokeMethod(
            this,
            [this, line = std::move(line)] {
                std::printf("%s\n", line.c_str());
                std::fflush(stdout);
                SaveAllAndQuit(0);
            },
            Qt::QueuedConnection);
    };
    frameBench_ = std::make_shared<WindowFrameBench>(renderer_->Resources(), *frameBenchRequest_,
                                                     std::move(firstFrame), std::move(done));
    std::weak_ptr<WindowFrameBench> bench = frameBench_;
    connect(
        window_, &QQuickWindow::frameSwapped, this,
        [bench] {
            if (const auto b = bench.lock()) {
                b->FrameShown();
            }
        },
        Qt::DirectConnection);
    renderer_->SetComposer(frameBench_);
    if (window_->isVisible()) {
        renderer_->StartRenderLoop();
    }
    startupMilestones_->engine.store(EngineStartStage::Made);
}

void App::CheckLimitedGpu() {
    if (!mainPage_ || !renderer_ || window_ == nullptr) {
        return;
    }
    const GPUResources& hub = *renderer_->Resources();
    LimitedGpuFacts facts;
    facts.usableVideoMemory = hub.Capabilities().UsableVideoMemory();
    facts.vendorId = hub.Capabilities().AdapterDescription().VendorId;
    if (const QScreen* screen = window_->screen()) {
        const QSize pixels = screen->size() * screen->devicePixelRatio();
        facts.screenPixels = std::pair{static_cast<std::uint32_t>(pixels.width()),
                                       static_cast<std::uint32_t>(pixels.height())};
    }
    // A cold share launch runs without the engine (`RunColdShare`): this start is never one.
    if (limitedGpu_.Run(facts, false)) {
        mainPage_->ShowLimitedGpuWarning();
    }
}

void App::OnCanvasSizeChanged() {
    if (!renderer_ || shell_.InsufficientHardware() || canvas_->width() < 1 || canvas_->height() < 1) {
        return;
    }
    try {
        renderer_->UpdateForWindowSizeChange(CanvasBounds());
        if (viewer_) {
            viewer_->UpdateForWindowSizeChange();
        }
        renderer_->RequestRedraw();
        // After the hub took the new bounds, which placement reads.
        mainPage_->OnWindowSizeChanged();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "tamborelle: resizing the canvas failed: %s\n", error.what());
    }
}

bool App::SaveAll() {
    if (saving_) {
        // Never two saves at once: the one running writes everything.
        return false;
    }
    saving_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{saving_};
    if (mainPage_) {
        mainPage_->StopTimers();
    }
    const bool savingShown = ShowSavingScreen();
    if (renderer_) {
        renderer_->StopRenderLoop();
    }
    struct HideSaving {
        App& app;
        bool shown;
        ~HideSaving() {
            if (shown && !app.quitting_ && app.gopher_) {
                app.gopher_->ShowBusyScreen(false, BusyType::Saving);
            }
        }
    } hideSaving{*this, savingShown};
    bool ok = true;
    saveFailures_.clear();
    std::vector<std::u16string> journalFailures;
    if (viewer_ && !viewer_->SaveAllJournals(&journalFailures)) {
        std::fprintf(stderr, "tamborelle: a journal could not be saved\n");
        for (const std::u16string& line : journalFailures) {
            saveFailures_.push_back(QString::fromStdU16String(line));
        }
        ok = false;
    }
    ok = SaveUserSettings() && ok;
    if (window_ != nullptr) {
        WindowPlacement placement;
        const QRect geometry = window_->visibility() == QWindow::Windowed || !normalGeometry_.isValid()
                                   ? window_->geometry()
                                   : normalGeometry_;
        placement.x = geometry.x();
        placement.y = geometry.y();
        placement.width = geometry.width();
        placement.height = geometry.height();
        placement.fullScreen = window_->visibility() == QWindow::FullScreen;
        if (const std::uint32_t error = SaveWindowPlacement(placement, WindowPlacementPath()); error != 0) {
            const std::string why = WindowPlacementFailure(WindowPlacementPath(), error);
            std::fprintf(stderr, "tamborelle: the window's size and place could not be saved: %s\n",
                         why.c_str());
            saveFailures_.push_back(QStringLiteral("The window's size and place could not be saved: ") +
                                    QString::fromStdString(why));
            ok = false;
        }
    }
    return ok;
}

bool App::ShowSavingScreen() {
    if (!windowVisible_ || !gopher_ || !mainPage_ || window_ == nullptr || shell_.InsufficientHardware()) {
        return false;
    }
    gopher_->ShowBusyScreen(true, BusyType::Saving);
    // The save holds the interface thread, and the scene graph draws only after
    // this thread synchronised it: the screen is on the glass first (a frame
    // swapped after a synchronisation that followed the show), or the wait ends.
    auto synced = std::make_shared<std::atomic<bool>>(false);
    auto swapped = std::make_shared<std::atomic<bool>>(false);
    const QMetaObject::Connection sync = connect(
        window_, &QQuickWindow::afterSynchronizing, this, [synced] { synced->store(true); },
        Qt::DirectConnection);
    const QMetaObject::Connection swap = connect(
        window_, &QQuickWindow::frameSwapped, this,
        [synced, swapped] {
            if (synced->load()) {
                swapped->store(true);
            }
        },
        Qt::DirectConnection);
    window_->update();
    QElapsedTimer waited;
    waited.start();
    while (!swapped->load() && waited.elapsed() < kSavingScreenWaitMilliseconds) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
    }
    disconnect(sync);
    disconnect(swap);
    return true;
}

void App::RaiseWindow() {
    if (window_ == nullptr || quitting_) {
        return;
    }
    if (window_->visibility() == QWindow::Minimized) {
        window_->showNormal();
    }
    window_->raise();
    window_->requestActivate();
}

bool App::SaveUserSettings() {
    // The tools' presets, the swatches, then the preferences; each is tried
    // whatever became of the one before.
    bool ok = true;
    if (!startup_->SaveToolPresets()) {
        std::fprintf(stderr, "tamborelle: saving the brush presets failed\n");
        saveFailures_.push_back(QStringLiteral("The brush presets could not be saved."));
        ok = false;
    }
    if (!StartupContent::SaveColorSwatches()) {
        saveFailures_.push_back(QStringLiteral("The colour swatches could not be saved."));
        ok = false;
    }
    if (viewer_ && preferences_) {
        if (const std::uint32_t error = viewer_->SaveUserPreferences(); error != 0) {
            std::fprintf(stderr, "tamborelle: saving the preferences failed (error %u)\n", error);
            saveFailures_.push_back(QStringLiteral("The preferences could not be saved: ") +
                                    QString::fromStdU16String(IOErrorText(IOErrorCodeFromHRESULT(error))));
            ok = false;
        }
    }
    return ok;
}

void App::SaveAllAndQuit(int exitCode, bool askOnFailure) {
    if (quitting_ || failedSaveAsked_) {
        return;
    }
    if (saving_) {
        // A second request while a save runs (a signal during the sleep's
        // save): the program quits once that save ended, after its own save.
        quitAfterSave_ = exitCode;
        return;
    }
    quitting_ = true;
    if (SaveAll()) {
        QCoreApplication::exit(exitCode);
        return;
    }
    if (!askOnFailure || !mainPage_ || window_ == nullptr || !windowVisible_) {
        QCoreApplication::exit(1);
        return;
    }
    // Nothing is lost while the program runs: the window stays and asks.
    quitting_ = false;
    if (gopher_) {
        gopher_->ShowBusyScreen(false, BusyType::Saving);
    }
    ContinueAfterSave();
    AskAfterFailedSave(exitCode);
}

void App::AskAfterFailedSave(int exitCode) {
    failedSaveAsked_ = true;
    std::fprintf(stderr, "tamborelle: not everything could be saved; the window stays open\n");
    mainPage_->AskAfterFailedSave(saveFailures_, [this, exitCode](DialogAnswer answer) {
        failedSaveAsked_ = false;
        if (answer == DialogAnswer::First) {
            // After the dialog has gone from the screen.
            QMetaObject::invokeMethod(
                this, [this, exitCode] { SaveAllAndQuit(exitCode, true); }, Qt::QueuedConnection);
        } else if (answer == DialogAnswer::Second) {
            std::fprintf(stderr, "tamborelle: closed without saving\n");
            quitting_ = true;
            QCoreApplication::exit(1);
        }
    });
}

int RunApplication(int argc, char** argv) {
    // Before Qt, which would abort with a text of its own.
    if (const std::optional<std::string> missing = MissingDisplay()) {
        std::fprintf(stderr, "tamborelle: %s\n", missing->c_str());
        return 1;
    }
    // The engine's context shares with the scene graph's, which must be EGL on X11 too.
    if (qEnvironmentVariableIsEmpty("QT_XCB_GL_INTEGRATION")) {
        qputenv("QT_XCB_GL_INTEGRATION", "xcb_egl");
    }
#ifdef TAMBORELLE_BUILD_ASSETS
    // Run from the build tree: the package is the source tree's assets. An
    // installed copy reads only its installed package.
    std::error_code ec;
    if (qEnvironmentVariableIsEmpty("TAMBORELLE_PACKAGE_DIR") &&
        std::filesystem::equivalent("/proc/self/exe", TAMBORELLE_BUILD_PROGRAM, ec) &&
        !std::filesystem::is_directory(platform::PackageFolder())) {
        qputenv("TAMBORELLE_PACKAGE_DIR", TAMBORELLE_BUILD_ASSETS);
    }
#endif
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication application(argc, argv);
    const platform::ActivationRequest request =
        ParseActivationArguments(QGuiApplication::arguments(), QDir::currentPath());
    // One copy per data folder: a later start hands its request to the first
    // (over the session bus when the first serves there, else its socket) and ends.
    const std::filesystem::path dataFolder = platform::LocalFolder();
    platform::FirstHandOver overBus;
    overBus.attempt = [&request](std::optional<pid_t> holder, std::string& error) {
        QString text;
        const platform::BusHandOver result = platform::HandOverOnBus(
            QDBusConnection::sessionBus(), request, holder,
            request.kind == platform::ActivationRequest::Kind::Share ? kShareAnswerMilliseconds
                                                                     : kAnswerMilliseconds,
            text);
        error = text.toStdString();
        return result == platform::BusHandOver::Taken     ? platform::FirstHandOver::Result::Taken
               : result == platform::BusHandOver::Refused ? platform::FirstHandOver::Result::Refused
                                                          : platform::FirstHandOver::Result::Unreachable;
    };
    platform::InstanceClaim claim =
        platform::ClaimDataFolder(dataFolder, ActivationArguments(request, argc > 0 ? argv[0] : "tamborelle"),
                                  kInstancePatience, overBus);
    if (claim.outcome == platform::InstanceClaim::Outcome::HandedOver) {
        std::fprintf(stderr, "tamborelle: Tamborelle already runs on %s; it took the request\n",
                     dataFolder.c_str());
        return 0;
    }
    if (claim.outcome == platform::InstanceClaim::Outcome::Refused) {
        std::fprintf(stderr, "tamborelle: %s\n", claim.error.c_str());
        return 1;
    }
    if (claim.outcome == platform::InstanceClaim::Outcome::Failed) {
        std::fprintf(stderr, "tamborelle: %s\n", claim.error.c_str());
        return 1;
    }
    if (request.kind == platform::ActivationRequest::Kind::Share) {
        // A share that finds no running copy: only its page, no engine, no
        // journals. The folder is let go, so a start meanwhile runs as usual.
        claim.instance.reset();
        QStringList refused;
        const std::vector<platform::StorageFile> items = LocalFilesOfUris(request.uris, &refused);
        for (const QString& uri : refused) {
            std::fprintf(stderr, "tamborelle: not a local file, passed over: %s\n", uri.toUtf8().constData());
        }
        return RunColdShare(items);
    }
    // Made now: the copies an earlier run left (killed before it removed its folder) go.
    (void)platform::TemporaryFolder();
    // What the last run handed to other programs (this data folder's only).
    platform::PurgeSharedFiles();
    if (std::string error; !claim.instance->Listen(error)) {
        std::fprintf(stderr, "tamborelle: a later start cannot reach this one (%s)\n", error.c_str());
    }
    QGuiApplication::setApplicationName(QStringLiteral("Tamborelle"));
    // Before any text is looked up.
    ApplyStoredDisplayLanguage();
    // The save-all runs before the last window closes the application.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    int code = 1;
    {
        App app(claim.instance.get());
        if (!app.Start()) {
            std::fprintf(stderr, "tamborelle: the main window could not be loaded\n");
            return 1;
        }
        if (QString error; !app.ServeOnSessionBus(error)) {
            std::fprintf(stderr, "tamborelle: later starts reach this one through its socket only (%s)\n",
                         error.toUtf8().constData());
        }
        // This start's own request: the files it names are opened once the engine runs.
        if (request.kind != platform::ActivationRequest::Kind::Launch) {
            app.HandleActivation(request, [](const platform::ActivationOutcome&) {});
        }
        code = QGuiApplication::exec();
    }
    return code;
}

}  // namespace tamborelle
