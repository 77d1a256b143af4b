// The journal-picking and page-turning menus in a viewer, as the program makes
// them: the viewer's menus from the registered maker, installed by view mode,
// and the dial's events from the test injector through the renderer's dial
// handlers and the viewer's routing.
#include "dial/OneItemDialMenus.h"

#include <gtest/gtest.h>

#include "engine/TamborelleRenderer.h"
#include "engine/ViewerPageFixture.h"
#include "platform/input/PlatformDial.h"

namespace tamborelle {
namespace {

using platform::DialTestInjector;

// Puts a viewer, its dial menus and a dial controller together, then checks which menu the
// controller holds and which page is current. SetUp makes the renderer the controller's sink, so
// the injector's turns reach the viewer. The view mode decides both what InstallRadialMenus puts
// in and whether a turn moves a page. The count of pending selection echoes is class-wide and
// outlives a menu, so it is set to zero before the viewer makes its menus.
class DialMenusInAViewer : public test::ViewerPageTest {
  protected:
    void SetUp() override {
        ViewerPageTest::SetUp();
        RadialDialMenu::ClassState().PendingSelectionEchoes = 0;
        // Must come before CreateDialMenus, which gets its menus from the registered maker.
        RegisterDialMenus();
        viewer_->CreateDialMenus(&controller_);
        controller_.SetSink(renderer_.get());
    }
    void TearDown() override {
        // The controller was given a raw pointer to the renderer, so it is cleared while the base
        // fixture still stands.
        controller_.SetSink(nullptr);
        RegisterDialMenuMaker({});
        ViewerPageTest::TearDown();
    }
    std::vector<std::string> MenuTexts() const {
        std::vector<std::string> texts;
        for (const auto& item : controller_.Menu().Items()) {
            texts.push_back(item->Text());
        }
        return texts;
    }
    std::size_t CurrentPageIndex() {
        const auto pages = journal_->PagesSnapshot();
        for (std::size_t i = 0; i < pages.size(); ++i) {
            if (pages[i] == viewer_->CurrentPage()) {
                return i;
            }
        }
        // A current page that is not in the snapshot gives one past the last index, which no
        // expected index equals.
        return pages.size();
    }

    platform::PlatformDialController controller_;
    DialTestInjector dial_{controller_};
};

TEST_F(DialMenusInAViewer, EachViewModeInstallsItsMenuAndRemovesTheOthers) {
    struct Case {
        ViewMode mode;
        std::vector<std::string> items;
        double resolution;
        std::size_t selected;
    };
    const std::vector<std::string> editing{"HSB", "RGB", "Brush", "Navigation", "Undo", "Stabilization"};
    // The rows build on each other: Transition expects the "Page" item left by the row before it,
    // and the second Journals row shows that all six editing items go.
    const Case cases[] = {
        {ViewMode::Journals, {"Journal"}, 20.0, 0}, {ViewMode::Pages, {"Page"}, 20.0, 0},
        {ViewMode::Transition, {"Page"}, 20.0, 0},  // no menu: the last one stays
        {ViewMode::PageEditing, editing, 1.0, 3},   // Navigation first
        {ViewMode::Journals, {"Journal"}, 20.0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        viewer_->SetViewMode(c.mode);
        viewer_->InstallRadialMenus();
        EXPECT_EQ(MenuTexts(), c.items);
        EXPECT_EQ(controller_.Menu().SelectedIndex(), c.selected);
        EXPECT_DOUBLE_EQ(controller_.RotationResolution(), c.resolution);
        ASSERT_EQ(controller_.Menu().DefaultMenuItems().size(), 1u);
    }
    // Every menu made later numbers its items above all before.
    const std::int32_t before = RadialDialMenu::ClassState().NextItemNumber.load();
    viewer_->CreateDialMenus(&controller_);
    const auto menus = viewer_->DialMenus().menus;
    ASSERT_NE(menus[1], nullptr);
    ASSERT_NE(menus[2], nullptr);
    ASSERT_NE(menus[0], nullptr);
    const auto picking = std::static_pointer_cast<RadialDialMenu>(menus[1]);
    const auto turning = std::static_pointer_cast<RadialDialMenu>(menus[2]);
    const auto editingMenu = std::static_pointer_cast<RadialDialMenu>(menus[0]);
    // The counter holds the last number given out: if it stood at 8, the first editing item would
    // get 9.
    EXPECT_EQ(editingMenu->Items()[0].itemNumber, before + 1);
    EXPECT_GT(picking->Items()[0].itemNumber, editingMenu->Items()[5].itemNumber);
    EXPECT_GT(turning->Items()[0].itemNumber, picking->Items()[0].itemNumber);
}

TEST_F(DialMenusInAViewer, ThePageItemTurnsOnePagePer20DegreesOnlyInThePagesView) {
    viewer_->SetViewMode(ViewMode::Pages);
    viewer_->InstallRadialMenus();
    journal_->AddPage();
    ASSERT_EQ(CurrentPageIndex(), 0u);
    ASSERT_EQ(journal_->PagesSnapshot().size(), 3u);
    struct Turn {
        const char* name;
        double degrees;
        std::size_t page;
    };
    // The remainder carries from row to row, so their order matters: 45 gives two steps and keeps
    // 5, then 5 - 25 = -20 is one step back with nothing kept. 10 waits, 10 more makes 20 and
    // steps. Exactly 20 is enough here.
    const Turn turns[] = {
        {"45 in one turn: two pages, 5 kept", 45.0, 2},
        {"25 back with the 5 kept: one page", -25.0, 1},
        {"10 is not yet a step", 10.0, 1},
        {"10 more is", 10.0, 2},
        {"20 back", -20.0, 1},
    };
    for (const Turn& t : turns) {
        SCOPED_TRACE(t.name);
        dial_.Rotate(t.degrees);
        EXPECT_EQ(CurrentPageIndex(), t.page);
    }
    // A delta of exactly 0 turns forward.
    const auto turning = std::static_pointer_cast<RadialDialMenu>(viewer_->DialMenus().menus[2]);
    ASSERT_NE(turning->CurrentConsumer(), nullptr);
    EXPECT_TRUE(turning->CurrentConsumer()->OnRotationChanged(0.0, false, nullptr));
    EXPECT_EQ(CurrentPageIndex(), 2u);
    // Out of the pages view the item turns nothing, yet answers that it handled the turn.
    viewer_->SetViewMode(ViewMode::Journals);
    // Page 2 has a page before it, so a backward turn would show if the view mode were not
    // checked.
    EXPECT_TRUE(turning->CurrentConsumer()->OnRotationChanged(-20.0, false, nullptr));
    EXPECT_EQ(CurrentPageIndex(), 2u);
}

}  // namespace
}  // namespace tamborelle
