// The GLSL blend library against the CPU reference: every mode number (listed,
// unlisted and unknown) over a grid of colours, alphas and opacities, drawn on
// the headless GL context into 8-bit and half-float targets and read back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "core/files/ShaderFileLoader.h"
#include "core/files/ShaderIncludes.h"
#include "layers/BlendArithmetic.h"
#include "support/gl/HeadlessGL.h"

namespace tamborelle {
namespace {

using namespace platform;

// Draws one quad per mode and opacity with the blend shader and compares the pixels read back with
// CompositeBlendMode. GridPixel defines both inputs: GridTexture encodes them in the format under
// test, and the comparison calls it again to feed the CPU side. The suite runs once per
// TargetKind, whose format picks the encoding, the decoding and the rounding of the expected
// value. Textures, shaders and buffers are made once per run; only the constants change between
// draws. The vertex stage passes position and texture coordinate through unchanged.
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

// Six packed floats, 24 bytes. The input layout reads the position from the first 16 and appends
// the texture coordinate after it, so a field added or moved here must change there too.
struct QuadVertex {
    float x, y, z, w, u, v;
};

// Colours as indices into the five channel values of a grid: the greys and a
// spread of mixed colours with distinct luminosities.
constexpr int kColors[][3] = {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {4, 4, 4}, {1, 3, 4},
                              {4, 0, 2}, {2, 4, 1}, {3, 2, 0}, {0, 1, 4}, {4, 3, 1}, {1, 1, 3}};
// Must match the rows of kColors, since it is both the modulus and the divisor that GridPixel uses
// to index the table.
constexpr int kColorCount = 12;
// Indices into the values of the TargetKind, so alpha is 0, the middle value or 1 in either
// format.
constexpr int kAlphas[] = {0, 2, 4};
constexpr int kAlphaCount = 3;
constexpr int kWidth = kColorCount * kColorCount;   // backdrop colour x source colour
constexpr int kHeight = kAlphaCount * kAlphaCount;  // backdrop alpha x source alpha
constexpr float kOpacities[] = {0.25f, 0.6f, 1.0f};

// Pixel (x, y) of the backdrop and source grids, straight alpha.
BlendRGBA GridPixel(const float (&values)[5], int x, int y, bool source) {
    const int color = source ? x % kColorCount : x / kColorCount;
    const int alpha = source ? y % kAlphaCount : y / kAlphaCount;
    return {values[kColors[color][0]], values[kColors[color][1]], values[kColors[color][2]],
            values[kAlphas[alpha]]};
}

// Half floats for values that are exact in 11 bits (the grid's sixteenths).
std::uint16_t ToHalf(float value) {
    // Handled apart because frexp gives zero a mantissa of 0, and the formula below would then
    // yield a fraction of -1024.
    if (value == 0.0f) {
        return 0;
    }
    int exponent = 0;
    const float mantissa =
        std::frexp(value, &exponent);  // value = mantissa * 2^exponent, mantissa in [0.5, 1)
    // 7/16 is 0.875 x 2^-1: the fraction is (1.75 - 1) x 1024 = 768 and the exponent field -1 - 1
    // + 15 = 13, giving 0x3700. No sign bit is written, so the input must not be negative.
    const auto fraction = static_cast<std::uint16_t>(std::lround((mantissa * 2.0f - 1.0f) * 1024.0f));
    return static_cast<std::uint16_t>(((exponent - 1 + 15) << 10) | fraction);
}

float FromHalf(std::uint16_t half) {
    const int exponent = (half >> 10) & 0x1F;
    const int fraction = half & 0x3FF;
    const float sign = (half & 0x8000) != 0 ? -1.0f : 1.0f;
    // Exponent 0 marks zero and the subnormals, which have no implied leading 1 and count in steps
    // of 2^-24.
    if (exponent == 0) {
        return sign * std::ldexp(static_cast<float>(fraction), -24);
    }
    // Exponent 31, infinity or NaN in this format, has no case of its own. It decodes to a
    // magnitude of 65536 or more, far from any expected value, and so still counts as a mismatch.
    return sign * std::ldexp(1.0f + static_cast<float>(fraction) / 1024.0f, exponent - 15);
}

struct TargetKind {
    const char* label;
    std::int32_t format;  // the inputs and the target share it
    float values[5];      // the grid's channel values, exact in the format
    float tolerance;
};

// GoogleTest finds this by argument-dependent lookup and prints the label as the parameter instead
// of the raw bytes of the struct.
void PrintTo(const TargetKind& kind, std::ostream* out) {
    *out << kind.label;
}

// The three helpers keep the format differences out of the test body. GridTexture and Channel are
// a pair: the byte layout one writes is the layout the other reads.
class BlendModesShaderTest : public test::GLTest, public ::testing::WithParamInterface<TargetKind> {
  protected:
    std::shared_ptr<GLTexture> GridTexture(const TargetKind& kind, bool source) {
        std::vector<std::uint8_t> bytes;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const BlendRGBA p = GridPixel(kind.values, x, y, source);
                for (const float channel : {p.r, p.g, p.b, p.a}) {
                    // Format 2 stores one byte per channel; any other value is treated as half
                    // float with two.
                    if (kind.format == 2) {
                        bytes.push_back(static_cast<std::uint8_t>(std::lround(channel * 255.0f)));
                    } else {
                        const std::uint16_t half = ToHalf(channel);
                        // Low byte first, the order in which Channel puts the half together again.
                        bytes.push_back(static_cast<std::uint8_t>(half & 0xFF));
                        bytes.push_back(static_cast<std::uint8_t>(half >> 8));
                    }
                }
            }
        }
        GLTextureDesc desc;
        desc.width = kWidth;
        desc.height = kHeight;
        desc.format = kind.format;
        desc.usage = GLUsage::Immutable;
        // The rows are tightly packed, so the pitch is the total over the height: 144 x 4 = 576
        // bytes for 8-bit and 1152 for half float.
        const GLSubresourceData level{bytes.data(), bytes.size() / kHeight, bytes.size()};
        return Device().CreateTexture(desc, std::span(&level, 1));
    }

    // Channel i of the read-back pixel as a value in 0..1.
    static float Channel(const TargetKind& kind, const std::vector<std::uint8_t>& pixels, std::size_t i) {
        if (kind.format == 2) {
            return static_cast<float>(pixels[i]) / 255.0f;
        }
        // i counts channels, not bytes, so a half starts at byte 2 * i.
        return FromHalf(static_cast<std::uint16_t>(pixels[2 * i] | (pixels[2 * i + 1] << 8)));
    }

    // The CPU value as the target stores it.
    static float Stored(const TargetKind& kind, float value) {
        // An 8-bit target clamps and rounds, so the expected value has to do the same. For half
        // floats the value stays as it is: their steps just below 1 are about 0.0005, inside the
        // 1e-3 tolerance.
        return kind.format == 2 ? std::round(std::clamp(value, 0.0f, 1.0f) * 255.0f) / 255.0f : value;
    }
};

TEST_P(BlendModesShaderTest, EveryModeMatchesTheCPUReference) {
    const TargetKind& kind = GetParam();
    ShaderFileLoader loader;
    // Serves twice: for the main shader and as the callback that fetches the files it includes.
    // Names are therefore relative to shaders/ in both uses.
    const auto read = [&](std::string_view name) {
        const auto bytes = loader.ReadShaderFile("shaders/" + std::string(name));
        return std::string(bytes.begin(), bytes.end());
    };
    const std::string source = ExpandShaderIncludes(read("BlendModesTest.frag"), read);
    auto vertexShader = Compile(GLShaderStage::Vertex, kVertexShader);
    auto blendShader = Compile(GLShaderStage::Pixel, source);
    ASSERT_TRUE(vertexShader && blendShader);

    auto backdrop = GridTexture(kind, false);
    auto layer = GridTexture(kind, true);
    auto target = MakeTarget(kWidth, kHeight, kind.format);
    // The coordinates run from 0 to 1 over a target of the same size as the grids, so each pixel
    // centre falls on one texel centre.
    const QuadVertex quad[4] = {
        {-1, 1, 0.5f, 1, 0, 0}, {1, 1, 0.5f, 1, 1, 0}, {-1, -1, 0.5f, 1, 0, 1}, {1, -1, 0.5f, 1, 1, 1}};
    auto vertices = Device().CreateBuffer({sizeof quad, GLBufferKind::Vertex, GLUsage::Immutable}, quad);
    // Room for two 16-byte blocks, the mode and then the opacity. Dynamic, because it is rewritten
    // for each draw.
    auto constants = Device().CreateBuffer({32, GLBufferKind::Constant, GLUsage::Dynamic});
    auto layout = Device().CreateInputLayout({{"POSITION", 0, GLVertexFormat::Float4, 0, 0},
                                              {"TEXCOORD", 0, GLVertexFormat::Float2, 0, kGLAppendAligned}});
    GLSamplerDesc point;
    // Linear filtering could mix neighbouring grid entries, which are unrelated test cases.
    point.minFilter = point.magFilter = point.mipFilter = GLFilter::Point;
    auto sampler = Device().CreateSamplerState(point);

    std::vector<std::int32_t> modes;
    for (std::int32_t mode = 0; mode <= 70; ++mode) {
        modes.push_back(mode);
    }
    modes.push_back(1000);
    // The comparison casts the mode back to unsigned, so the CPU side gets 0xFFFFFFFF.
    modes.push_back(-1);  // 0xFFFFFFFF as the shaders receive it

    for (const std::int32_t mode : modes) {
        for (const float opacity : kOpacities) {
            {
                // Covers the draw alone: the block ends before ReadPixels is called.
                std::lock_guard lock(Device().ContextMutex());
                auto context = Immediate();
                const std::int32_t modeBlock[4] = {mode, 0, 0, 0};
                const float opacityBlock[4] = {opacity, 0, 0, 0};
                // WriteDiscard drops the previous contents, so both blocks are written each time,
                // even when just the opacity has changed.
                GLMappedSubresource mapped = context->Map(constants, GLMapMode::WriteDiscard);
                std::memcpy(mapped.data, modeBlock, sizeof modeBlock);
                std::memcpy(static_cast<std::uint8_t*>(mapped.data) + 16, opacityBlock, sizeof opacityBlock);
                context->Unmap(constants);
                // No clear is needed: the quad covers the whole target and replaces what the
                // previous mode left.
                context->SetRenderTarget(target);
                context->SetViewport({0, 0, float(kWidth), float(kHeight), 0, 1});
                context->SetInputLayout(layout);
                context->SetVertexShader(vertexShader);
                context->SetPixelShader(blendShader);
                context->SetPixelShaderResource(0, backdrop);
                context->SetPixelShaderResource(1, layer);
                context->SetPixelShaderSampler(0, sampler);
                context->SetPixelShaderSampler(1, sampler);
                context->SetPixelShaderConstantBuffer(0, constants);
                context->SetPrimitiveTopology(GLPrimitiveTopology::TriangleStrip);
                context->SetVertexBuffer(0, vertices, sizeof(QuadVertex), 0);
                context->Draw(4, 0);
                // Unbinds the target and resets the state, so nothing is carried over into the
                // readback or the next draw.
                context->ClearState();
            }
            const auto pixels = ReadPixels(target);
            int mismatches = 0;
            for (int y = 0; y < kHeight; ++y) {
                for (int x = 0; x < kWidth; ++x) {
                    const BlendRGBA expected = CompositeBlendMode(
                        static_cast<std::uint32_t>(mode), GridPixel(kind.values, x, y, false),
                        GridPixel(kind.values, x, y, true), opacity);
                    const float want[4] = {expected.r, expected.g, expected.b, expected.a};
                    // Index of the pixel's first channel; Channel turns it into bytes. For pixel
                    // (5, 2) it is (2 x 144 + 5) x 4 = 1172.
                    const std::size_t at =
                        (static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)) * 4;
                    for (std::size_t c = 0; c < 4; ++c) {
                        const float got = Channel(kind, pixels, at + c);
                        // The count goes up only when the tolerance is exceeded, and only the
                        // first three mismatches get a message. The check after the loops reports
                        // the full number.
                        if (std::abs(got - Stored(kind, want[c])) > kind.tolerance && ++mismatches <= 3) {
                            ADD_FAILURE()
                                << kind.label << " mode " << mode << " opacity " << opacity << " pixel (" << x
                                << ", " << y << ") channel " << c << ": GPU " << got << ", CPU " << want[c];
                        }
                    }
                }
            }
            EXPECT_EQ(mismatches, 0) << kind.label << " mode " << mode << " opacity " << opacity;
        }
    }
}

// One 8-bit step is 1/255; the 8-bit grid values are whole steps, the half-float ones sixteenths.
INSTANTIATE_TEST_SUITE_P(
    Targets, BlendModesShaderTest,
    ::testing::Values(
        TargetKind{"rgba8", 2, {0.0f, 51 / 255.0f, 115 / 255.0f, 178 / 255.0f, 1.0f}, 1.0f / 255.0f + 1e-6f},
        TargetKind{"rgba16f", 7, {0.0f, 3 / 16.0f, 7 / 16.0f, 11 / 16.0f, 1.0f}, 1e-3f}),
    [](const ::testing::TestParamInfo<TargetKind>& kindInfo) { return std::string(kindInfo.param.label); });

}  // namespace
}  // namespace tamborelle
