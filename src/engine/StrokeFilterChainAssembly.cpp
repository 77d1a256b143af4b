/*
 * Picks the report rate, falling back to the default when the request's is not above zero, and
 * hands it with the pointer's own curve fitter to MakeStrokeFilterChain, which builds the chain.
 */
#include "engine/StrokeFilterChainAssembly.h"

#include "input/PointerEventStabilizer.h"

namespace tamborelle {

std::shared_ptr<PointerEventFilterProcessor> AssembleStrokeFilterChain(
    PointerDeviceManager& devices, const StrokeSmoothingPreferences& preferences,
    const StrokeFilterChainRequest& request) {
    const float rate = request.reportRate > 0.0f ? request.reportRate : kDefaultPointerReportRate;
    return MakeStrokeFilterChain(request.viewer, request.canvasView, preferences, request.rasterDpi, rate,
                                 devices.GetCurveFitter(request.pointerId));
}

}  // namespace tamborelle
