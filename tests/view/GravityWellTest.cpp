// The canvas gravity wells driven by scripted inputs against a recording view:
// warm-up, capture, holding, release to the accumulated value, the snap values of
// both wells, and the guards for a zero radius and a bad snap step.
#include "view/CanvasGravityWells.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace tamborelle {
namespace {

// A view whose rotation and zoom the wells set, with a page of the given height.
class RecordingView final : public CanvasGravityWellTarget {
  public:
    float CanvasZoom() const override { return zoom; }
    float CanvasRotation() const override { return rotation; }
    float CanvasMinimumZoom() const override { return 0.125f; }
    float CanvasMaximumZoom() const override { return 128.0f; }
    float DisplayDpi() const override { return 96.0f; }
    std::uint32_t CurrentPageHeight() const override { return pageHeight; }
    void RotateToAroundPoint(float degrees, const DoublePoint& p) override {
        rotation = degrees;
        pivot = p;
    }
    void ZoomToAroundPoint(float z, const DoublePoint& p) override {
        zoom = z;
        pivot = p;
    }
    void ZoomByAroundPoint(float factor, const DoublePoint& p) override {
        zoom *= factor;
        pivot = p;
    }

    float zoom = 1.0f;
    float rotation = 0.0f;
    std::uint32_t pageHeight = 1000;  // reference radius 500 pixels
    DoublePoint pivot;
};

struct Input {
    double time;
    float change;
    float shown;  // the view's value after the input
    bool captured;
};

// At 96 DPI and strength 0 the rotation well captures within 2 mm = 7.56 pixels of
// chord, about 0.87 degrees on a 500 pixel radius.
TEST(GravityWellTest, RotationScriptCapturesHoldsAndReleasesToTheAccumulatedAngle) {
    RecordingView view;
    view.rotation = 80.0f;
    CanvasRotationGravityWell well(view);
    well.Begin({10, 20}, 0.0f, 90.0f, false);
    const Input script[] = {
        {0.0, 9.5f, 89.5f, false},   // warm-up: follows the input exactly
        {0.3, 0.2f, 89.7f, false},   // still within the first half second
        {0.6, 0.1f, 90.0f, true},    // every sample of the window near 90: captured
        {0.7, -0.5f, 90.0f, false},  // accumulated 89.2 is still near 90: held
        {0.8, -2.0f, 87.2f, false},  // away: released to the accumulated 87.2, not 88
        {0.9, 0.3f, 87.5f, false},   // keeps accumulating
    };
    for (const Input& in : script) {
        EXPECT_EQ(well.Apply(view.rotation, in.change, in.time), in.captured) << in.time;
        EXPECT_NEAR(view.rotation, in.shown, 1e-4) << in.time;
    }
    EXPECT_EQ(view.pivot, (DoublePoint{10, 20}));
}

TEST(GravityWellTest, ZoomScriptCapturesTheNearestLevelOnce) {
    RecordingView view;
    view.zoom = 1.8f;
    CanvasZoomGravityWell well(view);
    // Strength 1: 12 mm = 45.4 pixels, a zoom difference of 0.09 at radius 500.
    well.Begin({5, 5}, 1.0f, false);
    const Input script[] = {
        {0.0, 1.1f, 1.98f, false},    {0.3, 1.005f, 1.9899f, false},
        {0.6, 1.0f, 2.0f, true},       // held near 2 for the window
        {0.7, 1.02f, 2.0f, false},     // accumulated 2.0297: held, reported once only
        {0.8, 1.1f, 2.23268f, false},  // away: released to the accumulated zoom
    };
    for (const Input& in : script) {
        EXPECT_EQ(well.Apply(view.zoom, in.change, in.time), in.captured) << in.time;
        EXPECT_NEAR(view.zoom, in.shown, 1e-4) << in.time;
    }
}

// Holds a zoom still across the window and tells whether the well pinned it.
bool CapturesHeldZoom(CanvasZoomGravityWell& well, float zoom) {
    bool newly = false;
    well.Filter(zoom, 1.0f, 0.0, newly);
    return well.Filter(zoom, 1.0f, 0.6, newly) != zoom && newly;
}

TEST(GravityWellTest, ZoomLevelsFollowTheRatio) {
    const struct {
        float zoom;
        bool alternate;
        bool captured;
    } cases[] = {{4.0f, false, true}, {0.125f, false, true}, {128.0f, false, true}, {3.0f, false, false},
                 {4.0f, true, false}, {8.0f, true, true},    {0.5f, true, true},    {0.25f, true, false}};
    for (const auto& c : cases) {
        RecordingView view;
        view.zoom = c.zoom + 0.01f;  // strength 0.5: within 0.048 of a level
        CanvasZoomGravityWell well(view);
        well.Begin({}, 0.5f, c.alternate);
        EXPECT_EQ(CapturesHeldZoom(well, view.zoom), c.captured) << c.zoom << " " << c.alternate;
    }
}

TEST(GravityWellTest, RotationSnapValuesAndAlternateStep) {
    const struct {
        std::uint32_t pageHeight;
        bool alternate;
        float angle;
        float shown;
    } cases[] = {
        {1000, false, 269.5f, 270.0f}, {1000, false, 359.6f, 0.0f},  // 360 wraps to 0
        {1000, false, 45.0f, 45.0f},   {1000, true, 45.3f, 45.0f},   // a large page takes 15 degrees
        {40, true, 45.0f, 45.0f},      {40, true, 15.0f, 0.0f},      // a small one keeps 90
    };
    for (const auto& c : cases) {
        RecordingView view;
        view.pageHeight = c.pageHeight;
        CanvasRotationGravityWell well(view);
        well.Begin({}, 0.0f, 90.0f, c.alternate);
        bool newly = false;
        well.Filter(c.angle, 0.0f, 0.0, newly);
        EXPECT_NEAR(well.Filter(c.angle, 0.0f, 0.6, newly), c.shown, 1e-4) << c.angle;
    }
}

TEST(GravityWellTest, KeptHistoryCapturesTheFirstInputOfALaterGesture) {
    RecordingView view;
    CanvasRotationGravityWell well(view);
    well.Begin({}, 0.0f, 90.0f, false);
    bool newly = false;
    EXPECT_FLOAT_EQ(well.Filter(30.0f, 0.0f, 1.0, newly), 30.0f);
    view.rotation = 179.6f;
    well.Begin({}, 0.0f, 90.0f, false);
    EXPECT_FLOAT_EQ(well.Filter(179.6f, 0.0f, 2.0, newly), 180.0f);
    EXPECT_TRUE(newly);

    // A fresh well (a tool's) never snaps in its first half second.
    CanvasRotationGravityWell fresh(view);
    fresh.Begin({}, 0.0f, 90.0f, false);
    EXPECT_FLOAT_EQ(fresh.Filter(179.6f, 0.0f, 2.0, newly), 179.6f);
    EXPECT_FALSE(newly);
}

TEST(GravityWellTest, WithoutAPageNothingSnaps) {
    RecordingView view;
    view.pageHeight = 0;
    view.zoom = 100.0f;
    CanvasRotationGravityWell rotation(view);
    rotation.Begin({}, 1.0f, 90.0f, false);
    CanvasZoomGravityWell zoom(view);
    zoom.Begin({}, 1.0f, false);
    for (double t = 0.0; t < 2.0; t += 0.1) {
        EXPECT_FALSE(rotation.Apply(view.rotation, 1.0f, t));
        EXPECT_FALSE(zoom.Apply(view.zoom, 1.0f, t));
    }
    EXPECT_NEAR(view.rotation, 20.0f, 1e-3);
    EXPECT_FLOAT_EQ(view.zoom, 100.0f);
}

TEST(GravityWellTest, ABadSnapStepIsRaisedToTheMinimum) {
    for (const float step : {0.0f, -90.0f, std::numeric_limits<float>::quiet_NaN(), 1e-9f}) {
        RecordingView view;
        CanvasRotationGravityWell well(view);
        well.Begin({}, 0.0f, step, false);
        bool newly = false;
        well.Filter(37.2f, 0.0f, 0.0, newly);
        EXPECT_FLOAT_EQ(well.Filter(37.2f, 0.0f, 0.6, newly), 37.0f);
    }
}

}  // namespace
}  // namespace tamborelle
