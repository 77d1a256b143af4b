// The hub without a device: display figures, the deferred-work drain and its locks,
// the pending count of work items, the deferred-start guard, the image-texture cache,
// the release of device-bound objects and the held frame requests.
#include "gpu/GPUResources.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>
#include <vector>

#include "gpu/DeferredGPUWorkItem.h"
#include "gpu/DeferredStartScope.h"
#include "gpu/GPUCPUTexture2D.h"
#include "gpu/GPUTestHub.h"
#include "support/TestEnvironment.h"

namespace tamborelle {
namespace {

// Stands in for the renderer with plain members that a test can set and read: partial redraws are
// counted, full ones show up in needsRedraw, and the pending flag and the lock are the ones the
// hub's drain works with.
class FakeRenderer final : public GPURendererLink {
  public:
    RenderLoopFlag& NeedsRedraw() noexcept override { return needsRedraw; }
    RenderLoopFlag& DeferredWorkPending() noexcept override { return pending; }
    RendererLockType& RendererLock() noexcept override { return lock; }
    std::shared_ptr<JournalViewerLink> JournalViewer() const override { return nullptr; }
    void RequestPartialRedraw() override { ++partials; }

    RenderLoopFlag needsRedraw;
    int partials = 0;
    RenderLoopFlag pending;
    RendererLockType lock;
};

struct HubWithRenderer {
    // The members are initialised before this body runs, so both objects exist when they are
    // linked. The struct keeps its own pointer to each, which holds the pair alive for the whole
    // test.
    HubWithRenderer() {
        hub->Renderer() = renderer;
        hub->StartFrameTimer();
    }
    std::shared_ptr<GPUResources> hub = std::make_shared<GPUResources>();
    std::shared_ptr<FakeRenderer> renderer = std::make_shared<FakeRenderer>();
};

// Held frame requests of the interface thread wait for the last hold and go
// out once, a whole frame covering a partial one; another thread's pass
// through at once.
TEST(GPUResourcesTest, HeldFrameRequestsGoOutOnceWhenTheLastHoldEnds) {
    HubWithRenderer h;
    {
        const FrameRequestHold outer(h.hub);
        {
            const FrameRequestHold inner(h.hub);
            h.hub->RequestPartialRedraw();
            h.hub->RequestPartialRedraw();
            h.hub->RequestRedraw();
        }
        // The inner hold has ended but the outer one still counts, so none of its three requests
        // may have gone out yet.
        EXPECT_EQ(h.renderer->partials, 0);
        EXPECT_EQ(h.renderer->needsRedraw.load(), 0);
        // Holding applies to the thread that holds, not to the hub as a whole. The immediate join
        // makes the count certain before it is checked inside the outer hold.
        std::thread([&] { h.hub->RequestPartialRedraw(); }).join();
        EXPECT_EQ(h.renderer->partials, 1) << "the render thread's request waited";
    }
    // The count is still the 1 from the other thread: the two held partial requests were absorbed
    // by the full one, which went out by itself.
    EXPECT_EQ(h.renderer->partials, 1);
    EXPECT_EQ(h.renderer->needsRedraw.load(), 1);
    h.renderer->needsRedraw.exchange(0);
    {
        const FrameRequestHold partialOnly(h.hub);
        h.hub->RequestPartialRedraw();
    }
    EXPECT_EQ(h.renderer->partials, 2);
    EXPECT_EQ(h.renderer->needsRedraw.load(), 0);
    // An unmatched release changes nothing; nothing is held after it.
    h.hub->ReleaseFrameRequests();
    // Had the stray release above upset the hold count, this request could be kept back; it has to
    // go out at once.
    h.hub->RequestPartialRedraw();
    EXPECT_EQ(h.renderer->partials, 3);
    EXPECT_EQ(h.renderer->needsRedraw.load(), 0);
}

TEST(GPUResourcesTest, DipsClipAndPhysicalDpi) {
    GPUResources hub;
    // At 144 dpi the scale is 1.5, so 10.5 becomes 15.75 and rounds to 16. At 96 dpi the 10.5
    // stays a tie and must go up to 11, where rounding to even would give 10.
    hub.Display().SetLogicalDpi(144.0f);
    EXPECT_EQ(hub.ConvertDipsToPixels(10.5), 16.0);
    EXPECT_EQ(hub.ConvertDipsToPixels(10.5f), 16.0f);
    hub.Display().SetLogicalDpi(96.0f);
    EXPECT_EQ(hub.ConvertDipsToPixels(10.5), 11.0);

    hub.Display().SetOutputSize({40.0f, 30.0f});
    const struct {
        // The rows are a rectangle larger than the output, one wholly outside it, one of zero
        // width and one wholly inside. Outside and empty rectangles both come back as all zeros,
        // not as a strip at the edge.
        DoubleRect in, out;
    } clips[] = {{{-10, -10, 50, 50}, {0, 0, 40, 30}},
                 {{50, 50, 60, 60}, {0, 0, 0, 0}},
                 {{5, 5, 5, 9}, {0, 0, 0, 0}},
                 {{1, 2, 3, 4}, {1, 2, 3, 4}}};
    for (const auto& c : clips) {
        const DoubleRect r = hub.ClipRectToOutput(c.in);
        EXPECT_TRUE(r.left == c.out.left && r.top == c.out.top && r.right == c.out.right &&
                    r.bottom == c.out.bottom)
            << c.in.left << "," << c.in.top;
    }
    // With an output of zero width the rectangle is not simply cut: the bottom comes back as the
    // output's 30, not the 4 passed in.
    hub.Display().SetOutputSize({0.0f, 30.0f});
    EXPECT_EQ(hub.ClipRectToOutput({1, 2, 3, 4}).bottom, 30.0);

    // One unusable axis discards both, so the valid 120 is dropped too and each axis falls back to
    // 96.
    hub.SetPhysicalDpi(0.0, 120.0);
    EXPECT_EQ(hub.Display().PhysicalDpi()[0], 96.0);
    EXPECT_EQ(hub.Display().PhysicalDpi()[1], 96.0);
    hub.Display().SetWindowBounds({10, 20, 106, 212});
    hub.SetPhysicalDpi(150.0, 120.0);
    EXPECT_EQ(hub.Display().PhysicalDpi()[1], 120.0);
    // The window is 106 - 10 = 96 wide, which is one inch at 96 dpi. The physical 150 set just
    // before plays no part; with it the width would be about 16.3 mm.
    EXPECT_NEAR(hub.Display().WindowSizeMillimetres()[0], 25.4, 1e-5);

    const DoublePoint p{3.0, 4.0};
    EXPECT_EQ(hub.RemoveWindowBoundsOffset(hub.OffsetPointByWindowBounds(p)), p);
}

TEST(GPUResourcesTest, RefreshRateBudgets) {
    GPUResources hub;
    // The starting budget matches 60 Hz: a frame of 16666 microseconds less 5000 kept back.
    EXPECT_EQ(hub.Clock().DeferredWorkBudgetMicroseconds(), 11666);
    const struct {
        double hz;
        float stored;
        std::int64_t budget;
    } rates[] = {{144.0, 120.0f, 8333 - 5000}, {50.0, 60.0f, 11666}, {90.0, 90.0f, 11111 - 5000}};
    for (const auto& r : rates) {
        hub.SetRefreshRate(r.hz);
        EXPECT_EQ(hub.Clock().RefreshRate(), r.stored);
        EXPECT_EQ(hub.Clock().DeferredWorkBudgetMicroseconds(), r.budget) << r.hz;
    }
}

TEST(GPUResourcesTest, DrainRunsQueuedWorkEvenWithTheFlagCleared) {
    HubWithRenderer h;
    int runs = 0;
    h.hub->Clock().DeferredGPUWork().Push([&runs] { ++runs; });
    // The pending flag was never set here. The flag decides whether the drain waits for more work,
    // not whether it runs what is already queued.
    h.hub->DrainDeferredGPUWork(1'000'000);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(h.hub->Clock().DeferredGPUWork().Empty());
}

TEST(GPUResourcesTest, DrainRunsEachItemUnderBothLocksUntilTheFlagClears) {
    HubWithRenderer h;
    h.renderer->pending = 1;
    std::vector<bool> heldGPU;
    std::vector<bool> heldRenderer;
    for (int i = 0; i < 3; ++i) {
        // The work runs on the draining thread, so the mutex can be asked directly whether this
        // thread holds it.
        h.hub->Clock().DeferredGPUWork().Push([&, i] {
            heldGPU.push_back(h.hub->Device().GPUMutex().IsHeldByCurrentThread());
            // Another thread cannot take the renderer lock while the item runs.
            const bool free = std::async(std::launch::async, [&] {
                                  const bool got = h.renderer->lock.try_lock();
                                  if (got) {
                                      h.renderer->lock.unlock();
                                  }
                                  return got;
                              }).get();
            heldRenderer.push_back(!free);
            // The last item clears the flag; otherwise the drain would go on polling the empty
            // queue until its ten seconds were over.
            if (i == 2) {
                h.renderer->pending = 0;
            }
        });
    }
    h.hub->DrainDeferredGPUWork(10'000'000);
    EXPECT_EQ(heldGPU, std::vector<bool>(3, true));
    EXPECT_EQ(heldRenderer, std::vector<bool>(3, true));
    EXPECT_FALSE(h.hub->Device().GPUMutex().IsHeldByCurrentThread());
}

TEST(GPUResourcesTest, WorkPushedWhileTheDrainPollsRunsInTheSamePass) {
    HubWithRenderer h;
    h.renderer->pending = 1;
    std::atomic<bool> ran{false};
    std::thread producer([&] {
        // The delay lets the drain start on an empty queue first, so that the item arrives while
        // it is polling. The item clears the flag itself, which ends the drain long before its
        // five seconds.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        h.hub->Clock().DeferredGPUWork().Push([&] {
            ran = true;
            h.renderer->pending = 0;
        });
    });
    h.hub->DrainDeferredGPUWork(5'000'000);
    producer.join();
    EXPECT_TRUE(ran);
}

TEST(GPUResourcesTest, DrainStopsAtTheBudget) {
    HubWithRenderer h;
    h.renderer->pending = 1;
    int runs = 0;
    for (int i = 0; i < 3; ++i) {
        // Each item sleeps 300 ms against a budget of 200 ms. An item that has started is not
        // interrupted, but no second one starts once the budget is gone.
        h.hub->Clock().DeferredGPUWork().Push([&runs] {
            ++runs;
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        });
    }
    h.hub->WaitForVBlankAndTick();
    h.hub->DrainDeferredGPUWork(200'000);  // the first item uses the budget up
    EXPECT_EQ(runs, 1);
    // A budget of zero runs nothing, and the two remaining items stay queued instead of being
    // dropped.
    h.hub->DrainDeferredGPUWork(0);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(h.hub->Clock().DeferredGPUWork().Size(), 2u);
}

TEST(GPUResourcesTest, RunAllTakesTheGPUMutexForEveryItem) {
    // This hub has no renderer, so RunAllDeferredGPUWork has to manage without the renderer's lock
    // and pending flag.
    GPUResources hub;
    int underLock = 0;
    for (int i = 0; i < 4; ++i) {
        hub.Clock().DeferredGPUWork().Push(
            [&] { underLock += hub.Device().GPUMutex().IsHeldByCurrentThread() ? 1 : 0; });
    }
    hub.RunAllDeferredGPUWork();
    EXPECT_EQ(underLock, 4);
    EXPECT_TRUE(hub.Clock().DeferredGPUWork().Empty());
}

TEST(GPUResourcesTest, PendingCountDropsWhenWorkThrowsOrIsDropped) {
    HubWithRenderer h;
    auto pending = std::make_shared<std::atomic<std::int32_t>>(0);
    h.hub->Clock().DeferredGPUWork().Push(
        DeferredGPUWorkItem::Make(pending, [] { throw std::runtime_error("lost"); }));
    h.hub->Clock().DeferredGPUWork().Push(DeferredGPUWorkItem::Make(pending, [] {}));
    h.hub->Clock().DeferredGPUWork().Push(DeferredGPUWorkItem::Make(pending, [] {}));
    // The count rises when an item is made, not when it runs, so it already stands at 3 here.
    EXPECT_EQ(pending->load(), 3);
    h.renderer->pending = 1;
    // The exception leaves the drain and reaches the caller. On the way out the failed item still
    // gives back its count and the GPU mutex is released, while the two items behind it stay
    // queued for the next call.
    EXPECT_THROW(h.hub->DrainDeferredGPUWork(10'000'000), std::runtime_error);
    EXPECT_EQ(pending->load(), 2);
    EXPECT_FALSE(h.hub->Device().GPUMutex().IsHeldByCurrentThread());
    h.hub->RunAllDeferredGPUWork();
    EXPECT_EQ(pending->load(), 0);

    {
        // This item is destroyed without ever being called, and that alone must lower the count;
        // otherwise work dropped from a queue would look pending for good.
        std::function<void()> unrun = DeferredGPUWorkItem::Make(pending, [] {});
        EXPECT_EQ(pending->load(), 1);
    }
    EXPECT_EQ(pending->load(), 0);
}

TEST(GPUResourcesTest, DeferredStartScopeClearsItsFlagOnEveryExit) {
    GPUResources hub;
    try {
        std::optional<DeferredStartScope> scope = DeferredStartScope::TryBegin(hub);
        ASSERT_TRUE(scope);
        EXPECT_TRUE(hub.Readiness().Is(GPUReadyFlag::DeferredStartInProgress));
        // While one scope is open a second attempt gets an empty result, which keeps two starts
        // from overlapping.
        EXPECT_FALSE(DeferredStartScope::TryBegin(hub));
        throw std::runtime_error("loader failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(hub.Readiness().Is(GPUReadyFlag::DeferredStartInProgress));
    {
        // The failed start left the in-progress flag clear and the done flag unset, so a new
        // attempt is allowed.
        std::optional<DeferredStartScope> scope = DeferredStartScope::TryBegin(hub);
        ASSERT_TRUE(scope);
        scope->Finish();
    }
    EXPECT_FALSE(hub.Readiness().Is(GPUReadyFlag::DeferredStartInProgress));
    EXPECT_TRUE(hub.Readiness().Is(GPUReadyFlag::DeferredStartDone));
    // After Finish the done flag refuses any further start, although none is in progress.
    EXPECT_FALSE(DeferredStartScope::TryBegin(hub));
}

// A suite of its own is needed because GoogleTest does not allow TEST and TEST_F to share a suite
// name.
class GPUResourcesDeviceTest : public test::GPUHubTest {};

TEST_F(GPUResourcesDeviceTest, ImageTextureCacheDecodesOnceOnDemandWithTheSRGBDefault) {
    GPUResources& hub = Hub();
    const std::string file = (test::TestDataDir() / "imaging" / "png-palette.png").string();
    // The first boolean allows loading a file that is not cached yet, the second asks for a GPU
    // copy. With both false a miss returns null and leaves the cache empty.
    EXPECT_EQ(hub.GetImageTexture(file, false, false), nullptr);
    EXPECT_TRUE(hub.TextureCache().Empty());

    const std::shared_ptr<GPUCPUTexture2D> first = hub.GetImageTexture(file, true, true);
    ASSERT_NE(first, nullptr);
    EXPECT_GT(first->Width(), 0);
    EXPECT_TRUE(first->GetGPUTexture());
    // A file without a profile of its own takes the hub's sRGB one.
    ASSERT_TRUE(hub.ColorProfiles().SRGBProfile);
    EXPECT_EQ(first->Profile(), hub.ColorProfiles().SRGBProfile);
    EXPECT_EQ(hub.GetImageTexture(file, true, false), first);
    EXPECT_EQ(hub.TextureCache().Size(), 1u);

    hub.ReleaseCachedTextureGPUCopies();
    EXPECT_FALSE(first->GetGPUTexture());
    // Loading is not allowed here, yet the call succeeds because the entry is still cached; only
    // its GPU copy is made again.
    EXPECT_EQ(hub.GetImageTexture(file, false, true), first);
    EXPECT_TRUE(first->GetGPUTexture());

    EXPECT_THROW(hub.LoadImageTexture((test::TestDataDir() / "imaging" / "no-such-file.png").string()),
                 std::exception);
    // A load that throws must not leave an entry for the missing file.
    EXPECT_EQ(hub.TextureCache().Size(), 1u);
}

class CountingListener final : public GPUDeviceListener {
  public:
    explicit CountingListener(std::vector<std::string>& calls, std::string name)
        : calls_(calls), name_(std::move(name)) {}
    void OnDeviceLost() override { calls_.push_back(name_ + " lost"); }
    void OnDeviceRestored() override { calls_.push_back(name_ + " restored"); }

  private:
    // A reference, so that several listeners can write to one list and their order shows; the list
    // has to outlive them.
    std::vector<std::string>& calls_;
    std::string name_;
};

TEST_F(GPUResourcesDeviceTest, ReleaseDropsDeviceObjectsKeepsCPUCopiesAndTellsListeners) {
    GPUResources& hub = Hub();
    const std::string file = (test::TestDataDir() / "imaging" / "png-palette.png").string();
    const std::shared_ptr<GPUCPUTexture2D> texture = hub.GetImageTexture(file, true, true);
    ASSERT_TRUE(texture && texture->GetGPUTexture());

    std::vector<std::string> calls;
    CountingListener a(calls, "a"), b(calls, "b"), c(calls, "c");
    GPUDeviceListenerRegistration ra = hub.DeviceListeners().Register(a);
    GPUDeviceListenerRegistration rb = hub.DeviceListeners().Register(b);
    { GPUDeviceListenerRegistration rc = hub.DeviceListeners().Register(c); }  // c leaves before the loss
    EXPECT_EQ(hub.DeviceListeners().Count(), 2u);

    {
        // Releasing device objects is done under the GPU mutex, like other work on the device.
        std::lock_guard lock(hub.Device().GPUMutex());
        hub.ReleaseDeviceResources();
    }
    // The calls come in the order of registration, and c is absent because its handle ended before
    // the loss.
    EXPECT_EQ(calls, (std::vector<std::string>{"a lost", "b lost"}));
    EXPECT_FALSE(hub.Device().DeviceObjects());
    EXPECT_FALSE(hub.Device().AffineQuadVertexShader());
    EXPECT_FALSE(hub.BasicPixelShader("SimpleCopyPS.cso"));
    EXPECT_FALSE(texture->GetGPUTexture());
    // The CPU image survives the loss and the entry stays in the cache, so the GPU copy can be
    // made again without decoding the file.
    EXPECT_NE(texture->GetImage(), nullptr);
    EXPECT_EQ(hub.TextureCache().Size(), 1u);
    EXPECT_EQ(hub.Capabilities().FormatSupport()[2], GPUFormatSupport{});

    // Assigning an empty handle ends b's registration, so the restore reaches only a and the list
    // grows from two calls to three.
    rb = GPUDeviceListenerRegistration{};
    hub.NotifyDeviceRestored();
    EXPECT_EQ(calls.back(), "a restored");
    EXPECT_EQ(calls.size(), 3u);
}

TEST(GPUDeviceListenerTest, AListenerMayUnregisterAnotherDuringNotification) {
    GPUDeviceListenerList list;
    std::vector<std::string> calls;
    CountingListener second(calls, "second");
    GPUDeviceListenerRegistration secondRegistration;
    struct Dropper final : GPUDeviceListener {
        GPUDeviceListenerRegistration* victim = nullptr;
        void OnDeviceLost() override { victim->Reset(); }
    } dropper;
    // The pointer is to the handle variable, so it can be set before that handle is filled. The
    // dropper registers first and is therefore notified first, while the second listener is still
    // waiting for its turn.
    dropper.victim = &secondRegistration;
    GPUDeviceListenerRegistration first = list.Register(dropper);
    secondRegistration = list.Register(second);
    list.NotifyDeviceLost();
    // The second listener was removed in the middle of the pass and must not be called any more,
    // even though it was registered when the pass began.
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(list.Count(), 1u);

    // A handle that outlives its list unregisters quietly.
    auto shortLived = std::make_unique<GPUDeviceListenerList>();
    GPUDeviceListenerRegistration orphan = shortLived->Register(second);
    shortLived.reset();
    // The list is already destroyed at this point, so the handle has to notice that and merely
    // mark itself as unregistered.
    orphan.Reset();
    EXPECT_FALSE(orphan.Registered());
}

}  // namespace
}  // namespace tamborelle
