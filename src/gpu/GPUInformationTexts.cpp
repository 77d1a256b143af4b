// Texts about the GPU and the shader failure reports built from them.
#include "gpu/GPUInformationTexts.h"

#include <array>
#include <utility>

namespace tamborelle {

namespace {

constexpr std::string_view kLineBreak = "%0D%0A";

struct NamedLevel {
    GPUFeatureLevel level;
    std::string_view name;
};

// The order matters: LevelName searches only the first namedCount entries, so the levels the
// debugging text may name have to stay at the front.
constexpr std::array<NamedLevel, 9> kLevelNames{{
    {GPUFeatureLevel::Level9_1, "9.1"},
    {GPUFeatureLevel::Level9_2, "9.2"},
    {GPUFeatureLevel::Level9_3, "9.3"},
    {GPUFeatureLevel::Level10_0, "10.0"},
    {GPUFeatureLevel::Level10_1, "10.1"},
    {GPUFeatureLevel::Level11_0, "11.0"},
    {GPUFeatureLevel::Level11_1, "11.1"},
    {GPUFeatureLevel::Level12_0, "12.0"},
    {GPUFeatureLevel::Level12_1, "12.1"},
}};

// The debugging information names levels up to 11.1 only.
constexpr std::size_t kLevelsNamedInDebugText = 7;

// Linear search that returns an empty view for a level outside the first namedCount entries;
// callers test for that to pick their fallback text. namedCount must not exceed the size of
// kLevelNames.
std::string_view LevelName(GPUFeatureLevel level, std::size_t namedCount) {
    for (std::size_t i = 0; i < namedCount; ++i) {
        if (kLevelNames[i].level == level) {
            return kLevelNames[i].name;
        }
    }
    return {};
}

std::string LevelCode(GPUFeatureLevel level) { return std::to_string(static_cast<std::uint32_t>(level)); }

// Whole MiB, rounded down by the shift: 1.5 MiB gives "1", where GPUMemoryText gives "2 MB".
std::string Mebibytes(std::uint64_t bytes) { return std::to_string(bytes >> 20); }

}  // namespace

std::string GPUDebuggingInformationText(const GPUDebugFigures& figures) {
    const GPUAdapterDescription& adapter = figures.Adapter;
    std::string text = "Shader Model " + std::to_string(figures.ShaderModel) + std::string(kLineBreak);
    // The shorter count makes 12.0 and 12.1 come back empty here, so they take the "> 11.1" branch
    // with their numeric code, although FeatureLevelText names them.
    const std::string_view levelName = LevelName(figures.FeatureLevel, kLevelsNamedInDebugText);
    if (!levelName.empty()) {
        text += "DX Feature Level " + std::string(levelName);
    } else {
        text += "DX Feature Level > 11.1 " + LevelCode(figures.FeatureLevel);
    }
    text += kLineBreak;
    // The description is cut at its first NUL, so padding after the name does not reach the text.
    // Without a NUL, find returns npos and substr keeps the whole string.
    text += std::string_view(adapter.Description).substr(0, adapter.Description.find('\0'));
    const std::pair<std::string_view, std::string> lines[] = {
        {"GPU%20Vendor%20ID%20=%20", std::to_string(adapter.VendorId)},
        {"GPU Device ID = ", std::to_string(adapter.DeviceId)},
        {"GPU Subsystem ID = ", std::to_string(adapter.SubSysId)},
        {"GPU Revision = ", std::to_string(adapter.Revision)},
        {"GPU Dedicated Video Memory = ", Mebibytes(adapter.DedicatedVideoMemory)},
        {"GPU Dedicated System Memory = ", Mebibytes(adapter.DedicatedSystemMemory)},
        {"GPU Shared System Memory = ", Mebibytes(adapter.SharedSystemMemory)},
        {"CPU Memory = ", Mebibytes(figures.SystemMemory)},
    };
    for (const auto& [label, value] : lines) {
        text += label;
        text += value;
        text += kLineBreak;
    }
    return text;
}

std::string FeatureLevelText(GPUFeatureLevel level) {
    const std::string_view name = LevelName(level, kLevelNames.size());
    return name.empty() ? " > 11.1 " + LevelCode(level) : std::string(name);
}

// Bit 19 is the half MiB that the first shift drops, so adding it rounds halves up: 1.5 MiB is 1 +
// 1 = 2. Adding half a MiB before shifting could wrap for values near the 64-bit limit.
std::string GPUMemoryText(std::uint64_t videoMemory) {
    // Rounded to nearest without overflow at the top of the range.
    const std::uint64_t mebibytes = (videoMemory >> 20) + ((videoMemory >> 19) & 1);
    return std::to_string(mebibytes) + " MB";
}

bool AnyShaderFailed(std::span<const ShaderReportEntry> entries) {
    for (const ShaderReportEntry& entry : entries) {
        if (entry.Present && !entry.Loaded) {
            return true;
        }
    }
    return false;
}

// Filters with the same test as AnyShaderFailed and keeps the order of the entries.
// debuggingInformation is appended as it comes, so it must already carry the escapes the body
// needs, as GPUDebuggingInformationText's line breaks do.
std::optional<ShaderFailureReport> BuildShaderFailureReport(std::span<const ShaderReportEntry> entries,
                                                            std::string_view debuggingInformation) {
    std::string list;
    for (const ShaderReportEntry& entry : entries) {
        if (!entry.Present || entry.Loaded) {
            continue;
        }
        list += entry.DisplayName;
        list += entry.Separator == ShaderReportSeparator::LineBreak ? "%0D%0A" : " ,%0D%0A";
    }
    // Each failed entry adds at least its separator, so the list is empty only when no entry
    // failed.
    if (list.empty()) {
        return std::nullopt;
    }
    ShaderFailureReport report;
    report.Title = "Shaders failed to compile. Please update your GPU drivers.";
    report.Message = "please report this issue to us.";
    report.Body = "The following Shaders failed to compile...%0D%0A" + list + "%0D%0A" +
                  "GPU Debugging Information%0D%0A" + std::string(debuggingInformation);
    return report;
}

}  // namespace tamborelle
