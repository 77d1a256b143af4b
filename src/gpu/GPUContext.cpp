// The context wrapper's state operations and the two scope guards.
#include "gpu/GPUContext.h"

#include <array>
#include <cmath>
#include <vector>

#include "gpu/GPUDevice.h"
#include "gpu/GPUVertexBuffer.h"
#include "gpu/GPUVertexShader.h"

namespace tamborelle {

using platform::GLPrimitiveTopology;
using platform::GLTexture;
using platform::GLViewport;

// Forwards shared drawing state to a device context and offers two guards that put state back at
// the end of a scope. Targets, vertex buffers, samplers and scissor rectangles go straight to the
// device context, while the blend and rasterizer operations first lock the weakly held device to
// fetch its state objects. Make is the way in, because the constructor is private and
// shared_from_this needs a shared owner. The guards read the bound state when constructed and
// write it back when destroyed, so nested ones must end in reverse order, as local variables do.
std::shared_ptr<GPUContext> GPUContext::Make(const std::shared_ptr<const GPUDevice>& device,
                                             std::shared_ptr<platform::GLDeviceContext> deviceContext) {
    return std::shared_ptr<GPUContext>(new GPUContext(device, std::move(deviceContext)));
}

// The device is kept weakly because it holds its immediate and deferred contexts by shared
// pointer; a strong pointer back would form a cycle and keep both alive. The device context must
// not be null, since the other methods dereference it unchecked.
GPUContext::GPUContext(const std::shared_ptr<const GPUDevice>& device,
                       std::shared_ptr<platform::GLDeviceContext> deviceContext)
    : deviceContext_(std::move(deviceContext)), device_(device) {}

// The viewport is replaced on each bind, so a caller can draw into part of a larger texture: 600
// by 400 on a 1024 by 1024 target maps drawing to a 600 by 400 area at the origin.
void GPUContext::SetRenderTarget(const std::shared_ptr<GLTexture>& target, int width, int height) {
    deviceContext_->SetRenderTarget(target);
    deviceContext_->SetViewport(
        GLViewport{0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height), 0.0f, 1.0f});
}

void GPUContext::SetRenderTargetAndClear(const std::shared_ptr<GLTexture>& target, int width, int height,
                                         const TARGBColor& color) {
    SetRenderTarget(target, width, height);
    // The components are picked by name and passed with alpha last, so the field order of
    // TARGBColor does not matter here.
    deviceContext_->ClearRenderTarget(target, {color.red, color.green, color.blue, color.alpha});
}

// The first texture must not be null, because its size is read for the viewport. The second one's
// size is not looked at.
void GPUContext::SetTwoRenderTargets(const std::shared_ptr<GLTexture>& first,
                                     const std::shared_ptr<GLTexture>& second) {
    const std::array<std::shared_ptr<GLTexture>, 2> targets{first, second};
    deviceContext_->SetRenderTargets(targets);
    deviceContext_->SetViewport(GLViewport{0.0f, 0.0f, static_cast<float>(first->Width()),
                                           static_cast<float>(first->Height()), 0.0f, 1.0f});
}

// Binds three null targets, which covers both slots that SetTwoRenderTargets fills. The viewport
// stays as it was.
void GPUContext::UnbindRenderTargets() {
    const std::array<std::shared_ptr<GLTexture>, 3> none{};
    deviceContext_->SetRenderTargets(none);
}

void GPUContext::SetVertexBuffer(const GPUVertexBuffer& buffer) {
    // The topology follows the buffer's own layout, so binding a buffer also decides how its
    // vertices form triangles.
    deviceContext_->SetPrimitiveTopology(buffer.IsTriangleList() ? GLPrimitiveTopology::TriangleList
                                                                 : GLPrimitiveTopology::TriangleStrip);
    deviceContext_->SetVertexBuffer(0, buffer.GetBuffer(), buffer.Stride(), 0);
}

// Binds only the vertex side; the target, pixel shader and blend state must be in place before the
// call. Despite the name, a triangle-list buffer is drawn as a list, because SetVertexBuffer
// chooses the topology.
void GPUContext::DrawStrip(const GPUVertexShader& shader, const GPUVertexBuffer& buffer,
                           std::uint32_t vertexCount) {
    deviceContext_->SetInputLayout(shader.GetInputLayout());
    deviceContext_->SetVertexShader(shader.GetShader());
    SetVertexBuffer(buffer);
    deviceContext_->Draw(vertexCount, 0);
    deviceContext_->SetVertexShader(nullptr);
    // Needed after a triangle-list buffer, which would otherwise leave the list topology for the
    // next draw.
    deviceContext_->SetPrimitiveTopology(GLPrimitiveTopology::TriangleStrip);
    deviceContext_->SetVertexBuffer(0, nullptr, 0, 0);
}

void GPUContext::ClearPixelShaderSamplers(std::uint32_t count) {
    // A vector of null samplers unbinds the slots from 0 up. The count is capped at the number of
    // slots, so a larger request clears them all without running past the end.
    const std::vector<std::shared_ptr<platform::GLSamplerState>> none(
        std::min(count, platform::kGLSamplerSlots));
    deviceContext_->SetPixelShaderSamplers(0, none);
}

void GPUContext::SetPremultipliedAlphaBlending() {
    // The lock keeps the device alive until the call ends, even if its owner lets go meanwhile.
    if (const std::shared_ptr<const GPUDevice> device = device_.lock()) {
        deviceContext_->SetBlendState(device->PremultipliedOverBlendState(), {1.0f, 1.0f, 1.0f, 1.0f},
                                      0xFFFFFFFFu);
    }
}

void GPUContext::UseScissorRasterizerState() {
    if (const std::shared_ptr<const GPUDevice> device = device_.lock()) {
        deviceContext_->SetRasterizerState(device->ScissorRasterizerState());
    }
}

// Binds the device's own default state, not whatever was bound earlier; SavedRasterizerState does
// the latter.
void GPUContext::UseDefaultRasterizerState() {
    if (const std::shared_ptr<const GPUDevice> device = device_.lock()) {
        deviceContext_->SetRasterizerState(device->DefaultRasterizerState());
    }
}

// Truncation can shave a fractional right or bottom edge: 10.2 to 99.9 becomes 10 to 99. The
// truncated coordinates must fit in 32 bits, as converting a larger double is undefined.
void GPUContext::SetScissorRect(const DoubleRect& rect) {
    const std::array<platform::GLRect, 1> rects{platform::GLRect{
        static_cast<std::int32_t>(std::trunc(rect.left)), static_cast<std::int32_t>(std::trunc(rect.top)),
        static_cast<std::int32_t>(std::trunc(rect.right)),
        static_cast<std::int32_t>(std::trunc(rect.bottom))}};
    deviceContext_->SetScissorRects(rects);
}

// The shared pointers keep the saved target and buffer alive during the scope. Only slot 0 is
// recorded, so a second target is not put back. The context is held by reference and must outlive
// the guard.
RenderTargetStateSaver::RenderTargetStateSaver(GPUContext& context)
    : context_(context),
      vertexConstants_(context.GetDeviceContext().GetVertexShaderConstantBuffer(0)),
      renderTarget_(context.GetDeviceContext().GetRenderTarget(0)),
      viewport_(context.GetDeviceContext().GetViewport(0)),
      hadViewport_(context.GetDeviceContext().GetViewportCount() > 0) {}

RenderTargetStateSaver::~RenderTargetStateSaver() {
    platform::GLDeviceContext& deviceContext = context_.GetDeviceContext();
    deviceContext.SetRenderTarget(renderTarget_);
    deviceContext.SetVertexShaderConstantBuffer(0, vertexConstants_);
    if (hadViewport_) {
        deviceContext.SetViewport(viewport_);
    } else {
        // With no viewport bound at the start, an empty list brings back that state instead of
        // binding the unused saved value.
        deviceContext.SetViewports({});
    }
}

SavedRasterizerState::SavedRasterizerState(GPUContext* context)
    : saved_(context != nullptr ? context->GetDeviceContext().GetRasterizerState() : nullptr),
      context_(context) {}

SavedRasterizerState::~SavedRasterizerState() {
    // Tests the context and not the saved state, because a null saved state is a valid one that
    // must be bound again.
    if (context_ != nullptr) {
        context_->GetDeviceContext().SetRasterizerState(saved_);
    }
}

}  // namespace tamborelle
