// The colour picker overlay: its binding to the palette's well (and back), the
// drags through the consumers it binds (ring, slice, slider, scrubber, move),
// mode changes refused during a drag, pinching within the drawn limits, the
// settings it is saved with; and its drawing on the headless GL device in the
// four modes, compared pixel by pixel with a CPU reference of the same
// constants, re-rendered only when its state changed.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "core/color/ColorChangeNotificationParticipant.h"
#include "core/color/ColorConversions.h"
#include "core/color/ColorPalette.h"
#include "core/color/ColorWell.h"
#include "core/color/TRGBColor.h"
#include "gpu/GPUResources.h"
#include "gpu/TextureTestHub.h"
#include "overlays/picker/HSVPicker.h"
#include "overlays/picker/HSVPickerConsumers.h"
#include "support/PictureCompare.h"

namespace tamborelle {
namespace {
namespace picker_overlay {

// Stands in for the owner of the picker. The callbacks only count their calls and the counters are
// not reset, so a test compares them with the total since the host was made or with a value it
// saved earlier.
class RecordingHost final : public HSVPickerHost {
  public:
    std::shared_ptr<ColorPalette> Palette() const override { return palette; }
    void LeaveEraser() override { ++leftEraser; }
    void CountColorEdit() override { ++edits; }
    void ShowSizeMenu(const DoublePoint&) override { ++sizeMenus; }
    // Made with the host, so Palette() returns a palette from the start. It is public because
    // tests select wells and replace them directly.
    std::shared_ptr<ColorPalette> palette = ColorPalette::Create();
    int leftEraser = 0;
    int edits = 0;
    int sizeMenus = 0;
};

// Counts a well's notifications, interim ones apart.
class CountingParticipant final : public ColorChangeNotificationParticipant {
  public:
    void ColorChanged(ColorChangeNotificationParticipant*, const std::shared_ptr<ColorWell>& well,
                      int32_t flags) override {
        (flags != 0 ? interim : final) += 1;
        last = well->GetColor();
    }
    int interim = 0;
    int final = 0;
    THSLColor last;
};

// Builds a left-button sample with the button down and in contact. Releases use the same sample,
// so what marks a release is the call to OnReleased, not the button state. Shift is left at its
// default, and a test that needs it sets it afterwards.
PointerSample Sample(DoublePoint at, std::uint32_t id = 7,
                     PointerDeviceKind kind = PointerDeviceKind::Mouse) {
    PointerSample s;
    s.Data.Position = at;
    s.Data.PointerId = id;
    s.Data.DeviceKind = kind;
    s.Data.IsLeftButtonPressed = true;
    s.Data.IsInContact = true;
    return s;
}

// Drives the picker without drawing: Render is not called in these tests. At 96 DPI, with window
// and render target both 1000 x 700, one DIP is one pixel, so expected positions can be read
// directly as view coordinates.
class HSVPickerModelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        hub->Display().SetLogicalDpi(96.0f);
        hub->Display().SetWindowBounds({0.0, 0.0, 1000.0, 700.0});
        hub->Display().SetRenderTargetSize({1000.0f, 700.0f});
        picker = HSVPicker::Make(nullptr, hub, host);
        picker->SetVisible(true);
        picker->SetCenter({500.0, 350.0});
    }
    // Looks the well up afresh on each call, so the result changes when another well is selected
    // or the wells are reset. A test that still needs the earlier well must keep its own pointer.
    std::shared_ptr<ColorWell> Current() const {
        return host->palette->GetWell(host->palette->GetCurrentWellIndex());
    }

    // A press, moves and a release through the consumer the picker binds.
    PointerEventConsumerRef Press(PointerSample s) {
        // Starts empty, so a non-null result was bound by this press. A failed expectation here
        // does not stop the test, which is why callers assert on the consumer before using it.
        PointerEventConsumerRef consumer;
        EXPECT_TRUE(picker->OnPointerPressed(s, consumer));
        return consumer;
    }
    static void Move(PointerEventConsumerRef& c, PointerSample s) {
        // The consumer may write to this reference, but the result is dropped and the caller's
        // binding stays as it was during moves.
        PointerEventConsumerRef next = c;
        c->OnMoved(s, next);
    }
    static void Release(PointerEventConsumerRef& c, PointerSample s) {
        PointerEventConsumerRef next = c;
        c->OnReleased(s, next);
        // Hands the consumer's answer back to the caller, so a test can see from a null reference
        // that the gesture unbound itself.
        c = next;
    }
    // The DIP point on the ring's middle for a hue.
    DoublePoint RingPoint(float hue) const { return HueMarkerPoint(picker->Constants(), hue); }

    std::shared_ptr<GPUResources> hub = std::make_shared<GPUResources>();
    std::shared_ptr<RecordingHost> host = std::make_shared<RecordingHost>();
    // Declared last, so its reference is dropped first on destruction, while the fixture still
    // holds the host and the hub.
    std::shared_ptr<HSVPicker> picker;
};

TEST_F(HSVPickerModelTest, ThePickerFollowsThePalettesSelectedWellBothWays) {
    THSLColor expected = Current()->GetColor();
    EXPECT_EQ(picker->Color().hue, expected.hue);
    EXPECT_EQ(picker->EditedWell(), Current());
    // Another editor changes the well: the picker shows it.
    Current()->SetColor(THSLColor(0.6f, 0.5f, 0.4f));
    Current()->NotifyColorChanged(nullptr, 0);
    EXPECT_FLOAT_EQ(picker->Color().hue, 0.6f);
    // Another well selected: the picker leaves the old one and shows the new one.
    const std::shared_ptr<ColorWell> old = Current();
    host->palette->SetCurrentWellIndex(3);
    EXPECT_EQ(picker->EditedWell(), Current());
    EXPECT_EQ(picker->Color().hue, Current()->GetColor().hue);
    old->SetColor(THSLColor(0.1f, 0.1f, 0.1f));
    old->NotifyColorChanged(nullptr, 0);
    EXPECT_EQ(picker->Color().hue, Current()->GetColor().hue) << "the old well is no longer followed";
    // The picker's own colour goes to the well and its listeners once.
    const auto listener = std::make_shared<CountingParticipant>();
    // Added only now, so notifications sent earlier in the test are not in its counts.
    Current()->AddColorParticipant(listener);
    picker->SetColor(THSLColor(0.25f, 0.75f, 0.5f), true);
    EXPECT_FLOAT_EQ(Current()->GetColor().hue, 0.25f);
    EXPECT_EQ(listener->final, 1);
}

TEST_F(HSVPickerModelTest, ADragOnTheRingTurnsTheHueThenTheSliceSetsSaturationAndLightness) {
    const auto listener = std::make_shared<CountingParticipant>();
    Current()->AddColorParticipant(listener);
    PointerEventConsumerRef ring = Press(Sample(RingPoint(0.5f)));
    ASSERT_TRUE(ring);
    // The mode must not change under a held ring. The refusal is tied to the gesture: the same
    // kind of call succeeds after the release below.
    EXPECT_FALSE(picker->SetMode(ColorPickerMode::RGBSlider)) << "refused during a ring drag";
    EXPECT_EQ(Current()->GetEditMask() & 8, 8) << "the hue is claimed";
    Move(ring, Sample(RingPoint(0.55f)));
    Move(ring, Sample(RingPoint(0.55f)));
    // The release point differs from the last move, so the expected hue of 2/3 shows that the
    // release applies its own position before it ends the drag.
    Release(ring, Sample(RingPoint(2.0f / 3.0f)));
    EXPECT_FALSE(ring) << "unbound at the release";
    EXPECT_NEAR(picker->Color().hue, 2.0 / 3.0, 1e-4);
    EXPECT_NEAR(Current()->GetColor().hue, 2.0 / 3.0, 1e-4) << "the well is blue's hue";
    // Of the press at 0.5, the two moves to 0.55 and the release at 2/3, the second move repeats a
    // hue and adds no notification. The release brings the single final one.
    EXPECT_EQ(listener->interim, 2) << "an unchanged hue sends nothing";
    EXPECT_EQ(listener->final, 1);
    EXPECT_EQ(Current()->GetEditMask(), 0) << "released";
    // A whole drag counts as one edit, however many moves it had.
    EXPECT_EQ(host->edits, 1);
    EXPECT_EQ(host->leftEraser, 2) << "asked at the press and at the end";
    EXPECT_TRUE(picker->SetMode(ColorPickerMode::HSBSpherical));
    EXPECT_EQ(picker->Mode(), ColorPickerMode::HSBSpherical);

    // The disc's right edge saturates, its top whitens; release outside still applies.
    const HSVPickerConstants c = picker->Constants();
    PointerEventConsumerRef slice = Press(Sample({500.0, 350.0}));
    ASSERT_TRUE(slice);
    // Three radii to the right lies far outside the disc, so the point is pulled back to its edge.
    // That is x = 1, y = 0 in the square the disc maps to: saturation (1 + 1) / 2 = 1 and
    // lightness 1 - (0 + 1) / 2 = 0.5.
    Release(slice, Sample({500.0 + 3.0 * double{c.innerRadius}, 350.0}));
    EXPECT_NEAR(picker->Color().saturation, 1.0, 0.01);
    EXPECT_NEAR(picker->Color().lightness, 0.5, 0.01);
    EXPECT_NEAR(picker->Color().hue, 2.0 / 3.0, 1e-4);
    // Hue 2/3 at full saturation and half lightness is pure blue. The bounds of 0.95 and 0.05
    // leave room for the 0.01 allowed in saturation and lightness.
    const TRGBColor rgb = ConvertHSLToRGB(Current()->GetColor().hue, Current()->GetColor().saturation,
                                          Current()->GetColor().lightness);
    EXPECT_GT(rgb.blue, 0.95f);
    EXPECT_LT(rgb.red, 0.05f);
}

TEST_F(HSVPickerModelTest, SlidersScrubberAndMovesOfThePicker) {
    ASSERT_TRUE(picker->SetMode(ColorPickerMode::RGBSlider));
    // Zero saturation at lightness 0.5 is the grey (0.5, 0.5, 0.5), so each channel's expected
    // value after the red drag is known.
    picker->SetColor(THSLColor(0.0f, 0.0f, 0.5f), true);
    const HSVPickerConstants c = picker->Constants();
    PointerEventConsumerRef red = Press(Sample({double{c.slider1[2]} - 1.0, double{c.slider1[1]}}));
    ASSERT_TRUE(red);
    // Released 40 DIPs past the right end, where the value stops at 1. The colour becomes (1, 0.5,
    // 0.5), and green and blue must survive the way through hue, saturation and lightness, hence
    // the small tolerance.
    Release(red, Sample({double{c.slider1[2]} + 40.0, double{c.slider1[1]}}));
    const TRGBColor rgb =
        ConvertHSLToRGB(picker->Color().hue, picker->Color().saturation, picker->Color().lightness);
    EXPECT_NEAR(rgb.red, 1.0, 1e-4);
    EXPECT_NEAR(rgb.green, 0.5, 1e-4);
    EXPECT_NEAR(rgb.blue, 0.5, 1e-4);
    EXPECT_EQ(host->edits, 1);

    // Between the sliders a press moves the picker; the centre stops at the view's edge.
    PointerEventConsumerRef move =
        Press(Sample({500.0, (double{c.slider1[1]} + double{c.slider2[1]}) / 2.0}));
    ASSERT_TRUE(move);
    EXPECT_FALSE(picker->IsIdle());
    // Another pointer id, while the first still holds the picker. The press is taken and gets a
    // consumer, but the move below carries on through the first one.
    PointerEventConsumerRef swallowed = Press(Sample({500.0, 350.0}, 8));
    EXPECT_TRUE(swallowed) << "a second press while moving is swallowed";
    // The press was at x = 500, level with the centre, so following the pointer would put the
    // centre at 2500. It is held at the view's width of 1000.
    Move(move, Sample({2500.0, 350.0}));
    Release(move, Sample({2500.0, 350.0}));
    EXPECT_DOUBLE_EQ(picker->CentreDips().x, 1000.0);
    EXPECT_TRUE(picker->IsIdle());

    // The scrubber: Shift on the triangle changes only the lightness.
    ASSERT_TRUE(picker->SetMode(ColorPickerMode::HSBTriangle));
    // The move above left the centre on the view's right edge, so it is put back for the press at
    // (500, 350) to land on the triangle.
    picker->SetCenter({500.0, 350.0});
    picker->SetColor(THSLColor(0.3f, 0.8f, 0.2f), true);
    PointerSample shifted = Sample({500.0, 350.0});
    // Shift is set on the press alone. The later samples lack it, so the choice of scrubbing is
    // made at the press and lasts for the gesture.
    shifted.Shift = true;
    PointerEventConsumerRef scrub = Press(shifted);
    ASSERT_TRUE(dynamic_cast<ColorScrubberEventConsumer*>(scrub.get()));
    Move(scrub, Sample({500.0, 340.0}));
    // Released 150 DIPs above the press, which lifts the lightness from 0.2 to 0.7. The 20 DIPs
    // sideways must leave saturation and hue alone.
    Release(scrub, Sample({520.0, 200.0}));
    EXPECT_NEAR(picker->Color().lightness, 0.7, 1e-5);
    EXPECT_FLOAT_EQ(picker->Color().saturation, 0.8f);
    EXPECT_FLOAT_EQ(picker->Color().hue, 0.3f);
    EXPECT_NEAR(Current()->GetColor().lightness, 0.7, 1e-5);
    // A Shift-click without movement changes nothing and frees the slice.
    const int edits = host->edits;
    scrub = Press(shifted);
    Release(scrub, shifted);
    EXPECT_EQ(host->edits, edits);
    EXPECT_TRUE(picker->IsIdle());
}

TEST_F(HSVPickerModelTest, AWellHeldByAnotherEditorRefusesTheDragYetFreesThePicker) {
    // Holding this kind makes the picker's own claim on the same well fail, so the drag below has
    // no right to change the colour.
    ASSERT_TRUE(Current()->TryBeginEdit(1));  // an RGB edit elsewhere
    const float hue = picker->Color().hue;
    // The press is still accepted and binds a consumer although the well is refused; its release
    // is what brings the picker back to idle.
    PointerEventConsumerRef ring = Press(Sample(RingPoint(0.5f)));
    Release(ring, Sample(RingPoint(0.5f)));
    EXPECT_EQ(picker->Color().hue, hue);
    EXPECT_TRUE(picker->IsIdle());
    // The picker must give back only what it claimed. Clearing the mask here would end the other
    // editor's edit.
    EXPECT_EQ(Current()->GetEditMask(), 1) << "only the other editor's kind is left";
    Current()->ReleaseEdit(1);
}

TEST_F(HSVPickerModelTest, AReplacedPaletteDuringADragReleasesTheKindsOnTheWellTheyWereClaimedOn) {
    // Kept because Current() returns a different well once the wells are reset in the middle of
    // the drag.
    const std::shared_ptr<ColorWell> first = Current();
    PointerEventConsumerRef ring = Press(Sample(RingPoint(0.4f)));
    // The claim has to be there before the reset, otherwise the zero masks at the end would prove
    // nothing.
    ASSERT_EQ(first->GetEditMask(), 8);
    // The palette's wells are made anew (another journal's colours).
    host->palette->ResetWells();
    host->palette->NotifyPaletteChanged();
    Move(ring, Sample(RingPoint(0.45f)));
    Release(ring, Sample(RingPoint(0.45f)));
    // Both wells are checked: the old one must not stay locked by a claim nobody gives back, and
    // the new one must not be left with a claim of its own.
    EXPECT_EQ(first->GetEditMask(), 0);
    EXPECT_EQ(Current()->GetEditMask(), 0);
}

TEST_F(HSVPickerModelTest, PinchingScalesWithinTheDrawnLimitsAndSettingsRoundTrip) {
    // Far past the limit, so the radius stops at 450 DIPs, which is 450 * 25.4 / 96 = 119.0625 mm.
    picker->ScaleRadius(100.0);
    const float biggest = picker->RadiusMm();
    EXPECT_NEAR(biggest, 450.0 * 25.4 / 96.0, 1e-3);
    // This tells whether the limited radius was stored. Had the hundredfold value been kept, half
    // of it would still lie above the limit and the picker would not shrink.
    picker->ScaleRadius(0.5);
    EXPECT_LT(picker->OuterRadiusDips(), 450.0) << "pinching back shrinks at once";
    picker->ScaleRadius(0.0001);
    // The lower limit is 100 DIPs; 0.0001 of the current radius would be far below it.
    EXPECT_NEAR(picker->OuterRadiusDips(), 100.0, 1e-3);

    HSVPickerSettings s;
    s.radiusMm = 5000.0f;  // damaged: clamped on load
    s.mode = ColorPickerMode::HSBSlider;
    picker->ApplySettings(s, true);
    EXPECT_NEAR(picker->RadiusMm(), 450.0 * 25.4 / 96.0, 1e-3);
    EXPECT_EQ(picker->Mode(), ColorPickerMode::HSBSlider);
    // With a radius of 450 the centre can be at most 1000 - 450 = 550. The default place at 660
    // would push the right side out of the view.
    EXPECT_NEAR(picker->CentreDips().x, 550.0, 1e-9) << "the widest picker is kept inside the view";
    // 26 mm is about 98 DIPs, small enough for the default place (660, 105) to stay clear of the
    // edges, so the fractions show up unshifted.
    s.radiusMm = 26.0f;
    picker->ApplySettings(s, true);
    EXPECT_NEAR(picker->CentreDips().x, 660.0, 1e-9) << "no position: 0.66 of the width";
    EXPECT_NEAR(picker->CentreDips().y, 105.0, 1e-9) << "and 0.15 of the height";
    s.radiusMm = 30.0f;
    // 30 mm is about 113 DIPs, so this position and radius both lie within the limits and must
    // come back unchanged.
    s.centreDips = DoublePoint{300.0, 320.0};
    s.visible = true;
    picker->ApplySettings(s, true);
    const HSVPickerSettings back = picker->Settings();
    EXPECT_FLOAT_EQ(back.radiusMm, 30.0f);
    ASSERT_TRUE(back.centreDips.has_value());
    EXPECT_DOUBLE_EQ(back.centreDips->x, 300.0);
    EXPECT_DOUBLE_EQ(back.centreDips->y, 320.0);
    EXPECT_TRUE(back.visible);
}

// The wheel over the picker moves it (48 DIPs a notch, sideways with Shift)
// and with Control resizes it; each notch ends its own gesture, so a press
// after it works; a wheel beside the picker is not the picker's.
TEST_F(HSVPickerModelTest, TheWheelMovesAndControlWheelResizesThePicker) {
    // The defaults give a plain notch; a delta of 120 is one notch and its sign the direction.
    const auto wheel = [](DoublePoint at, int delta, bool shift = false, bool control = false) {
        platform::PlatformWheelEvent e;
        e.x = at.x;
        e.y = at.y;
        e.delta = delta;
        e.shift = shift;
        e.control = control;
        return e;
    };
    const DoublePoint c = picker->CentreDips();
    ASSERT_TRUE(picker->HandleWheel(wheel(c, 120)));
    // A positive notch adds 48 to y, which moves the picker down the view.
    EXPECT_NEAR(picker->CentreDips().y, c.y + 48.0, 1e-6);
    EXPECT_NEAR(picker->CentreDips().x, c.x, 1e-9);
    // Two notches back with Shift: 2 * 48 = 96 DIPs to the left. The event is placed at the
    // present centre, since the picker has moved since the first notch.
    ASSERT_TRUE(picker->HandleWheel(wheel(picker->CentreDips(), -240, true)));
    EXPECT_NEAR(picker->CentreDips().x, c.x - 96.0, 1e-6);
    const float mm = picker->RadiusMm();
    const double radius = picker->OuterRadiusDips();
    ASSERT_TRUE(picker->HandleWheel(wheel(picker->CentreDips(), 120, false, true)));
    // One notch with Control multiplies the radius by 1.1.
    EXPECT_NEAR(picker->RadiusMm(), mm * 1.1f, 1e-3);
    EXPECT_GT(picker->OuterRadiusDips(), radius);
    EXPECT_TRUE(picker->IsIdle());
    EXPECT_FALSE(picker->IsInteracting()) << "no gesture stays open after a notch";
    EXPECT_FALSE(picker->HandleWheel(wheel({5.0, 5.0}, 120))) << "beside the picker";
    PointerEventConsumerRef ring = Press(Sample(RingPoint(0.3f), 4));
    ASSERT_TRUE(ring);
    Release(ring, Sample(RingPoint(0.3f), 4));
    EXPECT_NEAR(picker->Color().hue, 0.3, 1e-3) << "a press after the wheel still works";
}

// ---- Drawing ----

using Rgba = std::array<double, 4>;  // premultiplied

// Lays one premultiplied colour over another. The alpha is the last element, so top[3] still holds
// the old value while the colours are mixed; changing the order would spoil them. For example,
// (0.5, 0, 0, 0.5) over (0, 0, 1, 1) gives (0.5, 0, 0.5, 1).
Rgba OverPixel(Rgba top, Rgba below) {
    for (std::size_t i = 0; i < 4; ++i) {
        top[i] += below[i] * (1.0 - top[3]);
    }
    return top;
}
// Turns a plain colour into a premultiplied one with the coverage as its alpha, the form OverPixel
// expects.
Rgba Scaled(std::array<double, 3> rgb, double coverage) {
    return {rgb[0] * coverage, rgb[1] * coverage, rgb[2] * coverage, coverage};
}
double Clamp01(double v) {
    return std::clamp(v, 0.0, 1.0);
}
double Fract(double v) {
    return v - std::floor(v);
}
// Gives the pure colour of a hue, each channel being a clamped wave shifted by a third of a turn.
// For 2/3 the channels come to 0, 0 and 1, which is blue.
std::array<double, 3> HueK(double h) {
    std::array<double, 3> k{};
    const double off[3] = {1.0, 2.0 / 3.0, 1.0 / 3.0};
    for (int i = 0; i < 3; ++i) {
        k[i] = Clamp01(std::abs(Fract(h + off[i]) * 6.0 - 3.0) - 1.0);
    }
    return k;
}
// Saturation mixes from white towards the pure colour, then the value darkens the result.
std::array<double, 3> HSV(double h, double s, double v) {
    const auto k = HueK(h);
    return {v * (1.0 + s * (k[0] - 1.0)), v * (1.0 + s * (k[1] - 1.0)), v * (1.0 + s * (k[2] - 1.0))};
}
// The chroma c shrinks to zero at lightness 0 and 1, so black and white come out whatever the hue
// and saturation.
std::array<double, 3> HSL(double h, double s, double l) {
    const auto k = HueK(h);
    const double c = (1.0 - std::abs(2.0 * l - 1.0)) * s;
    return {l + c * (k[0] - 0.5), l + c * (k[1] - 0.5), l + c * (k[2] - 0.5)};
}
// Coverage of a disc with a one-pixel soft edge: 1 from half a pixel inside the radius, 0.5 on it,
// and 0 from half a pixel outside.
double Disc(DoublePoint p, DoublePoint c, double r) {
    return Clamp01(r - Distance(p, c) + 0.5);
}
Rgba MarkerAt(DoublePoint p, DoublePoint c, double radius, double outer, std::array<double, 3> fill) {
    const double d = Distance(p, c);
    const double inside = Clamp01(radius - d + 0.5);
    const double rim = Clamp01(outer - d + 0.5);
    // Peaks half a pixel inside the outer radius and fades to nothing one pixel to either side, so
    // the white rim ends in a thin dark line.
    const double edge = Clamp01(1.0 - std::abs(d - outer + 0.5));
    std::array<double, 3> rgb{};
    for (int i = 0; i < 3; ++i) {
        // White where edge is 0, down to a grey of 0.15 where it is 1. The fill then replaces the
        // rim inside the smaller radius.
        const double rimColor = 1.0 + (0.15 - 1.0) * edge;
        rgb[static_cast<std::size_t>(i)] = rimColor + (fill[static_cast<std::size_t>(i)] - rimColor) * inside;
    }
    return Scaled(rgb, rim);
}
// Twice the signed area of the triangle u, w, p. It is zero on the line through u and w and
// changes sign across it; divided by the length from u to w it is the distance to that line.
double EdgeFn(DoublePoint u, DoublePoint w, DoublePoint p) {
    return (w.x - u.x) * p.y + (u.y - w.y) * p.x + u.x * w.y - w.x * u.y;
}

// The picture the mode's shader draws from the block, at a target pixel centre.
Rgba Reference(const HSVPickerConstants& k, ColorPickerMode mode, DoublePoint p) {
    const DoublePoint centre{double{k.center[0]}, double{k.center[1]}};
    Rgba color{double{k.backgroundColor[0]}, double{k.backgroundColor[1]}, double{k.backgroundColor[2]},
               double{k.backgroundColor[3]}};
    // All four channels are scaled alike, so the background colour is treated as already
    // premultiplied.
    const double bg = Disc(p, centre, double{k.outerRadius});
    for (double& v : color) {
        v *= bg;
    }
    const std::array<double, 3> current{double{k.currentColor[0]}, double{k.currentColor[1]},
                                        double{k.currentColor[2]}};
    // The slice marker goes over the hue marker, and both go over everything else, so they are
    // added last and only in the two modes with a ring.
    const auto markers = [&](Rgba below) {
        below = OverPixel(MarkerAt(p, {double{k.hueMarker[0]}, double{k.hueMarker[1]}},
                                   double{k.hueMarkerRadius}, double{k.hueMarkerOuterRadius},
                                   {double{k.hueColor[0]}, double{k.hueColor[1]}, double{k.hueColor[2]}}),
                          below);
        return OverPixel(MarkerAt(p, {double{k.sliceMarker[0]}, double{k.sliceMarker[1]}},
                                  double{k.sliceMarkerRadius}, double{k.sliceMarkerOuterRadius}, current),
                         below);
    };
    if (mode == ColorPickerMode::HSBTriangle || mode == ColorPickerMode::HSBSpherical) {
        const double d = Distance(p, centre);
        const double ring =
            Clamp01(d - double{k.innerRadius} + 0.5) * Clamp01(double{k.outerRadius} - d + 0.5);
        const DoublePoint v = p - centre;
        // With y growing downwards the angle runs clockwise, and adding 90 puts zero at the top.
        // Straight below the centre that is 90 + 90 = 180 degrees, and 0.5 + 1/6 = 2/3 is blue.
        const double theta = std::atan2(v.y, v.x) * 180.0 / 3.14159265358979323846 + 90.0;
        // The inner Fract is needed for the upper left quarter, where theta is negative: -90
        // degrees gives -0.25, which wraps to 0.75.
        const double hue = Fract(Fract(theta / 360.0) + 1.0 / 6.0);
        color = OverPixel(Scaled(HSV(hue, 1.0, 1.0), ring), color);
        if (mode == ColorPickerMode::HSBTriangle) {
            const DoublePoint a{double{k.triangle[0]}, double{k.triangle[1]}};
            const DoublePoint b{double{k.triangle[2]}, double{k.triangle[3]}};
            const DoublePoint c{double{k.triangle[4]}, double{k.triangle[5]}};
            const double ha = double{k.triangleDenominators[0]} / Distance(c, b);
            const double hb = double{k.triangleDenominators[1]} / Distance(a, c);
            const double hc = double{k.triangleDenominators[2]} / Distance(b, a);
            // Each term is the signed distance in pixels to one side: the size of the denominator
            // cancels out and its sign makes the inside positive. The smallest of the three is the
            // distance to the nearest side, which gives the soft edge below.
            const double inside =
                std::min({EdgeFn(b, c, p) / double{k.triangleDenominators[0]} * std::abs(ha),
                          EdgeFn(c, a, p) / double{k.triangleDenominators[1]} * std::abs(hb),
                          EdgeFn(a, b, p) / double{k.triangleDenominators[2]} * std::abs(hc)});
            // Runs from 0 at the height of c to 1 at the height of a. The chroma next to it runs
            // from 0 at a's x to 1 at b's x.
            const double l = Clamp01(std::abs(p.y - c.y) / (c.y - a.y));
            const double chroma = std::clamp(std::abs(p.x - a.x) / (b.x - a.x), 0.000001, 1.0);
            const double divisor = 1.0 - 2.0 * std::abs(l - 0.5);
            // At lightness 0.25 and chroma 0.25 the divisor is 0.5 and the saturation 0.5. At
            // lightness 0 or 1 the divisor is zero; the fallback avoids the division, and the
            // colour there is black or white anyway.
            const double s = divisor > 0.0 ? Clamp01(chroma / divisor) : 1.0;
            color = OverPixel(Scaled(HSL(double{k.hue}, s, l), Clamp01(inside + 0.5)), color);
        } else {
            const double u = v.x / double{k.innerRadius};
            const double w = v.y / double{k.innerRadius};
            // Outside the disc the argument can fall below zero. Without the limit the root would
            // be NaN, and even zero coverage would not remove it from the pixel.
            const auto root = [](double x) { return std::sqrt(std::max(0.0, x)); };
            // Maps the unit disc onto a square. At the right edge, u = 1 and w = 0, x is 0.5 *
            // 2.414 - 0.5 * 0.414 = 1 and y is 0, which means full saturation at half lightness.
            const double r2 = 2.0 * std::sqrt(2.0);
            const double x =
                0.5 * root(2.0 + u * u - w * w + r2 * u) - 0.5 * root(2.0 + u * u - w * w - r2 * u);
            const double y =
                0.5 * root(2.0 - u * u + w * w + r2 * w) - 0.5 * root(2.0 - u * u + w * w - r2 * w);
            color =
                OverPixel(Scaled(HSL(double{k.hue}, Clamp01((x + 1.0) / 2.0), Clamp01(1.0 - (y + 1.0) / 2.0)),
                                 Disc(p, centre, double{k.innerRadius})),
                          color);
        }
        return markers(color);
    }
    const float* sliders[3] = {k.slider1, k.slider2, k.slider3};
    for (int ch = 0; ch < 3; ++ch) {
        const DoublePoint a{sliders[ch][0], sliders[ch][1]};
        const DoublePoint b{sliders[ch][2], sliders[ch][3]};
        const DoublePoint ab = b - a;
        // The nearest place along the slider, held between its ends. This makes the bar's ends
        // round and fills them with the end colours. The two end points must differ, or the
        // division fails.
        const double t = Clamp01(((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / LengthSquared(ab));
        const double d = Distance(p, a + ab * t);
        std::array<double, 3> gradient{};
        double value = 0.0;
        if (mode == ColorPickerMode::RGBSlider) {
            gradient = current;
            // Only the slider's own channel varies along the bar, so each bar shows the colours
            // that dragging its thumb would give.
            gradient[static_cast<std::size_t>(ch)] = t;
            value = current[static_cast<std::size_t>(ch)];
        } else {
            std::array<double, 3> hsl{double{k.hsl[0]}, double{k.hsl[1]}, double{k.hsl[2]}};
            value = hsl[static_cast<std::size_t>(ch)];
            hsl[static_cast<std::size_t>(ch)] = t;
            gradient = HSL(hsl[0], hsl[1], hsl[2]);
        }
        // The bar reaches half a thumb radius to each side of its axis, so the thumb is wider than
        // the bar.
        Rgba bar = Scaled(gradient, Clamp01(0.5 * double{k.sliderThumbRadius} - d + 0.5));
        bar = OverPixel(MarkerAt(p, a + ab * value, double{k.sliderThumbRadius},
                                 double{k.sliderThumbOuterRadius}, current),
                        bar);
        color = OverPixel(bar, color);
    }
    return color;
}

// Shares the drawing setup: a view of 260 x 240 at 96 DPI, so the picker's DIPs are the target's
// pixels. The base class is set up first, before the hub is used.
class HSVPickerDrawTest : public test::TextureHubTest {
  protected:
    static constexpr int kWidth = 260;
    static constexpr int kHeight = 240;
    void SetUp() override {
        test::TextureHubTest::SetUp();
        Hub().Display().SetLogicalDpi(96.0f);
        Hub().Display().SetWindowBounds({0.0, 0.0, kWidth, kHeight});
        Hub().Display().SetRenderTargetSize({static_cast<float>(kWidth), static_cast<float>(kHeight)});
    }
};

TEST_F(HSVPickerDrawTest, EachModeDrawsItsReferencePictureAndAnIdleFrameRendersNothing) {
    const auto host = std::make_shared<RecordingHost>();
    const auto picker = HSVPicker::Make(nullptr, HubReference(), host);
    std::vector<std::string> failures;
    picker->SetShaderFailureReporter([&](const std::string& name) { failures.push_back(name); });
    picker->SetVisible(true);
    // A centre off the pixel grid, so the soft edges of the picture are compared at uneven offsets
    // too.
    picker->SetCenter({130.3, 120.6});
    picker->SetColor(THSLColor(0.62f, 0.7f, 0.45f), false);
    for (const ColorPickerMode mode : {ColorPickerMode::HSBTriangle, ColorPickerMode::HSBSpherical,
                                       ColorPickerMode::RGBSlider, ColorPickerMode::HSBSlider}) {
        SCOPED_TRACE(static_cast<int>(mode));
        ASSERT_TRUE(picker->SetMode(mode));
        // A new target for each mode, so nothing of the previous picture can count as a match.
        const auto target = Target(kWidth, kHeight);
        Bind(*target);
        picker->Render(Context());
        ASSERT_TRUE(failures.empty()) << failures.front();
        // Read from the picker itself, so the reference uses the same geometry and colours as this
        // mode's frame.
        const HSVPickerConstants k = picker->Constants();
        int covered = 0;
        const int mismatches = test::CountPixelMismatches(
            Read(*target), kWidth, kHeight,
            [&](int x, int y) {
                // A pixel's centre lies half a pixel in from its corner, which is where the
                // reference has to be evaluated.
                const Rgba r = Reference(k, mode, {x + 0.5, y + 0.5});
                return std::array<int, 4>{static_cast<int>(std::lround(Clamp01(r[0]) * 255.0)),
                                          static_cast<int>(std::lround(Clamp01(r[1]) * 255.0)),
                                          static_cast<int>(std::lround(Clamp01(r[2]) * 255.0)),
                                          static_cast<int>(std::lround(Clamp01(r[3]) * 255.0))};
            },
            2, covered);
        EXPECT_EQ(mismatches, 0);
        // Guards against an empty match: two blank pictures would also have no mismatches. The
        // whole target has 62400 pixels.
        EXPECT_GT(covered, 25000) << "the picker's disc shows";
        // Fixed pixels by value: the ring's bottom is blue, the background grey beside the sliders.
        const std::vector<std::uint8_t> pixels = Read(*target);
        const int cx = static_cast<int>(double{k.center[0]});
        // Halfway between the inner and outer radius, straight below the centre. In the ring modes
        // this is the middle of the ring, in the slider modes plain background.
        const int bottom =
            static_cast<int>(double{k.center[1]} + (double{k.innerRadius} + double{k.outerRadius}) / 2.0);
        const std::array<int, 4> below =
            test::PixelAt(pixels, kWidth, static_cast<std::uint32_t>(cx), static_cast<std::uint32_t>(bottom));
        if (mode == ColorPickerMode::HSBTriangle || mode == ColorPickerMode::HSBSpherical) {
            EXPECT_LT(below[0], 10);
            EXPECT_LT(below[1], 10);
            EXPECT_GT(below[2], 245);
        } else {
            // 0.8 * 255 = 204.
            EXPECT_NEAR(below[3], 204, 2) << "80 % opaque background";
        }
        // Nothing changed: the next frame only copies the texture.
        const std::uint64_t renders = picker->TextureRenders();
        picker->Render(Context());
        EXPECT_EQ(picker->TextureRenders(), renders);
        EXPECT_FALSE(picker->NeedsRedraw());
    }
}

// The render loop draws while any overlay needs a frame, and a hidden picker is
// never drawn: once the frame that takes it away is asked for, it asks nothing.
TEST_F(HSVPickerDrawTest, AHiddenPickerAsksForNoFrames) {
    const auto picker = HSVPicker::Make(nullptr, HubReference(), std::make_shared<RecordingHost>());
    picker->SetVisible(true);
    picker->SetCenter({130.3, 120.6});
    const auto target = Target(kWidth, kHeight);
    Bind(*target);
    // The order of a real pass: the state is taken first, then drawn. After that nothing is
    // pending, so any request seen later comes from hiding or showing.
    picker->UpdateRenderState();
    picker->Render(Context());
    EXPECT_FALSE(picker->NeedsRedraw());
    picker->SetVisible(false);
    // What the render thread does each pass: the new state is taken, no draw follows.
    for (int pass = 0; pass < 3; ++pass) {
        // Repeated, because a request that came back on each pass would keep the render loop
        // drawing for a picker that is not shown.
        picker->UpdateRenderState();
        EXPECT_FALSE(picker->NeedsRedraw()) << "pass " << pass;
    }
    picker->SetVisible(true);
    picker->UpdateRenderState();
    EXPECT_TRUE(picker->NeedsRedraw()) << "a picker shown again is drawn";
}

TEST_F(HSVPickerDrawTest, AShaderThatFailsIsReportedAndThePickerIsNotDrawn) {
    const auto picker = HSVPicker::Make(nullptr, HubReference(), std::make_shared<RecordingHost>());
    std::vector<std::string> failures;
    picker->SetShaderFailureReporter([&](const std::string& name) { failures.push_back(name); });
    // A loader that cannot find the files stands for a driver that cannot compile them.
    const ShaderFileLoader saved = Hub().ShaderFileLoader();
    // Replaced before this picker's first Render, so none of its shaders can have been loaded with
    // the working loader.
    Hub().SetShaderFileLoader(
        ShaderFileLoader(std::filesystem::temp_directory_path() / "tamborelle-no-shaders"));
    picker->SetVisible(true);
    const auto target = Target(kWidth, kHeight);
    Bind(*target);
    picker->Render(Context());
    // Put back before the checks, so the hub has its own loader again whatever their outcome.
    Hub().SetShaderFileLoader(saved);
    // A single frame reports four names, not just the one for the mode in use.
    EXPECT_EQ(failures.size(), 4u);
    int covered = 0;
    // Zero tolerance against a fully transparent picture: not even the background disc may reach
    // the target.
    EXPECT_EQ(test::CountPixelMismatches(
                  Read(*target), kWidth, kHeight,
                  [](int, int) {
                      return std::array<int, 4>{0, 0, 0, 0};
                  },
                  0, covered),
              0);
    // The counter stays at zero, so a failed attempt is not taken for a finished texture.
    EXPECT_EQ(picker->TextureRenders(), 0u);
}

}  // namespace picker_overlay
}  // namespace
}  // namespace tamborelle
