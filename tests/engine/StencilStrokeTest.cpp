// Strokes near the stencil over a real viewer on the headless device: a new
// contact routed as the window routes it takes the shown stencil's snapper,
// and the paint read back from the layer lies where each snap behaviour puts
// it (on the circle, on a circle through the pen-down point, on the normal
// through it); hidden, the stencil snaps nothing; the view's stencil overlay
// follows the record the viewer stores.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/ViewerPageFixture.h"
#include "input/snapping/SnappingBrushEventConsumer.h"
#include "layers/VirtualCPUGPUImage.h"
#include "overlays/StencilCanvasOverlay.h"
#include "tools/ImageTool.h"
#include "tools/ToolStateBroker.h"

namespace tamborelle::stencil_stroke {
namespace {

constexpr double kPi = 3.14159265358979323846;

class StencilStroke : public test::ViewerPageTest {
  protected:
    void SetUp() override {
        ViewerPageTest::SetUp();
        ASSERT_EQ(viewer_->CurrentViewMode(), ViewMode::PageEditing);
        ASSERT_TRUE(WaitForCurrentPage());
        DrawPageFrame();
        // A thin brush, so that the paint follows the samples closely.
        const auto tool = viewer_->Tools().GetCurrentTool();
        ASSERT_TRUE(tool && tool->IsPaintTool());
        tool->GetPaintSpec()->Shape()->UpdateParams(
            [](BrushShapeParameters& shape) { shape.Diameter = 2.0f; });
    }

    // The stencil shown as a circle of radius 20 in the page's middle.
    void ShowCircle(std::int32_t behaviour) {
        StencilParams params = viewer_->ReadStencilParams();
        params.Kind = static_cast<std::int32_t>(StencilKind::Circle);
        params.CentreX = kCentreX;
        params.CentreY = kCentreY;
        params.Width = static_cast<float>(kRadius);
        params.Visible = 1;
        params.SnapBehavior = behaviour;
        viewer_->StoreStencilParams(params);
    }

    // A mouse drag through page points (handed over in view DIPs).
    std::vector<PointerSample> Drag(const std::vector<DoublePoint>& pagePoints) const {
        const ViewTransform& transform = viewer_->MainCanvasView()->Transform();
        std::vector<DoublePoint> view;
        for (const DoublePoint& p : pagePoints) {
            view.push_back(transform.PageToViewPoint(p));
        }
        return ViewerPageTest::Drag(view);
    }

    // Around the circle's right side, 6 page pixels in and out of it, from
    // 6 pixels outside at -60 degrees.
    static std::vector<DoublePoint> Wobble() {
        std::vector<DoublePoint> points;
        for (int i = 0; i <= 40; ++i) {
            const double t = (-60.0 + 3.0 * i) * kPi / 180.0;
            const double r = kRadius + 6.0 * std::cos(i * 0.6);
            points.push_back({kCentreX + r * std::cos(t), kCentreY + r * std::sin(t)});
        }
        return points;
    }

    std::vector<std::uint8_t> LayerPixels() {
        std::lock_guard gpu(Hub().Device().GPUMutex());
        const auto layer = viewer_->CurrentPage()->GetCurrentLayerImage();
        const auto view = layer ? layer->GetShaderResourceView() : nullptr;
        return view ? ReadPixels(view) : std::vector<std::uint8_t>{};
    }

    // Routes the contact as the window does, draws, and gives the page pixels
    // the stroke changed; snapped says whether a snapping consumer took it.
    std::vector<DoublePoint> Paint(const std::vector<PointerSample>& samples, bool& snapped,
                                   std::size_t batch = 1) {
        WaitUntilEditable();
        const std::vector<std::uint8_t> before = LayerPixels();
        PointerEventConsumerRef consumer;
        EXPECT_TRUE(viewer_->RoutePointerPressed(samples.front(), consumer));
        snapped = std::dynamic_pointer_cast<SnappingBrushEventConsumer>(consumer) != nullptr;
        // The moves one by one, or in batches of intermediate points as a fast pen gives them.
        for (std::size_t i = 1; i < samples.size() && consumer;) {
            const PointerEventConsumerRef bound = consumer;
            if (samples[i].Data.EventKind == PointerEventKind::Released) {
                bound->OnReleased(samples[i++], consumer);
            } else if (batch == 1) {
                bound->OnMoved(samples[i++], consumer);
            } else {
                PointerSamples moves;
                for (; i < samples.size() && moves.size() < batch &&
                       samples[i].Data.EventKind != PointerEventKind::Released;
                     ++i) {
                    moves.push_back(samples[i]);
                    moves.back().Data.EventKind = PointerEventKind::IntermediateMove;
                }
                bound->OnMovedBatch(moves, consumer);
            }
        }
        consumer.reset();
        DrawPageFrame();
        WaitUntilEditable();
        const std::vector<std::uint8_t> after = LayerPixels();
        std::vector<DoublePoint> changed;
        for (std::size_t i = 0; i + 3 < before.size() && before.size() == after.size(); i += 4) {
            int most = 0;
            for (std::size_t k = 0; k < 4; ++k) {
                most = std::max(most,
                                std::abs(static_cast<int>(before[i + k]) - static_cast<int>(after[i + k])));
            }
            if (most > 8) {
                const auto pixel = static_cast<int>(i / 4);
                changed.push_back({pixel % kPageWidth + 0.5, pixel / kPageWidth + 0.5});
            }
        }
        viewer_->Undo();
        DrawPageFrame();
        return changed;
    }

    static constexpr double kCentreX = 48.0;
    static constexpr double kCentreY = 32.0;
    static constexpr double kRadius = 20.0;
};

TEST_F(StencilStroke, EachSnapBehaviourPutsTheWobblyStrokeOnItsLine) {
    const std::vector<DoublePoint> path = Wobble();
    const DoublePoint down = path.front();
    const double downRadius = std::hypot(down.x - kCentreX, down.y - kCentreY);
    // How far a painted pixel may lie from where the behaviour puts the
    // stroke: the dab's radius, the pixel's half diagonal and the soft edge.
    constexpr double kReach = 2.5;
    struct Case {
        const char* name;
        StencilSnapBehavior behaviour;
        std::function<double(const DoublePoint&)> offLine;
        std::size_t batch = 1;
    };
    const auto onCircle = [](const DoublePoint& p) {
        return std::abs(std::hypot(p.x - kCentreX, p.y - kCentreY) - kRadius);
    };
    const std::vector<Case> cases{
        {"onto the circle", StencilSnapBehavior::OnShape, onCircle},
        // A fast pen's batches are snapped point by point, and the stroke ends on the circle.
        {"onto the circle, in batches of 5", StencilSnapBehavior::OnShape, onCircle, 5},
        {"parallel: the circle through the pen-down point", StencilSnapBehavior::Parallel,
         [downRadius](const DoublePoint& p) {
             return std::abs(std::hypot(p.x - kCentreX, p.y - kCentreY) - downRadius);
         }},
        {"normal: the ray through the pen-down point", StencilSnapBehavior::Normal,
         [down](const DoublePoint& p) {
             const double dx = down.x - kCentreX;
             const double dy = down.y - kCentreY;
             return std::abs((p.x - kCentreX) * dy - (p.y - kCentreY) * dx) / std::hypot(dx, dy);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShowCircle(static_cast<std::int32_t>(c.behaviour));
        bool snapped = false;
        const std::vector<DoublePoint> painted = Paint(Drag(path), snapped, c.batch);
        EXPECT_TRUE(snapped);
        ASSERT_GT(painted.size(), 20u);
        // Onto the circle, the arc is painted from end to end: no point of the stroke was lost.
        for (int a = -55; a <= 55 && c.behaviour == StencilSnapBehavior::OnShape; a += 10) {
            const double t = a * kPi / 180.0;
            const DoublePoint onArc{kCentreX + kRadius * std::cos(t), kCentreY + kRadius * std::sin(t)};
            EXPECT_TRUE(std::any_of(
                painted.begin(), painted.end(),
                [&](const DoublePoint& p) { return std::hypot(p.x - onArc.x, p.y - onArc.y) < 2.0; }))
                << "no paint at " << a << " degrees";
        }
        int off = 0;
        for (const DoublePoint& p : painted) {
            if (c.offLine(p) > kReach && ++off <= 5) {
                ADD_FAILURE() << "paint at " << p.x << "," << p.y << " lies " << c.offLine(p) << " off";
            }
        }
    }

    // Hidden, the stencil snaps nothing: the wobble is painted as drawn.
    StencilParams hidden = viewer_->ReadStencilParams();
    hidden.Visible = 0;
    viewer_->StoreStencilParams(hidden);
    bool snapped = true;
    const std::vector<DoublePoint> painted = Paint(Drag(path), snapped);
    EXPECT_FALSE(snapped);
    double farthest = 0.0;
    for (const DoublePoint& p : painted) {
        farthest = std::max(farthest, std::abs(std::hypot(p.x - kCentreX, p.y - kCentreY) - kRadius));
    }
    EXPECT_GT(farthest, 5.0);
}

TEST_F(StencilStroke, TheViewsOverlayFollowsTheRecordTheViewerStores) {
    const auto overlay = std::dynamic_pointer_cast<StencilCanvasOverlay>(
        viewer_->MainCanvasView()->OverlayIn(CanvasOverlayRole::Stencil));
    ASSERT_NE(overlay, nullptr);
    EXPECT_FALSE(overlay->Visible());
    EXPECT_FALSE(viewer_->IsStencilActive());

    ASSERT_TRUE(viewer_->ToggleStencilVisibility());
    EXPECT_TRUE(overlay->Visible());
    EXPECT_TRUE(viewer_->IsStencilActive());
    viewer_->SetStencilShape(static_cast<std::int32_t>(StencilKind::Triangle));
    EXPECT_EQ(overlay->Params().Kind, static_cast<std::int32_t>(StencilKind::Triangle));
    EXPECT_EQ(journal_->GetPageStencilParams(viewer_->CurrentPage()).Kind,
              static_cast<std::int32_t>(StencilKind::Triangle));
    viewer_->SetStencilSnapBehavior(2);
    EXPECT_EQ(overlay->Params().SnapBehavior, 2);
    // Locked, the handles rest and the stencil is not active; it still shows.
    viewer_->ToggleStencilLock();
    EXPECT_TRUE(overlay->Locked());
    EXPECT_FALSE(viewer_->IsStencilActive());
    viewer_->ToggleStencilLock();

    // A damaged record is read back into range and the page stays open.
    StencilParams damaged = viewer_->ReadStencilParams();
    damaged.Kind = 99;
    damaged.Width = -5.0f;
    journal_->SetPageStencilParams(viewer_->CurrentPage(), damaged);
    viewer_->RefreshStencilOverlays();
    EXPECT_EQ(overlay->Params().Kind, static_cast<std::int32_t>(StencilKind::Circle));
    EXPECT_GE(overlay->Params().Width, 3.0f);

    ASSERT_TRUE(viewer_->ToggleStencilVisibility());
    EXPECT_FALSE(overlay->Visible());
    EXPECT_FALSE(viewer_->IsStencilVisible());
}

}  // namespace
}  // namespace tamborelle::stencil_stroke
