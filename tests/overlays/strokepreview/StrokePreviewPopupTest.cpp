// The stroke preview over a scripted host: the value changes and their
// rules (lock, ranges, the tool re-taking its preset), presses on sliders,
// body, dots, strip and close box, touch pinch, turn and scrub, Tab, and the stroke painted on the GPU
// against a CPU reference of where it must lie.
#include "overlays/strokepreview/StrokePreviewPopup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "gpu/GPUResources.h"
#include "gpu/GPUTexture2D.h"
#include "gpu/TextureTestHub.h"
#include "overlays/strokepreview/StrokePreviewFakes.h"
#include "overlays/strokepreview/StrokePreviewPath.h"
#include "paint/BrushColorApplicator.h"
#include "paint/JitterProvider.h"
#include "platform/diagnostics/DebugOutputCapture.h"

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

TEST_F(StrokePreviewPopupTest, AMissingTipIsNamedOnceAndTheStrokeStillPaints) {
    const auto popup = MakePopup(1);
    Uuid unknown = kNilUuid;
    unknown.data[0] = 0x7e;
    host->presets[0]->Shape()->SetTipId(unknown);
    platform::DebugOutputCapture capture;
    popup->Show();
    popup->Layout();
    popup->Layout();
    const auto target = Target(kWidth, kHeight);
    Bind(*target);
    popup->UpdateRenderState();
    popup->Render(Context());
    int named = 0;
    for (const std::string& line : capture.Lines()) {
        named += line.find("stroke preview: the tip") != std::string::npos;
    }
    EXPECT_EQ(named, 1);
    EXPECT_EQ(popup->StrokeRenders(), 1u);
    EXPECT_EQ(host->presets[0]->Shape()->GetTipId(), unknown);  // shown, not changed
}

}  // namespace
}  // namespace tamborelle
