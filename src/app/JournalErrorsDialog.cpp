// Failed journals to the dialog request queue.
#include "app/JournalErrorsDialog.h"

#include <algorithm>
#include <mutex>

#include "core/files/ErrorCodes.h"
#include "core/system/DialogRequestQueue.h"
#include "journal/Journal.h"
#include "platform/strings/Utf8.h"

namespace tamborelle {

// Adds one sentence per journal and skips null entries. Journals that opened with damage also set
// anyDamaged, which adds a single closing line however many there are.
std::string JournalErrorsDialog::Describe(const std::vector<std::shared_ptr<Journal>>& failed) {
    std::string text;
    bool anyDamaged = false;
    for (const std::shared_ptr<Journal>& journal : failed) {
        if (!journal) {
            continue;
        }
        std::u16string title;
        std::u16string problems;
        std::vector<std::u16string> damage;
        {
            // The texts are copied under the lock and put into words after it is released, so the
            // journal is held only briefly.
            std::lock_guard lock(journal->Mutex());
            title = journal->Name();
            problems = journal->LoadProblemText();
            damage = journal->DamageReports();
        }
        // Testing the text, not the position in the list, keeps a skipped first entry from leaving
        // an empty line.
        if (!text.empty()) {
            text += "\n";
        }
        // The title when the metadata gave one; else the folder is all there is.
        text += title.empty() ? "The journal in \"" + journal->Folder().filename().string() + "\""
                              : "The journal \"" + platform::Utf16ToUtf8(title) + "\"";
        // A ready journal is in this list because of damage, not a failed opening. Reports "a" and
        // "b" end its sentence with ": a; b."
        if (journal->IsReady()) {
            text += " was opened with what could be read";
            for (std::size_t i = 0; i < damage.size(); ++i) {
                text += (i == 0 ? ": " : "; ") + platform::Utf16ToUtf8(damage[i]);
            }
            text += ".";
            anyDamaged = true;
            continue;
        }
        text += " could not be opened";
        if (!problems.empty()) {
            std::string words = platform::Utf16ToUtf8(problems);
            // Line breaks become semicolons to keep the journal on one line. Replacing single
            // bytes is sound in UTF-8, where a newline byte is never part of a longer character.
            std::replace(words.begin(), words.end(), '\n', ';');
            text += ": " + words;
        } else if (const std::int32_t code = journal->LoadErrorCode(); code != 0) {
            text += ": " + platform::Utf16ToUtf8(IOErrorText(code)) + " (error " + std::to_string(code) + ")";
        }
        text += ".";
    }
    if (anyDamaged) {
        text += "\nThe damaged files are kept as they are until you change their page.";
    }
    return text;
}

void JournalErrorsDialog::ThreadSafeShowJournalErrors(const std::u16string& title,
                                                      const std::vector<std::shared_ptr<Journal>>& failed) {
    if (failed.empty()) {
        return;
    }
    // Only finished strings are queued, so showing the dialog later does not need the journals.
    PostDialogRequest(platform::Utf16ToUtf8(title), Describe(failed), std::string());
}

}  // namespace tamborelle
