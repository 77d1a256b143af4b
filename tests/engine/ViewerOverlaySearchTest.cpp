// The viewer's press and point searches over fake overlays, by view mode: the
// dial's ring first, the chrome unless a tool is busy or it slid out, the
// mode palettes, the popups, and last the canvas views' drawing aids unless a
// temporary tool or the space key holds the press.
#include "engine/ViewerOverlaySearch.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <set>
#include <string>

#include "engine/IgnoringDialMenu.h"
#include "engine/ViewerOverlayLists.h"
#include "gpu/GPUResources.h"
#include "view/ViewOverlay.h"

namespace tamborelle {
namespace {

using Kind = ViewerOverlayKind;

// Indexed by the numeric value of the overlay kind, so the labels must stand in the enumerators'
// order: a kind inserted in the middle without its label here shifts every later name. Too many
// labels fail to compile, but too few leave null pointers at the end, which must not reach the
// std::string made from them.
constexpr std::array<const char*, kViewerOverlayKindCount> kKindNames{
    "speech",  "picker",  "appbar", "preview", "editbar", "materials", "journals",  "previous",
    "next",    "turning", "tab",    "pagesel", "toolsel", "filters",   "transform", "seltool",
    "stencil", "ssel",    "ssnap",  "frisket", "fshape",  "fmask",     "symmetry",  "grid",
};

// Carries a label, so a search result can be compared as text and a failure names the overlay that
// was found instead of printing a pointer.
class NamedOverlay final : public ViewOverlay {
  public:
    NamedOverlay(std::shared_ptr<GPUResources> hub, std::string label)
        : ViewOverlay(std::move(hub)), name(std::move(label)) {}
    // Answers from a plain flag, so a case can pretend a drag is under way without sending any
    // pointer input.
    bool IsInteracting() const override { return interacting; }
    std::string name;
    bool interacting = false;
};

// Gives the same ring to both searches and ignores the position. A null ring, the default, means
// the dial has nothing under the pointer.
class SearchRingMenu final : public test::IgnoringDialMenu {
  public:
    std::shared_ptr<ViewOverlay> RingOverlayForPress(const PointerSample&) const override { return ring; }
    std::shared_ptr<ViewOverlay> RingOverlayAtPoint(const DoublePoint&) const override { return ring; }
    std::shared_ptr<ViewOverlay> ring;
};

constexpr double kViewWidth = 1000.0;

// The rows below fill this by position, and six bools stand side by side, so a reordered or
// inserted field would still compile while changing what the rows mean.
struct SearchCase {
    const char* name;
    ViewMode mode;
    // Empty: every kind exists; else only these.
    std::set<Kind> only;
    bool busy = false;
    bool temporaryToolOrSpace = false;
    bool editingBarSlidOut = false;
    bool previewDragged = false;
    bool compactAppBar = false;
    bool ringShown = false;
    // The label expected from the press search; "none" stands for a null result.
    const char* press;
    // The label expected from the point search, kept apart because the two searches may differ for
    // the same scene: a busy Pages view gives "previous" to a press and "none" to a point.
    const char* point;
};

// The cast of a null pointer is null too, so the second test tells the two apart: "none" for no
// overlay, "?" for an overlay that is not a NamedOverlay.
std::string NameOf(const std::shared_ptr<ViewOverlay>& overlay) {
    const auto* named = dynamic_cast<const NamedOverlay*>(overlay.get());
    return named ? named->name : overlay ? "?" : "none";
}

TEST(ViewerOverlaySearch, PressAndPointSearchesFollowTheirOrderPerViewMode) {
    const auto hub = std::make_shared<GPUResources>();
    // Bars, palettes and a popup together, so the busy case shows which of them each search passes
    // by before it settles.
    const std::set<Kind> palettesAndPopups{Kind::AppBar,          Kind::EditingBar,    Kind::Materials,
                                           Kind::FrisketControls, Kind::ToolSelection, Kind::ColorPicker};
    // The bools of a row read, in order: busy, temporary tool or space, editing bar slid out,
    // preview dragged, compact app bar, ring shown. In the second row the third one is true, so
    // its editing bar is hidden.
    const SearchCase cases[] = {
        {"page editing: the chrome tab is on top",
         ViewMode::PageEditing,
         {},
         false,
         false,
         false,
         false,
         false,
         false,
         "tab",
         "tab"},
        {"the chrome slid out: its tab takes nothing",
         ViewMode::PageEditing,
         {},
         false,
         false,
         true,
         false,
         false,
         false,
         "preview",
         "appbar"},
        {"a busy tool: the chrome is passed by, the preview and transform palette are not",
         ViewMode::PageEditing,
         {},
         true,
         false,
         false,
         false,
         false,
         false,
         "preview",
         "transform"},
        {"a dragged preview waits until after the palettes",
         ViewMode::PageEditing,
         {Kind::StrokePreview, Kind::FrisketControls, Kind::ColorPicker},
         false,
         false,
         false,
         true,
         false,
         false,
         "frisket",
         "frisket"},
        {"a busy tool: presses go past the bars (not the materials), points to the popups",
         ViewMode::PageEditing, palettesAndPopups, true, false, false, false, false, false, "materials",
         "picker"},
        {"a compact app bar leaves the materials out",
         ViewMode::PageEditing,
         {Kind::AppBar, Kind::Materials, Kind::ColorPicker},
         false,
         false,
         false,
         false,
         true,
         false,
         "picker",
         "picker"},
        {"beside a wide app bar the materials are found",
         ViewMode::PageEditing,
         {Kind::Materials, Kind::ColorPicker},
         false,
         false,
         false,
         false,
         false,
         false,
         "materials",
         "materials"},
        {"nothing of the viewer's: the canvas view's overlay",
         ViewMode::PageEditing,
         {Kind::PreviousPage},
         false,
         false,
         false,
         false,
         false,
         false,
         "canvas",
         "canvas"},
        {"the space key or a temporary tool keeps presses off the canvas overlays",
         ViewMode::PageEditing,
         {Kind::PreviousPage},
         false,
         true,
         false,
         false,
         false,
         false,
         "none",
         "canvas"},
        {"the dial's ring comes first",
         ViewMode::PageEditing,
         {},
         false,
         false,
         false,
         false,
         false,
         true,
         "ring",
         "ring"},
        {"journals: the journal commands",
         ViewMode::Journals,
         {},
         false,
         false,
         false,
         false,
         false,
         false,
         "journals",
         "journals"},
        {"journals: the ring first",
         ViewMode::Journals,
         {},
         false,
         false,
         false,
         false,
         false,
         true,
         "ring",
         "ring"},
        {"pages: the turning controls",
         ViewMode::Pages,
         {},
         false,
         false,
         false,
         false,
         false,
         false,
         "turning",
         "turning"},
        {"pages: presses the previous page first, points the next",
         ViewMode::Pages,
         {Kind::PreviousPage, Kind::NextPage, Kind::PageSelection},
         false,
         false,
         false,
         false,
         false,
         false,
         "previous",
         "next"},
        {"pages while busy: points find nothing",
         ViewMode::Pages,
         {Kind::PreviousPage, Kind::NextPage, Kind::PageSelection},
         true,
         false,
         false,
         false,
         false,
         false,
         "previous",
         "none"},
        {"the transition between covers and pages: nothing",
         ViewMode::Transition,
         {},
         false,
         false,
         false,
         false,
         false,
         false,
         "none",
         "none"},
    };
    // Needs no frame and no visibility, since the scene's canvas callbacks return it whatever the
    // position.
    const auto canvasOverlay = std::make_shared<NamedOverlay>(hub, "canvas");
    const auto ring = std::make_shared<NamedOverlay>(hub, "ring");
    PointerSample sample;
    // Inside the common 400 by 100 frame, but below the compact app bar, which is only 40 high.
    sample.Data.Position = {50.0, 50.0};
    for (const SearchCase& c : cases) {
        SCOPED_TRACE(c.name);
        ViewerOverlayLists lists;
        for (std::size_t i = 0; i < kViewerOverlayKindCount; ++i) {
            const auto kind = static_cast<Kind>(i);
            // An empty set lets every kind through; otherwise the kinds not named are missing from
            // the lists, not merely hidden.
            if (!c.only.empty() && !c.only.contains(kind)) {
                continue;
            }
            auto overlay = std::make_shared<NamedOverlay>(hub, kKindNames[i]);
            // All overlays share one frame that holds the sample, so the search order alone
            // decides which is found, not the geometry.
            overlay->SetFrameDips({0.0, 0.0, 400.0, 100.0});
            overlay->SetVisible(true);
            if (kind == Kind::AppBar && c.compactAppBar) {
                // 0.29 of the 1000 wide view is 290. The sample at y 50 misses this bar, while the
                // materials keep the full frame under it, so finding the picker shows that they
                // were skipped.
                overlay->SetFrameDips({0.0, 0.0, 0.29 * kViewWidth, 40.0});
            }
            if (kind == Kind::EditingBar && c.editingBarSlidOut) {
                // The slid-out state is given to the search only through the editing bar's
                // visibility; the scene has no flag for it.
                overlay->SetVisible(false);
            }
            overlay->interacting = kind == Kind::StrokePreview && c.previewDragged;
            // Comes last because the move gives the overlay away; every setting has to be made
            // before it.
            lists.Put(kind, std::move(overlay));
        }
        auto menu = std::make_shared<SearchRingMenu>();
        if (c.ringShown) {
            menu->ring = ring;
        }
        OverlaySearchScene scene;
        scene.mode = c.mode;
        // A plain pointer to this turn's lists, which are declared before the scene and so outlive
        // it.
        scene.overlays = &lists;
        scene.dialMenu = menu;
        scene.busy = c.busy;
        scene.temporaryToolOrSpace = c.temporaryToolOrSpace;
        scene.viewWidth = kViewWidth;
        scene.canvasOverlayForPress = [&](const PointerSample&) { return canvasOverlay; };
        scene.canvasOverlayAtPoint = [&](const DoublePoint&) { return canvasOverlay; };
        // The label is a std::string, so this compares text, not addresses. A failed expectation
        // does not stop the loop, and the trace names the case.
        EXPECT_EQ(NameOf(FindOverlayForPress(scene, sample)), c.press);
        EXPECT_EQ(NameOf(FindOverlayAtPoint(scene, sample)), c.point);
    }
}

// A hidden overlay, or a point off every frame, is never found.
TEST(ViewerOverlaySearch, HiddenOverlaysAndPointsOffTheFramesFindNothing) {
    const auto hub = std::make_shared<GPUResources>();
    ViewerOverlayLists lists;
    auto picker = std::make_shared<NamedOverlay>(hub, "picker");
    picker->SetFrameDips({0.0, 0.0, 100.0, 100.0});
    lists.Put(Kind::ColorPicker, picker);
    // The dial menu and the canvas callbacks stay unset, so a miss has nothing to fall back on and
    // ends as null.
    OverlaySearchScene scene;
    scene.mode = ViewMode::PageEditing;
    scene.overlays = &lists;
    scene.viewWidth = kViewWidth;
    PointerSample inside;
    inside.Data.Position = {50.0, 50.0};
    // The picker is listed and its frame holds the point, but it has not been made visible yet.
    EXPECT_EQ(FindOverlayForPress(scene, inside), nullptr);
    // The lists hold this same overlay, so the change reaches the next search without building the
    // scene again.
    picker->SetVisible(true);
    EXPECT_EQ(FindOverlayForPress(scene, inside), picker);
    EXPECT_EQ(FindOverlayAtPoint(scene, inside), picker);
    PointerSample onEdge;
    // The frame spans 0 to 100 and its right edge is outside: x 100 misses although y 50 is well
    // within.
    onEdge.Data.Position = {100.0, 50.0};
    EXPECT_EQ(FindOverlayForPress(scene, onEdge), nullptr);
    EXPECT_EQ(FindOverlayAtPoint(scene, onEdge), nullptr);
}

}  // namespace
}  // namespace tamborelle
