// An icon palette of three icons: presses on icons and on the backdrop, tool
// tips, publishing only on change, the picture (backdrop and tinted, dimmed
// and highlighted icons) painted on the CPU, and the same picture drawn on
// the GPU, painted once per change; a ring palette's band.
#include "overlays/dockable/DockableIconPaletteOverlay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <numbers>
#include <optional>
#include <vector>

#include "gpu/GPUResources.h"
#include "gpu/GPUShaderConstantBuffer.h"
#include "gpu/GPUTexture2D.h"
#include "gpu/TextureTestHub.h"
#include "overlays/dockable/DockableIcon.h"
#include "support/ContactScript.h"
#include "support/PaletteOnScreen.h"

namespace tamborelle {
namespace {

class StateIcon final : public DockableIcon {
  public:
    StateIcon(std::weak_ptr<ViewOverlay> owner, std::shared_ptr<GPUResources> hub, std::u16string tip)
        : DockableIcon(std::move(owner), std::move(hub), "imageassets/ZD_Icons/ZD_Share.png",
                       "imageassets/ZD_Icons/ZD_Share.png", std::move(tip),
                       DockableElementOptions::TapOnly()) {}
    void ResetInteractionState() override {
        DockableIcon::ResetInteractionState();
        ShowAfterReset();
    }
    bool IsDisabled() const override { return disabled; }
    bool IsOn() const override { return on; }
    void OnTap(std::uint32_t, const DoublePoint&, bool) override {
        ++taps;
        if (action) {
            action();
        }
    }
    std::function<void()> action;
    bool disabled = false;
    bool on = false;
    int taps = 0;
};

class ThreeIconPalette final : public DockableIconPaletteOverlay {
  public:
    explicit ThreeIconPalette(std::shared_ptr<GPUResources> hub)
        : DockableIconPaletteOverlay("TestPalette", nullptr, std::move(hub), {1, 1, 4, 0, false}) {}
    std::vector<std::shared_ptr<StateIcon>> icons;
    DoublePoint centre{400.0, 300.0};

  protected:
    void BuildIcons(std::vector<std::shared_ptr<DockableUIElement>>& elements) override {
        for (const char16_t* tip : {u"First", u"Second", u"Third"}) {
            auto icon = std::make_shared<StateIcon>(weak_from_this(), Hub(), tip);
            icon->ResetInteractionState();
            icon->InitializeGestures();
            icons.push_back(icon);
            elements.push_back(icon);
        }
    }
    // Centred at the centre, (400, 300) unless moved.
    DoubleRect PlaceFreely(const DoubleRect& f) override {
        return {centre.x - f.Width() / 2, centre.y - f.Height() / 2, centre.x + f.Width() / 2,
                centre.y + f.Height() / 2};
    }
};

std::shared_ptr<ThreeIconPalette> MakePalette(const std::shared_ptr<GPUResources>& hub) {
    auto palette = std::make_shared<ThreeIconPalette>(hub);
    palette->Build();
    palette->CreateDeviceResources();
    palette->HandleDpiChanged();
    palette->SetVisible(true);
    return palette;
}

PointerSample Press(const DoublePoint& at) {
    return test::ContactSample(5, PointerDeviceKind::Mouse, at, true, PointerEventKind::Pressed, 1000);
}

class DockableIconPaletteOverlayTest : public ::testing::Test {
  protected:
    void SetUp() override {
        hub->Display().SetLogicalDpi(96.0f);
        hub->Display().SetWindowBounds({0.0, 0.0, 800.0, 600.0});
        palette = MakePalette(hub);
    }
    std::shared_ptr<GPUResources> hub = std::make_shared<GPUResources>();
    std::shared_ptr<ThreeIconPalette> palette;
};

TEST_F(DockableIconPaletteOverlayTest, PressesGoToTheIconUnderThemAndTheBackdropSwallowsTheRest) {
    const DoublePoint second = palette->icons[1]->GetCenter();
    PointerEventConsumerRef consumer;
    ASSERT_TRUE(palette->OnPointerPressed(Press(second), consumer));
    PointerEventConsumerRef next = consumer;
    consumer->OnReleased(
        test::ContactSample(5, PointerDeviceKind::Mouse, second, false, PointerEventKind::Released, 2000),
        next);
    EXPECT_EQ(palette->icons[1]->taps, 1);
    EXPECT_EQ(palette->icons[0]->taps + palette->icons[2]->taps, 0);

    // Between two icons: inside the palette, on no icon.
    const double between = (palette->icons[0]->DipFrame().right + palette->icons[1]->DipFrame().left) / 2.0;
    PointerEventConsumerRef swallowed;
    ASSERT_TRUE(palette->OnPointerPressed(Press({between, second.y}), swallowed));
    EXPECT_NE(dynamic_cast<BlackHoleEventConsumer*>(swallowed.get()), nullptr);
    PointerEventConsumerRef outside;
    EXPECT_FALSE(palette->OnPointerPressed(Press({10.0, 10.0}), outside));
    EXPECT_EQ(outside, nullptr);

    std::u16string text = u"x";
    DoubleRect area;
    palette->GetToolTip(Press(palette->icons[2]->GetCenter()), text, area);
    EXPECT_EQ(text, u"Third");
    palette->GetToolTip(Press({between, second.y}), text, area);
    EXPECT_EQ(text, u"");
    EXPECT_EQ(area, (DoubleRect{between - 2.0, second.y - 2.0, between + 2.0, second.y + 2.0}));
}

// A tap whose action hides the palette (a view change) ends inside the
// icon's own gesture; the icon takes the next click once the palette shows.
TEST_F(DockableIconPaletteOverlayTest, ATapThatHidesItsPaletteLeavesTheIconUsable) {
    const std::shared_ptr<StateIcon> icon = palette->icons[0];
    icon->action = [this] { palette->SetVisible(false); };
    const auto click = [&] {
        const DoublePoint at = icon->GetCenter();
        PointerEventConsumerRef consumer;
        ASSERT_TRUE(palette->OnPointerPressed(Press(at), consumer));
        PointerEventConsumerRef next = consumer;
        consumer->OnReleased(
            test::ContactSample(5, PointerDeviceKind::Mouse, at, false, PointerEventKind::Released, 2000),
            next);
    };
    click();
    EXPECT_EQ(icon->taps, 1);
    EXPECT_FALSE(palette->Visible());
    EXPECT_FALSE(icon->IsPressed());
    icon->action = nullptr;
    palette->SetVisible(true);
    click();
    EXPECT_EQ(icon->taps, 2);
}

TEST_F(DockableIconPaletteOverlayTest, PublishesOnlyWhatChangedAndCentresWhatIsLeft) {
    // Drawn once (as the render thread does), the icons are up to date.
    PaintIconPalette(palette->PendingState());
    const std::uint32_t published = palette->Publishes();
    palette->Layout();
    palette->Layout();
    EXPECT_EQ(palette->Publishes(), published) << "nothing changed";
    const double width = palette->GetFrameDips().Width();
    palette->icons[0]->SetVisibleFlag(false);
    palette->Layout();
    EXPECT_EQ(palette->Publishes(), published + 1);
    EXPECT_EQ(palette->PendingState().cellElements.size(), 2u);
    EXPECT_NEAR(width - palette->GetFrameDips().Width(), 22.677 + 7.559, 0.01);
    EXPECT_NEAR(palette->GetFrameDips().Center().x, 400.0, 1e-9);
    // Hidden: presses pass, and a hidden palette's snapshot says so.
    palette->SetVisible(false);
    PointerEventConsumerRef consumer;
    EXPECT_FALSE(palette->OnPointerPressed(Press(palette->icons[1]->GetCenter()), consumer));
    EXPECT_FALSE(palette->PendingState().visible);
}

// The CPU picture: the backdrop in the interface colour darkened to 0.8 at
// 80 % opacity; each icon's strokes in its state's colour.
TEST_F(DockableIconPaletteOverlayTest, ThePictureTintsDimsAndHighlightsItsIcons) {
    struct Row {
        const char* what;
        TRGBColor interface;
        std::array<float, 3> icon0;  // plain
        std::array<float, 3> icon1;  // disabled
    };
    const Row rows[] = {
        {"a dark interface: white icons, grey 0.6 disabled",
         TRGBColor(0.2f, 0.3f, 0.4f),
         {1, 1, 1},
         {0.6f, 0.6f, 0.6f}},
        {"a light interface: black icons, grey 0.4 disabled",
         TRGBColor(0.9f, 0.9f, 0.9f),
         {0, 0, 0},
         {0.4f, 0.4f, 0.4f}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        hub->Interface().SetInterfaceColor(r.interface);
        hub->Interface().SetInterfaceHSLColor(THSLColor(0.0f, 1.0f, 0.5f));  // pure red highlight
        palette->icons[1]->disabled = true;
        palette->icons[2]->on = true;
        palette->Layout();
        const IconPaletteState state = palette->PendingState();
        const platform::Canvas2DPixelBuffer picture = PaintIconPalette(state);
        ASSERT_EQ(picture.width, state.textureWidth);
        // Straight colour of a premultiplied BGRA pixel, and its alpha.
        const auto at = [&](double x, double y) {
            const std::uint8_t* p = picture.Row(static_cast<int>(y)) + static_cast<int>(x) * 4;
            const double a = p[3] / 255.0;
            return std::array<double, 4>{p[2] / 255.0 / a, p[1] / 255.0 / a, p[0] / 255.0 / a, a};
        };
        // The backdrop, just inside the frame's left end, half-way down.
        const DoubleRect band{
            state.framePixels.left - state.textureLeft, state.framePixels.top - state.textureTop,
            state.framePixels.right - state.textureLeft, state.framePixels.bottom - state.textureTop};
        const auto backdrop = at(band.left + band.Height() / 2.0, band.Center().y);
        EXPECT_NEAR(backdrop[3], 0.8, 0.01);
        EXPECT_NEAR(backdrop[0], static_cast<double>(r.interface.red) * 0.8, 0.02);
        EXPECT_NEAR(backdrop[2], static_cast<double>(r.interface.blue) * 0.8, 0.02);
        // Over the 80 % backdrop only an icon's opaque strokes are fully
        // opaque: the first such pixel of each cell has the icon's colour.
        const auto strongest = [&](std::size_t i) {
            const DoubleRect& cell = state.cellRects[i];
            for (int y = static_cast<int>(cell.top) + 1; y < static_cast<int>(cell.bottom); ++y) {
                for (int x = static_cast<int>(cell.left) + 1; x < static_cast<int>(cell.right); ++x) {
                    if (picture.Row(y)[x * 4 + 3] == 255) {
                        return at(x, y);
                    }
                }
            }
            return std::array<double, 4>{-1.0, -1.0, -1.0, 0.0};
        };
        const auto plain = strongest(0);
        const auto dimmed = strongest(1);
        const auto lit = strongest(2);
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(plain[c], r.icon0[static_cast<std::size_t>(c)], 0.02) << "plain, channel " << c;
            EXPECT_NEAR(dimmed[c], r.icon1[static_cast<std::size_t>(c)], 0.02) << "disabled, channel " << c;
        }
        EXPECT_NEAR(lit[0], 1.0, 0.02) << "the highlight is red";
        EXPECT_NEAR(lit[1], 0.0, 0.02);
        EXPECT_NEAR(plain[3], 1.0, 0.01) << "strokes are opaque";
        EXPECT_TRUE(palette->icons[1]->DisabledShown());
        EXPECT_TRUE(palette->icons[2]->OnShown());
        EXPECT_FALSE(palette->icons[0]->OnShown());
    }
}

// A ring of four icons round (400, 300), radius 100 DIPs.
class RingPalette final : public DockableIconPaletteOverlay {
  public:
    explicit RingPalette(std::shared_ptr<GPUResources> hub)
        : DockableIconPaletteOverlay("TestRing", nullptr, std::move(hub), {2, 1, 5, 2, true}) {}
    PaletteRingAnchor anchor{{400.0, 300.0}, 100.0, 0.0};

  protected:
    void BuildIcons(std::vector<std::shared_ptr<DockableUIElement>>& elements) override {
        for (int i = 0; i < 4; ++i) {
            auto icon = std::make_shared<StateIcon>(weak_from_this(), Hub(), u"Ring");
            icon->ResetInteractionState();
            elements.push_back(icon);
        }
    }
    std::optional<PaletteRingAnchor> RingAnchor() const override { return anchor; }
};

// The ring's backdrop is its band, not its frame: the picture is clear at the
// centre and beyond the band's round end, filled between two icons and on
// the end's cap; presses are the band's only, and the ring follows its anchor.
TEST_F(DockableIconPaletteOverlayTest, ARingIsDrawnAndHitOnItsBandAlone) {
    auto ring = std::make_shared<RingPalette>(hub);
    ring->Build();
    ring->HandleDpiChanged();
    ring->SetVisible(true);
    const IconPaletteState state = ring->PendingState();
    ASSERT_TRUE(state.ring);
    const platform::Canvas2DPixelBuffer picture = PaintIconPalette(state);
    const auto alphaAt = [&](double radius, double degrees) {
        const double t = degrees * std::numbers::pi / 180.0;
        const int x = static_cast<int>(state.ringCentre.x + radius * std::sin(t));
        const int y = static_cast<int>(state.ringCentre.y - radius * std::cos(t));
        if (x < 0 || y < 0 || x >= picture.width || y >= picture.height) {
            return 0;
        }
        return static_cast<int>(picture.Row(y)[x * 4 + 3]);
    };
    const double mid = (state.ringInner + state.ringOuter) / 2.0;
    const double half = (state.ringOuter - state.ringInner) / 2.0;
    const double capDegrees = half / mid * 180.0 / std::numbers::pi;
    const auto& cells = state.cellRects;
    const DoublePoint between = (cells[1].Center() + cells[2].Center()) * 0.5;
    EXPECT_EQ(picture.Row(static_cast<int>(between.y))[static_cast<int>(between.x) * 4 + 3], 204)
        << "80 % backdrop between two icons";
    EXPECT_EQ(alphaAt(state.ringInner - 3.0, 40.0), 0) << "inside the band";
    EXPECT_EQ(alphaAt(state.ringOuter + 3.0, 40.0), 0) << "outside the band";
    EXPECT_EQ(alphaAt(mid, state.ringEndDegrees + capDegrees * 0.5), 204) << "the round end";
    EXPECT_EQ(alphaAt(mid, state.ringEndDegrees + capDegrees * 1.5), 0) << "past the round end";
    EXPECT_EQ(alphaAt(mid, state.ringStartDegrees - capDegrees * 1.5), 0) << "before the start";

    EXPECT_FALSE(ring->HitTest({400.0, 300.0})) << "the ring's middle passes";
    EXPECT_TRUE(ring->HitTest(ring->Elements()[0]->DipFrame().Center()));
    EXPECT_FALSE(ring->HitTest({400.0 - mid, 300.0})) << "the circle's far side passes";

    // Near: the frame grown by 30 DIPs and the band moved out by 30 pixels.
    struct NearCase {
        const char* what;
        double radius;
        bool near;
    };
    const NearCase nearCases[] = {
        {"20 pixels beyond the band", state.ringOuter + 20.0, true},
        {"40 pixels beyond the band", state.ringOuter + 40.0, false},
        {"on the band's outer edge", state.ringOuter - 1.0, true},
        {"on the band's inner 30 pixels", state.ringInner + 10.0, false},
        {"inside the band", state.ringInner - 10.0, false},
    };
    const DoublePoint ringCentre{400.0, 300.0};  // the anchor (96 DPI: pixels are DIPs)
    for (const NearCase& c : nearCases) {
        const double t = 40.0 * std::numbers::pi / 180.0;
        const DoublePoint p{ringCentre.x + c.radius * std::sin(t), ringCentre.y - c.radius * std::cos(t)};
        EXPECT_EQ(ring->IsNear(p), c.near) << c.what;
    }
    EXPECT_TRUE(
        ring->HitTest({ringCentre.x + (state.ringInner + 10.0) * std::sin(40.0 * std::numbers::pi / 180.0),
                       ringCentre.y - (state.ringInner + 10.0) * std::cos(40.0 * std::numbers::pi / 180.0)}))
        << "a hit on the band's inner part";
    EXPECT_FALSE(ring->IsNear(ringCentre));
    const DoubleRect first = ring->Elements()[0]->DipFrame();
    ring->anchor.centreDips = {300.0, 250.0};
    ring->Layout();
    EXPECT_NEAR(ring->Elements()[0]->DipFrame().left, first.left - 100.0, 1e-9) << "it follows its anchor";
    EXPECT_NEAR(ring->Elements()[0]->DipFrame().top, first.top - 50.0, 1e-9);
}

class DockableIconPaletteDrawTest : public test::TextureHubTest {};

// The palette drawn on the GPU is its CPU picture at the frame's place, and
// an unchanged palette is not painted again; an icon's change is. A ring's
// band on the GPU is its CPU picture as well.
TEST_F(DockableIconPaletteDrawTest, ThePaletteOnScreenIsItsPictureAndIsPaintedOncePerChange) {
    constexpr int kWidth = 800;
    constexpr int kHeight = 600;
    GPUResources& hub = Hub();
    hub.Display().SetLogicalDpi(96.0f);
    hub.Display().SetWindowBounds({0.0, 0.0, kWidth, kHeight});
    hub.Display().SetRenderTargetSize({static_cast<float>(kWidth), static_cast<float>(kHeight)});
    const std::shared_ptr<ThreeIconPalette> palette = MakePalette(HubReference());
    palette->icons[1]->disabled = true;
    palette->Layout();
    palette->UpdateRenderState();
    const auto target = Target(kWidth, kHeight);
    Bind(*target);
    palette->Render(Context());
    const std::vector<std::uint8_t> pixels = Read(*target);

    int covered = 0;
    EXPECT_EQ(test::PaletteMismatches(pixels, kWidth, kHeight, palette->PendingState(), 3, covered), 0);
    EXPECT_GT(covered, 2000) << "the palette shows";

    const std::uint32_t painted = palette->PictureRenders();
    for (int frame = 0; frame < 2; ++frame) {
        palette->UpdateRenderState();
        palette->Render(Context());
    }
    EXPECT_EQ(palette->PictureRenders(), painted);
    EXPECT_FALSE(palette->NeedsRedraw());
    // An icon's change (its counter) is a new picture.
    palette->icons[0]->BumpChangeCounter();
    EXPECT_TRUE(palette->NeedsRedraw());
    palette->UpdateRenderState();
    palette->Render(Context());
    EXPECT_EQ(palette->PictureRenders(), painted + 1);
    // Moved by whole pixels it is drawn at its new place from the kept picture.
    palette->centre = {300.0, 200.0};
    palette->Layout();
    palette->UpdateRenderState();
    const auto movedTarget = Target(kWidth, kHeight);
    Bind(*movedTarget);
    palette->Render(Context());
    EXPECT_EQ(palette->PictureRenders(), painted + 1);
    int movedCovered = 0;
    EXPECT_EQ(test::PaletteMismatches(Read(*movedTarget), kWidth, kHeight, palette->PendingState(), 3,
                                      movedCovered),
              0);
    EXPECT_EQ(movedCovered, covered);

    // A ring's band is drawn as its picture too.
    auto ring = std::make_shared<RingPalette>(HubReference());
    ring->Build();
    ring->CreateDeviceResources();
    ring->HandleDpiChanged();
    ring->SetVisible(true);
    ring->UpdateRenderState();
    const auto ringTarget = Target(kWidth, kHeight);
    Bind(*ringTarget);
    ring->Render(Context());
    int ringCovered = 0;
    EXPECT_EQ(
        test::PaletteMismatches(Read(*ringTarget), kWidth, kHeight, ring->PendingState(), 3, ringCovered), 0);
    EXPECT_GT(ringCovered, 2500) << "the band shows";
}

// The three backdrops drawn by their shaders against their CPU pictures: a
// row's capsule, a rounded rectangle with smaller corners, a ring's band with
// its round ends (a short arc and one past half a turn).
TEST_F(DockableIconPaletteDrawTest, EachBackdropShapeDrawnByItsShaderIsItsCPUPicture) {
    struct Case {
        const char* what;
        IconPaletteState state;
    };
    const auto band = [](DoubleRect frame, double corner) {
        IconPaletteState s;
        s.textureWidth = 160;
        s.textureHeight = 120;
        s.framePixels = frame;
        s.cornerRadius = corner;
        s.backdrop = {0.16f, 0.24f, 0.32f, 0.8f};
        return s;
    };
    const auto ring = [&](double start, double end) {
        IconPaletteState s = band({0.0, 0.0, 160.0, 120.0}, 0.0);
        s.ring = true;
        s.ringCentre = {80.3, 60.6};
        s.ringInner = 30.0;
        s.ringOuter = 52.5;
        s.ringStartDegrees = start;
        s.ringEndDegrees = end;
        return s;
    };
    const Case cases[] = {
        {"a capsule across", band({10.4, 30.2, 150.7, 67.9}, 40.0)},
        {"a capsule down", band({50.0, 4.5, 87.8, 115.0}, 18.9)},
        {"a rounded rectangle", band({12.0, 10.0, 140.0, 100.0}, 5.0)},
        {"a short arc", ring(20.0, 95.0)},
        {"an arc past half a turn", ring(-30.0, 230.0)},
    };
    const std::shared_ptr<GPUShaderConstantBuffer> constants =
        GPUShaderConstantBuffer::Create(64, Hub().Device());
    const auto blend = MakeBackdropBlendState(Hub());
    ASSERT_TRUE(constants && blend);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const IconPaletteState& state = c.state;
        const auto target = Target(160, 120);
        Bind(*target);
        DrawPaletteBackdrop(state, Context(), Hub(), *constants, blend);
        int covered = 0;
        EXPECT_EQ(test::PaletteMismatches(Read(*target), 160, 120, state, 3, covered), 0);
        EXPECT_GT(covered, 1500) << "the shape shows";
    }
}

}  // namespace
}  // namespace tamborelle
