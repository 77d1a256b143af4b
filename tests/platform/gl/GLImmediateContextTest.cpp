// The immediate context on a real headless context: coordinates, formats,
// state shadowing and getters, clears, scissor, blending, culling, copies.
#include "platform/gl/GLImmediateContext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <mutex>

#include "QuadKit.h"
#include "platform/gl/GLFailure.h"

namespace tamborelle::test {
namespace {

using namespace platform;

// Channels of 0 and 1 come back from an eight-bit target as exactly 0 and 255, so tests that draw
// with this colour can compare without a tolerance.
constexpr std::array<float, 4> kRed{1, 0, 0, 1};
// Alpha is zero too, so a pixel that no draw reached reads {0, 0, 0, 0} and cannot be mistaken for
// opaque black.
constexpr std::array<float, 4> kClear{0, 0, 0, 0};

// Gives each test a fresh kit, vertex buffer and constant buffer. The immediate context belongs to
// the device and not to this fixture, so whatever a test binds has to be cleared again at the end.
class GLImmediateContextTest : public GLTest {
  protected:
    // The base class goes first, since the kit is built on its device; the two buffers then come
    // from the kit.
    void SetUp() override {
        GLTest::SetUp();
        kit = std::make_unique<QuadKit>(*this, Device());
        quad = kit->MakeQuadBuffer();
        color = kit->MakeColorBuffer();
    }
    void TearDown() override {
        {
            // State is cleared before the resets, so the context lets go of the kit's objects and
            // buffers before the fixture does. The inner block releases the mutex before the
            // resets and the base class's own teardown run.
            std::lock_guard lock(Device().ContextMutex());
            Immediate()->ClearState();
        }
        kit.reset();
        quad.reset();
        color.reset();
        GLTest::TearDown();
    }

    // Binds the target, opens the viewport over all of it and clears it to transparent black. The
    // caller holds the context mutex. Scissor, blend and rasterizer state are left alone, so a
    // test may set them before or after this call.
    void BindTarget(const std::shared_ptr<GLTexture>& target) {
        auto context = Immediate();
        context->SetRenderTarget(target);
        context->SetViewport({0, 0, float(target->Width()), float(target->Height()), 0, 1});
        context->ClearRenderTarget(target, kClear);
    }

    std::unique_ptr<QuadKit> kit;
    // DrawSolid refills both buffers and leaves them and the rest of the pipeline bound. Several
    // tests build on that: they call DrawSolid, swap the pixel shader and repeat the same
    // rectangle with a bare Draw(4, 0).
    std::shared_ptr<GLBuffer> quad;
    std::shared_ptr<GLBuffer> color;
};

TEST_F(GLImmediateContextTest, RowZeroIsTheTopRowForDrawsAndUploads) {
    auto target = MakeTarget(8, 8);
    {
        std::lock_guard lock(Device().ContextMutex());
        BindTarget(target);
        // Upper half of the target in pixel coordinates.
        kit->DrawSolid(*Immediate(), quad, color, QuadKit::Rect(0, 0, 8, 4, 8, 8), kRed);
    }
    auto pixels = ReadPixels(target);
    // Rows 0 and 3 are the first and last of the upper half, and row 4 is the first one below it.
    // On a target that was upside down, red would lie in rows 4 to 7 and all three checks would
    // fail.
    EXPECT_EQ(PixelAt(pixels, 8, 3, 0), (std::array<int, 4>{255, 0, 0, 255}));
    EXPECT_EQ(PixelAt(pixels, 8, 3, 3), (std::array<int, 4>{255, 0, 0, 255}));
    EXPECT_EQ(PixelAt(pixels, 8, 3, 4), (std::array<int, 4>{0, 0, 0, 0}));

    // A texture whose first uploaded row is white, copied through a shader
    // with v = 0 at the top: the copy's row 0 is white too.
    std::vector<std::uint8_t> rows(4 * 4 * 4, 0);
    // One row is 4 texels of 4 bytes, so the first 16 bytes are row 0 and the remaining 48 stay
    // zero.
    std::fill(rows.begin(), rows.begin() + 16, 255);
    GLTextureDesc desc;
    desc.width = 4;
    desc.height = 4;
    // Bytes from one row to the next, 4 * 4 = 16, and bytes in the whole level, 4 * 16 = 64.
    const GLSubresourceData level{rows.data(), 16, 64};
    auto source = Device().CreateTexture(desc, {&level, 1});
    auto copy = MakeTarget(4, 4);
    {
        std::lock_guard lock(Device().ContextMutex());
        auto context = Immediate();
        BindTarget(copy);
        // The red draw sets up the buffers, layout and vertex shader; the copy is then drawn over
        // it. No blend state is bound, so the copy replaces the red, even with transparent texels.
        kit->DrawSolid(*context, quad, color, QuadKit::Rect(0, 0, 4, 4, 4, 4), kRed);
        context->SetPixelShader(kit->copyShader);
        context->SetPixelShaderResource(0, source);
        context->SetPixelShaderSampler(0, kit->pointClamp);
        context->Draw(4, 0);
    }
    pixels = ReadPixels(copy);
    EXPECT_EQ(PixelAt(pixels, 4, 2, 0), (std::array<int, 4>{255, 255, 255, 255}));
    // Zero here says two things: the white stayed in row 0, and the copy did overwrite the red
    // drawn before it.
    EXPECT_EQ(PixelAt(pixels, 4, 2, 1), (std::array<int, 4>{0, 0, 0, 0}));
}

// A program kept for its first use holds no driver program until it is bound,
// and then draws what one compiled at once draws; one handed out again by its
// text stays built.
TEST_F(GLImmediateContextTest, AProgramKeptForItsFirstUseDrawsWhenFirstBound) {
    const char* green = R"(#version 450
layout(location = 0) in vec2 uv;
layout(location = 0) out vec4 target;
void main() { target = vec4(0.0, 1.0, 0.0, 1.0); }
)";
    const GLShaderCompileResult later = Device().CompileShaderForFirstUse(GLShaderStage::Pixel, green);
    ASSERT_TRUE(later) << later.log;
    // The text has been checked by now, but the driver's program is not yet built.
    EXPECT_TRUE(later.shader->WaitsForFirstUse());
    auto target = MakeTarget(4, 4);
    {
        std::lock_guard lock(Device().ContextMutex());
        auto context = Immediate();
        BindTarget(target);
        // Two red rectangles fill the target, rows 0 and 1 first and then rows 2 and 3. The vertex
        // buffer keeps the second one, so the draw with the kept shader turns rows 2 and 3 green
        // while the upper rows stay red for comparison.
        kit->DrawSolid(*context, quad, color, QuadKit::Rect(0, 0, 4, 2, 4, 4), kRed);
        kit->DrawSolid(*context, quad, color, QuadKit::Rect(0, 2, 4, 4, 4, 4), kRed);
        context->SetPixelShader(later.shader);
        context->Draw(4, 0);
    }
    EXPECT_FALSE(later.shader->WaitsForFirstUse());
    const auto pixels = ReadPixels(target);
    EXPECT_EQ(PixelAt(pixels, 4, 1, 0), (std::array<int, 4>{255, 0, 0, 255}));
    EXPECT_EQ(PixelAt(pixels, 4, 1, 3), (std::array<int, 4>{0, 255, 0, 255}));
    // The same text gives back the same shader object, which was built by the draw above, so it
    // does not go back to waiting.
    const GLShaderCompileResult again = Device().CompileShaderForFirstUse(GLShaderStage::Pixel, green);
    EXPECT_EQ(again.shader, later.shader);
    EXPECT_FALSE(again.shader->WaitsForFirstUse());
}

// Upload bytes of one texel, sampled and drawn into an RGBA8 target.
struct SampleCase {
    std::int32_t format;
    std::vector<std::uint8_t> texel;
    // What the shader reads, scaled to 0 to 255. A colour channel that the format lacks reads as 0
    // and a missing alpha as 1, so the single byte 0x80 in format 10 becomes {0x80, 0, 0, 255}.
    std::array<int, 4> expected;
};

TEST_F(GLImmediateContextTest, SamplingGivesEachFormatsChannels) {
    // Channels of 16 bits are given low byte first, and an eight-bit target keeps roughly their
    // high byte: the bytes 0, 0x40 are 0x4000, and 0x4000 / 65535 * 255 is 63.75, stored as 0x40.
    const std::vector<SampleCase> cases = {
        {0, {0x10, 0x20, 0x30, 0x40}, {0x30, 0x20, 0x10, 0x40}},  // B, G, R, A in memory
        {2, {0x10, 0x20, 0x30, 0x40}, {0x10, 0x20, 0x30, 0x40}},
        {9, {0x80}, {0, 0, 0, 0x80}},  // alpha only
        {10, {0x80}, {0x80, 0, 0, 255}},
        {16, {0x80, 0x40}, {0x80, 0x40, 0, 255}},
        {11, {0x00, 0x80}, {0x80, 0, 0, 255}},  // 16-bit little-endian 0x8000
        {4, {0, 0x40, 0, 0x80, 0, 0xC0, 0xFF, 0xFF}, {0x40, 0x80, 0xC0, 255}},
    };
    auto target = MakeTarget(1, 1);
    for (const SampleCase& c : cases) {
        SCOPED_TRACE("format " + std::to_string(c.format));
        GLTextureDesc desc;
        desc.width = 1;
        desc.height = 1;
        desc.format = c.format;
        // With a single texel, the row and the whole level are both as long as the texel itself.
        const GLSubresourceData level{c.texel.data(), c.texel.size(), c.texel.size()};
        auto source = Device().CreateTexture(desc, {&level, 1});
        {
            std::lock_guard lock(Device().ContextMutex());
            auto context = Immediate();
            BindTarget(target);
            // Puts the whole pipeline in place, with red as the colour to be replaced. If the copy
            // below did nothing, the pixel would read {255, 0, 0, 255}, which matches none of the
            // cases.
            kit->DrawSolid(*context, quad, color, QuadKit::Rect(0, 0, 1, 1, 1, 1), kRed);
            context->SetPixelShader(kit->copyShader);
            context->SetPixelShaderResource(0, source);
            context->SetPixelShaderSampler(0, kit->pointClamp);
            context->Draw(4, 0);
            // The source texture ends with this round, so its slot is emptied and the context does
            // not go on holding it.
            context->SetPixelShaderResource(0, nullptr);
        }
        const auto pixel = PixelAt(ReadPixels(target), 1, 0, 0);
        for (int i = 0; i < 4; ++i) {
            // The tolerance is for the 16-bit channels: 0xC000 / 65535 * 255 is 191.25, which is
            // stored as 191, while the table says 0xC0, which is 192.
            EXPECT_NEAR(pixel[i], c.expected[i], 1) << "channel " << i;
        }
    }
}

TEST_F(GLImmediateContextTest, EveryFormatRoundTripsThroughUploadAndReadBack) {
    for (std::int32_t format = 0; format < kGLPixelFormatCount; ++format) {
        SCOPED_TRACE("format " + std::to_string(format));
        const std::uint32_t bytes = GLFormatTable::Info(format).bytesPerPixel;
        // Three texels to a row make rows of 3 bytes in a one-byte format. GL by default expects
        // rows to start at multiples of 4 bytes, so an upload or read-back that left this setting
        // alone would shift the second row.
        std::vector<std::uint8_t> texels(3 * 2 * bytes);
        for (std::size_t i = 0; i < texels.size(); ++i) {
            // Small values keep half and float patterns finite and exact.
            texels[i] = static_cast<std::uint8_t>((i * 7 + 1) % 64);
        }
        GLTextureDesc desc;
        desc.width = 3;
        desc.height = 2;
        desc.format = format;
        const GLSubresourceData level{texels.data(), 3 * bytes, texels.size()};
        auto texture = Device().CreateTexture(desc, {&level, 1});
        // Compared byte for byte with no tolerance: neither way may convert the values, and the
        // rows must come back without padding.
        EXPECT_EQ(ReadPixels(texture), texels);
    }
}

// The context remembers what is bound and drops a call that would change nothing. The test binds
// five things, binds the same five again and compares the counters.
TEST_F(GLImmediateContextTest, RedundantBindingsReachNoGL) {
    auto target = MakeTarget(4, 4);
    GLTextureDesc desc;
    desc.width = 2;
    desc.height = 2;
    auto texture = Device().CreateTexture(desc);
    std::lock_guard lock(Device().ContextMutex());
    auto context = Immediate();
    context->SetRenderTarget(target);
    context->SetPixelShaderResource(3, texture);
    context->SetPixelShaderSampler(3, kit->pointClamp);
    context->SetVertexShaderConstantBuffer(0, kit->identity);
    context->SetViewport({0, 0, 4, 4, 0, 1});
    // A copy taken after the first round, whose calls may well have reached GL. What counts from
    // here on is the difference.
    const GLImmediateStats before = context->Stats();
    context->SetRenderTarget(target);
    context->SetPixelShaderResource(3, texture);
    context->SetPixelShaderSampler(3, kit->pointClamp);
    context->SetVertexShaderConstantBuffer(0, kit->identity);
    context->SetViewport({0, 0, 4, 4, 0, 1});
    EXPECT_EQ(context->Stats().glStateCalls, before.glStateCalls);
    // One skip for each of the five repeated calls.
    EXPECT_EQ(context->Stats().skippedBindings, before.skippedBindings + 5);
    // A framebuffer is made once per set of targets and reused.
    context->SetRenderTarget(nullptr);
    // Unbinding and binding again are real changes and may cost state calls. The framebuffer,
    // however, must be the one made earlier, so the number made stays as it was.
    context->SetRenderTarget(target);
    EXPECT_EQ(context->Stats().framebuffersMade, before.framebuffersMade);
}

// The getters must hand back the same objects and values that were set, which the pointer and
// value comparisons check.
TEST_F(GLImmediateContextTest, GettersReturnWhatIsBoundAndClearStateEmptiesIt) {
    auto first = MakeTarget(4, 4);
    auto second = MakeTarget(4, 4);
    auto raster = Device().CreateRasterizerState({GLFillMode::Solid, GLCullMode::None, false, false, true});
    std::lock_guard lock(Device().ContextMutex());
    auto context = Immediate();
    const std::shared_ptr<GLTexture> targets[] = {first, second};
    context->SetRenderTargets(targets);
    // The left edge of 1.5 checks that the getter returns the viewport as it was given and not
    // rounded to whole pixels.
    const GLViewport viewport{1.5f, 2, 3, 4, 0, 1};
    context->SetViewport(viewport);
    context->SetVertexShaderConstantBuffer(0, kit->identity);
    context->SetRasterizerState(raster);
    const GLRect scissor{10, 5, 20, 8};
    context->SetScissorRects({&scissor, 1});
    EXPECT_EQ(context->GetRenderTarget(0), first);
    EXPECT_EQ(context->GetRenderTarget(1), second);
    // A slot that was not set answers with null.
    EXPECT_EQ(context->GetRenderTarget(2), nullptr);
    EXPECT_EQ(context->GetViewport(0), viewport);
    EXPECT_EQ(context->GetViewportCount(), 1u);
    EXPECT_EQ(context->GetVertexShaderConstantBuffer(0), kit->identity);
    EXPECT_EQ(context->GetRasterizerState(), raster);
    EXPECT_EQ(context->GetScissorRect(0), scissor);

    // Clearing releases the bindings without destroying anything, as the test still holds its own
    // pointers to the objects.
    context->ClearState();
    EXPECT_EQ(context->GetRenderTarget(0), nullptr);
    EXPECT_EQ(context->GetViewportCount(), 0u);
    // Asking for a viewport when there is none is allowed and gives one that is zero throughout.
    EXPECT_EQ(context->GetViewport(0), (GLViewport{0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(context->GetVertexShaderConstantBuffer(0), nullptr);
    EXPECT_EQ(context->GetRasterizerState(), nullptr);
    EXPECT_EQ(context->GetPrimitiveTopology(), GLPrimitiveTopology::Undefined);
}

TEST_F(GLImmediateContextTest, ScissorClipsDrawsButNotClears) {
    auto target = MakeTarget(8, 4);
    // The last flag of the description turns on the scissor test; without it the rectangle set
    // below would have no effect on the draw.
    auto scissorOn =
        Device().CreateRasterizerState({GLFillMode::Solid, GLCullMode::None, false, false, true});
    {
        std::lock_guard lock(Device().ContextMutex());
        auto context = Immediate();
        BindTarget(target);
        // Left, top, right, bottom, with the last two exclusive. {2, 1, 6, 3} covers columns 2 to
        // 5 and rows 1 and 2, which is 8 of the 32 pixels.
        const GLRect rect{2, 1, 6, 3};
        context->SetScissorRects({&rect, 1});
        // Bound before the clear on purpose. GL itself applies the scissor test to clears, so the
        // context has to keep it out of the way for the blue to reach the whole target.
        context->SetRasterizerState(scissorOn);
        context->ClearRenderTarget(target, {0, 0, 1, 1});
        kit->DrawSolid(*context, quad, color, QuadKit::Rect(0, 0, 8, 4, 8, 4), kRed);
        context->SetRasterizerState(nullptr);
    }
    const auto pixels = ReadPixels(target);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 8; ++x) {
            const bool inside = x >= 2 && x < 6 && y >= 1 && y < 3;
            EXPECT_EQ(PixelAt(pixels, 8, x, y),
                      inside ? (std::array<int, 4>{255, 0, 0, 255}) : (std::array<int, 4>{0, 0, 255, 255}))
                << x << ", " << y;
        }
    }
}

// A frame drawn again inside a part of the last one: the target clip cuts its
// clears and draws, within a draw's own scissor rectangle, and leaves other
// targets and the state after it alone.
TEST_F(GLImmediateContextTest, TargetClipCutsClearsAndDrawsIntoItsTargetOnly) {
    auto target = MakeTarget(8, 4);
    auto other = MakeTarget(8, 4);
    auto scissorOn =
        Device().CreateRasterizerState({GLFillMode::Solid, GLCullMode::None, false, false, true});
    {
        std::lock_guard lock(Device().ContextMutex());
        auto context = Immediate();
        BindTarget(target);
        context->ClearRenderTarget(target, {0, 0, 1, 1});
        // Both targets turn blue before the clip is set, so blue marks what later calls left
        // alone.
        context->ClearRenderTarget(other, {0, 0, 1, 1});
        // The clip belongs to the one texture named here and covers its columns 1 to 4 and rows 0
        // to 2.
        context->SetTargetClip(target, GLRect{1, 0, 5, 3});
        // Cut to the clip: a clear, a draw without and a draw with a scissor of its own.
        context->ClearRenderTarget(target, {0, 1, 0, 1});
        kit->DrawSolid(*context, quad, color, QuadKit::Rect(0, 0, 8, 1, 8, 4), kRed);
        // This rectangle and the clip overlap in columns 3 and 4 of rows 0 to 2. The draw below
        // covers rows 2 and 3, so white ends up in just two pixels, (3, 2) and (4, 2).
        const GLRect own{3, 0, 8, 4};
        context->SetScissorRects({&own, 1});
        context->SetRasterizerState(scissorOn);
        kit->DrawSolid(*context, quad, color, QuadKit::Rect(0, 2, 8, 4, 8, 4), {1, 1, 1, 1});
        context->SetRasterizerState(nullptr);
        // The clip is still set while the other target is drawn, and that draw must cover all of
        // it.
        BindTarget(other);
        kit->DrawSolid(*context, quad, color, QuadKit::Rect(0, 0, 8, 4, 8, 4), kRed);
        context->ClearTargetClip();
        // SetRenderTarget and not BindTarget, which would clear the target and wipe out the
        // results. The viewport left from the other target fits, as both are 8 x 4.
        context->SetRenderTarget(target);
        // The pixel (7, 3) lies outside the clip, so red there shows that the clip is gone.
        kit->DrawSolid(*context, quad, color, QuadKit::Rect(7, 3, 8, 4, 8, 4), kRed);
    }
    const auto pixels = ReadPixels(target);
    using Pixel = std::array<int, 4>;
    const Pixel blue{0, 0, 255, 255};
    const Pixel green{0, 255, 0, 255};
    const Pixel red{255, 0, 0, 255};
    const Pixel white{255, 255, 255, 255};
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 8; ++x) {
            const bool clipped = x >= 1 && x < 5 && y < 3;
            // The expected picture is layered in the order of the calls: blue everywhere, green
            // from the clipped clear, red along row 0, white in the two pixels of row 2, then the
            // late red corner.
            Pixel expected = clipped ? green : blue;
            if (clipped && y == 0) {
                expected = red;
            }
            if (clipped && y == 2 && x >= 3) {
                expected = white;
            }
            if (x == 7 && y == 3) {
                expected = red;  // after the clip was lifted
            }
            EXPECT_EQ(PixelAt(pixels, 8, x, y), expected) << x << ", " << y;
        }
    }
    // Pixel (0, 3) would be cut off if the clip applied to this target too.
    EXPECT_EQ(PixelAt(ReadPixels(other), 8, 0, 3), red);
}

TEST_F(GLImmediateContextTest, ScissorTestWithoutRectanglesDrawsNothing) {
    auto target = MakeTarget(4, 4);
    auto scissorOn =
        Device().CreateRasterizerState({GLFillMode::Solid, GLCullMode::None, false, false, true});
    {
        std::lock_guard lock(Device().ContextMutex());
        auto context = Immediate();
        BindTarget(target);
        // The scissor test is turned on and no rectangle is ever set. That counts as an empty
        // rectangle and not as the whole target, so the pixel checked below keeps its clear
        // colour.
        context->SetRasterizerState(scissorOn);
        kit->DrawSolid(*context, quad, color, QuadKit::Rect(0, 0, 4, 4, 4, 4), kRed);
        context->SetRasterizerState(nullptr);
    }
    EXPECT_EQ(PixelAt(ReadPixels(target), 4, 1, 1), (std::array<int, 4>{0, 0, 0, 0}));
}

TEST_F(GLImmediateContextTest, PremultipliedOverBlendsAndWriteMaskHolds) {
    GLBlendDesc over;
    // The result is source + destination * (1 - source alpha), for colour and alpha alike. Half
    // red {0.5, 0, 0, 0.5} over blue {0, 0, 1, 1} gives a red of 0.5, a blue of 1 * 0.5 and an
    // alpha of 0.5 + 1 * 0.5 = 1.
    over.renderTarget[0] = {true,           GLBlendFactor::One, GLBlendFactor::InvSrcAlpha,
                            GLBlendOp::Add, GLBlendFactor::One, GLBlendFactor::InvSrcAlpha,
                            GLBlendOp::Add, kGLColorWriteAll};
    GLBlendDesc noColor;
    noColor.independentBlend = true;
    // The factors One and Zero would replace the pixel outright, but the write mask in the last
    // field is 0, so no channel is stored.
    noColor.renderTarget[0] = {true,
                               GLBlendFactor::One,
                               GLBlendFactor::Zero,
                               GLBlendOp::Add,
                               GLBlendFactor::One,
                               GLBlendFactor::Zero,
                               GLBlendOp::Add,
                               0};
    auto overState = Device().CreateBlendState(over);
    auto noColorState = Device().CreateBlendState(noColor);
    auto target = MakeTarget(2, 1);
    {
        std::lock_guard lock(Device().ContextMutex());
        auto context = Immediate();
        BindTarget(target);
        context->ClearRenderTarget(target, {0, 0, 1, 1});
        context->SetBlendState(overState, {1, 1, 1, 1}, 0xFFFFFFFF);
        kit->DrawSolid(*context, quad, color, QuadKit::Rect(0, 0, 1, 1, 2, 1), {0.5f, 0, 0, 0.5f});
        context->SetBlendState(noColorState, {1, 1, 1, 1}, 0xFFFFFFFF);
        // Goes to the second pixel, which no other draw touches. Blue there shows that the mask
        // held the red back.
        kit->DrawSolid(*context, quad, color, QuadKit::Rect(1, 0, 2, 1, 2, 1), kRed);
        context->SetBlendState(nullptr, {1, 1, 1, 1}, 0xFFFFFFFF);
    }
    const auto pixels = ReadPixels(target);
    const auto blended = PixelAt(pixels, 2, 0, 0);
    const std::array<int, 4> expected{128, 0, 128, 255};  // (0.5, 0, 0.5, 1)
    for (int i = 0; i < 4; ++i) {
        // Half of 255 is 127.5, which may be stored as 127 or as 128.
        EXPECT_NEAR(blended[i], expected[i], 1);
    }
    EXPECT_EQ(PixelAt(pixels, 2, 1, 0), (std::array<int, 4>{0, 0, 255, 255}));
}

TEST_F(GLImmediateContextTest, SrgbTargetsEncodeClearsAndDraws) {
    // The third argument picks format 3, which stores colour with sRGB encoding.
    auto target = MakeTarget(2, 1, 3);
    {
        std::lock_guard lock(Device().ContextMutex());
        auto context = Immediate();
        BindTarget(target);
        context->ClearRenderTarget(target, {0.5f, 0.5f, 0.5f, 0.5f});
        // Covers the right pixel and leaves the left one with the clear colour. Clears and shader
        // output reach the target by different GL calls, so each needs its own check.
        kit->DrawSolid(*context, quad, color, QuadKit::Rect(1, 0, 2, 1, 2, 1), {0.2f, 0.2f, 0.2f, 1});
    }
    const auto pixels = ReadPixels(target);
    // sRGB encoding of 0.5 is 0.7354 (188); of 0.2, 0.4845 (124). Alpha is linear.
    EXPECT_NEAR(PixelAt(pixels, 2, 0, 0)[0], 188, 1);
    // Had alpha been encoded like the colour, it would read 188 as well.
    EXPECT_NEAR(PixelAt(pixels, 2, 0, 0)[3], 128, 1);
    EXPECT_NEAR(PixelAt(pixels, 2, 1, 0)[0], 124, 1);
}

TEST_F(GLImmediateContextTest, DefaultRasterizerCullsCounterClockwiseTriangles) {
    // The strip's first triangle turns clockwise on screen, the front-face
    // convention of the default rasterizer state; culling front faces hides it.
    auto cullFront =
        Device().CreateRasterizerState({GLFillMode::Solid, GLCullMode::Front, false, true, false});
    auto target = MakeTarget(2, 1);
    {
        std::lock_guard lock(Device().ContextMutex());
        auto context = Immediate();
        BindTarget(target);
        context->SetRasterizerState(nullptr);  // back faces culled
        // Both rectangles are built the same way and so turn the same way. One being drawn and the
        // other not is thus the work of the rasterizer state and not of the vertices.
        kit->DrawSolid(*context, quad, color, QuadKit::Rect(0, 0, 1, 1, 2, 1), kRed);
        context->SetRasterizerState(cullFront);
        kit->DrawSolid(*context, quad, color, QuadKit::Rect(1, 0, 2, 1, 2, 1), kRed);
        context->SetRasterizerState(nullptr);
    }
    const auto pixels = ReadPixels(target);
    EXPECT_EQ(PixelAt(pixels, 2, 0, 0), (std::array<int, 4>{255, 0, 0, 255}));
    EXPECT_EQ(PixelAt(pixels, 2, 1, 0), (std::array<int, 4>{0, 0, 0, 0}));
}

TEST_F(GLImmediateContextTest, TwoRenderTargetsReceiveTheirOutputs) {
    // The output at location 0 goes to the first texture in the array below, and the one at
    // location 1 to the second.
    auto shader = Compile(GLShaderStage::Pixel, R"(#version 450
layout(location = 0) in vec2 uv;
layout(location = 0) out vec4 first;
layout(location = 1) out vec4 second;
void main() { first = vec4(1, 0, 0, 1); second = vec4(0, 1, 0, 1); }
)");
    auto a = MakeTarget(2, 2);
    auto b = MakeTarget(2, 2);
    {
        std::lock_guard lock(Device().ContextMutex());
        auto context = Immediate();
        // A clear names its texture and needs no binding, so both are cleared before the pair is
        // bound.
        context->ClearRenderTarget(a, kClear);
        context->ClearRenderTarget(b, kClear);
        const std::shared_ptr<GLTexture> targets[] = {a, b};
        context->SetRenderTargets(targets);
        context->SetViewport({0, 0, 2, 2, 0, 1});
        // Sets up the quad with the kit's own pixel shader. What this leaves in the second target
        // does not matter, because the draw after it writes both outputs over the same rectangle.
        kit->DrawSolid(*context, quad, color, QuadKit::Rect(0, 0, 2, 2, 2, 2), kRed);
        context->SetPixelShader(shader);
        context->Draw(4, 0);
    }
    EXPECT_EQ(PixelAt(ReadPixels(a), 2, 1, 1), (std::array<int, 4>{255, 0, 0, 255}));
    EXPECT_EQ(PixelAt(ReadPixels(b), 2, 1, 1), (std::array<int, 4>{0, 255, 0, 255}));
}

TEST_F(GLImmediateContextTest, WriteDiscardBetweenDrawsKeepsEachDrawsBytes) {
    auto target = MakeTarget(4, 1);
    {
        std::lock_guard lock(Device().ContextMutex());
        auto context = Immediate();
        BindTarget(target);
        // One vertex and one constant buffer rewritten for each of four draws.
        for (int i = 0; i < 4; ++i) {
            // Column i gets the red level (i + 1) / 4, from 0.25 to 1. If a later write reached
            // the memory of a draw still waiting to run, that draw would move to another column or
            // take another level.
            const float level = float(i + 1) / 4.0f;
            kit->DrawSolid(*context, quad, color, QuadKit::Rect(float(i), 0, float(i + 1), 1, 4, 1),
                           {level, 0, 0, 1});
        }
    }
    const auto pixels = ReadPixels(target);
    for (int i = 0; i < 4; ++i) {
        // The levels come out near 64, 128, 191 and 255.
        EXPECT_NEAR(PixelAt(pixels, 4, i, 0)[0], std::lround((i + 1) / 4.0 * 255), 1) << i;
    }
}

TEST_F(GLImmediateContextTest, CopyRegionIsClippedToBothTextures) {
    std::vector<std::uint8_t> rows(4 * 4 * 4);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // The 64 bytes count from 0 to 63 without repeating, so each texel tells where it came
        // from.
        rows[i] = static_cast<std::uint8_t>(i);
    }
    GLTextureDesc desc;
    desc.width = 4;
    desc.height = 4;
    const GLSubresourceData level{rows.data(), 16, 64};
    auto source = Device().CreateTexture(desc, {&level, 1});
    auto destination = MakeTarget(4, 4);
    {
        std::lock_guard lock(Device().ContextMutex());
        Immediate()->ClearRenderTarget(destination, kClear);
        // Source rows 1..3, columns 1..3 (box overhangs the source), to (2, 2)
        // of the destination: only a 2 x 2 block fits.
        const GLBox box{1, 1, 0, 9, 9, 1};
        // The box is first cut to the source, leaving 3 x 3 texels from (1, 1), and then to the
        // room left from (2, 2) on, which is 2 x 2. GL refuses a copy that reaches outside a
        // texture and copies nothing, so the cutting has to be done before the call.
        Immediate()->CopySubresourceRegion(destination, 0, 2, 2, source, 0, &box);
    }
    const auto pixels = ReadPixels(destination);
    auto sourceAt = [&](int x, int y) {
        // Texel (2, 2) starts at byte 2 * 16 + 2 * 4 = 40.
        const std::size_t at = static_cast<std::size_t>(y * 16 + x * 4);
        return std::array<int, 4>{rows[at], rows[at + 1], rows[at + 2], rows[at + 3]};
    };
    EXPECT_EQ(PixelAt(pixels, 4, 2, 2), sourceAt(1, 1));
    EXPECT_EQ(PixelAt(pixels, 4, 3, 3), sourceAt(2, 2));
    // Just outside the copied block. A copy that ignored the destination offset would have written
    // here.
    EXPECT_EQ(PixelAt(pixels, 4, 1, 1), (std::array<int, 4>{0, 0, 0, 0}));
}

TEST_F(GLImmediateContextTest, GenerateMipsAveragesIntoTheNextLevel) {
    std::vector<std::uint8_t> rows(4 * 4 * 4, 0);
    // Eight bytes are two texels: the first becomes opaque red and the second opaque black, so the
    // columns alternate.
    for (std::size_t i = 0; i < rows.size(); i += 8) {
        rows[i] = 255;  // every other pixel red
        rows[i + 3] = 255;
        rows[i + 7] = 255;
    }
    GLTextureDesc desc;
    desc.width = 4;
    desc.height = 4;
    // Zero asks for the whole chain, which for 4 x 4 is 4, 2 and 1 texels wide, hence the three
    // levels expected below. Bytes are given for the first level alone.
    desc.mipLevels = 0;
    desc.generateMips = true;
    desc.bind = {true, true};
    const GLSubresourceData level{rows.data(), 16, 64};
    auto texture = Device().CreateTexture(desc, {&level, 1});
    EXPECT_EQ(texture->MipLevels(), 3);
    GLTextureDesc small;
    small.width = 2;
    small.height = 2;
    auto levelOne = Device().CreateTexture(small);
    {
        std::lock_guard lock(Device().ContextMutex());
        Immediate()->GenerateMips(texture);
        // With no box, the whole of level 1 is copied into a texture of the same size, where it
        // can be read back like any other.
        Immediate()->CopySubresourceRegion(levelOne, 0, 0, 0, texture, 1, nullptr);
    }
    const auto pixel = PixelAt(ReadPixels(levelOne), 2, 0, 0);
    // Each 2 x 2 block holds two texels with red 255 and two with red 0, so the average is 127.5.
    // Alpha is 255 in all four and stays so.
    EXPECT_NEAR(pixel[0], 128, 1);
    EXPECT_EQ(pixel[3], 255);
}

// Making the chain again below a changed rectangle gives every level what
// building the whole chain gives: where a level halves exactly and where an odd
// size makes the rest whole; with a scissor bound that must not cut it.
TEST_F(GLImmediateContextTest, MipsMadeBelowAChangedRectMatchTheWholeChain) {
    // Each case is a texture size and a changed rectangle given as left, top, right, bottom. The
    // 37 x 20 case is the awkward one: 37 halves to 18, so texels of the next level do not stand
    // over neat pairs.
    const struct {
        std::int32_t width, height;
        GLRect changed;
    } cases[] = {
        {64, 48, {5, 7, 19, 12}},    // even down to 4 x 3, then whole
        {64, 64, {60, 0, 64, 3}},    // at the edge, even to 1 x 1
        {37, 20, {3, 3, 9, 9}},      // odd at once: all whole
        {64, 48, {-8, 40, 30, 90}},  // reaching outside: cut to the texture
    };
    auto raster = Device().CreateRasterizerState({GLFillMode::Solid, GLCullMode::None, false, false, true});
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.width << " x " << c.height << " rect " << c.changed.left << "," << c.changed.top);
        std::vector<std::uint8_t> rows(static_cast<std::size_t>(c.width * c.height * 4));
        for (std::size_t i = 0; i < rows.size(); ++i) {
            // The noise is read in rows of 97 values, which fits none of the textures' row lengths
            // in bytes, so the pattern does not line up from one row to the next.
            rows[i] = static_cast<std::uint8_t>(
                CanvasGrainReference(static_cast<int>(i % 97), static_cast<int>(i / 97)) * 255.0f);
        }
        GLTextureDesc desc;
        desc.width = c.width;
        desc.height = c.height;
        desc.mipLevels = 0;
        desc.generateMips = true;
        desc.bind = {true, true};
        const GLSubresourceData level{rows.data(), static_cast<std::uint64_t>(c.width) * 4, rows.size()};
        // Twins with the same content: the first always gets its whole chain rebuilt and serves as
        // the reference, the second is rebuilt within the rectangle.
        auto whole = Device().CreateTexture(desc, {&level, 1});
        auto part = Device().CreateTexture(desc, {&level, 1});
        // The upload below takes an unsigned box, where -8 would turn into a huge number. The last
        // case, {-8, 40, 30, 90} on 64 x 48, becomes {0, 40, 30, 48}.
        const GLRect in{std::max(c.changed.left, 0), std::max(c.changed.top, 0),
                        std::min(c.changed.right, c.width), std::min(c.changed.bottom, c.height)};
        // The change: the rectangle turns a flat colour far from the noise's mean.
        std::vector<std::uint8_t> patch(
            static_cast<std::size_t>((in.right - in.left) * (in.bottom - in.top) * 4));
        for (std::size_t i = 0; i < patch.size(); i += 4) {
            patch[i] = 250;
            patch[i + 3] = 255;
        }
        const GLBox box{static_cast<std::uint32_t>(in.left),  static_cast<std::uint32_t>(in.top),    0,
                        static_cast<std::uint32_t>(in.right), static_cast<std::uint32_t>(in.bottom), 1};
        std::lock_guard lock(Device().ContextMutex());
        auto context = Immediate();
        context->GenerateMips(whole);
        // The second texture needs a complete chain before the change as well, because a rebuild
        // within the rectangle leaves the texels further away as they are.
        context->GenerateMips(part);
        for (auto* texture : {&whole, &part}) {
            context->UpdateSubresource(*texture, 0, &box, patch.data(),
                                       static_cast<std::uint64_t>(in.right - in.left) * 4, 0);
        }
        // The reference is rebuilt before the scissor is set, so the one-pixel rectangle below
        // bears on the second texture alone.
        context->GenerateMips(whole);
        context->SetRasterizerState(raster);
        const GLRect scissor{0, 0, 1, 1};
        context->SetScissorRects({&scissor, 1});
        // Gets the rectangle as the case gives it, edges outside the texture included, so the
        // cutting must happen inside the call.
        context->GenerateMipsInRect(part, c.changed);
        // Takes the scissor and rasterizer state away again, so neither carries over into the next
        // case.
        context->ClearState();
        std::int32_t w = c.width;
        std::int32_t h = c.height;
        // Level 0 got the same patch in both textures, so the comparison starts at level 1. Sizes
        // halve rounding down and stop at 1: 37 x 20 goes to 18 x 10, 9 x 5, 4 x 2, 2 x 1 and 1 x
        // 1.
        for (std::int32_t l = 1; l < whole->MipLevels(); ++l) {
            w = std::max(1, w / 2);
            h = std::max(1, h / 2);
            std::vector<std::uint8_t> a(static_cast<std::size_t>(w * h * 4));
            std::vector<std::uint8_t> b(a.size());
            context->ReadTexture(whole, static_cast<std::uint32_t>(l), a.data(),
                                 static_cast<std::uint64_t>(w) * 4, a.size());
            context->ReadTexture(part, static_cast<std::uint32_t>(l), b.data(),
                                 static_cast<std::uint64_t>(w) * 4, b.size());
            int worst = 0;
            for (std::size_t i = 0; i < a.size(); ++i) {
                worst = std::max(worst, std::abs(int{a[i]} - int{b[i]}));
            }
            // One step of difference is left for rounding. A level that missed the change would be
            // much further off, as the patch is a flat 250 in red and 0 in green and blue.
            EXPECT_LE(worst, 1) << "level " << l;
        }
    }
}

TEST_F(GLImmediateContextTest, MapRefusesWhatCannotBeMapped) {
    auto immutable = kit->identity;
    GLTextureDesc desc;
    desc.width = 2;
    desc.height = 2;
    auto texture = Device().CreateTexture(desc);
    std::lock_guard lock(Device().ContextMutex());
    EXPECT_THROW(Immediate()->Map(immutable, GLMapMode::WriteDiscard), GLFailure);
    // The texture was made with the usage a new description starts with, and that one gives the
    // CPU no way to map it.
    EXPECT_THROW(Immediate()->Map(texture, GLMapMode::Read), GLFailure);
    // The immediate context carries out its calls directly and has no recorded list to hand over,
    // so this too ends in a GLFailure.
    EXPECT_THROW(Immediate()->FinishCommandList(true), GLFailure);
}

}  // namespace
}  // namespace tamborelle::test
