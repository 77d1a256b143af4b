// The mask shape's icons and palettes over a recording viewer: the mask icon in
// the editing bar (its picture by clipping side, on and disabled states, the
// tap that turns the mask on and opens or closes the controls), the controls
// in order, the shape and clipping palettes (order, values, pictures, closing
// each other and closing on a pick), follow-symmetry's disabled rule, accept
// and dismiss.
#include "icons/MaskIcons.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gpu/GPUResources.h"
#include "icons/EditingBarIcons.h"
#include "icons/QuietEditingBarViewer.h"

namespace tamborelle::mask_icons {
namespace {

// The setters and toggles change the fields as well as recording the call, so icons that read the
// viewer back see the effect of a tap. Nothing here notifies the icons; a test does that through
// Notice().
class RecordingMaskViewer final : public MaskIconViewer {
  public:
    bool HasCurrentPage() const override { return page; }
    bool IsMaskOn() const override { return on; }
    // Records the call even when the mask is already on, so a needless second call would show up
    // in the list.
    void TurnMaskOn() override {
        calls.emplace_back("on");
        on = true;
    }
    void DismissMask() override {
        calls.emplace_back("dismiss");
        on = false;
    }
    std::int32_t MaskShape() const override { return shape; }
    // Stores and records repeats too. That a current shape is not set again must therefore come
    // from the icon, not from this class.
    void SetMaskShape(std::int32_t kind) override {
        calls.push_back("shape " + std::to_string(kind));
        shape = kind;
    }
    std::int32_t MaskClippingMode() const override { return clipping; }
    void SetMaskClippingMode(std::int32_t mode) override {
        calls.push_back("clip " + std::to_string(mode));
        clipping = mode;
    }
    bool IsMaskShown() const override { return shown; }
    void ToggleMaskShown() override {
        calls.emplace_back("shown");
        shown = !shown;
    }
    bool IsPageSymmetryOn() const override { return pageSymmetry; }
    bool IsMaskApplySymmetryOn() const override { return applySymmetry; }
    void ToggleMaskApplySymmetry() override {
        calls.emplace_back("symmetry");
        applySymmetry = !applySymmetry;
    }
    bool IsMaskLocked() const override { return locked; }
    void ToggleMaskLock() override {
        calls.emplace_back("lock");
        locked = !locked;
    }
    void ShowMaskSettings() override { calls.emplace_back("settings"); }
    bool TransformToolCurrent() const override { return transform; }
    // The contact id is dropped; the entry only marks where the tick falls among the other calls.
    void PlayIconTapHaptic(std::uint32_t) override { calls.emplace_back("haptic"); }

    bool page = true;
    bool on = false;
    // Kind 5 is the circle, and clipping 0 below is the inside. A test that sets neither starts
    // from these.
    std::int32_t shape = 5;
    std::int32_t clipping = 0;
    bool shown = true;
    bool pageSymmetry = false;
    // Starts on while the page's symmetry is off, so the follow-symmetry icon is held back by its
    // other conditions and not by this flag.
    bool applySymmetry = true;
    bool locked = false;
    bool transform = false;
    std::vector<std::string> calls;
};

using R = MaskIconRole;

class MaskIconsTest : public ::testing::Test {
  protected:
    // The order matters: the factory for the mask icon must be in extras before the bar is made,
    // since extras is moved into it, and the controls must be made before the other two palettes.
    void SetUp() override {
        hub->Display().SetLogicalDpi(96.0f);
        hub->Display().SetWindowBounds({0.0, 0.0, 1200.0, 900.0});
        EditingBarExtraIcons extras;
        // The factory captures the fixture, and through it hands the mask icon the same viewer and
        // MaskPalettes object that the palettes get below. That shared object exists before any
        // palette does.
        extras.Set(EditingBarPlace::Mask,
                   [this](std::weak_ptr<ViewOverlay> owner, std::shared_ptr<GPUResources> h) {
                       return std::shared_ptr<DockableUIElement>(
                           CreateEditingIcon<DockableFrisketIcon>(owner, h, viewer, palettes));
                   });
        // The bar has a quiet viewer of its own, so its other traffic does not end up in the calls
        // this fixture compares.
        bar = EditingBarOverlay::Make(nullptr, hub, std::make_shared<test::QuietEditingBarViewer>(),
                                      std::move(extras));
        // The cast gives null when the bar holds no icon in the Mask place or one of another
        // family. The ASSERT then fails SetUp, and GoogleTest skips the test body.
        maskIcon =
            std::dynamic_pointer_cast<DockableFrisketFamilyIcon>(bar->Remembered(EditingBarIcon::Mask));
        ASSERT_NE(maskIcon, nullptr);
        // The shape and clipping palettes need the controls first.
        EXPECT_EQ(MakeMaskPalette(MaskPaletteKind::Shapes, nullptr, hub, viewer, palettes, bar), nullptr);
        controls = MakeMaskPalette(MaskPaletteKind::Controls, nullptr, hub, viewer, palettes, bar);
        shapes = MakeMaskPalette(MaskPaletteKind::Shapes, nullptr, hub, viewer, palettes, bar);
        clipping = MakeMaskPalette(MaskPaletteKind::Clipping, nullptr, hub, viewer, palettes, bar);
        ASSERT_TRUE(controls && shapes && clipping);
        bar->SetVisible(true);
    }

    // Finds the first family icon with the role, or returns null. Tests that use the result
    // directly need a role the palette is sure to hold; Tap() accepts null and reports it.
    static std::shared_ptr<DockableFrisketFamilyIcon> Icon(const DockableIconPaletteOverlay& palette,
                                                           R role) {
        for (const auto& element : palette.Elements()) {
            const auto icon = std::dynamic_pointer_cast<DockableFrisketFamilyIcon>(element);
            if (icon && icon->Role() == role) {
                return icon;
            }
        }
        return nullptr;
    }
    // Elements outside the mask family are passed over, so the order tests compare family icons
    // only.
    static std::vector<R> Roles(const DockableIconPaletteOverlay& palette) {
        std::vector<R> roles;
        for (const auto& element : palette.Elements()) {
            if (const auto icon = std::dynamic_pointer_cast<DockableFrisketFamilyIcon>(element)) {
                roles.push_back(icon->Role());
            }
        }
        return roles;
    }
    // Calls the icon's handler at its own centre, with no hit testing on the way. A failed ASSERT
    // leaves this helper, not the test that called it.
    void Tap(const std::shared_ptr<DockableFrisketFamilyIcon>& icon) {
        ASSERT_NE(icon, nullptr);
        icon->OnTap(1, icon->GetCenter(), true);
    }
    // Returns the calls since the last time and clears them, so an assertion covers just the taps
    // in between. The entries "on" and "haptic" give "on, haptic"; no entries give an empty
    // string. A bare Calls() throws away what the setup steps recorded.
    std::string Calls() {
        std::string joined;
        for (const std::string& call : viewer->calls) {
            joined += (joined.empty() ? "" : ", ") + call;
        }
        viewer->calls.clear();
        return joined;
    }
    // Every icon of the family reads its state again, as a notice makes it.
    void Notice() {
        // The mask icon lives in the bar and the others in the three palettes, so all four must be
        // told. Tests that write the viewer's fields directly need this before they look at an
        // icon.
        bar->IconStatesDidChange();
        controls->IconStatesDidChange();
        shapes->IconStatesDidChange();
        clipping->IconStatesDidChange();
    }

    std::shared_ptr<GPUResources> hub = std::make_shared<GPUResources>();
    std::shared_ptr<RecordingMaskViewer> viewer = std::make_shared<RecordingMaskViewer>();
    std::shared_ptr<MaskPalettes> palettes = std::make_shared<MaskPalettes>();
    std::shared_ptr<EditingBarOverlay> bar;
    std::shared_ptr<DockableFrisketFamilyIcon> maskIcon;
    std::shared_ptr<MaskFamilyPalette> controls;
    std::shared_ptr<MaskFamilyPalette> shapes;
    std::shared_ptr<MaskFamilyPalette> clipping;
};

TEST_F(MaskIconsTest, ThePalettesHoldTheirIconsInOrderWithTheirPicturesAndTips) {
    EXPECT_EQ(Roles(*controls),
              (std::vector<R>{R::AcceptSettings, R::ShapeSelection, R::ClippingSelection, R::Visibility,
                              R::ApplySymmetry, R::Gestures, R::Settings, R::Dismiss}));
    EXPECT_EQ(Roles(*shapes), (std::vector<R>{R::InfiniteLine, R::Line, R::Curve, R::Ellipse, R::Circle,
                                              R::Triangle, R::Square, R::Rectangle}));
    std::vector<std::int32_t> kinds;
    for (const R role : Roles(*shapes)) {
        // The value is the number a tap passes to SetMaskShape, as when the rectangle's 7 is
        // recorded as "shape 7".
        kinds.push_back(*Icon(*shapes, role)->Value());
    }
    // The kinds do not follow the display order: the ellipse stands fourth with kind 6, the square
    // seventh with kind 3. Code must go by the value, not by the position.
    EXPECT_EQ(kinds, (std::vector<std::int32_t>{0, 1, 2, 6, 5, 4, 3, 7}));
    EXPECT_EQ(Roles(*clipping), (std::vector<R>{R::ClipInside, R::ClipOutside}));
    EXPECT_EQ(*Icon(*clipping, R::ClipOutside)->Value(), 1);
    EXPECT_EQ(Icon(*clipping, R::ClipOutside)->ImageFileFor(96.0), "imageassets/ZD_Icons/ZD_MaskOutside.png");
    EXPECT_EQ(Icon(*shapes, R::Curve)->ImageFileFor(96.0), "imageassets/ZD_Icons/ZD_ShapeArch.png");
    EXPECT_EQ(Icon(*controls, R::ApplySymmetry)->ImageFileFor(96.0), "imageassets/ZD_Icons/ZD_Symmetry.png");
    EXPECT_EQ(Icon(*controls, R::Gestures)->ImageFileFor(96.0), "imageassets/ZD_Icons/ZD_LockTransform.png");
    EXPECT_EQ(controls->Name(), "FrisketControlsOverlay");
    EXPECT_EQ(shapes->Name(), "FrisketShapeSelectionOverlay");
    EXPECT_EQ(clipping->Name(), "FrisketMaskSelectionOverlay");
    // Making a palette does not show it, and neither does showing the bar in SetUp.
    EXPECT_FALSE(controls->Visible());
    EXPECT_FALSE(shapes->Visible());
    EXPECT_FALSE(clipping->Visible());
}

TEST_F(MaskIconsTest, TheIconsShowTheShapeAndTheSideTheyRead) {
    const auto shapeIcon = Icon(*controls, R::ShapeSelection);
    const auto clipIcon = Icon(*controls, R::ClippingSelection);
    // The kind is what the viewer stores, the variety is the picture the icon shows. The two
    // numberings differ, so they are listed side by side.
    struct Case {
        std::int32_t kind;
        int variety;
    };
    // Kinds 6 and 7 are varieties 7 and 6; an unknown kind shows the infinite line.
    for (const Case c : {Case{0, 0}, Case{5, 5}, Case{6, 7}, Case{7, 6}, Case{8, 0}, Case{-1, 0}}) {
        SCOPED_TRACE(c.kind);
        viewer->shape = c.kind;
        Notice();
        EXPECT_EQ(shapeIcon->Variety(), c.variety);
        // Kinds 6 and 7 are where the numberings cross. For kind 6 the shape icon shows variety 7,
        // yet the ellipse must be on and the rectangle off; matching by variety would light the
        // wrong one.
        EXPECT_EQ(Icon(*shapes, R::Ellipse)->IsOn(), c.kind == 6);
        EXPECT_EQ(Icon(*shapes, R::Rectangle)->IsOn(), c.kind == 7);
    }
    struct Side {
        std::int32_t mode;
        int variety;
        bool insideOn, outsideOn;
    };
    // A side other than 0 or 1 shows the inside picture, and neither value icon on.
    for (const Side s : {Side{0, 0, true, false}, Side{1, 1, false, true}, Side{3, 0, false, false}}) {
        SCOPED_TRACE(s.mode);
        viewer->clipping = s.mode;
        Notice();
        // The bar's icon and the controls' icon read the same clipping mode, so they must agree.
        // Mode 3 gives variety 0 on both.
        EXPECT_EQ(maskIcon->Variety(), s.variety);
        EXPECT_EQ(clipIcon->Variety(), s.variety);
        EXPECT_EQ(Icon(*clipping, R::ClipInside)->IsOn(), s.insideOn);
        EXPECT_EQ(Icon(*clipping, R::ClipOutside)->IsOn(), s.outsideOn);
    }
}

TEST_F(MaskIconsTest, TheMaskIconTurnsTheMaskOnAndOpensAndClosesItsControls) {
    Tap(maskIcon);
    // The mask is turned on before the tick. The icon shows as on straight away, without a
    // Notice().
    EXPECT_EQ(Calls(), "on, haptic");
    EXPECT_TRUE(maskIcon->IsOn());
    EXPECT_TRUE(controls->Visible());

    // The two palettes open one at a time; the shape icon's second tap closes its own.
    Tap(Icon(*controls, R::ShapeSelection));
    EXPECT_TRUE(shapes->Visible());
    Tap(Icon(*controls, R::ClippingSelection));
    EXPECT_TRUE(clipping->Visible());
    EXPECT_FALSE(shapes->Visible());
    Tap(Icon(*controls, R::ShapeSelection));
    EXPECT_TRUE(shapes->Visible());
    EXPECT_FALSE(clipping->Visible());
    Tap(Icon(*controls, R::ShapeSelection));
    EXPECT_FALSE(shapes->Visible());
    // Opens the shapes again, so that the next tap on the mask icon has a second palette to close.
    Tap(Icon(*controls, R::ShapeSelection));
    Calls();

    // With the mask on, a second tap turns nothing on and closes every palette.
    Tap(maskIcon);
    // Closing the controls is not dismissing the mask: no "dismiss" is recorded and the viewer's
    // flag stays on.
    EXPECT_EQ(Calls(), "haptic");
    EXPECT_FALSE(controls->Visible());
    EXPECT_FALSE(shapes->Visible());
    EXPECT_TRUE(viewer->on);

    // Under the transform tool the icon is disabled and a tap does nothing, not even the tick.
    viewer->transform = true;
    // The tool is set straight on the viewer, so the icon learns that it is disabled only through
    // this call.
    Notice();
    EXPECT_TRUE(maskIcon->IsDisabled());
    Tap(maskIcon);
    EXPECT_EQ(Calls(), "");
    EXPECT_FALSE(controls->Visible());
}

TEST_F(MaskIconsTest, AShapeIsSetOnceASideEveryTimeAndEachPaletteClosesOnItsPick) {
    Tap(maskIcon);
    Tap(Icon(*controls, R::ShapeSelection));
    Calls();
    Tap(Icon(*shapes, R::Rectangle));
    // The pick is stored before the tick, and it closes only the shape palette; the controls stay
    // open for the next choice.
    EXPECT_EQ(Calls(), "shape 7, haptic");
    EXPECT_FALSE(shapes->Visible());
    EXPECT_TRUE(controls->Visible());
    // Kind 7 shows as variety 6. No Notice() was sent, so the pick itself must have refreshed the
    // controls.
    EXPECT_EQ(Icon(*controls, R::ShapeSelection)->Variety(), 6);

    // The current shape is not set again, and still closes the palette with a tick.
    Tap(Icon(*controls, R::ShapeSelection));
    Calls();
    Tap(Icon(*shapes, R::Rectangle));
    EXPECT_EQ(Calls(), "haptic");
    EXPECT_FALSE(shapes->Visible());

    // The current side is stored again.
    Tap(Icon(*controls, R::ClippingSelection));
    Calls();
    Tap(Icon(*clipping, R::ClipInside));
    // The side was 0 from the start, so this pick changes nothing and is recorded all the same,
    // unlike the repeated shape above.
    EXPECT_EQ(Calls(), "clip 0, haptic");
    EXPECT_FALSE(clipping->Visible());
    Tap(Icon(*controls, R::ClippingSelection));
    Tap(Icon(*clipping, R::ClipOutside));
    // Calls() was not drained after the palette was opened, so the first tick is the opening tap's
    // and the rest belong to the pick.
    EXPECT_EQ(Calls(), "haptic, clip 1, haptic");
    EXPECT_EQ(Icon(*controls, R::ClippingSelection)->Variety(), 1);
    // The bar's icon hears of it from the viewer's notice.
    Notice();
    EXPECT_EQ(maskIcon->Variety(), 1);
}

TEST_F(MaskIconsTest, FollowSymmetryIsOffUnlessThePageIsSymmetricAndTheShapeIsNoInfiniteLine) {
    const auto symmetry = Icon(*controls, R::ApplySymmetry);
    struct Case {
        bool page, pageSymmetry;
        std::int32_t shape;
        bool disabled;
    };
    // The first case meets all three conditions, and each of the others breaks just one: the
    // page's symmetry, the shape (0 is the infinite line), or the page itself.
    for (const Case c : {Case{true, true, 5, false}, Case{true, false, 5, true}, Case{true, true, 0, true},
                         Case{false, true, 5, true}}) {
        SCOPED_TRACE(testing::Message() << c.page << c.pageSymmetry << c.shape);
        viewer->page = c.page;
        viewer->pageSymmetry = c.pageSymmetry;
        viewer->shape = c.shape;
        Notice();
        EXPECT_EQ(symmetry->IsDisabled(), c.disabled);
        // The viewer's own follow flag is true through the loop, so on is simply the opposite of
        // disabled here.
        EXPECT_EQ(symmetry->IsOn(), !c.disabled);
    }
    // Disabled, a tap flips the page's flag all the same.
    Calls();
    // The last case left the icon disabled for want of a page. The tap still turns the flag from
    // true to false.
    Tap(symmetry);
    EXPECT_EQ(Calls(), "symmetry, haptic");
    EXPECT_FALSE(viewer->applySymmetry);
    EXPECT_FALSE(symmetry->IsOn());
}

TEST_F(MaskIconsTest, TheControlsHideLockAcceptAndDismiss) {
    Tap(maskIcon);
    // Brings the icons up to date with the mask now on, and the Calls() after it drops what
    // opening recorded.
    Notice();
    Calls();
    const auto visibility = Icon(*controls, R::Visibility);
    EXPECT_TRUE(visibility->IsOn());
    Tap(visibility);
    EXPECT_EQ(Calls(), "shown, haptic");
    // The icon follows its own toggle at once, with no notice; the lock icon below does the same.
    EXPECT_FALSE(visibility->IsOn());
    // Hidden on the canvas the mask stays on, and so does its bar icon.
    Notice();
    EXPECT_TRUE(maskIcon->IsOn());

    const auto lock = Icon(*controls, R::Gestures);
    EXPECT_FALSE(lock->IsOn());
    Tap(lock);
    EXPECT_EQ(Calls(), "lock, haptic");
    EXPECT_TRUE(lock->IsOn());
    Tap(Icon(*controls, R::Settings));
    EXPECT_EQ(Calls(), "settings, haptic");

    // Accepting only closes the controls: the tick is the sole call, and the mask stays on.
    Tap(Icon(*controls, R::AcceptSettings));
    EXPECT_EQ(Calls(), "haptic");
    EXPECT_FALSE(controls->Visible());
    EXPECT_TRUE(viewer->on);

    // The mask is still on but its controls are closed, so this tap opens them again. The clipping
    // palette is then opened to give the dismissal two palettes to close.
    Tap(maskIcon);
    Tap(Icon(*controls, R::ClippingSelection));
    Calls();
    Tap(Icon(*controls, R::Dismiss));
    EXPECT_EQ(Calls(), "dismiss, haptic");
    EXPECT_FALSE(controls->Visible());
    EXPECT_FALSE(clipping->Visible());
    // The dismissal has cleared the viewer's flag; the bar's icon is checked after the notice that
    // makes it read the flag again.
    Notice();
    EXPECT_FALSE(maskIcon->IsOn());
}

}  // namespace
}  // namespace tamborelle::mask_icons
