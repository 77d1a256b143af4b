// Applying test overrides to the measured machine figures.
#include "platform/gl/GLMachineFigures.h"

namespace tamborelle::platform {

// Works on its own copy of the measured figures and overwrites a field only where the matching
// optional holds a value, so an override of 0, false or an empty string still counts. The
// formatCapabilities map has no counterpart in the figures and is not read here.
GLMachineFigures ApplyFigureOverrides(GLMachineFigures figures, const GLFigureOverrides& overrides) {
    if (overrides.videoMemoryBytes) {
        figures.videoMemoryBytes = *overrides.videoMemoryBytes;
        // The source changes along with the size, so a forced figure is not taken for a measured
        // one.
        figures.videoMemorySource = GLVideoMemorySource::Override;
    }
    if (overrides.systemMemoryBytes) {
        figures.systemMemoryBytes = *overrides.systemMemoryBytes;
    }
    if (overrides.unifiedMemory) {
        figures.unifiedMemory = *overrides.unifiedMemory;
    }
    if (overrides.maxTextureSize) {
        figures.maxTextureSize = *overrides.maxTextureSize;
    }
    if (overrides.maxPixelShaderTextureUnits) {
        figures.maxPixelShaderTextureUnits = *overrides.maxPixelShaderTextureUnits;
    }
    if (overrides.renderer) {
        figures.renderer = *overrides.renderer;
    }
    if (overrides.vendor) {
        figures.vendor = *overrides.vendor;
    }
    if (overrides.vendorId) {
        figures.vendorId = *overrides.vendorId;
    }
    return figures;
}

}  // namespace tamborelle::platform
