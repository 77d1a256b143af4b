// The frame time of the window, for bench/compare/window_frame.sh: when
// TAMBORELLE_FRAME_BENCH is "<width>x<height>x<layers>" the program draws, in
// place of the journal viewer, a blank page of that size and layer count (the
// page BM_PageFrame draws headless), asking for the next frame as soon as one
// is drawn. Once every background shader is compiled and the page has been
// drawn kWarmupFrames times, it times TAMBORELLE_FRAME_BENCH_FRAMES frames
// (kDefaultFrames when unset), prints one line to stdout and quits:
//   frame-bench <width>x<height>x<layers> frames <n> drawn-ms <median> shown-ms <median>
// drawn-ms is the median time between the starts of successive draws on the
// render thread, shown-ms the median time between successive frames the scene
// graph swapped onto the window (both include the wait for the GPU, since the
// loop paces on the frames shown). Without the variable nothing changes.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/BlankPageFrame.h"
#include "engine/FrameComposer.h"

namespace tamborelle {

struct WindowFrameBenchRequest {
    BlankPageSettings page;
    std::int32_t frames = 0;
};

// The request the variables make; none when the page variable is unset or malformed.
std::optional<WindowFrameBenchRequest> ParseWindowFrameBench(std::string_view page, std::string_view frames);
std::optional<WindowFrameBenchRequest> WindowFrameBenchFromEnvironment();

// The middle value (the mean of the two middle ones for an even count); 0 for none.
double MedianOf(std::vector<double> values);

class WindowFrameBench final : public FrameComposer {
  public:
    static constexpr int kWarmupFrames = 2;
    static constexpr int kDefaultFrames = 15;

    // firstFrame runs on the render thread after the first frame with the page;
    // done runs once, on the render thread or the scene graph's, with the report line.
    WindowFrameBench(std::shared_ptr<GPUResources> hub, const WindowFrameBenchRequest& request,
                     std::function<void()> firstFrame, std::function<void(std::string)> done);

    // Render thread.
    bool Render() override;
    bool Animating() const override { return false; }
    void StepAnimations() override {}
    std::shared_ptr<JournalViewerLink> ViewerLink() const override { return nullptr; }
    // The scene graph's thread, after each frame it swapped onto the window.
    void FrameShown();

  private:
    using Clock = std::chrono::steady_clock;
    void FinishIfDone();

    std::shared_ptr<GPUResources> hub_;
    WindowFrameBenchRequest request_;
    std::shared_ptr<BlankPageFrame> page_;
    std::function<void(std::string)> done_;
    std::mutex mutex_;
    int pageFrames_ = 0;
    bool timing_ = false;
    bool finished_ = false;
    std::vector<Clock::time_point> drawn_;
    std::vector<Clock::time_point> shown_;
};

}  // namespace tamborelle
