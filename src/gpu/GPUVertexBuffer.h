// Vertex buffers of quad and triangle vertices, and the two vertex layouts every quad
// draw uses.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "gpu/GPUBaseBuffer.h"

namespace tamborelle {

// The affine layout: clip-space position, then texture coordinates 0 to 1.
struct QuadVertex {
    float x, y, z, w;
    float u, v;
};
static_assert(sizeof(QuadVertex) == 24);

// The perspective layout: clip-space position, then homogeneous texture coordinates.
struct PerspectiveQuadVertex {
    float x, y, z, w;
    float s, t, r, q;
};
static_assert(sizeof(PerspectiveQuadVertex) == 32);

class GPUVertexBuffer final : public GPUBaseBuffer {
  public:
    // Empty, with no GPU buffer.
    static std::shared_ptr<GPUVertexBuffer> Make();
    // Four vertices as a strip over the whole viewport, immutable or CPU-writable.
    static std::shared_ptr<GPUVertexBuffer> MakeUnitQuad(const GPUDevice& device, bool immutable);
    // Four CPU-writable perspective vertices drawn as a strip.
    static std::shared_ptr<GPUVertexBuffer> MakePerspectiveQuad(const GPUDevice& device);
    // An immutable triangle list.
    static std::shared_ptr<GPUVertexBuffer> MakeTriangleList(const GPUDevice& device,
                                                             std::span<const QuadVertex> vertices);
    // A CPU-writable triangle list of room for count vertices (each write
    // fills all of them; a draw takes the first few).
    static std::shared_ptr<GPUVertexBuffer> MakeDynamicTriangleList(const GPUDevice& device,
                                                                    std::uint32_t count);
    // Writes four vertices into the slot's buffer, creating a dynamic strip buffer
    // with them when the slot is empty.
    static void WriteQuad(std::shared_ptr<GPUVertexBuffer>& slot, const std::array<QuadVertex, 4>& vertices,
                          const GPUDevice& device, GPUContext& context);

    std::uint32_t Stride() const noexcept { return stride_; }
    std::uint32_t VertexCount() const noexcept { return vertexCount_; }
    bool IsTriangleList() const noexcept { return triangleList_ != 0; }

  private:
    GPUVertexBuffer() : GPUBaseBuffer(GPUBufferKind::Constant) {}
    void Describe(std::uint32_t stride, std::uint32_t count, bool list, bool immutable);

    std::uint32_t stride_ = 0;
    std::uint32_t vertexCount_ = 0;
    std::int32_t triangleList_ = 0;
};

}  // namespace tamborelle
