// The "Journal Errors" message: the journals that could not be opened and
// those opened with damaged pages, each by its title (its folder when the
// title could not be read) with the causes in words, shown in the window's
// message dialog (the journal list reports them once its load ends).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "journal/JournalList.h"

namespace tamborelle {

class JournalErrorsDialog final : public JournalErrorsPresenter {
  public:
    void ThreadSafeShowJournalErrors(const std::u16string& title,
                                     const std::vector<std::shared_ptr<Journal>>& failed) override;

    // The dialog's text: one line per journal.
    static std::string Describe(const std::vector<std::shared_ptr<Journal>>& failed);
};

}  // namespace tamborelle
