// The pool of stroke textures: a texture given back is handed out again for
// the same role, size and format once the work queued with it has run, and
// never while it may still be in use.
#include "paint/StrokeTexturePool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "gpu/GPUTexture2D.h"
#include "gpu/TextureTestHub.h"

namespace tamborelle::test {
namespace {

class StrokeTexturePoolTest : public TextureHubTest {
  protected:
    void TearDown() override {
        pool.Release(Hub());
        TextureHubTest::TearDown();
    }
    std::shared_ptr<GPUTexture2D> Take(int role, std::uint32_t side, GPUPixelFormat format) {
        return pool.Take(role, side, side, format, RGBColorSpace{}, HubReference());
    }
    StrokeTexturePool& pool = StrokeTexturePool::Shared();
};

TEST_F(StrokeTexturePoolTest, AGivenTextureComesBackOnlyForItsRoleSizeAndFormatOnceItsWorkRan) {
    constexpr int kRole = 1;
    struct Case {
        const char* label;
        int role;
        std::uint32_t side;
        GPUPixelFormat format;
        std::int32_t pending;
        bool same;
    };
    const Case cases[] = {
        {"same role, size and format, work done", kRole, 64, GPUPixelFormat::RGBA16, 0, true},
        {"work still queued", kRole, 64, GPUPixelFormat::RGBA16, 1, false},
        {"another role", kRole + 1, 64, GPUPixelFormat::RGBA16, 0, false},
        {"another size", kRole, 32, GPUPixelFormat::RGBA16, 0, false},
        {"another format", kRole, 64, GPUPixelFormat::RGBAHalf, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        pool.Release(Hub());
        const auto given = Take(kRole, 64, GPUPixelFormat::RGBA16);
        ASSERT_TRUE(given);
        auto pending = std::make_shared<std::atomic<std::int32_t>>(c.pending);
        pool.Give(kRole, given, pending, HubReference());
        const auto taken = Take(c.role, c.side, c.format);
        ASSERT_TRUE(taken);
        EXPECT_EQ(taken->Width(), c.side);
        EXPECT_EQ(taken->Format(), c.format);
        EXPECT_EQ(taken == given, c.same);
        // Taken once, it is not handed out a second time.
        EXPECT_NE(Take(c.role, c.side, c.format), taken);
    }
    // Queued work that has since run lets the texture go again.
    pool.Release(Hub());
    const auto given = Take(kRole, 64, GPUPixelFormat::RGBA16);
    auto pending = std::make_shared<std::atomic<std::int32_t>>(1);
    pool.Give(kRole, given, pending, HubReference());
    EXPECT_NE(Take(kRole, 64, GPUPixelFormat::RGBA16), given);
    pending->store(0);
    EXPECT_EQ(Take(kRole, 64, GPUPixelFormat::RGBA16), given);
}

}  // namespace
}  // namespace tamborelle::test
