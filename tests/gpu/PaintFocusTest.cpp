// The two render-target focus objects on headless GL: the same dabs painted at once
// and through recorded command lists give identical pixels; publishing reports the
// whole accumulated rectangle; the end-of-stroke wait is bounded.
#include <gtest/gtest.h>

#include "fakes/PaintFocusFakes.h"
#include "gpu/DeferrendGPUWorkFocus.h"
#include "gpu/GPUContext.h"
#include "gpu/RTVFocus.h"
#include "gpu/TextureTestHub.h"

namespace tamborelle::test {
namespace {

// Draws small coloured squares through the immediate and the deferred focus and checks pixels,
// published rectangles and the counters of the fakes. Stroke makes a focus for each dab, Dab draws
// into whatever that focus has bound, and Flush publishes the dab's rectangle. What must last from
// one focus to the next sits in a PaintFocusState, which the test owns. The fake page logs
// invalidated rectangles, the renderer counts presents, and the applicator counts lists not yet
// executed.
class PaintFocusTest : public TextureHubTest {
  protected:
    void SetUp() override {
        TextureHubTest::SetUp();
        colorShader_ = Compile(platform::GLShaderStage::Pixel, kConstantColorPixelShader);
        Hub().Device().DeferredContext()->GetDeviceContext().SetRasterizerState(
            Hub().Device().DefaultRasterizerState());
    }

    // One dab: a coloured square drawn over what is there, on whatever the context
    // has bound.
    void Dab(GPUContext& context, const DoubleRect& rect, const std::array<float, 4>& rgba,
             std::shared_ptr<GPUShaderConstantBuffer>& colour) {
        if (!colour) {
            colour = GPUShaderConstantBuffer::Create(16, Hub().Device());
        }
        // Written through the context that draws: the stroke's dabs share this buffer, so each
        // draw has to see the colour written just before it.
        colour->WriteContents(rgba.data(), 16, context);
        platform::GLDeviceContext& dc = context.GetDeviceContext();
        dc.SetPixelShader(colorShader_);
        dc.SetPixelShaderConstantBuffer(0, colour->GetBuffer());
        // The colours are premultiplied, so the result is the source plus the target times one
        // minus the source alpha.
        context.SetPremultipliedAlphaBlending();
        // The target size is fixed at 32 by 32 here, so a stroke needs a target of that size for
        // its rectangles to land on the right pixels.
        Hub().DrawQuad({0, 0, 1, 1}, rect, {1, 1}, {32, 32}, context);
        dc.SetBlendState(nullptr, {1, 1, 1, 1}, 0xFFFFFFFFu);
    }

    // A stroke of three dabs with a publish after each, through the focus make()
    // returns for each call.
    template <typename MakeFocus>
    void Stroke(GPUContext& context, MakeFocus make) {
        // The dabs overlap, so a wrong order or a lost dab changes pixels: the first two share the
        // square from 8 to 12. Pixel (10, 10) lies in both and left of the third, so its red is
        // 0.5 * 0.75 = 0.375, or 95.6 of 255.
        const std::array<std::pair<DoubleRect, std::array<float, 4>>, 3> dabs{{
            {{2, 2, 12, 12}, {0.5f, 0.0f, 0.0f, 0.5f}},
            {{8, 8, 20, 20}, {0.0f, 0.25f, 0.0f, 0.25f}},
            {{15, 3, 30, 28}, {0.1f, 0.2f, 0.3f, 0.6f}},
        }};
        std::shared_ptr<GPUShaderConstantBuffer> colour;
        for (const auto& [rect, rgba] : dabs) {
            // Lives for one dab only: it is destroyed before the next one is made, so anything
            // carried over has to come from the state.
            auto focus = make();
            Dab(context, rect, rgba, colour);
            focus->Flush(rect);
        }
    }

    std::shared_ptr<platform::GLShader> colorShader_;
};

TEST_F(PaintFocusTest, ImmediateAndDeferredPaintingGiveIdenticalPixels) {
    auto page = std::make_shared<FakePaintPage>();
    auto applicator = std::make_shared<FakePaintApplicator>();
    auto renderer = std::make_shared<FakeFrameRenderer>();
    Hub().Renderer() = renderer;

    const auto immediateTarget = Target(32, 32);
    PaintFocusState immediateState;
    Stroke(Context(),
           [&] { return std::make_unique<RTVFocus>(immediateTarget, HubReference(), page, immediateState); });
    EXPECT_EQ(renderer->presents, 3);

    const auto deferredTarget = Target(32, 32);
    PaintFocusState deferredState;
    GPUContext& deferred = *Hub().Device().DeferredContext();
    Stroke(deferred, [&] {
        return std::make_unique<DeferrendGPUWorkFocus>(deferredTarget, HubReference(),
                                                       Hub().Device().DeferredContext(), page, applicator,
                                                       deferredState);
    });
    // No render loop runs: every list has executed by the time the flush returned.
    EXPECT_EQ(applicator->pending->load(), 0);
    // Both strokes report to the same page: three rectangles from the immediate one and three from
    // the deferred one.
    EXPECT_EQ(page->invalidated.size(), 6u);
    EXPECT_FALSE(deferredState.recordingBegun);

    const std::vector<std::uint8_t> immediatePixels = Read(*immediateTarget);
    EXPECT_EQ(immediatePixels, Read(*deferredTarget));
    // Red 0.5 under green of coverage 0.25: 0.375 of red is left.
    EXPECT_NEAR(PixelAt(immediatePixels, 32, 10, 10)[0], 96, 1);
    Hub().Renderer().reset();
}

TEST_F(PaintFocusTest, PublishReportsTheWholeAccumulatedRectangle) {
    auto page = std::make_shared<FakePaintPage>();
    auto applicator = std::make_shared<FakePaintApplicator>();
    const auto target = Target(32, 32);
    PaintFocusState state;
    state.accumulated = {0, 0, 10, 10};  // unioned by the applicator directly
    {
        RTVFocus focus(target, HubReference(), page, state);
        // The union of 0..10 and 20..30 on both axes is 0..30, which also takes in corners neither
        // rectangle touches.
        focus.Flush({20, 20, 30, 30});
    }
    state.accumulated = {0, 0, 10, 10};
    {
        DeferrendGPUWorkFocus focus(target, HubReference(), Hub().Device().DeferredContext(), page,
                                    applicator, state);
        focus.Flush({20, 20, 30, 30});
    }
    ASSERT_EQ(page->invalidated.size(), 2u);
    EXPECT_EQ(page->invalidated[0], (DoubleRect{0, 0, 30, 30}));
    EXPECT_EQ(page->invalidated[1], (DoubleRect{0, 0, 30, 30}));
    EXPECT_EQ(state.accumulated, DoubleRect{});
}

TEST_F(PaintFocusTest, EmptyPublishesDependOnTheForceFlagAndTheKind) {
    auto page = std::make_shared<FakePaintPage>();
    auto applicator = std::make_shared<FakePaintApplicator>();
    auto renderer = std::make_shared<FakeFrameRenderer>();
    Hub().Renderer() = renderer;
    const auto target = Target(8, 8);
    PaintFocusState state;
    const auto rendererTarget = Context().GetDeviceContext().GetRenderTarget(0);
    {
        RTVFocus focus(target, HubReference(), page, state);
        focus.Flush({});
        EXPECT_EQ(renderer->presents, 0);
        // The flag makes an empty flush present once and is cleared by it, so it works for a
        // single publish.
        state.forcePublish = true;
        focus.Flush({});
        EXPECT_EQ(renderer->presents, 1);
        EXPECT_FALSE(state.forcePublish);
    }
    // The focus put the renderer's own target back.
    EXPECT_EQ(Context().GetDeviceContext().GetRenderTarget(0), rendererTarget);
    state.forcePublish = true;
    {
        DeferrendGPUWorkFocus focus(target, HubReference(), Hub().Device().DeferredContext(), page,
                                    applicator, state);
        focus.Flush({});
        // An empty deferred flush leaves the flag set and queues no work, even when forced.
        EXPECT_TRUE(state.forcePublish);
        EXPECT_TRUE(Hub().Clock().DeferredGPUWork().Empty());
    }
    Hub().Renderer().reset();
}

TEST_F(PaintFocusTest, EndOfStrokeWaitIsBoundedAndDrainsWithoutALoop) {
    auto page = std::make_shared<FakePaintPage>();
    auto applicator = std::make_shared<FakePaintApplicator>();
    auto renderer = std::make_shared<FakeFrameRenderer>();
    renderer->loopStarted = true;  // a loop that never drains
    Hub().Renderer() = renderer;
    const auto target = Target(8, 8);
    PaintFocusState state;
    DeferrendGPUWorkFocus focus(target, HubReference(), Hub().Device().DeferredContext(), page, applicator,
                                state);
    // Submits without waiting, so the list stays pending until something runs it.
    focus.SubmitCommandBuffer({0, 0, 4, 4});
    EXPECT_EQ(applicator->pending->load(), 1);
    // With a loop marked as running, the wait leaves the list to it, asks for one redraw and gives
    // up when the 30 ms are over.
    EXPECT_FALSE(
        DeferrendGPUWorkFocus::WaitForSubmittedWork(Hub(), *applicator, std::chrono::milliseconds(30)));
    EXPECT_EQ(renderer->needsRedraw.load(), 1);
    // Without a loop the wait gets the pending list run itself, and the page has its one rectangle
    // afterwards.
    renderer->loopStarted = false;
    EXPECT_TRUE(
        DeferrendGPUWorkFocus::WaitForSubmittedWork(Hub(), *applicator, std::chrono::milliseconds(30)));
    EXPECT_EQ(applicator->pending->load(), 0);
    EXPECT_EQ(page->invalidated.size(), 1u);
    Hub().Renderer().reset();
}

}  // namespace
}  // namespace tamborelle::test
