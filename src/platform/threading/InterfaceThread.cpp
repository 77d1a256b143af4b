// Marshalling calls to the interface thread.
#include "platform/threading/InterfaceThread.h"

namespace tamborelle::platform {

// Each helper takes its own reference to the current dispatcher, then either runs the call in
// place or posts it, so replacing the dispatcher meanwhile cannot destroy it mid-call.
bool IsOnInterfaceThread() {
    const std::shared_ptr<Dispatcher> dispatcher = Dispatcher::Interface();
    return dispatcher && dispatcher->HasThreadAccess();
}

void ThreadSafeInvoke(std::function<void()> call) {
    const std::shared_ptr<Dispatcher> dispatcher = Dispatcher::Interface();
    if (!dispatcher || dispatcher->HasThreadAccess()) {
        // Runs before this function returns, so an exception from the call reaches the caller
        // here.
        call();
        return;
    }
    dispatcher->Post(DispatchPriority::High, std::move(call));
}

void PostToInterfaceThread(DispatchPriority priority, std::function<void()> call) {
    const std::shared_ptr<Dispatcher> dispatcher = Dispatcher::Interface();
    if (!dispatcher) {
        call();
        return;
    }
    dispatcher->Post(priority, std::move(call));
}

}  // namespace tamborelle::platform
