// The one door through which engine code on any thread asks the interface for
// something: a popup of the main page, a dialog, the cursor, the focus. Each
// member's action runs on the interface thread: at once when called there
// (it has happened when the member returns), otherwise posted to the
// interface dispatcher at high priority with a strong reference to the Gopher
// and copies of every argument; the caller never waits. Posts from one thread
// run in the order posted.
//
// The Gopher holds the viewer, the renderer and the hub; it reaches the main
// page only through MainPage::Current(). One per process: published once
// (SetJournalViewerGopher) right after the viewer is made; every user copies
// the published pointer for the call and does nothing when it is empty.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/JournalViewerServices.h"

namespace tamborelle {

class ImageTool;
class Journal;
class JournalViewer;
class TamborelleRenderer;
struct DeleteTarget;
class GPUResources;

namespace platform {
class Dispatcher;
}

class JournalViewerGopher final : public std::enable_shared_from_this<JournalViewerGopher>,
                                  public ViewerShellLink {
  public:
    // fullScreen: the window's state at creation. dispatcher: where posted
    // actions go (the interface dispatcher).
    static std::shared_ptr<JournalViewerGopher> Create(std::shared_ptr<JournalViewer> viewer,
                                                       std::shared_ptr<TamborelleRenderer> renderer,
                                                       std::shared_ptr<GPUResources> gpu,
                                                       std::shared_ptr<platform::Dispatcher> dispatcher,
                                                       bool fullScreen);

    const std::shared_ptr<JournalViewer>& Viewer() const { return viewer_; }
    const std::shared_ptr<GPUResources>& Resources() const { return gpu_; }
    bool IsInterfaceThread() const;

    // ---- Popups of the main page ----
    void ShowBaseBrushEditorPopup(float x, float y, bool flag);
    void HideBaseBrushEditorPopup();
    // An open brush editor shows the current brush tool's preset again.
    void UpdateBaseBrushEditorPopup();
    void ShowLayersEditorPopup() override;
    void ShowTransformSettingsPopup(float x, float y) override;
    void ShowInfoLayerPopup(float x, float y) override;
    void ShowGridSettingsPopup(float x, float y) override;
    void ShowMagicEraserToolPopup(float x, float y) override;
    void ShowBucketToolPopup(float x, float y) override;
    void ShowMagicWandToolPopup(float x, float y) override;
    // The position is not passed on: the editor opens centred.
    void ShowColorEditorPopup(float x, float y) override;
    void ShowPaperTextureEditorPopup(std::int32_t type, float x, float y) override;
    void ShowColorSwatchPopup();
    void HideColorSwatchPopup();
    void ShowSymmetrySettingsPopup() override;
    void ShowStencilSettingsPopup() override;
    void ShowFrisketSettingsPopup() override;
    void ShowLeashSettingsPopup(float x, float y) override;
    void ShowSmoothingSettingsPopup(float x, float y) override;
    // The selection controls (JournalViewerGopherToolPopups.cpp): the show
    // and the refresh are marshalled; the questions read the main page on the
    // interface thread and answer closed (and idle) elsewhere.
    void ShowSelectionControlsPopup() override;
    bool IsSelectionControlsPopupOpen() const override;
    bool SelectionControlsAreIdle() const override;
    void CloseSelectionControlsPopup() override;
    void RefreshSelectionControlsPopup() override;
    void ShowInfoPagePopup() override;
    void ShowPageSelectionPopup() override;
    void ShowInfoJournalPopUp() override;
    // Returns at once, posting nothing, unless the hub and the main page exist.
    void HideXAMLUI() override;
    // Marshalled to the main page.
    void ClosePopupsOfViewMode(std::uint32_t left) override;

    // The brush editor's host is open. On the interface thread the host is
    // read (and the cache set from it); elsewhere the cache: true from a show
    // requested until a hide is requested or the interface thread reads the host closed.
    bool IsXAMLPopupOpen();

    // The window's full-screen state: on the interface thread refreshed from
    // the window; elsewhere the stored value.
    bool IsFullScreen();
    void SetFullScreenReader(std::function<bool()> reader);
    // Switches the window between full screen and windowed (interface thread).
    void ToggleFullScreen();
    void SetFullScreenToggler(std::function<void()> toggler);
    // Full screen unless the window already is (from any thread: marshalled).
    void EnterFullScreen();

    // ---- Busy screen and toasts ----
    // Any thread; the request's order is taken here (MainPage::SetBusyScreenVisibility).
    void ShowBusyScreen(bool show, BusyType type) override;
    void ShowMainMenuAt(double x, double y) override;
    void ShowBrushParameterMenuAt(double x, double y) override;
    // The toast, then the busy screen hidden as an import's (whatever type is given).
    void ShowToastAndStopBusyScreen(const std::u16string& firstLine, const std::u16string& secondLine,
                                    BusyType type) override;

    // ---- Dialogs ----
    void ShowDeleteMessageDialog();
    void ShowPalmRejectionMessageDialog() override;

    // ---- Engine actions pages ask for ----
    void HandleBrushParamsChanged();
    void HandlePaperParamsChanged();
    void HandleDefaultPaperParamsChanged();
    void HandleDeleteJournal();
    void HandleDeletePage();
    // A confirmed deletion of the journal or page the dialog named (nothing
    // when it is no longer the current one).
    void HandleDeleteJournal(const std::u16string& journalFolder);
    void HandleDeletePage(std::uint32_t pageId);
    void HideColorSwatchOverlay();
    // Files dropped on the page at x, y: the first acceptable one is imported
    // (a picture becomes a layer or a page, archives are imported).
    void HandleDrop(const std::vector<std::filesystem::path>& files, double x, double y);
    // What a drag of the files would do (its caption), empty when refused. Interface thread.
    std::u16string HandleDragEnter(const std::vector<std::filesystem::path>& files) const;
    // The desktop asks what to share: the current page (nothing without a viewer).
    void HandleShareDataRequested();

    // ---- The viewer's requests (ViewerShellLink) ----
    void ShowStorageWarningPopup(std::uint64_t freeBytes, bool forNewJournal,
                                 std::uint32_t maximumSide) override;
    void ShowAddJournalPopup(std::uint32_t maximumSide, const std::u16string& proposedName) override;
    void ShowDeleteJournalDialog(const std::u16string& journalFolder) override;
    void ShowDeletePageDialog(std::uint32_t pageId) override;
    bool IsPageAddBlockingPopupOpen() const override;
    bool IsLayersEditorPopupOpen() const override;
    // FocusOnBackgroundSwapPanel: returns at once, posting nothing, unless the
    // hub and the main page exist.
    void FocusOnCanvas() override;
    void SetSystemCursor(SystemCursor cursor) override;
    std::optional<bool> LeftHandedPreference() const override;
    // The desktop's hand preference as the window's last activation read it
    // (nothing: right-handed).
    void SetLeftHandedPreference(std::optional<bool> left) { leftHanded_.store(left.value_or(false)); }
    bool PopupHostOpen() const override;
    void ReportPageExceedsGPUResources() override;
    void ReportPageLoadingErrors() override;
    void ShowTooManyLayersWarning(std::int32_t excess) override;
    void ReportPageImagesLost(std::size_t count) override;
    void StartToolTipTimer() override;
    void StopToolTipTimer() override;
    // There is no share contract on the desktop: the shared page's file and
    // picture go on the clipboard, and a notice says where the file is.
    void CompleteShare(const SharedPageImage& shared) override;

    // ---- Forwarders into the engine ----
    // They act on the calling thread (the interface thread) at once and do
    // nothing, or answer their row of bridges::ForwarderRows(), without a viewer.
    void ShowJournalsView();
    // The journal navigator's: page turning (completed), journal picking, page editing.
    void ShowPageTurning();
    void ShowJournalPicking();
    void EnterPageEditing(bool flag);
    // The same under the GPU mutex.
    void EnterPageEditingLocked();
    bool TurnToNextPage(float velocity, double duration);
    bool TurnToPreviousPage(double duration);
    std::uint32_t GetViewMode();
    std::shared_ptr<Journal> GetCurrentJournal();
    void AddPageInPagesView();
    void RequestNewJournal();
    // The journal pages' edits: the current page's title, the current
    // journal's name and cover, a new journal (name, size index, cover).
    void HandlePageInfoChanged(const std::u16string& title);
    // Turns the canvas to page `number` (1-based) of the current journal.
    void JumpToPage(std::uint32_t number);
    void HandleJournalInfoChanged(const std::u16string& name, int cover);
    void CreateNewJournal(const std::u16string& name, std::uint32_t sizeIndex, int cover);
    // Keeps the page's images in memory when the machine has at most
    // kPageImagesMemoryLimit bytes (KeepsPageImages).
    void SaveCurrentPageState();
    static constexpr std::uint64_t kPageImagesMemoryLimit = 6'000'000'000ULL;
    static bool KeepsPageImages(std::uint64_t systemMemoryBytes) {
        return systemMemoryBytes <= kPageImagesMemoryLimit;
    }
    void ShowChrome();
    void HideChrome();
    void DismissTransientUI();
    // The three zooms act on the main canvas view.
    void ZoomCanvasBy(float factor, double x, double y);
    void SetCanvasZoom(float zoom);
    void FitCanvasToScreen();
    void ToggleMirrorView();
    void UseZoomTool();
    void UsePanTool();
    void UseDropperTool();
    void UseCanvasRotateTool();
    std::shared_ptr<ImageTool> GetCurrentTool();
    // With an app bar, a journal and its page ready for editing (the journal
    // not saving, exporting or importing): the current tool is cancelled (a
    // current transform tool gives way to the last paint tool) and true.
    bool CancelCurrentToolIfPageReady();
    void ShowStrokePreviewPopup();
    void SetTransformRotationAngle(double degrees);
    bool CanUndo();
    bool CanRedo();
    void Undo();
    void Redo();
    void ClearCurrentLayer();

    // The canvas forwarders (JournalViewerGopherCanvasForwarders.cpp).
    // The journals view's next and previous journal.
    void ShowNextJournal();
    void ShowPreviousJournal();
    bool IsAppBarVisible();
    // The palette re-reads its icons' states and a frame is drawn; a palette
    // the viewer lacks falls back to the editing bar.
    void RefreshEditingBar();
    void RefreshTransformControls();
    void RefreshViewFilters();
    // The user-grid controls, else the mask selection palette, else the editing bar.
    void RefreshUserGridControls();
    void RefreshSymmetryControls();
    void RefreshFrisketControls();
    void RefreshStencilControls();
    // Shown, never toggled away.
    void ShowTransformControls();
    // The x-ray view flips and a frame is drawn.
    void ToggleXRayVision();
    // Only the flag flips: the next frame drawn shows it (RefreshViewFilters asks for one).
    void ToggleTonalFilter();
    // The main page's RecognizeSpeech and its feedback box (nothing without a viewer).
    void SetRecognizeSpeech(bool on);
    // The dial menus' rings read the viewer's settings again.
    void RefreshDialMenus();
    void ToggleColorPicker();
    void AdjustTipRadius(float delta);
    void AdjustTipFeather(float delta);
    void FillCurrentLayer();
    void SelectAll();
    void Deselect();
    void InvertSelection();
    // The open transform (the model both views' transform overlays share):
    // placed on the page again; its flips; moved by page pixels while the
    // transform tool is current; its angle in [0, 360).
    void RefreshTransformOverlays();
    bool GetTransformFlipVertical();
    void SetTransformFlipVertical(bool flipped);
    bool GetTransformFlipHorizontal();
    void SetTransformFlipHorizontal(bool flipped);
    void MoveTransformUp(float distance);
    void MoveTransformDown(float distance);
    void MoveTransformLeft(float distance);
    void MoveTransformRight(float distance);
    double GetTransformRotationAngle();
    // The main canvas view's aid overlays shown (false on a GPU that cannot draw them).
    bool IsSymmetryOverlayVisible();
    bool IsStencilOverlayVisible();
    bool IsFrisketOverlayVisible();
    void ShowSymmetryOverlay(bool shown);
    void SetStencilVisible(bool shown);
    void SetFrisketVisible(bool shown);
    void SetStencilShape(std::int32_t shape);
    void SetFrisketShape(std::int32_t shape);
    bool IsUserGridVisible();
    void SetUserGridVisible(bool visible);

    // Where the window's cursor is set (the interface thread); none: nothing is set.
    void SetCursorSink(std::function<void(SystemCursor)> sink);

  private:
    JournalViewerGopher(std::shared_ptr<JournalViewer> viewer, std::shared_ptr<TamborelleRenderer> renderer,
                        std::shared_ptr<GPUResources> gpu, std::shared_ptr<platform::Dispatcher> dispatcher,
                        bool fullScreen);

    // The marshalling rule: action (which holds copies of the arguments) at
    // once on the interface thread, else posted with a strong reference.
    void Marshal(std::function<void(JournalViewerGopher&)> action);
    // Interface thread: the view mode, current journal and page a delete confirmation is about.
    DeleteTarget CurrentDeleteTarget();

    // Field order as the Gopher's record: viewer, renderer, hub, the two flags.
    std::shared_ptr<JournalViewer> viewer_;
    std::shared_ptr<TamborelleRenderer> renderer_;
    std::shared_ptr<GPUResources> gpu_;
    std::shared_ptr<platform::Dispatcher> dispatcher_;
    // Written and read on any thread.
    std::atomic<bool> popupOpen_{false};
    std::atomic<bool> fullScreen_{false};
    std::atomic<bool> leftHanded_{false};
    std::function<bool()> fullScreenReader_;
    std::function<void()> fullScreenToggler_;
    std::function<void(SystemCursor)> cursorSink_;
};

// The published Gopher (empty before it is made, and after the program's teardown).
std::shared_ptr<JournalViewerGopher> GetJournalViewerGopher();
// Publishes it (once: a second Gopher replaces nothing); null clears it at teardown.
void SetJournalViewerGopher(std::shared_ptr<JournalViewerGopher> gopher);
// The published Gopher's viewer, and its current paint tool (null without either).
std::shared_ptr<JournalViewer> ViewerNow();
std::shared_ptr<ImageTool> BrushToolNow();

// What the viewer is built with: forwards each request to the published
// Gopher, and does what NullViewerShellLink does while there is none.
class PublishedGopherLink final : public NullViewerShellLink {
  public:
    void ShowStorageWarningPopup(std::uint64_t freeBytes, bool forNewJournal,
                                 std::uint32_t maximumSide) override;
    void ShowAddJournalPopup(std::uint32_t maximumSide, const std::u16string& proposedName) override;
    void ShowInfoJournalPopUp() override;
    void ShowInfoPagePopup() override;
    void ShowPageSelectionPopup() override;
    void ShowInfoLayerPopup(float x, float y) override;
    void ShowLayersEditorPopup() override;
    void ShowDeleteJournalDialog(const std::u16string& journalFolder) override;
    void ShowDeletePageDialog(std::uint32_t pageId) override;
    bool IsPageAddBlockingPopupOpen() const override;
    bool IsLayersEditorPopupOpen() const override;
    void FocusOnCanvas() override;
    void SetSystemCursor(SystemCursor cursor) override;
    std::optional<bool> LeftHandedPreference() const override;
    bool PopupHostOpen() const override;
    void ReportPageExceedsGPUResources() override;
    void ReportPageLoadingErrors() override;
    void ShowTooManyLayersWarning(std::int32_t excess) override;
    void ReportPageImagesLost(std::size_t count) override;
    void StartToolTipTimer() override;
    void StopToolTipTimer() override;
    void ShowBusyScreen(bool show, BusyType type) override;
    void ShowToastAndStopBusyScreen(const std::u16string& firstLine, const std::u16string& secondLine,
                                    BusyType type) override;
    void CompleteShare(const SharedPageImage& shared) override;
    void ShowPalmRejectionMessageDialog() override;
    void ShowMainMenuAt(double x, double y) override;
    void ShowBrushParameterMenuAt(double x, double y) override;
    void ShowBrushEditorPopup(double x, double y) override;
    void UpdateBrushEditorPopup() override;
    void ShowColorEditorPopup(float x, float y) override;
    void ShowStencilSettingsPopup() override;
    void ShowFrisketSettingsPopup() override;
    void ShowPaperTextureEditorPopup(int textureType, float x, float y) override;
    void ToggleColorSwatchPopup() override;
    void CloseColorSwatchPopup() override;
    void ShowColorEditor() override;
    void ShowBucketOptionsPopup(float x, float y) override;
    bool WindowIsFullScreen() const override;
    void ToggleWindowFullScreen() override;
    void EnterWindowFullScreen() override;
    void ShowSymmetrySettingsPopup() override;
    void ShowGridSettingsPopup(float x, float y) override;
    bool SpeechOn() const override;
    bool SpeechDisabled() const override;
    void ToggleSpeech() override;
    // The stroke and tool option popups (JournalViewerGopherToolPopups.cpp).
    void ShowMagicEraserToolPopup(float x, float y) override;
    void ShowMagicWandToolPopup(float x, float y) override;
    void ShowBucketToolPopup(float x, float y) override;
    void ShowSmoothingSettingsPopup(float x, float y) override;
    void ShowLeashSettingsPopup(float x, float y) override;
    void ShowTransformSettingsPopup(float x, float y) override;
    void ShowSelectionControlsPopup() override;
    bool IsSelectionControlsPopupOpen() const override;
    bool SelectionControlsAreIdle() const override;
    void CloseSelectionControlsPopup() override;
    void RefreshSelectionControlsPopup() override;
    void HideXAMLUI() override;
    void ClosePopupsOfViewMode(std::uint32_t left) override;
};

// ---- What placement reads, through the published Gopher ----
// The window bounds kept by the hub; 0 without a Gopher.
float GetWindowWidth();
float GetWindowHeight();
// The viewer's left-handed flag; false without a Gopher, true with a Gopher
// but no viewer (its row of bridges::BridgeRows()).
bool IsLeftHanded();
// The viewer's view mode; the journals view (0) without a Gopher or a viewer.
std::uint32_t GetCurrentViewMode();
// The editing bar's edge (0 top, 1 bottom, 2 left, 3 right); without a
// viewer the hand's edge as IsLeftHanded reads it.
int GetIconPaletteEdge();
// The thickness of the viewer's primary icon palette across the edge it docks
// at (a column's width, a row's height); 0 without a viewer or palette.
float GetIconPaletteWidth();

}  // namespace tamborelle
