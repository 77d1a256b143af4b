// Layer compositing on headless GL: random stacks (modes, opacities, hidden
// layers, sizes off any tile grid) through every route the compositor has, each
// read back and compared with the CPU reference; the programs each route draws
// with, pass by pass, and the alpha form of every texture it writes; plus the
// dirty-rectangle rules and the two faults the compositor guards against (a stack
// of fully transparent layers left stale, passes wider than the device samples).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "gpu/GPUContext.h"
#include "gpu/GPUTexture2D.h"
#include "gpu/ShaderCatalogue.h"
#include "gpu/ShaderCatalogueTable.h"
#include "gpu/TextureTestHub.h"
#include "layers/BlendMode.h"
#include "layers/CPULayerCompositing.h"
#include "layers/LayerCompositor.h"
#include "layers/VirtualCPUGPUImage.h"
#include "platform/diagnostics/DebugOutputCapture.h"
#include "platform/storage/StorageFolders.h"

namespace tamborelle::test {
namespace {

using Image = VirtualCPUGPUImage;

// Cached, Chunked, LongPass and LowInputLimit make the same UpdateComposite call with direct off.
// They differ in the stack, the budgets and the device limits set up beforehand. Only Direct turns
// the flag on, and MergeInto goes through CompositeLayersInto instead.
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

// Mode numbers to draw from, with repeats acting as weights: 0, the Normal mode, fills 3 of the 19
// places. Numbers such as 12 and 33 have no per-layer shader of their own and are drawn as Normal,
// so the fallback is exercised as well.
constexpr std::uint32_t kModes[] = {0, 0, 0, 1, 2, 3, 5, 6, 8, 9, 12, 14, 16, 19, 22, 25, 27, 33, 37};
// Weighted like the modes: one draw in five is fully transparent and two in five are fully opaque.
constexpr float kOpacities[] = {0.0f, 0.35f, 0.8f, 1.0f, 1.0f};

// A page of layers, bottom first. pixels[i] is the CPU copy of what inputs[i].image holds on the
// GPU, so both vectors must grow together and a change to one must be made in the other, or the
// reference describes a different stack. current is an index into inputs; smaller indices lie
// below the current layer.
struct Stack {
    std::int32_t width = 0, height = 0;
    std::uint64_t current = 0;
    std::vector<std::vector<std::uint8_t>> pixels;  // packed RGBA8 rows
    std::vector<CompositeLayerInput> inputs;
};

// Fixture that plays a machine of chosen size on the hub's device. Tests build a Stack, composite
// it on the GPU, read the texture back and pass it to Difference along with the result of
// Reference.
class LayerCompositingTest : public TextureHubTest {
  protected:
    // The base fixture goes first because every later step works on its hub. Both readiness flags
    // are raised by hand, and a test that wants the compositor to hold back lowers one again.
    void SetUp() override {
        TextureHubTest::SetUp();
        GPUResources& hub = Hub();
        hub.Capabilities().SetShaderModel(5);
        hub.Readiness().Exchange(GPUReadyFlag::BasicShadersReady, true);
        hub.Readiness().Exchange(GPUReadyFlag::CompositingShadersReady, true);
        Ample();
        folder_ =
            platform::TemporaryFolder() /
            ("compositing-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears whatever an interrupted run left under the same test name; remove_all on a folder
        // that does not exist is no error.
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override {
        // The overrides are dropped while the hub is still up, before the base fixture's TearDown
        // runs.
        Hub().Device().D3DDevice()->SetFigureOverrides({});
        std::filesystem::remove_all(folder_);
        TextureHubTest::TearDown();
    }
    // A large machine: cached route, long programs, 32 layers a pass.
    void Ample() {
        // Also called in the middle of tests, to undo a lowered memory figure or a cleared
        // long-program flag. It leaves the device's figure overrides alone, so a test that limits
        // texture units has to reset those separately.
        GPUResources& hub = Hub();
        hub.Readiness().Set(GPUReadyFlag::MultiLayerCompositingEnabled, true);
        hub.Readiness().Set(GPUReadyFlag::FullStackCompositingLoaded, true);
        hub.Capabilities().SetLayersPerCompositingPass(32);
        hub.Capabilities().SetSystemMemory(16'000'000'000);
        hub.Capabilities().SetUsableVideoMemory(8'000'000'000);
    }
    std::shared_ptr<GPUContext> Ctx() { return Hub().Device().ImmediateContext(); }
    CompositePage Page(const Stack& s) {
        return {s.width, s.height, GPUPixelFormat::RGBA8, RGBColorSpace{}, HubReference()};
    }

    // Makes a layer or a composite target backed by a file in folder_. With null pixels the image
    // stays blank; otherwise pixels must hold h packed rows of 4 * w bytes. serial_ gives
    // successive images different file names: c_a.raw, then c_b.raw, and so on.
    std::shared_ptr<Image> MakeImage(std::int32_t w, std::int32_t h,
                                     const std::vector<std::uint8_t>* pixels) {
        auto image = Image::Create(w, h, true, false, false, GPUPixelFormat::RGBA8, RGBColorSpace(),
                                   TARGBColor(0, 0, 0, 0), folder_,
                                   u"c_" + std::u16string(1, u'a' + serial_++) + u".raw", HubReference());
        if (pixels != nullptr) {
            // The order matters: the CPU side is requested before its buffer is touched, and the
            // write is announced with DidWriteOnCPU before the image is handed to the GPU at the
            // end.
            image->AdviseWillReadOnCPUAsync(Ctx());
            const PixelBuffer& buffer = image->CPUImage()->Buffer();
            const std::uint32_t row = image->RowBytes();
            // Copied row by row because the image's rows are RowBytes apart, which need not equal
            // the 4 * w bytes of a packed source row.
            for (std::int32_t y = 0; y < h; ++y) {
                std::copy_n(pixels->data() + std::size_t{4u} * w * y, 4u * w,
                            buffer.Data() + std::size_t{row} * y);
            }
            image->DidWriteOnCPU(false);
        }
        EXPECT_TRUE(image->BlockingWillWriteOnGPU(Ctx()));
        return image;
    }

    // Builds the pixels of all layers first, then their settings and images, from one generator,
    // so a given seed gives the same stack again. layerCount must not be 0, since it is used as a
    // divisor. Widths run from 13 to 52 and heights from 9 to 38.
    Stack RandomStack(std::mt19937& random, std::uint32_t layerCount) {
        Stack s;
        s.width = 13 + static_cast<std::int32_t>(random() % 40);
        s.height = 9 + static_cast<std::int32_t>(random() % 30);
        s.current = random() % layerCount;
        for (std::uint32_t i = 0; i < layerCount; ++i) {
            std::vector<std::uint8_t> p(std::size_t{4u} * s.width * s.height);
            for (std::size_t j = 0; j < p.size(); ++j) {
                p[j] = static_cast<std::uint8_t>(random());
                // Byte 3 of each pixel is alpha. About a quarter of the alphas are forced to 0 or
                // 255, half each, because plain random bytes would hit these two edge cases only
                // about once in 128.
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
            // A blank image has no paint, yet random bytes were already generated for its layer.
            // They are zeroed so that the CPU reference sees the same transparent layer as the
            // GPU.
            if (in.image->IsBlank()) {
                std::fill(s.pixels[i].begin(), s.pixels[i].end(), std::uint8_t{0});
            }
            s.inputs.push_back(in);
        }
        return s;
    }

    // The layers below `end` blended on the CPU, in the given alpha form.
    std::vector<std::uint8_t> Reference(const Stack& s,
                                        CPUCompositeOutput form = CPUCompositeOutput::Premultiplied,
                                        std::size_t end = ~std::size_t{0}) {
        // The entries point into s.pixels without copying, so the stack must outlive the blend.
        // The default end is the largest size_t, which leaves the vector's size as the only bound;
        // s.current as end gives the layers below the current one, and s.current + 1 includes it.
        std::vector<CPUCompositeLayer> layers;
        for (std::size_t i = 0; i < s.inputs.size() && i < end; ++i) {
            layers.push_back({s.pixels[i].data(), 4u * static_cast<std::uint64_t>(s.width), s.inputs[i].mode,
                              s.inputs[i].opacity, s.inputs[i].visible});
        }
        std::vector<std::uint8_t> out(std::size_t{4u} * s.width * s.height);
        CompositeLayersOnCPU(layers, s.width, s.height, {0, 0, s.width, s.height}, out.data(), 4u * s.width,
                             form);
        return out;
    }

    // Largest difference of premultiplied channels and alpha, in 8-bit steps, of two
    // images of the given form.
    static int Difference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b,
                          CPUCompositeOutput form = CPUCompositeOutput::Premultiplied) {
        // Straight colours are weighted by their alpha before they are compared, since colour
        // under a low alpha hardly shows. For example, 200 against 210 at alpha 51 becomes 40
        // against 42, a difference of 2, and at alpha 0 any two colours are equal. Alpha itself is
        // compared as it is. Both images must have the same size, as only a's is used.
        const bool straight = form == CPUCompositeOutput::Straight;
        int worst = 0;
        for (std::size_t i = 0; i < a.size(); i += 4) {
            for (int c = 0; c < 4; ++c) {
                const double pa = c == 3 || !straight ? a[i + c] : a[i + c] * a[i + 3] / 255.0;
                const double pb = c == 3 || !straight ? b[i + c] : b[i + c] * b[i + 3] / 255.0;
                worst = std::max(worst, static_cast<int>(std::abs(pa - pb) + 0.5));
            }
        }
        return worst;
    }

    std::filesystem::path folder_;
    int serial_ = 0;
};

// Runs six random stacks through each route. The seed is fixed, so a failure named by the trace
// can be repeated.
TEST_F(LayerCompositingTest, EveryRouteAgreesWithTheCPUReference) {
    std::mt19937 random(20261215);
    for (int trial = 0; trial < 6; ++trial) {
        for (const RouteCase& rc : kRoutes) {
            SCOPED_TRACE(std::string(rc.name) + " trial " + std::to_string(trial));
            // The route before this one may have lowered the memory, cleared the long-program flag
            // or limited the texture units, so both kinds of setting are put back for each case.
            Ample();
            Hub().Device().D3DDevice()->SetFigureOverrides({});
            // The long pass needs 17 or more inputs, so its stack has a fixed 20 layers; the other
            // routes get 3 to 17.
            const std::uint32_t count = rc.route == Route::LongPass ? 20 : 3 + random() % 15;
            Stack s = RandomStack(random, count);
            if (rc.route == Route::LongPass) {
                s.current = 0;  // no layers below: every input in one pass
                for (auto& in : s.inputs) {
                    // All 20 layers are made to contribute, so that hidden or fully transparent
                    // ones cannot bring the stack down to a size that short passes handle.
                    in.visible = true;
                    in.opacity = std::max(in.opacity, 0.5f);
                }
            }
            const CompositePage page = Page(s);
            const std::uint64_t layerBytes = 4ull * s.width * s.height;
            if (rc.route == Route::Chunked) {
                // Two settings force the chunks: without the long programs the stack cannot go
                // through in one long pass, and room for seven layers of video memory allows three
                // inputs a pass, the same figure the pass budget test expects.
                Hub().Readiness().Set(GPUReadyFlag::FullStackCompositingLoaded, false);
                Hub().Capabilities().SetUsableVideoMemory(7 * layerBytes);  // three inputs a pass
            }
            if (rc.route == Route::LowInputLimit) {
                // Memory stays ample here, so the limit of 5 texture units is the only thing that
                // narrows the passes.
                platform::GLFigureOverrides limit;
                limit.maxPixelShaderTextureUnits = 5;
                Hub().Device().D3DDevice()->SetFigureOverrides(limit);
            }
            LayerCompositor compositor;
            std::shared_ptr<GPUTexture2D> texture;
            if (rc.route == Route::MergeInto) {
                // A merge takes its target and area directly. It involves no composite image,
                // dirty rectangle or current layer, so none of the checks in the other branch
                // apply.
                texture = Target(static_cast<std::uint32_t>(s.width), static_cast<std::uint32_t>(s.height));
                compositor.CompositeLayersInto(page, s.inputs, texture, Ctx(), {0, 0, s.width, s.height});
            } else {
                auto composite = MakeImage(s.width, s.height, nullptr);
                const bool direct = rc.route == Route::Direct;
                // The whole page is marked because a new compositor has nothing dirty yet. The
                // update must use the mark up, which the empty rectangle afterwards shows.
                compositor.MarkWholePageDirty(s.width, s.height);
                compositor.UpdateComposite(page, s.inputs, s.current, composite, direct, true, Ctx());
                EXPECT_TRUE(compositor.DirtyRect().IsEmpty());
                EXPECT_EQ(compositor.LastComposite().cachedRoute, !direct);
                if (rc.route == Route::LongPass) {
                    // With the through-current composite wanted, 20 inputs take the long stack
                    // program in a single pass. As current is 0 there is no below cache to fill,
                    // so the update-below variant is not expected.
                    EXPECT_EQ(compositor.LastComposite().programs,
                              std::vector<std::string>{"LayerStackCompositingDX11.cso"});
                }
                if (!direct) {
                    // A stroke on the current layer: recomposited from the caches.
                    const LongRect stroke{s.width / 3, 1, s.width - 2, s.height / 2 + 1};
                    compositor.AddDirtyRect(stroke, s.width, s.height);
                    compositor.UpdateComposite(page, s.inputs, s.current, composite, false, false, Ctx());
                    // This has to read false even when the first update built the cache: a stroke
                    // on the current layer changes nothing below it.
                    EXPECT_FALSE(compositor.LastComposite().belowCacheRebuilt);
                }
                texture = composite->GPUTexture();
            }
            if (rc.route == Route::LowInputLimit) {
                EXPECT_LE(compositor.LastComposite().maxInputsInOnePass, 5u);
            }
            // Never more inputs in one pass than the device context binds.
            EXPECT_LE(compositor.LastComposite().maxInputsInOnePass, LayerCompositor::InputLimit(Hub()));
            const std::vector<std::uint8_t> got = Read(*texture);
            // The direct route stores 8 bits after every layer; the others after
            // each chunk or cache.
            const bool perStage = rc.route == Route::Direct || rc.route == Route::Chunked;
            // Each rounding to 8 bits can add a little error, so the allowance grows with the
            // number of layers: 17 layers on the direct route may differ by 3 + 8 = 11 steps,
            // while the routes with few roundings get 3 whatever the count.
            const int tolerance = perStage ? 3 + static_cast<int>(count) / 2 : 3;
            // Merges stay straight for the layer they go into; the page composite is premultiplied.
            const CPUCompositeOutput form = rc.route == Route::MergeInto ? CPUCompositeOutput::Straight
                                                                         : CPUCompositeOutput::Premultiplied;
            EXPECT_EQ(texture->PixelsPremultiplied(), form == CPUCompositeOutput::Premultiplied);
            EXPECT_LE(Difference(got, Reference(s, form), form), tolerance);
        }
    }
}

// Each route draws with its own programs, pass by pass, and writes each texture in
// its alpha form: the page composite and the through-current composite
// premultiplied, the below cache and merges straight.
TEST_F(LayerCompositingTest, EachRouteRunsItsProgramsPassByPass) {
    // The headless device samples 32 textures a pass, so the long programs can run.
    ASSERT_GE(Hub().Device().D3DDevice()->Figures().maxPixelShaderTextureUnits, 32);
    ASSERT_EQ(LayerCompositor::InputLimit(Hub()), 32u);
    const std::string merge = "MergeShortStackLayersShaderDX11.cso";
    // How a case composites: direct route, through-current output wanted, a merge into a
    // texture, Normal layers above the current one (an above cache), three inputs a pass
    // without the long programs.
    enum : unsigned { kDirect = 1, kThrough = 2, kIntoTexture = 4, kNormalAbove = 8, kThreePerPass = 16 };
    // One bit for each property, so that a case can combine them: kThreePerPass | kThrough asks
    // for both. 0 means the cached route with ample memory and no through-current output.
    struct Case {
        // programs lists the expected files in drawing order, one for each pass, so its size is
        // also the expected number of passes. widest is the largest number of inputs that any one
        // of those passes binds.
        const char* name;
        std::uint32_t layers;
        std::uint64_t current;
        unsigned how;
        std::vector<std::string> programs;
        std::uint32_t widest;
    };
    const std::string stack = "ShortLayerStackCompositingDX11.cso";
    const std::string longStack = "LayerStackCompositingDX11.cso";
    const std::string longMerge = "MergeLayersShaderDX11.cso";
    const std::string updateBelow = "LayerStackCompositingUpdateCacheBelowDX11.cso";
    const std::string normalOnly = "LayerStackNormalCompositingDX11.cso";
    // Layers 0, 1 and 2 of the direct case have modes 0, 1 and 2, which gives Normal, Multiply and
    // Screen in this order.
    const std::vector<std::string> perLayer{"LayerStackNormalDX10.cso", "LayerStackMultiplyDX10.cso",
                                            "LayerStackScreenDX10.cso"};
    // A result carried into a later pass takes one input there. Ten layers with current 5: layers
    // 0 to 4 fill the below cache, then the cache and layers 5 to 9 make 6 inputs. Seven layers at
    // three a pass: 3 layers, then twice the result so far with 2 more, so three passes. Six
    // layers with Normal ones above current 2: layers 3 to 5 go to the above cache, layers 0 and 1
    // to the below cache, then the two caches and the current layer make 3.
    const Case cases[] = {
        {"direct: one pass per layer", 3, 0, kDirect, perLayer, 2},
        {"17 inputs: short merge in one pass", 17, 0, 0, {merge}, 17},
        {"17 inputs and the through-current: short stack", 17, 0, kThrough, {stack}, 17},
        {"17 inputs rebuilding the below cache: long stack", 17, 5, 0, {longStack}, 17},
        {"rebuild and through-current: long update-below", 17, 5, kThrough, {updateBelow}, 17},
        {"20 inputs: long merge", 20, 0, 0, {longMerge}, 20},
        {"10 inputs: below cache, then the rest", 10, 5, 0, {merge, merge}, 6},
        {"three a pass", 7, 0, kThreePerPass, {merge, merge, merge}, 3},
        {"three a pass with the through-current", 7, 0, kThreePerPass | kThrough, {stack, merge, merge}, 3},
        {"Normal layers above: above cache first", 6, 2, kNormalAbove, {normalOnly, merge, merge}, 3},
        {"merge of 17 into a texture: long merge", 17, 0, kIntoTexture, {longMerge}, 17},
        {"merge of 5 into a texture: short merge", 5, 0, kIntoTexture, {merge}, 5},
    };
    // Repeats every eight layers, so layer 8 has mode 0 again. In the cached cases that do not ask
    // for Normal layers above, this leaves other modes above the current layer, which keeps the
    // above cache out of their expected passes.
    constexpr std::uint32_t kCaseModes[] = {0, 1, 2, 5, 3, 0, 8, 14};
    std::mt19937 random(17);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool direct = (c.how & kDirect) != 0;
        const bool through = (c.how & kThrough) != 0;
        const bool into = (c.how & kIntoTexture) != 0;
        Ample();
        Stack s;
        s.width = 19;
        s.height = 13;
        s.current = c.current;
        for (std::uint32_t i = 0; i < c.layers; ++i) {
            std::vector<std::uint8_t> p(std::size_t{4u} * s.width * s.height);
            for (std::uint8_t& byte : p) {
                byte = static_cast<std::uint8_t>(random());
            }
            const bool normal = (c.how & kNormalAbove) != 0 && i > c.current;
            const std::uint32_t mode = normal ? 0 : kCaseModes[i % std::size(kCaseModes)];
            // The image is filled from p before the next line moves p into the stack; the other
            // way round, MakeImage would read an emptied vector. Layers 1, 4, 7 and so on get
            // opacity 0.6, so opacity is tested along with the modes.
            s.inputs.push_back({true, i % 3 == 1 ? 0.6f : 1.0f, mode, MakeImage(s.width, s.height, &p)});
            s.pixels.push_back(std::move(p));
        }
        if ((c.how & kThreePerPass) != 0) {
            Hub().Readiness().Set(GPUReadyFlag::FullStackCompositingLoaded, false);
            // Room for seven layers again: a 19 by 13 layer takes 988 bytes, so the budget is
            // 6916.
            Hub().Capabilities().SetUsableVideoMemory(7ull * 4 * s.width * s.height);
        }
        // A new compositor for each case starts without caches. One that was kept could reuse the
        // last case's below cache and skip passes the table expects.
        LayerCompositor compositor;
        std::shared_ptr<GPUTexture2D> texture;
        if (into) {
            texture = Target(static_cast<std::uint32_t>(s.width), static_cast<std::uint32_t>(s.height));
            compositor.CompositeLayersInto(Page(s), s.inputs, texture, Ctx(), {0, 0, s.width, s.height});
        } else {
            auto composite = MakeImage(s.width, s.height, nullptr);
            compositor.MarkWholePageDirty(s.width, s.height);
            compositor.UpdateComposite(Page(s), s.inputs, s.current, composite, direct, through, Ctx());
            texture = composite->GPUTexture();
        }
        EXPECT_EQ(compositor.LastComposite().programs, c.programs);
        EXPECT_EQ(compositor.LastComposite().passes, c.programs.size());
        EXPECT_EQ(compositor.LastComposite().maxInputsInOnePass, c.widest);

        const auto straight = CPUCompositeOutput::Straight;
        const auto premultiplied = CPUCompositeOutput::Premultiplied;
        const CPUCompositeOutput form = into ? straight : premultiplied;
        EXPECT_EQ(texture->PixelsPremultiplied(), !into);
        EXPECT_LE(Difference(Read(*texture), Reference(s, form), form), 3);
        if (through) {
            ASSERT_NE(compositor.ThroughCurrentTexture(), nullptr);
            EXPECT_TRUE(compositor.ThroughCurrentTexture()->PixelsPremultiplied());
            // The reference stops just after the current layer: with current 5 it blends layers 0
            // to 5, with current 0 only the bottom one.
            EXPECT_LE(Difference(Read(*compositor.ThroughCurrentTexture()),
                                 Reference(s, premultiplied, s.current + 1)),
                      3)
                << "through-current";
        }
        if (compositor.LastComposite().belowCacheRebuilt) {
            ASSERT_NE(compositor.BelowCacheTexture(), nullptr);
            // Here the reference stops before the current layer and is in straight form, so with
            // current 5 it covers layers 0 to 4.
            EXPECT_LE(Difference(Read(*compositor.BelowCacheTexture()), Reference(s, straight, s.current),
                                 straight),
                      3)
                << "below cache";
        }
        // A below cache is expected only from two layers below the current one upwards, and only
        // on the cached route. Of the cases above, those with current 5 or 2 rebuild it and those
        // with current 0 do not.
        EXPECT_EQ(compositor.LastComposite().belowCacheRebuilt, !direct && !into && c.current >= 2);
    }
}

// The per-layer program of a number is the blend-mode table's file, through the
// hub's shader look-up; numbers without a shader of their own get the Normal one.
TEST_F(LayerCompositingTest, TheBlendModeTableNamesThePerLayerShaders) {
    // Covers modes with a shader of their own (1 and 38), numbers that are drawn as Normal, and
    // the largest 32-bit value, which must fall back in the same way instead of reading outside
    // the table.
    const std::vector<std::pair<std::uint32_t, std::string>> cases{
        {1u, "LayerStackMultiplyDX10.cso"}, {12u, "LayerStackNormalDX10.cso"},
        {33u, "LayerStackNormalDX10.cso"},  {38u, "LayerStackRYBDX10.cso"},
        {39u, "LayerStackNormalDX10.cso"},  {65u, "LayerStackNormalDX10.cso"},
        {99u, "LayerStackNormalDX10.cso"},  {0xFFFFFFFFu, "LayerStackNormalDX10.cso"}};
    for (const auto& [number, file] : cases) {
        const auto shader = GetBlendModeShader(Hub(), number);
        ASSERT_NE(shader, nullptr) << number;
        // Compares pointers: the look-up must return the hub's own shader object, not a second one
        // made from the same file.
        EXPECT_EQ(shader, Hub().BasicPixelShader(file)) << number;
    }
    // Guards the loop above, which would also pass if the hub gave one and the same shader for
    // every file name.
    EXPECT_NE(GetBlendModeShader(Hub(), 1u), GetBlendModeShader(Hub(), 0u));
}

// The routes above draw with the fixed-mode forms of the programs; a form that did
// not compile would fall back to the general program unnoticed, so each one is built here.
TEST_F(LayerCompositingTest, EveryMultiInputProgramBuildsWithItsModesFixed) {
    LayerCompositor compositor;
    CompositeConstants block;
    // Every input is in use, and the modes cycle through kModes, so each form is built for a mix
    // of modes and not for a plain Normal stack.
    block.inputCount = 32;
    for (std::size_t i = 0; i < block.modes.size(); ++i) {
        block.modes[i] = static_cast<std::int32_t>(kModes[i % std::size(kModes)]);
    }
    for (std::size_t role = 0; role < kCompositingShaderCount; ++role) {
        EXPECT_NE(compositor.FixedModeShader(Hub(), role, block), nullptr) << "role " << role;
    }
    // Asked again, the same forms come from the cache.
    const std::size_t built = compositor.FixedModePrograms().size();
    EXPECT_NE(compositor.FixedModeShader(Hub(), 0, block), nullptr);
    // An unchanged count shows that the repeated request added no second entry for the same role
    // and modes.
    EXPECT_EQ(compositor.FixedModePrograms().size(), built);
}

// A fixed-mode form that cannot be built is reported once and not tried again; the
// composite is then drawn by the general program.
TEST_F(LayerCompositingTest, AFixedModeFormThatCannotBeBuiltIsReportedOnce) {
    Stack s;
    s.width = 9;
    s.height = 7;
    std::vector<std::uint8_t> p(std::size_t{4u} * s.width * s.height, 100);
    for (std::uint32_t mode : {0u, 1u}) {
        s.pixels.push_back(p);
        s.inputs.push_back({true, 1.0f, mode, MakeImage(s.width, s.height, &p)});
    }
    // The general programs are loaded (again, for the ample machine this fixture
    // pretends to be); the source files are not there any more, so only the fixed
    // forms built on demand fail.
    Hub().Shaders()->LoadDeferredShaders(Hub());
    // The hub finds each loaded program by its file: the short ones always (many
    // layers a pass), the long ones when this machine's processors let them load.
    for (std::size_t role = 0; role < kCompositingShaderCount; ++role) {
        const std::shared_ptr<GPUPixelShader> loaded = Hub().Shaders()->Compositing(role);
        if (role < kShortStackRoles) {
            ASSERT_TRUE(loaded && loaded->IsLoaded()) << role;
        }
        EXPECT_EQ(Hub().BasicPixelShader(kCompositingShaders[role].fileModel5),
                  loaded && loaded->IsLoaded() ? loaded : nullptr)
            << role;
    }
    const ShaderFileLoader installed = Hub().ShaderFileLoader();
    // Only EXPECT checks follow until the installed loader is put back, so a failed check cannot
    // leave the test early with the hub still pointing at the empty folder.
    Hub().SetShaderFileLoader(ShaderFileLoader(folder_));
    platform::DebugOutputCapture output;
    // One compositor draws both times, so the second draw asks again for the form that has already
    // failed.
    LayerCompositor compositor;
    for (int stroke = 0; stroke < 2; ++stroke) {
        auto composite = MakeImage(s.width, s.height, nullptr);
        compositor.MarkWholePageDirty(s.width, s.height);
        compositor.UpdateComposite(Page(s), s.inputs, 0, composite, false, false, Ctx());
        // The record gives the program's file name, which is the same for the general program as
        // for a fixed-mode form of it. The picture check below and the reported line tell the
        // rest.
        EXPECT_EQ(compositor.LastComposite().programs,
                  std::vector<std::string>{"MergeShortStackLayersShaderDX11.cso"});
        EXPECT_LE(Difference(Read(*composite->GPUTexture()), Reference(s)), 3);
    }
    Hub().SetShaderFileLoader(installed);
    const std::vector<std::string> lines = output.Lines();
    // Both draws need the same form, so a compositor that tried again each time would produce two
    // matching lines instead of one.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) {
                                return line.find("MergeShortStackLayersShaderDX11.cso") != std::string::npos;
                            }),
              1);
}

// First draws a visible picture, then sets every opacity to 0 and updates again. The area must
// come out as zeros, not keep the old picture because there was nothing to draw.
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
        // Despite the vector's name its alpha is 200. Two such layers give 200 + 55 * 200 / 255 =
        // 243 in whole numbers. Checking this first makes sure there is something to clear.
        ASSERT_EQ(PixelAt(Read(*composite->GPUTexture()), s.width, 3, 3)[3], 200 + (255 - 200) * 200 / 255);
        for (auto& in : s.inputs) {
            in.opacity = 0.0f;
        }
        // The opacities were changed in the inputs only, so the caches made from the old values
        // have to be dropped by hand before the next update.
        compositor.InvalidateCaches();
        compositor.MarkWholePageDirty(s.width, s.height);
        compositor.UpdateComposite(Page(s), s.inputs, s.current, composite, direct, false, Ctx());
        const std::vector<std::uint8_t> got = Read(*composite->GPUTexture());
        EXPECT_EQ(*std::max_element(got.begin(), got.end()), 0);
    }
}

// The page composite's smaller levels after each update: current (the views'
// draws find nothing left to build) and, after a stroke-sized change, what
// building the whole chain from the same layers gives.
TEST_F(LayerCompositingTest, TheCompositesSmallerLevelsFollowEachUpdate) {
    const std::int32_t w = 40;
    const std::int32_t h = 24;
    // Reads one level as packed rows. Each level halves the size, rounded down but at least 1: a
    // 40 by 24 page gives 20 by 12, 10 by 6, 5 by 3, 2 by 1 and 1 by 1, where the last height
    // would otherwise be 0.
    auto level = [&](GPUTexture2D& texture, std::uint32_t l) {
        const std::uint32_t lw = std::max<std::uint32_t>(1, texture.Width() >> l);
        const std::uint32_t lh = std::max<std::uint32_t>(1, texture.Height() >> l);
        std::vector<std::uint8_t> rows(std::size_t{4u} * lw * lh);
        Hub().Device().D3DContext()->ReadTexture(texture.GetTexture(), l, rows.data(), 4u * lw, rows.size());
        return rows;
    };
    auto compose = [&](LayerCompositor& compositor, const Stack& s, const std::shared_ptr<Image>& composite,
                       bool direct) {
        // The levels must be up to date as soon as the update returns, so staleness is checked
        // here, before any read could depend on it.
        compositor.UpdateComposite(Page(s), s.inputs, s.current, composite, direct, false, Ctx());
        EXPECT_FALSE(composite->GPUTexture()->MipsStale());
    };
    // A page composite: blank at first, with its chain of smaller levels.
    auto mipmapped = [&](const std::u16string& name) {
        auto image = Image::Create(w, h, true, true, false, GPUPixelFormat::RGBA8, RGBColorSpace(),
                                   TARGBColor(0, 0, 0, 0), folder_, name, HubReference());
        EXPECT_TRUE(image->BlockingWillWriteOnGPU(Ctx()));
        return image;
    };
    std::mt19937 random(20261219);
    for (bool direct : {true, false}) {
        SCOPED_TRACE(direct ? "direct" : "cached");
        Stack s;
        s.width = w;
        s.height = h;
        s.current = 1;
        std::vector<std::uint8_t> ink(std::size_t{4u} * w * h);
        for (std::uint8_t& v : ink) {
            v = static_cast<std::uint8_t>(random());
        }
        // An opaque white layer lies under random ink, so the composite is opaque everywhere and
        // its smaller levels differ only in colour.
        s.pixels = {std::vector<std::uint8_t>(ink.size(), 255), ink};
        for (const auto& p : s.pixels) {
            s.inputs.push_back({true, 1.0f, 0, MakeImage(w, h, &p)});
        }
        const auto composite = mipmapped(u"composite.raw");
        LayerCompositor compositor;
        compositor.MarkWholePageDirty(w, h);
        compose(compositor, s, composite, direct);
        ASSERT_TRUE(composite->GPUTexture()->HasMips());

        // A stroke: the current layer goes dark and opaque inside a small rectangle.
        const LongRect stroke{9, 5, 17, 11};
        for (std::int32_t y = stroke.top; y < stroke.bottom; ++y) {
            for (std::int32_t x = stroke.left; x < stroke.right; ++x) {
                const std::size_t i = (std::size_t{4u} * w * y) + 4u * x;
                s.pixels[1][i] = s.pixels[1][i + 1] = s.pixels[1][i + 2] = 10;
                s.pixels[1][i + 3] = 255;
            }
        }
        // The old image still holds the ink from before the stroke, so the layer gets a new one.
        // No cache is invalidated: only the current layer changed, and the dirty rectangle is all
        // the compositor is told.
        s.inputs[1].image = MakeImage(w, h, &s.pixels[1]);
        compositor.AddDirtyRect(stroke, w, h);
        compose(compositor, s, composite, direct);

        const auto whole = mipmapped(u"whole.raw");
        // The yardstick: a compositor without history draws the changed stack over the whole page
        // into a blank image, so nothing in it comes from a partial update.
        LayerCompositor fresh;
        fresh.MarkWholePageDirty(w, h);
        compose(fresh, s, whole, direct);
        for (std::uint32_t l = 0;
             l < static_cast<std::uint32_t>(whole->GPUTexture()->GetTexture()->MipLevels()); ++l) {
            const std::vector<std::uint8_t> got = level(*composite->GPUTexture(), l);
            const std::vector<std::uint8_t> want = level(*whole->GPUTexture(), l);
            int worst = 0;
            for (std::size_t i = 0; i < got.size(); ++i) {
                worst = std::max(worst, std::abs(int{got[i]} - int{want[i]}));
            }
            // One step of difference is allowed, for rounding between the partial and the whole
            // build. Level 0, the composite itself, is held to the same limit.
            EXPECT_LE(worst, 1) << "level " << l;
        }
    }
}

TEST_F(LayerCompositingTest, DirtyRectanglesGrowAndClip) {
    struct Case {
        LongRect start, add, expected;
        std::int32_t width;
    };
    // Adding takes the union and then clips to the page, here c.width by 10. {2, 2, 5, 5} with {4,
    // 1, 8, 3} gives {2, 1, 8, 5}, and {-4, -4, 30, 3} is cut to {0, 0, 10, 3}. An empty rectangle
    // on either side leaves the other as it is; one wholly off the page, or a page of zero width,
    // adds nothing.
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
        compositor.SetDirtyRect(c.start);
        // Both rectangles start out the same because AddDirtyRect has to grow both: the one for
        // the composite and the one for the caches.
        compositor.SetCacheDirtyRect(c.start);
        compositor.AddDirtyRect(c.add, c.width, 10);
        for (const LongRect& r : {compositor.DirtyRect(), compositor.CacheDirtyRect()}) {
            EXPECT_EQ(r.left, c.expected.left);
            EXPECT_EQ(r.top, c.expected.top);
            EXPECT_EQ(r.right, c.expected.right);
            EXPECT_EQ(r.bottom, c.expected.bottom);
        }
    }
}

TEST_F(LayerCompositingTest, PassBudgetsFollowMemoryAndTheDeviceLimit) {
    const CompositePage page{1000, 1000, GPUPixelFormat::RGBA8, RGBColorSpace{}, HubReference()};
    // Bytes of one layer of this page: 1000 * 1000 pixels of 4 bytes. The video memory figures
    // below are multiples of it.
    const std::uint64_t l = 4'000'000;
    struct Case {
        std::uint64_t cpu, gpu;
        std::int32_t units;
        std::uint32_t expected;
    };
    // Each row shows a different limit at work: 2.5 GB of system memory gives 2 however much video
    // memory there is; room for 4 or 7 layers gives 1 or 3; ample memory stops at 16, although
    // Ample set 32 layers a pass; and 8 texture units bring that down to 8.
    const Case cases[] = {
        {2'500'000'000, 100 * l, 32, 2},   {16'000'000'000, 4 * l, 32, 1},  {16'000'000'000, 7 * l, 32, 3},
        {16'000'000'000, 100 * l, 32, 16}, {16'000'000'000, 100 * l, 8, 8},
    };
    LayerCompositor compositor;
    for (const Case& c : cases) {
        Hub().Capabilities().SetSystemMemory(c.cpu);
        Hub().Capabilities().SetUsableVideoMemory(c.gpu);
        platform::GLFigureOverrides limit;
        limit.maxPixelShaderTextureUnits = c.units;
        Hub().Device().D3DDevice()->SetFigureOverrides(limit);
        EXPECT_EQ(compositor.LayersPerPass(page), c.expected) << c.cpu << " " << c.gpu << " " << c.units;
    }
    // One long pass only for 17 or more inputs that fit the budget, and only where the
    // device samples all 32 slots of the long programs.
    Ample();
    struct ShortCase {
        std::int32_t units;
        std::uint32_t inputs, reserved;
        std::uint64_t gpu;
        bool shortPasses;
    };
    // 16 inputs stay short even with ample memory, and 17 go long. With room for 20 layers, 17
    // inputs and 4 reserved ones come to 21, so the passes are short again. One texture unit fewer
    // than 32 is enough to rule out the long programs.
    const ShortCase shortCases[] = {
        {32, 16, 4, 8'000'000'000, true},  {32, 17, 4, 8'000'000'000, false},
        {32, 32, 3, 8'000'000'000, false}, {32, 17, 4, 20 * l, true},
        {31, 17, 4, 8'000'000'000, true},  {16, 17, 4, 8'000'000'000, true},
    };
    for (const ShortCase& c : shortCases) {
        platform::GLFigureOverrides limit;
        limit.maxPixelShaderTextureUnits = c.units;
        Hub().Device().D3DDevice()->SetFigureOverrides(limit);
        Hub().Capabilities().SetUsableVideoMemory(c.gpu);
        EXPECT_EQ(compositor.UseShortPasses(page, c.inputs, c.reserved), c.shortPasses)
            << c.units << " units, " << c.inputs << " inputs, " << c.gpu << " bytes";
    }
    // The limit is the device's, up to the 32 inputs of one block.
    for (const auto& [units, expected] : {std::pair{8, 8u}, {17, 17u}, {32, 32u}, {80, 32u}}) {
        platform::GLFigureOverrides limit;
        limit.maxPixelShaderTextureUnits = units;
        Hub().Device().D3DDevice()->SetFigureOverrides(limit);
        EXPECT_EQ(LayerCompositor::InputLimit(Hub()), expected) << units;
    }
}

// An update that arrives before the compositing shaders are ready must leave the dirty area
// marked, so that a later update can still draw it.
TEST_F(LayerCompositingTest, NotReadyKeepsTheDirtyRectangle) {
    for (const char* file : {"LayerStackNormalDX10.cso", "MergeShortStackLayersShaderDX11.cso"}) {
        // Builds the programs directly first, so that a shader that does not compile shows up here
        // with its error text and not as a puzzling result further down.
        auto shader = GPUPixelShader::MakeFromFile(Hub().Device(), Hub().ShaderFileLoader(), file, file);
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
    Hub().Readiness().Exchange(GPUReadyFlag::CompositingShadersReady, false);
    compositor.UpdateComposite(Page(s), s.inputs, 0, composite, true, false, Ctx());
    EXPECT_FALSE(compositor.DirtyRect().IsEmpty());
    Hub().Readiness().Exchange(GPUReadyFlag::CompositingShadersReady, true);
    // Nothing is marked dirty again in between: this update has only the rectangle kept from the
    // refused one to work from.
    compositor.UpdateComposite(Page(s), s.inputs, 0, composite, true, false, Ctx());
    EXPECT_TRUE(compositor.DirtyRect().IsEmpty());
    // Straight (9, 9, 9) at alpha 9, premultiplied in the composite.
    EXPECT_EQ(PixelAt(Read(*composite->GPUTexture()), 8, 4, 4), (std::array<int, 4>{0, 0, 0, 9}));
}

}  // namespace
}  // namespace tamborelle::test
