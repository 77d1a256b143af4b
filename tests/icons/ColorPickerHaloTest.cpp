// The icons round the colour picker: the mode icons switch the picker (and are
// drawn on for its mode) but not during a drag on its ring; the icons lie on an
// arc outside the ring and are hit only on its band; the grabber drags the
// picker with the icons; the quick icons marked so follow the compact-window
// rule, the touch settings' icons show on a pen-and-touch machine only.
#include <gtest/gtest.h>

#include <cmath>

#include "core/color/ColorPalette.h"
#include "gpu/GPUResources.h"
#include "icons/ColorPickerHalo.h"
#include "icons/MaterialsIcons.h"
#include "icons/QuietEditingBarViewer.h"
#include "icons/TouchInputIcons.h"
#include "overlays/picker/HSVPicker.h"

namespace tamborelle {
namespace {
namespace picker_halo {

// Gives the picker a real palette and ignores its other requests, as these tests look only at the
// mode, place and icons of the picker.
class PaletteHost final : public HSVPickerHost {
  public:
    std::shared_ptr<ColorPalette> Palette() const override { return palette; }
    void LeaveEraser() override {}
    void CountColorEdit() override {}
    void ShowSizeMenu(const DoublePoint&) override {}
    std::shared_ptr<ColorPalette> palette = ColorPalette::Create();
};

// A quick icon with nothing to do.
class QuickIcon final : public DockableIcon {
  public:
    QuickIcon(std::weak_ptr<ViewOverlay> owner, std::shared_ptr<GPUResources> hub)
        : DockableIcon(std::move(owner), std::move(hub), "", "", u"", DockableElementOptions::TapOnly()) {}
    // The base reset runs first and the icon is shown after it. The maker in SetUp calls this
    // right after construction, since the tests expect the quick icons to be visible from the
    // start.
    void ResetInteractionState() override {
        DockableIcon::ResetInteractionState();
        ShowAfterReset();
    }
};

// The touch settings as a viewer keeps them, and whether pen and touch are there.
class TouchViewer final : public test::QuietEditingBarViewer {
  public:
    // The overrides read and flip plain public fields, so a test can change the machine through
    // penAndTouch and see directly what a tap did.
    bool IsPenAndTouchDevice() const override { return penAndTouch; }
    bool PalmRejectionOn() const override { return palm; }
    void TogglePalmRejection() override { palm = !palm; }
    bool TouchCanPaint() const override { return touchPaints; }
    void ToggleTouchCanPaint() override { touchPaints = !touchPaints; }
    bool GestureRotationLocked() const override { return locked; }
    void ToggleGestureRotationLock() override { locked = !locked; }
    // The starting values the touch test relies on: a pen-and-touch machine, touch painting on,
    // palm rejection and rotation lock off.
    bool penAndTouch = true, palm = false, touchPaints = true, locked = false;
};

// Also used for moves and releases, so the button and contact flags stay set there. The id is what
// ties the samples of one drag together.
PointerSample Press(DoublePoint at, std::uint32_t id) {
    PointerSample s;
    s.Data.Position = at;
    s.Data.PointerId = id;
    s.Data.DeviceKind = PointerDeviceKind::Mouse;
    s.Data.IsLeftButtonPressed = true;
    s.Data.IsInContact = true;
    return s;
}

class ColorPickerHaloTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // At 96 dpi one DIP is one pixel, so window sizes, positions and offsets in the tests
        // share one unit.
        hub->Display().SetLogicalDpi(96.0f);
        hub->Display().SetWindowBounds({0.0, 0.0, 1000.0, 700.0});
        hub->Display().SetRenderTargetSize({1000.0f, 700.0f});
        picker = HSVPicker::Make(nullptr, hub, std::make_shared<PaletteHost>());
        // Makers receive the owner and hub from the halo, so each entry of the list below yields a
        // new icon, even where the same maker is listed twice.
        const HaloElementMaker quick = [](std::weak_ptr<ViewOverlay> owner, std::shared_ptr<GPUResources> h) {
            auto icon = std::make_shared<QuickIcon>(std::move(owner), std::move(h));
            icon->ResetInteractionState();
            return std::shared_ptr<DockableUIElement>(icon);
        };
        // The tag carries the icon type as an argument, because a generic lambda can deduce a type
        // only from what it is passed.
        const auto touch = [this](auto tag) -> HaloElementMaker {
            using Icon = typename decltype(tag)::type;
            // Reads touchViewer through the fixture, so the three touch icons and the test all
            // work on the same settings object.
            return [this](std::weak_ptr<ViewOverlay> owner, std::shared_ptr<GPUResources> h) {
                return std::shared_ptr<DockableUIElement>(
                    CreateEditingIcon<Icon>(std::move(owner), std::move(h), touchViewer));
            };
        };
        // Two compact quick icons, then the three touch settings.
        halo = ColorPickerHaloOverlay::Make(nullptr, hub, picker,
                                            {{quick, true},
                                             {quick, true},
                                             {touch(std::type_identity<DockablePalmRejectionIcon>{}), false},
                                             {touch(std::type_identity<DockableTouchPaintIcon>{}), false},
                                             {touch(std::type_identity<DockableLockRotationIcon>{}), false}},
                                            [this] { return !barShown; });
        // The halo is built with the picker and then handed back to it, so the picker has to exist
        // first. Placing the picker comes last, when the icons are there to be laid out with it.
        picker->SetHalo(halo);
        picker->HandleDpiChanged();
        picker->SetVisible(true);
        picker->SetCenter({500.0, 300.0});
    }
    // A wrong index throws from at() and a wrong icon type from the reference cast, so a changed
    // icon order fails the test instead of reading another icon.
    DockablePickerModeIcon& ModeIcon(std::size_t k) const {
        return dynamic_cast<DockablePickerModeIcon&>(*halo->Elements().at(k));
    }

    // Touch icons follow the picker's own icons and the two quick icons, hence the + 2. It must
    // change along with the list in SetUp.
    DockableIcon& TouchIcon(std::size_t k) const {
        return dynamic_cast<DockableIcon&>(
            *halo->Elements().at(ColorPickerHaloOverlay::kPickerIcons + 2 + k));
    }

    std::shared_ptr<GPUResources> hub = std::make_shared<GPUResources>();
    std::shared_ptr<TouchViewer> touchViewer = std::make_shared<TouchViewer>();
    std::shared_ptr<HSVPicker> picker;
    std::shared_ptr<ColorPickerHaloOverlay> halo;
    // The halo gets the negation of this through its predicate. Tests that change it call Layout()
    // before looking at the icons.
    bool barShown = true;
};

TEST_F(ColorPickerHaloTest, ModeIconsSwitchThePickerButNotDuringARingDrag) {
    // Two quick and three touch icons follow the picker's own. Fatal, because the fixed indexes
    // used below depend on this order.
    ASSERT_EQ(halo->Elements().size(), ColorPickerHaloOverlay::kPickerIcons + 5);
    EXPECT_TRUE(ModeIcon(3).IsOn()) << "the triangle is the constructed mode";
    ModeIcon(2).OnTap(1, {}, false);
    EXPECT_EQ(picker->Mode(), ColorPickerMode::RGBSlider);
    EXPECT_TRUE(ModeIcon(2).IsOn());
    EXPECT_FALSE(ModeIcon(3).IsOn());

    // Switches to the spherical mode, in which the press below, on the hue marker, starts a ring
    // drag. The drag stays open until the release.
    ModeIcon(4).OnTap(1, {}, false);
    ASSERT_EQ(picker->Mode(), ColorPickerMode::HSBSpherical);
    PointerEventConsumerRef ring;
    ASSERT_TRUE(picker->OnPointerPressed(Press(HueMarkerPoint(picker->Constants(), 0.4f), 5), ring));
    ModeIcon(2).OnTap(1, {}, false);
    EXPECT_EQ(picker->Mode(), ColorPickerMode::HSBSpherical) << "refused while the ring is dragged";
    // A second reference for the handler to change, so that ring itself is not altered during its
    // own call.
    PointerEventConsumerRef next = ring;
    ring->OnReleased(Press(HueMarkerPoint(picker->Constants(), 0.4f), 5), next);
    // The same tap as the refused one; only the release lies between them.
    ModeIcon(2).OnTap(1, {}, false);
    EXPECT_EQ(picker->Mode(), ColorPickerMode::RGBSlider);
}

TEST_F(ColorPickerHaloTest, TheGrabberDragsThePickerAndTheIconsFollow) {
    // Both frames are copied before the drag, so the last checks can compare the new places with
    // the old ones.
    const DoubleRect grabber = halo->Elements().front()->DipFrame();
    const DoubleRect rgb = halo->Elements().at(2)->DipFrame();
    ASSERT_FALSE(grabber.IsEmpty());
    // On the arc 1 mm outside the ring: the grabber first, just right of straight up.
    const DoublePoint c = picker->CentreDips();
    // One millimetre is 96 * 0.03937008, about 3.78 DIPs, and the sum is rounded to a whole DIP:
    // an outer radius of 150 would give 154.
    const double inner = std::floor(picker->OuterRadiusDips() + 96.0 * 0.03937008 + 0.5);
    // Icon centres lie half an icon and one gap beyond the inner edge. The loop holds every icon
    // to this one radius, so they must all sit on the same circle.
    const double centreRadius = inner + grabber.Width() / 2.0 + halo->Sizes().gapDips;
    for (std::size_t k = 0; k < halo->Elements().size(); ++k) {
        const DoublePoint at = halo->Elements()[k]->DipFrame().Center();
        EXPECT_NEAR(std::hypot(at.x - c.x, at.y - c.y), centreRadius, 1e-6) << "icon " << k;
    }
    EXPECT_GT(grabber.Center().x, c.x);
    // Being above 0.99 of the radius means the grabber is at most about 8 degrees from straight
    // up.
    EXPECT_LT(grabber.Center().y, c.y - centreRadius * 0.99);
    EXPECT_FALSE(halo->HitTest(c)) << "the middle of the arc is the picker's";
    EXPECT_FALSE(halo->HitTest({c.x - centreRadius, c.y})) << "nor the circle's far side";
    EXPECT_TRUE(halo->HitTest(grabber.Center()));
    // The midpoint of two neighbouring icon centres lies in neither icon but still on the band, so
    // presses in the gaps belong to the halo too.
    const DoublePoint between =
        (halo->Elements()[1]->DipFrame().Center() + halo->Elements()[2]->DipFrame().Center()) * 0.5;
    EXPECT_TRUE(halo->HitTest(between)) << "the band between two icons";
    PointerEventConsumerRef drag;
    // The press goes to the picker, not the halo, so this also checks that the picker passes it on
    // to the grabber.
    ASSERT_TRUE(picker->OnPointerPressed(Press(grabber.Center(), 9), drag));
    PointerEventConsumerRef next = drag;
    drag->OnMoved(Press(grabber.Center() + DoublePoint{-100.0, 40.0}, 9), next);
    // Released where the move ended, so the release must add no further shift: 500 - 100 = 400 and
    // 300 + 40 = 340.
    drag->OnReleased(Press(grabber.Center() + DoublePoint{-100.0, 40.0}, 9), next);
    EXPECT_NEAR(picker->CentreDips().x, 400.0, 1e-6);
    EXPECT_NEAR(picker->CentreDips().y, 340.0, 1e-6);
    EXPECT_NEAR(halo->Elements().at(2)->DipFrame().left, rgb.left - 100.0, 1e-6);
    EXPECT_NEAR(halo->Elements().at(2)->DipFrame().top, rgb.top + 40.0, 1e-6);
    EXPECT_TRUE(picker->IsIdle());
}

TEST_F(ColorPickerHaloTest, MarkedQuickIconsFollowTheCompactWindowRule) {
    const std::size_t quick = ColorPickerHaloOverlay::kPickerIcons;
    EXPECT_TRUE(halo->Elements()[quick]->Visible());
    // Angle clockwise from straight up: 0 above the centre, a quarter turn to its right. It does
    // not depend on where the picker sits, so places on the arc can be compared across window
    // sizes.
    const auto angle = [this](const DoubleRect& frame) {
        const DoublePoint c = picker->CentreDips();
        return std::atan2(frame.Center().x - c.x, c.y - frame.Center().y);
    };
    const double firstQuick = angle(halo->Elements()[quick]->DipFrame());
    // Small enough for the compact rule while barShown is still true. The new bounds take effect
    // on the icons with the Layout() that follows.
    hub->Display().SetWindowBounds({0.0, 0.0, 500.0, 480.0});
    picker->Layout();
    EXPECT_FALSE(halo->Elements()[quick]->Visible());
    EXPECT_FALSE(halo->Elements()[quick + 1]->Visible());
    EXPECT_TRUE(halo->Elements()[quick - 1]->Visible()) << "the picker's own icons stay";
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_TRUE(TouchIcon(k).Visible()) << "touch setting " << k << " stays in a small window";
    }
    // The icons left close up: the first touch icon takes the place of the first hidden one.
    EXPECT_TRUE(halo->Elements()[quick]->DipFrame().IsEmpty());
    EXPECT_NEAR(angle(TouchIcon(0).DipFrame()), firstQuick, 1e-9);
    // The window stays small; only the predicate changes, which shows that the rule needs both a
    // compact window and the editing bar.
    barShown = false;
    picker->Layout();
    EXPECT_TRUE(halo->Elements()[quick]->Visible()) << "without the editing bar they show";
}

TEST_F(ColorPickerHaloTest, TheTouchSettingsIconsSwitchTheirSettingsOnAPenAndTouchMachineOnly) {
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_TRUE(TouchIcon(k).Visible()) << k;
    }
    EXPECT_FALSE(TouchIcon(0).IsOn());
    EXPECT_TRUE(TouchIcon(1).IsOn()) << "touch paints at first";
    EXPECT_FALSE(TouchIcon(2).IsOn());

    // Palm rejection is switched on first and stays on, which is why the rotation lock is expected
    // to look disabled further down.
    TouchIcon(0).OnTap(1, {}, false);
    TouchIcon(1).OnTap(1, {}, false);
    TouchIcon(2).OnTap(1, {}, false);
    EXPECT_TRUE(touchViewer->palm);
    EXPECT_FALSE(touchViewer->touchPaints);
    EXPECT_TRUE(touchViewer->locked);
    // No layout runs between the taps and these checks, so the icons must take their state from
    // the viewer without one.
    EXPECT_TRUE(TouchIcon(0).IsOn());
    EXPECT_FALSE(TouchIcon(1).IsOn());
    EXPECT_TRUE(TouchIcon(2).IsOn());
    EXPECT_TRUE(TouchIcon(2).IsDisabled()) << "the lock is drawn disabled under palm rejection";
    TouchIcon(2).OnTap(1, {}, false);
    EXPECT_FALSE(touchViewer->locked) << "a tap on the disabled lock still switches it";

    // Without both a pen and a touch screen they go, and the arc closes up.
    const DoubleRect lastPickerIcon = halo->Elements()[ColorPickerHaloOverlay::kPickerIcons + 1]->DipFrame();
    touchViewer->penAndTouch = false;
    picker->Layout();
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_FALSE(TouchIcon(k).Visible()) << k;
        // An empty frame as well as a hidden icon: a hidden icon must not keep its place on the
        // arc.
        EXPECT_TRUE(TouchIcon(k).DipFrame().IsEmpty()) << k;
    }
    // Compared exactly: the touch icons come last, so taking them away must not shift the icons
    // before them.
    EXPECT_EQ(halo->Elements()[ColorPickerHaloOverlay::kPickerIcons + 1]->DipFrame(), lastPickerIcon);
    touchViewer->penAndTouch = true;
    picker->Layout();
    EXPECT_FALSE(TouchIcon(0).DipFrame().IsEmpty());
}

TEST_F(ColorPickerHaloTest, APickerPlacedHighMovesDownUntilItsGrabberIsInTheWindow) {
    // With its centre only 40 below the top edge, the ring and the arc above it would not fit, so
    // the picker has to be pushed down.
    picker->SetCenter({500.0, 40.0});
    const DoubleRect grabber = halo->Elements().front()->DipFrame();
    EXPECT_GE(grabber.top, 0.0) << "grabber at " << grabber.top;
    EXPECT_GE(halo->GetFrameDips().top, -0.01);
    EXPECT_GT(picker->CentreDips().y - picker->OuterRadiusDips(), 20.0) << "the ring and the arc above it";
    // Dragging it up again stops where the grabber stays reachable.
    const double resting = picker->CentreDips().y;
    // Far more than the room left above, so the same limit must hold for a relative move as for a
    // direct placement.
    picker->MoveBy({0.0, -300.0});
    EXPECT_NEAR(picker->CentreDips().y, resting, 0.5);
    // A picker low enough is left where it is.
    picker->SetCenter({500.0, 450.0});
    // The correction may act only when the grabber would leave the window; here the requested
    // height must come back unchanged.
    EXPECT_NEAR(picker->CentreDips().y, 450.0, 1e-6);
}

}  // namespace picker_halo
}  // namespace
}  // namespace tamborelle
