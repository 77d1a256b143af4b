// The journal pages' QML on the offscreen platform: every element state of
// each page has exactly one item of its kind.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QQmlEngine>
#include <functional>
#include <memory>

#include "pages/PageTypes.h"
#include "pages/PagesTestApp.h"
#include "pages/journal/AddJournalPopup.h"
#include "pages/journal/InfoDevicePopup.h"
#include "pages/journal/InfoJournalPopup.h"
#include "pages/journal/InfoPagePopup.h"
#include "pages/journal/InsufficientHardwareUserControl.h"
#include "pages/journal/PageSelection.h"
#include "pages/journal/SelectCoverPopup.h"
#include "support/markup/MarkupCoverage.h"

namespace tamborelle::pages {
namespace {

// Runs one load and coverage check over a table of page factories, all against the same QML
// engine. A page joins the check by adding a line to the table. The application is created first
// because the engine and the pages' items depend on it.
TEST(JournalPagesQmlTest, EveryElementOfTheJournalPagesHasOneItemOfItsKind) {
    TestGuiApp();
    QQmlEngine engine;
    RegisterPageTypes(engine);
    // Factories and not finished pages, so each page is built inside its own loop turn and
    // destroyed before the next one is made.
    const std::function<std::unique_ptr<markup::PageBase>()> makers[] = {
        [] { return std::make_unique<AddJournalPopup>(); },
        [] { return std::make_unique<SelectCoverPopup>(); },
        [] { return std::make_unique<InfoJournalPopup>(); },
        [] { return std::make_unique<InfoPagePopup>(); },
        [] { return std::make_unique<InfoDevicePopup>(); },
        [] { return std::make_unique<InsufficientHardwareUserControl>(); },
        [] { return std::make_unique<PageSelectionAppBar>(); },
        [] { return std::make_unique<PageSelectionItemViewer>(); },
    };
    for (const auto& make : makers) {
        const std::unique_ptr<markup::PageBase> page = make();
        // All pages share the assertions below, so the trace is what names the page in a failure.
        // A failed ASSERT ends the whole test and leaves the later pages unchecked.
        SCOPED_TRACE(page->PageName().toStdString());
        ASSERT_TRUE(page->InitializeComponent(engine)) << page->LoadErrors().toStdString();
        ASSERT_NE(page->Content(), nullptr);
        EXPECT_EQ(tamborelle::test::MarkupCoverageProblems(*page, *page->Content()), "");
    }
}

}  // namespace
}  // namespace tamborelle::pages
