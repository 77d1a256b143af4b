// Painting straight on the immediate context: the target is bound for the focus's
// life, and each publish renders and presents a frame on the painting thread.
#pragma once

#include <memory>

#include "gpu/BrushTipGPUSink.h"
#include "platform/gl/GLDescriptors.h"

namespace tamborelle::platform {
class GLBuffer;
class GLTexture;
}  // namespace tamborelle::platform

namespace tamborelle {

class GPUResources;
class GPUTexture2D;

class RTVFocus final : public BrushTipGPUSink {
  public:
    // The caller holds the GPU mutex for the focus's life.
    RTVFocus(std::shared_ptr<GPUTexture2D> target, std::shared_ptr<GPUResources> hub,
             std::shared_ptr<GPUPaintPage> page, PaintFocusState& state);
    ~RTVFocus() override;
    RTVFocus(const RTVFocus&) = delete;
    RTVFocus& operator=(const RTVFocus&) = delete;

    void Flush(const DoubleRect& dirty) override;

  private:
    void BindTarget();
    void RestoreSaved();

    std::shared_ptr<GPUPaintPage> page_;
    PaintFocusState& state_;
    std::shared_ptr<GPUResources> hub_;
    std::shared_ptr<GPUTexture2D> target_;
    std::shared_ptr<platform::GLBuffer> savedVertexConstants_;
    std::shared_ptr<platform::GLTexture> savedTarget_;
    platform::GLViewport savedViewport_;
};

}  // namespace tamborelle
