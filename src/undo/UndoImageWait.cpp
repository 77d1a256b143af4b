/*
 * Turns a wait given in seconds into a fixed deadline on the image mutex's own clock and leaves
 * the waiting to the image, with a null image counting as idle.
 */
#include "undo/UndoImageWait.h"

#include <chrono>

#include "layers/VirtualCPUGPUImage.h"

namespace tamborelle {

bool WaitForImageIdle(const std::shared_ptr<VirtualCPUGPUImage>& image, double seconds) {
    if (!image) {
        return true;
    }
    const auto deadline = ImageMutex::Clock::now() + std::chrono::duration_cast<ImageMutex::Clock::duration>(
                                                         std::chrono::duration<double>(seconds));
    return image->WaitUntilIdle(deadline);
}

}  // namespace tamborelle
