// Failed journals to the dialog request queue.
#include "app/JournalErrorsDialog.h"

#include <mutex>

#include "core/system/DialogRequestQueue.h"
#include "journal/Journal.h"
#include "platform/strings/Utf8.h"

namespace tamborelle {

std::string JournalErrorsDialog::Describe(const std::vector<std::shared_ptr<Journal>>& failed) {
    std::string text;
    for (const std::shared_ptr<Journal>& journal : failed) {
        if (!journal) {
            continue;
        }
        std::u16string problems;
        {
            std::lock_guard lock(journal->Mutex());
            problems = journal->LoadProblemText();
        }
        if (!text.empty()) {
            text += "\n";
        }
        text += "The journal in \"" + journal->Folder().filename().string() + "\" could not be opened";
        if (const std::int32_t code = journal->LoadErrorCode(); code != 0) {
            text += " (error " + std::to_string(code) + ")";
        }
        text += problems.empty() ? std::string(".") : ": " + platform::Utf16ToUtf8(problems);
    }
    return text;
}

void JournalErrorsDialog::ThreadSafeShowJournalErrors(const std::u16string& title,
                                                      const std::vector<std::shared_ptr<Journal>>& failed) {
    if (failed.empty()) {
        return;
    }
    PostDialogRequest(platform::Utf16ToUtf8(title), Describe(failed), std::string());
}

}  // namespace tamborelle
