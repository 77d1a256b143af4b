// Collects debugger-output text for tests.
#include "platform/diagnostics/DebugOutputCapture.h"

#include "platform/diagnostics/DebugOutput.h"

namespace tamborelle::platform {

DebugOutputCapture::DebugOutputCapture() : DebugOutputCapture(Observer{}) {}

DebugOutputCapture::DebugOutputCapture(Observer observer) : observer_(std::move(observer)) {
    // Registered last, once the members exist, because another thread's write can arrive
    // immediately.
    DebugOutput::Register(this);
}

DebugOutputCapture::~DebugOutputCapture() {
    // Runs before the members are destroyed, and waits on the registry lock while another thread
    // is still delivering a write.
    DebugOutput::Unregister(this);
}

void DebugOutputCapture::Receive(std::string_view text) {
    {
        // The lock ends before the observer runs, so the observer may call Lines or Count on this
        // capture without deadlocking.
        std::lock_guard lock(mutex_);
        lines_.emplace_back(text);
    }
    if (observer_) {
        observer_(text);
    }
}

std::vector<std::string> DebugOutputCapture::Lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

std::size_t DebugOutputCapture::Count() const {
    std::lock_guard lock(mutex_);
    return lines_.size();
}

// Searches each write separately, so a fragment split across two writes is not found.
bool DebugOutputCapture::Contains(std::string_view fragment) const {
    std::lock_guard lock(mutex_);
    for (const std::string& line : lines_) {
        if (line.find(fragment) != std::string::npos) {
            return true;
        }
    }
    return false;
}

void DebugOutputCapture::Clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

}  // namespace tamborelle::platform
