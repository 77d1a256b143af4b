// What the device reports about the machine: names, limits and memory
// figures, each of which a test can override to force a route.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "platform/gl/GLFormatTable.h"

namespace tamborelle::platform {

// Where the video-memory figure came from.
enum class GLVideoMemorySource : std::uint8_t {
    NvidiaMemoryInfo,  // GL_NVX_gpu_memory_info
    AtiMemInfo,        // GL_ATI_meminfo
    SystemMemory,      // no query: the system memory, shared with the CPU
    Override
};

struct GLMachineFigures {
    std::string vendor;
    std::string renderer;
    std::string version;
    std::string shadingLanguageVersion;
    int majorVersion = 0;
    int minorVersion = 0;
    std::uint32_t vendorId = 0;  // PCI vendor id when known, else 0

    std::int32_t maxTextureSize = 0;
    std::int32_t maxPixelShaderTextureUnits = 0;  // fragment stage
    std::int32_t maxVertexShaderTextureUnits = 0;
    std::int32_t maxCombinedTextureUnits = 0;
    std::int32_t maxUniformBufferBindings = 0;
    std::int32_t maxUniformBlockSize = 0;
    std::int32_t maxPixelShaderUniformBlocks = 0;
    std::int32_t maxVertexShaderUniformBlocks = 0;
    std::int32_t uniformBufferOffsetAlignment = 0;
    std::int32_t maxDrawBuffers = 0;
    std::int32_t maxViewports = 0;

    std::uint64_t videoMemoryBytes = 0;   // dedicated memory, or the shared figure
    std::uint64_t systemMemoryBytes = 0;  // physical memory of the machine
    bool unifiedMemory = false;           // the GPU uses system memory
    GLVideoMemorySource videoMemorySource = GLVideoMemorySource::SystemMemory;

    bool debugOutput = false;
    bool robustness = false;
};

// Each set field replaces the measured one.
struct GLFigureOverrides {
    std::optional<std::uint64_t> videoMemoryBytes;
    std::optional<std::uint64_t> systemMemoryBytes;
    std::optional<bool> unifiedMemory;
    std::optional<std::int32_t> maxTextureSize;
    std::optional<std::int32_t> maxPixelShaderTextureUnits;
    std::optional<std::string> renderer;
    std::optional<std::string> vendor;
    std::optional<std::uint32_t> vendorId;
    // Replaces what the driver answered for these pixel formats.
    std::map<std::int32_t, GLFormatCapabilities> formatCapabilities;
};

GLMachineFigures ApplyFigureOverrides(GLMachineFigures figures, const GLFigureOverrides& overrides);

}  // namespace tamborelle::platform
