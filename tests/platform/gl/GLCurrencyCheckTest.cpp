// The GL currency checks of the lock-checked builds: a context made current on
// a second thread and GL called on a thread without the context each abort
// with a message naming the threads. Every other GL test runs with the checks
// on, so normal use never trips them. And the engine's lock gives a thread
// back the context it had current before (the window toolkit's).
#include "platform/gl/GLCurrencyCheck.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/gl/EGLContextProvider.h"
#include "platform/gl/GLContextMutex.h"
#include "platform/gl/GLImmediateContext.h"
#include "platform/gl/GLTextureRingSwapChain.h"
#include "support/gl/HeadlessGL.h"

namespace tamborelle::test {
namespace {

using namespace platform;

#if defined(TAMBORELLE_LOCK_CHECKS)

// Runs `take` on a thread of its own, then `then` on the calling thread while
// that thread keeps what it took, then `release` on that thread.
void WhileAnotherThreadDoes(const std::function<void()>& take, const std::function<void()>& release,
                            const std::function<void()>& then) {
    std::mutex mutex;
    std::condition_variable changed;
    bool taken = false;
    bool done = false;
    std::thread other([&] {
        take();
        std::unique_lock lock(mutex);
        taken = true;
        changed.notify_all();
        changed.wait(lock, [&] { return done; });
        release();
    });
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return taken; });
    }
    then();
    {
        std::lock_guard lock(mutex);
        done = true;
    }
    changed.notify_all();
    other.join();
}

class GLCurrencyCheckTest : public GLTest {
  protected:
    void SetUp() override {
        GLTest::SetUp();
        // The bodies start threads and drive the driver's own.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }
};

struct Violation {
    const char* name;
    std::function<void(GLDevice&)> run;
    const char* message;  // a regular expression
};

TEST_F(GLCurrencyCheckTest, EachBrokenRuleAbortsNamingTheThreads) {
    const std::vector<Violation> cases = {
        {"a context made current on a second thread",
         [](GLDevice&) {
             const auto provider = EGLContextProvider::CreateSurfaceless();
             WhileAnotherThreadDoes([&] { provider->MakeCurrent(); }, [&] { provider->ReleaseCurrent(); },
                                    [&] { provider->MakeCurrent(); });
         },
         "GL context 0x[0-9a-f]+ is made current on thread [0-9]+ .* while it is current on thread [0-9]+"},
        {"the immediate context used without the lock",
         [](GLDevice& device) { device.ImmediateContext()->Flush(); },
         "The immediate device context calls GL on thread [0-9]+ .*, where no GL context is current; "
         "GL context 0x[0-9a-f]+ is current on no thread"},
        {"the immediate context used while another thread holds the lock",
         [](GLDevice& device) {
             GLContextMutex& mutex = device.ContextMutex();
             WhileAnotherThreadDoes([&] { mutex.lock(); }, [&] { mutex.unlock(); },
                                    [&] { device.ImmediateContext()->Flush(); });
         },
         "The immediate device context calls GL on thread [0-9]+ .*, where no GL context is current; "
         "GL context 0x[0-9a-f]+ is current on thread [0-9]+"},
        {"the ring's consumer on a thread with no context",
         [](GLDevice&) {
             GLTextureRingSwapChain ring(HeadlessGLDevice(), 8, 8, 2);
             ring.Present(1);
             ring.AcquireNewest();
         },
         "The canvas ring's consumer calls GL on thread [0-9]+ .*, where no GL context is current"},
    };
    for (const Violation& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DEATH(c.run(Device()), std::string("GL context violation: ") + c.message);
    }
}

// The same calls in order: the lock taken, the consumer with a context current.
TEST_F(GLCurrencyCheckTest, TheSameCallsPassWhenTheRulesAreKept) {
    GLContextMutex& mutex = Device().ContextMutex();
    {
        std::lock_guard lock(mutex);
        Immediate()->Flush();
    }
    std::thread([&] {
        std::lock_guard lock(mutex);
        Immediate()->Flush();
    }).join();
    GLTextureRingSwapChain ring(HeadlessGLDevice(), 8, 8, 2);
    ASSERT_EQ(ring.Present(1), GLPresentResult::Ok);
    std::lock_guard lock(mutex);
    EXPECT_TRUE(ring.AcquireNewest().texture);
}

#endif

// The interface thread may have one of the toolkit's contexts current (its
// video frames' converter keeps one there): the engine's lock takes the
// thread for its own context and gives the toolkit's back at the last unlock.
using GLContextHandBackTest = GLTest;

TEST_F(GLContextHandBackTest, TheContextLockGivesBackTheContextTheThreadHadCurrent) {
    const auto toolkits = EGLContextProvider::CreateSurfaceless();
    toolkits->MakeCurrent();
    ASSERT_TRUE(toolkits->IsCurrentOnThisThread());
    {
        std::lock_guard lock(Device().ContextMutex());
        EXPECT_TRUE(Device().Provider().IsCurrentOnThisThread());
        EXPECT_FALSE(toolkits->IsCurrentOnThisThread());
        std::lock_guard nested(Device().ContextMutex());
    }
    EXPECT_TRUE(toolkits->IsCurrentOnThisThread()) << "the toolkit's context was taken from the thread";
    EXPECT_FALSE(Device().Provider().IsCurrentOnThisThread());
    toolkits->ReleaseCurrent();
    EXPECT_FALSE(toolkits->IsCurrentOnThisThread());
}

}  // namespace
}  // namespace tamborelle::test
