// The window's key presses as the viewer's keyboard shortcuts: the shortcut
// target over the journal viewer. The commands the viewer has are forwarded
// (the main view's fit and 100 % zoom, the page save, the current layer's
// blend mode, the mask shape's and the stencil's keys); those it does not have yet (the navigator's keys,
// the app bar, the symmetry controls, the tonal filter key, the clipboard)
// answer "nothing there", so their keys fall through unhandled, and a cut
// clears nothing since nothing was copied. The whole-selection commands
// (select all, deselect, invert) are the viewer's, and the bucket key makes the
// bucket the current tool; Control+T the transform tool, whose keys go to it while
// it is current. The space key held down is reported to the
// tool state, which then gives contacts to the pan (or, with Control or Alt, the zoom) tool.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWindow>
#include <functional>
#include <memory>

#include "engine/KeyboardShortcuts.h"

namespace tamborelle {

class JournalViewer;

class ViewerShortcuts final : public KeyboardShortcutTarget {
  public:
    explicit ViewerShortcuts(std::shared_ptr<JournalViewer> viewer) : viewer_(std::move(viewer)) {}

    bool JournalsPending() override;
    bool IsToolBusy() override;
    void StopViewAnimations() override;
    bool HasMainPage() override;
    // F1: the main page's help popup.
    void ShowHelpPopup() override;
    // F11: the viewer's full-screen toggle (the one the editing bar's icon and
    // the spoken command use).
    void ToggleFullScreen() override;
    // The Menu key: the main page's main menu (nothing without the page).
    void ShowMainMenu() override;
    int ViewMode() override;
    // The journals and pages views' keys (Tab, Shift+Tab, Escape, F8).
    bool NavigatorHandleKey(const AcceleratorKeyRecord& key) override;
    bool CanEditCurrentPage() override;
    bool IsTransformToolCurrent() override;
    // The arrows, Alt and Control arrows and the digits of an open transform.
    bool TransformOverlayHandleKey(const AcceleratorKeyRecord& key) override;
    bool IsStencilVisible() override;
    bool IsFrisketVisible() override;

    std::optional<std::uint32_t> CurrentLayerBlendMode() override;
    void SetCurrentLayerBlendMode(std::uint32_t mode) override;
    void ClearCurrentLayer() override;
    void RequestRedraw() override;

    bool EditingBarHandleKey(const AcceleratorKeyRecord&) override { return false; }
    bool HasAppBar() override;
    bool IsAppBarVisible() override;
    // The stroke preview is up: Tab, the digits and Escape go to it.
    bool AppBarHasPopup() override;
    bool DismissDialRings() override;
    bool AppBarHandleKey(const AcceleratorKeyRecord& key) override;
    void ShowPageTurning() override;
    void HideChrome() override;

    void FitToScreen() override;
    void PostUserZoom(double zoom) override;
    void ToggleTonalViewFilter() override {}
    // Alt+X: the x-ray view of the layers above the current one.
    void ToggleXRayVision() override;
    void ToggleMirrorView() override;
    void RefreshViewFilters() override {}

    bool IsSelectionControlsOpen() override;
    void SelectAll() override;
    void Deselect() override;
    void CloseIdleSelectionControls() override;
    void InvertSelection() override;
    bool CopyPageToClipboard() override;
    void PasteFromClipboard() override;

    void SelectBucketTool() override;
    // Control+T: the transform tool (again while it is current: commits and leaves it).
    void SelectTransformTool() override;
    void SaveCurrentPage() override;
    void ShowLayersEditor() override;
    void ToggleColorPicker() override;
    void ToggleColorSwatchPopup() override;

    bool CanUndo() override;
    bool CanRedo() override;
    void Undo() override;
    void Redo() override;
    void MarkCurrentJournalModified() override;

    bool IsUserGridVisible() override;
    void SetUserGridVisible(bool visible) override;
    void SetStencilShape(std::int32_t shape) override;
    void SetFrisketShape(std::int32_t shape) override;
    void RefreshStencilControls() override {}
    void RefreshFrisketControls() override {}
    bool ToggleStencilVisibility() override;
    void ToggleStencilGestures() override;
    void CentreStencil() override;
    void ToggleFrisketVisibility() override;
    void ToggleFrisketGestures() override;
    void CentreFrisket() override;
    void ShowFrisketSettings() override;
    std::int32_t GetFrisketClippingMode() override;
    void SetFrisketClippingMode(std::int32_t mode) override;
    bool IsSymmetryVisible() override;
    void ShowSymmetryOverlay(bool visible) override;
    void RefreshSymmetryControls() override;
    void ToggleSymmetryGestures() override;
    void CentreSymmetry() override;
    // Ctrl+Alt+Y: the page's first symmetry flag, the clipping to the stroke's sector.
    void ToggleSymmetryFlag() override;

  private:
    std::shared_ptr<JournalViewer> viewer_;
};

class MainPage;

// What the window's key handling does with a key while the main page's popups
// are open: Escape with any open closes them all (handled); Ctrl+Z and
// Ctrl+Shift+Z close the layers editor first and go on, and with the layer
// information the only popup open they are the engine's (the popup stays);
// with a popup that takes keys open the key goes to it (left unhandled); with
// any other popup open nothing happens (unhandled); otherwise the engine's
// shortcuts have it.
enum class PopupKeyRoute { Handled, Unhandled, ToEngine };
PopupKeyRoute RoutePopupKey(MainPage& page, const AcceleratorKeyRecord& key);

// One accepted key press as the window's key handling passes it on.
using KeyStroke = platform::AcceleratorKeyRecord;

// Whether the window's keys may act at all: not in a cold share launch, and
// only once the start-up shaders are loaded (before that every key is left
// to the window system).
bool KeysMayAct();

// The window's key dispatch, first match wins: F11 closes the transient popups
// (HideXAMLUI) and toggles full screen; then the popups' routing
// (RoutePopupKey); then the engine's shortcuts. True when the key is handled.
// Without a main page only F11 and the engine act.
bool DispatchKeyStroke(MainPage* page, const KeyStroke& key, const std::function<void()>& toggleFullScreen,
                       const std::function<bool(const KeyStroke&)>& engine);

// Hands the key presses of a window to the shortcuts (an event filter on the
// window); a handled key is consumed. The space key's presses and releases (not
// its repeats) set the held-space state, which a lost focus clears.
class ShortcutKeyFilter final : public QObject {
  public:
    ShortcutKeyFilter(QWindow& window, std::shared_ptr<JournalViewer> viewer);
    ~ShortcutKeyFilter() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QPointer<QWindow> window_;
    ViewerShortcuts shortcuts_;
};

}  // namespace tamborelle
