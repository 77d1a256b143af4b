// What a journal's saves report through and run on: the metadata writer, the
// toast poster for save failures, and the queued metadata save of one journal.
#pragma once

#include <memory>
#include <string>

#include "journal/CoroutineContextList.h"
#include "platform/threading/Task.h"

namespace tamborelle {

class Journal;

// Writes a journal's metadata file; the metadata save action runs it and
// resets the journal's metadata state afterwards, whatever happened. A failure
// is thrown (TamborelleIOException with its storage code, or any exception).
class JournalMetaDataWriter {
  public:
    virtual ~JournalMetaDataWriter() = default;
    virtual platform::Task<void> WriteAsync(std::shared_ptr<Journal> journal) = 0;
};

// Shows a two-line notice to the user from any thread (the shell's toast).
class ToastPoster {
  public:
    virtual ~ToastPoster() = default;
    virtual void ThreadSafeDisplayToast(const std::u16string& firstLine,
                                        const std::u16string& secondLine) = 0;
};

// The poster every journal reports its save failures through (none: standard error).
void SetJournalToastPoster(std::shared_ptr<ToastPoster> poster);
// Shows the two lines through that poster; without one, writes them to
// standard error as "tamborelle: <first>: <second>".
void PostJournalToast(const std::u16string& firstLine, const std::u16string& secondLine);

// The queued metadata save of one journal.
class JournalMetaDataSaveFileContext final : public CoroutineContextBase {
  public:
    explicit JournalMetaDataSaveFileContext(std::shared_ptr<Journal> journal)
        : journal_(std::move(journal)) {}
    // The journal's SaveMetaDataAsync; nothing for a null journal.
    platform::Task<void> Run() override;

  private:
    std::shared_ptr<Journal> journal_;
};

}  // namespace tamborelle
