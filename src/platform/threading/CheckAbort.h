// The report of every check of the checked builds (TAMBORELLE_LOCK_CHECKS):
// the lock order's and the GL contexts' currency.
#pragma once

#include <string>

namespace tamborelle::platform::lockcheck {

// Writes "<heading>: <message>" and the calling thread's frames (addr2line
// finds each offset) to standard error, then aborts.
[[noreturn]] void AbortWithFrames(const char* heading, const std::string& message);

}  // namespace tamborelle::platform::lockcheck
