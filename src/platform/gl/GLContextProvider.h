// Where the engine's one GL context comes from: something that can make it
// current on the calling thread and release it again. EGL surfaceless for
// tests and headless runs; later a context shared with the window toolkit's.
#pragma once

#include <string>

namespace tamborelle::platform {

struct GLContextInfo {
    int majorVersion = 0;
    int minorVersion = 0;
    bool debug = false;       // KHR_debug messages are produced
    bool robustness = false;  // reset notification is available
    std::string description;  // e.g. "EGL surfaceless (Mesa)"
};

class GLContextProvider {
  public:
    virtual ~GLContextProvider() = default;

    // Makes the context current on the calling thread; throws GLFailure when
    // it cannot.
    virtual void MakeCurrent() = 0;
    // Releases the context from the calling thread (no-op when not current).
    virtual void ReleaseCurrent() noexcept = 0;
    virtual bool IsCurrentOnThisThread() const noexcept = 0;
    // The context's native handle, and the one the calling thread has current
    // (null for none), for the currency checks' messages.
    virtual const void* Handle() const noexcept = 0;
    virtual const void* CurrentHere() const noexcept = 0;
    virtual const GLContextInfo& Info() const noexcept = 0;
};

}  // namespace tamborelle::platform
