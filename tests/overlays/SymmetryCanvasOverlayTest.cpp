// The symmetry axes of a canvas view: which lines each kind draws and that they
// lie where painting mirrors, the arm counts painting uses, the hit tests by
// device, the centre and axis drags and two-finger edits stored in the page's
// record, visibility and the fade while painting, and the drawing on headless
// GL against a CPU reference of the same blocks.
#include "overlays/SymmetryCanvasOverlay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "core/geometry/PointGeometry.h"
#include "gpu/TextureTestHub.h"
#include "input/PointerEventConsumer.h"
#include "overlays/DrawingAidOverlayFactory.h"
#include "overlays/PageAtOwnSize.h"
#include "view/CanvasView.h"
#include "view/ViewTransform.h"

namespace tamborelle {
namespace {
// Its own namespace: a unity build puts several test files into one
// translation unit, and the helper names below are common ones.
namespace symmetry_overlay {

class FakeSymmetryController final : public SymmetryOverlayController {
  public:
    SymmetryParams ReadSymmetryParams() override { return params; }
    void WriteSymmetryParams(const SymmetryParams& p,
                             SymmetryTransformChangeNotificationParticipant*) override {
        params = p;
        ++writes;
        for (const auto& participant : participants) {
            participant->SymmetryTransformChanged(nullptr, p, 0);
        }
    }
    void AddSymmetryParticipant(
        const std::shared_ptr<SymmetryTransformChangeNotificationParticipant>& participant) override {
        participants.push_back(participant);
    }
    void RemoveSymmetryParticipant(
        const SymmetryTransformChangeNotificationParticipant* participant) override {
        std::erase_if(participants, [&](const auto& p) { return p.get() == participant; });
    }
    bool AxesShown() const override { return shown; }
    bool AxesEditingEnabled() const override { return editing; }
    bool TouchHandles() const override { return false; }

    SymmetryParams params;
    std::vector<std::shared_ptr<SymmetryTransformChangeNotificationParticipant>> participants;
    int writes = 0;
    bool shown = true;
    bool editing = true;
};

SymmetryParams On(std::int32_t kind, float angle = 0.0f) {
    SymmetryParams p;
    p.kind = kind;
    p.angle = angle;
    p.centerX = 200;
    p.centerY = 150;
    p.enabled = 1;
    return p;
}

PointerSample Contact(const DoublePoint& at, PointerEventKind kind,
                      PointerDeviceKind device = PointerDeviceKind::Mouse, std::uint32_t id = 4) {
    PointerSample s;
    s.Data.Position = at;
    s.Data.PointerId = id;
    s.Data.DeviceKind = device;
    s.Data.EventKind = kind;
    s.Data.IsInContact = true;
    s.Data.IsLeftButtonPressed = true;
    return s;
}

struct Placed {
    std::shared_ptr<FakeSymmetryController> controller = std::make_shared<FakeSymmetryController>();
    std::shared_ptr<SymmetryCanvasOverlay> overlay;

    Placed(std::shared_ptr<GPUResources> hub, const SymmetryParams& params, double width = 512,
           double height = 384, bool mirrored = false) {
        controller->params = params;
        overlay = SymmetryCanvasOverlay::Make(std::move(hub), controller, 1);
        overlay->SetOverlayRect({0, 0, width, height});
        overlay->HandleCanvasMoved(test::PageAtOwnSizeView(width, height, mirrored));
    }
    // Press at from, move to to, release there; false when the press is not taken.
    bool Drag(const DoublePoint& from, const DoublePoint& to,
              PointerDeviceKind device = PointerDeviceKind::Mouse) {
        PointerEventConsumerRef consumer;
        const PointerSample press = Contact(from, PointerEventKind::Pressed, device);
        if (!overlay->HitTestPress(press) || !overlay->OnPointerPressed(press, consumer) || !consumer) {
            return false;
        }
        PointerEventConsumerRef next = consumer;
        consumer->OnMoved(Contact(to, PointerEventKind::ContactMove, device), next);
        consumer->OnReleased(Contact(to, PointerEventKind::Released, device), next);
        return true;
    }
};

double LineDistance(const DoublePoint& p, const SymmetryAxisLine& line) {
    const DoublePoint d = line.endB - line.endA;
    return std::fabs(d.x * (p.y - line.endA.y) - d.y * (p.x - line.endA.x)) / std::sqrt(LengthSquared(d));
}

class SymmetryOverlayTest : public ::testing::Test {
  protected:
    std::shared_ptr<GPUResources> hub = std::make_shared<GPUResources>();
};

// The lines of every kind, and that each copy painting makes of a point is its
// mirror image across a drawn line (the mirror kinds) or lands the spokes on
// spokes (the radial kinds): the axes show where the copies go.
TEST_F(SymmetryOverlayTest, TheAxesLieWherePaintingMirrorsAndTurns) {
    struct Case {
        const char* label;
        std::int32_t kind;
        float angle;
        int lines;
    };
    const Case cases[] = {
        {"left and right", SymmetryParams::kHorizontal, 0, 1},
        {"top and bottom", SymmetryParams::kVertical, 0, 1},
        {"both", SymmetryParams::kMirrorBoth, 0, 2},
        {"left and right, turned", SymmetryParams::kHorizontal, 30, 1},
        {"both, turned", SymmetryParams::kMirrorBoth, 110, 2},
        {"rotational", SymmetryParams::kRotational, 20, 4},
        {"snowflake", SymmetryParams::kSnowflake, 45, 5},
    };
    const DoublePoint probe{260, 90};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Placed placed(hub, On(c.kind, c.angle));
        const SymmetryAxes& axes = placed.overlay->Axes();
        ASSERT_EQ(axes.count, c.lines);
        EXPECT_NEAR(axes.centre.x, 200, 1e-9);
        EXPECT_NEAR(axes.centre.y, 150, 1e-9);
        for (int i = 0; i < axes.count; ++i) {
            const SymmetryAxisLine& line = axes.lines[static_cast<std::size_t>(i)];
            ASSERT_TRUE(line.onScreen);
            // Clipped to the view: both ends inside it, one of them on its edge.
            for (const DoublePoint& end : {line.endA, line.endB}) {
                EXPECT_GE(end.x, -1e-6);
                EXPECT_LE(end.x, 512 + 1e-6);
                EXPECT_GE(end.y, -1e-6);
                EXPECT_LE(end.y, 384 + 1e-6);
            }
            EXPECT_EQ(line.withGap, c.kind == SymmetryParams::kMirrorBoth && i == 1);
        }
        SymmetryCopies copies;
        const int n = placed.controller->params.BuildTransforms(copies, 0.0f);
        ASSERT_GT(n, 0);
        for (int k = 0; k < n; ++k) {
            const AffineMatrix& t = copies.transforms[static_cast<std::size_t>(k)];
            if (c.kind <= SymmetryParams::kMirrorBoth) {
                if (c.kind == SymmetryParams::kMirrorBoth && k == 1) {
                    continue;  // the point copy through the centre
                }
                const DoublePoint image = t.TransformPoint(probe);
                const DoublePoint middle = (probe + image) * 0.5;
                bool onALine = false;
                for (int i = 0; i < axes.count; ++i) {
                    onALine = onALine || LineDistance(middle, axes.lines[static_cast<std::size_t>(i)]) < 1e-6;
                }
                EXPECT_TRUE(onALine) << "copy " << k;
            } else {
                // A spoke's far end goes to some spoke.
                for (int i = 0; i < axes.count; ++i) {
                    const SymmetryAxisLine& spoke = axes.lines[static_cast<std::size_t>(i)];
                    const DoublePoint image = t.TransformPoint(spoke.endA);
                    double nearest = 1e9;
                    for (int j = 0; j < axes.count; ++j) {
                        const SymmetryAxisLine& other = axes.lines[static_cast<std::size_t>(j)];
                        const double along =
                            (image.x - 200) * (other.endA.x - 200) + (image.y - 150) * (other.endA.y - 150);
                        if (along > 0) {
                            nearest = std::min(nearest, LineDistance(image, other));
                        }
                    }
                    EXPECT_LT(nearest, 1e-6) << "copy " << k << " spoke " << i;
                }
            }
        }
    }
}

// The axes draw the arms painting makes, never the raw count: at most ten
// spokes, and a snowflake of 1 or less draws 2, one of 6 or more draws 5.
TEST_F(SymmetryOverlayTest, TheSpokesAreTheArmsPaintingMakes) {
    struct Case {
        std::int32_t kind;
        std::int32_t count;
        int spokes;
    };
    const Case cases[] = {
        {SymmetryParams::kRotational, 1, 1},  {SymmetryParams::kRotational, 8, 8},
        {SymmetryParams::kRotational, 0, 1},  {SymmetryParams::kRotational, 25, 10},
        {SymmetryParams::kRotational, -3, 1}, {SymmetryParams::kSnowflake, 0, 2},
        {SymmetryParams::kSnowflake, 1, 2},   {SymmetryParams::kSnowflake, 3, 3},
        {SymmetryParams::kSnowflake, 6, 5},   {SymmetryParams::kSnowflake, 10, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " count " << c.count);
        SymmetryParams p = On(c.kind);
        p.rotationalCopyCount = p.snowflakeCount = c.count;
        Placed placed(hub, p);
        EXPECT_EQ(placed.overlay->Axes().count, c.spokes);
        // The sectors painting makes, the stroke itself included.
        SymmetryCopies copies;
        const int copiesMade = p.BuildTransforms(copies, 0.0f);
        const int sectors = c.kind == SymmetryParams::kRotational ? copiesMade + 1 : (copiesMade + 1) / 2;
        EXPECT_EQ(sectors, c.spokes);
    }
}

// The centre answers a touch 4 mm away but not a pen there; the pen takes an
// axis within 1.5 view pixels. A snowflake's spoke is hit on the spoke only, a
// rotational one on its whole line.
TEST_F(SymmetryOverlayTest, HitTestsFollowTheDeviceAndTheKind) {
    const double mm = 96.0 / 25.4;
    struct Case {
        const char* label;
        std::int32_t kind;
        DoublePoint at;
        PointerDeviceKind device;
        SymmetryHit hit;
    };
    // Vertical kind: the horizontal line y = 150. Snowflake and rotational with
    // 3 arms: a spoke straight up from (200, 150).
    const Case cases[] = {
        {"touch 4 mm off the centre",
         SymmetryParams::kHorizontal,
         {200 + 4 * mm * 0.6, 150 + 4 * mm * 0.8},
         PointerDeviceKind::TouchScreen,
         SymmetryHit::Centre},
        {"pen 4 mm off the centre",
         SymmetryParams::kHorizontal,
         {200 + 4 * mm * 0.6, 150 + 4 * mm * 0.8},
         PointerDeviceKind::Pen,
         SymmetryHit::None},
        {"pen 2 mm off the centre",
         SymmetryParams::kHorizontal,
         {200 + 2 * mm, 150},
         PointerDeviceKind::Pen,
         SymmetryHit::Centre},
        {"pen 4 mm off the centre on the axis",
         SymmetryParams::kVertical,
         {200 + 4 * mm, 151.2},
         PointerDeviceKind::Pen,
         SymmetryHit::Axis},
        {"pen 2 px off the axis",
         SymmetryParams::kVertical,
         {300, 152},
         PointerDeviceKind::Pen,
         SymmetryHit::None},
        {"touch 8 px off the axis",
         SymmetryParams::kVertical,
         {300, 158},
         PointerDeviceKind::TouchScreen,
         SymmetryHit::Axis},
        {"mouse on a snowflake spoke",
         SymmetryParams::kSnowflake,
         {200.5, 60},
         PointerDeviceKind::Mouse,
         SymmetryHit::Axis},
        {"mouse past the centre on a snowflake spoke's line",
         SymmetryParams::kSnowflake,
         {200.5, 240},
         PointerDeviceKind::Mouse,
         SymmetryHit::None},
        {"mouse past the centre on a rotational spoke's line",
         SymmetryParams::kRotational,
         {200.5, 240},
         PointerDeviceKind::Mouse,
         SymmetryHit::Axis},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        SymmetryParams p = On(c.kind);
        p.rotationalCopyCount = p.snowflakeCount = 3;
        Placed placed(hub, p);
        EXPECT_EQ(HitSymmetryAxes(placed.overlay->Axes(), c.at, c.device), c.hit);
        EXPECT_EQ(placed.overlay->HitTestPress(Contact(c.at, PointerEventKind::Pressed, c.device)),
                  c.hit != SymmetryHit::None);
    }
}

// Dragging the centre moves it (held to the page), dragging an axis turns the
// axes with the pointer, on a mirrored view too; the record keeps its kind and
// counts, and a locked or hidden overlay leaves presses to painting.
TEST_F(SymmetryOverlayTest, DragsMoveTheCentreAndTurnTheAxes) {
    {
        SCOPED_TRACE("centre");
        Placed placed(hub, On(SymmetryParams::kMirrorBoth));
        ASSERT_TRUE(placed.Drag({202, 151}, {262, 111}));
        EXPECT_FLOAT_EQ(placed.controller->params.centerX, 260);
        EXPECT_FLOAT_EQ(placed.controller->params.centerY, 110);
        EXPECT_EQ(placed.controller->params.kind, SymmetryParams::kMirrorBoth);
        EXPECT_NEAR(placed.overlay->Axes().centre.x, 260, 1e-6);
        ASSERT_TRUE(placed.Drag({260, 110}, {900, -50}));
        EXPECT_FLOAT_EQ(placed.controller->params.centerX, 511);
        EXPECT_FLOAT_EQ(placed.controller->params.centerY, 0);
    }
    for (const bool mirrored : {false, true}) {
        SCOPED_TRACE(mirrored ? "axis, mirrored view" : "axis");
        Placed placed(hub, On(SymmetryParams::kHorizontal), 512, 384, mirrored);
        const DoublePoint centre = placed.overlay->Axes().centre;
        // The vertical line through the centre, grabbed 100 above it and
        // pulled a quarter turn clockwise on screen.
        ASSERT_TRUE(placed.Drag(centre + DoublePoint{0, -100}, centre + DoublePoint{100, 0}));
        const SymmetryAxisLine& line = placed.overlay->Axes().lines[0];
        EXPECT_LT(LineDistance(centre + DoublePoint{150, 0}, line), 1e-6);
        EXPECT_NEAR(placed.controller->params.angle, mirrored ? 270.0f : 90.0f, 1e-3);
    }
    {
        SCOPED_TRACE("locked");
        Placed placed(hub, On(SymmetryParams::kMirrorBoth));
        placed.controller->editing = false;
        placed.overlay->HandleSymmetryParamsChanged();
        EXPECT_FALSE(placed.Drag({200, 150}, {260, 110}));
        EXPECT_EQ(placed.controller->writes, 0);
    }
    {
        SCOPED_TRACE("a second pointer while one drags");
        Placed placed(hub, On(SymmetryParams::kMirrorBoth));
        PointerEventConsumerRef first;
        ASSERT_TRUE(placed.overlay->OnPointerPressed(Contact({200, 150}, PointerEventKind::Pressed), first));
        PointerEventConsumerRef second;
        ASSERT_TRUE(placed.overlay->OnPointerPressed(
            Contact({201, 150}, PointerEventKind::Pressed, PointerDeviceKind::TouchScreen, 9), second));
        EXPECT_NE(dynamic_cast<BlackHoleEventConsumer*>(second.get()), nullptr);
        EXPECT_EQ(dynamic_cast<BlackHoleEventConsumer*>(first.get()), nullptr);
        // Released, the axes take the next press again, though the consumer lives on.
        PointerEventConsumerRef next = first;
        first->OnReleased(Contact({200, 150}, PointerEventKind::Released), next);
        EXPECT_FALSE(placed.overlay->IsInteracting());
        PointerEventConsumerRef third;
        ASSERT_TRUE(placed.overlay->OnPointerPressed(Contact({200, 150}, PointerEventKind::Pressed), third));
        EXPECT_EQ(dynamic_cast<BlackHoleEventConsumer*>(third.get()), nullptr);
    }
}

// Two fingers on the canvas move the centre and turn the axes; their pinch
// does nothing to the axes.
TEST_F(SymmetryOverlayTest, TwoFingersMoveAndTurnTheAxes) {
    Placed placed(hub, On(SymmetryParams::kRotational, 10));
    ASSERT_TRUE(placed.overlay->WantsGestures());
    platform::ManipulationUpdate update;
    update.delta.translationX = 30;
    update.delta.translationY = -20;
    update.delta.rotation = 15;
    update.delta.scale = 2.0;
    placed.overlay->OnCanvasManipulationStarted(update);
    EXPECT_TRUE(placed.overlay->IsInteracting());
    EXPECT_TRUE(placed.overlay->OnCanvasManipulationUpdated(update));
    placed.overlay->OnCanvasManipulationCompleted(update);
    EXPECT_FALSE(placed.overlay->IsInteracting());
    const SymmetryParams& p = placed.controller->params;
    EXPECT_FLOAT_EQ(p.centerX, 230);
    EXPECT_FLOAT_EQ(p.centerY, 130);
    EXPECT_FLOAT_EQ(p.angle, 25);
    EXPECT_EQ(p.rotationalCopyCount, 4);
}

// The overlay shows while symmetry is on and its axes are shown; the axes fade
// to 0.3 while a stroke is painted and come back after it.
TEST_F(SymmetryOverlayTest, ShownWhileOnAndFadedWhilePainting) {
    Placed placed(hub, On(SymmetryParams::kVertical));
    EXPECT_TRUE(placed.overlay->Visible());
    EXPECT_TRUE(placed.overlay->WantsGestures());
    const auto colour = [&] { return placed.overlay->Axes().lines[0].block.color[3]; };
    EXPECT_FLOAT_EQ(colour(), 1.0f);
    placed.overlay->SetDimmedForStroke(true);
    EXPECT_FLOAT_EQ(colour(), 0.3f);
    EXPECT_FLOAT_EQ(placed.overlay->Axes().lines[0].block.color[0], 0.15f);
    placed.overlay->SetDimmedForStroke(false);
    EXPECT_FLOAT_EQ(colour(), 1.0f);

    placed.controller->shown = false;
    placed.overlay->HandleSymmetryParamsChanged();
    EXPECT_FALSE(placed.overlay->Visible());
    EXPECT_FALSE(placed.overlay->HitTestPress(Contact({200, 150}, PointerEventKind::Pressed)));
    placed.controller->shown = true;
    SymmetryParams off = On(SymmetryParams::kVertical);
    off.enabled = 0;
    placed.controller->WriteSymmetryParams(off, nullptr);
    EXPECT_FALSE(placed.overlay->Visible());
    placed.controller->WriteSymmetryParams(On(SymmetryParams::kVertical), nullptr);
    EXPECT_TRUE(placed.overlay->Visible());
}

TEST_F(SymmetryOverlayTest, TheFactoryMakesASymmetryOverlayForEachViewWithAController) {
    const auto controller = std::make_shared<FakeSymmetryController>();
    DrawingAidOverlayFactory factory({});
    const std::shared_ptr<CanvasView> view = CanvasView::Create(2, nullptr, hub);
    EXPECT_EQ(factory.MakeSymmetryOverlay(*view), nullptr);
    factory.SetSymmetryController([&](CanvasView&) { return controller; });
    const auto made = factory.MakeSymmetryOverlay(*view);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(controller->participants.size(), 1u);
    EXPECT_NE(dynamic_cast<SymmetryCanvasOverlay*>(made.get()), nullptr);
}

// ---- drawing ----

// The axes as the two hairline shaders draw them from the same blocks, blended
// premultiplied in drawing order over a clear 8-bit target.
std::array<double, 4> ReferencePixel(const SymmetryAxes& axes, double px, double py) {
    const auto clamp01 = [](double v) { return std::clamp(v, 0.0, 1.0); };
    const auto stroke = [&](double distance) { return clamp01(1.0 - distance); };
    std::array<double, 4> out{0, 0, 0, 0};
    for (int i = 0; i < axes.count; ++i) {
        const SymmetryAxisLine& line = axes.lines[static_cast<std::size_t>(i)];
        if (!line.onScreen) {
            continue;
        }
        const SymmetryAxisConstants& k = line.block;
        const DoublePoint p{px, py};
        const DoublePoint a{k.endA[0], k.endA[1]};
        const DoublePoint b{k.endB[0], k.endB[1]};
        const DoublePoint c{k.centre[0], k.centre[1]};
        const double segment = std::sqrt(LengthSquared(p - ClosestPointOnSegment(p, a, b)));
        const DoublePoint along = b - a;
        const double length = std::sqrt(LengthSquared(along));
        const double t = length > 0 ? ((p - c).x * along.x + (p - c).y * along.y) / length : 0.0;
        const double u = t - 10.0 * std::floor(t / 10.0);
        const double dash = clamp01(std::min(u, 6.0 - u) + 0.5) + clamp01(u - 10.0 + 0.5);
        const double distanceToCentre = std::sqrt(LengthSquared(p - c));
        const double handle = static_cast<double>(k.handleHalfSize);
        double coverage = stroke(segment) * dash;
        if (line.withGap) {
            coverage *= clamp01(distanceToCentre - (handle + 2.0) + 0.5);
        } else if (handle > 0) {
            coverage = std::max(coverage, stroke(std::fabs(distanceToCentre - handle)));
        }
        const double alpha = static_cast<double>(k.color[3]) * coverage;
        // Each line is blended into the 8-bit target, rounded there.
        for (std::size_t ch = 0; ch < 4; ++ch) {
            out[ch] =
                std::round((static_cast<double>(k.color[ch]) * coverage + out[ch] * (1.0 - alpha)) * 255.0) /
                255.0;
        }
    }
    return out;
}

class SymmetryOverlayDrawTest : public test::TextureHubTest {};

// Every kind, straight and turned, at full and faded alpha, drawn by the
// overlay and read back, against the reference within two levels a channel.
TEST_F(SymmetryOverlayDrawTest, EveryKindDrawsItsAxesAsTheReferenceDoes) {
    struct Case {
        const char* label;
        std::int32_t kind;
        float angle;
        bool faded;
        bool locked;
    };
    const Case cases[] = {
        {"left and right", SymmetryParams::kHorizontal, 0, false, false},
        {"top and bottom, turned", SymmetryParams::kVertical, 25, false, false},
        {"both", SymmetryParams::kMirrorBoth, 0, false, false},
        {"both, turned, faded", SymmetryParams::kMirrorBoth, 60, true, false},
        {"rotational 8", SymmetryParams::kRotational, 10, false, false},
        {"snowflake, locked", SymmetryParams::kSnowflake, 0, false, true},
    };
    constexpr std::uint32_t kWidth = 160;
    constexpr std::uint32_t kHeight = 120;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        SymmetryParams p = On(c.kind, c.angle);
        p.centerX = 70;
        p.centerY = 55;
        p.rotationalCopyCount = 8;
        p.snowflakeCount = 3;
        Placed placed(HubReference(), p, kWidth, kHeight);
        placed.controller->editing = !c.locked;
        placed.overlay->SetDimmedForStroke(c.faded);
        placed.overlay->HandleSymmetryParamsChanged();
        const auto target = Target(kWidth, kHeight);
        Bind(*target);
        placed.overlay->Render(Context());
        const std::vector<std::uint8_t> pixels = Read(*target);
        const SymmetryAxes& axes = placed.overlay->Axes();
        int bad = 0;
        int covered = 0;
        for (std::uint32_t y = 0; y < kHeight; ++y) {
            for (std::uint32_t x = 0; x < kWidth; ++x) {
                const auto want = ReferencePixel(axes, x + 0.5, y + 0.5);
                const auto got = test::PixelAt(pixels, kWidth, x, y);
                covered += got[3] > 0 ? 1 : 0;
                for (std::size_t ch = 0; ch < 4; ++ch) {
                    if (std::fabs(got[ch] / 255.0 - want[ch]) > 2.0 / 255 + 1e-4 && bad++ < 4) {
                        ADD_FAILURE() << "pixel (" << x << ", " << y << ") channel " << ch << ": " << got[ch]
                                      << " instead of " << want[ch] * 255;
                    }
                }
            }
        }
        // Something was drawn: the reference did not agree on an empty target.
        EXPECT_GT(covered, 100);
    }
}

// Frames that show the same axes upload each block once; moved axes again.
TEST_F(SymmetryOverlayDrawTest, AnIdleFrameUploadsNothing) {
    SymmetryParams p = On(SymmetryParams::kMirrorBoth);
    p.centerX = 70;
    p.centerY = 55;
    Placed placed(HubReference(), p, 160, 120);
    const auto target = Target(160, 120);
    Bind(*target);
    for (int frame = 0; frame < 3; ++frame) {
        placed.overlay->Render(Context());
    }
    EXPECT_EQ(placed.overlay->BlockUploads(), 2u);
    SymmetryParams moved = p;
    moved.centerX = 90;
    placed.controller->WriteSymmetryParams(moved, nullptr);
    placed.overlay->Render(Context());
    placed.overlay->Render(Context());
    EXPECT_EQ(placed.overlay->BlockUploads(), 4u);
}

}  // namespace symmetry_overlay
}  // namespace
}  // namespace tamborelle
