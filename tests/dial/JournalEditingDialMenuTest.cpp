// The page-editing dial menu in a viewer as the program makes it (the maker
// registered at start-up, installed on page editing) with the dial's events
// from the test injector through the renderer: its six items, the brush
// consumer's steps on the current preset, the brush ring's visibility,
// placement, drag and stroke hiding, the conduit's queries, and the ring's
// drawing on the headless GPU (one pass per change, one quad per frame).
#include "dial/JournalEditingDialMenu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <set>
#include <utility>
#include <vector>

#include "brushes/BaseBrushShape.h"
#include "brushes/PaintSpec.h"
#include "brushes/TexturePalette.h"
#include "core/system/DialogRequestQueue.h"
#include "core/system/Uuid.h"
#include "dial/OneItemDialMenus.h"
#include "dial/RadialPageEditingMenuConduit.h"
#include "dial/UberRadialMenuNavigatorOverlay.h"
#include "engine/SpeedDialAdjusters.h"
#include "engine/TamborelleRenderer.h"
#include "engine/ViewerPageFixture.h"
#include "gpu/GPUResources.h"
#include "platform/canvas2d/Canvas2DBrush.h"
#include "platform/canvas2d/Canvas2DContext.h"
#include "platform/canvas2d/Canvas2DTextLayout.h"
#include "platform/input/PlatformDial.h"
#include "platform/strings/Utf8.h"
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

// With an app bar (a stand-in) every parameter may be stepped.
class EditingDialMenuWithAppBar : public EditingDialMenu {
  protected:
    void SetUp() override {
        UseAppBarStandIn();
        EditingDialMenu::SetUp();
    }
};

// Each of the twelve parameters the ring offers moves its own value of the
// preset, and nothing else, one step back (the tip angle forward).
TEST_F(EditingDialMenuWithAppBar, EachBrushParameterTurnsItsOwnValueOnly) {
    ChooseBrushByDial();
    ASSERT_NE(viewer_->OverlayOf(ViewerOverlayKind::AppBar), nullptr);
    // With its paper, so that the penetration is offered too.
    preset()->UpdateParams([](PaintSpecParameters& q) { q.ApplyPaperTexture = true; });
    const auto values = [&] {
        std::array<float, kBrushParameterCount> v{};
        for (int k = 0; k < kBrushParameterCount; ++k) {
            v[static_cast<std::size_t>(k)] = SpeedDialValue(*preset(), static_cast<SpeedDialParameter>(k));
        }
        return v;
    };
    // Every value inside its range, away from both ends.
    const std::array<float, kBrushParameterCount> middle{10.0f, 0.5f, 0.5f, 90.0f, 0.5f, 0.5f,
                                                         0.5f,  0.5f, 0.5f, 0.5f,  0.5f, 0.5f};
    for (int k = 0; k < kBrushParameterCount; ++k) {
        const auto p = static_cast<SpeedDialParameter>(k);
        ASSERT_TRUE(StepSpeedDialParameter(
            *preset(), p, middle[static_cast<std::size_t>(k)] - SpeedDialValue(*preset(), p)));
    }
    for (int k = 0; k < kBrushParameterCount; ++k) {
        SCOPED_TRACE(BrushParameterName(k));
        menu_->SelectBrushRingItem(k);
        ASSERT_EQ(ring_->CurrentParameter(), k);
        const std::array<float, kBrushParameterCount> before = values();
        dial_.Rotate(-1.0);
        const std::array<float, kBrushParameterCount> after = values();
        for (int other = 0; other < kBrushParameterCount; ++other) {
            const auto o = static_cast<std::size_t>(other);
            if (other == k) {
                EXPECT_TRUE(k == kBrushTipAngle ? after[o] > before[o] : after[o] < before[o])
                    << before[o] << " -> " << after[o];
            } else {
                EXPECT_EQ(after[o], before[o]) << BrushParameterName(other) << " moved too";
            }
        }
    }
}

// Told of every change of the papers palette; a hook may act while it is told.
class PaperPaletteWatch final : public TexturePaletteChangeNotificationParticipant {
  public:
    void TexturePaletteChanged(TexturePaletteChangeNotificationParticipant*, TexturePalette&, int) override {
        ++notices;
        if (hook) {
            hook();
        }
    }
    int notices = 0;
    std::function<void()> hook;
};

// A step edits the preset in use: the papers palette keeps its paper (its
// swatch and overlay draw nothing new) unless the tool painted with another
// paper than the preset's, which the palette then takes. A rotation event
// that comes while a step is being handled is answered and changes nothing.
TEST_F(EditingDialMenu, AStepKeepsThePalettesPaperAndATurnDuringAStepIsRefused) {
    ChooseBrushByDial();
    menu_->SelectBrushRingItem(kBrushDiameter);
    const std::shared_ptr<TexturePalette>& papers = viewer_->Papers();
    ASSERT_NE(papers, nullptr);
    const auto watch = std::make_shared<PaperPaletteWatch>();
    papers->AddListener(watch);
    const float step = ring_->ParameterStepSize(kBrushDiameter, 10.0f);
    const auto radius = [&] { return preset()->Shape()->Params().Diameter * 0.5f; };
    dial_.Rotate(1.0);
    ASSERT_FALSE(papers->Textures().empty());
    const std::shared_ptr<PaperTexture> paper = papers->Textures()[0];
    watch->notices = 0;
    const float before = radius();
    dial_.Rotate(1.0);
    dial_.Rotate(1.0);
    EXPECT_NEAR(radius() - before, 2.0f * step, 1e-4);
    EXPECT_EQ(watch->notices, 0);
    EXPECT_EQ(papers->Textures()[0], paper);

    // The tool paints with a paper of its own: the step hands the preset's to
    // the palette, and the palette's notice turns the dial once more.
    const std::shared_ptr<ImageTool> tool = viewer_->Tools().GetCurrentPaintTool();
    const PaperParams presetPaper = preset()->Paper()->GetPaperParams();
    tool->GetPaintSpec()->Paper()->UpdateParams([](PaperParams& p) { p.Scale = 2.5f; });
    const std::shared_ptr<RadialDialEventConsumer> consumer = menu_->CurrentConsumer();
    ASSERT_NE(consumer, nullptr);
    std::vector<bool> nested;
    watch->hook = [&] { nested.push_back(consumer->OnRotationChanged(1.0, false, nullptr)); };
    const float start = radius();
    EXPECT_TRUE(consumer->OnRotationChanged(1.0, false, nullptr));
    watch->hook = nullptr;
    EXPECT_EQ(watch->notices, 1);
    EXPECT_EQ(nested, std::vector<bool>{true});
    EXPECT_NEAR(radius() - start, step, 1e-4) << "the nested turn stepped too";
    EXPECT_TRUE(papers->Textures()[0]->GetPaperParams() == presetPaper);
    EXPECT_TRUE(tool->GetPaintSpec()->Paper()->GetPaperParams() == presetPaper);
    papers->RemoveListener(watch);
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

// The settings' speed-dial switches choose what the ring offers: the dial's
// clicks walk the brush's parameters that are switched on and no other, and a
// change of the switches reaches a ring already showing through the viewer's
// refresh of its dial menus. A parameter picked from the brush-parameter menu
// shows while it is current, switched on or not.
TEST_F(EditingDialMenu, TheRingOffersOnlyTheParametersSwitchedOnInTheSettings) {
    ChooseBrushByDial();
    // With its paper and a round tip: every kind the brush supports may show.
    preset()->UpdateParams([](PaintSpecParameters& q) { q.ApplyPaperTexture = true; });
    const auto bitsOf = [](std::initializer_list<int> kinds) {
        std::vector<bool> bits(kBrushParameterCount, false);
        for (const int k : kinds) {
            bits[static_cast<std::size_t>(k)] = true;
        }
        return bits;
    };
    // The parameters current over 24 clicks, and whether any band stood for a kind switched off.
    const auto walk = [&](const std::vector<bool>& bits, bool& offeredOff) {
        std::set<int> seen;
        offeredOff = false;
        for (int i = 0; i < 24; ++i) {
            seen.insert(ring_->CurrentParameter());
            for (int k = 0; k < kBrushParameterCount; ++k) {
                offeredOff = offeredOff || (ring_->Offered()[static_cast<std::size_t>(k)] &&
                                            !bits[static_cast<std::size_t>(k)]);
            }
            dial_.Send(PlatformDialEventType::ButtonClicked);
        }
        return seen;
    };
    struct Case {
        const char* name;
        std::vector<bool> bits;
        std::set<int> walked;
    };
    const Case cases[] = {
        {"the first start's switches",
         bitsOf({kBrushDiameter, kBrushTipOpacity, kBrushTipRoundness, kBrushTipAngle, kBrushFeather,
                 kBrushPenetration}),
         {kBrushDiameter, kBrushTipOpacity, kBrushTipRoundness, kBrushTipAngle, kBrushFeather,
          kBrushPenetration}},
        {"the tip opacity switched off, flow and bleed on",
         bitsOf({kBrushDiameter, kBrushTipRoundness, kBrushFlow, kBrushBleed}),
         {kBrushDiameter, kBrushTipRoundness, kBrushFlow, kBrushBleed}},
        {"one switch on", bitsOf({kBrushStrokeOpacity}), {kBrushStrokeOpacity}},
    };
    const std::vector<bool> atStart = viewer_->Preferences().speedDialOptions;
    EXPECT_EQ(atStart, cases[0].bits) << "the viewer starts with the first start's switches";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        viewer_->Preferences().speedDialOptions = c.bits;
        viewer_->RefreshDialMenus();
        EXPECT_TRUE(c.bits[static_cast<std::size_t>(ring_->CurrentParameter())])
            << "the refresh left the ring on a parameter switched off";
        bool offeredOff = true;
        EXPECT_EQ(walk(c.bits, offeredOff), c.walked);
        EXPECT_FALSE(offeredOff);
    }

    // Picked from the brush-parameter menu while switched off: it shows until a click moves on.
    viewer_->Preferences().speedDialOptions = cases[0].bits;
    viewer_->RefreshDialMenus();
    menu_->SelectBrushRingItem(kBrushFlow);
    EXPECT_EQ(ring_->CurrentParameter(), kBrushFlow);
    EXPECT_TRUE(ring_->Offered()[kBrushFlow]);
    dial_.Send(PlatformDialEventType::ButtonClicked);
    ring_->Refresh();
    EXPECT_FALSE(ring_->Offered()[kBrushFlow]);
    EXPECT_EQ(ring_->CurrentParameter(), kBrushFeather);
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

// The readout as a CPU drawing of what the frame should show over the frame
// without the ring: the box filled at 0.8 by the CPU painter; the line at 9
// DIPs drawn upright, centred in the box less 10 DIPs a side, then carried
// through the turn by a degree about the ring's centre with bilinear sampling
// (as the text's texture is); both laid over the background (premultiplied,
// RGBA rows).
std::vector<std::uint8_t> ReadoutReference(const RingDrawnReadout& r, const std::u16string& line,
                                           const std::vector<std::uint8_t>& background, int width) {
    const platform::Canvas2DPixelBuffer box =
        PaintRingReadoutBox(r.boxPixels, r.centrePixels, r.fill, r.areaPixels);
    const double s = r.scale;
    const DoubleRect bounds{r.boxPixels.left / s + 10.0, r.boxPixels.top / s + 10.0,
                            r.boxPixels.right / s - 10.0, r.boxPixels.bottom / s - 10.0};
    platform::Canvas2DTextFormat format;
    format.size = 9.0f;
    format.weight = 400;
    const platform::Canvas2DTextLayout layout(platform::Utf16ToUtf8(line), format,
                                              static_cast<float>(bounds.Width()),
                                              static_cast<float>(bounds.Height()));
    const platform::Canvas2DTextMetrics m = layout.Metrics();
    // The text's place in DIPs, with a margin for glyphs past it.
    const double margin = 4.0;
    const DoublePoint placed{bounds.left + (bounds.Width() - double{m.width}) * 0.5,
                             bounds.top + (bounds.Height() - double{m.height}) * 0.5};
    const DoublePoint corner{placed.x - margin, placed.y - margin};
    platform::Canvas2DPixelBuffer text = platform::Canvas2DPixelBuffer::Make(
        static_cast<std::int32_t>(std::ceil((double{m.width} + 2.0 * margin) * s)),
        static_cast<std::int32_t>(std::ceil((double{m.height} + 2.0 * margin) * s)),
        platform::Canvas2DPixelFormat::Bgra8Premultiplied);
    if (!line.empty()) {
        platform::Canvas2DContext canvas(text);
        canvas.SetTransform({static_cast<float>(s), 0.0f, 0.0f, static_cast<float>(s), 0.0f, 0.0f});
        canvas.DrawText(
            layout, {static_cast<float>(margin - double{m.left}), static_cast<float>(margin - double{m.top})},
            platform::Canvas2DBrush::Solid({r.textGrey, r.textGrey, r.textGrey, 1.0f}));
    }
    // A texel of the upright text (premultiplied BGRA), clear outside it.
    const auto texel = [&](int x, int y, int k) {
        return x < 0 || y < 0 || x >= text.width || y >= text.height
                   ? 0.0
                   : static_cast<double>(text.Row(y)[x * 4 + k]);
    };
    const double a = std::atan(1.0) / 45.0;
    const double cs = std::cos(a);
    const double sn = std::sin(a);
    const DoublePoint c{r.centrePixels.x / s, r.centrePixels.y / s};
    std::vector<std::uint8_t> out = background;
    for (int y = 0; y < box.height; ++y) {
        for (int x = 0; x < box.width; ++x) {
            const int fx = static_cast<int>(r.areaPixels.left) + x;
            const int fy = static_cast<int>(r.areaPixels.top) + y;
            const std::size_t at = (static_cast<std::size_t>(fy) * static_cast<std::size_t>(width) + fx) * 4;
            if (fx < 0 || fy < 0 || fx >= width || at + 3 >= out.size()) {
                continue;
            }
            // The pixel's centre turned back into the upright text, in texels.
            const double px = (fx + 0.5) / s - c.x;
            const double py = (fy + 0.5) / s - c.y;
            const double ux = ((c.x + px * cs + py * sn) - corner.x) * s - 0.5;
            const double uy = ((c.y - px * sn + py * cs) - corner.y) * s - 0.5;
            const int x0 = static_cast<int>(std::floor(ux));
            const int y0 = static_cast<int>(std::floor(uy));
            const double wx = ux - x0;
            const double wy = uy - y0;
            double glyph[4];
            for (int k = 0; k < 4; ++k) {
                glyph[k] = (texel(x0, y0, k) * (1.0 - wx) + texel(x0 + 1, y0, k) * wx) * (1.0 - wy) +
                           (texel(x0, y0 + 1, k) * (1.0 - wx) + texel(x0 + 1, y0 + 1, k) * wx) * wy;
            }
            const std::uint8_t* b = box.Row(y) + static_cast<std::ptrdiff_t>(x) * 4;
            // RGBA: the box over the background, then the text over both.
            const double boxRgba[4] = {static_cast<double>(b[2]), static_cast<double>(b[1]),
                                       static_cast<double>(b[0]), static_cast<double>(b[3])};
            const double textRgba[4] = {glyph[2], glyph[1], glyph[0], glyph[3]};
            for (int k = 0; k < 4; ++k) {
                double v = boxRgba[k] + out[at + k] * (1.0 - boxRgba[3] / 255.0);
                v = textRgba[k] + v * (1.0 - textRgba[3] / 255.0);
                out[at + k] = static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 255.0)));
            }
        }
    }
    return out;
}

// The readout's box and text on the headless GPU against the CPU drawing of
// the same line, pixel by pixel within the box's area (the ring's disc left
// out): a frame with another line or no box is far from it.
TEST_F(EditingDialMenu, TheReadoutOnTheFrameIsTheCpuDrawingOfItsBoxAndText) {
    ChooseBrushByDial();
    // A free ring with its readout inside the frame.
    ring_->SetFreePosition({100.0, 150.0});
    ring_->Refresh();
    DrawPageFrame();
    const std::vector<std::uint8_t> shown = DrawFrame();
    const RingDrawnReadout readout = ring_->LastDrawnReadout();
    ASSERT_EQ(readout.line, ring_->ReadoutLine());
    ASSERT_FALSE(readout.boxPixels.IsEmpty());
    ASSERT_GT(readout.boxPixels.right, readout.boxPixels.left + 40.0);
    const DoublePoint centre = ring_->CentrePixels();
    const double disc = ring_->OuterRadiusPixels() + 2.0;
    ring_->SetVisible(false);
    const std::vector<std::uint8_t> background = DrawFrame();
    ASSERT_EQ(shown.size(), background.size());
    // Grey levels over 3 x 3 pixels, compared on the area's pixels off the
    // ring's disc where either image has text: the mean difference there, and
    // how many of them differ by more than a tenth.
    const int left = std::max(static_cast<int>(readout.areaPixels.left), 1);
    const int top = std::max(static_cast<int>(readout.areaPixels.top), 1);
    const int right = std::min(static_cast<int>(readout.areaPixels.right), kOutputWidth - 1);
    const int bottom = std::min(static_cast<int>(readout.areaPixels.bottom), kOutputHeight - 1);
    const auto grey = [&](const std::vector<std::uint8_t>& px, int x, int y) {
        double sum = 0.0;
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                const std::size_t at = (static_cast<std::size_t>(y + dy) * kOutputWidth + (x + dx)) * 4;
                sum += px[at] + px[at + 1] + px[at + 2];
            }
        }
        return sum / 27.0;
    };
    const auto offDisc = [&](int x, int y) {
        return std::hypot(x + 0.5 - centre.x, y + 0.5 - centre.y) >= disc;
    };
    const std::vector<std::uint8_t> boxOnly = ReadoutReference(readout, u"", background, kOutputWidth);
    const std::vector<std::uint8_t> reference =
        ReadoutReference(readout, readout.line, background, kOutputWidth);
    struct Difference {
        double mean = 0.0;
        std::size_t textPixels = 0, far = 0;
    };
    const auto textDifference = [&](const std::vector<std::uint8_t>& want) {
        Difference d;
        for (int y = top; y < bottom; ++y) {
            for (int x = left; x < right; ++x) {
                const double box = grey(boxOnly, x, y);
                const double a = grey(shown, x, y);
                const double b = grey(want, x, y);
                if (offDisc(x, y) && (std::abs(a - box) > 16.0 || std::abs(b - box) > 16.0)) {
                    d.mean += std::abs(a - b);
                    d.far += std::abs(a - b) > 25.5 ? 1 : 0;
                    ++d.textPixels;
                }
            }
        }
        d.mean /= static_cast<double>(std::max<std::size_t>(d.textPixels, 1));
        return d;
    };
    const Difference same = textDifference(reference);
    ASSERT_GT(same.textPixels, 100u) << "no text in the box";
    EXPECT_LT(same.mean, 2.0);
    EXPECT_LE(same.far, 3u);
    // Another value in the same box, or no text, is told apart.
    EXPECT_GT(textDifference(ReadoutReference(readout, u"Diameter: 88.8", background, kOutputWidth)).far,
              15u);
    EXPECT_GT(textDifference(boxOnly).far, 60u);
    // Away from the text the frame is the box over the page, as painted.
    double worst = 0.0;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            if (offDisc(x, y) && std::abs(grey(boxOnly, x, y) - grey(reference, x, y)) < 1.0) {
                worst = std::max(worst, std::abs(grey(shown, x, y) - grey(boxOnly, x, y)));
            }
        }
    }
    EXPECT_LT(worst, 24.0);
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
