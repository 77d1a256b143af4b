// The debugger-output channel: diagnostic lines naming the function that writes
// them. They go to stderr when TAMBORELLE_DEBUG_OUTPUT is set, and to every
// DebugOutputCapture alive at the time (tests).
#pragma once

#include <string_view>

namespace tamborelle::platform {

class DebugOutputCapture;

class DebugOutput {
  public:
    DebugOutput() = delete;

    // Writes text exactly as given (callers end their lines with "\n").
    // Thread-safe; never throws.
    static void Write(std::string_view text) noexcept;

    // Write with printf formatting.
    static void Printf(const char* format, ...) noexcept __attribute__((format(printf, 1, 2)));

    // Whether Write copies text to stderr. Decided from TAMBORELLE_DEBUG_OUTPUT
    // on first use unless set explicitly.
    static bool IsStderrEnabled() noexcept;
    static void SetStderrEnabled(bool enabled) noexcept;

    // The rule applied to the environment variable's value: set, non-empty and
    // not "0".
    static bool IsEnabledValue(const char* value) noexcept;

  private:
    friend class DebugOutputCapture;
    static void Register(DebugOutputCapture* capture);
    static void Unregister(DebugOutputCapture* capture) noexcept;
};

}  // namespace tamborelle::platform
