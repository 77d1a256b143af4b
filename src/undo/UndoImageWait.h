// The one wait of undo, redo and the captures for an image that is loading,
// saving or transferring, with no image lock held.
#pragma once

#include <chrono>
#include <memory>

namespace tamborelle {

class VirtualCPUGPUImage;

// True once the image is idle (or absent); false when it is still busy at seconds.
bool WaitForImageIdle(const std::shared_ptr<VirtualCPUGPUImage>& image, double seconds);

}  // namespace tamborelle
