// The journal-picking and page-turning menus (they see the viewer without
// owning it: the viewer owns them), their consumers, and the maker
// the viewer asks for its menus.
#include "dial/OneItemDialMenus.h"

#include <algorithm>
#include <cmath>

#include "dial/JournalEditingDialMenu.h"
#include "engine/JournalViewer.h"
#include "journal/Journal.h"
#include "platform/diagnostics/DebugOutput.h"
#include "view/JournalNavigatorView.h"

namespace tamborelle {

// The viewer is locked for the length of the call. With the viewer gone or no navigator the click
// does nothing, yet it still answers true.
bool JournalPickingRadialDialEventConsumer::OnButtonClicked() {
    const auto viewer = viewer_.lock();
    if (const auto navigator = viewer ? viewer->Navigator() : nullptr) {
        navigator->ShowPageTurning(true);
    }
    return true;
}

// Goes through the navigator like the picking click, with the same quiet answer when there is
// none.
bool PageTurningRadialDialEventConsumer::OnButtonClicked() {
    const auto viewer = viewer_.lock();
    if (const auto navigator = viewer ? viewer->Navigator() : nullptr) {
        navigator->EnterPageEditing();
    }
    return true;
}

// A delta of -45 gives 2.25 steps, so two pages back; 10 gives none and is raised to one page
// forward. The small addend keeps a quotient that rounding left just under a whole number from
// losing a page.
bool PageTurningRadialDialEventConsumer::OnRotationChanged(double delta, bool, platform::HapticsController*) {
    const double steps =
        std::floor(std::abs(delta) / static_cast<double>(PageTurningDialMenu::kDegreesPerPage) + 1e-9);
    const int pages = std::max(1, static_cast<int>(steps));
    const auto viewer = viewer_.lock();
    // The view mode is asked again before each page, so a turn that leaves the pages view ends the
    // run early.
    for (int i = 0; viewer && i < pages && viewer->CurrentViewMode() == ViewMode::Pages; ++i) {
        delta < 0.0 ? viewer->TurnToPreviousPage() : viewer->TurnToNextPage();
        if (const auto journal = viewer->CurrentJournal()) {
            const auto all = journal->PagesSnapshot();
            const auto at = std::find(all.begin(), all.end(), viewer->CurrentPage());
            platform::DebugOutput::Printf("PageTurningDialMenu: page %zu of %zu\n",
                                          static_cast<std::size_t>(at - all.begin()) + 1, all.size());
        }
    }
    return true;
}

void JournalPickingDialMenu::BuildMenu(const std::shared_ptr<JournalViewer>& viewer,
                                       platform::PlatformDialController& controller) {
    // Must come before AppendItem, since the consumer is built from this member and would
    // otherwise hold an empty viewer.
    viewer_ = viewer;
    SetController(controller);
    AppendItem("Journal", kDialScrollIcon, std::make_shared<JournalPickingRadialDialEventConsumer>(viewer_),
               PageTurningDialMenu::kDegreesPerPage);
    SetInitialItemIndex(0);
}

void PageTurningDialMenu::BuildMenu(const std::shared_ptr<JournalViewer>& viewer,
                                    platform::PlatformDialController& controller) {
    viewer_ = viewer;
    SetController(controller);
    AppendItem("Page", kDialScrollIcon, std::make_shared<PageTurningRadialDialEventConsumer>(viewer_),
               kDegreesPerPage);
    SetInitialItemIndex(0);
}

void RegisterDialMenus() {
    // Nothing is built until the maker runs. It calls shared_from_this, so the viewer must already
    // be owned by a shared_ptr by then, which rules out its constructor. The slots are fixed: 0
    // editing, 1 picking, 2 turning.
    RegisterDialMenuMaker([](JournalViewer& viewer, platform::PlatformDialController& controller) {
        ViewerDialMenus3 menus;
        menus[0] = JournalEditingDialMenu::Create(viewer.shared_from_this(), controller, viewer.Hub());
        const auto picking = JournalPickingDialMenu::Create();
        picking->BuildMenu(viewer.shared_from_this(), controller);
        const auto turning = PageTurningDialMenu::Create();
        turning->BuildMenu(viewer.shared_from_this(), controller);
        menus[1] = picking;
        menus[2] = turning;
        return menus;
    });
}

}  // namespace tamborelle
