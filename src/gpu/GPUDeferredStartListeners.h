// Work of the folders above the hub that goes with each device's background start:
// actions for when the start begins (on the thread that starts it, before the
// deferred shaders load) and continuations for when the deferred shaders have
// loaded, each kind run in the order added. The start counts as done
// (DeferredStartDone) only once every continuation has ended; one that throws ends
// the start there, as a failed shader load does. Besides, the steps of the
// start-up content installs (GPUResources::InstallStartupContentFireForget), run in
// the order added on a pool thread; one that throws ends the installs. Added
// before the device starts; a registration lasts as long as the hub.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/threading/LeveledMutex.h"
#include "platform/threading/Task.h"

namespace tamborelle {

class GPUResources;

class GPUDeferredStartListeners {
  public:
    using Action = std::function<void()>;
    using Continuation = std::function<platform::AsyncAction(std::shared_ptr<GPUResources>)>;
    // The hub, the viewer and skipPresets as the installs were asked with.
    using InstallStep =
        std::function<platform::AsyncAction(std::shared_ptr<GPUResources>, std::shared_ptr<void>, bool)>;

    void WhenStartBegins(Action action) {
        std::lock_guard lock(mutex_);
        begun_.push_back(std::move(action));
    }
    void WhenShadersLoaded(Continuation continuation) {
        std::lock_guard lock(mutex_);
        shadersLoaded_.push_back(std::move(continuation));
    }

    void WhenInstallsRun(InstallStep step) {
        std::lock_guard lock(mutex_);
        installSteps_.push_back(std::move(step));
    }

    // Copies, so that a run never holds the lock while the work runs.
    std::vector<Action> StartBegunActions() const {
        std::lock_guard lock(mutex_);
        return begun_;
    }
    std::vector<Continuation> ShadersLoadedContinuations() const {
        std::lock_guard lock(mutex_);
        return shadersLoaded_;
    }
    std::vector<InstallStep> InstallSteps() const {
        std::lock_guard lock(mutex_);
        return installSteps_;
    }

  private:
    mutable platform::LeafMutex mutex_;
    std::vector<Action> begun_;
    std::vector<Continuation> shadersLoaded_;
    std::vector<InstallStep> installSteps_;
};

}  // namespace tamborelle
