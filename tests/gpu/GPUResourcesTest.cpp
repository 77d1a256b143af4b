// The hub without a device: display figures, the deferred-work drain and its locks,
// the pending count of work items, the deferred-start guard, the image-texture cache
// and the release of device-bound objects.
#include "gpu/GPUResources.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>
#include <vector>

#include "gpu/DeferredGPUWorkItem.h"
#include "gpu/DeferredStartScope.h"

namespace tamborelle {
namespace {

class FakeRenderer final : public GPURendererLink {
  public:
    std::atomic<std::uint8_t>& NeedsRedraw() noexcept override { return needsRedraw; }
    std::atomic<std::uint8_t>& DeferredWorkPending() noexcept override { return pending; }
    RendererLockType& RendererLock() noexcept override { return lock; }

    std::atomic<std::uint8_t> needsRedraw{0};
    std::atomic<std::uint8_t> pending{0};
    RendererLockType lock;
};

struct HubWithRenderer {
    HubWithRenderer() {
        hub->Renderer = renderer;
        hub->StartFrameTimer();
    }
    std::shared_ptr<GPUResources> hub = std::make_shared<GPUResources>();
    std::shared_ptr<FakeRenderer> renderer = std::make_shared<FakeRenderer>();
};

TEST(GPUResourcesTest, DipsClipAndPhysicalDpi) {
    GPUResources hub;
    hub.LogicalDpi = 144.0f;
    EXPECT_EQ(hub.ConvertDipsToPixels(10.5), 16.0);
    EXPECT_EQ(hub.ConvertDipsToPixels(10.5f), 16.0f);
    hub.LogicalDpi = 96.0f;
    EXPECT_EQ(hub.ConvertDipsToPixels(10.5), 11.0);

    hub.OutputSize = {40.0f, 30.0f};
    const struct {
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
    hub.OutputSize = {0.0f, 30.0f};
    EXPECT_EQ(hub.ClipRectToOutput({1, 2, 3, 4}).bottom, 30.0);

    hub.SetPhysicalDpi(0.0, 120.0);
    EXPECT_EQ(hub.PhysicalDpi[0], 96.0);
    EXPECT_EQ(hub.PhysicalDpi[1], 96.0);
    hub.WindowBounds = {10, 20, 106, 212};
    hub.SetPhysicalDpi(150.0, 120.0);
    EXPECT_EQ(hub.PhysicalDpi[1], 120.0);
    EXPECT_NEAR(hub.WindowSizeMillimetres[0], 25.4, 1e-5);

    const DoublePoint p{3.0, 4.0};
    EXPECT_EQ(hub.RemoveWindowBoundsOffset(hub.OffsetPointByWindowBounds(p)), p);
}

TEST(GPUResourcesTest, RefreshRateBudgets) {
    GPUResources hub;
    EXPECT_EQ(hub.DeferredWorkBudgetMicroseconds, 11666);
    const struct {
        double hz;
        float stored;
        std::int64_t budget;
    } rates[] = {{144.0, 120.0f, 8333 - 5000}, {50.0, 60.0f, 11666}, {90.0, 90.0f, 11111 - 5000}};
    for (const auto& r : rates) {
        hub.SetRefreshRate(r.hz);
        EXPECT_EQ(hub.RefreshRate, r.stored);
        EXPECT_EQ(hub.DeferredWorkBudgetMicroseconds, r.budget) << r.hz;
    }
}

TEST(GPUResourcesTest, DrainRunsQueuedWorkEvenWithTheFlagCleared) {
    HubWithRenderer h;
    int runs = 0;
    h.hub->DeferredGPUWork.Push([&runs] { ++runs; });
    h.hub->DrainDeferredGPUWork(1'000'000);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(h.hub->DeferredGPUWork.Empty());
}

TEST(GPUResourcesTest, DrainRunsEachItemUnderBothLocksUntilTheFlagClears) {
    HubWithRenderer h;
    h.renderer->pending = 1;
    std::vector<bool> heldGPU;
    std::vector<bool> heldRenderer;
    for (int i = 0; i < 3; ++i) {
        h.hub->DeferredGPUWork.Push([&, i] {
            heldGPU.push_back(h.hub->GPUMutex.IsHeldByCurrentThread());
            // Another thread cannot take the renderer lock while the item runs.
            const bool free = std::async(std::launch::async, [&] {
                                  const bool got = h.renderer->lock.try_lock();
                                  if (got) {
                                      h.renderer->lock.unlock();
                                  }
                                  return got;
                              }).get();
            heldRenderer.push_back(!free);
            if (i == 2) {
                h.renderer->pending = 0;
            }
        });
    }
    h.hub->DrainDeferredGPUWork(10'000'000);
    EXPECT_EQ(heldGPU, std::vector<bool>(3, true));
    EXPECT_EQ(heldRenderer, std::vector<bool>(3, true));
    EXPECT_FALSE(h.hub->GPUMutex.IsHeldByCurrentThread());
}

TEST(GPUResourcesTest, WorkPushedWhileTheDrainPollsRunsInTheSamePass) {
    HubWithRenderer h;
    h.renderer->pending = 1;
    std::atomic<bool> ran{false};
    std::thread producer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        h.hub->DeferredGPUWork.Push([&] {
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
        h.hub->DeferredGPUWork.Push([&runs] {
            ++runs;
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        });
    }
    h.hub->WaitForVBlankAndTick();
    h.hub->DrainDeferredGPUWork(200'000);  // the first item uses the budget up
    EXPECT_EQ(runs, 1);
    h.hub->DrainDeferredGPUWork(0);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(h.hub->DeferredGPUWork.Size(), 2u);
}

TEST(GPUResourcesTest, RunAllTakesTheGPUMutexForEveryItem) {
    GPUResources hub;
    int underLock = 0;
    for (int i = 0; i < 4; ++i) {
        hub.DeferredGPUWork.Push([&] { underLock += hub.GPUMutex.IsHeldByCurrentThread() ? 1 : 0; });
    }
    hub.RunAllDeferredGPUWork();
    EXPECT_EQ(underLock, 4);
    EXPECT_TRUE(hub.DeferredGPUWork.Empty());
}

TEST(GPUResourcesTest, PendingCountDropsWhenWorkThrowsOrIsDropped) {
    HubWithRenderer h;
    auto pending = std::make_shared<std::atomic<std::int32_t>>(0);
    h.hub->DeferredGPUWork.Push(DeferredGPUWorkItem::Make(pending, [] { throw std::runtime_error("lost"); }));
    h.hub->DeferredGPUWork.Push(DeferredGPUWorkItem::Make(pending, [] {}));
    h.hub->DeferredGPUWork.Push(DeferredGPUWorkItem::Make(pending, [] {}));
    EXPECT_EQ(pending->load(), 3);
    h.renderer->pending = 1;
    EXPECT_THROW(h.hub->DrainDeferredGPUWork(10'000'000), std::runtime_error);
    EXPECT_EQ(pending->load(), 2);
    EXPECT_FALSE(h.hub->GPUMutex.IsHeldByCurrentThread());
    h.hub->RunAllDeferredGPUWork();
    EXPECT_EQ(pending->load(), 0);

    {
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
        EXPECT_TRUE(hub.DeferredStartInProgress);
        EXPECT_FALSE(DeferredStartScope::TryBegin(hub));
        throw std::runtime_error("loader failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(hub.DeferredStartInProgress);
    {
        std::optional<DeferredStartScope> scope = DeferredStartScope::TryBegin(hub);
        ASSERT_TRUE(scope);
        scope->Finish();
    }
    EXPECT_FALSE(hub.DeferredStartInProgress);
    EXPECT_TRUE(hub.DeferredStartDone);
    EXPECT_FALSE(DeferredStartScope::TryBegin(hub));
}

class FakeTexture final : public GPUCachedTexture {
  public:
    void ReleaseGPUTexture() override { ++releases; }
    void CreateGPUTextureOn(GPUContext&, GPUResources&) override { ++creations; }
    int releases = 0;
    int creations = 0;
};

class FakeCache final : public GPUDeviceBoundCache {
  public:
    void ReleaseGPUObjects() override { ++releases; }
    int releases = 0;
};

TEST(GPUResourcesTest, ImageTextureCacheLoadsOnceOnDemand) {
    GPUResources hub;
    int loads = 0;
    hub.Hooks.LoadImageFile = [&loads](GPUResources&, const std::string&) {
        ++loads;
        return std::make_shared<FakeTexture>();
    };
    EXPECT_EQ(hub.GetImageTexture("Boot.png", false, false), nullptr);
    EXPECT_EQ(loads, 0);
    const std::shared_ptr<GPUCachedTexture> first = hub.GetImageTexture("Boot.png", true, false);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(hub.GetImageTexture("Boot.png", true, false), first);
    EXPECT_EQ(loads, 1);
    hub.ReleaseCachedTextureGPUCopies();
    EXPECT_EQ(static_cast<FakeTexture&>(*first).releases, 1);
}

TEST(GPUResourcesTest, ReleaseDeviceResourcesReachesEveryNeighbour) {
    GPUResources hub;
    auto texture = std::make_shared<FakeTexture>();
    hub.TextureCache["a"] = texture;
    auto paint = std::make_shared<FakeCache>();
    auto preview = std::make_shared<FakeCache>();
    hub.PaintBrushRenderCache = paint;
    hub.PreviewBrushRenderCache = preview;
    std::vector<std::string> calls;
    hub.Hooks.ReleaseCatalogue = [&](GPUResources&) { calls.push_back("catalogue"); };
    hub.Hooks.InvalidateConstantCaches = [&](GPUResources&) { calls.push_back("constants"); };
    hub.Hooks.ReleaseTipRegistryGPUTextures = [&] { calls.push_back("tips"); };
    hub.Hooks.ReleasePaperRegistryGPUTextures = [&] { calls.push_back("papers"); };
    hub.FormatSupport[2].renderable = 1;
    hub.ReleaseDeviceResources();
    EXPECT_EQ(calls, (std::vector<std::string>{"catalogue", "constants", "tips", "papers"}));
    EXPECT_EQ(texture->releases, 1);
    EXPECT_EQ(paint->releases, 1);
    EXPECT_EQ(preview->releases, 1);
    EXPECT_EQ(hub.FormatSupport[2], GPUFormatSupport{});
    EXPECT_EQ(hub.TextureCache.size(), 1u);  // the CPU copies stay
}

}  // namespace
}  // namespace tamborelle
