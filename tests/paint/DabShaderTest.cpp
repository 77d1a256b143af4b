// The dab family's shaders against the CPU arithmetic (tools/DabArithmetic):
// one batch of four overlapping dabs of different size, roundness, angle,
// hardness, opacity, accumulation, penetration and colour, one of them
// tilt-shaded, laid over a field of opaque, half-transparent and clear paint
// with every tip (Gaussian, cone, image) with and without paper, drawn on the
// headless GL context into RGBA8 and RGBA16F targets and read back; and the
// two-output pickup dabs (wet and blender) against the CPU pickup pass.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "core/files/ShaderFileLoader.h"
#include "core/files/ShaderIncludes.h"
#include "core/image/HalfFloat.h"
#include "paint/DabArithmetic.h"
#include "paint/SmoothDabImage.h"
#include "support/gl/HeadlessGL.h"

namespace tamborelle {
namespace {

using namespace platform;

// Positions pass through untouched because the quad built in SetUp is already in clip space. The
// fragment shader therefore runs once for each pixel of whatever viewport the draw sets.
constexpr const char* kVertexShader = R"(#version 450
layout(location = 0) in vec4 position;
out gl_PerVertex { vec4 gl_Position; };
void main() { gl_Position = position; }
)";

// Neither third of the width is whole: FieldPixel's integer divisions give 64 / 3 = 21 and 128 / 3
// = 42, so the bands are columns 0 to 20, 21 to 41 and 42 to 63.
constexpr std::int32_t kWidth = 64;
constexpr std::int32_t kHeight = 48;

// Picks which CPU inputs Textures() hands to the arithmetic. The GPU side binds the profile and
// the image for all three and leaves the choice to the shader.
enum class Tip { Gauss, Cone, Image };

// Pairs a shader with the CPU arithmetic that must reproduce it. The row has to state what the
// shader really does: a wrong operation, tip or paper flag makes the CPU paint something else, and
// the test fails as if the shader were wrong.
struct Variant {
    const char* file;
    DabOperation operation;
    Tip tip;
    bool paper;
    bool densityLanes;  // the applicator hands these shaders densities, not colours
};

struct Format {
    const char* label;
    // Goes straight into the texture description. The helpers below branch on it: 2 means one byte
    // a channel, anything else is treated as half floats of two bytes, so another format needs new
    // branches in StoredIn, Pixels and Channel.
    std::int32_t code;
    // Largest accepted distance between a channel read back and the CPU value after StoredIn. The
    // added 1e-5 keeps a difference of exactly two 8-bit steps from failing on float error.
    float tolerance;
};

// One 8-bit step and a rounding either way; half floats to 2e-3.
const Format kFormats[] = {{"rgba8", 2, 2.0f / 255.0f + 1e-5f}, {"rgba16f", 7, 2e-3f}};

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

// Takes a CPU value through the same loss the target's storage causes, so that both sides are
// compared after rounding. With 8 bits 0.5 becomes 127.5, rounds to 128 and comes back as 0.50196;
// half floats make the round trip through FloatToHalf. Clamping first holds both formats to 0..1.
float StoredIn(const Format& format, float v) {
    v = std::clamp(v, 0.0f, 1.0f);
    return format.code == 2 ? std::round(v * 255.0f) / 255.0f : HalfToFloat(FloatToHalf(v));
}

// One hard round dab of full opacity, accumulation and penetration at (x, y)
// (pixel centres), lane 0 of a one-dab batch.
DabConstants RoundDab(float radius, float x, float y) {
    // The zeroing matters: sinAngle stays 0 beside a cosine of 1, so the dab is not turned, and
    // tilt shading, flips, paper, colour and bleed stay 0 until a test sets them.
    DabConstants b{};
    b.outerRadius[0] = b.radius[0] = radius;
    b.roundness[0] = 1.0f;
    // The plain value and its tilt twin are set together here and in the lines below. While the
    // two are equal the dab has the same strength on both sides, so a test that changes one must
    // change the other.
    b.hardness[0] = b.hardnessTilt[0] = 1.0f;
    b.cosAngle[0] = 1.0f;
    b.tipOpacity[0] = b.tipOpacityTilt[0] = 1.0f;
    b.accumulation[0] = b.accumulationTilt[0] = 1.0f;
    b.penetration[0] = b.penetrationTilt[0] = 1.0f;
    b.center[0] = {x, y, 0.0f, 0.0f};
    b.dabCount = 1;
    return b;
}

// Lays the four dabs out as one lane per dab across parallel arrays. The colours are the one part
// that depends on the argument: density shaders and the CPU density operations expect densities in
// those lanes, so the flag has to match the variant being tested.
DabConstants Batch(bool densityLanes) {
    DabConstants b{};
    // A readable row per dab, spread over the lanes by the loop below. The angle is in degrees,
    // and x and y are moved by half a pixel before use.
    struct Dab {
        float x, y, outer, radius, roundness, hardness, angle, opacity, accumulation, penetration;
        float r, g, bl;
    };
    // The order of the rows is the order of the lanes, and the special cases below rely on it:
    // lane 1 is mirrored and lane 3 is tilt-shaded. The dabs also straddle the bands of the field:
    // the first reaches from x = 6.5 to 34.5, across the edge at 21, and the third from 34.5 to
    // 54.5, across the one at 42.
    const Dab dabs[4] = {
        {20.0f, 20.0f, 14.0f, 12.0f, 1.0f, 0.3f, 0.0f, 0.9f, 1.0f, 0.3f, 0.1f, 0.2f, 0.7f},
        {32.5f, 24.0f, 18.0f, 15.0f, 0.4f, 0.6f, 35.0f, 0.7f, 0.5f, 0.5f, 0.9f, 0.8f, 0.1f},
        {44.0f, 30.0f, 10.0f, 10.0f, 0.8f, 1.0f, 0.0f, 1.0f, 0.8f, 0.8f, 0.3f, 0.9f, 0.4f},  // hard tip
        {30.0f, 34.0f, 12.0f, 9.0f, 0.7f, 0.2f, 300.0f, 0.5f, 0.6f, 0.6f, 0.6f, 0.3f, 0.5f},
    };
    const double paperTurn = 20.0 * 3.141592653589793 / 180.0;
    for (std::size_t i = 0; i < 4; ++i) {
        const Dab& d = dabs[i];
        b.outerRadius[i] = d.outer;
        b.radius[i] = d.radius;
        b.roundness[i] = d.roundness;
        b.hardness[i] = b.hardnessTilt[i] = d.hardness;
        // The constants take the cosine and sine of the negated angle. For 35 degrees that is
        // 0.819 and -0.574, for 300 degrees 0.5 and 0.866. The work is done in double and narrowed
        // at the end.
        const double turn = -static_cast<double>(d.angle) * 3.141592653589793 / 180.0;
        b.cosAngle[i] = static_cast<float>(std::cos(turn));
        b.sinAngle[i] = static_cast<float>(std::sin(turn));
        b.tipOpacity[i] = b.tipOpacityTilt[i] = d.opacity;
        b.accumulation[i] = b.accumulationTilt[i] = d.accumulation;
        b.penetration[i] = b.penetrationTilt[i] = d.penetration;
        // Pixel centres lie at half coordinates, so 20 becomes 20.5, the middle of pixel 20. The
        // second dab's 32.5 becomes 33.0, which falls on the border between two pixels and so
        // tests a centre off the pixel grid.
        b.center[i] = {d.x + 0.5f, d.y + 0.5f, 0.0f, 0.0f};
        const float c[3] = {d.r, d.g, d.bl};
        for (std::size_t k = 0; k < 3; ++k) {
            // A density is the negative base-10 logarithm of the colour: 0.1 gives 1.0 and 0.2
            // gives about 0.7. A channel of 0 would give infinity, which the cap holds at 3.
            b.color[i][k] = densityLanes ? std::min(-std::log10(c[k]), 3.0f) : c[k];
        }
        b.color[i][3] = 1.0f;
        // The second dab's image is mirrored across its x axis.
        b.flips[i] = {i == 1 ? -1.0f : 1.0f, 1.0f, i == 1 ? 1.0f : 0.0f, 0.0f};
        const auto cp = static_cast<float>(std::cos(paperTurn));
        const auto sp = static_cast<float>(std::sin(paperTurn));
        // A rotation by paperTurn written as four numbers: cosine, sine, negative sine, cosine.
        // The dabs share one turn, so the grain runs the same way under all four.
        b.paperMatrix[i] = {cp, sp, -sp, cp};
        // The first number differs by lane, 3.7, 4.7, 5.7 and 6.7, so a shader that took its paper
        // values from a neighbouring dab's lane would not agree with the CPU.
        b.paper[i] = {3.7f + static_cast<float>(i), -1.25f, 1.5f, 0.0f};
    }
    // The first two numbers are the size of tipImage_, 24 by 24. Resize the image and these have
    // to follow.
    b.tip = {24.0f, 24.0f, 1.0f, 1.0f};
    // The last dab is tilt-shaded: lighter, softer and shallower on one side.
    b.tiltShading[3] = 0.6f;
    // These four lines must come after the loop, which sets each tilt twin equal to its plain
    // value. They pull them apart for lane 3 alone: opacity 0.5 against 0.2, hardness 0.2 against
    // 0, accumulation 0.6 against 0.3 and penetration 0.6 against 0.2.
    b.tipOpacityTilt[3] = 0.2f;
    b.hardnessTilt[3] = 0.0f;
    b.accumulationTilt[3] = 0.3f;
    b.penetrationTilt[3] = 0.2f;
    b.dabCount = 4;
    return b;
}

// Every dab variant that lays into one target, by the tip, paper and operation it defines.
const Variant kVariants[] = {
    {"GaussianMaskAccumDX10.frag", DabOperation::MaskAccumulate, Tip::Gauss, false, false},
    {"GaussSolidColorDX10.frag", DabOperation::SolidColor, Tip::Gauss, false, false},
    {"GaussSolidRYBColorDX10.frag", DabOperation::RYBSolid, Tip::Gauss, false, false},
    {"GaussDarkerDX10.frag", DabOperation::Darker, Tip::Gauss, false, false},
    {"GaussDensityAddDX10.frag", DabOperation::DensityAdd, Tip::Gauss, false, true},
    {"GaussDensityBlendDX10.frag", DabOperation::DensityBlend, Tip::Gauss, false, true},
    {"GaussTexturedMaskAccumDX10.frag", DabOperation::MaskAccumulate, Tip::Gauss, true, false},
    {"GaussTexturedNormalDX10.frag", DabOperation::Normal, Tip::Gauss, true, false},
    {"GaussTexturedRYBNormalDX10.frag", DabOperation::RYBNormal, Tip::Gauss, true, false},
    {"GaussTexturedDensityAddDX10.frag", DabOperation::DensityAdd, Tip::Gauss, true, true},
    {"GaussTexturedDensityBlendDX10.frag", DabOperation::DensityBlend, Tip::Gauss, true, true},
    {"GaussConstTexturedMaskAccumDX10.frag", DabOperation::MaskAccumulate, Tip::Gauss, true, false},
    {"GaussConstTexturedNormalDX10.frag", DabOperation::Normal, Tip::Gauss, true, false},
    {"GaussConstTexturedRYBNormalDX10.frag", DabOperation::RYBNormal, Tip::Gauss, true, false},
    {"GaussConstTexturedDensityAddDX10.frag", DabOperation::DensityAdd, Tip::Gauss, true, true},
    {"GaussConstTexturedDensityBlendDX10.frag", DabOperation::DensityBlend, Tip::Gauss, true, true},
    {"ConeTexturedMaskAccumDX10.frag", DabOperation::MaskAccumulate, Tip::Cone, true, false},
    {"ConeTexturedNormalDX10.frag", DabOperation::Normal, Tip::Cone, true, false},
    {"ConeTexturedDensityAddDX10.frag", DabOperation::DensityAdd, Tip::Cone, true, true},
    {"ConeTexturedDensityBlendDX10.frag", DabOperation::DensityBlend, Tip::Cone, true, true},
    {"ConeConstTexturedMaskAccumDX10.frag", DabOperation::MaskAccumulate, Tip::Cone, true, false},
    {"ConeConstTexturedNormalDX10.frag", DabOperation::Normal, Tip::Cone, true, false},
    {"ConeConstTexturedDensityAddDX10.frag", DabOperation::DensityAdd, Tip::Cone, true, true},
    {"ConeConstTexturedDensityBlendDX10.frag", DabOperation::DensityBlend, Tip::Cone, true, true},
    {"ImageTipMaskAccumDX10.frag", DabOperation::MaskAccumulate, Tip::Image, false, false},
    {"ImageTipSolidColorDX10.frag", DabOperation::SolidColor, Tip::Image, false, false},
    {"ImageTipRYBBlendDX10.frag", DabOperation::RYBSolid, Tip::Image, false, false},
    {"ImageTipDarkerDX10.frag", DabOperation::Darker, Tip::Image, false, false},
    {"ImageTipDensityAddDX10.frag", DabOperation::DensityAdd, Tip::Image, false, true},
    {"ImageTipDensityBlendDX10.frag", DabOperation::DensityBlend, Tip::Image, false, true},
    {"ImageTipTexturedMaskAccumDX10.frag", DabOperation::MaskAccumulate, Tip::Image, true, false},
    {"ImageTipTexturedNormalDX10.frag", DabOperation::Normal, Tip::Image, true, false},
    {"ImageTipTexturedRYBNormalDX10.frag", DabOperation::RYBNormal, Tip::Image, true, false},
    {"ImageTipTexturedDensityAddDX10.frag", DabOperation::DensityAdd, Tip::Image, true, true},
    {"ImageTipTexturedDensityBlendDX10.frag", DabOperation::DensityBlend, Tip::Image, true, true},
    {"ImageTipConstTexturedMaskAccumDX10.frag", DabOperation::MaskAccumulate, Tip::Image, true, false},
    {"ImageTipConstTexturedNormalDX10.frag", DabOperation::Normal, Tip::Image, true, false},
    {"ImageTipConstTexturedRYBNormalDX10.frag", DabOperation::RYBNormal, Tip::Image, true, false},
    {"ImageTipConstTexturedDensityAddDX10.frag", DabOperation::DensityAdd, Tip::Image, true, true},
    {"ImageTipConstTexturedDensityBlendDX10.frag", DabOperation::DensityBlend, Tip::Image, true, true},
};

// Holds what the GPU tests share: quad, constant blocks, samplers and the three lookup textures.
// The profile, tip and paper exist twice, as CPU arrays and as textures uploaded from those same
// arrays, so a mismatch points to the arithmetic and not to the inputs. GoogleTest builds a new
// fixture for each test, so no state passes from one to the next.
class DabShaderTest : public test::GLTest {
  protected:
    void SetUp() override {
        test::GLTest::SetUp();
        vertexShader_ = Compile(GLShaderStage::Vertex, kVertexShader);
        // Four corners in strip order, top left, top right, bottom left, bottom right, with four
        // floats each. The two triangles fill clip space; depth 0.5 lies inside the clip range and
        // w = 1 leaves the positions undivided.
        const float quad[16] = {-1, 1, 0.5f, 1, 1, 1, 0.5f, 1, -1, -1, 0.5f, 1, 1, -1, 0.5f, 1};
        vertices_ = Device().CreateBuffer({sizeof quad, GLBufferKind::Vertex, GLUsage::Immutable}, quad);
        layout_ = Device().CreateInputLayout({{"POSITION", 0, GLVertexFormat::Float4, 0, 0}});
        // Sized for the largest pass, not for one batch, because Draw clears the whole block and
        // marks the end of a shorter pass with what stays zero. It is dynamic since Draw rewrites
        // it each time.
        dabBlock_ = Device().CreateBuffer(
            {sizeof(DabConstants) * kDabBatchesPerPass, GLBufferKind::Constant, GLUsage::Dynamic});
        targetBlock_ =
            Device().CreateBuffer({sizeof(DabTargetConstants), GLBufferKind::Constant, GLUsage::Dynamic});
        GLSamplerDesc point;
        point.minFilter = point.magFilter = point.mipFilter = GLFilter::Point;
        pointSampler_ = Device().CreateSamplerState(point);
        // One description is edited between the next three calls, so their order matters: a
        // sampler gets whatever address mode was set last before its creation. The mip filter
        // stays at point for all three.
        GLSamplerDesc linear;
        linear.mipFilter = GLFilter::Point;
        linearSampler_ = Device().CreateSamplerState(linear);
        // Wrapping lets the small paper image repeat across the canvas.
        linear.addressU = linear.addressV = GLAddressMode::Wrap;
        wrapSampler_ = Device().CreateSamplerState(linear);
        // Reads beyond the tip image give the border colour and not a smear of its outermost
        // texels.
        linear.addressU = linear.addressV = GLAddressMode::Border;
        borderSampler_ = Device().CreateSamplerState(linear);
        // The arrays uploaded here are the ones Textures() gives the CPU pass. Changing one of
        // them after SetUp would leave the GPU with the old values.
        profile_ = Profile(table_);
        tip_ = Image(tipImage_);
        paper_ = Image(paperImage_);
    }

    // Loads a fragment shader and splices in its includes. One reader serves both the file itself
    // and the names it includes, so an include is looked up under the same shaders/ folder
    // whatever file names it.
    std::string Source(std::string_view file) {
        const auto read = [&](std::string_view name) {
            const auto bytes = loader_.ReadShaderFile("shaders/" + std::string(name));
            return std::string(bytes.begin(), bytes.end());
        };
        return ExpandShaderIncludes(read(file), read);
    }

    // Encodes float pixels, row by row from the top, into an immutable texture of the given
    // format. The vector must hold width times height pixels, and for 8 bits the values must lie
    // in 0..1, because the cast to a byte would wrap anything outside.
    std::shared_ptr<GLTexture> Pixels(const Format& format, const std::vector<DabPixel>& pixels,
                                      std::int32_t width, std::int32_t height) {
        std::vector<std::uint8_t> bytes;
        for (const DabPixel& p : pixels) {
            for (const float v : {p.r, p.g, p.b, p.a}) {
                if (format.code == 2) {
                    bytes.push_back(static_cast<std::uint8_t>(std::lround(v * 255.0f)));
                } else {
                    const std::uint16_t h = FloatToHalf(v);
                    // The low byte goes first, the order Channel reads back. A half float of 0.5
                    // is 0x3800 and is stored as 0x00, 0x38.
                    bytes.push_back(static_cast<std::uint8_t>(h & 0xFF));
                    bytes.push_back(static_cast<std::uint8_t>(h >> 8));
                }
            }
        }
        GLTextureDesc desc;
        desc.width = width;
        desc.height = height;
        desc.format = format.code;
        desc.usage = GLUsage::Immutable;
        // The row pitch is the total divided by the height: a 64 by 48 field takes 12288 bytes in
        // RGBA8, so 256 a row, and twice that in half floats. The level points into the local
        // vector, so the data has to be taken up before this function returns.
        const GLSubresourceData level{bytes.data(), bytes.size() / static_cast<std::size_t>(height),
                                      bytes.size()};
        return Device().CreateTexture(desc, std::span(&level, 1));
    }

    // A target that starts as source: the dab passes draw over the target
    // their destination was copied from, and leave pixels no dab reaches (and
    // the composite pixels the stroke never reached) as they are.
    std::shared_ptr<GLTexture> TargetHolding(const std::shared_ptr<GLTexture>& source, std::int32_t width,
                                             std::int32_t height, std::int32_t format) {
        auto target = MakeTarget(width, height, format);
        std::lock_guard lock(Device().ContextMutex());
        // No source box is given, so the whole level is copied. That needs a source of the same
        // size and format as the target, which callers ensure by passing the same numbers to both.
        Immediate()->CopySubresourceRegion(target, 0, 0, 0, source, 0, nullptr);
        return target;
    }

    // The table becomes a one-row texture, so row pitch and level size are the same number: 256
    // entries make 1024 bytes. The floats are uploaded unrounded.
    std::shared_ptr<GLTexture> Profile(const std::vector<float>& table) {
        GLTextureDesc desc;
        desc.dimension = GLTextureDimension::Texture1D;
        desc.width = static_cast<std::int32_t>(table.size());
        desc.format = 15;  // one float channel
        desc.usage = GLUsage::Immutable;
        const GLSubresourceData level{table.data(), table.size() * sizeof(float),
                                      table.size() * sizeof(float)};
        return Device().CreateTexture(desc, std::span(&level, 1));
    }

    // One float per texel, so the GPU samples the very values the CPU reads. The 24 by 24 tip
    // makes rows of 96 bytes and 2304 bytes in all.
    std::shared_ptr<GLTexture> Image(const DabImage& image) {
        GLTextureDesc desc;
        desc.width = image.width;
        desc.height = image.height;
        desc.format = 15;
        desc.usage = GLUsage::Immutable;
        const std::size_t row = static_cast<std::size_t>(image.width) * sizeof(float);
        const GLSubresourceData level{image.values.data(), row, row * static_cast<std::size_t>(image.height)};
        return Device().CreateTexture(desc, std::span(&level, 1));
    }

    // One full-target draw of the shader with the dab and target blocks (the
    // pass's batches, then a count of 0), the destination at unit 0, the
    // profile, paper, pickup and tip at 1 to 4.
    void Draw(const std::shared_ptr<GLShader>& vertexShader, const std::shared_ptr<GLShader>& pixelShader,
              std::span<const DabConstants> batches, const DabTargetConstants& target,
              std::span<const std::shared_ptr<GLTexture>> targets,
              const std::shared_ptr<GLTexture>& destination, const std::shared_ptr<GLTexture>& pickup,
              std::int32_t width, std::int32_t height) {
        // Held to the end of the function, because binding, drawing and clearing form one sequence
        // on the shared context and another user's calls in between would change the state the
        // draw sees.
        std::lock_guard lock(Device().ContextMutex());
        auto context = Immediate();
        GLMappedSubresource mapped = context->Map(dabBlock_, GLMapMode::WriteDiscard);
        // Discard mapping leaves the old contents undefined, so the block is cleared before the
        // batches are copied over its start. The first batch after them then has a dabCount of 0,
        // which ends the pass. The span must not hold more than kDabBatchesPerPass batches.
        std::memset(mapped.data, 0, sizeof(DabConstants) * kDabBatchesPerPass);
        std::memcpy(mapped.data, batches.data(), batches.size_bytes());
        context->Unmap(dabBlock_);
        mapped = context->Map(targetBlock_, GLMapMode::WriteDiscard);
        std::memcpy(mapped.data, &target, sizeof target);
        context->Unmap(targetBlock_);
        // Takes a span because the lay shaders write one target and the pickup shaders two; the
        // position in the span is the output number.
        context->SetRenderTargets(targets);
        context->SetViewport({0, 0, float(width), float(height), 0, 1});
        context->SetInputLayout(layout_);
        context->SetVertexShader(vertexShader);
        context->SetPixelShader(pixelShader);
        // The shader reads the paint below from this separate texture, never from the target it
        // draws into, since reading a bound render target gives undefined results.
        context->SetPixelShaderResource(0, destination);
        // Profile, paper and tip are bound for every variant, even those that use none of them, so
        // one Draw serves the whole family.
        context->SetPixelShaderResource(1, profile_);
        context->SetPixelShaderResource(2, paper_);
        // Null for the shaders that lay into one target; the pickup test passes the brush's load
        // here.
        context->SetPixelShaderResource(3, pickup);
        context->SetPixelShaderResource(4, tip_);
        // Samplers sit at the number of the texture they read: point for the destination and the
        // pickup, where texels must come back unblended, linear for the profile, wrapping for the
        // paper and border for the tip.
        context->SetPixelShaderSampler(0, pointSampler_);
        context->SetPixelShaderSampler(1, linearSampler_);
        context->SetPixelShaderSampler(2, wrapSampler_);
        context->SetPixelShaderSampler(3, pointSampler_);
        context->SetPixelShaderSampler(4, borderSampler_);
        context->SetPixelShaderConstantBuffer(0, dabBlock_);
        context->SetPixelShaderConstantBuffer(2, targetBlock_);
        context->SetPrimitiveTopology(GLPrimitiveTopology::TriangleStrip);
        context->SetVertexBuffer(0, vertices_, 4 * sizeof(float), 0);
        context->Draw(4, 0);
        // Unbinds the target, so that the caller can read it back or bind it as the destination of
        // the next draw, as the two-pass test does with its first result.
        context->ClearState();
    }

    // The CPU's counterpart of the bindings in Draw. A cone gets neither profile nor image, and
    // nothing else passed to LayDabBatch sets it apart. The tip and paper pointers lead into this
    // fixture, so the result must not outlive it.
    DabTextures Textures(Tip tip, bool paper) const {
        DabTextures t;
        if (tip == Tip::Gauss) {
            t.profile = table_;
        }
        t.tip = tip == Tip::Image ? &tipImage_ : nullptr;
        t.paper = paper ? &paperImage_ : nullptr;
        return t;
    }

    // The index counts channels, not bytes. In half floats channel 5 lies in bytes 10 and 11, low
    // byte first, matching what Pixels writes.
    static float Channel(const Format& format, const std::vector<std::uint8_t>& pixels, std::size_t i) {
        if (format.code == 2) {
            return static_cast<float>(pixels[i]) / 255.0f;
        }
        return HalfToFloat(static_cast<std::uint16_t>(pixels[2 * i] | (pixels[2 * i + 1] << 8)));
    }

    // Compares a read-back with the CPU result; the colour of a clear pixel
    // carries no paint and is not compared. Answers how many pixels the CPU
    // result changed from before.
    static int Compare(const Format& format, const std::vector<std::uint8_t>& pixels,
                       const std::vector<DabPixel>& expected, const std::vector<DabPixel>& before,
                       const char* what) {
        int mismatches = 0;
        int changed = 0;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const DabPixel& e = expected[i];
            // The pixels are copied into arrays so that colour and alpha go through one loop, with
            // channel 3 as the alpha.
            const float want[4] = {e.r, e.g, e.b, e.a};
            const float was[4] = {before[i].r, before[i].g, before[i].b, before[i].a};
            bool differs = false;
            for (std::size_t c = 0; c < 4; ++c) {
                const float got = Channel(format, pixels, i * 4 + c);
                // Measured on the CPU values alone, with a threshold several times the widest
                // tolerance, so rounding never counts as paint. It comes before the skip below, so
                // a pixel wiped to clear still counts as changed.
                differs = differs || std::abs(want[c] - was[c]) > 0.05f;
                // Skips the three colours alone; the alpha of a clear pixel is still compared, so
                // stray coverage from the GPU is caught.
                if (c < 3 && e.a == 0.0f) {
                    continue;
                }
                // The increment runs only when the tolerance is exceeded, so it counts every
                // mismatch, while the limit of three keeps a wholly wrong image from printing
                // thousands of lines.
                if (std::abs(got - StoredIn(format, want[c])) > format.tolerance && ++mismatches <= 3) {
                    ADD_FAILURE() << what << " pixel " << i << " channel " << c << ": GPU " << got << ", CPU "
                                  << want[c];
                }
            }
            // Counts a pixel once, however many of its channels moved.
            changed += differs ? 1 : 0;
        }
        EXPECT_EQ(mismatches, 0) << what;
        return changed;
    }

    ShaderFileLoader loader_;
    // The three arrays are filled by their initialisers, before SetUp runs and uploads them.
    std::vector<float> table_ = GaussianProfileTable();
    DabImage tipImage_ = SmoothImage(24, 24, true);
    // Wider than it is high, so swapped axes in a paper lookup would show.
    DabImage paperImage_ = SmoothImage(16, 12, false);
    std::shared_ptr<GLShader> vertexShader_;
    std::shared_ptr<GLBuffer> vertices_;
    std::shared_ptr<GLInputLayout> layout_;
    std::shared_ptr<GLBuffer> dabBlock_;
    std::shared_ptr<GLBuffer> targetBlock_;
    std::shared_ptr<GLSamplerState> pointSampler_, linearSampler_, wrapSampler_, borderSampler_;
    std::shared_ptr<GLTexture> profile_, tip_, paper_;
};

TEST_F(DabShaderTest, EveryVariantMatchesTheCPUArithmetic) {
    // Row by row, the order that the texture upload, the read-back and the CPU arithmetic share:
    // pixel (x, y) is entry y * 64 + x.
    std::vector<DabPixel> field;
    for (std::int32_t y = 0; y < kHeight; ++y) {
        for (std::int32_t x = 0; x < kWidth; ++x) {
            field.push_back(FieldPixel(x));
        }
    }
    for (const Variant& variant : kVariants) {
        // Compiled once per variant and used for both formats, so the shader learns about the
        // format from the target constants alone.
        auto pixelShader = Compile(GLShaderStage::Pixel, Source(variant.file));
        ASSERT_TRUE(vertexShader_ && pixelShader) << variant.file;
        const DabConstants batch = Batch(variant.densityLanes);
        for (const Format& format : kFormats) {
            SCOPED_TRACE(::testing::Message() << variant.file << " " << format.label);
            const auto destination = Pixels(format, field, kWidth, kHeight);
            // Seeded with the same paint as the destination: Compare looks at the whole target,
            // including pixels that no dab reaches, which must still show the field.
            auto target = TargetHolding(destination, kWidth, kHeight, format.code);
            DabTargetConstants targetConstants{};
            targetConstants.width = kWidth;
            targetConstants.height = kHeight;
            targetConstants.maxChannelValue = format.code == 2 ? 255.0f : 4096.0f;
            const std::shared_ptr<GLTexture> targets[] = {target};
            Draw(vertexShader_, pixelShader, std::span(&batch, 1), targetConstants, targets, destination,
                 nullptr, kWidth, kHeight);
            // LayDabBatch paints in place, so it works on a copy; the untouched field is needed
            // again as the "before" picture.
            std::vector<DabPixel> expected = field;
            LayDabBatch(batch, variant.operation, Textures(variant.tip, variant.paper), expected, kWidth,
                        kHeight);
            // The count has to exceed 3072 / 20 = 153 pixels.
            const int changed = Compare(format, ReadPixels(target), expected, field, variant.file);
            // The batch paints a good part of the field (a mask only where it is not opaque already),
            // so the comparison is not of untouched pixels.
            EXPECT_GT(changed, kWidth * kHeight / 20);
        }
    }
}

// A pass of two overlapping batches leaves exactly what two passes leave, the
// second over the first's stored result: the pass rounds after each batch as
// the target stores it.
TEST_F(DabShaderTest, APassOfTwoBatchesPaintsWhatTwoPassesPaint) {
    std::vector<DabPixel> field;
    for (std::int32_t y = 0; y < kHeight; ++y) {
        for (std::int32_t x = 0; x < kWidth; ++x) {
            field.push_back(FieldPixel(x));
        }
    }
    // Colours, not densities, because none of the shaders listed below belongs to the density
    // operations. Adding one here would need Batch(true).
    std::array<DabConstants, 2> batches{Batch(false), Batch(false)};
    for (std::size_t i = 0; i < 4; ++i) {
        // A shift of 3 and 2 pixels is small against radii of 10 and more, so the second batch
        // lies mostly over the first and its result depends on what the first one stored.
        batches[1].center[i][0] += 3.0f;
        batches[1].center[i][1] += 2.0f;
        // Both ends are set, which also removes the fourth dab's tilt difference in opacity while
        // leaving its other tilt values apart.
        batches[1].tipOpacity[i] = batches[1].tipOpacityTilt[i] = 0.37f;
        batches[1].color[i] = {0.8f, 0.15f, 0.45f, 1.0f};
    }
    for (const char* file : {"GaussianMaskAccumDX10.frag", "GaussSolidColorDX10.frag", "GaussDarkerDX10.frag",
                             "GaussTexturedNormalDX10.frag", "ImageTipTexturedNormalDX10.frag"}) {
        auto pixelShader = Compile(GLShaderStage::Pixel, Source(file));
        ASSERT_TRUE(vertexShader_ && pixelShader) << file;
        for (const Format& format : kFormats) {
            SCOPED_TRACE(::testing::Message() << file << " " << format.label);
            DabTargetConstants targetConstants{};
            targetConstants.width = kWidth;
            targetConstants.height = kHeight;
            // Tells the shader how the target rounds between batches: 255 steps for 8 bits, and -1
            // for half floats, which have no fixed step. A wrong value would show here as
            // differing bytes.
            targetConstants.storeSteps = format.code == 2 ? 255 : -1;
            const auto destination = Pixels(format, field, kWidth, kHeight);
            auto first = TargetHolding(destination, kWidth, kHeight, format.code);
            auto both = TargetHolding(destination, kWidth, kHeight, format.code);
            const std::shared_ptr<GLTexture> firstTargets[] = {first};
            const std::shared_ptr<GLTexture> bothTargets[] = {both};
            Draw(vertexShader_, pixelShader, std::span(batches).first(1), targetConstants, firstTargets,
                 destination, nullptr, kWidth, kHeight);
            // Has to follow the first draw, since it copies that draw's result. Made earlier it
            // would hold the bare field, and pixels reached by the first batch alone would be
            // lost.
            auto second = TargetHolding(first, kWidth, kHeight, format.code);
            const std::shared_ptr<GLTexture> secondTargets[] = {second};
            // The first pass's stored result is now the destination that the shader reads, so the
            // second batch mixes with paint already rounded by the target.
            Draw(vertexShader_, pixelShader, std::span(batches).last(1), targetConstants, secondTargets,
                 first, nullptr, kWidth, kHeight);
            // Both batches in one draw over the original destination. Here the shader has to carry
            // the first batch's result into the second by itself.
            Draw(vertexShader_, pixelShader, batches, targetConstants, bothTargets, destination, nullptr,
                 kWidth, kHeight);
            const std::vector<std::uint8_t> twice = ReadPixels(second);
            const std::vector<std::uint8_t> inOnePass = ReadPixels(both);
            ASSERT_NE(ReadPixels(first), twice);  // the second batch paints over the first
            // Equal sizes are required before the loop below indexes both read-backs with one
            // counter.
            ASSERT_EQ(inOnePass.size(), twice.size());
            std::size_t differing = 0;
            for (std::size_t i = 0; i < twice.size(); ++i) {
                // Bytes are compared without tolerance: both sides come from the same shader, so
                // even a last-bit difference in a half float means the passes are not equivalent.
                differing += inOnePass[i] != twice[i] ? 1 : 0;
            }
            EXPECT_EQ(differing, 0u);
        }
    }
}

// The pickup window: 40 × 40 pixels over the canvas from (12, 4).
constexpr std::int32_t kPickupSide = 40;
// With a side of 40 the window spans canvas columns 12 to 51 and rows 4 to 43. That stays inside
// the canvas and takes in 9 opaque, 21 half-transparent and 10 clear columns.
constexpr std::int32_t kPickupX = 12;
constexpr std::int32_t kPickupY = 4;

// Maps the window's target onto the canvas: the left edge gives 12 / 64 = 0.1875 and the right
// edge 52 / 64 = 0.8125. The literals repeat the window and canvas constants, so a change to
// either has to be made here too.
constexpr const char* kPickupVertexShader = R"(#version 450
layout(location = 0) in vec4 position;
layout(location = 0) out vec2 TexCoord;
out gl_PerVertex { vec4 gl_Position; };
void main() {
    gl_Position = position;
    // Clip-space y runs down the target (row 0 at y = +1), as the device sets it up.
    TexCoord = (vec2(position.x * 0.5 + 0.5, 0.5 - position.y * 0.5) * vec2(40.0) + vec2(12.0, 4.0)) /
               vec2(64.0, 48.0);
}
)";

// Carries the RYB choice as a flag, since LayPickupDab takes the kind of pickup and the colour
// mixing as separate arguments.
struct PickupVariant {
    const char* file;
    DabPickup kind;
    Tip tip;
    bool paper;
    bool ryb;
};

// One wet or blender dab reads the canvas and the brush's load and writes the
// painted canvas and the new load, both in the pickup window.
TEST_F(DabShaderTest, PickupVariantsPaintAndPickUpAsTheCPUArithmetic) {
    const PickupVariant variants[] = {
        {"GaussWetNormalDX10.frag", DabPickup::Wet, Tip::Gauss, false, false},
        {"GaussRYBWetDX10.frag", DabPickup::Wet, Tip::Gauss, false, true},
        {"GaussBlenderNormalDX10.frag", DabPickup::Blender, Tip::Gauss, false, false},
        {"GaussRYBBlenderDX10.frag", DabPickup::Blender, Tip::Gauss, false, true},
        {"GaussTexturedBlenderNornalDX10.frag", DabPickup::Blender, Tip::Gauss, true, false},
        {"GaussTexturedRYBBlenderDX10.frag", DabPickup::Blender, Tip::Gauss, true, true},
        {"ImageTipWetNormalDX10.frag", DabPickup::Wet, Tip::Image, false, false},
        {"ImageTipRYBWetDX10.frag", DabPickup::Wet, Tip::Image, false, true},
        {"ImageTipBlenderNormalDX10.frag", DabPickup::Blender, Tip::Image, false, false},
        {"ImageTipRYBBlenderDX10.frag", DabPickup::Blender, Tip::Image, false, true},
        {"ImageTipTexturedBlenderNornalDX10.frag", DabPickup::Blender, Tip::Image, true, false},
        {"ImageTipRYBTexturedBlenderDX10.frag", DabPickup::Blender, Tip::Image, true, true},
    };
    std::vector<DabPixel> canvas;
    for (std::int32_t y = 0; y < kHeight; ++y) {
        for (std::int32_t x = 0; x < kWidth; ++x) {
            canvas.push_back(FieldPixel(x));
        }
    }
    // The brush's load varies across the window, so a misplaced read shows.
    std::vector<DabPixel> load;
    for (std::int32_t y = 0; y < kPickupSide; ++y) {
        for (std::int32_t x = 0; x < kPickupSide; ++x) {
            // Red follows x and blue follows y, so a shift or a swap of axes changes the colour:
            // pixel (10, 20) holds 0.25, 0.5, 0.5. The alpha drops from 1 to 0.5 halfway, which
            // tests loads that do not fully cover.
            load.push_back({static_cast<float>(x) / 40.0f, 0.5f, static_cast<float>(y) / 40.0f,
                            x < kPickupSide / 2 ? 1.0f : 0.5f});
        }
    }
    // Lane 0 keeps its hardness, opacity, accumulation, penetration and paper values from the
    // shared batch; the lines below replace its place, size and colour.
    DabConstants batch = Batch(false);
    batch.dabCount = 1;
    // The centre is in canvas pixels. Less the window's origin it is (20.5, 20.5), and with an
    // outer radius of 16 the dab reaches from 16.5 to 48.5 across and from 8.5 to 40.5 down, well
    // inside the window.
    batch.center[0] = {32.5f, 24.5f, 0.0f, 0.0f};
    batch.outerRadius[0] = 16.0f;
    batch.radius[0] = 14.0f;
    batch.color[0] = {0.9f, 0.2f, 0.1f, 0.8f};  // the alpha lane holds the stroke's bleed
    batch.bleed = 0.4f;
    batch.resaturation = 0.3f;
    auto vertexShader = Compile(GLShaderStage::Vertex, kPickupVertexShader);
    const PickupWindow window{0, 0, kPickupSide, kPickupSide, kPickupX, kPickupY};
    for (const PickupVariant& variant : variants) {
        auto pixelShader = Compile(GLShaderStage::Pixel, Source(variant.file));
        ASSERT_TRUE(vertexShader && pixelShader) << variant.file;
        for (const Format& format : kFormats) {
            SCOPED_TRACE(::testing::Message() << variant.file << " " << format.label);
            // The inputs as the format holds them, so both sides start from the same values.
            std::vector<DabPixel> storedCanvas = canvas;
            std::vector<DabPixel> storedLoad = load;
            for (auto* image : {&storedCanvas, &storedLoad}) {
                for (DabPixel& p : *image) {
                    p = {StoredIn(format, p.r), StoredIn(format, p.g), StoredIn(format, p.b),
                         StoredIn(format, p.a)};
                }
            }
            // Neither target is seeded with the canvas or the load, yet Compare checks the whole
            // window against the CPU pass, the pixels beyond the dab included.
            auto painted = MakeTarget(kPickupSide, kPickupSide, format.code);
            auto picked = MakeTarget(kPickupSide, kPickupSide, format.code);
            DabTargetConstants targetConstants{};
            targetConstants.width = kWidth;
            targetConstants.height = kHeight;
            targetConstants.pickupWidth = targetConstants.pickupHeight = kPickupSide;
            targetConstants.maxChannelValue = format.code == 2 ? 255.0f : 4096.0f;
            // The order fixes the shader outputs: painted canvas at 0, new load at 1. Swapping
            // them would compare the load with the canvas.
            const std::shared_ptr<GLTexture> targets[] = {painted, picked};
            // The viewport is the window, while the destination keeps the size of the full canvas.
            // The vertex shader's texture coordinates bridge the two; the load is already
            // window-sized.
            Draw(vertexShader, pixelShader, std::span(&batch, 1), targetConstants, targets,
                 Pixels(format, storedCanvas, kWidth, kHeight),
                 Pixels(format, storedLoad, kPickupSide, kPickupSide), kPickupSide, kPickupSide);
            std::vector<DabPixel> wantPainted(load.size());
            std::vector<DabPixel> wantPicked(load.size());
            LayPickupDab(batch, variant.kind, variant.ryb, Textures(variant.tip, variant.paper), storedCanvas,
                         kWidth, kHeight, storedLoad, kPickupSide, window, wantPainted, wantPicked);
            // The part of the canvas below the window, cut out so that Compare can tell what the
            // dab changed. Window pixel (0, 0) is canvas entry 4 * 64 + 12 = 268.
            std::vector<DabPixel> canvasUnder;
            for (std::int32_t y = 0; y < kPickupSide; ++y) {
                for (std::int32_t x = 0; x < kPickupSide; ++x) {
                    canvasUnder.push_back(
                        storedCanvas[static_cast<std::size_t>((y + kPickupY) * kWidth + x + kPickupX)]);
                }
            }
            // More than 100 of the window's 1600 pixels must change, so a pass that merely copies
            // its inputs cannot succeed.
            EXPECT_GT(Compare(format, ReadPixels(painted), wantPainted, canvasUnder, "painted"), 100);
            EXPECT_GT(Compare(format, ReadPixels(picked), wantPicked, storedLoad, "picked up"), 100);
        }
    }
}

// A wet dab takes up the canvas under it into the load, so the next dab lays
// a mix of the brush's colour and what it crossed; the blender lays only what
// it carries.
TEST(DabArithmeticTest, PickupCarriesTheCanvasIntoTheLoad) {
    // A centre of 4.5 is the middle of pixel 4, so entry 4 * 9 + 4 = 40 looks at the dab's exact
    // centre, where the hard tip is at full weight.
    DabConstants b = RoundDab(6.0f, 4.5f, 4.5f);
    // The fourth lane is what halves the dab: everything else in RoundDab is at full strength, so
    // the 0.5 here is the weight seen in the results below.
    b.color[0] = {1.0f, 0.0f, 0.0f, 0.5f};
    b.bleed = 1.0f;
    b.resaturation = 0.0f;
    const std::vector<DabPixel> canvas(9 * 9, DabPixel{0.0f, 0.0f, 1.0f, 1.0f});
    const std::vector<DabPixel> load(9 * 9, DabPixel{1.0f, 0.0f, 0.0f, 1.0f});
    const PickupWindow window{0, 0, 9, 9, 0, 0};
    std::vector<DabPixel> painted(81), picked(81);
    // The empty braces mean no profile, no tip image and no paper, so no texture lowers the
    // weight.
    LayPickupDab(b, DabPickup::Wet, false, {}, canvas, 9, 9, load, 9, window, painted, picked);
    // A copy, because later calls write into the same vector.
    const DabPixel centre = painted[4 * 9 + 4];
    EXPECT_NEAR(centre.r, 0.5f, 1e-5f);  // the red load laid at half weight over blue
    EXPECT_NEAR(centre.b, 0.5f, 1e-5f);
    EXPECT_NEAR(picked[4 * 9 + 4].b, 1.0f, 1e-5f);  // full bleed: the load becomes the canvas
    EXPECT_NEAR(picked[4 * 9 + 4].r, 0.0f, 1e-5f);
    // Full resaturation refills the brush with its own colour before it lays.
    b.resaturation = 1.0f;
    // Green occurs neither in the brush's colour nor in the canvas, so any green in the result can
    // only have come from the load.
    const std::vector<DabPixel> greenLoad(81, DabPixel{0.0f, 1.0f, 0.0f, 1.0f});
    LayPickupDab(b, DabPickup::Wet, false, {}, canvas, 9, 9, greenLoad, 9, window, painted, picked);
    EXPECT_NEAR(painted[4 * 9 + 4].r, 0.5f, 1e-5f);
    // The green load was replaced in full before laying; what was laid at half weight is the
    // brush's red.
    EXPECT_NEAR(painted[4 * 9 + 4].g, 0.0f, 1e-5f);
    // The blender ignores its colour and resaturation.
    LayPickupDab(b, DabPickup::Blender, false, {}, canvas, 9, 9, greenLoad, 9, window, painted, picked);
    // Bleed and resaturation are still 1 from the wet case, yet the green load is laid at half
    // weight, which shows that the blender does not refill itself.
    EXPECT_NEAR(painted[4 * 9 + 4].g, 0.5f, 1e-5f);
    EXPECT_NEAR(painted[4 * 9 + 4].r, 0.0f, 1e-5f);
    // On blank canvas the blender carries nothing and lays nothing; a red load
    // carried onto it lays red and thins, never darkens.
    const std::vector<DabPixel> blank(81, DabPixel{});
    // Canvas and load are both clear here, so there is no paint anywhere for the dab to move.
    LayPickupDab(b, DabPickup::Blender, false, {}, blank, 9, 9, blank, 9, window, painted, picked);
    EXPECT_EQ(painted[4 * 9 + 4].a, 0.0f);
    EXPECT_EQ(picked[4 * 9 + 4].a, 0.0f);
    b.bleed = 0.5f;
    LayPickupDab(b, DabPickup::Blender, false, {}, blank, 9, 9, load, 9, window, painted, picked);
    EXPECT_NEAR(painted[4 * 9 + 4].a, 0.5f, 1e-5f);
    // The red stays at 1 while the alpha is 0.5: the colour is weighted by coverage, so clear
    // canvas adds no black. A plain average with the canvas's zeros would give 0.5.
    EXPECT_NEAR(painted[4 * 9 + 4].r, 1.0f, 1e-5f);
    // With bleed at 0.5 the load keeps half of its own coverage of 1 and takes half of the
    // canvas's 0, which makes 0.5.
    EXPECT_NEAR(picked[4 * 9 + 4].a, 0.5f, 1e-5f);
    EXPECT_NEAR(picked[4 * 9 + 4].r, 1.0f, 1e-5f);
}

// The stroke composites whose blend is the normal one, against the CPU
// composite: a stroke buffer of varied colour and coverage over the field, at
// stroke opacity 0.7, no selection and an inactive mask shape.
TEST_F(DabShaderTest, StrokeCompositesMatchTheCPUArithmetic) {
    // Ties a composite shader to the CPU family and the atop flag that CompositeStrokePixel needs
    // to give the same result. Two files may share a family and flag, as some shape variants do
    // with their plain ones.
    struct Composite {
        const char* file;
        StrokeComposite family;
        bool atop;
    };
    const Composite composites[] = {
        {"BlendOverDX10.frag", StrokeComposite::Over, false},
        {"BlendAtopWShapeDX10.frag", StrokeComposite::Over, true},
        {"BlendDarkerOverDX10.frag", StrokeComposite::Darker, false},
        {"BlendDarkerOverWShapeDX10.frag", StrokeComposite::Darker, false},
        {"BlendDarkerAtopDX10.frag", StrokeComposite::Darker, true},
        {"BlendDarkerAtopWShapeDX10.frag", StrokeComposite::Darker, true},
        {"BlendSrcRYBOverDX10.frag", StrokeComposite::RYBOver, false},
        {"BlendSrcRYBOverWShapeDX10.frag", StrokeComposite::RYBOver, false},
        {"BlendSrcRYBAtopDX10.frag", StrokeComposite::RYBOver, true},
        {"BlendSrcRYBAtopWShapeDX10.frag", StrokeComposite::RYBOver, true},
        {"BlendCrossFadeDX10.frag", StrokeComposite::CrossFade, false},
        {"BlendCrossFadeAtopDX10.frag", StrokeComposite::CrossFade, true},
        {"BlendGenericCrossFadeDX10.frag", StrokeComposite::GenericCrossFade, false},
        {"BlendRYBAddDX10.frag", StrokeComposite::RYBAdd, false},
        {"BlendAtopRYBAddDX10.frag", StrokeComposite::RYBAdd, true},
        {"EraseAlphaWShapeDX10.frag", StrokeComposite::Erase, false},
        {"EraseAtopDX10.frag", StrokeComposite::EraseToWhite, false},
    };
    constexpr float kOpacity = 0.7f;
    std::vector<DabPixel> layer, stroke;
    for (std::int32_t y = 0; y < kHeight; ++y) {
        for (std::int32_t x = 0; x < kWidth; ++x) {
            layer.push_back(FieldPixel(x));
            const float u = static_cast<float>(x) / kWidth;
            const float v = static_cast<float>(y) / kHeight;
            // The colours stay between 0.1 and 0.9, inside the range that Pixels needs. The
            // coverage is 0 in rows 0 to 3, starts at 0.1 in row 4 and reaches its cap of 1 at row
            // 40, where 1.2 * 40 / 48 = 1, so clear, partial and full strokes are all met in each
            // band of the field.
            stroke.push_back({0.9f - 0.8f * v, 0.2f + 0.6f * u, 0.5f + 0.4f * std::sin(9.0f * u),
                              y < 4 ? 0.0f : std::clamp(1.2f * v, 0.0f, 1.0f)});
        }
    }
    StrokeConstants constants{};
    constants.width = kWidth;
    constants.height = kHeight;
    constants.strokeOpacity = kOpacity;
    // Paper values of 1 rather than the zeros left by initialisation; the CPU composite takes no
    // paper at all.
    constants.paper.fill(1.0f);
    constants.one = 1.0f;
    constants.blendCode = 0;
    // Immutable, so the constants must be complete before this call; later changes to the struct
    // would not reach the shaders.
    auto strokeBlock =
        Device().CreateBuffer({sizeof constants, GLBufferKind::Constant, GLUsage::Immutable}, &constants);
    // All zeros switch the mask shape off. The selection block takes the first 16 bytes of the
    // same array.
    const std::array<std::uint8_t, 128> zeros{};
    auto shapeBlock =
        Device().CreateBuffer({zeros.size(), GLBufferKind::Constant, GLUsage::Immutable}, zeros.data());
    auto selectionBlock =
        Device().CreateBuffer({16, GLBufferKind::Constant, GLUsage::Immutable}, zeros.data());
    for (const Composite& composite : composites) {
        auto pixelShader = Compile(GLShaderStage::Pixel, Source(composite.file));
        ASSERT_TRUE(pixelShader) << composite.file;
        for (const Format& format : kFormats) {
            SCOPED_TRACE(::testing::Message() << composite.file << " " << format.label);
            // Both images are rounded as the format stores them before the CPU sees them, so the
            // two sides start from equal values and differ in the blending alone.
            std::vector<DabPixel> storedLayer = layer, storedStroke = stroke;
            for (auto* image : {&storedLayer, &storedStroke}) {
                for (DabPixel& p : *image) {
                    p = {StoredIn(format, p.r), StoredIn(format, p.g), StoredIn(format, p.b),
                         StoredIn(format, p.a)};
                }
            }
            auto snapshot = Pixels(format, storedLayer, kWidth, kHeight);
            auto target = TargetHolding(snapshot, kWidth, kHeight, format.code);
            auto buffer = Pixels(format, storedStroke, kWidth, kHeight);
            {
                // The braces end the lock before the read-back below, as the return from Draw does
                // in the dab tests.
                std::lock_guard lock(Device().ContextMutex());
                auto context = Immediate();
                // The state is set by hand because the composites use other bindings than Draw:
                // the layer's snapshot at unit 0, the stroke at unit 1, and constant blocks at 0,
                // 2 and 4.
                context->SetRenderTarget(target);
                context->SetViewport({0, 0, float(kWidth), float(kHeight), 0, 1});
                context->SetInputLayout(layout_);
                context->SetVertexShader(vertexShader_);
                context->SetPixelShader(pixelShader);
                context->SetPixelShaderResource(0, snapshot);
                context->SetPixelShaderResource(1, buffer);
                // Point sampling on all five slots makes a read return one stored texel, which is
                // what the per-pixel CPU composite works from.
                for (std::uint32_t slot = 0; slot < 5; ++slot) {
                    context->SetPixelShaderSampler(slot, pointSampler_);
                }
                context->SetPixelShaderConstantBuffer(0, strokeBlock);
                context->SetPixelShaderConstantBuffer(2, shapeBlock);
                context->SetPixelShaderConstantBuffer(4, selectionBlock);
                context->SetPrimitiveTopology(GLPrimitiveTopology::TriangleStrip);
                context->SetVertexBuffer(0, vertices_, 4 * sizeof(float), 0);
                context->Draw(4, 0);
                context->ClearState();
            }
            std::vector<DabPixel> expected;
            for (std::size_t i = 0; i < storedLayer.size(); ++i) {
                // Works on one pixel at a time without its neighbours, so an offset in the
                // shader's texture reads would show as a mismatch.
                expected.push_back(CompositeStrokePixel(composite.family, composite.atop, storedLayer[i],
                                                        storedStroke[i], kOpacity));
            }
            // More than 3072 / 4 = 768 pixels must change. The four rows without stroke can add
            // nothing to that count.
            EXPECT_GT(Compare(format, ReadPixels(target), expected, storedLayer, composite.file),
                      kWidth * kHeight / 4);
        }
    }
}

// The paper decides where paint lands. Four columns of grain from a peak (0.8)
// to a valley (0.3), the range a paper's heights span: without penetration
// only the upper grain takes paint; a pencil's 0.2 inks the upper grain
// fully, the lower partly and leaves the valleys clear, so the grain shows;
// half penetration reaches the valleys, full penetration fills them.
TEST(DabArithmeticTest, PaperLimitsTheDabByItsPenetration) {
    DabImage paper{4, 1, {0.8f, 0.6f, 0.45f, 0.3f}};  // repeating across x
    // A hard dab of radius 40 covers the 10 by 10 canvas far inside its edge, so differences
    // between columns come from the paper alone.
    DabConstants b = RoundDab(40.0f, 4.5f, 4.5f);
    // An unturned paper with no offset and a scale of 1 puts one grain value on each pixel. Column
    // 4 wraps round to the first value, 0.8, and columns 5 to 7 follow with 0.6, 0.45 and 0.3.
    b.paperMatrix[0] = {1.0f, 0.0f, 0.0f, 1.0f};
    b.paper[0] = {0.0f, 0.0f, 1.0f, 0.0f};
    DabTextures textures;
    textures.paper = &paper;
    struct Case {
        float penetration;
        std::array<float, 4> depth;  // at heights 0.8, 0.6, 0.45, 0.3
    };
    for (const Case& c : {Case{0.0f, {1.0f, 0.5f, 0.0f, 0.0f}}, Case{0.2f, {1.0f, 1.0f, 0.45f, 0.0f}},
                          Case{0.5f, {1.0f, 1.0f, 1.0f, 0.75f}}, Case{1.0f, {1.0f, 1.0f, 1.0f, 1.0f}}}) {
        b.penetration[0] = b.penetrationTilt[0] = c.penetration;
        // A fresh clear canvas for each case; otherwise the paint of one penetration would add to
        // the next.
        std::vector<DabPixel> pixels(10 * 10);
        LayDabBatch(b, DabOperation::MaskAccumulate, textures, pixels, 10, 10);
        for (std::size_t column = 0; column < 4; ++column) {
            // Opacity and accumulation are 1, so a single dab's alpha equals the depth the paper
            // allows. Columns 4 to 7 of row 4 are read.
            EXPECT_NEAR(pixels[4 * 10 + 4 + column].a, c.depth[column], 1e-5f)
                << "penetration " << c.penetration << ", height " << paper.values[column];
            // Checks the grain function directly too, so a failure tells whether the formula or
            // its use within the dab is at fault.
            EXPECT_NEAR(PaperGrainDepth(paper.values[column], c.penetration), c.depth[column], 1e-5f);
        }
    }
}

// An image tip turns with its dab and mirrors with its flip.
TEST(DabArithmeticTest, ImageTipsTurnAndFlip) {
    DabImage tip{8, 8, std::vector<float>(64, 0.0f)};  // only the top-left quarter covers
    for (std::size_t y = 0; y < 4; ++y) {
        for (std::size_t x = 0; x < 4; ++x) {
            tip.values[y * 8 + x] = 1.0f;
        }
    }
    // Radius 8 around (8, 8) makes the dab's square match the 16 by 16 canvas, so one tip texel
    // covers 2 by 2 pixels. Pixel centres 4.5 and 11.5 lie at equal distances from the middle,
    // inside opposite quarters of the tip.
    DabConstants b = RoundDab(8.0f, 8.0f, 8.0f);
    b.tip = {8.0f, 8.0f, 1.0f, 1.0f};
    DabTextures textures;
    textures.tip = &tip;
    // Changes the shared dab in place but sets flip, cosine and sine on each call, and paints a
    // new canvas, so the order of the checks below does not matter.
    auto coverage = [&](float flipX, float cosA, float sinA, int x, int y) {
        // A mirrored axis needs both the factor -1 and an offset of 1 to bring the coordinate back
        // into the image: 0.25 becomes -0.25 + 1 = 0.75.
        b.flips[0] = {flipX, 1.0f, flipX < 0.0f ? 1.0f : 0.0f, 0.0f};
        b.cosAngle[0] = cosA;
        b.sinAngle[0] = sinA;
        std::vector<DabPixel> pixels(16 * 16);
        LayDabBatch(b, DabOperation::MaskAccumulate, textures, pixels, 16, 16);
        return pixels[static_cast<std::size_t>(y * 16 + x)].a;
    };
    EXPECT_GT(coverage(1.0f, 1.0f, 0.0f, 4, 4), 0.9f);
    // The limits of 0.9 and 0.1 leave room for filtering between texels while still telling a
    // covered quarter from an empty one.
    EXPECT_LT(coverage(1.0f, 1.0f, 0.0f, 11, 4), 0.1f);
    EXPECT_GT(coverage(-1.0f, 1.0f, 0.0f, 11, 4), 0.9f);  // mirrored: the covered quarter is top-right
    EXPECT_LT(coverage(-1.0f, 1.0f, 0.0f, 4, 4), 0.1f);
    // A half turn puts it bottom-right.
    EXPECT_GT(coverage(1.0f, -1.0f, 0.0f, 11, 11), 0.9f);
    EXPECT_LT(coverage(1.0f, -1.0f, 0.0f, 4, 4), 0.1f);
}

TEST(DabArithmeticTest, AccumulationApproachesTheTipOpacityAndNeverPassesIt) {
    DabConstants b = RoundDab(8.0f, 4.5f, 4.5f);
    b.tipOpacity[0] = b.tipOpacityTilt[0] = 0.6f;
    // A dab covers half of the distance that remains between the pixel's alpha and the tip opacity
    // of 0.6.
    b.accumulation[0] = b.accumulationTilt[0] = 0.5f;
    std::vector<DabPixel> pixels(9 * 9);
    float previous = 0.0f;
    for (int dab = 0; dab < 12; ++dab) {
        // The canvas is kept between rounds, since the build-up from dab to dab is what is tested.
        // The empty span stands for no profile.
        LayDabBatch(b, DabOperation::MaskAccumulate, std::span<const float>{}, pixels, 9, 9);
        const float centre = pixels[4 * 9 + 4].a;
        EXPECT_GT(centre, previous);
        EXPECT_LE(centre, 0.6f);
        previous = centre;
    }
    // The tolerance is 0.6 * 2^-11, twice the distance that remains after twelve halvings.
    EXPECT_NEAR(previous, 0.6f, 0.6f / 2048.0f);  // 0.6 (1 − 2^−12) after twelve dabs
    // Each dab halves the remaining way: 0.3, 0.45, 0.525, ...
    std::vector<DabPixel> once(9 * 9);
    LayDabBatch(b, DabOperation::MaskAccumulate, std::span<const float>{}, once, 9, 9);
    EXPECT_NEAR(once[4 * 9 + 4].a, 0.3f, 1e-6f);
}

// The density operations (the pencil's and the nib's) over paint that only
// partly covers its pixel: a dab that misses the pixel leaves it as it was,
// and dabs of black laid again and again over a clear canvas only ever darken
// it as it shows over white, down to a dark line; density blend takes the
// pixel toward the dab's colour.
TEST(DabArithmeticTest, DensityDabsNeverThinThePaintTheyLayOrMiss) {
    // Paint at half coverage, with three different colour channels, so a missed dab that disturbed
    // the stored colour would show.
    const DabPixel halfDark{0.2f, 0.3f, 0.25f, 0.5f};
    // Density operations read the dab's colour lanes as densities, so black has to be converted
    // first; a plain 0 in those lanes would be the density of white.
    const float black = OpticalDensity(0.0f);
    for (const DabOperation op : {DabOperation::DensityAdd, DabOperation::DensityBlend}) {
        SCOPED_TRACE(op == DabOperation::DensityAdd ? "density add" : "density blend");
        // The dab's centre lies outside the 9 by 9 canvas altogether, so the operation must leave
        // the paint alone at zero weight.
        DabConstants far = RoundDab(2.0f, 40.5f, 40.5f);  // nowhere near the pixel at (4, 4)
        far.color[0] = {black, black, black, 1.0f};
        std::vector<DabPixel> pixels(9 * 9, halfDark);
        LayDabBatch(far, op, std::span<const float>{}, pixels, 9, 9);
        EXPECT_FLOAT_EQ(pixels[4 * 9 + 4].r, halfDark.r);
        EXPECT_FLOAT_EQ(pixels[4 * 9 + 4].g, halfDark.g);
        EXPECT_FLOAT_EQ(pixels[4 * 9 + 4].a, halfDark.a);

        // A pencil-like dab: a quarter of the tip's weight each time.
        DabConstants dab = RoundDab(4.5f, 4.5f, 4.5f);
        dab.tipOpacity[0] = dab.tipOpacityTilt[0] = 0.24f;
        dab.color[0] = {black, black, black, 1.0f};
        // White with an alpha of 0: clear, but with a colour that would show if it were wrongly
        // mixed in as paint.
        std::vector<DabPixel> canvas(9 * 9, DabPixel{1.0f, 1.0f, 1.0f, 0.0f});
        float previous = 1.0f;
        for (int n = 0; n < 8; ++n) {
            LayDabBatch(dab, op, std::span<const float>{}, canvas, 9, 9);
            const DabPixel& c = canvas[4 * 9 + 4];
            // What the eye sees on white paper: the uncovered share stays white and the covered
            // share shows the paint. Alpha 0.5 with red 0.2 gives 0.5 + 0.1 = 0.6. One channel is
            // enough, because dab and canvas have equal channels.
            const float overWhite = (1.0f - c.a) + c.a * c.r;
            // Strictly darker each time: a dab that raised the coverage but thinned the colour too
            // much would fail here even if its alpha grew.
            EXPECT_LT(overWhite, previous) << "dab " << n + 1 << " made the pixel lighter";
            previous = overWhite;
        }
        EXPECT_LT(previous, 0.25f) << "eight dabs of black leave a light pixel";
    }
}

TEST(DabArithmeticTest, TheGaussianProfileFallsFromOneToZeroWithoutSteps) {
    const std::vector<float> table = GaussianProfileTable();
    // Stops the test if the size is wrong, since the limit on the steps below is chosen for 256
    // entries.
    ASSERT_EQ(table.size(), 256u);
    EXPECT_FLOAT_EQ(table.front(), 1.0f);
    EXPECT_NEAR(table.back(), 0.0f, 1e-6f);
    for (std::size_t j = 1; j < table.size(); ++j) {
        EXPECT_LT(table[j], table[j - 1]) << j;
        // A fall from 1 to 0 over 255 steps averages 0.0039; the limit of 0.015 allows the
        // steepest part almost four times that, just under four 8-bit steps.
        EXPECT_LT(table[j - 1] - table[j], 0.015f) << j;  // no banding step between entries
    }
}

}  // namespace
}  // namespace tamborelle
