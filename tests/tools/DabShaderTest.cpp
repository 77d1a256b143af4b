// The dab family's shaders against the CPU arithmetic (tools/DabArithmetic):
// one batch of four overlapping dabs of different size, roundness, angle,
// hardness, opacity, accumulation and colour, one of them tilt-shaded, laid
// over a field of opaque, half-transparent and clear paint, drawn on the
// headless GL context into RGBA8 and RGBA16F targets and read back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "core/files/ShaderFileLoader.h"
#include "core/files/ShaderIncludes.h"
#include "core/image/HalfFloat.h"
#include "support/gl/HeadlessGL.h"
#include "tools/DabArithmetic.h"

namespace tamborelle {
namespace {

using namespace platform;

// Positions pass through untouched, so the vertices must already be in clip space.
constexpr const char* kVertexShader = R"(#version 450
layout(location = 0) in vec4 position;
out gl_PerVertex { vec4 gl_Position; };
void main() { gl_Position = position; }
)";

// Integer division puts the field's borders at 64 / 3 = 21 and 128 / 3 = 42: columns 0 to 20 are
// opaque, 21 to 41 half-transparent and 42 to 63 clear. The dabs in Batch are placed to cross
// these borders, so changing the size means checking their positions too.
constexpr std::int32_t kWidth = 64;
constexpr std::int32_t kHeight = 48;

struct Variant {
    const char* file;
    DabOperation operation;
    bool densityLanes;  // the applicator hands these shaders densities, not colours
};

struct Format {
    const char* label;
    // 2 selects RGBA8, one byte a channel; 7 selects RGBA16F, two bytes a channel. Field, StoredIn
    // and Channel treat every code other than 2 as half float, so a third format needs a branch in
    // each of them.
    std::int32_t code;
    // Largest absolute difference allowed per channel, measured after the CPU value has gone
    // through StoredIn.
    float tolerance;
};

// The destination: opaque paint on the left, half-transparent in the middle,
// clear on the right; sixteenths, exact in both formats.
DabPixel FieldPixel(std::int32_t x) {
    if (x < kWidth / 3) {
        return {13 / 16.0f, 6 / 16.0f, 3 / 16.0f, 1.0f};
    }
    if (x < 2 * kWidth / 3) {
        return {3 / 16.0f, 9 / 16.0f, 12 / 16.0f, 8 / 16.0f};
    }
    return {0.0f, 0.0f, 0.0f, 0.0f};
}

// Puts a CPU result through the same clamp and rounding as the target's storage, so the comparison
// does not count storage loss as a shader error. For RGBA8, 0.5 becomes round(127.5) / 255 = 128 /
// 255, about 0.502. The clamp to 0..1 applies to half floats as well.
float StoredIn(const Format& format, float v) {
    v = std::clamp(v, 0.0f, 1.0f);
    return format.code == 2 ? std::round(v * 255.0f) / 255.0f : HalfToFloat(FloatToHalf(v));
}

// Builds the one set of constants that is both uploaded to the shader and handed to LayDabBatch,
// so the two sides cannot differ in their input. Only the colour lanes depend on the argument.
DabConstants Batch(bool densityLanes) {
    DabConstants b{};
    struct Dab {
        float x, y, outer, radius, roundness, hardness, angle, opacity, accumulation;
        float r, g, bl;
    };
    const Dab dabs[4] = {
        {20.0f, 20.0f, 14.0f, 12.0f, 1.0f, 0.3f, 0.0f, 0.9f, 1.0f, 0.1f, 0.2f, 0.7f},
        {32.5f, 24.0f, 18.0f, 15.0f, 0.4f, 0.6f, 35.0f, 0.7f, 0.5f, 0.9f, 0.8f, 0.1f},
        {44.0f, 30.0f, 10.0f, 10.0f, 0.8f, 1.0f, 0.0f, 1.0f, 0.8f, 0.3f, 0.9f, 0.4f},  // hard tip
        {30.0f, 34.0f, 12.0f, 9.0f, 0.7f, 0.2f, 300.0f, 0.5f, 0.6f, 0.6f, 0.3f, 0.5f},
    };
    for (std::size_t i = 0; i < 4; ++i) {
        const Dab& d = dabs[i];
        b.outerRadius[i] = d.outer;
        b.radius[i] = d.radius;
        b.roundness[i] = d.roundness;
        // The tilt twin of each value starts equal to the plain one, here and below, so the first
        // three dabs have nothing to shade between.
        b.hardness[i] = b.hardnessTilt[i] = d.hardness;
        // The angle is negated before the sine and cosine are taken: 35 degrees gives cos 0.819
        // and sin -0.574, and 300 degrees turns into -300, the same as 60, giving 0.5 and 0.866.
        const double turn = -static_cast<double>(d.angle) * 3.141592653589793 / 180.0;
        b.cosAngle[i] = static_cast<float>(std::cos(turn));
        b.sinAngle[i] = static_cast<float>(std::sin(turn));
        b.tipOpacity[i] = b.tipOpacityTilt[i] = d.opacity;
        b.accumulation[i] = b.accumulationTilt[i] = d.accumulation;
        b.penetration[i] = b.penetrationTilt[i] = 1.0f;
        // The half shifts pixel indices to pixel centres: x = 20 becomes 20.5, the middle of
        // column 20, while 32.5 becomes 33.0, the edge between columns 32 and 33. The batch thus
        // holds both alignments.
        b.center[i] = {d.x + 0.5f, d.y + 0.5f, 0.0f, 0.0f};
        const float c[3] = {d.r, d.g, d.bl};
        for (std::size_t k = 0; k < 3; ++k) {
            // Density is the negative decimal logarithm of the colour: 0.1 gives 1.0 and 0.5 gives
            // about 0.301. The cap of 3 is reached at 0.001 and also turns the infinity of a zero
            // channel into a finite number.
            b.color[i][k] = densityLanes ? std::min(-std::log10(c[k]), 3.0f) : c[k];
        }
        b.color[i][3] = 1.0f;
        b.flips[i] = {1.0f, 1.0f, 0.0f, 0.0f};
    }
    // The last dab is tilt-shaded: lighter and softer on one side.
    b.tiltShading[3] = 0.6f;
    // These overrides have to follow the loop, which would otherwise overwrite them with the plain
    // values.
    b.tipOpacityTilt[3] = 0.2f;
    b.hardnessTilt[3] = 0.0f;
    b.accumulationTilt[3] = 0.3f;
    b.dabCount = 4;
    return b;
}

class DabShaderTest : public test::GLTest {
  protected:
    // Uploads the FieldPixel pattern as tightly packed rows in r, g, b, a order, the starting
    // paint that the shader reads. The CPU side starts from the same function, but unrounded.
    std::shared_ptr<GLTexture> Field(const Format& format) {
        std::vector<std::uint8_t> bytes;
        for (std::int32_t y = 0; y < kHeight; ++y) {
            for (std::int32_t x = 0; x < kWidth; ++x) {
                const DabPixel p = FieldPixel(x);
                for (const float v : {p.r, p.g, p.b, p.a}) {
                    if (format.code == 2) {
                        // Rounds to the nearest byte: 8/16 is 127.5 and is stored as 128. The
                        // tolerance has to absorb this small difference from the CPU's starting
                        // value.
                        bytes.push_back(static_cast<std::uint8_t>(std::lround(v * 255.0f)));
                    } else {
                        const std::uint16_t h = FloatToHalf(v);
                        // Low byte first; Channel puts the halves together in the same order.
                        bytes.push_back(static_cast<std::uint8_t>(h & 0xFF));
                        bytes.push_back(static_cast<std::uint8_t>(h >> 8));
                    }
                }
            }
        }
        GLTextureDesc desc;
        desc.width = kWidth;
        desc.height = kHeight;
        desc.format = format.code;
        desc.usage = GLUsage::Immutable;
        // The row pitch is derived from the total: 12288 / 48 = 256 bytes for RGBA8, 512 for
        // RGBA16F.
        const GLSubresourceData level{bytes.data(), bytes.size() / kHeight, bytes.size()};
        return Device().CreateTexture(desc, std::span(&level, 1));
    }

    std::shared_ptr<GLTexture> Profile(const std::vector<float>& table) {
        GLTextureDesc desc;
        desc.dimension = GLTextureDimension::Texture1D;
        desc.width = static_cast<std::int32_t>(table.size());
        desc.format = 15;  // one float channel
        desc.usage = GLUsage::Immutable;
        // A 1D texture is a single row, so row pitch and total size are the same number.
        const GLSubresourceData level{table.data(), table.size() * sizeof(float),
                                      table.size() * sizeof(float)};
        return Device().CreateTexture(desc, std::span(&level, 1));
    }

    // The index counts channels, not bytes. Channel 2 of pixel 5 is i = 22, which is byte 22 in
    // RGBA8 and bytes 44 and 45 in RGBA16F.
    static float Channel(const Format& format, const std::vector<std::uint8_t>& pixels, std::size_t i) {
        if (format.code == 2) {
            return static_cast<float>(pixels[i]) / 255.0f;
        }
        return HalfToFloat(static_cast<std::uint16_t>(pixels[2 * i] | (pixels[2 * i + 1] << 8)));
    }
};

// Runs each shader in both formats, ten draws in all, and compares every draw with LayDabBatch on
// the same batch and field.
TEST_F(DabShaderTest, EveryVariantMatchesTheCPUArithmetic) {
    const Variant variants[] = {
        {"GaussianMaskAccumDX10.frag", DabOperation::MaskAccumulate, false},
        {"GaussSolidColorDX10.frag", DabOperation::SolidColor, false},
        {"GaussDarkerDX10.frag", DabOperation::Darker, false},
        {"GaussDensityAddDX10.frag", DabOperation::DensityAdd, true},
        {"GaussDensityBlendDX10.frag", DabOperation::DensityBlend, true},
    };
    // One 8-bit step and a rounding either way; half floats to 2e-3.
    const Format formats[] = {{"rgba8", 2, 2.0f / 255.0f + 1e-5f}, {"rgba16f", 7, 2e-3f}};
    // One table feeds both the profile texture and the CPU arithmetic, so a mismatch cannot come
    // from different profiles.
    const std::vector<float> table = GaussianProfileTable();

    ShaderFileLoader loader;
    // Serves both for the shader itself and as the callback that fetches its includes, so included
    // names are resolved under the same folder.
    const auto read = [&](std::string_view name) {
        const auto bytes = loader.ReadShaderFile("shaders/" + std::string(name));
        return std::string(bytes.begin(), bytes.end());
    };
    auto vertexShader = Compile(GLShaderStage::Vertex, kVertexShader);
    // Four corners in strip order, top left, top right, bottom left, bottom right. They span the
    // whole clip space, so the fragment shader runs for every pixel, also those outside the dabs.
    const float quad[16] = {-1, 1, 0.5f, 1, 1, 1, 0.5f, 1, -1, -1, 0.5f, 1, 1, -1, 0.5f, 1};
    auto vertices = Device().CreateBuffer({sizeof quad, GLBufferKind::Vertex, GLUsage::Immutable}, quad);
    auto layout = Device().CreateInputLayout({{"POSITION", 0, GLVertexFormat::Float4, 0, 0}});
    // The buffer takes the C++ struct byte for byte, so the struct's layout must match the block
    // declared in the shaders. Both blocks are dynamic because they are rewritten through Map for
    // each draw.
    auto dabBlock = Device().CreateBuffer({sizeof(DabConstants), GLBufferKind::Constant, GLUsage::Dynamic});
    auto targetBlock =
        Device().CreateBuffer({sizeof(DabTargetConstants), GLBufferKind::Constant, GLUsage::Dynamic});
    GLSamplerDesc point;
    point.minFilter = point.magFilter = point.mipFilter = GLFilter::Point;
    auto pointSampler = Device().CreateSamplerState(point);
    GLSamplerDesc linear;
    linear.mipFilter = GLFilter::Point;
    auto linearSampler = Device().CreateSamplerState(linear);
    auto profile = Profile(table);

    for (const Variant& variant : variants) {
        const std::string source = ExpandShaderIncludes(read(variant.file), read);
        auto pixelShader = Compile(GLShaderStage::Pixel, source);
        ASSERT_TRUE(vertexShader && pixelShader) << variant.file;
        const DabConstants batch = Batch(variant.densityLanes);
        for (const Format& format : formats) {
            SCOPED_TRACE(testing::Message() << variant.file << " " << format.label);
            // The old paint is a texture separate from the target, since sampling a texture while
            // rendering into it is undefined in OpenGL. Both are made anew for each run, so no
            // result leaks into the next.
            auto destination = Field(format);
            auto target = MakeTarget(kWidth, kHeight, format.code);
            DabTargetConstants targetConstants{};
            targetConstants.width = kWidth;
            targetConstants.height = kHeight;
            targetConstants.maxChannelValue = format.code == 2 ? 255.0f : 4096.0f;
            {
                // Held from the first Map to ClearState, so that other users of this mutex cannot
                // change the bindings halfway; the scope ends before the read-back.
                std::lock_guard lock(Device().ContextMutex());
                auto context = Immediate();
                // Discarding drops the old contents, so the whole struct has to be written each
                // time, not just the changed fields.
                GLMappedSubresource mapped = context->Map(dabBlock, GLMapMode::WriteDiscard);
                std::memcpy(mapped.data, &batch, sizeof batch);
                context->Unmap(dabBlock);
                mapped = context->Map(targetBlock, GLMapMode::WriteDiscard);
                std::memcpy(mapped.data, &targetConstants, sizeof targetConstants);
                context->Unmap(targetBlock);
                context->SetRenderTarget(target);
                context->SetViewport({0, 0, float(kWidth), float(kHeight), 0, 1});
                context->SetInputLayout(layout);
                context->SetVertexShader(vertexShader);
                context->SetPixelShader(pixelShader);
                // Texture and sampler slots go in pairs: slot 0 reads the paint with point
                // filtering, to get unblended texels, and slot 1 reads the profile table.
                context->SetPixelShaderResource(0, destination);
                context->SetPixelShaderResource(1, profile);
                context->SetPixelShaderSampler(0, pointSampler);
                context->SetPixelShaderSampler(1, linearSampler);
                context->SetPixelShaderConstantBuffer(0, dabBlock);
                context->SetPixelShaderConstantBuffer(2, targetBlock);
                context->SetPrimitiveTopology(GLPrimitiveTopology::TriangleStrip);
                context->SetVertexBuffer(0, vertices, 4 * sizeof(float), 0);
                // The 4 counts vertices, not dabs. All dabs are laid in this single pass, so the
                // result is rounded to the target's format only once, like the CPU result in
                // StoredIn.
                context->Draw(4, 0);
                context->ClearState();
            }
            const auto pixels = ReadPixels(target);

            std::vector<DabPixel> expected;
            for (std::int32_t y = 0; y < kHeight; ++y) {
                for (std::int32_t x = 0; x < kWidth; ++x) {
                    expected.push_back(FieldPixel(x));
                }
            }
            // Paints in place over the copy of the field, whose row-major order must match the
            // order of the pixels read back.
            LayDabBatch(batch, variant.operation, table, expected, kWidth, kHeight);

            int mismatches = 0;
            int changed = 0;
            for (std::size_t i = 0; i < expected.size(); ++i) {
                const DabPixel& e = expected[i];
                const DabPixel before = FieldPixel(static_cast<std::int32_t>(i % kWidth));
                const float want[4] = {e.r, e.g, e.b, e.a};
                const float was[4] = {before.r, before.g, before.b, before.a};
                bool differs = false;
                for (std::size_t c = 0; c < 4; ++c) {
                    const float got = Channel(format, pixels, i * 4 + c);
                    // Taken before the skip below, from CPU values alone. The 0.05 is far above
                    // either tolerance, so rounding noise does not count as paint.
                    differs = differs || std::abs(want[c] - was[c]) > 0.05f;
                    // A clear pixel's colour carries no paint: compare it only where there is some.
                    if (c < 3 && e.a == 0.0f) {
                        continue;
                    }
                    // The order of the conditions matters: the counter rises only for a real
                    // mismatch, and goes on rising after the third, when messages stop. A broken
                    // shader thus reports three pixels and a total instead of thousands of lines.
                    if (std::abs(got - StoredIn(format, want[c])) > format.tolerance && ++mismatches <= 3) {
                        ADD_FAILURE() << "pixel (" << i % kWidth << ", " << i / kWidth << ") channel " << c
                                      << ": GPU " << got << ", CPU " << want[c];
                    }
                }
                changed += differs ? 1 : 0;
            }
            EXPECT_EQ(mismatches, 0);
            // The batch paints a good part of the field, so the comparison is not of untouched pixels.
            EXPECT_GT(changed, kWidth * kHeight / 10);
        }
    }
}

TEST(DabArithmeticTest, AccumulationApproachesTheTipOpacityAndNeverPassesIt) {
    DabConstants b{};
    b.outerRadius[0] = 8.0f;
    b.radius[0] = 8.0f;
    b.roundness[0] = 1.0f;
    b.hardness[0] = b.hardnessTilt[0] = 1.0f;
    b.cosAngle[0] = 1.0f;
    b.tipOpacity[0] = b.tipOpacityTilt[0] = 0.6f;
    b.accumulation[0] = b.accumulationTilt[0] = 0.5f;
    // 4.5 is the middle of column and row 4, so the pixel sampled below lies exactly under the
    // dab's centre.
    b.center[0] = {4.5f, 4.5f, 0.0f, 0.0f};
    b.dabCount = 1;
    std::vector<DabPixel> pixels(9 * 9);
    float previous = 0.0f;
    for (int dab = 0; dab < 12; ++dab) {
        // The same buffer is passed each time, so every dab lands on the result of the one before.
        LayDabBatch(b, DabOperation::MaskAccumulate, {}, pixels, 9, 9);
        const float centre = pixels[4 * 9 + 4].a;
        // Strict growth holds for twelve dabs because the last step, 0.6 / 4096 or about 0.00015,
        // is still far above float precision. With many more dabs the value would stop moving and
        // this check would fail.
        EXPECT_GT(centre, previous);
        EXPECT_LE(centre, 0.6f);
        previous = centre;
    }
    // The margin is twice the gap expected after twelve dabs.
    EXPECT_NEAR(previous, 0.6f, 0.6f / 2048.0f);  // 0.6 (1 − 2^−12) after twelve dabs
    // Each dab halves the remaining way: 0.3, 0.45, 0.525, ...
    std::vector<DabPixel> once(9 * 9);
    // A fresh buffer isolates the first step: 0.6 × 0.5 = 0.3.
    LayDabBatch(b, DabOperation::MaskAccumulate, {}, once, 9, 9);
    EXPECT_NEAR(once[4 * 9 + 4].a, 0.3f, 1e-6f);
}

TEST(DabArithmeticTest, TheGaussianProfileFallsFromOneToZeroWithoutSteps) {
    const std::vector<float> table = GaussianProfileTable();
    // Stops the test on a wrong size, since front and back of an empty table would be undefined.
    ASSERT_EQ(table.size(), 256u);
    EXPECT_FLOAT_EQ(table.front(), 1.0f);
    EXPECT_NEAR(table.back(), 0.0f, 1e-6f);
    for (std::size_t j = 1; j < table.size(); ++j) {
        EXPECT_LT(table[j], table[j - 1]) << j;
        // An even fall over 255 steps would be about 0.004 each; the limit leaves room for the
        // steeper middle of the curve.
        EXPECT_LT(table[j - 1] - table[j], 0.015f) << j;  // no banding step between entries
    }
}

}  // namespace
}  // namespace tamborelle
