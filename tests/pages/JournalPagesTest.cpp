// The journal pages' controllers without QML, over a link of the test's own:
// the new journal's size list and name, the cover table and chooser, the
// journal, page and device information and the hardware notice.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QLocale>
#include <QSignalSpy>
#include <set>
#include <vector>

#include "markup/ElementStates.h"
#include "markup/Texts.h"
#include "markup/controls/DecimalFormatter.h"
#include "pages/PagesTestApp.h"
#include "pages/journal/AddJournalPopup.h"
#include "pages/journal/CoverTable.h"
#include "pages/journal/InfoDevicePopup.h"
#include "pages/journal/InfoJournalPopup.h"
#include "pages/journal/InfoPagePopup.h"
#include "pages/journal/InsufficientHardwareUserControl.h"
#include "pages/journal/JournalPageTexts.h"
#include "pages/journal/SelectCoverPopup.h"

namespace tamborelle::pages {
namespace {

QCoreApplication& App() {
    return TestCoreApp();
}

class FakeJournal final : public JournalHandle {
  public:
    explicit FakeJournal(JournalFacts given) : facts(std::move(given)) {}
    JournalFacts Facts() const override { return facts; }
    JournalFacts facts;
};

class FakePage final : public PageHandle {
  public:
    explicit FakePage(PageFacts given) : facts(std::move(given)) {}
    PageFacts Facts() const override { return facts; }
    PageFacts facts;
};

// What the pages asked of the engine and the main page.
struct Calls {
    std::vector<std::pair<QString, int>> created;
    std::vector<std::u16string> pageTitles;
    int commits = 0;
    int coverChooserOpenings = 0;
    std::vector<std::pair<QString, QUrl>> appliedCovers;
};

class JournalPagesTest : public ::testing::Test {
  protected:
    JournalPagesTest() {
        App();
        link_->currentJournal = [this] { return journal; };
        link_->currentPage = [this] { return page; };
        link_->device = [this] { return device; };
        link_->renamePage = [this](const std::u16string& title) { calls.pageTitles.push_back(title); };
        link_->createJournal = [this](const QString& name, int size) {
            calls.created.emplace_back(name, size);
        };
        link_->showSelectCoverForNewJournal = [this] { ++calls.coverChooserOpenings; };
        link_->showSelectCoverForJournalInfo = [this] { ++calls.coverChooserOpenings; };
        link_->commitJournalInfo = [this] { ++calls.commits; };
        link_->applySelectedCover = [this](const QString& title, const QUrl& image) {
            calls.appliedCovers.emplace_back(title, image);
        };
    }
    std::shared_ptr<const JournalPagesLink> Link() const { return link_; }
    // A page shown in an open host.
    template <class Page>
    Page& Hosted() {
        auto* p = new Page(&host);
        p->SetLink(link_);
        host.setPage(p);
        host.setIsOpen(true);
        return *p;
    }

    std::shared_ptr<JournalHandle> journal;
    std::shared_ptr<PageHandle> page;
    DeviceFacts device;
    Calls calls;
    markup::PopupHostState host{QStringLiteral("Host")};

  private:
    std::shared_ptr<JournalPagesLink> link_ = std::make_shared<JournalPagesLink>();
};

std::set<std::size_t> Offered(const AddJournalPopup& popup) {
    std::set<std::size_t> offered;
    for (std::size_t i = 0; i < kNewJournalSizeCount; ++i) {
        if (popup.IsSizeOffered(i)) {
            offered.insert(i);
        }
    }
    return offered;
}

std::set<std::size_t> Range(std::size_t first, std::size_t last) {
    std::set<std::size_t> range;
    for (std::size_t i = first; i <= last; ++i) {
        range.insert(i);
    }
    return range;
}

std::set<std::size_t> Union(std::initializer_list<std::set<std::size_t>> sets) {
    std::set<std::size_t> all;
    for (const auto& s : sets) {
        all.insert(s.begin(), s.end());
    }
    return all;
}

// ---- New journal ----

TEST_F(JournalPagesTest, TheSizesOfferedFollowTheLargestPageSide) {
    AddJournalPopup popup;
    const std::set<std::size_t> never = Union({Range(0, 5), Range(17, 19), {32, 33, 39}});
    const std::set<std::size_t> at2048 = Union({never, Range(6, 9), {20, 21}, Range(40, 43)});
    const std::set<std::size_t> at4096 =
        Union({at2048, {10, 11, 12}, Range(13, 15), {22, 23}, Range(26, 31), {37, 38}, Range(44, 48)});
    struct Case {
        int limit;
        std::set<std::size_t> offered;
    };
    const Case cases[] = {{0, never},          {2047, never},
                          {2048, at2048},      {4095, Union({at2048, {10, 11, 12, 37, 38, 47}})},
                          {4096, at4096},      {4961, Union({at4096, {16}})},
                          {4962, Range(0, 48)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        popup.JournalSizeComboBox()->setSelectedIndex(3);
        popup.SetMaximumPageSize(c.limit);
        EXPECT_EQ(Offered(popup), c.offered);
        EXPECT_EQ(popup.JournalSizeComboBox()->items().size(), static_cast<qsizetype>(c.offered.size()));
        EXPECT_EQ(popup.SelectedSizeIndex(), 0) << "each opening starts at the display's size";
    }
    // At 4096 the items above it stay hidden: 16 (4500), 24, 25 and 34 to 36 (4962).
    popup.SetMaximumPageSize(4096);
    for (const std::size_t hidden : {16u, 24u, 25u, 34u, 35u, 36u}) {
        EXPECT_FALSE(popup.IsSizeOffered(hidden)) << hidden;
    }
}

TEST_F(JournalPagesTest, CreateSendsTheTypedOrProposedNameAndTheSizeIndexAndCloses) {
    struct Case {
        QString typed;
        QString sent;
    };
    const Case cases[] = {{QString(), QStringLiteral("Journal 3")},
                          {QStringLiteral("   "), QStringLiteral("   ")},
                          {QStringLiteral("Sketches"), QStringLiteral("Sketches")}};
    AddJournalPopup& popup = Hosted<AddJournalPopup>();
    for (const Case& c : cases) {
        host.setIsOpen(true);
        popup.SetMaximumPageSize(4096);
        popup.SetDefaultJournalName(QStringLiteral("Journal 3"));
        popup.JournalNameTextBox()->userSetText(c.typed);
        ASSERT_TRUE(popup.SelectSize(23));  // A4 portrait
        popup.CreateJournalButton()->userClick();
        ASSERT_FALSE(calls.created.empty());
        EXPECT_EQ(calls.created.back().first, c.sent);
        EXPECT_EQ(calls.created.back().second, 23);
        EXPECT_FALSE(host.isOpen());
    }
    EXPECT_EQ(popup.PlaceholderText(), QStringLiteral("Journal 3"));
    // Cancel closes and creates nothing; the cover button asks for the chooser.
    host.setIsOpen(true);
    popup.SelectCoverButton()->userClick();
    EXPECT_EQ(calls.coverChooserOpenings, 1);
    popup.CancelButton()->userClick();
    EXPECT_FALSE(host.isOpen());
    EXPECT_EQ(calls.created.size(), 3u);
    // A size the limit hides cannot be chosen.
    popup.SetMaximumPageSize(2048);
    EXPECT_FALSE(popup.SelectSize(24));
}

// ---- Covers ----

TEST_F(JournalPagesTest, TheCoverTableHoldsThirteenCoversInStoredOrder) {
    CoverDataViewModel first;
    CoverDataViewModel second;
    ASSERT_EQ(first.Covers().Size(), kCoverCount);
    EXPECT_EQ(first.GetCoverDataModel(), nullptr);
    EXPECT_EQ(first.GetCoverDataCollection(), first.GetCoverDataCollection());
    for (std::size_t i = 0; i < kCoverCount; ++i) {
        SCOPED_TRACE(i);
        const CoverDataModel* a = first.At(i);
        const CoverDataModel* b = second.At(i);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->Position(), i);
        EXPECT_EQ(a->Title(), markup::Text(kCoverRows[i].nameKey));
        EXPECT_FALSE(a->Title().isEmpty()) << kCoverRows[i].nameKey << " has no text";
        EXPECT_TRUE(a->Image().toLocalFile().endsWith(QString::fromLatin1(kCoverRows[i].imageFile)));
        EXPECT_NE(a, b);
        EXPECT_EQ(a->Title(), b->Title());
        EXPECT_EQ(a->Image(), b->Image());
    }
    // The navigator draws cover n with the n-th image: the order is stored data.
    EXPECT_STREQ(kCoverRows[0].imageFile, "BrownLeatherCover.png");
    EXPECT_STREQ(kCoverRows[2].imageFile, "DefaultCover.png");
    EXPECT_STREQ(kCoverRows[9].imageFile, "BasketballGrainCover.png");
    EXPECT_STREQ(kCoverRows[12].imageFile, "BlackSpeckedCover.png");
    EXPECT_EQ(first.At(0)->Category(), QStringLiteral("Classic"));
    EXPECT_EQ(first.At(7)->Category(), QStringLiteral("Earth"));
    EXPECT_EQ(first.At(9)->Category(), QStringLiteral("Sports"));
    EXPECT_EQ(first.At(12)->Category(), QStringLiteral("Fiber"));
    EXPECT_EQ(first.At(13), nullptr);
}

TEST_F(JournalPagesTest, ACoverAnnouncesOnlyRealChanges) {
    CoverDataModel cover(QUrl(QStringLiteral("file:///a.png")), nullptr);
    QSignalSpy changes(&cover, &CoverDataModel::PropertyChanged);
    cover.SetImage(QUrl(QStringLiteral("file:///a.png")));
    cover.SetTitle(QString());
    cover.SetCategory(QString());
    cover.SetPosition(0);
    EXPECT_EQ(changes.count(), 0);
    cover.SetImage(QUrl(QStringLiteral("file:///b.png")));
    cover.SetTitle(QStringLiteral("Fern"));
    cover.SetCategory(QStringLiteral("Earth"));
    cover.SetPosition(6);
    cover.SetTitle(QStringLiteral("Fern"));
    ASSERT_EQ(changes.count(), 4);
    const char* names[] = {"Image", "Title", "Category", "Position"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(changes.at(i).at(0).toString(), QString::fromLatin1(names[i]));
    }
}

TEST_F(JournalPagesTest, TheChooserSelectsTheFirstOrTheJournalsCover) {
    SelectCoverPopup& chooser = Hosted<SelectCoverPopup>();
    CoverDataViewModel names;
    chooser.ResetCovers();
    EXPECT_EQ(chooser.GetCover(), 1u);
    EXPECT_EQ(chooser.GetFirstCoverTitle(), names.At(0)->Title());
    EXPECT_EQ(chooser.GetFirstCoverImage(), names.At(0)->Image());
    // No journal: the first cover.
    chooser.LoadJournalCover();
    EXPECT_EQ(chooser.GetCover(), 1u);
    EXPECT_EQ(chooser.GetJournalCoverTitle(), names.At(0)->Title());
    JournalFacts facts;
    facts.cover = 7;
    auto seventh = std::make_shared<FakeJournal>(facts);
    journal = seventh;
    chooser.LoadJournalCover();
    EXPECT_EQ(chooser.GetCover(), 7u);
    EXPECT_EQ(chooser.GetJournalCoverTitle(), names.At(6)->Title());
    EXPECT_EQ(chooser.GetJournalCoverImage(), names.At(6)->Image());
    // The remembered journal is read anew: its cover changed since.
    seventh->facts.cover = 2;
    journal = nullptr;
    EXPECT_EQ(chooser.GetJournalCoverTitle(), names.At(1)->Title());
    // Opening the chooser refills the list without a selection.
    chooser.NotifyLoaded();
    EXPECT_EQ(chooser.GetCover(), 0u);
}

TEST_F(JournalPagesTest, ACoverNumberOutsideTheTableGivesEmptyValues) {
    SelectCoverPopup& chooser = Hosted<SelectCoverPopup>();
    CoverDataViewModel names;
    struct Case {
        std::int32_t cover;
        QString title;  // empty: no cover
        quint32 selected;
    };
    const Case cases[] = {{0, names.At(0)->Title(), 1},
                          {13, names.At(12)->Title(), 13},
                          {14, QString(), 1},
                          {-1, QString(), 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cover);
        JournalFacts facts;
        facts.cover = c.cover;
        journal = std::make_shared<FakeJournal>(facts);
        chooser.LoadJournalCover();
        EXPECT_EQ(chooser.GetCover(), c.selected);
        EXPECT_EQ(chooser.GetJournalCoverTitle(), c.title);
        EXPECT_EQ(chooser.GetJournalCoverImage().isEmpty(), c.title.isEmpty());
    }
}

TEST_F(JournalPagesTest, AClickPicksTheCoverHandsItOnAndCloses) {
    SelectCoverPopup& chooser = Hosted<SelectCoverPopup>();
    chooser.NotifyLoaded();
    // The list shows the collection of the view model built at the opening.
    EXPECT_EQ(chooser.CoverListView()->model(), chooser.GetCoverDataViewModel()->GetCoverDataCollection());
    EXPECT_EQ(chooser.CoverListView()->model()->rowCount(), 13);
    chooser.CoverListView()->userSelect(9);
    chooser.CoverListView()->userClickItem(9);
    EXPECT_EQ(chooser.GetCover(), 10u);
    ASSERT_EQ(calls.appliedCovers.size(), 1u);
    CoverDataViewModel names;
    EXPECT_EQ(calls.appliedCovers[0].first, names.At(9)->Title());
    EXPECT_EQ(calls.appliedCovers[0].second, names.At(9)->Image());
    EXPECT_FALSE(host.isOpen());
    // A click outside the list changes nothing.
    host.setIsOpen(true);
    chooser.CoverListView()->userClickItem(13);
    EXPECT_EQ(calls.appliedCovers.size(), 1u);
    EXPECT_TRUE(host.isOpen());

    chooser.SetPopupSize(400, 355);
    EXPECT_EQ(chooser.SelectCoverPopupBorder()->height(), 400.0);
    EXPECT_EQ(chooser.SelectCoverPopupBorder()->width(), 355.0);
    EXPECT_EQ(chooser.CoverListView()->height(), 400.0);
}

// ---- Journal information ----

TEST(CanvasSizeNameTest, KnownCanvasesByNameOthersBySize) {
    struct Case {
        std::uint32_t width, height, dpi;
        const char* name;
    };
    const Case cases[] = {
        {2048, 2048, 96, "Square 2048 × 2048"},    {2048, 2048, 300, "Square 2048 × 2048"},
        {2048, 2048, 1, "Square 2048 × 2048"},     {2480, 3508, 300, "A4 Portrait"},
        {2480, 3508, 150, "2480 x 3508"},          {3656, 2664, 96, "Digital CinemaAcademy 4x"},
        {7200, 5400, 300, "18 X 24  Landscape"},   {1234, 1000, 96, "1234 x 1000"},
        {1536, 700, 267, "Web Banner 1536x700px"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CanvasSizeName(c.width, c.height, c.dpi), QString::fromUtf8(c.name))
            << c.width << " x " << c.height << " at " << c.dpi;
    }
}

TEST_F(JournalPagesTest, TheJournalInformationShowsTheJournalAndRenamesAsTyped) {
    JournalFacts facts;
    facts.name = u"Travel";
    facts.width = 2480;
    facts.height = 3508;
    facts.dpi = 300;
    facts.created = 1'600'000'000;
    facts.modified = 1'700'000'000;
    journal = std::make_shared<FakeJournal>(facts);
    InfoJournalPopup& info = Hosted<InfoJournalPopup>();
    info.NotifyLoaded();
    EXPECT_EQ(info.GetName(), QStringLiteral("Travel"));
    EXPECT_EQ(calls.commits, 0) << "opening the popup committed a name";
    EXPECT_EQ(info.CanvasSizeTextBlock()->text(), QStringLiteral("A4 Portrait"));
    EXPECT_EQ(info.ResolutionTextBlock()->text(), QStringLiteral("300"));
    const QString created = info.CreatedTextBlock()->text();
    EXPECT_EQ(created.count(QLatin1Char('\n')), 2);
    EXPECT_TRUE(created.endsWith(QLatin1Char('\n')));
    EXPECT_EQ(created, DateTimeText(1'600'000'000));
    // 1,600,000,000 s is 13 September 2020 in every time zone from UTC-12 to UTC+11,
    // in the locale's short date form.
    EXPECT_TRUE(created.startsWith(markup::ShortDate(QDate(2020, 9, 13)) + QLatin1Char('\n')))
        << created.toStdString();
    EXPECT_NE(info.ModifiedTextBlock()->text(), created);
    EXPECT_TRUE(info.CreatedRow()->visible());
    EXPECT_TRUE(info.ModifiedRow()->visible());
    info.JournalNameTextBox()->userSetText(QStringLiteral("Travels"));
    EXPECT_EQ(calls.commits, 1);
    EXPECT_EQ(info.GetName(), QStringLiteral("Travels"));
    info.ChangeCoverButton()->userClick();
    EXPECT_EQ(calls.coverChooserOpenings, 1);
    info.SetCoverTitle(QStringLiteral("Golden Oldie"));
    EXPECT_EQ(info.CoverTitleTextBlock()->text(), QStringLiteral("Golden Oldie"));
}

// ---- Page information ----

TEST_F(JournalPagesTest, ThePageInformationShowsTimesAndCountersAndRenamesAsTyped) {
    PageFacts facts;
    facts.title = u"Harbour";
    facts.created = 0;
    facts.modified = 0;
    facts.statistics[0] = 12345;
    facts.statistics[34] = 7;
    facts.statistics[8] = 99;  // not shown
    page = std::make_shared<FakePage>(facts);
    InfoPagePopup& info = Hosted<InfoPagePopup>();
    info.NotifyLoaded();
    EXPECT_TRUE(calls.pageTitles.empty()) << "opening the popup renamed the page";
    EXPECT_EQ(info.PageTitleTextBox()->text(), QStringLiteral("Harbour"));
    const QDateTime epoch = QDateTime::fromSecsSinceEpoch(0, Qt::UTC).toLocalTime();
    const QLocale locale;
    EXPECT_EQ(info.CreationTimeText()->text(), locale.toString(epoch.date(), QLocale::ShortFormat) + "\n" +
                                                   locale.toString(epoch.time(), QLocale::ShortFormat) +
                                                   "\n");
    EXPECT_EQ(info.ModificationTimeText()->text(), info.CreationTimeText()->text());
    EXPECT_TRUE(info.CreationTimePanel()->visible());
    EXPECT_TRUE(info.ModificationTimePanel()->visible());
    EXPECT_EQ(info.StatisticText0()->text(), QStringLiteral("12345"));
    EXPECT_EQ(info.StatisticText34()->text(), QStringLiteral("7"));
    EXPECT_EQ(info.StatisticText1()->text(), QStringLiteral("0"));
    for (std::size_t i = 0; i < InfoPagePopup::kStatisticSlots.size(); ++i) {
        EXPECT_EQ(info.StatisticText(i)->objectName(),
                  QStringLiteral("StatisticText%1").arg(InfoPagePopup::kStatisticSlots[i]));
        EXPECT_NE(info.StatisticText(i)->text(), QStringLiteral("99"));
    }
    info.PageTitleTextBox()->userSetText(QStringLiteral("H"));
    ASSERT_EQ(calls.pageTitles.size(), 1u);
    EXPECT_EQ(calls.pageTitles[0], u"H");
    // Another page replaces every field.
    facts.title = u"Dock";
    facts.statistics[0] = 1;
    page = std::make_shared<FakePage>(facts);
    info.NotifyUnloaded();
    info.NotifyLoaded();
    EXPECT_EQ(info.PageTitleTextBox()->text(), QStringLiteral("Dock"));
    EXPECT_EQ(info.StatisticText0()->text(), QStringLiteral("1"));
    EXPECT_EQ(calls.pageTitles.size(), 1u);
}

// ---- Device information and the hardware notice ----

TEST(DeviceTextsTest, VendorsByNameOthersByNumberMemoryRoundedDown) {
    const std::pair<std::uint32_t, const char*> vendors[] = {
        {0x1022, "AMD"},          {0x1002, "AMD"}, {0x10DE, "Nvidia"}, {0x8086, "Intel"},
        {0x4D4F4351, "QUALCOMM"}, {5140, "5140"},  {0x1AB8, "6840"},   {0, "0"}};
    for (const auto& [id, name] : vendors) {
        EXPECT_EQ(GPUVendorName(id), QString::fromLatin1(name)) << id;
    }
    const std::pair<std::uint64_t, const char*> memory[] = {{1'073'741'823, "1023 MB"},
                                                            {1'073'741'824, "1024 MB"},
                                                            {0, "0 MB"},
                                                            {1'048'575, "0 MB"},
                                                            {8'589'934'592, "8192 MB"}};
    for (const auto& [bytes, text] : memory) {
        EXPECT_EQ(MemoryTextRoundedDown(bytes), QString::fromLatin1(text)) << bytes;
    }
}

TEST_F(JournalPagesTest, TheDeviceInformationFillsEveryTextAndReadsAnewEachTime) {
    device.adapter = "llvmpipe (LLVM 15.0.6, 256 bits)";
    device.version = "4.5 (Core Profile) Mesa 22.3.6";
    device.vendorId = 0x1022;
    device.shaderModel = 5;
    device.systemMemory = 8ull << 30;
    InfoDevicePopup& info = Hosted<InfoDevicePopup>();
    info.NotifyLoaded();
    for (int id = InfoDevicePopup::kAdapterTextBlock; id <= InfoDevicePopup::kSystemMemoryTextBlock; ++id) {
        EXPECT_FALSE(info.Text(static_cast<InfoDevicePopup::Connection>(id))->text().isEmpty()) << id;
    }
    EXPECT_EQ(info.AdapterTextBlock()->text(), QStringLiteral("llvmpipe (LLVM 15.0.6, 256 bits)"));
    EXPECT_EQ(info.FeatureLevelTextBlock()->text(), QStringLiteral("4.5 (Core Profile) Mesa 22.3.6"));
    EXPECT_EQ(info.VendorTextBlock()->text(), QStringLiteral("AMD"));
    EXPECT_EQ(info.DedicatedVideoMemoryTextBlock()->text(), QStringLiteral("0 MB"));
    EXPECT_EQ(info.SystemMemoryTextBlock()->text(), QStringLiteral("8192 MB"));
    device.vendorId = 5140;
    device.dedicatedVideoMemory = 1'073'741'824;
    info.NotifyUnloaded();
    info.NotifyLoaded();
    EXPECT_EQ(info.VendorTextBlock()->text(), QStringLiteral("5140"));
    EXPECT_EQ(info.DedicatedVideoMemoryTextBlock()->text(), QStringLiteral("1024 MB"));
}

TEST(InsufficientHardwareTest, TheNoticeShowsBothValues) {
    App();
    InsufficientHardwareUserControl notice;
    notice.SetHardwareInfo(QStringLiteral("9.3"), QStringLiteral("477 MB"));
    EXPECT_EQ(notice.FeatureLevelTextBlock()->text(), QStringLiteral("9.3"));
    EXPECT_EQ(notice.GPUMemoryTextBlock()->text(), QStringLiteral("477 MB"));
}

}  // namespace
}  // namespace tamborelle::pages
