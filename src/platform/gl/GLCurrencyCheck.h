// Checks that GL contexts are used as GL requires, in builds with
// TAMBORELLE_LOCK_CHECKS (debug and every test build): a context is current
// on one thread at a time, and GL is called only on a thread with a context
// current, the engine's own calls with the engine's context. A broken rule
// aborts with a message that names the threads involved, then the frames of
// the thread that broke it. Without the checks every call is empty.
#pragma once

namespace tamborelle::platform::glcheck {

#if defined(TAMBORELLE_LOCK_CHECKS)

// Before `context` is made current on this thread.
void BeforeMakeCurrent(const void* context);
// `context` is now current on this thread.
void MadeCurrent(const void* context);
// `context` is no longer current on this thread.
void Released(const void* context) noexcept;
// Before GL calls on this thread that use `context`'s objects: it must be
// current here and `currentHere` (what the thread has current) must be it.
void RequireCurrent(const void* context, const void* currentHere, const char* where);
// Before GL calls on whatever context the caller made current (the toolkit's
// render thread, which shares the engine's textures).
void RequireSomeContextCurrent(const char* where);

#else

inline void BeforeMakeCurrent(const void*) {}
inline void MadeCurrent(const void*) {}
inline void Released(const void*) noexcept {}
inline void RequireCurrent(const void*, const void*, const char*) {}
inline void RequireSomeContextCurrent(const char*) {}

#endif

}  // namespace tamborelle::platform::glcheck
