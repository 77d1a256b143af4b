// Making constant buffers.
#include "gpu/GPUShaderConstantBuffer.h"

namespace tamborelle {

std::shared_ptr<GPUShaderConstantBuffer> GPUShaderConstantBuffer::Make() {
    return std::shared_ptr<GPUShaderConstantBuffer>(new GPUShaderConstantBuffer());
}

std::shared_ptr<GPUShaderConstantBuffer> GPUShaderConstantBuffer::Create(std::int32_t size, const GPUResources& hub) {
    std::shared_ptr<GPUShaderConstantBuffer> buffer = Make();
    buffer->SetLayout(size, false);
    buffer->CreateBuffer(hub, nullptr);
    return buffer;
}

std::shared_ptr<GPUShaderConstantBuffer> GPUShaderConstantBuffer::CreateImmutable(std::int32_t size, const void* data,
                                                                                  const GPUResources& hub) {
    std::shared_ptr<GPUShaderConstantBuffer> buffer = Make();
    buffer->SetLayout(size, true);
    buffer->CreateBuffer(hub, data);
    return buffer;
}

}  // namespace tamborelle
