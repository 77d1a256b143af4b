// The interface through which layers, the layer stack, the undo system and the
// compositor hold a page raster surface, whatever copy currently has its pixels.
#pragma once

#include <memory>
#include <vector>

namespace tamborelle {

class CoroutineContextBase;
class GPUContext;
class VirtualCPUGPUImage;
namespace platform {
class GLTexture;
}

class VirtualImage : public std::enable_shared_from_this<VirtualImage> {
  public:
    virtual ~VirtualImage() = default;
    virtual bool IsResidentOnGPU() const = 0;
    virtual bool IsResidentOnCPU() const = 0;
    virtual void MakeResidentOnGPUAsync(const std::shared_ptr<GPUContext>& context) = 0;
    virtual bool HandleGPUDeviceLost() = 0;
    virtual void ScheduleBackingstoreSave(std::vector<std::shared_ptr<CoroutineContextBase>>& contexts,
                                          std::vector<std::shared_ptr<VirtualCPUGPUImage>>& deferred,
                                          const std::shared_ptr<GPUContext>& context, bool fresh,
                                          bool inPlace) = 0;
    // The GPU copy for sampling when it holds the current pixels; null here.
    virtual std::shared_ptr<platform::GLTexture> GetShaderResourceView() const { return nullptr; }

  protected:
    VirtualImage() = default;
};

}  // namespace tamborelle
