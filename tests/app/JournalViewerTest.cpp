// The journal viewer over the program's start-up on the headless device: the
// start-up content's loads and installs, the journal list of a local folder of
// the test's own, the viewer made and initialised as the program does it and
// drawn as the render loop draws it. A first start makes a journal of one page
// and enters page editing; contacts are routed by the table of the viewer; the
// window's shortcuts act on the edited page; a
// scripted session (three strokes, undo, redo, a page turn, a fourth stroke,
// the save and a start over the saved folder) leaves the expected pixels and
// files.
#include "engine/JournalViewer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QLocale>

#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <limits>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "TestApplication.h"
#include "app/DrawingAidsEngineLink.h"
#include "app/JournalViewerGopher.h"
#include "app/LayersEngineLink.h"
#include "app/StartupContent.h"
#include "app/ViewerShortcuts.h"
#include "core/system/AppLaunchState.h"
#include "engine/KeyboardShortcuts.h"
#include "engine/PageModeParameters.h"
#include "engine/TamborelleRenderer.h"
#include "gpu/GPUResources.h"
#include "input/PointerEventConsumer.h"
#include "input/PointerEventRouter.h"
#include "journal/Journal.h"
#include "journal/JournalList.h"
#include "journal/PageParts.h"
#include "journal/TamborelleDocument.h"
#include "layers/LayerStack.h"
#include "layers/PixelLayer.h"
#include "layers/SelectionMask.h"
#include "layers/VirtualCPUGPUImage.h"
#include "overlays/SymmetryCanvasOverlay.h"
#include "pages/layers/InfoLayerPopup.h"
#include "pages/settings/FrisketSettingsPopup.h"
#include "platform/diagnostics/DebugOutputCapture.h"
#include "platform/gl/GLDevice.h"
#include "platform/storage/StorageFolders.h"
#include "platform/threading/Resume.h"
#include "platform/threading/Task.h"
#include "platform/threading/TestDispatcher.h"
#include "platform/threading/TwoLock.h"
#include "support/gl/HeadlessGL.h"
#include "tools/ToolStateBroker.h"
#include "view/CanvasView.h"

namespace tamborelle {
namespace {

namespace fs = std::filesystem;
using platform::PlatformPointerEventType;

constexpr int kWidth = 320;
constexpr int kHeight = 240;

struct Rgb {
    int r, g, b;
};

class JournalViewerTest : public test::GLTest {
  protected:
    void SetUp() override {
        GLTest::SetUp();
        folder_ =
            fs::temp_directory_path() / ("tamborelle-viewer-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        // A data folder with an empty journals folder: the viewer makes the
        // first journal itself (a first start installs the shipped one).
        fs::create_directories(folder_ / "Journals");
        ::setenv("TAMBORELLE_DATA_DIR", folder_.c_str(), 1);
        AppLaunchState::Instance().PresetsLoaded.store(0);
        dispatcher_ = std::make_shared<platform::TestDispatcher>();
        previous_ = platform::Dispatcher::SetInterface(dispatcher_);
        renderer_ = TamborelleRenderer::Create([] { return test::HeadlessGLDevice(); });
    }

    void TearDown() override {
        if (viewer_) {
            dispatcher_->RunPending();
            renderer_->SetComposer(nullptr);
            viewer_.reset();
        }
        content_.reset();
        WaitForBackgroundWork();
        journals_.reset();
        renderer_->Close();
        renderer_.reset();
        platform::Dispatcher::SetInterface(previous_);
        ::unsetenv("TAMBORELLE_DATA_DIR");
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
        GLTest::TearDown();
    }

    GPUResources& Hub() { return *renderer_->Resources(); }

    void WaitForBackgroundWork() {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (renderer_->Resources()->Readiness().Is(GPUReadyFlag::DeferredStartInProgress) &&
               std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    // The program's start-up: the start-up content's loads handed to the hub,
    // the device, the viewer made and initialised, the installs, the shaders.
    void StartProgram() {
        StartDevice();
        SettleStartup();
    }

    // The start-up up to the viewer made, before any frame is drawn.
    void StartDevice() {
        content_ = std::make_unique<StartupContent>(
            platform::PackageFolder(), platform::LocalFolder(), [this](std::function<void()> job) {
                dispatcher_->Post(platform::DispatchPriority::Normal, std::move(job));
            });
        content_->SetStartupLoads(Hub());
        renderer_->Initialize({0, 0, kWidth, kHeight}, 96.0f);
        ASSERT_TRUE(Hub().Readiness().Is(GPUReadyFlag::DeviceReady));
        MakeViewer();
        content_->InstallWhenDeviceReady(Hub());
    }

    void SettleStartup() {
        // The first frame starts the background shader load, as in the program;
        // the loads and installs end and the shader groups report (a group whose
        // shader failed is reported to the user, and editing goes on without it).
        const AppLaunchState& launch = AppLaunchState::Instance();
        const auto settled = [&] {
            return launch.PapersLoaded.load() != 0 && launch.PresetsLoaded.load() != 0 &&
                   launch.TipsLoaded.load() != 0 && Hub().Readiness().Is(GPUReadyFlag::BasicShadersReady) &&
                   Hub().Readiness().Is(GPUReadyFlag::CompositingShadersReady) &&
                   Hub().Readiness().Is(GPUReadyFlag::StartupInstallsDone) &&
                   Hub().Readiness().Is(GPUReadyFlag::DeferredReportDone);
        };
        dispatcher_->RunUntil(
            [&] {
                DrawFrame();
                return settled();
            },
            std::chrono::seconds(180));
        ASSERT_TRUE(settled()) << "papers " << int(launch.PapersLoaded.load()) << " presets "
                               << int(launch.PresetsLoaded.load()) << " tips "
                               << int(launch.TipsLoaded.load()) << " installs "
                               << Hub().Readiness().Is(GPUReadyFlag::StartupInstallsDone) << " report "
                               << Hub().Readiness().Is(GPUReadyFlag::DeferredReportDone) << " compositing "
                               << Hub().Readiness().Is(GPUReadyFlag::CompositingShadersReady) << " basic "
                               << Hub().Readiness().Is(GPUReadyFlag::BasicShadersReady);
    }

    // The viewer as the program makes it, over a journal list of the local folder.
    void MakeViewer() {
        journals_ = std::make_unique<JournalList>(platform::LocalFolder(), platform::PackageFolder());
        JournalViewerServices services;
        services.hub = renderer_->Resources();
        services.journals = journals_.get();
        services.tools = content_->SharedTools();
        viewer_ = JournalViewer::Create(std::move(services));
        viewer_->Initialize();
        renderer_->SetComposer(viewer_);
        renderer_->SetInputLink(viewer_->InputLink());
    }

    // Frames as the render loop draws them, the interface thread's posts run in
    // between, until the viewer edits a page that is drawn.
    void DrawUntilEditing() {
        const bool ready = dispatcher_->RunUntil(
            [&] {
                DrawFrame();
                const auto page = viewer_->CurrentPage();
                return viewer_->CurrentViewMode() == ViewMode::PageEditing && page &&
                       page->IsReadyForEditing() && viewer_->MainCanvasView()->LastCompositeDrawn();
            },
            std::chrono::seconds(60));
        const auto page = viewer_->CurrentPage();
        ASSERT_TRUE(ready) << "mode " << static_cast<int>(viewer_->CurrentViewMode()) << " page "
                           << (page != nullptr) << " ready " << (page && page->IsReadyForEditing())
                           << " drawn " << viewer_->MainCanvasView()->LastCompositeDrawn()
                           << " journals ready " << viewer_->AreJournalsReady() << " " << PageState(page);
    }

    static std::string PageState(const std::shared_ptr<TamborelleDocument>& page) {
        if (!page) {
            return "no page";
        }
        std::string s;
        std::lock_guard lock(page->Mutex());
        s += page->GetUndoSupervisor()
                 ? (pageparts::UndoStoreLoadingOrSaving(*page->GetUndoSupervisor()) ? "undo-busy " : "")
                 : "no-undo ";
        s += page->GetUndoSupervisor() && !pageparts::UndoHistoryLoaded(*page->GetUndoSupervisor())
                 ? "history-not-loaded "
                 : "";
        if (!page->GetLayerStack()) {
            return s + "no-stack";
        }
        s += page->GetLayerStack()->IsLoadingOrSaving() ? "stack-busy " : "";
        std::lock_guard stackLock(page->GetLayerStack()->Mutex());
        s += !page->GetLayerStack()->Composite() ? "no-composite " : "";
        s += page->GetLayerStack()->Composite() && !page->GetLayerStack()->Composite()->IsResidentOnGPU()
                 ? "composite-not-resident "
                 : "";
        std::int32_t excess = 0;
        s += !page->GetLayerStack()->FitsGPUBudget(excess) ? "over-budget " : "";
        for (const auto& layer : page->GetLayerStack()->Layers()) {
            if (layer->IsGPUResident()) {
                continue;
            }
            std::lock_guard layerLock(layer->Mutex());
            s += "layer-not-resident(";
            s += layer->IsReady() ? "" : "not-ready ";
            if (const auto& image = layer->Image()) {
                const ImageWork work = image->Work();
                s += "io " + std::to_string(int(work.io)) + " transfer " +
                     std::to_string(int(work.transfer)) + " cpu-use " + std::to_string(int(work.cpu)) +
                     (image->IsResidentOnCPU() ? " on-cpu" : "") + (image->IsBlank() ? " blank" : "") +
                     (image->IsBackingFileCurrent() ? " file" : "");
            } else {
                s += "no-image";
            }
            s += ") ";
        }
        s += page->GetLayerStack()->GetSelectionMask() &&
                     !page->GetLayerStack()->GetSelectionMask()->IsReadyOnGPU()
                 ? "mask-not-ready"
                 : "";
        return s;
    }

    // The current page may be painted: ready, and no save of its journal running.
    void WaitUntilEditable() {
        ASSERT_TRUE(dispatcher_->RunUntil(
            [&] {
                const auto journal = viewer_->CurrentJournal();
                return journal && journal->SavingFlag() == 0 && !journal->HasPendingPageWork() &&
                       viewer_->IsCurrentPageEditable();
            },
            std::chrono::seconds(60)));
    }

    std::vector<std::uint8_t> DrawFrame() {
        // The window's housekeeping timer ticks the viewer twice a second.
        const auto now = std::chrono::steady_clock::now();
        if (viewer_ && now - lastTick_ >= std::chrono::milliseconds(500)) {
            lastTick_ = now;
            renderer_->OnSaveTimerTick();
        }
        renderer_->RequestRedraw();
        {
            // One pass of the loop: the queued GPU work, then the frame.
            platform::TwoLock locks(renderer_->RendererMutex(), Hub().Device().GPUMutex());
            Hub().RunAllDeferredGPUWork();
            renderer_->RenderIfDirty();
        }
        return ReadPixels(Hub().Device().BackBufferTargetView());
    }

    // A frame once the page composite is up to date (the page draws again
    // while it is being brought up to date).
    std::vector<std::uint8_t> SettledFrame() {
        std::vector<std::uint8_t> frame;
        for (int i = 0; i < 200; ++i) {
            dispatcher_->RunPending();
            frame = DrawFrame();
            if (viewer_->MainCanvasView()->LastCompositeDrawn() &&
                !viewer_->MainCanvasView()->RenderStateDue()) {
                std::vector<std::uint8_t> again = DrawFrame();
                if (again == frame) {
                    return frame;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ADD_FAILURE() << "the page never settled";
        return frame;
    }

    static Rgb PixelAt(const std::vector<std::uint8_t>& frame, double x, double y) {
        const auto ix = static_cast<std::size_t>(x);
        const auto iy = static_cast<std::size_t>(y);
        const std::uint8_t* p = &frame[(iy * kWidth + ix) * 4];
        return {p[2], p[1], p[0]};
    }

    // A mouse drag through the pointer handlers, one move per point.
    void Drag(const std::vector<DoublePoint>& points) {
        static const auto mouse = [] {
            auto device = std::make_shared<platform::PlatformPointerDevice>();
            device->type = platform::PointerDeviceType::Mouse;
            return device;
        }();
        auto event = [&](PlatformPointerEventType type, const DoublePoint& p, bool down) {
            platform::PlatformPointerEvent e;
            e.type = type;
            e.point.pointerId = 1;
            e.point.timestamp = timestamp_ += 8000;
            e.point.x = p.x;
            e.point.y = p.y;
            e.point.isInContact = down;
            e.point.isLeftButtonPressed = down;
            e.point.pressure = down ? 0.5f : 0.0f;
            e.point.device = mouse;
            renderer_->OnPointerEvent(e);
        };
        event(PlatformPointerEventType::Pressed, points.front(), true);
        for (std::size_t i = 1; i < points.size(); ++i) {
            event(PlatformPointerEventType::Moved, points[i], true);
        }
        event(PlatformPointerEventType::Released, points.back(), false);
        dispatcher_->RunPending();
    }

    // A key press through the window's shortcuts, the work it posted run;
    // whether a shortcut handled it.
    bool PressKey(ViewerShortcuts& shortcuts, std::uint32_t virtualKey, bool control, bool alt, bool shift) {
        platform::AcceleratorKeyRecord key;
        key.virtualKey = virtualKey;
        key.control = control;
        key.alt = alt;
        key.shift = shift;
        const bool handled = HandleAcceleratorKey(key, shortcuts);
        dispatcher_->RunPending();
        return handled;
    }

    // A horizontal line of points, 2 DIPs apart.
    static std::vector<DoublePoint> Line(double x0, double x1, double y) {
        std::vector<DoublePoint> points;
        for (double x = x0; x <= x1; x += 2.0) {
            points.push_back({x, y});
        }
        return points;
    }

    // The release of a pressed contact; the router lets its binding go at the
    // release, and the stroke with it.
    static void Release(const PointerSample& pressed, PointerEventConsumerRef& consumer) {
        if (consumer) {
            PointerSample release = pressed;
            release.Data.EventKind = PointerEventKind::Released;
            release.Data.IsInContact = false;
            PointerEventConsumerRef next = consumer;
            consumer->OnReleased(release, next);
        }
        consumer.reset();
    }

    // A press the viewer takes but routes to no stroke, released again.
    void ExpectThePressIsSwallowed(const PointerSample& sample) {
        PointerEventConsumerRef consumer;
        EXPECT_TRUE(viewer_->RoutePointerPressed(sample, consumer));
        ASSERT_TRUE(consumer);
        EXPECT_FALSE(consumer->IsStrokeConsumer());
        Release(sample, consumer);
    }

    // A press that starts a stroke, released, and the stroke's end awaited.
    void ExpectThePressStrokes(const PointerSample& sample) {
        PointerEventConsumerRef consumer;
        EXPECT_TRUE(viewer_->RoutePointerPressed(sample, consumer));
        ASSERT_TRUE(consumer);
        EXPECT_TRUE(consumer->IsStrokeConsumer());
        Release(sample, consumer);
        EXPECT_TRUE(dispatcher_->RunUntil(
            [&] {
                DrawFrame();
                return !viewer_->IsToolBusy();
            },
            std::chrono::seconds(20)));
    }

    // The current brush colour in 8-bit channels.
    Rgb BrushRgb() const {
        const TRGBColor brush = *viewer_->CurrentColor();
        return {static_cast<int>(std::lround(brush.red * 255)),
                static_cast<int>(std::lround(brush.green * 255)),
                static_cast<int>(std::lround(brush.blue * 255))};
    }

    std::uint32_t UndoCount() {
        std::uint32_t undoable = 0;
        std::uint32_t redoable = 0;
        EXPECT_TRUE(viewer_->GetUndoRedoCounts(undoable, redoable));
        return undoable;
    }

    fs::path folder_;
    std::shared_ptr<platform::TestDispatcher> dispatcher_;
    std::shared_ptr<platform::Dispatcher> previous_;
    std::shared_ptr<TamborelleRenderer> renderer_;
    std::unique_ptr<StartupContent> content_;
    std::unique_ptr<JournalList> journals_;
    std::shared_ptr<JournalViewer> viewer_;
    std::uint64_t timestamp_ = 1'000'000;
    std::chrono::steady_clock::time_point lastTick_{};
};

// The colour distance of two pixels, the largest channel difference.
int Distance(const Rgb& a, const Rgb& b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

// Without a journals folder (the very first start) the shipped journal is
// copied in and opened; with an empty one the viewer makes "Journal 1" at the
// display's size. Either has ten pages and opens on the first.
TEST_F(JournalViewerTest, AFirstStartOpensTheShippedJournalOnItsFirstPage) {
    fs::remove_all(folder_ / "Journals");
    StartProgram();
    DrawUntilEditing();
    ASSERT_EQ(journals_->CountJournals(), 1u);
    const auto journal = viewer_->CurrentJournal();
    ASSERT_TRUE(journal);
    EXPECT_EQ(journal->Name(), u"My Journal");
    EXPECT_EQ(journal->PageCount(), 10u);
    EXPECT_EQ(std::make_pair(journal->Width(), journal->Height()), std::make_pair(2048, 1536));
    EXPECT_EQ(viewer_->CurrentPageId(), 1u);
    EXPECT_TRUE(viewer_->AreJournalsReady());
}

TEST_F(JournalViewerTest, AStartOverAnEmptyJournalsFolderMakesAJournalOfTenPagesAndEditsIt) {
    StartProgram();
    DrawUntilEditing();
    ASSERT_EQ(journals_->CountJournals(), 1u);
    const auto journal = viewer_->CurrentJournal();
    ASSERT_TRUE(journal);
    EXPECT_EQ(journal->PageCount(), 10u);
    EXPECT_EQ(viewer_->CurrentPageId(), 1u);
    EXPECT_EQ(journal->Name(), u"Journal 1");
    EXPECT_NE(journal->Width(), 2048);
    EXPECT_TRUE(viewer_->AreJournalsReady());
}

// Each press of the table on a viewer editing its page: whether the contact is
// taken, whether it is a stroke, whether the chrome was toggled.
TEST_F(JournalViewerTest, RoutingOfANewContact) {
    StartProgram();
    DrawUntilEditing();
    WaitUntilEditable();
    enum class Taken { No, Stroke, Swallowed };
    struct Case {
        const char* name;
        PointerDeviceKind kind;
        DoublePoint at;
        bool right;
        bool alt, control, shift;
        bool rightClickDropper;
        Taken expected;
        bool chromeToggles;
    };
    const Case cases[] = {
        {"mouse",
         PointerDeviceKind::Mouse,
         {160, 120},
         false,
         false,
         false,
         false,
         false,
         Taken::Stroke,
         false},
        {"pen", PointerDeviceKind::Pen, {160, 120}, false, false, false, false, false, Taken::Stroke, false},
        {"eraser end",
         PointerDeviceKind::PenEraser,
         {160, 120},
         false,
         false,
         false,
         false,
         false,
         Taken::Stroke,
         false},
        // A touch contact joins the canvas view's gesture: it paints only once
        // the recognizer sees one finger drag.
        {"touch",
         PointerDeviceKind::TouchScreen,
         {160, 120},
         false,
         false,
         false,
         false,
         false,
         Taken::Swallowed,
         false},
        {"left and top edges",
         PointerDeviceKind::Mouse,
         {0, 0},
         false,
         false,
         false,
         false,
         false,
         Taken::Stroke,
         false},
        {"right edge",
         PointerDeviceKind::Mouse,
         {kWidth, 120},
         false,
         false,
         false,
         false,
         false,
         Taken::No,
         false},
        {"bottom edge",
         PointerDeviceKind::Mouse,
         {160, kHeight},
         false,
         false,
         false,
         false,
         false,
         Taken::No,
         false},
        {"right button toggles the chrome",
         PointerDeviceKind::Mouse,
         {160, 120},
         true,
         false,
         false,
         false,
         false,
         Taken::Swallowed,
         true},
        {"right button with the dropper",
         PointerDeviceKind::Mouse,
         {160, 120},
         true,
         false,
         false,
         false,
         true,
         Taken::Swallowed,
         false},
        // No options popup exists for the tool, so the modifiers paint.
        {"alt and control",
         PointerDeviceKind::Mouse,
         {160, 120},
         false,
         true,
         true,
         false,
         false,
         Taken::Stroke,
         false},
        {"alt alone",
         PointerDeviceKind::Mouse,
         {160, 120},
         false,
         true,
         false,
         false,
         false,
         Taken::Stroke,
         false},
        {"control and shift",
         PointerDeviceKind::Mouse,
         {160, 120},
         false,
         false,
         true,
         true,
         false,
         Taken::Stroke,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        viewer_->Tools().SetRightClickEyeDropper(c.rightClickDropper);
        PointerSample sample;
        sample.Data.Position = c.at;
        sample.Data.PointerId = 9;
        sample.Data.DeviceKind = c.kind;
        sample.Data.EventKind = PointerEventKind::Pressed;
        sample.Data.IsInContact = true;
        sample.Data.IsLeftButtonPressed = !c.right;
        sample.Data.IsRightButtonPressed = c.right;
        sample.Data.Pressure = 0.5f;
        sample.Alt = c.alt;
        sample.Control = c.control;
        sample.Shift = c.shift;
        const bool chromeBefore = viewer_->ChromeShown();
        PointerEventConsumerRef consumer;
        const bool taken = viewer_->RoutePointerPressed(sample, consumer);
        const Taken got = !taken                                     ? Taken::No
                          : consumer && consumer->IsStrokeConsumer() ? Taken::Stroke
                                                                     : Taken::Swallowed;
        EXPECT_EQ(got, c.expected);
        EXPECT_EQ(viewer_->ChromeShown() != chromeBefore, c.chromeToggles);
        Release(sample, consumer);
        // The stroke ends on the render thread's next frames.
        dispatcher_->RunUntil(
            [&] {
                DrawFrame();
                return !viewer_->IsToolBusy();
            },
            std::chrono::seconds(20));
        EXPECT_FALSE(viewer_->IsToolBusy()) << "the contact left a tool at work";
    }
}

// A press before the first frame is taken and goes nowhere; once the page is
// in editing the same press is a stroke.
TEST_F(JournalViewerTest, APressBeforeTheJournalsAreReadyIsSwallowed) {
    StartDevice();
    ASSERT_FALSE(viewer_->AreJournalsReady());
    PointerSample sample;
    sample.Data.Position = {160, 120};
    sample.Data.DeviceKind = PointerDeviceKind::Mouse;
    sample.Data.IsLeftButtonPressed = true;
    ASSERT_NO_FATAL_FAILURE(ExpectThePressIsSwallowed(sample));

    SettleStartup();
    DrawUntilEditing();
    WaitUntilEditable();
    ASSERT_NO_FATAL_FAILURE(ExpectThePressStrokes(sample));
}

// The papers load last of the start-up (after every background shader group);
// held back here, the page is edited and drawn all the same once the
// compositing shaders are in, while a stroke drawn on it is held and paints
// nothing until they have loaded, and is painted once they have.
platform::AsyncAction HoldUntilLetGo(std::shared_ptr<std::atomic<bool>> letGo) {
    // Off the interface thread first, as the real load: the hub's start resumes
    // there once the background shaders are in, and the test's own thread runs
    // it while it draws.
    co_await platform::ResumeOnPool();
    while (!letGo->load()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    co_return;
}

TEST_F(JournalViewerTest, ThePageIsEditedBeforeThePapersLoadAndTakesStrokesOnceTheyHave) {
    // An earlier test of this process may have loaded them.
    AppLaunchState::Instance().PapersLoaded.store(0);
    // Held ahead of the start-up content's paper load, which follows it.
    auto letGo = std::make_shared<std::atomic<bool>>(false);
    Hub().DeferredStartListeners().WhenShadersLoaded(
        [letGo](std::shared_ptr<GPUResources>) { return HoldUntilLetGo(letGo); });
    StartDevice();
    DrawUntilEditing();
    ASSERT_EQ(AppLaunchState::Instance().PapersLoaded.load(), 0);
    EXPECT_FALSE(viewer_->StartupResourcesSettled());
    EXPECT_FALSE(viewer_->IsCurrentPageEditable());
    const std::vector<std::uint8_t> before = DrawFrame();
    Drag(Line(60.0, 260.0, 100.0));
    EXPECT_TRUE(viewer_->HoldsStrokes());
    EXPECT_FALSE(viewer_->IsToolBusy());
    // Beside the busy spinner, which turns in the page's middle meanwhile.
    const std::vector<std::uint8_t> after = DrawFrame();
    const std::vector<double> along = {80.0, 100.0, 120.0, 200.0, 220.0, 240.0};
    for (const double x : along) {
        EXPECT_EQ(Distance(PixelAt(after, x, 100.0), PixelAt(before, x, 100.0)), 0)
            << "paint at " << x << " before the papers loaded";
    }

    letGo->store(true);
    SettleStartup();
    WaitUntilEditable();
    ASSERT_TRUE(dispatcher_->RunUntil(
        [&] {
            DrawFrame();
            return !viewer_->HoldsStrokes() && !viewer_->IsToolBusy();
        },
        std::chrono::seconds(20)));
    const std::vector<std::uint8_t> painted = DrawFrame();
    for (const double x : along) {
        EXPECT_GT(Distance(PixelAt(painted, x, 100.0), PixelAt(before, x, 100.0)), 0)
            << "the held stroke is not painted at " << x;
    }
    PointerSample sample;
    sample.Data.Position = {160, 140};
    sample.Data.DeviceKind = PointerDeviceKind::Mouse;
    sample.Data.IsLeftButtonPressed = true;
    ASSERT_NO_FATAL_FAILURE(ExpectThePressStrokes(sample));
}

// The first stroke on a new page, with a frame drawn after the stroke's GPU
// work has run and before the stroke is committed, as the render thread may
// draw one (it runs that work; the commit follows on the interface thread).
// The frame shows the stroke, and so does every frame after it. While the
// layer counted as blank until the commit, that frame left the stroke out and
// used up its dirty region: the stroke stayed unseen until something else
// redrew that part of the page.
TEST_F(JournalViewerTest, TheFirstStrokeOnANewPageShowsInAFrameDrawnBeforeItsCommit) {
    StartProgram();
    DrawUntilEditing();
    WaitUntilEditable();
    const std::vector<std::uint8_t> blank = SettledFrame();
    const Rgb paper = PixelAt(blank, 160, 120);
    const Rgb brushRgb = BrushRgb();
    const auto page = viewer_->CurrentPage();
    const auto dirty = [&] {
        std::lock_guard pageLock(page->Mutex());
        std::lock_guard stackLock(page->GetLayerStack()->Mutex());
        return !page->GetLayerStack()->DirtyRect().IsEmpty();
    };
    // Queued before the stroke's work, the item queues itself again until that
    // work has run (the page has a dirty region), then draws the frame.
    std::vector<std::uint8_t> between;
    int passes = 0;
    std::function<void()> drawBetween = [&] {
        if (!dirty() && ++passes < 10000) {
            Hub().Clock().DeferredGPUWork().Push(drawBetween);
            return;
        }
        renderer_->RequestRedraw();
        renderer_->RenderIfDirty();
        between = ReadPixels(Hub().Device().BackBufferTargetView());
    };
    Hub().Clock().DeferredGPUWork().Push(drawBetween);
    Drag(Line(60.0, 260.0, 120.0));
    ASSERT_FALSE(between.empty()) << "no frame was drawn before the commit";
    ASSERT_LT(passes, 10000) << "the stroke's GPU work never ran";
    EXPECT_EQ(UndoCount(), 1u);
    const auto expectStroke = [&](const std::vector<std::uint8_t>& frame, const char* which) {
        for (double x = 80.0; x <= 240.0; x += 20.0) {
            EXPECT_LE(Distance(PixelAt(frame, x, 120.0), brushRgb), Distance(paper, brushRgb) * 4 / 5)
                << which << " at " << x;
        }
    };
    expectStroke(between, "the frame before the commit");
    expectStroke(SettledFrame(), "the settled frame");
    // Its undo gives back the paper.
    WaitUntilEditable();
    viewer_->Undo();
    const auto undone = SettledFrame();
    for (double x = 80.0; x <= 240.0; x += 20.0) {
        EXPECT_LE(Distance(PixelAt(undone, x, 120.0), paper), 2) << "after the undo at " << x;
    }
}

// Once the page is editable, a housekeeping tick without input has nothing to
// do with the GPU: it runs to its end while another thread holds the GPU (as
// the render thread does for a frame). A tick that prepared the ready page
// again waited for the GPU, every tick, for as long as the program ran idle.
TEST_F(JournalViewerTest, IdleTicksLeaveTheGPUAlone) {
    StartProgram();
    DrawUntilEditing();
    WaitUntilEditable();
    std::promise<void> held;
    std::promise<void> release;
    std::thread holder([&] {
        std::lock_guard gpu(Hub().Device().GPUMutex());
        held.set_value();
        release.get_future().wait();
    });
    held.get_future().wait();
    std::future<void> ticks = std::async(std::launch::async, [&] {
        for (int i = 0; i < 4; ++i) {
            renderer_->OnSaveTimerTick();
        }
    });
    // Not a speed check: a tick that waits for the GPU never ends while it is held.
    const bool ended = ticks.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    release.set_value();
    holder.join();
    ticks.get();
    EXPECT_TRUE(ended) << "an idle tick waited for the GPU";
}

// The scripted session. The CPU expectation of a stroke: along its middle the
// pixels moved from the paper a fifth of the way to the brush colour at least
// (a mouse presses at half pressure, and the brush's opacity follows it); more
// than 12 DIPs from any stroke they are the paper within 2 levels. Undo and
// redo give back exactly the frames they undid; the saved folder started
// again shows the same pages within 2 levels.
TEST_F(JournalViewerTest, PaintUndoRedoTurnSaveAndReload) {
    StartProgram();
    DrawUntilEditing();
    const auto firstPage = viewer_->CurrentPage();
    const std::vector<std::uint8_t> blank = SettledFrame();
    const Rgb paper = PixelAt(blank, 160, 120);
    const Rgb brushRgb = BrushRgb();
    ASSERT_GT(Distance(paper, brushRgb), 100) << "the brush colour must show on the paper";

    const double rows[3] = {60.0, 120.0, 180.0};
    std::vector<std::vector<std::uint8_t>> afterStroke;
    for (const double y : rows) {
        WaitUntilEditable();
        Drag(Line(60.0, 260.0, y));
        afterStroke.push_back(SettledFrame());
    }
    EXPECT_EQ(UndoCount(), 3u);
    const auto painted = afterStroke.back();
    auto expectStroke = [&](const std::vector<std::uint8_t>& frame, double y, bool present) {
        for (double x = 80.0; x <= 240.0; x += 20.0) {
            const Rgb p = PixelAt(frame, x, y);
            if (present) {
                EXPECT_LE(Distance(p, brushRgb), Distance(paper, brushRgb) * 4 / 5) << "at " << x << "," << y;
            } else {
                EXPECT_LE(Distance(p, paper), 2) << "at " << x << "," << y;
            }
        }
    };
    for (const double y : rows) {
        expectStroke(painted, y, true);
    }
    // Between the strokes the paper is untouched.
    expectStroke(painted, 90.0, false);
    expectStroke(painted, 150.0, false);

    // Undo and redo are counted in the page's edit statistics, once each.
    const auto undoCount = [&] { return firstPage->Statistics().counters[EditStatistics::kUndoCounter]; };
    const auto redoCount = [&] { return firstPage->Statistics().counters[EditStatistics::kRedoCounter]; };
    WaitUntilEditable();
    viewer_->Undo();
    const auto undone = SettledFrame();
    EXPECT_EQ(undone, afterStroke[1]);
    expectStroke(undone, 180.0, false);
    EXPECT_EQ(undoCount(), 1u);
    EXPECT_EQ(redoCount(), 0u);
    WaitUntilEditable();
    viewer_->Redo();
    EXPECT_EQ(SettledFrame(), painted);
    EXPECT_EQ(undoCount(), 1u);
    EXPECT_EQ(redoCount(), 1u);
    WaitUntilEditable();

    ASSERT_TRUE(viewer_->TurnToNextPage());
    const auto secondPage = viewer_->CurrentPage();
    ASSERT_TRUE(secondPage);
    ASSERT_NE(secondPage, firstPage);
    DrawUntilEditing();
    WaitUntilEditable();
    Drag(Line(60.0, 260.0, 90.0));
    const auto turned = SettledFrame();
    expectStroke(turned, 90.0, true);
    for (const double y : rows) {
        expectStroke(turned, y, false);
    }

    ASSERT_TRUE(viewer_->SaveAllJournals());
    const auto journal = viewer_->CurrentJournal();
    const fs::path journalFolder = journal->Folder();
    EXPECT_TRUE(fs::exists(journalFolder));
    EXPECT_EQ(journal->PageCount(), 10u);
    std::size_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(journalFolder)) {
        files += entry.is_regular_file() && entry.file_size() > 0 ? 1 : 0;
    }
    EXPECT_GE(files, 3u) << "the metadata and the files of two pages";

    // The next start over the saved folder: a new viewer over a new list.
    renderer_->SetComposer(nullptr);
    dispatcher_->RunPending();
    viewer_.reset();
    MakeViewer();
    DrawUntilEditing();
    ASSERT_EQ(journals_->CountJournals(), 1u);
    EXPECT_EQ(viewer_->CurrentJournal()->PageCount(), 10u);
    auto near = [](const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
        int worst = 0;
        for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
            worst = std::max(worst, std::abs(int(a[i]) - int(b[i])));
        }
        return a.size() == b.size() && worst <= 2;
    };
    // The journal remembers the page it was left on.
    EXPECT_TRUE(near(SettledFrame(), turned));
    ASSERT_TRUE(viewer_->TurnToPreviousPage());
    DrawUntilEditing();
    EXPECT_TRUE(near(SettledFrame(), painted));
}

// The window's shortcuts over the viewer: Shift+Alt+M and Shift with '-' set
// the current layer's blend mode, Ctrl+1 zooms the main view to 100 % and
// Ctrl+0 fits it again, Ctrl+X copies the layer and then clears it (Ctrl+Z
// brings it back), Ctrl+Delete clears, and Ctrl+S saves the page (and ends a
// transform, the painting tool current again).
TEST_F(JournalViewerTest, TheWindowShortcutsActOnTheEditedPage) {
    StartProgram();
    DrawUntilEditing();
    WaitUntilEditable();
    ViewerShortcuts shortcuts(viewer_);
    const auto press = [&](std::uint32_t virtualKey, bool control, bool alt, bool shift) {
        return PressKey(shortcuts, virtualKey, control, alt, shift);
    };
    namespace VK = platform::VirtualKey;
    const auto journal = viewer_->CurrentJournal();
    const auto page = viewer_->CurrentPage();
    const auto blendMode = [&] {
        return journal->GetLayerBlendMode(static_cast<std::uint64_t>(journal->GetCurrentLayerId(page)), page);
    };
    ASSERT_EQ(blendMode(), 0u);
    EXPECT_TRUE(press(VK::Letter('M'), false, true, true));
    EXPECT_EQ(blendMode(), 1u);
    EXPECT_TRUE(press(VK::kMinus, false, false, true));
    EXPECT_EQ(blendMode(), kBlendModeCycle[BlendModeCycleIndex(1) + 1]);
    EXPECT_TRUE(press(VK::Letter('N'), false, true, true));
    EXPECT_EQ(blendMode(), 0u);

    const float fitted = viewer_->MainCanvasView()->Transform().Zoom();
    ASSERT_GT(std::abs(fitted - 1.0f), 0.05f) << "the fitted page must not be at 100 % already";
    EXPECT_TRUE(press(VK::Digit(1), true, false, false));
    EXPECT_FLOAT_EQ(viewer_->MainCanvasView()->Transform().Zoom(), 1.0f);
    EXPECT_TRUE(press(VK::Digit(0), true, false, false));
    EXPECT_FLOAT_EQ(viewer_->MainCanvasView()->Transform().Zoom(), fitted);

    const Rgb paper = PixelAt(SettledFrame(), 160, 120);
    const Rgb brush = BrushRgb();
    const auto strokeShows = [&](const std::vector<std::uint8_t>& frame) {
        return Distance(PixelAt(frame, 160, 120), brush) <= Distance(paper, brush) * 4 / 5;
    };
    WaitUntilEditable();
    Drag(Line(60.0, 260.0, 120.0));
    ASSERT_TRUE(strokeShows(SettledFrame()));
    ASSERT_EQ(UndoCount(), 1u);
    // Ctrl+X copies the layer, then clears it as one more step; Ctrl+Z brings the stroke back.
    EXPECT_TRUE(press(VK::Letter('X'), true, false, false));
    EXPECT_FALSE(strokeShows(SettledFrame())) << "Ctrl+X left the layer";
    EXPECT_EQ(UndoCount(), 2u);
    EXPECT_TRUE(dispatcher_->RunUntil([&] { return viewer_->ClipboardTexture() != nullptr; }))
        << "the cut layer is the viewer's copy";
    WaitUntilEditable();
    EXPECT_TRUE(press(VK::Letter('Z'), true, false, false));
    EXPECT_TRUE(strokeShows(SettledFrame())) << "Ctrl+Z did not bring the cut stroke back";

    // Ctrl+S with the transform tool current ends the transform and gives
    // the painting tool back before it saves.
    const std::uint32_t paintTool = viewer_->Tools().CurrentPosition();
    WaitUntilEditable();
    EXPECT_TRUE(press(VK::Letter('T'), true, false, false));
    ASSERT_EQ(viewer_->Tools().CurrentPosition(), ToolPosition::kTransform);
    EXPECT_FALSE(journal->IsSaved());
    EXPECT_TRUE(press(VK::Letter('S'), true, false, false));
    EXPECT_EQ(viewer_->Tools().CurrentPosition(), paintTool) << "the transform tool stayed current";
    EXPECT_TRUE(dispatcher_->RunUntil([&] { return journal->IsSaved(); })) << "Ctrl+S saved nothing";

    WaitUntilEditable();
    EXPECT_TRUE(press(VK::kDelete, true, false, false));
    EXPECT_LE(Distance(PixelAt(SettledFrame(), 160, 120), paper), 2) << "Ctrl+Delete left the stroke";
}

// The symmetry and grid keys over the viewer: Ctrl+Y turns symmetry on and the
// main view's axes show; Shift+Y centres them on the page, upright; a stroke
// left of the vertical axis paints its mirror image right of it; Ctrl+Alt+Y
// flips the clipping; Ctrl+Y again turns symmetry off, the axes go and a
// stroke paints once. Ctrl+G shows the page's grid and hides it again.
TEST_F(JournalViewerTest, TheSymmetryAndGridKeysActOnThePageAndAStrokePaintsItsMirror) {
    StartProgram();
    DrawUntilEditing();
    WaitUntilEditable();
    ViewerShortcuts shortcuts(viewer_);
    // These keys act and then let the key go on (they answer "not handled").
    const auto press = [&](std::uint32_t virtualKey, bool control, bool alt, bool shift) {
        return PressKey(shortcuts, virtualKey, control, alt, shift);
    };
    namespace VK = platform::VirtualKey;
    const std::shared_ptr<CanvasView> view = viewer_->MainCanvasView();
    const auto* axes =
        dynamic_cast<SymmetryCanvasOverlay*>(view->OverlayIn(CanvasOverlayRole::Symmetry).get());
    ASSERT_NE(axes, nullptr);
    EXPECT_FALSE(axes->Visible());
    press(VK::Letter('Y'), true, false, false);
    EXPECT_TRUE(viewer_->IsSymmetryOn());
    EXPECT_TRUE(axes->Visible());
    SymmetryParams turned = viewer_->CurrentSymmetryParams();
    turned.angle = 30.0f;
    viewer_->PageModes().SetSymmetryParams(turned, nullptr);
    press(VK::Letter('Y'), false, false, true);
    const SymmetryParams centred = viewer_->CurrentSymmetryParams();
    const auto page = viewer_->CurrentPage();
    EXPECT_FLOAT_EQ(centred.centerX, static_cast<float>(page->Width()) * 0.5f);
    EXPECT_FLOAT_EQ(centred.centerY, static_cast<float>(page->Height()) * 0.5f);
    EXPECT_FLOAT_EQ(centred.angle, 0.0f);
    EXPECT_EQ(centred.kind, SymmetryParams::kHorizontal);
    EXPECT_NEAR(axes->Axes().centre.x, view->PageToView(centred.Center()).x, 1e-6);

    const DoublePoint c = view->PageToView(centred.Center());
    const Rgb paper = PixelAt(SettledFrame(), static_cast<int>(c.x) + 70, static_cast<int>(c.y) - 30);
    const Rgb brush = BrushRgb();
    const auto painted = [&](const std::vector<std::uint8_t>& frame, double x, double y) {
        return Distance(PixelAt(frame, static_cast<int>(x), static_cast<int>(y)), brush) <=
               Distance(paper, brush) * 4 / 5;
    };
    Drag(Line(c.x - 100.0, c.x - 40.0, c.y - 30.0));
    const std::vector<std::uint8_t> mirrored = SettledFrame();
    EXPECT_TRUE(painted(mirrored, c.x - 70.0, c.y - 30.0)) << "the stroke";
    EXPECT_TRUE(painted(mirrored, c.x + 70.0, c.y - 30.0)) << "its mirror image";
    EXPECT_FALSE(painted(mirrored, c.x - 70.0, c.y + 30.0)) << "no copy below";

    press(VK::Letter('Y'), true, true, false);
    EXPECT_NE(viewer_->CurrentSymmetryParams().limitToSector, 0);
    press(VK::Letter('Y'), true, false, false);
    EXPECT_FALSE(viewer_->IsSymmetryOn());
    EXPECT_FALSE(axes->Visible());
    WaitUntilEditable();
    Drag(Line(c.x - 100.0, c.x - 40.0, c.y + 60.0));
    const std::vector<std::uint8_t> once = SettledFrame();
    EXPECT_TRUE(painted(once, c.x - 70.0, c.y + 60.0));
    EXPECT_FALSE(painted(once, c.x + 70.0, c.y + 60.0)) << "a stroke after symmetry is off has no mirror";

    EXPECT_FALSE(viewer_->IsUserGridVisible());
    press(VK::Letter('G'), true, false, false);
    EXPECT_TRUE(viewer_->IsUserGridVisible());
    press(VK::Letter('G'), true, false, false);
    EXPECT_FALSE(viewer_->IsUserGridVisible());
}

// A page whose symmetry record is damaged (counts far out of range, a centre
// that is not a number) opens with it clamped and says so in the debug
// output; the axes draw ten spokes, and a stroke paints on the page and
// nowhere around it.
TEST_F(JournalViewerTest, ADamagedSymmetryRecordOpensClampedAndPaintsOnlyOnThePage) {
    StartProgram();
    DrawUntilEditing();
    WaitUntilEditable();
    const auto journal = viewer_->CurrentJournal();
    const auto page = viewer_->CurrentPage();
    SymmetryParams damaged;
    damaged.enabled = 1;
    damaged.kind = SymmetryParams::kRotational;
    damaged.rotationalCopyCount = 200;
    damaged.snowflakeCount = -3;
    damaged.centerX = std::numeric_limits<float>::quiet_NaN();
    damaged.centerY = 40.0f;
    journal->SetPageSymmetryParams(page, damaged);
    {
        platform::DebugOutputCapture capture;
        viewer_->SwitchToPage(page);
        EXPECT_TRUE(capture.Contains("symmetry out of range (rotational count, snowflake count, centre)"))
            << ::testing::PrintToString(capture.Lines());
    }
    const SymmetryParams opened = journal->GetPageSymmetryParams(page);
    EXPECT_EQ(opened.rotationalCopyCount, 10);
    EXPECT_EQ(opened.snowflakeCount, 0);
    EXPECT_FLOAT_EQ(opened.centerX, static_cast<float>(page->Width()) * 0.5f);
    EXPECT_FLOAT_EQ(opened.centerY, 40.0f);
    EXPECT_TRUE(viewer_->IsSymmetryOn());
    viewer_->RefreshSymmetryOverlays();
    const std::shared_ptr<CanvasView> view = viewer_->MainCanvasView();
    const auto* axes =
        dynamic_cast<SymmetryCanvasOverlay*>(view->OverlayIn(CanvasOverlayRole::Symmetry).get());
    ASSERT_NE(axes, nullptr);
    EXPECT_EQ(axes->Axes().count, 10);

    // The axes hidden, so that only paint can change the frame.
    viewer_->ToggleSymmetryVisibility();
    const DoublePoint topLeft = view->PageToView({0.0, 0.0});
    const DoublePoint bottomRight =
        view->PageToView({static_cast<double>(page->Width()), static_cast<double>(page->Height())});
    const std::vector<std::uint8_t> before = SettledFrame();
    const double y = topLeft.y + 40.0;
    Drag(Line(bottomRight.x - 120.0, bottomRight.x - 40.0, y));
    const std::vector<std::uint8_t> after = SettledFrame();
    const Rgb brush = BrushRgb();
    const Rgb paper = PixelAt(before, static_cast<int>(bottomRight.x) - 80, static_cast<int>(y));
    EXPECT_LE(Distance(PixelAt(after, static_cast<int>(bottomRight.x) - 80, static_cast<int>(y)), brush),
              Distance(paper, brush) * 4 / 5)
        << "the stroke";
    int outside = 0;
    int offPage = 0;
    for (int py = 0; py < static_cast<int>(kHeight); py += 2) {
        for (int px = 0; px < static_cast<int>(kWidth); px += 2) {
            const bool onPage = px >= topLeft.x - 2 && px <= bottomRight.x + 2 && py >= topLeft.y - 2 &&
                                py <= bottomRight.y + 2;
            offPage += onPage ? 0 : 1;
            if (!onPage && Distance(PixelAt(before, px, py), PixelAt(after, px, py)) > 8) {
                ++outside;
            }
        }
    }
    EXPECT_GT(offPage, 1000) << "the view shows little around the page";
    EXPECT_EQ(outside, 0) << "paint outside the page";
}

// The layers editor's row and commands on the program's own journal, headless:
// an opacity drag from 100 to 40 sets the layer at each step and leaves one
// undo step, from 1.0 to 0.4; the flyout's box sets 0.4 with none; the eye
// hides the layer with one step; a rename reaches the stack; adding and
// merging down through the editor leave the list equal to the stack.
TEST_F(JournalViewerTest, TheLayerRowAndCommandsOnTheRealJournal) {
    test::TestApplication();
    StartProgram();
    DrawUntilEditing();
    WaitUntilEditable();
    SetJournalViewerGopher(
        JournalViewerGopher::Create(viewer_, renderer_, renderer_->Resources(), dispatcher_, false));
    const auto journal = viewer_->CurrentJournal();
    const auto page = viewer_->CurrentPage();
    ASSERT_TRUE(journal && page);
    struct Engine final : pages::LayersEngine {
        std::shared_ptr<pages::LayerPageSession> session;
        std::shared_ptr<pages::LayerPageSession> CurrentPage() override { return session; }
        void RequestRedraw() override {}
        void NotifyPageEdited() override {}
        void NotifyOverlaysOfLayerChange() override {}
        bool LayersPaletteIsVerbose() override { return true; }
        void SetLayersPaletteIsVerbose(bool) override {}
        double WindowHeight() override { return 1000; }
        double IconPaletteWidth() override { return 80; }
        void RepositionEditor() override {}
        void CloseEditor() override {}
        void SetEditorShown(bool) override {}
        void ClearCurrentLayer() override {}
        void FillCurrentLayerWithCurrentColor() override {}
        bool PreserveTransparency() override { return false; }
        void SetPreserveTransparency(bool) override {}
    } engine;
    engine.session = LayersEngineLink::SessionOf(journal, page);
    const auto undoSteps = [&] {
        std::uint32_t undoable = 0;
        std::uint32_t redoable = 0;
        viewer_->GetUndoRedoCounts(undoable, redoable);
        return undoable;
    };
    const auto layerId = static_cast<std::uint64_t>(journal->GetCurrentLayerId(page));

    pages::LayersEditorPopup editor(engine);
    editor.NotifyLoaded();
    ASSERT_EQ(editor.DefaultLayersViewModel()->LayersPalette().Size(), 1u);
    pages::LayerItemViewer row(engine, editor);
    row.NotifyLoaded();
    row.SetDefaultLayerModel(editor.DefaultLayersViewModel()->LayersPalette().At(0));
    EXPECT_TRUE(row.DefaultLayerModel()->Image().isValid()) << "no thumbnail";

    const std::uint32_t before = undoSteps();
    row.OpacitySlider()->userManipulationStarting();
    for (const double percent : {80.0, 60.0, 40.0}) {
        row.OpacitySlider()->userSetValue(percent);
        EXPECT_FLOAT_EQ(journal->GetLayerOpacity(layerId, page), static_cast<float>(percent) / 100.0f);
    }
    EXPECT_EQ(undoSteps(), before) << "a drag step recorded an undo step";
    row.OpacitySlider()->userManipulationCompleted();
    EXPECT_EQ(undoSteps(), before + 1);
    viewer_->Undo();
    EXPECT_FLOAT_EQ(journal->GetLayerOpacity(layerId, page), 1.0f) << "the step does not go back to 1.0";
    viewer_->Redo();
    EXPECT_FLOAT_EQ(journal->GetLayerOpacity(layerId, page), 0.4f);

    const std::uint32_t afterDrag = undoSteps();
    row.FlyoutOpacityNumberBox()->userSetText(QLocale().toString(25.0));
    EXPECT_FLOAT_EQ(journal->GetLayerOpacity(layerId, page), 0.25f);
    EXPECT_EQ(undoSteps(), afterDrag);

    row.VisibilityButton()->userClick();
    EXPECT_EQ(undoSteps(), afterDrag + 1);
    std::vector<LayerRecord> records;
    std::vector<std::shared_ptr<const LayerThumbnail>> thumbnails;
    std::uint64_t current = 0;
    const auto record = [&] {
        EXPECT_TRUE(
            journal->GetLayerItems(page, records, thumbnails, current, Hub().Device().ImmediateContext()));
        return records.empty() ? LayerRecord(0, 0) : records.front();
    };
    EXPECT_FALSE(record().IsVisible);
    row.VisibilityButton()->userClick();
    row.LayerTitleTextBox()->userSetText(QStringLiteral("Ink"));
    row.LayerTitleTextBox()->userLostFocus();
    EXPECT_TRUE(record().IsVisible);
    EXPECT_EQ(record().Name, u"Ink");
    row.ClearContent();

    editor.AddLayerButton()->userClick();
    std::vector<std::uint64_t> ids;
    ASSERT_TRUE(engine.session->LayerIdsTopFirst(ids));
    ASSERT_EQ(ids.size(), 2u);
    const auto listed = [&] {
        std::vector<std::uint64_t> out;
        for (const auto* entry : editor.DefaultLayersViewModel()->LayersPalette().Items()) {
            out.push_back(entry->LayerID());
        }
        return out;
    };
    EXPECT_EQ(listed(), ids);
    EXPECT_EQ(editor.DefaultLayersViewModel()->LayersPalette().At(0)->Title(), QStringLiteral("Layer 2"));
    EXPECT_TRUE(editor.CanMergeLayerDown());
    editor.MergeLayerDown();
    ASSERT_TRUE(engine.session->LayerIdsTopFirst(ids));
    EXPECT_EQ(ids.size(), 1u);
    EXPECT_EQ(listed(), ids);

    // The page colour beneath the layers, and the layer information's opacity with its undo step.
    editor.PageColorPicker()->userSetColor(QColor(255, 0, 0));
    EXPECT_FLOAT_EQ(page->PageColor().red, 1.0f);
    EXPECT_FLOAT_EQ(page->PageColor().green, 0.0f);
    const bool shown = page->PageColorOpaque() != 0;
    editor.PageColorVisibilityButton()->userClick();
    EXPECT_EQ(page->PageColorOpaque() != 0, !shown);
    editor.NotifyUnloaded();
    pages::InfoLayerPopup info(engine);
    info.NotifyLoaded();
    const auto kept = static_cast<std::uint64_t>(journal->GetCurrentLayerId(page));
    const float opacityBefore = journal->GetLayerOpacity(kept, page);
    EXPECT_DOUBLE_EQ(info.OpacitySlider()->value(), static_cast<double>(opacityBefore) * 100.0);
    const std::uint32_t beforeInfo = undoSteps();
    info.OpacityNumberBox()->userSetText(QLocale().toString(50.0));
    EXPECT_FLOAT_EQ(journal->GetLayerOpacity(kept, page), 0.5f);
    EXPECT_EQ(undoSteps(), beforeInfo + 1);
    viewer_->Undo();
    EXPECT_FLOAT_EQ(journal->GetLayerOpacity(kept, page), opacityBefore);
    info.NotifyUnloaded();
    SetJournalViewerGopher(nullptr);
    dispatcher_->RunPending();
}

// The mask shape's settings popup over the program's own journal, headless:
// the circle typed in it is the page's record and the viewer's, the journal
// marked modified; the follow-symmetry switch flipped through the viewer is
// not written back by the next change; the radius the page's mask clamps is
// what the popup shows when it opens again.
TEST_F(JournalViewerTest, TheMaskSettingsPopupOnTheRealJournal) {
    test::TestApplication();
    StartProgram();
    DrawUntilEditing();
    WaitUntilEditable();
    SetJournalViewerGopher(
        JournalViewerGopher::Create(viewer_, renderer_, renderer_->Resources(), dispatcher_, false));
    const auto journal = viewer_->CurrentJournal();
    const auto page = viewer_->CurrentPage();
    ASSERT_TRUE(journal && page);
    DrawingAidsEngineLink link;
    pages::FrisketSettingsPopup popup(link);
    popup.NotifyLoaded();
    EXPECT_EQ(popup.CenterXSlider()->maximum(), static_cast<double>(journal->Width()));
    journal->SetModificationTime(0);
    popup.CircleButton()->userClick();
    popup.SizeNumberBox()->userSetValue(200.0);
    popup.CenterXNumberBox()->userSetValue(512.0);
    EXPECT_EQ(journal->GetPageFrisketParams(page).kind, FrisketParams::kCircle);
    EXPECT_EQ(journal->GetPageFrisketParams(page).width, 200.0f);
    EXPECT_EQ(viewer_->PageModes().GetFrisketParams().centreX, 512.0f);
    EXPECT_NE(journal->ModificationTime(), 0);

    const bool follows = journal->GetPageFrisketParams(page).applySymmetry;
    popup.ApplySymmetryButton()->userClick();
    popup.AngleSlider()->userSetValue(30.0);
    EXPECT_EQ(journal->GetPageFrisketParams(page).applySymmetry, !follows);
    EXPECT_EQ(journal->GetPageFrisketParams(page).angle, 30.0f);

    // Below the smallest radius the page's mask keeps: clamped when stored.
    popup.SizeNumberBox()->userSetValue(1.0);
    popup.NotifyUnloaded();
    popup.NotifyLoaded();
    EXPECT_EQ(popup.SizeNumberBox()->value(), static_cast<double>(journal->GetPageFrisketParams(page).width));
    EXPECT_GE(journal->GetPageFrisketParams(page).width, 3.0f);
    popup.NotifyUnloaded();
    SetJournalViewerGopher(nullptr);
    dispatcher_->RunPending();
}

}  // namespace
}  // namespace tamborelle
