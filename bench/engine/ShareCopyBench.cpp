// The page going out, through the viewer as the window drives it, on the
// headless device: Ctrl+C of a 4096 x 3072 page holding a photo (the read-back
// on the interface thread, the PNG and TIFF encoding on the pool) until the
// clipboard holds the PNG; and the page strip's pictures of 25 pages of
// 2000 x 1500 (each a photo; a 256-pixel box over the page colour), asked one
// after the other as the strip asks. Counters: "stall_ms", the interface
// thread's longest single run during the operation (the copy's own call and
// each call it posts back), and "frame_wait_ms", the
// longest a frame waited for the renderer and GPU locks meanwhile (a drawing
// thread asks for them every 16 ms, as the render loop does).
// TAMBORELLE_BENCH_IMAGE names the photo (else a made one), TAMBORELLE_BENCH_DIR
// receives copy.png, the clipboard's PNG; bench/compare/copy-and-thumbnails.sh
// sets both beside ImageMagick.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "core/system/AppLaunchState.h"
#include "engine/JournalViewer.h"
#include "engine/TamborelleRenderer.h"
#include "gpu/GPUResources.h"
#include "journal/Journal.h"
#include "journal/JournalList.h"
#include "journal/TamborelleDocument.h"
#include "layers/LayerStack.h"
#include "platform/gl/GLDevice.h"
#include "platform/imaging/ImageEncoder.h"
#include "platform/storage/CameraService.h"
#include "platform/storage/ClipboardService.h"
#include "platform/storage/StorageFolders.h"
#include "platform/threading/Task.h"
#include "platform/threading/TestDispatcher.h"
#include "platform/threading/TwoLock.h"

namespace tamborelle {
namespace sharecopybench {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

std::shared_ptr<platform::GLDevice> Device() {
    static const std::shared_ptr<platform::GLDevice>* device =
        new std::shared_ptr<platform::GLDevice>(platform::GLDevice::CreateHeadless());
    return *device;
}

// The clipboard the copies land on: counts them and keeps the last PNG.
class CountingClipboard final : public platform::ClipboardService {
  public:
    platform::ClipboardContent Read() override { return {}; }
    bool Write(const platform::ClipboardContent& content) override {
        lastPicture = content.picture;
        ++writes;
        return true;
    }
    bool HoldsOwnContent() override { return true; }
    std::vector<std::uint8_t> lastPicture;
    int writes = 0;
};

// A photo of the size: smooth colour ramps with fine noise, as a camera gives
// (a flat page would make every encoder look fast), unless one is named.
std::filesystem::path Photo(std::uint32_t width, std::uint32_t height, const std::filesystem::path& folder) {
    if (const char* named = std::getenv("TAMBORELLE_BENCH_IMAGE"); named != nullptr && *named != '\0') {
        return named;
    }
    std::vector<std::uint8_t> pixels(std::size_t{width} * height * 4);
    std::uint32_t noise = 12345;
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            noise = noise * 1664525u + 1013904223u;
            const auto n = static_cast<int>((noise >> 24) & 15u);
            std::uint8_t* p = pixels.data() + (std::size_t{y} * width + x) * 4;
            p[0] = static_cast<std::uint8_t>((x * 255 / width + n) & 255u);
            p[1] = static_cast<std::uint8_t>((y * 255 / height + n) & 255u);
            p[2] = static_cast<std::uint8_t>(((x + y) * 127 / (width + height) + 64 + n) & 255u);
            p[3] = 255;
        }
    }
    platform::ImageView view;
    view.width = width;
    view.height = height;
    view.stride = std::size_t{width} * 4;
    view.pixels = pixels.data();
    const std::vector<std::uint8_t> png =
        platform::ImageEncoder::Encode(platform::ImageFileFormat::Png, view);
    const std::filesystem::path file = folder / "photo.png";
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    return file;
}

// A viewer over the headless renderer and a journal of the page size, its
// interface thread the benchmark's own (a test dispatcher), its camera the photo.
class BenchViewer {
  public:
    BenchViewer(std::int32_t width, std::int32_t height, const char* name) {
        folder_ = platform::TemporaryFolder() / name;
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_ / "journal");
        AppLaunchState& launch = AppLaunchState::Instance();
        launch.PapersLoaded.store(1);
        launch.TipsLoaded.store(1);
        launch.PresetsLoaded.store(1);
        renderer_ = TamborelleRenderer::Create([] { return Device(); });
        renderer_->Initialize({0, 0, 1920, 1080}, 96.0f);
        platform::SyncWait(renderer_->Resources()->LoadDeferredShadersAsync());
        renderer_->Resources()->Readiness().Set(GPUReadyFlag::StartupInstallsDone, true);
        list_ = std::make_unique<JournalList>(folder_ / "local", folder_ / "package");
        platform::SyncWait(list_->LoadJournalsAsync(renderer_->Resources()));
        journal_ = Journal::Create(u"bench", width, height, 1'700'000'000, folder_ / "journal",
                                   renderer_->Resources());
        journal_->AddPage();
        list_->AppendJournal(journal_);
        JournalViewerServices services;
        services.hub = renderer_->Resources();
        services.journals = list_.get();
        services.shell = std::make_shared<NullViewerShellLink>();
        services.clipboard = clipboard_;
        services.camera = std::make_shared<platform::StillPictureCamera>(
            Photo(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), folder_));
        viewer_ = JournalViewer::Create(std::move(services));
        viewer_->HandleDeviceCreated(false);
        renderer_->SetComposer(viewer_);
        renderer_->SetInputLink(viewer_->InputLink());
        Until([&] { return viewer_->CurrentViewMode() == ViewMode::PageEditing && PageReady(); });
    }
    ~BenchViewer() {
        renderer_->SetComposer(nullptr);
        renderer_->SetInputLink(nullptr);
        viewer_.reset();
        journal_.reset();
        list_.reset();
        dispatcher_->RunPending();
        renderer_->Close();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    // Frames and the interface thread's calls until done (or two minutes).
    bool Until(const std::function<bool()>& done) {
        const auto until = Clock::now() + std::chrono::minutes(2);
        while (!done() && Clock::now() < until) {
            Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }
    void Frame() {
        renderer_->RequestRedraw();
        {
            platform::TwoLock locks(renderer_->RendererMutex(), renderer_->Resources()->Device().GPUMutex());
            renderer_->RenderIfDirty();
        }
        dispatcher_->RunPending();
    }
    bool PageReady() {
        const auto page = viewer_->CurrentPage();
        return page && journal_->WaitForPageReady(page, false);
    }
    std::size_t Layers() {
        const auto page = viewer_->CurrentPage();
        if (!page) {
            return 0;
        }
        std::lock_guard lock(page->Mutex());
        return page->GetLayerStack() ? page->GetLayerStack()->Layers().size() : 0;
    }
    // Runs the interface thread's queue until done; the longest single call.
    double RunUntil(const std::function<bool()>& done) {
        double longest = 0.0;
        const auto until = Clock::now() + std::chrono::minutes(2);
        while (!done() && Clock::now() < until) {
            const auto start = Clock::now();
            if (dispatcher_->RunOne()) {
                longest = std::max(longest, Ms(Clock::now() - start));
            } else {
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        }
        return longest;
    }

    // A thread asking for the frame's locks every 16 ms while it lives; the longest wait.
    class FrameWatch {
      public:
        explicit FrameWatch(BenchViewer& v)
            : thread_([this, &v] {
                  while (!stop_.load()) {
                      const auto start = Clock::now();
                      {
                          platform::TwoLock locks(v.renderer_->RendererMutex(),
                                                  v.renderer_->Resources()->Device().GPUMutex());
                          longest_ = std::max(longest_, Ms(Clock::now() - start));
                      }
                      std::this_thread::sleep_for(std::chrono::milliseconds(16));
                  }
              }) {}
        double Stop() {
            stop_.store(true);
            thread_.join();
            return longest_;
        }

      private:
        std::atomic<bool> stop_{false};
        double longest_ = 0.0;
        std::thread thread_;
    };

    std::shared_ptr<platform::TestDispatcher> dispatcher_ = std::make_shared<platform::TestDispatcher>();
    platform::ScopedInterfaceDispatcher dispatcherScope_{dispatcher_};
    std::filesystem::path folder_;
    std::shared_ptr<TamborelleRenderer> renderer_;
    std::unique_ptr<JournalList> list_;
    std::shared_ptr<Journal> journal_;
    std::shared_ptr<CountingClipboard> clipboard_ = std::make_shared<CountingClipboard>();
    std::shared_ptr<JournalViewer> viewer_;
};

void BM_CopyPageToClipboard(benchmark::State& state) {
    BenchViewer v(4096, 3072, "copy-bench");
    v.viewer_->CaptureCameraSnapshot();
    if (!v.Until([&] { return v.Layers() == 2 && v.PageReady(); })) {
        state.SkipWithError("the photo was not placed");
        return;
    }
    // The first copy also commits the photo's pending transform.
    v.viewer_->CopyPageToClipboard(false);
    v.Until([&] { return v.clipboard_->writes == 1; });
    double stall = 0.0;
    double frameWait = 0.0;
    for (auto _ : state) {
        const int before = v.clipboard_->writes;
        BenchViewer::FrameWatch watch(v);
        const auto start = Clock::now();
        if (!v.viewer_->CopyPageToClipboard(false)) {
            state.SkipWithError("nothing was copied");
            watch.Stop();
            return;
        }
        stall = std::max(stall, Ms(Clock::now() - start));
        stall = std::max(stall, v.RunUntil([&] { return v.clipboard_->writes > before; }));
        frameWait = std::max(frameWait, watch.Stop());
    }
    state.counters["stall_ms"] = stall;
    state.counters["frame_wait_ms"] = frameWait;
    state.counters["png_bytes"] = static_cast<double>(v.clipboard_->lastPicture.size());
    if (const char* dir = std::getenv("TAMBORELLE_BENCH_DIR"); dir != nullptr && *dir != '\0') {
        std::ofstream(std::filesystem::path(dir) / "copy.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(v.clipboard_->lastPicture.data()),
                   static_cast<std::streamsize>(v.clipboard_->lastPicture.size()));
    }
}
BENCHMARK(BM_CopyPageToClipboard)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// 25 pages: the first and 24 snapshots, each the photo.
void BM_PageStripPictures(benchmark::State& state) {
    BenchViewer v(2000, 1500, "thumbnail-bench");
    v.viewer_->ShowPagesView();
    for (std::uint32_t pages = 1; pages < 25; ++pages) {
        v.viewer_->CaptureCameraSnapshot();
        if (!v.Until([&] { return v.journal_->PageCount() == pages + 1; })) {
            state.SkipWithError("a snapshot page was not added");
            return;
        }
    }
    v.Until([&] { return v.PageReady(); });
    double frameWait = 0.0;
    double stall = 0.0;
    for (auto _ : state) {
        BenchViewer::FrameWatch watch(v);
        for (std::uint32_t number = 1; number <= 25; ++number) {
            const auto start = Clock::now();
            platform::Task<std::shared_ptr<const LayerThumbnail>> asked =
                v.viewer_->CreatePageThumbnailAsync(number, false);
            stall = std::max(stall, Ms(Clock::now() - start));
            // It ends on the interface thread, which is this one.
            stall = std::max(stall, v.RunUntil([&] { return asked.IsDone(); }));
            if (!platform::SyncWait(std::move(asked))) {
                state.SkipWithError("a page gave no picture");
                watch.Stop();
                return;
            }
        }
        frameWait = std::max(frameWait, watch.Stop());
        // Each round draws anew: a change of the journal lets the kept pictures go.
        v.journal_->MarkModified();
    }
    state.counters["pages"] = 25;
    state.counters["stall_ms"] = stall;
    state.counters["frame_wait_ms"] = frameWait;
}
BENCHMARK(BM_PageStripPictures)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace sharecopybench
}  // namespace tamborelle
