// The colour brush applicator on headless GL: built-in presets painted through
// the target form (and the page form over a fake page), checked for the
// properties that hold whatever the painting arithmetic is, and one dab checked
// against the CPU reference of the dab and composite arithmetic; and the page
// form following a viewer's colour wells and symmetry while a stroke is drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "brushes/BaseBrushShape.h"
#include "brushes/PaintSpec.h"
#include "brushes/PaperTexture.h"
#include "brushes/TextureFiles.h"
#include "brushes/TextureRegistry.h"
#include "core/SymmetryParams.h"
#include "core/color/CPNotifier.h"
#include "core/color/ColorConversions.h"
#include "core/color/ColorPalette.h"
#include "core/image/HalfFloat.h"
#include "core/image/TGray8Image.h"
#include "fakes/PaintFocusFakes.h"
#include "gpu/GPUCPUTexture2D.h"
#include "gpu/GPUDeviceResources.h"
#include "gpu/TextureTestHub.h"
#include "layers/FrisketParams.h"
#include "paint/BrushColorApplicator.h"
#include "paint/DabArithmetic.h"
#include "paint/JitterProvider.h"
#include "paint/SmoothDabImage.h"
#include "paint/StrokeTexturePool.h"
#include "platform/storage/StorageFolders.h"
#include "tools/BuiltInBrushPresets.h"

namespace tamborelle::test {
namespace {

std::shared_ptr<PaintSpec> Preset(ToolType family, const std::u16string& name) {
    for (const std::shared_ptr<PaintSpec>& spec : BuildBuiltInPresets(family)) {
        if (spec->Name() == name) {
            return spec;
        }
    }
    ADD_FAILURE() << "no built-in preset of that name";
    return nullptr;
}

PointerSample Sample(double x, double y, float pressure) {
    PointerSample s;
    s.Data.Position = {x, y};
    s.Data.Pressure = pressure;
    s.Data.Capabilities = CapPressure;
    s.Data.DeviceKind = PointerDeviceKind::Pen;
    s.Data.IsInContact = true;
    return s;
}

// A wavy stroke from (x0, y) to (x1, y) with the pressure rising from 0.2 to 1.
std::vector<PointerSample> Wave(double x0, double x1, double y, int count) {
    std::vector<PointerSample> samples;
    for (int i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / (count - 1);
        samples.push_back(
            Sample(x0 + t * (x1 - x0), y + 6.0 * std::sin(6.0 * t), 0.2f + 0.8f * static_cast<float>(t)));
    }
    return samples;
}

class FakeStrokePage final : public StrokePageLink {
  public:
    explicit FakeStrokePage(std::shared_ptr<GPUTexture2D> layer, StrokeSelection selection = {})
        : layer_(std::move(layer)), selection_(std::move(selection)) {}
    std::shared_ptr<GPUTexture2D> LayerTextureForWriting(GPUContext&) override { return layer_; }
    StrokeSelection SelectionForWriting(GPUContext&) override { return selection_; }
    void RecordStrokeUndo(const DirtyTileBitmap& tiles, ToolType kind) override {
        ++undoSteps;
        lastTiles = tiles;
        lastKind = kind;
    }
    void MarkLayerWrittenOnGPU() override { ++gpuWrites; }
    void MarkLayerWrittenAfterCommit() override { lateWritesAfterUndoSteps.push_back(undoSteps); }
    void MarkModified() override { ++modified; }
    void InvalidateRect(const DoubleRect& rect) override { invalidated.push_back(rect); }

    int undoSteps = 0;
    int gpuWrites = 0;
    std::vector<int> lateWritesAfterUndoSteps;
    int modified = 0;
    DirtyTileBitmap lastTiles;
    ToolType lastKind = ToolType::Eraser;
    std::vector<DoubleRect> invalidated;

  private:
    std::shared_ptr<GPUTexture2D> layer_;
    StrokeSelection selection_;
};

class BrushColorApplicatorTest : public TextureHubTest {
  protected:
    static constexpr std::uint32_t kSize = 128;

    // A target of the format holding opaque colour a on the left half and b on
    // the right (b alone when a is not given).
    std::shared_ptr<GPUTexture2D> Field(GPUPixelFormat format, TRGBColor right, float rightAlpha,
                                        TRGBColor left, float leftAlpha) {
        auto target = Target(kSize, kSize, format);
        target->Clear(right, rightAlpha, Context());
        auto half = Target(kSize / 2, kSize, format);
        half->Clear(left, leftAlpha, Context());
        target->CopyRegionFrom(half, LongPoint{0, 0}, {0, 0, kSize / 2, kSize}, Context());
        return target;
    }
    std::shared_ptr<GPUTexture2D> Clear(GPUPixelFormat format) {
        return Field(format, TRGBColor(1.0f, 1.0f, 1.0f), 0.0f, TRGBColor(1.0f, 1.0f, 1.0f), 0.0f);
    }
    // What a preset case paints over: a two-colour opaque field or a clear one.
    std::shared_ptr<GPUTexture2D> PresetField(bool overOpaqueFill, GPUPixelFormat format) {
        return overOpaqueFill
                   ? Field(format, TRGBColor(0.2f, 0.4f, 0.9f), 1.0f, TRGBColor(0.9f, 0.8f, 0.1f), 1.0f)
                   : Clear(format);
    }

    // The stroke through BeginStroke, one AddSamples with the middle samples and
    // EndStroke.
    static void PaintStroke(BasePaintApplicator& applicator, const std::vector<PointerSample>& samples) {
        ASSERT_TRUE(applicator.BeginStroke(samples.front()));
        const std::vector<PointerSample> middle(samples.begin() + 1, samples.end() - 1);
        ASSERT_TRUE(applicator.AddSamples(middle));
        ASSERT_TRUE(applicator.EndStroke(samples.back()));
    }

    std::shared_ptr<BrushColorApplicator> ForTarget(const std::shared_ptr<GPUTexture2D>& target,
                                                    const std::shared_ptr<PaintSpec>& spec, ToolType tool,
                                                    bool deferred = false,
                                                    const SymmetryParams& symmetry = {}) {
        return BrushColorApplicator::MakeForTarget(
            target, spec, HubReference(),
            deferred ? Hub().Device().DeferredContext() : Hub().Device().ImmediateContext(),
            JitterProvider::Make(), tool, false, false, symmetry);
    }

    // The preview form, or for the eraser (whose flag only the brush tool
    // gives) the page form over a fake page.
    std::shared_ptr<BrushColorApplicator> Make(const std::shared_ptr<GPUTexture2D>& target,
                                               const std::shared_ptr<PaintSpec>& spec, ToolType tool,
                                               bool deferred) {
        if (tool != ToolType::Eraser) {
            return ForTarget(target, spec, tool, deferred);
        }
        BrushApplicatorOptions options;
        options.erase = true;
        return BrushColorApplicator::MakeForPage(
            std::make_shared<FakeStrokePage>(target), spec, HubReference(),
            deferred ? Hub().Device().DeferredContext() : Hub().Device().ImmediateContext(),
            JitterProvider::Make(), options, tool);
    }

    // One dab at (64, 64) (the stroke begins and ends there), read back.
    std::vector<std::uint8_t> PaintOneDab(BrushColorApplicator& applicator, GPUTexture2D& target,
                                          PointerSample first, std::optional<DoublePoint> end = {}) {
        PointerSample last = first;
        if (end) {
            last.Data.Position = *end;
        }
        EXPECT_TRUE(applicator.BeginStroke(first));
        EXPECT_TRUE(applicator.EndStroke(last));
        return Read(target);
    }
    // The stroke buffer's mask after the block's dabs, by the CPU form.
    static std::vector<DabPixel> MaskOf(const DabConstants& block, const DabTextures& textures) {
        std::vector<DabPixel> mask(kSize * kSize);
        LayDabBatch(block, DabOperation::MaskAccumulate, textures, mask, kSize, kSize);
        return mask;
    }

    // Channel i of a read-back in [0, 1].
    // The stroke's mask laid over an opaque-colour field of alpha a with
    // stroke opacity k, pixel by pixel against the read-back.
    static void ExpectMaskOver(GPUPixelFormat format, const std::vector<std::uint8_t>& pixels,
                               const std::vector<DabPixel>& mask, const std::array<float, 3>& colour,
                               const std::array<float, 3>& under, float a, float opacity);

    static float Channel(GPUPixelFormat format, const std::vector<std::uint8_t>& pixels, std::size_t i) {
        if (format == GPUPixelFormat::RGBA8) {
            return static_cast<float>(pixels[i]) / 255.0f;
        }
        return HalfToFloat(static_cast<std::uint16_t>(pixels[2 * i] | (pixels[2 * i + 1] << 8)));
    }
    // How far a read-back channel may lie from the CPU form: two 8-bit steps,
    // or the half float's rounding.
    static float Tolerance(GPUPixelFormat format) {
        return format == GPUPixelFormat::RGBA8 ? 2.0f / 255.0f + 1e-5f : 2e-3f;
    }

    struct FadedIn {
        int mismatches = 0;
        // Pixels the stroke alone changes by more than 0.1 where the share is 0.
        int paintedWhereNone = 0;
    };
    // pixels against the picture before the stroke faded into the stroke's own
    // picture by share(x, y) in [0, 1], channel by channel; names the first few
    // mismatches.
    static FadedIn CompareFadedIn(GPUPixelFormat format, const std::vector<std::uint8_t>& before,
                                  const std::vector<std::uint8_t>& stroke,
                                  const std::vector<std::uint8_t>& pixels,
                                  const std::function<float(std::size_t, std::size_t)>& share) {
        FadedIn out;
        const float tolerance = Tolerance(format);
        for (std::size_t i = 0; i < kSize * kSize; ++i) {
            const float part = share(i % kSize, i / kSize);
            bool paintedHere = false;
            for (std::size_t c = 0; c < 4; ++c) {
                const float was = Channel(format, before, i * 4 + c);
                const float alone = Channel(format, stroke, i * 4 + c);
                paintedHere = paintedHere || std::abs(alone - was) > 0.1f;
                const float want = was + part * (alone - was);
                const float got = Channel(format, pixels, i * 4 + c);
                if (std::abs(got - want) > tolerance && ++out.mismatches <= 3) {
                    ADD_FAILURE() << "pixel " << i % kSize << ", " << i / kSize << " channel " << c << ": "
                                  << got << ", want " << want << " (share " << part << ")";
                }
            }
            out.paintedWhereNone += paintedHere && part == 0.0f ? 1 : 0;
        }
        return out;
    }
};

struct PresetCase {
    const char* label;
    ToolType family;
    const char16_t* name;
    bool overOpaqueFill;
};

const PresetCase kPresetCases[] = {
    {"hard brush, pressure ramp", ToolType::Brush, u"Hard Detail Brush", false},
    {"dotty brush", ToolType::Brush, u"Dotty Brush", false},
    {"wet brush", ToolType::Brush, u"Dirty Brush", false},
    {"blender over a two-colour field", ToolType::Blender, u"Variable Blender", true},
    {"pencil", ToolType::Pencil, u"Hard Pencil", false},
    {"eraser over an opaque fill", ToolType::Eraser, u"Hard Tapering Eraser", true},
};

TEST_F(BrushColorApplicatorTest, PaintLiesInsideTheDabRectanglesAndImmediateEqualsDeferred) {
    for (const PresetCase& c : kPresetCases) {
        for (const GPUPixelFormat format : {GPUPixelFormat::RGBA8, GPUPixelFormat::RGBAHalf}) {
            SCOPED_TRACE(::testing::Message() << c.label << " format " << GPUPixelFormatCode(format));
            auto makeField = [&] { return PresetField(c.overOpaqueFill, format); };
            const auto spec = Preset(c.family, c.name);
            ASSERT_TRUE(spec);
            const auto before = Read(*makeField());

            const auto immediateTarget = makeField();
            const auto immediate = Make(immediateTarget, spec, c.family, false);
            PaintStroke(*immediate, Wave(20.0, 108.0, 64.0, 24));
            const auto painted = Read(*immediateTarget);

            const auto deferredTarget = makeField();
            auto renderer = std::make_shared<FakeFrameRenderer>();
            Hub().Renderer() = renderer;
            const auto deferred = Make(deferredTarget, spec, c.family, true);
            ASSERT_TRUE(deferred->IsDeferred());
            PaintStroke(*deferred, Wave(20.0, 108.0, 64.0, 24));
            EXPECT_EQ(deferred->PendingGPUWork()->load(), 0);
            EXPECT_EQ(renderer->deferredPending.load(), 0);
            Hub().Renderer().reset();
            EXPECT_EQ(Read(*deferredTarget), painted);

            const LongRect bounds = immediate->DabBounds();
            const std::size_t bytesPerPixel = format == GPUPixelFormat::RGBA8 ? 4 : 8;
            int changed = 0;
            int outside = 0;
            for (std::uint32_t y = 0; y < kSize; ++y) {
                for (std::uint32_t x = 0; x < kSize; ++x) {
                    const std::size_t at = (std::size_t{y} * kSize + x) * bytesPerPixel;
                    if (!std::equal(painted.begin() + static_cast<std::ptrdiff_t>(at),
                                    painted.begin() + static_cast<std::ptrdiff_t>(at + bytesPerPixel),
                                    before.begin() + static_cast<std::ptrdiff_t>(at))) {
                        ++changed;
                        outside += bounds.Contains(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y))
                                       ? 0
                                       : 1;
                    }
                }
            }
            EXPECT_GT(changed, 200);
            EXPECT_EQ(outside, 0);
            // Every dab's rectangle went through a composite into the stroke's
            // region, and none is left pending.
            DirtyRegion expectedRegion;
            expectedRegion.rects[0] = {static_cast<double>(bounds.left), static_cast<double>(bounds.top),
                                       static_cast<double>(bounds.right), static_cast<double>(bounds.bottom)};
            EXPECT_EQ(immediate->StrokeRegion(), expectedRegion);
            EXPECT_EQ(deferred->StrokeRegion(), expectedRegion);
            EXPECT_TRUE(immediate->PendingRegion().IsEmpty());
            EXPECT_TRUE(deferred->PendingRegion().IsEmpty());
        }
    }
}

// A stroke's textures are kept for the next stroke on a page of that size:
// the next stroke paints what it would on new textures, however much an
// earlier stroke left in them, and the device's loss drops them.
TEST_F(BrushColorApplicatorTest, AStrokeOnKeptTexturesPaintsWhatItDoesOnNewOnes) {
    StrokeTexturePool& pool = StrokeTexturePool::Shared();
    for (const PresetCase& c : kPresetCases) {
        for (const GPUPixelFormat format : {GPUPixelFormat::RGBA8, GPUPixelFormat::RGBAHalf}) {
            SCOPED_TRACE(::testing::Message() << c.label << " format " << GPUPixelFormatCode(format));
            auto makeField = [&] { return PresetField(c.overOpaqueFill, format); };
            const auto spec = Preset(c.family, c.name);
            ASSERT_TRUE(spec);
            auto paint = [&](const std::vector<PointerSample>& stroke) {
                const auto target = makeField();
                PaintStroke(*Make(target, spec, c.family, false), stroke);
                return Read(*target);
            };
            const std::vector<PointerSample> small = Wave(30.0, 70.0, 40.0, 10);
            pool.Release(Hub());
            const auto onNew = paint(small);
            // A long stroke across the whole page fills every kept texture.
            std::vector<PointerSample> wide;
            for (int row = 0; row < 6; ++row) {
                const auto line = Wave(row % 2 ? 120.0 : 8.0, row % 2 ? 8.0 : 120.0, 12.0 + 20.0 * row, 24);
                wide.insert(wide.end(), line.begin(), line.end());
            }
            paint(wide);
            const std::size_t kept = pool.KeptCount(Hub());
            EXPECT_GE(kept, 2u);
            const auto onKept = paint(small);
            EXPECT_EQ(pool.KeptCount(Hub()), kept);
            EXPECT_EQ(onKept, onNew);
        }
    }
    pool.Release(Hub());
    PaintStroke(*ForTarget(Clear(GPUPixelFormat::RGBA8), Preset(ToolType::Brush, u"Hard Detail Brush"),
                           ToolType::Brush),
                Wave(20.0, 100.0, 64.0, 12));
    ASSERT_GT(pool.KeptCount(Hub()), 0u);
    Hub().DeviceListeners().NotifyDeviceLost();
    EXPECT_EQ(pool.KeptCount(Hub()), 0u);
}

// The composite of a mask draws only the tiles its dabs reached: on a page of
// several tiles, a diagonal stroke whose bounds take in a tile an earlier
// stroke painted (its kept mask never cleared by this stroke) paints there
// nothing, exactly as on new textures, and the pixels outside its dabs keep
// the layer's, over a clear page and over an opaque one.
TEST_F(BrushColorApplicatorTest, AMaskCompositesOnlyTheTilesItsDabsReached) {
    constexpr std::uint32_t kSide = 640;  // three tiles across and down
    StrokeTexturePool& pool = StrokeTexturePool::Shared();
    const PresetCase cases[] = {kPresetCases[0], kPresetCases[4], kPresetCases[5]};
    for (const PresetCase& c : cases) {
        for (const GPUPixelFormat format : {GPUPixelFormat::RGBA8, GPUPixelFormat::RGBAHalf}) {
            SCOPED_TRACE(::testing::Message() << c.label << " format " << GPUPixelFormatCode(format));
            const auto spec = Preset(c.family, c.name);
            ASSERT_TRUE(spec);
            auto field = [&] {
                auto target = Target(kSide, kSide, format);
                target->Clear(TRGBColor(0.2f, 0.4f, 0.9f), c.overOpaqueFill ? 1.0f : 0.0f, Context());
                return target;
            };
            auto paint = [&](const std::vector<PointerSample>& stroke) {
                const auto target = field();
                PaintStroke(*Make(target, spec, c.family, false), stroke);
                return Read(*target);
            };
            std::vector<PointerSample> diagonal;
            for (int i = 0; i <= 40; ++i) {
                const double t = i / 40.0;
                diagonal.push_back(Sample(40.0 + 560.0 * t, 40.0 + 560.0 * t, 1.0f));
            }
            pool.Release(Hub());
            const auto onNew = paint(diagonal);
            // The top right tile, which the diagonal's bounds cover and its dabs never reach.
            paint(Wave(540.0, 620.0, 60.0, 12));
            const auto onKept = paint(diagonal);
            EXPECT_EQ(onKept, onNew);
            const auto before = Read(*field());
            const std::size_t bytes = before.size() / (std::size_t{kSide} * kSide);
            int changed = 0;
            int offTheLine = 0;
            for (std::uint32_t y = 0; y < kSide; ++y) {
                for (std::uint32_t x = 0; x < kSide; ++x) {
                    const std::size_t at = (std::size_t{y} * kSide + x) * bytes;
                    const bool same = std::equal(onKept.begin() + static_cast<std::ptrdiff_t>(at),
                                                 onKept.begin() + static_cast<std::ptrdiff_t>(at + bytes),
                                                 before.begin() + static_cast<std::ptrdiff_t>(at));
                    changed += same ? 0 : 1;
                    offTheLine += !same && std::abs(static_cast<int>(x) - static_cast<int>(y)) > 40 ? 1 : 0;
                }
            }
            EXPECT_GT(changed, 1000);
            EXPECT_EQ(offTheLine, 0);
        }
    }
    pool.Release(Hub());
}

TEST_F(BrushColorApplicatorTest, OneAddSamplesCallPaintsAsManyAddSampleCalls) {
    const auto spec = Preset(ToolType::Brush, u"Hard Detail Brush");
    const std::vector<PointerSample> stroke = Wave(10.0, 118.0, 60.0, 40);
    const auto batched = Clear(GPUPixelFormat::RGBA8);
    PaintStroke(*ForTarget(batched, spec, ToolType::Brush), stroke);

    const auto single = Clear(GPUPixelFormat::RGBA8);
    const auto applicator = ForTarget(single, spec, ToolType::Brush);
    ASSERT_TRUE(applicator->BeginStroke(stroke.front()));
    for (std::size_t i = 1; i + 1 < stroke.size(); ++i) {
        ASSERT_TRUE(applicator->AddSample(stroke[i]));
    }
    ASSERT_TRUE(applicator->EndStroke(stroke.back()));
    EXPECT_EQ(Read(*single), Read(*batched));
}

// Full batches whose rectangles meet none of those waiting share one copy of
// the target, and overlapping batches of small dabs share passes: a stroke of
// dabs far apart takes one copy, one of dabs a pixel apart far fewer copies
// than batches. A mask laid at accumulation 1 reads no target: every flush is
// one pass. Each paints as it does when every sample is drawn at once.
TEST_F(BrushColorApplicatorTest, BatchesThatDoNotMeetShareOneCopyOfTheTarget) {
    struct Case {
        const char* label;
        float spacing;  // of the 10-pixel soft dab, whose rectangle is 26 pixels wide
        bool apart;
        float flow;  // the accumulation, the same for every dab
    };
    for (const Case& c : {Case{"30 pixels apart", 3.0f, true, 0.8f}, Case{"1 pixel apart", 0.1f, false, 0.8f},
                          Case{"30 pixels apart, blended", 3.0f, true, 1.0f},
                          Case{"1 pixel apart, blended", 0.1f, false, 1.0f}}) {
        SCOPED_TRACE(c.label);
        auto spec = std::make_shared<PaintSpec>();
        spec->SetShape(BaseBrushShape::CopyOfDefault());
        spec->Shape()->UpdateParams([&](BrushShapeParameters& shape) {
            shape.Diameter = 10.0f;
            // A soft, faint dab: each pixel takes many small steps, which rounding
            // between batches decides.
            shape.Feather = 0.5f;
            shape.TipOpacity = 0.3f;
            shape.Flow = c.flow;
            shape.MinFlowRatio = 1.0f;
            shape.Spacing = c.spacing;
            shape.MinSpacing = 0.0f;
        });
        spec->UpdateParams([&](PaintSpecParameters& params) {
            params.DiamVariesWithPressure = false;
            params.Mode = 0;
        });
        std::vector<PointerSample> stroke;
        for (int i = 0; i <= (c.apart ? 90 : 12); ++i) {
            stroke.push_back(Sample(20.0 + 10.0 * i, 32.0, 1.0f));
        }
        auto paint = [&](bool drawEverySample) {
            auto target = Target(1024, 64, GPUPixelFormat::RGBA8);
            target->Clear(TRGBColor(1.0f, 1.0f, 1.0f), 0.0f, Context());
            const auto applicator = ForTarget(target, spec, ToolType::Brush);
            EXPECT_TRUE(applicator->BeginStroke(stroke.front()));
            for (std::size_t i = 1; i + 1 < stroke.size(); ++i) {
                EXPECT_TRUE(applicator->AddSample(stroke[i]));
                if (drawEverySample) {
                    applicator->FlushNow();
                }
            }
            EXPECT_TRUE(applicator->EndStroke(stroke.back()));
            return std::pair{Read(*target), applicator};
        };
        const auto [together, shared] = paint(false);
        const std::int64_t dabs = shared->StrokeDabCount();
        ASSERT_GT(dabs, 8);
        const auto [apart, each] = paint(true);
        EXPECT_EQ(apart, together);
        if (c.flow == 1.0f) {
            EXPECT_EQ(shared->StrokePassCount(), 1);
        } else if (c.apart) {
            EXPECT_EQ(shared->StrokePassCount(), 1);
            EXPECT_EQ(each->StrokePassCount(), dabs);
        } else {
            ASSERT_GT(dabs, 64);
            // Small dabs: a pass's rectangles cover little more than its batches'.
            EXPECT_LT(shared->StrokePassCount(), (dabs + 3) / 4 / 3);
            EXPECT_GT(each->StrokePassCount(), shared->StrokePassCount());
        }
    }
}

// Mirror and radial copies: the painted image equals its flipped or turned self.
TEST_F(BrushColorApplicatorTest, SymmetricStrokesEqualTheirMirroredOrTurnedSelves) {
    struct Case {
        const char* label;
        std::int32_t kind;
        std::uint32_t (*x)(std::uint32_t x, std::uint32_t y);
        std::uint32_t (*y)(std::uint32_t x, std::uint32_t y);
    };
    constexpr std::uint32_t last = kSize - 1;
    const Case cases[] = {
        {"first mirror (vertical axis)", 0, [](std::uint32_t x, std::uint32_t) { return last - x; },
         [](std::uint32_t, std::uint32_t y) { return y; }},
        {"second mirror (horizontal axis)", 1, [](std::uint32_t x, std::uint32_t) { return x; },
         [](std::uint32_t, std::uint32_t y) { return last - y; }},
        {"both mirrors", 2, [](std::uint32_t x, std::uint32_t) { return last - x; },
         [](std::uint32_t, std::uint32_t y) { return last - y; }},
        {"four radial copies", 3, [](std::uint32_t, std::uint32_t y) { return last - y; },
         [](std::uint32_t x, std::uint32_t) { return x; }},
    };
    const auto spec = Preset(ToolType::Brush, u"Hard Detail Brush");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        SymmetryParams symmetry;
        symmetry.enabled = 1;
        symmetry.kind = c.kind;
        symmetry.rotationalCopyCount = 4;
        symmetry.centerX = symmetry.centerY = static_cast<float>(last) / 2.0f;
        const auto target = Clear(GPUPixelFormat::RGBA8);
        // Clear of both axes, so no dab overlaps one of its copies.
        PaintStroke(*ForTarget(target, spec, ToolType::Brush, false, symmetry), Wave(14.0, 44.0, 24.0, 12));
        const auto pixels = Read(*target);
        int painted = 0;
        int mismatches = 0;
        for (std::uint32_t y = 0; y < kSize; ++y) {
            for (std::uint32_t x = 0; x < kSize; ++x) {
                const auto here = PixelAt(pixels, kSize, x, y);
                const auto there = PixelAt(pixels, kSize, c.x(x, y), c.y(x, y));
                painted += here[3] > 0 ? 1 : 0;
                for (std::size_t k = 0; k < 4; ++k) {
                    // One 8-bit step for the rounding of the turned positions.
                    if (std::abs(here[k] - there[k]) > 1 && ++mismatches <= 3) {
                        ADD_FAILURE() << "(" << x << ", " << y << ") channel " << k << ": " << here[k]
                                      << " against " << there[k];
                    }
                }
            }
        }
        EXPECT_EQ(mismatches, 0);
        EXPECT_GT(painted, 400);
    }
}

// Each kind against the CPU: the stroke painted without symmetry, moved by
// every copy transform of the record onto the pixels it lands on, is what the
// symmetric stroke paints (read back, within one 8-bit level). Painting puts
// pixel (x, y) at the point (x, y) and the centre on a pixel, so every mirror
// and quarter turn maps pixels onto pixels; the stroke keeps clear of every
// mirror line, so no copy meets another.
TEST_F(BrushColorApplicatorTest, EachSymmetryKindPaintsTheStrokesCopiesAsTheCPUMovesThem) {
    struct Case {
        const char* label;
        std::int32_t kind;
        int copies;
    };
    const Case cases[] = {
        {"horizontal", SymmetryParams::kHorizontal, 1},  {"vertical", SymmetryParams::kVertical, 1},
        {"mirror both", SymmetryParams::kMirrorBoth, 3}, {"rotational 4", SymmetryParams::kRotational, 3},
        {"snowflake 4", SymmetryParams::kSnowflake, 7},
    };
    const auto spec = Preset(ToolType::Brush, u"Hard Detail Brush");
    // Left of and above the centre, between the horizontal mirror line and the
    // diagonal one the snowflake adds, widening as the pressure rises.
    std::vector<PointerSample> stroke;
    for (int i = 0; i < 12; ++i) {
        const double t = i / 11.0;
        stroke.push_back(Sample(6.0 + 24.0 * t, 50.0, 0.2f + 0.8f * static_cast<float>(t)));
    }
    const auto alone = Clear(GPUPixelFormat::RGBA8);
    PaintStroke(*ForTarget(alone, spec, ToolType::Brush), stroke);
    const auto single = Read(*alone);
    const double centre = static_cast<double>(kSize) / 2.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        SymmetryParams symmetry;
        symmetry.enabled = 1;
        symmetry.kind = c.kind;
        symmetry.rotationalCopyCount = 4;
        symmetry.snowflakeCount = 4;
        symmetry.centerX = symmetry.centerY = static_cast<float>(centre);
        SymmetryCopies copies;
        ASSERT_EQ(symmetry.BuildTransforms(copies, 0.0f), c.copies);

        // The reference: each painted pixel of the lone stroke and its copies.
        std::vector<std::uint8_t> reference = Read(*Clear(GPUPixelFormat::RGBA8));
        std::vector<bool> taken(static_cast<std::size_t>(kSize) * kSize, false);
        int overlaps = 0;
        int painted = 0;
        for (std::uint32_t y = 0; y < kSize; ++y) {
            for (std::uint32_t x = 0; x < kSize; ++x) {
                const std::array<int, 4> here = PixelAt(single, kSize, x, y);
                if (here[3] == 0) {
                    continue;
                }
                ++painted;
                for (int k = -1; k < copies.count; ++k) {
                    const DoublePoint p{static_cast<double>(x), static_cast<double>(y)};
                    const DoublePoint q =
                        k < 0 ? p : copies.transforms[static_cast<std::size_t>(k)].TransformPoint(p);
                    const long qx = std::lround(q.x);
                    const long qy = std::lround(q.y);
                    ASSERT_TRUE(qx >= 0 && qy >= 0 && qx < static_cast<long>(kSize) &&
                                qy < static_cast<long>(kSize));
                    const std::size_t at =
                        (static_cast<std::size_t>(qy) * kSize + static_cast<std::size_t>(qx)) * 4;
                    overlaps += taken[at / 4] ? 1 : 0;
                    taken[at / 4] = true;
                    for (std::size_t channel = 0; channel < 4; ++channel) {
                        reference[at + channel] = static_cast<std::uint8_t>(here[channel]);
                    }
                }
            }
        }
        ASSERT_GT(painted, 150);
        ASSERT_EQ(overlaps, 0) << "the stroke meets one of its copies";

        const auto target = Clear(GPUPixelFormat::RGBA8);
        PaintStroke(*ForTarget(target, spec, ToolType::Brush, false, symmetry), stroke);
        const auto pixels = Read(*target);
        int mismatches = 0;
        for (std::uint32_t y = 0; y < kSize; ++y) {
            for (std::uint32_t x = 0; x < kSize; ++x) {
                const std::array<int, 4> got = PixelAt(pixels, kSize, x, y);
                const std::array<int, 4> want = PixelAt(reference, kSize, x, y);
                for (std::size_t channel = 0; channel < 4; ++channel) {
                    if (std::abs(got[channel] - want[channel]) > 1 && ++mismatches <= 3) {
                        ADD_FAILURE() << "(" << x << ", " << y << ") channel " << channel << ": "
                                      << got[channel] << " against " << want[channel];
                    }
                }
            }
        }
        EXPECT_EQ(mismatches, 0);
    }
}

TEST_F(BrushColorApplicatorTest, RenderWholeStrokeNeedsTwoSamplesAndReadsNoThird) {
    const auto spec = Preset(ToolType::Brush, u"Hard Detail Brush");
    const auto empty = Read(*Clear(GPUPixelFormat::RGBA8));

    const auto one = Clear(GPUPixelFormat::RGBA8);
    ForTarget(one, spec, ToolType::Brush)->RenderWholeStroke({Sample(40.0, 40.0, 1.0f)});
    EXPECT_EQ(Read(*one), empty);

    const auto two = Clear(GPUPixelFormat::RGBA8);
    const auto applicator = ForTarget(two, spec, ToolType::Brush);
    applicator->SetOrientationFollowsDirection(true);
    applicator->RenderWholeStroke({Sample(20.0, 64.0, 1.0f), Sample(100.0, 64.0, 1.0f)});
    // The direction is the one toward the last sample: along +x.
    EXPECT_TRUE(applicator->FirstDirectionKnown());
    EXPECT_FLOAT_EQ(applicator->InitialDirection(), 90.0f);
    EXPECT_GT(PixelAt(Read(*two), kSize, 60, 64)[3], 0);
    EXPECT_FALSE(applicator->CapturesUndo());
}

TEST_F(BrushColorApplicatorTest, TheStrokeCommitsOneUndoStepOverTheTilesOfItsDabs) {
    // 600 x 300: three tiles across, two down; the stroke crosses the first column line only.
    auto layer =
        GPUTexture2D::MakeRenderable(600, 300, GPUPixelFormat::RGBA8, 1, RGBColorSpace{}, HubReference());
    layer->Clear(TRGBColor(0.0f, 0.0f, 0.0f), 0.0f, Context());
    auto page = std::make_shared<FakeStrokePage>(layer);
    const auto spec = Preset(ToolType::Brush, u"Hard Detail Brush");
    const auto applicator =
        BrushColorApplicator::MakeForPage(page, spec, HubReference(), Hub().Device().ImmediateContext(),
                                          JitterProvider::Make(), {}, ToolType::Brush);
    PaintStroke(*applicator, Wave(200.0, 320.0, 100.0, 12));
    EXPECT_EQ(page->undoSteps, 1);
    EXPECT_EQ(page->lastKind, ToolType::Brush);
    EXPECT_GE(page->modified, 1);

    std::vector<TileRect> tiles, positions;
    page->lastTiles.ListTiles(tiles, positions, 1024);
    const LongRect bounds = applicator->DabBounds();
    std::vector<TileRect> expected;
    for (std::int32_t row = bounds.top / 256; row <= (bounds.bottom - 1) / 256; ++row) {
        for (std::int32_t column = bounds.left / 256; column <= (bounds.right - 1) / 256; ++column) {
            expected.push_back(
                {column * 256, row * 256, std::min(column * 256 + 256, 600), std::min(row * 256 + 256, 300)});
            // The snapshot holds the same tiles, taken before the stroke painted them.
            EXPECT_TRUE(applicator->LayerTracker().IsSaved(column, row));
        }
    }
    ASSERT_EQ(expected.size(), 2u);  // columns 0 and 1 of row 0
    EXPECT_EQ(tiles, expected);
}

TEST_F(BrushColorApplicatorTest, ACancelledStrokeEndsAndGivesTheLayerBackOrKeepsIt) {
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "kept" : "given back");
        auto layer = Field(GPUPixelFormat::RGBA8, TRGBColor(0.2f, 0.4f, 0.9f), 1.0f,
                           TRGBColor(0.9f, 0.8f, 0.1f), 0.5f);
        const auto before = Read(*layer);
        auto page = std::make_shared<FakeStrokePage>(layer);
        auto renderer = std::make_shared<FakeFrameRenderer>();
        Hub().Renderer() = renderer;
        const auto applicator = BrushColorApplicator::MakeForPage(
            page, Preset(ToolType::Pencil, u"Hard Pencil"), HubReference(), Hub().Device().DeferredContext(),
            JitterProvider::Make(), {}, ToolType::Pencil);
        const auto stroke = Wave(10.0, 118.0, 64.0, 20);
        ASSERT_TRUE(applicator->BeginStroke(stroke.front()));
        ASSERT_TRUE(applicator->AddSamples(stroke));
        ASSERT_TRUE(applicator->CancelStroke(keep));
        EXPECT_FALSE(applicator->StrokeUnderWay());
        EXPECT_FALSE(applicator->CancelStroke(keep));  // nothing left to end
        EXPECT_EQ(applicator->PendingGPUWork()->load(), 0);
        EXPECT_EQ(renderer->deferredPending.load(), 0);
        EXPECT_EQ(page->undoSteps, keep ? 1 : 0);
        if (keep) {
            EXPECT_NE(Read(*layer), before);
        } else {
            EXPECT_EQ(Read(*layer), before);
        }
        Hub().Renderer().reset();
    }
}

// A render loop that was started and stopped draining: the end of the stroke
// gives up after its bound instead of hanging, and leaves the work (and the
// flag that asks for it) for the loop.
TEST_F(BrushColorApplicatorTest, TheEndOfAStrokeWaitsABoundedTime) {
    auto renderer = std::make_shared<FakeFrameRenderer>();
    renderer->loopStarted = true;
    Hub().Renderer() = renderer;
    const auto target = Clear(GPUPixelFormat::RGBA8);
    const auto applicator =
        ForTarget(target, Preset(ToolType::Brush, u"Hard Detail Brush"), ToolType::Brush, true);
    const auto started = std::chrono::steady_clock::now();
    PaintStroke(*applicator, Wave(20.0, 100.0, 64.0, 10));
    const auto waited = std::chrono::steady_clock::now() - started;
    EXPECT_GE(waited, BasePaintApplicator::kEndStrokeWait);
    EXPECT_GT(applicator->PendingGPUWork()->load(), 0);
    EXPECT_EQ(renderer->deferredPending.load(), 1);
    Hub().RunAllDeferredGPUWork();  // the loop's next frame
    EXPECT_EQ(applicator->PendingGPUWork()->load(), 0);
    EXPECT_NE(Read(*target), Read(*Clear(GPUPixelFormat::RGBA8)));
    Hub().Renderer().reset();
}

// The same on a page: the stroke's undo step is committed while its work
// waits, and once the work has run the page hears that its layer was written
// after that commit (so a save that read the layer in between writes it again);
// a stroke whose work ran in time sends no such notice.
TEST_F(BrushColorApplicatorTest, WorkThatRunsAfterTheCommitMarksThePageLayerWrittenAgain) {
    auto renderer = std::make_shared<FakeFrameRenderer>();
    renderer->loopStarted = true;
    Hub().Renderer() = renderer;
    const auto layer = Clear(GPUPixelFormat::RGBA8);
    auto page = std::make_shared<FakeStrokePage>(layer);
    const auto applicator = BrushColorApplicator::MakeForPage(
        page, Preset(ToolType::Brush, u"Hard Detail Brush"), HubReference(), Hub().Device().DeferredContext(),
        JitterProvider::Make(), {}, ToolType::Brush);
    PaintStroke(*applicator, Wave(20.0, 100.0, 64.0, 10));
    EXPECT_EQ(page->undoSteps, 1);
    EXPECT_TRUE(page->lateWritesAfterUndoSteps.empty());
    Hub().RunAllDeferredGPUWork();  // the loop's next frame
    EXPECT_EQ(page->lateWritesAfterUndoSteps, std::vector<int>{1});
    EXPECT_EQ(applicator->PendingGPUWork()->load(), 0);
    EXPECT_NE(Read(*layer), Read(*Clear(GPUPixelFormat::RGBA8)));

    renderer->loopStarted = false;
    PaintStroke(*applicator, Wave(20.0, 100.0, 32.0, 10));
    EXPECT_EQ(page->undoSteps, 2);
    EXPECT_EQ(page->lateWritesAfterUndoSteps, std::vector<int>{1});
    Hub().Renderer().reset();
}

TEST_F(BrushColorApplicatorTest, WithoutALayerNothingPaintsAndNothingIsRecorded) {
    auto page = std::make_shared<FakeStrokePage>(nullptr);
    const auto applicator = BrushColorApplicator::MakeForPage(
        page, Preset(ToolType::Brush, u"Hard Detail Brush"), HubReference(),
        Hub().Device().ImmediateContext(), JitterProvider::Make(), {}, ToolType::Brush);
    EXPECT_FALSE(applicator->BeginStroke(Sample(10.0, 10.0, 1.0f)));
    EXPECT_FALSE(applicator->AddSample(Sample(20.0, 10.0, 1.0f)));
    EXPECT_FALSE(applicator->EndStroke(Sample(30.0, 10.0, 1.0f)));
    EXPECT_EQ(page->undoSteps, 0);
}

// Wet paint: the blender carries the colour it crosses, so a stroke from a red
// field into a blue one drags red into the blue beyond the border, and only
// where it passes; a wet brush mixes its own colour with what it picks up.
TEST_F(BrushColorApplicatorTest, WetStrokesPickUpAndDragTheCanvasColour) {
    struct Case {
        const char* label;
        ToolType tool;
        const char16_t* preset;
    };
    for (const Case& c : {Case{"blender", ToolType::Blender, u"Variable Blender"},
                          Case{"wet brush", ToolType::Brush, u"Dirty Brush"}}) {
        for (const GPUPixelFormat format : {GPUPixelFormat::RGBA8, GPUPixelFormat::RGBAHalf}) {
            SCOPED_TRACE(::testing::Message() << c.label << " format " << GPUPixelFormatCode(format));
            const TRGBColor blue(0.1f, 0.1f, 0.9f);
            auto target = Field(format, blue, 1.0f, TRGBColor(0.9f, 0.1f, 0.1f), 1.0f);
            const auto spec = Preset(c.tool, c.preset);
            ASSERT_TRUE(spec);
            spec->SetRed(0.1f);
            spec->SetGreen(0.8f);
            spec->SetBlue(0.1f);
            const auto applicator = ForTarget(target, spec, c.tool);
            ASSERT_TRUE(applicator->IsWet());
            std::vector<PointerSample> stroke;
            for (int i = 0; i <= 30; ++i) {
                stroke.push_back(Sample(24.0 + 2.0 * i, 64.0, 1.0f));
            }
            PaintStroke(*applicator, stroke);
            const auto pixels = Read(*target);
            auto at = [&](std::uint32_t x, std::uint32_t y, std::size_t channel) {
                return Channel(format, pixels, (std::size_t{y} * kSize + x) * 4 + channel);
            };
            // Beyond the border, on the stroke: red carried over from the left.
            EXPECT_GT(at(70, 64, 0), 0.1f + 0.08f);
            // Off the stroke the blue field is as it was.
            EXPECT_NEAR(at(70, 120, 0), 0.1f, 0.01f);
            EXPECT_NEAR(at(70, 120, 2), 0.9f, 0.01f);
            if (c.tool == ToolType::Brush) {
                EXPECT_GT(at(40, 64, 1), 0.1f + 0.08f);  // the brush's own green laid into the red
            } else {
                EXPECT_LT(at(40, 64, 1), 0.1f + 0.02f);  // the blender lays no colour of its own
            }
        }
    }
}

// While the dial adjusts the size, a wet stroke's dabs grow no larger than its
// pickup holds (the tip size it began with + 200, soft edge included); a dry
// stroke's follow the dial. The wet dab is painted through the pickup whole.
TEST_F(BrushColorApplicatorTest, TheDialsSizeGrowsNoFurtherThanTheStrokeCanHold) {
    struct Case {
        const char* label;
        float bleed;
        // Half the side of the dab's rectangle: the outer radius (1.6 x half
        // the size at feather 1) + a margin of 6.
        std::int32_t halfRect;
        bool paintAt190;
    };
    const Case cases[] = {
        {"wet: 220 pixels", 0.5f, 176 + 6, false},
        {"dry: the dial's 400", 1.0f, 320 + 6, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto layer = GPUTexture2D::MakeRenderable(1024, 1024, GPUPixelFormat::RGBA8, 1, RGBColorSpace{},
                                                  HubReference());
        layer->Clear(TRGBColor(1.0f, 1.0f, 1.0f), 0.0f, Context());
        auto spec = std::make_shared<PaintSpec>();
        spec->SetShape(BaseBrushShape::CopyOfDefault());
        spec->Shape()->UpdateParams([](BrushShapeParameters& shape) { shape.Diameter = 20.0f; });
        spec->UpdateParams([&](PaintSpecParameters& params) { params.DiamVariesWithPressure = false; });
        spec->UpdateParams([&](PaintSpecParameters& params) {
            params.FeatherVariesWithPressure = false;
        });  // the soft edge reaches 0.6 x the radius further
        spec->UpdateParams([&](PaintSpecParameters& params) {
            params.Mode = 0;
            params.Bleed = c.bleed;
            params.Resaturation = 0.5f;
        });
        BrushApplicatorOptions options;
        options.liveParameter = 0;
        options.snapping = true;  // no speed dynamics: every dab takes the whole size
        const auto applicator = BrushColorApplicator::MakeForPage(
            std::make_shared<FakeStrokePage>(layer), spec, HubReference(), Hub().Device().ImmediateContext(),
            JitterProvider::Make(), options, ToolType::Brush);
        ASSERT_TRUE(applicator->BeginStroke(Sample(512.0, 512.0, 1.0f)));
        ASSERT_EQ(applicator->IsWet(), c.bleed != 1.0f);
        // the dial turns
        spec->Shape()->UpdateParams([](BrushShapeParameters& shape) { shape.Diameter = 400.0f; });
        ASSERT_TRUE(applicator->AddSample(Sample(514.0, 512.0, 1.0f)));
        ASSERT_TRUE(applicator->EndStroke(Sample(516.0, 512.0, 1.0f)));
        const LongRect bounds = applicator->DabBounds();
        EXPECT_GE(bounds.Width(), 2 * c.halfRect);
        EXPECT_LE(bounds.Width(), 2 * c.halfRect + 8);

        const std::vector<std::uint8_t> pixels = Read(*layer);
        auto alpha = [&](std::size_t x) { return pixels[(std::size_t{512} * 1024 + x) * 4 + 3]; };
        EXPECT_GT(alpha(514 - 100), 0);
        EXPECT_GT(alpha(514 + 100), 0);
        EXPECT_EQ(alpha(514 + 190) > 0, c.paintAt190);
    }
}

// Size jitter and scatter move the dabs; strokes from fresh providers are
// painted identically, and the provider's generators run on across strokes.
TEST_F(BrushColorApplicatorTest, JitteredStrokesAreReproducibleAndMoveTheDabs) {
    const auto plain = Preset(ToolType::Brush, u"Hard Detail Brush");
    auto jittered = Preset(ToolType::Brush, u"Hard Detail Brush");
    jittered->Shape()->UpdateParams([](BrushShapeParameters& shape) { shape.DiameterJitter = 80.0f; });
    jittered->UpdateParams([&](PaintSpecParameters& params) { params.Scatter = 1.5f; });
    const std::vector<PointerSample> stroke = Wave(20.0, 108.0, 64.0, 24);
    auto paint = [&](const std::shared_ptr<PaintSpec>& spec, const std::shared_ptr<JitterProvider>& jitter,
                     LongRect* bounds) {
        auto target = Clear(GPUPixelFormat::RGBA8);
        auto applicator = BrushColorApplicator::MakeForTarget(target, spec, HubReference(),
                                                              Hub().Device().ImmediateContext(), jitter,
                                                              ToolType::Brush, false, false);
        PaintStroke(*applicator, stroke);
        if (bounds != nullptr) {
            *bounds = applicator->DabBounds();
        }
        return Read(*target);
    };
    LongRect plainBounds, jitteredBounds;
    const auto unjittered = paint(plain, JitterProvider::Make(), &plainBounds);
    const auto shared = JitterProvider::Make();
    const auto first = paint(jittered, shared, &jitteredBounds);
    EXPECT_EQ(paint(jittered, JitterProvider::Make(), nullptr), first);
    EXPECT_NE(first, unjittered);
    // Scattered dabs reach beyond the band the plain stroke covers.
    EXPECT_GT(jitteredBounds.bottom - jitteredBounds.top, plainBounds.bottom - plainBounds.top);
    EXPECT_NE(paint(jittered, shared, nullptr), first);

    // Every painted pixel still lies inside the rectangles of the scattered dabs.
    int outside = 0;
    for (std::uint32_t y = 0; y < kSize; ++y) {
        for (std::uint32_t x = 0; x < kSize; ++x) {
            const bool painted = first[(std::size_t{y} * kSize + x) * 4 + 3] != 0;
            outside += painted && !jitteredBounds.Contains(static_cast<std::int32_t>(x),
                                                           static_cast<std::int32_t>(y))
                           ? 1
                           : 0;
        }
    }
    EXPECT_EQ(outside, 0);
}

void BrushColorApplicatorTest::ExpectMaskOver(GPUPixelFormat format, const std::vector<std::uint8_t>& pixels,
                                              const std::vector<DabPixel>& mask,
                                              const std::array<float, 3>& colour,
                                              const std::array<float, 3>& under, float a, float opacity) {
    const float tolerance = Tolerance(format);
    int mismatches = 0;
    for (std::size_t i = 0; i < mask.size(); ++i) {
        const float k = mask[i].a * opacity;
        const float outA = k + a * (1.0f - k);
        for (std::size_t c = 0; c < 4; ++c) {
            const float want = c == 3 ? outA : (colour[c] * k + under[c] * a * (1.0f - k)) / outA;
            const float got = Channel(format, pixels, i * 4 + c);
            if (std::abs(got - want) > tolerance && ++mismatches <= 3) {
                ADD_FAILURE() << "pixel " << i % kSize << ", " << i / kSize << " channel " << c << ": GPU "
                              << got << ", CPU " << want;
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
}

std::shared_ptr<PaintSpec> PlainRoundBrush() {
    auto spec = Preset(ToolType::Brush, u"Hard Detail Brush");
    spec->UpdateParams([&](PaintSpecParameters& params) {
        params.Mode = 0;
        params.StrokeOpacity = 0.75f;
    });
    spec->SetRed(0.1f);
    spec->SetGreen(0.6f);
    spec->SetBlue(0.3f);
    spec->UpdateParams([&](PaintSpecParameters& params) {
        params.DiamVariesWithPressure = false;
        params.FeatherVariesWithPressure = false;
        params.FlowVariesWithPressure = false;
        params.AccumVariesWithPressure = false;
    });
    spec->Shape()->UpdateParams([](BrushShapeParameters& shape) {
        shape.Diameter = 40.0f;
        shape.Feather = 0.6f;
        shape.Roundness = 1.0f;
        shape.TipOpacity = 0.8f;
        shape.Flow = 1.0f;
        shape.TipProfile = 2;
    });
    return spec;
}

// The block of the brush's one dab at (64, 64): radius 20, its soft edge
// reaching 0.6 × feather further.
DabConstants PlainRoundDab() {
    DabConstants b{};
    b.radius[0] = 20.0f;
    b.outerRadius[0] = 20.0f * (1.0f + 0.6f * 0.6f);
    b.roundness[0] = 1.0f;
    b.hardness[0] = b.hardnessTilt[0] = 0.4f;
    b.cosAngle[0] = 1.0f;
    b.tipOpacity[0] = b.tipOpacityTilt[0] = 0.8f;
    b.accumulation[0] = b.accumulationTilt[0] = 1.0f;
    b.penetration[0] = b.penetrationTilt[0] = 1.0f;
    b.center[0] = {64.5f, 64.5f, 0.0f, 0.0f};
    b.flips[0] = {1.0f, 1.0f, 0.0f, 0.0f};
    b.dabCount = 1;
    return b;
}

std::vector<float> ProfileE() {
    std::vector<float> profile;
    for (const std::uint8_t v : ProfileTableBytes('E')) {
        profile.push_back(static_cast<float>(v) / 255.0f);
    }
    return profile;
}

// One dab of a plain round brush over a half-transparent field against the CPU
// reference: the mask of the dab family, then the stroke composited over.
TEST_F(BrushColorApplicatorTest, OneDabMatchesTheCPUArithmetic) {
    auto spec = PlainRoundBrush();
    const float d = 13.0f / 16.0f;
    const float a = 8.0f / 16.0f;
    for (const GPUPixelFormat format : {GPUPixelFormat::RGBA8, GPUPixelFormat::RGBAHalf}) {
        SCOPED_TRACE(::testing::Message() << "format " << GPUPixelFormatCode(format));
        auto target = Field(format, TRGBColor(d, 0.25f, 0.5f), a, TRGBColor(d, 0.25f, 0.5f), a);
        const auto applicator = ForTarget(target, spec, ToolType::Brush);
        ASSERT_EQ(applicator->ShaderChoice().dab, DabShaderFamily::MaskAccumulate);
        const auto pixels = PaintOneDab(*applicator, *target, Sample(64.0, 64.0, 1.0f));
        const std::vector<float> profile = ProfileE();
        const std::vector<DabPixel> mask = MaskOf(PlainRoundDab(), {profile});
        ExpectMaskOver(format, pixels, mask, {0.1f, 0.6f, 0.3f}, {d, 0.25f, 0.5f}, a, 0.75f);
        const float tolerance = Tolerance(format);
        EXPECT_NEAR(Channel(format, pixels, (64 * kSize + 64) * 4 + 3), 0.8f * 0.75f + a * (1 - 0.8f * 0.75f),
                    tolerance);
    }
}

// A page selection of the field's size whose edge runs down across the dab at
// (64, 64), soft over 16 columns: nothing selected left of column 56, all of it
// from column 72. The CPU form is each column's selected share (byte / 255).
std::vector<float> SelectionAcrossTheDab(const std::shared_ptr<GPUResources>& hub, bool inverted,
                                         StrokeSelection& selection) {
    constexpr std::int32_t kSide = 128;
    auto image = std::make_unique<TGray8Image>(LongRect{0, 0, kSide, kSide});
    std::vector<float> share(kSide);
    for (std::int32_t x = 0; x < kSide; ++x) {
        const float t = std::clamp((static_cast<float>(x - 56) + 0.5f) / 16.0f, 0.0f, 1.0f);
        const auto byte = static_cast<std::uint8_t>(std::lround(t * 255.0f));
        share[static_cast<std::size_t>(x)] = static_cast<float>(byte) / 255.0f;
        for (std::int32_t y = 0; y < kSide; ++y) {
            image->Buffer().Data()[static_cast<std::size_t>(y) * image->Buffer().RowBytes() +
                                   static_cast<std::size_t>(x)] = byte;
        }
    }
    const auto mask = GPUCPUTexture2D::MakeOneChannel(std::move(image), nullptr);
    mask->AcquireGPUTexture(hub);
    selection.active = true;
    selection.inverted = inverted;
    selection.mask = mask->GetGPUTexture();
    EXPECT_TRUE(selection.mask);
    EXPECT_EQ(selection.mask->Format(), GPUPixelFormat::R8);
    return share;
}

// The page's selection limits the stroke: across its soft edge the plain round
// brush's one dab lays as much paint as the selection's share, by the CPU form
// of the dab and its composite; none where nothing is selected.
TEST_F(BrushColorApplicatorTest, TheSelectionKeepsTheStrokeInsideIt) {
    const float d = 13.0f / 16.0f;
    const float a = 8.0f / 16.0f;
    const std::vector<float> profile = ProfileE();
    BrushApplicatorOptions options;
    options.snapping = true;  // no speed dynamics, as the target form has
    for (const GPUPixelFormat format : {GPUPixelFormat::RGBA8, GPUPixelFormat::RGBAHalf}) {
        for (const bool inverted : {false, true}) {
            SCOPED_TRACE(::testing::Message()
                         << "format " << GPUPixelFormatCode(format) << (inverted ? ", inverted" : ""));
            StrokeSelection selection;
            const std::vector<float> share = SelectionAcrossTheDab(HubReference(), inverted, selection);
            auto target = Field(format, TRGBColor(d, 0.25f, 0.5f), a, TRGBColor(d, 0.25f, 0.5f), a);
            const auto applicator = BrushColorApplicator::MakeForPage(
                std::make_shared<FakeStrokePage>(target, selection), PlainRoundBrush(), HubReference(),
                Hub().Device().ImmediateContext(), JitterProvider::Make(), options, ToolType::Brush);
            ASSERT_TRUE(applicator->SelectionActive());
            const auto pixels = PaintOneDab(*applicator, *target, Sample(64.0, 64.0, 1.0f));
            std::vector<DabPixel> mask = MaskOf(PlainRoundDab(), {profile});
            int unselectedUnderTheDab = 0;
            for (std::size_t i = 0; i < mask.size(); ++i) {
                const float selected = inverted ? 1.0f - share[i % kSize] : share[i % kSize];
                unselectedUnderTheDab += mask[i].a > 0.25f && selected == 0.0f ? 1 : 0;
                mask[i].a *= selected;
            }
            ASSERT_GT(unselectedUnderTheDab, 100);  // the dab reaches well past the edge
            ExpectMaskOver(format, pixels, mask, {0.1f, 0.6f, 0.3f}, {d, 0.25f, 0.5f}, a, 0.75f);
        }
    }
}

// A brush whose dabs go straight into the layer takes the stroke buffer while a
// selection is active, so that the composite can weigh it: the layer becomes
// the unselected stroke's picture faded in by the selection's share (the
// cross-fade of docs/painting.md), the picture before it where none is selected.
TEST_F(BrushColorApplicatorTest, ABrushThatPaintsIntoTheLayerGoesThroughTheStrokeBufferInASelection) {
    auto spec = PlainRoundBrush();
    spec->UpdateParams([&](PaintSpecParameters& params) {
        params.ApplyModePerTip = true;
        params.StrokeOpacity = 1.0f;
    });
    BrushApplicatorOptions options;
    options.snapping = true;
    for (const GPUPixelFormat format : {GPUPixelFormat::RGBA8, GPUPixelFormat::RGBAHalf}) {
        SCOPED_TRACE(::testing::Message() << "format " << GPUPixelFormatCode(format));
        auto field = [&] {
            return Field(format, TRGBColor(0.2f, 0.4f, 0.9f), 1.0f, TRGBColor(0.9f, 0.8f, 0.1f), 0.5f);
        };
        auto make = [&](const std::shared_ptr<GPUTexture2D>& target, const StrokeSelection& selection) {
            return BrushColorApplicator::MakeForPage(std::make_shared<FakeStrokePage>(target, selection),
                                                     spec, HubReference(), Hub().Device().ImmediateContext(),
                                                     JitterProvider::Make(), options, ToolType::Pencil);
        };
        const auto before = Read(*field());
        auto unselectedTarget = field();
        const auto unselected = make(unselectedTarget, {});
        const auto painted = PaintOneDab(*unselected, *unselectedTarget, Sample(64.0, 64.0, 1.0f));
        ASSERT_TRUE(unselected->PaintsDirectly());

        StrokeSelection selection;
        const std::vector<float> share = SelectionAcrossTheDab(HubReference(), false, selection);
        auto target = field();
        const auto applicator = make(target, selection);
        const auto pixels = PaintOneDab(*applicator, *target, Sample(64.0, 64.0, 1.0f));
        EXPECT_FALSE(applicator->PaintsDirectly());
        ASSERT_EQ(applicator->ShaderChoice().composite, CompositeShaderFamily::CrossFade);

        const FadedIn faded = CompareFadedIn(format, before, painted, pixels,
                                             [&](std::size_t x, std::size_t) { return share[x]; });
        ASSERT_GT(faded.paintedWhereNone, 20);  // unselected, the dab paints left of the edge
        EXPECT_EQ(faded.mismatches, 0);
    }
}

// The page's mask shape limits a stroke to the side it keeps: the layer becomes
// the unmasked stroke's picture faded in by the shape's coverage, worked out here
// from the record (the circle's distance, a ramp across a band of feather + 1
// pixels centred on the edge, inside or its complement; with the symmetry
// followed, the union with the mirrored circle). A brush through the stroke
// buffer and a pencil that paints straight into the layer without a mask.
TEST_F(BrushColorApplicatorTest, TheMaskShapeKeepsTheStrokeOnItsSide) {
    struct Case {
        const char* label;
        ToolType tool;
        float feather;
        bool inside;
        bool mirrored;
    };
    const Case cases[] = {
        {"brush, inside, hard edge", ToolType::Brush, 0.0f, true, false},
        {"brush, outside, feather 15", ToolType::Brush, 15.0f, false, false},
        {"pencil, inside, feather 7", ToolType::Pencil, 7.0f, true, false},
        {"brush, inside, mirrored copy", ToolType::Brush, 3.0f, true, true},
        {"brush, outside, mirrored copy", ToolType::Brush, 3.0f, false, true},
    };
    auto pencil = PlainRoundBrush();
    pencil->UpdateParams([&](PaintSpecParameters& params) {
        params.ApplyModePerTip = true;
        params.StrokeOpacity = 1.0f;
    });
    const GPUPixelFormat format = GPUPixelFormat::RGBA8;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        BrushApplicatorOptions options;
        options.snapping = true;
        if (c.mirrored) {
            options.symmetry.enabled = 1;
            options.symmetry.kind = SymmetryParams::kHorizontal;
            options.symmetry.centerX = 64.0f;
            options.symmetry.centerY = 64.0f;
        }
        const auto spec = c.tool == ToolType::Pencil ? pencil : PlainRoundBrush();
        // The brush's composite is linear in its limit over an opaque backdrop, the
        // pencil's cross-fade over any.
        const float leftAlpha = c.tool == ToolType::Pencil ? 0.5f : 1.0f;
        auto field = [&] {
            return Field(format, TRGBColor(0.2f, 0.4f, 0.9f), 1.0f, TRGBColor(0.9f, 0.8f, 0.1f), leftAlpha);
        };
        auto paint = [&](const BrushApplicatorOptions& with) {
            auto target = field();
            const auto applicator = BrushColorApplicator::MakeForPage(
                std::make_shared<FakeStrokePage>(target), spec, HubReference(),
                Hub().Device().ImmediateContext(), JitterProvider::Make(), with, c.tool);
            PaintStroke(*applicator, Wave(8.0, 120.0, 64.0, 16));
            return std::make_pair(Read(*target), applicator);
        };
        const auto before = Read(*field());
        const auto [alone, unmasked] = paint(options);

        FrisketParams& mask = options.mask;
        mask.visible = true;
        mask.kind = FrisketParams::kCircle;
        mask.centreX = c.mirrored ? 36.0f : 64.0f;
        mask.centreY = 60.0f;
        mask.width = c.mirrored ? 20.0f : 30.0f;
        mask.feather = c.feather;
        mask.clipMode = c.inside ? 0 : 1;
        mask.applySymmetry = c.mirrored;
        const auto [pixels, masked] = paint(options);
        EXPECT_FALSE(masked->PaintsDirectly());
        EXPECT_NE(masked->ShaderChoice().compositeShader.find("WShape"), std::string_view::npos);

        const double cx = mask.centreX;
        const double cy = mask.centreY;
        const double radius = mask.width;
        const double band = static_cast<double>(mask.feather) + 1.0;
        const auto share = [&](std::size_t x, std::size_t y) {
            const double px = static_cast<double>(x) + 0.5;
            const double py = static_cast<double>(y) + 0.5;
            const auto distance = [&](double centre) { return radius - std::hypot(px - centre, py - cy); };
            double s = distance(cx);
            if (c.mirrored) {
                s = std::max(s, distance(128.0 - cx));
            }
            const double ramp = std::clamp(0.5 + s / band, 0.0, 1.0);
            return static_cast<float>(c.inside ? ramp : 1.0 - ramp);
        };
        const FadedIn faded = CompareFadedIn(format, before, alone, pixels, share);
        EXPECT_GT(faded.paintedWhereNone, 300);  // the stroke crosses the edge both ways
        EXPECT_EQ(faded.mismatches, 0);
    }
}

// One dab of an oval tip turned by the pen or the stroke as the preset asks,
// against the CPU form of the block those inputs should give. The pen leans
// to 45 degrees above the surface in every tilted case (full tilt effect with
// the preset's start angle of 80 and full-effect fraction of 0.5).
TEST_F(BrushColorApplicatorTest, TheDabTurnsAndGrowsWithThePenAsThePresetAsks) {
    struct Case {
        const char* name;
        ToolType tool;
        std::uint32_t caps;
        void (*set)(PaintSpec&);
        float angle;   // degrees
        float radius;  // before the soft edge
        float hardnessTilt;
        float shading;      // the tilt shading factor
        double endX, endY;  // the stroke's last sample (the first at 64, 64)
    };
    const Case cases[] = {
        {"shape's angle", ToolType::Brush, CapPressure | CapTilt | CapTwist, [](PaintSpec&) {}, 10.0f, 20.0f,
         0.4f, 0.0f, 64.0, 64.0},
        {"twist", ToolType::Brush, CapTwist,
         [](PaintSpec& p) {
             p.UpdateParams([&](PaintSpecParameters& params) { params.AngleVariesWithTwist = true; });
         },
         40.0f, 20.0f, 0.4f, 0.0f, 64.0, 64.0},
        {"twist the pen does not report", ToolType::Brush, 0,
         [](PaintSpec& p) {
             p.UpdateParams([&](PaintSpecParameters& params) { params.AngleVariesWithTwist = true; });
         },
         10.0f, 20.0f, 0.4f, 0.0f, 64.0, 64.0},
        {"barrel pressure", ToolType::Brush, CapBarrelPressure,
         [](PaintSpec& p) {
             p.UpdateParams(
                 [&](PaintSpecParameters& params) { params.AngleVariesWithBarrelPressure = true; });
         },
         100.0f, 20.0f, 0.4f, 0.0f, 64.0, 64.0},
        {"tilt, feather shaded across the tip", ToolType::Brush, CapTilt,
         [](PaintSpec& p) {
             p.UpdateParams([&](PaintSpecParameters& params) {
                 params.AngleVariesWithTilt = true;
                 params.FeatherVariesWithTilt = true;
             });
             p.Shape()->UpdateParams([](BrushShapeParameters& shape) { shape.FeatherVariesTo = 0.0f; });
         },
         10.0f + 36.869898f, 20.0f, 1.0f, 1.0f, 64.0, 64.0},
        {"tilt wins over twist", ToolType::Brush, CapTilt | CapTwist,
         [](PaintSpec& p) {
             p.UpdateParams([&](PaintSpecParameters& params) {
                 params.AngleVariesWithTilt = true;
                 params.AngleVariesWithTwist = true;
             });
         },
         10.0f + 36.869898f, 20.0f, 0.4f, 1.0f, 64.0, 64.0},
        {"tilted airbrush", ToolType::Airbrush, CapTilt, [](PaintSpec&) {}, 190.0f, 20.0f, 0.4f, 0.0f, 64.0,
         64.0},
        {"tilt enlarges the dab", ToolType::Brush, CapTilt,
         [](PaintSpec& p) {
             p.UpdateParams([&](PaintSpecParameters& params) {
                 params.DiamVariesWithTilt = true;
                 params.TiltShapeFactor = 1.5f;
             });
         },
         10.0f, 30.0f, 0.4f, 0.0f, 64.0, 64.0},
        {"stroke direction", ToolType::Brush, 0,
         [](PaintSpec& p) {
             p.UpdateParams([&](PaintSpecParameters& params) { params.AngleVariesWithDirection = true; });
         },
         55.0f, 20.0f, 0.4f, 0.0f, 64.3, 64.3},
    };
    const float d = 13.0f / 16.0f;
    const float a = 8.0f / 16.0f;
    for (const Case& c : cases) {
        for (const GPUPixelFormat format : {GPUPixelFormat::RGBA8, GPUPixelFormat::RGBAHalf}) {
            SCOPED_TRACE(::testing::Message() << c.name << ", format " << GPUPixelFormatCode(format));
            auto spec = PlainRoundBrush();
            spec->Shape()->UpdateParams([](BrushShapeParameters& shape) {
                shape.Roundness = 0.5f;
                shape.Angle = 10.0f;
            });
            c.set(*spec);
            auto target = Field(format, TRGBColor(d, 0.25f, 0.5f), a, TRGBColor(d, 0.25f, 0.5f), a);
            const auto applicator = ForTarget(target, spec, c.tool);
            ASSERT_EQ(applicator->ShaderChoice().dab, DabShaderFamily::MaskAccumulate);
            PointerSample first = Sample(64.0, 64.0, 1.0f);
            first.Data.Capabilities = c.caps;
            first.Data.TiltX = 0.3f;
            first.Data.TiltY = 0.4f;
            first.Data.Twist = 30.0f;
            first.Data.BarrelPressure = 0.25f;
            const auto pixels = PaintOneDab(*applicator, *target, first, DoublePoint{c.endX, c.endY});
            EXPECT_EQ(applicator->StrokeDabCount(), 1);

            DabConstants b = PlainRoundDab();
            b.radius[0] = c.radius;
            b.outerRadius[0] = c.radius * (1.0f + 0.6f * 0.6f);
            b.roundness[0] = 0.5f;
            const double turn = -static_cast<double>(c.angle) * 3.14159265358979 / 180.0;
            b.cosAngle[0] = static_cast<float>(std::cos(turn));
            b.sinAngle[0] = static_cast<float>(std::sin(turn));
            b.hardnessTilt[0] = c.hardnessTilt;
            b.tiltShading[0] = c.shading;
            const std::vector<float> profile = ProfileE();
            ExpectMaskOver(format, pixels, MaskOf(b, {profile}), {0.1f, 0.6f, 0.3f}, {d, 0.25f, 0.5f}, a,
                           0.75f);
        }
    }
}

class PaperAndTipStrokeTest : public BrushColorApplicatorTest {
  protected:
    void TearDown() override {
        PaperRegistry().ResetForTests();
        TipRegistry().ResetForTests();
        BrushColorApplicatorTest::TearDown();
    }

    // The chalk and the pencil over the paper of params, whose heights are
    // those of the built-in paper's registered image.
    void ExpectGrainOf(const PaperParams& params, const Uuid& builtIn);
    // The paper registered as the loaded papers' only one, and the paper
    // parameters that choose it unturned at scale 1.
    static PaperParams RegisterPaper(const GrayTexture& paper) {
        const PaperParams params = RegisterSmoothPaper(paper, 0x51);
        EXPECT_TRUE(PaperRegistry().Find(params.PaperId).Texture);
        return params;
    }
};

// A preset that applies its paper to the whole stroke (not per dab): the dabs
// lay their mask without the grain and the composite limits the stroke by it,
// with the preset's penetration, as the CPU form does.
TEST_F(PaperAndTipStrokeTest, APaperAppliedToTheStrokeLimitsTheComposite) {
    const GrayTexture paper = MakeGray(16, 12, false);
    ASSERT_TRUE(paper.texture);
    const PaperParams params = RegisterPaper(paper);
    const float d = 13.0f / 16.0f;
    const float a = 8.0f / 16.0f;
    for (const GPUPixelFormat format : {GPUPixelFormat::RGBA8, GPUPixelFormat::RGBAHalf}) {
        SCOPED_TRACE(::testing::Message() << "format " << GPUPixelFormatCode(format));
        auto spec = PlainRoundBrush();
        spec->UpdateParams([&](PaintSpecParameters& values) {
            values.ApplyPaperTexture = true;
            values.PaperEnabled = false;
            values.Penetration = 0.4f;
            values.PenetrationVariesWithPressure = false;
        });
        auto target = Field(format, TRGBColor(d, 0.25f, 0.5f), a, TRGBColor(d, 0.25f, 0.5f), a);
        const auto applicator = BrushColorApplicator::MakeForTarget(
            target, spec, HubReference(), Hub().Device().ImmediateContext(), JitterProvider::Make(),
            ToolType::Brush, false, false, {}, PaperTexture::CreateWithParams(params));
        ASSERT_FALSE(applicator->PaintsOnPaper());
        ASSERT_TRUE(applicator->PaperAtComposite());
        const auto pixels = PaintOneDab(*applicator, *target, Sample(64.0, 64.0, 1.0f));
        const std::vector<float> profile = ProfileE();
        std::vector<DabPixel> mask = MaskOf(PlainRoundDab(), {profile});
        // The composite's weight is linear in the mask: fold the grain into it.
        bool grainShows = false;
        for (std::size_t i = 0; i < mask.size(); ++i) {
            const float x = static_cast<float>(i % kSize) + 0.5f;
            const float y = static_cast<float>(i / kSize) + 0.5f;
            const float depth =
                PaperDepthAt(paper.values, {1.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f, 0.0f}, 0.4f, x, y);
            grainShows = grainShows || (mask[i].a > 0.5f && depth < 0.5f);
            mask[i].a *= depth;
        }
        ASSERT_TRUE(grainShows);  // the grain takes paint away somewhere under the dab
        ExpectMaskOver(format, pixels, mask, {0.1f, 0.6f, 0.3f}, {d, 0.25f, 0.5f}, a, 0.75f);
    }
}

// A dab on a paper (penetration below 1, so the grain shows), a dab of an image
// tip, and the tip flipped by the random flip, against the CPU form.
TEST_F(PaperAndTipStrokeTest, PaperAndImageTipDabsMatchTheCPUArithmetic) {
    Uuid tipId = kNilUuid;
    tipId.data[0] = 0x52;
    const GrayTexture paper = MakeGray(16, 12, false);
    const GrayTexture tip = MakeGray(20, 20, true);
    ASSERT_TRUE(paper.texture && tip.texture);
    const PaperParams params = RegisterPaper(paper);
    ASSERT_TRUE(TipRegistry().Insert(tipId, RegisteredTexture::Of(tip.texture)));
    TipRegistry().SetLoaded();

    struct Case {
        const char* name;
        bool paper;
        bool tipImage;
        bool flip;
    };
    const Case cases[] = {
        {"paper", true, false, false},
        {"image tip on paper", true, true, false},
        {"flipped image tip", false, true, true},
    };
    const float d = 13.0f / 16.0f;
    const float a = 8.0f / 16.0f;
    for (const Case& c : cases) {
        for (const GPUPixelFormat format : {GPUPixelFormat::RGBA8, GPUPixelFormat::RGBAHalf}) {
            SCOPED_TRACE(::testing::Message() << c.name << ", format " << GPUPixelFormatCode(format));
            auto spec = PlainRoundBrush();
            spec->UpdateParams([&](PaintSpecParameters& values) {
                values.ApplyPaperTexture = c.paper;
                values.Penetration = 0.4f;
                values.PenetrationVariesWithPressure = false;
                values.RandomFlipHorizontal = c.flip;
            });
            if (c.tipImage) {
                spec->Shape()->SetTipId(tipId);
            }
            // The preview draws one number for the stroke, then one per flip:
            // start the generator where the flip's number lies above one half.
            auto jitter = JitterProvider::Make();
            if (c.flip) {
                auto peek = JitterProvider::Make();
                peek->NextUnit();
                while (peek->NextUnit() <= 0.5) {
                    jitter->NextUnit();
                }
            }
            auto target = Field(format, TRGBColor(d, 0.25f, 0.5f), a, TRGBColor(d, 0.25f, 0.5f), a);
            const auto applicator = BrushColorApplicator::MakeForTarget(
                target, spec, HubReference(), Hub().Device().ImmediateContext(), jitter, ToolType::Brush,
                false, false, {}, PaperTexture::CreateWithParams(params));
            ASSERT_EQ(applicator->PaintsOnPaper(), c.paper);
            ASSERT_EQ(applicator->UsesTipImage(), c.tipImage);
            const auto pixels = PaintOneDab(*applicator, *target, Sample(64.0, 64.0, 1.0f));

            DabConstants b = PlainRoundDab();
            b.penetration[0] = b.penetrationTilt[0] = 0.4f;
            b.paperMatrix[0] = {1.0f, 0.0f, -0.0f, 1.0f};
            b.paper[0] = {0.0f, 0.0f, 1.0f, 0.0f};
            b.tip = {20.0f, 20.0f, 1.0f, 1.0f};
            if (c.tipImage) {
                b.outerRadius[0] = b.radius[0];  // an image tip has no soft edge beyond its radius
            }
            if (c.flip) {
                b.flips[0] = {-1.0f, 1.0f, 1.0f, 0.0f};
            }
            const std::vector<float> profile = ProfileE();
            DabTextures textures{profile, c.tipImage ? &tip.values : nullptr,
                                 c.paper ? &paper.values : nullptr};
            ExpectMaskOver(format, pixels, MaskOf(b, textures), {0.1f, 0.6f, 0.3f}, {d, 0.25f, 0.5f}, a,
                           0.75f);
        }
    }
}

// The pencil on a grained paper, one stroke of the same samples three ways:
// as the canvas paints it (the page form over a layer), as the stroke preview
// paints it (the target form), and the canvas form with the paper switched
// off. The grain shows on the canvas (the stroke differs from the plain one)
// and the preview shows what the canvas shows.
TEST_F(PaperAndTipStrokeTest, ThePencilShowsThePaperOnTheCanvasAsInThePreview) {
    const GrayTexture paper = MakeGray(16, 12, false);
    ASSERT_TRUE(paper.texture);
    const PaperParams params = RegisterPaper(paper);
    std::vector<PointerSample> samples;
    for (int i = 0; i <= 40; ++i) {
        samples.push_back(Sample(20.0 + 2.2 * i, 60.0 + 0.1 * i, 1.0f));
    }
    const auto pencil = [](bool onPaper) {
        std::shared_ptr<PaintSpec> spec = Preset(ToolType::Pencil, u"Hard Pencil");
        spec->UpdateParams([&](PaintSpecParameters& values) { values.ApplyPaperTexture = onPaper; });
        // Black, the program's first colour.
        spec->SetRed(0.0f);
        spec->SetGreen(0.0f);
        spec->SetBlue(0.0f);
        return spec;
    };
    const auto onCanvas = [&](bool onPaper) {
        auto layer = Clear(GPUPixelFormat::RGBA8);
        BrushApplicatorOptions options;
        options.paper = PaperTexture::CreateWithParams(params);
        const auto applicator = BrushColorApplicator::MakeForPage(
            std::make_shared<FakeStrokePage>(layer), pencil(onPaper), HubReference(),
            Hub().Device().ImmediateContext(), JitterProvider::Make(), options, ToolType::Pencil);
        EXPECT_NE(applicator, nullptr);
        if (applicator) {
            PaintStroke(*applicator, samples);
        }
        return Read(*layer);
    };
    // The preview paints on its opaque ground (the canvas form on a clear layer).
    const auto inPreview = [&](bool onGround) {
        auto target = onGround ? Field(GPUPixelFormat::RGBA8, TRGBColor(1.0f, 1.0f, 1.0f), 1.0f,
                                       TRGBColor(1.0f, 1.0f, 1.0f), 1.0f)
                               : Clear(GPUPixelFormat::RGBA8);
        const auto applicator = BrushColorApplicator::MakeForTarget(
            target, pencil(true), HubReference(), Hub().Device().ImmediateContext(), JitterProvider::Make(),
            ToolType::Pencil, false, false, {}, PaperTexture::CreateWithParams(params));
        EXPECT_NE(applicator, nullptr);
        if (applicator) {
            applicator->RenderWholeStroke(samples);
        }
        return Read(*target);
    };
    const std::vector<std::uint8_t> canvas = onCanvas(true);
    const std::vector<std::uint8_t> plain = onCanvas(false);
    const std::vector<std::uint8_t> preview = inPreview(false);
    const std::vector<std::uint8_t> ground = inPreview(true);
    ASSERT_EQ(canvas.size(), plain.size());
    ASSERT_EQ(canvas.size(), preview.size());
    ASSERT_EQ(canvas.size(), ground.size());
    // The coverage (alpha) the stroke leaves, pixel by pixel.
    int painted = 0;
    int grained = 0;
    int unlike = 0;
    // Where the canvas stroke covers most of its pixel, the colour it laid
    // against the colour the preview shows on its ground: the same pigment
    // (a clear layer once thinned what the dabs laid, so the canvas showed a
    // faint grey line where the preview showed a dark one).
    int covered = 0;
    int paler = 0;
    for (std::size_t i = 3; i < canvas.size(); i += 4) {
        painted += plain[i] > 8 ? 1 : 0;
        grained += std::abs(int{canvas[i]} - int{plain[i]}) > 8 ? 1 : 0;
        unlike += std::abs(int{canvas[i]} - int{preview[i]}) > 3 ? 1 : 0;
        if (canvas[i] > 128) {
            ++covered;
            paler += canvas[i - 3] > ground[i - 3] + 8 ? 1 : 0;
        }
    }
    ASSERT_GT(painted, 200) << "the plain pencil painted next to nothing";
    EXPECT_GT(grained, painted / 10) << "the canvas pencil ignores the paper: " << grained << " of "
                                     << painted << " painted pixels differ from the plain stroke";
    EXPECT_LE(unlike, painted / 100) << unlike << " pixels of the preview differ from the canvas";
    ASSERT_GT(covered, 50) << "the pencil covers next to nothing at full pressure";
    EXPECT_LE(paler, covered / 20) << paler << " of " << covered
                                   << " covered pixels are paler on the canvas than in the preview";
}

// Built-in papers read from the package as the program reads them, under the
// chalk and the pencil as the canvas paints them: the default paper (number
// 2), and a record with no paper of its own (a page's canvas paper; nil
// paints with number 15, as the paper lists show it). The grain takes paint
// away where the paper is low (the stroke differs from the same stroke
// without paper), over heights the CPU form of the grain depth finds varying
// under the stroke.
TEST_F(PaperAndTipStrokeTest, ThePackagesPapersShowTheirGrainInChalkAndPencilStrokes) {
    struct PaperCase {
        const char* what;
        const char* file;
        int number;
        bool nil;
    };
    for (const PaperCase& paperCase : {PaperCase{"the default paper", "paper02", 2, false},
                                       PaperCase{"no paper of its own", "paper15", 15, true}}) {
        SCOPED_TRACE(paperCase.what);
        PaperRegistry().ResetForTests();
        const std::filesystem::path file =
            platform::PackageFile(std::string(TextureFiles::kBuiltInPaperFolder) + "/" + paperCase.file);
        ASSERT_TRUE(TextureFiles::ReadTextureFile(TextureKind::Paper, file, true)) << file;
        PaperRegistry().SetLoaded();
        Uuid builtIn;
        PaperTexture::GetBuiltInPaperId(paperCase.number, builtIn);
        PaperParams params;
        PaperParams::InitDefault(params);
        params.PaperId = paperCase.nil ? kNilUuid : builtIn;
        ExpectGrainOf(params, builtIn);
    }
}

void PaperAndTipStrokeTest::ExpectGrainOf(const PaperParams& params, const Uuid& builtIn) {
    const std::shared_ptr<GPUCPUTexture2D> image = PaperRegistry().FindTexture(builtIn);
    ASSERT_TRUE(image && image->GetImage() != nullptr) << "the package's file is not that built-in paper";
    const TContiguousImage& gray = *image->GetImage();
    DabImage heights;
    heights.width = static_cast<std::int32_t>(gray.Bounds().right - gray.Bounds().left);
    heights.height = static_cast<std::int32_t>(gray.Bounds().bottom - gray.Bounds().top);
    for (std::int32_t y = 0; y < heights.height; ++y) {
        const std::uint8_t* row = gray.Buffer().Data() + static_cast<std::size_t>(y) * gray.RowBytes();
        for (std::int32_t x = 0; x < heights.width; ++x) {
            heights.values.push_back(static_cast<float>(row[x]) / 255.0f);
        }
    }

    std::vector<PointerSample> samples;
    for (int i = 0; i <= 40; ++i) {
        samples.push_back(Sample(20.0 + 2.2 * i, 64.0 + 0.1 * i, 1.0f));
    }
    struct Case {
        ToolType family;
        const char16_t* name;
    };
    for (const Case c :
         {Case{ToolType::Chalk, u"Blackboard Chalk"}, Case{ToolType::Pencil, u"Hard Pencil"}}) {
        SCOPED_TRACE(::testing::Message() << "tool " << static_cast<int>(c.family));
        const auto paint = [&](bool onPaper) {
            std::shared_ptr<PaintSpec> spec = Preset(c.family, c.name);
            spec->UpdateParams([&](PaintSpecParameters& values) { values.ApplyPaperTexture = onPaper; });
            spec->SetRed(0.0f);
            spec->SetGreen(0.0f);
            spec->SetBlue(0.0f);
            auto layer = Clear(GPUPixelFormat::RGBA8);
            BrushApplicatorOptions options;
            options.paper = PaperTexture::CreateWithParams(params);
            const auto applicator = BrushColorApplicator::MakeForPage(
                std::make_shared<FakeStrokePage>(layer), spec, HubReference(),
                Hub().Device().ImmediateContext(), JitterProvider::Make(), options, c.family);
            EXPECT_NE(applicator, nullptr);
            if (applicator) {
                PaintStroke(*applicator, samples);
            }
            return Read(*layer);
        };
        const std::vector<std::uint8_t> grained = paint(true);
        const std::vector<std::uint8_t> plain = paint(false);
        ASSERT_EQ(grained.size(), plain.size());
        int painted = 0;
        int differ = 0;
        float lowest = 1.0f;
        float highest = 0.0f;
        for (std::size_t i = 3; i < grained.size(); i += 4) {
            if (plain[i] > 8) {
                ++painted;
                differ += std::abs(int{grained[i]} - int{plain[i]}) > 8 ? 1 : 0;
                const std::size_t pixel = i / 4;
                const float x = static_cast<float>(pixel % kSize) + 0.5f;
                const float y = static_cast<float>(pixel / kSize) + 0.5f;
                const float depth = PaperDepthAt(heights, {1.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f, 0.0f},
                                                 Preset(c.family, c.name)->Params().Penetration, x, y);
                lowest = std::min(lowest, depth);
                highest = std::max(highest, depth);
            }
        }
        ASSERT_GT(painted, 200) << "the plain stroke painted next to nothing";
        EXPECT_LT(lowest, highest) << "the CPU form finds no grain under the stroke: depths " << lowest;
        EXPECT_GT(differ, painted / 10) << "the package's paper shows no grain: " << differ << " of "
                                        << painted << " painted pixels differ from the stroke without paper";
    }
}

}  // namespace
}  // namespace tamborelle::test

namespace tamborelle::test {
namespace {

// A viewer with a real palette; its symmetry listeners in a list.
class FakeApplicatorViewer final : public ApplicatorViewerLink {
  public:
    std::shared_ptr<ColorPalette> Palette() const override { return palette; }
    void AddSymmetryParamsParticipant(
        const std::shared_ptr<SymmetryTransformChangeNotificationParticipant>& participant) override {
        symmetry.push_back(participant);
    }
    void RemoveSymmetryParamsParticipant(
        const SymmetryTransformChangeNotificationParticipant* participant) override {
        std::erase_if(symmetry, [&](const auto& p) { return p.get() == participant; });
    }
    bool MainCanvasViewMirrored() const override { return false; }

    // Every well's listeners hold the participant, or none does.
    bool WellsHold(const ColorChangeNotificationParticipant* participant) const {
        int held = 0;
        for (std::size_t i = 0; i < palette->GetWellCount(); ++i) {
            held += palette->GetWell(i)->HasColorParticipant(participant) ? 1 : 0;
        }
        EXPECT_TRUE(held == 0 || held == static_cast<int>(palette->GetWellCount()));
        return held > 0;
    }
    // The page's symmetry changes as the viewer's page modes announce it.
    void ChangeSymmetry(const SymmetryParams& params) const {
        for (const auto& p : symmetry) {
            p->SymmetryTransformChanged(nullptr, params, 0);
        }
    }

    std::shared_ptr<ColorPalette> palette = ColorPalette::Create();
    std::vector<std::shared_ptr<SymmetryTransformChangeNotificationParticipant>> symmetry;
};

// A pencil of the plain round tip painting straight into the layer, its dabs
// 80 pixels apart: a stroke from x = 24 to 106 lays one at 24 and one at 104.
class StrokeNotifierTest : public BrushColorApplicatorTest {
  protected:
    static constexpr float kFirstX = 24.0f;
    static constexpr float kSecondX = 104.0f;

    static std::shared_ptr<PaintSpec> TwoDabPencil() {
        auto spec = PlainRoundBrush();
        spec->UpdateParams([&](PaintSpecParameters& params) {
            params.ApplyModePerTip = true;
            params.StrokeOpacity = 1.0f;
        });
        spec->Shape()->UpdateParams([](BrushShapeParameters& shape) { shape.Spacing = 2.0f; });
        return spec;
    }
    std::shared_ptr<BrushColorApplicator> Make(const std::shared_ptr<GPUTexture2D>& target,
                                               const std::shared_ptr<PaintSpec>& spec, bool erase = false,
                                               const SymmetryParams& symmetry = {}) {
        BrushApplicatorOptions options;
        options.viewer = viewer_;
        options.snapping = true;
        options.erase = erase;
        options.symmetry = symmetry;
        return BrushColorApplicator::MakeForPage(
            std::make_shared<FakeStrokePage>(target), spec, HubReference(), Hub().Device().ImmediateContext(),
            JitterProvider::Make(), options, erase ? ToolType::Eraser : ToolType::Pencil);
    }
    // The two-dab stroke at height y with `between` run after its first dab.
    static void PaintTwoDabs(BrushColorApplicator& applicator, float y,
                             const std::function<void()>& between) {
        ASSERT_TRUE(applicator.BeginStroke(Sample(kFirstX, y, 1.0f)));
        between();
        ASSERT_TRUE(applicator.EndStroke(Sample(kSecondX + 2.0f, y, 1.0f)));
    }
    // The plain round dab at (x, 64) in the colour, laid by the CPU form.
    static void LaySolidDab(std::vector<DabPixel>& pixels, float x, const std::array<float, 3>& colour) {
        DabConstants b = PlainRoundDab();
        b.center[0] = {x + 0.5f, 64.5f, 0.0f, 0.0f};
        b.color[0] = {colour[0], colour[1], colour[2], 1.0f};
        const std::vector<float> profile = ProfileE();
        LayDabBatch(b, DabOperation::SolidColor, profile, pixels, kSize, kSize);
    }

    std::shared_ptr<FakeApplicatorViewer> viewer_ = std::make_shared<FakeApplicatorViewer>();
};

// A well's change in mid-stroke recolours the dabs laid after it, by the CPU
// form of the two dabs; a change sent by no one or by the notifier itself
// changes nothing; the stroke's end takes the notifier off every well.
TEST_F(StrokeNotifierTest, AWellsChangeRecoloursTheDabsThatFollowIt) {
    const THSLColor wellColor(0.6f, 0.8f, 0.4f);
    const TRGBColor changed = ConvertHSLToRGB(wellColor.hue, wellColor.saturation, wellColor.lightness);
    const std::array<float, 3> own{0.1f, 0.6f, 0.3f};
    const std::array<float, 3> fresh{changed.red, changed.green, changed.blue};
    struct Case {
        const char* name;
        int sender;  // 0 none, 1 another participant, 2 the notifier itself
        bool recolours;
    };
    const Case cases[] = {{"another sender", 1, true}, {"no sender", 0, false}, {"its own echo", 2, false}};
    const std::shared_ptr<ColorChangeNotificationParticipant> other =
        std::make_shared<CPNotifier>(std::weak_ptr<ColorPalette>{});
    for (const Case& c : cases) {
        for (const GPUPixelFormat format : {GPUPixelFormat::RGBA8, GPUPixelFormat::RGBAHalf}) {
            SCOPED_TRACE(::testing::Message() << c.name << ", format " << GPUPixelFormatCode(format));
            const std::shared_ptr<ColorWell> well = viewer_->palette->GetWell(3);
            auto target = Clear(format);
            const auto applicator = Make(target, TwoDabPencil());
            ASSERT_TRUE(applicator->ColorNotifier());
            ASSERT_FALSE(applicator->SymmetryNotifier());  // no symmetric copies
            PaintTwoDabs(*applicator, 64.0f, [&] {
                EXPECT_TRUE(viewer_->WellsHold(applicator->ColorNotifier().get()));
                well->SetColor(wellColor);
                ColorChangeNotificationParticipant* sender = c.sender == 0 ? nullptr
                                                             : c.sender == 1
                                                                 ? other.get()
                                                                 : applicator->ColorNotifier().get();
                well->NotifyColorChanged(sender, 0);
            });
            ASSERT_TRUE(applicator->PaintsDirectly());
            ASSERT_EQ(applicator->StrokeDabCount(), 2);
            EXPECT_FALSE(viewer_->WellsHold(applicator->ColorNotifier().get()));

            std::vector<DabPixel> want(kSize * kSize, DabPixel{1.0f, 1.0f, 1.0f, 0.0f});
            LaySolidDab(want, kFirstX, own);
            LaySolidDab(want, kSecondX, c.recolours ? fresh : own);
            const auto pixels = Read(*target);
            const float tolerance = Tolerance(format);
            int mismatches = 0;
            for (std::size_t i = 0; i < want.size(); ++i) {
                const std::array<float, 4> w{want[i].r, want[i].g, want[i].b, want[i].a};
                for (std::size_t ch = 0; ch < 4; ++ch) {
                    if (ch < 3 && w[3] == 0.0f) {
                        continue;  // no colour where nothing lies
                    }
                    const float got = Channel(format, pixels, i * 4 + ch);
                    if (std::abs(got - w[ch]) > tolerance && ++mismatches <= 3) {
                        ADD_FAILURE() << "pixel " << i % kSize << ", " << i / kSize << " channel " << ch
                                      << ": GPU " << got << ", CPU " << w[ch];
                    }
                }
            }
            EXPECT_EQ(mismatches, 0);
        }
    }
}

// The eraser keeps erasing with white whatever the wells say; after the
// stroke's end, or once the applicator is gone, a change reaches nothing, and
// a notifier kept past its applicator does nothing with one.
TEST_F(StrokeNotifierTest, AnEraserAndAnEndedOrDestroyedStrokeIgnoreTheWells) {
    const std::shared_ptr<ColorChangeNotificationParticipant> other =
        std::make_shared<CPNotifier>(std::weak_ptr<ColorPalette>{});
    const std::shared_ptr<ColorWell> well = viewer_->palette->GetWell(0);
    auto change = [&](float hue) {
        well->SetColor(THSLColor(hue, 1.0f, 0.5f));
        well->NotifyColorChanged(other.get(), 0);
    };
    const std::array<float, 4> white{1.0f, 1.0f, 1.0f, 1.0f};

    auto eraser = Make(Clear(GPUPixelFormat::RGBA8), TwoDabPencil(), true);
    PaintTwoDabs(*eraser, 64.0f, [&] {
        ASSERT_TRUE(viewer_->WellsHold(eraser->ColorNotifier().get()));
        change(0.3f);
        EXPECT_EQ(eraser->StrokeColor(), white);
    });

    auto pencil = Make(Clear(GPUPixelFormat::RGBA8), TwoDabPencil());
    PaintTwoDabs(*pencil, 64.0f, [] {});
    const std::array<float, 4> painted = pencil->StrokeColor();
    change(0.7f);
    EXPECT_EQ(pencil->StrokeColor(), painted);

    // Let go of in mid-stroke: the destructor takes the notifier off the wells.
    ASSERT_TRUE(pencil->BeginStroke(Sample(kFirstX, 64.0f, 1.0f)));
    const std::shared_ptr<BrushColorApplicatorNotifier> notifier = pencil->ColorNotifier();
    ASSERT_TRUE(viewer_->WellsHold(notifier.get()));
    pencil.reset();
    EXPECT_FALSE(viewer_->WellsHold(notifier.get()));
    change(0.1f);
    notifier->ColorChanged(other.get(), well, 0);
}

// In a mode that lays optical densities the well's colour is converted as a
// colour the stroke began with is: the dab after the change equals the dab of
// a stroke begun in that colour.
TEST_F(StrokeNotifierTest, ADensityModeTakesTheWellsColourAsAStrokeBegunInIt) {
    const THSLColor wellColor(0.1f, 0.7f, 0.45f);
    const TRGBColor rgb = ConvertHSLToRGB(wellColor.hue, wellColor.saturation, wellColor.lightness);
    const std::shared_ptr<ColorChangeNotificationParticipant> other =
        std::make_shared<CPNotifier>(std::weak_ptr<ColorPalette>{});
    auto stroke = [&](bool change, const TRGBColor* begunIn) {
        auto spec = TwoDabPencil();
        spec->UpdateParams([&](PaintSpecParameters& params) { params.Mode = 25; });
        if (begunIn) {
            spec->SetRed(begunIn->red);
            spec->SetGreen(begunIn->green);
            spec->SetBlue(begunIn->blue);
        }
        auto target = Clear(GPUPixelFormat::RGBA8);
        const auto applicator = Make(target, spec);
        PaintTwoDabs(*applicator, 64.0f, [&] {
            if (change) {
                viewer_->palette->GetWell(0)->SetColor(wellColor);
                viewer_->palette->GetWell(0)->NotifyColorChanged(other.get(), 0);
            }
        });
        EXPECT_TRUE(applicator->ShaderChoice().colorToDensity);
        return Read(*target);
    };
    const auto changed = stroke(true, nullptr);
    const auto begun = stroke(false, &rgb);
    const auto unchanged = stroke(false, nullptr);
    auto rightDifferences = [](const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
        int count = 0;
        for (std::size_t i = 0; i < a.size(); ++i) {
            count += (i / 4) % kSize >= 64 && std::abs(int{a[i]} - int{b[i]}) > 2 ? 1 : 0;
        }
        return count;
    };
    EXPECT_EQ(rightDifferences(changed, begun), 0);
    EXPECT_GT(rightDifferences(changed, unchanged), 100);
}

// A change of the page's symmetry in mid-stroke moves the mirrored copies of
// the dabs that follow it: the second dab and its copy lie where a stroke
// mirrored by the new symmetry from its start lays them, the first pair where
// the old symmetry laid it.
TEST_F(StrokeNotifierTest, ASymmetryChangeMovesTheCopiesOfTheDabsThatFollowIt) {
    SymmetryParams before;
    before.enabled = 1;
    before.kind = 1;  // the second mirror: top and bottom
    before.centerX = 64.0f;
    before.centerY = 64.0f;
    SymmetryParams after = before;
    after.angle = 10.0f;
    after.centerX = 60.0f;
    after.centerY = 56.0f;
    auto stroke = [&](const SymmetryParams& from, const SymmetryParams* change) {
        auto target = Clear(GPUPixelFormat::RGBA8);
        const auto applicator = Make(target, TwoDabPencil(), false, from);
        EXPECT_TRUE(applicator->SymmetryNotifier());
        PaintTwoDabs(*applicator, 24.0f, [&] {
            EXPECT_EQ(viewer_->symmetry.size(), 1u);
            if (change) {
                viewer_->ChangeSymmetry(*change);
            }
        });
        EXPECT_TRUE(viewer_->symmetry.empty());
        EXPECT_EQ(applicator->StrokeDabCount(), 4);
        return Read(*target);
    };
    const auto changed = stroke(before, &after);
    const auto old = stroke(before, nullptr);
    const auto fresh = stroke(after, nullptr);
    // The first pair lies left of x = 52, the second right of x = 63.
    auto differences = [](const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b, bool left) {
        int count = 0;
        for (std::size_t i = 0; i < a.size(); ++i) {
            const std::size_t x = (i / 4) % kSize;
            if ((left ? x < 57 : x >= 57) && std::abs(int{a[i]} - int{b[i]}) > 2) {
                ++count;
            }
        }
        return count;
    };
    EXPECT_EQ(differences(changed, old, true), 0);
    EXPECT_EQ(differences(changed, fresh, false), 0);
    EXPECT_GT(differences(changed, old, false), 100);  // the second copy moved
}

}  // namespace
}  // namespace tamborelle::test
