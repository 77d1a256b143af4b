// A piece of painting work queued for the render loop that keeps its painter's
// pending count honest: the count is raised when the item is made and lowered exactly
// once, after the work ran (also when it threw) or when the item is dropped unrun.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

namespace tamborelle {

class DeferredGPUWorkItem {
  public:
    // A callable for the hub's deferred queue. The pending counter may be a member of
    // its owner (an aliasing shared pointer keeps the owner alive).
    static std::function<void()> Make(std::shared_ptr<std::atomic<std::int32_t>> pending,
                                      std::function<void()> work);
};

}  // namespace tamborelle
