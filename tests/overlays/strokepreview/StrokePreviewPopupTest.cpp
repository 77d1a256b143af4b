// The stroke preview over a scripted host: the value changes and their
// rules (lock, ranges, the tool re-taking its preset), presses on sliders,
// body, dots, strip and close box, touch pinch, turn and scrub, Tab, and the stroke painted on the GPU
// against a CPU reference of where it must lie and against the CPU form of
// the dab arithmetic laying the dabs its applicator placed.
#include "overlays/strokepreview/StrokePreviewPopup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "brushes/PaperTexture.h"
#include "brushes/TextureRegistry.h"
#include "gpu/GPUDeviceResources.h"
#include "gpu/GPUResources.h"
#include "gpu/GPUTexture2D.h"
#include "gpu/TextureTestHub.h"
#include "overlays/strokepreview/StrokePreviewFakes.h"
#include "overlays/strokepreview/StrokePreviewPath.h"
#include "paint/BrushColorApplicator.h"
#include "paint/DabArithmetic.h"
#include "paint/JitterProvider.h"
#include "paint/SmoothDabImage.h"
#include "platform/diagnostics/DebugOutputCapture.h"
#include "support/ContactScript.h"
#include "support/PictureCompare.h"

namespace tamborelle {
namespace {

class StrokePreviewPopupTest : public test::TextureHubTest {
  protected:
    static constexpr std::uint32_t kWidth = 640;
    static constexpr std::uint32_t kHeight = 480;

    std::shared_ptr<StrokePreviewPopup> MakePopup(std::size_t presets) {
        GPUResources& hub = Hub();
        hub.Display().SetLogicalDpi(96.0f);
        hub.Display().SetWindowBounds({0.0, 0.0, kWidth, kHeight});
        hub.Display().SetRenderTargetSize({static_cast<float>(kWidth), static_cast<float>(kHeight)});
        host = std::make_shared<test::PreviewHost>(presets);
        auto popup = StrokePreviewPopup::Make(std::make_shared<test::PreviewViewer>(), HubReference(), host);
        popup->CreateDeviceResources();
        popup->HandleDpiChanged();
        return popup;
    }
    // A point of the popup in window DIPs from one relative to its frame (96 DPI).
    static DoublePoint At(const StrokePreviewPopup& popup, const DoublePoint& inFrame) {
        const DoubleRect& f = popup.CurrentLayout().frameDips;
        return {f.left + inFrame.x, f.top + inFrame.y};
    }
    static void Drag(StrokePreviewPopup& popup, const DoublePoint& from, const DoublePoint& to,
                     int steps = 8) {
        PointerEventConsumerRef consumer;
        ASSERT_TRUE(popup.OnPointerPressed(test::PreviewPen(from, PointerEventKind::Pressed), consumer));
        ASSERT_TRUE(consumer);
        PointerEventConsumerRef next = consumer;
        for (int i = 1; i <= steps; ++i) {
            const double t = static_cast<double>(i) / steps;
            consumer->OnMoved(test::PreviewPen({from.x + t * (to.x - from.x), from.y + t * (to.y - from.y)},
                                               PointerEventKind::ContactMove),
                              next);
        }
        consumer->OnReleased(test::PreviewPen(to, PointerEventKind::Released, false), next);
    }

    std::shared_ptr<test::PreviewHost> host;
};

TEST_F(StrokePreviewPopupTest, ValuesChangeThroughTheToolsPresetWithinTheirRangesUnlessLocked) {
    const auto popup = MakePopup(3);
    popup->Show();
    ASSERT_TRUE(popup->Visible());
    const DoubleRect& frame = popup->CurrentLayout().frameDips;
    EXPECT_DOUBLE_EQ(frame.bottom, 420.0);  // on the app bar
    EXPECT_DOUBLE_EQ(frame.Width(), 425.0);
    EXPECT_DOUBLE_EQ(frame.Height(), 200.0);
    const std::shared_ptr<PaintSpec> preset = host->presets[0];
    ASSERT_EQ(popup->CurrentPreset(), preset);

    popup->SetValueFromSlider(1, 1.0);
    EXPECT_FLOAT_EQ(preset->Shape()->Params().Diameter, 100.0f);  // the preset's maximum
    popup->SetValueFromSlider(2, 0.0);
    EXPECT_FLOAT_EQ(preset->Shape()->Params().Flow, 0.01f);
    popup->SetValueFromSlider(3, 0.4);
    EXPECT_FLOAT_EQ(preset->Params().StrokeOpacity, 0.4f);
    // Each change had the tool take its preset again and the overlays refresh.
    EXPECT_EQ(host->selects.size(), 3u);
    EXPECT_EQ(host->refreshes, 3);

    host->now = 200.0;
    popup->SetAccumulationFromDigit(3);
    EXPECT_FLOAT_EQ(preset->Shape()->Params().Flow, 0.3f);

    preset->UpdateParams([](PaintSpecParameters& p) { p.Locked = true; });
    const BrushShapeParameters before = preset->Shape()->Params();
    EXPECT_FALSE(popup->ScrubSize(200.0));
    EXPECT_FALSE(popup->ScrubAccumulation(-100.0));
    popup->SetValueFromSlider(1, 0.1);
    popup->SetValueFromSlider(3, 1.0);
    host->now = 300.0;
    popup->SetAccumulationFromDigit(9);
    EXPECT_EQ(preset->Shape()->Params(), before);
    EXPECT_FLOAT_EQ(preset->Params().StrokeOpacity, 0.4f);
    // The lock blocks changes, not the choice of another preset.
    EXPECT_TRUE(popup->HandleKey(StrokePreviewPopup::kKeyTab, false, false));
    EXPECT_EQ(host->current, 1u);
    EXPECT_EQ(popup->CurrentPreset(), host->presets[1]);
}

TEST_F(StrokePreviewPopupTest, TabStepsThePresetsAndStopsAtBothEnds) {
    const auto popup = MakePopup(3);
    popup->Show();
    struct Step {
        bool shift;
        std::size_t index;
    };
    const Step steps[] = {{true, 0}, {false, 1}, {false, 2}, {false, 2}, {true, 1}, {true, 0}, {true, 0}};
    for (const Step& s : steps) {
        EXPECT_TRUE(popup->HandleKey(StrokePreviewPopup::kKeyTab, s.shift, false));
        EXPECT_EQ(host->current, s.index);
        EXPECT_EQ(popup->CurrentPreset(), host->presets[s.index]);
        EXPECT_EQ(popup->CurrentLayout().currentPreset, s.index);
    }
    EXPECT_FALSE(popup->HandleKey(StrokePreviewPopup::kKeyTab, false, true));  // Ctrl+Tab is not ours
    EXPECT_FALSE(popup->HandleKey('A', false, false));
    popup->SetVisible(false);
    EXPECT_FALSE(popup->HandleKey(StrokePreviewPopup::kKeyTab, false, false));
}

TEST_F(StrokePreviewPopupTest, PressesOnSlidersBodyDotsStripAndCloseBox) {
    const auto popup = MakePopup(4);
    popup->Show();
    const std::shared_ptr<PaintSpec> preset = host->presets[0];
    const StrokePreviewLayout& l = popup->CurrentLayout();

    // A drag along the opacity slider from its bottom to its middle.
    const SliderSegment opacity = l.sliders[2];
    Drag(*popup, At(*popup, opacity.start),
         At(*popup, {opacity.start.x, (opacity.start.y + opacity.end.y) / 2.0}));
    EXPECT_NEAR(preset->Params().StrokeOpacity, 0.5f, 0.01f);

    // The body: 9 DIPs do nothing; 40 DIPs up raise the flow by 0.2.
    const DoublePoint body = At(*popup, {l.framePixels.Width() * 0.4, l.framePixels.Height() * 0.5});
    Drag(*popup, body, {body.x, body.y - 9.0});
    EXPECT_FLOAT_EQ(preset->Shape()->Params().Flow, 0.5f);
    Drag(*popup, body, {body.x + 2.0, body.y - 40.0});
    EXPECT_NEAR(preset->Shape()->Params().Flow, 0.7f, 1e-5);
    EXPECT_FLOAT_EQ(preset->Shape()->Params().Diameter, 10.0f);
    // Sideways it scrubs the size, up from 10 along the tick table.
    Drag(*popup, body, {body.x + 40.0, body.y + 1.0});
    EXPECT_GT(preset->Shape()->Params().Diameter, 10.0f);

    // A press on the third dot selects that preset.
    ASSERT_EQ(l.dots.size(), 4u);
    const DoublePoint dot = At(*popup, l.dots[2]);
    Drag(*popup, dot, dot, 1);
    EXPECT_EQ(host->current, 2u);

    // The strip drags the popup; the stroke is not painted again while it moves.
    popup->UpdateRenderState();
    const auto target = Target(kWidth, kHeight);
    Bind(*target);
    popup->Render(Context());
    const std::uint32_t painted = popup->StrokeRenders();
    const DoubleRect before = popup->CurrentLayout().frameDips;
    const DoublePoint strip = At(*popup, {30.0, 3.0});
    PointerEventConsumerRef consumer;
    ASSERT_TRUE(popup->OnPointerPressed(test::PreviewPen(strip, PointerEventKind::Pressed), consumer));
    PointerEventConsumerRef next = consumer;
    for (int i = 1; i <= 5; ++i) {
        consumer->OnMoved(
            test::PreviewPen({strip.x - 10.0 * i, strip.y - 20.0 * i}, PointerEventKind::ContactMove), next);
        popup->Render(Context());
    }
    EXPECT_EQ(popup->StrokeRenders(), painted);
    consumer->OnReleased(
        test::PreviewPen({strip.x - 50.0, strip.y - 100.0}, PointerEventKind::Released, false), next);
    EXPECT_TRUE(popup->UserPlaced());
    EXPECT_DOUBLE_EQ(popup->CurrentLayout().frameDips.left, before.left - 50.0);
    EXPECT_DOUBLE_EQ(popup->CurrentLayout().frameDips.top, before.top - 100.0);
    popup->Render(Context());
    // Left a whole number of pixels away: the same stroke, its kept picture.
    EXPECT_EQ(popup->StrokeRenders(), painted);

    // The close box of the user-placed popup hides it; the next show docks it.
    const DoubleRect& box = popup->CurrentLayout().closeBox;
    ASSERT_FALSE(box.IsEmpty());
    ASSERT_TRUE(popup->OnPointerPressed(test::PreviewPen(At(*popup, box.Center()), PointerEventKind::Pressed),
                                        consumer));
    EXPECT_FALSE(popup->Visible());
    popup->Show();
    EXPECT_FALSE(popup->UserPlaced());
    EXPECT_DOUBLE_EQ(popup->CurrentLayout().frameDips.bottom, 420.0);
}

// Touch on the body: two fingers spread to twice their distance double the
// tip (clamped to the maximum) and a turn of 30 degrees turns the tip back by
// 30 (wrapped into [0, 360)); one finger scrubs the size after 10 DIPs as the
// pen does; a locked preset is not pinched; every touch ends the interaction.
TEST_F(StrokePreviewPopupTest, TouchPinchesTheSizeTurnsTheTipAndOneFingerScrubs) {
    const auto popup = MakePopup(2);
    popup->Show();
    const std::shared_ptr<PaintSpec> preset = host->presets[0];
    preset->Shape()->UpdateParams([](BrushShapeParameters& p) {
        p.Diameter = 20.0f;
        p.Angle = 10.0f;
    });
    popup->Layout();
    const StrokePreviewLayout& l = popup->CurrentLayout();
    const DoublePoint c = At(*popup, {l.framePixels.Width() * 0.45, l.framePixels.Height() * 0.5});
    std::uint64_t now = 1'000'000;
    const auto touch = [&](std::uint32_t id, DoublePoint at, PointerEventKind kind) {
        return test::ContactSample(id, PointerDeviceKind::TouchScreen, at, kind != PointerEventKind::Released,
                                   kind, now);
    };
    // Two fingers from +-r at angle a0 to +-r*k at a0 + turn (degrees, screen clockwise).
    const auto twoFingers = [&](double r, double k, double turn) {
        PointerEventConsumerRef first;
        PointerEventConsumerRef second;
        const auto place = [&](double radius, double degrees, int sign) {
            const double t = degrees * 3.14159265358979 / 180.0;
            return DoublePoint{c.x + sign * radius * std::cos(t), c.y + sign * radius * std::sin(t)};
        };
        ASSERT_TRUE(popup->OnPointerPressed(touch(21, place(r, 0.0, -1), PointerEventKind::Pressed), first));
        ASSERT_TRUE(popup->OnPointerPressed(touch(22, place(r, 0.0, 1), PointerEventKind::Pressed), second));
        ASSERT_TRUE(first && second);
        PointerEventConsumerRef n1 = first;
        PointerEventConsumerRef n2 = second;
        constexpr int kSteps = 10;
        for (int i = 1; i <= kSteps; ++i) {
            now += 16'000;
            const double f = static_cast<double>(i) / kSteps;
            first->OnMoved(
                touch(21, place(r * (1.0 + (k - 1.0) * f), turn * f, -1), PointerEventKind::ContactMove), n1);
            second->OnMoved(
                touch(22, place(r * (1.0 + (k - 1.0) * f), turn * f, 1), PointerEventKind::ContactMove), n2);
        }
        now += 16'000;
        first->OnReleased(touch(21, place(r * k, turn, -1), PointerEventKind::Released), n1);
        second->OnReleased(touch(22, place(r * k, turn, 1), PointerEventKind::Released), n2);
        now += 500'000;
    };
    twoFingers(30.0, 2.0, 0.0);
    EXPECT_NEAR(preset->Shape()->Params().Diameter, 40.0f, 0.5f) << "spread to twice the distance";
    EXPECT_NEAR(preset->Shape()->Params().Angle, 10.0f, 0.5f);
    EXPECT_FALSE(popup->IsInteracting());
    twoFingers(30.0, 1.0, 30.0);
    EXPECT_NEAR(preset->Shape()->Params().Angle, 340.0f, 0.5f) << "10 - 30, wrapped";
    EXPECT_NEAR(preset->Shape()->Params().Diameter, 40.0f, 0.5f) << "a turn alone keeps the size";
    twoFingers(30.0, 100.0, 0.0);
    EXPECT_FLOAT_EQ(preset->Shape()->Params().Diameter, 100.0f) << "clamped to the maximum";
    EXPECT_FALSE(popup->IsInteracting());

    // One finger: 9 DIPs sideways change nothing; 60 more scrub the size up.
    preset->Shape()->UpdateParams([](BrushShapeParameters& p) { p.Diameter = 30.0f; });
    const float flowBefore = preset->Shape()->Params().Flow;
    PointerEventConsumerRef finger;
    ASSERT_TRUE(popup->OnPointerPressed(touch(23, c, PointerEventKind::Pressed), finger));
    PointerEventConsumerRef next = finger;
    for (int i = 1; i <= 12; ++i) {
        now += 16'000;
        finger->OnMoved(touch(23, {c.x + 6.0 * i, c.y}, PointerEventKind::ContactMove), next);
    }
    now += 16'000;
    finger->OnReleased(touch(23, {c.x + 72.0, c.y}, PointerEventKind::Released), next);
    EXPECT_GT(preset->Shape()->Params().Diameter, 30.0f) << "one finger scrubbed the size";
    EXPECT_FLOAT_EQ(preset->Shape()->Params().Flow, flowBefore) << "along one axis only";
    EXPECT_FALSE(popup->IsInteracting());

    // Locked: a pinch changes nothing.
    preset->UpdateParams([](PaintSpecParameters& p) { p.Locked = true; });
    const float locked = preset->Shape()->Params().Diameter;
    now += 500'000;
    twoFingers(30.0, 2.0, 30.0);
    EXPECT_FLOAT_EQ(preset->Shape()->Params().Diameter, locked);
    EXPECT_FALSE(popup->IsInteracting());
}

TEST_F(StrokePreviewPopupTest, TheStrokeIsThePresetsOwnPaintedFromACopyAndTheSameEachTime) {
    const auto popup = MakePopup(2);
    const std::shared_ptr<PaintSpec> preset = host->presets[0];
    preset->Shape()->UpdateParams([](BrushShapeParameters& p) {
        p.Diameter = 12.0f;
        p.Feather = 0.05f;  // hard
        p.Flow = 1.0f;
    });
    // Plain paint: no colour mixing, so the light grey background.
    preset->UpdateParams([](PaintSpecParameters& p) { p.Mode = 0; });
    popup->Show();
    popup->UpdateRenderState();
    // The live preset changes after the snapshot: the render paints the snapshot's copy.
    preset->Shape()->UpdateParams([](BrushShapeParameters& p) { p.Diameter = 60.0f; });
    const auto target = Target(kWidth, kHeight);
    Bind(*target);
    popup->Render(Context());
    ASSERT_TRUE(popup->StrokeTexture());
    const std::vector<std::uint8_t> first = Read(*popup->StrokeTexture());

    // The reference: the same samples and preset values painted directly
    // through the applicator on a light grey texture.
    const std::shared_ptr<GPUTexture2D> strokeHeld = popup->StrokeTexture();  // kept past a release
    const GPUTexture2D& stroke = *strokeHeld;
    const DoubleRect frame = popup->CurrentLayout().framePixels;
    const DoubleRect box{std::floor(frame.left) - 1.0, std::floor(frame.top) - 1.0, 0.0, 0.0};
    const std::vector<PointerSample> samples = FitStrokePreviewPath(
        frame.Width(), frame.Height(), frame.Center().x - box.left, frame.Center().y - box.top);
    auto copy = preset->Clone(false);
    copy->Shape()->UpdateParams([](BrushShapeParameters& p) { p.Diameter = 12.0f; });
    copy->SetRed(host->colour.red);
    copy->SetGreen(host->colour.green);
    copy->SetBlue(host->colour.blue);
    auto reference = Target(stroke.Width(), stroke.Height());
    reference->Clear(TRGBColor(0.88f, 0.88f, 0.88f), 1.0f, Context());
    BrushColorApplicator::MakeForTarget(reference, copy, HubReference(), Hub().Device().ImmediateContext(),
                                        JitterProvider::Make(), ToolType::Brush, false, false)
        ->RenderWholeStroke(samples);
    Bind(*target);
    EXPECT_EQ(first, Read(*reference));

    // Where it lies: untouched grey beyond half the largest dab from the
    // path, paint on the path's middle.
    const std::uint32_t w = stroke.Width();
    int painted = 0;
    int stray = 0;
    for (std::uint32_t y = 0; y < stroke.Height(); ++y) {
        for (std::uint32_t x = 0; x < w; ++x) {
            double nearest = 1e9;
            for (std::size_t i = 1; i < samples.size(); ++i) {
                const SliderSegment seg{samples[i - 1].Data.Position, samples[i].Data.Position};
                nearest = std::min(nearest, SegmentDistance(seg, {x + 0.5, y + 0.5}));
            }
            const auto p = test::PixelAt(first, w, x, y);
            const bool grey =
                std::abs(p[0] - 224) <= 1 && std::abs(p[1] - 224) <= 1 && std::abs(p[2] - 224) <= 1;
            if (nearest > 6.0 + 2.0 && !grey) {
                ++stray;
            }
            if (nearest < 1.0 && !grey && p[2] > p[0] + 40) {
                ++painted;  // the blue brush colour
            }
        }
    }
    EXPECT_EQ(stray, 0);
    EXPECT_GT(painted, 200);

    // Other values paint another stroke; back at the first values the kept
    // picture shows without painting; painted afresh (the kept pictures
    // dropped with the device objects) it is the same stroke (a fixed jitter).
    preset->Shape()->UpdateParams([](BrushShapeParameters& p) { p.Diameter = 20.0f; });
    popup->Layout();
    popup->UpdateRenderState();
    const std::uint32_t paints = popup->StrokeRenders();
    popup->Render(Context());
    EXPECT_EQ(popup->StrokeRenders(), paints + 1);
    EXPECT_NE(Read(*popup->StrokeTexture()), first);
    preset->Shape()->UpdateParams([](BrushShapeParameters& p) { p.Diameter = 12.0f; });
    popup->Layout();
    popup->UpdateRenderState();
    popup->Render(Context());
    EXPECT_EQ(popup->StrokeRenders(), paints + 1) << "the kept picture";
    EXPECT_EQ(Read(*popup->StrokeTexture()), first);
    popup->ReleaseDeviceResources();
    popup->CreateDeviceResources();
    popup->Render(Context());
    EXPECT_EQ(popup->StrokeRenders(), paints + 2);
    EXPECT_EQ(Read(*popup->StrokeTexture()), first);

    // The dark mode, as the brush editor's list gives it: the tool keeps it,
    // and the stroke is painted again on mid grey. A mode handed back while
    // the popup itself changes the tool (the refresh it causes) is not taken.
    const auto midGreyCorners = [&](const std::vector<std::uint8_t>& pixels) {
        int corners = 0;
        for (const auto& [x, y] : {std::pair{2u, 2u}, {w - 3, 2u}, {2u, stroke.Height() - 3}}) {
            const auto p = test::PixelAt(pixels, w, x, y);
            corners += std::abs(p[0] - 128) <= 1 && p[3] == 255;
        }
        return corners;
    };
    ASSERT_EQ(popup->GetPreviewMode(), 1);
    popup->SetPreviewMode(2);
    EXPECT_EQ(host->background, 2);
    EXPECT_EQ(popup->GetPreviewMode(), 2);
    popup->UpdateRenderState();
    popup->Render(Context());
    EXPECT_EQ(midGreyCorners(Read(*popup->StrokeTexture())), 3);
    host->onRefresh = [&popup] { popup->SetPreviewMode(3); };
    popup->TogglePresetLock();
    popup->TogglePresetLock();
    host->onRefresh = nullptr;
    EXPECT_EQ(host->background, 2);
    popup->SetPreviewMode(1);
    popup->UpdateRenderState();
    popup->Render(Context());
    EXPECT_EQ(Read(*popup->StrokeTexture()), first);

    // The eraser takes its stroke out of mid grey.
    host->tool = ToolType::Eraser;
    popup->CurrentToolDidChange();
    popup->UpdateRenderState();
    popup->Render(Context());
    const std::vector<std::uint8_t> erased = Read(*popup->StrokeTexture());
    int cleared = 0;
    int grey = 0;
    for (std::size_t i = 1; i + 1 < samples.size(); i += 4) {
        const DoublePoint& at = samples[i].Data.Position;
        cleared += test::PixelAt(erased, w, static_cast<std::uint32_t>(at.x),
                                 static_cast<std::uint32_t>(at.y))[3] < 64;
    }
    for (const auto& [x, y] : {std::pair{2u, 2u}, {w - 3, 2u}, {2u, stroke.Height() - 3}}) {
        const auto p = test::PixelAt(erased, w, x, y);
        grey += std::abs(p[0] - 128) <= 1 && p[3] == 255;
    }
    EXPECT_GT(cleared, 15);
    EXPECT_EQ(grey, 3);
}

// The dab operation of the CPU form that a dab shader family is, if any.
std::optional<DabOperation> CPUOperationOf(DabShaderFamily family) {
    switch (family) {
        case DabShaderFamily::MaskAccumulate:
            return DabOperation::MaskAccumulate;
        case DabShaderFamily::Normal:
            return DabOperation::Normal;
        case DabShaderFamily::SolidColor:
            return DabOperation::SolidColor;
        case DabShaderFamily::Darker:
            return DabOperation::Darker;
        case DabShaderFamily::DensityAdd:
            return DabOperation::DensityAdd;
        case DabShaderFamily::DensityBlend:
            return DabOperation::DensityBlend;
        case DabShaderFamily::RYBNormal:
            return DabOperation::RYBNormal;
        case DabShaderFamily::RYBSolid:
            return DabOperation::RYBSolid;
        default:
            return std::nullopt;
    }
}

// The pixels a batch can reach: each lane's centre give or take its outer
// radius across the roundness, and a pixel for the edge's smoothing.
DabPixelWindow ReachOf(const DabConstants& block) {
    DabPixelWindow window{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (int i = 0; i < std::clamp(block.dabCount, 0, 4); ++i) {
        const auto lane = static_cast<std::size_t>(i);
        const float reach = (block.outerRadius[lane] + 0.5f) * std::max(block.roundness[lane], 1.0f) + 2.0f;
        window.left =
            std::min(window.left, static_cast<std::int32_t>(std::floor(block.center[lane][0] - reach)));
        window.top =
            std::min(window.top, static_cast<std::int32_t>(std::floor(block.center[lane][1] - reach)));
        window.right =
            std::max(window.right, static_cast<std::int32_t>(std::ceil(block.center[lane][0] + reach)));
        window.bottom =
            std::max(window.bottom, static_cast<std::int32_t>(std::ceil(block.center[lane][1] + reach)));
    }
    return window;
}

class StrokePreviewArithmeticTest : public StrokePreviewPopupTest {
  protected:
    void TearDown() override {
        PaperRegistry().ResetForTests();
        StrokePreviewPopupTest::TearDown();
    }
};

// The sample stroke of a hard brush, a pencil (its density mode) on a grained
// paper and the eraser on mid grey, as the popup paints it, against the CPU
// form of the dab arithmetic laying the dabs the popup's applicator placed
// along the 93 samples over the background the popup lays (the pencil's is
// the colour circles): into a cleared mask composited over the background,
// or, for a stroke that paints straight into the picture, over the picture
// with the picture's 8-bit rounding after each batch. Every channel of every
// pixel lies within 2 steps of 255 of the CPU's (the GPU keeps its stroke
// buffer in fewer bits and filters the profile table; 1 step was seen).
TEST_F(StrokePreviewArithmeticTest, TheSampleStrokeIsTheCPUArithmeticOfItsDabs) {
    const GrayTexture grain = MakeGray(16, 12, false);
    ASSERT_TRUE(grain.texture);
    const PaperParams paperParams = RegisterSmoothPaper(grain, 0x53);

    struct SampleStrokeCase {
        const char* what;
        ToolType tool;
        bool onPaper;
        std::function<void(PaintSpec&)> set;
    };
    const SampleStrokeCase cases[] = {
        {"hard brush", ToolType::Brush, false,
         [](PaintSpec& spec) {
             spec.UpdateParams([](PaintSpecParameters& p) { p.Mode = 0; });
             spec.Shape()->UpdateParams([](BrushShapeParameters& p) {
                 p.Diameter = 16.0f;
                 p.Feather = 0.01f;
                 p.Flow = 1.0f;
                 p.Spacing = 0.05f;
             });
         }},
        {"pencil on paper", ToolType::Pencil, true,
         [](PaintSpec& spec) {
             spec.UpdateParams([](PaintSpecParameters& p) {
                 p.Mode = 25;
                 p.ApplyModePerTip = true;
                 p.ApplyPaperTexture = true;
                 p.Penetration = 0.3f;
                 p.PenetrationVariesWithPressure = false;
             });
             spec.Shape()->UpdateParams([](BrushShapeParameters& p) {
                 p.Diameter = 6.0f;
                 p.Feather = 0.24f;
                 p.Roundness = 0.9f;
                 p.TipOpacity = 0.6f;
                 p.Spacing = 0.2f;
                 p.TipProfile = 3;
             });
         }},
        {"eraser on mid grey", ToolType::Eraser, false,
         [](PaintSpec& spec) {
             spec.Shape()->UpdateParams([](BrushShapeParameters& p) {
                 p.Diameter = 14.0f;
                 p.Feather = 0.01f;
                 p.Flow = 1.0f;
             });
         }},
    };
    for (const SampleStrokeCase& c : cases) {
        SCOPED_TRACE(c.what);
        const auto popup = MakePopup(1);
        host->tool = c.tool;
        host->paper = c.onPaper ? PaperTexture::CreateWithParams(paperParams) : nullptr;
        c.set(*host->presets[0]);
        std::shared_ptr<BrushColorApplicator> painter;
        std::vector<DabConstants> blocks;
        popup->WatchSampleStrokes([&](const std::shared_ptr<BrushColorApplicator>& applicator) {
            painter = applicator;
            applicator->WatchDabBatches([&blocks](const DabConstants& block) { blocks.push_back(block); });
        });
        popup->Show();
        popup->UpdateRenderState();
        const auto target = Target(kWidth, kHeight);
        Bind(*target);
        popup->Render(Context());
        popup->WatchSampleStrokes({});
        ASSERT_TRUE(painter && popup->StrokeTexture());
        GPUTexture2D& stroke = *popup->StrokeTexture();
        const std::vector<std::uint8_t> gpu = Read(stroke);
        const auto w = static_cast<std::int32_t>(stroke.Width());
        const auto h = static_cast<std::int32_t>(stroke.Height());

        // The samples the popup replays: the preview's path across its frame.
        const DoubleRect frame = popup->CurrentLayout().framePixels;
        EXPECT_EQ(
            FitStrokePreviewPath(frame.Width(), frame.Height(), frame.Center().x, frame.Center().y).size(),
            93u);
        std::int64_t dabs = 0;
        for (const DabConstants& block : blocks) {
            dabs += block.dabCount;
        }
        EXPECT_EQ(dabs, painter->StrokeDabCount()) << "every batch was seen";
        ASSERT_GT(dabs, 40);

        const PaintingShaderChoice& choice = painter->ShaderChoice();
        const std::optional<DabOperation> operation = CPUOperationOf(choice.dab);
        ASSERT_TRUE(operation) << "a dab family the CPU form has";
        ASSERT_FALSE(painter->UsesTipImage());
        ASSERT_FALSE(painter->PaperAtComposite());
        EXPECT_EQ(painter->PaintsOnPaper(), c.onPaper);
        std::vector<float> profile;
        for (const std::uint8_t v :
             ProfileTableBytes(ProfileTableOf(host->presets[0]->Shape()->Params().TipProfile))) {
            profile.push_back(static_cast<float>(v) / 255.0f);
        }
        const DabTextures textures{profile, nullptr, c.onPaper ? &grain.values : nullptr};

        // The background as the popup laid it: light grey, mid grey under the
        // eraser, or the colour circles under a colour-mixing mode.
        const PaintSpecParameters& params = host->presets[0]->Params();
        const StrokePreviewBackground ground = ChooseStrokePreviewBackground(
            host->BackgroundSetting(), c.tool, params.Resaturation, params.Bleed, params.Mode,
            host->colour.red, host->colour.green, host->colour.blue);
        const float grey = std::round(StrokePreviewBackgroundGrey(ground) * 255.0f) / 255.0f;
        std::vector<DabPixel> cpu(static_cast<std::size_t>(w) * static_cast<std::size_t>(h),
                                  DabPixel{grey, grey, grey, 1.0f});
        if (ground == StrokePreviewBackground::ColourCircles) {
            const platform::Canvas2DPixelBuffer circles = PaintStrokePreviewCircles(w, h);
            for (std::size_t i = 0; i < cpu.size(); ++i) {
                const auto p = test::PicturePixel(circles, static_cast<int>(i % static_cast<std::size_t>(w)),
                                                  static_cast<int>(i / static_cast<std::size_t>(w)));
                cpu[i] = {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1.0f};
            }
        }
        const std::vector<DabPixel> before = cpu;
        if (painter->PaintsDirectly()) {
            for (const DabConstants& block : blocks) {
                const DabPixelWindow window = ReachOf(block);
                LayDabBatch(block, *operation, textures, cpu, w, h, window);
                for (std::int32_t y = std::max(window.top, 0); y < std::min(window.bottom, h); ++y) {
                    for (std::int32_t x = std::max(window.left, 0); x < std::min(window.right, w); ++x) {
                        DabPixel& p = cpu[static_cast<std::size_t>(y * w + x)];
                        for (float* channel : {&p.r, &p.g, &p.b, &p.a}) {
                            *channel = std::round(*channel * 255.0f) / 255.0f;
                        }
                    }
                }
            }
        } else {
            ASSERT_EQ(*operation, DabOperation::MaskAccumulate);
            std::vector<DabPixel> mask(cpu.size());
            for (const DabConstants& block : blocks) {
                LayDabBatch(block, DabOperation::MaskAccumulate, textures, mask, w, h, ReachOf(block));
            }
            const StrokeComposite family = choice.erase ? StrokeComposite::Erase : StrokeComposite::Over;
            const float opacity = host->presets[0]->Params().StrokeOpacity;
            for (std::size_t i = 0; i < cpu.size(); ++i) {
                const DabPixel paint{host->colour.red, host->colour.green, host->colour.blue, mask[i].a};
                cpu[i] = CompositeStrokePixel(family, false, cpu[i], paint, opacity);
            }
        }
        int painted = 0;
        int mismatches = 0;
        for (std::size_t i = 0; i < cpu.size(); ++i) {
            const float want[4] = {cpu[i].r, cpu[i].g, cpu[i].b, cpu[i].a};
            const float was[4] = {before[i].r, before[i].g, before[i].b, before[i].a};
            bool changed = false;
            for (std::size_t k = 0; k < 4; ++k) {
                const float got = static_cast<float>(gpu[i * 4 + k]) / 255.0f;
                changed = changed || std::abs(want[k] - was[k]) > 0.1f;
                if (std::abs(got - want[k]) > 2.0f / 255.0f + 1e-5f && ++mismatches <= 3) {
                    ADD_FAILURE() << "pixel " << i % static_cast<std::size_t>(w) << ", "
                                  << i / static_cast<std::size_t>(w) << " channel " << k << ": GPU " << got
                                  << ", CPU " << want[k];
                }
            }
            painted += changed ? 1 : 0;
        }
        EXPECT_EQ(mismatches, 0);
        EXPECT_GT(painted, 400) << "the stroke lays paint";
    }
}

// The controls and the colour circles as the screen shows them, against
// references of their shapes: each knob's core in the knob's grey, each dot's
// in the current or the other dots' grey, each circle of the colour-mixing
// background in its colour and the ground between them light grey (edges,
// the tracks and the stroke's neighbourhood left out); and beside the
// controls the screen holds the stroke's picture pixel for pixel where it
// was painted for (the docked frame's left edge lies on half a pixel).
TEST_F(StrokePreviewPopupTest, TheControlsAndTheColourCirclesOnScreenAreTheirShapes) {
    const auto popup = MakePopup(4);
    host->current = 1;
    host->presets[1]->Shape()->UpdateParams([](BrushShapeParameters& p) { p.Diameter = 6.0f; });
    popup->Show();
    popup->UpdateRenderState();
    const auto target = Target(kWidth, kHeight);
    Bind(*target);
    popup->Render(Context());
    const std::vector<std::uint8_t> screen = Read(*target);
    ASSERT_TRUE(popup->StrokeTexture());
    const std::vector<std::uint8_t> stroke = Read(*popup->StrokeTexture());
    const auto tw = static_cast<int>(popup->StrokeTexture()->Width());
    const auto th = static_cast<int>(popup->StrokeTexture()->Height());

    const StrokePreviewLayout& l = popup->CurrentLayout();
    const DoubleRect& f = l.framePixels;
    ASSERT_NE(f.left, std::floor(f.left)) << "the case needs a frame on a fraction of a pixel";
    const DoublePoint box{std::floor(f.left) - 1.0, std::floor(f.top) - 1.0};
    const std::vector<PointerSample> samples =
        FitStrokePreviewPath(f.Width(), f.Height(), f.Center().x - box.x, f.Center().y - box.y);
    const std::uint8_t knobGrey = 26;   // 0.1
    const std::uint8_t otherDot = 153;  // 0.6
    constexpr double kEdge = 1.5;
    const double r = th / 4.0;
    const std::array<std::array<int, 3>, 5> circleColours{
        {{230, 51, 51}, {242, 204, 26}, {51, 153, 64}, {51, 102, 230}, {153, 64, 179}}};
    int knobs = 0;
    int dots = 0;
    std::array<int, 5> circles{};
    int ground = 0;
    int beside = 0;
    int wrong = 0;
    const auto expect = [&](int x, int y, std::array<int, 3> want, const char* what) {
        const auto p =
            test::PixelAt(screen, kWidth, static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
        for (std::size_t c = 0; c < 3; ++c) {
            if (std::abs(int{p[c]} - want[c]) > 3) {
                if (++wrong <= 3) {
                    ADD_FAILURE() << what << " at " << x << ", " << y << ": channel " << c << " is "
                                  << int{p[c]} << ", want " << want[c];
                }
                return;
            }
        }
    };
    for (int ty = 0; ty < th; ++ty) {
        for (int tx = 0; tx < tw; ++tx) {
            const int x = static_cast<int>(box.x) + tx;
            const int y = static_cast<int>(box.y) + ty;
            // The pixel's centre in the frame (the layout's points) and in the picture.
            const DoublePoint inFrame{x + 0.5 - f.left, y + 0.5 - f.top};
            const DoublePoint inPicture{tx + 0.5, ty + 0.5};
            bool nearControl = false;
            bool classified = false;
            for (int i = 0; i < 3; ++i) {
                const double d = std::hypot(inFrame.x - l.knobs[i].x, inFrame.y - l.knobs[i].y);
                nearControl = nearControl || d < l.twoMm * 0.5 + l.lineWidth + kEdge;
                nearControl = nearControl || SegmentDistance(l.sliders[i], inFrame) < l.lineWidth + kEdge;
                if (d < l.twoMm * 0.5 - kEdge) {
                    expect(x, y, {knobGrey, knobGrey, knobGrey}, "a knob");
                    ++knobs;
                    classified = true;
                }
            }
            for (std::size_t j = 0; j < l.dots.size(); ++j) {
                const double d = std::hypot(inFrame.x - l.dots[j].x, inFrame.y - l.dots[j].y);
                nearControl = nearControl || d < l.dotRadius + kEdge;
                if (d < l.dotRadius - l.lineWidth - kEdge) {
                    const std::uint8_t grey = j == l.currentPreset ? knobGrey : otherDot;
                    expect(x, y, {grey, grey, grey}, "a dot");
                    ++dots;
                    classified = true;
                }
            }
            for (const SliderSegment& grip : l.gripLines) {
                nearControl = nearControl || SegmentDistance(grip, inFrame) < l.lineWidth + kEdge;
            }
            if (classified || nearControl) {
                continue;
            }
            // Beside the controls the screen is the stroke's picture.
            const auto want = test::PixelAt(stroke, static_cast<std::uint32_t>(tw),
                                            static_cast<std::uint32_t>(tx), static_cast<std::uint32_t>(ty));
            expect(x, y, {want[0], want[1], want[2]}, "the stroke's picture");
            ++beside;
            double nearest = 1e9;
            for (std::size_t i = 1; i < samples.size(); ++i) {
                nearest = std::min(
                    nearest,
                    SegmentDistance({samples[i - 1].Data.Position, samples[i].Data.Position}, inPicture));
            }
            if (nearest < 3.0 + 3.0) {
                continue;
            }
            bool onEdge = false;
            int inside = -1;
            for (int i = 0; i < 5; ++i) {
                const double d =
                    std::hypot(inPicture.x - (tw / 2.0 + (i - 2) * 1.5 * r), inPicture.y - th / 2.0);
                onEdge = onEdge || std::abs(d - r * 0.9) < kEdge;
                inside = d < r * 0.9 ? i : inside;
            }
            if (onEdge) {
                continue;
            }
            if (inside >= 0) {
                expect(x, y, circleColours[static_cast<std::size_t>(inside)], "a circle");
                ++circles[static_cast<std::size_t>(inside)];
            } else {
                expect(x, y, {224, 224, 224}, "the ground");
                ++ground;
            }
        }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(knobs, 3 * 4);
    EXPECT_GT(dots, 4 * 4);
    for (const int count : circles) {
        EXPECT_GT(count, 1000);
    }
    EXPECT_GT(ground, 1000);
    EXPECT_GT(beside, 10000);
}

// A preset whose tip has no image, on a paper that has none either: each is
// named once however often the popup lays out, the stroke still paints (the
// round tip, no grain), and neither the preset nor the paper is changed.
TEST_F(StrokePreviewPopupTest, AMissingTipOrPaperIsNamedOnceAndTheStrokeStillPaints) {
    const auto popup = MakePopup(1);
    Uuid unknown = kNilUuid;
    unknown.data[0] = 0x7e;
    host->presets[0]->Shape()->SetTipId(unknown);
    PaperParams paper;
    PaperParams::InitDefault(paper);
    paper.PaperId = kNilUuid;
    paper.PaperId.data[0] = 0x7f;
    host->paper = PaperTexture::CreateWithParams(paper);
    host->presets[0]->UpdateParams([](PaintSpecParameters& p) {
        p.Mode = 0;
        p.ApplyPaperTexture = true;
    });
    platform::DebugOutputCapture capture;
    popup->Show();
    popup->Layout();
    popup->Layout();
    const auto target = Target(kWidth, kHeight);
    Bind(*target);
    popup->UpdateRenderState();
    popup->Render(Context());
    int tips = 0;
    int papers = 0;
    for (const std::string& line : capture.Lines()) {
        tips += line.find("stroke preview: the tip") != std::string::npos;
        papers += line.find("stroke preview: the paper") != std::string::npos;
    }
    EXPECT_EQ(tips, 1);
    EXPECT_EQ(papers, 1);
    EXPECT_EQ(popup->StrokeRenders(), 1u);
    ASSERT_TRUE(popup->StrokeTexture());
    const std::vector<std::uint8_t> painted = Read(*popup->StrokeTexture());
    int paintedPixels = 0;
    for (std::size_t i = 0; i + 3 < painted.size(); i += 4) {
        paintedPixels += std::abs(int{painted[i]} - 224) > 40 ? 1 : 0;
    }
    EXPECT_GT(paintedPixels, 500) << "the stroke painted";
    EXPECT_EQ(host->presets[0]->Shape()->GetTipId(), unknown);  // shown, not changed
    EXPECT_EQ(host->paper->GetPaperId(), paper.PaperId);
}

}  // namespace
}  // namespace tamborelle
