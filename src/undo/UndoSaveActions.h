// The background saves of the images that only the history keeps alive: the
// record builders start them after a step, undo and redo after a replay.
#pragma once

#include <atomic>
#include <memory>
#include <string_view>
#include <vector>

namespace tamborelle {

class CoroutineContextBase;

// Runs the actions one after another on the thread pool and returns at once. A
// failing action is reported to the debug output under context and the next
// one runs; the image keeps its need for a save. running, when given, is
// cleared once every action has ended.
void StartSaveActions(std::vector<std::shared_ptr<CoroutineContextBase>> actions, std::string_view context,
                      std::shared_ptr<std::atomic<bool>> running = nullptr);

}  // namespace tamborelle
