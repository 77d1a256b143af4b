// The write step that a layer's or mask's save hands to the page's save pass.
#pragma once

#include <cstdint>
#include <memory>

#include "layers/CoroutineContextBase.h"

namespace tamborelle {

class VirtualCPUGPUImage;

class WriteRawImageAsyncContext final : public CoroutineContextBase {
  public:
    WriteRawImageAsyncContext(std::shared_ptr<VirtualCPUGPUImage> target, std::int64_t modificationCount,
                              bool writeInPlace)
        : image(std::move(target)), count(modificationCount), inPlace(writeInPlace) {}
    platform::Task<void> Run() override;

  private:
    std::shared_ptr<VirtualCPUGPUImage> image;
    std::int64_t count;
    bool inPlace;
};

}  // namespace tamborelle
