// The brush parameter control over a real preset and brush shape, without
// QML: the conversions between the controls and the parameters in each mode,
// one write and one notice per user change, nothing written while the
// control sets itself up or for an emptied box, the pairs a mode lacks, the
// groups each mode shows, and the option buttons, switches and lists.
#include <gtest/gtest.h>

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "brushes/PaintSpec.h"
#include "pages/PagesTestApp.h"
#include "pages/brush/BrushControl.h"

namespace tamborelle::pages {
namespace {

using P = PaintSpecParameters;

// Fixture that joins one control to one preset through the link's two functions. Tests drive the
// control as a user would, then compare three things: what the preset holds, what the twin
// controls show, and how many notices came. Each test gets a new fixture, so notices start at 0.
class BrushControlTest : public ::testing::Test {
  protected:
    BrushControlTest() {
        TestCoreApp();
        // Set before the control exists, because the diameter expectations depend on it: 500 is
        // the top of the mode 0 slider and the limit of its number box.
        preset->Shape()->UpdateParams([](BrushShapeParameters& s) { s.MaxDiameter = 500.0f; });
        BrushControlLink link;
        // Returns the member as it is at the time of the call, so a test can swap the preset, or
        // set it to null, after the control has been built.
        link.currentPreset = [this] {
            // The hook runs whenever the control asks for its preset, which gives a test a point
            // inside SetMode. It stays set while it runs, so a handler that asked for the preset
            // from within the hook would enter it again.
            if (duringSetMode) {
                duringSetMode();
            }
            return preset;
        };
        link.paramsChanged = [this] { ++notices; };
        control = std::make_unique<BrushControl>(link);
    }
    // Enters the number as text, so the box's own parsing and limits take part. The text is made
    // with the default locale's decimal sign and four decimals, enough for the 0.25 that the
    // spacing test types.
    void Type(markup::NumberBoxState* box, double value) {
        box->userSetText(QLocale().toString(value, 'f', 4));
    }
    // Both readers go through the present preset, so they must not be called once a test has set
    // it to null.
    const BrushShapeParameters& Shape() const { return preset->Shape()->Params(); }
    const P& Params() const { return preset->Params(); }

    std::shared_ptr<PaintSpec> preset = std::make_shared<PaintSpec>();
    std::function<void()> duringSetMode;
    int notices = 0;
    // Declared last so that it is destroyed first: the link's lambdas hold this and use the
    // members above, which must outlive the control.
    std::unique_ptr<BrushControl> control;
};

TEST_F(BrushControlTest, TheDiameterShowsOnItsThreeSegmentCurveUpToTheLargestDiameter) {
    struct Case {
        float diameter;
        double slider;
    };
    // With a largest diameter of 500, the lower half of the slider covers 0.1 to 100 and the upper
    // half 100 to 500, passing 250 at 75. Small brushes therefore get the finer steps.
    for (const Case c : {Case{100.0f, 50.0}, Case{250.0f, 75.0}, Case{500.0f, 100.0}, Case{0.1f, 0.0}}) {
        preset->Shape()->UpdateParams([&](BrushShapeParameters& s) { s.Diameter = c.diameter; });
        // The preset was changed behind the control's back, so the mode is set again to load it.
        // SetMode must reread the preset even when the mode number stays the same.
        control->SetMode(0);
        EXPECT_NEAR(control->ValueSlider()->value(), c.slider, 1e-3) << c.diameter;
        EXPECT_NEAR(control->ValueNumberBox()->value(), c.diameter, 1e-4);
    }
    // The last case leaves the diameter at 0.1, and the box is expected to show it with two
    // decimals, not shortened to one.
    EXPECT_EQ(control->ValueNumberBox()->text(), QLocale().toString(0.1, 'f', 2));
    EXPECT_EQ(notices, 0);
}

TEST_F(BrushControlTest, ASliderMoveStoresThroughTheModesCurveAndShowsInTheBox) {
    struct Case {
        int mode;
        double slider;
        float stored;
        double box;
        // Lambdas without captures turn into plain function pointers, which lets one table read
        // fields from both the shape and the paint parameters.
        float (*read)(const PaintSpec&);
    };
    // The stored value, the slider and the box may each have a different scale. Mode 0 at 25 gives
    // 0.1 + 0.5 * 99.9 = 50.05, shown unchanged; mode 7 at 50 gives 0.01 + 0.5 * 0.99 = 0.505,
    // shown as 50.5. Mode 4 is not linear: 50 stores 1 but 100 stores 32. Mode 6 at 0 still stores
    // 0.01, so the opacity does not reach zero.
    const Case cases[] = {
        {0, 25.0, 50.05f, 50.05, [](const PaintSpec& p) { return p.Shape()->Params().Diameter; }},
        {4, 50.0, 1.0f, 100.0, [](const PaintSpec& p) { return p.Shape()->Params().Spacing; }},
        {4, 100.0, 32.0f, 3200.0, [](const PaintSpec& p) { return p.Shape()->Params().Spacing; }},
        {10, 50.0, 0.2f, 20.0, [](const PaintSpec& p) { return p.Params().Bleed; }},
        {5, 75.0, 5.5f, 550.0, [](const PaintSpec& p) { return p.Params().Scatter; }},
        {7, 50.0, 0.505f, 50.5, [](const PaintSpec& p) { return p.Shape()->Params().Flow; }},
        {6, 0.0, 0.01f, 1.0, [](const PaintSpec& p) { return p.Shape()->Params().TipOpacity; }},
        {3, 90.0, 90.0f, 90.0, [](const PaintSpec& p) { return p.Shape()->Params().Angle; }},
    };
    for (const Case& c : cases) {
        control->SetMode(c.mode);
        // Taken after SetMode, so the difference counts the slider move alone. Writing the box
        // must not come back as a second change, or the count would rise by two.
        const int before = notices;
        control->ValueSlider()->userSetValue(c.slider);
        EXPECT_NEAR(c.read(*preset), c.stored, 1e-4) << "mode " << c.mode << " slider " << c.slider;
        EXPECT_NEAR(control->ValueNumberBox()->value(), c.box, 1e-3) << "mode " << c.mode;
        EXPECT_EQ(notices, before + 1) << "mode " << c.mode;
    }
}

TEST_F(BrushControlTest, ATypedValueIsStoredAndMovesTheSlider) {
    control->SetMode(4);
    // The box shows spacing times 100, so 0.25 is stored as 0.0025. That is also the box's minimum
    // in this mode, so the lower limit itself has to be accepted.
    Type(control->ValueNumberBox(), 0.25);
    EXPECT_NEAR(Shape().Spacing, 0.0025f, 1e-7);

    control->SetMode(1);
    Type(control->ValueNumberBox(), 50.0);
    EXPECT_FLOAT_EQ(Shape().Roundness, 0.5f);
    // Roundness runs from 0.05 to 1 over the slider, so the way back subtracts the floor first:
    // (0.5 - 0.05) / 0.95 * 100 is about 47.37, not 50.
    EXPECT_NEAR(control->ValueSlider()->value(), (0.5 - 0.05) / 0.95 * 100.0, 0.01);

    control->SetMode(3);
    // The angle is the same number in the box, on the slider and in the preset, with no factor of
    // 100.
    Type(control->ValueNumberBox(), 200.0);
    EXPECT_FLOAT_EQ(Shape().Angle, 200.0f);
    EXPECT_NEAR(control->ValueSlider()->value(), 200.0, 1e-9);
    EXPECT_EQ(notices, 3);
}

// The box allows no more than the shape's largest diameter: a larger number is
// taken as that at once, so the box, the slider and the preset agree.
TEST_F(BrushControlTest, ADiameterTypedAboveTheLargestIsTakenAsTheLargest) {
    control->SetMode(0);
    Type(control->ValueNumberBox(), 800.0);
    EXPECT_FLOAT_EQ(Shape().Diameter, 500.0f);
    EXPECT_NEAR(control->ValueNumberBox()->value(), 500.0, 1e-9);
    EXPECT_NEAR(control->ValueSlider()->value(), 100.0, 1e-4);
    // Cutting 800 down to 500 rewrites the box, and that correction must not count as a further
    // change.
    EXPECT_EQ(notices, 1);
}

TEST_F(BrushControlTest, NothingIsWrittenWhileTheControlSetsItselfUp) {
    // A value that differs from what the slider at 90 would store, set before the copies are taken
    // so that they include it.
    preset->Shape()->UpdateParams([](BrushShapeParameters& s) { s.Diameter = 40.0f; });
    const BrushShapeParameters shapeBefore = Shape();
    const P paramsBefore = Params();
    // A user's change arriving while SetMode runs (here: as it takes the preset).
    duringSetMode = [this] {
        control->ValueSlider()->userSetValue(90.0);
        control->JitterSlider()->userSetValue(90.0);
        control->DriftSwitch()->userSetChecked(true);
        control->PressureButton()->userClick();
        control->VariantList()->userSelect(1);
    };
    // Mode 8 is left out here, as it is in the other tables of these tests.
    for (int mode : {0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 11}) {
        control->SetMode(mode);
    }
    // Whole structures are compared, so a write to a field that has nothing to do with the mode is
    // caught as well.
    EXPECT_TRUE(Shape() == shapeBefore);
    EXPECT_TRUE(Params() == paramsBefore);
    EXPECT_EQ(notices, 0);
}

TEST_F(BrushControlTest, AnEmptiedBoxShowsTheValueAgainAndWritesNothing) {
    preset->Shape()->UpdateParams([](BrushShapeParameters& s) { s.Diameter = 40.0f; });
    control->SetMode(0);
    // Forty is used because it is not zero: a box that read empty text as 0 would store or show
    // something else. The second box gets a letter, to cover text that is there but is no number.
    control->ValueNumberBox()->userSetText(QString());
    EXPECT_NEAR(control->ValueNumberBox()->value(), 40.0, 1e-9);
    control->JitterNumberBox()->userSetText(QStringLiteral("x"));
    EXPECT_NEAR(control->JitterNumberBox()->value(), 0.0, 1e-9);
    EXPECT_FLOAT_EQ(Shape().Diameter, 40.0f);
    EXPECT_EQ(notices, 0);
}

TEST_F(BrushControlTest, EachPairStoresAHundredthOfItsValueAndMovesItsTwin) {
    struct Case {
        int mode;
        // Pointers to the control's getters, so that one loop can run any pair. They are called on
        // the control after SetMode.
        markup::SliderState* (BrushControl::*slider)() const;
        markup::NumberBoxState* (BrushControl::*box)() const;
        double value;
        float (*read)(const PaintSpec&);
        float stored;
    };
    // Most rows divide by 100: a jitter of 250 is stored as 2.5. The same slider reaches a
    // different field in each mode, for example the jitter slider writes the diameter's jitter in
    // mode 0 and the angle's in mode 3.
    const Case cases[] = {
        {0, &BrushControl::MinimumSlider, &BrushControl::MinimumNumberBox, 40,
         [](const PaintSpec& p) { return p.Shape()->Params().MinDiameterRatio; }, 0.4f},
        {0, &BrushControl::JitterSlider, &BrushControl::JitterNumberBox, 250,
         [](const PaintSpec& p) { return p.Shape()->Params().DiameterJitter; }, 2.5f},
        {3, &BrushControl::JitterSlider, &BrushControl::JitterNumberBox, 360,
         [](const PaintSpec& p) { return p.Shape()->Params().AngleJitter; }, 3.6f},
        {5, &BrushControl::SmoothingSlider, &BrushControl::SmoothingNumberBox, 30,
         [](const PaintSpec& p) { return p.Params().ScatterJitterSmoothing; }, 0.3f},
        {6, &BrushControl::MinimumSlider, &BrushControl::MinimumNumberBox, 20,
         [](const PaintSpec& p) { return p.Shape()->Params().MinTipOpacityRatio; }, 0.2f},
        {9, &BrushControl::PaperValue1Slider, &BrushControl::PaperValue1NumberBox, 70,
         [](const PaintSpec& p) { return p.Params().PaperShaderValueA; }, 0.7f},
        {9, &BrushControl::PaperValue2Slider, &BrushControl::PaperValue2NumberBox, 10,
         [](const PaintSpec& p) { return p.Params().PaperShaderValueB; }, 0.1f},
        {11, &BrushControl::SmoothingSlider, &BrushControl::SmoothingNumberBox, 55,
         [](const PaintSpec& p) { return p.Params().ResaturationJitterSmoothing; }, 0.55f},
        // Minimum spacing: pixels, shown and stored as they are.
        {4, &BrushControl::MinSpacingSlider, &BrushControl::MinSpacingNumberBox, 12,
         [](const PaintSpec& p) { return p.Shape()->Params().MinSpacing; }, 12.0f},
    };
    for (const Case& c : cases) {
        control->SetMode(c.mode);
        // Each case makes two user changes, one per twin, and expects one notice for each. A twin
        // that reported its own update as a change would push the count past that.
        const int before = notices;
        ((*control).*c.slider)()->userSetValue(c.value);
        EXPECT_NEAR(c.read(*preset), c.stored, 1e-5) << "mode " << c.mode << " value " << c.value;
        EXPECT_NEAR(((*control).*c.box)()->value(), c.value, 1e-4) << "mode " << c.mode;
        EXPECT_EQ(notices, before + 1);
        // And back from the box to the slider.
        Type(((*control).*c.box)(), c.value / 2);
        // Half the value is typed so that the box really changes: for the 250 jitter row, 125 is
        // typed, 1.25 is stored and the slider moves to 125.
        EXPECT_NEAR(c.read(*preset), c.stored / 2, 1e-5) << "mode " << c.mode;
        EXPECT_NEAR(((*control).*c.slider)()->value(), c.value / 2, 1e-4) << "mode " << c.mode;
        EXPECT_EQ(notices, before + 2);
    }
}

// A new preset's tilt factor (4) fits the pair, which takes the factor's own
// range: the first touch does not cut it to 1.
TEST_F(BrushControlTest, TheTiltScalePairHoldsTheTiltFactorsRangeAndFollowsTheTiltFlag) {
    // Stops the test here if a new preset starts with another factor, because the 400 expected
    // below is this 4 times 100.
    ASSERT_FLOAT_EQ(Params().TiltShapeFactor, 4.0f);
    control->SetMode(0);
    EXPECT_NEAR(control->TiltScaleNumberBox()->value(), 400.0, 1e-4);
    EXPECT_NEAR(control->TiltScaleSlider()->value(), 400.0, 1e-4);
    EXPECT_EQ(control->TiltScaleSlider()->enabled(), Params().DiamVariesWithTilt);
    // The button toggles, so it is clicked only when the flag is off; a click on a set flag would
    // clear it and disable the pair.
    if (!Params().DiamVariesWithTilt) {
        control->TiltButton()->userClick();
    }
    ASSERT_TRUE(Params().DiamVariesWithTilt);
    EXPECT_TRUE(control->TiltScaleSlider()->enabled());
    EXPECT_TRUE(control->TiltScaleNumberBox()->enabled());
    control->TiltScaleSlider()->userSetValue(600.0);
    EXPECT_FLOAT_EQ(Params().TiltShapeFactor, 6.0f);
    // Switching the stylus off clears tilt along with its other inputs, and the tilt pair has to
    // follow although its own button was not touched.
    control->StylusOffButton()->userClick();
    EXPECT_FALSE(Params().DiamVariesWithTilt);
    EXPECT_FALSE(control->TiltScaleSlider()->enabled());
    EXPECT_FALSE(control->TiltScaleNumberBox()->enabled());
}

TEST_F(BrushControlTest, PairsTheModeLacksAreDisabledAndWriteNothing) {
    // Mode 4 keeps only the main value and the minimum spacing, so it lacks all the pairs tried
    // here.
    control->SetMode(4);
    EXPECT_FALSE(control->JitterSlider()->enabled());
    EXPECT_FALSE(control->JitterNumberBox()->enabled());
    EXPECT_FALSE(control->SmoothingSlider()->enabled());
    EXPECT_FALSE(control->MinimumSlider()->enabled());
    EXPECT_FALSE(control->MinimumNumberBox()->enabled());
    const BrushShapeParameters shapeBefore = Shape();
    const P paramsBefore = Params();
    // The sliders are moved although they are disabled: the handlers themselves must refuse, not
    // just the enabled state.
    control->JitterSlider()->userSetValue(50.0);
    control->MinimumSlider()->userSetValue(50.0);
    control->TiltScaleSlider()->userSetValue(50.0);
    EXPECT_TRUE(Shape() == shapeBefore);
    EXPECT_TRUE(Params() == paramsBefore);
    EXPECT_EQ(notices, 0);
    // A mode that has the pair enables it again.
    control->SetMode(0);
    EXPECT_TRUE(control->JitterSlider()->enabled());
    EXPECT_TRUE(control->MinimumNumberBox()->enabled());
}

TEST_F(BrushControlTest, EachModeShowsItsGroups) {
    struct Case {
        int mode;
        std::vector<QString> shown;
    };
    // Every name here is checked in every mode, and one that is missing from a mode's list is
    // expected to be hidden. A new group must be added here as well as to the modes that show it.
    const std::vector<QString> groups = {
        "MinimumGroup",     "JitterGroup",      "SmoothingGroup", "TiltScaleGroup", "MinSpacingGroup",
        "PaperValue1Group", "PaperValue2Group", "PaperModeGroup", "RangeModeGroup", "DriftSwitch",
        "BothAxesSwitch",   "StylusGroup",      "FingerGroup",    "MouseGroup",     "TiltButton",
        "AngleGroup",       "BleedGroup"};
    const std::vector<QString> withInputs = {"MinimumGroup",   "JitterGroup", "SmoothingGroup",
                                             "RangeModeGroup", "StylusGroup", "FingerGroup",
                                             "MouseGroup"};
    // Takes its list by value, so the shared input groups are appended to a copy and withInputs
    // can serve several rows.
    auto with = [&](std::vector<QString> extra) {
        extra.insert(extra.end(), withInputs.begin(), withInputs.end());
        return extra;
    };
    const Case cases[] = {
        {0, with({"TiltScaleGroup", "DriftSwitch", "TiltButton"})},
        {1, with({})},
        {2, with({"DriftSwitch", "TiltButton"})},
        {3, {"JitterGroup", "SmoothingGroup", "DriftSwitch", "AngleGroup"}},
        {4, {"MinSpacingGroup"}},
        {5, {"SmoothingGroup", "DriftSwitch", "BothAxesSwitch"}},
        {6, with({"DriftSwitch", "TiltButton"})},
        {7, with({"DriftSwitch", "TiltButton"})},
        {9, with({"PaperValue1Group", "PaperValue2Group", "PaperModeGroup", "DriftSwitch", "TiltButton"})},
        {10, with({"DriftSwitch", "TiltButton", "BleedGroup"})},
        {11, with({"DriftSwitch", "TiltButton"})},
    };
    // One control goes through the modes in turn, so a group left visible by the previous mode
    // also fails.
    for (const Case& c : cases) {
        control->SetMode(c.mode);
        for (const QString& group : groups) {
            // Found by object name and type, so renaming an element breaks the lookup; the
            // assertion then stops the test before the null pointer is used.
            const auto* element = control->findChild<markup::ElementState*>(group);
            ASSERT_NE(element, nullptr) << group.toStdString();
            const bool expected = std::find(c.shown.begin(), c.shown.end(), group) != c.shown.end();
            EXPECT_EQ(element->visible(), expected) << "mode " << c.mode << " " << group.toStdString();
        }
    }
}

TEST_F(BrushControlTest, ItsTitleAndRangesFollowTheMode) {
    control->SetMode(3);
    EXPECT_EQ(control->ParameterTitle()->text(), QStringLiteral("Angle"));
    EXPECT_EQ(control->ValueSlider()->maximum(), 360.0);
    // The angle's jitter goes up to 360, other than the 300 checked for mode 0 at the end. Coming
    // back to mode 0 last shows that the wider range does not stay behind.
    EXPECT_EQ(control->JitterSlider()->maximum(), 360.0);
    EXPECT_EQ(control->JitterNumberBox()->maximum(), 360.0);
    control->SetMode(4);
    EXPECT_EQ(control->ParameterTitle()->text(), QStringLiteral("Spacing"));
    EXPECT_EQ(control->ValueNumberBox()->minimum(), 0.25);
    // Matches the top of the spacing slider, where 32 is stored and shown as 3200.
    EXPECT_EQ(control->ValueNumberBox()->maximum(), 3200.0);
    EXPECT_EQ(control->MinSpacingSlider()->maximum(), 20.0);
    control->SetMode(0);
    EXPECT_EQ(control->JitterSlider()->maximum(), 300.0);
    EXPECT_EQ(control->ValueNumberBox()->maximum(), 500.0);
}

TEST_F(BrushControlTest, WithoutAPresetNothingHappens) {
    // The link is still there but now hands out null, so each handler has to cope with a missing
    // preset and send no notice.
    preset = nullptr;
    control->SetMode(0);
    control->ValueSlider()->userSetValue(30.0);
    control->PressureButton()->userClick();
    control->DriftSwitch()->userSetChecked(true);
    EXPECT_EQ(notices, 0);
    // A control built without a link at all. There is nothing to compare: the check is that both
    // calls return without a crash or an exception.
    BrushControl unbound;
    unbound.ValueSlider()->userSetValue(30.0);
    unbound.TiltButton()->userClick();
}

// --- options ---

// The flags of a mode's inputs, in the order pressure, stylus speed and
// slowness, finger speed and slowness, mouse speed and slowness, then tilt.
struct FlagSet {
    int mode;
    std::array<bool P::*, 8> flags;
};

// The flag names do not follow the value names. Mode 6 edits TipOpacity but uses the FlowVaries
// flags, and mode 7 edits Flow but uses the AccumVaries flags.
const FlagSet kFlagSets[] = {
    {0,
     {&P::DiamVariesWithPressure, &P::DiamVariesWithStylusSpeed, &P::DiamVariesWithStylusSlowness,
      &P::DiamVariesWithFingerSpeed, &P::DiamVariesWithFingerSlowness, &P::DiamVariesWithMouseSpeed,
      &P::DiamVariesWithMouseSlowness, &P::DiamVariesWithTilt}},
    {6,
     {&P::FlowVariesWithPressure, &P::FlowVariesWithStylusSpeed, &P::FlowVariesWithStylusSlowness,
      &P::FlowVariesWithFingerSpeed, &P::FlowVariesWithFingerSlowness, &P::FlowVariesWithMouseSpeed,
      &P::FlowVariesWithMouseSlowness, &P::FlowVariesWithTilt}},
    {7,
     {&P::AccumVariesWithPressure, &P::AccumVariesWithStylusSpeed, &P::AccumVariesWithStylusSlowness,
      &P::AccumVariesWithFingerSpeed, &P::AccumVariesWithFingerSlowness, &P::AccumVariesWithMouseSpeed,
      &P::AccumVariesWithMouseSlowness, &P::AccumVariesWithTilt}},
    {10,
     {&P::BleedVariesWithPressure, &P::BleedVariesWithStylusSpeed, &P::BleedVariesWithStylusSlowness,
      &P::BleedVariesWithFingerSpeed, &P::BleedVariesWithFingerSlowness, &P::BleedVariesWithMouseSpeed,
      &P::BleedVariesWithMouseSlowness, &P::BleedVariesWithTilt}},
};

TEST_F(BrushControlTest, EachInputButtonSetsAndClearsItsModesFlags) {
    for (const FlagSet& set : kFlagSets) {
        // The control stays and only the preset is replaced; SetMode below makes it load the new
        // one. All eight flags are cleared first, so the results do not depend on what a new
        // preset has switched on.
        preset = std::make_shared<PaintSpec>();
        preset->UpdateParams([&](P& p) {
            for (auto flag : set.flags) {
                p.*flag = false;
            }
        });
        control->SetMode(set.mode);
        // Reads the preset again at each call, so it gives the state after the latest click.
        const auto flag = [&](int i) { return Params().*set.flags[i]; };
        const std::string m = "mode " + std::to_string(set.mode);
        // Speed and slowness of each input are never on together.
        struct Group {
            markup::ButtonState *speed, *slowness, *off;
            // Index of the speed flag within the set; for the finger it is 3, with slowness at 4.
            int speedFlag;
        };
        const Group groups[] = {
            {control->StylusSpeedButton(), control->StylusSlownessButton(), control->StylusOffButton(), 1},
            {control->FingerSpeedButton(), control->FingerSlownessButton(), control->FingerOffButton(), 3},
            {control->MouseSpeedButton(), control->MouseSlownessButton(), control->MouseOffButton(), 5},
        };
        for (const Group& g : groups) {
            g.speed->userClick();
            EXPECT_TRUE(flag(g.speedFlag)) << m;
            // One click does two things here: it clears speed and sets slowness. The next click
            // does the reverse.
            g.slowness->userClick();
            EXPECT_FALSE(flag(g.speedFlag)) << m;
            EXPECT_TRUE(flag(g.speedFlag + 1)) << m;
            g.speed->userClick();
            EXPECT_TRUE(flag(g.speedFlag)) << m;
            EXPECT_FALSE(flag(g.speedFlag + 1)) << m;
            // Twice: both clear.
            g.speed->userClick();
            EXPECT_FALSE(flag(g.speedFlag)) << m;
            EXPECT_FALSE(flag(g.speedFlag + 1)) << m;
            // Leaves slowness on, so that the off button has something to clear. The stylus is
            // passed over below and keeps its flag until the end, where its off button has to
            // clear everything at once.
            g.slowness->userClick();
            if (g.off != control->StylusOffButton()) {
                g.off->userClick();
                EXPECT_FALSE(flag(g.speedFlag + 1)) << m;
            }
        }
        control->PressureButton()->userClick();
        EXPECT_TRUE(flag(0)) << m;
        control->TiltButton()->userClick();
        EXPECT_TRUE(flag(7)) << m;
        // The tilt button of the angle group acts as the stylus group's.
        control->AngleTiltButton()->userClick();
        EXPECT_FALSE(flag(7)) << m;
        // Turned on again so that tilt is among the flags the stylus off button must clear.
        control->AngleTiltButton()->userClick();
        EXPECT_TRUE(flag(7)) << m;
        control->StylusOffButton()->userClick();
        // Pressure, slowness and tilt were on before the click, so three of these four really
        // change. The off button then disables itself, as no stylus input is left.
        for (int i : {0, 1, 2, 7}) {
            EXPECT_FALSE(flag(i)) << m << " flag " << i;
        }
        EXPECT_FALSE(control->StylusOffButton()->enabled()) << m;
    }
}

TEST_F(BrushControlTest, TheIconsShowWhichInputsAreOn) {
    // Sets up one stylus input on and no mouse input, so each of the two groups starts in a known
    // state: the off icon is dark for the stylus and lit for the mouse.
    preset->UpdateParams([](P& p) {
        p.DiamVariesWithPressure = false;
        p.DiamVariesWithStylusSpeed = true;
        p.DiamVariesWithStylusSlowness = false;
        p.DiamVariesWithTilt = false;
        p.DiamVariesWithMouseSpeed = false;
        p.DiamVariesWithMouseSlowness = false;
    });
    control->SetMode(0);
    EXPECT_TRUE(control->StylusSpeedIcon()->highlight());
    EXPECT_FALSE(control->StylusOffIcon()->highlight());
    EXPECT_TRUE(control->MouseOffIcon()->highlight());
    control->StylusSlownessButton()->userClick();
    EXPECT_FALSE(control->StylusSpeedIcon()->highlight());
    EXPECT_TRUE(control->StylusSlownessIcon()->highlight());
    // The off button stays usable as long as some stylus input is on; going from speed to slowness
    // does not pass through the off state.
    EXPECT_TRUE(control->StylusOffButton()->enabled());
    control->PressureButton()->userClick();
    control->TiltButton()->userClick();
    EXPECT_TRUE(control->PressureIcon()->highlight());
    EXPECT_TRUE(control->TiltIcon()->highlight());
    control->StylusOffButton()->userClick();
    for (auto* icon : {control->PressureIcon(), control->TiltIcon(), control->StylusSlownessIcon()}) {
        EXPECT_FALSE(icon->highlight()) << icon->objectName().toStdString();
    }
    EXPECT_TRUE(control->StylusOffIcon()->highlight());
    EXPECT_FALSE(control->StylusOffButton()->enabled());
    control->MouseSlownessButton()->userClick();
    EXPECT_TRUE(control->MouseSlownessIcon()->highlight());
    EXPECT_FALSE(control->MouseOffIcon()->highlight());
    // The lit and unlit icons must also differ in colour, not just in their highlight flag.
    EXPECT_NE(control->MouseSlownessIcon()->foreground(), control->MouseOffIcon()->foreground());
}

TEST_F(BrushControlTest, ButtonsAModeCannotUseDisableThemselves) {
    // Mode 1 shows the stylus group but has no tilt, and mode 5 has none of these inputs. A click
    // there changes no parameter, sends no notice and leaves the button disabled.
    control->SetMode(1);
    const P before = Params();
    control->TiltButton()->userClick();
    EXPECT_FALSE(control->TiltButton()->enabled());
    EXPECT_TRUE(Params() == before);
    control->SetMode(5);
    control->PressureButton()->userClick();
    control->FingerSpeedButton()->userClick();
    EXPECT_FALSE(control->PressureButton()->enabled());
    EXPECT_FALSE(control->FingerSpeedButton()->enabled());
    EXPECT_TRUE(Params() == before);
    EXPECT_EQ(notices, 0);
}

TEST_F(BrushControlTest, TheAngleButtonsTurnTheAngleOptionsInTheAngleModeOnly) {
    preset->UpdateParams([](P& p) {
        p.AngleVariesWithTwist = false;
        p.AngleVariesWithDirection = false;
        p.AngleUseFirstVariation = false;
        p.AngleVariesWithTilt = false;
    });
    control->SetMode(0);
    // Outside mode 3 the twist button has nothing to act on, so this click must leave the flag
    // alone and is not part of the count at the end.
    control->AngleTwistButton()->userClick();
    EXPECT_FALSE(Params().AngleVariesWithTwist);
    control->SetMode(3);
    control->AngleTwistButton()->userClick();
    control->AngleDirectionButton()->userClick();
    control->AngleFirstButton()->userClick();
    // In mode 3 this button turns the angle's own tilt flag, while in the modes of the flag table
    // it turns that mode's flag.
    control->AngleTiltButton()->userClick();
    EXPECT_TRUE(Params().AngleVariesWithTwist);
    EXPECT_TRUE(Params().AngleVariesWithDirection);
    EXPECT_TRUE(Params().AngleUseFirstVariation);
    EXPECT_TRUE(Params().AngleVariesWithTilt);
    for (auto* icon : {control->AngleTwistIcon(), control->AngleDirectionIcon(), control->AngleFirstIcon(),
                       control->AngleTiltIcon()}) {
        EXPECT_TRUE(icon->highlight()) << icon->objectName().toStdString();
    }
    control->AngleDirectionButton()->userClick();
    EXPECT_FALSE(Params().AngleVariesWithDirection);
    EXPECT_FALSE(control->AngleDirectionIcon()->highlight());
    // Four options switched on and one switched off again; the click in mode 0 adds nothing.
    EXPECT_EQ(notices, 5);
}

TEST_F(BrushControlTest, DriftBothAxesAndTheThreeLists) {
    control->SetMode(2);
    control->DriftSwitch()->userSetChecked(true);
    EXPECT_TRUE(Shape().FeatherJitterDrift);
    // The list's index is stored as it is, in the field that belongs to the mode: feather here,
    // bleed in mode 10 below.
    control->RangeModeList()->userSelect(3);
    EXPECT_EQ(Shape().FeatherJitterMode, 3);

    control->SetMode(10);
    control->DriftSwitch()->userSetChecked(true);
    EXPECT_TRUE(Params().BleedJitterDrift);
    control->RangeModeList()->userSelect(1);
    EXPECT_EQ(Params().BleedJitterMode, 1u);

    // Scatter: the range list is disabled with its first item; both axes is
    // scatter not held to one direction.
    preset->UpdateParams([](P& p) { p.ScatterPerpend = true; });
    control->SetMode(5);
    EXPECT_FALSE(control->RangeModeList()->enabled());
    EXPECT_EQ(control->RangeModeList()->selectedIndex(), 0);
    EXPECT_FALSE(control->BothAxesSwitch()->checked());
    control->BothAxesSwitch()->userSetChecked(true);
    EXPECT_FALSE(Params().ScatterPerpend);
    control->BothAxesSwitch()->userSetChecked(false);
    EXPECT_TRUE(Params().ScatterPerpend);

    control->SetMode(4);
    // Mode 4 has no drift. The state is inverted, not set to a fixed value, so that it is a real
    // change whatever the switch showed before.
    control->DriftSwitch()->userSetChecked(!control->DriftSwitch()->checked());
    EXPECT_FALSE(control->DriftSwitch()->enabled());

    // The paper mode list: Penetration mode only.
    control->SetMode(9);
    EXPECT_TRUE(control->PaperModeList()->enabled());
    control->PaperModeList()->userSelect(6);
    EXPECT_EQ(Params().PaperShaderMode, 6u);
    control->SetMode(0);
    EXPECT_FALSE(control->PaperModeList()->enabled());

    // The variant list's second item stores 5, in any mode.
    control->VariantList()->userSelect(1);
    EXPECT_EQ(Params().ShaderVariant, 5u);
    control->VariantList()->userSelect(0);
    EXPECT_EQ(Params().ShaderVariant, 0u);
    // The way back: a stored 5 has to select index 1 when a mode loads, though the list has no
    // item number 5.
    preset->UpdateParams([](P& p) { p.ShaderVariant = 5; });
    control->SetMode(7);
    EXPECT_EQ(control->VariantList()->selectedIndex(), 1);
    // Two changes each in modes 2, 10 and 5, one paper mode and two variants make nine. The
    // refused drift change in mode 4 and the direct updates of the preset are not counted.
    EXPECT_EQ(notices, 9);
}

}  // namespace
}  // namespace tamborelle::pages
