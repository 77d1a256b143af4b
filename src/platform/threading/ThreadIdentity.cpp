#include "platform/threading/ThreadIdentity.h"

namespace tamborelle::platform {

[[gnu::noinline]] std::thread::id CurrentThreadId() noexcept {
    // Touches memory as far as the optimiser knows, so it is never taken for a
    // pure function, even inside this library's own translation units.
    asm volatile("" ::: "memory");
    return std::this_thread::get_id();
}

}  // namespace tamborelle::platform
