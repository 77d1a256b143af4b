// The GPU's description in text form (feature level, memory, adapter) and the shader
// failure reports that list every shader that failed to load.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "gpu/GPUCapabilities.h"

namespace tamborelle {

// The figures the debugging information shows.
struct GPUDebugFigures {
    std::uint32_t ShaderModel = 0;
    GPUFeatureLevel FeatureLevel = GPUFeatureLevel::Level10_0;
    GPUAdapterDescription Adapter;
    std::uint64_t SystemMemory = 0;
};

// Lines ending in the URL escape "%0D%0A", so that the text can go unchanged into the
// body of a message.
std::string GPUDebuggingInformationText(const GPUDebugFigures& figures);

// "9.1" ... "12.1", or " > 11.1 " and the level's code for any other level.
std::string FeatureLevelText(GPUFeatureLevel level);

// Video memory in MiB rounded to nearest, followed by " MB".
std::string GPUMemoryText(std::uint64_t videoMemory);

// What follows a failed shader's name in a report.
enum class ShaderReportSeparator : std::uint8_t {
    CommaLineBreak,  // " ,%0D%0A"
    LineBreak,       // "%0D%0A"
};

// One shader of a report group. A member that was never made is not present and is
// skipped; a present one failed when it did not load.
struct ShaderReportEntry {
    std::string DisplayName;
    bool Present = true;
    bool Loaded = false;
    ShaderReportSeparator Separator = ShaderReportSeparator::CommaLineBreak;
};

// A failure report as handed to the interface: title, message, body.
struct ShaderFailureReport {
    std::string Title;
    std::string Message;
    std::string Body;
};

// Whether a shader of the group failed.
bool AnyShaderFailed(std::span<const ShaderReportEntry> entries);

// The report of a group, or nothing when no failed shader has a name to list.
std::optional<ShaderFailureReport> BuildShaderFailureReport(std::span<const ShaderReportEntry> entries,
                                                            std::string_view debuggingInformation);

}  // namespace tamborelle
