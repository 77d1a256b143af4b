// The Undo and Stabilization items of the page-editing dial menu in a viewer
// as the program makes it, the dial's events from the test injector through
// the renderer: the smoothing amounts the dial turns, the click that swaps
// them, the undo ring's label over the page's history, the conduit's
// queries, and both rings drawn on the headless GPU's frame.
#include <gtest/gtest.h>

#include <mutex>
#include <vector>

#include "dial/JournalEditingDialMenu.h"
#include "dial/OneItemDialMenus.h"
#include "dial/RadialPageEditingMenuConduit.h"
#include "dial/UberRadialMenuNavigatorOverlay.h"
#include "engine/CanvasMenus.h"
#include "engine/TamborelleRenderer.h"
#include "engine/ViewerPageFixture.h"
#include "journal/JournalSaveSupport.h"
#include "journal/TamborelleDocument.h"
#include "overlays/CanvasOriginOverlay.h"
#include "platform/input/PlatformDial.h"
#include "platform/threading/Task.h"
#include "tools/ToolStateBroker.h"
#include "undo/UndoSupervisor.h"

namespace tamborelle {
namespace {

using platform::DialTestInjector;
using platform::PlatformDialEventType;

class UndoSmoothingItems : public test::ViewerPageTest {
  protected:
    void SetUp() override {
        ViewerPageTest::SetUp();
        RadialDialClassState& state = RadialDialMenu::ClassState();
        state.PressedRotationDegrees = 0.0f;
        state.RotatedWhileHolding = false;
        state.PendingSelectionEchoes = 0;
        state.FirstInvokeSeen = true;
        state.RingsDismissed = false;
        RegisterDialMenus();
        viewer_->CreateDialMenus(&controller_);
        controller_.SetSink(renderer_.get());
        viewer_->Tools().SetCurrentTool(ToolPosition::kBrush, true, true);
        viewer_->InstallRadialMenus();
        menu_ = std::static_pointer_cast<JournalEditingDialMenu>(viewer_->DialMenus().menus[0]);
        ASSERT_NE(menu_, nullptr);
        // The install's echo comes before the first event, which Navigation
        // (no ring yet) takes; the dial was used, rings may show.
        dial_.Rotate(1.0);
        state.DialActivitySeen = true;
    }
    void TearDown() override {
        controller_.SetSink(nullptr);
        RegisterDialMenuMaker({});
        menu_.reset();
        ViewerPageTest::TearDown();
    }
    const SmoothingSettings& Smoothing() { return viewer_->Preferences().smoothing; }

    platform::PlatformDialController controller_;
    DialTestInjector dial_{controller_};
    std::shared_ptr<JournalEditingDialMenu> menu_;
};

TEST_F(UndoSmoothingItems, TheDialTurnsTheSelectedSmoothingAmountAndAClickSwapsThem) {
    viewer_->Preferences().smoothing.DampeningFactor = 0.8f;
    viewer_->Preferences().smoothing.DampeningSpeedFactor = 0.7f;
    menu_->SelectItem(JournalEditingDialMenu::kStabilizationItem);
    const auto& ring = menu_->SmoothingRing();
    EXPECT_TRUE(ring->Visible());
    EXPECT_TRUE(PageEditingMenuConduit().IsSmoothingRingShowing());
    EXPECT_FALSE(PageEditingMenuConduit().IsUndoRingShowing());
    EXPECT_EQ(ring->Label(), u"80.0%\n70.0%");
    // Each event is one step of 0.0025 whatever its size (no brush at work).
    dial_.Rotate(1.0);
    dial_.Rotate(30.0);
    EXPECT_NEAR(Smoothing().DampeningFactor, 0.805f, 1e-6);
    EXPECT_FLOAT_EQ(Smoothing().DampeningSpeedFactor, 0.7f);
    EXPECT_EQ(ring->Label(), u"80.5%\n70.0%");
    // Never past 1.
    for (int i = 0; i < 100; ++i) {
        dial_.Rotate(1.0);
    }
    EXPECT_FLOAT_EQ(Smoothing().DampeningFactor, 1.0f);
    // A click: the sensitivity is turned now, and has the outer band.
    dial_.Send(PlatformDialEventType::ButtonClicked);
    EXPECT_EQ(ring->SelectedParameter(), kSmoothingSensitivity);
    EXPECT_GT(ring->RingLayout().inner[kSmoothingSensitivity], ring->RingLayout().inner[kSmoothingDampening]);
    dial_.Rotate(-2.0);
    EXPECT_NEAR(Smoothing().DampeningSpeedFactor, 0.6975f, 1e-6);
    EXPECT_FLOAT_EQ(Smoothing().DampeningFactor, 1.0f);
    // On a band: its tip over a 10-pixel square round the point; a press with
    // the right button alone is swallowed and starts no drag.
    {
        const double band =
            (ring->RingLayout().inner[kSmoothingDampening] + ring->RingLayout().outer[kSmoothingDampening]) /
            2.0 / ring->Scale();
        const DoublePoint at{ring->RingCentreDips().x - band, ring->RingCentreDips().y};
        PointerSample press;
        press.Data.Position = at;
        press.Data.PointerId = 7;
        press.Data.DeviceKind = PointerDeviceKind::Mouse;
        std::u16string tip;
        DoubleRect area;
        ring->GetToolTip(press, tip, area);
        EXPECT_EQ(tip, u"Dampening:100.0%");
        EXPECT_DOUBLE_EQ(area.left, at.x - 5.0);
        EXPECT_DOUBLE_EQ(area.bottom, at.y + 5.0);
        press.Data.IsRightButtonPressed = true;
        PointerEventConsumerRef consumer;
        EXPECT_TRUE(ring->OnPointerPressed(press, consumer));
        EXPECT_NE(consumer, nullptr);
        EXPECT_FALSE(ring->IsDragging());
    }
    // Drawn on the frame, the page's white gone where the outer band is.
    DrawPageFrame();
    const std::vector<std::uint8_t> frame = DrawFrame();
    EXPECT_GE(ring->RingPasses(), 1u);
    const DoublePoint c = ring->CentrePixels();
    const double r = (ring->RingLayout().inner[1] + ring->RingLayout().outer[1]) / 2.0;
    const int x = static_cast<int>(c.x - r);
    const int y = static_cast<int>(c.y);
    ASSERT_LT(static_cast<std::size_t>((y * kOutputWidth + x) * 4 + 3), frame.size());
    EXPECT_LT(frame[static_cast<std::size_t>((y * kOutputWidth + x) * 4)], 200);
    // Another item: the ring goes.
    menu_->SelectItem(JournalEditingDialMenu::kUndoItem);
    EXPECT_FALSE(ring->Visible());
    EXPECT_FALSE(PageEditingMenuConduit().IsSmoothingRingShowing());
}

// The smoothing popup stores its amounts in the viewer; the ring shows them
// once the dial menus are refreshed.
TEST_F(UndoSmoothingItems, TheSmoothingRingShowsAmountsChangedElsewhereOnceTheMenusRefresh) {
    viewer_->Preferences().smoothing.DampeningFactor = 0.8f;
    viewer_->Preferences().smoothing.DampeningSpeedFactor = 0.7f;
    menu_->SelectItem(JournalEditingDialMenu::kStabilizationItem);
    const auto& ring = menu_->SmoothingRing();
    ASSERT_EQ(ring->Label(), u"80.0%\n70.0%");
    viewer_->Preferences().smoothing.DampeningFactor = 0.5f;
    viewer_->Preferences().smoothing.DampeningSpeedFactor = 0.25f;
    renderer_->NeedsRedraw().exchange(0);
    viewer_->RefreshDialMenus();
    EXPECT_EQ(ring->Label(), u"50.0%\n25.0%");
    EXPECT_NE(renderer_->NeedsRedraw().load(), 0);
}

TEST_F(UndoSmoothingItems, TheUndoRingShowsTheHistoryAndTheConduitHidesIt) {
    menu_->SelectItem(JournalEditingDialMenu::kUndoItem);
    const auto& ring = menu_->UndoRing();
    ASSERT_TRUE(ring->Visible());
    EXPECT_TRUE(PageEditingMenuConduit().IsUndoRingShowing());
    // A fresh page has no history: 0.0% and the full circle; turning changes nothing.
    EXPECT_EQ(ring->Label(), u"0.0%");
    EXPECT_FLOAT_EQ(PageEditingMenuConduit().GetUndoHistoryFraction(), 0.0f);
    dial_.Rotate(-20.0);
    EXPECT_EQ(ring->Label(), u"0.0%");
    DrawPageFrame();
    DrawFrame();
    EXPECT_GE(ring->RingPasses(), 1u);
    // Its navigator beside it, left of the ring: Undo on, the close icon shown
    // (the dial is off the screen), no history: the undo icon drawn disabled.
    const auto navigator = std::dynamic_pointer_cast<UberRadialMenuNavigatorOverlay>(ring->Navigator());
    ASSERT_NE(navigator, nullptr);
    EXPECT_TRUE(navigator->Visible());
    EXPECT_GE(navigator->PictureRenders(), 1u);
    EXPECT_LT(navigator->GetFrameDips().right,
              ring->RingCentreDips().x - ring->OuterRadiusPixels() / ring->Scale());
    const auto icon = [&](SpeedDialRing kind) {
        return std::dynamic_pointer_cast<DockableSpeedDialIcon>(
            navigator->Elements().at(static_cast<std::size_t>(kind)));
    };
    EXPECT_TRUE(icon(SpeedDialRing::Undo)->IsOn());
    EXPECT_TRUE(icon(SpeedDialRing::Undo)->IsDisabled());
    EXPECT_FALSE(icon(SpeedDialRing::Smoothing)->IsOn());
    EXPECT_TRUE(icon(SpeedDialRing::Close)->Visible());
    // The dial put on the screen hides the close icon; lifted, it shows again.
    platform::PlatformDialContact contact;
    contact.x = 160.0;
    contact.y = 120.0;
    contact.bounds = {130.0, 90.0, 60.0, 60.0};
    dial_.Send(PlatformDialEventType::ScreenContactStarted, contact);
    ASSERT_TRUE(PageEditingMenuConduit().IsDialOnScreen());
    navigator->Layout();
    EXPECT_FALSE(icon(SpeedDialRing::Close)->Visible());
    dial_.Send(PlatformDialEventType::ScreenContactEnded);
    navigator->Layout();
    EXPECT_TRUE(icon(SpeedDialRing::Close)->Visible());
    // Its smoothing icon switches rings; the smoothing ring's own navigator shows it on.
    icon(SpeedDialRing::Smoothing)->OnTap(7, {}, true);
    EXPECT_TRUE(PageEditingMenuConduit().IsSmoothingRingShowing());
    EXPECT_FALSE(ring->Visible());
    const auto next =
        std::dynamic_pointer_cast<UberRadialMenuNavigatorOverlay>(menu_->SmoothingRing()->Navigator());
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(std::dynamic_pointer_cast<DockableSpeedDialIcon>(next->Elements().at(5))->IsOn());
    // The disabled undo icon still switches back.
    std::dynamic_pointer_cast<DockableSpeedDialIcon>(next->Elements().at(4))->OnTap(7, {}, true);
    EXPECT_TRUE(PageEditingMenuConduit().IsUndoRingShowing());
    // Every ring the menu has moves with a dragged one.
    const DoublePoint before = menu_->SmoothingRing()->FreePosition();
    PageEditingMenuConduit().OnRingMoved({before.x + 40.0, before.y + 10.0}, ring.get());
    EXPECT_NEAR(menu_->SmoothingRing()->FreePosition().x, before.x + 40.0, 1.0);
    EXPECT_NEAR(menu_->BrushRing()->FreePosition().y, before.y + 10.0, 1.0);
    PageEditingMenuConduit().DismissRings();
    EXPECT_FALSE(ring->Visible());
    EXPECT_FALSE(PageEditingMenuConduit().IsUndoRingShowing());
}

// A hold or right tap on the navigator's brush icon shows the brush ring and
// the brush-parameter menu at the press; on its navigation icon the
// navigation ring and the canvas-origin menu at the icon's centre.
TEST_F(UndoSmoothingItems, TheNavigatorsBrushAndNavigationIconsOpenTheirMenusOnAHold) {
    menu_->SelectItem(JournalEditingDialMenu::kUndoItem);
    const auto navigator =
        std::dynamic_pointer_cast<UberRadialMenuNavigatorOverlay>(menu_->UndoRing()->Navigator());
    ASSERT_NE(navigator, nullptr);
    const auto icon = [&](const std::shared_ptr<ViewOverlay>& palette,
                          SpeedDialRing kind) -> std::shared_ptr<DockableSpeedDialIcon> {
        const auto column = std::dynamic_pointer_cast<UberRadialMenuNavigatorOverlay>(palette);
        if (!column) {
            ADD_FAILURE() << "no navigator";
            return nullptr;
        }
        return std::dynamic_pointer_cast<DockableSpeedDialIcon>(
            column->Elements().at(static_cast<std::size_t>(kind)));
    };
    EXPECT_TRUE(icon(navigator, SpeedDialRing::Brush)->Options().hold);
    EXPECT_TRUE(icon(navigator, SpeedDialRing::Navigation)->Options().rightTap);
    EXPECT_FALSE(icon(navigator, SpeedDialRing::Undo)->Options().hold);

    shell_->log.clear();
    icon(navigator, SpeedDialRing::Brush)->OnContextAction(7, {40.0, 50.0});
    EXPECT_TRUE(PageEditingMenuConduit().IsBrushRingShowing());
    EXPECT_EQ(shell_->log, "(brush menu 40,50)");
    // Again with the brush ring shown: the menu again, the ring stays.
    icon(menu_->BrushRing()->Navigator(), SpeedDialRing::Brush)->OnContextAction(7, {41.0, 52.0});
    EXPECT_TRUE(PageEditingMenuConduit().IsBrushRingShowing());
    EXPECT_EQ(shell_->log, "(brush menu 40,50)(brush menu 41,52)");

    viewer_->Preferences().focusOnPen = true;
    const auto navigation = icon(menu_->BrushRing()->Navigator(), SpeedDialRing::Navigation);
    navigation->OnContextAction(7, {0.0, 0.0});
    EXPECT_TRUE(PageEditingMenuConduit().IsNavigationRingShowing());
    const auto& shown = popupMenus_->Last();
    const DoubleRect& frame = navigation->DipFrame();
    EXPECT_FLOAT_EQ(shown.x, static_cast<float>((frame.left + frame.right) / 2.0));
    EXPECT_FLOAT_EQ(shown.y, static_cast<float>((frame.top + frame.bottom) / 2.0));
    ASSERT_EQ(shown.entries.size(), 1u);
    EXPECT_EQ(shown.entries[0].id, CanvasOrigin::kFocusOnUserPlacedOrigin);
    // Its choices reach the navigation ring's origin marker.
    ASSERT_TRUE(popupMenus_->Choose(CanvasOrigin::kFocusOnUserPlacedOrigin));
    viewer_->HandleCanvasOriginCommand(CanvasOrigin::kShowUserPlacedOrigin);
    EXPECT_TRUE(menu_->ColorAndCanvas().origin->Visible());
    viewer_->HandleCanvasOriginCommand(CanvasOrigin::kHideUserPlacedOrigin);
    EXPECT_FALSE(menu_->ColorAndCanvas().origin->Visible());
    viewer_->HandleCanvasOriginCommand(CanvasOrigin::kShowUserPlacedOrigin);
    // The close icon takes the marker away with the rings.
    PageEditingMenuConduit().DismissRings();
    EXPECT_FALSE(menu_->ColorAndCanvas().origin->Visible());
}

// The page's stored history could not be read (here: its file is not
// there): the undo ring says so once, through the window's notices, however
// often it is shown again, and the history in memory still counts.
class RecordingToasts final : public ToastPoster {
  public:
    void ThreadSafeDisplayToast(const std::u16string& first, const std::u16string&) override {
        std::lock_guard lock(mutex);
        lines.push_back(first);
    }
    std::size_t Count() {
        std::lock_guard lock(mutex);
        return lines.size();
    }
    std::mutex mutex;
    std::vector<std::u16string> lines;
};

TEST_F(UndoSmoothingItems, AnUnreadUndoStoreIsToldOnceForThePage) {
    const auto toasts = std::make_shared<RecordingToasts>();
    SetJournalToastPoster(toasts);
    menu_->SelectItem(JournalEditingDialMenu::kUndoItem);
    EXPECT_EQ(toasts->Count(), 0u);
    menu_->SelectItem(JournalEditingDialMenu::kStabilizationItem);
    const std::shared_ptr<UndoSupervisor> undo = viewer_->CurrentPage()->GetUndoSupervisor();
    ASSERT_NE(undo, nullptr);
    platform::SyncWait(UndoSupervisor::ReadUndoStoreAsync(undo, false));
    ASSERT_NE(undo->LoadErrorCode(), 0);
    for (int i = 0; i < 3; ++i) {
        menu_->SelectItem(JournalEditingDialMenu::kUndoItem);
        menu_->SelectItem(JournalEditingDialMenu::kStabilizationItem);
    }
    menu_->OnIconStatesChanged();
    SetJournalToastPoster(nullptr);
    EXPECT_EQ(toasts->Count(), 1u);
    // The ring still shows the (empty) history in memory.
    menu_->SelectItem(JournalEditingDialMenu::kUndoItem);
    EXPECT_EQ(menu_->UndoRing()->Label(), u"0.0%");
}

}  // namespace
}  // namespace tamborelle
