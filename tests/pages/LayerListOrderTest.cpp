// The layers editor's list as it drives the page's layer order and its
// current layer: rows dropped at another place (the ids the page gets,
// bottom first; one undo step; the list equal to the stack, also when the
// page refuses), drops the list does not take, and the four commands that go
// to another visible layer.
#include <gtest/gtest.h>

#include <array>

#include "LayersEditorFixture.h"

namespace tamborelle::pages::test {
namespace {

using Ids = std::vector<std::uint64_t>;

// Each test opens an editor, acts on the list by position and compares the list, its selection and
// the page afterwards. Positions count from the top, while the order the page is asked for runs
// from the bottom. A drop goes from the list control through the editor to the page; the list then
// shows whatever order the page has, and the selection follows the current layer by id. The
// commands that move between layers must leave the list's selected position and the page's current
// layer in agreement.
TEST(LayerListOrderTest, DroppedRowsReorderThePage) {
    struct Case {
        const char* name;
        int selected;  // list position made current first
        int from;
        int to;
        Ids askedBottomFirst;  // what the page is given
        Ids listed;            // top first, afterwards
        std::uint64_t selectedId;
    };
    // Layers bottom first 1, 2, 3: the list shows 3, 2, 1.
    const Case cases[] = {
        {"the bottom row dragged to the top", 0, 2, 0, {2, 3, 1}, {1, 3, 2}, 3},
        {"the top row dragged to the bottom", 0, 0, 2, {3, 1, 2}, {2, 1, 3}, 3},
        {"the selected middle row dragged one up", 1, 1, 0, {1, 3, 2}, {2, 3, 1}, 2},
        {"a row dragged past the selected one", 1, 0, 2, {3, 1, 2}, {2, 1, 3}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Editor e(Layers({1, 2, 3}));
        e.Select(c.selected);
        // Both counts are taken after the selection, so that only the drop is measured.
        const std::size_t stepsBefore = e.page->undo_.size();
        const int editsBefore = e.engine.pageEdits_;
        // In the first case the bottom row goes from position 2 to 0: the list 3, 2, 1 becomes 1,
        // 3, 2, and read from the bottom the page is asked for 2, 3, 1.
        e.popup.LayersListView()->userDrop(c.from, c.to);
        ASSERT_EQ(e.page->reorders_.size(), 1u);
        EXPECT_EQ(e.page->reorders_[0], c.askedBottomFirst);
        EXPECT_EQ(e.Listed(), c.listed);
        EXPECT_EQ(e.Listed(), e.page->IdsTopFirst()) << "the list differs from the stack";
        ASSERT_EQ(e.page->undo_.size(), stepsBefore + 1);
        EXPECT_EQ(e.page->undo_.back().kind, "reorder");
        // Compared by id, because the position may change: with row 1 selected and row 0 dropped
        // at 2, layer 2 stays current but moves to position 0.
        EXPECT_EQ(e.Entry(e.popup.SelectedIndex())->LayerID(), c.selectedId)
            << "the current layer stays selected where it went";
        EXPECT_EQ(e.popup.SelectedIndex(), static_cast<int>(e.page->CurrentLayerListIndex()));
        // One drop counts as one page edit, however many rows shift because of it.
        EXPECT_EQ(e.engine.pageEdits_, editsBefore + 1);
        EXPECT_GT(e.engine.overlayNotices_, 0);
    }
}

TEST(LayerListOrderTest, DropsTheListDoesNotTakeChangeNothing) {
    struct Case {
        const char* name;
        int from;
        int to;
    };
    // With three rows the last position is 2, so 3 is just below the list. The value -1 stands for
    // no row at either end of the drag.
    const Case cases[] = {
        {"on its own place", 1, 1},
        {"outside the rows", 2, -1},
        {"below the last row", 0, 3},
        {"from no row", -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Editor e(Layers({1, 2, 3}));
        int dropped = 0;
        // The list control itself turns these drops down: its signal is not sent, so the page is
        // not even asked.
        QObject::connect(e.popup.LayersListView(), &markup::ListState::itemDropped, [&] { ++dropped; });
        e.popup.LayersListView()->userDrop(c.from, c.to);
        EXPECT_EQ(dropped, 0);
        EXPECT_TRUE(e.page->reorders_.empty());
        EXPECT_EQ(e.Listed(), (Ids{3, 2, 1}));
        EXPECT_TRUE(e.page->undo_.empty());
        EXPECT_EQ(e.engine.pageEdits_, 0);
    }
}

TEST(LayerListOrderTest, APageThatRefusesTheOrderKeepsItsOwnInTheList) {
    Editor e(Layers({1, 2, 3}));
    // A busy page is asked for the order but does not take it, so the list must end with the
    // page's order and not with the dropped one.
    e.page->busy_ = true;
    e.popup.LayersListView()->userDrop(2, 0);
    EXPECT_EQ(e.page->reorders_.size(), 1u) << "the page was asked";
    EXPECT_EQ(e.Listed(), (Ids{3, 2, 1}));
    EXPECT_EQ(e.Listed(), e.page->IdsTopFirst());
    EXPECT_TRUE(e.page->undo_.empty());
}

TEST(LayerListOrderTest, ADropIsTakenOnce) {
    Editor e(Layers({1, 2, 3}));
    // Once the page has the new order, bringing the list in line with it must not count as another
    // drop, or a second request or undo step would appear.
    e.popup.LayersListView()->userDrop(0, 1);
    EXPECT_EQ(e.page->reorders_.size(), 1u);
    EXPECT_EQ(e.page->undo_.size(), 1u);
    EXPECT_EQ(e.Listed(), (Ids{2, 3, 1}));
}

// Four layers bottom first 1..4 (list 4, 3, 2, 1); `visible` says which are
// shown, top first.
std::vector<FakeLayer> FourLayers(std::array<bool, 4> visibleTopFirst) {
    auto layers = Layers({1, 2, 3, 4});
    for (std::size_t i = 0; i < 4; ++i) {
        // Turns a top-first index into a bottom-first one: i = 0 is the top layer at index 3, and
        // i = 3 the bottom one at index 0.
        layers[3 - i].visible = visibleTopFirst[i];
    }
    return layers;
}

TEST(LayerListOrderTest, CommandsGoToAnotherVisibleLayer) {
    enum class Go { Above, Below, Top, Bottom };
    struct Case {
        const char* name;
        std::array<bool, 4> visible;
        // The starting row. It may be a hidden layer itself, as in the cases that begin at a
        // hidden top or bottom row.
        int selected;
        Go go;
        int expected;  // list position selected afterwards (and current)
    };
    constexpr std::array<bool, 4> all{true, true, true, true};
    // A wrapping case traced: from position 2 with only 0 and 2 visible, going below passes the
    // hidden 3, wraps to the start and stops at 0. When no other layer is visible, the search ends
    // where it began.
    const Case cases[] = {
        {"above the second is the top", all, 1, Go::Above, 0},
        {"below the second is the third", all, 1, Go::Below, 2},
        {"above the top wraps to the bottom", all, 0, Go::Above, 3},
        {"below the bottom wraps to the top", all, 3, Go::Below, 0},
        {"above skips hidden layers", {false, true, false, true}, 3, Go::Above, 1},
        {"below skips hidden layers, wrapping", {true, false, true, false}, 2, Go::Below, 0},
        {"above with no other visible layer stays", {false, true, false, false}, 1, Go::Above, 1},
        {"the top visible when only the bottom one is", {false, false, false, true}, 0, Go::Top, 3},
        {"the bottom visible when only the top one is", {true, false, false, false}, 2, Go::Bottom, 0},
        {"the bottom visible layer", {true, true, true, false}, 0, Go::Bottom, 2},
        {"the top visible layer", {false, true, true, true}, 3, Go::Top, 1},
        {"no visible layer: nothing", {false, false, false, false}, 2, Go::Top, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Editor e(FourLayers(c.visible));
        e.Select(c.selected);
        // Makes sure the page followed the selection before the command runs; otherwise a case
        // expected to stay in place would prove nothing.
        ASSERT_EQ(static_cast<int>(e.page->CurrentLayerListIndex()), c.selected);
        switch (c.go) {
            case Go::Above:
                e.popup.SelectNextVisibleLayerAbove();
                break;
            case Go::Below:
                e.popup.SelectNextVisibleLayerBelow();
                break;
            case Go::Top:
                e.popup.SelectTopVisibleLayer();
                break;
            case Go::Bottom:
                e.popup.SelectBottomVisibleLayer();
                break;
        }
        EXPECT_EQ(e.popup.SelectedIndex(), c.expected);
        // The page's current layer must move along with the list's selection.
        EXPECT_EQ(static_cast<int>(e.page->CurrentLayerListIndex()), c.expected);
    }
}

}  // namespace
}  // namespace tamborelle::pages::test
