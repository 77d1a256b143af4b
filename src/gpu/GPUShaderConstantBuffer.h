// A shader constant buffer (uniform block): dynamic and rewritten before use, or
// immutable with its contents given once.
#pragma once

#include <cstdint>
#include <memory>

#include "gpu/GPUBaseBuffer.h"

namespace tamborelle {

class GPUShaderConstantBuffer final : public GPUBaseBuffer {
  public:
    // Empty: no GPU buffer, length 0.
    static std::shared_ptr<GPUShaderConstantBuffer> Make();
    // A dynamic buffer of size bytes, written by the CPU.
    static std::shared_ptr<GPUShaderConstantBuffer> Create(std::int32_t size, const GPUDevice& device);
    // An immutable buffer holding size bytes of data.
    static std::shared_ptr<GPUShaderConstantBuffer> CreateImmutable(std::int32_t size, const void* data,
                                                                    const GPUDevice& device);

  private:
    GPUShaderConstantBuffer() : GPUBaseBuffer(GPUBufferKind::Constant) {}
};

}  // namespace tamborelle
