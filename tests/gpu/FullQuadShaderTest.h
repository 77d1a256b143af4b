// A GL fixture for drawing one pixel shader over a whole target: the package's affine
// quad vertex shader with an identity matrix and a quad covering the target (texture
// coordinates 0 to 1, top row first), and immutable buffers made from plain blocks.
#pragma once

#include <memory>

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

    std::shared_ptr<platform::GLShader> vertex_;
    std::shared_ptr<platform::GLInputLayout> affineLayout_;
    std::shared_ptr<platform::GLBuffer> identity_, quad_;
};

}  // namespace tamborelle::test
