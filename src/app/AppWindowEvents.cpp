// The application's handlers of the window's and the system's events: the
// window shown or hidden, activated, the clipboard changed, the power supply,
// a share asked for, the machine going to sleep and waking; the main page's
// timers.
#include <QClipboard>
#include <QGuiApplication>
#include <QQuickWindow>
#include <cstdio>

#include "app/App.h"
#include "app/JournalViewerGopher.h"
#include "app/MainPage.h"
#include "app/bridges/FileBridges.h"
#include "core/system/AppLaunchState.h"
#include "engine/JournalViewer.h"
#include "engine/TamborelleRenderer.h"
#include "platform/app/PowerSupplyMonitor.h"
#include "platform/input/qt/QtHandPreference.h"
#include "platform/quick/LoginManagerShutdown.h"

namespace tamborelle {

void App::ConnectWindowEvents() {
    connect(window_, &QWindow::visibilityChanged, this, &App::UpdateWindowVisible);
    connect(window_, &QWindow::activeChanged, this, [this] { OnWindowActivated(window_->isActive()); });
    // Qt tells of a change only while the window has the focus on some desktops
    // (Wayland): the activation check below covers the rest.
    if (QClipboard* clipboard = QGuiApplication::clipboard()) {
        connect(clipboard, &QClipboard::dataChanged, this, &App::OnClipboardContentChanged);
    }
    power_ = std::make_unique<platform::PowerSupplyMonitor>(
        [this](bool onBattery) { OnPowerSupplyStatusChanged(onBattery); });
}

void App::UpdateWindowVisible() {
    if (window_ == nullptr) {
        return;
    }
    const QWindow::Visibility visibility = window_->visibility();
    const bool visible =
        visibility != QWindow::Hidden && visibility != QWindow::Minimized && window_->isExposed();
    if (visible != windowVisible_) {
        windowVisible_ = visible;
        OnVisibilityChanged(visible);
    }
}

void App::OnVisibilityChanged(bool visible) {
    AppLaunchState::Instance().WindowVisible.store(visible ? 1 : 0);
    if (!visible) {
        // The loop goes on (it sleeps while nothing changes); the periodic work waits.
        if (mainPage_) {
            mainPage_->StopTimers();
        }
        std::fprintf(stderr, "tamborelle: the window is hidden\n");
        return;
    }
    if (renderer_ && !quitting_ && !saving_ && !shell_.InsufficientHardware()) {
        // Once: a loop that runs is not started again (a save stopped it, or it never ran).
        if (!renderer_->LoopRunning()) {
            renderer_->StartRenderLoop();
        }
        // What the window system dropped while the window was away is drawn again.
        renderer_->RequestRedraw();
    }
    if (mainPage_ && !quitting_ && !saving_) {
        mainPage_->StartTimers();
    }
    std::fprintf(stderr, "tamborelle: the window is shown\n");
}

void App::OnWindowActivated(bool active) {
    AppLaunchState& state = AppLaunchState::Instance();
    state.WindowActive.store(active ? 1 : 0);
    if (!active) {
        if (renderer_) {
            renderer_->RequestRedraw();
        }
        if (mainPage_) {
            mainPage_->RecenterSelectionControlsPopup();
        }
        return;
    }
    if (mainPage_) {
        mainPage_->RepositionColorSwatchPopup();
    }
    // The user may have changed the desktop's hand preference while away.
    if (state.ColdShareLaunch.load() == 0 && gopher_ && viewer_) {
        const bool before = viewer_->LeftHanded();
        gopher_->SetLeftHandedPreference(platform::DesktopLeftHanded());
        RefreshHandPreference();
        if (viewer_->LeftHanded() != before) {
            std::fprintf(stderr, "tamborelle: the hand preference is now %s\n",
                         viewer_->LeftHanded() ? "left" : "right");
        }
    }
    if (state.ClipboardCheckPending.exchange(0) != 0) {
        CheckClipboardContent();
    }
}

void App::OnClipboardContentChanged() {
    if (AppLaunchState::Instance().ColdShareLaunch.load() == 0) {
        CheckClipboardContent();
    }
}

void App::CheckClipboardContent() {
    AppLaunchState& state = AppLaunchState::Instance();
    if (state.WindowActive.load() == 0) {
        // Once, at the next activation.
        state.ClipboardCheckPending.store(1);
        return;
    }
    if (state.GPUReady.load() != 0 && viewer_) {
        viewer_->StartClipboardCheck();
    }
}

void App::OnPowerSupplyStatusChanged(bool onBattery) {
    if (mainPage_) {
        mainPage_->OnPowerSupplyStatusChanged(onBattery);
    }
}

void App::OnDataRequested() {
    const AppLaunchState& state = AppLaunchState::Instance();
    if (state.ColdShareLaunch.load() != 0 || state.GPUReady.load() == 0) {
        return;
    }
    if (const std::shared_ptr<JournalViewerGopher> gopher = GetJournalViewerGopher()) {
        gopher->HandleShareDataRequested();
    }
}

void App::OnSuspending() {
    if (quitting_) {
        return;
    }
    if (mainPage_) {
        mainPage_->StopTimers();
    }
    if (viewer_ && AppLaunchState::Instance().ColdShareLaunch.load() == 0) {
        // Always saved, whether or not the login manager waits for us.
        if (!SaveAll()) {
            std::fprintf(stderr, "tamborelle: before the sleep not everything could be saved\n");
        }
    } else if (renderer_) {
        renderer_->StopRenderLoop();
    }
    if (renderer_ && !shell_.InsufficientHardware()) {
        renderer_->Trim();
    }
    std::fprintf(stderr, "tamborelle: saved for the sleep\n");
    if (quitAfterSave_) {
        SaveAllAndQuit(*quitAfterSave_);
    }
}

void App::OnResuming() {
    if (quitting_) {
        return;
    }
    if (renderer_) {
        renderer_->RequestRedraw();
    }
    if (mainPage_) {
        mainPage_->RecenterSelectionControlsPopup();
    }
    // The window stays shown through a sleep: no visibility change restarts the loop.
    ContinueAfterSave();
    std::fprintf(stderr, "tamborelle: woken\n");
}

void App::ContinueAfterSave() {
    if (quitAfterSave_) {
        SaveAllAndQuit(*quitAfterSave_);
        return;
    }
    if (quitting_ || !windowVisible_) {
        return;
    }
    if (renderer_ && !shell_.InsufficientHardware() && !renderer_->LoopRunning()) {
        renderer_->StartRenderLoop();
    }
    if (mainPage_) {
        mainPage_->StartTimers();
    }
}

void App::StartInterfaceTimers() {
    if (!mainPage_) {
        return;
    }
    InterfaceTimerTicks ticks;
    ticks.toolTip = [this] {
        if (viewer_ && !quitting_) {
            viewer_->TickToolTip();
        }
    };
    ticks.autosave = [this] {
        if (renderer_ && !quitting_) {
            renderer_->OnSaveTimerTick();
        }
    };
    ticks.housekeeping = [this] {
        shell_.DrainDialogRequests();
        if (renderer_ && !quitting_) {
            renderer_->OnTimerTick();
        }
    };
    mainPage_->StartInterfaceTimers(std::make_shared<QtInterfaceTimerClock>(), std::move(ticks));
}

}  // namespace tamborelle
