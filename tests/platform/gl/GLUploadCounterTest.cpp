// The device's upload counter on a real headless context: which calls count as
// buffer or texture uploads (and which do not), and how a swap chain's Present
// closes a frame with the uploads made for it.
#include "platform/gl/GLUploadCounter.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <mutex>
#include <vector>

#include "QuadKit.h"
#include "platform/gl/GLDeferredContext.h"
#include "platform/gl/GLOffscreenSwapChain.h"

namespace tamborelle::test {
namespace {

using namespace platform;

// Measures the device's upload counter by what changes around a piece of work. Its totals keep
// growing and are shared by everything done on the device, so the tests compare readings taken
// before and after instead of expecting absolute values. Direct work is measured under the context
// mutex, and recorded work is measured once after recording and again after replay. The last test
// goes through the frame sink, where each Present reports what was uploaded since the one before.
class GLUploadCounterTest : public GLTest {
  protected:
    GLUploadCounter& Uploads() { return Device().Uploads(); }

    // No texel data is passed, so making this texture leaves the counter unchanged; one of the
    // cases below checks exactly that.
    std::shared_ptr<GLTexture> Texture(std::int32_t mipLevels = 1) {
        GLTextureDesc desc;
        desc.width = 4;
        desc.height = 4;
        desc.mipLevels = mipLevels;
        return Device().CreateTexture(desc);
    }

    // 64 bytes fill a 4 x 4 level at 16 bytes a row, and also cover the 16-byte constant buffers,
    // so one array can be the source for every upload here.
    std::array<std::uint8_t, 64> texels{};
};

TEST_F(GLUploadCounterTest, BytesGoingIntoBuffersAndTexturesCountAndNothingElseDoes) {
    // The kit's constructor fills a constant buffer, which is itself an upload, so it has to run
    // before the first reading of the totals.
    QuadKit kit(*this, Device());
    const std::shared_ptr<GLBuffer> quad = kit.MakeQuadBuffer();
    const std::shared_ptr<GLBuffer> color = kit.MakeColorBuffer();
    const std::shared_ptr<GLTexture> texture = Texture();
    const std::shared_ptr<GLTexture> target = MakeTarget(8, 8);
    const GLBox box{0, 0, 0, 4, 4, 1};
    // The expected pair is the change made by the work, buffers first and textures second.
    struct Case {
        const char* name;
        std::function<void()> work;
        GLUploadCounts expected;
    };
    // The cases run in this order on shared objects, and the last one draws with the state the one
    // before it left bound.
    const Case cases[] = {
        {"a buffer update", [&] { Immediate()->UpdateSubresource(color, nullptr, texels.data()); }, {1, 0}},
        {"a write-discard map",
         [&] {
             // Map and Unmap together add one buffer upload, not one each. The 16 bytes written
             // are the whole colour buffer.
             const GLMappedSubresource mapped = Immediate()->Map(color, GLMapMode::WriteDiscard);
             std::memset(mapped.data, 0, 16);
             Immediate()->Unmap(color);
         },
         {1, 0}},
        {"a texture region",
         [&] { Immediate()->UpdateSubresource(texture, 0, &box, texels.data(), 16, 64); },
         {0, 1}},
        {"a buffer made with data",
         [&] {
             Device().CreateBuffer({16, GLBufferKind::Constant}, texels.data());
         },
         {1, 0}},
        {"a buffer made empty",
         [&] {
             Device().CreateBuffer({16, GLBufferKind::Constant});
         },
         {0, 0}},
        {"a texture made with two levels of data",
         [&] {
             GLTextureDesc desc;
             desc.width = 4;
             desc.height = 4;
             desc.mipLevels = 2;
             desc.usage = GLUsage::Immutable;
             // Level 0 is 4 texels wide with 16-byte rows, level 1 is 2 wide with 8-byte rows.
             // Each level counts on its own, hence two texture uploads from one call.
             const GLSubresourceData levels[] = {{texels.data(), 16, 0}, {texels.data(), 8, 0}};
             Device().CreateTexture(desc, levels);
         },
         {0, 2}},
        {"an empty texture", [&] { Texture(); }, {0, 0}},
        {"a quad drawn through write-discard maps",
         [&] {
             // DrawSolid leaves target and viewport to its caller. The two expected uploads are
             // its maps of the quad and the colour buffer; the draw adds none.
             Immediate()->SetRenderTarget(target);
             Immediate()->SetViewport({0, 0, 8, 8, 0, 1});
             kit.DrawSolid(*Immediate(), quad, color, QuadKit::Rect(0, 0, 4, 4, 8, 8), {1, 0, 0, 1});
         },
         {2, 0}},
        {"clears, copies and the same draw again",
         [&] {
             Immediate()->ClearRenderTarget(target, {0, 0, 0, 1});
             Immediate()->CopySubresourceRegion(target, 0, 0, 0, texture, 0, nullptr);
             // Works only while the shaders and buffers from the previous case are still bound, so
             // ClearState must come after it.
             Immediate()->Draw(4, 0);
             Immediate()->ClearState();
         },
         {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Held across both readings, so work that takes this mutex on another thread cannot slip
        // into the difference.
        std::lock_guard lock(Device().ContextMutex());
        const GLUploadCounts before = Uploads().Totals();
        c.work();
        const GLUploadCounts after = Uploads().Totals();
        EXPECT_EQ((GLUploadCounts{after.buffers - before.buffers, after.textures - before.textures}),
                  c.expected);
    }
}

TEST_F(GLUploadCounterTest, ARecordedUploadCountsWhenItIsReplayedNotWhenItIsRecorded) {
    const std::shared_ptr<GLTexture> texture = Texture();
    const std::shared_ptr<GLDeferredContext> deferred = Device().CreateDeferredContext();
    const GLBox box{0, 0, 0, 4, 4, 1};
    const GLUploadCounts before = Uploads().Totals();
    deferred->UpdateSubresource(texture, 0, &box, texels.data(), 16, 64);
    const std::shared_ptr<GLCommandList> list = deferred->FinishCommandList(false);
    // Recording needs no context mutex here and must leave the totals untouched; the lock is taken
    // only for the replay below.
    EXPECT_EQ(Uploads().Totals(), before);
    std::lock_guard lock(Device().ContextMutex());
    Immediate()->ExecuteCommandList(*list, false);
    EXPECT_EQ(Uploads().Totals(), (GLUploadCounts{before.buffers, before.textures + 1}));
}

// Hear is a plain function with no object to write to, so the frames go into this shared vector,
// which the test clears before it starts listening.
std::vector<GLFrameUploads> heard;
void Hear(const GLFrameUploads& frame) {
    heard.push_back(frame);
}

TEST_F(GLUploadCounterTest, APresentClosesAFrameWithTheUploadsMadeForIt) {
    GLOffscreenSwapChain chain(HeadlessGLDevice(), 8, 8);
    const std::shared_ptr<GLBuffer> block = Device().CreateBuffer({16, GLBufferKind::Constant});
    const std::shared_ptr<GLTexture> texture = Texture();
    const GLBox box{0, 0, 0, 4, 4, 1};
    ASSERT_EQ(chain.Present(0), GLPresentResult::Ok);  // whatever came before
    heard.clear();
    // Set after the first Present, so the frame holding the setup's uploads is not heard.
    Uploads().SetFrameSink(Hear);
    // Frames() counts the frames closed so far, so the next Present closes the one numbered one
    // higher.
    const std::uint64_t first = Uploads().Frames() + 1;
    {
        // The inner block releases the mutex before Present is called.
        std::lock_guard lock(Device().ContextMutex());
        Immediate()->UpdateSubresource(block, nullptr, texels.data());
        Immediate()->UpdateSubresource(block, nullptr, texels.data());
        Immediate()->UpdateSubresource(texture, 0, &box, texels.data(), 16, 64);
    }
    chain.Present(0);
    chain.Present(0);  // nothing changed: nothing uploaded
    // Without this, presents in later tests would go on adding to the vector.
    Uploads().SetFrameSink(nullptr);
    chain.Present(0);  // no longer heard
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].frame, first);
    // Two updates of the same buffer count twice; they are not merged within a frame.
    EXPECT_EQ(heard[0].uploads, (GLUploadCounts{2, 1}));
    EXPECT_EQ(heard[1].frame, first + 1);
    EXPECT_EQ(heard[1].uploads, (GLUploadCounts{0, 0}));
}

}  // namespace
}  // namespace tamborelle::test
