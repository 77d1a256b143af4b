// Recorded command lists: executed later on the immediate context they give the
// pixels the same calls give when issued directly, and they carry or clear the
// recorder's bindings as asked.
#include "platform/gl/GLDeferredContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>
#include <thread>

#include "QuadKit.h"
#include "platform/gl/GLFailure.h"

namespace tamborelle::test {
namespace {

using namespace platform;

// Issues the same calls on the immediate context and on a deferred one, then compares pixels and
// bindings. A deferred context records calls, FinishCommandList turns them into a list, and
// ExecuteCommandList on the immediate context replays it. The flag of the first call says whether
// the recorder keeps its bindings, that of the second whether the immediate context gets its own
// back. Recording here takes no lock, while work on the immediate context is done under the
// device's context mutex. The fixture owns the quad kit and the two states the common scene binds.
class GLDeferredContextTest : public GLTest {
  protected:
    void SetUp() override {
        GLTest::SetUp();
        kit = std::make_unique<QuadKit>(*this, Device());
        GLBlendDesc over;
        // Source colour is added in full and the destination is scaled by one minus source alpha,
        // for colour and alpha alike: a source alpha of 0.6 keeps 0.4 of what was there.
        over.renderTarget[0] = {true,           GLBlendFactor::One, GLBlendFactor::InvSrcAlpha,
                                GLBlendOp::Add, GLBlendFactor::One, GLBlendFactor::InvSrcAlpha,
                                GLBlendOp::Add, kGLColorWriteAll};
        overState = Device().CreateBlendState(over);
        // Culling is off, so the winding of the quads does not matter.
        scissorOn = Device().CreateRasterizerState({GLFillMode::Solid, GLCullMode::None, false, false, true});
    }
    void TearDown() override {
        {
            // Drops what a test left bound before the kit goes away. The block ends the lock
            // before the base class tears down.
            std::lock_guard lock(Device().ContextMutex());
            Immediate()->ClearState();
        }
        kit.reset();
        GLTest::TearDown();
    }

    // A small scene that uses every kind of call the recorder copies: a
    // clear, a texture upload, write-discard buffers rewritten per draw,
    // blending, a scissor rectangle and a sampled texture.
    void DrawScene(GLDeviceContext& context, const std::shared_ptr<GLTexture>& target,
                   const std::shared_ptr<GLTexture>& pattern) {
        // Both handles end with this function, before a recorded list is executed, so the list has
        // to keep the buffers alive itself.
        auto quad = kit->MakeQuadBuffer();
        auto color = kit->MakeColorBuffer();
        context.SetRenderTarget(target);
        context.SetViewport({0, 0, 16, 16, 0, 1});
        context.ClearRenderTarget(target, {0, 0, 0.25f, 1});
        std::vector<std::uint8_t> texels(4 * 4 * 4);
        for (std::size_t i = 0; i < texels.size(); ++i) {
            // The cast wraps at 256, for example 20 * 13 = 260 is stored as 4.
            texels[i] = static_cast<std::uint8_t>(i * 13);
        }
        const GLBox box{0, 0, 0, 4, 4, 1};
        context.UpdateSubresource(pattern, 0, &box, texels.data(), 16, 64);
        std::fill(texels.begin(), texels.end(), 0);  // the recorder kept its own copy
        // Six overlapping quads, each one pixel further right and down; the fourth covers x 3 to
        // 11 and y 3 to 9. They share two buffers, so a recorder that kept only the last contents
        // would draw them all in one place.
        for (int i = 0; i < 6; ++i) {
            const float f = float(i);
            kit->DrawSolid(context, quad, color, QuadKit::Rect(f, f, f + 8, f + 6, 16, 16),
                           {0.1f * f, 0.5f, 0.2f, 0.6f});
            // The first quad is drawn without blending and the other five with it, so the state
            // change has to be replayed at its place between draws.
            if (i == 0) {
                context.SetBlendState(overState, {1, 1, 1, 1}, 0xFFFFFFFF);
            }
        }
        // Cuts the white quad below, which spans 4 to 16, down to 6 by 5 pixels.
        const GLRect clip{8, 8, 14, 13};
        context.SetScissorRects({&clip, 1});
        context.SetRasterizerState(scissorOn);
        kit->DrawSolid(context, quad, color, QuadKit::Rect(4, 4, 16, 16, 16, 16), {1, 1, 1, 1});
        // The vertices of the last quad are still bound, so the plain Draw repeats it with the
        // pattern, under the same scissor.
        context.SetPixelShader(kit->copyShader);
        context.SetPixelShaderResource(0, pattern);
        context.SetPixelShaderSampler(0, kit->pointClamp);
        context.Draw(4, 0);
        context.SetRasterizerState(nullptr);
        context.SetBlendState(nullptr, {1, 1, 1, 1}, 0xFFFFFFFF);
    }

    // Only the size is set, the rest comes from the descriptor's defaults. The uploads count on 4
    // bytes per texel, hence their rows of 16 bytes.
    std::shared_ptr<GLTexture> MakePattern() {
        GLTextureDesc desc;
        desc.width = 4;
        desc.height = 4;
        return Device().CreateTexture(desc);
    }

    std::unique_ptr<QuadKit> kit;
    std::shared_ptr<GLBlendState> overState;
    std::shared_ptr<GLRasterizerState> scissorOn;
};

TEST_F(GLDeferredContextTest, ListExecutedLaterGivesTheSamePixelsAsDirectCalls) {
    auto direct = MakeTarget(16, 16);
    auto recorded = MakeTarget(16, 16);
    auto directPattern = MakePattern();
    // A pattern for each run, so the direct upload cannot hide a missing one in the list.
    auto recordedPattern = MakePattern();
    {
        std::lock_guard lock(Device().ContextMutex());
        DrawScene(*Immediate(), direct, directPattern);
    }

    auto deferred = Device().CreateDeferredContext();
    DrawScene(*deferred, recorded, recordedPattern);
    auto list = deferred->FinishCommandList(false);
    ASSERT_NE(list, nullptr);
    // Executed on another thread, as the render loop does.
    std::thread executor([&] {
        std::lock_guard lock(Device().ContextMutex());
        Immediate()->ExecuteCommandList(*list, false);
    });
    executor.join();

    const auto expected = ReadPixels(direct);
    EXPECT_EQ(ReadPixels(recorded), expected);
    // The scene is not trivially empty.
    EXPECT_NE(PixelAt(expected, 16, 5, 5), PixelAt(expected, 16, 0, 15));
}

TEST_F(GLDeferredContextTest, RestoredRecorderStateCarriesIntoTheNextList) {
    auto target = MakeTarget(4, 4);
    auto quad = kit->MakeQuadBuffer();
    auto color = kit->MakeColorBuffer();
    auto deferred = Device().CreateDeferredContext();
    deferred->SetRenderTarget(target);
    deferred->SetViewport({0, 0, 4, 4, 0, 1});
    deferred->ClearRenderTarget(target, {0, 0, 0, 0});
    kit->DrawSolid(*deferred, quad, color, QuadKit::Rect(0, 0, 2, 4, 4, 4), {1, 0, 0, 1});
    // True leaves the recorder's bindings in place for the next list.
    auto first = deferred->FinishCommandList(true);
    EXPECT_EQ(deferred->GetRenderTarget(0), target);

    // Only new geometry: target, shaders and constants come from the
    // recorder's state at the start of the list.
    const auto right = QuadKit::Rect(2, 0, 4, 4, 4, 4);
    GLMappedSubresource mapped = deferred->Map(quad, GLMapMode::WriteDiscard);
    std::memcpy(mapped.data, right.data(), sizeof right);
    deferred->Unmap(quad);
    deferred->Draw(4, 0);
    auto second = deferred->FinishCommandList(false);
    EXPECT_EQ(deferred->GetRenderTarget(0), nullptr);

    // After a clearing finish, the same draw finds nothing bound.
    deferred->Draw(4, 0);
    auto third = deferred->FinishCommandList(false);
    {
        std::lock_guard lock(Device().ContextMutex());
        // Must run before the second list, which draws with the red constants written here. The
        // clear then wipes this list's quad, so that what is left in the target comes from the
        // second list.
        Immediate()->ExecuteCommandList(*first, false);
        Immediate()->ClearRenderTarget(target, {0, 0, 0, 0});
        const auto before = Immediate()->Stats().skippedDraws;
        Immediate()->ExecuteCommandList(*second, false);
        Immediate()->ExecuteCommandList(*third, false);
        // Exactly one more: the second list's draw had all it needed, the third's was skipped.
        EXPECT_EQ(Immediate()->Stats().skippedDraws, before + 1);
    }
    const auto pixels = ReadPixels(target);
    // Column 0 belongs to the first list's quad and stays cleared; column 3 belongs to the
    // second's.
    EXPECT_EQ(PixelAt(pixels, 4, 0, 1), (std::array<int, 4>{0, 0, 0, 0}));
    EXPECT_EQ(PixelAt(pixels, 4, 3, 1), (std::array<int, 4>{255, 0, 0, 255}));
}

TEST_F(GLDeferredContextTest, ExecutionRestoresOrClearsTheImmediateBindings) {
    auto mine = MakeTarget(4, 4);
    auto theirs = MakeTarget(4, 4);
    auto deferred = Device().CreateDeferredContext();
    deferred->SetRenderTarget(theirs);
    deferred->SetVertexShaderConstantBuffer(0, kit->identity);
    auto list = deferred->FinishCommandList(false);

    std::lock_guard lock(Device().ContextMutex());
    auto context = Immediate();
    context->SetRenderTarget(mine);
    context->SetViewport({0, 0, 4, 4, 0, 1});
    // True asks for the caller's bindings back afterwards.
    context->ExecuteCommandList(*list, true);
    EXPECT_EQ(context->GetRenderTarget(0), mine);
    EXPECT_EQ(context->GetViewportCount(), 1u);
    // The list bound a buffer here. Restoring also means emptying slots that were empty before.
    EXPECT_EQ(context->GetVertexShaderConstantBuffer(0), nullptr);

    // With false neither the list's target nor the caller's own stays bound.
    context->ExecuteCommandList(*list, false);
    EXPECT_EQ(context->GetRenderTarget(0), nullptr);
    EXPECT_EQ(context->GetViewportCount(), 0u);
}

// A region update from rows wider than the region, on either context.
TEST_F(GLDeferredContextTest, RegionUpdatesHonourTheSourceRowPitchOnBothContexts) {
    constexpr std::uint64_t kPitch = 8 * 4;  // source rows of 8 pixels
    std::vector<std::uint8_t> source(kPitch * 3);
    for (std::size_t i = 0; i < source.size(); ++i) {
        // Gives the 96 bytes the values 1 to 96, none of them equal to the zero background.
        source[i] = static_cast<std::uint8_t>(i + 1);
    }
    const GLBox region{1, 1, 0, 3, 3, 1};  // 2 x 2 pixels at (1, 1)
    for (const bool recorded : {false, true}) {
        SCOPED_TRACE(recorded ? "deferred" : "immediate");
        auto texture = MakePattern();
        std::vector<std::uint8_t> zeros(4 * 4 * 4, 0);
        {
            std::lock_guard lock(Device().ContextMutex());
            // A null box updates the whole texture, so pixels outside the region have a known
            // value.
            Immediate()->UpdateSubresource(texture, 0, nullptr, zeros.data(), 16, 64);
            if (!recorded) {
                // The data starts at the region's first pixel; the source pointer is not shifted
                // by the region's position.
                Immediate()->UpdateSubresource(texture, 0, &region, source.data(), kPitch, kPitch * 3);
            }
        }
        if (recorded) {
            auto deferred = Device().CreateDeferredContext();
            deferred->UpdateSubresource(texture, 0, &region, source.data(), kPitch, kPitch * 3);
            auto list = deferred->FinishCommandList(false);
            std::lock_guard lock(Device().ContextMutex());
            Immediate()->ExecuteCommandList(*list, false);
        }
        const auto pixels = ReadPixels(texture);
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 4; ++x) {
                std::array<int, 4> expected{0, 0, 0, 0};
                if (x >= 1 && x < 3 && y >= 1 && y < 3) {
                    const std::size_t at =
                        static_cast<std::size_t>(y - 1) * kPitch + static_cast<std::size_t>(x - 1) * 4;
                    // Pixel (2, 2) reads from 1 * 32 + 1 * 4 = 36 and expects 37, 38, 39, 40. Rows
                    // taken as tightly packed would give 13 to 16 instead.
                    expected = {source[at], source[at + 1], source[at + 2], source[at + 3]};
                }
                EXPECT_EQ(PixelAt(pixels, 4, x, y), expected) << x << ", " << y;
            }
        }
    }
}

// A discarding write of a buffer's first bytes: the draw before it keeps the
// old vertices, the one after it reads the new ones, the same on both contexts;
// a size past the buffer is cut to it, and a buffer that is not Dynamic is refused.
TEST_F(GLDeferredContextTest, DiscardingWriteOfTheFirstBytesLeavesEarlierDrawsTheirVertices) {
    // Draws a red left half, then replaces vertices and colour in the same buffers and draws a
    // green right half. Red survives on the left only if the first draw keeps the data it was
    // issued with.
    const auto scene = [this](GLDeviceContext& context, const std::shared_ptr<GLTexture>& target) {
        // Room for two quads; each draw reads the first.
        auto quads = Device().CreateBuffer({sizeof(QuadVertex) * 8, GLBufferKind::Vertex, GLUsage::Dynamic});
        auto color = kit->MakeColorBuffer();
        context.SetRenderTarget(target);
        context.SetViewport({0, 0, 8, 8, 0, 1});
        context.ClearRenderTarget(target, {0, 0, 0, 0});
        kit->DrawSolid(context, quads, color, QuadKit::Rect(0, 0, 4, 8, 8, 8), {1, 0, 0, 1});
        std::array<QuadVertex, 8> next{};
        const auto right = QuadKit::Rect(4, 0, 8, 8, 8, 8);
        std::copy(right.begin(), right.end(), next.begin());
        // Writes 96 of the buffer's 192 bytes, the four vertices the next draw reads.
        context.WriteDiscardFirstBytes(quads, next.data(), sizeof right);
        GLMappedSubresource mapped = context.Map(color, GLMapMode::WriteDiscard);
        const std::array<float, 4> green{0, 1, 0, 1};
        std::memcpy(mapped.data, green.data(), sizeof green);
        context.Unmap(color);
        context.Draw(4, 0);
        // The source array is itself only 192 bytes long, so the cut also keeps the copy from
        // reading past it. No draw follows, so the pixels do not depend on this write.
        context.WriteDiscardFirstBytes(quads, next.data(), 4 * sizeof next);  // cut to the buffer's 192 bytes
        // Thrown at the call on both contexts, not later when the list is executed, and the
        // recorder can still finish its list.
        EXPECT_THROW(context.WriteDiscardFirstBytes(kit->identity, next.data(), 16), GLFailure);
    };
    auto direct = MakeTarget(8, 8);
    auto recorded = MakeTarget(8, 8);
    {
        std::lock_guard lock(Device().ContextMutex());
        scene(*Immediate(), direct);
    }
    auto deferred = Device().CreateDeferredContext();
    scene(*deferred, recorded);
    auto list = deferred->FinishCommandList(false);
    {
        std::lock_guard lock(Device().ContextMutex());
        Immediate()->ExecuteCommandList(*list, false);
    }
    for (const auto& target : {direct, recorded}) {
        const auto pixels = ReadPixels(target);
        EXPECT_EQ(PixelAt(pixels, 8, 1, 4), (std::array<int, 4>{255, 0, 0, 255}));
        EXPECT_EQ(PixelAt(pixels, 8, 6, 4), (std::array<int, 4>{0, 255, 0, 255}));
    }
}

TEST_F(GLDeferredContextTest, RecorderRefusesImmediateOnlyWork) {
    auto deferred = Device().CreateDeferredContext();
    GLTextureDesc desc;
    desc.width = 2;
    desc.height = 2;
    desc.usage = GLUsage::Staging;
    desc.bind = {false, false};
    desc.cpuRead = true;
    auto staging = Device().CreateTexture(desc);
    // Reading needs the data at once, but a recorded call runs only when its list is executed.
    EXPECT_THROW(deferred->Map(staging, GLMapMode::Read), GLFailure);
    EXPECT_THROW(deferred->Map(kit->identity, GLMapMode::WriteDiscard), GLFailure);
    // The refused calls leave the recorder usable, and the list it gives serves to show that lists
    // cannot be executed from a recorder.
    auto list = deferred->FinishCommandList(false);
    EXPECT_THROW(deferred->ExecuteCommandList(*list, false), GLFailure);
}

}  // namespace
}  // namespace tamborelle::test
