// The window's texture ring on the headless context, the test standing in for
// the window toolkit's render thread: the frame the consumer shows stays the
// one it gets back across any number of resizes, until the first frame drawn
// at the new size is published.
#include "platform/gl/GLTextureRingSwapChain.h"

#include <gtest/gtest.h>

#include <array>
#include <mutex>
#include <utility>
#include <vector>

#include "support/gl/HeadlessGL.h"

namespace tamborelle::test {
namespace {

using namespace platform;

using GLTextureRingSwapChainTest = GLTest;

// The consumer's side runs with a context current, as the toolkit's does.
GLRingFrame Acquire(GLTextureRingSwapChain& ring) {
    std::lock_guard lock(HeadlessGLDevice()->ContextMutex());
    return ring.AcquireNewest();
}

TEST_F(GLTextureRingSwapChainTest, TheShownFrameOutlivesResizesUntilANewFrameIsPublished) {
    GLTextureRingSwapChain ring(HeadlessGLDevice(), 64, 48, 2);
    EXPECT_FALSE(Acquire(ring).texture) << "a frame before the first present";
    ASSERT_EQ(ring.Present(1), GLPresentResult::Ok);
    const GLRingFrame shown = Acquire(ring);
    ASSERT_TRUE(shown.texture);
    ASSERT_EQ(shown.width, 64);

    // Maximise, restore, maximise: three rings made before the consumer takes a new frame.
    const std::vector<std::pair<int, int>> sizes = {{200, 120}, {64, 48}, {200, 120}};
    for (const auto& [width, height] : sizes) {
        ring.Resize(width, height);
        const GLRingFrame again = Acquire(ring);
        ASSERT_TRUE(again.texture) << "after the resize to " << width << " x " << height;
        EXPECT_EQ(again.texture, shown.texture) << "after the resize to " << width << " x " << height;
        EXPECT_EQ(again.width, 64);
        EXPECT_EQ(again.height, 48);
        EXPECT_EQ(again.serial, shown.serial);
    }

    ASSERT_EQ(ring.Present(1), GLPresentResult::Ok);
    const GLRingFrame next = Acquire(ring);
    ASSERT_TRUE(next.texture);
    EXPECT_NE(next.texture, shown.texture);
    EXPECT_EQ(next.width, 200);
    EXPECT_EQ(next.height, 120);
    EXPECT_GT(next.serial, shown.serial);
}

// A frame that redraws only part of the last one starts from a copy of the
// frame presented last; there is none before a present or after a resize.
TEST_F(GLTextureRingSwapChainTest, TheBackBufferBecomesACopyOfTheFramePresentedLast) {
    GLTextureRingSwapChain ring(HeadlessGLDevice(), 8, 4, 2);
    auto clear = [&](const std::array<float, 4>& rgba) {
        std::lock_guard lock(HeadlessGLDevice()->ContextMutex());
        Immediate()->ClearRenderTarget(ring.BackBuffer(), rgba);
    };
    EXPECT_FALSE(ring.CopyLastFrameToBack()) << "before the first present";
    clear({1, 0, 0, 1});
    ASSERT_EQ(ring.Present(1), GLPresentResult::Ok);
    clear({0, 0, 1, 1});
    ASSERT_TRUE(ring.CopyLastFrameToBack());
    const std::vector<std::uint8_t> copied = ReadPixels(ring.BackBuffer());
    ASSERT_GE(copied.size(), 4u);
    EXPECT_EQ((std::vector<int>{copied[0], copied[1], copied[2], copied[3]}),
              (std::vector<int>{255, 0, 0, 255}));
    EXPECT_EQ((std::vector<int>{copied[copied.size() - 4], copied[copied.size() - 3],
                                copied[copied.size() - 2], copied.back()}),
              (std::vector<int>{255, 0, 0, 255}));
    ring.Resize(16, 8);
    EXPECT_FALSE(ring.CopyLastFrameToBack()) << "after a resize";
}

}  // namespace
}  // namespace tamborelle::test
