// Shaders and geometry shared by the GL tests.
#include "QuadKit.h"

#include <cstring>

namespace tamborelle::test {

using namespace platform;

namespace {

// Draws a rectangle from four vertices that are already in clip space, so the vertex shader only
// adds an offset, which the kit's own buffer keeps at zero. The constructor builds the shaders,
// layout and fixed state once; DrawSolid then fills the caller's two buffers, binds everything and
// draws. The offset block has binding 8 although DrawSolid sets it in vertex slot 0, which keeps
// it apart from the pixel block at binding 0, as GL shares uniform block bindings between stages.
constexpr const char* kVertexShader = R"(#version 450
layout(location = 0) in vec4 position;
layout(location = 1) in vec2 texcoord;
layout(std140, binding = 8) uniform VertexConstants { vec4 offset; };
out gl_PerVertex { vec4 gl_Position; };
layout(location = 0) out vec2 uv;
void main() {
    gl_Position = position + vec4(offset.xy, 0.0, 0.0);
    uv = texcoord;
}
)";

constexpr const char* kSolidShader = R"(#version 450
layout(std140, binding = 0) uniform PixelConstants { vec4 color; };
layout(location = 0) in vec2 uv;
layout(location = 0) out vec4 target;
void main() { target = color; }
)";

// Binding 0 does not clash with the solid shader's block, because GL numbers texture units and
// uniform blocks separately.
constexpr const char* kCopyShader = R"(#version 450
layout(binding = 0) uniform sampler2D source;
layout(location = 0) in vec2 uv;
layout(location = 0) out vec4 target;
void main() { target = texture(source, uv); }
)";

}  // namespace

QuadKit::QuadKit(GLTest& test, GLDevice& device) : device_(device) {
    (void)test;
    auto compile = [&](GLShaderStage stage, const char* source) {
        // A failed compile is recorded with its log and the constructor carries on, so later
        // errors in the same test may stem from it.
        GLShaderCompileResult result = device.CompileShader(stage, source);
        EXPECT_TRUE(result) << result.log;
        return result.shader;
    };
    vertexShader = compile(GLShaderStage::Vertex, kVertexShader);
    solidShader = compile(GLShaderStage::Pixel, kSolidShader);
    copyShader = compile(GLShaderStage::Pixel, kCopyShader);
    // The position takes bytes 0 to 15 and the appended texcoord bytes 16 to 23, so this must stay
    // in step with QuadVertex, whose size is the stride in DrawSolid.
    layout = device.CreateInputLayout({{"POSITION", 0, GLVertexFormat::Float4, 0, 0},
                                       {"TEXCOORD", 0, GLVertexFormat::Float2, 0, kGLAppendAligned}});
    const float zero[4] = {0, 0, 0, 0};
    identity = device.CreateBuffer({16, GLBufferKind::Constant, GLUsage::Immutable}, zero);
    GLSamplerDesc point;
    point.minFilter = point.magFilter = point.mipFilter = GLFilter::Point;
    pointClamp = device.CreateSamplerState(point);
}

std::shared_ptr<GLBuffer> QuadKit::MakeQuadBuffer() {
    return device_.CreateBuffer({sizeof(QuadVertex) * 4, GLBufferKind::Vertex, GLUsage::Dynamic});
}

std::shared_ptr<GLBuffer> QuadKit::MakeColorBuffer() {
    return device_.CreateBuffer({16, GLBufferKind::Constant, GLUsage::Dynamic});
}

std::array<QuadVertex, 4> QuadKit::Rect(float left, float top, float right, float bottom, float width,
                                        float height) {
    // On a target 8 wide, pixel 0 becomes -1, 4 becomes 0 and 8 becomes 1. The y below runs the
    // other way, so pixel row 0 becomes 1, the top. Width and height must not be zero.
    auto x = [&](float px) { return px / width * 2.0f - 1.0f; };
    auto y = [&](float py) { return 1.0f - py / height * 2.0f; };
    // Top left, top right, bottom left, bottom right: the strip makes its triangles from the first
    // three and the last three. Another order would leave part of the rectangle uncovered.
    return {{{x(left), y(top), 0.5f, 1.0f, 0.0f, 0.0f},
             {x(right), y(top), 0.5f, 1.0f, 1.0f, 0.0f},
             {x(left), y(bottom), 0.5f, 1.0f, 0.0f, 1.0f},
             {x(right), y(bottom), 0.5f, 1.0f, 1.0f, 1.0f}}};
}

void QuadKit::DrawSolid(GLDeviceContext& context, const std::shared_ptr<GLBuffer>& quad,
                        const std::shared_ptr<GLBuffer>& color, const std::array<QuadVertex, 4>& vertices,
                        const std::array<float, 4>& rgba) {
    // Discarding gives up the old contents, so all 96 bytes are rewritten, and the buffer must be
    // at least that large. Both buffers are unmapped before the draw reads them.
    GLMappedSubresource mapped = context.Map(quad, GLMapMode::WriteDiscard);
    std::memcpy(mapped.data, vertices.data(), sizeof vertices);
    context.Unmap(quad);
    mapped = context.Map(color, GLMapMode::WriteDiscard);
    std::memcpy(mapped.data, rgba.data(), sizeof rgba);
    context.Unmap(color);
    // These bindings are not undone after the draw, so a caller can repeat it with a bare Draw(4,
    // 0).
    context.SetInputLayout(layout);
    context.SetVertexShader(vertexShader);
    context.SetPixelShader(solidShader);
    context.SetVertexShaderConstantBuffer(0, identity);
    context.SetPixelShaderConstantBuffer(0, color);
    context.SetPrimitiveTopology(GLPrimitiveTopology::TriangleStrip);
    context.SetVertexBuffer(0, quad, sizeof(QuadVertex), 0);
    context.Draw(4, 0);
}

std::array<int, 4> PixelAt(const std::vector<std::uint8_t>& pixels, int width, int x, int y) {
    // With width 8, the pixel at x 3, y 2 starts at byte (2 * 8 + 3) * 4 = 76. Nothing checks the
    // range, so x and y must lie inside the image.
    const std::size_t at =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    return {pixels[at], pixels[at + 1], pixels[at + 2], pixels[at + 3]};
}

}  // namespace tamborelle::test
