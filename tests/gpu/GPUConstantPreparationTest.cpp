// The constant preparations on a started device: prebuilt colours, the colour cache and
// the block caches that skip unchanged writes.
#include "gpu/GPUConstantPreparation.h"

#include <gtest/gtest.h>

#include "gpu/GPUDeviceResources.h"
#include "gpu/GPUTestHub.h"

namespace tamborelle {
namespace {

// Checks that preparing shader constants reuses buffers and skips uploads when nothing has
// changed. Each preparation writes a buffer held by the device objects and records the last block
// in Caches; the tests read that record to see what was written. The caches carry state from one
// call to the next, so the order of calls inside a test matters. The first two tests hold the GPU
// mutex while they use the immediate context.
class GPUConstantPreparationTest : public test::GPUHubTest {
  protected:
    void SetUp() override {
        GPUHubTest::SetUp();
        // Objects() dereferences this pointer, so a missing set of device objects has to stop the
        // test here; a fatal failure in SetUp keeps the test body from running.
        ASSERT_TRUE(Hub().Device().DeviceObjects());
    }
    GPUDeviceResources& Objects() { return *Hub().Device().DeviceObjects(); }
};

TEST_F(GPUConstantPreparationTest, ColoursUsePrebuiltBuffersOrTheCache) {
    GPUResources& hub = Hub();
    std::lock_guard lock(hub.Device().GPUMutex());
    GPUContext& ctx = *hub.Device().ImmediateContext();
    // The device starts with opaque black in the colour buffer, and the cache says so.
    EXPECT_EQ(Objects().Caches.LastColor.alpha, 1.0f);
    EXPECT_EQ(Objects().Caches.LastColor.red, 0.0f);
    // Colour components are given as alpha, red, green, blue. All four are zero here, so only the
    // alpha differs from the cached opaque black, and that alone must cause a write.
    GetColorConstantBuffer(hub.Device(), TARGBColor(0, 0, 0, 0), ctx);
    EXPECT_EQ(Objects().Caches.LastColor.alpha, 0.0f);  // transparent black was written
    struct Case {
        TARGBColor color;
        // A pointer to member lets each row name the expected buffer, which is then looked up in
        // the device objects at the time of the comparison.
        std::shared_ptr<GPUShaderConstantBuffer> GPUDeviceResources::*buffer;
    };
    // Opaque white, black, green and blue have buffers of their own; opaque red and
    // half-transparent black share the general one. The last row goes through that shared buffer
    // after red did, so the cache must end with alpha 0.5 and red back at 0.
    for (const Case& c : {Case{{1, 1, 1, 1}, &GPUDeviceResources::WhiteColorConstants},
                          Case{{1, 0, 0, 0}, &GPUDeviceResources::BlackColorConstants},
                          Case{{1, 0, 1, 0}, &GPUDeviceResources::GreenColorConstants},
                          Case{{1, 0, 0, 1}, &GPUDeviceResources::BlueColorConstants},
                          Case{{1, 1, 0, 0}, &GPUDeviceResources::ColorConstants},
                          Case{{0.5f, 0, 0, 0}, &GPUDeviceResources::ColorConstants}}) {
        EXPECT_EQ(GetColorConstantBuffer(hub.Device(), c.color, ctx), Objects().*c.buffer);
    }
    EXPECT_EQ(Objects().Caches.LastColor.alpha, 0.5f);  // the prebuilt ones left it alone
    EXPECT_EQ(Objects().Caches.LastColor.red, 0.0f);
}

TEST_F(GPUConstantPreparationTest, BlockCachesFollowTheLastWrite) {
    GPUResources& hub = Hub();
    std::lock_guard lock(hub.Device().GPUMutex());
    GPUContext& ctx = *hub.Device().ImmediateContext();
    EXPECT_EQ(PrepareShapeMaskConstants(hub.Device(),
                                        {2, {5, 5}, {0, 0}, {10, 20}, {64, 64}, {0, 0}, 1, 0, 0, false}, ctx),
              Objects().ShapeMaskConstants);
    EXPECT_EQ(Objects().Caches.LastShapeMaskBlock.shapeCode, 1u);
    EXPECT_EQ(Objects().Caches.LastShapeMaskBlock.targetSize[0], 64.0f);

    // The same matte prepared again (an unchanged frame) keeps its random number
    // and uploads nothing; a changed one is written again.
    MatteInputs in;
    in.textureSize = {32, 32};
    PrepareMatteOverColorConstants(hub.Device(), TARGBColor(1, 0, 0, 0), in, ctx);
    // Taken as a copy, because the cached block is overwritten by later preparations and the
    // random number has to be compared across them.
    const MatteBlock first = Objects().Caches.LastMatteOverColorBlock;
    const std::uint64_t uploads = Objects().MatteOverColorConstants->UploadCount();
    PrepareMatteOverColorConstants(hub.Device(), TARGBColor(1, 0, 0, 0), in, ctx);
    EXPECT_EQ(Objects().MatteOverColorConstants->UploadCount(), uploads);
    EXPECT_EQ(Objects().Caches.LastMatteOverColorBlock.randomValue, first.randomValue);
    EXPECT_EQ(first.textureSize[0], 32.0f);
    EXPECT_GE(first.randomValue, 0.0f);
    EXPECT_LE(first.randomValue, 1.0f);
    // One changed dimension is enough to make the block differ, so exactly one more upload is
    // expected.
    in.textureSize = {64, 32};
    PrepareMatteOverColorConstants(hub.Device(), TARGBColor(1, 0, 0, 0), in, ctx);
    EXPECT_EQ(Objects().MatteOverColorConstants->UploadCount(), uploads + 1);
    EXPECT_EQ(Objects().Caches.LastMatteOverColorBlock.textureSize[0], 64.0f);
    PrepareMatteOverCheckConstants(hub.Device(), {8, 8}, in, ctx);
    EXPECT_EQ(Objects().Caches.LastMatteOverCheckBlock.background1[0], 0.75f);

    hub.Display().SetLogicalDpi(144.0f);
    PrepareStripeConstants(hub, ctx);
    // The stripe period follows the display scale: 144 / 96 = 1.5, and 24 is 16 times that.
    EXPECT_EQ(Objects().Caches.LastStripeBlock.period, 24.0f);

    // Released caches hold sentinels again.
    Objects().Caches.Invalidate();
    // The sentinel lies far outside the range of real colours and sizes, so the next preparation
    // cannot match it and has to write.
    EXPECT_EQ(Objects().Caches.LastColor.red, -10000.0f);
    EXPECT_EQ(Objects().Caches.LastMatteOverColorBlock.textureSize[0], -10000.0f);
}

TEST_F(GPUConstantPreparationTest, ViewMatrixIsWrittenOnceShadersAreReady) {
    GPUResources& hub = Hub();
    hub.Readiness().Exchange(GPUReadyFlag::BasicShadersReady, false);
    // With the old buffer dropped, a buffer found later can only come from the update. The first
    // call runs with the flag cleared and must leave the pointer empty; the second, with the flag
    // set, creates the buffer and fills it.
    Objects().ViewMatrixConstants.reset();
    UpdateViewMatrixConstants(hub);
    EXPECT_FALSE(Objects().ViewMatrixConstants);
    hub.Readiness().Exchange(GPUReadyFlag::BasicShadersReady, true);
    UpdateViewMatrixConstants(hub);
    ASSERT_TRUE(Objects().ViewMatrixConstants);
    EXPECT_TRUE(Objects().ViewMatrixConstants->HasContents());
}

}  // namespace
}  // namespace tamborelle
