// Which thread each GL context is current on, for the currency checks.
#include "platform/gl/GLCurrencyCheck.h"

#if defined(TAMBORELLE_LOCK_CHECKS)

#include <epoxy/egl.h>
#include <pthread.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <mutex>
#include <string>

#include "platform/threading/CheckAbort.h"

namespace tamborelle::platform::glcheck {
namespace {

// Keeps a process-wide map from each context to the thread it was made current on, and aborts with
// the threads named when a rule is broken. The caller runs BeforeMakeCurrent, switches the
// context, then calls MadeCurrent, and calls Released after unbinding; the map is only as true as
// that order. RequireCurrent compares handles and reads the map only to word its message.
struct ThreadName {
    pid_t tid = 0;
    std::string name;
};

ThreadName ThisThread() {
    ThreadName thread;
    thread.tid = gettid();
    // Linux limits thread names to 16 bytes with the terminator, so 32 is enough. If the query
    // fails, the name stays empty.
    char name[32] = {};
    if (pthread_getname_np(pthread_self(), name, sizeof name) == 0) {
        thread.name = name;
    }
    return thread;
}

std::string Describe(const ThreadName& thread) {
    return "thread " + std::to_string(thread.tid) + " \"" + thread.name + "\"";
}

std::string Handle(const void* context) {
    char text[32];
    std::snprintf(text, sizeof text, "%p", context);
    return text;
}

// The thread each context made current through the checks is current on.
std::mutex& RegistryMutex() {
    // A function-local static is built on first use, and thread-safely, so the checks do not
    // depend on static initialisation order.
    static std::mutex mutex;
    return mutex;
}

std::map<const void*, ThreadName>& Registry() {
    static std::map<const void*, ThreadName> registry;
    return registry;
}

[[noreturn]] void Fail(const std::string& message) {
    lockcheck::AbortWithFrames("GL context violation", message);
}

}  // namespace

void BeforeMakeCurrent(const void* context) {
    const ThreadName here = ThisThread();
    bool elsewhere = false;
    ThreadName holder;
    {
        std::lock_guard lock(RegistryMutex());
        const auto found = Registry().find(context);
        // An entry for this same thread is no violation; MadeCurrent just overwrites it.
        if (found != Registry().end() && found->second.tid != here.tid) {
            elsewhere = true;
            // Copied out so that the message is built and the abort runs after the lock is
            // released.
            holder = found->second;
        }
    }
    if (elsewhere) {
        Fail("GL context " + Handle(context) + " is made current on " + Describe(here) +
             " while it is current on " + Describe(holder) +
             "; a context is current on one thread at a time");
    }
}

void MadeCurrent(const void* context) {
    std::lock_guard lock(RegistryMutex());
    Registry()[context] = ThisThread();
}

void Released(const void* context) noexcept {
    // Locking a mutex can throw, and an exception leaving a noexcept function would end the
    // program.
    try {
        std::lock_guard lock(RegistryMutex());
        Registry().erase(context);
    } catch (...) {
        // A failed lock leaves the entry; the next make-current here replaces it.
    }
}

void RequireCurrent(const void* context, const void* currentHere, const char* where) {
    if (currentHere == context) {
        return;
    }
    const ThreadName here = ThisThread();
    // Kept when the map has no entry for the context.
    std::string holder = "no thread";
    {
        std::lock_guard lock(RegistryMutex());
        const auto found = Registry().find(context);
        if (found != Registry().end()) {
            holder = Describe(found->second);
        }
    }
    Fail(std::string(where) + " calls GL on " + Describe(here) + ", where " +
         (currentHere == nullptr ? std::string("no GL context is current")
                                 : "another GL context (" + Handle(currentHere) + ") is current") +
         "; GL context " + Handle(context) + " is current on " + holder);
}

void RequireSomeContextCurrent(const char* where) {
    // Asks EGL rather than the map, since a context made current without these calls has no entry
    // there.
    if (eglGetCurrentContext() != EGL_NO_CONTEXT) {
        return;
    }
    Fail(std::string(where) + " calls GL on " + Describe(ThisThread()) + ", where no GL context is current");
}

}  // namespace tamborelle::platform::glcheck

#endif
