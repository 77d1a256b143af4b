/*
 * Reads a bench request from two environment variables, then times the frames of a blank page. Two
 * callers feed the measurement: Render notes when each draw starts and FrameShown when each frame
 * reached the window, with one mutex guarding both lists and the flags. Each then calls
 * FinishIfDone, so whichever completes the second list delivers the report line.
 */
#include "app/WindowFrameBench.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>

#include "gpu/GPUResources.h"

namespace tamborelle {
namespace {

// The next positive number of text up to the separator (or its end); advances text past both.
std::optional<std::int32_t> TakeNumber(std::string_view& text, char separator) {
    // Without a separator, find gives npos and min turns that into the text's length.
    const std::size_t end = std::min(text.find(separator), text.size());
    std::int32_t value = 0;
    const auto [last, error] = std::from_chars(text.data(), text.data() + end, value);
    // The digits must fill the whole field, so "12a", an empty field and an overflowing number are
    // refused, as are zero and negatives. On refusal text stays unadvanced.
    if (error != std::errc{} || last != text.data() + end || value <= 0) {
        return std::nullopt;
    }
    text.remove_prefix(std::min(end + 1, text.size()));
    return value;
}

// The medians of the gaps between successive times, in milliseconds.
double MedianGapMs(const std::vector<std::chrono::steady_clock::time_point>& times) {
    std::vector<double> gaps;
    for (std::size_t i = 1; i < times.size(); ++i) {
        gaps.push_back(std::chrono::duration<double, std::milli>(times[i] - times[i - 1]).count());
    }
    return MedianOf(std::move(gaps));
}

}  // namespace

std::optional<WindowFrameBenchRequest> ParseWindowFrameBench(std::string_view page, std::string_view frames) {
    WindowFrameBenchRequest request;
    const std::optional<std::int32_t> width = TakeNumber(page, 'x');
    const std::optional<std::int32_t> height = width ? TakeNumber(page, 'x') : std::nullopt;
    const std::optional<std::int32_t> layers = height ? TakeNumber(page, 'x') : std::nullopt;
    // A missing field leaves layers empty; a fourth one, as in "800x600x3x1", leaves "1" in page.
    if (!layers || !page.empty()) {
        return std::nullopt;
    }
    request.page.width = *width;
    request.page.height = *height;
    request.page.layers = *layers;
    request.frames = WindowFrameBench::kDefaultFrames;
    if (!frames.empty()) {
        const std::optional<std::int32_t> count = TakeNumber(frames, '\0');
        if (!count) {
            return std::nullopt;
        }
        request.frames = *count;
    }
    return request;
}

std::optional<WindowFrameBenchRequest> WindowFrameBenchFromEnvironment() {
    const char* page = std::getenv("TAMBORELLE_FRAME_BENCH");
    if (page == nullptr) {
        return std::nullopt;
    }
    const char* frames = std::getenv("TAMBORELLE_FRAME_BENCH_FRAMES");
    return ParseWindowFrameBench(page, frames != nullptr ? frames : "");
}

// Sorts its own copy, so the caller's order is kept; 4, 1, 3, 2 gives 2.5.
double MedianOf(std::vector<double> values) {
    if (values.empty()) {
        return 0.0;
    }
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

// hub_ is declared before page_ and so copies the pointer before page_ moves it away.
WindowFrameBench::WindowFrameBench(std::shared_ptr<GPUResources> hub, const WindowFrameBenchRequest& request,
                                   std::function<void()> firstFrame, std::function<void(std::string)> done)
    : hub_(hub),
      request_(request),
      page_(std::make_shared<BlankPageFrame>(std::move(hub), request.page)),
      done_(std::move(done)) {
    page_->SetFirstFrameCallback(std::move(firstFrame));
}

bool WindowFrameBench::Render() {
    const Clock::time_point start = Clock::now();
    page_->Render();
    {
        // Timed only as the headless bench draws: the page drawn, every shader compiled.
        std::lock_guard lock(mutex_);
        if (!finished_ && page_->FirstFrameDrawn() &&
            hub_->Readiness().Is(GPUReadyFlag::DeferredShadersReady)) {
            // The draw that completes the warm-up only switches timing on; the next one gives the
            // first sample.
            if (timing_) {
                drawn_.push_back(start);
            } else if (++pageFrames_ >= kWarmupFrames) {
                timing_ = true;
            }
        }
    }
    FinishIfDone();
    // The next frame at once, as long as the program runs.
    return true;
}

void WindowFrameBench::FrameShown() {
    {
        std::lock_guard lock(mutex_);
        if (timing_ && !finished_) {
            shown_.push_back(Clock::now());
        }
    }
    FinishIfDone();
}

void WindowFrameBench::FinishIfDone() {
    std::string line;
    {
        std::lock_guard lock(mutex_);
        // Gaps need one more time than their number: 15 frames take 16 times. The list that fills
        // first keeps growing until the other is long enough, and its median covers all its gaps.
        const auto wanted = static_cast<std::size_t>(request_.frames) + 1;
        if (finished_ || drawn_.size() < wanted || shown_.size() < wanted) {
            return;
        }
        finished_ = true;
        char text[160];
        std::snprintf(text, sizeof text, "frame-bench %dx%dx%d frames %d drawn-ms %.1f shown-ms %.1f",
                      request_.page.width, request_.page.height, request_.page.layers, request_.frames,
                      MedianGapMs(drawn_), MedianGapMs(shown_));
        line = text;
    }
    // Called with the mutex released, so the callback may take its time or re-enter; finished_,
    // set under the lock, keeps it to a single call.
    done_(std::move(line));
}

}  // namespace tamborelle
