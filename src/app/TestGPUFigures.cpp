/*
 * Reads two numbers from an environment variable and, only when both parse, replaces the hub's
 * feature level, shader model and video memory.
 */
#include "app/TestGPUFigures.h"

#include <cstdlib>

#include "gpu/GPUResources.h"

namespace tamborelle {

void ApplyTestGPUFigures(GPUResources& hub) {
    const char* text = std::getenv("TAMBORELLE_TEST_GPU");
    if (text == nullptr) {
        return;
    }
    char* end = nullptr;
    // Base 0 takes the 0x prefix, so "0x9300" reads as 37632; the memory figure is decimal only.
    const unsigned long level = std::strtoul(text, &end, 0);
    if (end == text) {
        return;
    }
    const char* rest = end;
    const unsigned long long memory = std::strtoull(rest, &end, 10);
    if (end == rest) {
        return;
    }
    const auto featureLevel = static_cast<GPUFeatureLevel>(static_cast<std::uint32_t>(level));
    hub.Capabilities().SetFeatureLevel(featureLevel);
    hub.Capabilities().SetShaderModel(ShaderModelForFeatureLevel(featureLevel));
    hub.Capabilities().SetVideoMemory(memory);
}

}  // namespace tamborelle
