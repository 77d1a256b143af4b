// One table of the GPU result codes: the failure kind each stands for and its text.
#include "gpu/GPUResultCodes.h"

#include <array>
#include <cstdio>
#include <string_view>

namespace tamborelle {

namespace {

// Ties each GL failure kind to a result code and a text, and looks the table up from either side.
// Both lookups return the first match, so a kind or code entered twice would hide its later entry.
struct ResultEntry {
    platform::GLFailureCode failure;
    std::int32_t code;
    std::string_view message;
};

constexpr std::array<ResultEntry, 5> kResults{{
    {platform::GLFailureCode::InvalidArgument, kResultInvalidArgument, "The GPU refused an argument."},
    {platform::GLFailureCode::Unsupported, kResultUnsupported, "The GPU driver does not support this."},
    {platform::GLFailureCode::OutOfMemory, kResultGPUOutOfMemory, "The GPU ran out of memory."},
    {platform::GLFailureCode::DeviceLost, kResultDeviceRemoved, "The GPU device was lost."},
    {platform::GLFailureCode::ContextUnavailable, kResultGPUFail, "No GPU context is available."},
}};

}  // namespace

std::int32_t ResultCodeForGLFailure(platform::GLFailureCode code) noexcept {
    for (const ResultEntry& entry : kResults) {
        if (entry.failure == code) {
            return entry.code;
        }
    }
    // A kind without an entry becomes the general failure code.
    return kResultGPUFail;
}

std::string ResultCodeMessage(std::int32_t resultCode) {
    for (const ResultEntry& entry : kResults) {
        if (entry.code == resultCode) {
            return std::string(entry.message);
        }
    }
    // No GL failure kind maps to this code, so it has its text here instead of in the table.
    if (resultCode == kResultInvalidCall) {
        return "The call is not valid in this state.";
    }
    // The cast prints the bit pattern: -2147024891 becomes "Error 0x80070005", 16 characters plus
    // the terminator.
    char text[32];
    std::snprintf(text, sizeof text, "Error 0x%08X", static_cast<unsigned>(resultCode));
    return text;
}

}  // namespace tamborelle
