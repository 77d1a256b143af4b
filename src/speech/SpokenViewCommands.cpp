// The commands of the journals and pages views, the first four of page
// editing and the common ones every view tests last.
#include "speech/SpokenCommandInterpreter.h"
#include "speech/SpokenCommandTables.h"

namespace tamborelle::spoken {

namespace {

// The number GetViewMode() is compared with before a common command acts on the page; it has to
// stay equal to what the target returns for page editing.
constexpr std::uint32_t kPageEditingMode = 4;

// ---- Journals view ----
O JournalForward(C& c) {
    // The same target call as JournalPage makes; only the reply differs.
    c.target.ShowPageTurning();
    c.Say(u"Forward");
    return O::Done;
}
O JournalNext(C& c) {
    c.target.SelectNextJournal();
    c.Say(u"Next");
    return O::Done;
}
O JournalPrevious(C& c) {
    c.target.SelectPreviousJournal();
    c.Say(u"Previous");
    return O::Done;
}
// Serves KEY_ADD and KEY_NEWJOURNAL; in the pages view KEY_ADD runs AddPage instead.
O AddJournal(C& c) {
    c.target.RequestNewJournal();
    c.Say(u"Add Journal");
    return O::Done;
}
// Asks the confirmation (the deletion waits for the user's answer).
O DeleteJournal(C& c) {
    // Tested before the dialog opens and before anything is said, so a refused command leaves the
    // target untouched.
    if (!c.high) {
        return O::Refused;
    }
    c.target.ShowDeleteMessageDialog();
    c.Say(u"Delete Journal");
    return O::Done;
}
O JournalInfo(C& c) {
    c.target.ShowInfoJournalPopup();
    c.Say(u"Journal Info");
    return O::Done;
}
O JournalPage(C& c) {
    c.target.ShowPageTurning();
    c.Say(u"Page");
    return O::Done;
}
O Edit(C& c) {
    c.target.EnterPageEditing();
    c.Say(u"Edit");
    return O::Done;
}

}  // namespace

// ---- Pages view (the two page turns serve page editing too) ----
O PagesForward(C& c) {
    // Goes through EnterPageEditingLocked, where Edit uses EnterPageEditing, so the two words are
    // not interchangeable.
    c.target.EnterPageEditingLocked();
    c.Say(u"Forward");
    return O::Done;
}
O PagesBack(C& c) {
    c.target.ShowJournalPicking();
    c.Say(u"Back");
    return O::Done;
}
O NextPage(C& c) {
    c.target.TurnToNextPage();
    c.Say(u"Next");
    return O::Done;
}
O PreviousPage(C& c) {
    c.target.TurnToPreviousPage();
    c.Say(u"Previous");
    return O::Done;
}
namespace {

O AddPage(C& c) {
    c.target.AddPageInPagesView();
    c.Say(u"Add Page");
    return O::Done;
}
O DeletePage(C& c) {
    if (!c.high) {
        return O::Refused;
    }
    // The dialog call is the one DeleteJournal makes and carries no argument, so what gets deleted
    // is settled by the target, not here.
    c.target.ShowDeleteMessageDialog();
    c.Say(u"Delete Page");
    return O::Done;
}
O PageInfo(C& c) {
    c.target.ShowInfoPagePopup();
    c.Say(u"Page Info");
    return O::Done;
}
O Journal(C& c) {
    c.target.ShowJournalsView();
    c.Say(u"Journal");
    return O::Done;
}

}  // namespace

// ---- Page editing: the chrome ----
O EditingForward(C& c) {
    // With the app bar hidden the word brings the chrome back and nothing is said.
    if (!c.target.IsAppBarVisible()) {
        c.target.ShowChrome();
        return O::Done;
    }
    c.Say(u"Forward");
    return O::Done;
}
O EditingBack(C& c) {
    // Works in two steps: a visible app bar is hidden first, and once it is hidden the next "back"
    // leaves for page turning. Neither step says anything.
    if (!c.target.IsAppBarVisible()) {
        c.target.ShowPageTurning();
    } else {
        c.target.HideChrome();
    }
    return O::Done;
}

namespace {

// ---- Common: act in page editing only, except help ----
template <void (SpokenCommandTarget::*Action)()>
O InPageEditing(C& c, std::u16string_view text) {
    // Outside page editing the action is skipped, yet the word is still said and Done returned, so
    // the caller cannot tell the two cases apart.
    if (c.target.GetViewMode() == kPageEditingMode) {
        (c.target.*Action)();
    }
    c.Say(text);
    return O::Done;
}
O Help(C& c) {
    c.target.ShowHelpPopup();
    c.Say(u"Help");
    return O::Done;
}
// Action is a template argument, so this thin wrapper has the one-parameter signature a table
// entry needs.
O Export(C& c) {
    return InPageEditing<&SpokenCommandTarget::RequestExportCurrentItem>(c, u"Export");
}
O Import(C& c) {
    return InPageEditing<&SpokenCommandTarget::RequestImportImageAsLayer>(c, u"Import");
}
O Copy(C& c) {
    return InPageEditing<&SpokenCommandTarget::CopyPageToClipboard>(c, u"Copy");
}
O Paste(C& c) {
    return InPageEditing<&SpokenCommandTarget::PasteFromClipboard>(c, u"Paste");
}
O Share(C& c) {
    return InPageEditing<&SpokenCommandTarget::ShowSystemShareUI>(c, u"Share");
}
// What lands on the clipboard is what is cut: the selection of the current
// layer, cleared only once it was copied.
O Cut(C& c) {
    // Cutting removes content, so unlike Copy it is refused without c.high, even before the view
    // mode is asked.
    if (!c.high) {
        return O::Refused;
    }
    if (c.target.GetViewMode() != kPageEditingMode) {
        c.Say(u"Cut");
        return O::Done;
    }
    // A failed copy has to end the command here: going on would clear pixels that are not on the
    // clipboard.
    if (!c.target.CopySelectionToClipboard()) {
        c.Say(u"Nothing to Cut");
        return O::Done;
    }
    c.target.DeleteSelectionContents();
    // Comes after the deletion so that the buttons are updated for the emptied selection.
    if (c.target.IsSelectionControlsPopupOpen()) {
        c.target.UpdateSelectionButtonStates();
    }
    c.Say(u"Cut");
    return O::Done;
}

// Several keys may share one function, as KEY_DELETE and KEY_DELETEJOURNAL do. KEY_BACK has no
// entry in this view.
constexpr SpokenCommand kJournalsView[] = {
    {"KEY_FORWARD", JournalForward},
    {"KEY_NEXT", JournalNext},
    {"KEY_PREVIOUS", JournalPrevious},
    {"KEY_ADD", AddJournal},
    {"KEY_NEWJOURNAL", AddJournal},
    {"KEY_DELETE", DeleteJournal},
    {"KEY_DELETEJOURNAL", DeleteJournal},
    {"KEY_INFO", JournalInfo},
    {"KEY_JOURNALINFO", JournalInfo},
    {"KEY_PAGE", JournalPage},
    {"KEY_EDIT", Edit},
};

// KEY_ADD, KEY_DELETE and KEY_INFO mean the page here and the journal in the table above, so the
// table has to match the view on screen.
constexpr SpokenCommand kPagesView[] = {
    {"KEY_FORWARD", PagesForward},  {"KEY_BACK", PagesBack},        {"KEY_NEXT", NextPage},
    {"KEY_PREVIOUS", PreviousPage}, {"KEY_ADD", AddPage},           {"KEY_NEWPAGE", AddPage},
    {"KEY_DELETE", DeletePage},     {"KEY_DELETEPAGE", DeletePage}, {"KEY_INFO", PageInfo},
    {"KEY_PAGEINFO", PageInfo},     {"KEY_JOURNAL", Journal},       {"KEY_EDIT", Edit},
};

// None of these keys occurs in the two view tables above, so testing this table last hides no
// command of theirs.
constexpr SpokenCommand kCommon[] = {
    {"KEY_HELP", Help},   {"KEY_EXPORT", Export}, {"KEY_IMPORT", Import}, {"KEY_COPY", Copy},
    {"KEY_PASTE", Paste}, {"KEY_CUT", Cut},       {"KEY_SHARE", Share},
};

}  // namespace

}  // namespace tamborelle::spoken

namespace tamborelle {

// The spans point at arrays with static storage: they stay valid for the whole run and the caller
// owns nothing.
std::span<const SpokenCommand> JournalsViewCommands() {
    return spoken::kJournalsView;
}
std::span<const SpokenCommand> PagesViewCommands() {
    return spoken::kPagesView;
}
std::span<const SpokenCommand> CommonCommands() {
    return spoken::kCommon;
}

}  // namespace tamborelle
