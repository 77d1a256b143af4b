// Collects the debugger-output text written while it is alive, so a test can
// inspect it (or fail on it). Captures may nest; each sees every write.
#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace tamborelle::platform {

class DebugOutputCapture {
  public:
    // Optional observer called (on the writing thread, outside the capture's
    // lock) for every write. It must not destroy a capture, e.g. to fail a test at the point of the message.
    using Observer = std::function<void(std::string_view)>;

    DebugOutputCapture();
    explicit DebugOutputCapture(Observer observer);
    ~DebugOutputCapture();
    DebugOutputCapture(const DebugOutputCapture&) = delete;
    DebugOutputCapture& operator=(const DebugOutputCapture&) = delete;

    // Every write so far, one entry per DebugOutput::Write call.
    std::vector<std::string> Lines() const;
    std::size_t Count() const;
    bool Contains(std::string_view fragment) const;
    void Clear();

  private:
    friend class DebugOutput;  // delivers writes

    void Receive(std::string_view text);

    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
    Observer observer_;
};

}  // namespace tamborelle::platform
