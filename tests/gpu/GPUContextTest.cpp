// The context wrapper on a real headless context: drawing a quad and reading it back,
// the state the wrapper leaves behind, the scope guards, recorded lists executed
// later through the hub's deferred queue, and the GPU mutex used from several threads.
#include "gpu/GPUContext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "GPUTestHub.h"
#include "gpu/DeferredGPUWorkItem.h"
#include "gpu/GPUShaderConstantBuffer.h"
#include "gpu/GPUVertexBuffer.h"
#include "gpu/GPUVertexShader.h"
#include "platform/gl/GLCommandList.h"
#include "platform/gl/GLImmediateContext.h"
#include "support/TestEnvironment.h"

namespace tamborelle {
namespace {

using platform::GLShaderStage;

// The objects DrawQuad needs live here as members, so each test gets its own set from SetUp and
// DrawQuad can serve both the immediate context and a recording one.
class GPUContextTest : public test::GPUHubTest {
  protected:
    // The base SetUp goes first because every line after it goes through Hub(). The GPU mutex is
    // then held until the function ends, so that compiling the shader, making the input layout and
    // filling the quad's buffer all happen under one lock.
    void SetUp() override {
        GPUHubTest::SetUp();
        std::lock_guard lock(Hub().Device().GPUMutex());
        vertexShader_ = Compile(GLShaderStage::Vertex, test::kAffineVertexShader);
        layout_ = Hub().Device().D3DDevice()->CreateInputLayout(GPUVertexShader::AffineLayout());
        quad_ = GPUVertexBuffer::MakeUnitQuad(Hub().Device(), true);
    }

    // Draws the unit quad with a pixel shader into the bound target.
    void DrawQuad(GPUContext& context, const std::shared_ptr<platform::GLShader>& pixelShader) {
        // The target, the viewport and the pixel shader's constant buffer are the caller's to bind
        // beforehand. This helper takes no lock: callers on the immediate context hold the GPU
        // mutex, while a recorder can call it without. The quad has four vertices, hence the count
        // of 4 from vertex 0.
        context.GetDeviceContext().SetPixelShader(pixelShader);
        context.GetDeviceContext().SetInputLayout(layout_);
        context.GetDeviceContext().SetVertexShader(vertexShader_);
        context.SetVertexBuffer(*quad_);
        context.GetDeviceContext().Draw(4, 0);
    }

    std::shared_ptr<platform::GLShader> vertexShader_;
    std::shared_ptr<platform::GLInputLayout> layout_;
    std::shared_ptr<GPUVertexBuffer> quad_;
};

// Expects every pixel of an RGBA8 image to be within one step of the colour.
void ExpectFilled(const std::vector<std::uint8_t>& pixels, std::array<int, 4> rgba) {
    // Four bytes make a pixel, so i steps by pixel and c picks the channel: byte 22 is i = 20, c =
    // 2, reported as pixel 5 channel 2. A failed ASSERT leaves only this helper, so the calling
    // test goes on after it.
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        for (std::size_t c = 0; c < 4; ++c) {
            ASSERT_NEAR(pixels[i + c], rgba[c], 1) << "pixel " << i / 4 << " channel " << c;
        }
    }
}

TEST_F(GPUContextTest, DrawStripDrawsTheQuadAndLeavesNoGeometryBound) {
    std::shared_ptr<GPUVertexShader> shader = GPUVertexShader::Make();
    test::ScopedTempDir package;
    std::filesystem::create_directories(package.Path() / "shaders");
    // The source is stored with the .vert ending while Load asks for the .cso name, so this test
    // also relies on the loader finding one through the other. The loader must be set on the hub
    // before Load reads it.
    std::ofstream(package.Path() / "shaders" / "QuadVertexShader.vert") << test::kAffineVertexShader;
    Hub().SetShaderFileLoader(ShaderFileLoader(package.Path()));
    shader->Load(Hub().Device(), Hub().ShaderFileLoader(), "QuadVertexShader.cso", "DX10 Affine Vertex",
                 true);
    ASSERT_TRUE(shader->IsLoaded()) << shader->ErrorText();

    constexpr int kTargetSide = 8;
    const std::shared_ptr<platform::GLTexture> target = MakeTarget(kTargetSide, kTargetSide);
    const std::shared_ptr<platform::GLShader> uvShader = Compile(GLShaderStage::Pixel, test::kUVPixelShader);
    GPUContext& context = *Hub().Device().ImmediateContext();
    {
        std::lock_guard lock(Hub().Device().GPUMutex());
        context.SetRenderTarget(target, kTargetSide, kTargetSide);
        context.GetDeviceContext().SetPixelShader(uvShader);
        context.UseDefaultRasterizerState();
        // These three corners cover the upper left half of the target. The buffer was made as a
        // triangle list, yet it goes through DrawStrip, so the topology check below shows that
        // DrawStrip's choice wins. The quad drawn next covers the whole target, and the pixels
        // read back are its own.
        const std::shared_ptr<GPUVertexBuffer> list = GPUVertexBuffer::MakeTriangleList(
            Hub().Device(), std::array<QuadVertex, 3>{
                                {{-1, 1, 0.5f, 1, 0, 0}, {1, 1, 0.5f, 1, 1, 0}, {-1, -1, 0.5f, 1, 0, 1}}});
        context.DrawStrip(*shader, *list, 3);
        context.DrawStrip(*shader, *quad_, 4);
        const platform::GLDeviceContext& state = context.GetDeviceContext();
        EXPECT_EQ(state.GetPrimitiveTopology(), platform::GLPrimitiveTopology::TriangleStrip);
        // The vertex shader and the buffer in slot 0 are gone after the draw, but the input layout
        // stays bound. Code that draws after DrawStrip therefore has to bind its own geometry, as
        // DrawQuad does. The state is read while the mutex is still held, before another thread
        // could change it.
        EXPECT_EQ(state.GetVertexShader(), nullptr);
        EXPECT_EQ(state.GetVertexBuffer(0).buffer, nullptr);
        EXPECT_EQ(state.GetInputLayout(), shader->GetInputLayout());
    }
    // Row 0 is the top row: v grows downward, u to the right, sampled at pixel centres.
    const std::vector<std::uint8_t> pixels = ReadPixels(target);
    for (int y = 0; y < kTargetSide; ++y) {
        for (int x = 0; x < kTargetSide; ++x) {
            const std::size_t at = static_cast<std::size_t>((y * kTargetSide + x) * 4);
            // For x = 0 the centre is 0.5 / 8, which gives 15.9 and so 16; for x = 7 it is 7.5 /
            // 8, giving 239. A flipped image would swap such values between the rows and fail in
            // green.
            EXPECT_NEAR(pixels[at], std::lround((x + 0.5) / kTargetSide * 255.0), 1) << x << "," << y;
            EXPECT_NEAR(pixels[at + 1], std::lround((y + 0.5) / kTargetSide * 255.0), 1) << x << "," << y;
            EXPECT_EQ(pixels[at + 3], 255);
        }
    }
}

TEST_F(GPUContextTest, ScissorViewportAndClear) {
    GPUContext& context = *Hub().Device().ImmediateContext();
    const std::shared_ptr<platform::GLTexture> target = MakeTarget(16, 8);
    {
        std::lock_guard lock(Hub().Device().GPUMutex());
        // Fractions are cut off rather than rounded: 10.9 becomes 10 and 8.99 becomes 8.
        context.SetScissorRect({10.9, 5.2, 20.7, 8.99});
        EXPECT_EQ(context.GetDeviceContext().GetScissorRect(0), (platform::GLRect{10, 5, 20, 8}));
        // Negative edges tell truncation from flooring: -1.7 must become -1, where a floor would
        // give -2, and -0.5 becomes 0.
        context.SetScissorRect({-0.5, -1.7, 3.2, 4.0});
        EXPECT_EQ(context.GetDeviceContext().GetScissorRect(0), (platform::GLRect{0, -1, 3, 4}));
        context.UseScissorRasterizerState();
        EXPECT_EQ(context.GetDeviceContext().GetRasterizerState(), Hub().Device().ScissorRasterizerState());
        context.UseDefaultRasterizerState();

        // A size of zero is taken as given; the viewport does not fall back to the 16 by 8 of the
        // texture.
        context.SetRenderTarget(target, 0, 0);
        EXPECT_EQ(context.GetDeviceContext().GetViewport(0).width, 0.0f);
        // The colour takes alpha first, so these figures mean alpha 1, red 0, green 0.5 and blue
        // 1. Green lands at 127.5, and the one-step tolerance of ExpectFilled accepts either
        // neighbour.
        context.SetRenderTargetAndClear(target, 16, 8, TARGBColor(1.0f, 0.0f, 0.5f, 1.0f));
        EXPECT_EQ(context.GetDeviceContext().GetViewport(0), (platform::GLViewport{0, 0, 16, 8, 0, 1}));
    }
    ExpectFilled(ReadPixels(target), {0, 128, 255, 255});
}

TEST_F(GPUContextTest, ScopeGuardsRestoreWhatWasBound) {
    GPUContext& context = *Hub().Device().ImmediateContext();
    std::lock_guard lock(Hub().Device().GPUMutex());
    platform::GLDeviceContext& state = context.GetDeviceContext();
    // Whatever start-up or an earlier test left bound, the guard's outside state is set here.
    context.UnbindRenderTargets();
    state.SetViewports({});
    const auto outside = GPUShaderConstantBuffer::Create(64, Hub().Device());
    state.SetVertexShaderConstantBuffer(0, outside->GetBuffer());
    {
        // The saver records the bindings when it is made and puts them back when the block ends,
        // so everything bound in between must be undone by its destructor alone.
        RenderTargetStateSaver saver(context);
        context.SetTwoRenderTargets(MakeTarget(4, 4), MakeTarget(4, 4));
        EXPECT_EQ(state.GetViewport(0).width, 4.0f);
        state.SetVertexShaderConstantBuffer(0,
                                            GPUShaderConstantBuffer::Create(64, Hub().Device())->GetBuffer());
        // Proves that the slot really changed inside the block; otherwise the equality after it
        // would hold even if nothing were restored.
        EXPECT_NE(state.GetVertexShaderConstantBuffer(0), outside->GetBuffer());
    }
    EXPECT_EQ(state.GetRenderTarget(0), nullptr);
    EXPECT_EQ(state.GetVertexShaderConstantBuffer(0), outside->GetBuffer());
    // The outside state had no viewport at all, so the saver has to restore an empty set and not
    // leave the 4 by 4 one behind.
    EXPECT_EQ(state.GetViewportCount(), 0u);

    context.UseScissorRasterizerState();
    {
        SavedRasterizerState saved(&context);
        context.UseDefaultRasterizerState();
    }
    EXPECT_EQ(state.GetRasterizerState(), Hub().Device().ScissorRasterizerState());
    { SavedRasterizerState nothing(nullptr); }
    // A guard made on a null context must neither fail nor touch the state of another context.
    EXPECT_EQ(state.GetRasterizerState(), Hub().Device().ScissorRasterizerState());
}

TEST_F(GPUContextTest, HubStatesDoNothingOnceTheHubIsGone) {
    std::shared_ptr<GPUContext> orphan;
    {
        // This hub lives only in the block, while the deferred context comes from the fixture's
        // device and outlives it. Afterwards the wrapper still has a working device context but no
        // hub to take its shared states from, so the three setters must leave the blend and
        // rasterizer states null.
        auto hub = std::make_shared<GPUResources>();
        orphan = GPUContext::Make(SharedDevice(hub), Hub().Device().D3DDevice()->CreateDeferredContext());
    }
    orphan->SetPremultipliedAlphaBlending();
    orphan->UseScissorRasterizerState();
    orphan->UseDefaultRasterizerState();
    EXPECT_EQ(orphan->GetDeviceContext().GetBlendState(), nullptr);
    EXPECT_EQ(orphan->GetDeviceContext().GetRasterizerState(), nullptr);

    std::lock_guard lock(Hub().Device().GPUMutex());
    // The same call with a living hub does bind the state, which shows that the nulls above come
    // from the missing hub.
    Hub().Device().ImmediateContext()->SetPremultipliedAlphaBlending();
    EXPECT_EQ(Hub().Device().ImmediateContext()->GetDeviceContext().GetBlendState(),
              Hub().Device().PremultipliedOverBlendState());
}

TEST_F(GPUContextTest, RecordedListsRunWhenTheQueueIsDrained) {
    const std::shared_ptr<platform::GLTexture> target = MakeTarget(8, 8);
    const std::shared_ptr<platform::GLShader> fill =
        Compile(GLShaderStage::Pixel, test::kConstantColorPixelShader);
    GPUContext& recorder = *Hub().Device().DeferredContext();
    const std::shared_ptr<GPUShaderConstantBuffer> color =
        GPUShaderConstantBuffer::Create(16, Hub().Device());

    // Painting records without the GPU mutex: the recorder touches no GL.
    recorder.SetRenderTargetAndClear(target, 8, 8, TARGBColor(1.0f, 0.0f, 0.0f, 0.0f));
    const std::array<float, 4> green{0.0f, 1.0f, 0.0f, 1.0f};
    // The contents are set through the recorder, so the update takes its place in the list ahead
    // of the draw that reads it.
    color->SetContents(green.data(), sizeof green, recorder);
    recorder.GetDeviceContext().SetPixelShaderConstantBuffer(0, color->GetBuffer());
    DrawQuad(recorder, fill);
    std::shared_ptr<platform::GLCommandList> list = recorder.GetDeviceContext().FinishCommandList(false);

    auto pending = std::make_shared<std::atomic<std::int32_t>>(0);
    // The queued work captures the hub and the list by value, so both shared pointers stay alive
    // until the item has run.
    std::shared_ptr<GPUResources> hub = HubReference();
    hub->Clock().DeferredGPUWork().Push(DeferredGPUWorkItem::Make(
        pending, [hub, list] { hub->Device().D3DContext()->ExecuteCommandList(*list, false); }));
    EXPECT_EQ(pending->load(), 1);
    // The recorded clear is opaque black, so the zero alpha is what shows that not even the clear
    // has run.
    ExpectFilled(ReadPixels(target), {0, 0, 0, 0});  // nothing ran yet

    // The list is executed on another thread than the one that recorded it. The join comes before
    // the readback, so the pixels are final when they are checked.
    std::thread renderLoop = test::GLThread([&hub] { hub->RunAllDeferredGPUWork(); });
    renderLoop.join();
    EXPECT_EQ(pending->load(), 0);
    ExpectFilled(ReadPixels(target), {0, 255, 0, 255});
}

TEST_F(GPUContextTest, SeveralThreadsShareTheImmediateContextUnderTheGPUMutex) {
    constexpr int kThreads = 4;
    constexpr int kRounds = 25;
    const std::shared_ptr<platform::GLShader> fill =
        Compile(GLShaderStage::Pixel, test::kConstantColorPixelShader);
    std::vector<std::shared_ptr<platform::GLTexture>> targets;
    std::vector<std::shared_ptr<GPUShaderConstantBuffer>> colors;
    for (int i = 0; i < kThreads; ++i) {
        targets.push_back(MakeTarget(4, 4));
        colors.push_back(GPUShaderConstantBuffer::Create(16, Hub().Device()));
    }
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value because the loop changes it while threads are already running;
        // the rest can be captured by reference since all threads are joined before those locals
        // end.
        threads.push_back(test::GLThread([&, t] {
            for (int round = 0; round < kRounds; ++round) {
                // The lock is taken anew each round, so the threads can interleave. Another thread
                // may have rebound everything in between, which is why each round sets target,
                // constants and shaders again under a single lock.
                std::lock_guard lock(Hub().Device().GPUMutex());
                GPUContext& context = *Hub().Device().ImmediateContext();
                context.SetRenderTarget(targets[static_cast<std::size_t>(t)], 4, 4);
                const std::array<float, 4> rgba{static_cast<float>(t) / 4.0f,
                                                static_cast<float>(round) / 32.0f, 0.0f, 1.0f};
                colors[static_cast<std::size_t>(t)]->SetContents(rgba.data(), sizeof rgba, context);
                context.GetDeviceContext().SetPixelShaderConstantBuffer(
                    0, colors[static_cast<std::size_t>(t)]->GetBuffer());
                DrawQuad(context, fill);
            }
        }));
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (int t = 0; t < kThreads; ++t) {
        // Each target keeps the colour of its own last round, 24. For t = 2 that is red 0.5, or
        // 128, and green 24 / 32, or 191. A draw that used another thread's target or constants
        // would show a different red.
        ExpectFilled(ReadPixels(targets[static_cast<std::size_t>(t)]),
                     {static_cast<int>(std::lround(t / 4.0 * 255.0)),
                      static_cast<int>(std::lround((kRounds - 1) / 32.0 * 255.0)), 0, 255});
    }
    EXPECT_FALSE(Hub().Device().GPUMutex().IsHeldByCurrentThread());
}

}  // namespace
}  // namespace tamborelle
