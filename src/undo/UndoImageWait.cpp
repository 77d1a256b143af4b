#include "undo/UndoImageWait.h"

#include <thread>

#include "layers/VirtualCPUGPUImage.h"

namespace tamborelle {

bool WaitForImageIdle(const std::shared_ptr<VirtualCPUGPUImage>& image, double seconds) {
    if (!image) {
        return true;
    }
    // The image's state changes come from its own loads, saves and transfers,
    // none of which signals; a short sleep between looks is the wait until it does.
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (image->IsBusy()) {
        if (std::chrono::steady_clock::now() >= end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace tamborelle
