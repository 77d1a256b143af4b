// The ordered lists of save and delete actions and their runners. Whoever
// decides what must be written appends actions while holding its locks; a
// runner then takes the list over and runs it without them, one action at a
// time, on the thread pool.
#pragma once

#include <memory>
#include <vector>

#include "layers/CoroutineContextBase.h"
#include "platform/threading/Task.h"

namespace tamborelle {

using CoroutineContextList = std::vector<std::shared_ptr<CoroutineContextBase>>;

// Runs every action in list order, each one awaited before the next starts.
// An empty list completes at once on the calling thread; otherwise the work
// moves to the thread pool. A failing action (its Run throws, or the action it
// returns ends with an error) is dropped and the next one runs: the returned
// action always completes successfully.
platform::Task<void> RunContextsAsync(CoroutineContextList list);

// The same for a caller that does not wait: returns at once.
void RunContextsFireForget(CoroutineContextList list);

}  // namespace tamborelle
