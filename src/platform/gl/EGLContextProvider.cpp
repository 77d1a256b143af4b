// EGL surfaceless context creation: display, GL 4.5 core context with debug
// output and reset notification when available, currency on any thread.
#include "platform/gl/EGLContextProvider.h"

#include <epoxy/egl.h>

#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "platform/gl/GLCurrencyCheck.h"
#include "platform/gl/GLFailure.h"

namespace tamborelle::platform {
namespace {

// Makes an OpenGL 4.5 core context that needs no surface and moves it between threads.
// CreateSurfaceless settles on a display, checks its extensions and tries context attributes from
// richest to plainest; a failure throws GLFailure, and the destructor cleans up the half-built
// provider. MakeCurrent saves what the calling thread had current in a per-thread list, and
// ReleaseCurrent takes that entry out and restores it, so the two belong on the same thread. Both
// report to glcheck, so its record follows the real binding.
bool HasExtension(const char* list, const char* name) {
    if (list == nullptr) {
        return false;
    }
    const std::size_t length = std::strlen(name);
    // strstr also finds a name inside a longer one, so a hit counts only as a whole
    // space-separated word: "EGL_KHR_image" is found at the front of "EGL_KHR_image_base", but the
    // next character is '_', and the search goes on behind it.
    for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += length) {
        const bool startOk = p == list || p[-1] == ' ';
        const bool endOk = p[length] == ' ' || p[length] == '\0';
        if (startOk && endOk) {
            return true;
        }
    }
    return false;
}

// eglGetError returns and resets the calling thread's last error, so this must run before any
// other EGL call follows the failed one.
std::string ErrorText(const char* what) {
    return std::string(what) + " failed: " + EGLErrorText(static_cast<unsigned>(eglGetError()));
}

struct EGLErrorWords {
    unsigned code;
    const char* name;
    const char* meaning;
};

constexpr EGLErrorWords kEGLErrors[] = {
    {0x3000, "EGL_SUCCESS", "no error was recorded"},
    {0x3001, "EGL_NOT_INITIALIZED", "no usable driver for the EGL display"},
    {0x3002, "EGL_BAD_ACCESS", "the context is current on another thread"},
    {0x3003, "EGL_BAD_ALLOC", "the driver ran out of memory"},
    {0x3004, "EGL_BAD_ATTRIBUTE", "the driver does not know an attribute asked for"},
    {0x3005, "EGL_BAD_CONFIG", "no suitable framebuffer configuration"},
    {0x3006, "EGL_BAD_CONTEXT", "the context is not valid"},
    {0x3007, "EGL_BAD_CURRENT_SURFACE", "the current surface is no longer valid"},
    {0x3008, "EGL_BAD_DISPLAY", "the display is not an EGL display"},
    {0x3009, "EGL_BAD_MATCH", "the driver cannot make a context of this version and profile"},
    {0x300A, "EGL_BAD_NATIVE_PIXMAP", "the native pixmap is not valid"},
    {0x300B, "EGL_BAD_NATIVE_WINDOW", "the native window is not valid"},
    {0x300C, "EGL_BAD_PARAMETER", "a parameter is not valid"},
    {0x300D, "EGL_BAD_SURFACE", "the surface is not valid"},
    {0x300E, "EGL_CONTEXT_LOST", "the graphics device was lost in a reset or power event"},
};

}  // namespace

std::string EGLErrorText(unsigned code) {
    // Large enough for any 32-bit code: "0x", up to eight digits and the terminator take 11 bytes.
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%04X", code);
    for (const EGLErrorWords& error : kEGLErrors) {
        if (error.code == code) {
            return std::string(error.name) + " (" + error.meaning + "; EGL error " + hex + ")";
        }
    }
    return std::string("an unknown EGL error (EGL error ") + hex + ")";
}

std::unique_ptr<EGLContextProvider> EGLContextProvider::CreateSurfaceless(const EGLContextOptions& options) {
    std::unique_ptr<EGLContextProvider> provider(new EGLContextProvider());

    EGLDisplay display = static_cast<EGLDisplay>(options.shareDisplay);
    if (display == EGL_NO_DISPLAY) {
        // Client extensions belong to no display, so they can be asked for before one exists. The
        // query may return null, which HasExtension treats as not found.
        const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
        if (!HasExtension(clientExtensions, "EGL_MESA_platform_surfaceless")) {
            throw GLFailure(GLFailureCode::ContextUnavailable,
                            "EGL_MESA_platform_surfaceless is not available");
        }
        display = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (display == EGL_NO_DISPLAY) {
            throw GLFailure(GLFailureCode::ContextUnavailable, ErrorText("eglGetPlatformDisplayEXT"));
        }
    }
    // Initialising an initialised display is harmless. Displays are never
    // terminated: termination ends the display for every context on it and
    // unloads the driver, and the process keeps using one display.
    EGLint major = 0;
    EGLint minor = 0;
    if (eglInitialize(display, &major, &minor) != EGL_TRUE) {
        throw GLFailure(GLFailureCode::ContextUnavailable, ErrorText("eglInitialize"));
    }
    provider->display_ = display;

    const char* extensions = eglQueryString(display, EGL_EXTENSIONS);
    // MakeCurrent binds the context with EGL_NO_SURFACE for both surfaces, which needs this
    // extension.
    if (!HasExtension(extensions, "EGL_KHR_surfaceless_context")) {
        throw GLFailure(GLFailureCode::ContextUnavailable, "EGL_KHR_surfaceless_context is not available");
    }
    // The bound API is per-thread state that decides what eglCreateContext makes; the default is
    // OpenGL ES.
    if (eglBindAPI(EGL_OPENGL_API) != EGL_TRUE) {
        throw GLFailure(GLFailureCode::ContextUnavailable, ErrorText("eglBindAPI"));
    }

    // Creating a context without a config is allowed only with EGL_KHR_no_config_context;
    // otherwise a config that can render desktop GL is chosen.
    EGLConfig config = EGL_NO_CONFIG_KHR;
    if (!HasExtension(extensions, "EGL_KHR_no_config_context")) {
        const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
        EGLint count = 0;
        // The call succeeds with a count of 0 when nothing matches, so the count is tested too.
        if (eglChooseConfig(display, configAttributes, &config, 1, &count) != EGL_TRUE || count < 1) {
            throw GLFailure(GLFailureCode::ContextUnavailable, ErrorText("eglChooseConfig"));
        }
    }

    // Ask for the most first and give up the extras one at a time.
    struct Attempt {
        bool debug;
        bool robust;
    };
    std::vector<Attempt> attempts;
    // With both options on, the order is debug and robust, robust only, debug only, plain: debug
    // output is given up before reset notification. An option that is off gives equal attempts,
    // which merely repeat a failed call.
    for (const bool robust : {options.robustness, false}) {
        for (const bool debug : {options.debug, false}) {
            attempts.push_back({debug, robust});
        }
    }
    EGLContext share = static_cast<EGLContext>(options.shareContext);
    EGLContext context = EGL_NO_CONTEXT;
    Attempt used{false, false};
    for (const Attempt& attempt : attempts) {
        std::vector<EGLint> attributes = {
            EGL_CONTEXT_MAJOR_VERSION,       4,
            EGL_CONTEXT_MINOR_VERSION,       5,
            EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT};
        if (attempt.debug) {
            attributes.insert(attributes.end(), {EGL_CONTEXT_OPENGL_DEBUG, EGL_TRUE});
        }
        if (attempt.robust) {
            attributes.insert(attributes.end(),
                              {EGL_CONTEXT_OPENGL_ROBUST_ACCESS, EGL_TRUE,
                               EGL_CONTEXT_OPENGL_RESET_NOTIFICATION_STRATEGY, EGL_LOSE_CONTEXT_ON_RESET});
        }
        // EGL reads pairs until EGL_NONE, so it goes in after the optional ones.
        attributes.push_back(EGL_NONE);
        context = eglCreateContext(display, config, share, attributes.data());
        if (context != EGL_NO_CONTEXT) {
            used = attempt;
            break;
        }
    }
    if (context == EGL_NO_CONTEXT) {
        throw GLFailure(GLFailureCode::Unsupported, ErrorText("eglCreateContext (OpenGL 4.5 core)"));
    }
    provider->context_ = context;
    // This is the version asked for, not one read back from the driver.
    provider->info_.majorVersion = 4;
    provider->info_.minorVersion = 5;
    provider->info_.debug = used.debug;
    provider->info_.robustness = used.robust;
    provider->info_.description = share != EGL_NO_CONTEXT ? "EGL context (shared)" : "EGL surfaceless (Mesa)";
    return provider;
}

EGLContextProvider::~EGLContextProvider() {
    // Null when creation threw before the display was initialised; there is no context to destroy
    // then.
    if (display_ == nullptr) {
        return;
    }
    if (context_ != nullptr) {
        // EGL puts off destroying a context while it is current, so it is unbound first. Only the
        // calling thread's binding can be undone here.
        if (eglGetCurrentContext() == static_cast<EGLContext>(context_)) {
            eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            glcheck::Released(context_);
        }
        eglDestroyContext(display_, static_cast<EGLContext>(context_));
    }
}

namespace {

// What a thread had current before one of the providers' contexts was made
// current on it: given back at the release, so a context the window toolkit
// keeps current on the interface thread (its video frames' converter, say)
// is still current there when the engine's lock lets go.
struct EGLBinding {
    const EGLContextProvider* provider;
    EGLDisplay display;
    EGLSurface draw;
    EGLSurface read;
    EGLContext context;
};

// Currency is per thread, so the list is too and needs no lock. The newest entry is last.
thread_local std::vector<EGLBinding> t_replaced;

}  // namespace

void EGLContextProvider::MakeCurrent() {
    const EGLContext before = eglGetCurrentContext();
    // Runs before eglMakeCurrent so that, with the checks built in, a context held by another
    // thread is reported with both threads named.
    glcheck::BeforeMakeCurrent(context_);
    // Nothing is replaced, so nothing is saved. Calls are not counted: two in a row are undone by
    // one ReleaseCurrent.
    if (before == static_cast<EGLContext>(context_)) {
        return;
    }
    const EGLBinding replaced{this, eglGetCurrentDisplay(), eglGetCurrentSurface(EGL_DRAW),
                              eglGetCurrentSurface(EGL_READ), before};
    if (eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, static_cast<EGLContext>(context_)) !=
        EGL_TRUE) {
        throw GLFailure(GLFailureCode::ContextUnavailable, ErrorText("eglMakeCurrent"));
    }
    // Saved only after the switch succeeded, so a throw above leaves no entry behind.
    t_replaced.push_back(replaced);
    glcheck::MadeCurrent(context_);
}

void EGLContextProvider::ReleaseCurrent() noexcept {
    // Without a saved entry this stays at no context, and the code below simply unbinds.
    EGLBinding replaced{this, EGL_NO_DISPLAY, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT};
    for (auto it = t_replaced.rbegin(); it != t_replaced.rend(); ++it) {
        if (it->provider == this) {
            replaced = *it;
            // A reverse iterator's base() lies one element further on, hence the std::next: for
            // the last of three entries, it.base() is end() and std::next(it).base() is index 2.
            t_replaced.erase(std::next(it).base());
            break;
        }
    }
    // The entry is already gone by now, but a context that something else has since made current
    // is left alone.
    if (!IsCurrentOnThisThread()) {
        return;
    }
    // A failed eglMakeCurrent leaves the old binding in place, so if the saved context cannot be
    // restored, ours is still unbound explicitly.
    if (replaced.context == EGL_NO_CONTEXT ||
        eglMakeCurrent(replaced.display, replaced.draw, replaced.read, replaced.context) != EGL_TRUE) {
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }
    glcheck::Released(context_);
}

const void* EGLContextProvider::CurrentHere() const noexcept {
    return eglGetCurrentContext();
}

bool EGLContextProvider::IsCurrentOnThisThread() const noexcept {
    // Without the null test, a provider with no context would count as current on a thread that
    // has none.
    return context_ != nullptr && eglGetCurrentContext() == static_cast<EGLContext>(context_);
}

const char* EGLContextProvider::DisplayExtensions() const noexcept {
    return display_ != nullptr ? eglQueryString(display_, EGL_EXTENSIONS) : "";
}

}  // namespace tamborelle::platform
