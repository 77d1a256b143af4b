// The page-editing dial menu in a viewer as the program makes it (the maker
// registered at start-up, installed on page editing) with the dial's events
// from the test injector through the renderer: its six items, the brush
// consumer's steps on the current preset, the brush ring's visibility,
// placement, drag and stroke hiding, the conduit's queries, and the ring's
// drawing on the headless GPU (one pass per change, one quad per frame).
#include "dial/JournalEditingDialMenu.h"

#include <gtest/gtest.h>

#include <array>
#include <utility>

#include "brushes/BaseBrushShape.h"
#include "brushes/PaintSpec.h"
#include "core/system/DialogRequestQueue.h"
#include "core/system/Uuid.h"
#include "dial/OneItemDialMenus.h"
#include "dial/RadialPageEditingMenuConduit.h"
#include "dial/UberRadialMenuNavigatorOverlay.h"
#include "engine/TamborelleRenderer.h"
#include "engine/ViewerPageFixture.h"
#include "gpu/GPUResources.h"
#include "platform/input/PlatformDial.h"
#include "tools/ImageTool.h"
#include "tools/ToolStateBroker.h"

namespace tamborelle {
namespace {

using platform::DialTestInjector;
using platform::PlatformDialEventType;

class EditingDialMenu : public test::ViewerPageTest {
  protected:
    void SetUp() override {
        ViewerPageTest::SetUp();
        RadialDialClassState& state = RadialDialMenu::ClassState();
        state.PressedRotationDegrees = 0.0f;
        state.RotatedWhileHolding = false;
        state.PendingSelectionEchoes = 0;
        state.FirstInvokeSeen = true;
        state.DialActivitySeen = false;
        state.RingsDismissed = false;
        while (TryPopDialogRequest()) {
        }
        RegisterDialMenus();
        viewer_->CreateDialMenus(&controller_);
        controller_.SetSink(renderer_.get());
        viewer_->Tools().SetCurrentTool(ToolPosition::kBrush, true, true);
        ASSERT_EQ(viewer_->CurrentViewMode(), ViewMode::PageEditing);
        viewer_->InstallRadialMenus();
        menu_ = std::static_pointer_cast<JournalEditingDialMenu>(viewer_->DialMenus().menus[0]);
        ASSERT_NE(menu_, nullptr);
        ring_ = menu_->BrushRing();
        preset()->Shape()->UpdateParams([](BrushShapeParameters& p) {
            p.Diameter = 20.0f;
            p.MaxDiameter = 1000.0f;
            p.Angle = 90.0f;
            p.Flow = 0.5f;
        });
    }
    void TearDown() override {
        controller_.SetSink(nullptr);
        RegisterDialMenuMaker({});
        menu_.reset();
        ring_.reset();
        ViewerPageTest::TearDown();
    }
    std::shared_ptr<PaintSpec> preset() {
        const std::shared_ptr<ImageTool> tool = viewer_->Tools().GetCurrentPaintTool();
        return tool->GetPreset(tool->GetCurrentPresetIndex());
    }
    // The Brush item made current by the dial itself: turned back one item
    // with its button pressed (the install's echo comes first), then the
    // click that ends the pressed turn, which the menu swallows.
    void ChooseBrushByDial() {
        dial_.Rotate(-25.0, true);
        dial_.Send(PlatformDialEventType::ButtonClicked);
        ASSERT_EQ(menu_->SelectedItemIndex(), JournalEditingDialMenu::kBrushItem);
    }
    static PointerSample Press(const DoublePoint& at, bool left = true) {
        PointerSample sample;
        sample.Data.Position = at;
        sample.Data.PointerId = 7;
        sample.Data.DeviceKind = PointerDeviceKind::Mouse;
        sample.Data.IsLeftButtonPressed = left;
        return sample;
    }
    DoublePoint RingCentreDips() const {
        return {ring_->CentrePixels().x / ring_->Scale(), ring_->CentrePixels().y / ring_->Scale()};
    }

    platform::PlatformDialController controller_;
    DialTestInjector dial_{controller_};
    std::shared_ptr<JournalEditingDialMenu> menu_;
    std::shared_ptr<BrushRadialMenuOverlay> ring_;
};

TEST_F(EditingDialMenu, SixItemsNavigationFirstAndNoRingUntilTheDialIsUsed) {
    std::vector<std::string> texts;
    for (const auto& item : controller_.Menu().Items()) {
        texts.push_back(item->Text());
    }
    EXPECT_EQ(texts,
              (std::vector<std::string>{"HSB", "RGB", "Brush", "Navigation", "Undo", "Stabilization"}));
    const auto& items = menu_->Items();
    for (std::size_t i = 1; i < items.size(); ++i) {
        EXPECT_EQ(items[i].itemNumber, items[i - 1].itemNumber + 1);
        EXPECT_EQ(items[i].rotationResolution, 1.0f);
    }
    ASSERT_EQ(controller_.Menu().DefaultMenuItems().size(), 1u);
    EXPECT_EQ(controller_.Menu().DefaultMenuItems()[0], platform::PlatformDialSystemItem::Volume);
    EXPECT_EQ(controller_.Menu().SelectedIndex(), 3u);
    EXPECT_EQ(menu_->SelectedItemIndex(), JournalEditingDialMenu::kNavigationItem);
    EXPECT_DOUBLE_EQ(controller_.RotationResolution(), 1.0);
    EXPECT_FALSE(ring_->Visible());
    EXPECT_EQ(menu_->GetSelectedBrushParameter(), 12);

    // Selected before the dial was used, the Brush item shows no ring.
    menu_->SelectItem(JournalEditingDialMenu::kBrushItem);
    EXPECT_FALSE(ring_->Visible());
    EXPECT_EQ(menu_->GetSelectedBrushParameter(), 12);
    menu_->SelectItem(JournalEditingDialMenu::kNavigationItem);

    // The dial's own pressed turn picks Brush; the ring shows with Diameter.
    ChooseBrushByDial();
    EXPECT_TRUE(ring_->Visible());
    EXPECT_EQ(menu_->GetSelectedBrushParameter(), kBrushDiameter);
    EXPECT_EQ(ring_->ReadoutLine(), u"Diameter: 20.0");
    EXPECT_TRUE(PageEditingMenuConduit().IsBrushRingShowing());
    // A click steps to the next parameter the brush supports.
    dial_.Send(PlatformDialEventType::ButtonClicked);
    EXPECT_EQ(menu_->GetSelectedBrushParameter(), kBrushTipOpacity);
    // Another item: the ring goes, the queries answer false.
    menu_->SelectItem(JournalEditingDialMenu::kUndoItem);
    EXPECT_FALSE(ring_->Visible());
    EXPECT_EQ(menu_->GetSelectedBrushParameter(), 12);
    EXPECT_FALSE(PageEditingMenuConduit().IsBrushRingShowing());
}

TEST_F(EditingDialMenu, WithoutAPageTheDialIsNotUsedAndNoticesLeaveTheRingsAlone) {
    viewer_->SetCurrentJournal(nullptr);
    ASSERT_EQ(viewer_->CurrentPage(), nullptr);
    dial_.Rotate(5.0);
    dial_.Send(PlatformDialEventType::ButtonClicked);
    EXPECT_FALSE(RadialDialMenu::ClassState().DialActivitySeen);
    menu_->SelectItem(JournalEditingDialMenu::kBrushItem);
    EXPECT_FALSE(ring_->Visible());
    // A tool change heard without a page shows nothing either.
    RadialDialMenu::ClassState().DialActivitySeen = true;
    menu_->OnToolChanged();
    EXPECT_FALSE(ring_->Visible());
}

TEST_F(EditingDialMenu, EachRotationEventIsOneStepWhateverItsSize) {
    ChooseBrushByDial();
    const float radiusStep = ring_->ParameterStepSize(kBrushDiameter, 10.0f);
    ASSERT_GT(radiusStep, 0.0f);
    struct Turn {
        const char* name;
        int parameter;
        double degrees;
        bool painting;
        float change;  // of the value the adjuster steps (the radius for the diameter)
    };
    const Turn turns[] = {
        {"one degree", kBrushDiameter, 1.0, false, radiusStep},
        {"37 degrees, still one step", kBrushDiameter, 37.0, false, radiusStep},
        {"back", kBrushDiameter, -3.0, false, -radiusStep},
        {"while a brush paints", kBrushDiameter, 1.0, true, 0.25f},
        {"the tip angle turns the other way", kBrushTipAngle, 1.0, false, 0.0f},
    };
    const std::shared_ptr<ImageTool> tool = viewer_->Tools().GetCurrentPaintTool();
    for (const Turn& t : turns) {
        SCOPED_TRACE(t.name);
        menu_->SelectBrushRingItem(t.parameter);
        ASSERT_EQ(ring_->CurrentParameter(), t.parameter);
        tool->SetInteracting(t.painting);
        const auto value = [&] {
            const BrushShapeParameters& p = preset()->Shape()->Params();
            return t.parameter == kBrushDiameter ? p.Diameter * 0.5f : p.Angle;
        };
        const float before = value();
        const float angleStep = ring_->ParameterStepSize(kBrushTipAngle, before);
        dial_.Rotate(t.degrees);
        tool->SetInteracting(false);
        const float want = t.parameter == kBrushTipAngle ? -angleStep : t.change;
        EXPECT_NEAR(value() - before, want, 1e-4);
        if (t.parameter == kBrushTipAngle) {
            EXPECT_GT(angleStep, 0.0f);
        }
    }
    // The readout follows the preset: the flow reads as a percentage.
    menu_->SelectBrushRingItem(kBrushFlow);
    EXPECT_EQ(ring_->ReadoutLine(), u"Flow: 50.0%");
}

// The brush size preview (drawn while the brush outline is off): for the
// feather whenever the Brush item is chosen, for the diameter, roundness and
// angle only once the dial was used, never for the other parameters.
TEST_F(EditingDialMenu, TheSizePreviewShowsForTheFeatherAndOnceTheDialIsUsedForTheTipsSize) {
    viewer_->Preferences().brushCursorVisible = false;
    const auto previewing = [&] { return viewer_->BrushSizePreviewRecord() != std::array<float, 4>{}; };
    const auto chosenBeforeUse = [&](int parameter) {
        viewer_->HideBrushSizePreview();
        menu_->SelectItem(JournalEditingDialMenu::kNavigationItem);
        menu_->SelectBrushRingItem(parameter);
        menu_->SelectItem(JournalEditingDialMenu::kBrushItem);
        return previewing();
    };
    EXPECT_FALSE(chosenBeforeUse(kBrushDiameter));
    EXPECT_TRUE(chosenBeforeUse(kBrushFeather));
    EXPECT_FALSE(chosenBeforeUse(kBrushFlow));

    menu_->SelectItem(JournalEditingDialMenu::kNavigationItem);
    ChooseBrushByDial();
    for (const auto& [parameter, shown] :
         {std::pair{kBrushDiameter, true}, std::pair{kBrushTipRoundness, true},
          std::pair{kBrushTipAngle, true}, std::pair{kBrushFeather, true}, std::pair{kBrushFlow, false},
          std::pair{kBrushSpacing, false}}) {
        SCOPED_TRACE(parameter);
        viewer_->HideBrushSizePreview();
        menu_->SelectBrushRingItem(parameter);
        ASSERT_EQ(ring_->CurrentParameter(), parameter);
        dial_.Rotate(1.0);
        EXPECT_EQ(previewing(), shown);
    }
}

TEST_F(EditingDialMenu, AParameterThePresetCannotUseGetsNoBand) {
    ChooseBrushByDial();
    // A round tip without its paper: roundness and feather may show, penetration never.
    preset()->UpdateParams([](PaintSpecParameters& q) { q.ApplyPaperTexture = false; });
    ring_->Refresh();
    for (int i = 0; i < 24; ++i) {
        EXPECT_FALSE(ring_->Offered()[kBrushPenetration]);
        EXPECT_NE(ring_->CurrentParameter(), kBrushPenetration);
        dial_.Send(PlatformDialEventType::ButtonClicked);
    }
    // An image tip: neither roundness nor feather.
    Uuid imageTip;
    GenerateRandomUuid(imageTip);
    preset()->Shape()->SetTipId(imageTip);
    ring_->Refresh();
    for (int i = 0; i < 24; ++i) {
        EXPECT_FALSE(ring_->Offered()[kBrushTipRoundness]);
        EXPECT_FALSE(ring_->Offered()[kBrushFeather]);
        int bands = 0;
        for (const bool b : ring_->Offered()) {
            bands += b ? 1 : 0;
        }
        EXPECT_LE(bands, 4);
        dial_.Send(PlatformDialEventType::ButtonClicked);
    }
}

TEST_F(EditingDialMenu, DismissedRingsStayHiddenUntilTheNextDialEvent) {
    ChooseBrushByDial();
    ASSERT_TRUE(ring_->Visible());
    PageEditingMenuConduit().DismissRings();
    EXPECT_FALSE(ring_->Visible());
    EXPECT_TRUE(RadialDialMenu::ClassState().RingsDismissed);
    EXPECT_FALSE(PageEditingMenuConduit().IsBrushRingShowing());
    // Turning the dial ends the dismissal and brings the ring back.
    dial_.Rotate(1.0);
    EXPECT_FALSE(RadialDialMenu::ClassState().RingsDismissed);
    EXPECT_TRUE(ring_->Visible());
    EXPECT_TRUE(PageEditingMenuConduit().IsBrushRingShowing());
    EXPECT_FALSE(PageEditingMenuConduit().IsDialOnScreen());
}

TEST_F(EditingDialMenu, StrokesHideAFreeRingNearThemUntilTheyEnd) {
    ChooseBrushByDial();
    const DoublePoint centre = RingCentreDips();
    // Far from the ring nothing hides.
    menu_->HideRingsUnderStroke({centre.x + 2000.0, centre.y});
    EXPECT_TRUE(ring_->Visible());
    menu_->HideRingsUnderStroke(centre);
    EXPECT_FALSE(ring_->Visible());
    menu_->RestoreRingsAfterStroke();
    EXPECT_TRUE(ring_->Visible());
    // A ring being dragged stays.
    PointerEventConsumerRef consumer;
    ASSERT_TRUE(ring_->OnPointerPressed(Press(centre), consumer));
    ASSERT_TRUE(ring_->IsDragging());
    menu_->HideRingsUnderStroke(centre);
    EXPECT_TRUE(ring_->Visible());
    ring_->OnPointerReleased(Press(centre), consumer);
    // A ring hidden for another reason does not come back after a stroke.
    menu_->SelectItem(JournalEditingDialMenu::kUndoItem);
    menu_->RestoreRingsAfterStroke();
    EXPECT_FALSE(ring_->Visible());
}

TEST_F(EditingDialMenu, AFreeRingDragsAndStopsAtTheEdgeAnAnchoredOneFollowsTheDial) {
    ChooseBrushByDial();
    const DoublePoint start = RingCentreDips();
    EXPECT_NEAR(start.x, kOutputWidth * 0.23, 1e-6);
    EXPECT_NEAR(start.y, kOutputHeight * 0.30, 1e-6);
    std::u16string tip;
    DoubleRect area;
    // Inside the hole of a free ring: the reposition tip.
    ring_->GetToolTip(Press(start), tip, area);
    EXPECT_EQ(tip, u"Click and drag to reposition");
    PointerEventConsumerRef consumer;
    ASSERT_TRUE(ring_->OnPointerPressed(Press(start), consumer));
    ASSERT_NE(consumer, nullptr);
    PointerEventConsumerRef next = consumer;
    consumer->OnMoved(Press({start.x + 30.0, start.y + 10.0}), next);
    EXPECT_NEAR(RingCentreDips().x, start.x + 30.0, 1e-6);
    EXPECT_NEAR(RingCentreDips().y, start.y + 10.0, 1e-6);
    // Far past the window's right: the centre stops on the border.
    consumer->OnMoved(Press({start.x + 5000.0, start.y + 10.0}), next);
    EXPECT_NEAR(RingCentreDips().x, kOutputWidth, 1e-6);
    consumer->OnReleased(Press({start.x + 5000.0, start.y + 10.0}), next);
    EXPECT_FALSE(ring_->IsDragging());
    EXPECT_EQ(next, nullptr);

    // The on-screen dial put on the canvas: the ring sits round it, its hole
    // half the contact's height, its outermost band 6 mm.
    platform::PlatformDialContact contact;
    contact.x = 160.0;
    contact.y = 120.0;
    contact.bounds = {130.0, 90.0, 60.0, 60.0};  // x, y, width, height
    dial_.Send(PlatformDialEventType::ScreenContactStarted, contact);
    EXPECT_TRUE(ring_->Anchored());
    EXPECT_TRUE(ring_->Visible());
    EXPECT_NEAR(RingCentreDips().x, 160.0, 1e-6);
    EXPECT_NEAR(RingCentreDips().y, 120.0, 1e-6);
    EXPECT_NEAR(ring_->RingLayout().holeRadius, 30.0, 1e-6);
    const int k = ring_->CurrentParameter();
    EXPECT_NEAR(ring_->RingLayout().outer[static_cast<std::size_t>(k)] -
                    ring_->RingLayout().inner[static_cast<std::size_t>(k)],
                6.0 * 96.0 / 25.4, 1e-6);
    EXPECT_TRUE(PageEditingMenuConduit().IsDialOnScreen());
    // Anchored: a press is swallowed and does not move it; no tip in the hole.
    ASSERT_TRUE(ring_->OnPointerPressed(Press({160.0, 120.0}), consumer));
    EXPECT_FALSE(ring_->IsDragging());
    tip.assign(3, u'x');
    ring_->GetToolTip(Press({160.0, 120.0}), tip, area);
    EXPECT_TRUE(tip.empty());
    // A stroke near an anchored ring leaves it.
    menu_->HideRingsUnderStroke({160.0, 120.0});
    EXPECT_TRUE(ring_->Visible());
    dial_.Send(PlatformDialEventType::ScreenContactEnded);
    EXPECT_FALSE(ring_->Anchored());
}

TEST_F(EditingDialMenu, AnUnchangedRingIsOneQuadAChangeOnePass) {
    ChooseBrushByDial();
    DrawPageFrame();
    const std::uint64_t passes = ring_->RingPasses();
    const std::uint64_t composites = ring_->Composites();
    ASSERT_GE(passes, 1u);
    ASSERT_GE(composites, 1u);
    DrawFrame();
    DrawFrame();
    EXPECT_EQ(ring_->RingPasses(), passes);
    EXPECT_EQ(ring_->Composites(), composites + 2);
    const std::uint64_t uploads = ring_->BlockUploads();
    const std::uint64_t allocations = ring_->TextureAllocations();
    dial_.Rotate(1.0);
    DrawFrame();
    EXPECT_EQ(ring_->RingPasses(), passes + 1);
    EXPECT_EQ(ring_->BlockUploads(), uploads + 1);
    // The same size: the texture is drawn again, not made again.
    EXPECT_EQ(ring_->TextureAllocations(), allocations);
    // The ring is on the frame: its tint round the centre, not the page.
    const std::vector<std::uint8_t> frame = DrawFrame();
    const DoublePoint c = ring_->CentrePixels();
    const double r = (ring_->RingLayout().inner[0] + ring_->RingLayout().outer[0]) / 2.0;
    const int x = static_cast<int>(c.x - r);
    const int y = static_cast<int>(c.y);
    ASSERT_LT(static_cast<std::size_t>((y * kOutputWidth + x) * 4 + 3), frame.size());
    const std::uint8_t* p = &frame[static_cast<std::size_t>((y * kOutputWidth + x) * 4)];
    EXPECT_LT(p[0], 200) << "the page's white shows where the ring's band is";
}

// The ring is the menu's, not one of the viewer's overlays: the viewer's loss
// of the device and its display changes still reach it.
TEST_F(EditingDialMenu, TheRingFollowsTheViewersDeviceLossAndDpiChanges) {
    ChooseBrushByDial();
    DrawPageFrame();
    const std::uint64_t allocations = ring_->TextureAllocations();
    const std::uint64_t passes = ring_->RingPasses();
    LoseDevice();
    ASSERT_TRUE(WaitForCurrentPage());
    const std::vector<std::uint8_t> frame = DrawPageFrame();
    // A texture of the new device, drawn anew, and on the frame.
    EXPECT_EQ(ring_->TextureAllocations(), allocations + 1);
    EXPECT_GT(ring_->RingPasses(), passes);
    const DoublePoint c = ring_->CentrePixels();
    const double r = (ring_->RingLayout().inner[0] + ring_->RingLayout().outer[0]) / 2.0;
    const auto at =
        static_cast<std::size_t>((static_cast<int>(c.y) * kOutputWidth + static_cast<int>(c.x - r)) * 4);
    ASSERT_LT(at + 3, frame.size());
    EXPECT_LT(frame[at], 200) << "no ring on the new device's frame";

    // Twice the DPI: the same place in DIPs, twice the pixels.
    const double outer = ring_->OuterRadiusPixels();
    const DoublePoint centre = RingCentreDips();
    const float dpi = Hub().Display().LogicalDpi();
    Hub().Display().SetLogicalDpi(dpi * 2.0f);
    viewer_->HandleWindowSizeChanged();
    EXPECT_NEAR(ring_->OuterRadiusPixels(), outer * 2.0, 1e-6);
    EXPECT_NEAR(RingCentreDips().x, centre.x, 1e-6);
    EXPECT_NEAR(RingCentreDips().y, centre.y, 1e-6);
    Hub().Display().SetLogicalDpi(dpi);
    viewer_->HandleWindowSizeChanged();
    EXPECT_NEAR(ring_->OuterRadiusPixels(), outer, 1e-6);
}

// A ring whose pixel shader is not in the package: a fixed layout, a
// snapshot of the common part only.
class MissingShaderRing final : public RadialRingOverlay {
  public:
    explicit MissingShaderRing(std::shared_ptr<GPUResources> hub)
        : RadialRingOverlay(std::move(hub), nullptr, "NoSuchRingPS.cso", "No Such Ring") {}
    void UpdateRingState() override {
        SetLayoutResult({100.0, 100.0}, 50.0, {50.0, 50.0, 150.0, 150.0}, {{0, 20.0, 50.0, u"the band"}});
        if (BeginPublish()) {
            FillCommon(published_);
            EndPublish();
        }
    }

  private:
    bool TakeSnapshot() override {
        drawn_ = published_;
        return true;
    }
    RingRenderCommon& RenderCommon() override { return drawn_; }
    void RenderRingTexture(GPUContext&, GPUTexture2D&, const DoubleRect&, GPUPixelShader&,
                           GPUShaderConstantBuffer&) override {
        CountRingPass();
    }
    std::size_t ConstantBlockBytes() const override { return 16; }
    void ForgetUploadedBlock() override {}

    RingRenderCommon published_;
    RingRenderCommon drawn_;
};

TEST_F(EditingDialMenu, AMissingRingShaderAsksForItsDialogOncePerDeviceAndTheRingStillAnswers) {
    const auto ring = std::make_shared<MissingShaderRing>(HubReference());
    ring->SetVisible(true);
    ring->CreateDeviceResources();
    ring->CreateDeviceResources();
    const auto requests = [] {
        int count = 0;
        while (const auto request = TryPopDialogRequest()) {
            EXPECT_NE(request->body.find("No Such Ring"), std::string::npos) << request->body;
            ++count;
        }
        return count;
    };
    EXPECT_EQ(requests(), 1);
    EXPECT_FALSE(ring->ReadyToDraw());
    // A new device: one request again.
    ring->ReleaseDeviceResources();
    ring->CreateDeviceResources();
    EXPECT_EQ(requests(), 1);
    // Its tool tips, hit tests and drag go on.
    std::u16string tip;
    DoubleRect area;
    ring->GetToolTip(Press({100.0, 70.0}), tip, area);
    EXPECT_EQ(tip, u"the band");
    EXPECT_TRUE(ring->HitTest({100.0, 100.0}));
    EXPECT_FALSE(ring->HitTest({100.0, 160.0}));
    PointerEventConsumerRef consumer;
    EXPECT_TRUE(ring->OnPointerPressed(Press({100.0, 100.0}), consumer));
    EXPECT_TRUE(ring->IsDragging());
}

// The ring without its shader draws no ring, and its navigator is drawn all
// the same: the user can still switch to another ring or close them.
TEST_F(EditingDialMenu, ARingWithoutItsShaderStillDrawsItsNavigator) {
    const auto ring = std::make_shared<MissingShaderRing>(HubReference());
    const auto navigator =
        UberRadialMenuNavigatorOverlay::Make(viewer_, HubReference(), &PageEditingMenuConduit(), ring);
    ring->SetNavigator(navigator);
    ring->SetVisible(true);
    ring->CreateDeviceResources();
    while (TryPopDialogRequest()) {
    }
    ASSERT_FALSE(ring->ReadyToDraw());
    ASSERT_TRUE(navigator->Visible());
    const auto before = navigator->PictureRenders();
    {
        platform::TwoLock locks(renderer_->RendererMutex(), Hub().Device().GPUMutex());
        ring->StepFrame();
        ring->Render(*Hub().Device().ImmediateContext());
    }
    EXPECT_EQ(ring->RingPasses(), 0u);
    EXPECT_GT(navigator->PictureRenders(), before);
}

}  // namespace
}  // namespace tamborelle
