// The calling thread's identity, read afresh at every call.
#pragma once

#include <thread>

namespace tamborelle::platform {

// std::this_thread::get_id() reads pthread_self(), which the C library declares
// a function of nothing, so a compiler may read it once and reuse the value. In
// a coroutine that value can outlive a suspension after which the body runs on
// another thread (clang 14 does reuse it there). This call is opaque to the
// optimiser: every call reads the thread that makes it.
std::thread::id CurrentThreadId() noexcept;

}  // namespace tamborelle::platform
