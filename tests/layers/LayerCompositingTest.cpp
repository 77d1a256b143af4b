// Layer compositing on headless GL: random stacks (modes, opacities, hidden
// layers, sizes off any tile grid) through every route the compositor has, each
// read back and compared with the CPU reference; plus the dirty-rectangle rules
// and the two faults the compositor guards against (a stack of fully transparent
// layers left stale, passes wider than the device samples).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "gpu/GPUContext.h"
#include "gpu/GPUTexture2D.h"
#include "gpu/ShaderCatalogueTable.h"
#include "gpu/TextureTestHub.h"
#include "layers/CPULayerCompositing.h"
#include "layers/LayerCompositor.h"
#include "layers/VirtualCPUGPUImage.h"
#include "platform/storage/StorageFolders.h"

namespace tamborelle::test {
namespace {

using Image = VirtualCPUGPUImage;

enum class Route { Direct, Cached, Chunked, LongPass, LowInputLimit, MergeInto };

struct RouteCase {
    const char* name;
    Route route;
};

constexpr RouteCase kRoutes[] = {{"direct", Route::Direct},
                                 {"cached", Route::Cached},
                                 {"chunked", Route::Chunked},
                                 {"long pass", Route::LongPass},
                                 {"low input limit", Route::LowInputLimit},
                                 {"merge into", Route::MergeInto}};

constexpr std::uint32_t kModes[] = {0, 0, 0, 1, 2, 3, 5, 6, 8, 9, 12, 14, 16, 19, 22, 25, 27, 33, 37};
constexpr float kOpacities[] = {0.0f, 0.35f, 0.8f, 1.0f, 1.0f};

struct Stack {
    std::int32_t width = 0, height = 0;
    std::uint64_t current = 0;
    std::vector<std::vector<std::uint8_t>> pixels;  // packed RGBA8 rows
    std::vector<CompositeLayerInput> inputs;
};

class LayerCompositingTest : public TextureHubTest {
  protected:
    void SetUp() override {
        TextureHubTest::SetUp();
        GPUResources& hub = Hub();
        hub.ShaderModel = 5;
        hub.BasicShadersReady.exchange(true);
        hub.CompositingShadersReady.exchange(true);
        Ample();
        folder_ =
            platform::TemporaryFolder() /
            ("compositing-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override {
        Hub().D3DDevice->SetFigureOverrides({});
        std::filesystem::remove_all(folder_);
        TextureHubTest::TearDown();
    }
    // A large machine: cached route, long programs, 32 layers a pass.
    void Ample() {
        GPUResources& hub = Hub();
        hub.MultiLayerCompositingEnabled = true;
        hub.FullStackCompositingLoaded = true;
        hub.LayersPerCompositingPass = 32;
        hub.SystemMemory = 16'000'000'000;
        hub.UsableVideoMemory = 8'000'000'000;
    }
    std::shared_ptr<GPUContext> Ctx() { return Hub().ImmediateContext; }
    CompositePage Page(const Stack& s) {
        return {s.width, s.height, kFormatRGBA8, RGBColorSpace{}, HubReference()};
    }

    std::shared_ptr<Image> MakeImage(std::int32_t w, std::int32_t h,
                                     const std::vector<std::uint8_t>* pixels) {
        auto image =
            Image::Create(w, h, true, false, false, kFormatRGBA8, RGBColorSpace(), TARGBColor(0, 0, 0, 0),
                          folder_, u"c_" + std::u16string(1, u'a' + serial_++) + u".raw", HubReference());
        if (pixels != nullptr) {
            image->AdviseWillReadOnCPUAsync(Ctx());
            const PixelBuffer& buffer = image->CPUImage()->Buffer();
            const std::uint32_t row = image->RowBytes();
            for (std::int32_t y = 0; y < h; ++y) {
                std::copy_n(pixels->data() + std::size_t{4u} * w * y, 4u * w,
                            buffer.Data() + std::size_t{row} * y);
            }
            image->DidWriteOnCPU(false);
        }
        EXPECT_TRUE(image->BlockingWillWriteOnGPU(Ctx()));
        return image;
    }

    Stack RandomStack(std::mt19937& random, std::uint32_t layerCount) {
        Stack s;
        s.width = 13 + static_cast<std::int32_t>(random() % 40);
        s.height = 9 + static_cast<std::int32_t>(random() % 30);
        s.current = random() % layerCount;
        for (std::uint32_t i = 0; i < layerCount; ++i) {
            std::vector<std::uint8_t> p(std::size_t{4u} * s.width * s.height);
            for (std::size_t j = 0; j < p.size(); ++j) {
                p[j] = static_cast<std::uint8_t>(random());
                if (j % 4 == 3 && random() % 4 == 0) {
                    p[j] = random() % 2 == 0 ? 0 : 255;
                }
            }
            s.pixels.push_back(std::move(p));
        }
        for (std::uint32_t i = 0; i < layerCount; ++i) {
            CompositeLayerInput in;
            in.visible = random() % 5 != 0;
            in.opacity = kOpacities[random() % std::size(kOpacities)];
            in.mode = kModes[random() % std::size(kModes)];
            // Now and then a layer that was never painted.
            in.image = random() % 9 == 0 ? MakeImage(s.width, s.height, nullptr)
                                         : MakeImage(s.width, s.height, &s.pixels[i]);
            if (in.image->m_IsBlank.load()) {
                std::fill(s.pixels[i].begin(), s.pixels[i].end(), std::uint8_t{0});
            }
            s.inputs.push_back(in);
        }
        return s;
    }

    std::vector<std::uint8_t> Reference(const Stack& s) {
        std::vector<CPUCompositeLayer> layers;
        for (std::size_t i = 0; i < s.inputs.size(); ++i) {
            layers.push_back({s.pixels[i].data(), 4u * static_cast<std::uint64_t>(s.width), s.inputs[i].mode,
                              s.inputs[i].opacity, s.inputs[i].visible});
        }
        std::vector<std::uint8_t> out(std::size_t{4u} * s.width * s.height);
        CompositeLayersOnCPU(layers, s.width, s.height, {0, 0, s.width, s.height}, out.data(), 4u * s.width);
        return out;
    }

    // Largest difference of premultiplied channels and alpha, in 8-bit steps.
    static int Difference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
        int worst = 0;
        for (std::size_t i = 0; i < a.size(); i += 4) {
            for (int c = 0; c < 4; ++c) {
                const double pa = c == 3 ? a[i + 3] : a[i + c] * a[i + 3] / 255.0;
                const double pb = c == 3 ? b[i + 3] : b[i + c] * b[i + 3] / 255.0;
                worst = std::max(worst, static_cast<int>(std::abs(pa - pb) + 0.5));
            }
        }
        return worst;
    }

    std::filesystem::path folder_;
    int serial_ = 0;
};

TEST_F(LayerCompositingTest, EveryRouteAgreesWithTheCPUReference) {
    std::mt19937 random(20261215);
    for (int trial = 0; trial < 6; ++trial) {
        for (const RouteCase& rc : kRoutes) {
            SCOPED_TRACE(std::string(rc.name) + " trial " + std::to_string(trial));
            Ample();
            Hub().D3DDevice->SetFigureOverrides({});
            const std::uint32_t count = rc.route == Route::LongPass ? 20 : 3 + random() % 15;
            Stack s = RandomStack(random, count);
            if (rc.route == Route::LongPass) {
                s.current = 0;  // no layers below: every input in one pass
                for (auto& in : s.inputs) {
                    in.visible = true;
                    in.opacity = std::max(in.opacity, 0.5f);
                }
            }
            const CompositePage page = Page(s);
            const std::uint64_t layerBytes = 4ull * s.width * s.height;
            if (rc.route == Route::Chunked) {
                Hub().FullStackCompositingLoaded = false;
                Hub().UsableVideoMemory = 7 * layerBytes;  // three inputs a pass
            }
            if (rc.route == Route::LowInputLimit) {
                platform::GLFigureOverrides limit;
                limit.maxPixelShaderTextureUnits = 5;
                Hub().D3DDevice->SetFigureOverrides(limit);
            }
            LayerCompositor compositor;
            std::shared_ptr<GPUTexture2D> texture;
            if (rc.route == Route::MergeInto) {
                texture = Target(static_cast<std::uint32_t>(s.width), static_cast<std::uint32_t>(s.height));
                compositor.CompositeLayersInto(page, s.inputs, texture, Ctx(), {0, 0, s.width, s.height});
            } else {
                auto composite = MakeImage(s.width, s.height, nullptr);
                const bool direct = rc.route == Route::Direct;
                compositor.MarkWholePageDirty(s.width, s.height);
                compositor.UpdateComposite(page, s.inputs, s.current, composite, direct, true, Ctx());
                EXPECT_TRUE(compositor.dirtyRect.IsEmpty());
                EXPECT_EQ(compositor.lastComposite.cachedRoute, !direct);
                if (!direct) {
                    // A stroke on the current layer: recomposited from the caches.
                    const LongRect stroke{s.width / 3, 1, s.width - 2, s.height / 2 + 1};
                    compositor.AddDirtyRect(stroke, s.width, s.height);
                    compositor.UpdateComposite(page, s.inputs, s.current, composite, false, false, Ctx());
                    EXPECT_FALSE(compositor.lastComposite.belowCacheRebuilt);
                }
                texture = composite->GPUTexture();
            }
            if (rc.route == Route::LowInputLimit) {
                EXPECT_LE(compositor.lastComposite.maxInputsInOnePass, 5u);
            }
            // Never more inputs in one pass than the device context binds.
            EXPECT_LE(compositor.lastComposite.maxInputsInOnePass, LayerCompositor::InputLimit(Hub()));
            const std::vector<std::uint8_t> got = Read(*texture);
            // The direct route stores 8 bits after every layer; the others after
            // each chunk or cache.
            const bool perStage = rc.route == Route::Direct || rc.route == Route::Chunked;
            const int tolerance = perStage ? 3 + static_cast<int>(count) / 2 : 3;
            EXPECT_LE(Difference(got, Reference(s)), tolerance);
        }
    }
}

// The routes above draw with the fixed-mode forms of the programs; a form that did
// not compile would fall back to the general program unnoticed, so each one is built here.
TEST_F(LayerCompositingTest, EveryMultiInputProgramBuildsWithItsModesFixed) {
    LayerCompositor compositor;
    CompositeConstants block;
    block.inputCount = 32;
    for (std::size_t i = 0; i < block.modes.size(); ++i) {
        block.modes[i] = static_cast<std::int32_t>(kModes[i % std::size(kModes)]);
    }
    for (std::size_t role = 0; role < kCompositingShaderCount; ++role) {
        EXPECT_NE(compositor.FixedModeShader(Hub(), role, block), nullptr) << "role " << role;
    }
    // Asked again, the same forms come from the cache.
    const std::size_t built = compositor.fixedModePrograms.size();
    EXPECT_NE(compositor.FixedModeShader(Hub(), 0, block), nullptr);
    EXPECT_EQ(compositor.fixedModePrograms.size(), built);
}

TEST_F(LayerCompositingTest, TransparentLayersClearTheDirtyAreaOnEveryRoute) {
    for (bool direct : {true, false}) {
        SCOPED_TRACE(direct ? "direct" : "cached");
        Stack s;
        s.width = 21;
        s.height = 17;
        s.current = 1;
        std::vector<std::uint8_t> opaque(std::size_t{4u} * s.width * s.height, 200);
        for (int i = 0; i < 2; ++i) {
            s.pixels.push_back(opaque);
            s.inputs.push_back({true, 1.0f, 0, MakeImage(s.width, s.height, &opaque)});
        }
        LayerCompositor compositor;
        auto composite = MakeImage(s.width, s.height, nullptr);
        compositor.MarkWholePageDirty(s.width, s.height);
        compositor.UpdateComposite(Page(s), s.inputs, s.current, composite, direct, false, Ctx());
        ASSERT_EQ(PixelAt(Read(*composite->GPUTexture()), s.width, 3, 3)[3], 200 + (255 - 200) * 200 / 255);
        for (auto& in : s.inputs) {
            in.opacity = 0.0f;
        }
        compositor.InvalidateCaches();
        compositor.MarkWholePageDirty(s.width, s.height);
        compositor.UpdateComposite(Page(s), s.inputs, s.current, composite, direct, false, Ctx());
        const std::vector<std::uint8_t> got = Read(*composite->GPUTexture());
        EXPECT_EQ(*std::max_element(got.begin(), got.end()), 0);
    }
}

TEST_F(LayerCompositingTest, DirtyRectanglesGrowAndClip) {
    struct Case {
        LongRect start, add, expected;
        std::int32_t width;
    };
    const Case cases[] = {
        {{}, {2, 2, 5, 5}, {2, 2, 5, 5}, 10},
        {{2, 2, 5, 5}, {}, {2, 2, 5, 5}, 10},
        {{2, 2, 5, 5}, {4, 1, 8, 3}, {2, 1, 8, 5}, 10},
        {{}, {-4, -4, 30, 3}, {0, 0, 10, 3}, 10},
        {{}, {20, 20, 30, 30}, {}, 10},
        {{}, {1, 1, 3, 3}, {}, 0},
    };
    for (const Case& c : cases) {
        LayerCompositor compositor;
        compositor.dirtyRect = c.start;
        compositor.cacheDirtyRect = c.start;
        compositor.AddDirtyRect(c.add, c.width, 10);
        for (const LongRect& r : {compositor.dirtyRect, compositor.cacheDirtyRect}) {
            EXPECT_EQ(r.left, c.expected.left);
            EXPECT_EQ(r.top, c.expected.top);
            EXPECT_EQ(r.right, c.expected.right);
            EXPECT_EQ(r.bottom, c.expected.bottom);
        }
    }
}

TEST_F(LayerCompositingTest, PassBudgetsFollowMemoryAndTheDeviceLimit) {
    const CompositePage page{1000, 1000, kFormatRGBA8, RGBColorSpace{}, HubReference()};
    const std::uint64_t l = 4'000'000;
    struct Case {
        std::uint64_t cpu, gpu;
        std::int32_t units;
        std::uint32_t expected;
    };
    const Case cases[] = {
        {2'500'000'000, 100 * l, 32, 2},   {16'000'000'000, 4 * l, 32, 1},  {16'000'000'000, 7 * l, 32, 3},
        {16'000'000'000, 100 * l, 32, 16}, {16'000'000'000, 100 * l, 8, 8},
    };
    LayerCompositor compositor;
    for (const Case& c : cases) {
        Hub().SystemMemory = c.cpu;
        Hub().UsableVideoMemory = c.gpu;
        platform::GLFigureOverrides limit;
        limit.maxPixelShaderTextureUnits = c.units;
        Hub().D3DDevice->SetFigureOverrides(limit);
        EXPECT_EQ(compositor.LayersPerPass(page), c.expected) << c.cpu << " " << c.gpu << " " << c.units;
    }
    // One long pass only for 17 or more inputs that fit, and only where the device
    // samples all 32 slots of the long programs.
    Ample();
    Hub().D3DDevice->SetFigureOverrides({});
    EXPECT_TRUE(compositor.UseShortPasses(page, 16, 4));
    EXPECT_EQ(compositor.UseShortPasses(page, 17, 4), LayerCompositor::InputLimit(Hub()) < 32);
    platform::GLFigureOverrides limit;
    limit.maxPixelShaderTextureUnits = 16;
    Hub().D3DDevice->SetFigureOverrides(limit);
    EXPECT_TRUE(compositor.UseShortPasses(page, 17, 4));
}

TEST_F(LayerCompositingTest, NotReadyKeepsTheDirtyRectangle) {
    for (const char* file : {"LayerStackNormalDX10.cso", "MergeShortStackLayersShaderDX11.cso"}) {
        auto shader = GPUPixelShader::MakeFromFile(Hub(), file, file);
        ASSERT_TRUE(shader->IsLoaded()) << file << ": " << shader->ErrorText();
    }
    Stack s;
    s.width = 8;
    s.height = 8;
    std::vector<std::uint8_t> p(256, 9);
    s.pixels.push_back(p);
    s.inputs.push_back({true, 1.0f, 0, MakeImage(8, 8, &p)});
    LayerCompositor compositor;
    auto composite = MakeImage(8, 8, nullptr);
    compositor.MarkWholePageDirty(8, 8);
    Hub().CompositingShadersReady.exchange(false);
    compositor.UpdateComposite(Page(s), s.inputs, 0, composite, true, false, Ctx());
    EXPECT_FALSE(compositor.dirtyRect.IsEmpty());
    Hub().CompositingShadersReady.exchange(true);
    compositor.UpdateComposite(Page(s), s.inputs, 0, composite, true, false, Ctx());
    EXPECT_TRUE(compositor.dirtyRect.IsEmpty());
    EXPECT_EQ(PixelAt(Read(*composite->GPUTexture()), 8, 4, 4), (std::array<int, 4>{9, 9, 9, 9}));
}

}  // namespace
}  // namespace tamborelle::test
