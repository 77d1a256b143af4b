/*
 * Keeps the running program's list of journals in step with the folders on disk. LoadJournalsAsync
 * runs once, finds or creates the journals folder, loads its subfolders in turn and sorts the
 * results into opened, damaged and failed journals. Most readers take a snapshot and see nothing
 * until ready_ is set at the end of that load. The mutex guards the vectors, the folder path and
 * the presenter, and is released before anything is awaited or shown. Removing a journal empties
 * its slot instead of erasing it, so code that walks journals_ must expect null entries.
 */
#include "journal/JournalList.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <iterator>
#include <utility>

#include "core/files/ErrorCodes.h"
#include "core/system/Uuid.h"
#include "gpu/GPUResources.h"
#include "journal/Journal.h"
#include "journal/JournalClock.h"
#include "platform/diagnostics/DebugOutput.h"
#include "platform/storage/StorageFolders.h"
#include "platform/threading/Resume.h"

namespace tamborelle {

namespace fs = std::filesystem;

namespace {

// The overload with an error code reports failure as a value instead of throwing, so one stubborn
// folder does not end the load. A folder that is already gone is not an error.
std::error_code RemoveAll(const fs::path& folder) {
    std::error_code error;
    fs::remove_all(folder, error);
    return error;
}

// Landscape widths for the heights of common displays.
constexpr struct {
    std::int32_t height;
    std::int32_t width;
} kWidthForHeight[] = {
    {720, 1280},  {768, 1366},  {1024, 1920}, {1080, 1920}, {1152, 1920}, {1200, 1920},
    {1440, 2560}, {1536, 2048}, {1600, 2560}, {1620, 2880}, {1700, 2560}, {1800, 2880},
    {2048, 2560}, {2160, 3840}, {2400, 3840}, {2560, 3840},
};

}  // namespace

JournalPageSize DisplayDerivedPageSize(double rawWidth, double rawHeight, float extent,
                                       std::uint32_t maxPageDimension) {
    double w = rawWidth;
    double h = rawHeight;
    // Written as a negation so that a NaN also fails the test. One unusable side discards both,
    // and the page starts out as a square of the given extent.
    if (!(rawWidth > 0.0 && rawHeight > 0.0)) {
        w = h = static_cast<double>(extent);
    }
    JournalPageSize size;
    size.width = static_cast<std::int32_t>(std::clamp(std::ceil(w), 1024.0, 4962.0));
    size.height = static_cast<std::int32_t>(std::clamp(std::ceil(h), 700.0, 4962.0));
    // Squares are left alone; other shapes narrower than 4:3 are replaced by a landscape size.
    // 1200 x 1080 gives 3600 < 4320, finds the row for 1080 and becomes 1920 x 1080. A portrait
    // 1080 x 1920 has no row and becomes 1920 x 1024. Exactly 4:3, such as 1024 x 768, is kept.
    // Multiplying avoids the rounding of an integer division.
    if (size.width != size.height && size.width * 3 < size.height * 4) {
        const auto* match = std::find_if(std::begin(kWidthForHeight), std::end(kWidthForHeight),
                                         [&](const auto& row) { return row.height == size.height; });
        if (match != std::end(kWidthForHeight)) {
            size.width = match->width;
        } else {
            size.height = 1024;
            size.width = 1920;
        }
    }
    // The minimum is taken while still unsigned, so a very large device limit cannot turn negative
    // in the cast. Each side is capped on its own, which can change the shape: 3840 x 2160 with a
    // limit of 2048 becomes 2048 x 2048.
    const auto limit = static_cast<std::int32_t>(std::min<std::uint32_t>(maxPageDimension, 4962));
    size.width = std::min(size.width, limit);
    size.height = std::min(size.height, limit);
    return size;
}

JournalFolderKind ClassifyJournalFolder(const std::string& folderName) {
    // Only the text after the last dash counts, and case matters: "a-b-CPY" is a copy, while "CPY"
    // without a dash and "a-cpy" are ordinary journals.
    const std::size_t dash = folderName.rfind('-');
    const std::string suffix = dash == std::string::npos ? std::string() : folderName.substr(dash + 1);
    if (suffix == "IMPORT") {
        return JournalFolderKind::UnfinishedImport;
    }
    if (suffix == "CPY") {
        return JournalFolderKind::Copy;
    }
    return JournalFolderKind::Journal;
}

JournalList& JournalList::Global() {
    // Built on the first call, with the folders as they are then. The language guarantees that
    // concurrent first calls build it once.
    static JournalList list(platform::LocalFolder(), platform::PackageFolder());
    return list;
}

JournalList::JournalList(fs::path localFolder, fs::path packageFolder, FolderRemover removeFolder)
    : localFolder_(std::move(localFolder)),
      packageFolder_(std::move(packageFolder)),
      removeFolder_(removeFolder ? std::move(removeFolder) : FolderRemover(RemoveAll)) {}

// Returns a copy made under the lock. An empty path means that no journals folder has been found
// or made, and the other methods test for exactly that.
platform::StorageFolder JournalList::JournalsFolder() const {
    std::lock_guard lock(mutex_);
    return journalsFolder_;
}

std::vector<std::shared_ptr<Journal>> JournalList::Journals() const {
    std::vector<std::shared_ptr<Journal>> live;
    // While the load is running the answer is empty rather than partial. Afterwards callers get
    // their own vector without the emptied slots, and its shared pointers keep the journals alive
    // even if they are removed meanwhile.
    if (!ready_.load()) {
        return live;
    }
    std::lock_guard lock(mutex_);
    std::copy_if(journals_.begin(), journals_.end(), std::back_inserter(live),
                 [](const std::shared_ptr<Journal>& j) { return j != nullptr; });
    return live;
}

std::size_t JournalList::CountJournals() const {
    return Journals().size();
}

std::shared_ptr<Journal> JournalList::GetJournalAt(std::size_t n) const {
    const std::vector<std::shared_ptr<Journal>> live = Journals();
    // The index counts live journals, not slots: with slots A, empty, B, index 1 is B. An index
    // past the end gives null.
    return n < live.size() ? live[n] : nullptr;
}

std::int32_t JournalList::IndexOf(const std::shared_ptr<Journal>& journal) const {
    const std::vector<std::shared_ptr<Journal>> live = Journals();
    const auto at = std::find(live.begin(), live.end(), journal);
    // A null or unlisted journal gives 0, the same as the first journal, so this cannot be used to
    // test for membership.
    return at == live.end() || !journal ? 0 : static_cast<std::int32_t>(at - live.begin());
}

std::shared_ptr<Journal> JournalList::FindJournalByFolderName(const std::u16string& name) const {
    // Does not wait for ready_, so journals already read can be found during the load. Journals in
    // the failed list are not searched.
    std::lock_guard lock(mutex_);
    for (const std::shared_ptr<Journal>& journal : journals_) {
        if (journal && journal->GetFolderName() == name) {
            return journal;
        }
    }
    return nullptr;
}

std::shared_ptr<Journal> JournalList::GetNeighbourJournal(const std::shared_ptr<Journal>& journal) const {
    if (!ready_.load()) {
        return nullptr;
    }
    std::lock_guard lock(mutex_);
    if (journals_.size() < 2) {
        return nullptr;
    }
    // A journal that is null or already deleted has no useful place in the list, so the first
    // other live journal is chosen.
    if (!journal || journal->IsDeleted()) {
        for (const std::shared_ptr<Journal>& other : journals_) {
            if (other && other != journal) {
                return other;
            }
        }
        return nullptr;
    }
    const auto at = std::find(journals_.begin(), journals_.end(), journal);
    if (at == journals_.end()) {
        return nullptr;
    }
    // The nearest live journal before this one wins, and only then the nearest after it. With
    // slots A, empty, B, C, the neighbour of B is A and the neighbour of A is B. Stepping back
    // before reading keeps the loop inside the vector.
    for (auto before = at; before != journals_.begin();) {
        --before;
        if (*before) {
            return *before;
        }
    }
    for (auto after = at + 1; after != journals_.end(); ++after) {
        if (*after) {
            return *after;
        }
    }
    return nullptr;
}

bool JournalList::RemoveJournal(const std::shared_ptr<Journal>& journal) {
    if (!journal) {
        return false;
    }
    // The list's lock is taken before the journal's. Code that needs both must keep this order, or
    // two threads could wait for each other.
    std::lock_guard listLock(mutex_);
    const auto at = std::find(journals_.begin(), journals_.end(), journal);
    if (at == journals_.end()) {
        return false;
    }
    {
        std::lock_guard lock(journal->Mutex());
        // A save list still writing into the folder would race its removal.
        if (journal->HasPendingPageWork() || journal->SavingFlag() != 0) {
            return false;
        }
        journal->DeleteFilesFireForget();
    }
    // The journal's lock has ended with its block, so it is not held when the list gives up its
    // reference. The slot stays, so positions of the other journals in the vector do not move.
    at->reset();
    return true;
}

std::vector<std::shared_ptr<Journal>> JournalList::FailedJournals() const {
    std::lock_guard lock(mutex_);
    return failed_;
}

std::vector<std::shared_ptr<Journal>> JournalList::NavigatorJournals() const {
    // Journals() locks the mutex itself, so it has to run before the lock below is taken. Failed
    // journals follow the opened ones, and during the load neither kind is shown.
    std::vector<std::shared_ptr<Journal>> shown = Journals();
    std::lock_guard lock(mutex_);
    if (ready_.load()) {
        shown.insert(shown.end(), failed_.begin(), failed_.end());
    }
    return shown;
}

void JournalList::ShowJournalErrors(const std::shared_ptr<Journal>& journal) const {
    std::shared_ptr<JournalErrorsPresenter> presenter;
    {
        std::lock_guard lock(mutex_);
        // Copied under the lock and called after it is released, so the presenter may call back
        // into the list without blocking on it. The copy also keeps the presenter alive during the
        // call.
        presenter = presenter_;
    }
    if (presenter && journal) {
        presenter->ThreadSafeShowJournalErrors(kJournalErrorsTitle, {journal});
    }
}

void JournalList::AppendJournal(std::shared_ptr<Journal> journal) {
    std::lock_guard lock(mutex_);
    journals_.push_back(std::move(journal));
}

void JournalList::SortByCreationTime() {
    std::lock_guard lock(mutex_);
    std::sort(journals_.begin(), journals_.end(),
              [](const std::shared_ptr<Journal>& a, const std::shared_ptr<Journal>& b) {
                  // Both entries are dereferenced, so the list must have no emptied slots when
                  // this sorts it. The load calls it before ready_ is set.
                  return a->CreationTime() < b->CreationTime();
              });
}

void JournalList::SetErrorsPresenter(std::shared_ptr<JournalErrorsPresenter> presenter) {
    std::lock_guard lock(mutex_);
    presenter_ = std::move(presenter);
}

// ---- Start-up load ----

void JournalList::FindJournalsFolder() {
    // Only an exact, case-sensitive "Journals" is the journals folder.
    const fs::path candidate = localFolder_ / kJournalsFolderName;
    std::error_code error;
    // With the error code, a folder that is missing or cannot be examined simply leaves
    // journalsFolder_ empty, and LoadJournalsAsync then treats this as a first start.
    if (fs::is_directory(candidate, error)) {
        std::lock_guard lock(mutex_);
        journalsFolder_ = candidate;
    }
}

void JournalList::InstallCannedJournal() {
    // Best effort: a missing or unreadable canned journal leaves fewer files or none.
    try {
        const fs::path source = packageFolder_ / kCannedJournalFolderName;
        if (!fs::is_directory(source)) {
            return;
        }
        const fs::path target = JournalsFolder() / fs::path(NewGuidFileName());
        // False when the folder already exists, so nothing is copied into a folder that this call
        // did not make.
        if (!fs::create_directory(target)) {
            return;
        }
        for (const fs::directory_entry& entry : fs::directory_iterator(source)) {
            if (entry.is_regular_file()) {
                // Errors are ignored file by file, so one failed copy does not stop the rest.
                std::error_code ignored;
                fs::copy_file(entry.path(), target / entry.path().filename(), ignored);
            }
        }
    } catch (const std::exception& e) {
        platform::DebugOutput::Write(std::string("The canned journal was not installed: ") + e.what() + "\n");
    }
}

platform::Task<void> JournalList::OpenJournalsAsync(std::shared_ptr<GPUResources> hub) {
    const fs::path folder = JournalsFolder();
    std::vector<fs::path> journalFolders;
    std::vector<fs::path> leftovers;
    std::vector<fs::path> linkedFolders;
    // The listing is finished before any journal is loaded or leftover removed, so the folder is
    // not changed by this code during the iteration. A failure to list throws and is caught in
    // LoadJournalsAsync.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        if (!entry.is_directory()) {
            continue;
        }
        // is_directory follows links, so a link to a folder passes the test above and has to be
        // caught here.
        if (entry.is_symlink()) {
            // A link to a folder elsewhere: nothing is read or written through it.
            if (ClassifyJournalFolder(entry.path().filename().string()) == JournalFolderKind::Journal) {
                linkedFolders.push_back(entry.path());
            }
            continue;
        }
        switch (ClassifyJournalFolder(entry.path().filename().string())) {
            case JournalFolderKind::Journal:
                journalFolders.push_back(entry.path());
                break;
            case JournalFolderKind::UnfinishedImport:
                leftovers.push_back(entry.path());
                break;
            // Copies are neither opened nor removed.
            case JournalFolderKind::Copy:
                break;
        }
    }
    // Folder listings come in no particular order; a fixed one makes the
    // journals of equal creation time come up the same way every start.
    std::sort(journalFolders.begin(), journalFolders.end());

    for (const fs::path& journalFolder : journalFolders) {
        std::shared_ptr<Journal> journal = Journal::Create(journalFolder, hub);
        co_await journal->LoadFromMetaDataAsync();
        // Locked only after the await, so the mutex is not held while the coroutine is suspended.
        // A journal that opened with damage goes into both damaged_ and journals_: it stays usable
        // and is still reported.
        std::lock_guard lock(mutex_);
        if (journal->IsReady() && !journal->DamageReports().empty()) {
            damaged_.push_back(journal);
        }
        // A journal that could not be read keeps its folder untouched and
        // waits for the user in the failed list.
        (journal->IsReady() ? journals_ : failed_).push_back(std::move(journal));
    }
    std::sort(linkedFolders.begin(), linkedFolders.end());
    for (const fs::path& linked : linkedFolders) {
        std::shared_ptr<Journal> journal = Journal::Create(linked, hub);
        // Never loaded, so the not-ready state and the reason are set by hand; that lets the
        // failed list explain it like any other unreadable journal.
        journal->SetReady(false);
        journal->SetLoadErrorCode(StorageError::kFileNotPresent);
        journal->AppendLoadProblem(u"its folder is a symbolic link, which is not followed");
        std::lock_guard lock(mutex_);
        failed_.push_back(std::move(journal));
    }
    // A leftover that cannot be removed now is tried again at the next start.
    for (const fs::path& leftover : leftovers) {
        if (const std::error_code error = removeFolder_(leftover)) {
            platform::DebugOutput::Write("An unfinished import was not removed: " + leftover.string() + ": " +
                                         error.message() + "\n");
        }
    }
}

void JournalList::ReportFailedJournals() {
    std::shared_ptr<JournalErrorsPresenter> presenter;
    std::vector<std::shared_ptr<Journal>> failed;
    {
        std::lock_guard lock(mutex_);
        // The presenter has to be set before the load ends for this message to appear, as the load
        // reports only once. Without one, ShowJournalErrors can still show a single journal later.
        presenter = presenter_;
        failed = failed_;
        // Journals that opened with damaged pages are named in the same message.
        failed.insert(failed.end(), damaged_.begin(), damaged_.end());
    }
    if (presenter && !failed.empty()) {
        presenter->ThreadSafeShowJournalErrors(kJournalErrorsTitle, failed);
    }
}

platform::Task<void> JournalList::LoadJournalsAsync(std::shared_ptr<GPUResources> hub) {
    // The exchange lets exactly one caller through. Any other returns at once without waiting, so
    // a finished await does not prove that the list is loaded; ready_ does.
    if (ready_.load() || loading_.exchange(true)) {
        co_return;
    }
    co_await platform::ResumeOnPool();
    try {
        FindJournalsFolder();
        const bool firstStart = JournalsFolder().empty();
        if (firstStart) {
            const fs::path folder = localFolder_ / kJournalsFolderName;
            fs::create_directories(localFolder_);
            if (fs::create_directory(folder)) {
                std::lock_guard lock(mutex_);
                journalsFolder_ = folder;
            }
            if (!JournalsFolder().empty()) {
                InstallCannedJournal();
            }
        }
        if (!JournalsFolder().empty()) {
            co_await OpenJournalsAsync(hub);
            // A folder made just now holds at most the canned journal, so there is nothing to
            // order.
            if (!firstStart) {
                SortByCreationTime();
            }
        }
    } catch (const std::exception& e) {
        // The journals read so far are listed; without a journals folder the
        // list is empty and creation has nowhere to write.
        platform::DebugOutput::Write(std::string("Reading the journals stopped: ") + e.what() + "\n");
    }
    // Set even when reading stopped with an exception, so that the journals read so far become
    // visible. It comes before the report and the redraw because NavigatorJournals and Journals
    // return nothing until then.
    ready_.exchange(true);
    ReportFailedJournals();
    if (hub) {
        hub->RequestRedraw();
    }
}

// ---- Creation ----

platform::Task<std::shared_ptr<Journal>> JournalList::CreateJournalAsync(
    std::u16string name, std::int32_t width, std::int32_t height, std::int32_t dpi, std::int32_t cover,
    std::shared_ptr<GPUResources> hub, std::int32_t pageCount) {
    const fs::path journals = JournalsFolder();
    if (!ready_.load() || journals.empty() || !hub) {
        co_return nullptr;
    }
    // Widened to 64 bits so that the comparison with the signed sizes cannot wrap.
    const auto maxDimension = static_cast<std::int64_t>(hub->Capabilities().MaxPageDimension());
    if (width <= 0 || height <= 0 || width > maxDimension || height > maxDimension) {
        co_return nullptr;
    }
    co_await platform::ResumeOnPool();
    const fs::path folder = journals / fs::path(NewGuidFileName());
    std::shared_ptr<Journal> journal;
    bool made = false;
    try {
        std::error_code error;
        // False when the folder already exists. The flag later ensures that a failed creation
        // removes only a folder made here.
        made = fs::create_directory(folder, error);
        if (made) {
            journal = Journal::Create(std::move(name), width, height, UnixSeconds(), folder, hub);
            journal->SetDpi(dpi);
            // At least one page is added, so a count of 0 or -3 still gives one.
            for (std::int32_t i = 0; i < std::max(pageCount, 1); ++i) {
                journal->AddPage();
            }
            if (journal->IsReady()) {
                const std::vector<Journal::PagePtr> pages = journal->PagesSnapshot();
                journal->SetCurrentPageId(pages.empty() ? 0 : pages.front()->PageId());
            }
            journal->SetCoverIndexLocked(cover);
            // The folder holds a readable journal from now on, so that a crash
            // before the next save leaves a journal and not an empty folder.
            co_await journal->SaveMetaDataAsync();
            if (journal->MetadataWriteStatus() != 0) {
                journal.reset();
            } else {
                journal->MarkChanged();  // the pages are written by the next save
            }
        }
    } catch (const std::exception& e) {
        platform::DebugOutput::Write(std::string("A new journal was not made: ") + e.what() + "\n");
        journal.reset();
    }
    if (!journal) {
        if (made) {
            removeFolder_(folder);
        }
        co_return nullptr;
    }
    // The journal joins the list only after its metadata has been written. It goes to the end; the
    // next start sorts by creation time.
    AppendJournal(journal);
    hub->RequestRedraw();
    co_return journal;
}

platform::Task<std::shared_ptr<Journal>> JournalList::CreateJournalWithDisplaySizeAsync(
    std::u16string name, std::int32_t cover, std::shared_ptr<GPUResources> hub, std::int32_t pageCount) {
    if (!hub) {
        co_return nullptr;
    }
    // Without the screen's raw size, the larger side of the output stands for both.
    const GPUDisplayMetrics& display = hub->Display();
    const bool raw = display.HasScreenSizeInRawPixels();
    const float extent = std::max(display.OutputSize()[0], display.OutputSize()[1]);
    // Passing zeros makes DisplayDerivedPageSize fall back to the extent: an output of 1920 x 1080
    // without a raw size gives a 1920 x 1920 page if the device allows it.
    const JournalPageSize size = DisplayDerivedPageSize(raw ? display.ScreenWidthInRawPixels() : 0.0,
                                                        raw ? display.ScreenHeightInRawPixels() : 0.0, extent,
                                                        hub->Capabilities().MaxPageDimension());
    // The size is already capped at the device limit that CreateJournalAsync checks. The hub is
    // moved only now, after the last use of the display reference taken from it.
    co_return co_await CreateJournalAsync(std::move(name), size.width, size.height, 96, cover, std::move(hub),
                                          pageCount);
}

}  // namespace tamborelle
