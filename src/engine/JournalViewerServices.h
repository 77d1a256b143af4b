// What the journal viewer is built with: the hub, the journal list and the
// tool state, and the links the window around it implements (the user
// preferences it keeps; the main page's popups, notices and cursor), each with
// a Null… stand-in for a viewer without them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/color/TRGBColor.h"
#include "engine/PenHapticsGate.h"
#include "input/SmoothingSettings.h"
#include "platform/input/PopupMenu.h"
#include "platform/storage/CameraService.h"
#include "platform/storage/ClipboardService.h"
#include "platform/storage/FilePicker.h"

namespace tamborelle {

class ViewerOverlayMakers;

namespace platform {
class PenHapticsService;
class PlatformPointerDeviceSource;
}  // namespace platform

class GPUResources;
class JournalList;
class ToolStateBroker;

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
    // The pull of the canvas gestures' snapping wells, 0 (none) to 1; each
    // rotation or zoom reads them as it begins.
    float rotationGravityWellStrength = 0.95f;  // "RotationGestureGravityWellStrength"
    float scaleGravityWellStrength = 0.0f;      // "ScaleGestureGravityWellStrength"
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
    bool displayToolTips = true;  // "DisplayToolTips"
    PenHapticsSettings haptics;   // "HapticsActiveType" and the strengths
    // "TransformInterpolationFilter": 0 samples the nearest pixel, any other
    // value interpolates (the live transform's previews and commits).
    std::int32_t transformInterpolationFilter = 7;
    bool gestureRotationLock = false;   // "GestureRotationLock"
    bool palmRejectionWarning = false;  // "PalmRejectionWarning": its message was shown
    // Read from the document, never written back.
    bool focusOnPen = true;                // "FocusOnPen"
    bool showDialTransformOrigin = false;  // "ShowDialTransformOrigin"
    bool rgbZeroToTwoFiftyFive = false;    // "RGBZeroToTwoFiftyFive"
    // The settings page's and the window's: the viewer keeps them for the run
    // and the save-all writes them back.
    bool wasFullScreen = false;                  // "WasFullScreen"
    bool dialFullScreen = true;                  // "DialFullScreen"
    bool recognizeSpeech = false;                // "RecognizeSpeech"
    bool recognizeSpeechPreserveBattery = true;  // "RecognizeSpeechPreserveBattery"
    bool disableSpeech = false;                  // "DisableSpeech"
    std::int32_t languageSettingsIndex = 0;      // "LanguageSettingsIndex"
    // "DisplayInterpolationFilter": how the canvas is sampled when it is drawn scaled.
    std::int32_t displayInterpolationFilter = 7;
    bool layersPaletteIsVerbose = false;  // "LayersPaletteIsVerbose": the layers editor's wide layout
    // The brush speed dial's parameters, one bit each (the document's speed-dial
    // section); the viewer starts with the defaults and reads the saved ones over them.
    std::vector<bool> speedDialOptions;
};

// What the viewer reads of the user preferences document and hands back to it.
// The preferences document implements it (UserPreferencesLink).
class ViewerPreferencesLink {
  public:
    virtual ~ViewerPreferencesLink() = default;
    // Fills what the document holds; what it lacks keeps its value.
    virtual void Load(ViewerPreferenceValues& values) = 0;
    // 0 on success, else a system error number.
    virtual std::uint32_t Save(const ViewerPreferenceValues& values) = 0;
};

// No preferences document: nothing is read (the values stay initial) and
// nothing is written.
class NullViewerPreferencesLink final : public ViewerPreferencesLink {
  public:
    void Load(ViewerPreferenceValues&) override {}
    std::uint32_t Save(const ViewerPreferenceValues&) override { return 0; }
};

// What the viewer asks of the window around the canvas: the popups, notices
// and confirmations of the main page. The shell implements it; the default
// does the least: nothing is shown, and a confirmation is never given.
// What the busy screen says it waits for: saving, importing or exporting (the
// screen keeps its text for any other value).
enum class BusyType : std::int32_t { Saving = 0, Importing = 1, Exporting = 2 };

// A page shared with other programs (the share icon).
struct SharedPageImage {
    platform::StorageFile file;
    std::u16string title;
    std::u16string description;
    // PNG, at most 256 pixels a side, over the page colour.
    std::vector<std::uint8_t> thumbnailPng;
};

class ViewerShellLink {
  public:
    virtual ~ViewerShellLink() = default;
    // Free bytes of the journals' volume; for a new journal (true) the largest
    // page side it would have been offered, for a new page (false) 0.
    virtual void ShowStorageWarningPopup(std::uint64_t freeBytes, bool forNewJournal,
                                         std::uint32_t maximumSide) = 0;
    virtual void ShowAddJournalPopup(std::uint32_t maximumSide, const std::u16string& proposedName) = 0;
    // The current journal's or page's information (each reads what it shows itself).
    virtual void ShowInfoJournalPopUp() = 0;
    virtual void ShowInfoPagePopup() = 0;
    // The page strip of the current journal (the page-selection popup).
    virtual void ShowPageSelectionPopup() = 0;
    // The current layer's information, beside that point of the window (DIPs).
    virtual void ShowInfoLayerPopup(float x, float y) = 0;
    // The layers editor for the current page.
    virtual void ShowLayersEditorPopup() = 0;
    // The user's answer arrives through HandleDeleteJournal / HandleDeletePage
    // with the id handed here.
    virtual void ShowDeleteJournalDialog(const std::u16string& journalFolder) = 0;
    virtual void ShowDeletePageDialog(std::uint32_t pageId) = 0;
    virtual bool IsPageAddBlockingPopupOpen() const = 0;
    // The main page's layers page is open (it holds back the periodic save).
    virtual bool IsLayersEditorPopupOpen() const = 0;
    virtual void FocusOnCanvas() = 0;
    // The window's cursor.
    virtual void SetSystemCursor(SystemCursor cursor) = 0;
    // The user's hand preference: true when left-handed, empty when it cannot be read.
    virtual std::optional<bool> LeftHandedPreference() const = 0;
    // A popup of the main page is open over the canvas.
    virtual bool PopupHostOpen() const = 0;
    // The "Page Problems" and "Too many Layers Warning" dialogs of page editing.
    virtual void ReportPageExceedsGPUResources() = 0;
    virtual void ReportPageLoadingErrors() = 0;
    virtual void ShowTooManyLayersWarning(std::int32_t excess) = 0;
    // Layer images whose latest strokes lived only on a lost device and could
    // not be read back: they show their last saved or captured state.
    virtual void ReportPageImagesLost(std::size_t count) = 0;
    // A hover found a tool tip's text: the main page's tool-tip timer counts its
    // delay from now; the tip went: the timer stops. Interface thread.
    virtual void StartToolTipTimer() {}
    virtual void StopToolTipTimer() {}
    // The busy screen over the interface while an archive is read or written
    // (what it waits for); any thread.
    virtual void ShowBusyScreen(bool show, BusyType type) {
        (void)show;
        (void)type;
    }
    // An import's closing notice: the two-line toast, then the busy screen
    // hidden as an import's (whatever type is given); any thread. Here: the
    // toast through the journals' poster, then ShowBusyScreen.
    virtual void ShowToastAndStopBusyScreen(const std::u16string& firstLine, const std::u16string& secondLine,
                                            BusyType type);
    // The main page's main menu, or its brush-parameter menu, at a point of the window (DIPs).
    virtual void ShowMainMenuAt(double x, double y) {
        (void)x;
        (void)y;
    }
    virtual void ShowBrushParameterMenuAt(double x, double y) {
        (void)x;
        (void)y;
    }
    // The brush editor popup, for a frame whose right edge and top are x and y (DIPs).
    virtual void ShowBrushEditorPopup(double x, double y) {
        (void)x;
        (void)y;
    }
    // An open brush editor shows the current preset again (the stroke preview changed it).
    virtual void UpdateBrushEditorPopup() {}
    // The colour editor popup for the current well, opened at that window point (DIPs).
    virtual void ShowColorEditorPopup(float x, float y) {
        (void)x;
        (void)y;
    }
    // The stencil's and the mask shape's settings popups at the window's right edge.
    virtual void ShowStencilSettingsPopup() {}
    virtual void ShowFrisketSettingsPopup() {}
    // The paper texture editor for one slot of the texture palette (0 the
    // brush preset's paper, 1 and 2 the canvas papers), placed from that
    // point of the window (DIPs).
    virtual void ShowPaperTextureEditorPopup(int textureType, float x, float y) {
        (void)textureType;
        (void)x;
        (void)y;
    }
    // The colour swatch popup (opened, or closed when open) and the colour
    // editor popup, centred.
    virtual void ToggleColorSwatchPopup() {}
    virtual void CloseColorSwatchPopup() {}
    virtual void ShowColorEditor() {}
    // The bucket fill's options beside that point of the window (DIPs).
    virtual void ShowBucketOptionsPopup(float x, float y) {
        (void)x;
        (void)y;
    }
    // The window around the canvas: in full screen, and the switch between
    // full screen and a window. Without a window: windowed, and nothing switches.
    virtual bool WindowIsFullScreen() const { return false; }
    virtual void ToggleWindowFullScreen() {}
    // Full screen; nothing when the window already is.
    virtual void EnterWindowFullScreen() {}
    // The symmetry settings at the window's right edge; the grid's settings
    // beside that point of the window (DIPs).
    virtual void ShowSymmetrySettingsPopup() {}
    virtual void ShowGridSettingsPopup(float x, float y) {
        (void)x;
        (void)y;
    }
    // The speech tool icon: whether speech is on (RecognizeSpeech) or disabled
    // (DisableSpeech), and its tap (speech on and listening, or off).
    virtual bool SpeechOn() const { return false; }
    virtual bool SpeechDisabled() const { return true; }
    virtual void ToggleSpeech() {}

    // ---- The stroke and tool option popups, each beside that point of the
    // window (DIPs) ----
    virtual void ShowMagicEraserToolPopup(float x, float y) {
        (void)x;
        (void)y;
    }
    virtual void ShowMagicWandToolPopup(float x, float y) {
        (void)x;
        (void)y;
    }
    virtual void ShowBucketToolPopup(float x, float y) {
        (void)x;
        (void)y;
    }
    virtual void ShowSmoothingSettingsPopup(float x, float y) {
        (void)x;
        (void)y;
    }
    virtual void ShowLeashSettingsPopup(float x, float y) {
        (void)x;
        (void)y;
    }
    virtual void ShowTransformSettingsPopup(float x, float y) {
        (void)x;
        (void)y;
    }
    // The selection controls over the page: opened (page editing only),
    // whether open, closed, and shown again from the engine's state.
    virtual void ShowSelectionControlsPopup() {}
    virtual bool IsSelectionControlsPopupOpen() const { return false; }
    // No selection tool is current and nothing is selected.
    virtual bool SelectionControlsAreIdle() const { return true; }
    virtual void CloseSelectionControlsPopup() {}
    virtual void RefreshSelectionControlsPopup() {}
    // The transient popups close (the journal and page pages, the layers
    // editor, the paper editor, the layer information, the symmetry
    // settings) and the canvas takes the keys.
    virtual void HideXAMLUI() {}
    // The view mode changed: the popups that belong to the mode left close.
    virtual void ClosePopupsOfViewMode(std::uint32_t left) { (void)left; }
    // A share of the page has ended: its PNG file (empty when none could be
    // written), title, description and thumbnail, for the desktop. Every share
    // ends here once. Interface thread.
    virtual void CompleteShare(const SharedPageImage& shared) { (void)shared; }
    // What palm rejection does, told the first time it is turned on.
    virtual void ShowPalmRejectionMessageDialog() {}
};

// No main page around the canvas: nothing is shown, no popup is open, a
// confirmation is never given and the hand preference is right-handed.
class NullViewerShellLink : public ViewerShellLink {
  public:
    void ShowStorageWarningPopup(std::uint64_t, bool, std::uint32_t) override {}
    void ShowAddJournalPopup(std::uint32_t, const std::u16string&) override {}
    void ShowInfoJournalPopUp() override {}
    void ShowInfoPagePopup() override {}
    void ShowPageSelectionPopup() override {}
    void ShowInfoLayerPopup(float, float) override {}
    void ShowLayersEditorPopup() override {}
    void ShowDeleteJournalDialog(const std::u16string&) override {}
    void ShowDeletePageDialog(std::uint32_t) override {}
    bool IsPageAddBlockingPopupOpen() const override { return false; }
    bool IsLayersEditorPopupOpen() const override { return false; }
    void FocusOnCanvas() override {}
    void SetSystemCursor(SystemCursor) override {}
    std::optional<bool> LeftHandedPreference() const override { return false; }
    bool PopupHostOpen() const override { return false; }
    void ReportPageExceedsGPUResources() override {}
    void ReportPageLoadingErrors() override {}
    void ShowTooManyLayersWarning(std::int32_t) override {}
    void ReportPageImagesLost(std::size_t) override {}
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
    // Empty: a NullViewerPreferencesLink, a NullViewerShellLink.
    std::shared_ptr<ViewerPreferencesLink> preferences;
    std::shared_ptr<ViewerShellLink> shell;
    // The system's pointer devices (the window's); empty: none are surveyed, so
    // no touch screen or pen digitizer is known.
    std::shared_ptr<const platform::PlatformPointerDeviceSource> pointerDevices;
    // The pens' actuators; the system's (none on Linux) unless given.
    std::shared_ptr<platform::PenHapticsService> penHaptics;
    // The makers of the viewer's overlays the program has (ViewerOverlayLists.h);
    // empty: the viewer makes none.
    std::shared_ptr<const ViewerOverlayMakers> overlayMakers;
    // The window's popup menus; empty: no menu is ever shown.
    std::shared_ptr<platform::PopupMenuService> popupMenus;
    // The window's file dialogs; empty: no file is ever picked.
    std::shared_ptr<platform::FilePickerService> filePicker;
    // The desktop's clipboard; empty: nothing is ever pasted from outside.
    std::shared_ptr<platform::ClipboardService> clipboard;
    // The desktop's camera; empty: there is none.
    std::shared_ptr<platform::CameraService> camera;
};

}  // namespace tamborelle
