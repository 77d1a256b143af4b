// The shortcut target over the journal viewer, and the window's key filter.
#include "app/ViewerShortcuts.h"

#include <QEvent>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>

#include <mutex>

#include "app/MainPage.h"
#include "core/system/AppLaunchState.h"
#include "core/system/KeyState.h"
#include "engine/JournalViewer.h"
#include "gpu/GPUResources.h"
#include "icons/JournalViewerMaterialsLink.h"
#include "journal/Journal.h"
#include "modes/transform/TransformTool.h"
#include "overlays/CustomAppBar.h"
#include "paint/ToolType.h"
#include "platform/input/qt/QtKeyAdapter.h"
#include "tools/ImageTool.h"
#include "tools/ToolStateBroker.h"
#include "view/CanvasView.h"
#include "view/JournalNavigatorView.h"

namespace tamborelle {

bool ViewerShortcuts::JournalsPending() {
    return !viewer_->AreJournalsReady();
}
bool ViewerShortcuts::IsToolBusy() {
    return viewer_->IsToolBusy();
}
void ViewerShortcuts::StopViewAnimations() {
    viewer_->StopViewAnimations(true);
}
// This asks whether the viewer has a current page. Whether a MainPage object exists is a separate
// question, which the help and menu calls put for themselves and answer by doing nothing when
// there is none.
bool ViewerShortcuts::HasMainPage() {
    return viewer_->CurrentPage() != nullptr;
}
void ViewerShortcuts::ShowHelpPopup() {
    if (MainPage* page = MainPage::Current()) {
        page->ShowHelpPopup(true);
    }
}
void ViewerShortcuts::ToggleFullScreen() {
    viewer_->ToggleFullScreen();
}
void ViewerShortcuts::ShowMainMenu() {
    if (MainPage* page = MainPage::Current()) {
        page->ShowMainMenu();
    }
}
// The enum crosses to the shortcut code as a bare number, so reordering the view modes would
// change what that code sees.
int ViewerShortcuts::ViewMode() {
    return static_cast<int>(viewer_->CurrentViewMode());
}
bool ViewerShortcuts::CanEditCurrentPage() {
    // The order matters: the editable test is reached only when both a journal and a page exist.
    return viewer_->CurrentJournal() != nullptr && viewer_->CurrentPage() != nullptr &&
           viewer_->IsCurrentPageEditable();
}
// An empty result means there is no journal or page to ask, which differs from a blend mode of 0.
// The local shared pointers keep both objects alive through the calls.
std::optional<std::uint32_t> ViewerShortcuts::CurrentLayerBlendMode() {
    const std::shared_ptr<Journal> journal = viewer_->CurrentJournal();
    const std::shared_ptr<TamborelleDocument> page = viewer_->CurrentPage();
    if (!journal || !page) {
        return std::nullopt;
    }
    // A page still at work after the wait answers for layer 0.
    return journal->GetLayerBlendMode(static_cast<std::uint64_t>(journal->GetCurrentLayerId(page)), page);
}
void ViewerShortcuts::SetCurrentLayerBlendMode(std::uint32_t mode) {
    const std::shared_ptr<Journal> journal = viewer_->CurrentJournal();
    const std::shared_ptr<TamborelleDocument> page = viewer_->CurrentPage();
    if (!journal || !page) {
        return;
    }
    // The layer id is read at the moment of the change, so the mode goes to the layer current now.
    // The redraw is asked for only after the mode is set.
    journal->SetLayerBlendMode(static_cast<std::uint64_t>(journal->GetCurrentLayerId(page)), mode, page);
    viewer_->RequestRedraw();
}
void ViewerShortcuts::ClearCurrentLayer() {
    viewer_->ClearCurrentLayer();
}
void ViewerShortcuts::RequestRedraw() {
    viewer_->RequestRedraw();
}
void ViewerShortcuts::ToggleMirrorView() {
    viewer_->ToggleMirrorView();
}
bool ViewerShortcuts::IsStencilVisible() {
    return viewer_->IsStencilVisible();
}
void ViewerShortcuts::SetStencilShape(std::int32_t shape) {
    viewer_->SetStencilShape(shape);
}
bool ViewerShortcuts::ToggleStencilVisibility() {
    return viewer_->ToggleStencilVisibility();
}
void ViewerShortcuts::ToggleStencilGestures() {
    // Stencil gestures are switched through the stencil's lock; there is no separate gesture flag
    // at this level.
    viewer_->ToggleStencilLock();
}
void ViewerShortcuts::CentreStencil() {
    viewer_->CentreStencil();
}
bool ViewerShortcuts::IsUserGridVisible() {
    return viewer_->IsUserGridVisible();
}
void ViewerShortcuts::SetUserGridVisible(bool visible) {
    viewer_->SetUserGridVisible(visible);
}
bool ViewerShortcuts::IsSymmetryVisible() {
    // Both must hold: symmetry that is on with its axes hidden counts as not visible.
    return viewer_->IsSymmetryOn() && viewer_->SymmetryAxesShown();
}
void ViewerShortcuts::ToggleSymmetryFlag() {
    // The flag meant here is the symmetry clip, not the on state or the axes that
    // IsSymmetryVisible reads.
    viewer_->ToggleSymmetryClip();
}
void ViewerShortcuts::ShowSymmetryOverlay(bool visible) {
    viewer_->ShowSymmetryOverlay(visible);
}
void ViewerShortcuts::RefreshSymmetryControls() {
    viewer_->RefreshSymmetryOverlays();
}
void ViewerShortcuts::ToggleSymmetryGestures() {
    viewer_->ToggleSymmetryGestures();
}
void ViewerShortcuts::CentreSymmetry() {
    viewer_->CentreSymmetry();
}
bool ViewerShortcuts::IsFrisketVisible() {
    return viewer_->IsFrisketVisible();
}
void ViewerShortcuts::SetFrisketShape(std::int32_t shape) {
    viewer_->SetFrisketShape(shape);
}
void ViewerShortcuts::ToggleFrisketVisibility() {
    viewer_->ToggleFrisketVisibility();
}
void ViewerShortcuts::ToggleFrisketGestures() {
    viewer_->ToggleFrisketEditing();
}
void ViewerShortcuts::CentreFrisket() {
    viewer_->CentreFrisket();
}
void ViewerShortcuts::ShowFrisketSettings() {
    viewer_->ShowFrisketSettings();
}
std::int32_t ViewerShortcuts::GetFrisketClippingMode() {
    return viewer_->GetFrisketClippingMode();
}
void ViewerShortcuts::SetFrisketClippingMode(std::int32_t mode) {
    viewer_->SetFrisketClippingMode(mode);
}
void ViewerShortcuts::FitToScreen() {
    if (const std::shared_ptr<CanvasView> view = viewer_->MainCanvasView()) {
        // The view is fitted with the GPU mutex held until the end of this block. PostUserZoom
        // below makes its call without it.
        std::lock_guard gpu(viewer_->Hub()->Device().GPUMutex());
        view->FitToScreen();
    }
}
void ViewerShortcuts::PostUserZoom(double zoom) {
    if (const std::shared_ptr<CanvasView> view = viewer_->MainCanvasView()) {
        view->PostUserZoom(static_cast<float>(zoom));
    }
}
namespace {

// Gives null both when there is no app bar and when the overlay is of another class. The pointer
// does not own the bar, so callers look it up afresh for each call and do not store it.
CustomAppBar* AppBarOf(const JournalViewer& viewer) {
    return dynamic_cast<CustomAppBar*>(viewer.OverlayOf(ViewerOverlayKind::AppBar).get());
}

}  // namespace

// False means the key was not taken, which is also the answer when there is no navigator.
bool ViewerShortcuts::NavigatorHandleKey(const AcceleratorKeyRecord& key) {
    const std::shared_ptr<JournalNavigatorView> navigator = viewer_->Navigator();
    if (!navigator) {
        return false;
    }
    // The navigator gets only two facts about modifiers: none held, or Shift alone. Control with
    // an arrow arrives with both false, so it cannot be told from Alt with the same arrow.
    NavigatorKey navigatorKey;
    navigatorKey.virtualKey = static_cast<int>(key.virtualKey);
    navigatorKey.noModifier = key.NoModifier();
    navigatorKey.shiftAlone = key.ShiftOnly();
    return navigator->HandleKeyDown(navigatorKey);
}

bool ViewerShortcuts::HasAppBar() {
    return AppBarOf(*viewer_) != nullptr;
}
bool ViewerShortcuts::IsAppBarVisible() {
    const CustomAppBar* bar = AppBarOf(*viewer_);
    return bar != nullptr && bar->Visible();
}
// The popup asked about is the stroke preview; nothing else of the bar is counted.
bool ViewerShortcuts::AppBarHasPopup() {
    const CustomAppBar* bar = AppBarOf(*viewer_);
    return bar != nullptr && bar->HasStrokePreviewUp();
}
bool ViewerShortcuts::AppBarHandleKey(const AcceleratorKeyRecord& key) {
    CustomAppBar* bar = AppBarOf(*viewer_);
    return bar != nullptr && bar->HandleKey(key);
}
void ViewerShortcuts::ShowPageTurning() {
    // In page editing the navigator returns to the pages view.
    if (const std::shared_ptr<JournalNavigatorView> navigator = viewer_->Navigator()) {
        navigator->ShowPageTurning(true);
    }
}
void ViewerShortcuts::HideChrome() {
    viewer_->HideChrome();
}

void ViewerShortcuts::SelectBucketTool() {
    // Forced and notified: the tool state then tells the viewer of the change.
    viewer_->Tools().SetCurrentTool(ToolPosition::kBucket, true, true);
}
bool ViewerShortcuts::IsTransformToolCurrent() {
    return viewer_->Tools().CurrentPosition() == ToolPosition::kTransform;
}
bool ViewerShortcuts::TransformOverlayHandleKey(const AcceleratorKeyRecord& key) {
    // The tool is found by its position, whether or not it is the current one;
    // IsTransformToolCurrent answers that separately. A missing tool, or one of another class,
    // leaves the key untaken.
    const auto tool =
        std::dynamic_pointer_cast<TransformTool>(viewer_->Tools().ToolAt(ToolPosition::kTransform));
    return tool && tool->HandleKey(key);
}
void ViewerShortcuts::SelectTransformTool() {
    // The tool is selected before the overlay is toggled. Calling this again selects the same tool
    // but toggles the overlay once more.
    viewer_->Tools().SetCurrentTool(ToolPosition::kTransform, true, true);
    viewer_->ToggleTransformOverlay();
}
void ViewerShortcuts::SaveCurrentPage() {
    {
        // The current tool's work is ended; a current transform tool gives
        // way to the last paint tool.
        std::lock_guard gpu(viewer_->Hub()->Device().GPUMutex());
        // The braces around this step release the mutex before the save starts. Widening them over
        // the save would make it wait for threads that are themselves waiting for the mutex.
        viewer_->Tools().CancelCurrentTool();
    }
    // The save takes the locks it needs itself (not under the GPU mutex: its
    // read-backs wait for work that takes that mutex on other threads).
    const bool lowMemory = viewer_->Hub()->Capabilities().SystemMemory() <= Journal::kLowMemoryBytes;
    viewer_->SaveCurrentPageState(lowMemory, false);
}
void ViewerShortcuts::SelectAll() {
    viewer_->SelectAll();
}
void ViewerShortcuts::Deselect() {
    viewer_->Deselect();
}
bool ViewerShortcuts::IsSelectionControlsOpen() {
    return viewer_->IsSelectionControlsPopupOpen();
}
void ViewerShortcuts::CloseIdleSelectionControls() {
    // Only idle controls are closed; a popup in use stays open, and with no shell there is nothing
    // to do.
    if (const auto& shell = viewer_->Shell(); shell && shell->SelectionControlsAreIdle()) {
        shell->CloseSelectionControlsPopup();
    }
}
void ViewerShortcuts::InvertSelection() {
    viewer_->InvertSelection();
}
bool ViewerShortcuts::CopyPageToClipboard() {
    return viewer_->CopyPageToClipboard(true);
}
void ViewerShortcuts::PasteFromClipboard() {
    viewer_->PasteClipboardImage();
}
void ViewerShortcuts::ToggleXRayVision() {
    viewer_->ToggleXRayVision();
}

void ViewerShortcuts::ShowLayersEditor() {
    viewer_->ShowLayersEditor();
}
void ViewerShortcuts::ToggleColorPicker() {
    // The link is a temporary made for this one call, so the key takes the same path as the
    // materials' own toggle.
    JournalViewerMaterialsLink(*viewer_).ToggleColorPicker();
}
void ViewerShortcuts::ToggleColorSwatchPopup() {
    viewer_->ToggleColorSwatchPopup();
}
bool ViewerShortcuts::CanUndo() {
    return viewer_->CanUndo();
}
bool ViewerShortcuts::CanRedo() {
    return viewer_->CanRedo();
}
void ViewerShortcuts::Undo() {
    viewer_->Undo();
}
void ViewerShortcuts::Redo() {
    viewer_->Redo();
}
void ViewerShortcuts::MarkCurrentJournalModified() {
    viewer_->MarkCurrentJournalModified();
}

// Decides who gets a key while popups may be open. Handled means it is used up, Unhandled that the
// engine must not see it though the window still may, and ToEngine that no popup stands in the
// way. The checks run in a fixed order, and closing the layers editor comes before the popup tests
// so that they see the state after it.
PopupKeyRoute RoutePopupKey(MainPage& page, const AcceleratorKeyRecord& key) {
    // With no popup open, Escape is not used up here and goes through the tests below like any
    // other key.
    if (key.virtualKey == platform::VirtualKey::kEscape && page.IsAnyPopupOpen()) {
        page.CloseAllPopups();
        return PopupKeyRoute::Handled;
    }
    // Shift is not tested, so Ctrl+Z and Ctrl+Shift+Z both count, while Ctrl+Alt+Z does not.
    const bool undoOrRedo = key.virtualKey == platform::VirtualKey::Letter('Z') && key.control && !key.alt;
    if (undoOrRedo && page.HostState(Host::LayersEditor).isOpen()) {
        // The editor's rows would go on showing the layers as they were: it
        // closes, as for the spoken undo, the canvas takes the focus from
        // whatever box of the editor held it, and the key goes on.
        page.HostState(Host::LayersEditor).setIsOpen(false);
        // The focus has to leave the editor's box: the key filter keeps keys from the engine while
        // a text box has the focus, so the undo would otherwise stop there.
        page.FocusOnCanvas();
    }
    // The popup is given the key here, yet the answer is Unhandled: the engine is skipped and the
    // event still travels on to the window.
    if (page.IsKeyPopupOpen()) {
        page.RouteKeyToPopups(key);
        return PopupKeyRoute::Unhandled;
    }
    // Another kind of popup is not sent the key, but it still holds the shortcuts back.
    return page.IsOtherPopupOpen() ? PopupKeyRoute::Unhandled : PopupKeyRoute::ToEngine;
}

// Keys act only when no cold share launch is flagged and the GPU is marked ready. The filter asks
// again at each press, so shortcuts begin to work as soon as both hold.
bool KeysMayAct() {
    const AppLaunchState& state = AppLaunchState::Instance();
    return state.ColdShareLaunch.load() == 0 && state.GPUReady.load() != 0;
}

// Returns true when the key is used up. The page may be null, and then the popup routing is
// skipped and the key goes straight to the engine.
bool DispatchKeyStroke(MainPage* page, const KeyStroke& key, const std::function<void()>& toggleFullScreen,
                       const std::function<bool(const KeyStroke&)>& engine) {
    // F11 is taken before the popup routing, so it works with a popup open or a text box focused.
    // The page's interface is hidden before the window changes.
    if (key.virtualKey == platform::VirtualKey::Function(11)) {
        if (page != nullptr) {
            page->HideXAMLUI();
        }
        toggleFullScreen();
        return true;
    }
    if (page != nullptr) {
        switch (RoutePopupKey(*page, key)) {
            case PopupKeyRoute::Handled:
                return true;
            case PopupKeyRoute::Unhandled:
                return false;
            case PopupKeyRoute::ToEngine:
                break;
        }
    }
    return engine(key);
}

// The members are set before the filter is installed, because eventFilter compares the watched
// object with window_.
ShortcutKeyFilter::ShortcutKeyFilter(QWindow& window, std::shared_ptr<JournalViewer> viewer)
    : window_(&window), shortcuts_(std::move(viewer)) {
    window.installEventFilter(this);
}

ShortcutKeyFilter::~ShortcutKeyFilter() {
    // The space state is kept outside this object. Clearing it here stops the key from counting as
    // held if the filter goes away while it is down.
    SetSpaceKeyDown(false);
    // The window may already be gone, so the pointer is tested before use.
    if (window_) {
        window_->removeEventFilter(this);
    }
}

// True stops the event here; false lets it go on to the window. Space is tracked first and never
// stops an event, so its state stays right even while a dialog or a text box has the keys.
bool ShortcutKeyFilter::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_) {
        const auto type = event->type();
        if ((type == QEvent::KeyPress || type == QEvent::KeyRelease) &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space &&
            !static_cast<QKeyEvent*>(event)->isAutoRepeat()) {
            // Auto-repeat events are left out above because a held key can send repeated release
            // and press pairs, which would make the state flicker while the key is still down.
            SetSpaceKeyDown(type == QEvent::KeyPress);
        } else if (type == QEvent::FocusOut) {
            // The release may go to another window: the key counts as up.
            SetSpaceKeyDown(false);
        }
    }
    if (watched == window_ && event->type() == QEvent::KeyPress) {
        if (MainPage* page = MainPage::Current(); page != nullptr && page->Dialogs().Modal()) {
            // An open modal dialog takes the keys (Enter, Escape, Tab); the engine gets none.
            return QObject::eventFilter(watched, event);
        }
        const auto* pressed = static_cast<QKeyEvent*>(event);
        std::optional<KeyStroke> accepted = platform::KeyStrokeFromQt(*pressed);
        // Return is no shortcut, but it ends an open transform, keeping its placement.
        if (!accepted && (pressed->key() == Qt::Key_Return || pressed->key() == Qt::Key_Enter) &&
            (pressed->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
            shortcuts_.IsTransformToolCurrent()) {
            // The keypad's Enter carries the keypad modifier, so that one is masked out and both
            // Enter keys count. With Control or Shift held, or with another tool current, the key
            // stays no shortcut.
            accepted = platform::AcceleratorKeyFromQt(*pressed);
        }
        // Before the program is ready every key passes to the window untouched, F11 included.
        if (!accepted || !KeysMayAct()) {
            return QObject::eventFilter(watched, event);
        }
        // For a window that is not a Qt Quick one this is null; the test below then finds no
        // focused item and the shortcuts go through.
        const auto* quick = qobject_cast<QQuickWindow*>(window_.data());
        // Typing into a page's text or number box is the box's, not a shortcut;
        // an open popup menu takes its keys (arrows, Return, Escape).
        auto focusKeepsKey = [quick] {
            // Classes are matched by name, which covers derived classes as well and needs none of
            // Qt Quick's private headers.
            const QQuickItem* focus = quick != nullptr ? quick->activeFocusItem() : nullptr;
            if (focus != nullptr && focus->inherits("QQuickTextInput")) {
                return true;
            }
            // The focus can lie deep inside a popup, so the item and its parents are checked up to
            // the root.
            for (const QQuickItem* item = focus; item != nullptr; item = item->parentItem()) {
                if (item->inherits("QQuickPopupItem")) {
                    return true;
                }
            }
            return false;
        };
        // The focus test sits inside the engine callback, so it runs after the popup routing:
        // typing B in a number box returns false here and the letter reaches the box. Capturing
        // the test by reference is enough, since the callback is used only during this call.
        const bool handled = DispatchKeyStroke(
            MainPage::Current(), *accepted, [this] { shortcuts_.ToggleFullScreen(); },
            [this, &focusKeepsKey](const KeyStroke& key) {
                return !focusKeepsKey() && HandleAcceleratorKey(key, shortcuts_);
            });
        // An unhandled key falls through to the base filter, and the window's own items receive
        // it.
        if (handled) {
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace tamborelle
