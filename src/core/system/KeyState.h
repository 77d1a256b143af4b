// Whether the space key is held (hold space to pan with any tool). The
// application shell reports presses and releases; the state is answered only
// on the interface thread, which is the only thread that has a window.
#pragma once

namespace tamborelle {

// True while the space key is down, asked on the interface thread; false on
// every other thread.
bool IsSpaceKeyDown();

// Called by the shell's key handling on each press and release of space.
void SetSpaceKeyDown(bool down);

}  // namespace tamborelle
