// The process's interface dispatcher slot.
#include "platform/threading/Dispatcher.h"

#include <mutex>

namespace tamborelle::platform {
namespace {

// Keeps one process-wide dispatcher pointer under a mutex, with readers receiving their own shared
// reference, so a dispatcher being replaced stays alive while a caller still uses it.
struct InterfaceSlot {
    std::mutex mutex;
    std::shared_ptr<Dispatcher> dispatcher;
};

InterfaceSlot& Slot() {
    static InterfaceSlot slot;
    return slot;
}

}  // namespace

std::shared_ptr<Dispatcher> Dispatcher::Interface() {
    InterfaceSlot& slot = Slot();
    std::lock_guard lock(slot.mutex);
    return slot.dispatcher;
}

std::shared_ptr<Dispatcher> Dispatcher::SetInterface(std::shared_ptr<Dispatcher> dispatcher) {
    InterfaceSlot& slot = Slot();
    std::lock_guard lock(slot.mutex);
    // After the swap the parameter holds the previous dispatcher, which leaves through the return
    // value and so is not destroyed under the lock.
    std::swap(slot.dispatcher, dispatcher);
    return dispatcher;
}

}  // namespace tamborelle::platform
