// The main page: the window's content for the whole run. Beneath everything
// the canvas; above it the 28 popup hosts where every page of the program
// opens (host p shows the page of connection id 67 − p), the main menu, the
// brush-parameter menu and the delete dialog. The engine reaches it through
// JournalViewerGopher, which calls it on the interface thread; everything here
// runs there.
//
// A host whose page is not built yet is declared, stays closed, and its show
// member says so in the debug output. Placement reads the pages' declared
// sizes (kHostedPages), never their rendered size, and the rules of
// app/PopupPlacement.h.
#pragma once

#include <QList>
#include <QPointF>
#include <QString>
#include <QUrl>
#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/DialogService.h"
#include "app/InterfaceTimers.h"
#include "app/JournalViewerGopher.h"
#include "app/MainPageDialogs.h"
#include "app/PopupPlacement.h"
#include "app/SpeechListening.h"
#include "markup/ElementStates.h"
#include "markup/PageBase.h"
#include "platform/input/AcceleratorKey.h"

namespace tamborelle {

class UserPreferences;

namespace pages {
class BucketToolPopup;
class ColorEditorPopup;
class ColorSwatchPaletteView;
class AboutPopup;
class BusyScreenUserControl;
class AppSettingsPopup;
class TutorialGrid;
class KeyboardShortcutsPopup;
class AddJournalPopup;
class InfoDevicePopup;
class InfoJournalPopup;
class InfoPagePopup;
class PageSelectionAppBar;
class SelectCoverPopup;
struct JournalPagesLink;
class MagicEraserPopup;
class MagicWandToolPopup;
class SmoothingSettingsPopup;
class LeashSettingsPopup;
class TransformSettingsPopup;
class SelectionControlsPopup;
}  // namespace pages

class SpokenCommandTarget;
struct SpokenResult;

class UserPreferences;

namespace platform {
class LocalizedStrings;
}

// The main page's canvas commands of the main menu (on the main canvas view).
enum class CanvasCommand { Center, FitToScreen, FillScreen, Zoom };

// What the menus read and do. The program's: the published Gopher's viewer
// and the bridges; tests put their own.
struct MenuLink {
    std::function<std::uint32_t()> viewMode = &GetCurrentViewMode;
    std::function<bool()> canAddLayer;
    std::function<bool()> gpuReady;
    std::function<bool()> hasSelection;
    // A camera and a capture to take its picture with (none on this platform yet).
    std::function<bool()> cameraAvailable;
    // Whether the current paint tool offers the brush ring item (0 Diameter … 11 Resaturation).
    std::function<bool(int ringItem)> toolSupports;
    // The brush ring item the dial's brush ring adjusts from now on.
    std::function<void(int ringItem)> selectRingItem;
    // Every overlay of the viewer closes the sub-palettes it has open.
    std::function<void()> closeSubPalettes;
    // A main-menu entry that runs an engine command (its connection id).
    std::function<void(int entry)> engineCommand;
    std::function<void(CanvasCommand command, float zoom)> canvasCommand;
    // The network is up for the help page.
    std::function<bool()> internetAvailable;
    // The slot (0 the brush's paper, 1 and 2 the canvas papers) becomes the
    // paper painted with and its editor opens, placed from that point (DIPs).
    std::function<void(int slot, float x, float y)> editPaper;
};

// What placement reads: the window's size, the editing bar's edge, the view
// mode and the icon palette's width; the program's are the published
// Gopher's queries.
struct PlacementReadings {
    std::function<float()> windowWidth = &GetWindowWidth;
    std::function<float()> windowHeight = &GetWindowHeight;
    std::function<int()> paletteEdge = &GetIconPaletteEdge;
    std::function<std::uint32_t()> viewMode = &GetCurrentViewMode;
    std::function<float()> paletteWidth = &GetIconPaletteWidth;
};

// A hosted page that takes the keys the main page routes to its popup.
class PopupKeyReceiver {
  public:
    virtual ~PopupKeyReceiver() = default;
    virtual void HandlePopupKey(const platform::AcceleratorKeyRecord& key) = 0;
};

// Connection ids of the 28 hosts.
enum class Host : int {
    BusyScreen = 6,
    Tutorial,
    ColorEditor,
    PageSelection,
    BrushEditor,
    InfoPage,
    InfoDevice,
    PaperTextureEditor,
    SymmetrySettings,
    StencilSettings,
    FrisketSettings,
    SmoothingSettings,
    LeashSettings,
    GridSettings,
    InfoJournal,
    AddJournal,
    SelectCover,
    LayersEditor,
    TransformSettings,
    InfoLayer,
    MagicWandTool,
    BucketTool,
    MagicEraserTool,
    AppSettings,
    About,
    KeyboardShortcuts,
    SelectionControls,
    ColorSwatches,
};

// A hosted page's name and declared size (its width and height as its
// markup declares them; the border queries of the anchored pages answer the
// same figures until their pages exist).
struct HostedPage {
    int controlId = 0;
    const char* name = "";
    double width = 0.0;
    double height = 0.0;
};

// By host: kHostedPages[p - 6] is the page of host p (control id 67 − p).
extern const std::array<HostedPage, 28> kHostedPages;

class MainPage final : public tamborelle::markup::PageBase {
    Q_OBJECT
    // The dialog shown (the markup's message, notice and delete dialogs).
    Q_PROPERTY(QObject* dialogs READ DialogsObject CONSTANT)
    // Where the two menus open (page coordinates).
    Q_PROPERTY(QPointF mainMenuAt READ MainMenuAt NOTIFY menuPlacesChanged)
    Q_PROPERTY(QPointF brushMenuAt READ BrushMenuAt NOTIFY menuPlacesChanged)

  public:
    static constexpr int kFirstHost = 6;
    static constexpr int kLastHost = 33;
    static constexpr int kMaxConnectionId = 130;
    static constexpr int kDeleteConfirmToggle = 126;
    // The main menu's paper entries: their group, then one entry per slot of
    // the texture palette (the brush's paper, canvas papers 1 and 2).
    static constexpr int kPaperMenuGroup = 127;
    static constexpr int kFirstPaperMenuEntry = 128;

    // The process-wide main page: set by the first page made, never cleared
    // while it lives. Followed on the interface thread only (other threads
    // only test whether there is one).
    static MainPage* Current();

    explicit MainPage(QObject* parent = nullptr);
    ~MainPage() override;

    // The maker behind createInstance("Tamborelle.MainPage").
    static QObject* Make();

    // The element of a connection id (QML reaches the named elements by id).
    Q_INVOKABLE QObject* element(int connectionId) const { return Element(connectionId); }
    markup::PopupHostState& HostState(Host host) const;
    static const HostedPage& PageOf(Host host);

    void SetGopher(std::shared_ptr<JournalViewerGopher> gopher);
    // In place of the Gopher's queries (a test's figures).
    void SetPlacementReadings(PlacementReadings readings) { readings_ = std::move(readings); }
    std::shared_ptr<JournalViewerGopher> Gopher() const { return gopher_; }
    const PlacementReadings& Readings() const { return readings_; }

    // Shows page in host's popup (a page of that host, once it is built; a
    // test page in the end-to-end tests). The main page does not own it.
    void InstallPage(Host host, markup::PageBase* page);
    // A host's page made by its runtime class name ("Tamborelle." and the host's
    // page name, through the registry's maker), owned by the host's state (the
    // host's end is the page's) and not installed yet. Every host whose page needs
    // no engine of its own makes its page so.
    template <class Page>
    Page* MakeHostedPage(Host host) {
        return static_cast<Page*>(MakePageByName(host, Page::staticMetaObject));
    }
    markup::PageBase* MakePageByName(Host host, const QMetaObject& kind);

    // ---- Popups of 16.140's rule set ----
    void ShowTransformSettingsPopup(float x, float y);
    void ShowGridSettingsPopup(float x, float y);
    void ShowSmoothingSettingsPopup(float x, float y);
    void ShowLeashSettingsPopup(float x, float y);
    void ShowBaseBrushEditorPopup(bool flag);
    void ShowFrisketSettingsPopup();
    void ShowStencilSettingsPopup();
    void ShowSymmetrySettingsPopup();
    void ShowAppSettingsPopup();
    void ShowAboutPopup();
    void ShowKeyboardShortcutsPopup();
    void ShowInfoDevicePopup();
    void ShowColorEditorPopup();
    // Opened in page editing when closed: refreshed, then centred horizontally.
    void ShowSelectionControlsPopup();
    void RecenterSelectionControlsPopup();
    bool IsSelectionControlsPopupOpen() const;
    // ---- The stroke and tool option pages (MainPageToolOptions.cpp) ----
    // No selection tool is current and nothing is selected.
    bool SelectionControlsAreIdle() const;
    void CloseSelectionControlsPopup();
    // The highlight and the enabled buttons read again.
    void RefreshSelectionControlsPopup();
    // The transform's resampling filter (1, 2, 5, 7 or 9), stored in the
    // preferences document (nothing without one).
    void SetTransformInterpolationFilter(std::int32_t filter);
    pages::SmoothingSettingsPopup& SmoothingSettings() const { return *smoothingSettings_; }
    pages::LeashSettingsPopup& LeashSettings() const { return *leashSettings_; }
    pages::MagicEraserPopup& MagicEraserOptions() const { return *magicEraser_; }
    pages::MagicWandToolPopup& MagicWandOptions() const { return *magicWand_; }
    pages::TransformSettingsPopup& TransformSettings() const { return *transformSettings_; }
    pages::SelectionControlsPopup& SelectionControls() const { return *selectionControls_; }
    void ShowAddJournalPopup(std::uint32_t maximumSide, const std::u16string& proposedName);

    // ---- The journal pages (MainPageJournals.cpp) ----
    // The new journal of that name and size index with the chooser's cover.
    void CreateJournalFromPopup(const QString& name, int sizeIndex);
    // The cover chooser opens over the asking popup, at its offsets and size.
    void ShowSelectCoverForNewJournal();
    void ShowSelectCoverForJournalInfo();
    // While the journal information is open: its name and the chooser's cover go to the engine.
    void CommitJournalInfo();
    // The chooser's pick: shown by the open new-journal popup, else by the
    // open journal information, which commits it.
    void ApplySelectedCover(const QString& title, const QUrl& image);
    pages::AddJournalPopup& AddJournal() const { return *addJournal_; }
    pages::SelectCoverPopup& SelectCover() const { return *selectCover_; }
    pages::InfoJournalPopup& InfoJournal() const { return *infoJournal_; }
    pages::InfoPagePopup& InfoPage() const { return *infoPage_; }
    pages::InfoDevicePopup& InfoDevice() const { return *infoDevice_; }
    pages::PageSelectionAppBar& PageSelection() const { return *pageSelection_; }
    // The page strip, along the window's bottom edge, as wide as the window.
    void ShowPageSelectionPopup();

    // Closes the transient popups (new journal, layers editor, paper editor,
    // page and layer information, cover chooser, symmetry) and focuses the canvas.
    void HideXAMLUI();
    // The view mode left (0 journals, 2 pages, 4 page editing): the popups
    // that belong to it close.
    void ClosePopupsOfViewMode(std::uint32_t left);

    // ---- Further popups ----
    void ShowLayersEditorPopup();
    // The layers editor changed its layout: placed again where it is, open.
    void RepositionLayersEditorPopup();
    bool IsLayersEditorVerbose() const { return layersEditorVerbose_; }
    void SetLayersEditorVerbose(bool verbose) { layersEditorVerbose_ = verbose; }
    // Toggles: a second show closes it.
    void ShowColorSwatchPopup();
    void RepositionColorSwatchPopup();
    void HideColorSwatchPopup();
    void HideBaseBrushEditorPopup();
    // An open brush editor takes the current preset again.
    void UpdateBaseBrushEditorPopup();
    void ShowInfoLayerPopup(float x, float y);
    void ShowMagicEraserToolPopup(float x, float y);
    void ShowMagicWandToolPopup(float x, float y);
    void ShowBucketToolPopup(float x, float y);
    void ShowPaperTextureEditorPopup(std::int32_t type, float x, float y);
    void ShowInfoPagePopup();
    void ShowInfoJournalPopup();
    // Opens the tutorial when the network is up; without it the no-internet
    // notice (its dialog comes with the notices) and nothing else.
    void ShowHelpPopup(bool show);
    // The window's size changed: the side-docked popups and the selection
    // controls follow it.
    void OnWindowSizeChanged();
    // The main menu's share: through the application's share request
    // (App::OnDataRequested) when it gave one, else the viewer's share.
    void ShowShareUI();
    void SetShareRequestHandler(std::function<void()> handler) { shareRequest_ = std::move(handler); }

    // ---- The menus (MainPageMenus.cpp) ----
    static constexpr int kBrushParameterMenu = 62;
    static constexpr int kMainMenu = 74;
    // Opens the main menu (the Menu key; the app bar's menu icon gives its point).
    void ShowMainMenu();
    void ShowMainMenuAt(double x, double y);
    void ShowBrushParameterMenuAt(double x, double y);
    // Apply the shown and enabled rules of every entry (on every opening).
    void OnMainMenuOpening();
    void OnBrushParameterMenuOpening();
    // A main-menu entry chosen (its connection id): the menu closes and its command runs.
    void RunMainMenuEntry(int id);
    void RunBrushParameterEntry(int id);
    // A paper entry of the main menu (its slot).
    void RunPaperMenuEntry(int slot);
    void SetMenuLink(MenuLink link) { menuLink_ = std::move(link); }
    pages::KeyboardShortcutsPopup& KeyboardShortcuts() const { return *keyboardShortcuts_; }
    pages::AboutPopup& About() const { return *about_; }
    pages::BusyScreenUserControl& BusyScreen() const { return *busyScreen_; }
    pages::AppSettingsPopup& AppSettings() const { return *appSettings_; }
    pages::TutorialGrid& Tutorial() const { return *tutorial_; }
    pages::ColorSwatchPaletteView& ColorSwatches() const { return *colorSwatches_; }
    pages::ColorEditorPopup& ColorEditor() const { return *colorEditor_; }
    pages::BucketToolPopup& BucketTool() const { return *bucketTool_; }
    // The settings' resets: the brush editor closes first. The packaged
    // brush presets are installed by what SetDefaultPresetInstaller gave
    // (the program's preset store); the colour wells take their defaults.
    void RestoreDefaultBrushPresets();
    void RestoreDefaultColorWells();
    void SetDefaultPresetInstaller(std::function<void()> install) { presetInstaller_ = std::move(install); }
    // The main menu's preset files, the brush editor's two commands: import
    // (1 added to the tools' presets, 2 in their place) and export (the
    // current tool only, its current preset only), each through the file dialog.
    struct PresetFileCommands {
        std::function<void(int kind)> importPresets;
        std::function<void(bool currentToolOnly, bool currentPresetOnly)> exportPresets;
    };
    void SetPresetFileCommands(PresetFileCommands commands) { presetFiles_ = std::move(commands); }
    const PresetFileCommands& PresetFiles() const { return presetFiles_; }
    // The preferences document the settings popup stores into (none before
    // the engine starts).
    void SetPreferencesDocument(std::shared_ptr<UserPreferences> document) {
        preferencesDocument_ = std::move(document);
    }
    // The brush ring item of a brush-parameter entry (ids 63 to 73).
    static int RingItemOf(int entry);
    QPointF MainMenuAt() const { return mainMenuAt_; }
    QPointF BrushMenuAt() const { return brushMenuAt_; }

    // ---- Popup state and keys ----
    bool IsKeyPopupOpen() const;
    bool IsOtherPopupOpen() const;
    bool IsAnyPopupOpen() const;
    void CloseAllPopups();
    // Escape: the grouped popup opened last closes and the canvas takes the
    // keys; false when none of them is open.
    bool CloseTopmostPopup();
    // F7 closes an open layers editor; other keys go to it and then to an open brush editor.
    void RouteKeyToPopups(const platform::AcceleratorKeyRecord& key);

    // Whether the layers editor is shown (set while it is loaded); read by the
    // engine's periodic save on any thread.
    bool LayersPageOpened() const { return layersFlag_.load(std::memory_order_acquire); }
    void SetLayersPageOpened(bool open = true) { layersFlag_.store(open, std::memory_order_release); }
    // The page strip is open (an atomic copy of its host's state, for the engine's threads).
    bool PageStripOpen() const { return pageStripOpen_.load(std::memory_order_acquire); }

    // The busy screen shows the type's text (types 0 to 2; any other keeps
    // the text) centred on the window, or closes. Without the Gopher a hide
    // closes and a show does nothing. request: the request's place in the
    // order asked (NextBusyScreenRequest, taken on the asking thread); one
    // older than a request already applied changes nothing, so a hide asked on
    // this thread is never undone by a show posted earlier from another. 0:
    // a new request now.
    // askedAt: when it was asked (steady clock, ns; 0 unknown), kept for the
    // frame report while a show opens the screen.
    void SetBusyScreenVisibility(bool show, BusyType type, std::uint64_t request = 0,
                                 std::int64_t askedAt = 0);
    BusyType CurrentBusyType() const { return busyType_; }
    static std::uint64_t NextBusyScreenRequest();
    // When the show that opened the busy screen last was asked (steady clock,
    // ns), until a frame report takes it (exchange with 0); any thread.
    static std::atomic<std::int64_t>& BusyShownAskedAt();

    // ---- Dialogs (MainPageDialogs.cpp); each returns at once, its dialog
    // shown now or after the one open ----
    // Confirms the deletion of what target names (by its view mode: the
    // journal with the tick, the page, the swatches; nothing for other modes).
    void ShowDeleteMessageDialog(const DeleteTarget& target);
    // Confirmed: deletes what the dialog was shown for.
    void DeleteConfirmed(const DeleteTarget& target);
    // freeBytes: the journals' volume's free bytes, shown in MiB for a page, in GiB for a journal.
    void ShowStorageWarningPopup(std::uint64_t freeBytes, bool forJournal, std::uint32_t maximumSide);
    // Asks before a paper goes (question names it): yes runs on Delete.
    void ConfirmPaperDeletion(const QString& question, std::function<void()> yes);
    // The page-editing reports of a page that cannot be opened or is near
    // the GPU's limit. The loading-errors report comes once at a time (one
    // asked while it is open, or by its own Repair, is dropped); its Repair
    // repairs the page and opens it, and says so when the page still does not
    // open. The others show a dialog for every call.
    void ShowPageReport(PageReport report, std::int32_t excess);
    void ShowPalmRejectionMessageDialog();
    void OpenPalmRejectionHelp();
    void ShowNoInternetDialog();
    // A quit the user asked for whose save failed (failures: a line for each
    // thing not saved): "Try Again" is First, "Close Without Saving" Second.
    void AskAfterFailedSave(const QStringList& failures, DialogService::Continuation done);
    // The limited-GPU warning (LimitedGpuCheck decides when): "Directions"
    // opens the directions page (offered only with its address), "Cancel" closes.
    void ShowLimitedGpuWarning();
    // Stores the language through the language sink, then the restart notice;
    // done runs when the notice is closed.
    void ChangeLanguage(const QString& languageTag, std::function<void()> done);
    // Opens a web or mail address after showing it (other schemes are refused, with a notice).
    void LaunchUri(const QString& address);

    // ---- Drop ----
    // Files dropped on the page (text/uri-list), at the page's x, y: the local
    // files go to the Gopher's HandleDrop (other addresses are ignored).
    Q_INVOKABLE void handleDrop(const QList<QUrl>& urls, double x, double y);
    // The caption a drag of urls shows ("Create new Layer", ...); empty: the
    // drag is refused.
    Q_INVOKABLE QString dragCaption(const QList<QUrl>& urls) const;
    using DropSink = std::function<void(const std::vector<std::filesystem::path>& files, double x, double y)>;
    // Test seam: where the dropped files go instead of the Gopher.
    void SetDropSink(DropSink sink) { dropSink_ = std::move(sink); }
    using DragCaptionSource = std::function<std::u16string(const std::vector<std::filesystem::path>& files)>;
    // Test seam: what answers a drag's caption instead of the Gopher.
    void SetDragCaptionSource(DragCaptionSource source) { dragCaptionSource_ = std::move(source); }

    QueuedDialogs& Dialogs() { return dialogs_; }
    QObject* DialogsObject() { return &dialogs_; }
    // Test seams: the dialogs, the address table, what a confirmed
    // deletion and a launch do (the program's: the Gopher and the desktop).
    void SetDialogService(DialogService* service) {
        dialogService_ = service != nullptr ? service : &dialogs_;
    }
    void SetAddresses(AddressTable addresses) { addresses_ = std::move(addresses); }
    void SetDeleteActions(DeleteActions actions) { deleteActions_ = std::move(actions); }
    // What the page-loading report's Repair runs (empty: the viewer's
    // RepairCurrentPageAndEdit); true when the page opened.
    void SetPageRepair(std::function<bool()> repair) { pageRepair_ = std::move(repair); }
    // The launcher answers whether something took the address (false: a notice says so).
    void SetUriLauncher(std::function<bool(const QUrl&)> launcher) { uriLauncher_ = std::move(launcher); }
    const AddressTable& Addresses() const { return addresses_; }
    void SetLanguageSink(std::function<void(const QString&)> sink) { languageSink_ = std::move(sink); }

    // The canvas takes the keyboard focus.
    void FocusOnCanvas();

    // ---- Spoken commands (MainPageSpeech.cpp) ----
    void SetSpokenCommandTarget(std::shared_ptr<SpokenCommandTarget> target) {
        spokenTarget_ = std::move(target);
    }
    // One recognised result on the interface thread: at most one command and
    // its confirmation; every failure is discarded. The key that acted, or empty.
    std::string InterpretSpokenCommand(const SpokenResult& result);

    // ---- The interface timers and the power supply (MainPageTimers.cpp) ----
    // Makes the three timers on that clock (once; none in a cold share launch).
    void StartInterfaceTimers(std::shared_ptr<InterfaceTimerClock> clock, InterfaceTimerTicks ticks);
    void StartToolTipTimer();
    void StopToolTipTimer();
    // The window shown: the autosave, housekeeping and tool-tip timers start;
    // hidden or before a save: all three stop.
    void StartTimers();
    void StopTimers();
    // The machine runs on its battery (true) or on mains; any thread. The
    // speech hooks read OnBattery and are told through the handler.
    void OnPowerSupplyStatusChanged(bool onBattery);
    bool OnBattery() const { return onBattery_.load(std::memory_order_acquire); }
    void SetPowerSupplyHandler(std::function<void(bool onBattery)> handler);
    // ---- Speech recognition (MainPageSpeech.cpp) ----
    // Where the notices of speech go (the shell's notices).
    void SetSpeechNotices(std::function<void(const std::u16string&, const std::u16string&)> notify);
    bool SpeechOn() const;
    bool SpeechDisabled() const;
    // Starts listening when RecognizeSpeech is on (start-up, the icon).
    void StartSpeechRecognition();
    void StopSpeechRecognition();
    // The speech icon's tap: RecognizeSpeech flipped, listening started or stopped.
    void ToggleSpeechRecognition();
    // "Stop Listening": RecognizeSpeech off, then the session stopped.
    void StopListening();
    // RecognizeSpeech stored, the feedback box shown or hidden to match; the
    // session is left as it is.
    void SetRecognizeSpeech(bool on);
    // The settings page changed the speech mode: listening (and the feedback
    // box) follows RecognizeSpeech and DisableSpeech as they now stand.
    void ApplySpeechSettings();
    // What a spoken command understood, to the feedback box; true when the
    // box shows it (listening in page editing). Off the interface thread it
    // posts itself.
    bool UpdateVisualAudioFeedbackString(const std::u16string& text);

  signals:
    // The canvas should take the keyboard focus (the window's QML does it).
    void focusCanvasRequested();
    void menuPlacesChanged();

  private:
    // The open hosts, the one opened last at the back.
    std::vector<Host> openOrder_;
    // The host's page, or null after saying in the debug output that it is not built.
    markup::PageBase* BuiltPage(Host host, const char* member) const;
    void Place(Host host, const placement::Offsets& offsets);
    void PlaceAndOpen(Host host, const placement::Offsets& offsets);
    void ShowAnchored(Host host, float x, float y, const char* member);
    void ShowClampedLeft(Host host, float x, float y, const char* member);
    void ShowAtRightEdge(Host host, const char* member);
    void ShowCentred(Host host, const char* member);
    void PlaceLayersEditor(bool verbose);
    placement::WindowSize WindowSizeNow() const;
    placement::BarEdge BarEdgeNow() const;
    // Makes the journal pages, each a child of its host, over the Gopher's engine.
    void InstallJournalPages();
    // Makes the about, shortcuts and busy pages in their hosts, and hooks the menus' entries.
    void InstallMenusAndSmallPages();
    // The swatch palette, the colour editor and the bucket options over the
    // viewer, the swatch list and the bucket tool (MainPageColors.cpp).
    void InstallColorPages();
    void ShowSelectCoverPopup(Host asking);
    // The speech session over the page (MainPageSpeech.cpp).
    void InstallSpeech();
    // The stroke and tool option pages in their hosts (MainPageToolOptions.cpp).
    void InstallToolOptionPages();
    const platform::LocalizedStrings& Strings() const;
    void ShowDialog(DialogSpec spec, DialogService::Continuation done);

    std::shared_ptr<JournalViewerGopher> gopher_;
    PlacementReadings readings_;
    std::atomic<bool> layersFlag_{false};
    std::atomic<bool> pageStripOpen_{false};
    bool layersEditorVerbose_ = false;
    BusyType busyType_ = BusyType::Saving;
    std::uint64_t busyRequest_ = 0;
    MenuLink menuLink_;
    PresetFileCommands presetFiles_;
    QPointF mainMenuAt_;
    QPointF brushMenuAt_;
    pages::AboutPopup* about_ = nullptr;
    pages::KeyboardShortcutsPopup* keyboardShortcuts_ = nullptr;
    pages::BusyScreenUserControl* busyScreen_ = nullptr;
    pages::AppSettingsPopup* appSettings_ = nullptr;
    pages::TutorialGrid* tutorial_ = nullptr;
    pages::ColorSwatchPaletteView* colorSwatches_ = nullptr;
    pages::ColorEditorPopup* colorEditor_ = nullptr;
    pages::BucketToolPopup* bucketTool_ = nullptr;
    std::shared_ptr<UserPreferences> preferencesDocument_;
    std::function<void()> presetInstaller_;
    std::function<void()> shareRequest_;
    std::shared_ptr<pages::JournalPagesLink> journalPagesLink_;
    pages::AddJournalPopup* addJournal_ = nullptr;
    pages::SelectCoverPopup* selectCover_ = nullptr;
    pages::InfoJournalPopup* infoJournal_ = nullptr;
    pages::InfoPagePopup* infoPage_ = nullptr;
    pages::InfoDevicePopup* infoDevice_ = nullptr;
    pages::PageSelectionAppBar* pageSelection_ = nullptr;
    pages::SmoothingSettingsPopup* smoothingSettings_ = nullptr;
    pages::LeashSettingsPopup* leashSettings_ = nullptr;
    pages::MagicEraserPopup* magicEraser_ = nullptr;
    pages::MagicWandToolPopup* magicWand_ = nullptr;
    pages::TransformSettingsPopup* transformSettings_ = nullptr;
    pages::SelectionControlsPopup* selectionControls_ = nullptr;
    QueuedDialogs dialogs_;
    DialogService* dialogService_ = &dialogs_;
    AddressTable addresses_;
    DeleteActions deleteActions_;
    // A page-loading report is open or its repair runs.
    bool pageProblemsDialogShowing_ = false;
    std::function<bool()> pageRepair_;
    std::function<bool(const QUrl&)> uriLauncher_;
    std::function<void(const QString&)> languageSink_;
    DragCaptionSource dragCaptionSource_;
    DropSink dropSink_;
    std::shared_ptr<SpokenCommandTarget> spokenTarget_;
    std::unique_ptr<MainPageTimers> timers_;
    std::atomic<bool> onBattery_{false};
    std::function<void(bool)> powerHandler_;
    std::unique_ptr<SpeechListeningHost> speechHost_;
    std::unique_ptr<SpeechListening> speech_;
};

// The network is up: reachability online, or not known (no backend).
bool IsInternetAvailable();

// The test socket's questions about the main page ("query text <name>",
// "query open <name>", "query fullscreen", "query shortcuts", "busy <0|1>
// <type>", "storage hold|release"); empty for other lines.
std::optional<std::string> MainPageTestQuery(std::string_view line);
// The test socket's questions about the tool options: "query Selection" (the
// selection's page rectangle "left top right bottom", or "none"), "query
// MagicWandColorTolerance", "query MagicEraserColorTolerance", "query
// StrokeSmoothing" ("on|off <kind>"), "query LeashInUse", "query halo" (the
// stroke preview's row of icons); empty for other lines.
std::optional<std::string> ToolOptionsTestQuery(std::string_view line);

}  // namespace tamborelle
