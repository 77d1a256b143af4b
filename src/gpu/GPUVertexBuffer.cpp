// Making and writing quad vertex buffers.
#include "gpu/GPUVertexBuffer.h"

namespace tamborelle {

namespace {

// Strip order: top-left, top-right, bottom-left, bottom-right. Clip-space y points up while v runs
// down, so y = 1 goes with v = 0.
constexpr std::array<QuadVertex, 4> kUnitQuad{{
    {-1.0f, 1.0f, 0.5f, 1.0f, 0.0f, 0.0f},
    {1.0f, 1.0f, 0.5f, 1.0f, 1.0f, 0.0f},
    {-1.0f, -1.0f, 0.5f, 1.0f, 0.0f, 1.0f},
    {1.0f, -1.0f, 0.5f, 1.0f, 1.0f, 1.0f},
}};

// The same square with homogeneous texture coordinates (u, v, 0.5, 1).
constexpr std::array<PerspectiveQuadVertex, 4> kPerspectiveQuad{{
    {-1.0f, 1.0f, 0.5f, 1.0f, 0.0f, 0.0f, 0.5f, 1.0f},
    {1.0f, 1.0f, 0.5f, 1.0f, 1.0f, 0.0f, 0.5f, 1.0f},
    {-1.0f, -1.0f, 0.5f, 1.0f, 0.0f, 1.0f, 0.5f, 1.0f},
    {1.0f, -1.0f, 0.5f, 1.0f, 1.0f, 1.0f, 0.5f, 1.0f},
}};

}  // namespace

std::shared_ptr<GPUVertexBuffer> GPUVertexBuffer::Make() {
    return std::shared_ptr<GPUVertexBuffer>(new GPUVertexBuffer());
}

// Has to run before CreateBuffer, as the constructor starts the object with the constant-buffer
// kind and no size. The byte size is stride times count: 24 * 4 = 96 for an affine quad, 32 * 4 =
// 128 for a perspective one.
void GPUVertexBuffer::Describe(std::uint32_t stride, std::uint32_t count, bool list, bool immutable) {
    SetKind(GPUBufferKind::Vertex);
    stride_ = stride;
    vertexCount_ = count;
    triangleList_ = list ? 1 : 0;
    SetLayout(static_cast<std::int32_t>(stride * count), immutable);
}

std::shared_ptr<GPUVertexBuffer> GPUVertexBuffer::MakeUnitQuad(const GPUDevice& device, bool immutable) {
    std::shared_ptr<GPUVertexBuffer> buffer = Make();
    buffer->Describe(sizeof(QuadVertex), 4, false, immutable);
    buffer->CreateBuffer(device, kUnitQuad.data());
    return buffer;
}

std::shared_ptr<GPUVertexBuffer> GPUVertexBuffer::MakePerspectiveQuad(const GPUDevice& device) {
    std::shared_ptr<GPUVertexBuffer> buffer = Make();
    buffer->Describe(sizeof(PerspectiveQuadVertex), 4, false, false);
    buffer->CreateBuffer(device, kPerspectiveQuad.data());
    return buffer;
}

std::shared_ptr<GPUVertexBuffer> GPUVertexBuffer::MakeTriangleList(const GPUDevice& device,
                                                                   std::span<const QuadVertex> vertices) {
    std::shared_ptr<GPUVertexBuffer> buffer = Make();
    // The vertex count comes from the span, and the vertices are supplied at creation because an
    // immutable buffer cannot be written later.
    buffer->Describe(sizeof(QuadVertex), static_cast<std::uint32_t>(vertices.size()), true, true);
    buffer->CreateBuffer(device, vertices.data());
    return buffer;
}

std::shared_ptr<GPUVertexBuffer> GPUVertexBuffer::MakeDynamicTriangleList(const GPUDevice& device,
                                                                          std::uint32_t count) {
    std::shared_ptr<GPUVertexBuffer> buffer = Make();
    buffer->Describe(sizeof(QuadVertex), count, true, false);
    // No initial data is given, so the contents must be written before the first draw.
    buffer->CreateBuffer(device, nullptr);
    return buffer;
}

// A filled slot must hold a writable buffer made for four affine vertices, as its stride and size
// are not checked; the whole 96 bytes are rewritten. An immutable unit quad does not belong in
// such a slot.
void GPUVertexBuffer::WriteQuad(std::shared_ptr<GPUVertexBuffer>& slot,
                                const std::array<QuadVertex, 4>& vertices, const GPUDevice& device,
                                GPUContext& context) {
    if (slot) {
        slot->SetContents(vertices.data(), sizeof vertices, context);
        return;
    }
    std::shared_ptr<GPUVertexBuffer> buffer = Make();
    buffer->Describe(sizeof(QuadVertex), 4, false, false);
    buffer->CreateBuffer(device, vertices.data());
    // The slot is set last, so if creating the buffer throws, it stays empty and the next call
    // starts afresh.
    slot = std::move(buffer);
}

}  // namespace tamborelle
