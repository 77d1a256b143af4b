// The ordered lists of save and delete actions and their runners. Whoever
// decides what must be written appends actions while holding its locks; a
// runner then takes the list over and runs it without them on the thread pool:
// one action at a time, or, for the independent pages of a save, a few lanes.
#pragma once

#include <cstddef>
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

// Runs the actions of list with at most lanes of them in flight, on the thread
// pool: each lane takes the next action not yet started. Failures are dropped
// as by RunContextsAsync; the returned action completes once every action has
// ended. For actions whose order does not matter (the pages of a save, each
// writing files of its own); one lane is RunContextsAsync.
platform::Task<void> RunContextsConcurrentlyAsync(CoroutineContextList list, std::size_t lanes);

// One action that runs a list in order (RunContextsAsync): keeps the actions of
// one page together when pages run concurrently.
class ContextSequence final : public CoroutineContextBase {
  public:
    explicit ContextSequence(CoroutineContextList list) : list_(std::move(list)) {}
    platform::Task<void> Run() override { return RunContextsAsync(list_); }

  private:
    CoroutineContextList list_;
};

}  // namespace tamborelle
