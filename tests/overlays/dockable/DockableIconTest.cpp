// A dockable icon on its own: its cell size by DPI, the picture it picks by
// DPI, which presses it takes (the inscribed circle, the buttons its options
// allow), taps through its router, tool tips and hit tests at the frame's
// edges, and a cancelled gesture that leaves it usable.
#include "overlays/dockable/DockableIcon.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "gpu/GPUResources.h"
#include "overlays/dockable/DockableElementGestureRouter.h"
#include "platform/diagnostics/DebugOutputCapture.h"
#include "support/ContactScript.h"

namespace tamborelle {
namespace {

class CountingIcon final : public DockableIcon {
  public:
    CountingIcon(std::shared_ptr<GPUResources> hub, DockableElementOptions options)
        : DockableIcon({}, std::move(hub), "imageassets/ZD_Icons/ZD_NewPage.png",
                       "imageassets/ZD_Icons/ZD_PageInfo.png", u"An icon", options) {}
    void ResetInteractionState() override {
        DockableIcon::ResetInteractionState();
        ShowAfterReset();
    }
    void OnTap(std::uint32_t, const DoublePoint&, bool duringPointerUp) override {
        ++taps;
        lastTapAtRelease = duringPointerUp;
    }
    void OnMultiTap(std::uint32_t, const DoublePoint&, bool) override { ++multiTaps; }
    void OnContextAction(std::uint32_t, const DoublePoint&) override { ++contextActions; }

    int taps = 0;
    int multiTaps = 0;
    int contextActions = 0;
    bool lastTapAtRelease = false;
};

class DockableIconTest : public ::testing::Test {
  protected:
    std::shared_ptr<CountingIcon> MakeIcon(DockableElementOptions options = DockableElementOptions::TapOnly(),
                                           double dpi = 96.0) {
        hub->Display().SetLogicalDpi(static_cast<float>(dpi));
        auto icon = std::make_shared<CountingIcon>(hub, options);
        icon->ResetInteractionState();
        icon->InitializeGestures();
        // A 30-DIP square cell at (100, 200).
        const double k = dpi / 96.0;
        icon->SetFrames({100.0, 200.0, 130.0, 230.0}, {100.0 * k, 200.0 * k, 130.0 * k, 230.0 * k});
        return icon;
    }
    static PointerSample Press(const DoublePoint& at, bool right = false) {
        PointerSample s =
            test::ContactSample(3, PointerDeviceKind::Mouse, at, true, PointerEventKind::Pressed, 1000);
        if (right) {
            s.Data.IsLeftButtonPressed = false;
            s.Data.IsRightButtonPressed = true;
        }
        return s;
    }
    static PointerSample Release(const DoublePoint& at) {
        return test::ContactSample(3, PointerDeviceKind::Mouse, at, false, PointerEventKind::Released, 2000);
    }
    static bool IsBlackHole(const PointerEventConsumerRef& c) {
        return dynamic_cast<BlackHoleEventConsumer*>(c.get()) != nullptr;
    }
    // Press and release at the point through the bound consumer.
    static void Click(DockableIcon& icon, const DoublePoint& at) {
        PointerEventConsumerRef consumer;
        ASSERT_TRUE(icon.OnPointerPressed(Press(at), consumer));
        ASSERT_TRUE(consumer);
        PointerEventConsumerRef next = consumer;
        consumer->OnReleased(Release(at), next);
    }

    std::shared_ptr<GPUResources> hub = std::make_shared<GPUResources>();
};

// One cell is 6 mm (7 large) on any display of 96 DPI or more; below 96 it
// keeps its 96-DPI pixels, so it grows in DIPs.
TEST_F(DockableIconTest, CellsAreSixMillimetresFromNinetySixDpiUp) {
    struct Row {
        double dpi;
        bool large;
        double dips;
    };
    for (const Row r : {Row{72.0, false, 30.236}, Row{96.0, false, 22.677}, Row{144.0, false, 22.677},
                        Row{144.0, true, 26.457}, Row{72.0, true, 35.276}}) {
        const auto icon = MakeIcon(DockableElementOptions::TapOnly(), r.dpi);
        double w = 0.0;
        double h = 0.0;
        icon->GetExtent(w, h, false, r.large);
        EXPECT_NEAR(w, r.dips, 0.001) << r.dpi << " DPI" << (r.large ? " large" : "");
        EXPECT_NEAR(h, r.dips, 0.001);
    }
}

TEST_F(DockableIconTest, TheHighResolutionPictureIsForDisplaysAbove150Dpi) {
    const auto icon = MakeIcon();
    EXPECT_EQ(icon->ImageFileFor(150.0), "imageassets/ZD_Icons/ZD_PageInfo.png");
    EXPECT_EQ(icon->ImageFileFor(150.5), "imageassets/ZD_Icons/ZD_NewPage.png");
    // And the picture loads from the package: a square with opaque strokes.
    hub->Display().SetLogicalDpi(200.0f);
    icon->LoadImages();
    const std::shared_ptr<const IconPicture> picture = icon->Picture();
    ASSERT_FALSE(picture->Empty());
    EXPECT_EQ(picture->width, 96);
    EXPECT_GT(*std::max_element(picture->alpha.begin(), picture->alpha.end()), 250);
    EXPECT_EQ(picture->alpha.front(), 0) << "the corner is clear";
}

TEST_F(DockableIconTest, AMissingPictureLeavesAnEmptyCellAndNamesTheFile) {
    platform::DebugOutputCapture capture;
    const IconPicture picture = LoadIconPicture(*hub, "imageassets/ZD_Icons/ZD_NoSuchPicture.png");
    EXPECT_TRUE(picture.Empty());
    EXPECT_TRUE(capture.Contains("imageassets/ZD_Icons/ZD_NoSuchPicture.png"));
    // Painting the empty picture leaves the cell as it was.
    platform::Canvas2DPixelBuffer target =
        platform::Canvas2DPixelBuffer::Make(8, 8, platform::Canvas2DPixelFormat::Bgra8Premultiplied);
    PaintIconPicture(target, {0.0, 0.0, 8.0, 8.0}, picture, {1.0f, 1.0f, 1.0f, 1.0f});
    EXPECT_EQ(std::count(target.pixels.begin(), target.pixels.end(), 0),
              static_cast<long>(target.pixels.size()));
}

// Which presses an icon takes: inside the circle inscribed in its frame, with
// the left button, or the right one when its options allow right taps; other
// presses inside the frame are swallowed, presses outside left to others.
TEST_F(DockableIconTest, TakesPressesInItsCircleAndSwallowsTheRestOfItsFrame) {
    enum class Want { Taken, Swallowed, NotMine };
    struct Row {
        const char* what;
        DockableElementOptions options;
        DoublePoint at;
        bool right;
        bool hidden;
        Want want;
    };
    const DockableElementOptions tap = DockableElementOptions::TapOnly();
    const DockableElementOptions menu = DockableElementOptions::TapHoldAndRightTap();
    const Row rows[] = {
        {"the centre", tap, {115.0, 215.0}, false, false, Want::Taken},
        {"a corner outside the circle", tap, {101.0, 201.0}, false, false, Want::Swallowed},
        {"just inside the circle's edge", tap, {115.0, 200.5}, false, false, Want::Taken},
        {"the right edge (outside, half-open)", tap, {130.0, 215.0}, false, false, Want::NotMine},
        {"the right button, no right taps", tap, {115.0, 215.0}, true, false, Want::Swallowed},
        {"the right button, right taps allowed", menu, {115.0, 215.0}, true, false, Want::Taken},
        {"a hidden icon", tap, {115.0, 215.0}, false, true, Want::NotMine},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const auto icon = MakeIcon(r.options);
        icon->SetVisibleFlag(!r.hidden);
        PointerEventConsumerRef consumer;
        const bool handled = icon->OnPointerPressed(Press(r.at, r.right), consumer);
        EXPECT_EQ(handled, r.want != Want::NotMine);
        EXPECT_EQ(consumer != nullptr && !IsBlackHole(consumer), r.want == Want::Taken);
        EXPECT_EQ(IsBlackHole(consumer), r.want == Want::Swallowed);
        EXPECT_EQ(icon->IsPressed(), r.want == Want::Taken);
    }
}

TEST_F(DockableIconTest, AClickTapsOnceAtTheReleaseAndASecondPressMeanwhileIsSwallowed) {
    const auto icon = MakeIcon();
    PointerEventConsumerRef first;
    ASSERT_TRUE(icon->OnPointerPressed(Press({115.0, 215.0}), first));
    PointerEventConsumerRef second;
    ASSERT_TRUE(icon->OnPointerPressed(Press({116.0, 215.0}), second));
    EXPECT_TRUE(IsBlackHole(second)) << "a press while one runs";
    PointerEventConsumerRef next = first;
    first->OnReleased(Release({115.0, 215.0}), next);
    EXPECT_EQ(icon->taps, 1);
    EXPECT_TRUE(icon->lastTapAtRelease);
    EXPECT_FALSE(icon->IsPressed());
    EXPECT_FALSE(icon->IsInteracting());
    Click(*icon, {115.0, 215.0});
    EXPECT_EQ(icon->taps + icon->multiTaps, 2);
}

// A gesture cut short (the capture lost, the palette hidden, a forced tool
// change) leaves the icon taking the next press at once.
TEST_F(DockableIconTest, ACancelledGestureLeavesTheIconUsable) {
    for (const bool byConsumer : {false, true}) {
        SCOPED_TRACE(byConsumer ? "capture lost" : "CancelInteraction");
        const auto icon = MakeIcon();
        PointerEventConsumerRef consumer;
        ASSERT_TRUE(icon->OnPointerPressed(Press({115.0, 215.0}), consumer));
        ASSERT_TRUE(icon->IsInteracting());
        if (byConsumer) {
            PointerEventConsumerRef next = consumer;
            consumer->OnCaptureLost(Release({115.0, 215.0}), next);
        } else {
            icon->CancelInteraction();
        }
        EXPECT_FALSE(icon->IsInteracting());
        const int before = icon->taps;
        Click(*icon, {115.0, 215.0});
        EXPECT_EQ(icon->taps, before + 1) << "the next click taps";
        EXPECT_FALSE(icon->IsPressed());
    }
}

TEST_F(DockableIconTest, ToolTipsAndHitTestsUseTheHalfOpenFrame) {
    const auto icon = MakeIcon();
    std::u16string text = u"unchanged";
    DoubleRect area{1.0, 2.0, 3.0, 4.0};
    EXPECT_FALSE(icon->GetToolTip({130.0, 215.0}, text, area)) << "the right edge is outside";
    EXPECT_FALSE(icon->GetToolTip({115.0, 230.0}, text, area)) << "the bottom edge is outside";
    EXPECT_EQ(text, u"unchanged");
    EXPECT_EQ(area, (DoubleRect{1.0, 2.0, 3.0, 4.0}));
    EXPECT_TRUE(icon->GetToolTip({100.0, 200.0}, text, area));
    EXPECT_EQ(text, u"An icon");
    EXPECT_EQ(area, (DoubleRect{100.0, 200.0, 130.0, 230.0}));
    // Near: 100 DIPs around, only while visible; the hit test ignores visibility.
    EXPECT_TRUE(icon->IsNear({229.0, 215.0}));
    EXPECT_FALSE(icon->IsNear({230.0, 215.0}));
    icon->SetVisibleFlag(false);
    EXPECT_FALSE(icon->IsNear({115.0, 215.0}));
    EXPECT_TRUE(icon->HitTest({115.0, 215.0}));
}

}  // namespace
}  // namespace tamborelle
