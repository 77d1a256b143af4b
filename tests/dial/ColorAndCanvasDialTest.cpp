// The page-editing dial's colour and navigation items in a viewer as the
// program makes it, the dial's events from the test injector: the colour a
// turn writes into the current well (and only under the well's edit claim),
// the well followed when another becomes current, the modes the items force,
// the canvas zoomed about the user-placed origin and turned with the snap,
// and the origin marker shown only with the navigation ring and the
// preference.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/color/ColorConversions.h"
#include "core/color/ColorPalette.h"
#include "core/color/ColorWell.h"
#include "core/files/ShaderFileLoader.h"
#include "core/system/DialogRequestQueue.h"
#include "dial/JournalEditingDialMenu.h"
#include "dial/OneItemDialMenus.h"
#include "dial/RadialPageEditingMenuConduit.h"
#include "dial/RadialRingOverlay.h"
#include "engine/TamborelleRenderer.h"
#include "engine/ViewerPageFixture.h"
#include "gpu/GPUResources.h"
#include "overlays/CanvasOriginOverlay.h"
#include "platform/input/PlatformDial.h"
#include "platform/threading/TwoLock.h"
#include "tools/ToolStateBroker.h"
#include "view/CanvasView.h"

namespace tamborelle {
namespace {

using platform::DialTestInjector;
using platform::PlatformDialEventType;

class ColorCanvasDial : public test::ViewerPageTest {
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
        viewer_->InstallRadialMenus();
        menu_ = std::static_pointer_cast<JournalEditingDialMenu>(viewer_->DialMenus().menus[0]);
        ASSERT_NE(menu_, nullptr);
        palette_ = viewer_->Colors();
        ASSERT_NE(palette_, nullptr);
    }
    void TearDown() override {
        controller_.SetSink(nullptr);
        RegisterDialMenuMaker({});
        menu_.reset();
        ViewerPageTest::TearDown();
    }
    std::shared_ptr<ColorWell> Well(std::size_t i) const { return palette_->GetWell(i); }
    const ColorAndCanvasDialItems& Items() const { return menu_->ColorAndCanvas(); }
    // The item made current by the dial itself: turned with its button pressed
    // one item per event, then the click that ends the pressed turn (swallowed).
    void Choose(std::int32_t item) {
        for (int i = 0; i < 10 && menu_->SelectedItemIndex() != item; ++i) {
            dial_.Rotate(item < menu_->SelectedItemIndex() ? -25.0 : 25.0, true);
        }
        dial_.Send(PlatformDialEventType::ButtonClicked);
        ASSERT_EQ(menu_->SelectedItemIndex(), item);
    }
    void SetWell(std::size_t i, const THSLColor& c) {
        Well(i)->SetColor(c);
        Well(i)->NotifyColorChanged(nullptr, 0);
    }

    platform::PlatformDialController controller_;
    DialTestInjector dial_{controller_};
    std::shared_ptr<JournalEditingDialMenu> menu_;
    std::shared_ptr<ColorPalette> palette_;
};

TEST_F(ColorCanvasDial, TheHSBItemTurnsTheCurrentWellsChannelsAndAClickMovesOn) {
    SetWell(0, {0.1f, 0.5f, 0.5f});
    Choose(JournalEditingDialMenu::kHSBItem);
    dial_.Rotate(36.0);
    EXPECT_NEAR(Well(0)->GetColor().hue, 0.2f, 1e-5);
    const auto& ring = Items().colorRing;
    EXPECT_TRUE(ring->Visible());
    EXPECT_EQ(menu_->CurrentRing(), ring);
    EXPECT_TRUE(PageEditingMenuConduit().IsHSBRingShowing());
    EXPECT_FALSE(PageEditingMenuConduit().IsRGBRingShowing());
    // The ring took the well's colour through its participant.
    EXPECT_NEAR(ring->Color().hue, 0.2f, 1e-5);
    EXPECT_EQ(ring->ReadoutLine(), u"H: 72.0\u00b0\nS: 50.0%\nB: 50.0%");
    dial_.Send(PlatformDialEventType::ButtonClicked);
    EXPECT_EQ(ring->CurrentBand(), kColorSaturation);
    EXPECT_NEAR(ring->RingLayout().outer[kColorSaturation], ring->RingLayout().outerRadius, 1e-9);
    dial_.Rotate(-36.0);
    EXPECT_NEAR(Well(0)->GetColor().saturation, 0.4f, 1e-5);
    EXPECT_NEAR(Well(0)->GetColor().hue, 0.2f, 1e-5);
    // The brush paints what the well holds.
    const TRGBColor rgb = ConvertHSLToRGB(0.2f, 0.4f, 0.5f);
    ASSERT_TRUE(viewer_->CurrentColor().has_value());
    EXPECT_NEAR(viewer_->CurrentColor()->red, rgb.red, 1e-3);
    EXPECT_NEAR(viewer_->CurrentColor()->green, rgb.green, 1e-3);
    // The claim was given back.
    EXPECT_EQ(Well(0)->GetEditMask(), 0);
}

TEST_F(ColorCanvasDial, EachItemForcesItsModeAndATurnOnAHeldOrMissingWellIsIgnored) {
    const auto& ring = Items().colorRing;
    Choose(JournalEditingDialMenu::kHSBItem);
    dial_.Send(PlatformDialEventType::ButtonClicked);
    EXPECT_EQ(ring->CurrentBand(), kColorSaturation);
    Choose(JournalEditingDialMenu::kRGBItem);
    EXPECT_FALSE(ring->HSBMode());
    EXPECT_EQ(ring->CurrentBand(), kColorRed);
    SetWell(0, {0.0f, 1.0f, 0.5f});
    dial_.Rotate(-90.0);
    const TRGBColor rgb = ConvertHSLToRGB(Well(0)->GetColor().hue, Well(0)->GetColor().saturation,
                                          Well(0)->GetColor().lightness);
    EXPECT_NEAR(rgb.red, 0.75f, 1e-4);
    Choose(JournalEditingDialMenu::kHSBItem);
    EXPECT_TRUE(ring->HSBMode());
    EXPECT_EQ(ring->CurrentBand(), kColorHue);

    // Another editor (the picker's slice drag) holds the well: nothing changes.
    const THSLColor before = Well(0)->GetColor();
    ASSERT_TRUE(Well(0)->TryBeginEdit(1));
    dial_.Rotate(30.0);
    EXPECT_EQ(Well(0)->GetColor(), before);
    Well(0)->ReleaseEdit(1);
    dial_.Rotate(30.0);
    EXPECT_NE(Well(0)->GetColor(), before);

    // With no well to follow (no palette) a turn changes nothing and claims nothing.
    const THSLColor turned = Well(0)->GetColor();
    Items().hsb->ConnectColorWell(nullptr);
    dial_.Rotate(30.0);
    EXPECT_EQ(Well(0)->GetColor(), turned);
    EXPECT_EQ(Well(0)->GetEditMask(), 0);
}

TEST_F(ColorCanvasDial, ANewCurrentWellIsTheOneTheNextTurnEdits) {
    SetWell(0, {0.5f, 0.5f, 0.5f});
    SetWell(3, {0.25f, 0.5f, 0.5f});
    Choose(JournalEditingDialMenu::kHSBItem);
    palette_->SetCurrentWellIndex(3);
    EXPECT_NEAR(Items().colorRing->Color().hue, 0.25f, 1e-6);
    dial_.Rotate(36.0);
    EXPECT_NEAR(Well(3)->GetColor().hue, 0.35f, 1e-5);
    EXPECT_FLOAT_EQ(Well(0)->GetColor().hue, 0.5f);
    EXPECT_EQ(Items().hsb->ConnectedWell(), Well(3));
    EXPECT_EQ(Items().rgb->ConnectedWell(), Well(3));
}

TEST_F(ColorCanvasDial, NavigationZoomsAboutTheOriginAndTurnsWithTheSnap) {
    const std::shared_ptr<CanvasView> view = viewer_->MainCanvasView();
    const DoublePoint origin = viewer_->UserPlacedOrigin();
    const DoublePoint originInView = view->PageToView(origin);
    const float zoom = view->Transform().Zoom();
    ASSERT_EQ(menu_->SelectedItemIndex(), JournalEditingDialMenu::kNavigationItem);
    dial_.Rotate(10.0);
    EXPECT_NEAR(view->Transform().Zoom(), zoom + 0.2f, 1e-4);
    const DoublePoint after = view->PageToView(origin);
    EXPECT_NEAR(after.x, originInView.x, 0.01);
    EXPECT_NEAR(after.y, originInView.y, 0.01);
    EXPECT_TRUE(Items().navigationRing->Visible());
    EXPECT_TRUE(PageEditingMenuConduit().IsNavigationRingShowing());
    // A zoom never leaves the view's limits.
    dial_.Rotate(-3600.0);
    EXPECT_FLOAT_EQ(view->Transform().Zoom(), view->Transform().MinZoom());

    dial_.Send(PlatformDialEventType::ButtonClicked);
    EXPECT_EQ(Items().navigationRing->Mode(), kNavigationRotation);
    const float zoomed = view->Transform().Zoom();
    struct Turn {
        double delta, rotation;
    } turns[] = {{85.0, 85.0}, {4.0, 89.0},  {1.0, 90.0},    {1.0, 91.0},
                 {-0.5, 91.0}, {-0.5, 90.0}, {-91.0, 359.0}, {2.0, 1.0}};
    for (const Turn& t : turns) {
        dial_.Rotate(t.delta);
        EXPECT_NEAR(view->Transform().Rotation(), t.rotation, 1e-3) << t.delta;
    }
    EXPECT_FLOAT_EQ(view->Transform().Zoom(), zoomed);
    dial_.Send(PlatformDialEventType::ButtonClicked);
    EXPECT_EQ(Items().navigationRing->Mode(), kNavigationScale);

    // Focused on the pen, the dial zooms about the pointer's page point while
    // the pointer is over the page, about the placed origin otherwise.
    const DoublePoint quarter{origin.x * 0.5, origin.y * 0.5};
    struct Focus {
        const char* name;
        bool onPen;
        DoublePoint pointerPage;  // where the pointer is, on the page
        DoublePoint fixed;        // the page point that must stay in its place
    } focuses[] = {
        {"pen focus, pointer on the page", true, quarter, quarter},
        {"pen focus, pointer off the page", true, {-origin.x, origin.y}, origin},
        {"placed origin", false, quarter, origin},
    };
    for (const Focus& f : focuses) {
        SCOPED_TRACE(f.name);
        viewer_->Preferences().focusOnPen = f.onPen;
        const DoublePoint pointer = view->PageToView(f.pointerPage);
        viewer_->TrackPointerPosition(pointer.x, pointer.y);
        const DoublePoint before = view->PageToView(f.fixed);
        const float start = view->Transform().Zoom();
        dial_.Rotate(5.0);
        ASSERT_NEAR(view->Transform().Zoom(), start + 0.1f, 1e-4);
        EXPECT_NEAR(view->PageToView(f.fixed).x, before.x, 0.01);
        EXPECT_NEAR(view->PageToView(f.fixed).y, before.y, 0.01);
    }
}

TEST_F(ColorCanvasDial, TheOriginMarkerShowsWithTheNavigationRingAndThePreference) {
    const auto& origin = Items().origin;
    ASSERT_NE(origin, nullptr);
    dial_.Rotate(1.0);
    ASSERT_TRUE(Items().navigationRing->Visible());
    EXPECT_FALSE(origin->Visible());  // the preference is off
    viewer_->Preferences().showDialTransformOrigin = true;
    viewer_->Preferences().focusOnPen = false;
    Choose(JournalEditingDialMenu::kHSBItem);
    Choose(JournalEditingDialMenu::kNavigationItem);
    EXPECT_TRUE(origin->Visible());
    // Its icon sits on the origin's place in the view.
    const DoublePoint at = viewer_->MainCanvasView()->PageToView(viewer_->UserPlacedOrigin());
    EXPECT_TRUE(origin->HitTestPoint(at));
    // Its zoom flag follows the ring's mode, click by click.
    EXPECT_TRUE(origin->ZoomFlag());
    dial_.Send(PlatformDialEventType::ButtonClicked);
    EXPECT_FALSE(origin->ZoomFlag());
    dial_.Send(PlatformDialEventType::ButtonClicked);
    EXPECT_TRUE(origin->ZoomFlag());
    // A pointer event tells the menu, which asks the viewer again.
    viewer_->Preferences().showDialTransformOrigin = false;
    EXPECT_TRUE(origin->Visible());
    viewer_->NotifyDialOfPointerEvent();
    EXPECT_FALSE(origin->Visible());
    viewer_->Preferences().showDialTransformOrigin = true;
    viewer_->NotifyDialOfPointerEvent();
    EXPECT_TRUE(origin->Visible());
    // A mirrored view: the marker moves to the origin's new place in it.
    viewer_->SetUserPlacedOrigin({10.0, 20.0});
    viewer_->ToggleMirrorView();
    const DoublePoint mirrored = viewer_->MainCanvasView()->PageToView({10.0, 20.0});
    EXPECT_TRUE(origin->HitTestPoint(mirrored));
    viewer_->ToggleMirrorView();
    Choose(JournalEditingDialMenu::kHSBItem);
    EXPECT_FALSE(origin->Visible());
    viewer_->NotifyDialOfPointerEvent();
    EXPECT_FALSE(origin->Visible()) << "the navigation ring is not the current one";
}

// Without the rings' shaders (a driver that cannot build them): one dialog
// request for each shader per device, the rings not drawn, and the dial
// still edits the colour and the page's zoom.
TEST_F(ColorCanvasDial, MissingRingShadersAskForADialogOnceAndTheDialStillEdits) {
    const ShaderFileLoader saved = Hub().ShaderFileLoader();
    Hub().SetShaderFileLoader(
        ShaderFileLoader(std::filesystem::temp_directory_path() / "tamborelle-no-shaders"));
    const auto& colorRing = Items().colorRing;
    const auto& navigationRing = Items().navigationRing;
    std::vector<std::string> bodies;
    const auto requests = [&] {
        int count = 0;
        while (const auto request = TryPopDialogRequest()) {
            bodies.push_back(request->body);
            ++count;
        }
        return count;
    };
    for (const auto& ring : {std::static_pointer_cast<RadialRingOverlay>(colorRing),
                             std::static_pointer_cast<RadialRingOverlay>(navigationRing)}) {
        ring->ReleaseDeviceResources();
        ring->CreateDeviceResources();
        ring->CreateDeviceResources();
        EXPECT_FALSE(ring->ReadyToDraw());
    }
    Hub().SetShaderFileLoader(saved);
    // The colour ring's two shaders (HSL and RGB), the navigation ring's one.
    EXPECT_EQ(requests(), 3);
    ASSERT_EQ(bodies.size(), 3u);

    SetWell(0, {0.1f, 0.5f, 0.5f});
    Choose(JournalEditingDialMenu::kHSBItem);
    dial_.Rotate(36.0);
    EXPECT_NEAR(Well(0)->GetColor().hue, 0.2f, 1e-5);
    EXPECT_TRUE(colorRing->Visible());
    Choose(JournalEditingDialMenu::kNavigationItem);
    const float zoom = viewer_->MainCanvasView()->Transform().Zoom();
    dial_.Rotate(10.0);
    EXPECT_NEAR(viewer_->MainCanvasView()->Transform().Zoom(), zoom + 0.2f, 1e-4);
    EXPECT_EQ(requests(), 0) << "no request without a new device";
}

// One frame as the render loop's pass draws and presents it: whether one was drawn.
bool DrawOneFrame(TamborelleRenderer& renderer, GPUResources& hub) {
    platform::TwoLock locks(renderer.RendererMutex(), hub.Device().GPUMutex());
    if (!renderer.RenderIfDirty()) {
        return false;
    }
    renderer.Present();
    return true;
}

// A turn of the brush ring asks for no whole frame: the next frame draws the
// ring's part over a copy of the last one, and it is the frame a whole
// redraw gives, pixel for pixel.
TEST_F(ColorCanvasDial, ATurnRedrawsOnlyTheRingsPartAndThatIsTheWholeFrame) {
    Choose(JournalEditingDialMenu::kBrushItem);
    dial_.Rotate(1.0);
    const auto ring = menu_->CurrentRing();
    ASSERT_NE(ring, nullptr);
    ASSERT_TRUE(ring->Visible());
    renderer_->RequestRedraw();
    for (int i = 0; i < 30 && DrawOneFrame(*renderer_, Hub()); ++i) {
        dispatcher_->RunPending();
    }
    ASSERT_GT(ring->Composites(), 0u) << "the ring was never drawn";
    const std::uint64_t parts = renderer_->PartFramesDrawn();
    dial_.Rotate(1.0);
    EXPECT_EQ(renderer_->NeedsRedraw().load(), 0) << "a turn asked for a whole frame";
    const std::uint64_t passes = ring->RingPasses();
    ASSERT_TRUE(DrawOneFrame(*renderer_, Hub()));
    EXPECT_EQ(renderer_->PartFramesDrawn(), parts + 1);
    EXPECT_EQ(ring->RingPasses(), passes + 1) << "the turn's new ring was not drawn";
    const std::vector<std::uint8_t> part = ReadPixels(Hub().Device().BackBufferTargetView());
    renderer_->RequestRedraw();
    ASSERT_TRUE(DrawOneFrame(*renderer_, Hub()));
    EXPECT_EQ(renderer_->PartFramesDrawn(), parts + 1);
    const std::vector<std::uint8_t> whole = ReadPixels(Hub().Device().BackBufferTargetView());
    ASSERT_EQ(part.size(), whole.size());
    std::size_t differing = 0;
    for (std::size_t i = 0; i < part.size(); ++i) {
        differing += part[i] != whole[i] ? 1 : 0;
    }
    EXPECT_EQ(differing, 0u);
}

// Shown and unchanged, the colour and navigation rings cost one quad a frame:
// no ring pass, no block upload, no new texture; a turn is one pass and one
// upload.
TEST_F(ColorCanvasDial, AnUnchangedColourOrNavigationRingIsOneQuadAFrame) {
    struct Item {
        const char* name;
        std::int32_t item;
        std::shared_ptr<RadialRingOverlay> ring;
        std::function<std::uint64_t()> uploads;
    } items[] = {
        {"colour", JournalEditingDialMenu::kHSBItem, Items().colorRing,
         [this] { return Items().colorRing->BlockUploads(); }},
        {"navigation", JournalEditingDialMenu::kNavigationItem, Items().navigationRing,
         [this] { return Items().navigationRing->BlockUploads(); }},
    };
    for (const Item& it : items) {
        SCOPED_TRACE(it.name);
        Choose(it.item);
        dial_.Rotate(1.0);
        ASSERT_TRUE(it.ring->Visible());
        DrawPageFrame();
        const std::uint64_t passes = it.ring->RingPasses();
        const std::uint64_t composites = it.ring->Composites();
        const std::uint64_t uploads = it.uploads();
        const std::uint64_t allocations = it.ring->TextureAllocations();
        ASSERT_GE(passes, 1u);
        DrawFrame();
        DrawFrame();
        EXPECT_EQ(it.ring->RingPasses(), passes);
        EXPECT_EQ(it.uploads(), uploads);
        EXPECT_EQ(it.ring->Composites(), composites + 2);
        dial_.Rotate(1.0);
        DrawFrame();
        EXPECT_EQ(it.ring->RingPasses(), passes + 1);
        EXPECT_EQ(it.uploads(), uploads + 1);
        EXPECT_EQ(it.ring->TextureAllocations(), allocations);
    }
}

}  // namespace
}  // namespace tamborelle
