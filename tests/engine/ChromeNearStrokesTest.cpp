// The chrome near strokes: which samples slide it away, that a stroke takes
// the GPU mutex and starts a slide once rather than with every sample, how long
// the slides take from a part-way position, and when the control overlays,
// the colour picker and the stroke preview come back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ChromeNearStrokes.h"

namespace tamborelle {
namespace {

// A bar over a real overlay's frame and nearness test; it records what the
// hider sets and whether the GPU mutex was held when it did.
class FakeBar final : public ChromeBar {
  public:
    FakeBar(const GPUDeviceMutex& mutex, DoubleRect frame) : mutex_(mutex) {
        overlay_.SetFrameDips(frame);
        overlay_.SetVisible(true);
    }
    bool IsNear(const DoublePoint& point) const override { return overlay_.IsNear(point); }
    bool HiddenForStroke() const override { return hidden_; }
    void SetHiddenForStroke(bool hidden) override {
        hidden_ = hidden;
        ++flagSets;
        lockedEverySet = lockedEverySet && mutex_.IsHeldByCurrentThread();
    }
    void SetSliding(bool on) override { sliding = on; }
    float RevealFraction() const override { return reveal; }
    void SetRevealFraction(float fraction, bool, bool) override { reveal = fraction; }
    void Show() override { overlay_.SetVisible(true); }

    float reveal = 1.0f;
    bool sliding = false;
    int flagSets = 0;
    bool lockedEverySet = true;

  private:
    const GPUDeviceMutex& mutex_;
    ViewOverlay overlay_{nullptr};
    bool hidden_ = false;
};

// Routes the animator's steps back into the hider, as the viewer does.
class SlideTarget final : public JournalAnimatorViewerLink {
  public:
    void SetCurrentJournal(const std::shared_ptr<Journal>&) override {}
    void SetChromeSlidePosition(float position, bool show, bool final) override {
        chrome->SetChromeFadeFraction(position, show, final);
    }
    ChromeNearStrokes* chrome = nullptr;
};

std::shared_ptr<ViewOverlay> VisibleOverlay(DoubleRect frame = {}) {
    auto overlay = std::make_shared<ViewOverlay>(nullptr);
    overlay->SetFrameDips(frame);
    overlay->SetVisible(true);
    return overlay;
}

// An overlay in an interaction of its own (a handle being dragged).
class BusyOverlay final : public ViewOverlay {
  public:
    BusyOverlay() : ViewOverlay(nullptr) {}
    bool IsInteracting() const override { return busy; }
    bool busy = false;
};

struct ChromeRig {
    ChromeRig() {
        ChromeNearStrokesParts parts;
        parts.gpuMutex = &mutex;
        parts.appBar = appBar;
        parts.editingBar = editingBar;
        parts.materialsPalette = materials;
        parts.materialsHidden = [this] { return materialsAway; };
        parts.controlOverlays = {transformControls, symmetryControls};
        parts.colorPicker = {picker, pickerHalo};
        parts.animatorTarget = target;
        parts.clock = [this] { return now; };
        parts.setChromeAnimator = [this](std::shared_ptr<JournalAnimator> a) {
            animator = std::move(a);
            ++slidesStarted;
        };
        parts.chromeDidReappear = [this] { ++reappeared; };
        chrome = std::make_unique<ChromeNearStrokes>(std::move(parts));
        target->chrome = chrome.get();
        picker->SetFrameDips({400, 300, 500, 400});
        picker->SetVisible(true);
    }

    // Steps the current slide at a time.
    void StepAt(double t) {
        now = t;
        if (animator) {
            animator->Step(animator);
        }
    }

    GPUDeviceMutex mutex;
    // The app bar along the top, the editing bar down the left, the materials
    // palette at the bottom right.
    std::shared_ptr<FakeBar> appBar = std::make_shared<FakeBar>(mutex, DoubleRect{200, 0, 1000, 50});
    std::shared_ptr<FakeBar> editingBar = std::make_shared<FakeBar>(mutex, DoubleRect{0, 100, 60, 700});
    std::shared_ptr<FakeBar> materials = std::make_shared<FakeBar>(mutex, DoubleRect{900, 600, 1000, 700});
    std::shared_ptr<ViewOverlay> transformControls = VisibleOverlay();
    std::shared_ptr<ViewOverlay> symmetryControls = std::make_shared<ViewOverlay>(nullptr);  // hidden
    std::shared_ptr<BusyOverlay> picker = std::make_shared<BusyOverlay>();
    std::shared_ptr<ViewOverlay> pickerHalo = VisibleOverlay();
    std::shared_ptr<SlideTarget> target = std::make_shared<SlideTarget>();
    std::unique_ptr<ChromeNearStrokes> chrome;
    std::shared_ptr<JournalAnimator> animator;
    bool materialsAway = false;
    double now = 10.0;
    int slidesStarted = 0;
    int reappeared = 0;
};

class ChromeTest : public ::testing::Test, public ChromeRig {};

TEST(ChromeNearStrokes, ProximityDecidesWhetherTheChromeSlidesAway) {
    struct Case {
        DoublePoint point;
        bool materialsAway;
        bool hides;
        const char* what;
    };
    const std::vector<Case> table = {
        {{171, 20}, false, true, "29 left of the app bar"},
        {{170, 20}, false, true, "30 left of the app bar (the grown frame's edge)"},
        {{169, 20}, false, false, "31 left of the app bar"},
        {{30, 729}, false, true, "29 below the editing bar"},
        {{30, 730}, false, false, "30 below the editing bar (past the grown frame)"},
        {{880, 650}, false, true, "near the materials palette"},
        {{880, 650}, true, false, "near the materials palette the app bar put away"},
        {{500, 500}, false, false, "in the middle of the page"},
    };
    for (const auto& c : table) {
        ChromeRig fresh;
        fresh.materialsAway = c.materialsAway;
        fresh.chrome->HideForStrokeSample(c.point);
        EXPECT_EQ(fresh.chrome->ChromeHiddenForStroke(), c.hides) << c.what;
        EXPECT_EQ(fresh.slidesStarted, c.hides ? 1 : 0) << c.what;
        EXPECT_EQ(fresh.transformControls->Visible(), !c.hides) << c.what;
    }
}

TEST_F(ChromeTest, OneStrokeLocksAndSlidesOnce) {
    // A stroke that runs along the app bar for a hundred samples.
    for (int i = 0; i < 100; ++i) {
        chrome->HideForStrokeSample({300.0 + i, 20.0});
        StepAt(10.0 + 0.001 * i);
    }
    EXPECT_EQ(slidesStarted, 1);
    for (const auto& bar : {appBar, editingBar, materials}) {
        EXPECT_EQ(bar->flagSets, 1);
        EXPECT_TRUE(bar->lockedEverySet);
        EXPECT_TRUE(bar->HiddenForStroke());
    }
    EXPECT_FALSE(mutex.IsHeldByCurrentThread());
    // The slide was not restarted by the later samples: it ends on time.
    StepAt(10.0 + ToolBarSlider::kDuration);
    EXPECT_FLOAT_EQ(editingBar->reveal, 0.0f);
    EXPECT_FALSE(animator);
    EXPECT_FALSE(editingBar->sliding);

    chrome->RestoreAfterStroke();
    EXPECT_EQ(slidesStarted, 2);
    EXPECT_FALSE(editingBar->HiddenForStroke());
    EXPECT_TRUE(editingBar->lockedEverySet);
    // The next stroke hides the chrome again.
    chrome->HideForStrokeSample({300, 20});
    EXPECT_EQ(slidesStarted, 3);
}

TEST(ChromeNearStrokes, SlidesTakeTheShareOfTheWayLeft) {
    struct Case {
        float reveal;
        bool hide;  // a stroke starts (slide out), else one ends (slide in)
        double seconds;
    };
    const std::vector<Case> table = {
        {0.5f, true, 0.1}, {1.0f, true, 0.2}, {0.0f, false, 0.2}, {0.75f, false, 0.05}, {1.0f, false, 0.0001},
    };
    for (const auto& c : table) {
        ChromeRig t;
        if (!c.hide) {
            t.chrome->HideForStrokeSample({300, 20});
        }
        t.editingBar->reveal = c.reveal;
        c.hide ? t.chrome->HideForStrokeSample({300, 20}) : t.chrome->RestoreAfterStroke();
        ASSERT_TRUE(t.animator);
        EXPECT_NEAR(t.animator->Duration(), c.seconds, 1e-9) << c.reveal << c.hide;
    }
}

TEST_F(ChromeTest, ControlOverlaysReturnOnlyWhenTheChromeIsAllTheWayIn) {
    chrome->HideForStrokeSample({300, 20});
    StepAt(10.0 + ToolBarSlider::kDuration);  // fully out
    // The slide out ending brings nothing back.
    EXPECT_FALSE(transformControls->Visible());
    const int reappearedAfterOut = reappeared;

    now = 20.0;
    chrome->RestoreAfterStroke();
    StepAt(20.1);  // half way in
    EXPECT_FLOAT_EQ(editingBar->reveal, 0.5f);
    EXPECT_TRUE(editingBar->sliding);
    EXPECT_FALSE(transformControls->Visible());
    StepAt(20.2);
    EXPECT_FLOAT_EQ(editingBar->reveal, 1.0f);
    EXPECT_TRUE(transformControls->Visible());
    // An overlay that was hidden before the stroke stays hidden.
    EXPECT_FALSE(symmetryControls->Visible());
    EXPECT_FALSE(editingBar->sliding);
    EXPECT_EQ(reappeared, reappearedAfterOut + 1);
}

// The colour picker hides near a stroke's sample (its frame or its halo's)
// and comes back after it, unless it was hidden by the user or is in use.
TEST_F(ChromeTest, ColourPickerHidesNearTheStrokeUnlessInUse) {
    chrome->HideForStrokeSample({450, 350});
    EXPECT_FALSE(picker->Visible());
    EXPECT_FALSE(pickerHalo->Visible());
    // The chrome is far away and stays.
    EXPECT_FALSE(chrome->ChromeHiddenForStroke());
    chrome->RestoreAfterStroke();
    EXPECT_TRUE(picker->Visible());
    EXPECT_TRUE(pickerHalo->Visible());

    // A picker hidden by the user is not shown by the end of a stroke.
    picker->SetVisible(false);
    pickerHalo->SetVisible(false);
    chrome->HideForStrokeSample({450, 350});
    chrome->RestoreAfterStroke();
    EXPECT_FALSE(picker->Visible());
    EXPECT_FALSE(pickerHalo->Visible());

    // Near its halo only (beyond the picker's 30 DIPs), the picker hides too.
    picker->SetVisible(true);
    pickerHalo->SetVisible(true);
    pickerHalo->SetFrameDips({540, 300, 620, 400});
    chrome->HideForStrokeSample({580, 350});
    EXPECT_FALSE(picker->Visible());
    EXPECT_FALSE(pickerHalo->Visible());
    chrome->RestoreAfterStroke();
    EXPECT_TRUE(picker->Visible());

    // A picker in use stays under the stroke.
    picker->SetVisible(true);
    pickerHalo->SetVisible(true);
    picker->busy = true;
    chrome->HideForStrokeSample({450, 350});
    EXPECT_TRUE(picker->Visible());
    EXPECT_TRUE(pickerHalo->Visible());
}

}  // namespace
}  // namespace tamborelle
