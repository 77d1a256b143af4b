// The once-per-process start-up screen dismissal.
#include "engine/SplashScreenDismissal.h"

#include <exception>

#include "platform/diagnostics/DebugOutput.h"

namespace tamborelle {

void SplashScreenDismissal::DismissHere() {
    if (done_.load()) {
        return;
    }
    // The mark is set only after a dismissal that answered true; otherwise the next call tries
    // again.
    if (dismiss_ && dismiss_()) {
        done_.store(true);
    }
}

void SplashScreenDismissal::ThreadSafeDismiss(const std::shared_ptr<platform::Dispatcher>& dispatcher) {
    if (!dispatcher || dispatcher->HasThreadAccess()) {
        DismissHere();
        return;
    }
    // The exchange tests and sets the mark in one step, so of several threads arriving together
    // only one posts.
    if (done_.load() || posted_.exchange(true)) {
        return;
    }
    dispatcher->Post(platform::DispatchPriority::High, [self = shared_from_this()] {
        // A throwing dismissal leaves done_ false, so the code after the catch reopens posting.
        try {
            self->DismissHere();
        } catch (const std::exception& failure) {
            platform::DebugOutput::Printf("Dismissing the start-up screen failed: %s\n", failure.what());
        }
        if (!self->done_.load()) {
            self->posted_.store(false);
        }
    });
}

}  // namespace tamborelle
