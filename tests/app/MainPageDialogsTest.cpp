// The main page's dialogs through a fake dialog service and through the
// window's queue: the delete confirmation by view mode (acting on what it was
// shown for), its tick reset on every show, one dialog at a time in order, the
// free-space warning's figures and units, the palm-rejection prompt's
// commands, the address launch's schemes, the no-internet and language notices.
#include <gtest/gtest.h>

#include <QUrl>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "app/DialogService.h"
#include "app/MainPage.h"
#include "app/MainPageDialogs.h"
#include "markup/ElementStates.h"
#include "platform/strings/LocalizedStrings.h"

namespace tamborelle {
namespace {

// Records each dialog asked for; the test answers them.
class FakeDialogs final : public DialogService {
  public:
    // What the page asked for and the continuation to run on the answer, kept together so that a
    // test can look at the dialog before deciding how it ends.
    struct Shown {
        DialogSpec spec;
        Continuation done;
    };
    // Leaves the dialog open instead of calling done at once, so a test can change the page's
    // surroundings between the show and the answer.
    void Show(DialogSpec spec, Continuation done) override {
        shown.push_back({std::move(spec), std::move(done)});
    }
    // Answers the oldest dialog still open.
    void Answer(DialogAnswer answer) {
        // An ASSERT in a helper leaves only the helper: with no dialog open the test is marked
        // failed and goes on, but nothing past the end of shown is read.
        ASSERT_LT(answered, shown.size());
        Shown& s = shown[answered++];
        if (s.done) {
            s.done(answer);
        }
    }
    std::vector<Shown> shown;
    // Index in shown of the oldest dialog still open. It moves on before the continuation runs, so
    // a dialog asked for from inside an answer is the next in line. A test that clears shown sets
    // this back to 0 as well: left at 1 with one new dialog recorded, the next Answer would fail
    // its check.
    std::size_t answered = 0;
};

// Each deletion as the target it acted on (the mode says which action ran).
DeleteActions RecordingDeletes(std::vector<DeleteTarget>& deleted) {
    // The actions are given by position: journal, page, swatches. Each writes its own mode (0, 2
    // or 4) and leaves what it was not handed empty or zero, so deleting page 42 is recorded as
    // {2, "", 42}. The vector is held by reference and has to outlive the page's use of the
    // actions.
    return {[&deleted](const std::u16string& folder) {
                deleted.push_back({0, folder, 0});
            },
            [&deleted](std::uint32_t pageId) {
                deleted.push_back({2, u"", pageId});
            },
            [&deleted] {
                deleted.push_back({4, u"", 0});
            }};
}

// A page whose ways out are replaced: dialogs, deletions and launched addresses land in the
// members below, so a test reads them back instead of a window, a disk or a browser.
class MainPageDialogsTest : public ::testing::Test {
  protected:
    MainPageDialogsTest() {
        page.SetDialogService(&fake);
        page.SetDeleteActions(RecordingDeletes(deleted));
        // The answer is read from launcherTakes at each launch, so a test can switch between a
        // launch that is taken and one that is refused without setting a new launcher.
        page.SetUriLauncher([this](const QUrl& url) {
            launched.push_back(url.toString());
            return launcherTakes;
        });
    }
    // The tick is an element of the page itself, apart from the DialogSpec, so what the spec asks
    // for and what the switch shows are checked separately.
    markup::ToggleSwitchState& Toggle() {
        return *qobject_cast<markup::ToggleSwitchState*>(page.element(MainPage::kDeleteConfirmToggle));
    }
    // Expected texts come from the default string table by key, so rewording an entry there does
    // not break these comparisons. Where a test uses a literal instead, the wording itself is
    // pinned.
    static QString T(const char* key) {
        return QString::fromStdString(platform::LocalizedStrings::Default().GetUtf8(key));
    }

    MainPage page;
    FakeDialogs fake;
    std::vector<DeleteTarget> deleted;
    std::vector<QString> launched;
    bool launcherTakes = true;
};

TEST_F(MainPageDialogsTest, TheDeleteConfirmationFollowsTheViewModeItWasShownIn) {
    struct Case {
        std::uint32_t mode;
        const char* titleKey;  // null: no dialog
        bool toggle;
    };
    // Modes 0, 2 and 4 each have something to delete, and the journal alone asks for the tick. The
    // odd modes between them and 5, just past the last, must ask nothing.
    const Case cases[] = {{0, "DeleteJournal_Cpp", true},
                          {2, "DeletePage_Cpp", false},
                          {4, "DeleteSwatches_Cpp", false},
                          {1, nullptr, false},
                          {3, nullptr, false},
                          {5, nullptr, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // The cases share one page and one fake, so the records are emptied first; otherwise the
        // size checks below would count the dialogs of the case before.
        fake.shown.clear();
        fake.answered = 0;
        deleted.clear();
        // Folder and page id are both filled in for every mode, so the checks at the end can tell
        // that just the part belonging to the mode reaches the action.
        page.ShowDeleteMessageDialog({c.mode, u"Journal 7", 42});
        if (c.titleKey == nullptr) {
            EXPECT_TRUE(fake.shown.empty());
            continue;
        }
        ASSERT_EQ(fake.shown.size(), 1u);
        const DialogSpec& spec = fake.shown[0].spec;
        EXPECT_EQ(spec.kind, DialogKind::Confirmation);
        EXPECT_EQ(spec.title, T(c.titleKey));
        // Two empty strings would pass the comparison above, so the title must also have some
        // text.
        EXPECT_FALSE(spec.title.isEmpty());
        EXPECT_EQ(spec.firstButton, T("Delete_Cpp"));
        EXPECT_EQ(spec.secondButton, T("Cancel_Cpp"));
        EXPECT_EQ(spec.toggleVisible, c.toggle);
        EXPECT_EQ(Toggle().visible(), c.toggle);
        // Cancel and Escape delete nothing.
        fake.Answer(DialogAnswer::Second);
        EXPECT_TRUE(deleted.empty());
        page.ShowDeleteMessageDialog({c.mode, u"Journal 7", 42});
        fake.Answer(DialogAnswer::Escape);
        EXPECT_TRUE(deleted.empty());
        // Delete acts on what the dialog was shown for.
        page.ShowDeleteMessageDialog({c.mode, u"Journal 7", 42});
        fake.Answer(DialogAnswer::First);
        ASSERT_EQ(deleted.size(), 1u);
        EXPECT_EQ(deleted[0].viewMode, c.mode);
        // With mode 0 the record is {0, "Journal 7", 0}, with mode 2 it is {2, "", 42}, and with
        // mode 4 both the folder and the id stay empty.
        EXPECT_EQ(deleted[0].journalFolder, c.mode == 0 ? u"Journal 7" : u"");
        EXPECT_EQ(deleted[0].pageId, c.mode == 2 ? 42u : 0u);
    }
}

TEST_F(MainPageDialogsTest, AViewChangeWhileThePageConfirmationIsOpenNeverDeletesTheJournal) {
    // Shown in the pages view; the dial or a spoken command turns to the journals view meanwhile.
    std::uint32_t modeNow = 2;
    PlacementReadings readings;
    // Reads the variable at each call, so changing modeNow below is what the page would see as a
    // turned dial.
    readings.viewMode = [&] { return modeNow; };
    page.SetPlacementReadings(readings);
    page.ShowDeleteMessageDialog({2, u"Journal 1", 9});
    modeNow = 0;
    fake.Answer(DialogAnswer::First);
    // Had the answer looked the mode up again, the record would be {0, "Journal 1", 0}: a whole
    // journal gone in place of page 9.
    ASSERT_EQ(deleted.size(), 1u);
    EXPECT_EQ(deleted[0].viewMode, 2u);
    EXPECT_EQ(deleted[0].pageId, 9u);
}

// No fake service is set here, so the page's own queue takes the dialogs and the rule that ties
// Delete to the tick is exercised for real.
TEST(QueuedDialogsTest, TheJournalTickHoldsDeleteBackAndIsResetOnEveryShow) {
    MainPage page;
    // The queue's answer takes a number: 0 for the first button, 1 for the second, 2 for Escape.
    QueuedDialogs& dialogs = page.Dialogs();
    std::vector<DeleteTarget> deleted;
    page.SetDeleteActions(RecordingDeletes(deleted));
    auto& toggle = *qobject_cast<markup::ToggleSwitchState*>(page.element(MainPage::kDeleteConfirmToggle));

    page.ShowDeleteMessageDialog({0, u"Journal 1", 1});
    ASSERT_TRUE(dialogs.Visible());
    EXPECT_TRUE(dialogs.Modal());
    EXPECT_TRUE(dialogs.ToggleVisible());
    EXPECT_FALSE(dialogs.FirstEnabled());
    // Delete pressed without the tick: refused, the dialog stays.
    dialogs.answer(0);
    EXPECT_TRUE(dialogs.Visible());
    EXPECT_TRUE(deleted.empty());
    toggle.userSetChecked(true);
    EXPECT_TRUE(dialogs.FirstEnabled());
    // Taking the tick back must disable Delete again; the button follows the switch both ways
    // while the dialog is open.
    toggle.userSetChecked(false);
    EXPECT_FALSE(dialogs.FirstEnabled());
    toggle.userSetChecked(true);
    dialogs.answer(1);  // Cancel, with the tick set
    EXPECT_TRUE(deleted.empty());
    EXPECT_FALSE(dialogs.Visible());

    // The next confirmation opens unticked.
    page.ShowDeleteMessageDialog({0, u"Journal 1", 1});
    // The last dialog was cancelled with the tick set, so an unset switch here comes from the new
    // show and not from a state that was never changed.
    EXPECT_FALSE(toggle.isOn());
    EXPECT_FALSE(dialogs.FirstEnabled());
    toggle.userSetChecked(true);
    dialogs.answer(0);
    ASSERT_EQ(deleted.size(), 1u);

    // A page confirmation has no tick and takes Delete at once.
    page.ShowDeleteMessageDialog({2, u"Journal 1", 3});
    EXPECT_FALSE(dialogs.ToggleVisible());
    EXPECT_FALSE(toggle.visible());
    // Delete must not depend on the switch when the dialog does not show it, or a page could never
    // be deleted: there would be no tick to set.
    EXPECT_TRUE(dialogs.FirstEnabled());
    dialogs.answer(0);
    ASSERT_EQ(deleted.size(), 2u);
    EXPECT_EQ(deleted[1].pageId, 3u);
}

TEST(QueuedDialogsTest, ADialogAskedWhileAnotherIsOpenWaitsItsTurn) {
    QueuedDialogs dialogs;
    std::vector<std::string> order;
    auto spec = [](const char* content) {
        DialogSpec s;
        s.kind = DialogKind::Notice;
        s.content = QString::fromLatin1(content);
        // A notice carries its one button in the second place, so answer(1) presses it.
        s.secondButton = QStringLiteral("Close");
        return s;
    };
    // The first dialog opens at once, and its continuation asks for another while it is itself
    // being answered, the case where a queue could lose its order or show two dialogs.
    dialogs.Show(spec("first"), [&](DialogAnswer) {
        order.push_back("first answered");
        // Asked from the first's answer: behind the one already waiting.
        dialogs.Show(spec("third"), [&](DialogAnswer a) {
            order.push_back(a == DialogAnswer::Escape ? "third escaped" : "third answered");
        });
    });
    dialogs.Show(spec("second"), [&](DialogAnswer) { order.push_back("second answered"); });
    EXPECT_EQ(dialogs.Content(), QStringLiteral("first"));
    // The open dialog is not counted as waiting: two were asked for, one is shown and one waits.
    EXPECT_EQ(dialogs.WaitingCount(), 1u);
    dialogs.answer(1);
    // The first's continuation has added the third by now, yet the second is shown, because it was
    // already in line.
    EXPECT_EQ(dialogs.Content(), QStringLiteral("second"));
    dialogs.answer(1);
    EXPECT_EQ(dialogs.Content(), QStringLiteral("third"));
    dialogs.answer(2);
    EXPECT_FALSE(dialogs.Visible());
    EXPECT_EQ(order, (std::vector<std::string>{"first answered", "second answered", "third escaped"}));
    // Nothing open: an answer does nothing.
    dialogs.answer(0);
    EXPECT_EQ(order.size(), 3u);
}

TEST_F(MainPageDialogsTest, TheFreeSpaceWarningShowsMiBForAPageAndGiBForAJournal) {
    // The largest byte count checks that the figure is worked out in 64 bits: even in GiB it needs
    // 34 bits.
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    struct Case {
        std::uint64_t bytes;
        bool forJournal;
        const char* digits;
    };
    // Bytes are divided by 2^20 for a page and 2^30 for a journal, and the remainder is dropped:
    // 1,048,575 gives 0, 1,048,576 gives 1, and 524,288,000 gives 500. The largest count, 2^64 -
    // 1, gives 2^44 - 1 MiB or 2^34 - 1 GiB; going through a double would round it up and show
    // 17592186044416.
    const Case cases[] = {{0, false, "0"},
                          {0, true, "0"},
                          {1'048'575, false, "0"},
                          {1'048'576, false, "1"},
                          {524'288'000, false, "500"},
                          {(std::uint64_t{1} << 30) - 1, true, "0"},
                          {std::uint64_t{3} << 30, true, "3"},
                          {kMax, false, "17592186044415"},
                          {kMax, true, "17179869183"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        fake.shown.clear();
        fake.answered = 0;
        // The limit argument changes nothing.
        page.ShowStorageWarningPopup(c.bytes, c.forJournal, c.forJournal ? 16384 : 0);
        ASSERT_EQ(fake.shown.size(), 1u);
        const DialogSpec& spec = fake.shown[0].spec;
        EXPECT_EQ(spec.kind, DialogKind::Message);
        EXPECT_TRUE(spec.title.isEmpty());
        const QString tail = T(c.forJournal ? "FreeSpaceWarningJournal_Cpp" : "FreeSpaceWarningPage_Cpp");
        // The three pieces are joined with nothing between them and the digits are ungrouped, so
        // any space around the number has to be in the table's texts.
        EXPECT_EQ(spec.content, T("FreeSpaceWarningIntro_Cpp") + QString::fromLatin1(c.digits) + tail);
        // The content check takes its tail from the same table and would still pass with the page
        // and journal texts swapped, so the unit is checked by name.
        EXPECT_TRUE(tail.contains(c.forJournal ? QStringLiteral("GiB") : QStringLiteral("MiB")))
            << tail.toStdString();
        EXPECT_EQ(spec.firstButton, T("Continue_Cpp"));
        EXPECT_EQ(spec.secondButton, T("Cancel_Cpp"));
        fake.Answer(DialogAnswer::First);
        EXPECT_TRUE(deleted.empty());
        EXPECT_TRUE(launched.empty());
    }
}

TEST_F(MainPageDialogsTest, OnlyTutorialOpensThePalmRejectionHelpAfterShowingTheAddress) {
    page.SetAddresses({{"PalmRejectionHelp", QStringLiteral("https://help.example.org/palmrejection")}});
    // Okay is the first button and the tutorial the second, so First must not be taken as consent
    // to open anything here, unlike in the address dialog that follows the tutorial.
    for (const DialogAnswer answer : {DialogAnswer::First, DialogAnswer::Escape}) {
        fake.shown.clear();
        fake.answered = 0;
        page.ShowPalmRejectionMessageDialog();
        ASSERT_EQ(fake.shown.size(), 1u);
        EXPECT_EQ(fake.shown[0].spec.content, T("PalmRejectionPrompt_Cpp"));
        EXPECT_EQ(fake.shown[0].spec.firstButton, T("Okay_Cpp"));
        EXPECT_EQ(fake.shown[0].spec.secondButton, T("Tutorial_Cpp"));
        fake.Answer(answer);
        EXPECT_EQ(fake.shown.size(), 1u) << "Okay and Escape only close the prompt";
    }
    EXPECT_TRUE(launched.empty());

    fake.shown.clear();
    fake.answered = 0;
    page.ShowPalmRejectionMessageDialog();
    fake.Answer(DialogAnswer::Second);
    // The address is shown before it opens, and opens only on the user's word.
    ASSERT_EQ(fake.shown.size(), 2u);
    EXPECT_TRUE(
        fake.shown[1].spec.content.contains(QStringLiteral("https://help.example.org/palmrejection")));
    EXPECT_TRUE(launched.empty());
    fake.Answer(DialogAnswer::First);
    // One entry proves both that the address opened and that it opened once.
    EXPECT_EQ(launched, std::vector<QString>{QStringLiteral("https://help.example.org/palmrejection")});

    // Without the help page's address, no tutorial is offered.
    page.SetAddresses({});
    page.ShowPalmRejectionMessageDialog();
    // The earlier two dialogs are still in the record, so the new prompt is the last one.
    EXPECT_TRUE(fake.shown.back().spec.secondButton.isEmpty());
}

TEST_F(MainPageDialogsTest, OnlyWebAndMailAddressesAreOpened) {
    const std::pair<const char*, bool> cases[] = {
        {"https://help.example.org/a?b=c", true},
        {"http://example.org", true},
        {"mailto:support@example.org", true},
        {"HTTPS://EXAMPLE.ORG/", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.org/x", false},
        {"smb://server/share", false},
        {"tamborelle-launch:x", false},
        {"http://", false},
        {"mailto:", false},
        {"/relative/path", false},
        {"", false},
    };
    for (const auto& [address, opens] : cases) {
        SCOPED_TRACE(address);
        // The rule is checked on its own and then through the page below, so a page that stopped
        // asking it would be noticed.
        EXPECT_EQ(IsLaunchableAddress(QUrl(QString::fromLatin1(address), QUrl::StrictMode)), opens);
        fake.shown.clear();
        fake.answered = 0;
        launched.clear();
        page.LaunchUri(QString::fromLatin1(address));
        ASSERT_EQ(fake.shown.size(), 1u);
        // A refused address still gets a dialog: a Message asks before opening, a Notice only
        // informs.
        EXPECT_EQ(fake.shown[0].spec.kind, opens ? DialogKind::Message : DialogKind::Notice);
        fake.Answer(DialogAnswer::First);
        // The notice is answered with First too, so even that answer must not launch a refused
        // address.
        EXPECT_EQ(launched.size(), opens ? 1u : 0u);
    }
}

// With nothing on the computer to open it the user is told so, not left
// waiting, and may copy the address; an entry without one says so.
TEST_F(MainPageDialogsTest, AnAddressNothingOpensIsToldAndOffersItsCopy) {
    launcherTakes = false;
    page.LaunchUri(QStringLiteral("https://example.org/about"));
    fake.Answer(DialogAnswer::First);
    // The launcher returned false, so the answer to the first dialog raised a second one at once.
    ASSERT_EQ(fake.shown.size(), 2u);
    EXPECT_EQ(fake.shown[1].spec.kind, DialogKind::Message);
    EXPECT_TRUE(fake.shown[1].spec.content.startsWith(T("LaunchFailed_Cpp")));
    EXPECT_TRUE(fake.shown[1].spec.content.contains(QStringLiteral("example.org/about")));
    EXPECT_EQ(fake.shown[1].spec.firstButton, T("CopyAddress_Cpp"));
    fake.Answer(DialogAnswer::First);
    fake.shown.clear();
    fake.answered = 0;
    // An empty address goes straight to its own text, with no question about opening it.
    page.LaunchUri(QString());
    ASSERT_EQ(fake.shown.size(), 1u);
    EXPECT_EQ(fake.shown[0].spec.content, T("NoAddress_Cpp"));
    fake.Answer(DialogAnswer::Second);
    fake.shown.clear();
    fake.answered = 0;
    launcherTakes = true;
    page.LaunchUri(QStringLiteral("https://example.org/about"));
    fake.Answer(DialogAnswer::First);
    EXPECT_EQ(fake.shown.size(), 1u) << "a launch that was taken shows nothing more";
}

// Both notices leave the first button empty and use the second, so their one button comes back as
// DialogAnswer::Second whatever its label says.
TEST_F(MainPageDialogsTest, TheNoInternetAndLanguageNoticesHaveOneButton) {
    page.ShowNoInternetDialog();
    ASSERT_EQ(fake.shown.size(), 1u);
    EXPECT_EQ(fake.shown[0].spec.kind, DialogKind::Notice);
    EXPECT_EQ(fake.shown[0].spec.title, QStringLiteral("No Internet Connection"));
    EXPECT_EQ(fake.shown[0].spec.content, T("NoInternet_Cpp"));
    EXPECT_TRUE(fake.shown[0].spec.firstButton.isEmpty());
    EXPECT_EQ(fake.shown[0].spec.secondButton, T("Cancel_Cpp"));
    fake.Answer(DialogAnswer::Second);

    std::vector<QString> stored;
    page.SetLanguageSink([&](const QString& tag) { stored.push_back(tag); });
    bool done = false;
    page.ChangeLanguage(QStringLiteral("de-DE"), [&] { done = true; });
    // Stored before the notice shows; the action completes when it is closed.
    EXPECT_EQ(stored, std::vector<QString>{QStringLiteral("de-DE")});
    // The no-internet notice is still in the record at index 0, so the language notice is the
    // second entry.
    ASSERT_EQ(fake.shown.size(), 2u);
    EXPECT_EQ(fake.shown[1].spec.title, QStringLiteral("Set Language"));
    EXPECT_EQ(fake.shown[1].spec.content,
              QStringLiteral("You must restart this app for these changes to take effect."));
    EXPECT_TRUE(fake.shown[1].spec.firstButton.isEmpty());
    EXPECT_EQ(fake.shown[1].spec.secondButton, T("Continue_Cpp"));
    // The caller is kept waiting until the notice is closed, although the language has already
    // been stored.
    EXPECT_FALSE(done);
    fake.Answer(DialogAnswer::Second);
    EXPECT_TRUE(done);
}

// The page reports: the texts as given (the excess in decimal, " Layers"
// kept for 1), the two that only inform shown for every call, the
// loading-errors report once at a time, its Repair run, and a Repair that
// does not open the page said in a short notice (the report it raises is
// dropped by the guard).
TEST_F(MainPageDialogsTest, ThePageReportsSayWhatHappenedAndTheRepairIsAskedOnceAtATime) {
    // The excess is put into the text as plain digits, with no separator in 1000 and no singular
    // for 1.
    const struct {
        std::int32_t excess;
        const char* content;
    } counts[] = {{1, "Layer count exceeds safe limit by 1 Layers"},
                  {12, "Layer count exceeds safe limit by 12 Layers"},
                  {1000, "Layer count exceeds safe limit by 1000 Layers"}};
    for (const auto& c : counts) {
        page.ShowPageReport(PageReport::TooManyLayers, c.excess);
        ASSERT_FALSE(fake.shown.empty());
        EXPECT_EQ(fake.shown.back().spec.title, QStringLiteral("Too many Layers Warning"));
        EXPECT_EQ(fake.shown.back().spec.content, QString::fromUtf8(c.content));
        EXPECT_TRUE(fake.shown.back().spec.firstButton.isEmpty());
    }
    page.ShowPageReport(PageReport::ExceedsGPUResources, 0);
    page.ShowPageReport(PageReport::ExceedsGPUResources, 0);
    // Three layer warnings and two of these make five; none was answered in between, so reports
    // that only inform are not held back by one still open.
    ASSERT_EQ(fake.shown.size(), 5u) << "every call asks for its dialog";
    EXPECT_EQ(fake.shown[4].spec.title, QStringLiteral("Page Problems"));
    EXPECT_EQ(fake.shown[4].spec.content,
              QStringLiteral("The page contains more layers than current GPU Resources can edit"));
    EXPECT_TRUE(fake.shown[4].spec.firstButton.isEmpty());
    EXPECT_EQ(fake.shown[4].spec.secondButton, T("Cancel_Cpp"));
    // Answers all five, so the fake's next answer goes to the loading report, which will be the
    // sixth dialog.
    for (int i = 0; i < 5; ++i) {
        fake.Answer(DialogAnswer::Second);
    }

    int repairs = 0;
    bool opens = true;
    page.SetPageRepair([&] {
        ++repairs;
        // The renewed attempt reports again while the first report is still answered.
        page.ShowPageReport(PageReport::LoadingErrors, 0);
        // The result says whether the page opened; opens is read when the repair runs, so the test
        // can change it between attempts.
        return opens;
    });
    page.ShowPageReport(PageReport::LoadingErrors, 0);
    page.ShowPageReport(PageReport::LoadingErrors, 0);
    // Five before and one now: the second request was dropped because the first is still open.
    ASSERT_EQ(fake.shown.size(), 6u) << "one loading report at a time";
    EXPECT_EQ(fake.shown[5].spec.content, QStringLiteral("An Error was encounted while loading this page."));
    EXPECT_EQ(fake.shown[5].spec.firstButton, T("Repair_Cpp"));
    EXPECT_EQ(fake.shown[5].spec.secondButton, T("Cancel_Cpp"));
    fake.Answer(DialogAnswer::Second);
    EXPECT_EQ(repairs, 0) << "Cancel repairs nothing";

    page.ShowPageReport(PageReport::LoadingErrors, 0);
    // Cancel released the guard too, not just a repair; otherwise one cancelled report would
    // silence all later ones.
    ASSERT_EQ(fake.shown.size(), 7u) << "asked again once the first closed";
    fake.Answer(DialogAnswer::First);
    EXPECT_EQ(repairs, 1);
    // The repair raised a report of its own while it ran, and the count stays at 7 because the
    // guard is still held during the answer.
    EXPECT_EQ(fake.shown.size(), 7u) << "a page that opens says nothing more";

    opens = false;
    page.ShowPageReport(PageReport::LoadingErrors, 0);
    fake.Answer(DialogAnswer::First);
    EXPECT_EQ(repairs, 2);
    // The eighth dialog is the report and the ninth the failure notice; the report raised inside
    // the repair would have made ten.
    ASSERT_EQ(fake.shown.size(), 9u);
    EXPECT_EQ(fake.shown[8].spec.content, T("RepairFailed_Cpp"));
    EXPECT_EQ(fake.shown[8].spec.content, QStringLiteral("The page could not be repaired."));
}

// Writes a small table file with a comment, a complete entry and a key followed by a tab but no
// address, then loads it.
TEST(AddressTableTest, EntriesWithoutAnAddressAreLeftOut) {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / "tamborelle-addresses-test.txt";
    {
        std::FILE* f = std::fopen(file.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("# comment\nPalmRejectionHelp\thttps://help.example.org/palmrejection\nPrivacy\t\n", f);
        // Closing writes out what is buffered, so the file is complete before it is loaded.
        std::fclose(f);
    }
    const AddressTable table = LoadAddressTable(file);
    std::filesystem::remove(file);
    // Of the three lines just PalmRejectionHelp remains. Privacy is left out instead of being
    // stored with an empty address, so looking a key up is enough to know whether there is
    // something to open.
    EXPECT_EQ(table.size(), 1u);
    EXPECT_EQ(table.at("PalmRejectionHelp"), QStringLiteral("https://help.example.org/palmrejection"));
    // A file that cannot be opened gives an empty table, not an exception, so a missing table
    // reads the same as one without entries.
    EXPECT_TRUE(LoadAddressTable("/nonexistent/addresses.txt").empty());
}

}  // namespace
}  // namespace tamborelle
