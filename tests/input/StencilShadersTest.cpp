// The eight stencil pixel shaders drawn on the headless GL context, each
// against a CPU reference of the outline and handle coverage built here from
// the shape's own definition. Tolerance: 3/255 per channel, 0.05 for the
// ellipse, whose shader measures the distance to its outline to first order.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "core/files/ShaderFileLoader.h"
#include "core/files/ShaderIncludes.h"
#include "input/stencil/StencilShaderConstants.h"
#include "support/gl/HeadlessGL.h"
#include "support/stencil/StencilReference.h"

namespace tamborelle {
namespace {

using namespace platform;
using test::Outline;
using test::StencilCoverage;

// Passes clip-space positions and texture coordinates through unchanged, so the pixel shader alone
// decides what is drawn. Locations 0 and 1 follow the order of the two elements in the input
// layout.
constexpr const char* kVertexShader = R"(#version 450
layout(location = 0) in vec4 position;
layout(location = 1) in vec2 texcoord;
out gl_PerVertex { vec4 gl_Position; };
layout(location = 0) out vec2 uv;
void main() {
    gl_Position = position;
    uv = texcoord;
}
)";

// Six packed floats, 24 bytes, in the order the input layout describes: four of position, then two
// of texture coordinate. sizeof(QuadVertex) is also the stride passed to SetVertexBuffer, so a
// field added here changes both.
struct QuadVertex {
    float x, y, z, w, u, v;
};

// Half of the 512 by 384 page set up in the test, so at a view scale of 0.5 the page fills the
// target exactly.
constexpr int kWidth = 256;
constexpr int kHeight = 192;
class StencilShadersTest : public test::GLTest {};

TEST_F(StencilShadersTest, EachKindDrawsItsOutlineAndHandles) {
    ShaderFileLoader loader;
    // Also handed to ExpandShaderIncludes, so included files are looked up under the same shaders/
    // prefix as the shader itself.
    const auto read = [&](std::string_view name) {
        const auto bytes = loader.ReadShaderFile("shaders/" + std::string(name));
        return std::string(bytes.begin(), bytes.end());
    };
    auto vertexShader = Compile(GLShaderStage::Vertex, kVertexShader);
    // Strip order: top left, top right, bottom left, bottom right. Clip-space y is 1 at the top
    // while v is 0 there, so v grows downwards like the rows compared below.
    const QuadVertex quad[4] = {
        {-1, 1, 0.5f, 1, 0, 0}, {1, 1, 0.5f, 1, 1, 0}, {-1, -1, 0.5f, 1, 0, 1}, {1, -1, 0.5f, 1, 1, 1}};
    auto vertices = Device().CreateBuffer({sizeof quad, GLBufferKind::Vertex, GLUsage::Immutable}, quad);
    auto constants =
        Device().CreateBuffer({sizeof(StencilShaderConstants), GLBufferKind::Constant, GLUsage::Dynamic});
    auto layout = Device().CreateInputLayout({{"POSITION", 0, GLVertexFormat::Float4, 0, 0},
                                              {"TEXCOORD", 0, GLVertexFormat::Float2, 0, kGLAppendAligned}});

    StencilViewState view;
    // The two matrices must stay inverses and viewScale must match them. The centre (250, 190) set
    // below lands at (125, 95), close to the middle of the target.
    view.pageToView = {0.5, 0, 0, 0.5, 0, 0};
    view.viewToPage = {2, 0, 0, 2, 0, 0};
    view.viewScale = 0.5;
    view.pageWidth = 512;
    view.pageHeight = 384;
    for (std::int32_t kind = 0; kind < 8; ++kind) {
        SCOPED_TRACE(StencilShaderFile(kind));
        StencilParams s;
        s.Kind = kind;
        s.CentreX = 250;
        s.CentreY = 190;
        s.Width = 110;
        s.Height = 60;
        s.Angle = 20;
        s.Visible = 1;
        s.ControlPoints = {DoublePoint{80, 300}, DoublePoint{250, 20}, DoublePoint{430, 280}};
        // Both sides use this one layout: it fills the shader's constants and is passed to
        // StencilCoverage for the reference.
        const StencilLayout shape = ComputeStencilLayout(s, view, false, false);
        const StencilShaderConstants block =
            BuildStencilShaderConstants(s, shape, 1.0, view.viewScale, false, kWidth, kHeight);
        auto pixelShader =
            Compile(GLShaderStage::Pixel, ExpandShaderIncludes(read(StencilShaderFile(kind)), read));
        ASSERT_TRUE(vertexShader && pixelShader);
        auto target = MakeTarget(kWidth, kHeight);
        {
            // Held from the constant upload to ClearState, so no other user of the context who
            // takes this mutex can change its state between the binding and the draw.
            std::lock_guard lock(Device().ContextMutex());
            auto context = Immediate();
            // WriteDiscard gives up the old contents, so the whole block is copied again for each
            // kind.
            GLMappedSubresource mapped = context->Map(constants, GLMapMode::WriteDiscard);
            std::memcpy(mapped.data, &block, sizeof block);
            context->Unmap(constants);
            context->SetRenderTarget(target);
            context->SetViewport({0, 0, float(kWidth), float(kHeight), 0, 1});
            context->SetInputLayout(layout);
            context->SetVertexShader(vertexShader);
            context->SetPixelShader(pixelShader);
            context->SetPixelShaderConstantBuffer(2, constants);
            context->SetPrimitiveTopology(GLPrimitiveTopology::TriangleStrip);
            context->SetVertexBuffer(0, vertices, sizeof(QuadVertex), 0);
            context->Draw(4, 0);
            context->ClearState();
        }
        const auto pixels = ReadPixels(target);
        bool closed = true;
        const std::vector<DoublePoint> outline = Outline(s, view, closed);
        // 3/255 is about 0.012, so the ellipse, kind 6, is allowed roughly four times the error of
        // the others.
        const double tolerance = kind == 6 ? 0.05 : 3.0 / 255.0;
        int mismatches = 0;
        int covered = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                // Coverage is taken at the pixel's centre, where the rasteriser samples: pixel (0,
                // 0) is tested at (0.5, 0.5).
                const DoublePoint p{x + 0.5, y + 0.5};
                const double alpha = StencilCoverage(p, outline, closed, shape);
                // Four bytes to a pixel, rows without padding: pixel (10, 2) starts at (2 * 256 +
                // 10) * 4 = 2088, with red first and alpha at +3.
                const std::size_t at =
                    (static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)) * 4;
                const double got = pixels[at + 3] / 255.0;
                const double gotRed = pixels[at] / 255.0;
                covered += alpha > 0.7;
                // Red is expected to be 0.1 times alpha because the colour is premultiplied. The
                // count goes up only when a channel is off, since && skips the increment
                // otherwise, and only the first three bad pixels are printed; the total is checked
                // after the loops.
                if ((std::abs(got - alpha) > tolerance || std::abs(gotRed - 0.1 * alpha) > tolerance) &&
                    ++mismatches <= 3) {
                    ADD_FAILURE() << "pixel (" << x << ", " << y << "): GPU " << got << ", CPU " << alpha;
                }
            }
        }
        EXPECT_EQ(mismatches, 0);
        EXPECT_GT(covered, 100);  // the outline is there to compare
    }
}

}  // namespace
}  // namespace tamborelle
