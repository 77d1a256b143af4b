// A journal viewer as the program makes it, over a renderer on the headless GL
// device and a journal list holding one journal of two small pages: the
// renderer is started, the viewer is made over its hub and set up by the
// device creation, and the list's start-up load makes the journals ready and
// enters page editing by the viewer's own readiness path. The start-up content
// (papers, tips, presets) counts as loaded. A recording shell keeps what the
// viewer asked of the window.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/files/UTF16Text.h"
#include "core/system/AppLaunchState.h"
#include "engine/JournalViewer.h"
#include "engine/StrokePreviewLinks.h"
#include "engine/TamborelleRenderer.h"
#include "engine/ViewerOverlayLists.h"
#include "gpu/GPUResources.h"
#include "journal/Journal.h"
#include "journal/JournalList.h"
#include "journal/TamborelleDocument.h"
#include "overlays/strokepreview/StrokePreviewPopup.h"
#include "platform/input/PenHaptics.h"
#include "platform/input/PlatformPointer.h"
#include "platform/storage/StorageFolders.h"
#include "platform/threading/LeveledMutex.h"
#include "platform/threading/Task.h"
#include "platform/threading/TestDispatcher.h"
#include "support/ScriptedFilePicker.h"
#include "support/ScriptedPopupMenus.h"
#include "support/gl/HeadlessGL.h"
#include "view/CanvasView.h"
#include "view/ViewOverlay.h"

namespace tamborelle::test {

class RecordingShell final : public NullViewerShellLink {
  public:
    void SetSystemCursor(SystemCursor value) override { cursor = value; }
    std::optional<bool> LeftHandedPreference() const override { return leftHanded; }
    bool PopupHostOpen() const override { return popupOpen; }
    void ReportPageExceedsGPUResources() override { log += "(exceeds)"; }
    void ReportPageLoadingErrors() override { log += "(errors)"; }
    void ShowTooManyLayersWarning(std::int32_t excess) override {
        log += "(too many " + std::to_string(excess) + ")";
    }
    void ReportPageImagesLost(std::size_t count) override { log += "(lost " + std::to_string(count) + ")"; }
    void CompleteShare(const SharedPageImage& shared) override { shares.push_back(shared); }
    void ShowPalmRejectionMessageDialog() override { log += "(palm message)"; }
    // Asked from the pool, where archive transfers end.
    void ShowBusyScreen(bool show, BusyType type) override {
        std::lock_guard lock(busyMutex);
        busyLog += std::string("(busy ") + (show ? "on " : "off ") +
                   (type == BusyType::Exporting ? "export)" : "import)");
    }
    // An import's end: its toast posted, then the busy screen down in the same call.
    void ShowToastAndStopBusyScreen(const std::u16string& firstLine, const std::u16string& secondLine,
                                    BusyType) override {
        PostJournalToast(firstLine, secondLine);
        std::lock_guard lock(busyMutex);
        busyLog += "(toast, busy off import)";
    }
    std::string BusyLog() {
        std::lock_guard lock(busyMutex);
        return busyLog;
    }
    void ShowStorageWarningPopup(std::uint64_t freeBytes, bool forNewJournal,
                                 std::uint32_t maximumSide) override {
        log += "(storage " + std::to_string(freeBytes) + (forNewJournal ? " journal " : " page ") +
               std::to_string(maximumSide) + ")";
    }
    void ShowAddJournalPopup(std::uint32_t maximumSide, const std::u16string& proposedName) override {
        log += "(add journal " + std::to_string(maximumSide) + " " + UTF16ToUTF8(proposedName) + ")";
    }
    void ShowDeleteJournalDialog(const std::u16string& journalFolder) override {
        deleteJournalAsked = journalFolder;
    }
    void ShowDeletePageDialog(std::uint32_t pageId) override { deletePageAsked = pageId; }
    bool IsLayersEditorPopupOpen() const override { return layersPageOpen; }
    // The colour pages' popups, apart from the log of reports.
    void ToggleColorSwatchPopup() override { colourPopups += "(swatches)"; }
    void CloseColorSwatchPopup() override { colourPopups += "(swatches closed)"; }
    void ShowColorEditor() override { colourPopups += "(colour editor)"; }
    void ShowBrushParameterMenuAt(double x, double y) override {
        log += "(brush menu " + std::to_string(static_cast<int>(x)) + "," +
               std::to_string(static_cast<int>(y)) + ")";
    }
    void EnterWindowFullScreen() override { ++fullScreenRequests; }
    void StartToolTipTimer() override { ++toolTipTimerStarts; }
    void StopToolTipTimer() override { ++toolTipTimerStops; }
    int fullScreenRequests = 0;
    int toolTipTimerStarts = 0;
    int toolTipTimerStops = 0;

    SystemCursor cursor = SystemCursor::Arrow;
    std::optional<bool> leftHanded = false;
    bool popupOpen = false;
    bool layersPageOpen = false;
    std::u16string deleteJournalAsked;
    std::uint32_t deletePageAsked = 0;
    std::string log;
    std::string colourPopups;
    std::vector<SharedPageImage> shares;
    std::mutex busyMutex;
    std::string busyLog;
};

class ViewerPageTest : public GLTest {
  protected:
    static constexpr int kOutputWidth = 320;
    static constexpr int kOutputHeight = 240;
    static constexpr std::int32_t kPageWidth = 96;
    static constexpr std::int32_t kPageHeight = 64;
    // The journal's page size; a test that needs a larger page sets it before SetUp.
    std::int32_t journalPageWidth_ = kPageWidth;
    std::int32_t journalPageHeight_ = kPageHeight;

    void SetUp() override {
        GLTest::SetUp();
        dispatcherScope_ = std::make_unique<platform::ScopedInterfaceDispatcher>(dispatcher_);
        AppLaunchState& launch = AppLaunchState::Instance();
        savedLaunch_ = {launch.PapersLoaded.load(), launch.TipsLoaded.load(), launch.PresetsLoaded.load()};
        launch.PapersLoaded.store(1);
        launch.TipsLoaded.store(1);
        launch.PresetsLoaded.store(1);
        renderer_ = TamborelleRenderer::Create([] { return HeadlessGLDevice(); });
        renderer_->Initialize({0, 0, kOutputWidth, kOutputHeight}, 96.0f);
        platform::SyncWait(Hub().LoadDeferredShadersAsync());
        Hub().Readiness().Set(GPUReadyFlag::StartupInstallsDone, true);
        folder_ = platform::TemporaryFolder() /
                  ("viewer-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_ / "journal");
        list_ = std::make_unique<JournalList>(folder_ / "local", folder_ / "package");
        platform::SyncWait(list_->LoadJournalsAsync(HubReference()));
        journal_ = Journal::Create(u"test journal", journalPageWidth_, journalPageHeight_, 1'700'000'000,
                                   folder_ / "journal", HubReference());
        journal_->AddPage();
        journal_->AddPage();
        list_->AppendJournal(journal_);

        JournalViewerServices services;
        services.hub = HubReference();
        services.journals = list_.get();
        services.shell = shell_;
        services.overlayMakers = overlayMakers_;
        services.popupMenus = popupMenus_;
        services.filePicker = filePicker_;
        services.clipboard = clipboard_;
        services.camera = camera_;
        if (preferencesLink_) {
            services.preferences = preferencesLink_;
        }
        services.penHaptics = penHaptics_;
        services.pointerDevices = pointerDevices_;
        viewer_ = JournalViewer::Create(std::move(services));
        viewer_->HandleDeviceCreated(false);
        renderer_->SetComposer(viewer_);
        renderer_->SetInputLink(viewer_->InputLink());
    }

    void TearDown() override {
        WaitForBackgroundShaderStart();
        renderer_->SetComposer(nullptr);
        renderer_->SetInputLink(nullptr);
        viewer_.reset();
        const std::weak_ptr<Journal> journal = journal_;
        journal_.reset();
        list_.reset();
        // A save the test started holds its journal until it ends, and parts
        // of it resume on the interface thread: run those until the journal
        // is gone, or they stay queued when the dispatcher goes, each holding
        // what its save held.
        EXPECT_TRUE(dispatcher_->RunUntil([&] { return journal.expired(); }, std::chrono::seconds(120)))
            << "a save of the test's journal did not end";
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        renderer_->Close();
        renderer_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
        AppLaunchState& launch = AppLaunchState::Instance();
        launch.PapersLoaded.store(savedLaunch_[0]);
        launch.TipsLoaded.store(savedLaunch_[1]);
        launch.PresetsLoaded.store(savedLaunch_[2]);
        dispatcherScope_.reset();
        GLTest::TearDown();
    }

    // A frame starts the background shader load; the device is not rebuilt
    // under it, and it must not outlive the device.
    // The interface thread runs meanwhile: the start's last steps resume there.
    void WaitForBackgroundShaderStart() {
        dispatcher_->RunUntil([&] { return !Hub().Readiness().Is(GPUReadyFlag::DeferredStartInProgress); },
                              std::chrono::seconds(120));
    }

    // The renderer's device is lost and made again.
    void LoseDevice() {
        WaitForBackgroundShaderStart();
        renderer_->HandleDeviceLost();
        EXPECT_FALSE(renderer_->DeviceLost());
    }

    // Runs the interface thread until the condition holds (a minute at most),
    // a readiness pass on every turn.
    bool PassUntil(const std::function<bool()>& condition) {
        return dispatcher_->RunUntil(
            [&] {
                renderer_->OnSaveTimerTick();
                return condition();
            },
            std::chrono::seconds(60));
    }

    // A drag (the mouse unless another device is given) through view DIPs,
    // 8 ms a sample: pressed, moved, released.
    static std::vector<PointerSample> Drag(const std::vector<DoublePoint>& points,
                                           PointerDeviceKind device = PointerDeviceKind::Mouse) {
        std::vector<PointerSample> samples;
        std::uint64_t time = 1'000'000;
        for (std::size_t i = 0; i < points.size(); ++i) {
            PointerSample s;
            PointerSampleData& d = s.Data;
            d.Position = points[i];
            d.PointerId = 1;
            d.DeviceKind = device;
            d.Timestamp = time += 8000;
            d.Interval = 8000;
            d.Pressure = 0.5f;
            const bool last = i + 1 == points.size();
            d.EventKind = i == 0 ? PointerEventKind::Pressed
                          : last ? PointerEventKind::Released
                                 : PointerEventKind::ContactMove;
            d.IsInContact = !last;
            d.IsLeftButtonPressed = !last;
            samples.push_back(s);
        }
        return samples;
    }

    // Until the current page may be edited: no page work pending, no save of
    // its journal running.
    void WaitUntilEditable() {
        ASSERT_TRUE(dispatcher_->RunUntil(
            [&] {
                return !journal_->HasPendingPageWork() && journal_->SavingFlag() == 0 &&
                       viewer_->IsCurrentPageEditable();
            },
            std::chrono::seconds(60)));
    }

    // A stand-in for the transform palette, which the viewer shows and hides
    // with the transform tool, and for any other overlays named. Before SetUp.
    void UseTransformPaletteStandIn(std::initializer_list<ViewerOverlayKind> others = {}) {
        auto makers = std::make_shared<ViewerOverlayMakers>();
        for (const ViewerOverlayKind kind : others) {
            makers->Register(kind, [](const ViewerOverlayMakerContext&) {
                return std::make_shared<ViewOverlay>(nullptr);
            });
        }
        makers->Register(ViewerOverlayKind::TransformControls, [](const ViewerOverlayMakerContext&) {
            return std::make_shared<ViewOverlay>(nullptr);
        });
        overlayMakers_ = makers;
    }

    // A stand-in for the app bar (what the speed-dial adjusters and the tool
    // forwarders ask for), beside the makers set so far. Before SetUp.
    void UseAppBarStandIn() {
        auto makers = overlayMakers_ ? std::make_shared<ViewerOverlayMakers>(*overlayMakers_)
                                     : std::make_shared<ViewerOverlayMakers>();
        makers->Register(ViewerOverlayKind::AppBar, [](const ViewerOverlayMakerContext&) {
            return std::make_shared<ViewOverlay>(nullptr);
        });
        overlayMakers_ = makers;
    }

    // The stroke preview as the program makes it (without its row of icons),
    // beside the makers set so far. Before SetUp.
    void UseStrokePreview() {
        auto makers = overlayMakers_ ? std::make_shared<ViewerOverlayMakers>(*overlayMakers_)
                                     : std::make_shared<ViewerOverlayMakers>();
        makers->Register(ViewerOverlayKind::StrokePreview,
                         [](const ViewerOverlayMakerContext& context) -> std::shared_ptr<ViewOverlay> {
                             return context.journalViewer != nullptr
                                        ? StrokePreviewPopup::Make(
                                              context.viewer, context.hub,
                                              MakeViewerStrokePreviewHost(*context.journalViewer))
                                        : nullptr;
                         });
        overlayMakers_ = makers;
    }

    GPUResources& Hub() { return *renderer_->Resources(); }
    std::shared_ptr<GPUResources> HubReference() { return renderer_->Resources(); }
    Journal::PagePtr Page(std::size_t index) { return journal_->PagesSnapshot().at(index); }

    // Waits until the current page's images are ready for editing.
    bool WaitForCurrentPage() {
        const auto page = viewer_->CurrentPage();
        for (int i = 0; page && i < 5000; ++i) {
            if (journal_->WaitForPageReady(page, false)) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    // Draws one frame as a pass of the loop does and reads it back, then runs
    // what the frame handed to the interface thread.
    std::vector<std::uint8_t> DrawFrame() {
        renderer_->RequestRedraw();
        std::vector<std::uint8_t> pixels;
        {
            platform::TwoLock locks(renderer_->RendererMutex(), Hub().Device().GPUMutex());
            EXPECT_TRUE(renderer_->RenderIfDirty());
            pixels = ReadPixels(Hub().Device().BackBufferTargetView());
        }
        dispatcher_->RunPending();
        return pixels;
    }

    // Frames until the page composite shows with every shader group loaded
    // (the page may still be loading, and the frames start the background
    // shader load of a new device).
    std::vector<std::uint8_t> DrawPageFrame() {
        std::vector<std::uint8_t> pixels;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        bool shown = false;
        while (!shown && std::chrono::steady_clock::now() < until) {
            pixels = DrawFrame();
            shown = viewer_->MainCanvasView() && viewer_->MainCanvasView()->LastCompositeDrawn() &&
                    Hub().Readiness().Is(GPUReadyFlag::DeferredStartDone) &&
                    !Hub().Readiness().Is(GPUReadyFlag::DeferredStartInProgress);
            if (!shown) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }
        EXPECT_TRUE(shown);
        // One more frame: the first with everything ready may have been drawn
        // while the last group was being made ready.
        return DrawFrame();
    }

    // The interface thread's queue: the test's own thread runs what is posted to it.
    std::shared_ptr<platform::TestDispatcher> dispatcher_ = std::make_shared<platform::TestDispatcher>();
    std::unique_ptr<platform::ScopedInterfaceDispatcher> dispatcherScope_;
    std::shared_ptr<TamborelleRenderer> renderer_;
    std::filesystem::path folder_;
    std::unique_ptr<JournalList> list_;
    std::shared_ptr<Journal> journal_;
    std::shared_ptr<RecordingShell> shell_ = std::make_shared<RecordingShell>();
    // The viewer's overlay makers; a test sets them before SetUp, else the viewer makes none.
    std::shared_ptr<const ViewerOverlayMakers> overlayMakers_;
    // The viewer's preferences document; none unless a test sets one before SetUp.
    std::shared_ptr<ViewerPreferencesLink> preferencesLink_;
    std::shared_ptr<platform::ScriptedPopupMenus> popupMenus_ =
        std::make_shared<platform::ScriptedPopupMenus>();
    std::shared_ptr<platform::ScriptedFilePicker> filePicker_ =
        std::make_shared<platform::ScriptedFilePicker>();
    // The viewer's clipboard; a test sets it before SetUp, else the viewer has none.
    std::shared_ptr<platform::ClipboardService> clipboard_;
    // The pens' haptics; a test sets it before SetUp, else the system's (none on this platform).
    std::shared_ptr<platform::PenHapticsService> penHaptics_;
    std::shared_ptr<platform::CameraService> camera_;
    // The system's pointer devices; a test sets them before SetUp, else none are surveyed.
    std::shared_ptr<const platform::PlatformPointerDeviceSource> pointerDevices_;
    std::shared_ptr<JournalViewer> viewer_;
    std::array<std::uint8_t, 3> savedLaunch_{};
};

}  // namespace tamborelle::test
