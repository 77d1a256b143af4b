// The start of every frame the engine draws: nothing without a back buffer;
// white before the first shader group is loaded; dark red (and the next frame
// wanted) until the compositing shaders are loaded, which it starts loading
// on a full launch (not on one that only takes a share);
// otherwise the back buffer cleared to the canvas colour with its viewport and
// the default vertex constants bound anew (a resize clears the device state).
#pragma once

#include "core/color/TRGBColor.h"

namespace tamborelle {

class GPUResources;

inline constexpr float kLoadingFrameColor[3] = {0.5411f, 0.07f, 0.07f};

// True when the frame is ready for the page; otherwise drawAgain tells
// whether the next frame is wanted at once.
bool BeginFrame(GPUResources& hub, const TRGBColor& background, bool& drawAgain);

}  // namespace tamborelle
