// The message of a platform error names its result code in hexadecimal.
#include "core/files/PlatformError.h"

#include <cstdio>
#include <string>

namespace tamborelle {
namespace {

std::string Describe(std::int32_t resultCode) {
    char text[48];
    std::snprintf(text, sizeof text, "platform error 0x%08X", static_cast<unsigned>(resultCode));
    return text;
}

}  // namespace

PlatformError::PlatformError(std::int32_t resultCode)
    : Error(Describe(resultCode)), resultCode_(resultCode) {}

PlatformError::PlatformError(std::int32_t resultCode, const std::string& context)
    : Error(context + ": " + Describe(resultCode)), resultCode_(resultCode) {}

}  // namespace tamborelle
