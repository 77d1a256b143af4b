// Keeps the GL work of the process's contexts apart where the driver needs
// it. Mesa's software rasterizer (llvmpipe, 22.3), mapping a resource for one
// context, asks every context on the screen whether its queued scenes still
// use the resource and walks their lists without the lock of the thread that
// owns them; when that thread starts a new scene at the same moment it frees
// the lists being walked (a crash in swrast_dri.so, in the walk of a scene's
// resource references). The engine's context holds the gate from the
// outermost context lock to the last unlock (GLContextMutex), the window
// toolkit's render thread while it submits and presents a frame
// (QtCanvasItem). With any other driver the gate stays open and entering it
// takes nothing.
#pragma once

#include <string_view>

namespace tamborelle::platform {

class GLDriverGate {
  public:
    // The renderer string of a device's context (GL_RENDERER): the gate closes
    // for the software rasterizer. Set by each device as it starts.
    static void ConfigureFor(std::string_view renderer) noexcept;
    static bool Closed() noexcept;

    // Takes the gate when it is closed (recursive on one thread) and says
    // whether it did: only then is Leave called.
    [[nodiscard]] static bool Enter();
    static void Leave() noexcept;
};

}  // namespace tamborelle::platform
