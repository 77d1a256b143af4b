// The commands a deferred context records: one small value per state change or
// piece of work, holding shared references to what it uses so a list stays
// valid after its recorder has moved on. Internal to the GL layer.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <variant>

#include "platform/gl/GLPipelineState.h"

namespace tamborelle::platform::command {

struct SetRenderTargets {
    std::array<std::shared_ptr<GLTexture>, kGLBoundRenderTargets> targets;
    std::uint32_t count;
};
// Arrays, boxes and bytes live in the list's arena, which keeps commands
// small (a list of many draws is mostly small commands).
struct SetViewports {
    const GLViewport* viewports;
    std::uint32_t count;
};
struct SetScissorRects {
    const GLRect* rects;
    std::uint32_t count;
};
struct SetBlendState {
    std::shared_ptr<GLBlendState> state;
    std::array<float, 4> factor;
    std::uint32_t sampleMask;
};
struct SetRasterizerState {
    std::shared_ptr<GLRasterizerState> state;
};
struct SetShader {
    GLShaderStage stage;
    std::shared_ptr<GLShader> shader;
};
struct SetPixelResource {
    std::uint32_t slot;
    std::shared_ptr<GLTexture> texture;
};
struct SetPixelSampler {
    std::uint32_t slot;
    std::shared_ptr<GLSamplerState> sampler;
};
struct SetConstantBuffer {
    GLShaderStage stage;
    std::uint32_t slot;
    std::shared_ptr<GLBuffer> buffer;
};
struct SetInputLayout {
    std::shared_ptr<GLInputLayout> layout;
};
struct SetTopology {
    GLPrimitiveTopology topology;
};
struct SetVertexBuffer {
    std::uint32_t slot;
    GLVertexBufferBinding binding;
};
struct Draw {
    std::uint32_t vertexCount;
    std::uint32_t startVertex;
};
struct ClearRenderTarget {
    std::shared_ptr<GLTexture> target;
    std::array<float, 4> rgba;
};
struct CopyRegion {
    std::shared_ptr<GLTexture> destination;
    std::shared_ptr<GLTexture> source;
    const GLBox* box;  // null: the whole level
    std::uint32_t destinationLevel;
    std::uint32_t x;
    std::uint32_t y;
    std::uint32_t sourceLevel;
};
struct UpdateTexture {
    std::shared_ptr<GLTexture> destination;
    const void* data;
    std::uint64_t rowPitch;
    std::uint64_t depthPitch;
    const GLBox* box;  // null: the whole level
    std::uint32_t level;
};
struct UpdateBuffer {
    std::shared_ptr<GLBuffer> destination;
    const void* data;
    std::uint64_t offset;
    std::uint64_t size;
    bool discard;
};
struct GenerateMips {
    std::shared_ptr<GLTexture> texture;
};
struct ClearState {};

}  // namespace tamborelle::platform::command

namespace tamborelle::platform {

using GLCommand =
    std::variant<command::SetRenderTargets, command::SetViewports, command::SetScissorRects,
                 command::SetBlendState, command::SetRasterizerState, command::SetShader,
                 command::SetPixelResource, command::SetPixelSampler, command::SetConstantBuffer,
                 command::SetInputLayout, command::SetTopology, command::SetVertexBuffer, command::Draw,
                 command::ClearRenderTarget, command::CopyRegion, command::UpdateTexture,
                 command::UpdateBuffer, command::GenerateMips, command::ClearState>;

}  // namespace tamborelle::platform
