// The stencil's icons and palettes over a recording viewer: the stencil icon in
// the editing bar (its picture by shape, on and disabled states, the tap that
// turns the stencil on and opens or closes the controls), the controls in
// order, the shape and snapping palettes (their order, values, closing each
// other and closing on a pick), the match-mask icon disabled while the mask is
// off, accept and dismiss.
#include "icons/StencilIcons.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gpu/GPUResources.h"
#include "icons/EditingBarIcons.h"
#include "icons/QuietEditingBarViewer.h"

namespace tamborelle::stencil_icons {
namespace {

// Stands in for the viewer behind the stencil icons. A command appends a word to calls and changes
// the field its query reads, so a test can check both the order of calls and their effect. Queries
// record nothing. The mask, its clipping mode and the transform tool have no command here, so
// tests write those fields directly.
class RecordingStencilViewer final : public StencilIconViewer {
  public:
    bool IsStencilOn() const override { return on; }
    void TurnStencilOn() override {
        calls.emplace_back("on");
        on = true;
    }
    // Clears the on flag and touches no palette, so palettes found closed after a dismiss were
    // closed by the icons.
    void DismissStencil() override {
        calls.emplace_back("dismiss");
        on = false;
    }
    std::int32_t StencilShape() const override { return shape; }
    // A repeated value is recorded again, not filtered. A pick of the current shape that leaves no
    // "shape" entry therefore shows that the icon itself skipped the call.
    void SetStencilShape(std::int32_t kind) override {
        calls.push_back("shape " + std::to_string(kind));
        shape = kind;
    }
    std::int32_t SnapBehavior() const override { return snap; }
    void SetSnapBehavior(std::int32_t behaviour) override {
        calls.push_back("snap " + std::to_string(behaviour));
        snap = behaviour;
    }
    bool IsMaskOn() const override { return maskOn; }
    std::int32_t MaskClippingMode() const override { return clipping; }
    bool IsLinkedToMask() const override { return linked; }
    void ToggleMaskLink() override {
        calls.emplace_back("link");
        linked = !linked;
    }
    bool IsStencilShown() const override { return shown; }
    // Separate from on: a stencil hidden on the canvas still counts as turned on.
    void ToggleStencilShown() override {
        calls.emplace_back("shown");
        shown = !shown;
    }
    bool IsStencilLocked() const override { return locked; }
    void ToggleStencilLock() override {
        calls.emplace_back("lock");
        locked = !locked;
    }
    void ShowStencilSettings() override { calls.emplace_back("settings"); }
    bool TransformToolCurrent() const override { return transform; }
    void PlayIconTapHaptic(std::uint32_t) override { calls.emplace_back("haptic"); }

    bool on = false;
    // Kind 1 is the line, so the first pick of another shape, such as the circle (5), is a real
    // change.
    std::int32_t shape = 1;
    std::int32_t snap = 0;
    bool maskOn = false;
    std::int32_t clipping = 0;
    bool linked = false;
    bool shown = true;
    bool locked = false;
    bool transform = false;
    std::vector<std::string> calls;
};

using test::QuietEditingBarViewer;

// Builds the editing bar with the stencil icon, then the palettes as a tree: the controls belong
// to the bar, and the shape and snapping palettes belong to the controls. GoogleTest makes a new
// fixture for each test, so no state carries over.
class StencilIconsTest : public ::testing::Test {
  protected:
    // The order matters: the bar must exist before its icon can be fetched, and the controls
    // before the two palettes that hang from icons inside them.
    void SetUp() override {
        hub->Display().SetLogicalDpi(96.0f);
        hub->Display().SetWindowBounds({0.0, 0.0, 1200.0, 900.0});
        EditingBarExtraIcons extras;
        extras.Set(EditingBarPlace::Stencil,
                   [this](std::weak_ptr<ViewOverlay> owner, std::shared_ptr<GPUResources> h) {
                       // The icon is given the shared palettes object while its entries are still
                       // unset; they are filled in below, once the palettes exist.
                       return std::shared_ptr<DockableUIElement>(
                           CreateEditingIcon<DockableStencilIcon>(owner, h, viewer, palettes));
                   });
        bar = EditingBarOverlay::Make(nullptr, hub, std::make_shared<QuietEditingBarViewer>(),
                                      std::move(extras));
        stencilIcon =
            std::dynamic_pointer_cast<DockableStencilFamilyIcon>(bar->Remembered(EditingBarIcon::Stencil));
        // A fatal failure in SetUp keeps the test body from running, so the tests can use
        // stencilIcon without checking it.
        ASSERT_NE(stencilIcon, nullptr);
        controls = MakeStencilPalette("StencilControlsOverlay", nullptr, hub, viewer, palettes, bar,
                                      stencilIcon, StencilControlsRoles());
        palettes->controls = controls;
        // Both the owner (controls) and the icon it opens from are passed in. The lookup gives
        // null if the controls lack that role.
        shapes = MakeStencilPalette("StencilSelectionOverlay", nullptr, hub, viewer, palettes, controls,
                                    Icon(*controls, StencilIconRole::ShapeSelection), StencilShapeRoles());
        palettes->shapes = shapes;
        snapping = MakeStencilPalette("StencilSnapBehaviorSelectionOverlay", nullptr, hub, viewer, palettes,
                                      controls, Icon(*controls, StencilIconRole::SnappingBehaviorSelection),
                                      StencilSnappingRoles());
        palettes->snapping = snapping;
        bar->SetVisible(true);
    }

    // Returns the first icon with the role, or null if there is none. Elements outside the stencil
    // family fail the cast and are skipped.
    static std::shared_ptr<DockableStencilFamilyIcon> Icon(const DockableIconPaletteOverlay& palette,
                                                           StencilIconRole role) {
        for (const auto& element : palette.Elements()) {
            const auto icon = std::dynamic_pointer_cast<DockableStencilFamilyIcon>(element);
            if (icon && icon->Role() == role) {
                return icon;
            }
        }
        return nullptr;
    }
    // Keeps the palette's element order, which the order checks rely on. Elements that are not
    // stencil family icons are left out of the list.
    static std::vector<StencilIconRole> Roles(const DockableIconPaletteOverlay& palette) {
        std::vector<StencilIconRole> roles;
        for (const auto& element : palette.Elements()) {
            if (const auto icon = std::dynamic_pointer_cast<DockableStencilFamilyIcon>(element)) {
                roles.push_back(icon->Role());
            }
        }
        return roles;
    }
    // Calls the icon directly, with no hit test or pointer events; the last argument says the tap
    // was recognised at the release. A null icon fails the test, but the assertion returns from
    // this helper alone and the test goes on.
    void Tap(const std::shared_ptr<DockableStencilFamilyIcon>& icon) {
        ASSERT_NE(icon, nullptr);
        icon->OnTap(1, icon->GetCenter(), true);
    }
    // Joins the record and empties it, so a check covers just the calls since the previous one:
    // "on" and "haptic" give "on, haptic", and no calls give an empty string. Tests also call it
    // bare to drop the calls of their preparation.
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
        // The casts to the common base give the braced list a single element type; the bar and the
        // stencil palettes are different classes.
        for (const auto& palette : {std::static_pointer_cast<DockableIconPaletteOverlay>(bar),
                                    std::static_pointer_cast<DockableIconPaletteOverlay>(controls),
                                    std::static_pointer_cast<DockableIconPaletteOverlay>(shapes),
                                    std::static_pointer_cast<DockableIconPaletteOverlay>(snapping)}) {
            palette->IconStatesDidChange();
        }
    }

    std::shared_ptr<GPUResources> hub = std::make_shared<GPUResources>();
    std::shared_ptr<RecordingStencilViewer> viewer = std::make_shared<RecordingStencilViewer>();
    // Shared by the bar's icon and the three palettes, which is how one icon can open or close a
    // palette other than its own.
    std::shared_ptr<StencilPalettes> palettes = std::make_shared<StencilPalettes>();
    std::shared_ptr<EditingBarOverlay> bar;
    std::shared_ptr<DockableStencilFamilyIcon> stencilIcon;
    std::shared_ptr<StencilFamilyPalette> controls;
    std::shared_ptr<StencilFamilyPalette> shapes;
    std::shared_ptr<StencilFamilyPalette> snapping;
};

TEST_F(StencilIconsTest, ThePalettesHoldTheirIconsInOrderWithTheirPictures) {
    using R = StencilIconRole;
    EXPECT_EQ(Roles(*controls), (std::vector<R>{R::AcceptSettings, R::ShapeSelection, R::MatchFrisket,
                                                R::SnappingBehaviorSelection, R::Visibility, R::Gestures,
                                                R::Settings, R::Dismiss}));
    // Ellipse before circle and square after triangle, whatever the kinds' numbers.
    EXPECT_EQ(Roles(*shapes), (std::vector<R>{R::InfiniteLine, R::Line, R::Curve, R::Ellipse, R::Circle,
                                              R::Triangle, R::Square, R::Rectangle}));
    std::vector<std::int32_t> kinds;
    for (const R role : Roles(*shapes)) {
        // The dereference needs an icon that carries a value, which holds for the shape icons. The
        // role comes from the same palette, so the lookup finds its icon.
        kinds.push_back(*Icon(*shapes, role)->Value());
    }
    EXPECT_EQ(kinds, (std::vector<std::int32_t>{0, 1, 2, 6, 5, 4, 3, 7}));
    EXPECT_EQ(Roles(*snapping), (std::vector<R>{R::SnapToEdge, R::SnapToParallel}));
    EXPECT_EQ(Icon(*shapes, R::Triangle)->ImageFileFor(96.0), "imageassets/ZD_Icons/ZD_ShapeTriangle.png");
    EXPECT_EQ(Icon(*snapping, R::SnapToParallel)->ImageFileFor(96.0),
              "imageassets/ZD_Icons/ZD_SnapParallel.png");
    // All start hidden.
    EXPECT_FALSE(controls->Visible());
    EXPECT_FALSE(shapes->Visible());
    EXPECT_FALSE(snapping->Visible());
}

// Writes the viewer's fields directly, which tells no icon, so Notice has to run before the icons
// are checked.
TEST_F(StencilIconsTest, TheIconsShowTheShapeAndTheSnappingTheyRead) {
    struct Case {
        std::int32_t kind;
        int variety;
    };
    // Kinds 6 and 7 are varieties 7 and 6; an unknown kind shows the infinite line.
    for (const Case c :
         {Case{0, 0}, Case{1, 1}, Case{5, 5}, Case{6, 7}, Case{7, 6}, Case{9, 0}, Case{-1, 0}}) {
        SCOPED_TRACE(c.kind);
        viewer->shape = c.kind;
        Notice();
        EXPECT_EQ(stencilIcon->Variety(), c.variety);
        EXPECT_EQ(Icon(*controls, StencilIconRole::ShapeSelection)->Variety(), c.variety);
    }
    // The picture list is indexed by variety, not by kind: the ellipse is kind 6, shown as variety
    // 7, and entry 7 is the ellipse picture.
    EXPECT_EQ(StencilShapeImages()[7], "imageassets/ZD_Icons/ZD_ShapeEllipse.png");
    EXPECT_EQ(StencilShapeImages()[6], "imageassets/ZD_Icons/ZD_ShapeRectangle.png");

    const auto selection = Icon(*controls, StencilIconRole::SnappingBehaviorSelection);
    const auto edge = Icon(*snapping, StencilIconRole::SnapToEdge);
    const auto parallel = Icon(*snapping, StencilIconRole::SnapToParallel);
    struct Snap {
        std::int32_t behaviour;
        int variety;
        bool edgeOn, parallelOn;
    };
    // A stored behaviour of 2 (normal) shows the snap picture and neither value icon on.
    for (const Snap s : {Snap{0, 0, true, false}, Snap{1, 1, false, true}, Snap{2, 0, false, false}}) {
        SCOPED_TRACE(s.behaviour);
        viewer->snap = s.behaviour;
        Notice();
        // The controls' icon shows the behaviour as a picture, while the value icons compare it
        // with their own value: 1 gives variety 1, edge off and parallel on.
        EXPECT_EQ(selection->Variety(), s.variety);
        EXPECT_EQ(edge->IsOn(), s.edgeOn);
        EXPECT_EQ(parallel->IsOn(), s.parallelOn);
    }
}

TEST_F(StencilIconsTest, TheStencilIconTurnsTheStencilOnAndOpensAndClosesItsControls) {
    Tap(stencilIcon);
    EXPECT_EQ(Calls(), "on, haptic");
    // Checked without a Notice, so the tap itself must refresh the icon.
    EXPECT_TRUE(stencilIcon->IsOn());
    EXPECT_TRUE(controls->Visible());

    // Both selection palettes open one at a time.
    Tap(Icon(*controls, StencilIconRole::ShapeSelection));
    EXPECT_TRUE(shapes->Visible());
    Tap(Icon(*controls, StencilIconRole::SnappingBehaviorSelection));
    EXPECT_TRUE(snapping->Visible());
    EXPECT_FALSE(shapes->Visible());
    Tap(Icon(*controls, StencilIconRole::ShapeSelection));
    EXPECT_TRUE(shapes->Visible());
    EXPECT_FALSE(snapping->Visible());
    // Drops the calls of the three palette taps, so the next check sees the stencil icon's tap
    // alone.
    Calls();

    // A second tap closes everything and leaves the stencil on.
    Tap(stencilIcon);
    EXPECT_EQ(Calls(), "haptic");
    EXPECT_FALSE(controls->Visible());
    EXPECT_FALSE(shapes->Visible());
    EXPECT_TRUE(viewer->on);

    // Under the transform tool the icon is disabled and a tap does nothing.
    viewer->transform = true;
    Notice();
    EXPECT_TRUE(stencilIcon->IsDisabled());
    // The controls are closed at this point, so a tap that still worked would open them and show
    // up in the checks below.
    Tap(stencilIcon);
    EXPECT_EQ(Calls(), "");
    EXPECT_FALSE(controls->Visible());
}

TEST_F(StencilIconsTest, APickSetsItsValueOnceAndClosesItsPalette) {
    Tap(stencilIcon);
    Tap(Icon(*controls, StencilIconRole::ShapeSelection));
    Calls();
    Tap(Icon(*shapes, StencilIconRole::Circle));
    // The circle is kind 5 and the viewer held 1, so the value is set, and the haptic follows it.
    EXPECT_EQ(Calls(), "shape 5, haptic");
    EXPECT_FALSE(shapes->Visible());
    EXPECT_TRUE(controls->Visible());
    // No Notice was sent: the pick must also refresh the icon in the controls, which is in another
    // palette than the one tapped.
    EXPECT_EQ(Icon(*controls, StencilIconRole::ShapeSelection)->Variety(), 5);

    // The current shape only closes the palette (a stencil linked to the mask stays linked).
    Tap(Icon(*controls, StencilIconRole::ShapeSelection));
    Calls();
    Tap(Icon(*shapes, StencilIconRole::Circle));
    EXPECT_EQ(Calls(), "haptic");
    EXPECT_FALSE(shapes->Visible());

    Tap(Icon(*controls, StencilIconRole::SnappingBehaviorSelection));
    Tap(Icon(*snapping, StencilIconRole::SnapToParallel));
    // The first haptic comes from opening the snapping palette, as the record was not emptied in
    // between. The pick adds "snap 1" and the second haptic.
    EXPECT_EQ(Calls(), "haptic, snap 1, haptic");
    EXPECT_FALSE(snapping->Visible());
}

TEST_F(StencilIconsTest, TheControlsLinkHideLockAcceptAndDismiss) {
    Tap(stencilIcon);
    Notice();
    Calls();
    // The mask off: the match-mask icon is disabled and does nothing.
    const auto match = Icon(*controls, StencilIconRole::MatchFrisket);
    EXPECT_TRUE(match->IsDisabled());
    Tap(match);
    EXPECT_EQ(Calls(), "");
    viewer->maskOn = true;
    viewer->clipping = 1;
    Notice();
    EXPECT_FALSE(match->IsDisabled());
    // The variety follows the clipping mode set above, 1, and not the link, which is still off.
    EXPECT_EQ(match->Variety(), 1);
    Tap(match);
    EXPECT_EQ(Calls(), "link, haptic");
    EXPECT_TRUE(match->IsOn());

    const auto visibility = Icon(*controls, StencilIconRole::Visibility);
    // The viewer starts with the stencil shown, so the first tap hides it.
    EXPECT_TRUE(visibility->IsOn());
    Tap(visibility);
    EXPECT_EQ(Calls(), "shown, haptic");
    EXPECT_FALSE(visibility->IsOn());
    // Hidden on the canvas the stencil stays on, and so does its bar icon.
    Notice();
    EXPECT_TRUE(stencilIcon->IsOn());
    EXPECT_TRUE(controls->Visible());

    Tap(Icon(*controls, StencilIconRole::Gestures));
    // The gestures icon works the stencil's lock and is drawn on while the stencil is locked.
    EXPECT_EQ(Calls(), "lock, haptic");
    EXPECT_TRUE(Icon(*controls, StencilIconRole::Gestures)->IsOn());
    Tap(Icon(*controls, StencilIconRole::Settings));
    EXPECT_EQ(Calls(), "settings, haptic");

    Tap(Icon(*controls, StencilIconRole::AcceptSettings));
    // Accepting makes no stencil call on the viewer: it closes the controls and leaves the stencil
    // on, unlike the dismiss below.
    EXPECT_EQ(Calls(), "haptic");
    EXPECT_FALSE(controls->Visible());
    EXPECT_TRUE(viewer->on);

    // The stencil is still on, so this tap just reopens the controls. Opening the shapes as well
    // gives the dismiss two palettes to close.
    Tap(stencilIcon);
    Tap(Icon(*controls, StencilIconRole::ShapeSelection));
    Calls();
    Tap(Icon(*controls, StencilIconRole::Dismiss));
    EXPECT_EQ(Calls(), "dismiss, haptic");
    EXPECT_FALSE(controls->Visible());
    EXPECT_FALSE(shapes->Visible());
    // The dismiss was tapped in the controls; the notice makes the bar's icon read the cleared
    // state before it is checked.
    Notice();
    EXPECT_FALSE(stencilIcon->IsOn());
}

}  // namespace
}  // namespace tamborelle::stencil_icons
