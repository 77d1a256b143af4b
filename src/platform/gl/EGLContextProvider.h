// The EGL context provider: a GL 4.5 core context on Mesa's surfaceless
// platform (no window, no display server), asked for debug output and reset
// notification where the driver offers them. The same class takes a context
// to share objects with (the window toolkit's) when one is given.
#pragma once

#include <memory>
#include <string>

#include "platform/gl/GLContextProvider.h"

namespace tamborelle::platform {

// An EGL error code in words: its name, what it means for the program, and
// the code in hexadecimal ("EGL_BAD_MATCH (...; EGL error 0x3009)").
std::string EGLErrorText(unsigned code);

struct EGLContextOptions {
    bool debug = true;
    bool robustness = true;
    // Native EGL handles (EGLDisplay, EGLContext) of a context to share with;
    // null for a stand-alone surfaceless context.
    void* shareDisplay = nullptr;
    void* shareContext = nullptr;
};

class EGLContextProvider final : public GLContextProvider {
  public:
    // Creates the display and a GL 4.5 core context. Throws GLFailure
    // (ContextUnavailable or Unsupported) when either cannot be made. The
    // context is not current on any thread afterwards.
    static std::unique_ptr<EGLContextProvider> CreateSurfaceless(const EGLContextOptions& options = {});

    ~EGLContextProvider() override;
    EGLContextProvider(const EGLContextProvider&) = delete;
    EGLContextProvider& operator=(const EGLContextProvider&) = delete;

    void MakeCurrent() override;
    void ReleaseCurrent() noexcept override;
    bool IsCurrentOnThisThread() const noexcept override;
    const void* Handle() const noexcept override { return context_; }
    const void* CurrentHere() const noexcept override;
    const GLContextInfo& Info() const noexcept override { return info_; }

    // Native handles, for the window toolkit's side.
    void* NativeDisplay() const noexcept { return display_; }
    void* NativeContext() const noexcept { return context_; }

    // The extension strings of the display (space separated).
    const char* DisplayExtensions() const noexcept;

  private:
    EGLContextProvider() = default;

    void* display_ = nullptr;
    void* context_ = nullptr;
    GLContextInfo info_;
};

}  // namespace tamborelle::platform
