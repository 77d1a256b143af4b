// The about popup, the keyboard shortcuts popup, the busy screen and the
// feature video item without a display: the version text, the sizes taken
// from the window at every showing, the licence (one copy however often it is
// loaded, hidden again at the next showing, kept hidden when it cannot be
// read), the link buttons by address, the busy texts by type, the title's
// change notice.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

#include "core/ProcessWideObjects.h"
#include "markup/Texts.h"
#include "pages/PagesTestApp.h"
#include "pages/about/AboutPopup.h"
#include "pages/about/BusyScreenUserControl.h"
#include "pages/about/FeatureVideoItem.h"
#include "pages/about/KeyboardShortcutsPopup.h"

namespace tamborelle::pages {
namespace {

TEST(AboutVersionTextTest, FourNumbersJoinedWithoutPadding) {
    EXPECT_EQ(AboutVersionText(1, 0, 0, 0), QStringLiteral("Version: 1.0.0.0"));
    // The 10 shows that a part may have two digits, and the single digits beside it get no leading
    // zero.
    EXPECT_EQ(AboutVersionText(3, 2, 10, 0), QStringLiteral("Version: 3.2.10.0"));
    EXPECT_TRUE(BuildVersionText().startsWith(QStringLiteral("Version: ")));
    // The build's own numbers are not fixed here, just their shape: three dots separate four
    // numbers.
    EXPECT_EQ(BuildVersionText().count(QLatin1Char('.')), 3);
}

class AboutPopupTest : public ::testing::Test {
  protected:
    // The link's functions read the fixture's members at the moment they are called. A test can
    // therefore change height or addresses and see the effect at the next Show, without setting
    // the link again.
    AboutPopupTest() {
        TestCoreApp();
        link->windowHeight = [this] { return height; };
        link->address = [this](const std::string& key) {
            // A missing key gives an empty string, which the popup takes as "no address" and
            // answers by hiding the button.
            const auto found = addresses.find(key);
            return found != addresses.end() ? found->second : QString();
        };
        link->launch = [this](const QString& address) { launched.push_back(address); };
        link->licence = std::filesystem::path(folder.path().toStdString()) / "licence.md";
        WriteLicence("# Licence\n\nThe words.\n");
        about.SetLink(link);
    }
    // Opening the stream empties the file first, so a second call replaces the licence and does
    // not add to it.
    void WriteLicence(const std::string& text) { std::ofstream(link->licence, std::ios::binary) << text; }
    // One showing is an unload followed by a load. Calling this again stands for closing the popup
    // and opening it once more.
    void Show() {
        about.NotifyUnloaded();
        about.NotifyLoaded();
    }

    QTemporaryDir folder;
    std::shared_ptr<AboutLink> link = std::make_shared<AboutLink>();
    double height = 800.0;
    std::map<std::string, QString> addresses;
    std::vector<QString> launched;
    // Declared last and so destroyed first, while the members that the link's functions point to
    // still exist.
    AboutPopup about;
};

TEST_F(AboutPopupTest, EachShowingSizesToTheWindowAndHidesTheLicenceAgain) {
    // The text the popup shows is the process's about text, rebuilt at the showing.
    ProcessWide().aboutVersionText.clear();
    Show();
    EXPECT_EQ(about.VersionTextBlock()->text(), BuildVersionText());
    EXPECT_EQ(ProcessWide().aboutVersionText, about.VersionTextBlock()->text().toStdU16String());
    EXPECT_EQ(about.SettingsBorder()->height(), 800.0);
    // The header takes its share of the window, and the content gets at least the rest, so that
    // both together fill the 800.
    EXPECT_EQ(about.AboutContentPanel()->minHeight(), 800.0 - AboutPopup::kHeaderHeight);
    EXPECT_FALSE(about.LicensePanel()->visible());
    about.LicenseButton()->userClick();
    EXPECT_TRUE(about.LicensePanel()->visible());
    // The new height is read at the next Show; changing the variable alone tells the popup
    // nothing.
    height = 600.0;
    Show();
    EXPECT_FALSE(about.LicensePanel()->visible()) << "hidden again at the next showing";
    EXPECT_EQ(about.SettingsBorder()->height(), 600.0);
}

TEST_F(AboutPopupTest, TheLicenceShowsOneCopyHoweverOftenItIsLoadedAndStaysHiddenWhenUnreadable) {
    Show();
    // Two clicks in one showing: the text must be replaced each time. Appending would give the
    // licence twice.
    about.LicenseButton()->userClick();
    about.LicenseButton()->userClick();
    EXPECT_EQ(about.LicenseTextBlock()->text(), QStringLiteral("# Licence\n\nThe words.\n"));
    // Read anew at each click: the file as it is now.
    WriteLicence("Other words.\n");
    about.LicenseButton()->userClick();
    EXPECT_EQ(about.LicenseTextBlock()->text(), QStringLiteral("Other words.\n"));

    // Hides the panel that the clicks above had opened. Otherwise the last check would meet a
    // panel still visible from the earlier, successful load.
    Show();
    std::filesystem::remove(link->licence);
    EXPECT_FALSE(about.LoadLicenseStatement());
    EXPECT_FALSE(about.LicensePanel()->visible());
}

TEST_F(AboutPopupTest, LinkButtonsShowOnlyWithTheirAddressAndOpenIt) {
    Show();
    EXPECT_FALSE(about.WebsiteButton()->visible());
    EXPECT_FALSE(about.SocialButtonA()->visible());
    EXPECT_FALSE(about.SocialButtonB()->visible());
    // The click is sent although the button is hidden; without an address it must launch nothing.
    about.WebsiteButton()->userClick();
    EXPECT_TRUE(launched.empty());
    // SocialPageA is left out on purpose: its button must stay hidden while its two neighbours
    // appear, so each button follows its own key.
    addresses = {{"WebSite", QStringLiteral("https://example.org/")},
                 {"SocialPageB", QStringLiteral("https://example.net/b")}};
    Show();
    EXPECT_TRUE(about.WebsiteButton()->visible());
    EXPECT_FALSE(about.SocialButtonA()->visible());
    EXPECT_TRUE(about.SocialButtonB()->visible());
    about.WebsiteButton()->userClick();
    about.SocialButtonB()->userClick();
    EXPECT_EQ(launched, (std::vector<QString>{QStringLiteral("https://example.org/"),
                                              QStringLiteral("https://example.net/b")}));
}

TEST(KeyboardShortcutsPopupTest, AWindow800HighGivesBorderAndPanel800AndTheLinesAreTheLinks) {
    TestCoreApp();
    auto link = std::make_shared<AboutLink>();
    double height = 800.0;
    link->windowHeight = [&] { return height; };
    link->shortcuts = [] {
        return std::vector<ShortcutLine>{{QStringLiteral("F11"), QStringLiteral("Full screen")}};
    };
    KeyboardShortcutsPopup page;
    page.SetLink(link);
    // Watches from before the first load, so the first filling of the list accounts for the one
    // change counted below.
    QSignalSpy lines(&page, &KeyboardShortcutsPopup::linesChanged);
    page.NotifyLoaded();
    EXPECT_EQ(page.SettingsBorder()->height(), 800.0);
    EXPECT_EQ(page.ShortcutsPanel()->minHeight(), 800.0);
    ASSERT_EQ(page.Lines().size(), 1);
    // Each line reaches the view as a map, with the key combination under "keys".
    EXPECT_EQ(page.Lines()[0].toMap().value(QStringLiteral("keys")).toString(), QStringLiteral("F11"));
    page.NotifyUnloaded();
    page.NotifyLoaded();
    EXPECT_EQ(lines.count(), 1) << "the same lines and height again raise no change";
    height = 500.0;
    page.NotifyUnloaded();
    page.NotifyLoaded();
    EXPECT_EQ(page.SettingsBorder()->height(), 500.0);
    // The list gets what the heading leaves of the window, worked out anew from 500 and not from
    // the 800 of the first showing.
    EXPECT_EQ(page.ListHeight(), 500.0 - KeyboardShortcutsPopup::kHeadingHeight);
}

TEST(BusyScreenUserControlTest, TypesZeroToTwoSetTheirTextsOthersKeepIt) {
    TestCoreApp();
    BusyScreenUserControl busy;
    // The order of the rows matters, as one control goes through them all. Type 2 sets the
    // exporting text, and 3, -1 and 7 must then leave it standing.
    const std::pair<int, const char*> rows[] = {{0, "Saving_Cpp"},     {1, "Importing_Cpp"},
                                                {2, "Exporting_Cpp"},  {3, "Exporting_Cpp"},
                                                {-1, "Exporting_Cpp"}, {7, "Exporting_Cpp"}};
    for (const auto& [type, key] : rows) {
        busy.SetBusyType(type);
        EXPECT_EQ(busy.BusyTextBlock()->text(), markup::Text(key)) << type;
        // The comparison above would also hold if both sides were empty, so the text is checked
        // for having content.
        EXPECT_FALSE(busy.BusyTextBlock()->text().isEmpty()) << type;
    }
}

TEST(FeatureVideoItemTest, TheTitleNotifiesOnlyWhenItChanges) {
    TestCoreApp();
    FeatureVideoItem item;
    QSignalSpy changed(&item, &FeatureVideoItem::VideoTitleChanged);
    item.SetVideoTitle(QStringLiteral("Layers"));
    item.SetVideoTitle(QStringLiteral("Layers"));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(item.VideoTitle(), QStringLiteral("Layers"));
    EXPECT_EQ(item.TitleTextBlock()->text(), QStringLiteral("Layers"));
    // Sets the title by its property name, the way markup does, and must raise the same notice and
    // update the same text block as the setter.
    item.setProperty("VideoTitle", QStringLiteral("Masks"));
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(item.TitleTextBlock()->text(), QStringLiteral("Masks"));
}

}  // namespace
}  // namespace tamborelle::pages
