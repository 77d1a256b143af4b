// The journal viewer: the engine's one controller. It holds the current journal
// and page, the view mode, the canvas views, the tool state, the palettes and
// the settings the preferences give it; it routes every new contact, draws
// each frame by view mode, and carries the commands of the interface (undo and
// redo, page turning and page management, imports, journal requests, saves).
//
// The viewer is made once, shared, by the program's start-up over the GPU hub,
// and Initialize is called on it at once. It hands itself out only as a shared
// reference locked from its weak self-reference. Everything runs on the
// interface thread except Render and StepAnimations (render thread, renderer
// mutex and GPU mutex held) and the ThreadSafe members, which marshal.
//
// The links it implements are what the canvas view, the tools, the brush
// consumers, the pointer handlers and the page's background work need of it;
// each link object is a small forwarder owned by the viewer (see
// JournalViewerLinks.cpp), so the viewer itself stays free of virtual calls.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/color/TRGBColor.h"
#include "core/geometry/DoublePoint.h"
#include "core/geometry/LongRect.h"
#include "core/system/PublishedPointer.h"
#include "engine/CanvasFocusCommands.h"
#include "engine/FrameComposer.h"
#include "engine/PageExportRequest.h"
#include "engine/RendererInputLink.h"
#include "input/PointerSample.h"
#include "input/SmoothingSettings.h"
#include "platform/storage/StorageItem.h"
#include "platform/threading/Dispatcher.h"
#include "platform/threading/LeveledMutex.h"
#include "tools/ToolType.h"

namespace tamborelle {

namespace platform {
class PlatformPointerDeviceSource;
}

class CanvasView;
class CanvasViewInputLink;
class ColorPalette;
class GPUCPUTexture2D;
class GPUContext;
class GPUResources;
class GPUShaderConstantBuffer;
class GPUTexture2D;
class ImageTool;
class Journal;
class JournalList;
class JournalNavigatorView;
class PageModeParameters;
class PaintSpec;
class PaperTexture;
class PointerDeviceManager;
class PointerEventConsumer;
class PointerEventFilterProcessor;
class TamborelleDocument;
class TexturePalette;
class ToolStateBroker;
class ViewOverlay;
class BrushStrokeBuilder;
struct JournalViewerLinks;
struct ToolContact;

using PointerEventConsumerRef = std::shared_ptr<PointerEventConsumer>;

// The view modes: the journals, the zoom between covers and pages, the pages,
// and page editing.
enum class ViewMode : std::uint32_t { Journals = 0, Transition = 1, Pages = 2, PageEditing = 4 };

// The window's system cursors; None shows no cursor.
enum class SystemCursor : std::uint8_t { None, Arrow, Cross, Hand };

// The preference values the viewer keeps. The preferences document fills them
// at start-up through ViewerPreferencesLink and writes them at the save-all;
// until it is loaded they keep these initial values.
struct ViewerPreferenceValues {
    std::u16string currentJournalFolder;  // "CurrJDRname"
    std::uint32_t viewMode = 4;           // "CurrentJPVstate"
    TRGBColor canvasBackground{0.27f, 0.27f, 0.27f};
    float canvasRotationSnappingAngle = 0.0f;
    bool brushCursorVisible = true;
    bool brushCursorVisibleWhilePainting = false;
    bool brushCursorVisibleForIntegratedStylus = true;
    bool strokeProximityHidesUi = true;
    bool twoFingerTapPerformsUndo = true;
    bool threeFingerTapPerformsRedo = true;
    bool applyStrokeSmoothing = false;
    bool leashInUse = false;
    float leashLengthInMM = 50.0f;
    SmoothingSettings smoothing;
    // The tilt overrides handed to every brush stroke: tilt ignored, and the
    // viewer's start angle (degrees above the surface) in place of the preset's.
    bool tiltMuteOverride = false;
    bool tiltStartAngleOverride = false;
    float tiltTypeOverride = 80.0f;
};

// What the viewer reads of the user preferences document and hands back to it.
// The preferences document implements it; the default does the least: nothing
// is read (the values stay initial) and nothing is written.
class ViewerPreferencesLink {
  public:
    virtual ~ViewerPreferencesLink() = default;
    // Fills what the document holds; what it lacks keeps its value.
    virtual void Load(ViewerPreferenceValues& values) { (void)values; }
    // 0 on success, else a system error number.
    virtual std::uint32_t Save(const ViewerPreferenceValues& values) {
        (void)values;
        return 0;
    }
};

// What the viewer asks of the window around the canvas: the popups, notices
// and confirmations of the main page. The shell implements it; the default
// does the least: nothing is shown, and a confirmation is never given.
class ViewerShellLink {
  public:
    virtual ~ViewerShellLink() = default;
    // Free bytes of the journals' volume; for a new journal (true) the largest
    // page side it would have been offered, for a new page (false) 0.
    virtual void ShowStorageWarningPopup(std::uint64_t freeBytes, bool forNewJournal,
                                         std::uint32_t maximumSide) {
        (void)freeBytes;
        (void)forNewJournal;
        (void)maximumSide;
    }
    virtual void ShowAddJournalPopup(std::uint32_t maximumSide, const std::u16string& proposedName) {
        (void)maximumSide;
        (void)proposedName;
    }
    // The user's answer arrives through HandleDeleteJournal / HandleDeletePage
    // with the id handed here.
    virtual void ShowDeleteJournalDialog(const std::u16string& journalFolder) { (void)journalFolder; }
    virtual void ShowDeletePageDialog(std::uint32_t pageId) { (void)pageId; }
    virtual bool IsPageAddBlockingPopupOpen() const { return false; }
    // The main page's layers page is open (it holds back the periodic save).
    virtual bool LayersPageOpen() const { return false; }
    virtual void FocusOnCanvas() {}
    // The window's cursor.
    virtual void SetSystemCursor(SystemCursor cursor) { (void)cursor; }
    // The user's hand preference: true when left-handed, empty when it cannot be read.
    virtual std::optional<bool> LeftHandedPreference() const { return false; }
    // A popup of the main page is open over the canvas.
    virtual bool PopupHostOpen() const { return false; }
    // The "Page Problems" and "Too many Layers Warning" dialogs of page editing.
    virtual void ReportPageExceedsGPUResources() {}
    virtual void ReportPageLoadingErrors() {}
    virtual void ShowTooManyLayersWarning(std::int32_t excess) { (void)excess; }
    // Layer images whose latest strokes lived only on a lost device and could
    // not be read back: they show their last saved or captured state.
    virtual void ReportPageImagesLost(std::size_t count) { (void)count; }
};

// What the viewer is built over: the hub, the journal list of the local
// folder, the tool state, and the links of the shell and the preferences.
struct JournalViewerServices {
    std::shared_ptr<GPUResources> hub;
    // The program's list (JournalList::Global) or a test's own.
    JournalList* journals = nullptr;
    // The tool state owned by the program's start-up content (its preset
    // installs write into it); empty: the viewer keeps one of its own.
    std::shared_ptr<ToolStateBroker> tools;
    std::shared_ptr<ViewerPreferencesLink> preferences;
    std::shared_ptr<ViewerShellLink> shell;
    // The system's pointer devices (the window's); empty: none are surveyed, so
    // no touch screen or pen digitizer is known.
    std::shared_ptr<const platform::PlatformPointerDeviceSource> pointerDevices;
};

class JournalViewer final : public std::enable_shared_from_this<JournalViewer>, public FrameComposer {
    struct Passkey {};

  public:
    static constexpr std::size_t kMaxPagesPerJournal = 25;
    // One unit of free space when appending a page, bytes.
    static constexpr double kFreeSpaceUnit = 104'857.0;
    static constexpr double kPageAddUnitsConstrained = 1000.0;
    static constexpr double kPageAddUnits = 2000.0;
    static constexpr std::uint64_t kGiB = 1'073'741'824ULL;
    // A new journal needs more than this many GiB free, and on a constrained
    // device is offered pages of at most kConstrainedMaximumSide pixels a side.
    static constexpr double kNewJournalGiB = 4.0;
    static constexpr double kNewJournalGiBConstrained = 2.0;
    static constexpr std::uint32_t kConstrainedMaximumSide = 4096;
    // The seconds without activity before the current journal is auto-saved.
    static constexpr double kAutoSaveIdleSeconds = 5.0;

    // ---- State and construction ----
    static std::shared_ptr<JournalViewer> Create(JournalViewerServices services);
    JournalViewer(Passkey, JournalViewerServices services);
    ~JournalViewer() override;
    JournalViewer(const JournalViewer&) = delete;
    JournalViewer& operator=(const JournalViewer&) = delete;

    // Builds the views and tools, loads the preferences and starts the start-up
    // load of the journals. Does nothing while the device is not ready (the
    // initialising flag stays set) and builds nothing on an incapable GPU.
    void Initialize();
    void HandleDeviceCreated();
    // Starts the journals' start-up load; returns at once.
    static void StartStartupLoad(std::shared_ptr<JournalViewer> viewer, bool flag);
    std::shared_ptr<PaperTexture> GetCurrentPaperTextureOrDefault();

    // ---- Frame composition (render thread) ----
    bool Render() override;
    void StepAnimations() override;
    bool Animating() const override;
    // Called on the render thread after the first frame that showed a page.
    void SetFirstFrameCallback(std::function<void()> callback);
    bool FirstFrameDrawn() const { return firstFrameDrawn_.load(); }
    // The window (DIPs) changed: the views take their new rectangles and the
    // pointer devices are surveyed again.
    void UpdateForWindowSizeChange();
    // Surveys the pointer devices over the window (touch screens, pens, mice),
    // which decides how their contacts are taken.
    void SurveyPointerDevices();

    // ---- Pointer, wheel, dial and timer hook-up ----
    // What the renderer's handlers reach the viewer through (TamborelleRenderer::SetInputLink).
    std::shared_ptr<RendererInputLink> InputLink() const;
    PointerDeviceManager& PointerDevices();
    // The canvas views' gesture timers (the renderer's timer ticks).
    void TickViewGestures();
    // Every tool left interacting stops (a press or an entry with no pointer bound).
    void ClearStuckInteractions();
    // A pointer was cancelled, lost its capture or left the window: the canvas
    // cursors go, the tool tip too (not for touch; always on exit), the
    // tracked position is forgotten; after a capture loss or an exit the
    // interface hidden for a stroke comes back; an exit shows the arrow.
    void HandlePointerLeft(PointerEventKind kind, bool touch);
    // A wheel step: to the overlay under it, else in page editing to the canvas
    // view under it (main, then magnifier), else to the navigator.
    void HandlePointerWheelChanged(const platform::PlatformWheelEvent& wheel);
    // After a pointer event: the page-editing dial menu's origin marker follows.
    void NotifyDialOfPointerEvent();

    // ---- Dial routing (JournalViewerDial.cpp) ----
    DialMenuSet DialMenus() const;
    // The menus the dial's own code makes (page editing, journal picking, page turning).
    void SetDialMenus(std::shared_ptr<RadialDialMenu> editing, std::shared_ptr<RadialDialMenu> picking,
                      std::shared_ptr<RadialDialMenu> turning);
    void HandleDialControlAcquired(bool contact, const DoublePoint& contactDelta);
    void HandleDialButtonClicked(bool contact, const DoublePoint& contactDelta);
    void HandleDialContactEnded();
    void HandleDialRotationChanged(double degrees, const DoublePoint& contactDelta, bool contact,
                                   bool buttonPressed);

    // ---- Routing of a new contact ----
    bool RoutePointerPressed(const PointerSample& sample, PointerEventConsumerRef& consumer);
    void HandlePointerHover(const PointerSample& sample);
    void HandlePointerEntered(const PointerSample& sample);
    std::shared_ptr<ViewOverlay> FindOverlayForPress(const PointerSample& sample) const;
    bool IsPenAndTouchDevice() const;
    void HideToolTip();
    void HideBrushSizePreview();
    void DismissTransientUI();
    void ToggleChrome();
    bool ChromeShown() const { return chromeShown_; }

    // ---- Undo, redo and page edit commands ----
    bool CanUndo();
    bool CanRedo();
    bool HasUndoHistory();
    bool GetUndoRedoCounts(std::uint32_t& undoable, std::uint32_t& redoable);
    void Undo();
    void Redo();
    void MarkCurrentJournalModified();
    bool IsCurrentPageEditable();
    bool IsToolBusy() const;
    void FillCurrentLayerWithCurrentColor();
    void FillCurrentLayer(const TRGBColor& color, float opacity);
    void SelectLayer(const std::shared_ptr<Journal>& journal, const std::shared_ptr<TamborelleDocument>& page,
                     std::uint64_t layerId);
    bool AddNamedLayer(const std::shared_ptr<Journal>& journal,
                       const std::shared_ptr<TamborelleDocument>& page, std::uint64_t& layerId,
                       const std::u16string& name, bool first, bool second);
    void SelectAll();
    void Deselect();
    void InvertSelection();
    void UpdatePaletteIconStates();

    // ---- Imports, journal and page requests, and saves ----
    // The import ready test: journals settled, first frame drawn, start-up
    // resources loaded.
    bool IsReadyForImports() const;
    // The start-up loads and shader groups have ended (see the readiness pass).
    bool StartupResourcesSettled() const;
    // What the page-editing frame needs to show the page: the basic and the
    // compositing shaders (or everything settled, a failed group included).
    // Page editing is entered once it holds; strokes and page edits wait for
    // StartupResourcesSettled.
    bool PageFrameResourcesReady() const;
    void ImportPaperArchiveAsync(platform::StorageFile file, bool flag);
    void ImportBrushTipArchiveAsync(platform::StorageFile file, bool flag);
    void ImportJournalArchiveAsync(platform::StorageFile file, bool flag);
    void AddDeferredImport(platform::StorageFile item, bool flag);
    std::size_t DeferredImportCount() const;
    void AddPageInPagesView();
    // The new-journal command of the journals view: the add-journal popup with
    // the largest page side offered and a proposed name, or, with too little
    // free space on the journals' volume, the storage warning.
    void RequestNewJournal();
    void RequestDeleteCurrentJournal();
    void RequestDeleteCurrentPage();
    void SaveJournalsBeforeEditing();
    void AutoSaveJournals();
    // The save-all's part: every journal saved and waited for; false when one failed.
    bool SaveAllJournals();
    // The save-all's part for the preferences document: the current values
    // (view mode, current journal, switches) and the sections written through
    // the preferences link; 0 on success, else a system error number.
    std::uint32_t SaveUserPreferences();
    void ShowJournalsView();

    // ---- Journals readiness and the current journal ----
    void ThreadSafeMakeJournalsReady();
    void MakeJournalsReady();
    bool AreJournalsReady() const { return journalsPending_.load() == 0; }
    void SetCurrentJournal(std::shared_ptr<Journal> journal);
    void SwitchToPage(std::shared_ptr<TamborelleDocument> page);
    // The user confirmed the deletion of the journal of that folder (the one
    // current when it was asked); nothing happens when another is current.
    void HandleDeleteJournal(const std::u16string& journalFolder);
    void DeleteCurrentJournal();
    void StopViewAnimations(bool complete);
    void RestoreCurrentPageResidency();
    void EnterPageEditing();
    // The current page's placement in the view and its palette colours into
    // the page (the journal marked modified when they changed).
    void StoreCurrentPageViewState();
    // The same, then the page's files and the metadata saved in the background.
    void SaveCurrentPageState(bool first, bool second);
    void ThreadSafeUpdateSelectJournal();
    void ThreadSafeSelectionHasChanged(bool hasSelection, bool second, const LongRect& bounds);
    void ImportDeferredImageFiles();
    void ImportDeferredArchivesAsync();
    void StartClipboardCheck();
    void InstallRadialMenus();

    // ---- Page turning and page management ----
    bool TurnToNextPage();
    bool TurnToPreviousPage();
    void JumpToPage(std::uint32_t number);
    void InsertPageAfterCurrent();
    // The user confirmed the deletion of the page of that id (the one current
    // when it was asked); nothing happens when another page is current.
    void HandleDeletePage(std::uint32_t pageId);
    void DeleteCurrentPage();
    void HandlePageInfoChanged(const std::u16string& title);
    void HandleJournalInfoChanged(const std::u16string& name, int cover);
    void CreateJournal(const std::u16string& name, std::uint32_t sizePreset, int cover);
    static void ShowBusyScreen(bool show, int busyType);
    bool GetJournalSizePreset(std::uint32_t preset, std::int32_t& width, std::int32_t& height,
                              std::int32_t& dpi) const;

    // ---- Tool, paper and chrome handling ----
    // (Their bodies live in JournalViewerTools.cpp and its neighbours.)
    void CurrentToolDidChange();
    bool IsSelectionToolCurrent() const;
    std::shared_ptr<ImageTool> GetActiveSelectionTool() const;
    bool IsPaintToolInEffect() const;
    void EndTemporaryTool();
    void RefreshToolIcons();
    void ApplyToolPaperToPalette(const std::shared_ptr<PaperTexture>& paper);
    void ShowStrokePreviewPopup(int mode);
    void ShowLayersEditor();
    void ShowLayerInfoPopup(float x, float y);
    void ShowMagicEraserOptions(float x, float y);
    void ShowBucketOptions(float x, float y);
    void ShowHamburgerMenu(const DoublePoint& point);
    void ShowBrushSpeedDialMenu(const DoublePoint& point);
    void ShowShareUI();
    void ShareCurrentItem();
    void SetTransformRotationAngle(double degrees);
    std::shared_ptr<PointerEventFilterProcessor> BuildStrokeFilterChain(
        const std::shared_ptr<CanvasView>& view, std::uint32_t pointerId, float reportRate);
    void EnableStrokeSmoothing();
    void EnableLeash();
    void ShowSmoothingSettingsPopup(float x, float y);
    void ShowLeashSettingsPopup(float x, float y);
    std::shared_ptr<PaperTexture> GetCurrentPaperTexture();
    void HandlePaperParamsChanged();
    void HandleDefaultPaperParamsChanged();
    void RefreshBrushOverlays();
    void ShowPaperEditorForTool(float x, float y);
    static void ShowPaperEditor(int textureType, float x, float y);
    void CountColorWellChange();
    void ResetColorSwatchesFireForget();
    void HideUIForStroke(const PointerSample& sample);
    void RestoreUIAfterStroke();
    void SetChromeFadeFraction(float fraction, bool fadingIn, bool finished);
    void ToggleMirrorView();
    void ToggleSelectionToolOptions();
    void ToggleTransformOverlay();
    void HideColorSwatchPopup();
    void ToggleColorSwatchPopup();
    void ToggleFrisketControls();
    void ShowMagicWandOptions(float x, float y);
    bool IsSelectionControlsPopupOpen() const;
    void UpdateSelectionControlsPopup();
    void HandleInputAssignmentCommand(int command);
    void HandleCanvasFocusCommand(int command);
    void ClearCurrentLayer();
    const CanvasFocusState& CanvasFocus() const { return canvasFocus_; }
    // The viewer as the tool, paper and chrome handlers see it (JournalViewerTools.cpp).
    class ToolHost;

    // ---- Device resources (JournalViewerDevice.cpp) ----
    // The dial menus', palettes' and canvas views' pictures; nothing on an
    // incapable GPU.
    void CreateDeviceResources();
    // Drops every device-dependent object of the viewer and its parts before the
    // device goes. The pages' layer images whose only current copy is on the GPU
    // are read back first; those that cannot be are counted (LostPageImages) and
    // reported through the shell.
    void ReleaseDeviceResources();
    // The set-up after every device creation; the first one also completes the
    // initialisation.
    void HandleDeviceCreated(bool recreate);
    void HandleWindowSizeChanged();
    void FinishStartup();
    std::shared_ptr<PaintSpec> GetCurrentToolPaintSpec() const;
    void SetTemporaryToolOfType(ToolType type);
    void UpdateHandedness();
    bool LeftHanded() const { return leftHanded_; }
    // Layer images the last device release could not bring back to the CPU.
    std::size_t LostPageImages() const { return lostPageImages_; }
    // The two constant buffers the viewer keeps on the device and the markers beside them.
    const std::shared_ptr<GPUShaderConstantBuffer>& ViewerConstantBuffer(std::size_t index) const {
        return constantBuffers_.at(index);
    }
    float ViewerConstantMarker(std::size_t index) const { return constantMarkers_.at(index); }
    // The overlays that stand for the palettes (icon palettes, the materials palette).
    void SetPalettes(std::vector<std::shared_ptr<ViewOverlay>> palettes);
    const std::vector<std::shared_ptr<ViewOverlay>>& Palettes() const { return palettes_; }

    // ---- View modes and page editing (JournalViewerModes.cpp) ----
    // The overlays shown by view mode; each may be empty.
    struct ModeOverlays {
        std::shared_ptr<ViewOverlay> journalCovers;
        std::shared_ptr<ViewOverlay> pageTurningControls;
        std::shared_ptr<ViewOverlay> pageSelectionButton;
        std::shared_ptr<ViewOverlay> previousPage;
        std::shared_ptr<ViewOverlay> nextPage;
    };
    void SetModeOverlays(ModeOverlays overlays) { modeOverlays_ = std::move(overlays); }
    const ModeOverlays& ModeOverlaySet() const { return modeOverlays_; }
    // The overlays of the page-editing frame, each slot possibly empty, in the
    // order they are drawn (the last on top). Setting one also renews the
    // viewer's overlay list, which the hit tests walk from the top.
    enum class EditingOverlay : std::uint8_t {
        SpeechVisualizer,
        ColorPicker,
        StrokePreview,
        Materials,
        TransformControls,
        AppBar,
        EditingBar,
        ChromeTab,
        FrisketControls,
        FrisketShapeSelection,
        FrisketMaskSelection,
        StencilControls,
        SelectionToolOptions,
        UserGridControls,
        StencilSelection,
        StencilSnapBehaviorSelection,
        ToolSelection,
        CanvasFilters,
        SymmetryControls,
    };
    static constexpr std::size_t kEditingOverlayCount = 19;
    using EditingOverlaySet = std::array<std::shared_ptr<ViewOverlay>, kEditingOverlayCount>;
    void SetEditingOverlay(EditingOverlay slot, std::shared_ptr<ViewOverlay> overlay);
    // A copy of the slots as the render thread sees them.
    EditingOverlaySet EditingOverlays() const;
    // The app bar is narrower than 0.3 of the window (no app bar is not narrow).
    static bool AppBarNarrow(const EditingOverlaySet& overlays, double windowWidth);
    // What keeps page editing drawing frame after frame with nothing changing:
    // a held navigation tool or dropper with the editing bar shown, or the
    // materials palette shown beside a wide app bar.
    static bool EditingFrameHeldOpen(const EditingOverlaySet& overlays, double windowWidth,
                                     const std::shared_ptr<ImageTool>& temporaryTool);
    // Asks the page-editing dial menu, then the overlays in their own order,
    // whether another frame is wanted; the first yes ends the search.
    static bool EditingOverlaysNeedRedraw(const RadialDialMenu* dialMenu, const EditingOverlaySet& overlays,
                                          double windowWidth);
    void ApplyViewModeChange(ViewMode previous);
    void ShowPagesView();
    void HideEditingOverlays();
    void CommitToolAndSavePage();
    // The editing flag of each canvas view (the view shows a page being edited).
    bool MainViewEditing() const { return mainViewEditing_; }
    bool MagnifierViewEditing() const { return magnifierViewEditing_; }
    // The page was not ready when editing began: the views poll it while drawing.
    bool PageCheckPending() const { return pageCheckPending_; }
    DoublePoint UserPlacedOrigin() const { return userPlacedOrigin_; }
    std::uint64_t RadialMenuInstalls() const { return radialMenuInstalls_; }
    PageModeParameters& PageModes();

    // ---- Canvas cursors and hover (JournalViewerCursor.cpp) ----
    void SetSystemCursor(SystemCursor cursor);
    SystemCursor CurrentSystemCursor() const { return systemCursor_; }
    void HideCanvasCursors();
    void HideBrushCursor();
    void HideAreaEraserOutline();
    void HideDropperLoupe();
    void ShowBrushCursor(float halfDiameter, float roundness, float hardness, float angle,
                         bool integratedPen);
    void RefreshBrushCursor();
    void ShowBrushSizePreview();
    void ShowZoomToolCursor(const DoublePoint& point);
    void ShowZoomToolAlternateCursor(const DoublePoint& point);
    void ShowZoomToolDragCursor(const DoublePoint& point);
    void ShowHandToolCursor(const DoublePoint& point);
    void ShowRotationToolCursor(const DoublePoint& point, const std::shared_ptr<CanvasView>& view);
    void ShowDropperLoupe(const DoublePoint& point, const TRGBColor& color);
    bool HasCanvasViewArea() const;
    void TrackPointerPosition(double x, double y);
    DoublePoint LastHoverPosition() const { return lastHoverPosition_; }
    DoublePoint LastHoverPagePosition() const { return lastHoverPagePosition_; }
    // The keyboard's tool-tracking switch: in page editing a hover asks the tool
    // whether it follows the pointer.
    void SetToolTracking(bool on) { toolTracking_ = on; }
    // The size preview a view was last handed (half diameter, roundness,
    // hardness, angle), zero when none.
    std::array<float, 4> BrushSizePreviewRecord() const;

    // ---- The stroke path (JournalViewerStroke.cpp, JournalViewerSelection.cpp,
    // JournalViewerImports.cpp) ----
    // What a contact on a canvas view brings to the tool: the view, the sample
    // and the pointer's filter chain from the smoothing settings of the moment.
    ToolContact MakeToolContact(CanvasView& view, const PointerSample& sample);
    // The builder the brush tools make their applicators and consumers with.
    BrushStrokeBuilder& StrokeBuilder();
    // The import command of the journal and page palettes over the files the
    // window's picker chose: in the pages view each picture becomes a new last
    // page of the current journal, in the other views each journal archive is
    // imported.
    void ImportIntoCurrentItem(const std::vector<platform::StorageFile>& files);
    // A picture handed over before the engine was ready: imported (as a new
    // last page, or not at all while no page may be added) when it is.
    void AddDeferredImageImport(platform::StorageFile file, std::u16string name, bool asNewPage);
    std::size_t DeferredImageImportCount() const;
    // Imports a picture as a new last page of the current journal.
    void ImportImageFileAsync(platform::StorageFile file, std::u16string name, bool asNewPage);
    // Starts whatever waits (the queued journal archives, the deferred pictures
    // and archives) once the engine is ready; on every pass that finds some.
    void DrainDeferredImports();
    // Applies the oldest preset set an import queued, once no tool is at
    // work; the current tool is told when a set was applied.
    void ImportBrushPresets();
    // Pictures became pages (any thread): the pages view moves to the last page.
    void ThreadSafePicturesBecamePages();
    // ---- Export of the current page (JournalViewerPageExport.cpp) ----
    // Takes the current page's picture, colour and resolution now and writes
    // them into file (the save picker's choice): nothing while the journal is
    // busy or no page is current.
    void ExportCurrentPageFireForget(platform::StorageFile file);
    // Writes the request's file: ".psd" as a layered image of the current page,
    // a flat container from the picture. False when nothing was written.
    platform::Task<bool> ExportPageImageAsync(PageExportRequest request);

  private:
    // Some deferred archive is one this viewer imports (journals, papers, tips).
    bool HasImportableDeferredArchive() const;
    // The pages view's move to the last page after pictures became pages.
    void JumpToLastPageIfAsked();
    mutable platform::LeafRecursiveMutex deferredImagesMutex_;
    std::vector<platform::StorageFile> deferredImageFiles_;
    std::vector<bool> deferredImageAsNewPage_;
    std::vector<std::u16string> deferredImageNames_;

  public:
    // ---- The navigator, the canvas views' input and drawing aids ----
    // (JournalViewerNavigator.cpp, JournalViewerCanvasInput.cpp, JournalViewerOverlays.cpp)
    // The journal navigator: it draws the journals, the zoom into one and the
    // open book, and takes the contacts outside page editing.
    std::shared_ptr<JournalNavigatorView> Navigator() const { return navigator_; }
    // The cover images of the package in cover-number order, and the default
    // cover among them: loaded once, made on the device again after a loss.
    void LoadCoverTextures();
    // Entry i of the cover list (a journal's cover number less one); null when
    // out of range or not loaded.
    std::shared_ptr<GPUTexture2D> CoverTexture(std::int32_t entry) const;
    std::shared_ptr<GPUTexture2D> DefaultCoverTexture() const;
    // Leaves page editing for the open book.
    void ReturnToPageTurning();
    // A page-turn drag of the navigator is running.
    bool PageTurnInProgress() const;
    // The input link handed to a canvas view (one for each view).
    std::shared_ptr<CanvasViewInputLink> CanvasInputFor(const std::shared_ptr<CanvasView>& view);

  private:
    class NavigatorLink;
    class CanvasInput;
    void MakeNavigator();
    void LayOutNavigator();
    // The navigator follows the current journal and page.
    void ShowCurrentOnNavigator();
    // The navigator at the covers' scale, or at the page's with no turn under way.
    void ShowCoversOnNavigator();
    void ShowOpenBookOnNavigator();
    void CreateNavigatorDeviceResources(bool recreate);
    void ReleaseNavigatorDeviceResources();
    // Render thread: the navigator's frame by view mode.
    bool RenderNavigator(const std::shared_ptr<GPUContext>& context);
    // Render thread: the page-editing frame: the canvas views (main, then the
    // magnifier), their cursors, the overlays and the value labels of views in
    // a gesture. pageShown: the main view drew the page's composite.
    bool RenderPageEditing(const std::shared_ptr<GPUContext>& context, const TRGBColor& background,
                           bool& pageShown);
    // Render thread: the visible overlays of the page-editing frame in drawing
    // order (the materials palette not beside a narrow app bar, the chrome tab
    // only with an editing bar).
    void RenderEditingOverlays(GPUContext& context, const EditingOverlaySet& overlays, double windowWidth);
    // Render thread: the overlays and the dial menu of the journals view or the pages view.
    void RenderModeOverlays(GPUContext& context);
    // Render thread: the cursors of both views, and the value labels of the views in a gesture.
    bool DrawViewCursors(GPUContext& context);
    void DrawViewValueLabels(GPUContext& context);
    // The canvas views' drawing-aid overlays come from the overlays library.
    void SetUpViewOverlays(CanvasView& view);
    // A new contact on a canvas view, with the tool the tool state chose for it.
    bool BeginViewContact(CanvasView& view, const PointerSample& sample, PointerEventConsumerRef& consumer,
                          const std::shared_ptr<ImageTool>& tool);
    std::shared_ptr<JournalNavigatorView> navigator_;
    std::shared_ptr<NavigatorLink> navigatorLink_;
    std::shared_ptr<CanvasInput> mainInput_;
    std::shared_ptr<CanvasInput> magnifierInput_;
    // The tool chosen for the contact being routed (interface thread).
    std::shared_ptr<ImageTool> contactTool_;
    mutable platform::LeveledMutex<platform::LockLevel::Covers> coverMutex_;
    std::vector<std::shared_ptr<GPUCPUTexture2D>> covers_;
    std::shared_ptr<GPUCPUTexture2D> defaultCover_;
    std::atomic<bool> navigatorStepPosted_{false};

  private:
    CanvasFocusState canvasFocus_;

  public:
    // ---- State read by the links, the shell and tests ----
    const std::shared_ptr<GPUResources>& Hub() const { return hub_; }
    ToolStateBroker& Tools() { return *tools_; }
    const ToolStateBroker& Tools() const { return *tools_; }
    ViewMode CurrentViewMode() const { return static_cast<ViewMode>(viewMode_.load()); }
    void SetViewMode(ViewMode mode) { viewMode_.store(static_cast<std::uint32_t>(mode)); }
    std::shared_ptr<Journal> CurrentJournal() const { return currentJournal_; }
    std::shared_ptr<TamborelleDocument> CurrentPage() const { return currentPage_; }
    std::uint32_t CurrentPageId() const { return currentPageId_; }
    std::shared_ptr<CanvasView> MainCanvasView() const { return mainView_; }
    std::shared_ptr<CanvasView> MagnifierCanvasView() const { return magnifierView_; }
    const std::shared_ptr<ColorPalette>& Colors() const { return colorPalette_; }
    std::optional<TRGBColor> CurrentColor() const;
    bool Initializing() const { return initializing_; }
    bool GPUCapable() const;
    const ViewerPreferenceValues& Preferences() const { return prefs_; }
    ViewerPreferenceValues& Preferences() { return prefs_; }
    double LastActivityTime() const { return lastActivity_; }
    void StampActivity();
    const std::vector<std::shared_ptr<ViewOverlay>>& Overlays() const { return overlays_; }
    const std::vector<std::shared_ptr<ViewOverlay>>& ChromeOverlays() const { return chromeOverlays_; }
    JournalList& Journals() const { return *journals_; }
    void RequestRedraw();

  private:
    bool OnInterfaceThread() const;
    template <typename F>
    void PostToInterface(F work);
    std::shared_ptr<JournalViewer> LockedSelf();
    void SwitchToPageAndShow(const std::shared_ptr<TamborelleDocument>& page);
    void CopyPagePapersAndColors(const std::shared_ptr<TamborelleDocument>& page);
    // A press of the pen's eraser end: the tool state's eraser-end tool takes it
    // as its function says; false when no tool is assigned to that end.
    bool BeginEraserContact(CanvasView& view, const PointerSample& sample, PointerEventConsumerRef& consumer);
    bool BeginCanvasContact(CanvasView& view, const PointerSample& sample, PointerEventConsumerRef& consumer,
                            const std::shared_ptr<ImageTool>& tool);
    void CommitBusyMultiStepTool();
    void ReplayUndoStep(bool redo);
    // Cancels the current tool under the GPU mutex and leaves the transform tool for the last paint tool.
    void CancelToolLeavingTransform();
    void PushSelectionState(std::uint32_t kind, std::uint32_t operation, std::int32_t first,
                            std::int32_t second, std::uint32_t third, std::uint8_t flags);
    bool HasPendingPageWork(const std::shared_ptr<Journal>& journal) const;
    bool TransformOrPolyLassoPending() const;
    void LayOutViews();
    std::uint64_t FreeBytes() const;
    bool ConstrainedDevice() const;

    // 1. Identity and hub.
    std::shared_ptr<GPUResources> hub_;
    JournalList* journals_ = nullptr;
    std::shared_ptr<ViewerPreferencesLink> preferencesLink_;
    std::shared_ptr<ViewerShellLink> shell_;
    // 2. View state.
    std::atomic<std::uint32_t> viewMode_{static_cast<std::uint32_t>(ViewMode::Journals)};
    bool initializing_ = true;
    bool palettesNeedRefresh_ = true;
    bool chromeShown_ = true;
    // 3. Palettes.
    std::shared_ptr<ColorPalette> colorPalette_;
    std::shared_ptr<TexturePalette> texturePalette_;
    // 4. Current page and journal.
    std::shared_ptr<TamborelleDocument> currentPage_;
    std::shared_ptr<Journal> currentJournal_;
    // 5-6. Overlays: every overlay in draw order, and the chrome among them.
    std::vector<std::shared_ptr<ViewOverlay>> overlays_;
    std::vector<std::shared_ptr<ViewOverlay>> chromeOverlays_;
    // 11. The tool state.
    std::shared_ptr<ToolStateBroker> tools_;
    // 12. Speed-dial flags.
    std::vector<bool> speedDialFlags_;
    // 13. Current page id.
    std::uint32_t currentPageId_ = 0;
    // 16. Flags shared between threads.
    std::atomic<std::uint8_t> journalsPending_{1};
    std::atomic<std::uint8_t> journalSelectedOnce_{0};
    // 17. Preference values and start-up flags.
    ViewerPreferenceValues prefs_;
    std::atomic<bool> splashUp_{true};
    std::atomic<bool> firstFrameDrawn_{false};
    std::atomic<bool> splashDismissed_{false};
    std::atomic<bool> readinessPosted_{false};
    bool clipboardCheckStarted_ = false;
    bool jumpToLastPage_ = false;
    // The first start made a journal because the local folder held none.
    bool firstJournalRequested_ = false;
    // Whether the readiness passes have prepared the current page for editing
    // (decided on the first pass that reaches it; a page selected in that pass
    // was prepared by its selection).
    bool pagePrepareDecided_ = false;
    bool pagePrepared_ = false;
    std::function<void()> firstFrameCallback_;
    // 18. Deferred imports (archives and images) waiting for readiness.
    mutable platform::LeafRecursiveMutex deferredMutex_;
    std::vector<platform::StorageFile> deferredItems_;
    std::vector<bool> deferredFlags_;
    // Page selection state handed on by the page.
    bool hasSelection_ = false;
    bool secondSelection_ = false;
    LongRect selectionBounds_;
    // 24. Canvas views.
    std::shared_ptr<CanvasView> mainView_;
    std::shared_ptr<CanvasView> magnifierView_;
    // 27. Last activity, seconds of the hub's frame timer.
    double lastActivity_ = 0.0;
    // Pointer input: the device manager and the handlers over the routing.
    std::shared_ptr<PointerDeviceManager> pointerDevices_;
    std::array<std::shared_ptr<RadialDialMenu>, 3> dialMenus_;
    // The menus as the render thread reads them (set with dialMenus_).
    std::array<PublishedPointer<RadialDialMenu>, 3> renderDialMenus_;
    // The page-editing overlays by slot; the render thread copies them under the lock.
    mutable platform::LeafMutex editingOverlaysMutex_;
    EditingOverlaySet editingOverlays_{};
    // The link objects handed to views, tools and consumers.
    std::unique_ptr<JournalViewerLinks> links_;
    // Device resources: the two constant buffers and their markers, the palettes.
    std::array<std::shared_ptr<GPUShaderConstantBuffer>, 2> constantBuffers_{};
    std::array<float, 2> constantMarkers_{11111111.0f, -1.0f};
    std::vector<std::shared_ptr<ViewOverlay>> palettes_;
    std::size_t lostPageImages_ = 0;
    bool leftHanded_ = false;
    class DeviceListener;
    std::shared_ptr<DeviceListener> deviceListener_;
    void RegisterDeviceListener();
    std::size_t ReadBackPageImages();
    // The canvas views make their objects only once the basic shaders are
    // loaded; after a device re-creation that is on a later frame.
    std::atomic<bool> viewResourcesDue_{false};
    void CompleteViewDeviceResources();
    // View modes.
    ModeOverlays modeOverlays_;
    bool mainViewEditing_ = false;
    bool magnifierViewEditing_ = false;
    bool pageCheckPending_ = false;
    DoublePoint userPlacedOrigin_;
    std::uint64_t radialMenuInstalls_ = 0;
    std::shared_ptr<PageModeParameters> pageModes_;
    // Cursors and hover.
    SystemCursor systemCursor_ = SystemCursor::Arrow;
    DoublePoint lastHoverPosition_{-1.0e9, -1.0e9};
    DoublePoint lastHoverPagePosition_;
    bool toolTracking_ = false;
    mutable platform::LeafMutex cursorMutex_;
    std::array<float, 4> sizePreview_{};
    void ClearPictureCursors(CanvasView& view);
    template <typename Show>
    void ShowPictureCursor(SystemCursor system, Show show);
};

// Runs work on the interface thread at high priority with the viewer held;
// the handler swallows every failure.
template <typename F>
void JournalViewer::PostToInterface(F work) {
    const auto dispatcher = platform::Dispatcher::Interface();
    if (!dispatcher) {
        return;
    }
    dispatcher->Post(platform::DispatchPriority::High,
                     [self = LockedSelf(), work = std::move(work)]() mutable {
                         try {
                             work(*self);
                         } catch (...) {
                         }
                     });
}

}  // namespace tamborelle
