// The icons round the colour picker: the mode icons switch the picker (and are
// drawn on for its mode) but not during a drag on its ring; the icons lie on an
// arc outside the ring and are hit only on its band; the grabber drags the
// picker with the icons; the quick icons follow the compact-window rule.
#include <gtest/gtest.h>

#include <cmath>

#include "core/color/ColorPalette.h"
#include "gpu/GPUResources.h"
#include "icons/ColorPickerHalo.h"
#include "overlays/picker/HSVPicker.h"

namespace tamborelle {
namespace {
namespace picker_halo {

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
    void ResetInteractionState() override {
        DockableIcon::ResetInteractionState();
        ShowAfterReset();
    }
};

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
        hub->Display().SetLogicalDpi(96.0f);
        hub->Display().SetWindowBounds({0.0, 0.0, 1000.0, 700.0});
        hub->Display().SetRenderTargetSize({1000.0f, 700.0f});
        picker = HSVPicker::Make(nullptr, hub, std::make_shared<PaletteHost>());
        const HaloElementMaker quick = [](std::weak_ptr<ViewOverlay> owner, std::shared_ptr<GPUResources> h) {
            auto icon = std::make_shared<QuickIcon>(std::move(owner), std::move(h));
            icon->ResetInteractionState();
            return std::shared_ptr<DockableUIElement>(icon);
        };
        halo =
            ColorPickerHaloOverlay::Make(nullptr, hub, picker, {quick, quick}, [this] { return barShown; });
        picker->SetHalo(halo);
        picker->HandleDpiChanged();
        picker->SetVisible(true);
        picker->SetCenter({500.0, 300.0});
    }
    DockablePickerModeIcon& ModeIcon(std::size_t k) const {
        return dynamic_cast<DockablePickerModeIcon&>(*halo->Elements().at(k));
    }

    std::shared_ptr<GPUResources> hub = std::make_shared<GPUResources>();
    std::shared_ptr<HSVPicker> picker;
    std::shared_ptr<ColorPickerHaloOverlay> halo;
    bool barShown = true;
};

TEST_F(ColorPickerHaloTest, ModeIconsSwitchThePickerButNotDuringARingDrag) {
    ASSERT_EQ(halo->Elements().size(), ColorPickerHaloOverlay::kPickerIcons + 2);
    EXPECT_TRUE(ModeIcon(3).IsOn()) << "the triangle is the constructed mode";
    ModeIcon(2).OnTap(1, {}, false);
    EXPECT_EQ(picker->Mode(), ColorPickerMode::RGBSlider);
    EXPECT_TRUE(ModeIcon(2).IsOn());
    EXPECT_FALSE(ModeIcon(3).IsOn());

    ModeIcon(4).OnTap(1, {}, false);
    ASSERT_EQ(picker->Mode(), ColorPickerMode::HSBSpherical);
    PointerEventConsumerRef ring;
    ASSERT_TRUE(picker->OnPointerPressed(Press(HueMarkerPoint(picker->Constants(), 0.4f), 5), ring));
    ModeIcon(2).OnTap(1, {}, false);
    EXPECT_EQ(picker->Mode(), ColorPickerMode::HSBSpherical) << "refused while the ring is dragged";
    PointerEventConsumerRef next = ring;
    ring->OnReleased(Press(HueMarkerPoint(picker->Constants(), 0.4f), 5), next);
    ModeIcon(2).OnTap(1, {}, false);
    EXPECT_EQ(picker->Mode(), ColorPickerMode::RGBSlider);
}

TEST_F(ColorPickerHaloTest, TheGrabberDragsThePickerAndTheIconsFollow) {
    const DoubleRect grabber = halo->Elements().front()->DipFrame();
    const DoubleRect rgb = halo->Elements().at(2)->DipFrame();
    ASSERT_FALSE(grabber.IsEmpty());
    // On the arc 1 mm outside the ring: the grabber first, just right of straight up.
    const DoublePoint c = picker->CentreDips();
    const double inner = std::floor(picker->OuterRadiusDips() + 96.0 * 0.03937008 + 0.5);
    const double centreRadius = inner + grabber.Width() / 2.0 + halo->Sizes().gapDips;
    for (std::size_t k = 0; k < halo->Elements().size(); ++k) {
        const DoublePoint at = halo->Elements()[k]->DipFrame().Center();
        EXPECT_NEAR(std::hypot(at.x - c.x, at.y - c.y), centreRadius, 1e-6) << "icon " << k;
    }
    EXPECT_GT(grabber.Center().x, c.x);
    EXPECT_LT(grabber.Center().y, c.y - centreRadius * 0.99);
    EXPECT_FALSE(halo->HitTest(c)) << "the middle of the arc is the picker's";
    EXPECT_FALSE(halo->HitTest({c.x - centreRadius, c.y})) << "nor the circle's far side";
    EXPECT_TRUE(halo->HitTest(grabber.Center()));
    const DoublePoint between =
        (halo->Elements()[1]->DipFrame().Center() + halo->Elements()[2]->DipFrame().Center()) * 0.5;
    EXPECT_TRUE(halo->HitTest(between)) << "the band between two icons";
    PointerEventConsumerRef drag;
    ASSERT_TRUE(picker->OnPointerPressed(Press(grabber.Center(), 9), drag));
    PointerEventConsumerRef next = drag;
    drag->OnMoved(Press(grabber.Center() + DoublePoint{-100.0, 40.0}, 9), next);
    drag->OnReleased(Press(grabber.Center() + DoublePoint{-100.0, 40.0}, 9), next);
    EXPECT_NEAR(picker->CentreDips().x, 400.0, 1e-6);
    EXPECT_NEAR(picker->CentreDips().y, 340.0, 1e-6);
    EXPECT_NEAR(halo->Elements().at(2)->DipFrame().left, rgb.left - 100.0, 1e-6);
    EXPECT_NEAR(halo->Elements().at(2)->DipFrame().top, rgb.top + 40.0, 1e-6);
    EXPECT_TRUE(picker->IsIdle());
}

TEST_F(ColorPickerHaloTest, QuickIconsFollowTheCompactWindowRule) {
    EXPECT_TRUE(ShownInCompactWindow(507.0, 508.0, true));
    EXPECT_TRUE(ShownInCompactWindow(508.0, 100.0, true));
    EXPECT_FALSE(ShownInCompactWindow(507.0, 507.0, true));
    EXPECT_TRUE(ShownInCompactWindow(300.0, 300.0, false));

    const std::size_t quick = ColorPickerHaloOverlay::kPickerIcons;
    EXPECT_TRUE(halo->Elements()[quick]->Visible());
    const double width = halo->GetFrameDips().Width();
    hub->Display().SetWindowBounds({0.0, 0.0, 500.0, 480.0});
    picker->Layout();
    EXPECT_FALSE(halo->Elements()[quick]->Visible());
    EXPECT_FALSE(halo->Elements()[quick + 1]->Visible());
    EXPECT_TRUE(halo->Elements()[quick - 1]->Visible()) << "the picker's own icons stay";
    EXPECT_LT(halo->GetFrameDips().Width(), width) << "the icons left close up";
    barShown = false;
    picker->Layout();
    EXPECT_TRUE(halo->Elements()[quick]->Visible()) << "without the editing bar they show";
}

}  // namespace picker_halo
}  // namespace
}  // namespace tamborelle
