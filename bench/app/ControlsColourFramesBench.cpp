// Frame intervals of the render loop while the settings change the controls'
// colour: the loop draws a 2048x2048 page of ten layers on the headless device
// without pause (each frame asks for the next), and the interface thread (this
// one) calls SetControlsOverlayColor 60 times a second, each call taking the
// GPU mutex the loop draws under; the run without the calls stands beside it.
// Counters: the median and the 99th percentile of the intervals between frame
// starts, in milliseconds, and the frames drawn.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/JournalViewerGopher.h"
#include "app/bridges/PreferenceBridges.h"
#include "engine/BlankPageFrame.h"
#include "engine/JournalViewer.h"
#include "engine/TamborelleRenderer.h"
#include "gpu/GPUResources.h"
#include "journal/JournalList.h"
#include "platform/gl/GLDevice.h"
#include "platform/threading/Task.h"
#include "platform/threading/TestDispatcher.h"

namespace tamborelle {
namespace {

std::shared_ptr<platform::GLDevice> ColourBenchDevice() {
    static const std::shared_ptr<platform::GLDevice>* device =
        new std::shared_ptr<platform::GLDevice>(platform::GLDevice::CreateHeadless());
    return *device;
}

// The page, drawn again as soon as it is drawn; the start of every frame noted.
class TimedPageFrame final : public FrameComposer {
  public:
    explicit TimedPageFrame(std::shared_ptr<BlankPageFrame> page) : page_(std::move(page)) {}

    bool Render() override {
        const auto now = std::chrono::steady_clock::now();
        {
            std::lock_guard lock(mutex_);
            if (recording_) {
                starts_.push_back(now);
            }
        }
        page_->Render();
        return true;
    }
    void StepAnimations() override {}
    bool Animating() const override { return true; }
    std::shared_ptr<JournalViewerLink> ViewerLink() const override { return nullptr; }

    void Record(bool on) {
        std::lock_guard lock(mutex_);
        recording_ = on;
        if (on) {
            starts_.clear();
        }
    }
    // The intervals between frame starts, in milliseconds, sorted.
    std::vector<double> SortedIntervals() {
        std::lock_guard lock(mutex_);
        std::vector<double> intervals;
        for (std::size_t i = 1; i < starts_.size(); ++i) {
            intervals.push_back(
                std::chrono::duration<double, std::milli>(starts_[i] - starts_[i - 1]).count());
        }
        std::sort(intervals.begin(), intervals.end());
        return intervals;
    }

  private:
    std::shared_ptr<BlankPageFrame> page_;
    std::mutex mutex_;
    bool recording_ = false;
    std::vector<std::chrono::steady_clock::time_point> starts_;
};

double Quantile(const std::vector<double>& sorted, double q) {
    if (sorted.empty()) {
        return 0.0;
    }
    const auto index = static_cast<std::size_t>(q * static_cast<double>(sorted.size() - 1) + 0.5);
    return sorted[std::min(index, sorted.size() - 1)];
}

void BM_FrameIntervals(benchmark::State& state) {
    const bool calls = state.range(0) != 0;
    constexpr auto kRun = std::chrono::seconds(4);
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("controls-colour-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "local");
    std::filesystem::create_directories(folder / "package");

    auto dispatcher = std::make_shared<platform::TestDispatcher>();
    std::shared_ptr<TamborelleRenderer> renderer =
        TamborelleRenderer::Create([] { return ColourBenchDevice(); });
    renderer->Initialize({0, 0, 1920, 1080}, 96.0f);
    const std::shared_ptr<GPUResources> hub = renderer->Resources();
    platform::SyncWait(hub->LoadDeferredShadersAsync());
    BlankPageSettings settings;
    settings.width = 2048;
    settings.height = 2048;
    settings.layers = 10;
    auto timed = std::make_shared<TimedPageFrame>(std::make_shared<BlankPageFrame>(hub, settings));
    renderer->SetComposer(timed);

    // The bridge reaches the hub through the published Gopher and its viewer;
    // the viewer is made but draws nothing here.
    JournalList journals(folder / "local", folder / "package");
    JournalViewerServices services;
    services.hub = hub;
    services.journals = &journals;
    std::shared_ptr<JournalViewer> viewer = JournalViewer::Create(std::move(services));
    SetJournalViewerGopher(JournalViewerGopher::Create(viewer, renderer, hub, dispatcher, false));

    renderer->StartRenderLoop();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the first frames composite the page
    std::size_t made = 0;
    for (auto _ : state) {
        timed->Record(true);
        const auto start = std::chrono::steady_clock::now();
        auto next = start;
        int call = 0;
        while (std::chrono::steady_clock::now() - start < kRun) {
            if (calls) {
                const float grey = static_cast<float>(call++ % 60) / 60.0f;
                SetControlsOverlayColor(TRGBColor(grey, grey, grey));
                ++made;
            }
            dispatcher->RunPending();
            next += std::chrono::microseconds(16'667);
            std::this_thread::sleep_until(next);
        }
        timed->Record(false);
    }
    renderer->StopRenderLoop();
    const std::vector<double> intervals = timed->SortedIntervals();
    state.counters["median_ms"] = Quantile(intervals, 0.5);
    state.counters["p99_ms"] = Quantile(intervals, 0.99);
    state.counters["frames"] = static_cast<double>(intervals.size() + 1);
    state.counters["colour_calls"] = static_cast<double>(made);

    SetJournalViewerGopher(nullptr);
    dispatcher->RunPending();
    viewer.reset();
    renderer->SetComposer(nullptr);
    timed.reset();
    renderer->Close();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}
// 0: the loop alone; 1: with the colour set 60 times a second.
BENCHMARK(BM_FrameIntervals)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tamborelle
