// The application: process start-up, the main window, the engine behind its
// canvas, and the save-all that runs before the render loop stops and the
// program quits (window closed, SIGTERM, SIGHUP, the login manager's shutdown
// notice, the session's save request).
//
// Start-up order: the Qt application with the interface dispatcher installed;
// the main window from its markup, placed as it was at the last save and
// shown; on the scene graph's first pass the canvas reports its EGL context;
// then, on the interface thread, the renderer makes its device (an EGL context
// sharing objects with the scene graph's), the hub and the window-size
// resources, and the GPU gate decides: it fails to the insufficient-hardware
// message, or it passes and the journal viewer is made (it loads the journals
// of the local folder and draws the current page) and the render loop starts.
#pragma once

#include <QObject>
#include <QRect>
#include <QStringList>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "app/BrushEditorEngineLink.h"
#include "app/DrawingAidsEngineLink.h"
#include "app/LayersEngineLink.h"
#include "app/LimitedGpuCheck.h"
#include "app/SamplePageHost.h"
#include "app/ShellState.h"
#include "app/StartupContent.h"
#include "app/WindowFrameBench.h"
#include "app/WindowPlacement.h"
#include "core/geometry/DoubleRect.h"
#include "pages/layers/InfoLayerPopup.h"
#include "pages/layers/LayersEditorPopup.h"
#include "platform/app/ApplicationService.h"
#include "platform/input/PlatformDial.h"
#include "platform/storage/StorageItem.h"

class QQmlApplicationEngine;
class QQuickWindow;

namespace tamborelle {

class JournalViewer;
class JournalViewerGopher;
class MainPage;
class ShellNotices;
class DialBridge;
class ShortcutKeyFilter;
class SplashScreenDismissal;
class StartupMilestones;
class StartupWatch;
class TestInputSocket;
class TamborelleRenderer;
class UserPreferencesLink;

namespace markup {
class PageBase;
}

namespace platform {
class QtCanvasItem;
class QtDialSources;
class QtPointerAdapter;
class LoginManagerShutdown;
class PowerSupplyMonitor;
class QtDispatcher;
class ShutdownSignals;
class SingleInstance;
class ToastPoster;
class ApplicationService;
}  // namespace platform

class ShareWindow;

class App final : public QObject {
    Q_OBJECT

  public:
    // instance: this process's hold on the data folder, whose later starts
    // raise the window (none in tests that make no such hold).
    explicit App(platform::SingleInstance* instance = nullptr);
    ~App() override;

    // Loads the main window and shows it; false when the markup did not load.
    bool Start();
    // Loads the main page (made by createInstance) into the window's page slot.
    bool LoadMainPage();
    // Starts the thread that says, while no frame shows, how far the start-up got.
    void WatchTheStartUp();
    // Saves everything that has state: stops the render loop first. Answers
    // whether every save succeeded; what failed is in SaveFailures().
    bool SaveAll();
    // A line for each thing the last SaveAll could not save.
    const QStringList& SaveFailures() const { return saveFailures_; }

    std::shared_ptr<TamborelleRenderer> Renderer() const { return renderer_; }

    // ---- The window's and the system's events (AppWindowEvents.cpp) ----
    // Woken from sleep: a redraw; with the window shown the loop and the timers run again.
    void OnResuming();
    // Shown (mapped, exposed, not minimised) or hidden: the loop starts once
    // and the page is redrawn; the main page's timers start or stop.
    void OnVisibilityChanged(bool visible);
    // Activated: the side-docked popup is placed again and a clipboard check
    // that waited for the activation runs; deactivated: a redraw.
    void OnWindowActivated(bool active);
    void OnClipboardContentChanged();
    // With the window active the viewer checks the clipboard now, else at the next activation.
    void CheckClipboardContent();
    // Battery or mains, to the main page's speech power handling.
    void OnPowerSupplyStatusChanged(bool onBattery);
    // A share asked of the program (the main menu's share): the viewer shares
    // its current page, once the start-up shaders are in and never in a cold share.
    void OnDataRequested();
    // Before the machine sleeps: the timers stop, everything is saved, the
    // loop stops and the device is trimmed; the program keeps running.
    void OnSuspending();

    // ---- Activation (AppActivation.cpp) ----
    // A start's request (this process's own arguments, or a later start's
    // over the session bus or the socket), answered through reply.
    void HandleActivation(const platform::ActivationRequest& request, platform::ActivationReply reply);
    // A start without files (the "tamborelle-launch:" address among them):
    // the window comes forward; nothing of an address is read.
    void OnActivated();
    // Files opened with the program: each to the engine's import for its kind
    // (the user's files, never changed), the first picture only; kept until
    // the engine exists, dropped when the GPU did not pass.
    void OnFileActivated(const std::vector<platform::StorageFile>& files);
    // A share to the running program: the share page in a window of its own;
    // reply gets the share's outcome.
    void OnShareTargetActivated(const std::vector<platform::StorageFile>& items,
                                platform::ActivationReply reply);
    // The session bus's org.freedesktop.Application for later starts; false
    // (with the reason) when the bus or the name is not this process's.
    bool ServeOnSessionBus(QString& error);
    // The share window now open, if any (the tests').
    ShareWindow* OpenShareWindow() const { return shareWindow_.get(); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void StartEngine(quintptr eglDisplay, quintptr eglContext);
    // The window's visibility, activation and clipboard, the login manager's
    // sleep notices and the power supply, to the handlers above.
    void ConnectWindowEvents();
    // The visibility from the window's state and exposure, to OnVisibilityChanged when it changed.
    void UpdateWindowVisible();
    // The main page's three timers, with their ticks.
    void StartInterfaceTimers();
    // A shown window's busy screen says "Saving" (on the screen before the
    // save takes the interface thread); false when nothing was shown.
    bool ShowSavingScreen();
    // After a save the program goes on from (sleep, the session's save request):
    // with the window shown the loop and the timers run again.
    void ContinueAfterSave();
    // In place of the journal viewer, the frame-time bench's page (TAMBORELLE_FRAME_BENCH).
    void StartFrameBench();
    void OnCanvasSizeChanged();
    // Once, after the start-up screen went: the limited-GPU warning when the device qualifies.
    void CheckLimitedGpu();
    // Ctrl+Q, the window's close, SIGTERM, SIGHUP, SIGINT and the login
    // manager's shutdown notice all end here. When the user asked (the close,
    // Ctrl+Q) and a save failed, the window stays and asks whether to try
    // again or to close without saving; the others quit with exit code 1.
    void SaveAllAndQuit(int exitCode, bool askOnFailure = false);
    // The question after a quit the user asked for whose save failed.
    void AskAfterFailedSave(int exitCode);
    // A later start on the same data folder: the window comes to the front.
    void RaiseWindow();
    // File activation with the engine there.
    void ImportActivatedFiles(const std::vector<platform::StorageFile>& files);
    // The save-all's share of the user's settings: the preferences document and
    // the tools' presets; false when either could not be written.
    bool SaveUserSettings();
    DoubleRect CanvasBounds() const;

    std::shared_ptr<platform::QtDispatcher> dispatcher_;
    std::unique_ptr<platform::ShutdownSignals> signals_;
    std::unique_ptr<platform::LoginManagerShutdown> loginManager_;
    ShellState shell_;
    // The desktop's notifications, falling back to shell_'s strip.
    std::shared_ptr<platform::ToastPoster> toasts_;
    // The journals' notices (save failures, archive results) through toasts_.
    std::shared_ptr<ShellNotices> notices_;
    // The window's dial (Alt with the wheel, the dial keys, the on-screen dial
    // and evdev dials) to the renderer's dial handlers; its window pieces
    // (the QML's "dial"), kept past the QML that binds to them.
    platform::PlatformDialController dial_;
    std::unique_ptr<DialBridge> dialBridge_;
    std::unique_ptr<QQmlApplicationEngine> qml_;
    // The window's content, made by its runtime class name; outlives the window's tree.
    std::unique_ptr<MainPage> mainPage_;
    // Only when TAMBORELLE_TEST_POPUP_PAGE names a page's QML: shown in the
    // layers editor's host (the end-to-end tests' page).
    std::unique_ptr<markup::PageBase> testPopupPage_;
    // The layers editor, made by name and owned by its host (the spoken
    // commands reach it).
    pages::LayersEditorPopup* layersEditor_ = nullptr;
    // Made right after the viewer; published for the engine's threads.
    std::shared_ptr<JournalViewerGopher> gopher_;
    // Only when TAMBORELLE_SAMPLE_PAGE asks for the sample page.
    std::unique_ptr<SamplePageHost> samplePage_;
    QQuickWindow* window_ = nullptr;
    // The window's last geometry while it was neither full screen nor maximised.
    QRect normalGeometry_;
    platform::QtCanvasItem* canvas_ = nullptr;
    std::shared_ptr<TamborelleRenderer> renderer_;
    std::shared_ptr<JournalViewer> viewer_;
    // The viewer's preferences document, with the tool state's section.
    std::shared_ptr<UserPreferencesLink> preferences_;
    std::unique_ptr<platform::WheelDialFilter> wheelDial_;
    std::unique_ptr<platform::QtDialSources> dialSources_;
    std::unique_ptr<platform::QtPointerAdapter> pointerInput_;
    // The window's key presses to the viewer's shortcuts.
    std::unique_ptr<ShortcutKeyFilter> shortcutKeys_;
    // Scripted pen input, only when TAMBORELLE_TEST_INPUT names a socket.
    std::unique_ptr<TestInputSocket> testInput_;
    // The tools and their presets, installed once the device is ready.
    std::unique_ptr<StartupContent> startup_;
    std::shared_ptr<SplashScreenDismissal> splash_;
    // How far the start-up got, and the thread that says so while no frame shows.
    std::shared_ptr<StartupMilestones> startupMilestones_;
    std::unique_ptr<StartupWatch> startupWatch_;
    LimitedGpuCheck limitedGpu_{LocalSettingsPath()};
    // Only when TAMBORELLE_FRAME_BENCH asks for the frame-time bench.
    std::optional<WindowFrameBenchRequest> frameBenchRequest_;
    std::shared_ptr<WindowFrameBench> frameBench_;
    std::unique_ptr<platform::PowerSupplyMonitor> power_;
    // The last visibility handed to OnVisibilityChanged.
    bool windowVisible_ = false;
    // The last full-screen state the window system reported.
    bool fullScreen_ = false;
    bool quitting_ = false;
    // A save runs: a save asked meanwhile is not started again, and a quit
    // asked meanwhile (a second signal) happens once it ended.
    bool saving_ = false;
    std::optional<int> quitAfterSave_;
    // What the last SaveAll could not save, and whether the question is up.
    QStringList saveFailures_;
    bool failedSaveAsked_ = false;
    // Files opened before the engine existed.
    std::vector<platform::StorageFile> pendingFileActivation_;
    bool engineFailed_ = false;
    std::unique_ptr<ShareWindow> shareWindow_;
    std::unique_ptr<platform::ApplicationService> busService_;
};

// A share that started the program: only the share page, no engine; on Share
// the file is copied into the import folder ("FilesToImport" of the local
// folder unless given). The exit code: 0 when the share completed.
int RunColdShare(const std::vector<platform::StorageFile>& items,
                 const std::filesystem::path& importFolder = {});

// The process entry: runs the application; the exit code.
int RunApplication(int argc, char** argv);

}  // namespace tamborelle
