// The pending count of a deferred work item, lowered by a scope guard.
#include "gpu/DeferredGPUWorkItem.h"

namespace tamborelle {

namespace {

// Ties a piece of work to its share of a pending counter: construction raises the counter, and
// Lower takes it down once, from Run's guard or from the destructor, whichever comes first. Make
// wraps this in a copyable callable whose copies share one CountedWork.
class CountedWork {
  public:
    CountedWork(std::shared_ptr<std::atomic<std::int32_t>> pending, std::function<void()> work)
        : pending_(std::move(pending)), work_(std::move(work)) {
        pending_->fetch_add(1);
    }
    CountedWork(const CountedWork&) = delete;
    CountedWork& operator=(const CountedWork&) = delete;
    ~CountedWork() { Lower(); }

    void Run() {
        struct LowerOnExit {
            CountedWork& owner;
            ~LowerOnExit() { owner.Lower(); }
        } guard{*this};
        // A second Run finds the count already lowered and skips the work.
        if (!lowered_.load() && work_) {
            work_();
        }
    }

  private:
    void Lower() noexcept {
        // The exchange lets one caller through, so Run followed by the destructor subtracts 1, not
        // 2.
        if (!lowered_.exchange(true)) {
            pending_->fetch_sub(1);
        }
    }

    std::shared_ptr<std::atomic<std::int32_t>> pending_;
    std::function<void()> work_;
    std::atomic<bool> lowered_{false};
};

}  // namespace

std::function<void()> DeferredGPUWorkItem::Make(std::shared_ptr<std::atomic<std::int32_t>> pending,
                                                std::function<void()> work) {
    auto counted = std::make_shared<CountedWork>(std::move(pending), std::move(work));
    return [counted] { counted->Run(); };
}

}  // namespace tamborelle
