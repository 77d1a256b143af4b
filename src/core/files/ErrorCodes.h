// Storage and import error codes: mapping system error numbers and result
// codes to storage codes, the fixed texts shown to the user, and which
// failures are worth another attempt.
#pragma once

#include <cstdint>
#include <string>

namespace tamborelle {

// Storage error codes named where the code raises them itself.
namespace StorageError {
inline constexpr int kNone = 0;
inline constexpr int kUserCanceled = 1;
inline constexpr int kFileInUse = 8;
inline constexpr int kFileNotPresent = 9;
inline constexpr int kFileTooShort = 20;
inline constexpr int kUnknown = 25;
}  // namespace StorageError

// Accepts both a system error number and an HRESULT; unknown values give 25.
int IOErrorCodeFromHRESULT(std::uint32_t code);

std::u16string IOErrorText(int code);
std::u16string IOErrorTextFromHRESULT(int code);
std::u16string ImportErrorText(int code);

// False for the definite errors, true for every other value (zero included).
bool IsRetryableStorageError(std::uint32_t code);

}  // namespace tamborelle
