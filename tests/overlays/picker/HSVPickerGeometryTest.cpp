// The colour picker's arithmetic: radii and their limits, markers mapped back by
// the hit tests (ring, triangle, disc), the sliders' hit test, channel edits,
// the scrubber's distances and the "HSVPicker" preferences element.
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <clocale>
#include <cmath>
#include <string>

#include "overlays/picker/HSVPickerGeometry.h"

namespace tamborelle {
namespace {
namespace picker_geometry {

// The layout asks for a grey, but no check here depends on it.
const float kGrey[3] = {0.7f, 0.7f, 0.7f};

// The layout comes first and the colour second, both writing into the same constants. The default
// 26 mm are 98.27 pixels at 96 DPI, just below the lower limit, so the tests in fact work with an
// outer radius of 100 and an inner one of 78.83.
HSVPickerConstants LaidOut(ColorPickerMode mode, double dpi = 96.0, double radiusMm = 26.0) {
    HSVPickerConstants c;
    DoubleRect frame;
    LayOutHSVPicker(c, radiusMm, dpi, {300.0, 250.0}, kGrey, frame);
    SetPickerColor(c, mode, THSLColor(0.3f, 0.6f, 0.4f));
    return c;
}

TEST(HSVPickerGeometryTest, RadiiFollowTheMillimetresWithinTheDrawnLimits) {
    struct Row {
        double dpi, mm, outer, inner;
    };
    // The ring is 5.6 mm wide at each size: 21.17 pixels at 96 DPI and 42.33 at 192. The limits
    // apply to the outer radius, and the inner one follows from the limited value, for example 450
    // - 21.17 = 428.83.
    for (const Row& r : {Row{96.0, 26.0, 100.0, 78.834}, Row{192.0, 26.0, 196.535, 154.205},
                         Row{96.0, 0.0, 100.0, 78.834}, Row{96.0, 1000.0, 450.0, 428.834}}) {
        HSVPickerConstants c;
        DoubleRect frame;
        LayOutHSVPicker(c, r.mm, r.dpi, {500.0, 500.0}, kGrey, frame);
        EXPECT_NEAR(double{c.outerRadius}, r.outer, 1e-3) << r.dpi << " " << r.mm;
        EXPECT_NEAR(double{c.innerRadius}, r.inner, 1e-3) << r.dpi << " " << r.mm;
        EXPECT_NEAR(frame.Width(), 2.0 * r.outer, 1e-3);
    }
    // A requested radius outside the limits comes back to them, so a pinch back shows a change at once.
    EXPECT_NEAR(ClampPickerRadiusMm(1000.0, 96.0), 450.0 * 25.4 / 96.0, 1e-9);
    EXPECT_NEAR(ClampPickerRadiusMm(0.0, 96.0), 100.0 * 25.4 / 96.0, 1e-9);
    // A NaN compares false with everything, so a plain comparison with the two limits could let it
    // through. It has to come out as the lower limit.
    EXPECT_NEAR(ClampPickerRadiusMm(std::nan(""), 96.0), 100.0 * 25.4 / 96.0, 1e-9);
    EXPECT_DOUBLE_EQ(ClampPickerRadiusMm(40.0, 96.0), 40.0);
}

TEST(HSVPickerGeometryTest, TheHueMarkerMapsBackToItsHueAndYellowIsAtTheTop) {
    const HSVPickerConstants c = LaidOut(ColorPickerMode::HSBTriangle);
    for (const float hue : {0.0f, 0.1f, 1.0f / 6.0f, 0.4f, 0.66f, 0.9f, 0.999f}) {
        const DoublePoint m = HueMarkerPoint(c, hue);
        EXPECT_TRUE(OnPickerRing(c, m));
        // Hue is cyclic, and a marker at 0 may read back as 0.99999. The shorter way round the
        // circle is compared, so that this counts as a difference of 0.00001.
        const double gap = std::abs(RingHueAt(c, m) - hue);
        EXPECT_LT(std::min(gap, 1.0 - gap), 1e-5) << hue;
    }
    const DoublePoint yellow = HueMarkerPoint(c, 1.0f / 6.0f);
    EXPECT_NEAR(yellow.x, 300.0, 1e-4);
    EXPECT_LT(yellow.y, 250.0);
    EXPECT_NEAR(RingHueAt(c, {300.0, 250.0}), 1.0f / 6.0f, 1e-6) << "the centre maps straight up";
    // The inner edge belongs to the ring.
    EXPECT_TRUE(OnPickerRing(c, {300.0 + double{c.innerRadius}, 250.0}));
}

TEST(HSVPickerGeometryTest, SliceMarkersMapBackToTheirColour) {
    for (const ColorPickerMode mode : {ColorPickerMode::HSBTriangle, ColorPickerMode::HSBSpherical}) {
        const HSVPickerConstants c = LaidOut(mode);
        for (const auto& [s, l] :
             {std::pair{0.5f, 0.5f}, {0.9f, 0.3f}, {0.2f, 0.8f}, {0.97f, 0.5f}, {0.6f, 0.45f}}) {
            const DoublePoint m = SliceMarkerPoint(c, mode, THSLColor(0.3f, s, l));
            // The colour goes in with the right hue but with saturation and lightness at 0. Both
            // values found afterwards must therefore come from the hit test, which has to leave
            // the hue exactly as it was.
            THSLColor hit(0.3f, 0.0f, 0.0f);
            int kinds = 0;
            ASSERT_TRUE(HitTestSlice(c, mode, m, hit, kinds))
                << static_cast<int>(mode) << " " << s << " " << l;
            EXPECT_EQ(kinds, 48);
            EXPECT_NEAR(hit.saturation, s, 2e-4);
            EXPECT_NEAR(hit.lightness, l, 2e-4);
            EXPECT_EQ(hit.hue, 0.3f) << "the hue is kept";
        }
    }
}

// HitTestSlice answers false for a point outside, as when a press begins, while SnapToSlice always
// produces a colour, as a drag that leaves the slice needs. Elements 2 and 3 of the triangle's
// array are the x and y of its pure-hue corner.
TEST(HSVPickerGeometryTest, TheSliceMapsItsCornersAndSnapsPointsOutsideOntoItsEdge) {
    const HSVPickerConstants tri = LaidOut(ColorPickerMode::HSBTriangle);
    THSLColor hit;
    int kinds = 0;
    // Just inside the pure-hue corner: full saturation at half lightness.
    ASSERT_TRUE(HitTestSlice(tri, ColorPickerMode::HSBTriangle,
                             {double{tri.triangle[2]} - 1.0, double{tri.triangle[3]}}, hit, kinds));
    EXPECT_NEAR(hit.saturation, 1.0, 0.02);
    EXPECT_NEAR(hit.lightness, 0.5, 0.01);
    EXPECT_FALSE(HitTestSlice(tri, ColorPickerMode::HSBTriangle,
                              {double{tri.triangle[2]} + 5.0, double{tri.triangle[3]}}, hit, kinds));
    // A miss must also reset the kinds, which the successful call before had set; the caller can
    // then rely on either result.
    EXPECT_EQ(kinds, 0);
    // Far right of the triangle snaps onto its right corner's edges.
    DoublePoint p{double{tri.triangle[2]} + 30.0, double{tri.triangle[3]}};
    THSLColor snapped(0.3f, 0.1f, 0.1f);
    SnapToSlice(tri, ColorPickerMode::HSBTriangle, p, snapped);
    EXPECT_NEAR(snapped.saturation, 1.0, 0.01);
    EXPECT_NEAR(snapped.lightness, 0.5, 0.01);

    const HSVPickerConstants disc = LaidOut(ColorPickerMode::HSBSpherical);
    // On the horizontal axis the lightness is one half, as beside it.
    ASSERT_TRUE(HitTestSlice(disc, ColorPickerMode::HSBSpherical, {300.0 + 20.0, 250.0}, hit, kinds));
    EXPECT_NEAR(hit.lightness, 0.5, 1e-6);
    EXPECT_GT(hit.saturation, 0.5);
    // At exactly the inner radius the disc reports a miss, because that edge already belongs to
    // the ring.
    EXPECT_FALSE(HitTestSlice(disc, ColorPickerMode::HSBSpherical, {300.0 + double{disc.innerRadius}, 250.0},
                              hit, kinds));
    // The point lies three radii above the centre, far beyond the ring. The snap keeps its
    // direction and takes the edge of the disc there, where the lightness reaches 1.
    DoublePoint top{300.0, 250.0 - 3.0 * double{disc.innerRadius}};
    SnapToSlice(disc, ColorPickerMode::HSBSpherical, top, hit);
    EXPECT_NEAR(hit.lightness, 1.0, 0.02) << "straight up is white";
    // Neither slice exists in the slider modes.
    EXPECT_FALSE(HitTestSlice(LaidOut(ColorPickerMode::RGBSlider), ColorPickerMode::RGBSlider, {300.0, 250.0},
                              hit, kinds));
}

// The hit test goes by the distance from the slider's line and yields a slider number from 1 to 3.
// The kinds depend on the mode as well as on the number, so a caller must pass the mode that is
// being shown.
TEST(HSVPickerGeometryTest, SlidersHitWithinOneAndAHalfThumbRadiiTiesGoingUp) {
    const HSVPickerConstants c = LaidOut(ColorPickerMode::RGBSlider);
    int index = 0;
    int kinds = 0;
    ASSERT_TRUE(HitTestSliders(c, ColorPickerMode::RGBSlider, {300.0, double{c.slider1[1]}}, index, kinds));
    EXPECT_EQ(index, 1);
    EXPECT_EQ(kinds, 1);
    ASSERT_TRUE(
        HitTestSliders(c, ColorPickerMode::HSBSlider, {300.0, double{c.slider3[1]} + 1.0}, index, kinds));
    EXPECT_EQ(index, 3);
    EXPECT_EQ(kinds, 32);
    // Halfway between two sliders is farther than 1.5 thumb radii: no hit.
    EXPECT_FALSE(HitTestSliders(c, ColorPickerMode::RGBSlider,
                                {300.0, (double{c.slider1[1]} + double{c.slider2[1]}) / 2.0}, index, kinds));
    // Equidistant with a large thumb: the upper one.
    HSVPickerConstants wide = c;
    // With this radius all three sliders are in reach, so the choice between them is left to the
    // distance. At equal distance from the first two, the first must win and not the one examined
    // last.
    wide.sliderThumbRadius = 1000.0f;
    ASSERT_TRUE(HitTestSliders(wide, ColorPickerMode::RGBSlider,
                               {300.0, (double{c.slider1[1]} + double{c.slider2[1]}) / 2.0}, index, kinds));
    EXPECT_EQ(index, 1);
    EXPECT_FALSE(
        HitTestSliders(c, ColorPickerMode::HSBTriangle, {300.0, double{c.slider2[1]}}, index, kinds));
    // Elements 0 and 2 of a slider are the x of its two ends. A point 50 beyond the right end
    // gives 1.0, so a drag past the end holds the limit. The next line passes y = 0, far from the
    // slider, to show that only x counts once the drag has begun.
    EXPECT_NEAR(SliderValueAt(c, 2, {double{c.slider2[2]} + 50.0, double{c.slider2[3]}}), 1.0, 1e-9);
    EXPECT_NEAR(SliderValueAt(c, 2, {(double{c.slider2[0]} + double{c.slider2[2]}) / 2.0, 0.0}), 0.5, 1e-6);
}

TEST(HSVPickerGeometryTest, ChannelEditsKeepAGreysHueAndSkipUnchangedValues) {
    const THSLColor grey(0.4f, 0.0f, 0.5f);
    // The nearest float to 0.5 - 1e-9 is 0.5 itself, so the channel doesn't change. Returning no
    // colour spares the caller an edit that would convert to RGB and back for nothing.
    const std::optional<THSLColor> darker = ColorWithChannel(ColorPickerMode::RGBSlider, grey, 1, 0.5 - 1e-9);
    ASSERT_FALSE(darker.has_value()) << "a value equal in float changes nothing";
    // The grey is 0.5 in all channels, and red at 1.0 gives (1, 0.5, 0.5). This colour has a hue
    // of its own, 0, which replaces the 0.4 that the grey had kept.
    const std::optional<THSLColor> red = ColorWithChannel(ColorPickerMode::RGBSlider, grey, 1, 1.0);
    ASSERT_TRUE(red.has_value());
    EXPECT_NEAR(red->hue, 0.0, 1e-6);
    EXPECT_GT(red->saturation, 0.0f);
    const std::optional<THSLColor> stillGrey =
        ColorWithChannel(ColorPickerMode::RGBSlider, THSLColor(0.4f, 0.0f, 0.0f), 1, 0.0);
    EXPECT_FALSE(stillGrey.has_value());
    // Black is (0, 0, 0) whatever its hue and saturation. Converting it back would lose the 0.4
    // and the 1.0, so an unchanged green of 0 has to end before the conversion.
    const std::optional<THSLColor> blackGrey =
        ColorWithChannel(ColorPickerMode::RGBSlider, THSLColor(0.4f, 1.0f, 0.0f), 2, 0.0);
    EXPECT_FALSE(blackGrey.has_value());
    // The HSB sliders change the THSL value directly. A grey therefore keeps its hue of 0.4,
    // although at a saturation of 0 it can't be seen, and shows it again once saturation is added.
    const std::optional<THSLColor> lighter = ColorWithChannel(ColorPickerMode::HSBSlider, grey, 3, 0.75);
    ASSERT_TRUE(lighter.has_value());
    EXPECT_EQ(lighter->hue, 0.4f);
    EXPECT_FLOAT_EQ(lighter->lightness, 0.75f);
}

// A ColorScrub holds the colour and the point where the drag began, and each result is computed
// from those two and not from the previous move. The first travel of 10 DIPs along either axis
// fixes the axis for the rest of the drag; 300 DIPs cover the whole range of a channel.
TEST(HSVPickerGeometryTest, TheScrubbersTravelPicksAnAxisThenChangesOneChannel) {
    ColorScrub up{THSLColor(0.3f, 0.5f, 0.2f), {100.0, 100.0}};
    EXPECT_FALSE(up.MoveTo({109.0, 91.0}).has_value()) << "9 DIPs choose nothing";
    std::optional<THSLColor> c = up.MoveTo({100.0, 90.0});
    ASSERT_TRUE(c.has_value());
    EXPECT_TRUE(up.vertical);
    // The point is 150 above the start, which adds 150 / 300 = 0.5 to the lightness of 0.2. The 30
    // to the right would change the saturation by 0.1 if the axis had not been fixed before.
    c = up.MoveTo({130.0, -50.0});
    ASSERT_TRUE(c.has_value());
    EXPECT_NEAR(c->lightness, 0.7, 1e-6) << "150 DIPs up from 0.2";
    EXPECT_EQ(c->saturation, 0.5f) << "the other axis has no effect";
    EXPECT_EQ(c->hue, 0.3f);
    ColorScrub down{THSLColor(0.3f, 0.5f, 0.5f), {0.0, 0.0}};
    // The travel alone would give 0.5 - 1.0 = -0.5, so the result is limited to 0.
    c = down.MoveTo({0.0, 300.0});
    ASSERT_TRUE(c.has_value());
    EXPECT_NEAR(c->lightness, 0.0, 1e-6) << "300 DIPs down from 0.5";
    ColorScrub tie{THSLColor(0.3f, 0.5f, 0.5f), {0.0, 0.0}};
    tie.MoveTo({10.0, 10.0});
    EXPECT_TRUE(tie.vertical) << "a tie is vertical";
    ColorScrub right{THSLColor(0.3f, 0.2f, 0.5f), {0.0, 0.0}};
    c = right.MoveTo({30.0, 2.0});
    ASSERT_TRUE(c.has_value());
    EXPECT_FALSE(right.vertical);
    EXPECT_NEAR(c->saturation, 0.3, 1e-6);
    // The vertical travel is now much the larger, yet the axis stays horizontal. The saturation
    // remains 0.2 + 30 / 300 = 0.3.
    c = right.MoveTo({30.0, 200.0});
    ASSERT_TRUE(c.has_value());
    EXPECT_NEAR(c->saturation, 0.3, 1e-6);
    EXPECT_EQ(c->lightness, 0.5f);
}

// The element as text, parsed back.
int Read(const std::string& xml, HSVPickerSettings& settings, std::string* missing = nullptr) {
    // The settings come from the caller and are not reset here, so the tests can see which values
    // a read leaves alone. The function returns a value, so it can only use EXPECT; gtest's ASSERT
    // needs a void function.
    tinyxml2::XMLDocument doc;
    EXPECT_EQ(doc.Parse(xml.c_str()), tinyxml2::XML_SUCCESS);
    return ReadHSVPickerElement(*doc.RootElement(), settings, missing);
}

TEST(HSVPickerGeometryTest, ThePreferencesElementReadsWhatItHasAndKeepsTheRest) {
    HSVPickerSettings s;
    s.visible = true;
    std::string missing;
    // The mode, the position and the visibility are all absent, and the name reported is that of
    // the mode, the first one looked for. The result is 6 for an absent mode here and for an
    // absent position below; what was read before the gap, the radius, still counts.
    EXPECT_EQ(Read("<HSVPicker><RadiusInMM>30.5</RadiusInMM></HSVPicker>", s, &missing), 6);
    EXPECT_EQ(missing, "ColorPickerMode");
    EXPECT_FLOAT_EQ(s.radiusMm, 30.5f);
    EXPECT_EQ(s.mode, ColorPickerMode::HSBTriangle);
    EXPECT_TRUE(s.visible) << "what was not read is kept";

    HSVPickerSettings m;
    EXPECT_EQ(
        Read("<HSVPicker><RadiusInMM>20</RadiusInMM><ColorPickerMode>7</ColorPickerMode></HSVPicker>", m), 6);
    EXPECT_EQ(m.mode, ColorPickerMode::HSBTriangle) << "7 selects the triangle";
    EXPECT_FALSE(m.centreDips.has_value()) << "no position: the reader's default place";
    Read("<HSVPicker><RadiusInMM>20</RadiusInMM><ColorPickerMode>2</ColorPickerMode></HSVPicker>", m);
    EXPECT_EQ(m.mode, ColorPickerMode::RGBSlider);

    // Empty or damaged values keep the values held.
    HSVPickerSettings d;
    // The mode is set to something other than the default triangle, so that keeping the old value
    // can be told from falling back to the default. The elements are present though unusable,
    // hence the result 0 and no 6.
    d.mode = ColorPickerMode::HSBSlider;
    EXPECT_EQ(Read("<HSVPicker><RadiusInMM></RadiusInMM><ColorPickerMode>x</ColorPickerMode>"
                   "<Position xPos=\"12,5\" yPos=\"\"/><IsVisible>maybe</IsVisible></HSVPicker>",
                   d),
              0);
    EXPECT_FLOAT_EQ(d.radiusMm, 26.0f);
    EXPECT_EQ(d.mode, ColorPickerMode::HSBSlider);
    EXPECT_FALSE(d.centreDips.has_value());
    EXPECT_FALSE(d.visible);
}

TEST(HSVPickerGeometryTest, ThePreferencesRoundTripInTheCLocaleWhateverTheUsersLocale) {
    // A German user's LC_NUMERIC writes 12,5 through printf; the element must not.
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    ASSERT_NE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr) << "de_DE.UTF-8 (locales-all) is installed";
    HSVPickerSettings s;
    s.radiusMm = 31.25f;
    s.mode = ColorPickerMode::HSBSpherical;
    s.centreDips = DoublePoint{812.5, 140.125};
    s.visible = true;
    tinyxml2::XMLDocument doc;
    tinyxml2::XMLElement* root = doc.NewElement("Root");
    doc.InsertEndChild(root);
    // Another child is put in first, so that the later check can tell inserting at the front from
    // appending at the end.
    root->InsertEndChild(doc.NewElement("Other"));
    WriteHSVPickerElement(doc, *root, s);
    tinyxml2::XMLPrinter printer;
    doc.Print(&printer);
    const std::string text = printer.CStr();
    // The locale is restored before the checks, because a failing ASSERT returns at once and would
    // leave the German locale to the tests that follow. It is set again for the read, where
    // "812.5" must not be cut off at the point.
    std::setlocale(LC_NUMERIC, before.c_str());
    EXPECT_NE(text.find("<RadiusInMM>31.25</RadiusInMM>"), std::string::npos) << text;
    EXPECT_NE(text.find("xPos=\"812.5\""), std::string::npos) << text;
    ASSERT_STREQ(root->FirstChildElement()->Name(), "HSVPicker") << "the root's first child";
    HSVPickerSettings back;
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    EXPECT_EQ(ReadHSVPickerElement(*root->FirstChildElement("HSVPicker"), back), 0);
    std::setlocale(LC_NUMERIC, before.c_str());
    EXPECT_FLOAT_EQ(back.radiusMm, 31.25f);
    EXPECT_EQ(back.mode, ColorPickerMode::HSBSpherical);
    ASSERT_TRUE(back.centreDips.has_value());
    EXPECT_DOUBLE_EQ(back.centreDips->x, 812.5);
    EXPECT_DOUBLE_EQ(back.centreDips->y, 140.125);
    EXPECT_TRUE(back.visible);

    // Never placed: only the radius and the mode.
    HSVPickerSettings unplaced;
    tinyxml2::XMLDocument doc2;
    tinyxml2::XMLElement* root2 = doc2.NewElement("Root");
    doc2.InsertEndChild(root2);
    WriteHSVPickerElement(doc2, *root2, unplaced);
    const tinyxml2::XMLElement* e = root2->FirstChildElement("HSVPicker");
    EXPECT_NE(e->FirstChildElement("RadiusInMM"), nullptr);
    EXPECT_NE(e->FirstChildElement("ColorPickerMode"), nullptr);
    EXPECT_EQ(e->FirstChildElement("Position"), nullptr);
    EXPECT_EQ(e->FirstChildElement("IsVisible"), nullptr);
}

}  // namespace picker_geometry
}  // namespace
}  // namespace tamborelle
