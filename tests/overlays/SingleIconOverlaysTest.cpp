// The page-turning buttons, the page-selection button and the chrome tab:
// their cells at the DPIs that matter, where each sits, what a press does
// (a right press is swallowed), their tool tips, what they publish, the
// chevron's picture, and the GPU pictures against their CPU references.
#include "overlays/SingleIconOverlays.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "gpu/GPUResources.h"
#include "gpu/TextureTestHub.h"
#include "overlays/HideShowChromeOverlay.h"
#include "platform/strings/Utf8.h"
#include "support/ContactScript.h"
#include "support/PictureCompare.h"

namespace tamborelle {
namespace {

class RecordingPages final : public PageTurnHost {
  public:
    void TurnToNextPage() override { calls.emplace_back("next"); }
    void TurnToPreviousPage() override { calls.emplace_back("previous"); }
    void ShowPageSelection() override { calls.emplace_back("selection"); }
    std::vector<std::string> calls;
};

class ChromeViewer final : public OverlayViewerLink {
  public:
    void ShowArrowCursor() override {}
    bool IsToolBusy() const override { return false; }
    bool LeftHanded() const override { return false; }
    void ToggleChrome() override {
        ++toggles;
        shown = !shown;
    }
    bool ChromeShown() const override { return shown; }
    void HideToolTip() override {}
    ToolType CurrentToolType() const override { return ToolType::Brush; }
    bool HasToolOfType(ToolType) const override { return true; }
    void SelectTool(ToolType) override {}
    void SetTemporaryTool(ToolType) override {}
    bool IsBrushToolInUse() const override { return true; }
    void AdjustTipRadius(float) override {}
    void AdjustTipFeather(float) override {}
    bool IsPenKnown() const override { return false; }
    bool UseIndependentTouchTool() const override { return false; }
    std::shared_ptr<platform::PopupMenuOperation> ShowPopupMenu(const platform::PopupMenuEntries&,
                                                                const DoublePoint&,
                                                                platform::PopupMenuHandler) override {
        return nullptr;
    }
    void HandleAppBarMenuCommand(std::int32_t) override {}
    std::optional<FingerToolMark> FingerMark() const override { return std::nullopt; }
    std::string ToolIconFile(ToolType) const override { return {}; }

    bool shown = true;
    int toggles = 0;
};

PointerSample Press(const DoublePoint& at, bool right) {
    PointerSample s =
        test::ContactSample(4, PointerDeviceKind::Mouse, at, true, PointerEventKind::Pressed, 1000);
    s.Data.IsLeftButtonPressed = !right;
    s.Data.IsRightButtonPressed = right;
    return s;
}

void Click(ViewOverlay& overlay, const DoublePoint& at) {
    PointerEventConsumerRef consumer;
    ASSERT_TRUE(overlay.OnPointerPressed(Press(at, false), consumer));
    PointerEventConsumerRef next = consumer;
    consumer->OnReleased(
        test::ContactSample(4, PointerDeviceKind::Mouse, at, false, PointerEventKind::Released, 2000), next);
}

class SingleIconOverlaysTest : public ::testing::Test {
  protected:
    void SetUp() override {
        hub->Display().SetLogicalDpi(96.0f);
        hub->Display().SetWindowBounds({0.0, 0.0, 1000.0, 700.0});
        hub->Display().SetRenderTargetSize({1000.0f, 700.0f});
    }
    template <typename Overlay>
    std::shared_ptr<Overlay> Shown() {
        auto overlay = Overlay::Make(nullptr, hub, pages);
        overlay->HandleDpiChanged();
        overlay->SetVisible(true);
        return overlay;
    }
    std::shared_ptr<GPUResources> hub = std::make_shared<GPUResources>();
    std::shared_ptr<RecordingPages> pages = std::make_shared<RecordingPages>();
};

// With the touch-button scale 1.25 the cell is 11.25 mm: at 96 DPI an icon of
// 23.62 pixels, margins of 9.45 and a side of 42.52 DIPs; below 96 DPI the
// pixels are those of 96 DPI.
TEST(SingleIconCellSizes, TheCellIsElevenAndAQuarterMillimetresWide) {
    struct Row {
        double dpi, icon, margin, side;
    };
    for (const Row& r : std::vector<Row>{
             {96.0, 23.622, 9.449, 42.520}, {192.0, 47.244, 18.898, 42.520}, {72.0, 23.622, 9.449, 56.693}}) {
        const SingleIconCellSizes s = SingleIconCellSizesFor(r.dpi);
        EXPECT_NEAR(s.iconPixels, r.icon, 1e-3) << r.dpi;
        EXPECT_NEAR(s.marginPixels, r.margin, 1e-3) << r.dpi;
        EXPECT_NEAR(s.sideDips, r.side, 1e-3) << r.dpi;
    }
}

TEST_F(SingleIconOverlaysTest, TheButtonsSitAtTheSidesAndInTheUpperRightCorner) {
    const double side = SingleIconCellSizesFor(96.0).sideDips;
    const double margin = SingleIconCellSizesFor(96.0).marginDips;
    const DoubleRect next = Shown<NextPageOverlay>()->GetFrameDips();
    const DoubleRect previous = Shown<PreviousPageOverlay>()->GetFrameDips();
    const DoubleRect selection = Shown<ShowPageSelectionPopupOverlay>()->GetFrameDips();
    EXPECT_NEAR(next.right, 1000.0 - margin, 1e-9);
    EXPECT_NEAR(next.Center().y, 350.0, 1e-9);
    EXPECT_NEAR(previous.left, margin, 1e-9);
    EXPECT_NEAR(previous.Center().y, 350.0, 1e-9);
    EXPECT_NEAR(selection.top, margin, 1e-9);
    EXPECT_NEAR(selection.right, 1000.0 - margin, 1e-9);
    for (const DoubleRect& r : {next, previous, selection}) {
        EXPECT_NEAR(r.Width(), side, 1e-9);
        EXPECT_NEAR(r.Height(), side, 1e-9);
    }
}

// A click on each button acts once; a right press on a page-turning button
// is taken and swallowed, and the page stays.
TEST_F(SingleIconOverlaysTest, AClickActsAndARightPressIsSwallowed) {
    const auto next = Shown<NextPageOverlay>();
    const auto previous = Shown<PreviousPageOverlay>();
    const auto selection = Shown<ShowPageSelectionPopupOverlay>();
    Click(*next, next->GetFrameDips().Center());
    Click(*previous, previous->GetFrameDips().Center());
    Click(*selection, selection->GetFrameDips().Center());
    EXPECT_EQ(pages->calls, (std::vector<std::string>{"next", "previous", "selection"}));

    pages->calls.clear();
    PointerEventConsumerRef consumer;
    ASSERT_TRUE(next->OnPointerPressed(Press(next->GetFrameDips().Center(), true), consumer));
    ASSERT_NE(consumer, nullptr);
    PointerEventConsumerRef after = consumer;
    consumer->OnReleased(test::ContactSample(4, PointerDeviceKind::Mouse, next->GetFrameDips().Center(),
                                             false, PointerEventKind::Released, 2000),
                         after);
    EXPECT_TRUE(pages->calls.empty());
    // Hidden, it takes nothing.
    next->SetVisible(false);
    EXPECT_FALSE(next->OnPointerPressed(Press(next->GetFrameDips().Center(), false), consumer));
    EXPECT_FALSE(next->HitTest(next->GetFrameDips().Center()));
}

// Each button answers with its own text, and only over its icon: the margin
// of its cell answers nothing, so another overlay's tip is not masked there.
TEST_F(SingleIconOverlaysTest, EachButtonsToolTipIsItsOwnAndOnlyOverItsIcon) {
    const auto next = Shown<NextPageOverlay>();
    const auto previous = Shown<PreviousPageOverlay>();
    const auto tip = [](ViewOverlay& o, const DoublePoint& at) {
        std::u16string text = u"untouched";
        DoubleRect area;
        o.GetToolTip(test::ContactSample(1, PointerDeviceKind::Mouse, at, false, PointerEventKind::HoverMove),
                     text, area);
        return platform::Utf16ToUtf8(text);
    };
    EXPECT_EQ(tip(*next, next->GetFrameDips().Center()), "Next page");
    EXPECT_EQ(tip(*previous, previous->GetFrameDips().Center()), "Previous page");
    const DoubleRect f = next->GetFrameDips();
    EXPECT_EQ(tip(*next, {f.left + 1.0, f.top + 1.0}), "untouched");
}

// The same layout publishes nothing new; a move by a fraction of a pixel does.
TEST_F(SingleIconOverlaysTest, OnlyAChangedCellIsPublished) {
    const auto next = Shown<NextPageOverlay>();
    const SingleIconCellState before = next->PendingState();
    EXPECT_FALSE(before.icon == nullptr);
    next->Layout();
    EXPECT_TRUE(next->PendingState().SameAs(before));
    hub->Display().SetWindowBounds({0.0, 0.0, 1000.5, 700.0});
    next->WindowBoundsDidChange();
    EXPECT_FALSE(next->PendingState().SameAs(before));
}

// The tab: an 11.25 mm square in the lower right corner; its chevron box is
// 23.62 pixels wide, 9.45 pixels in from the tab's left edge; down while the
// chrome is shown, up once hidden; the line never thinner than a pixel.
TEST(ChromeTabLayout, TheTabIsInTheLowerRightCornerAndItsChevronPointsTheWayTheChromeWillGo) {
    const ChromeTabState shown = LayOutChromeTab(1000.0, 700.0, 96.0, 1000.0, 700.0, true);
    const double side = 42.5197;
    EXPECT_NEAR(shown.framePixels.left, 1000.0 - side, 1e-3);
    EXPECT_NEAR(shown.framePixels.top, 700.0 - side, 1e-3);
    EXPECT_DOUBLE_EQ(shown.framePixels.right, 1000.0);
    const ChevronConstants& c = shown.constants;
    EXPECT_NEAR(double{c.leftEnd[0]} - shown.framePixels.left, 9.449, 1e-3);
    EXPECT_NEAR(c.rightEnd[0] - c.leftEnd[0], 23.622, 1e-3);
    EXPECT_GT(c.apex[1], c.leftEnd[1]) << "down";
    EXPECT_EQ(c.apex[0], c.apexAgain[0]);
    const ChromeTabState hidden = LayOutChromeTab(1000.0, 700.0, 96.0, 1000.0, 700.0, false);
    EXPECT_LT(hidden.constants.apex[1], hidden.constants.leftEnd[1]) << "up";
    EXPECT_NEAR(c.lineWidth, 96.0 * 0.4 / 25.4, 1e-6);
    EXPECT_FLOAT_EQ(LayOutChromeTab(1000.0, 700.0, 50.0, 1000.0, 700.0, true).constants.lineWidth, 1.0f);
}

// A left press toggles the chrome and turns the chevron at once; a right
// press is swallowed and toggles nothing.
TEST_F(SingleIconOverlaysTest, TheTabTogglesTheChromeOnALeftPressOnly) {
    const auto viewer = std::make_shared<ChromeViewer>();
    const auto tab = HideShowChromeOverlay::Make(viewer, hub);
    tab->SetVisible(true);
    const DoublePoint at = tab->GetFrameDips().Center();
    ASSERT_TRUE(tab->HitTest(at));
    PointerEventConsumerRef consumer;
    EXPECT_TRUE(tab->OnPointerPressed(Press(at, true), consumer));
    EXPECT_NE(consumer, nullptr);
    EXPECT_EQ(viewer->toggles, 0);
    EXPECT_TRUE(tab->OnPointerPressed(Press(at, false), consumer));
    EXPECT_EQ(viewer->toggles, 1);
    const ChevronConstants c = tab->PublishedState().constants;
    EXPECT_LT(c.apex[1], c.leftEnd[1]) << "the chrome is going: the chevron points up";
    // A toggle from elsewhere (Escape) turns it on the visibility notice.
    viewer->shown = true;
    EXPECT_TRUE(tab->NeedsRedraw());
    tab->ChromeVisibilityDidChange();
    EXPECT_GT(tab->PublishedState().constants.apex[1], tab->PublishedState().constants.leftEnd[1]);
}

class SingleIconDrawTest : public test::TextureHubTest {
  protected:
    static constexpr int kWidth = 400;
    static constexpr int kHeight = 300;
    void SetUp() override {
        test::TextureHubTest::SetUp();
        Hub().Display().SetLogicalDpi(96.0f);
        Hub().Display().SetWindowBounds({0.0, 0.0, kWidth, kHeight});
        Hub().Display().SetRenderTargetSize({static_cast<float>(kWidth), static_cast<float>(kHeight)});
    }
    template <typename Want>
    int Mismatches(const std::vector<std::uint8_t>& pixels, Want want, int tolerance, int& covered) {
        return test::CountPixelMismatches(pixels, kWidth, kHeight, want, tolerance, covered);
    }
};

// The page-selection button on the GPU is its CPU picture (plate and icon) at
// its place, painted once while nothing changes.
TEST_F(SingleIconDrawTest, TheButtonOnScreenIsItsCellPictureAndIsPaintedOnce) {
    const auto pagesHost = std::make_shared<RecordingPages>();
    const auto button = ShowPageSelectionPopupOverlay::Make(nullptr, HubReference(), pagesHost);
    button->HandleDpiChanged();
    button->SetVisible(true);
    const auto target = Target(kWidth, kHeight);
    Bind(*target);
    button->Render(Context());
    const SingleIconCellState state = button->PendingState();
    const platform::Canvas2DPixelBuffer picture = PaintSingleIconCell(state);
    int covered = 0;
    const int mismatches = Mismatches(
        Read(*target),
        [&](int x, int y) {
            return test::PicturePixel(picture, x - state.textureLeft, y - state.textureTop);
        },
        3, covered);
    EXPECT_EQ(mismatches, 0);
    EXPECT_GT(covered, 1000) << "the plate shows";
    const std::uint32_t painted = button->PictureRenders();
    button->Render(Context());
    EXPECT_EQ(button->PictureRenders(), painted);
    EXPECT_FALSE(button->NeedsRedraw());
}

// The chevron's picture: light on its two segments (the apex and both ends),
// a faint dark glow beside them, nothing in the tab's corners.
TEST(ChromeTabPicture, TheChevronIsTwoLightSegmentsOverADarkGlow) {
    const ChromeTabState state = LayOutChromeTab(400.0, 300.0, 96.0, 400.0, 300.0, true);
    const platform::Canvas2DPixelBuffer picture = PaintChromeTab(state);
    ASSERT_EQ(picture.width, static_cast<int>(state.drawRect.Width()));
    const auto at = [&](double x, double y) {
        return test::PicturePixel(picture, static_cast<int>(std::floor(x - state.drawRect.left)),
                                  static_cast<int>(std::floor(y - state.drawRect.top)));
    };
    const ChevronConstants& c = state.constants;
    for (const float* p : {c.apex, c.leftEnd, c.rightEnd}) {
        const std::array<int, 4> px = at(p[0], p[1]);
        EXPECT_GT(px[0], 100) << p[0] << "," << p[1];
        EXPECT_GT(px[3], 150);
    }
    // Two pixels beside the apex, below it: the glow, dark and faint.
    const std::array<int, 4> glow = at(c.apex[0], double{c.apex[1]} + 2.5);
    EXPECT_LT(glow[0], 40);
    EXPECT_GT(glow[3], 10);
    EXPECT_LT(glow[3], 120);
    EXPECT_EQ(at(state.drawRect.left + 1, state.drawRect.top + 1)[3], 0);
    EXPECT_EQ(at(state.drawRect.right - 2, state.drawRect.bottom - 2)[3], 0);
}

// The tab on the GPU is its picture at its place, painted once while nothing changes.
TEST_F(SingleIconDrawTest, TheTabOnScreenIsItsChevronPicture) {
    const auto viewer = std::make_shared<ChromeViewer>();
    const auto tab = HideShowChromeOverlay::Make(viewer, HubReference());
    tab->SetVisible(true);
    const auto target = Target(kWidth, kHeight);
    Bind(*target);
    tab->Render(Context());
    const ChromeTabState state = tab->PublishedState();
    const platform::Canvas2DPixelBuffer picture = PaintChromeTab(state);
    const int left = static_cast<int>(state.drawRect.left);
    const int top = static_cast<int>(state.drawRect.top);
    int covered = 0;
    const int mismatches = Mismatches(
        Read(*target), [&](int x, int y) { return test::PicturePixel(picture, x - left, y - top); }, 3,
        covered);
    EXPECT_EQ(mismatches, 0);
    EXPECT_GT(covered, 40) << "the chevron shows";
    EXPECT_FALSE(tab->NeedsRedraw());
}

}  // namespace
}  // namespace tamborelle
