// A GL fixture for drawing one pixel shader over a whole target: the package's affine
// quad vertex shader with an identity matrix and a quad covering the target (texture
// coordinates 0 to 1, top row first), immutable buffers made from plain blocks, and
// the draw of a shader file over a cleared target read back as RGBA bytes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "gpu/ShaderFileText.h"
#include "platform/gl/GLDevice.h"
#include "platform/gl/GLImmediateContext.h"
#include "support/gl/HeadlessGL.h"

namespace tamborelle::test {

class FullQuadShaderTest : public GLTest {
  protected:
    void SetUp() override {
        GLTest::SetUp();
        using namespace platform;
        vertex_ = Compile(GLShaderStage::Vertex, ShaderFileText("QuadVertexShader.vert"));
        affineLayout_ = Device().CreateInputLayout(
            {{"POSITION", 0, GLVertexFormat::Float4, 0, 0}, {"TEXCOORD", 0, GLVertexFormat::Float2, 0, 16}});
        const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        identity_ = Buffer(GLBufferKind::Constant, identity, sizeof(identity));
        const float quad[24] = {-1, 1,  0.5f, 1, 0, 0, 1, 1,  0.5f, 1, 1, 0,
                                -1, -1, 0.5f, 1, 0, 1, 1, -1, 0.5f, 1, 1, 1};
        quad_ = Buffer(GLBufferKind::Vertex, quad, sizeof(quad));
    }

    std::shared_ptr<platform::GLBuffer> Buffer(platform::GLBufferKind kind, const void* data,
                                               std::size_t size) {
        platform::GLBufferDesc desc;
        desc.byteWidth = size;
        desc.kind = kind;
        desc.usage = platform::GLUsage::Immutable;
        return Device().CreateBuffer(desc, data);
    }
    template <typename Block>
    std::shared_ptr<platform::GLBuffer> Constants(const Block& block) {
        return Buffer(platform::GLBufferKind::Constant, &block, sizeof(block));
    }

    // Binds the affine quad on the context (its mutex held by the caller).
    void BindQuad(platform::GLImmediateContext& ctx) {
        ctx.SetVertexShader(vertex_);
        ctx.SetInputLayout(affineLayout_);
        ctx.SetPrimitiveTopology(platform::GLPrimitiveTopology::TriangleStrip);
        ctx.SetVertexBuffer(0, quad_, 24, 0);
        ctx.SetVertexShaderConstantBuffer(0, identity_);
    }

    // A pixel shader file drawn over a width x height RGBA8 target cleared to
    // transparent: each texture with its sampler in slots 0, 1, ..., the constant
    // buffers in their slots, the vertices bound by bindQuad (the affine quad when
    // empty).
    using TextureSlots = std::vector<
        std::pair<std::shared_ptr<platform::GLTexture>, std::shared_ptr<platform::GLSamplerState>>>;
    using ConstantSlots = std::vector<std::pair<std::uint32_t, std::shared_ptr<platform::GLBuffer>>>;
    struct ShaderDraw {
        std::string shader;
        int width = 0;
        int height = 0;
        TextureSlots textures;
        ConstantSlots constants;
        std::function<void(platform::GLImmediateContext&)> bindQuad;
    };

    // The target's bytes, top row first; empty when the shader does not compile.
    std::vector<std::uint8_t> DrawShader(const ShaderDraw& d) {
        using namespace platform;
        auto ps = Compile(GLShaderStage::Pixel, ShaderFileText(d.shader));
        if (!ps) {
            return {};
        }
        auto target = MakeTarget(d.width, d.height, 2);
        {
            std::lock_guard lock(Device().ContextMutex());
            auto ctx = Immediate();
            ctx->ClearRenderTarget(target, {0, 0, 0, 0});
            ctx->SetRenderTarget(target);
            ctx->SetViewport({0, 0, static_cast<float>(d.width), static_cast<float>(d.height), 0, 1});
            if (d.bindQuad) {
                d.bindQuad(*ctx);
            } else {
                BindQuad(*ctx);
            }
            ctx->SetPixelShader(ps);
            for (std::size_t i = 0; i < d.textures.size(); ++i) {
                ctx->SetPixelShaderResource(static_cast<std::uint32_t>(i), d.textures[i].first);
                ctx->SetPixelShaderSampler(static_cast<std::uint32_t>(i), d.textures[i].second);
            }
            for (const auto& [slot, buffer] : d.constants) {
                ctx->SetPixelShaderConstantBuffer(slot, buffer);
            }
            ctx->Draw(4, 0);
            ctx->ClearState();
        }
        return ReadPixels(target);
    }

    std::shared_ptr<platform::GLShader> vertex_;
    std::shared_ptr<platform::GLInputLayout> affineLayout_;
    std::shared_ptr<platform::GLBuffer> identity_, quad_;
};

}  // namespace tamborelle::test
