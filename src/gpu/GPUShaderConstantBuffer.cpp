// Making constant buffers.
#include "gpu/GPUShaderConstantBuffer.h"

namespace tamborelle {

// Builds constant buffers in two steps, layout first and then the GPU buffer, on top of an empty
// object from Make.
std::shared_ptr<GPUShaderConstantBuffer> GPUShaderConstantBuffer::Make() {
    return std::shared_ptr<GPUShaderConstantBuffer>(new GPUShaderConstantBuffer());
}

std::shared_ptr<GPUShaderConstantBuffer> GPUShaderConstantBuffer::Create(std::int32_t size,
                                                                         const GPUDevice& device) {
    std::shared_ptr<GPUShaderConstantBuffer> buffer = Make();
    // The layout must be set first, because CreateBuffer is given no size. False makes the buffer
    // dynamic, so it can start without data.
    buffer->SetLayout(size, false);
    buffer->CreateBuffer(device, nullptr);
    return buffer;
}

std::shared_ptr<GPUShaderConstantBuffer> GPUShaderConstantBuffer::CreateImmutable(std::int32_t size,
                                                                                  const void* data,
                                                                                  const GPUDevice& device) {
    std::shared_ptr<GPUShaderConstantBuffer> buffer = Make();
    buffer->SetLayout(size, true);
    // The contents are given only here, so data must point to at least size readable bytes.
    buffer->CreateBuffer(device, data);
    return buffer;
}

}  // namespace tamborelle
