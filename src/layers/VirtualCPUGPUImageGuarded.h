// The guard of the refusing image operations, shared by the source files that hold
// them: the image mutex for the whole run, at most 0.4 s of waiting for a busy image,
// then the busy text and no effect.
#pragma once

#include <string>

#include "layers/VirtualCPUGPUImage.h"

namespace tamborelle {

template <typename Work>
bool VirtualCPUGPUImage::Guarded(const char* name, Work&& work) {
    std::unique_lock lock(m_mutex);
    if (m_verbose) {
        Print(("VirtualCPUGPUImage::" + std::string(name) + " \n").c_str());
    }
    InternalSpinTilNotBusy(kBusyWaitSeconds, lock);
    if (IsBusy()) {
        if (m_verbose) {
            Print(("VirtualCPUGPUImage::" + std::string(name) + " did not execute due to IsBusy == true\n")
                      .c_str());
        }
        return false;
    }
    return work();
}

}  // namespace tamborelle
