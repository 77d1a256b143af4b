// Runs a piece of work in a forked child so that a library which crashes or
// hangs on hostile input cannot take the program with it. Results travel back
// through memory shared with the child.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace tamborelle::platform {

// Anonymous memory shared with children forked after it was made.
class SharedMemory {
  public:
    explicit SharedMemory(size_t size);
    ~SharedMemory();
    SharedMemory(const SharedMemory&) = delete;
    SharedMemory& operator=(const SharedMemory&) = delete;

    uint8_t* Data() const { return data_; }
    size_t Size() const { return size_; }

  private:
    uint8_t* data_ = nullptr;
    size_t size_ = 0;
};

class ContainedProcess {
  public:
    // True when body returned true in the child; false when it returned false,
    // crashed, or ran past the timeout (the child is then killed). What the
    // child writes to standard error never reaches the program's own: its
    // first kMaxDiagnostics bytes go to diagnostics when given, the rest is
    // dropped. Standard output goes nowhere.
    static bool Run(const std::function<bool()>& body, std::chrono::milliseconds timeout,
                    std::string* diagnostics = nullptr);

    // As Run, for results handed over part by part through one small shared
    // buffer: each call of handOver() in the child runs take() in the parent
    // and returns once take() has returned (false when the parent is gone).
    // The timeout covers the whole run; an exception from take() ends the
    // child and is rethrown.
    static bool RunInParts(const std::function<bool(const std::function<bool()>& handOver)>& body,
                           const std::function<void()>& take, std::chrono::milliseconds timeout,
                           std::string* diagnostics = nullptr);

    static constexpr size_t kMaxDiagnostics = 1024;
};

}  // namespace tamborelle::platform
