// The editing bar and its two sub-palettes over a recording viewer: the icons
// in order with their tips, pictures and groups; the icons handed out; the
// tool icons' taps (temporary tools that pulse, tools selected, the bucket's
// and magic eraser's popups and haptics); the sub-palettes opened beside
// their owner icon; the docks by hand preference; full screen, mirror view
// and the tonal filter.
#include "icons/EditingBarOverlay.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gpu/GPUResources.h"
#include "gpu/TextureTestHub.h"
#include "icons/EditingBarIcons.h"
#include "icons/MaterialsIcons.h"
#include "overlays/HideShowChromeOverlay.h"
#include "platform/strings/Utf8.h"
#include "support/ContactScript.h"
#include "support/DockableClick.h"
#include "support/PaletteOnScreen.h"
#include "support/PictureCompare.h"
#include "support/RecordingMaterialsViewer.h"

namespace tamborelle {
namespace {

class RecordingEditingViewer final : public EditingBarViewer {
  public:
    ToolType CurrentToolType() const override { return current; }
    ToolType TemporaryToolType() const override { return temporary; }
    void SelectTool(ToolType type) override {
        calls.push_back("select " + std::to_string(ToIndex(type)));
        temporary = ToolType::None;
        current = type;
    }
    void SetTemporaryTool(ToolType type) override {
        calls.push_back("temporary " + std::to_string(ToIndex(type)));
        temporary = type;
    }
    void EndTemporaryTool() override {
        calls.emplace_back("end temporary");
        temporary = ToolType::None;
    }
    void HideAllSubPalettes() override {
        calls.emplace_back("hide sub-palettes");
        if (const std::shared_ptr<EditingBarOverlay> shown = bar.lock()) {
            shown->HideSubPalettes(nullptr);
        }
    }
    void PlayIconTapHaptic(std::uint32_t id) override { calls.push_back("haptic " + std::to_string(id)); }
    bool LeftHanded() const override { return leftHanded; }
    int BarEdge() const override { return edge >= 0 ? edge : EditingBarViewer::BarEdge(); }
    bool SpeechAvailable() const override { return false; }
    bool IsFullScreen() const override { return fullScreen; }
    void ToggleFullScreen() override {
        calls.emplace_back("full screen");
        fullScreen = !fullScreen;
    }
    bool IsMirrored() const override { return mirrored; }
    void ToggleMirrorView() override {
        calls.emplace_back("mirror");
        mirrored = !mirrored;
    }
    bool IsTonalFilterOn() const override { return tonal; }
    void ToggleTonalFilter() override {
        calls.emplace_back("tonal");
        tonal = !tonal;
    }
    bool IsXRayVisionOn() const override { return xRay; }
    void ToggleXRayVision() override {
        calls.emplace_back("x-ray");
        xRay = !xRay;
    }
    bool HasVisibleLayerAboveCurrent() override { return layerAbove; }
    void ShowPageTurning() override { calls.emplace_back("page turning"); }
    void ShowHamburgerMenu(const DoublePoint&) override { calls.emplace_back("menu"); }
    void ShowBucketOptions(const DoublePoint& at) override {
        calls.emplace_back("bucket options");
        popupAt = at;
    }
    void ShowLayerInfo(const DoublePoint& at) override {
        calls.emplace_back("layer info");
        popupAt = at;
    }
    void ShowLayersEditor() override { calls.emplace_back("layers editor"); }
    void ShowMagicEraserOptions(const DoublePoint& at) override {
        calls.emplace_back("magic eraser options");
        popupAt = at;
    }
    void ShowZoomLevelMenu(const DoublePoint&) override { calls.emplace_back("zoom levels"); }
    void ToggleTransformOverlay() override { calls.emplace_back("transform overlay"); }
    PointerEventConsumerRef PressDropper(const PointerSample& sample) override {
        calls.push_back("dropper pressed at " + std::to_string(static_cast<int>(sample.Data.Position.x)));
        return dropper;
    }

    ToolType current = ToolType::Brush;
    ToolType temporary = ToolType::None;
    bool leftHanded = false;
    int edge = -1;  // the settings' edge; -1 follows the hand
    bool fullScreen = false;
    bool mirrored = false;
    bool tonal = false;
    bool xRay = false;
    bool layerAbove = false;
    DoublePoint popupAt;
    // Weak: the bar holds its viewer.
    std::weak_ptr<EditingBarOverlay> bar;
    PointerEventConsumerRef dropper;
    std::vector<std::string> calls;
};

// The dropper's consumer as a test sees it: each event with its place, kind and pressure.
class RecordingConsumer final : public PointerEventConsumer {
  public:
    bool IsStrokeConsumer() const override { return false; }
    bool OnPressed(const PointerSample& s, PointerEventConsumerRef&) override { return Note("press", s); }
    bool OnReleased(const PointerSample& s, PointerEventConsumerRef&) override { return Note("release", s); }
    bool OnMoved(const PointerSample& s, PointerEventConsumerRef&) override { return Note("move", s); }
    bool OnHoverMoved(const PointerSample& s, PointerEventConsumerRef&) override { return Note("hover", s); }
    bool OnMovedBatch(const PointerSamples&, PointerEventConsumerRef&) override { return true; }
    bool OnCanceled(const PointerSample& s, PointerEventConsumerRef&) override { return Note("cancel", s); }
    bool OnCaptureLost(const PointerSample& s, PointerEventConsumerRef&) override { return Note("lost", s); }
    bool OnExited(const PointerSample& s, PointerEventConsumerRef&) override { return Note("exit", s); }
    bool Note(const char* what, const PointerSample& s) {
        events.push_back(std::string(what) + " " + std::to_string(static_cast<int>(s.Data.Position.x)) +
                         " kind " + std::to_string(static_cast<int>(s.Data.EventKind)) + " pressure " +
                         std::to_string(static_cast<int>(s.Data.Pressure * 10.0f)));
        return true;
    }
    std::vector<std::string> events;
};

class EditingBarTest : public ::testing::Test {
  protected:
    void SetUp() override {
        hub->Display().SetLogicalDpi(96.0f);
        hub->Display().SetWindowBounds({0.0, 0.0, 1200.0, 900.0});
    }
    void MakeAll(EditingBarExtraIcons extras = {}) {
        bar = EditingBarOverlay::Make(nullptr, hub, viewer, std::move(extras));
        viewer->bar = bar;
        tools = CanvasViewToolSelectionOverlay::Make(nullptr, hub, viewer, bar);
        filters = CanvasViewFiltersOverlay::Make(nullptr, hub, viewer, bar);
        for (const std::shared_ptr<DockableIconPaletteOverlay>& p :
             {std::static_pointer_cast<DockableIconPaletteOverlay>(bar),
              std::static_pointer_cast<DockableIconPaletteOverlay>(tools),
              std::static_pointer_cast<DockableIconPaletteOverlay>(filters)}) {
            p->CreateDeviceResources();
            p->HandleDpiChanged();
        }
        bar->SetVisible(true);
    }
    template <typename Icon>
    Icon& Find(const DockableIconPaletteOverlay& palette) {
        for (const auto& element : palette.Elements()) {
            if (auto* icon = dynamic_cast<Icon*>(element.get())) {
                return *icon;
            }
        }
        ADD_FAILURE() << "no such icon";
        throw std::runtime_error("no such icon");
    }
    static void Click(DockableUIElement& element) { test::ClickElement(element); }

    std::shared_ptr<GPUResources> hub = std::make_shared<GPUResources>();
    std::shared_ptr<RecordingEditingViewer> viewer = std::make_shared<RecordingEditingViewer>();
    std::shared_ptr<EditingBarOverlay> bar;
    std::shared_ptr<CanvasViewToolSelectionOverlay> tools;
    std::shared_ptr<CanvasViewFiltersOverlay> filters;
};

// Every icon in build order, its tip, picture and group; the speech icon is
// hidden and leaves no gap: the icon below it follows at one cell's pitch.
TEST_F(EditingBarTest, TheBarHoldsItsIconsInOrderAndClosesUpOverTheHiddenSpeechIcon) {
    MakeAll();
    struct Row {
        const char* tip;
        const char* picture;
        bool visible;
        IconPaletteGroup group;
    };
    using G = IconPaletteGroup;
    const std::vector<Row> rows = {
        {"Settings and more", "Hamburger", true, G::Leading},
        {"Full screen", "FullScreenOff", true, G::Leading},
        {"Back to page turning", "OpenJournal", true, G::Leading},
        {"Speech commands", "Microphone", false, G::Leading},
        {"Transform", "TransformTool", true, G::Middle},
        {"Canvas navigation", "CanvasMenu", true, G::Middle},
        {"View filters", "Visibility", true, G::Middle},
        {"Paint bucket", "PaintBucket", true, G::Middle},
        {"Magic eraser", "MagicEraser", true, G::Middle},
        {"Layer blend mode, opacity, clear and fill", "LayersInfo", true, G::Middle},
        {"Layers", "Layers", true, G::Middle},
    };
    ASSERT_EQ(bar->Elements().size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].tip);
        auto& icon = dynamic_cast<DockableIcon&>(*bar->Elements()[i]);
        EXPECT_EQ(platform::Utf16ToUtf8(icon.ToolTipText()), rows[i].tip);
        EXPECT_EQ(icon.ImageFileFor(96.0),
                  std::string("imageassets/ZD_Icons/ZD_") + rows[i].picture + ".png");
        EXPECT_EQ(icon.Visible(), rows[i].visible);
        EXPECT_EQ(icon.PlacementGroup(), rows[i].group);
    }
    const double pitch = bar->Sizes().cellDips + bar->Sizes().gapDips;
    EXPECT_NEAR(bar->Elements()[2]->DipFrame().top - bar->Elements()[1]->DipFrame().top, pitch, 0.5);
    EXPECT_TRUE(bar->Elements()[3]->DipFrame().IsEmpty());
    // Group B starts below group A, not in the speech icon's place right under it.
    EXPECT_GT(bar->Elements()[4]->DipFrame().top, bar->Elements()[2]->DipFrame().bottom);
    const DoubleRect frame = bar->GetFrameDips();
    EXPECT_DOUBLE_EQ(frame.left, 0.0);
    EXPECT_NEAR(frame.Width(), bar->Sizes().cellDips + 2.0 * bar->Sizes().gapDips, 1e-9);
}

// The nine icons handed out: the three the bar has, the fourth always empty,
// and the modes' only when a maker put them in; a mode icon goes in its place
// and the bar grows by it.
TEST_F(EditingBarTest, TheBarHandsOutItsIconsAndTakesModeIconsInTheirPlaces) {
    MakeAll();
    EXPECT_NE(dynamic_cast<DockableTransformToolIcon*>(bar->Remembered(EditingBarIcon::Transform).get()),
              nullptr);
    EXPECT_NE(dynamic_cast<DockableCanvasInteractionOptionsIcon*>(
                  bar->Remembered(EditingBarIcon::CanvasInteractionOptions).get()),
              nullptr);
    EXPECT_NE(dynamic_cast<DockableViewFiltersIcon*>(bar->Remembered(EditingBarIcon::ViewFilters).get()),
              nullptr);
    for (const EditingBarIcon empty :
         {EditingBarIcon::Reserved, EditingBarIcon::Selection, EditingBarIcon::Stencil, EditingBarIcon::Mask,
          EditingBarIcon::Symmetry, EditingBarIcon::UserGrid}) {
        EXPECT_EQ(bar->Remembered(empty), nullptr) << static_cast<int>(empty);
    }
    const std::size_t plain = bar->Elements().size();

    std::shared_ptr<DockableUIElement> mask;
    EditingBarExtraIcons extras;
    extras.Set(EditingBarPlace::Mask, [&](std::weak_ptr<ViewOverlay> owner, std::shared_ptr<GPUResources> h) {
        mask = CreateEditingIcon<DockableMirrorViewIcon>(std::move(owner), std::move(h), viewer);
        return mask;
    });
    MakeAll(std::move(extras));
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(bar->Remembered(EditingBarIcon::Mask), mask);
    EXPECT_EQ(bar->Remembered(EditingBarIcon::Reserved), nullptr);
    ASSERT_EQ(bar->Elements().size(), plain + 1);
    EXPECT_EQ(bar->Elements()[plain - 2], mask) << "after the magic eraser, before the layer information";
    EXPECT_FALSE(mask->DipFrame().IsEmpty());
}

TEST(ToolIconPulse, TheTemporaryToolsPictureRunsFromThreeQuartersToFullAndBackEachSecond) {
    const std::vector<std::pair<double, double>> table = {
        {12.0, 0.75}, {12.1, 0.8}, {12.25, 0.875}, {12.5, 1.0}, {12.75, 0.875}, {12.9, 0.8}, {13.0, 0.75}};
    for (const auto& [t, scale] : table) {
        EXPECT_NEAR(ToolIconPulseScale(t), scale, 1e-9) << t;
    }
}

// The hand: a tap makes it the temporary tool and it pulses; the zoom's tap
// takes over and the hand stops pulsing on the tool notice; a second tap on
// the zoom ends it.
TEST_F(EditingBarTest, TappingANavigationToolMakesItTemporaryAndTappingAgainEndsIt) {
    MakeAll();
    auto& hand = Find<DockableHandToolIcon>(*tools);
    auto& zoom = Find<DockableZoomToolIcon>(*tools);
    hand.OnTap(3, {}, true);
    EXPECT_EQ(viewer->temporary, ToolType::Pan);
    EXPECT_TRUE(hand.IsTemporary());
    EXPECT_TRUE(hand.IsAnimating());
    EXPECT_TRUE(hand.IsOn());
    EXPECT_NEAR(hand.GetImageScale(12.25), 0.875, 1e-9);
    EXPECT_EQ(viewer->calls, (std::vector<std::string>{"temporary 9", "haptic 3"}));

    zoom.OnTap(3, {}, true);
    tools->RefreshToolIcons();
    EXPECT_EQ(viewer->temporary, ToolType::Zoom);
    EXPECT_TRUE(zoom.IsAnimating());
    EXPECT_FALSE(hand.IsTemporary());
    EXPECT_FALSE(hand.IsAnimating());
    EXPECT_DOUBLE_EQ(hand.GetImageScale(12.25), 1.0);

    viewer->calls.clear();
    zoom.OnTap(3, {}, true);
    EXPECT_EQ(viewer->calls, (std::vector<std::string>{"end temporary"}));
    EXPECT_FALSE(zoom.IsTemporary());
    EXPECT_FALSE(zoom.IsAnimating());
    EXPECT_EQ(viewer->current, ToolType::Brush) << "the current tool is left alone";
}

// The bucket: a tap while another tool is current selects it without its
// popup; the next tap shows the popup at the bar's right edge, level with the
// icon. A hold on the bucket plays no haptic; on the magic eraser it plays one.
TEST_F(EditingBarTest, TheBucketIsSelectedByOneTapAndShowsItsOptionsOnTheNext) {
    MakeAll();
    auto& bucket = Find<DockableBucketToolIcon>(*bar);
    bucket.OnTap(5, {}, true);
    EXPECT_EQ(viewer->calls, (std::vector<std::string>{"hide sub-palettes", "select 14", "haptic 5"}));
    EXPECT_TRUE(bucket.IsCurrent());
    EXPECT_TRUE(bucket.IsOn());

    viewer->calls.clear();
    bucket.OnTap(5, {}, true);
    EXPECT_EQ(viewer->calls, (std::vector<std::string>{"hide sub-palettes", "bucket options", "haptic 5"}));
    EXPECT_DOUBLE_EQ(viewer->popupAt.x, bar->GetFrameDips().right);
    EXPECT_DOUBLE_EQ(viewer->popupAt.y, bucket.GetCenter().y);

    // The layer information opens at the same place beside its own icon.
    auto& info = Find<DockableLayerInfoIcon>(*bar);
    viewer->calls.clear();
    info.OnTap(5, {}, true);
    EXPECT_EQ(viewer->calls, (std::vector<std::string>{"hide sub-palettes", "haptic 5", "layer info"}));
    EXPECT_DOUBLE_EQ(viewer->popupAt.x, bar->GetFrameDips().right);
    EXPECT_DOUBLE_EQ(viewer->popupAt.y, info.GetCenter().y);

    viewer->calls.clear();
    bucket.OnContextAction(5, {});
    EXPECT_EQ(viewer->calls, (std::vector<std::string>{"hide sub-palettes", "bucket options"}));
    auto& magic = Find<DockableMagicEraserToolIcon>(*bar);
    viewer->calls.clear();
    magic.OnContextAction(5, {});
    EXPECT_EQ(viewer->calls, (std::vector<std::string>{"hide sub-palettes", "select 16", "haptic 5"}));
    bar->CurrentToolDidChange();
    EXPECT_FALSE(bucket.IsOn());
    EXPECT_TRUE(magic.IsOn());
}

// The transform tool: a tap selects it and toggles the transform overlay; a
// tap on it as the current tool selects it again and toggles once more.
TEST_F(EditingBarTest, ATapOnTheCurrentTransformToolSelectsItAgain) {
    MakeAll();
    auto& transform = Find<DockableTransformToolIcon>(*bar);
    transform.OnTap(2, {}, true);
    transform.OnTap(2, {}, true);
    EXPECT_EQ(viewer->calls, (std::vector<std::string>{"select 12", "transform overlay", "haptic 2",
                                                       "select 12", "transform overlay", "haptic 2"}));
    EXPECT_TRUE(transform.IsOn());
}

// The canvas-navigation icon opens the tool-selection palette beside the bar,
// centred on itself; the view-filters icon closes it and opens its own; a
// second tap closes that. A left-handed bar docks on the right and its
// sub-palettes open to its left.
TEST_F(EditingBarTest, TheSubPalettesOpenBesideTheirOwnerIconOneAtATime) {
    for (const bool left : {false, true}) {
        SCOPED_TRACE(left ? "left-handed" : "right-handed");
        viewer->leftHanded = left;
        MakeAll();
        EXPECT_EQ(bar->DockPosition(), left ? 3 : 2);
        const DoubleRect barFrame = bar->GetFrameDips();
        EXPECT_NEAR(left ? barFrame.right : barFrame.left, left ? 1200.0 : 0.0, 1e-9);
        auto& options = Find<DockableCanvasInteractionOptionsIcon>(*bar);
        auto& views = Find<DockableViewFiltersIcon>(*bar);
        EXPECT_FALSE(tools->Visible());
        Click(options);
        ASSERT_TRUE(tools->Visible());
        const DoubleRect t = tools->GetFrameDips();
        EXPECT_NEAR(left ? t.right : t.left, left ? barFrame.left : barFrame.right, 1e-6);
        EXPECT_NEAR((t.top + t.bottom) / 2.0, options.GetCenter().y, 1e-6);
        EXPECT_FALSE(tools->Elements()[0]->DipFrame().IsEmpty());

        Click(views);
        EXPECT_FALSE(tools->Visible());
        ASSERT_TRUE(filters->Visible());
        EXPECT_NEAR((filters->GetFrameDips().top + filters->GetFrameDips().bottom) / 2.0, views.GetCenter().y,
                    1e-6);
        Click(views);
        EXPECT_FALSE(filters->Visible());
        // A hold opens it as well, and a slide of the bar closes it.
        views.OnContextAction(1, {});
        EXPECT_TRUE(filters->Visible());
        bar->SetRevealFraction(0.5f);
        EXPECT_FALSE(filters->Visible());
        bar->SetRevealFraction(1.0f);
    }
}

// A hand preference that changes is followed when the next page is set.
TEST_F(EditingBarTest, TheBarMovesToTheOtherEdgeWhenTheHandPreferenceChanges) {
    MakeAll();
    EXPECT_NEAR(bar->GetFrameDips().left, 0.0, 1e-9);
    viewer->leftHanded = true;
    bar->CurrentPageDidChange();
    EXPECT_EQ(bar->DockPosition(), 3);
    EXPECT_NEAR(bar->GetFrameDips().right, 1200.0, 1e-9);
}

// The bar at each edge the settings dock it at: a row along the top, or
// along the bottom ending left of the chrome tab, a column at the left or
// right. Group A starts at the row's left end (the column's top), group B is
// centred in the rest; a click at an icon's middle reaches it through the
// bar, a point just off the bar's inner edge is not the bar's; the
// sub-palettes open on the side away from the edge, centred on their owner;
// a popup is placed from the bar's inner edge under the icon (a column's
// right edge level with it).
TEST_F(EditingBarTest, AtEachEdgeTheBarLaysOutItsIconsAndOpensItsPalettesAwayFromTheEdge) {
    MakeAll();
    const double cell = bar->Sizes().cellDips;
    const double gap = bar->Sizes().gapDips;
    const double thick = cell + 2.0 * gap;
    const double pitch = cell + gap;
    const double tab = ChromeTabSideDips(96.0);
    struct Edge {
        const char* name;
        int code;
        DoubleRect frame;
        bool row;
    };
    const std::vector<Edge> edges = {
        {"top", 0, {0.0, 0.0, 1200.0, thick}, true},
        {"bottom", 1, {0.0, 900.0 - thick, 1200.0 - tab, 900.0}, true},
        {"left", 2, {0.0, 0.0, thick, 900.0}, false},
        {"right", 3, {1200.0 - thick, 0.0, 1200.0, 900.0}, false},
    };
    // Shown: the menu, full-screen and page-turning icons (A), then seven in B.
    const std::vector<std::size_t> leading = {0, 1, 2};
    const std::vector<std::size_t> middle = {4, 5, 6, 7, 8, 9, 10};
    for (const Edge& e : edges) {
        SCOPED_TRACE(e.name);
        viewer->edge = e.code;
        bar->HandPreferenceDidChange();
        EXPECT_EQ(bar->DockPosition(), e.code);
        const DoubleRect f = bar->GetFrameDips();
        EXPECT_NEAR(f.left, e.frame.left, 1e-6);
        EXPECT_NEAR(f.top, e.frame.top, 1e-6);
        EXPECT_NEAR(f.right, e.frame.right, 1e-6);
        EXPECT_NEAR(f.bottom, e.frame.bottom, 1e-6);
        const double alongStart = e.row ? f.left : f.top;
        const double length = e.row ? f.Width() : f.Height();
        const double across = (e.row ? f.top : f.left) + gap;
        const double middleStart = alongStart + gap + (length - (pitch * middle.size() + gap)) / 2.0;
        const auto expectAt = [&](std::size_t index, double along) {
            const DoubleRect& r = bar->Elements()[index]->DipFrame();
            EXPECT_NEAR(e.row ? r.left : r.top, along, 1e-6) << "icon " << index;
            EXPECT_NEAR(e.row ? r.top : r.left, across, 1e-6) << "icon " << index;
            EXPECT_NEAR(r.Width(), cell, 1e-6) << "icon " << index;
        };
        for (std::size_t i = 0; i < leading.size(); ++i) {
            expectAt(leading[i], alongStart + gap + pitch * static_cast<double>(i));
        }
        for (std::size_t j = 0; j < middle.size(); ++j) {
            expectAt(middle[j], middleStart + pitch * static_cast<double>(j));
        }
        // Through the bar: the layers icon's middle reaches it; just inside the canvas is not the bar.
        auto& layers = Find<DockableLayerPaletteIcon>(*bar);
        viewer->calls.clear();
        test::ClickThroughPalette(*bar, layers.GetCenter());
        EXPECT_EQ(viewer->calls, (std::vector<std::string>{"haptic 9", "layers editor"}));
        const DoublePoint c = layers.GetCenter();
        const DoublePoint off = e.code == 0   ? DoublePoint{c.x, f.bottom + 1.0}
                                : e.code == 1 ? DoublePoint{c.x, f.top - 1.0}
                                : e.code == 2 ? DoublePoint{f.right + 1.0, c.y}
                                              : DoublePoint{f.left - 1.0, c.y};
        EXPECT_FALSE(bar->HitTest(off));
        // The tool-selection palette opens away from the edge, centred on its owner.
        auto& options = Find<DockableCanvasInteractionOptionsIcon>(*bar);
        test::ClickThroughPalette(*bar, options.GetCenter());
        ASSERT_TRUE(tools->Visible());
        const DoubleRect t = tools->GetFrameDips();
        const double touching = e.code == 0   ? t.top - f.bottom
                                : e.code == 1 ? f.top - t.bottom
                                : e.code == 2 ? t.left - f.right
                                              : f.left - t.right;
        EXPECT_NEAR(touching, 0.0, 1e-6);
        EXPECT_NEAR(e.row ? (t.left + t.right) / 2.0 : (t.top + t.bottom) / 2.0,
                    e.row ? options.GetCenter().x : options.GetCenter().y, 1e-6);
        EXPECT_NEAR(e.row ? t.Height() : t.Width(), thick, 1e-6) << "laid out along the bar";
        // The layer information popup's point.
        auto& info = Find<DockableLayerInfoIcon>(*bar);
        test::ClickThroughPalette(*bar, info.GetCenter());
        EXPECT_FALSE(tools->Visible());
        const DoublePoint want = e.code == 0   ? DoublePoint{info.GetCenter().x, f.bottom}
                                 : e.code == 1 ? DoublePoint{info.GetCenter().x, f.top}
                                               : DoublePoint{f.right, info.GetCenter().y};
        EXPECT_NEAR(viewer->popupAt.x, want.x, 1e-6);
        EXPECT_NEAR(viewer->popupAt.y, want.y, 1e-6);
    }
}

// The layer information icon is drawn on from its press until its tap has
// been handled.
TEST_F(EditingBarTest, TheLayerInformationIconIsOnWhilePressed) {
    MakeAll();
    auto& info = Find<DockableLayerInfoIcon>(*bar);
    EXPECT_FALSE(info.IsOn());
    const DoublePoint at = info.GetCenter();
    PointerEventConsumerRef consumer;
    ASSERT_TRUE(info.OnPointerPressed(
        test::ContactSample(9, PointerDeviceKind::Mouse, at, true, PointerEventKind::Pressed, 1000),
        consumer));
    EXPECT_TRUE(info.IsOn());
    EXPECT_TRUE(viewer->calls.empty()) << "the popup waits for the tap";
    PointerEventConsumerRef next = consumer;
    consumer->OnReleased(
        test::ContactSample(9, PointerDeviceKind::Mouse, at, false, PointerEventKind::Released, 2000), next);
    EXPECT_FALSE(info.IsOn());
    EXPECT_EQ(viewer->calls, (std::vector<std::string>{"hide sub-palettes", "haptic 9", "layer info"}));
}

// Full screen: windowed shows FullScreenOn (variety 1), full screen
// FullScreenOff (0), read again after the tap and when the window's size
// changes (the window may change by itself).
TEST_F(EditingBarTest, TheFullScreenIconShowsTheOtherStateOfTheWindow) {
    MakeAll();
    auto& full = Find<DockableFullScreenToggleIcon>(*bar);
    EXPECT_EQ(full.Variety(), 1);
    Click(full);
    EXPECT_EQ(viewer->calls, (std::vector<std::string>{"full screen", "haptic 9"}));
    EXPECT_EQ(full.Variety(), 0);
    viewer->fullScreen = false;
    bar->WindowBoundsDidChange();
    EXPECT_EQ(full.Variety(), 1);
}

// Mirror view and the tonal filter: each tap toggles its flag and its icon is
// on with it; the view-filters icon is on while either is.
TEST_F(EditingBarTest, TheViewFilterIconsToggleTheirFlagsAndTheOwnerIconFollows) {
    MakeAll();
    auto& views = Find<DockableViewFiltersIcon>(*bar);
    auto& mirror = Find<DockableMirrorViewIcon>(*filters);
    auto& tonal = Find<DockableUseTonalFilterIcon>(*filters);
    ASSERT_FALSE(views.IsOn());
    mirror.OnTap(1, {}, true);
    bar->IconStatesDidChange();
    EXPECT_TRUE(viewer->mirrored);
    EXPECT_TRUE(mirror.IsOn());
    EXPECT_TRUE(views.IsOn());
    tonal.OnTap(1, {}, true);
    mirror.OnTap(1, {}, true);
    bar->IconStatesDidChange();
    EXPECT_FALSE(mirror.IsOn());
    EXPECT_TRUE(tonal.IsOn());
    EXPECT_TRUE(views.IsOn()) << "the tonal filter is still on";
    tonal.OnTap(1, {}, true);
    bar->IconStatesDidChange();
    EXPECT_FALSE(views.IsOn());
}

// The view-filters palette holds mirror, x-ray and tonal filter. With no
// visible layer above the current one the x-ray icon is drawn disabled, yet a
// tap turns the flag on (the view-filters icon stays off: there is nothing to
// see through); a visible layer above enables it and lights the owner icon,
// read again on the layers notice.
TEST_F(EditingBarTest, TheXRayIconTogglesEvenWhenDisabledAndNeedsAVisibleLayerAbove) {
    MakeAll();
    ASSERT_EQ(filters->Elements().size(), 3u);
    auto& xRay = dynamic_cast<DockableXRayVisionIcon&>(*filters->Elements()[1]);
    EXPECT_NE(dynamic_cast<DockableMirrorViewIcon*>(filters->Elements()[0].get()), nullptr);
    EXPECT_NE(dynamic_cast<DockableUseTonalFilterIcon*>(filters->Elements()[2].get()), nullptr);
    EXPECT_EQ(xRay.ImageFileFor(96.0), "imageassets/ZD_Icons/ZD_xRayView.png");
    EXPECT_EQ(platform::Utf16ToUtf8(xRay.ToolTipText()), "X-ray: see through the layers above");
    auto& views = Find<DockableViewFiltersIcon>(*bar);
    EXPECT_TRUE(xRay.IsDisabled());
    EXPECT_FALSE(xRay.IsOn());

    xRay.OnTap(4, {}, true);
    bar->IconStatesDidChange();
    EXPECT_EQ(viewer->calls, (std::vector<std::string>{"haptic 4", "x-ray"}));
    EXPECT_TRUE(viewer->xRay);
    EXPECT_TRUE(xRay.IsOn());
    EXPECT_TRUE(xRay.IsDisabled());
    EXPECT_FALSE(views.IsOn()) << "no visible layer above the current one";

    viewer->layerAbove = true;
    filters->LayersDidChange();
    bar->IconStatesDidChange();
    EXPECT_FALSE(xRay.IsDisabled());
    EXPECT_TRUE(views.IsOn());
    xRay.OnTap(4, {}, true);
    bar->IconStatesDidChange();
    EXPECT_FALSE(viewer->xRay);
    EXPECT_FALSE(xRay.IsOn());
    EXPECT_FALSE(views.IsOn());
}

// The layers icon, last in the bar, opens the layers editor after its haptic.
TEST_F(EditingBarTest, TheLayersIconOpensTheLayersEditor) {
    MakeAll();
    auto& layers = Find<DockableLayerPaletteIcon>(*bar);
    EXPECT_EQ(bar->Elements().back().get(), &layers);
    layers.OnTap(2, {}, true);
    EXPECT_EQ(viewer->calls, (std::vector<std::string>{"haptic 2", "layers editor"}));
}

// The dropper lives in the materials palette at the right edge. A drag of it
// within the palette samples nothing; once it leaves the palette the
// dropper's consumer gets copies of the press sample (its pressure kept) at
// each new place, and the release ends it at the last one. The icon's own
// tap does not fire, and the next press is its own again.
TEST_F(EditingBarTest, DraggingTheDropperOutOfItsPalettePicksColoursAlongTheWay) {
    MakeAll();
    auto recording = std::make_shared<RecordingConsumer>();
    viewer->dropper = recording;
    const auto materials = MaterialsOverlay::Make(
        nullptr, hub, std::make_shared<test::RecordingMaterialsViewer>(), {},
        [this](std::weak_ptr<ViewOverlay> owner, std::shared_ptr<GPUResources> h) {
            return std::shared_ptr<DockableUIElement>(
                CreateEditingIcon<DockableDropperToolIcon>(std::move(owner), std::move(h), viewer));
        });
    materials->HandleDpiChanged();
    materials->SetVisible(true);
    EXPECT_GT(materials->GetFrameDips().left, 1000.0) << "at the right edge";
    auto& dropper = Find<DockableDropperToolIcon>(*materials);
    const DoublePoint c = dropper.GetCenter();
    PointerSample press =
        test::ContactSample(7, PointerDeviceKind::Mouse, c, true, PointerEventKind::Pressed, 1000);
    press.Data.Pressure = 0.3f;
    PointerEventConsumerRef consumer;
    ASSERT_TRUE(dropper.OnPointerPressed(press, consumer));
    ASSERT_NE(consumer, nullptr);
    const auto move = [&](double x, std::uint64_t t) {
        PointerEventConsumerRef next = consumer;
        consumer->OnMoved(test::ContactSample(7, PointerDeviceKind::Mouse, {x, c.y}, true,
                                              PointerEventKind::ContactMove, t),
                          next);
    };
    move(c.x + 2.0, 1100);
    EXPECT_TRUE(viewer->calls.empty()) << "still on the palette";
    move(200.0, 1200);
    move(300.0, 1300);
    PointerEventConsumerRef next = consumer;
    consumer->OnReleased(test::ContactSample(7, PointerDeviceKind::Mouse, {310.0, c.y}, false,
                                             PointerEventKind::Released, 1400),
                         next);
    EXPECT_EQ(viewer->calls, (std::vector<std::string>{"dropper pressed at 200"}));
    EXPECT_EQ(recording->events,
              (std::vector<std::string>{"move 300 kind 2 pressure 3", "release 310 kind 4 pressure 3"}));
    EXPECT_EQ(viewer->temporary, ToolType::None) << "no tap";
    EXPECT_FALSE(dropper.IsPressed());

    // Without a dropper consumer the drag does nothing; a plain click still taps.
    viewer->dropper = nullptr;
    Click(dropper);
    EXPECT_EQ(viewer->temporary, ToolType::Dropper);
}

// The menu and the way back to page turning act once per tap.
TEST_F(EditingBarTest, TheMenuAndPageTurningIconsCallTheViewer) {
    MakeAll();
    Click(Find<DockableHamburgerMenuIcon>(*bar));
    Click(Find<DockableGoToPageTurningIcon>(*bar));
    EXPECT_EQ(viewer->calls, (std::vector<std::string>{"menu", "haptic 9", "haptic 9", "page turning"}));
}

class EditingBarDrawTest : public test::TextureHubTest {};

// The bar drawn on the GPU, with the bucket current and the tool-selection
// palette open beside it, is each palette's CPU picture at its place.
TEST_F(EditingBarDrawTest, TheBarAndItsSubPaletteOnScreenAreTheirPictures) {
    constexpr int kWidth = 500;
    constexpr int kHeight = 700;
    GPUResources& hub = Hub();
    hub.Display().SetLogicalDpi(96.0f);
    hub.Display().SetWindowBounds({0.0, 0.0, kWidth, kHeight});
    hub.Display().SetRenderTargetSize({static_cast<float>(kWidth), static_cast<float>(kHeight)});
    const auto viewer = std::make_shared<RecordingEditingViewer>();
    viewer->current = ToolType::Bucket;
    const auto bar = EditingBarOverlay::Make(nullptr, HubReference(), viewer);
    const auto tools = CanvasViewToolSelectionOverlay::Make(nullptr, HubReference(), viewer, bar);
    viewer->bar = bar;
    for (const std::shared_ptr<DockableIconPaletteOverlay>& p :
         {std::static_pointer_cast<DockableIconPaletteOverlay>(bar),
          std::static_pointer_cast<DockableIconPaletteOverlay>(tools)}) {
        p->CreateDeviceResources();
        p->HandleDpiChanged();
    }
    bar->SetVisible(true);
    dynamic_cast<DockableIcon&>(*bar->Remembered(EditingBarIcon::CanvasInteractionOptions))
        .OnTap(1, {}, true);
    ASSERT_TRUE(tools->Visible());
    const auto target = Target(kWidth, kHeight);
    Bind(*target);
    std::vector<IconPaletteState> states;
    for (const std::shared_ptr<DockableIconPaletteOverlay>& p :
         {std::static_pointer_cast<DockableIconPaletteOverlay>(bar),
          std::static_pointer_cast<DockableIconPaletteOverlay>(tools)}) {
        p->UpdateRenderState();
        p->Render(Context());
        states.push_back(p->PendingState());
    }
    std::vector<platform::Canvas2DPixelBuffer> pictures;
    for (const IconPaletteState& state : states) {
        pictures.push_back(PaintIconPalette(state));
    }
    // The pictures over one another in drawing order (premultiplied "over").
    const auto composite = [&](int x, int y) {
        std::array<double, 4> over{0.0, 0.0, 0.0, 0.0};
        for (std::size_t i = 0; i < states.size(); ++i) {
            const std::array<int, 4> p =
                test::PicturePixel(pictures[i], x - states[i].textureLeft, y - states[i].textureTop);
            const double keep = 1.0 - p[3] / 255.0;
            for (std::size_t c = 0; c < 4; ++c) {
                over[c] = p[c] + over[c] * keep;
            }
        }
        std::array<int, 4> want{};
        for (std::size_t c = 0; c < 4; ++c) {
            want[c] = static_cast<int>(std::lround(over[c]));
        }
        return want;
    };
    int covered = 0;
    const int mismatches = test::CountPixelMismatchesWithin(Read(*target), kWidth, kHeight, composite,
                                                            test::BackdropEdgeTolerance(states, 3), covered);
    EXPECT_EQ(mismatches, 0);
    EXPECT_GT(covered, 10000) << "the bar and the palette show";
}

}  // namespace
}  // namespace tamborelle
