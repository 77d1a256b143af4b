// The interface through which layers, the layer stack, the undo system and the
// compositor hold a page raster surface, whatever copy currently has its pixels.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "core/geometry/DoublePoint.h"
#include "core/geometry/DoubleRect.h"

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
    // Draws of the current pixels into the bound render target; false, with
    // nothing drawn, when they are not on the GPU.
    virtual bool DrawWholeToRect(const DoubleRect& destination, const std::array<double, 2>& targetSize,
                                 const std::shared_ptr<GPUContext>& context, bool dimmed, bool filter) = 0;
    virtual bool DrawToRect(const DoubleRect& source, const DoubleRect& destination,
                            const std::array<double, 2>& targetSize,
                            const std::shared_ptr<GPUContext>& context, bool dimmed, bool filter) = 0;
    virtual bool DrawPerspective(const DoublePoint& sourceTopLeft, const DoublePoint& sourceBottomRight,
                                 const DoubleQuad& destination, const std::array<double, 2>& targetSize,
                                 const std::shared_ptr<GPUContext>& context, bool filter) = 0;
    virtual bool DrawWholeToRectBlended(const DoubleRect& destination,
                                        const std::array<double, 2>& targetSize,
                                        const std::shared_ptr<GPUContext>& context, bool dimmed,
                                        bool filter) = 0;
    virtual bool DrawToRectBlended(const DoubleRect& source, const DoubleRect& destination,
                                   const std::array<double, 2>& targetSize,
                                   const std::shared_ptr<GPUContext>& context, bool dimmed, bool filter) = 0;
    virtual bool DrawPerspectiveBlended(const DoublePoint& sourceTopLeft,
                                        const DoublePoint& sourceBottomRight, const DoubleQuad& destination,
                                        const std::array<double, 2>& targetSize,
                                        const std::shared_ptr<GPUContext>& context, bool dimmed,
                                        bool filter) = 0;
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
