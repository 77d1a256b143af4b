// The journal viewer's imports: journal archives, paper and tip archives and
// pictures made into pages, each imported at once when the engine is ready and
// otherwise kept (the journal archives in the journals' own queue, the rest in
// the viewer's import queue) until a readiness pass finds it ready. Nothing
// handed over is dropped: what this viewer cannot import yet (brush preset
// archives) stays in its list.
#include <algorithm>
#include <atomic>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "brushes/BaseBrushShape.h"
#include "brushes/BrushPresetStore.h"
#include "brushes/PaperTexture.h"
#include "core/image/ImageFileTypes.h"
#include "engine/JournalViewer.h"
#include "engine/JournalViewerPost.h"
#include "gpu/GPUResources.h"
#include "journal/Journal.h"
#include "journal/JournalArchiveQueue.h"
#include "journal/JournalList.h"
#include "journal/JournalSaveSupport.h"
#include "journal/TamborelleDocument.h"
#include "platform/diagnostics/DebugOutput.h"
#include "platform/strings/LocalizedStrings.h"
#include "platform/strings/Utf8.h"
#include "platform/threading/FireAndForget.h"
#include "platform/threading/Resume.h"

namespace tamborelle {
namespace viewerimports {

enum class ArchiveKind { Journal, Paper, Tip, Presets, Other };

// By extension, in any mix of cases.
ArchiveKind ArchiveKindOf(const platform::StorageFile& file) {
    std::string extension = file.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == ".vqj") {
        return ArchiveKind::Journal;
    }
    if (extension == ".ptj") {
        return ArchiveKind::Paper;
    }
    if (extension == ".paj") {
        return ArchiveKind::Tip;
    }
    if (extension == ".azb") {
        return ArchiveKind::Presets;
    }
    return ArchiveKind::Other;
}

bool IsPageImage(const platform::StorageFile& file) {
    return IsImageFileExtension(platform::Utf8ToUtf16(file.extension().string()));
}

// Reads a paper or tip archive on the pool; the outcome is told in a toast.
platform::Task<bool> ReadTextureArchiveAsync(platform::StorageFile file, bool deleteSource, bool paper) {
    co_await platform::ResumeOnPool();
    const bool read = paper ? PaperTexture::ReadPaperArchive(file, deleteSource)
                            : BaseBrushShape::ReadTipArchive(file, deleteSource);
    const platform::LocalizedStrings& text = platform::LocalizedStrings::Default();
    if (read) {
        PostJournalToast(text.Get(u"Success_Cpp"),
                         text.Get(paper ? u"PapersImported" : u"BrushTipsImported"));
    } else {
        if (deleteSource) {
            // The program's own copy goes whether or not it could be read.
            std::error_code ignored;
            std::filesystem::remove(file, ignored);
        }
        PostJournalToast(text.Get(u"Failure_Cpp"), platform::Utf8ToUtf16(file.filename().string()) + u" " +
                                                       text.Get(u"TextureArchiveNotRead"));
    }
    co_return read;
}

// The busy screen is up while an archive is read; its outcome's toast takes it
// down. A journal that came in is shown before that, whether it was picked or
// waited in the queue: the only journal is selected (and opened), one of
// several gets its cover in the journals view's row.
ArchiveImportNotices ShellImportNotices(const std::shared_ptr<ViewerShellLink>& shell,
                                        std::weak_ptr<JournalViewer> viewer) {
    return {[shell] { shell->ShowBusyScreen(true, BusyType::Importing); },
            [shell](const std::u16string& firstLine, const std::u16string& secondLine) {
                shell->ShowToastAndStopBusyScreen(firstLine, secondLine, BusyType::Importing);
            },
            [viewer = std::move(viewer)](std::size_t journalCount) {
                if (const auto v = viewer.lock()) {
                    journalCount == 1 ? v->ThreadSafeUpdateSelectJournal()
                                      : v->ThreadSafeUpdateJournalsView();
                }
            }};
}

platform::Task<void> ImportOneJournalArchiveAsync(std::weak_ptr<JournalViewer> viewer,
                                                  platform::StorageFile file, bool deleteSource,
                                                  std::shared_ptr<GPUResources> hub, JournalList* list,
                                                  std::shared_ptr<ViewerShellLink> shell) {
    co_await Journal::ImportArchiveAsync(std::move(file), deleteSource, std::move(hub), *list,
                                         ShellImportNotices(shell, std::move(viewer)));
}

}  // namespace viewerimports

void ViewerShellLink::ShowToastAndStopBusyScreen(const std::u16string& firstLine,
                                                 const std::u16string& secondLine, BusyType) {
    PostJournalToast(firstLine, secondLine);
    ShowBusyScreen(false, BusyType::Importing);
}

// Reads a preset archive on the pool; the presets it queued are applied on
// the interface thread.
platform::Task<void> JournalViewer::ReadPresetArchiveAsync(std::weak_ptr<JournalViewer> viewer,
                                                           PresetArchiveReader reader,
                                                           platform::StorageFile file, bool deleteSource) {
    co_await platform::ResumeOnPool();
    reader(file, deleteSource);
    if (const auto v = viewer.lock()) {
        v->PostToInterface([](JournalViewer& self) { self.ImportBrushPresets(); });
    }
}

namespace viewerimports {

void StartJournalArchiveImport(const std::shared_ptr<JournalViewer>& viewer, platform::StorageFile file,
                               bool deleteSource) {
    platform::FireForget(ImportOneJournalArchiveAsync(viewer, std::move(file), deleteSource, viewer->Hub(),
                                                      &viewer->Journals(), viewer->Shell()),
                         "journal archive import");
}

// Counts a pick being made into pages down however its coroutine ends.
struct PicturesInFlight {
    std::shared_ptr<std::atomic<int>> count;
    ~PicturesInFlight() { count->fetch_sub(1); }
};

// New last pages of the journal from the pictures, one after another in order;
// the viewer is told when at least one was added, and a picture that did not
// become a page is named in a toast.
platform::Task<void> AddPagesFromPicturesAsync(std::weak_ptr<JournalViewer> viewer,
                                               std::weak_ptr<Journal> journal,
                                               std::vector<platform::StorageFile> files,
                                               std::shared_ptr<GPUContext> context,
                                               std::shared_ptr<std::atomic<int>> inFlight) {
    const PicturesInFlight running{std::move(inFlight)};
    bool added = false;
    for (const platform::StorageFile& file : files) {
        const Journal::PagePtr page = co_await Journal::AddPageFromImageFileAsync(journal, file, context);
        added = added || page != nullptr;
        if (!page) {
            PostJournalToast(platform::LocalizedStrings::Default().Get(u"Warning_Cpp"),
                             platform::Utf8ToUtf16(file.filename().string()) + u" could not become a page");
        }
    }
    if (const auto v = viewer.lock(); v && added) {
        v->ThreadSafePicturesBecamePages();
    }
    co_return;
}

}  // namespace viewerimports

// ---- Archives ----

void JournalViewer::ImportJournalArchiveAsync(platform::StorageFile file, bool flag) {
    if (!IsReadyForImports()) {
        JournalArchiveQueue::Instance().QueuePending(std::move(file), flag);
        return;
    }
    ShowJournalsView();
    viewerimports::StartJournalArchiveImport(LockedSelf(), std::move(file), flag);
}

void JournalViewer::ImportPaperArchiveAsync(platform::StorageFile file, bool flag) {
    if (!IsReadyForImports()) {
        AddDeferredImport(std::move(file), flag);
        return;
    }
    platform::FireForget(viewerimports::ReadTextureArchiveAsync(std::move(file), flag, true),
                         "paper archive import");
}

void JournalViewer::ImportBrushTipArchiveAsync(platform::StorageFile file, bool flag) {
    if (!IsReadyForImports()) {
        AddDeferredImport(std::move(file), flag);
        return;
    }
    platform::FireForget(viewerimports::ReadTextureArchiveAsync(std::move(file), flag, false),
                         "tip archive import");
}

bool JournalViewer::ImportableNow(const platform::StorageFile& file) const {
    const viewerimports::ArchiveKind kind = viewerimports::ArchiveKindOf(file);
    return kind != viewerimports::ArchiveKind::Other &&
           (kind != viewerimports::ArchiveKind::Presets || presetArchiveReader_ != nullptr);
}

bool JournalViewer::HasImportableDeferredArchive() const {
    return imports_.AnyArchive(
        [this](const platform::StorageFile& file) { return !file.empty() && ImportableNow(file); });
}

void JournalViewer::SetPresetArchiveReader(PresetArchiveReader reader) {
    presetArchiveReader_ = std::move(reader);
}

void JournalViewer::DeferImport(platform::StorageFile item, bool flag) {
    // Appended, then drained at once when the engine is ready: nothing waits
    // on this thread for the viewer to change its state.
    AddDeferredImport(std::move(item), flag);
    DrainDeferredImports();
}

void JournalViewer::ImportDeferredArchivesAsync() {
    // Brush preset archives wait for their reader; an empty entry is dropped.
    const std::vector<ViewerImportQueue::Archive> archives =
        imports_.TakeArchives([this](const ViewerImportQueue::Archive& archive) {
            return archive.file.empty() || ImportableNow(archive.file);
        });
    for (const ViewerImportQueue::Archive& archive : archives) {
        switch (archive.file.empty() ? viewerimports::ArchiveKind::Other
                                     : viewerimports::ArchiveKindOf(archive.file)) {
            case viewerimports::ArchiveKind::Journal:
                viewerimports::StartJournalArchiveImport(LockedSelf(), archive.file, archive.deleteSource);
                break;
            case viewerimports::ArchiveKind::Paper:
            case viewerimports::ArchiveKind::Tip:
                platform::FireForget(
                    viewerimports::ReadTextureArchiveAsync(
                        archive.file, archive.deleteSource,
                        viewerimports::ArchiveKindOf(archive.file) == viewerimports::ArchiveKind::Paper),
                    "deferred archive import");
                break;
            case viewerimports::ArchiveKind::Presets:
                platform::FireForget(ReadPresetArchiveAsync(LockedSelf(), presetArchiveReader_, archive.file,
                                                            archive.deleteSource),
                                     "preset archive import");
                break;
            case viewerimports::ArchiveKind::Other:
                break;
        }
    }
}

// ---- Pictures ----

void JournalViewer::AddDeferredImageImport(platform::StorageFile file, std::u16string title,
                                           bool isTemporaryCopy) {
    imports_.AddPicture(std::move(file), std::move(title), isTemporaryCopy);
}

std::size_t JournalViewer::DeferredImageImportCount() const {
    return imports_.PictureCount();
}

void JournalViewer::ImportDeferredImageFiles() {
    // Taken out under the queue's lock, started after it is let go: an import
    // that finds the engine unready again queues itself anew.
    const std::vector<ViewerImportQueue::Picture> taken =
        imports_.TakePictures([](const ViewerImportQueue::Picture&) { return true; });
    for (const ViewerImportQueue::Picture& picture : taken) {
        if (!picture.file.empty()) {
            ImportImageFileAsync(picture.file, picture.title, picture.isTemporaryCopy);
        }
    }
}

void JournalViewer::ThreadSafePicturesBecamePages() {
    if (!OnInterfaceThread()) {
        PostToInterface([](JournalViewer& viewer) { viewer.ThreadSafePicturesBecamePages(); });
        return;
    }
    // The pages view shows the last of the new pages.
    if (CurrentViewMode() == ViewMode::Pages) {
        jumpToLastPage_ = true;
    }
    RequestRedraw();
    MakeJournalsReady();
}

void JournalViewer::ThreadSafeUpdateJournalsView() {
    if (!OnInterfaceThread()) {
        PostToInterface([](JournalViewer& viewer) { viewer.ThreadSafeUpdateJournalsView(); });
        return;
    }
    // The cover row is laid out again over the list as it now is.
    ShowCurrentOnNavigator();
    RequestRedraw();
}

void JournalViewer::JumpToLastPageIfAsked() {
    const std::shared_ptr<Journal> journal = session_.CurrentJournal();
    if (!jumpToLastPage_ || !journal || !session_.CurrentPage()) {
        return;
    }
    const std::uint32_t id = journal->GetPageIdAtNumber(static_cast<std::uint32_t>(journal->PageCount()));
    std::shared_ptr<TamborelleDocument> last;
    {
        std::lock_guard lock(journal->Mutex());
        last = journal->GetPageById(id);
    }
    if (last && last != session_.CurrentPage()) {
        SaveCurrentPageState(true, true);
        SwitchToPage(last);
        jumpToLastPage_ = false;
        RequestRedraw();
    }
}

// ---- The palette command ----

void JournalViewer::ImportIntoCurrentItem(const std::vector<platform::StorageFile>& files) {
    StopViewAnimations(true);
    const std::shared_ptr<Journal> journal = session_.CurrentJournal();
    if (CurrentViewMode() == ViewMode::Pages) {
        if (!journal || !session_.CurrentPage() || !journal->IsAlive()) {
            platform::DebugOutput::Printf("picture import: no journal takes new pages; nothing imported\n");
            return;
        }
        std::vector<platform::StorageFile> pictures;
        std::copy_if(files.begin(), files.end(), std::back_inserter(pictures), viewerimports::IsPageImage);
        if (pictures.empty()) {
            return;
        }
        // Behind an earlier pick that still waits, or until the journal's page work is done.
        picturesAwaitingPageWork_.push_back({journal, std::move(pictures)});
        ImportPicturesAwaitingPageWork();
        if (!picturesAwaitingPageWork_.empty()) {
            platform::DebugOutput::Printf(
                "picture import: waits for the journal's page work (%zu picks waiting)\n",
                picturesAwaitingPageWork_.size());
        }
        return;
    }
    if (!Journal::IsArchiveTransferIdle()) {
        return;
    }
    for (const platform::StorageFile& file : files) {
        if (viewerimports::ArchiveKindOf(file) == viewerimports::ArchiveKind::Journal) {
            ImportJournalArchiveAsync(file, false);
        }
    }
}

void JournalViewer::ImportPicturesAwaitingPageWork() {
    while (!picturesAwaitingPageWork_.empty()) {
        const std::shared_ptr<Journal> journal = picturesAwaitingPageWork_.front().journal.lock();
        // One pick at a time, so that the pages come in the order picked.
        if (journal && journal->IsAlive() &&
            (pagePicturesInFlight_->load() != 0 || HasPendingPageWork(journal))) {
            return;
        }
        std::vector<platform::StorageFile> pictures = std::move(picturesAwaitingPageWork_.front().files);
        picturesAwaitingPageWork_.pop_front();
        if (!journal || !journal->IsAlive()) {
            platform::DebugOutput::Printf(
                "picture import: the journal was deleted before its pictures could become pages\n");
            continue;
        }
        pagePicturesInFlight_->fetch_add(1);
        platform::FireForget(viewerimports::AddPagesFromPicturesAsync(
                                 LockedSelf(), journal, std::move(pictures),
                                 hub_->Device().ImmediateContext(), pagePicturesInFlight_),
                             "picture import");
    }
}

// ---- The readiness pass's share ----

void JournalViewer::DrainDeferredImports() {
    if (!picturesAwaitingPageWork_.empty()) {
        ImportPicturesAwaitingPageWork();
    }
    if (!frames_.FirstFrameDrawn() || !IsReadyForImports()) {
        return;
    }
    if (JournalArchiveQueue::Instance().PendingCount() != 0) {
        Journal::ImportPendingArchivesFireForget(hub_, *journals_,
                                                 viewerimports::ShellImportNotices(shell_, LockedSelf()));
    }
    if (DeferredImageImportCount() != 0) {
        ImportDeferredImageFiles();
    }
    if (HasImportableDeferredArchive()) {
        ImportDeferredArchivesAsync();
    }
    if (PendingBrushPresetImports::Count() != 0) {
        ImportBrushPresets();
    }
}

}  // namespace tamborelle
