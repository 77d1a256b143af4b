// The journal viewer's post to the interface thread, for the viewer's own
// source files.
#pragma once

#include <exception>
#include <utility>

#include "engine/JournalViewer.h"
#include "platform/diagnostics/FailureReport.h"
#include "platform/threading/Dispatcher.h"

namespace tamborelle {

// Runs work on the interface thread at high priority with the viewer held;
// a failure is reported and goes no further.
template <typename F>
void JournalViewer::PostToInterface(F work) {
    const auto dispatcher = platform::Dispatcher::Interface();
    if (!dispatcher) {
        return;
    }
    dispatcher->Post(platform::DispatchPriority::High,
                     [self = LockedSelf(), work = std::move(work)]() mutable {
                         try {
                             work(*self);
                         } catch (...) {
                             platform::ReportUnhandledException("PostToInterface", std::current_exception());
                         }
                     });
}

}  // namespace tamborelle
