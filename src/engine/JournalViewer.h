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
#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "brushes/TexturePalette.h"
#include "core/StencilParams.h"
#include "core/SymmetryParams.h"
#include "core/color/THSLColor.h"
#include "core/color/TRGBColor.h"
#include "core/geometry/DoublePoint.h"
#include "core/geometry/LongRect.h"
#include "engine/CanvasFocusCommands.h"
#include "engine/CurrentPageSession.h"
#include "engine/EditingOverlaySlots.h"
#include "engine/FrameComposer.h"
#include "engine/IncomingFiles.h"
#include "engine/JournalViewerServices.h"
#include "engine/PageExportRequest.h"
#include "engine/RendererInputLink.h"
#include "engine/SpeedDialAdjusters.h"
#include "engine/StrokeWarmUp.h"
#include "engine/ViewModeController.h"
#include "engine/ViewerCursorPresenter.h"
#include "engine/ViewerDeviceResources.h"
#include "engine/ViewerFrameState.h"
#include "engine/ViewerImportQueue.h"
#include "engine/ViewerOverlayLists.h"
#include "engine/ViewerToolTip.h"
#include "input/PointerSample.h"
#include "input/SmoothingSettings.h"
#include "input/snapping/PointerEventSnapper.h"
#include "paint/ToolType.h"
#include "platform/storage/StorageItem.h"
#include "platform/threading/FireAndForget.h"
#include "platform/threading/LeveledMutex.h"
#include "platform/threading/Task.h"
#include "view/TextElement.h"

namespace tamborelle {

class CanvasView;
class CanvasViewInputLink;
class ColorPalette;
class ColorProfile;
class GPUCPUTexture2D;
class GPUContext;
class GPUResources;
class GPUShaderConstantBuffer;
class GPUTexture2D;
class HeldStroke;
class ImageTool;
class ViewerContactRouter;
class Journal;
class JournalAnimator;
class JournalAnimatorViewerLink;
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
struct LayerThumbnail;
struct OverlaySearchScene;
struct JournalViewerLinks;
struct ToolContact;

using PointerEventConsumerRef = std::shared_ptr<PointerEventConsumer>;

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
    // The papers the user chooses from while painting; slot 0 the current brush preset's (interface thread).
    const std::shared_ptr<TexturePalette>& GetTexturePalette() const { return texturePalette_; }

    // ---- Frame composition (render thread) ----
    bool Render() override;
    // The dial's rings and the brush outline alone changed: the frame drawn
    // again inside their old and new places over a copy of the last frame.
    bool RenderChangedPart(bool& drawAgain) override;
    void StepAnimations() override;
    bool Animating() const override;
    // The viewer's link for the page's background work (its undo notices).
    std::shared_ptr<JournalViewerLink> ViewerLink() const override;
    // Called on the render thread after the first frame that showed a page.
    void SetFirstFrameCallback(std::function<void()> callback);
    bool FirstFrameDrawn() const { return frames_.FirstFrameDrawn(); }
    // The hidden warm-up of the stroke programs (once a session, on an editable
    // page once start-up settled): its runs done and draws that painted.
    int StrokeWarmUpsDone() const { return warmUp_.done; }
    int StrokeWarmUpDraws() const { return warmUp_.draws; }
    // Hands the warm-up's next step to the render loop (the timer's readiness
    // passes call it, and each step's end): the loop draws it in its next frame.
    void ScheduleStrokeWarmUp();
    // Hands the current page's layer size and format to the render loop when
    // they are a page's it was not handed yet (the timer's readiness passes
    // call it): the loop makes the page's stroke textures in its next frame
    // unless the pool holds them, before the page's first stroke.
    void ScheduleStrokeTexturePrepare();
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
    // The housekeeping tick: a page in editing that is not ready because one
    // of its images failed to load (it was opened before they had loaded, or
    // one was read again later) can never become ready, and its spinner would
    // turn for good: page editing gives way to the pages view and the page's
    // loading report, as for a page that failed before it was opened.
    void CheckOpenedPageLoaded();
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
    // The renderer tells where the dial rests before each event; every menu
    // hears it with the contact state after the event.
    void SetDialContactPlace(const DoublePoint& position, const DoubleRect& bounds) {
        dialContactPosition_ = position;
        dialContactBounds_ = bounds;
    }
    // The menus the dial's own code makes (page editing, journal picking, page turning).
    void SetDialMenus(std::shared_ptr<ViewerDialMenu> editing, std::shared_ptr<ViewerDialMenu> picking,
                      std::shared_ptr<ViewerDialMenu> turning);
    void HandleDialControlAcquired(bool contact, const DoublePoint& contactDelta);
    void HandleDialButtonClicked(bool contact, const DoublePoint& contactDelta);
    void HandleDialContactEnded();
    // With "DialFullScreen" on, the window goes full screen (the window's own
    // tracking then sets "WasFullScreen").
    void HandleDialScreenContactStarted();
    void HandleDialRotationChanged(double degrees, const DoublePoint& contactDelta, bool contact,
                                   bool buttonPressed);

    // ---- Routing of a new contact ----
    bool RoutePointerPressed(const PointerSample& sample, PointerEventConsumerRef& consumer);
    void HandlePointerHover(const PointerSample& sample);
    // The cursors at a running stroke's pen: the hover without the journals'
    // readiness pass, which takes the readiness mutex, a lock below the
    // stroke's consumer locks this is called under (a stroke runs only once
    // the journals are ready).
    void HandleStrokeHover(const PointerSample& sample);
    void HandlePointerEntered(const PointerSample& sample);
    // The overlay a press goes to, and the one under a point (hover, tool tips,
    // the wheel), by view mode (ViewerOverlaySearch.h); null when none.
    std::shared_ptr<ViewOverlay> FindOverlayForPress(const PointerSample& sample) const;
    std::shared_ptr<ViewOverlay> FindOverlayAtPoint(const PointerSample& sample) const;
    // A pointer moved with no consumer bound: the hover, then the tool tip.
    void HandlePointerMoved(const PointerSample& sample);
    // A pen digitizer and a touch screen (Linux cannot tell a built-in pen
    // from a tablet's, so any pen counts).
    bool IsPenAndTouchDevice() const;
    // The touch settings the colour picker's halo switches, kept with the
    // preferences: palm rejection (on a pen-and-touch device a finger gets
    // only the temporary tool and a canvas drag does nothing), touch painting
    // (off: with a pen about, one finger pans; off also ends the independent
    // touch tool) and the gesture rotation lock (two fingers zoom and pan but
    // never turn the canvas). Interface thread; the first switch to palm
    // rejection shows its message once.
    bool PalmRejectionOn() const;
    void TogglePalmRejection();
    bool TouchCanPaint() const;
    void ToggleTouchCanPaint();
    bool GestureRotationLocked() const { return prefs_.gestureRotationLock; }
    void ToggleGestureRotationLock();
    // Looks the tool tip up for the sample (the overlay under it is asked).
    void UpdateToolTip(const PointerSample& sample);
    // The tool tip on screen goes and its delay stops.
    void HideToolTip();
    // The housekeeping tick: a tool tip whose delay ran out shows.
    void TickToolTip();
    const ViewerToolTip& ToolTip() const { return toolTip_; }
    void HideBrushSizePreview();
    void DismissTransientUI();
    // Slides the chrome (the app bar) out, or back in from wherever it is.
    void ToggleChrome();
    // The chrome at once: fully shown, or slid out and hidden (Escape).
    void ShowChrome();
    void HideChrome();
    // One step of the chrome slide (interface thread; posted once a frame
    // while the slide runs).
    void StepChromeSlide();
    bool ChromeShown() const { return chromeShown_; }
    bool ChromeSliding() const { return chromeSliding_.load(); }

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
    // ---- Strokes held while the page loads (interface thread) ----
    // The current page still loads its layers, or the start-up has not
    // settled: the page becomes editable by itself, and a stroke begun
    // meanwhile is held rather than dropped.
    bool CurrentPageStillLoading();
    // Held strokes wait to be painted (any thread).
    bool HoldsStrokes() const { return strokesHeld_.load(); }
    // Takes a held stroke whose contact has ended; it is painted in its turn.
    void HoldStroke(std::shared_ptr<HeldStroke> stroke);
    // Paints the held strokes in their order while they can be painted; one
    // that never can be, or that waited longer than kHeldStrokeLimit, is
    // dropped with a notice. A frame posts it while strokes are held.
    void PaintHeldStrokes();
    static constexpr std::chrono::seconds kHeldStrokeLimit{30};
    void FillCurrentLayerWithCurrentColor();
    void FillCurrentLayer(const TRGBColor& color, float opacity);
    void SelectLayer(const std::shared_ptr<Journal>& journal, const std::shared_ptr<TamborelleDocument>& page,
                     std::uint64_t layerId);
    bool AddNamedLayer(const std::shared_ptr<Journal>& journal,
                       const std::shared_ptr<TamborelleDocument>& page, std::uint64_t& layerId,
                       const std::u16string& name, bool first, bool second);
    void SelectAll();
    void Deselect();
    // The current page holds a selection.
    bool HasSelection() const { return session_.CurrentSelection().hasSelection; }
    // The selection's bounds in page pixels (empty without one).
    LongRect SelectionBounds() const { return session_.CurrentSelection().bounds; }
    void InvertSelection();
    void UpdatePaletteIconStates();
    // Every overlay (and the dial's rings) hears that the page's layers changed.
    void NotifyOverlaysOfLayerChange();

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
    // A brush preset archive (a file opened with the program, a share): to the
    // deferred imports, which are drained at once when the engine is ready.
    void DeferImport(platform::StorageFile item, bool flag);
    // Reads a brush preset archive into the pending preset imports (the
    // program's preset store; on the pool). Without one, preset archives
    // wait in the deferred imports.
    using PresetArchiveReader = std::function<void(const platform::StorageFile& file, bool deleteSource)>;
    void SetPresetArchiveReader(PresetArchiveReader reader);
    void AddPageInPagesView();
    // The new-journal command of the journals view: the add-journal popup with
    // the largest page side offered and a proposed name, or, with too little
    // free space on the journals' volume, the storage warning.
    void RequestNewJournal();
    // The current journal's information; in the pages view the current page's.
    void ShowInfoPopupForCurrentItem();
    void ShowInfoPagePopupForCurrentPage();
    // Keeps the current layer's transparent pixels transparent in strokes and
    // fills begun from now on; off when the viewer is made, never saved.
    bool PreserveTransparency() const { return preserveTransparency_.load(); }
    void SetPreserveTransparency(bool on) { preserveTransparency_.store(on); }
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
    // Any thread: the journals view's cover row follows the journal list
    // (one journal more after an import), on the interface thread.
    void ThreadSafeUpdateJournalsView();
    // Any thread: the session's selection, then (on the interface thread) the
    // selection controls follow it.
    void ThreadSafeSelectionHasChanged(bool hasSelection, bool second, const LongRect& bounds);
    // A page's selection changed: the current page's is read again (interface thread).
    void CurrentSelectionDidChange();
    void ImportDeferredImageFiles();
    void ImportDeferredArchivesAsync();
    void StartClipboardCheck();
    // Decodes the clipboard's picture (bytes, else a copy of file) and pastes
    // it when no later paste began meanwhile.
    platform::Task<void> PasteClipboardPictureAsync(std::uint64_t read, platform::StorageFile file,
                                                    std::vector<std::uint8_t> bytes);
    // Where an incoming picture would go now (the drag caption's image rule).
    PictureDestination PictureDestinationNow() const;
    // On the render thread, in a frame: draws the step handed over, if any
    // (tool stroke, eraser stroke, composite), and posts its end.
    // True when a step ran (its stroke gave the stroke texture pool textures of
    // its own small size, which replace the page's).
    bool DrawStrokeWarmUpInFrame(const std::shared_ptr<GPUContext>& context);
    // On the interface thread: a step's end; schedules the next.
    void FinishStrokeWarmUpStep(bool drawn, bool failed);
    // On the render thread, in a frame: the stroke textures of the page handed
    // over, if any, or of the last one again after a warm-up step (warmUpRan).
    void PrepareStrokeTexturesInFrame(bool warmUpRan);
    // ---- Pen haptics (JournalViewerDial.cpp): every pulse passes the gate of
    // the haptics preferences (PenHapticsGate.h); a single pulse then stops
    // the pen's feedback, the ramp keeps it running.
    void PlayControlsHaptics(std::uint32_t pointerId, float strength);
    void PlayCanvasHaptics(std::uint32_t pointerId, float strength);
    void PlayHoverHaptics(std::uint32_t pointerId, float strength);
    void PlayControlsHapticsRamp(std::uint32_t pointerId, float ignored, float value, float minimum,
                                 float maximum);
    void StopPenHaptics(std::uint32_t pointerId);

    // Every ring of the dial menus lays itself out again from the viewer's
    // settings (smoothing, leash, colours), then a frame.
    void RefreshDialMenus();

    // Installs the current view mode's dial menu and removes the other two
    // (any thread; runs on the interface thread, one at a time).
    void InstallRadialMenus();
    // Makes the three dial menus with the registered maker (none without a
    // controller or a maker); replaces the earlier ones. Interface thread.
    void CreateDialMenus(platform::PlatformDialController* controller);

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
    // The main page's busy screen (0 saving, 1 importing, 2 exporting), through the shell link; any thread.
    void ShowBusyScreen(bool show, BusyType busyType);
    bool GetJournalSizePreset(std::uint32_t preset, std::int32_t& width, std::int32_t& height,
                              std::int32_t& dpi) const;

    // ---- Tool, paper and chrome handling ----
    // (Their bodies live in JournalViewerTools.cpp and its neighbours.)
    void CurrentToolDidChange();
    bool IsSelectionToolCurrent() const;
    // How the selection tools' shapes meet the selection (0 replace ... 5
    // exclusive or); others are taken as replace.
    std::int32_t SelectionOperation() const { return selectionOperation_.load(); }
    void SetSelectionOperation(std::int32_t operation);
    std::shared_ptr<ImageTool> GetActiveSelectionTool() const;
    bool IsPaintToolInEffect() const;
    void EndTemporaryTool();
    void RefreshToolIcons();
    // The speed-dial adjusters: one parameter of the current paint tool's
    // preset moved by delta within its range (SpeedDialAdjusters.h), in page
    // editing with no popup open (six of them also need the app bar and a
    // journal). The first change keeps an unchanged copy of the preset to
    // revert to; the tool then reloads the preset.
    void AdjustSpeedDialParameter(SpeedDialParameter parameter, float delta);
    void AdjustTipRadius(float delta) { AdjustSpeedDialParameter(SpeedDialParameter::TipRadius, delta); }
    void AdjustTipOpacity(float delta) { AdjustSpeedDialParameter(SpeedDialParameter::TipOpacity, delta); }
    void AdjustTipRoundness(float delta) {
        AdjustSpeedDialParameter(SpeedDialParameter::TipRoundness, delta);
    }
    void AdjustTipRotation(float delta) { AdjustSpeedDialParameter(SpeedDialParameter::TipRotation, delta); }
    void AdjustTipAccumulation(float delta) {
        AdjustSpeedDialParameter(SpeedDialParameter::TipAccumulation, delta);
    }
    void AdjustTipFeather(float delta) { AdjustSpeedDialParameter(SpeedDialParameter::TipFeather, delta); }
    void AdjustStrokeOpacity(float delta) {
        AdjustSpeedDialParameter(SpeedDialParameter::StrokeOpacity, delta);
    }
    void AdjustTipPenetration(float delta) {
        AdjustSpeedDialParameter(SpeedDialParameter::TipPenetration, delta);
    }
    void AdjustTipSpacing(float delta) { AdjustSpeedDialParameter(SpeedDialParameter::TipSpacing, delta); }
    void AdjustTipScattering(float delta) {
        AdjustSpeedDialParameter(SpeedDialParameter::TipScattering, delta);
    }
    void AdjustTipBleed(float delta) { AdjustSpeedDialParameter(SpeedDialParameter::TipBleed, delta); }
    void AdjustTipResaturation(float delta) {
        AdjustSpeedDialParameter(SpeedDialParameter::TipResaturation, delta);
    }
    void ApplyToolPaperToPalette(const std::shared_ptr<PaperTexture>& paper);
    void ShowStrokePreviewPopup(int mode);
    void ShowLayersEditor();
    // The current layer's information beside (x, y) in DIPs, when the current
    // layer can be edited.
    void ShowLayerInfoPopup(float x, float y);
    void ShowMagicEraserOptions(float x, float y);
    void ShowBucketOptions(float x, float y);
    void ShowHamburgerMenu(const DoublePoint& point);
    void ShowBrushSpeedDialMenu(const DoublePoint& point);
    // Every overlay closes the sub-palettes its icons have open (before the
    // settings popup opens over them).
    void CloseSubPalettes();
    void ShowShareUI();
    // The journal and page palettes' export, import and camera commands
    // (JournalViewerPaletteCommands.cpp). In the journals view the export
    // writes the current journal's archive to the file named in the save
    // picker; the page's export and the camera only name themselves in the
    // debug output. The import picks pictures to become pages in the pages
    // view, a journal archive elsewhere, and hands them to ImportIntoCurrentItem.
    void ExportCurrentItem();
    void PickAndImportIntoCurrentItem();
    void CaptureCameraSnapshot();
    // The tip and paper imports and exports of the main menu and settings:
    // the picker, then the registry's own archive reader or writer; each
    // outcome is told by toast. Interface thread.
    void PickAndImportTipsOrPapers(bool papers);
    void PickAndExportTipsOrPapers(bool papers);
    // The swatch file import (appended to the list) and export of the menus.
    void PickAndImportColorSwatches();
    void PickAndExportColorSwatches();
    const std::shared_ptr<platform::FilePickerService>& FilePicker() const { return filePicker_; }
    const std::shared_ptr<ViewerShellLink>& Shell() const { return shell_; }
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
    // The paper texture editor for a slot of the texture palette (0 the
    // preset's paper, 1 and 2 the canvas papers), placed from (x, y) in DIPs:
    // what the on-canvas paper swatch calls when its selected swatch is
    // tapped again. The editor edits the slot it names.
    void ShowPaperEditor(int textureType, float x, float y);
    // Makes the slot the palette's selected paper (the one strokes paint
    // with) and hands it on as a paper change; out of range: nothing.
    void SelectPaperSlot(std::size_t slot);
    // The viewer's texture palette (slot 0 the preset's paper, 1 and 2 the canvas papers).
    const std::shared_ptr<TexturePalette>& PaperPalette() const { return texturePalette_; }
    void CountColorWellChange();
    void ResetColorSwatchesFireForget();
    void HideUIForStroke(const PointerSample& sample);
    void RestoreUIAfterStroke();
    void SetChromeFadeFraction(float fraction, bool fadingIn, bool finished);
    void ToggleMirrorView();
    // The tonal view filter: page editing shows the page in greys.
    void ToggleTonalFilter();
    // Only the flag: the next frame drawn shows the change.
    void FlipTonalFilter() { tonalFilter_.store(!tonalFilter_.load()); }
    bool TonalFilterOn() const { return tonalFilter_.load(); }
    // The x-ray view: round the pointer, inside the current tool's cursor
    // circle, the layers above the current one are left out of the page shown.
    // Not kept with the preferences or the journal.
    void ToggleXRayVision();
    bool XRayVisionOn() const { return xRayVision_.load(); }
    // A layer above the current one of the current page is visible (without a
    // page: false).
    bool HasVisibleLayerAboveCurrent();
    // The window around the canvas in full screen, through the shell.
    bool IsFullScreen() const;
    void ToggleFullScreen();
    void ToggleSelectionToolOptions();
    void ToggleTransformOverlay();
    void HideColorSwatchPopup();
    // Page editing only: opens the swatch popup, or closes it when open.
    void ToggleColorSwatchPopup();
    // The colour editor popup, centred in the window.
    void ShowColorEditor();
    void ToggleFrisketControls();
    // The page's mask shape (JournalViewerFrisket.cpp): shown or hidden, its
    // kind, side and centre, and whether its handles answer on the canvas.
    bool IsFrisketVisible();
    void ToggleFrisketVisibility();
    void SetFrisketShape(std::int32_t kind);
    std::int32_t GetFrisketClippingMode();
    void SetFrisketClippingMode(std::int32_t mode);
    void CentreFrisket();
    bool FrisketEditingEnabled() const { return frisketEditing_; }
    void ToggleFrisketEditing();
    // The page's shape kind; the mask follows the symmetry copies.
    std::int32_t GetFrisketShape();
    bool IsFrisketApplySymmetryOn();
    void ToggleFrisketApplySymmetry();
    // Drawn on the canvas while on (the visibility icon hides it while it
    // still keeps paint to its side).
    bool FrisketShownOnCanvas() const { return frisketShownOnCanvas_; }
    void ToggleFrisketShownOnCanvas();
    // Off; the next turning on shows it on the canvas again.
    void DismissFrisket();
    // The mask's icons read the record again.
    void NotifyFrisketIcons();
    // The mask shape's settings popup, through the shell.
    void ShowFrisketSettings();
    // The page's stencil (JournalViewerStencil.cpp): the record clamped as it is
    // read; every store brings each view's stencil overlay up to date. Its
    // visibility, kind, snap behaviour, centre, lock and mask link.
    StencilParams ReadStencilParams() const;
    void StoreStencilParams(const StencilParams& params);
    void RefreshStencilOverlays();
    void NotifyStencilIcons();
    bool IsStencilVisible() const;
    // Shown on the main view, drawable and unlocked.
    bool IsStencilActive() const;
    // False without a page or a stencil overlay.
    bool ToggleStencilVisibility();
    void ShowStencil(bool shown);
    void SetStencilShape(std::int32_t kind);
    void SetStencilSnapBehavior(std::int32_t behaviour);
    void CentreStencil();
    bool StencilLocked() const { return stencilLocked_; }
    void ToggleStencilLock();
    void ToggleStencilMaskLink();
    // The main view's GPU draws the stencil.
    bool StencilDrawable() const;
    // Off in both views; the next turning on shows it on the canvas again.
    void DismissStencil();
    // Shown on the canvas while on (the visibility icon hides it without turning it off).
    bool StencilShownOnCanvas() const { return stencilShownOnCanvas_; }
    void ToggleStencilShownOnCanvas();
    // The stencil settings popup, through the shell.
    void ShowStencilSettings();
    // The snapper of a new brush contact on view (link maps its positions to the
    // page): empty unless the view's stencil is shown.
    PointerEventSnapperRef StencilSnapperFor(CanvasView& view,
                                             const std::shared_ptr<StrokeCanvasViewLink>& link);
    // The page's symmetry (JournalViewerSymmetry.cpp): on or off, its kind and
    // clipping, and the axes on the canvas shown and answering drags or not
    // (the viewer's choices, for both views).
    bool IsSymmetryOn();
    void ShowSymmetryOverlay(bool on);
    // The paper placement overlay of the main canvas view, else of the
    // magnifier's: whether it shows (none without one), and showing or hiding it.
    std::optional<bool> PaperOverlayShown() const;
    void ShowPaperOverlay(bool visible);
    void SetSymmetryKind(std::int32_t kind);
    void ToggleSymmetryClip();
    // The page's middle, the axes upright.
    void CentreSymmetry();
    bool SymmetryAxesShown() const { return symmetryAxesShown_; }
    void ToggleSymmetryVisibility();
    bool SymmetryEditingEnabled() const { return symmetryEditing_; }
    void ToggleSymmetryGestures();
    // Each view's axes re-read the page's record.
    void RefreshSymmetryOverlays();
    // While a stroke is painted the axes fade.
    void FadeSymmetryAxesForStroke(bool faded);
    // The current page's record (the defaults without a page).
    SymmetryParams CurrentSymmetryParams();
    // The symmetry settings page, beside the window's right edge.
    void ShowSymmetrySettings();
    // The page's user grid shown or hidden (stored in the page), and its
    // settings beside that point of the window (DIPs).
    bool IsUserGridVisible();
    void SetUserGridVisible(bool visible);
    void ShowGridSettings(float x, float y);
    // Every icon of every palette re-reads its state.
    void RefreshModeIconStates();
    void ShowMagicWandOptions(float x, float y);
    bool IsSelectionControlsPopupOpen() const;
    void UpdateSelectionControlsPopup();
    void HandleInputAssignmentCommand(int command);
    void ClearCurrentLayer();

    // ---- Popup menus (JournalViewerMenus.cpp; interface thread) ----
    // Shows a menu through the window's service at the point (window DIPs);
    // null when there is no service or nothing to show.
    std::shared_ptr<platform::PopupMenuOperation> ShowPopupMenu(const platform::PopupMenuEntries& entries,
                                                                const DoublePoint& at,
                                                                platform::PopupMenuHandler handler);
    // The zoom levels "50%" to "1600%" at the point; a choice zooms the main
    // view about its centre (HandleZoomLevelCommand).
    std::shared_ptr<platform::PopupMenuOperation> MakeZoomLevelMenu(const DoublePoint& at);
    void HandleZoomLevelCommand(std::int32_t id);
    void HandleCanvasRotationCommand(std::int32_t id);
    // The canvas menus at the point: the right-angle rotations (the rotation
    // tool's icon), the page fitted or filling the view or at its own size
    // (the hand's icon), the colour picker's three sizes (the picker and its
    // grabber; applied() runs after a size was kept).
    std::shared_ptr<platform::PopupMenuOperation> ShowCanvasRotationMenuAsync(const DoublePoint& at);
    std::shared_ptr<platform::PopupMenuOperation> ShowCanvasFitMenuAsync(const DoublePoint& at);
    std::shared_ptr<platform::PopupMenuOperation> ShowColorPickerSizeMenuAsync(const DoublePoint& at,
                                                                               std::function<void()> applied);
    void HandleCanvasFitCommand(std::int32_t id);
    // The canvas-origin menu at the point (the dial navigator's navigation
    // icon): the items follow "FocusOnPen" and "ShowDialTransformOrigin" as
    // they are when it opens (CanvasOriginMenuEntries).
    std::shared_ptr<platform::PopupMenuOperation> ShowCanvasOriginMenuAsync(const DoublePoint& at);
    // A canvas-origin command (CanvasOrigin in CanvasMenus.h) on the viewer's
    // preferences and user-placed origin; the page-editing dial menu shows or
    // hides its origin marker after it (in page editing only for the focus).
    void HandleCanvasOriginCommand(std::int32_t id);
    // The colour picker's size (CanvasMenus.h), kept for the picker to read.
    void HandleColorPickerSizeCommand(std::int32_t id);
    float ColorPickerSizeMm() const { return colorPickerSizeMm_; }
    // A tool-assignment command of the app bar's menu.
    void HandleAppBarMenuCommand(std::int32_t id);
    // A pen is known: the survey found one, or a pen has touched.
    bool IsPenKnown();
    // Ends a transform or poly-lasso in progress (under the GPU mutex) before the layers change.
    void CommitBusyMultiStepTool();
    // The viewer as the tool, paper and chrome handlers see it (JournalViewerTools.cpp).
    class ToolHost;

    // ---- Device resources (JournalViewerDevice.cpp) ----
    // The dial menus', palettes' and canvas views' pictures; nothing on an
    // incapable GPU.
    void CreateDeviceResources();
    // Drops every device-dependent object of the viewer and its parts before the
    // device goes; the pages' images are read back first, those lost reported.
    void ReleaseDeviceResources();
    // The set-up after every device creation; the first one also completes the
    // initialisation.
    void HandleDeviceCreated(bool recreate);
    void HandleWindowSizeChanged();
    void FinishStartup();
    std::shared_ptr<PaintSpec> GetCurrentToolPaintSpec() const;
    void SetTemporaryToolOfType(ToolType type);
    void UpdateHandedness();
    // Reads the shell's hand preference; when it changed, stores it and tells the overlays.
    void RefreshHandPreference();
    bool LeftHanded() const { return devices_.LeftHanded(); }
    // The editing bar's edge: 0 (top) or 1 (bottom), a row, or 2 (left) or 3
    // (right), a column; by the hand preference until the user picks one. The
    // materials column takes the right edge, or the left while the bar is there.
    int EditingBarEdge() const;
    // 0 to 3 docks the bar at that edge for the run and the palettes follow;
    // any other edge changes nothing.
    void SetEditingBarEdge(int edge);
    // Layer images the last device release could not bring back to the CPU.
    std::size_t LostPageImages() const { return devices_.LostPageImages(); }
    // The two constant buffers the viewer keeps on the device and the markers beside them.
    const std::shared_ptr<GPUShaderConstantBuffer>& ViewerConstantBuffer(std::size_t index) const {
        return devices_.ConstantBuffer(index);
    }
    float ViewerConstantMarker(std::size_t index) const { return devices_.ConstantMarker(index); }
    // The overlays that stand for the palettes (icon palettes, the materials palette).
    void SetPalettes(std::vector<std::shared_ptr<ViewOverlay>> palettes) {
        devices_.SetPalettes(std::move(palettes));
    }
    const std::vector<std::shared_ptr<ViewOverlay>>& Palettes() const { return devices_.Palettes(); }

    // ---- View modes and page editing (JournalViewerModes.cpp) ----
    // The overlays shown by view mode; each may be empty.
    using ModeOverlays = ViewModeOverlays;
    // Puts the five into their places in the overlay lists.
    void SetModeOverlays(ModeOverlays overlays);
    // The overlays of the page-editing frame (EditingOverlaySlots.h). Setting
    // one also renews the viewer's overlay list, which the hit tests walk from the top.
    using EditingOverlay = tamborelle::EditingOverlay;
    using EditingOverlaySet = tamborelle::EditingOverlaySet;
    static constexpr std::size_t kEditingOverlayCount = tamborelle::kEditingOverlayCount;
    void SetEditingOverlay(EditingOverlay slot, std::shared_ptr<ViewOverlay> overlay);
    // A copy of the slots as the render thread sees them.
    EditingOverlaySet EditingOverlays() const;
    void ApplyViewModeChange(ViewMode previous);
    void ShowPagesView();
    void HideEditingOverlays();
    void CommitToolAndSavePage();
    // The main canvas view shows a page being edited.
    bool MainViewEditing() const { return modes_.MainViewEditing(); }
    // The page was not ready when editing began: the views poll it while drawing.
    bool PageCheckPending() const { return session_.PageCheckPending(); }
    DoublePoint UserPlacedOrigin() const { return session_.UserPlacedOrigin(); }
    // The page point the dial zooms and turns about: the user-placed origin;
    // with "FocusOnPen" on, the pen's last place (or else the last pointer's)
    // when it lies on the page in the main view.
    DoublePoint GetDialTransformOrigin();
    void SetUserPlacedOrigin(const DoublePoint& page) { session_.SetUserPlacedOrigin(page); }
    // The dial's origin marker may show: its preference on, "FocusOnPen" off
    // and no tool at work.
    bool ShouldShowDialTransformOrigin() const {
        return prefs_.showDialTransformOrigin && !prefs_.focusOnPen && !IsToolBusy();
    }
    std::uint64_t RadialMenuInstalls() const { return modes_.RadialMenuInstalls(); }
    PageModeParameters& PageModes();

    // ---- Canvas cursors and hover (JournalViewerCursor.cpp) ----
    void SetSystemCursor(SystemCursor cursor);
    SystemCursor CurrentSystemCursor() const;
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
    // imported. Pictures picked while the journal still has page work (a page
    // being made, saved or loaded) wait for it and are imported, in the order
    // they were picked, by the first readiness pass that finds it done.
    void ImportIntoCurrentItem(const std::vector<platform::StorageFile>& files);
    // How many picks wait for their journal's page work (interface thread).
    std::size_t PicturesAwaitingPageWork() const { return picturesAwaitingPageWork_.size(); }
    // A picture handed over before the engine was ready: imported by the
    // readiness pass that finds it ready, in the order they came.
    void AddDeferredImageImport(platform::StorageFile file, std::u16string title, bool isTemporaryCopy);
    std::size_t DeferredImageImportCount() const;
    // ---- Pictures coming in (JournalViewerPictureImport.cpp) ----
    // Every road a picture file comes in by: in page editing it becomes a new
    // layer of the current page (fitted, centred, the transform tool current),
    // in the pages view a new last page (titled title, else the file's name),
    // elsewhere it only fills the shared picture. isTemporaryCopy: the file is
    // the program's own copy, deleted once read; otherwise the user's file is
    // copied first and never changed. Before the engine is ready the file waits
    // (AddDeferredImageImport). Decoded on the pool, only the upload under the
    // GPU mutex; a picture that cannot be read or is too large is named in a
    // toast and changes nothing. Interface thread.
    void ImportImageFileAsync(platform::StorageFile file, std::u16string title, bool isTemporaryCopy);
    platform::Task<void> InnerImportImageFileAsync(platform::StorageFile file, std::u16string title,
                                                   bool isTemporaryCopy);
    // The shared picture as a new layer of the current page, in page editing
    // with a page that can take one; false otherwise (nothing changes).
    bool PasteSharedTexture();
    // The picture as a new layer of the current page, fitted and centred, the
    // selection dropped and the transform tool current, framing the picture;
    // false (nothing changes) outside page editing or when the page takes no
    // layer. The picture is not used up.
    bool PlaceAsNewLayer(const std::shared_ptr<GPUCPUTexture2D>& picture);
    // The shared picture as a new last page titled title, in the pages view of
    // a journal that can take a page; the view shows it. False otherwise.
    bool AddPageFromSharedTexture(const std::u16string& title);
    // What the last picture import decoded (its texture may be null).
    std::shared_ptr<GPUCPUTexture2D> SharedTexture() const { return sharedTexture_; }
    // The picture picker of the main menu and the spoken "Import": one picture,
    // a layer in page editing, a page in the pages view; nothing elsewhere, nor
    // while a stroke is being painted.
    void ImportImageWithPickerFireForget();
    // The camera icon: one photo from the camera, a new layer in page editing
    // (fitted and centred, the transform tool current), a new last page titled
    // "Snapshot" in the pages view. No camera: nothing, said once in the debug
    // output; a photo refused, failed or unreadable adds nothing and is said
    // there too. Decoded on the pool with the picture limits. Interface thread.
    void CaptureCameraSnapshotFireForget();
    bool CameraAvailable() const { return camera_ && camera_->Available(); }
    platform::Task<void> PlaceCameraSnapshotAsync(ViewMode mode, std::vector<std::uint8_t> picture);
    // Ctrl+V, the menu's and the spoken paste: the program's own last copy
    // while the clipboard still holds it (waited for while it is encoded),
    // else reads the clipboard now (a picture, else the first picture file of
    // a copied file list) and places it as a new layer in page editing. An empty clipboard changes nothing;
    // of two pastes in flight only the later one lands.
    void PasteClipboardImage();
    // The clipboard holds something PasteClipboardImage would place (interface thread).
    bool ClipboardHoldsPicture() const;
    // Drops on the window: the first acceptable file (by kind: a journal
    // archive from where it lies, a paper, tip or preset archive or a picture
    // from a temporary copy); folders, other files and the rest are passed
    // over. Interface thread.
    void ImportDroppedItemsFireForget(const std::vector<platform::StorageFile>& items);
    // The caption a drag of those items shows ("Create new Layer", "Import
    // Journal", ...), the one the drop would act on; empty: refused.
    std::u16string UpdateDragFeedback(const std::vector<platform::StorageFile>& items) const;
    // The "FilesToImport" folder of the local folder (made when missing), its
    // files and those of its subfolders in name order, each handed to the
    // import for its kind as the program's own copy (what waits for the
    // engine is drained by every readiness pass that finds it ready, so no
    // hand-over flag can hold the drain back). Interface thread.
    void ImportPendingFilesFireForget();
    // A file to the import for its kind (a title for a picture); ownCopy: the
    // program's own copy, removed once read, else the user's file, never changed.
    void ImportFileOfKind(const platform::StorageFile& file, IncomingKind kind, const std::u16string& title,
                          bool ownCopy);
    // Starts whatever waits (the queued journal archives, the deferred pictures
    // and archives) once the engine is ready; on every pass that finds some.
    void DrainDeferredImports();
    // Starts the oldest waiting picks whose journal is free of page work; one
    // whose journal went away is dropped (the files are the user's, untouched).
    void ImportPicturesAwaitingPageWork();
    // Applies the oldest preset set an import queued, once no tool is at
    // work; the current tool is told when a set was applied.
    void ImportBrushPresets();
    // Pictures became pages (any thread): the pages view moves to the last page.
    void ThreadSafePicturesBecamePages();
    // ---- Export of the current page (JournalViewerPageExport.cpp) ----
    // Takes the current page's picture, colour and resolution now, asks the
    // save picker for the file (the layered image offered first when the page
    // is ready within Journal::kPageReadyWaitSeconds) and writes it: nothing
    // while the journal is busy, no page is current or the picker is cancelled.
    void ExportCurrentPageFireForget();
    // Writes the request's file: ".psd" as a layered image of the current page,
    // a flat container from the picture. False when nothing was written.
    platform::Task<bool> ExportPageImageAsync(PageExportRequest request);
    // The page strip's picture of page `number` (1-based): MakePageThumbnailAsync
    // over the page colour. `reserved` must be 0 (else null).
    platform::Task<std::shared_ptr<const LayerThumbnail>> CreatePageThumbnailAsync(std::uint32_t number,
                                                                                   std::uint32_t reserved);
    // ---- Reports (JournalViewerReports.cpp): any thread, shown by the shell ----
    // (A journal that did not load is reported by the journal list's
    // JournalErrorsPresenter, "Journal Errors".)
    // The page about to be edited holds more layers than the GPU budget of its
    // size allows ("Page Problems"; the page is not opened).
    void ThreadSafeReportJournalPageExceedsGPUResourcesFireForget();
    // The page about to be edited did not load cleanly ("Page Problems" with
    // Repair; the page is not opened).
    void ThreadSafeReportJournalPageLoadingErrorsFireForget();
    // The page fits the budget but holds excess layers above its safe limit.
    void ThreadSafeShowCurrentJournalPageHasTooManyLayersFireForget(std::int32_t excess);
    // The page-loading report's Repair: the current page repaired
    // (Journal::RepairPage), then page editing entered again; true when it
    // was. Interface thread.
    bool RepairCurrentPageAndEdit();
    // ---- Copy and share (JournalViewerShareCopy.cpp) ----
    // Ctrl+C, Ctrl+X and the copy buttons: the current layer (else the page's
    // composite), through the selection and over its bounds when there is one,
    // read back now; true once its pixels are held, which is when a cut may
    // clear the layer. On the pool they become the viewer's clipboard picture
    // (its own paste takes that while the system clipboard still holds the
    // copy), a PNG flattened over the page colour and a TIFF file keeping the
    // transparency, both at the journal's resolution, offered on the system
    // clipboard. False, both clipboards as they were, without a journal and a
    // page whose current layer can be edited.
    bool CopyPageToClipboard(bool currentLayer);
    void CopyPageToClipboardFireForget(bool currentLayer) { (void)CopyPageToClipboard(currentLayer); }
    // The last copy's picture, unflattened (null until a copy has been made).
    std::shared_ptr<GPUCPUTexture2D> ClipboardTexture() const { return clipboardTexture_; }
    // The page palette's share icon: with a journal and page that are loaded
    // and idle, the current tool cancelled, then SharePageImageFireForget.
    void ShareCurrentItem();
    // The page (through the selection) as a PNG file at the journal's
    // resolution, over the page colour when the page is opaque, its thumbnail,
    // title and description, handed to the shell's CompleteShare, which every
    // share reaches once (the file empty when none could be written). The file
    // is named after the title made safe, in platform::SharedFilesFolder.
    void SharePageImageFireForget();
    // The page thumbnail of the page strip: page `number` (1-based) of the
    // current journal, its composite scaled into a 256-pixel square (never
    // enlarged) over the page colour or a checkerboard, as PNG. Null before
    // the journals are ready, for a page number out of range, a busy page or
    // one whose picture cannot be had. Runs on the thread pool.
    platform::Task<std::shared_ptr<const LayerThumbnail>> MakePageThumbnailAsync(std::uint32_t number,
                                                                                 bool checkerboard);

    // ---- The navigator, the canvas views' input and drawing aids ----
    // (JournalViewerNavigator.cpp, ViewerContactRouter.cpp, JournalViewerOverlays.cpp)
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
    // The input link handed to a canvas view (one for each view; the contact router's).
    std::shared_ptr<CanvasViewInputLink> CanvasInputFor(const std::shared_ptr<CanvasView>& view);

    // ---- State read by the links, the shell and tests ----
    const std::shared_ptr<GPUResources>& Hub() const { return hub_; }
    ToolStateBroker& Tools() { return *tools_; }
    const ToolStateBroker& Tools() const { return *tools_; }
    ViewMode CurrentViewMode() const { return modes_.Current(); }
    void SetViewMode(ViewMode mode) { modes_.Set(mode); }
    std::shared_ptr<Journal> CurrentJournal() const { return session_.CurrentJournal(); }
    std::shared_ptr<TamborelleDocument> CurrentPage() const { return session_.CurrentPage(); }
    std::uint32_t CurrentPageId() const { return session_.PageId(); }
    std::shared_ptr<CanvasView> MainCanvasView() const { return mainView_; }
    std::shared_ptr<CanvasView> MagnifierCanvasView() const { return magnifierView_; }
    const std::shared_ptr<ColorPalette>& Colors() const { return colorPalette_; }
    const std::shared_ptr<TexturePalette>& Papers() const { return texturePalette_; }
    std::optional<TRGBColor> CurrentColor() const;
    // Makes the colour the current well's (its observers told) and redraws;
    // nothing without a well. The one way the colour pages and the spoken
    // colours set the current colour.
    void SetCurrentColorHSL(const THSLColor& color);
    bool GPUCapable() const;
    const ViewerPreferenceValues& Preferences() const { return prefs_; }
    ViewerPreferenceValues& Preferences() { return prefs_; }
    double LastActivityTime() const { return lastActivity_; }
    void StampActivity();
    // Every overlay in drawing order, and the chrome among them (ViewerOverlayLists.h).
    const std::vector<std::shared_ptr<ViewOverlay>>& Overlays() const { return overlayLists_.All(); }
    const std::vector<std::shared_ptr<ViewOverlay>>& ChromeOverlays() const { return overlayLists_.Chrome(); }
    const std::shared_ptr<ViewOverlay>& OverlayOf(ViewerOverlayKind kind) const {
        return overlayLists_.Of(kind);
    }
    JournalList& Journals() const { return *journals_; }
    void RequestRedraw();

  private:
    // The page's side of the texture palette (JournalViewer.cpp).
    class PagePaperExchange final : public TexturePaletteChangeNotificationParticipant {
      public:
        explicit PagePaperExchange(JournalViewer& viewer) : viewer_(viewer) {}
        void TexturePaletteChanged(TexturePaletteChangeNotificationParticipant* origin,
                                   TexturePalette& palette, int flag) override;

      private:
        JournalViewer& viewer_;
    };

    class NavigatorLink;
    friend class ViewerContactRouter;
    // The contact router, made on first use.
    ViewerContactRouter& Contacts();
    void MakeNavigator();
    void LayOutNavigator();
    // The navigator follows the current journal and page.
    void ShowCurrentOnNavigator();
    // The navigator at the covers' scale, or at the page's with no turn under way.
    void ShowCoversOnNavigator();
    void ShowOpenBookOnNavigator();
    // Waits for a journal's creation, then has the readiness pass select it.
    static platform::FireAndForget SelectWhenCreated(std::weak_ptr<JournalViewer> weak,
                                                     platform::Task<std::shared_ptr<Journal>> creation);
    void CreateNavigatorDeviceResources(bool recreate);
    void ReleaseNavigatorDeviceResources();
    // Render thread: the navigator's frame by view mode.
    bool RenderNavigator(const std::shared_ptr<GPUContext>& context);
    // Render thread: the page-editing frame: the canvas views (main, then the
    // magnifier), their cursors, the overlays and the value labels of views in
    // a gesture. pageShown: the main view drew the page's composite.
    bool RenderPageEditing(const std::shared_ptr<GPUContext>& context, const TRGBColor& background,
                           bool& pageShown);
    // Render thread: the overlays and the dial menu of the journals view or the pages view.
    void RenderModeOverlays(GPUContext& context);
    // Render thread: the cursors of both views, and the value labels of the views in a gesture.
    bool DrawViewCursors(GPUContext& context);
    void DrawViewValueLabels(GPUContext& context);
    // The canvas views' drawing-aid overlays come from the overlays library.
    void SetUpViewOverlays(CanvasView& view);
    std::shared_ptr<JournalNavigatorView> navigator_;
    std::shared_ptr<NavigatorLink> navigatorLink_;
    // The navigator link as the chrome slide's animator sees it (empty before the navigator).
    std::shared_ptr<JournalAnimatorViewerLink> AnimatorLink() const;
    std::shared_ptr<ViewerContactRouter> contacts_;
    mutable platform::LeveledMutex<platform::LockLevel::Covers> coverMutex_;
    std::vector<std::shared_ptr<GPUCPUTexture2D>> covers_;
    std::shared_ptr<GPUCPUTexture2D> defaultCover_;
    std::atomic<bool> navigatorStepPosted_{false};
    // Some deferred archive is one this viewer imports (journals, papers, tips).
    bool HasImportableDeferredArchive() const;
    // A deferred archive this viewer can import now (by its kind).
    bool ImportableNow(const platform::StorageFile& file) const;
    static platform::Task<void> ReadPresetArchiveAsync(std::weak_ptr<JournalViewer> viewer,
                                                       PresetArchiveReader reader, platform::StorageFile file,
                                                       bool deleteSource);
    // The pages view's move to the last page after pictures became pages.
    void JumpToLastPageIfAsked();
    bool OnInterfaceThread() const;
    // The journal's pages tell this viewer of their selection changes.
    void WatchSelectionOf(const std::shared_ptr<Journal>& journal);
    void FollowSelectionWithControls();
    // Defined in JournalViewerPost.h, which the viewer's sources that post include.
    template <typename F>
    void PostToInterface(F work);
    std::shared_ptr<JournalViewer> LockedSelf();
    void SwitchToPageAndShow(const std::shared_ptr<TamborelleDocument>& page);
    void CopyPagePapersAndColors(const std::shared_ptr<TamborelleDocument>& page);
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
    std::shared_ptr<platform::PopupMenuService> popupMenus_;
    std::shared_ptr<platform::FilePickerService> filePicker_;
    std::shared_ptr<platform::ClipboardService> clipboard_;
    std::shared_ptr<platform::CameraService> camera_;
    // "No camera" is said once.
    bool cameraMissingSaid_ = false;
    float colorPickerSizeMm_ = 26.0f;
    // 2. View state: the view mode and its overlays.
    ViewModeController modes_;
    bool frisketEditing_ = true;
    bool frisketShownOnCanvas_ = true;
    bool stencilLocked_ = false;
    bool stencilShownOnCanvas_ = true;
    bool stencilSnapperMissNamed_ = false;
    bool symmetryAxesShown_ = true;
    bool symmetryEditing_ = true;
    bool initializing_ = true;
    bool palettesNeedRefresh_ = true;
    bool chromeShown_ = true;
    std::atomic<bool> tonalFilter_{false};
    std::atomic<bool> xRayVision_{false};
    // The last hover position (DIPs) as the render thread reads it for the
    // x-ray lens.
    std::atomic<double> xRayPointerX_{-1.0e9};
    std::atomic<double> xRayPointerY_{-1.0e9};
    // The chrome slide (a ToolBarSlider; interface thread), and whether one
    // runs and a step is posted (read by the render thread).
    std::shared_ptr<JournalAnimator> chromeAnimator_;
    std::atomic<bool> chromeSliding_{false};
    std::atomic<bool> chromeStepPosted_{false};
    // Strokes held while the page loaded, oldest first (interface thread), and
    // whether any are held and a pass to paint them is posted (read by frames).
    std::deque<std::shared_ptr<HeldStroke>> heldStrokes_;
    std::atomic<bool> strokesHeld_{false};
    std::atomic<bool> heldStrokesPosted_{false};
    std::shared_ptr<ColorPalette> colorPalette_;  // 3. Palettes.
    std::shared_ptr<TexturePalette> texturePalette_;
    // Hands the palette's page papers to the current page at each palette
    // change, except while the palette takes them from a page.
    std::shared_ptr<TexturePaletteChangeNotificationParticipant> pagePaperExchange_;
    bool copyingPagePapers_ = false;
    std::atomic<bool> pagePapersPosted_{false};
    bool papersSettledTold_ = false;
    // 4. The current page session: journal, page, page id, selection, page editing.
    CurrentPageSession session_;
    // 5-6. Overlays by kind, the list of all and the chrome list; the makers they come from.
    ViewerOverlayLists overlayLists_;
    std::shared_ptr<const ViewerOverlayMakers> overlayMakers_;
    // Makes the overlays the makers give, in their order, and sets each up.
    void MakeOverlays();
    // Puts an overlay in its kind's place, the frame's slot and the view mode's set.
    void InstallOverlay(ViewerOverlayKind kind, std::shared_ptr<ViewOverlay> overlay);
    OverlaySearchScene MakeSearchScene() const;
    // Sends an engine notice to the chrome overlays, or to every overlay.
    void NotifyOverlays(void (ViewOverlay::*notice)(), bool chromeOnly);
    ViewerToolTip::Lookup ToolTipLookup() const;
    // 28. The tool tip (drawn on the render thread).
    ViewerToolTip toolTip_;
    std::shared_ptr<ToolStateBroker> tools_;  // 11. The tool state.
    // 16. Flags shared between threads.
    std::atomic<std::uint8_t> journalsPending_{1};
    std::atomic<std::uint8_t> journalSelectedOnce_{0};
    // 17. Preference values and start-up flags.
    ViewerPreferenceValues prefs_;
    std::atomic<bool> splashUp_{true};
    std::atomic<std::int32_t> selectionOperation_{0};
    bool clipboardCheckStarted_ = false;
    StrokeWarmUpState warmUp_;
    // The step the interface thread handed to the render loop.
    platform::LeafMutex warmUpHandOverMutex_;
    std::shared_ptr<StrokeWarmUpStep> warmUpHandOver_;
    // The page whose stroke textures were last asked for (interface thread),
    // and the request the render loop takes (under warmUpHandOverMutex_).
    StrokeTextureRequest strokeTexturesAsked_;
    std::optional<StrokeTextureRequest> strokeTexturesHandOver_;
    std::optional<StrokeTextureRequest> strokeTexturesWanted_;  // render thread
    bool jumpToLastPage_ = false;
    // The first start made a journal because the local folder held none.
    bool firstJournalRequested_ = false;
    // The journal CreateJournal made last, selected by the next readiness
    // pass (interface thread only).
    std::weak_ptr<Journal> createdJournal_;
    // 18. Deferred imports (archives and pictures) waiting for readiness.
    ViewerImportQueue imports_;
    // Pictures picked in the pages view while their journal had page work, in
    // the order picked (interface thread only).
    struct PicturesForPages {
        std::weak_ptr<Journal> journal;
        std::vector<platform::StorageFile> files;
    };
    std::deque<PicturesForPages> picturesAwaitingPageWork_;
    // Picks being made into pages (counted down on the pool).
    std::shared_ptr<std::atomic<int>> pagePicturesInFlight_ = std::make_shared<std::atomic<int>>(0);
    // Set once at start-up on the interface thread, before any import.
    PresetArchiveReader presetArchiveReader_;
    // The last decoded incoming picture and its profile (interface thread).
    std::shared_ptr<GPUCPUTexture2D> sharedTexture_;
    std::shared_ptr<ColorProfile> sharedProfile_;
    // Numbers the clipboard reads: a decode that ends after a later paste began is dropped.
    std::uint64_t clipboardReads_ = 0;
    // The last copy (its picture, the TIFF file it offered), the copies still
    // being encoded, and a paste asked for meanwhile (interface thread).
    std::shared_ptr<GPUCPUTexture2D> clipboardTexture_;
    platform::StorageFile lastCopyFile_;
    std::uint32_t copiesInFlight_ = 0;
    bool pasteAfterCopy_ = false;
    int chosenBarEdge_ = -1;  // the settings' edge; -1 follows the hand
    platform::Task<void> PublishClipboardCopyAsync(std::shared_ptr<struct PageImageCapture> capture);
    platform::Task<void> SharePageImageAsync(std::shared_ptr<struct PageImageCapture> capture);
    // Takes the page image now (interface thread); null when there is none.
    std::shared_ptr<struct PageImageCapture> CapturePageImage(bool currentLayer);
    // The picture imports' turns: taken when one starts, placed when it has
    // landed (interface thread).
    struct {
        std::uint64_t taken = 0;
        std::uint64_t placed = 0;
    } pictureTurns_;
    std::shared_ptr<CanvasView> mainView_;  // 24. Canvas views.
    std::shared_ptr<CanvasView> magnifierView_;
    double lastActivity_ = 0.0;  // 27. Last activity, seconds of the frame timer.
    DoublePoint dialContactPosition_;
    DoubleRect dialContactBounds_;
    // Pointer input: the device manager and the handlers over the routing.
    std::shared_ptr<PointerDeviceManager> pointerDevices_;
    // The dial menus and the first-frame state the render thread shares.
    ViewerFrameState frames_;
    // The page-editing overlays by slot; the render thread copies them.
    EditingOverlaySlots editingOverlays_;
    // The link objects handed to views, tools and consumers.
    std::unique_ptr<JournalViewerLinks> links_;
    // Device resources: the constant buffers, the hub's pictures, the palettes.
    ViewerDeviceResources devices_;
    void RegisterDeviceListener();
    void CompleteViewDeviceResources();
    // Hover, and the cursor presenter over the canvas views.
    DoublePoint lastHoverPosition_{-1.0e9, -1.0e9};
    DoublePoint lastHoverPagePosition_;
    bool toolTracking_ = false;
    std::atomic<bool> preserveTransparency_{false};
    ViewerCursorPresenter cursors_;
};

}  // namespace tamborelle
