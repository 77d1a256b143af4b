// The filter chain of one brush contact, as the viewer assembles it from the
// user's smoothing switches at the moment of the press: the pointer's own
// curve fitter (kept per pointer id by the device manager, so it outlives the
// contact), optionally a stabilizer of the chosen kind in front of it, and
// optionally a leash at the head. A settings change reaches the next contact,
// never a stroke in progress.
#pragma once

#include <cstdint>
#include <memory>

#include "input/PointerDeviceManager.h"
#include "input/PointerEventFilterProcessor.h"
#include "input/SmoothingSettings.h"
#include "input/StrokeSmoothingLinks.h"

namespace tamborelle {

struct StrokeFilterChainRequest {
    std::shared_ptr<SmoothingViewerLink> viewer;
    std::shared_ptr<SmoothingCanvasViewLink> canvasView;
    std::uint32_t pointerId = 0;
    float rasterDpi = 96.0f;
    // Hertz; 0 or less when the device reports none.
    float reportRate = 0.0f;
};

// The report rate assumed for a device that reports none.
inline constexpr float kDefaultPointerReportRate = 60.0f;

// The head of the contact's chain; the curve fitter itself when both switches
// are off. With smoothing on and a kind the factory does not know, no
// stabilizer is added but a leash that is on still is.
std::shared_ptr<PointerEventFilterProcessor> AssembleStrokeFilterChain(
    PointerDeviceManager& devices, const StrokeSmoothingPreferences& preferences,
    const StrokeFilterChainRequest& request);

}  // namespace tamborelle
