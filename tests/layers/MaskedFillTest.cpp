// The layer fill limited by the selection and the mask shape, on headless GL:
// every path (paint on the pixels' own alpha, colour over, erase) with the mask
// shape, a selection (plain and inverted) or neither, against a CPU reference
// within one 8-bit step; and the cases where the fill falls back or does nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "gpu/GPUContext.h"
#include "gpu/GPUTexture2D.h"
#include "gpu/TextureTestHub.h"
#include "layers/FrisketParams.h"
#include "layers/SelectionMask.h"
#include "layers/SelectionMaskRecord.h"
#include "layers/VirtualCPUGPUImage.h"
#include "platform/storage/StorageFolders.h"

namespace tamborelle::test {
namespace {

namespace fs = std::filesystem;

constexpr int kW = 40;
constexpr int kH = 24;
const TRGBColor kColor(0.8f, 0.4f, 0.2f);

// Limit names what confines a fill. ShapeAndSelection pairs the shape with the inverted selection,
// not the plain one.
enum class Limit { None, Selection, Inverted, Shape, ShapeAndSelection };

// Straight RGBA bytes with transparent, half and opaque pixels.
std::array<std::uint8_t, 4> Pattern(int x, int y, bool opaque) {
    // Alpha cycles along each row and column: pixel (0, 0) is transparent, (1, 0) is 128 and (2,
    // 0) is opaque, so each limit region meets all three.
    const int a = opaque ? 255 : (x + y) % 3 == 0 ? 0 : (x + y) % 3 == 1 ? 128 : 255;
    // The colour ramps stay within a byte for this image size: red ends at 20 + 5 * 39 = 215,
    // green at 30 + 8 * 23 = 214 and blue at 200 - 3 * 39 = 83. A larger image could overflow
    // them.
    return {static_cast<std::uint8_t>(20 + 5 * x), static_cast<std::uint8_t>(30 + 8 * y),
            static_cast<std::uint8_t>(200 - 3 * x), static_cast<std::uint8_t>(a)};
}

// Selection coverage: none on the left, full on the right, half in the middle band.
std::uint8_t MaskByte(int x, int) {
    // Columns 0 to 13 are unselected, 14 to 17 are half selected and 18 onwards fully selected.
    // Tests that probe single pixels rely on these limits.
    return static_cast<std::uint8_t>(x < 14 ? 0 : x < 18 ? 128 : 255);
}

// Width and height act as half extents measured from the centre, so the rectangle spans 20 - 8 =
// 12 to 20 + 8 = 28 across. Its edges fall between pixels, which leaves no partly covered ones.
FrisketParams Rectangle() {
    FrisketParams shape;
    shape.kind = FrisketParams::kRectangle;
    shape.centreX = 20.0f;
    shape.centreY = 12.0f;
    shape.width = 8.0f;   // pixels 12..27
    shape.height = 5.0f;  // rows 7..16
    shape.visible = true;
    return shape;
}

double ShapeCoverage(const FrisketParams& s, int x, int y) {
    // Distances run from the pixel centre to the shape centre, and coverage falls from 1 to 0 over
    // one pixel around the edge. Column 12 has distance 7.5, so 8 - 7.5 + 0.5 = 1; column 11 has
    // 8.5, which gives 0. The angle is not considered, so this holds for unrotated rectangles.
    const double qx = std::abs(x + 0.5 - double(s.centreX));
    const double qy = std::abs(y + 0.5 - double(s.centreY));
    return std::clamp(double(s.width) - qx + 0.5, 0.0, 1.0) *
           std::clamp(double(s.height) - qy + 0.5, 0.0, 1.0);
}

class MaskedFillTest : public TextureHubTest {
  protected:
    void SetUp() override {
        TextureHubTest::SetUp();
        folder_ = platform::TemporaryFolder() /
                  ("fill-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::create_directories(folder_);
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
        TextureHubTest::TearDown();
    }
    std::shared_ptr<GPUContext> Ctx() { return Hub().Device().ImmediateContext(); }

    // An image whose CPU copy holds the pattern; on the GPU (as master) when asked.
    std::shared_ptr<VirtualCPUGPUImage> Layer(bool onGPU, bool opaque) {
        auto image =
            VirtualCPUGPUImage::Create(kW, kH, true, false, false, GPUPixelFormat::RGBA8, RGBColorSpace(),
                                       TARGBColor(0, 0, 0, 0), folder_, u"3_1.raw", HubReference());
        // The CPU copy is requested before CPUImage() is dereferenced in the loop below.
        image->AdviseWillReadOnCPUAsync(Ctx());
        for (int y = 0; y < kH; ++y) {
            for (int x = 0; x < kW; ++x) {
                // The temporary array from Pattern lives until the end of the full expression, so
                // its data pointer is still valid during the copy.
                std::memcpy(image->CPUImage()->MutablePixelAddress(x, y), Pattern(x, y, opaque).data(), 4);
            }
        }
        image->DidWriteOnCPU(false);
        // The flag is set to agree with the bytes just written, whose alpha is 255 everywhere when
        // opaque is true.
        image->SetIsOpaque(opaque);
        if (onGPU) {
            // Without this step the CPU copy stays the current one, which the fallback test
            // depends on. The check is an EXPECT because the fatal ASSERT macros need a function
            // returning void.
            EXPECT_TRUE(image->BlockingWillWriteOnGPU(Ctx()));
            image->DidWriteOnGPU(false);
        }
        return image;
    }
    std::shared_ptr<SelectionMask> Mask(bool inverted) {
        SelectionMaskRecord record;
        record.maskId = 1;
        auto mask = SelectionMask::Create(3, kW, kH, GPUPixelFormat::R8, record, folder_, HubReference());
        auto& image = *mask->MaskImage();
        image.AdviseWillReadOnCPUAsync(Ctx());
        for (int y = 0; y < kH; ++y) {
            for (int x = 0; x < kW; ++x) {
                *image.CPUImage()->MutablePixelAddress(x, y) = MaskByte(x, y);
            }
        }
        image.DidWriteOnCPU(false);
        // The bytes are written uninverted and inversion is set on the mask, so the reference has
        // to apply 1 - s itself.
        mask->SetInverted(inverted);
        return mask;
    }
    std::vector<std::uint8_t> GPUBytes(VirtualCPUGPUImage& image) {
        // Rows are RowBytes() apart in this buffer, so callers must step by that amount rather
        // than assume 4 * kW.
        std::vector<std::uint8_t> bytes(std::size_t{image.RowBytes()} * kH);
        image.GPUTexture()->ReadPixels(*Ctx(), bytes.data(), image.RowBytes());
        return bytes;
    }
    fs::path folder_;
};

// The reference of one pixel: coverage m of the colour (alpha a) on straight d.
std::array<double, 4> Reference(const std::array<std::uint8_t, 4>& bytes, double m, double a, bool atop) {
    const double d[4] = {bytes[0] / 255.0, bytes[1] / 255.0, bytes[2] / 255.0, bytes[3] / 255.0};
    const double c[3] = {double(kColor.red), double(kColor.green), double(kColor.blue)};
    std::array<double, 4> out{};
    // Alpha 0 means erase unless the destination alpha is preserved. Colour stays and alpha
    // shrinks with coverage: an alpha of 0.5 under coverage 0.5 becomes 0.25.
    if (a == 0.0 && !atop) {  // erase
        return {d[0], d[1], d[2], d[3] * (1.0 - m)};
    }
    const double s = a * m;
    // Painting on the existing alpha blends colour alone. With s = 0.6, a red of 0.2 under 0.8
    // becomes 0.48 + 0.08 = 0.56, even where the pixel is fully transparent.
    if (atop) {
        for (int i = 0; i < 3; ++i) {
            out[i] = c[i] * s + d[i] * (1.0 - s);
        }
        out[3] = d[3];
        return out;
    }
    // Source-over on straight colour needs the destination weighted by its own alpha and the sum
    // divided by the new alpha. For s = 0.6 over red 0.2 at alpha 0.5, alpha is 0.6 + 0.2 = 0.8
    // and red is (0.48 + 0.04) / 0.8 = 0.65.
    out[3] = s + d[3] * (1.0 - s);
    for (int i = 0; i < 3; ++i) {
        // When the resulting alpha is zero there is no colour to recover, and the guard avoids
        // dividing by zero.
        out[i] = out[3] > 0.0 ? (c[i] * s + d[i] * d[3] * (1.0 - s)) / out[3] : 0.0;
    }
    return out;
}

// One row of the test table. The pair of preserve and alpha picks the path: preserve paints atop,
// no preserve paints over, and no preserve with alpha 0 erases.
struct FillCase {
    const char* name;
    bool preserve;
    float alpha;
    Limit limit;
};

TEST_F(MaskedFillTest, EveryPathMatchesTheReference) {
    const FillCase cases[] = {
        {"atop, shape", true, 0.6f, Limit::Shape},
        {"atop, selection", true, 0.6f, Limit::Selection},
        {"atop, inverted selection", true, 0.6f, Limit::Inverted},
        {"atop, everywhere", true, 0.6f, Limit::None},
        {"over, shape", false, 0.6f, Limit::Shape},
        {"over, selection", false, 0.6f, Limit::Selection},
        {"over, inverted selection", false, 1.0f, Limit::Inverted},
        {"over, shape within selection", false, 0.6f, Limit::ShapeAndSelection},
        {"erase, shape", false, 0.0f, Limit::Shape},
        {"erase, selection", false, 0.0f, Limit::Selection},
        {"erase, inverted selection", false, 0.0f, Limit::Inverted},
        {"erase, shape within inverted selection", false, 0.0f, Limit::ShapeAndSelection},
    };
    for (const FillCase& fill : cases) {
        SCOPED_TRACE(fill.name);
        // Each case needs a new layer because the fill changes pixels in place. It is not opaque,
        // since an opaque layer would ignore preserve.
        auto image = Layer(true, false);
        const bool useShape = fill.limit == Limit::Shape || fill.limit == Limit::ShapeAndSelection;
        // In the combined cases the rectangle is multiplied by the inverted selection: columns 12
        // and 13 fill completely, 14 to 17 about half, and 18 to 27 not at all.
        const bool inverted = fill.limit == Limit::Inverted || fill.limit == Limit::ShapeAndSelection;
        std::shared_ptr<SelectionMask> mask;
        if (fill.limit == Limit::Selection || inverted) {
            mask = Mask(inverted);
        }
        const FrisketParams shape = Rectangle();
        {
            // The lock covers just the fill; the inner block releases it before the residency
            // checks and the read back.
            std::lock_guard lock(image->Mutex());
            image->FillWithColorMasked(kColor, fill.alpha, useShape, fill.preserve, mask, shape,
                                       StencilParams{}, Ctx());
        }
        EXPECT_TRUE(image->IsResidentOnGPU());
        // The fill ran on the GPU, so the CPU copy no longer counts as current and the result has
        // to be read from the texture.
        EXPECT_FALSE(image->IsResidentOnCPU());
        const std::vector<std::uint8_t> got = GPUBytes(*image);
        int wrong = 0;
        for (int y = 0; y < kH; ++y) {
            for (int x = 0; x < kW; ++x) {
                // Limits combine by multiplication, starting from 1 for no limit, so a pixel has
                // to pass both the shape and the selection.
                double m = useShape ? ShapeCoverage(shape, x, y) : 1.0;
                if (mask) {
                    const double s = MaskByte(x, y) / 255.0;
                    m *= inverted ? 1.0 - s : s;
                }
                const auto want = Reference(Pattern(x, y, false), m, double(fill.alpha), fill.preserve);
                const std::uint8_t* p = got.data() + std::size_t{image->RowBytes()} * y + 4u * x;
                // Colour under alpha 0 is not kept by anyone: compare it only where visible.
                const int channels = want[3] * 255.0 < 0.5 ? 3 : 0;
                for (int c = channels; c < 4; ++c) {
                    // The counter moves only on a mismatch, and the first five are reported in
                    // detail so that a broken path does not flood the log.
                    if (std::abs(p[c] - want[c] * 255.0) > 1.0 && wrong++ < 5) {
                        ADD_FAILURE() << "pixel (" << x << ", " << y << ") channel " << c << ": " << int(p[c])
                                      << " vs " << want[c] * 255.0;
                    }
                }
            }
        }
    }
}

TEST_F(MaskedFillTest, AnOpaqueLayerIgnoresPreserveTransparencyAndErasingMakesItTransparent) {
    auto image = Layer(true, true);
    auto mask = Mask(false);
    {
        std::lock_guard lock(image->Mutex());
        // Preserve is true and alpha is 0 here. Had preserve been honoured, alpha could not have
        // changed, so a drop in alpha proves that the erase path was taken.
        image->FillWithColorMasked(kColor, 0.0f, false, true, mask, FrisketParams{}, StencilParams{}, Ctx());
    }
    const std::vector<std::uint8_t> got = GPUBytes(*image);
    // Painting with alpha 0 on the pixels' own alpha would change nothing; the erase did.
    EXPECT_EQ(got[std::size_t{image->RowBytes()} * 3 + 4u * 30 + 3], 0);
    // Column 2 lies where the selection is 0 and keeps its alpha, while column 30 is fully
    // selected and loses it.
    EXPECT_EQ(got[std::size_t{image->RowBytes()} * 3 + 4u * 2 + 3], 255);
    // Once part of the layer has been erased the opaque flag must be cleared, or the transparent
    // pixels would be treated as solid.
    EXPECT_FALSE(image->IsOpaque());
}

TEST_F(MaskedFillTest, WithoutACurrentGPUCopy) {
    // Painting on the pixels' own alpha needs them on the GPU: nothing happens.
    auto cpuOnly = Layer(false, false);
    // The modification count and a copy of the bytes are taken first, so the refused fill can be
    // shown to have touched neither.
    const std::int64_t count = cpuOnly->ModificationCount();
    const std::vector<std::uint8_t> before(cpuOnly->CPUImage()->Buffer().Data(),
                                           cpuOnly->CPUImage()->Buffer().Data() + cpuOnly->RowBytes() * kH);
    {
        std::lock_guard lock(cpuOnly->Mutex());
        EXPECT_FALSE(cpuOnly->FillWithColorMasked(kColor, 1.0f, false, true, Mask(false), FrisketParams{},
                                                  StencilParams{}, Ctx()));
    }
    EXPECT_EQ(cpuOnly->ModificationCount(), count);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), cpuOnly->CPUImage()->Buffer().Data()));

    // A limited fill fills everything (the limits need the GPU copy).
    auto plain = Layer(false, false);
    {
        std::lock_guard lock(plain->Mutex());
        // Both limits are passed, and pixel (0, 0), checked below, lies outside the rectangle and
        // outside the selection. It takes the colour only if the limits are dropped.
        EXPECT_TRUE(plain->FillWithColorMasked(kColor, 1.0f, true, false, Mask(false), Rectangle(),
                                               StencilParams{}, Ctx()));
    }
    const std::uint8_t* p = plain->CPUImage()->PixelAddress(0, 0);
    // The fill colour 0.8, 0.4, 0.2 scales to 204, 102 and 51. Widening to int lets a failure
    // print numbers instead of characters.
    EXPECT_EQ((std::array<int, 4>{p[0], p[1], p[2], p[3]}), (std::array<int, 4>{204, 102, 51, 255}));
    // A fill of the whole layer with alpha 1 leaves no transparent pixel, so the layer, created
    // with mixed alpha, becomes opaque.
    EXPECT_TRUE(plain->IsOpaque());
}

TEST_F(MaskedFillTest, ClearingEverythingKeepsBlankOnlyForTheBlankFill) {
    auto blank =
        VirtualCPUGPUImage::Create(kW, kH, true, false, false, GPUPixelFormat::RGBA8, RGBColorSpace(),
                                   TARGBColor(0, 0, 0, 0), folder_, u"3_2.raw", HubReference());
    auto painted = Layer(true, false);
    // The same transparent, unlimited clear runs on an untouched layer and on one holding pixels.
    // Raw pointers are enough because both owners outlive the loop.
    for (auto* image : {blank.get(), painted.get()}) {
        std::lock_guard lock(image->Mutex());
        image->FillWithColorMasked(TRGBColor(0, 0, 0), 0.0f, false, false, nullptr, FrisketParams{},
                                   StencilParams{}, Ctx());
    }
    EXPECT_TRUE(blank->IsBlank());
    // The painted layer is not reported blank although its bytes are all zero afterwards, so blank
    // cannot be read as a test for empty pixels.
    EXPECT_FALSE(painted->IsBlank());
    const std::vector<std::uint8_t> got = GPUBytes(*painted);
    EXPECT_TRUE(std::all_of(got.begin(), got.end(), [](std::uint8_t b) { return b == 0; }));
}

TEST_F(MaskedFillTest, AnInactiveShapeFillsNothing) {
    auto image = Layer(true, false);
    const std::vector<std::uint8_t> before = GPUBytes(*image);
    FrisketParams hidden = Rectangle();
    // A hidden shape with the shape limit still requested must act as an empty region, not as a
    // missing limit: the fill returns false and the pixels stay.
    hidden.visible = false;
    {
        std::lock_guard lock(image->Mutex());
        EXPECT_FALSE(
            image->FillWithColorMasked(kColor, 1.0f, true, false, nullptr, hidden, StencilParams{}, Ctx()));
    }
    EXPECT_EQ(GPUBytes(*image), before);
}

TEST(FrisketParamsTest, BuildsTheBlockOnlyForAnActiveShape) {
    FrisketParams shape = Rectangle();
    shape.angle = 90.0f;
    shape.clipMode = 1;
    FrisketShapeGeometry block;
    block.Clear();
    // Block and previous start out equal, so the first build reports a change because of what it
    // writes, not because of leftover differences.
    FrisketShapeGeometry previous = block;
    bool changed = false;
    ASSERT_TRUE(shape.BuildShapeConstants(StencilParams{}, block, previous, {40.0, 24.0},
                                          TARGBColor(0.5f, 0.4f, 0.2f, 0.1f), changed));
    EXPECT_TRUE(changed);
    EXPECT_EQ(block.active, 1u);
    // Clip mode 1 is expected to set the outside flag in the block.
    EXPECT_EQ(block.outside, 1u);
    EXPECT_EQ(block.kind, 7u);
    // At 90 degrees the float cosine need not be exactly zero, hence the tolerance.
    EXPECT_NEAR(double(block.cosAngle), 0.0, 1e-6);
    EXPECT_NEAR(double(block.sinAngle), 1.0, 1e-6);
    // The colour is constructed with alpha first but stored with alpha last: 0.5 moves to index 3
    // and red 0.4 to index 0.
    EXPECT_EQ(block.color[3], 0.5f);
    EXPECT_EQ(block.color[0], 0.4f);
    changed = false;
    // With previous brought up to date and the same inputs, the second build must succeed without
    // reporting a change. The flag is reset first so that a stale true cannot remain.
    previous = block;
    ASSERT_TRUE(shape.BuildShapeConstants(StencilParams{}, block, previous, {40.0, 24.0},
                                          TARGBColor(0.5f, 0.4f, 0.2f, 0.1f), changed));
    EXPECT_FALSE(changed);
    shape.visible = false;
    // The refused build gets a different colour on purpose: any partial write before the
    // visibility check would make the block differ from this copy.
    FrisketShapeGeometry untouched = block;
    EXPECT_FALSE(shape.BuildShapeConstants(StencilParams{}, block, previous, {40.0, 24.0},
                                           TARGBColor(1, 1, 1, 1), changed));
    EXPECT_EQ(block, untouched);
}

}  // namespace
}  // namespace tamborelle::test
