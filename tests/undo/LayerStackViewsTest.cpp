// The page drawn into views on headless GL, against CPU references of the page
// over its background: the plain rectangle, a rotated view as a quadrilateral,
// region draws, the navigator's quadrilateral; the readiness rules (a composite
// being loaded or uploaded, dirty with shaders not ready); the selection shown
// and a mask that failed to load; the through-current draw; the page images
// handed out (clones, the sampling image).
// (Here rather than with the layers: every view draw applies the queued
// selection edits, which live with the undo steps.)
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>

#include "core/color/TRGBColor.h"
#include "core/geometry/PointGeometry.h"
#include "gpu/GPUContext.h"
#include "gpu/GPUTexture2D.h"
#include "gpu/TextureTestHub.h"
#include "layers/LayerStack.h"
#include "layers/PageViewDrawParameters.h"
#include "layers/PixelLayer.h"
#include "layers/SelectionMask.h"
#include "layers/VirtualCPUGPUImage.h"
#include "platform/storage/StorageFolders.h"
#include "support/PageWorkWait.h"

namespace tamborelle::test {
namespace {

namespace fs = std::filesystem;
using Rgba = std::array<std::uint8_t, 4>;
using Pixel = std::array<int, 4>;

constexpr std::int32_t kWidth = 40;
constexpr std::int32_t kHeight = 30;
constexpr std::uint32_t kTarget = 96;
// The page colour (stack background) and the colour the target starts with.
constexpr Rgba kPaper{200, 180, 40, 255};
constexpr Rgba kCleared{0, 0, 90, 255};

// Straight colour over an opaque background, in 8-bit steps.
Pixel Over(const Rgba& c, const Rgba& bg) {
    const double a = c[3] / 255.0;
    return {static_cast<int>(std::lround(c[0] * a + bg[0] * (1 - a))),
            static_cast<int>(std::lround(c[1] * a + bg[1] * (1 - a))),
            static_cast<int>(std::lround(c[2] * a + bg[2] * (1 - a))), 255};
}

void ExpectNear(const Pixel& got, const Pixel& want, int tolerance, const std::string& where) {
    for (int c = 0; c < 4; ++c) {
        EXPECT_NEAR(got[c], want[c], tolerance) << where << " channel " << c;
    }
}

// Four flat quadrants, one of them half transparent, so that linear filtering
// leaves the colour alone away from the quadrant borders.
Rgba Quadrant(std::int32_t x, std::int32_t y) {
    const bool right = x >= kWidth / 2;
    const bool bottom = y >= kHeight / 2;
    if (!right && !bottom) {
        return {255, 0, 0, 255};
    }
    if (right && !bottom) {
        return {0, 255, 0, 255};
    }
    if (!right) {
        return {0, 0, 255, 255};
    }
    return {250, 250, 250, 128};
}

class LayerStackViewsTest : public TextureHubTest {
  protected:
    void SetUp() override {
        TextureHubTest::SetUp();
        GPUResources& hub = Hub();
        hub.Readiness().Exchange(GPUReadyFlag::BasicShadersReady, true);
        hub.Readiness().Exchange(GPUReadyFlag::CompositingShadersReady, true);
        hub.Display().SetRenderTargetSize({static_cast<float>(kTarget), static_cast<float>(kTarget)});
        folder_ = platform::TemporaryFolder() /
                  ("views-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        stack_ = LayerStack::Create(
            0, 0, 5, kWidth, kHeight, GPUPixelFormat::RGBA8, GPUPixelFormat::R8, nullptr,
            TRGBColor(kPaper[0] / 255.0f, kPaper[1] / 255.0f, kPaper[2] / 255.0f), folder_, HubReference());
        stack_->AddBlankLayerWithoutUndo(1000);
        stack_->SetCurrentLayerIndex(0);
        stack_->CreateBlankComposite();
        target_ = Target(kTarget, kTarget);
    }
    void TearDown() override {
        stack_.reset();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
        TextureHubTest::TearDown();
    }
    std::shared_ptr<GPUContext> Ctx() { return Hub().Device().ImmediateContext(); }

    // The cached route with its through-current output.
    void LargeMachine() {
        GPUResources& hub = Hub();
        hub.Readiness().Set(GPUReadyFlag::MultiLayerCompositingEnabled, true);
        hub.Capabilities().SetSystemMemory(16'000'000'000);
        hub.Capabilities().SetUsableVideoMemory(8'000'000'000);
    }

    template <typename F>
    static std::vector<std::uint8_t> Rows(F pixel) {
        std::vector<std::uint8_t> rows(std::size_t{4} * kWidth * kHeight);
        for (std::int32_t y = 0; y < kHeight; ++y) {
            for (std::int32_t x = 0; x < kWidth; ++x) {
                const Rgba p = pixel(x, y);
                std::copy(p.begin(), p.end(), rows.begin() + (std::ptrdiff_t{y} * kWidth + x) * 4);
            }
        }
        return rows;
    }
    template <typename F>
    void Paint(VirtualCPUGPUImage& image, F pixel) {
        const std::vector<std::uint8_t> rows = Rows(pixel);
        ASSERT_TRUE(image.CopyPixels(rows.data(), 4 * kWidth, false));
        ASSERT_TRUE(image.BlockingWillWriteOnGPU(Ctx()));
    }
    template <typename F>
    void PaintLayer(std::uint64_t index, F pixel) {
        std::lock_guard lock(stack_->Mutex());
        Paint(*stack_->LayerAtLocked(index)->Image(), pixel);
        stack_->AddDirtyRect({0, 0, kWidth, kHeight});
    }
    // A selection of the rectangle, as a mask on the GPU.
    void Select(const LongRect& r) {
        SelectionMaskRecord record;
        record.maskId = 1;
        stack_->SetSelectionMaskFromRecord(record);
        std::shared_ptr<VirtualCPUGPUImage> mask = stack_->GetSelectionMask()->MaskImage();
        std::vector<std::uint8_t> bytes(std::size_t{kWidth} * kHeight, 0);
        for (std::int32_t y = r.top; y < r.bottom; ++y) {
            for (std::int32_t x = r.left; x < r.right; ++x) {
                bytes[std::size_t{kWidth} * y + x] = 255;
            }
        }
        ASSERT_TRUE(mask->CopyPixels(bytes.data(), kWidth, false));
        ASSERT_TRUE(mask->BlockingWillWriteOnGPU(Ctx()));
    }

    PageViewDrawParameters View(DoubleRect destination, float zoom = 1.0f, float rotation = 0.0f) {
        PageViewDrawParameters view;
        view.context = Ctx();
        view.destination = destination;
        view.zoom = zoom;
        view.rotation = rotation;
        return view;
    }
    std::vector<std::uint8_t> Drawn() { return Read(*target_); }
    void BindTarget() {
        target_->Clear(TRGBColor(kCleared[0] / 255.0f, kCleared[1] / 255.0f, kCleared[2] / 255.0f), 1.0f,
                       Context());
        Bind(*target_);
    }

    fs::path folder_;
    std::shared_ptr<LayerStack> stack_;
    std::shared_ptr<GPUTexture2D> target_;
};

TEST_F(LayerStackViewsTest, UnturnedViewDrawsThePageOverItsColourAsARectangle) {
    // Every pixel its own colour and alpha: any shift, scale or wrong alpha shows.
    const auto pattern = [](std::int32_t x, std::int32_t y) {
        return Rgba{static_cast<std::uint8_t>(x * 6), static_cast<std::uint8_t>(y * 8), 77,
                    static_cast<std::uint8_t>(x < 5 ? 0 : (x * 37 + y * 11) % 256)};
    };
    PaintLayer(0, pattern);
    BindTarget();
    bool drawAgain = false;
    ASSERT_TRUE(stack_->DrawIntoView(View({9, 13, 9 + kWidth, 13 + kHeight}), nullptr, drawAgain));
    EXPECT_FALSE(drawAgain);
    EXPECT_TRUE(stack_->DirtyRect().IsEmpty());
    const std::vector<std::uint8_t> rows = Drawn();
    for (std::uint32_t ty = 0; ty < kTarget; ++ty) {
        for (std::uint32_t tx = 0; tx < kTarget; ++tx) {
            const std::int32_t x = static_cast<std::int32_t>(tx) - 9;
            const std::int32_t y = static_cast<std::int32_t>(ty) - 13;
            const bool inside = x >= 0 && y >= 0 && x < kWidth && y < kHeight;
            const Pixel want =
                inside ? Over(pattern(x, y), kPaper) : Pixel{kCleared[0], kCleared[1], kCleared[2], 255};
            ExpectNear(PixelAt(rows, kTarget, tx, ty), want, 2,
                       "target " + std::to_string(tx) + "," + std::to_string(ty));
            if (HasFailure()) {
                return;
            }
        }
    }
}

TEST_F(LayerStackViewsTest, PageWithoutItsColourShowsTheCheckerboardThroughTransparentPixels) {
    stack_->SetShowPageColor(false);
    BindTarget();
    bool drawAgain = false;
    ASSERT_TRUE(stack_->DrawIntoView(View({0, 0, kWidth, kHeight}), nullptr, drawAgain));
    const std::vector<std::uint8_t> rows = Drawn();
    // A blank page: nothing but the 10-pixel cells, light grey at the origin.
    for (const auto& [x, y] : {std::pair{3, 3}, std::pair{13, 3}, std::pair{13, 13}, std::pair{25, 15}}) {
        const int grey = ((x / 10 + y / 10) % 2 == 0) ? 191 : 255;
        ExpectNear(PixelAt(rows, kTarget, x, y), {grey, grey, grey, 255}, 1, std::to_string(x));
    }
}

TEST_F(LayerStackViewsTest, ViewTurnedBy30DegreesDrawsThePageAsAQuadrilateral) {
    PaintLayer(0, Quadrant);
    BindTarget();
    const DoubleRect destination{20, 25, 20 + 2.0 * kWidth, 25 + 2.0 * kHeight};
    bool drawAgain = false;
    ASSERT_TRUE(stack_->DrawIntoView(View(destination, 2.0f, 30.0f), nullptr, drawAgain));
    const std::vector<std::uint8_t> rows = Drawn();
    const DoublePoint centre{(destination.left + destination.right) / 2,
                             (destination.top + destination.bottom) / 2};
    // Target points turned back by the view's rotation land on page points; away
    // from the quadrant borders the page colour is flat.
    int checked = 0;
    for (std::uint32_t ty = 0; ty < kTarget; ty += 3) {
        for (std::uint32_t tx = 0; tx < kTarget; tx += 3) {
            DoublePoint p{tx + 0.5, ty + 0.5};
            RotatePointAboutCenter(p, -30.0, centre);
            const double x = (p.x - destination.left) / 2;
            const double y = (p.y - destination.top) / 2;
            const bool nearBorder = std::abs(x - kWidth / 2.0) < 1.5 || std::abs(y - kHeight / 2.0) < 1.5 ||
                                    std::abs(x) < 1.5 || std::abs(y) < 1.5 || std::abs(x - kWidth) < 1.5 ||
                                    std::abs(y - kHeight) < 1.5;
            const bool inside = x >= 0 && y >= 0 && x < kWidth && y < kHeight;
            if (nearBorder || !inside) {
                continue;
            }
            ++checked;
            ExpectNear(PixelAt(rows, kTarget, tx, ty),
                       Over(Quadrant(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)), kPaper), 2,
                       "target " + std::to_string(tx) + "," + std::to_string(ty));
        }
    }
    EXPECT_GT(checked, 100);
    // Well outside the turned page the target keeps its colour; a rectangle draw
    // would have covered the corner of the destination.
    DoublePoint corner{destination.left + 2, destination.top + 2};
    ExpectNear(
        PixelAt(rows, kTarget, static_cast<std::uint32_t>(corner.x), static_cast<std::uint32_t>(corner.y)),
        {kCleared[0], kCleared[1], kCleared[2], 255}, 0, "destination corner");
}

TEST_F(LayerStackViewsTest, RegionDrawsShowOnlyTheirSourceRectangle) {
    PaintLayer(0, Quadrant);
    // The right half of the page, twice as large.
    BindTarget();
    bool drawAgain = false;
    ASSERT_TRUE(stack_->DrawRegionIntoView({20, 0, 40, 30}, View({0, 0, 40, 60}, 2.0f), nullptr, drawAgain));
    std::vector<std::uint8_t> rows = Drawn();
    ExpectNear(PixelAt(rows, kTarget, 10, 10), Over(Quadrant(30, 5), kPaper), 2, "upper right");
    ExpectNear(PixelAt(rows, kTarget, 30, 50), Over(Quadrant(30, 25), kPaper), 2, "lower right");
    ExpectNear(PixelAt(rows, kTarget, 60, 10), {kCleared[0], kCleared[1], kCleared[2], 255}, 0, "outside");

    // The navigator's page turn: the left half onto a quadrilateral (here a
    // rectangle given by four points), without the selection.
    BindTarget();
    const DoubleQuad quad{DoublePoint{50, 10}, DoublePoint{90, 10}, DoublePoint{90, 70}, DoublePoint{50, 70}};
    ASSERT_TRUE(stack_->DrawRegionToQuad({0, 0, 20, 30}, quad, Ctx()));
    EXPECT_EQ(Context().GetDeviceContext().GetBlendState(), nullptr);
    rows = Drawn();
    ExpectNear(PixelAt(rows, kTarget, 60, 20), Over(Quadrant(5, 5), kPaper), 2, "upper left");
    ExpectNear(PixelAt(rows, kTarget, 80, 60), Over(Quadrant(15, 25), kPaper), 2, "lower left");
    ExpectNear(PixelAt(rows, kTarget, 20, 20), {kCleared[0], kCleared[1], kCleared[2], 255}, 0, "outside");
}

TEST_F(LayerStackViewsTest, CompositeNotOnTheGPUIsNotDrawnAndItsUploadStarts) {
    PaintLayer(0, Quadrant);
    bool drawAgain = false;
    BindTarget();
    ASSERT_TRUE(stack_->DrawIntoView(View({0, 0, kWidth, kHeight}), nullptr, drawAgain));
    // The composite leaves the GPU (a page that was put away), then is drawn again.
    // The composite's pixels come from its CPU copy (a page read from its file).
    const std::vector<std::uint8_t> rows = Rows(Quadrant);
    ASSERT_TRUE(stack_->Composite()->CopyPixels(rows.data(), 4 * kWidth, false));
    ASSERT_FALSE(stack_->Composite()->IsResidentOnGPU());
    for (const bool busy : {true, false}) {
        SCOPED_TRACE(busy ? "being uploaded" : "not on the GPU");
        if (busy) {
            stack_->Composite()->Transition({.transfer = ImageTransfer::MakingGPUResident});
        }
        BindTarget();
        drawAgain = false;
        EXPECT_FALSE(stack_->DrawIntoView(View({0, 0, kWidth, kHeight}), nullptr, drawAgain));
        EXPECT_TRUE(drawAgain);
        ExpectNear(PixelAt(Drawn(), kTarget, 5, 5), {kCleared[0], kCleared[1], kCleared[2], 255}, 0,
                   "untouched");
        stack_->Composite()->Transition({.transfer = ImageTransfer::None});
    }
    // The upload was started: a later frame draws the page.
    WaitForPageWork([this] { return stack_->Composite()->IsResidentOnGPU(); });
    ASSERT_TRUE(stack_->Composite()->IsResidentOnGPU());
    BindTarget();
    EXPECT_TRUE(stack_->DrawIntoView(View({0, 0, kWidth, kHeight}), nullptr, drawAgain));
    ExpectNear(PixelAt(Drawn(), kTarget, 5, 5), Over(Quadrant(5, 5), kPaper), 2, "drawn");
}

TEST_F(LayerStackViewsTest, ShadersNotReadyStopOnlyADirtyPage) {
    PaintLayer(0, Quadrant);
    bool drawAgain = false;
    BindTarget();
    ASSERT_TRUE(stack_->DrawIntoView(View({0, 0, kWidth, kHeight}), nullptr, drawAgain));
    Hub().Readiness().Exchange(GPUReadyFlag::CompositingShadersReady, false);
    struct Case {
        const char* name;
        bool dirty;
        bool drawn;
    };
    for (const Case& c : {Case{"clean", false, true}, Case{"dirty", true, false}}) {
        SCOPED_TRACE(c.name);
        if (c.dirty) {
            stack_->AddDirtyRect({0, 0, 4, 4});
        }
        BindTarget();
        drawAgain = false;
        EXPECT_EQ(stack_->DrawIntoView(View({0, 0, kWidth, kHeight}), nullptr, drawAgain), c.drawn);
        EXPECT_EQ(drawAgain, !c.drawn);
        const Pixel want =
            c.drawn ? Over(Quadrant(5, 5), kPaper) : Pixel{kCleared[0], kCleared[1], kCleared[2], 255};
        ExpectNear(PixelAt(Drawn(), kTarget, 5, 5), want, 2, "page");
        EXPECT_EQ(stack_->DirtyRect().IsEmpty(), !c.dirty);
    }
}

TEST_F(LayerStackViewsTest, ShownSelectionIsOutlinedWithoutFurtherFramesAndAMaskThatFailedToLoadIsDropped) {
    PaintLayer(0, Quadrant);
    Select({10, 8, 30, 22});
    PageViewDrawParameters view = View({0, 0, kWidth, kHeight});
    view.selectionFlags[PageViewDrawParameters::kShowSelection] = 1;
    bool drawAgain = false;
    BindTarget();
    ASSERT_TRUE(stack_->DrawIntoView(view, nullptr, drawAgain));
    // The outline's stripes stand still: nothing asks for another frame.
    EXPECT_FALSE(drawAgain);
    // The outline runs along the selection's edge; inside and outside the page shows as it is.
    const std::vector<std::uint8_t> rows = Drawn();
    ExpectNear(PixelAt(rows, kTarget, 15, 12), Over(Quadrant(15, 12), kPaper), 2, "inside");
    ExpectNear(PixelAt(rows, kTarget, 3, 3), Over(Quadrant(3, 3), kPaper), 2, "outside");
    // Along the top edge the stripes alternate every 8 pixels along the
    // diagonal: white where (x + y) mod 16 is below 8, black elsewhere.
    ExpectNear(PixelAt(rows, kTarget, 12, 8), {255, 255, 255, 255}, 2, "white stripe");
    ExpectNear(PixelAt(rows, kTarget, 20, 8), {0, 0, 0, 255}, 2, "black stripe");

    // A stored mask whose file is gone cannot be shown; the page drops it.
    SelectionMaskRecord record;
    record.maskId = 2;
    record.isBlank = false;
    record.backingFileCurrent = true;
    stack_->SetSelectionMaskFromRecord(record);
    ASSERT_NE(stack_->GetSelectionMask(), nullptr);
    BindTarget();
    EXPECT_TRUE(stack_->DrawIntoView(view, nullptr, drawAgain));
    EXPECT_EQ(stack_->GetSelectionMask(), nullptr);
    EXPECT_FALSE(drawAgain);
}

TEST_F(LayerStackViewsTest, ThroughCurrentDrawShowsTheLayersUpToTheCurrentOneWhereAsked) {
    LargeMachine();
    stack_->AddBlankLayerWithoutUndo(1001);
    PaintLayer(0, Quadrant);
    PaintLayer(1, [](std::int32_t, std::int32_t) { return Rgba{255, 255, 255, 255}; });
    stack_->SetCurrentLayerIndex(0);
    PageViewDrawParameters view = View({0, 0, kWidth, kHeight});
    bool drawAgain = false;
    // Without x-ray area the composite shows: the white top layer.
    BindTarget();
    ASSERT_TRUE(stack_->DrawIntoViewWithThroughCurrent(view, nullptr, drawAgain));
    ExpectNear(PixelAt(Drawn(), kTarget, 5, 5), {255, 255, 255, 255}, 1, "composite");
    // An area over the whole page: the composite through the current (bottom) layer.
    view.aboveLayers.point = {20, 15};
    view.aboveLayers.first = 1000;
    BindTarget();
    ASSERT_TRUE(stack_->DrawIntoViewWithThroughCurrent(view, nullptr, drawAgain));
    ExpectNear(PixelAt(Drawn(), kTarget, 5, 5), Over(Quadrant(5, 5), kPaper), 2, "through current");
    ExpectNear(PixelAt(Drawn(), kTarget, 35, 25), Over(Quadrant(35, 25), kPaper), 2, "through current");
    // With nothing visible above the current layer the plain draw serves.
    stack_->SetCurrentLayerIndex(1);
    BindTarget();
    ASSERT_TRUE(stack_->DrawIntoViewWithThroughCurrent(view, nullptr, drawAgain));
    ExpectNear(PixelAt(Drawn(), kTarget, 5, 5), {255, 255, 255, 255}, 1, "top current");
}

TEST_F(LayerStackViewsTest, ClonesOfThePageAndItsLayers) {
    PaintLayer(0, Quadrant);
    bool drawAgain = false;
    BindTarget();
    ASSERT_TRUE(stack_->DrawIntoView(View({0, 0, kWidth, kHeight}), nullptr, drawAgain));

    // Without a selection the masked clone is the plain one.
    const auto plain = stack_->GetCompositeTextureClone(false, Ctx());
    const auto masked = stack_->GetCompositeTextureClone(true, Ctx());
    ASSERT_TRUE(plain && masked);
    EXPECT_EQ(masked->Width(), static_cast<std::uint32_t>(kWidth));
    EXPECT_EQ(Read(*masked), Read(*plain));
    // The page composite is premultiplied, and its clone says so.
    EXPECT_TRUE(plain->PixelsPremultiplied());
    ExpectNear(PixelAt(Read(*plain), kWidth, 35, 25), {125, 125, 125, 128}, 1, "premultiplied composite");

    // A layer clone is premultiplied; an unknown layer gives none.
    const std::uint64_t id = static_cast<std::uint64_t>(stack_->GetLayerIdAt(0));
    const auto layer = stack_->GetLayerTextureClone(id, stack_->MakeImageColorSpace(), Ctx());
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(layer->PixelsPremultiplied());
    ExpectNear(PixelAt(Read(*layer), kWidth, 35, 25), {125, 125, 125, 128}, 1, "premultiplied layer");
    EXPECT_EQ(stack_->GetLayerTextureClone(id + 100, RGBColorSpace{}, Ctx()), nullptr);

    // The current layer: over its visible bounds without a selection ...
    PaintLayer(0, [](std::int32_t x, std::int32_t y) {
        return x >= 4 && x < 12 && y >= 3 && y < 9 ? Rgba{255, 0, 0, 255} : Rgba{0, 0, 0, 0};
    });
    auto current = stack_->GetCurrentLayerTextureClone(RGBColorSpace{}, Ctx());
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->Width(), 8u);
    EXPECT_EQ(current->Height(), 6u);
    // ... and through the selection over its bounds with one.
    Select({8, 5, 20, 15});
    current = stack_->GetCurrentLayerTextureClone(RGBColorSpace{}, Ctx());
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->Width(), 12u);
    EXPECT_EQ(current->Height(), 10u);
    const std::vector<std::uint8_t> cut = Read(*current);
    ExpectNear(PixelAt(cut, 12, 0, 0), {255, 0, 0, 255}, 1, "selected paint");
    ExpectNear(PixelAt(cut, 12, 0, 5), {0, 0, 0, 0}, 0, "unpainted");
}

TEST_F(LayerStackViewsTest, SamplingImageReadsBackOnlyWhenACPUCopyIsAsked) {
    PaintLayer(0, Quadrant);
    std::shared_ptr<VirtualCPUGPUImage> image = stack_->GetSamplingImage(Ctx(), false);
    ASSERT_EQ(image, stack_->Composite());
    // Recomposited on the GPU only, and left so.
    EXPECT_TRUE(stack_->DirtyRect().IsEmpty());
    EXPECT_TRUE(image->IsResidentOnGPU());
    EXPECT_FALSE(image->IsResidentOnCPU());
    EXPECT_EQ(image->TransferState(), ImageTransfer::None);

    image = stack_->GetSamplingImage(Ctx(), true);
    ASSERT_TRUE(image->IsResidentOnCPU());
    const std::uint8_t* p = image->CPUImage()->PixelAddress(35, 25);
    // The straight (250, 250, 250) at alpha 128 of the layer, premultiplied in the composite.
    ExpectNear({p[0], p[1], p[2], p[3]}, {125, 125, 125, 128}, 1, "read back");
}

}  // namespace
}  // namespace tamborelle::test
