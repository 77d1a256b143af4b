// The journals of the local folder: the list the program shows, the journals
// that could not be read, the start-up load that fills both, and the creation
// of new journals. One process-wide list serves the program; tests make their
// own over folders of their own.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

#include "platform/storage/StorageItem.h"
#include "platform/threading/LeveledMutex.h"
#include "platform/threading/Task.h"

namespace tamborelle {

class GPUResources;
class Journal;

// Tells the user, once per start-up, which journals could not be read and
// which opened with damaged pages (the navigator draws it). Called from a pool
// thread.
class JournalErrorsPresenter {
  public:
    virtual ~JournalErrorsPresenter() = default;
    virtual void ThreadSafeShowJournalErrors(const std::u16string& title,
                                             const std::vector<std::shared_ptr<Journal>>& failed) = 0;
};

inline constexpr char16_t kJournalErrorsTitle[] = u"Journal Errors";
inline constexpr char kJournalsFolderName[] = "Journals";
inline constexpr char kCannedJournalFolderName[] = "cannedjournal";

struct JournalPageSize {
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// The page size of a journal made without one: the display's raw pixels when
// known (rawWidth and rawHeight above 0), else its one extent for both; clamped,
// widened to a landscape format below 4:3, and limited to the GPU's largest page.
JournalPageSize DisplayDerivedPageSize(double rawWidth, double rawHeight, float extent,
                                       std::uint32_t maxPageDimension);

// The classification of a folder in "Journals" by the text after its last '-'.
enum class JournalFolderKind { Journal, UnfinishedImport, Copy };
JournalFolderKind ClassifyJournalFolder(const std::string& folderName);

class JournalList {
  public:
    // Removes a folder and everything in it; an error when it could not.
    using FolderRemover = std::function<std::error_code(const std::filesystem::path&)>;

    // The program's list, over the local and package folders of the platform.
    static JournalList& Global();

    JournalList(std::filesystem::path localFolder, std::filesystem::path packageFolder,
                FolderRemover removeFolder = {});
    JournalList(const JournalList&) = delete;
    JournalList& operator=(const JournalList&) = delete;

    // Set once, when the start-up load has read the journal folders.
    bool JournalsReady() const { return ready_.load(); }
    // Empty until the start-up load found or made it.
    platform::StorageFolder JournalsFolder() const;

    // The live journals in order; empty (and 0, and null) until the list is ready.
    std::vector<std::shared_ptr<Journal>> Journals() const;
    std::size_t CountJournals() const;
    std::shared_ptr<Journal> GetJournalAt(std::size_t n) const;
    // The position among the live journals; 0 also when it is not listed.
    std::int32_t IndexOf(const std::shared_ptr<Journal>& journal) const;
    // Whether or not the list is ready; case-sensitive.
    std::shared_ptr<Journal> FindJournalByFolderName(const std::u16string& name) const;
    // The journal to show when this one goes away: the nearest live one before
    // it, else after it; for a deleted or null journal the first live other one.
    std::shared_ptr<Journal> GetNeighbourJournal(const std::shared_ptr<Journal>& journal) const;
    // Takes the journal out of the list and deletes its folder. Refused (false)
    // while it has page work pending or a save list is running, and when it is
    // not listed; the positions of the other journals do not change.
    bool RemoveJournal(const std::shared_ptr<Journal>& journal);
    // Journals whose folders could not be read at start-up. Their folders are
    // left exactly as found; the user decides what becomes of them.
    std::vector<std::shared_ptr<Journal>> FailedJournals() const;
    // What the navigator shows: the live journals, then the failed ones.
    std::vector<std::shared_ptr<Journal>> NavigatorJournals() const;
    // "Journal Errors" about one failed journal through the presenter (when the
    // user picks its cover); nothing without a presenter.
    void ShowJournalErrors(const std::shared_ptr<Journal>& journal) const;
    void AppendJournal(std::shared_ptr<Journal> journal);
    // Oldest creation time first.
    void SortByCreationTime();

    void SetErrorsPresenter(std::shared_ptr<JournalErrorsPresenter> presenter);

    // Finds or makes "Journals" (installing the canned journal when it is new),
    // reads every journal folder one after another, removes leftovers of
    // unfinished imports and sets JournalsReady. Runs once; never fails to its
    // caller: whatever could be read is listed and the list becomes ready.
    platform::Task<void> LoadJournalsAsync(std::shared_ptr<GPUResources> hub);

    // A new journal of pageCount blank pages (ten unless told) at the end of the list, its metadata
    // file already written so that the folder is a journal from the start.
    // Null, with nothing left on disk, when the list is not ready, the size is
    // above the GPU's largest page, or any step fails.
    platform::Task<std::shared_ptr<Journal>> CreateJournalAsync(std::u16string name, std::int32_t width,
                                                                std::int32_t height, std::int32_t dpi,
                                                                std::int32_t cover,
                                                                std::shared_ptr<GPUResources> hub,
                                                                std::int32_t pageCount = 10);
    // The same at the display-derived page size and 96 DPI.
    platform::Task<std::shared_ptr<Journal>> CreateJournalWithDisplaySizeAsync(
        std::u16string name, std::int32_t cover, std::shared_ptr<GPUResources> hub,
        std::int32_t pageCount = 10);

  private:
    void FindJournalsFolder();
    void InstallCannedJournal();
    platform::Task<void> OpenJournalsAsync(std::shared_ptr<GPUResources> hub);
    void ReportFailedJournals();

    const std::filesystem::path localFolder_;
    const std::filesystem::path packageFolder_;
    FolderRemover removeFolder_;
    mutable platform::LeveledMutex<platform::LockLevel::JournalList> mutex_;
    platform::StorageFolder journalsFolder_;
    // Slots in order; a removed journal leaves an empty slot.
    std::vector<std::shared_ptr<Journal>> journals_;
    std::vector<std::shared_ptr<Journal>> failed_;
    // Listed journals with pages whose files did not match their records.
    std::vector<std::shared_ptr<Journal>> damaged_;
    std::shared_ptr<JournalErrorsPresenter> presenter_;
    std::atomic<bool> loading_{false};
    std::atomic<bool> ready_{false};
};

}  // namespace tamborelle
