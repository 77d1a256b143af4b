// The space-key state reported by the shell.
#include "core/system/KeyState.h"

#include <atomic>

#include "platform/threading/InterfaceThread.h"

namespace tamborelle {
namespace {

std::atomic<bool> g_spaceKeyDown{false};

}  // namespace

bool IsSpaceKeyDown() {
    if (!platform::IsOnInterfaceThread()) {
        return false;
    }
    return g_spaceKeyDown.load(std::memory_order_relaxed);
}

void SetSpaceKeyDown(bool down) {
    g_spaceKeyDown.store(down, std::memory_order_relaxed);
}

}  // namespace tamborelle
