// Every basic shader drawn on the headless GL device and compared with a CPU reference
// of what it should produce: 8-bit targets, within 1/255 per channel unless a case says
// otherwise (transfer-curve conversions: 2/255).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>

#include "gpu/ConstantBlocks.h"
#include "gpu/FullQuadShaderTest.h"
#include "gpu/ShaderFileText.h"
#include "platform/gl/GLDevice.h"
#include "platform/gl/GLImmediateContext.h"
#include "support/gl/HeadlessGL.h"

namespace tamborelle {
namespace {

using namespace platform;
using Pixel = std::array<float, 4>;  // 0..1, as the target stores it

// Side in pixels of the source textures and of the target alike, so pixel (x, y) samples texel (x,
// y). Pattern depends on the value: at 8 its largest straight red is 30 * 7 + 10 = 220 and its
// smallest blue 255 - 140 - 70 = 45, while from 10 upwards red would pass 255 and wrap. Several
// references also write the centre as a plain 4.
constexpr int kSize = 8;

// A test image: straight or premultiplied colours that differ from pixel to pixel.
std::vector<std::uint8_t> Pattern(bool premultiplied) {
    std::vector<std::uint8_t> bytes(kSize * kSize * 4);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            std::uint8_t* p = &bytes[(y * kSize + x) * 4];
            // Alpha runs from 64 to 232. It is never 0, so the references can divide by it, and
            // never 255, so a background always shows through and a missing blend is noticed.
            const int a = 64 + 24 * ((x + y) % 8);
            int r = 30 * x + 10, g = 28 * y + 5, b = 255 - 20 * x - 10 * y;
            // Integer division drops the fraction: at (1, 0) red is 40 and alpha 88, giving 3520 /
            // 255 = 13. The references read these rounded bytes through At instead of recomputing
            // the colour, so the loss sits on both sides of the comparison.
            if (premultiplied) {
                r = r * a / 255;
                g = g * a / 255;
                b = b * a / 255;
            }
            p[0] = static_cast<std::uint8_t>(r);
            p[1] = static_cast<std::uint8_t>(g);
            p[2] = static_cast<std::uint8_t>(b);
            p[3] = static_cast<std::uint8_t>(a);
        }
    }
    return bytes;
}

// Expects packed RGBA with no padding between rows, which holds for the source images and for the
// read-back target. The position is not checked; x and y must lie in 0..7.
Pixel At(const std::vector<std::uint8_t>& bytes, int x, int y) {
    const std::uint8_t* p = &bytes[(y * kSize + x) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

// The sRGB decoding curve for one straight channel in 0..1: a line near black, then a power curve
// that takes 0.5 to about 0.214.
float SRGBToLinear(float v) {
    return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
}

RGBColorSpace SRGB() {
    RGBColorSpace s;
    s.kind = RGBColorSpace::kSRGB;
    s.SetTransferCurvePreset();
    return s;
}

// Fixture behind these tests. A test makes its textures and constant blocks, Run draws one shader
// and returns the target's bytes, and Expect sets them against a CPU function of the pixel
// position. On top of its base class it keeps a point sampler and a second quad with its own
// vertex shader.
class BasicShadersTest : public test::FullQuadShaderTest {
  protected:
    void SetUp() override {
        // The base goes first because the lines below already compile a shader and create device
        // objects.
        FullQuadShaderTest::SetUp();
        perspectiveVertex_ =
            Compile(GLShaderStage::Vertex, test::ShaderFileText("PerspectiveQuadVertexShader.vert"));
        // Two Float4 attributes, at byte 0 and byte 16, make a vertex of 32 bytes. The stride
        // given to SetVertexBuffer in Run has to agree with this.
        perspectiveLayout_ = Device().CreateInputLayout(
            {{"POSITION", 0, GLVertexFormat::Float4, 0, 0}, {"TEXCOORD", 0, GLVertexFormat::Float4, 0, 16}});
        // The perspective quad of the hub, with q = 2 everywhere: s/q and t/q must still
        // cover the texture, so s and t are doubled.
        const float persp[32] = {-1, 1,  0.5f, 1, 0, 0, 0.5f, 2, 1, 1,  0.5f, 1, 2, 0, 0.5f, 2,
                                 -1, -1, 0.5f, 1, 0, 2, 0.5f, 2, 1, -1, 0.5f, 1, 2, 2, 0.5f, 2};
        // Four vertices of eight floats, in triangle strip order. The corner (1, -1) carries s = t
        // = 2 with q = 2, so it reads the texture at (1, 1); a shader that forgot the division
        // would read at (2, 2) instead.
        perspectiveQuad_ = Buffer(GLBufferKind::Vertex, persp, sizeof(persp));
        GLSamplerDesc point;
        // Neighbouring texels of Pattern differ by many steps of 255, so a filter that mixed them
        // would break the 1/255 tolerance.
        point.minFilter = point.magFilter = point.mipFilter = GLFilter::Point;
        pointClamp_ = Device().CreateSamplerState(point);
    }

    // The image must hold kSize * kSize * 4 = 256 bytes, since the level passes only a pointer
    // with a row pitch of 32 and a total of 256.
    std::shared_ptr<GLTexture> Texture(const std::vector<std::uint8_t>& rgba) {
        GLTextureDesc desc;
        desc.width = kSize;
        desc.height = kSize;
        desc.format = 2;
        const GLSubresourceData level{rgba.data(), kSize * 4, kSize * kSize * 4};
        return Device().CreateTexture(desc, std::span(&level, 1));
    }

    using Textures = std::vector<std::shared_ptr<GLTexture>>;  // slots 0, 1, ...
    // One draw as a value, so that a caller can build it first and change a field afterwards, as
    // the matte test does with the perspective flag.
    struct Draw {
        std::string shader;
        Textures textures;
        // Pairs of slot number and buffer. Slots may have gaps, as in {{1, selector}, {3, same}}.
        ConstantSlots constants;
        bool perspective;
    };

    // Draws the shader over a cleared target of kSize x kSize and reads it back;
    // every texture is sampled by point.
    std::vector<std::uint8_t> Run(const std::string& shader, const Textures& textures,
                                  const ConstantSlots& constants, bool perspective = false) {
        return Run(Draw{shader, textures, constants, perspective});
    }

    std::vector<std::uint8_t> Run(const Draw& d) {
        ShaderDraw draw{d.shader, kSize, kSize, {}, d.constants, {}};
        for (const std::shared_ptr<GLTexture>& texture : d.textures) {
            draw.textures.emplace_back(texture, pointClamp_);
        }
        // Without the flag bindQuad stays empty. With it, the callback has to set up the whole
        // vertex side: shader, layout, topology, vertex buffer and the matrix constants. It
        // captures this, so it may only run while the fixture is alive.
        if (d.perspective) {
            draw.bindQuad = [this](GLImmediateContext& ctx) {
                ctx.SetVertexShader(perspectiveVertex_);
                ctx.SetInputLayout(perspectiveLayout_);
                ctx.SetPrimitiveTopology(GLPrimitiveTopology::TriangleStrip);
                ctx.SetVertexBuffer(0, perspectiveQuad_, 32, 0);
                ctx.SetVertexShaderConstantBuffer(0, identity_);
            };
        }
        return DrawShader(draw);
    }

    // Compares every pixel with the reference.
    void Expect(const std::vector<std::uint8_t>& got, const std::function<Pixel(int, int)>& reference,
                float tolerance = 1.0f / 255.0f + 1e-4f) {
        // A short read-back would make At index past the end. The assertion leaves only this
        // function, so the calling test carries on with its next shader.
        ASSERT_EQ(got.size(), static_cast<std::size_t>(kSize * kSize * 4));
        int bad = 0;
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                const Pixel want = reference(x, y);
                const Pixel have = At(got, x, y);
                for (int c = 0; c < 4; ++c) {
                    // The target cannot store values outside 0..1, but a reference may produce
                    // them: a shadow of 0 with a grain of 0 gives -0.5 / 255, which is compared as
                    // 0.
                    const float w = std::clamp(want[c], 0.0f, 1.0f);
                    // The counter moves only when a channel is out of tolerance, and only the
                    // first five such channels are reported; one is enough to fail the test. The
                    // extra 1e-4 in the default tolerance keeps float rounding from rejecting a
                    // difference of exactly one step.
                    if (std::fabs(have[c] - w) > tolerance && bad++ < 5) {
                        ADD_FAILURE() << "pixel (" << x << ", " << y << ") channel " << c << ": "
                                      << have[c] * 255 << " instead of " << w * 255;
                    }
                }
            }
        }
    }

    // Set in SetUp, which googletest runs anew for each test, so no test sees another's objects.
    std::shared_ptr<GLShader> perspectiveVertex_;
    std::shared_ptr<GLInputLayout> perspectiveLayout_;
    std::shared_ptr<GLBuffer> perspectiveQuad_;
    std::shared_ptr<GLSamplerState> pointClamp_;
};

TEST_F(BasicShadersTest, PlainCopies) {
    const auto premul = Pattern(true);
    auto source = Texture(premul);
    auto same = [&](int x, int y) { return At(premul, x, y); };
    Expect(Run("SimpleCopyPS.frag", {source}, {}), same);
    Expect(Run("SimplePerspectiveCopy.frag", {source}, {}, true), same);
    Expect(Run("ErasePSDX10.frag", {source}, {}), [](int, int) { return Pixel{0, 0, 0, 0}; });
    Expect(Run("SimpleAlphaDimmingCopy.frag", {source}, {}), [&](int x, int y) {
        Pixel p = At(premul, x, y);
        for (float& c : p) {
            // Alpha is halved along with the colour, which keeps the result premultiplied. The
            // draw is given no constants, so the factor has to come from the shader.
            c *= 0.5f;
        }
        return p;
    });
    // TARGBColor takes alpha first: this is alpha 0.8 with red 0.2, green 0.6 and blue 1.0.
    const ColorBlock color = MakeColorBlock(TARGBColor(0.8f, 0.2f, 0.6f, 1.0f));
    Expect(Run("SubstituteColorCopyDX10.frag", {source}, {{0, Constants(color)}}), [&](int x, int y) {
        // Only the source's alpha matters here, its colour is replaced. At (0, 0) alpha is 64 /
        // 255 = 0.251, so a is 0.201 and the premultiplied red 0.2 * 0.201 = 0.040.
        const float a = At(premul, x, y)[3] * 0.8f;
        return Pixel{0.2f * a, 0.6f * a, 1.0f * a, a};
    });
}

TEST_F(BasicShadersTest, ConvertingCopies) {
    const auto premul = Pattern(true);
    const auto straight = Pattern(false);
    const RGBColorSpace linear;
    const RGBColorSpace srgb = SRGB();
    // With curve mode 0 on both sides the block asks for no conversion, so the copies that use it
    // test only their handling of alpha and sampling.
    const auto same = Constants(MakeTextureCopyBlock(linear, 0, linear, 0));
    const auto toLinear = Constants(MakeTextureCopyBlock(srgb, 1, linear, 0));
    // Each row fills a 16-byte constant buffer: the selector in the first word, zeros in the rest.
    const std::uint32_t kinds[4][4] = {{0}, {1}, {2}};

    // Point, linear and bicubic interpolation all give the texel at a 1:1 mapping.
    for (const auto& kind : kinds) {
        const auto selector = Buffer(GLBufferKind::Constant, kind, sizeof(kind));
        Expect(Run("InterpolatedCopyDX10.frag", {Texture(premul)}, {{1, selector}, {3, same}}),
               [&](int x, int y) { return At(premul, x, y); });
    }
    const auto pointSelector = Buffer(GLBufferKind::Constant, kinds[0], sizeof(kinds[0]));
    // sRGB-encoded to linear light: the straight channels are decoded, alpha kept.
    Expect(
        Run("InterpolatedCopyDX10.frag", {Texture(premul)}, {{1, pointSelector}, {3, toLinear}}),
        [&](int x, int y) {
            Pixel p = At(premul, x, y);
            for (int c = 0; c < 3; ++c) {
                // The curve is not linear, so it has to be applied to the straight value. For a
                // stored 0.25 at alpha 0.5 this gives SRGBToLinear(0.5) * 0.5 = 0.107, where
                // decoding the stored value directly would give 0.051.
                p[c] = SRGBToLinear(p[c] / p[3]) * p[3];
            }
            return p;
        },
        2.0f / 255.0f);
    Expect(Run("RemovePreMulCopyDX10.frag", {Texture(premul)}, {{1, pointSelector}, {3, same}}),
           [&](int x, int y) {
               Pixel p = At(premul, x, y);
               for (int c = 0; c < 3; ++c) {
                   p[c] /= p[3];
               }
               return p;
           });
    Expect(Run("PremultipliedCopyDX10.frag", {Texture(straight)}, {{3, same}}), [&](int x, int y) {
        Pixel p = At(straight, x, y);
        for (int c = 0; c < 3; ++c) {
            p[c] *= p[3];
        }
        return p;
    });

    // Premultiplied over straight: straight result of the over operation.
    std::vector<std::uint8_t> below(kSize * kSize * 4);
    for (std::size_t i = 0; i < below.size(); i += 4) {
        // One flat straight colour at about half alpha, so both layers contribute to every pixel.
        below[i] = 200, below[i + 1] = 100, below[i + 2] = 50, below[i + 3] = 128;
    }
    auto belowTexture = Texture(below);
    Expect(Run("CompositePremulOverStraight.frag", {Texture(premul), belowTexture}, {{3, same}}),
           [&](int x, int y) {
               const Pixel s = At(premul, x, y);
               const Pixel d = At(below, x, y);
               // At (0, 0) this is 0.251 + 0.502 * 0.749 = 0.627, the smallest value in the image,
               // so the division below never meets a zero.
               const float a = s[3] + d[3] * (1 - s[3]);
               Pixel out{0, 0, 0, a};
               for (int c = 0; c < 3; ++c) {
                   // The upper layer is already premultiplied and the lower is not, so only the
                   // lower is multiplied by its own alpha. Dividing by the joint alpha makes the
                   // sum straight again: red at (0, 0) is (0.008 + 0.295) / 0.627 = 0.483.
                   out[c] = (s[c] + d[c] * d[3] * (1 - s[3])) / a;
               }
               return out;
           });
}

TEST_F(BasicShadersTest, RoundRect) {
    const RoundRectBlock block =
        MakeRoundRectBlock({TRGBColor(1.0f, 0.5f, 0.0f), 1.0f, {4, 4}, {0, 0}, {8, 8}, {8, 8}, {0, 0}, 0});
    const auto got = Run("RoundRectDX10.frag", {}, {{0, Constants(block)}});
    // Radius 4 (half the side): the centre is filled, the corner pixel lies outside.
    Expect(got, [&](int x, int y) {
        // The 0.0 is the half side 4 less the radius 4: no straight stretch of edge is left, and
        // the shape is a circle.
        const float dx = std::max(std::fabs(x + 0.5f - 4.0f) - 0.0f, 0.0f);
        const float dy = std::max(std::fabs(y + 0.5f - 4.0f) - 0.0f, 0.0f);
        // Coverage falls from 1 to 0 over one pixel centred on the edge. Pixel (0, 0) is 4.95 from
        // the centre and gets 0; pixel (1, 0) is 4.30 away and gets 0.20.
        const float cover = std::clamp(0.5f - (std::hypot(dx, dy) - 4.0f), 0.0f, 1.0f);
        return Pixel{cover, 0.5f * cover, 0, cover};
    });
}

// Matte inputs that show the image as it is: no grids, no x-ray, no outline.
MatteInputs PlainMatte() {
    MatteInputs in;
    in.textureSize = {kSize, kSize};
    in.targetSize = {kSize, kSize};
    return in;
}

const char* const kMattes[] = {
    "SrcAgainstColorPS",
    "SrcAgainstColorWithShapePS",
    "PerspectiveSrcAgainstColorPS",
    "SrcAgainstCheckPS",
    "SrcAgainstCheckWithShapePS",
    "PerspectiveSrcAgainstCheckPS",
    "FatBitsSrcAgainstColorPS",
    "FatBitsSrcAgainstColorWithShapePS",
    "FatBitsSrcAgainstCheckPS",
    "FatBitsSrcAgainstCheckWithShapePS",
    "SrcAgainstColorWXRayPS",
    "SrcAgainstColorWShapeWXRayPS",
    "SrcAgainstCheckWXRayPS",
    "SrcAgainstCheckWShapeWXRayPS",
    "FatBitsSrcAgainstColorWXRayPS",
    "FatBitsSrcAgainstColorWShapeWXRayPS",
    "FatBitsSrcAgainstCheckWXRayPS",
    "FatBitsSrcAgainstCheckWShapeWXRayPS",
    "SrcAgainstColorLeanPS",
    "SrcAgainstCheckLeanPS",
    "SrcAgainstColorLeanCubicPS",
    "SrcAgainstCheckLeanCubicPS",
};

TEST_F(BasicShadersTest, EveryMatteShowsTheImageOverItsBackground) {
    const auto premul = Pattern(true);
    auto source = Texture(premul);
    const TARGBColor grey(1.0f, 0.75f, 0.75f, 0.75f);
    const TARGBColor white(1.0f, 1.0f, 1.0f, 1.0f);
    const auto overColor =
        Constants(MakeMatteOverColorBlock(TARGBColor(1.0f, 0.2f, 0.4f, 0.6f), PlainMatte()));
    const auto overCheck = Constants(MakeMatteOverCheckBlock({2, 2}, grey, white, PlainMatte()));
    // A rectangle shape larger than the target keeps every pixel.
    const auto shape =
        Constants(MakeShapeMaskBlock({0, {4, 4}, {-10, -10}, {20, 20}, {8, 8}, {0, 0}, 1, 0, 0, false}));
    const auto stripes = Constants(MakeStripeBlock(96.0f, 0.0));
    for (const std::string name : kMattes) {
        const bool check = name.find("Check") != std::string::npos;
        // Each variant gets the same bindings, and the same image in all four texture slots. A
        // variant that reads a second image therefore shows the same picture, and one reference
        // serves for the whole list.
        Draw d{name + ".frag",
               {source, source, source, source},
               {{0, check ? overCheck : overColor}, {2, shape}, {4, stripes}},
               false};
        // rfind with position 0 can match only at the start of the name.
        d.perspective = name.rfind("Perspective", 0) == 0;
        SCOPED_TRACE(name);
        Expect(Run(d), [&](int x, int y) {
            const Pixel s = At(premul, x, y);
            Pixel bg{0.2f, 0.4f, 0.6f, 1.0f};
            if (check) {
                // Integer division gives the index of the 2-pixel cell. Pixel (0, 0) has the sum 0
                // and is grey 0.75, pixel (2, 0) has the sum 1 and is white, in the order the
                // colours were given to the block.
                const float v = ((x / 2 + y / 2) % 2 == 0) ? 0.75f : 1.0f;
                bg = {v, v, v, 1.0f};
            }
            Pixel out;
            for (int c = 0; c < 4; ++c) {
                // Premultiplied over, alpha included: with an opaque background alpha comes out as
                // s + 1 - s = 1.
                out[c] = s[c] + bg[c] * (1 - s[3]);
            }
            return out;
        });
    }
}

TEST_F(BasicShadersTest, MatteFeatures) {
    const auto premul = Pattern(true);
    auto source = Texture(premul);
    std::vector<std::uint8_t> redBytes(kSize * kSize * 4);
    for (std::size_t i = 0; i < redBytes.size(); i += 4) {
        redBytes[i] = 255, redBytes[i + 3] = 255;
    }
    auto red = Texture(redBytes);
    const auto stripes = Constants(MakeStripeBlock(96.0f, 0.0));
    auto over = [&](int x, int y, Pixel bg) {
        const Pixel s = At(premul, x, y);
        Pixel out;
        for (int c = 0; c < 4; ++c) {
            out[c] = s[c] + bg[c] * (1 - s[3]);
        }
        return out;
    };
    const Pixel black{0, 0, 0, 1};
    // Opaque black in alpha-first order, the same colour as the Pixel above, which has alpha last.
    const auto overBlack = Constants(MakeMatteOverColorBlock(TARGBColor(1, 0, 0, 0), PlainMatte()));

    // A circle of radius 3 about the centre: pixels well outside show only the background.
    const auto circle =
        Constants(MakeShapeMaskBlock({3, {4, 4}, {1, 1}, {7, 7}, {8, 8}, {0, 0}, 1, 0, 0, false}));
    const auto shaped =
        Run("SrcAgainstColorWithShapePS.frag", {source}, {{0, overBlack}, {2, circle}, {4, stripes}});
    Expect(shaped, [&](int x, int y) {
        const float d = std::hypot(x + 0.5f - 4, y + 0.5f - 4);
        // Pixel centres lie at 2.12 from the middle or nearer, between 2.55 and 3.54, or from 3.81
        // outwards. The limits fall in the gaps. The middle group is compared with the drawn image
        // itself, so the test says nothing about the exact shape of the rim.
        if (d < 2.4f) {
            return over(x, y, black);
        }
        if (d > 3.6f) {
            return black;
        }
        return At(shaped, x, y);  // the antialiased rim
    });

    // X-ray: inside radius 2 about (4, 4) the second texture shows.
    MatteInputs xray = PlainMatte();
    xray.xRay.point = {4, 4};
    xray.xRay.a = 2;
    const auto xrayBlock = Constants(MakeMatteOverColorBlock(TARGBColor(1, 0, 0, 0), xray));
    Expect(Run("SrcAgainstColorWXRayPS.frag", {source, red}, {{0, xrayBlock}, {4, stripes}}),
           [&](int x, int y) {
               // No pixel centre is near the edge: the closest distances are 1.58 and 2.12, so a
               // hard comparison with 2 does not hang on rounding.
               return std::hypot(x + 0.5f - 4, y + 0.5f - 4) <= 2.0f ? Pixel{1, 0, 0, 1} : over(x, y, black);
           });

    // Magnified pixels with an opaque white grid every 4 target pixels.
    MatteInputs grid = PlainMatte();
    grid.display.gridStep1 = {4, 4};
    grid.display.gridAlpha1 = 1.0f;
    grid.display.gridColor1 = TRGBColor(1, 1, 1);
    const auto gridBlock = Constants(MakeMatteOverColorBlock(TARGBColor(1, 0, 0, 0), grid));
    Expect(Run("FatBitsSrcAgainstColorPS.frag", {source}, {{0, gridBlock}, {4, stripes}}), [&](int x, int y) {
        // The lines are one pixel wide and fall on columns and rows 0 and 4. At alpha 1 they
        // replace the image completely.
        return (x % 4 == 0 || y % 4 == 0) ? Pixel{1, 1, 1, 1} : over(x, y, black);
    });

    // Greyscale: the image's straight colour replaced by its weighted grey.
    MatteInputs grey = PlainMatte();
    grey.greyscale = true;
    const auto greyBlock = Constants(MakeMatteOverColorBlock(TARGBColor(1, 0, 0, 0), grey));
    Expect(Run("SrcAgainstColorPS.frag", {source}, {{0, greyBlock}, {4, stripes}}), [&](int x, int y) {
        const Pixel s = At(premul, x, y);
        // The weights are applied to premultiplied channels, so g is already grey times alpha.
        // Over black nothing is added to it, and only the output's alpha becomes 1.
        const float g = (0.2126f * s[0] + 0.7152f * s[1] + 0.0722f * s[2]);
        return Pixel{g, g, g, 1.0f};
    });
}

// ---- Interface shapes and the canvas backdrop ----

float Cover(float inside) {
    // The argument is the distance in pixels to the edge, positive inside. On the edge the result
    // is 0.5; half a pixel to either side it reaches 1 or 0.
    return std::clamp(inside + 0.5f, 0.0f, 1.0f);
}
// Full between the two radii and soft at both. For radii 1.5 and 3.5, a pixel at 1.58 gets
// Cover(1.92) * Cover(0.08) = 0.58.
float Ring(float r, float inner, float outer) {
    return Cover(outer - r) * Cover(r - inner);
}
float Distance(int x, int y, float cx, float cy) {
    return std::hypot(x + 0.5f - cx, y + 0.5f - cy);
}
// Scaling alpha together with the colour applies coverage without leaving premultiplied form.
Pixel Scaled(const std::array<float, 4>& premultiplied, float k) {
    return {premultiplied[0] * k, premultiplied[1] * k, premultiplied[2] * k, premultiplied[3] * k};
}
float Grain(int x, int y) {
    return test::CanvasGrainReference(x, y);
}

TEST_F(BasicShadersTest, InterfaceShapes) {
    SpinnerBlock spinner;
    spinner.centre[0] = spinner.centre[1] = 4;
    spinner.innerRadius = 1.5f;
    spinner.outerRadius = 3.5f;
    spinner.timeSeconds = 0.3125f;  // the head a quarter turn on, pointing down
    Expect(Run("SpinnerDX10.frag", {}, {{0, Constants(spinner)}}), [](int x, int y) {
        const float angle = std::atan2(y + 0.5f - 4, x + 0.5f - 4);
        // How far the pixel trails the head, in turns. At angle 0 it is a quarter turn, hence
        // brightness 1 - 0.25 / 0.75 = 0.67. Pixels just ahead come out negative, and the floor on
        // the next line wraps them to nearly a full turn, where the minimum of 0.15 applies.
        float behind = (1.5707963f - angle) / 6.2831853f;
        behind -= std::floor(behind);
        const float a = Ring(Distance(x, y, 4, 4), 1.5f, 3.5f) * std::max(0.15f, 1 - behind / 0.75f);
        return Pixel{0.2f * a, 0.5f * a, 0.9f * a, a};
    });

    FilledCircleBlock circle;
    const std::array<float, 4> fill{0, 0.5f, 0, 0.5f}, frame{1, 1, 1, 1};
    std::copy(fill.begin(), fill.end(), circle.fillColor);
    std::copy(frame.begin(), frame.end(), circle.frameColor);
    circle.centre[0] = circle.centre[1] = 4;
    circle.radius = 3.5f;
    circle.frameWidth = 1.0f;
    Expect(Run("FilledFramedCircle.frag", {}, {{0, Constants(circle)}}), [&](int x, int y) {
        const float r = Distance(x, y, 4, 4);
        // The inner radius is 3.5 less the frame width of 1. The frame gets what the disc covers
        // and the fill does not, so the two weights add up to the disc's coverage and no seam
        // shows between them.
        const float disc = Cover(3.5f - r), inner = Cover(2.5f - r);
        Pixel p;
        for (int c = 0; c < 4; ++c) {
            p[c] = fill[c] * inner + frame[c] * (disc - inner);
        }
        return p;
    });

    RoundLineBlock line;
    const std::array<float, 4> blue{0, 0, 0.6f, 0.6f};
    std::copy(blue.begin(), blue.end(), line.color);
    line.point1[0] = 2, line.point1[1] = 2, line.point2[0] = 6, line.point2[1] = 5;
    line.radius = 1.5f;
    Expect(Run("RoundLineFillDX10.frag", {}, {{0, Constants(line)}}), [&](int x, int y) {
        const float px = x + 0.5f - 2, py = y + 0.5f - 2;
        // Projection on the segment, whose direction is (4, 3) with squared length 25. Clamping t
        // gives the round ends: pixel (7, 7) yields 38.5 / 25, is held at 1 and is measured from
        // the end point (6, 5).
        const float t = std::clamp((px * 4 + py * 3) / 25.0f, 0.0f, 1.0f);
        return Scaled(blue, Cover(1.5f - std::hypot(px - 4 * t, py - 3 * t)));
    });

    // Arcs: a quarter (right to down, clockwise on screen), three quarters, the whole
    // ring. Each edge ray is antialiased by the pixel's distance from its line.
    struct Arc {
        float d1[2], d2[2];
    };
    for (const Arc& arc : {Arc{{1, 0}, {0, 1}}, Arc{{0, 1}, {1, 0}}, Arc{{1, 0}, {2, 0}}}) {
        ArcFillBlock block;
        const std::array<float, 4> grey{0.4f, 0.4f, 0.4f, 0.8f};
        std::copy(grey.begin(), grey.end(), block.color);
        block.centre[0] = block.centre[1] = 4;
        block.innerRadius = 1.0f;
        block.outerRadius = 3.8f;
        std::copy(arc.d1, arc.d1 + 2, block.direction1);
        std::copy(arc.d2, arc.d2 + 2, block.direction2);
        SCOPED_TRACE(arc.d1[0]);
        Expect(Run("ArcFillDX10.frag", {}, {{0, Constants(block)}}), [&](int x, int y) {
            const float qx = x + 0.5f - 4, qy = y + 0.5f - 4;
            const float l1 = std::hypot(arc.d1[0], arc.d1[1]), l2 = std::hypot(arc.d2[0], arc.d2[1]);
            // The directions need not have unit length, and the third arc passes (2, 0). Without
            // this the edge distances below would be scaled by that length.
            const float ax = arc.d1[0] / l1, ay = arc.d1[1] / l1, bx = arc.d2[0] / l2, by = arc.d2[1] / l2;
            // The cross product of the two directions: positive when the second lies less than
            // half a turn clockwise from the first, negative beyond that, zero when they are
            // parallel, which is read as the whole ring.
            const float span = ax * by - ay * bx;
            float angular = 1.0f;
            if (std::fabs(span) > 1e-6f) {
                const float c1 = Cover(ax * qy - ay * qx), c2 = Cover(qx * by - qy * bx);
                // A short arc needs both edges satisfied, a long one either of them. In the
                // three-quarter arc, a point up and right has c1 = 0 and c2 = 1 and is drawn; a
                // point down and right has 0 for both and is left out.
                angular = span > 0 ? std::min(c1, c2) : std::max(c1, c2);
            }
            return Scaled(grey, angular * Ring(std::hypot(qx, qy), 1.0f, 3.8f));
        });
    }

    // A colour well with the current-well marker: disc, gap, ring.
    PotBlock pot;
    pot.wellColor[0] = 1.0f, pot.wellColor[1] = 0.5f, pot.wellColor[3] = 1.0f;
    std::fill(pot.markerColor, pot.markerColor + 4, 1.0f);
    pot.centre[0] = pot.centre[1] = 4;
    pot.innerRadius = 1.5f;
    pot.outerRadius = 3.9f;
    pot.boxSize[0] = pot.boxSize[1] = kSize;
    Expect(Run("ColorPotDX10PS.frag", {}, {{0, Constants(pot)}}), [](int x, int y) {
        const float r = Distance(x, y, 4, 4);
        // The ring's inner edge at 3.0 is not a value held in the block, so changing the shader's
        // marker proportions means changing this number too. Disc and ring never overlap: one ends
        // at 2.0, the other starts at 2.5.
        const float disc = Cover(1.5f - r), ring = Ring(r, 3.0f, 3.9f);
        return Pixel{disc + ring, 0.5f * disc + ring, ring, disc + ring};
    });
}

TEST_F(BasicShadersTest, PaperWellShowsThePaperWhereItLies) {
    const auto paperBytes = Pattern(false);
    PotBlock pot;
    pot.centre[0] = pot.centre[1] = 4;
    pot.innerRadius = 3.2f;
    pot.outerRadius = 3.9f;
    pot.boxSize[0] = pot.boxSize[1] = kSize;
    PaperBlock paper;
    paper.paperSize[0] = paper.paperSize[1] = kSize;
    paper.offset[0] = paper.offset[1] = 4;  // the well's centre shows the paper's centre
    paper.scale = 1.0f;
    Expect(Run("PaperPotDX10PS.frag", {Texture(paperBytes)}, {{0, Constants(pot)}, {1, Constants(paper)}}),
           [&](int x, int y) {
               const float disc = Cover(3.2f - Distance(x, y, 4, 4));
               // Only the paper's red channel is read, its alpha is ignored. Multiplied by the
               // disc it becomes a premultiplied grey with the disc as alpha.
               const float grey = At(paperBytes, x, y)[0] * disc;
               return Pixel{grey, grey, grey, disc};
           });
}

TEST_F(BasicShadersTest, CanvasBackdropAndShadows) {
    CanvasNoiseBlock noise;
    const float backdrop[4] = {0.5f, 0.4f, 0.3f, 1.0f};
    std::copy(backdrop, backdrop + 4, noise.color);
    noise.grainAmount = 0.1f;
    Expect(Run("CanvasNoiseDX10.frag", {}, {{0, Constants(noise)}}), [&](int x, int y) {
        // Grain acts as a factor around 1: a grain of 0.5 leaves the colour alone, a grain of 1
        // would give 1.05.
        const float k = 1 + 0.1f * (Grain(x, y) - 0.5f);
        return Pixel{0.5f * k, 0.4f * k, 0.3f * k, 1.0f};
    });

    EdgeShadowBlock edge;
    edge.color[3] = 0.8f;
    edge.falloff = 2.0f;
    Expect(Run("EdgeShadowDX10.frag", {}, {{0, Constants(edge)}}), [](int x, int) {
        // Taken at the pixel centre. The first column has u = 0.0625 and expects 0.8 * 0.9375 *
        // 0.9375 = 0.703, the falloff of 2 being the exponent.
        const float u = (x + 0.5f) / kSize;
        return Pixel{0, 0, 0, 0.8f * (1 - u) * (1 - u)};
    });

    // The shadow profile falls by one step a texel; bands read it across, corners by
    // the distance from the corner, both half opaque at most and dithered by the grain.
    std::vector<std::uint8_t> falling(256);
    for (int i = 0; i < 256; ++i) {
        // Each texel holds a different value, so the result shows which one was read.
        falling[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(255 - i);
    }
    GLTextureDesc desc;
    desc.dimension = GLTextureDimension::Texture1D;
    desc.width = 256;
    desc.format = 10;
    const GLSubresourceData level{falling.data(), 256, 256};
    auto profile = Device().CreateTexture(desc, std::span(&level, 1));
    auto shadow = [](float profileValue, int x, int y) {
        return Pixel{0, 0, 0, 0.5f * profileValue + (Grain(x, y) - 0.5f) / 255.0f};
    };
    // The band's sample points fall exactly on texel borders (16, 48, 80 and so on), where either
    // neighbour may be picked, and the dither adds up to half a step.
    const float tolerance = 2.0f / 255.0f;
    Expect(
        Run("CanvasNoiseShadowDX10.frag", {profile}, {}),
        [&](int x, int y) { return shadow((255 - std::floor((x + 0.5f) / kSize * 256)) / 255.0f, x, y); },
        tolerance);
    ShadowCornerBlock corner;
    corner.blur = 1.0f;  // the unit quad's coordinates run 0 .. 1: the corner spans the target
    Expect(
        Run("ShadowCornerShaderDX10.frag", {profile}, {{0, Constants(corner)}}),
        [&](int x, int y) {
            const float d = std::hypot((x + 0.5f) / kSize, (y + 0.5f) / kSize);
            // Beyond distance 1 there is no shadow: pixel (7, 7) is at 1.33. Pixel (0, 0) is at
            // 0.088, which reads texel 22 and the value 233 / 255.
            const float p = d < 1 ? (255 - std::floor(d * 255.0f)) / 255.0f : 0.0f;
            return shadow(p, x, y);
        },
        tolerance);
}
}  // namespace
}  // namespace tamborelle
