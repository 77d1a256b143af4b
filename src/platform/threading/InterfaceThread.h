// Helpers for code that may run on any thread but must touch interface state
// on the interface thread (the methods named ThreadSafe...).
#pragma once

#include <functional>

#include "platform/threading/Dispatcher.h"

namespace tamborelle::platform {

// True on the interface dispatcher's thread; false elsewhere and when no
// dispatcher is installed.
bool IsOnInterfaceThread();

// Runs call now when on the interface thread, otherwise posts it there at high
// priority. Without an interface dispatcher (headless runs, most tests) there
// is no interface thread to wait for, and call runs now on the calling thread.
void ThreadSafeInvoke(std::function<void()> call);

// Posts call to the interface thread at the given priority, even when already
// on it; runs it now when no dispatcher is installed.
void PostToInterfaceThread(DispatchPriority priority, std::function<void()> call);

}  // namespace tamborelle::platform
