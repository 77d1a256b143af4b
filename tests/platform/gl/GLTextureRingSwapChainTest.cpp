// The window's texture ring on the headless context, the test standing in for
// the window toolkit's render thread: the frame the consumer shows stays the
// one it gets back across any number of resizes, until the first frame drawn
// at the new size is published.
#include "platform/gl/GLTextureRingSwapChain.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace tamborelle::test
