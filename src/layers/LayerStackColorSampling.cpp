// The page colour under a point as the user sees it: the composite brought up
// to date and read there, over the page colour.
#include <cmath>

#include "gpu/GPUContext.h"
#include "layers/LayerStack.h"
#include "layers/VirtualCPUGPUImage.h"

namespace tamborelle {

TRGBColor LayerStack::SampleOverPageColor(const TARGBColor& sample, const TRGB24Color& page) {
    const float a = sample.alpha;
    const float red = static_cast<float>(page.red) / 255.0f;
    const float green = static_cast<float>(page.green) / 255.0f;
    const float blue = static_cast<float>(page.blue) / 255.0f;
    if (a == 0.0f) {
        return TRGBColor(red, green, blue);
    }
    if (a == 1.0f) {
        return TRGBColor(sample.red, sample.green, sample.blue);
    }
    const auto over = [a](float channel, float background) {
        return std::fma(a, channel / a, (1.0f - a) * background);
    };
    return TRGBColor(over(sample.red, red), over(sample.green, green), over(sample.blue, blue));
}

bool LayerStack::GetColorAt(const DoublePoint& point, TRGBColor& result,
                            const std::shared_ptr<GPUContext>& gpuContext) {
    std::lock_guard lock(mutex);
    if (IsBusyLocked() || !composite || !gpuContext) {
        return false;
    }
    SavedRasterizerState saved(gpuContext.get());
    gpuContext->UseDefaultRasterizerState();
    UpdateComposite(false, false, gpuContext);
    TARGBColor sample(0.0f, 0.0f, 0.0f, 0.0f);
    if (!composite->GetColorAt(point.x, point.y, sample, gpuContext)) {
        return false;
    }
    // The composite is premultiplied: the page shows it over the page colour.
    result = SampleOverPageColor(sample, backgroundColor);
    return true;
}

}  // namespace tamborelle
