// The error raised when a system call fails: it carries the raw system error
// number (or an HRESULT-style result) so that catch sites can map it to a
// storage error code and its text.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "core/Error.h"

namespace tamborelle {

// Result values used where a call fails without a more specific system error number.
inline constexpr std::int32_t kResultFail = static_cast<std::int32_t>(0x80004005u);         // E_FAIL
inline constexpr std::int32_t kResultOutOfMemory = static_cast<std::int32_t>(0x8007000Eu);  // E_OUTOFMEMORY
inline constexpr std::int32_t kResultOutOfBounds = static_cast<std::int32_t>(0x8000000Bu);  // E_BOUNDS
inline constexpr std::int32_t kResultNoInterface = static_cast<std::int32_t>(0x80004002u);  // E_NOINTERFACE
inline constexpr std::int32_t kResultCanceled = static_cast<std::int32_t>(0x800704C7u);     // ERROR_CANCELLED

// The HRESULT form of a system error number (0 stays 0).
constexpr std::int32_t ResultFromSystemError(std::uint32_t error) {
    return error == 0 ? 0 : static_cast<std::int32_t>((error & 0xFFFFu) | 0x80070000u);
}

class PlatformError : public Error {
  public:
    explicit PlatformError(std::int32_t resultCode);
    // The same error with what it happened to in front ("<context>: platform error ...").
    PlatformError(std::int32_t resultCode, const std::string& context);

    std::int32_t GetResultCode() const noexcept { return resultCode_; }

  private:
    std::int32_t resultCode_;
};

}  // namespace tamborelle
