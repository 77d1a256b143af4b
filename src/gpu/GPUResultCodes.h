// The result codes GPU failures are raised with, translated from the GL layer's
// failure kinds, and their message texts.
#pragma once

#include <cstdint>
#include <string>

#include "platform/gl/GLFailure.h"

namespace tamborelle {

inline constexpr std::int32_t kResultInvalidArgument = static_cast<std::int32_t>(0x80070057u);
inline constexpr std::int32_t kResultInvalidCall = static_cast<std::int32_t>(0x887A0001u);
inline constexpr std::int32_t kResultUnsupported = static_cast<std::int32_t>(0x887A0004u);
inline constexpr std::int32_t kResultDeviceRemoved = static_cast<std::int32_t>(0x887A0005u);
inline constexpr std::int32_t kResultGPUOutOfMemory = static_cast<std::int32_t>(0x8007000Eu);
inline constexpr std::int32_t kResultGPUFail = static_cast<std::int32_t>(0x80004005u);

std::int32_t ResultCodeForGLFailure(platform::GLFailureCode code) noexcept;

// A short text for the code; "Error 0x..." for codes without one.
std::string ResultCodeMessage(std::int32_t resultCode);

}  // namespace tamborelle
