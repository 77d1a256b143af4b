// The save step that an image's save planning hands to the page's save pass.
// An action that is dropped without running returns the image's save states.
#pragma once

#include <memory>

#include "layers/CoroutineContextBase.h"

namespace tamborelle {

class GPUContext;
class VirtualCPUGPUImage;

class InnerSaveToFileAsyncContext final : public CoroutineContextBase {
  public:
    InnerSaveToFileAsyncContext(std::shared_ptr<VirtualCPUGPUImage> target,
                                std::shared_ptr<GPUContext> gpuContext, bool cpuAlreadyReady, bool blankFill,
                                bool writeInPlace);
    ~InnerSaveToFileAsyncContext() override;
    platform::Task<void> Run() override;

  private:
    std::shared_ptr<VirtualCPUGPUImage> image;
    std::shared_ptr<GPUContext> context;
    bool cpuReady;
    bool blankFillOnly = true;
    bool inPlace;
    bool ran_ = false;
};

}  // namespace tamborelle
