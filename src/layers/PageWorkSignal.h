// The one signal of page work in the program. Every change of a page's work
// states notifies it: an image's work, transfer and residency states (through
// ImageStateField), a layer's readiness (WaitableFlag), the undo store's state,
// and the journals' own states. A wait for page work (the journal's waits)
// sleeps on it until a change or its deadline, and asks its predicate again
// after each change; nothing polls. The signal's mutex is a leaf (see
// platform/threading/StateSignal.h), so a change may be notified under any lock.
#pragma once

#include "platform/threading/StateSignal.h"

namespace tamborelle {

platform::StateSignal& PageWorkSignal();

}  // namespace tamborelle
