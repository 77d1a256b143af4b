// Importing a journal archive as a new journal of the list, and the queue of
// archives handed over before the journals were ready.
#include <filesystem>
#include <mutex>
#include <system_error>

#include "brushes/TextureFiles.h"
#include "core/files/ErrorCodes.h"
#include "core/files/PlatformError.h"
#include "core/files/StorageOperations.h"
#include "core/files/TamborelleExceptions.h"
#include "core/files/UTF16Text.h"
#include "core/system/Uuid.h"
#include "gpu/GPUCPUTexture2D.h"
#include "gpu/GPUResources.h"
#include "journal/JournalArchive.h"
#include "journal/JournalArchiveQueue.h"
#include "journal/JournalList.h"
#include "journal/JournalMetaData.h"
#include "platform/diagnostics/DebugOutput.h"
#include "platform/storage/AtomicFileReplacement.h"
#include "platform/storage/FileCalls.h"
#include "platform/threading/FireAndForget.h"
#include "platform/threading/Resume.h"

namespace tamborelle {

namespace fs = std::filesystem;

namespace {

inline constexpr char kImportFolderSuffix[] = "-IMPORT";

// The metadata file a save wrote must be there with the size the journal gives.
void CheckWrittenMetaData(Journal& journal) {
    if (journal.MetadataWriteStatus() != 0) {
        throw TamborelleIOException(journal.MetadataWriteStatus());
    }
    DataWriter writer;
    std::vector<Uuid> ignored;
    journal.WriteMetaData(writer, ignored, false, false);
    const platform::SizeResult size = platform::FileSizeAt(journal.Folder() / kMetaDataFileName);
    if (size.error != 0 || size.size != writer.UnstoredBufferLength()) {
        throw TamborelleIOException(StorageError::kFileNotPresent);
    }
}

void RemoveFolder(const fs::path& folder) {
    if (folder.empty()) {
        return;
    }
    std::error_code error;
    fs::remove_all(folder, error);
    if (error) {
        platform::DebugOutput::Write("An import folder was not removed: " + error.message() + "\n");
    }
}

}  // namespace

platform::Task<std::shared_ptr<Journal>> Journal::ImportArchiveAsync(
    platform::StorageFile archive, bool deleteSourceWhenDone, std::shared_ptr<GPUResources> gpuResources,
    JournalList& list, ArchiveImportNotices notices) {
    const std::u16string name = UTF8ToUTF16(archive.filename().string());
    if (IsArchiveImportPending(archive)) {
        PostJournalToast(ArchiveToastText(u"Warning_Cpp"), u"Journal " + name + u" is currently importing");
    }
    JournalArchiveQueue::Instance().AddImport(archive);
    if (notices.started) {
        notices.started();
    }
    std::shared_ptr<FileIOCleanerUpper> operation = FileIOCleanerUpper::Create();
    operation->SetMaxPageDimension(gpuResources ? gpuResources->Capabilities().MaxPageDimension() : 0);
    operation->SetDeleteSourceWhenDone(deleteSourceWhenDone);
    operation->SetSourceItem(archive);
    operation->SetHub(gpuResources);
    // The toast's texts: success title, warning title, success text, failure text.
    operation->SetText(3, ArchiveToastText(u"Success_Cpp"));
    operation->SetText(4, ArchiveToastText(u"Warning_Cpp"));
    operation->SetText(5, ArchiveToastText(u"ImportSucceed"));
    operation->SetText(6, ArchiveToastText(u"ImportFailed"));

    std::shared_ptr<Journal> imported;
    std::u16string secondLine;
    // The folder this import made and still owns: removed on any failure.
    fs::path ownFolder;
    try {
        co_await platform::ResumeOnPool();
        const fs::path journals = list.JournalsFolder();
        if (!list.JournalsReady() || journals.empty()) {
            throw TamborelleIOException(StorageError::kFileNotPresent);
        }
        // Kept with the operation, compared with nothing: a volume that cannot be
        // measured takes the archive all the same.
        std::uint64_t journalsFree = 0;
        try {
            journalsFree = co_await TamborelleIO::GetFreeSpaceAsync(journals);
        } catch (const PlatformError&) {
        }
        operation->SetJournalsFreeSpace(journalsFree);
        const std::uint64_t paperSpace = TextureFiles::UserFolderFreeSpace(TextureKind::Paper);
        operation->SetImageTipsFreeSpace(paperSpace != 0 ? paperSpace : operation->JournalsFreeSpace());
        operation->SetText(1, NewGuidFileName());
        operation->SetText(0, operation->Text(1) + UTF8ToUTF16(kImportFolderSuffix));
        operation->SetText(2, UTF8ToUTF16(archive.string()));
        const fs::path importFolder = journals / UTF16ToUTF8(operation->Text(0));
        const fs::path journalFolder = journals / UTF16ToUTF8(operation->Text(1));
        // Made here and now: a name that exists already (a folder, a file or a
        // link) is never written into.
        std::error_code made;
        if (!fs::create_directory(importFolder, made)) {
            throw TamborelleIOException(made
                                            ? IOErrorCodeFromHRESULT(static_cast<std::uint32_t>(made.value()))
                                            : StorageError::kUnknown);
        }
        ownFolder = importFolder;
        operation->SetArchiveReader(TamborelleIO::FileReader::Create(archive, false));
        operation->SetTargetFolder(importFolder);

        {
            // One folder sync for every page file; the metadata below syncs again before its rename.
            platform::FolderSyncDeferral folderSync(importFolder);
            ReadJournalArchive(operation);
        }
        const std::shared_ptr<Journal> built = operation->GetJournal();
        co_await built->SaveMetaDataAsync();
        CheckWrittenMetaData(*built);
        if (!built->IsReadyForTransfer()) {
            throw TamborelleImportException(TamborelleImportException::kCorruptFile);
        }
        // The built journal names the import folder in every path it holds:
        // once renamed, the journal is read back from its own folder, exactly
        // as the next start will read it.
        built->SetImportState(0);
        // The metadata file has no place for the journal's own cover: it stays
        // with the journal in memory.
        std::shared_ptr<GPUCPUTexture2D> ownCover = built->OwnCoverTexture();
        operation->SetJournal(nullptr);
        std::error_code renamed;
        fs::rename(importFolder, journalFolder, renamed);
        if (renamed) {
            throw TamborelleIOException(IOErrorCodeFromHRESULT(static_cast<std::uint32_t>(renamed.value())));
        }
        ownFolder = journalFolder;
        platform::SyncFolder(journals);
        std::shared_ptr<Journal> journal = Journal::Create(journalFolder, gpuResources);
        co_await journal->LoadFromMetaDataAsync();
        if (!journal->IsReadyForTransfer()) {
            throw TamborelleImportException(journal->LoadProblemCode() != 0
                                                ? journal->LoadProblemCode()
                                                : TamborelleImportException::kCorruptFile);
        }
        if (ownCover) {
            std::lock_guard lock(journal->Mutex());
            journal->SetOwnCoverTexture(std::move(ownCover));
            journal->SetCoverIndex(0);
        }
        ownFolder.clear();
        operation->SetImportSucceeded(true);
        try {
            RegisterArchivePapers(*operation);
        } catch (const std::exception& e) {
            // The journal is whole; its pages show no paper where one is missing.
            platform::DebugOutput::Write(std::string("Papers of an imported journal were not saved: ") +
                                         e.what() + "\n");
        }
        journal->MarkChanged();
        list.AppendJournal(journal);
        imported = journal;
        secondLine = operation->Text(5);
    } catch (...) {
        secondLine = ArchiveFailureText(name, u"import", std::current_exception());
    }
    if (imported && notices.added) {
        notices.added(list.CountJournals());
    }
    if (const std::shared_ptr<Journal> left = operation->GetJournal()) {
        // The journal a failed import built: emptied, marked deleted and its
        // folder removed (what is left of it goes with the folder below).
        left->SetImportState(0);
        operation->SetJournal(nullptr);
        try {
            co_await left->DeleteJournalFolderAsync();
        } catch (const std::exception& e) {
            platform::DebugOutput::Write(std::string("A failed import's journal was not removed: ") +
                                         e.what() + "\n");
        }
    }
    RemoveFolder(ownFolder);
    const std::u16string firstLine = imported ? operation->Text(3) : operation->Text(4);
    if (secondLine.empty()) {
        secondLine = operation->Text(6);
    }
    if (notices.ended) {
        notices.ended(firstLine, secondLine);
    } else {
        PostJournalToast(firstLine, secondLine);
    }
    if (imported) {
        FileIOCleanerUpper::CleanUpFinishedImportFireForget(operation);
        if (gpuResources) {
            gpuResources->RequestRedraw();
        }
    } else {
        FileIOCleanerUpper::CleanUpFailedImportFireForget(operation);
    }
    RemoveArchiveImport(archive);
    co_return imported;
}

platform::Task<void> Journal::ImportPendingArchivesAsync(std::shared_ptr<GPUResources> gpuResources,
                                                         JournalList& list, ArchiveImportNotices notices) {
    for (const JournalArchiveQueue::PendingArchive& pending : JournalArchiveQueue::Instance().TakePending()) {
        if (pending.file.empty()) {
            continue;
        }
        try {
            co_await ImportArchiveAsync(pending.file, pending.deleteSourceWhenDone, gpuResources, list,
                                        notices);
        } catch (const std::exception& e) {
            // One archive that fails does not keep the others out.
            platform::DebugOutput::Write(std::string("A queued archive was not imported: ") + e.what() +
                                         "\n");
        }
    }
}

void Journal::ImportPendingArchivesFireForget(std::shared_ptr<GPUResources> gpuResources, JournalList& list,
                                              ArchiveImportNotices notices) {
    platform::FireForget(ImportPendingArchivesAsync(std::move(gpuResources), list, std::move(notices)),
                         "ImportPendingArchives");
}

}  // namespace tamborelle
