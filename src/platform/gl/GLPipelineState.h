// Everything a device context has bound, as one value: what the immediate
// context mirrors of the GL state, what a deferred context records against and
// what a command list starts from. Empty handles mean "nothing bound" (the
// defaults of a cleared context).
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "platform/gl/GLBlendState.h"
#include "platform/gl/GLBuffer.h"
#include "platform/gl/GLDescriptors.h"
#include "platform/gl/GLInputLayout.h"
#include "platform/gl/GLRasterizerState.h"
#include "platform/gl/GLSamplerState.h"
#include "platform/gl/GLShader.h"
#include "platform/gl/GLTexture.h"

namespace tamborelle::platform {

struct GLVertexBufferBinding {
    std::shared_ptr<GLBuffer> buffer;
    std::uint32_t stride = 0;
    std::uint32_t offset = 0;
};

inline constexpr std::uint32_t kGLBoundRenderTargets = 3;

struct GLPipelineState {
    std::array<std::shared_ptr<GLTexture>, kGLBoundRenderTargets> renderTargets{};
    std::array<GLViewport, kGLViewportSlots> viewports{};
    std::uint32_t viewportCount = 0;
    std::array<GLRect, kGLViewportSlots> scissorRects{};
    std::uint32_t scissorCount = 0;

    std::shared_ptr<GLShader> vertexShader;
    std::shared_ptr<GLShader> pixelShader;
    std::array<std::shared_ptr<GLTexture>, kGLShaderResourceSlots> pixelResources{};
    std::array<std::shared_ptr<GLSamplerState>, kGLSamplerSlots> pixelSamplers{};
    std::array<std::shared_ptr<GLBuffer>, kGLConstantBufferSlots> pixelConstantBuffers{};
    std::array<std::shared_ptr<GLBuffer>, kGLConstantBufferSlots> vertexConstantBuffers{};

    std::shared_ptr<GLInputLayout> inputLayout;
    GLPrimitiveTopology topology = GLPrimitiveTopology::Undefined;
    std::array<GLVertexBufferBinding, kGLVertexBufferSlots> vertexBuffers{};

    std::shared_ptr<GLBlendState> blendState;
    std::array<float, 4> blendFactor{1.0f, 1.0f, 1.0f, 1.0f};
    std::uint32_t sampleMask = 0xFFFFFFFFu;
    std::shared_ptr<GLRasterizerState> rasterizerState;
};

}  // namespace tamborelle::platform
