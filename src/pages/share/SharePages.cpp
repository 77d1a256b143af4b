/*
 * Takes a file from a share operation, shows its name and perhaps a preview, and passes it on when
 * Share is pressed. OnNavigatedTo drives both pages: it resets the old share, lets the page's
 * ReceiveShare pick a file, and enables the button if shareable_ was set. The running program's
 * page copies the file while receiving, so its chosenFile_ is a copy it must remove or hand over;
 * the cold launch page keeps the path of the shared file itself and copies it on a pool thread
 * after the press. Failures reset the page and then report through an operation pointer saved
 * beforehand.
 */
#include "pages/share/SharePages.h"

#include <QCryptographicHash>
#include <QImageReader>
#include <QStandardPaths>
#include <cstdlib>
#include <exception>
#include <system_error>

#include "core/image/ImageFileTypes.h"
#include "platform/diagnostics/DebugOutput.h"
#include "platform/storage/FilePicker.h"
#include "platform/storage/StorageFolders.h"
#include "platform/strings/Utf8.h"
#include "platform/threading/Dispatcher.h"
#include "platform/threading/FireAndForget.h"
#include "platform/threading/Resume.h"

namespace tamborelle::pages {

namespace {

namespace fs = std::filesystem;

// The extension keeps its dot and its case, and only the last one counts: "a.tar.gz" gives ".gz".
std::u16string ExtensionOf(const platform::StorageFile& file) {
    return platform::Utf8ToUtf16(file.extension().string());
}

fs::path ThumbnailCache() {
    // A relative XDG_CACHE_HOME is passed over like an unset one, and HOME decides; with neither,
    // the empty path tells the caller to skip the cache.
    if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache != nullptr && *cache == '/') {
        return fs::path(cache) / "thumbnails";
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        return fs::path(home) / ".cache" / "thumbnails";
    }
    return {};
}

}  // namespace

std::optional<SharedFileChoice> ChooseSharedFile(const std::vector<platform::StorageFile>& items) {
    // The order of the items decides, not their kind: from a folder, a picture and an archive, the
    // picture is taken. The error_code overload makes an unreadable item count as no regular file
    // instead of throwing.
    for (const platform::StorageFile& item : items) {
        std::error_code error;
        if (item.empty() || !fs::is_regular_file(item, error)) {
            continue;
        }
        const std::u16string extension = ExtensionOf(item);
        if (IsArchiveFileExtension(extension)) {
            return SharedFileChoice{item, false};
        }
        if (IsImageFileExtension(extension)) {
            return SharedFileChoice{item, true};
        }
    }
    return std::nullopt;
}

QUrl PreviewOfPicture(const platform::StorageFile& file) {
    // The thumbnail cache's name: the MD5 of the file's URI.
    const QByteArray uri = QUrl::fromLocalFile(QString::fromStdString(file.string())).toEncoded();
    const QString name = QString::fromLatin1(QCryptographicHash::hash(uri, QCryptographicHash::Md5).toHex()) +
                         QStringLiteral(".png");
    if (const fs::path cache = ThumbnailCache(); !cache.empty()) {
        for (const char* size : {"large", "normal"}) {
            const fs::path thumbnail = cache / size / name.toStdString();
            std::error_code error;
            if (fs::is_regular_file(thumbnail, error)) {
                return QUrl::fromLocalFile(QString::fromStdString(thumbnail.string()));
            }
        }
    }
    QImageReader reader(QString::fromStdString(file.string()));
    if (reader.canRead()) {
        return QUrl::fromLocalFile(QString::fromStdString(file.string()));
    }
    return {};
}

// ---- The common page ----

SharePageBase::SharePageBase(const QString& pageName, QObject* parent)
    : PageBase(pageName, parent, QUrl(QStringLiteral("qrc:/qt/qml/Tamborelle/SharePage.qml"))) {
    // The click reaches the derived page through the virtual ShareButtonClick, so the pages need
    // no hooks of their own.
    Declare<markup::ButtonState>(kShareButton, QStringLiteral("ShareButton"),
                                 [this](markup::ButtonState& button) {
                                     Hook(button, &markup::ButtonState::click, markup::HandlerKind::Action,
                                          [this] { ShareButtonClick(); });
                                 });
    Declare<markup::ImageState>(kPreviewImage, QStringLiteral("PreviewImage"));
    Declare<markup::ContainerState>(kPreviewPanel, QStringLiteral("PreviewPanel"));
    Declare<markup::TextState>(kFileNameText, QStringLiteral("FileNameText"));
    ShareButton()->setContent(QStringLiteral("Share"));
    ShareButton()->setEnabled(false);
    PreviewImage()->setVisible(false);
    PreviewPanel()->setVisible(false);
}

void SharePageBase::EnableShareButton() {
    const std::shared_ptr<platform::Dispatcher> dispatcher = platform::Dispatcher::Interface();
    if (!dispatcher || dispatcher->HasThreadAccess()) {
        ShareButton()->setEnabled(true);
        return;
    }
    // The page may be destroyed before the posted call runs; the QPointer is then null and the
    // call does nothing.
    QPointer<SharePageBase> self(this);
    dispatcher->Post(platform::DispatchPriority::High, [self] {
        if (self) {
            self->ShareButton()->setEnabled(true);
        }
    });
}

void SharePageBase::ShowThumbnailFromStream(const QUrl& source) {
    PreviewImage()->setSource(source);
    PreviewImage()->setVisible(true);
    PreviewPanel()->setVisible(true);
}

void SharePageBase::DismissShareUI(const std::shared_ptr<ShareOperation>& operation) const {
    if (operation && operation->dismissUI) {
        operation->dismissUI();
    }
}

// Takes the operation as an argument because callers may already have reset the page, which
// empties operation_. A null one is accepted and reports nothing.
void SharePageBase::EndWithError(const std::shared_ptr<ShareOperation>& operation) const {
    if (!operation) {
        return;
    }
    DismissShareUI(operation);
    if (operation->reportError) {
        operation->reportError(QString::fromLatin1(kShareErrorText));
    }
}

void SharePageBase::ShowPreviewOf(const platform::StorageFile& picture) {
    if (const QUrl preview = PreviewOfPicture(picture); !preview.isEmpty()) {
        ShowThumbnailFromStream(preview);
    }
}

void SharePageBase::OnNavigatedTo(std::shared_ptr<ShareOperation> operation) {
    ResetShare();
    ShareButton()->setEnabled(false);
    operation_ = std::move(operation);
    if (!operation_) {
        return;
    }
    try {
        ReceiveShare();
    } catch (const std::exception& error) {
        // Whatever fails while receiving ends the share, never the process.
        platform::DebugOutput::Printf("tamborelle: the share could not be read: %s\n", error.what());
        // ResetShare drops operation_, so this copy keeps the operation for the report that
        // follows.
        const std::shared_ptr<ShareOperation> failed = operation_;
        ResetShare();
        EndWithError(failed);
        return;
    }
    if (shareable_.load()) {
        EnableShareButton();
    }
}

// Forgets the path in chosenFile_ but deletes no file, since on the cold launch page that path is
// the user's own file. A page that owns a copy has to remove it before calling this.
void SharePageBase::ResetCommonState() {
    operation_.reset();
    chosenFile_.clear();
    shareable_.store(false);
}

// ---- The running program's page ----

ShareTargetPage::ShareTargetPage(QObject* parent)
    : SharePageBase(QStringLiteral("ShareTargetPage"), parent) {}

// By the time the base class's destructor runs, this class's ResetShare can no longer be reached,
// so a copy still waiting is removed here.
ShareTargetPage::~ShareTargetPage() {
    ResetShare();
}

QObject* ShareTargetPage::Make() {
    return new ShareTargetPage();
}

void ShareTargetPage::ResetShare() {
    if (!chosenFile_.empty()) {
        std::error_code ignored;
        fs::remove(chosenFile_, ignored);
    }
    sharedItems_.clear();
    title_.clear();
    ResetCommonState();
}

// Runs to its end on the calling thread, despite the name, and needs operation_ to be set. With no
// suitable item it returns without an error, and Share stays disabled.
void ShareTargetPage::ProcessSharedDataAsync() {
    shareable_.store(false);
    ReceiveSharedDataAsync();
    const std::optional<SharedFileChoice> choice = ChooseSharedFile(sharedItems_);
    if (!choice) {
        return;
    }
    std::error_code error;
    const fs::path folder = copyFolder_.empty() ? platform::TemporaryFolder() : copyFolder_;
    const platform::StorageFile copy = platform::CopyUnderUniqueName(choice->file, folder, error);
    if (copy.empty()) {
        platform::DebugOutput::Printf("tamborelle: the shared file could not be copied: %s\n",
                                      error.message().c_str());
        const std::shared_ptr<ShareOperation> failed = operation_;
        ResetShare();
        EndWithError(failed);
        return;
    }
    chosenFile_ = copy;
    shareable_.store(true);
    // The name shown is the shared file's, as the copy may have been given another to be unique.
    FileNameText()->setText(QString::fromStdString(choice->file.filename().string()));
    // Reported only now that the copy exists and the page no longer needs the shared file.
    if (operation_->reportDataRetrieved) {
        operation_->reportDataRetrieved();
    }
    if (choice->isImage) {
        ShowPreviewOf(copy);
    }
}

void ShareTargetPage::ReceiveSharedDataAsync() {
    // A share here is files only: a picture in another form is pasted.
    sharedItems_ = operation_->items;
}

void ShareTargetPage::ShareButtonClick() {
    // Held locally because ResetShare below releases the page's own pointer while the operation is
    // still needed for its reports.
    const std::shared_ptr<ShareOperation> operation = operation_;
    if (!operation) {
        return;
    }
    if (!link_.engineRunning || !link_.engineRunning()) {
        ResetShare();
        EndWithError(operation);
        return;
    }
    try {
        if (operation->reportCompleted) {
            operation->reportCompleted();
        }
        if (!chosenFile_.empty() && shareable_.load() && link_.import) {
            // The path is moved out of chosenFile_ before the import is called, so the ResetShare
            // at the end finds nothing to delete, even if the import throws.
            const platform::StorageFile copy = chosenFile_;
            // The import owns the copy from here.
            chosenFile_.clear();
            link_.import(copy, title_);
        }
    } catch (const std::exception& error) {
        platform::DebugOutput::Printf("tamborelle: the share failed: %s\n", error.what());
        EndWithError(operation);
    }
    ResetShare();
}

// ---- The page of a share that started the program ----

ColdLaunchShareTargetPage::ColdLaunchShareTargetPage(QObject* parent)
    : SharePageBase(QStringLiteral("ColdLaunchShareTargetPage"), parent) {}

// Nothing is deleted here, as chosenFile_ is not a copy. Destroying alive_ is what tells a copy
// still running not to call back into the page.
ColdLaunchShareTargetPage::~ColdLaunchShareTargetPage() = default;

QObject* ColdLaunchShareTargetPage::Make() {
    return new ColdLaunchShareTargetPage();
}

void ColdLaunchShareTargetPage::ResetShare() {
    sharedItems_.clear();
    ResetCommonState();
}

// Also runs synchronously. It only notes the path, so the shared file has to remain in place until
// the copy made after the press.
void ColdLaunchShareTargetPage::LoadSharedItemsAsync() {
    sharedItems_ = operation_->items;
    const std::optional<SharedFileChoice> choice = ChooseSharedFile(sharedItems_);
    if (!choice) {
        return;
    }
    chosenFile_ = choice->file;
    shareable_.store(true);
    FileNameText()->setText(QString::fromStdString(choice->file.filename().string()));
    if (choice->isImage) {
        ShowPreviewOf(choice->file);
    }
}

namespace {

// The copy into the import folder on the pool, then the page's reset back on
// the interface thread.
platform::Task<void> CopyIntoImportFolderAsync(std::weak_ptr<bool> alive, platform::StorageFile file,
                                               fs::path folder, std::function<void(bool)> finished) {
    // The parameters are taken by value, so the coroutine's frame keeps its own copies after the
    // caller has returned.
    co_await platform::ResumeOnPool();
    bool copied = false;
    // No exception may leave this block: finished would then not run, copying_ would stay true,
    // and each later press would be ignored. A failed create_directories is not tested by itself;
    // the result of the copy decides.
    try {
        std::error_code error;
        fs::create_directories(folder, error);
        copied = !platform::CopyUnderUniqueName(file, folder, error).empty();
        if (!copied) {
            platform::DebugOutput::Printf("tamborelle: the shared file could not be copied: %s\n",
                                          error.message().c_str());
        }
    } catch (const std::exception& error) {
        platform::DebugOutput::Printf("tamborelle: the share failed: %s\n", error.what());
    }
    co_await platform::ResumeOnInterfaceThread(platform::DispatchPriority::High);
    // The page goes on the interface thread too: alive here, it stays so for the call.
    if (alive.expired()) {
        co_return;
    }
    finished(copied);
}

}  // namespace

void ColdLaunchShareTargetPage::ShareButtonClick() {
    // Sets the flag and reads its old value in one step, so a press during a copy returns before
    // it touches any state.
    if (copying_.exchange(true)) {
        return;
    }
    ShareButton()->setEnabled(false);
    const std::shared_ptr<ShareOperation> operation = operation_;
    // With nothing to copy, the flag is cleared again before leaving, or the page would refuse
    // later presses.
    if (chosenFile_.empty() || !shareable_.load() || !operation) {
        ResetShare();
        copying_.store(false);
        EndWithError(operation);
        return;
    }
    const fs::path folder = importFolder_.empty() ? platform::LocalFolder() / "FilesToImport" : importFolder_;
    // alive_ is passed on as a weak pointer, so the copy can see whether the page exists without
    // keeping it alive.
    platform::FireForget(CopyIntoImportFolderAsync(alive_, chosenFile_, folder,
                                                   [this, operation](bool copied) {
                                                       // The page is reset first and the reports go through
                                                       // the captured operation, because operation_ is
                                                       // empty from here on. Share stays disabled until the
                                                       // next OnNavigatedTo finds something shareable.
                                                       ResetShare();
                                                       copying_.store(false);
                                                       if (!copied) {
                                                           EndWithError(operation);
                                                           return;
                                                       }
                                                       if (operation->reportDataRetrieved) {
                                                           operation->reportDataRetrieved();
                                                       }
                                                       if (operation->reportCompleted) {
                                                           operation->reportCompleted();
                                                       }
                                                   }),
                         "share copy");
}

}  // namespace tamborelle::pages
