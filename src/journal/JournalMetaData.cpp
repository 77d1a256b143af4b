// The metadata file: header parsing, the journal's writer, its crash-safe
// save, the opening with its fallback name and the load of a journal.
#include "journal/JournalMetaData.h"

#include <algorithm>
#include <mutex>
#include <set>

#include "core/files/ErrorCodes.h"
#include "core/files/PaddedText.h"
#include "core/files/PlatformError.h"
#include "core/files/ReadWholeFile.h"
#include "core/files/StorageOperations.h"
#include "core/files/TamborelleExceptions.h"
#include "core/files/UTF16Text.h"
#include "gpu/GPUResources.h"
#include "journal/FileIOCleanerUpper.h"
#include "journal/Journal.h"
#include "journal/PageFileCheck.h"
#include "journal/PageRecord.h"
#include "layers/LayerStack.h"
#include "layers/PixelLayer.h"
#include "layers/VirtualCPUGPUImage.h"
#include "platform/storage/AtomicFileReplacement.h"
#include "platform/storage/FileCalls.h"
#include "platform/storage/SystemErrors.h"
#include "platform/threading/Resume.h"

namespace tamborelle {

namespace {

// The code travels with the exception to LoadFromMetaDataAsync, which stores it as the load
// problem code. The parser uses 2 for content it cannot accept and 4 for a page larger than the
// GPU allows.
[[noreturn]] void Refuse(int code, const std::string& text) {
    throw JournalReadError(code, text);
}

// The size is only a plausibility check: the parser reads its fields by version and does not use
// the size to skip anything. Versions 1 and 2 pass with any size. The default case covers versions
// from 7 up; the caller has already refused those above the written version.
bool HeaderSizeAccepted(std::uint32_t version, std::uint32_t size) {
    switch (version) {
        case 0:
            return size == 4204;
        case 1:
        case 2:
            return true;
        case 3:
        case 4:
        case 5:
            return size == 4208;
        case 6:
            return size == 4224 || size == 4236;
        default:
            return size == 4236;
    }
}

// Both bounds are inclusive. The text is a prefix that the value completes: a width of 1000
// against 1024 to 4962 gives "invalid document width of 1000 encountered".
void CheckRange(std::uint32_t value, std::uint32_t low, std::uint32_t high, const char* text) {
    if (value < low || value > high) {
        Refuse(2, text + std::to_string(value) + " encountered");
    }
}

}  // namespace

// Reads the fields strictly in file order, so each one depends on every earlier read having the
// right length. On return the reader stands at the first page record, where the page readers go
// on. Anything unacceptable leaves by exception, so a returned header has passed all the checks
// below.
JournalMetaDataHeader ParseMetaDataHeader(DataReader& reader, std::uint32_t maxPageDimension) {
    JournalMetaDataHeader header;
    // The byte order has to be set before the first number is read, or the signature itself would
    // not compare equal.
    reader.SetByteOrder(ByteOrder::LittleEndian);
    reader.SetUnicodeEncoding(UnicodeEncoding::Utf8);
    if (reader.ReadUInt32() != JournalMetaDataHeader::kSignature) {
        Refuse(2, "Unexepected signature in file");
    }
    header.version = reader.ReadUInt32();
    if (header.version > JournalMetaDataHeader::kWrittenVersion) {
        Refuse(2, "Unexepected version in file");
    }
    // Text is UTF-16 from version 3 on. The switch has to come before the name, the first text in
    // the file.
    if (header.version >= 3) {
        reader.SetUnicodeEncoding(UnicodeEncoding::Utf16LE);
    }
    // Refused with an empty text, so the user reads only that the metadata file is damaged,
    // without a detail in brackets.
    if (!HeaderSizeAccepted(header.version, reader.ReadUInt32())) {
        Refuse(2, "");
    }
    // The length comes from the file, so it is held against the size of the name field before
    // either reader below uses it.
    const std::uint32_t nameLength = reader.ReadUInt32();
    if (nameLength > kPaddedTextFieldBytes) {
        Refuse(2, "Unexepected Journal Name length in file");
    }
    if (header.version >= 6) {
        CheckPaddedTextByteCount(nameLength);
        header.name = ReadPaddedUTF16String(nameLength, reader);
    } else {
        ReadPaddedStoredString(header.version >= 3, header.name, nameLength, reader);
    }
    header.width = reader.ReadUInt32();
    header.height = reader.ReadUInt32();
    // Version 0 has no DPI field. Reading one there would take the component depth for the DPI and
    // shift every later field by four bytes.
    header.dpi = header.version >= 1 ? reader.ReadUInt32() : 96;
    const std::uint32_t depth = reader.ReadUInt32();
    header.pageCount = reader.ReadUInt32();
    // The checks wait until all five numbers are read; their order decides which finding is
    // reported when several are out of range.
    CheckRange(header.width, 1024, 4962, "invalid document width of ");
    CheckRange(header.height, 700, 4962, "invalid document height of ");
    CheckRange(header.dpi, 72, 1000, "invalid DPI ");
    // Only 8 is accepted and the value is not kept, since WriteMetaData writes a constant 8 in
    // this place.
    CheckRange(depth, 8, 8, "invalid component depth ");
    // A journal without pages is refused, and the upper bound limits how many page records a
    // damaged count can ask for.
    CheckRange(header.pageCount, 1, JournalMetaDataHeader::kMaxPageCount, "Invalid journal page count ");
    // Kept apart from the range check because the file itself may be sound: a width of 4962 passes
    // above, yet is refused with code 4 where the GPU's largest page is 4096.
    if (header.width > maxPageDimension) {
        Refuse(4, "Width too large for GPU Resoruces " + std::to_string(header.width));
    }
    if (header.height > maxPageDimension) {
        Refuse(4, "Height too large for GPU Resoruces " + std::to_string(header.height));
    }
    header.pageIdCounter = reader.ReadUInt32();
    header.currentPageId = reader.ReadUInt32();
    header.created = reader.ReadInt64();
    header.modified = reader.ReadInt64();
    const std::uint32_t cover = reader.ReadUInt32();
    // An unknown cover does not fail the load but becomes cover 1: 0 and 14 both give 1, while 13
    // stays 13. WriteMetaData applies the same rule.
    header.coverIndex = cover >= 2 && cover <= 13 ? static_cast<std::int32_t>(cover) : 1;
    header.coverWidth = reader.ReadUInt32();
    header.coverHeight = reader.ReadUInt32();
    PaperParams::InitNoPaper(header.defaultPaper);
    // The last argument is the paper layout that belongs to the file version: version 4 reads
    // layout 1, version 5 layout 2 and version 6 layout 3.
    PaperParams::Read(header.defaultPaper, reader, header.version < 5 ? 1 : header.version == 5 ? 2 : 3);
    // These two numbers are not used, but they must be consumed so that the reader ends exactly at
    // the first page record. WriteMetaData fills the same two places.
    reader.ReadUInt32();
    reader.ReadUInt32();
    return header;
}

// ---- Writing ----

void Journal::WriteMetaData(DataWriter& writer, std::vector<Uuid>& usedPaperIds, bool skipBlankComposite,
                            bool archiveMode) {
    // The pages at one moment: the list may change while the records are written.
    const std::vector<PagePtr> pageList = PagesSnapshot();
    std::u16string journalName;
    PaperParams paper;
    std::int32_t journalDpi = 96;
    std::int32_t cover = 1;
    {
        // The lock covers only the copying. The writing below works on the copies, so a long list
        // of pages does not hold up other users of these fields.
        std::lock_guard lock(journalLock_);
        journalName = name_;
        paper = defaultPaper_;
        journalDpi = dpi_;
        cover = coverIndex_;
    }
    writer.SetByteOrder(ByteOrder::LittleEndian);
    writer.SetUnicodeEncoding(UnicodeEncoding::Utf16LE);
    // From here on the order and width of the fields must match what ParseMetaDataHeader reads for
    // the written version. A field added on one side alone would shift everything after it.
    writer.WriteUInt32(JournalMetaDataHeader::kSignature);
    writer.WriteUInt32(JournalMetaDataHeader::kWrittenVersion);
    writer.WriteUInt32(JournalMetaDataHeader::kWrittenBytes);
    WritePaddedUTF16String(journalName, writer);
    writer.WriteUInt32(static_cast<std::uint32_t>(width_));
    writer.WriteUInt32(static_cast<std::uint32_t>(height_));
    writer.WriteUInt32(static_cast<std::uint32_t>(journalDpi));
    writer.WriteUInt32(8);
    // The count and the loop at the end use the same snapshot, so the number of records agrees
    // with the count even if a page is added or removed meanwhile.
    writer.WriteUInt32(static_cast<std::uint32_t>(pageList.size()));
    writer.WriteUInt32(static_cast<std::uint32_t>(pageIdCounter_.load()));
    writer.WriteUInt32(currentPageId_.load());
    writer.WriteInt64(creationTime_.load());
    writer.WriteInt64(modificationTime_.load());
    writer.WriteUInt32(static_cast<std::uint32_t>(cover >= 2 && cover <= 13 ? cover : 1));
    writer.WriteUInt32(JournalMetaDataHeader::kCoverWidth);
    writer.WriteUInt32(JournalMetaDataHeader::kCoverHeight);
    std::vector<Uuid> ignored;  // the default paper leaves the caller's list alone
    PaperParams::Write(paper, writer, ignored);
    writer.WriteUInt32(4);
    writer.WriteUInt32(0);
    for (const PagePtr& page : pageList) {
        WritePageRecord(*page, writer, usedPaperIds, skipBlankComposite, archiveMode);
    }
}

// ---- Saving ----

platform::Task<void> Journal::SaveMetaDataAsync() {
    // Keeps the journal alive across the suspensions below, even if the caller lets go of it.
    std::shared_ptr<Journal> self = shared_from_this();
    std::uint64_t changesAtStart = 0;
    std::shared_ptr<JournalMetaDataWriter> writer;
    {
        // The count of changes is noted before anything is serialised. A change made during the
        // save then shows as a difference at the end.
        std::lock_guard lock(saveMutex_);
        changesAtStart = changeCounter_.load();
        writer = metaDataWriter_;
    }
    std::int32_t status = 0;
    try {
        // An installed writer takes over the whole save. Without one the journal writes into its
        // own folder, moving to a pool thread first so that the file work does not run on the
        // caller's thread.
        if (writer) {
            co_await writer->WriteAsync(self);
        } else if (folder_.empty()) {
            status = StorageError::kUnknown;  // nowhere to write
        } else {
            co_await platform::ResumeOnPool();
            status = WriteMetaDataFile();
        }
    } catch (const TamborelleIOException& e) {
        // A failure that carries code 0 is turned into kUnknown, because 0 is what counts as
        // success below.
        status = e.Code() != 0 ? e.Code() : StorageError::kUnknown;
    } catch (const PlatformError& e) {
        status = IOErrorCodeFromHRESULT(static_cast<std::uint32_t>(e.GetResultCode()));
    } catch (...) {
        status = StorageError::kUnknown;
    }
    // Stored before metadataState_ returns to 0, so that whoever sees the save ended finds its
    // result already in place.
    metadataWriteStatus_.exchange(status);
    if (status == 0) {
        std::lock_guard lock(saveMutex_);
        // Say the count was 7 at the start and an edit made it 8 during the write: the file may
        // lack that edit, so saved_ is left alone and another save is still due. A failed save
        // leaves it alone too.
        if (changeCounter_.load() == changesAtStart) {
            saved_ = true;
        }
    }
    // Every path ends the save, so that the next one can be queued.
    metadataState_.exchange(0);
}

// Returns 0 once the new file is committed, otherwise a storage error code. The caller hands over
// the complete contents, since the file is replaced as a whole.
std::int32_t ReplaceMetaDataFile(const std::filesystem::path& folder, std::span<const std::uint8_t> bytes) {
    // Every write, the sync and the close are checked before the rename; the
    // folder is synced before it (for the page files renamed there) and after it. Until the rename the
    // previous file is intact.
    platform::AtomicFileReplacement replacement(folder / kMetaDataFileName,
                                                folder / kMetaDataTemporaryFileName);
    // It describes the page files: their renames must be durable before its own.
    replacement.MarkAsCommitPoint();
    std::uint32_t error = replacement.Open();
    if (error == 0) {
        const platform::TransferResult written = replacement.Write(bytes.data(), bytes.size());
        error = written.error;
        // A short write that reports no error still counts as a failure: 4096 bytes written out of
        // 5000 must not be committed over a whole file.
        if (error == 0 && written.bytes != bytes.size()) {
            error = platform::SystemError::kWriteFault;
        }
    }
    // A failed open and a failed write both end in Abandon; Commit is reached only with every byte
    // written.
    if (error == 0) {
        error = replacement.Commit();
    } else {
        replacement.Abandon();
    }
    return error == 0 ? 0 : IOErrorCodeFromHRESULT(error);
}

// The whole file is built in memory first, so an exception while serialising comes before the
// files on disk are touched.
std::int32_t Journal::WriteMetaDataFile() {
    DataWriter writer;
    std::vector<Uuid> usedPaperIds;
    WriteMetaData(writer, usedPaperIds, false, false);
    const std::vector<std::uint8_t> bytes = writer.DetachBuffer();
    return ReplaceMetaDataFile(folder_, bytes);
}

// ---- Opening ----

std::uint64_t MetaDataFileByteLimit(const std::shared_ptr<GPUResources>& hub) {
    // The smallest page a journal may have allows the most layers.
    std::uint32_t resident = 0;
    // Without a hub the limit allows for one layer a page.
    const std::uint64_t layers =
        hub ? hub->LayerLimitsForImage(1024, 700, GPUPixelFormat::RGBA8, resident) : std::uint64_t{1};
    const std::uint64_t perLayer = LayerRecord::kVersion3Bytes + EditStatistics::kBytes;
    // The header plus the largest number of pages, each with its record and as many layers as
    // allowed. At least one layer is counted even if the hub answers 0. The result caps how much
    // OpenMetaDataFileAsync reads into memory.
    return kMetaDataHeaderByteLimit +
           JournalMetaDataHeader::kMaxPageCount *
               (PageRecord::kWrittenBytes + std::max<std::uint64_t>(layers, 1) * perLayer);
}

namespace {

// The metadata file could not be read: the cause in words for the journal's
// load problems, and the storage code to raise.
TamborelleIOException MetaDataFileError(Journal& journal, std::uint32_t systemError, std::uint64_t limit) {
    const std::string name = std::string("its metadata file \"") + kMetaDataFileName + "\" ";
    std::string cause;
    switch (systemError) {
        case platform::SystemError::kFileNotFound:
        case platform::SystemError::kPathNotFound:
            cause = name + "is missing";
            break;
        case platform::SystemError::kBadPathName:
            cause = name + "is a symbolic link, which is not followed";
            break;
        case platform::SystemError::kAccessDenied:
            cause = name + "is not a regular file or cannot be read (permission denied)";
            break;
        case platform::SystemError::kFileTooLarge:
            cause = name + "is larger than a journal's metadata can be (at most " + GroupedNumber(limit) +
                    " bytes)";
            break;
        default:
            cause = name + "cannot be read (" +
                    UTF16ToUTF8(IOErrorTextFromHRESULT(static_cast<std::int32_t>(systemError))) + ")";
            break;
    }
    // Because a text is recorded here, LoadFromMetaDataAsync does not add its general "could not
    // be read" message, which it keeps for failures that left no text.
    journal.AppendLoadProblem(UTF8ToUTF16(cause));
    return TamborelleIOException(IOErrorCodeFromHRESULT(systemError));
}

}  // namespace

platform::Task<std::vector<std::uint8_t>> Journal::OpenMetaDataFileAsync() {
    std::shared_ptr<Journal> self = shared_from_this();
    co_await platform::ResumeOnPool();
    if (folder_.empty()) {
        throw TamborelleIOException(StorageError::kFileNotPresent);
    }
    // A save cut short after its intent record was whole is finished first;
    // one cut short before that left the last save's files as they were.
    platform::RecoverInterruptedSave(folder_);
    // Then the temporary files of saves cut short before their commit go.
    const platform::TemporaryName metadataTemporary[] = {{kMetaDataTemporaryFileName, kMetaDataFileName}};
    // Has to follow the recovery above: a save that can still be finished comes first, and only
    // what is left over after it is removed.
    platform::RemoveLeftoverTemporaryFiles(folder_, metadataTemporary);
    const std::filesystem::path current = folder_ / kMetaDataFileName;
    const std::uint64_t limit = MetaDataFileByteLimit(gpuResources_);
    platform::WholeFileResult read = platform::ReadBoundedFile(current, limit, platform::Links::Refuse);
    if (read.error == platform::SystemError::kFileNotFound) {
        // Only a missing file falls back to the old name; any other failure
        // of the current file is that file's failure.
        const std::filesystem::path fallback = folder_ / kMetaDataFallbackFileName;
        // Opening the fallback is a trial before the rename: a link or an unreadable file is
        // refused while it still has its old name. If both files are missing, this error is the
        // one reported, under the current file's name.
        platform::OpenResult opened = platform::OpenFileForReading(fallback, platform::Links::Refuse);
        if (opened.error != 0) {
            throw MetaDataFileError(*this, opened.error, limit);
        }
        platform::CloseFile(opened.file);
        // The file moves to the current name for good, so later openings find it directly. A
        // failed rename records no text of its own, and the loader supplies the general one.
        if (const std::uint32_t error = platform::RenameFile(fallback, current)) {
            throw TamborelleIOException(IOErrorCodeFromHRESULT(error));
        }
        // Makes the rename durable before the load goes on.
        platform::SyncFolder(folder_);
        // Read again under the new name, with the same limit and the same refusal of links as the
        // first attempt.
        read = platform::ReadBoundedFile(current, limit, platform::Links::Refuse);
    }
    if (read.error != 0) {
        throw MetaDataFileError(*this, read.error, limit);
    }
    std::vector<std::uint8_t> bytes = std::move(read.bytes);
    co_return bytes;
}

// ---- Loading ----

void Journal::ApplyMetaDataHeader(const JournalMetaDataHeader& header) {
    // The casts to signed values cannot overflow, since the parser limits width and height to 4962
    // and the DPI to 1000.
    std::lock_guard lock(journalLock_);
    width_ = static_cast<std::int32_t>(header.width);
    height_ = static_cast<std::int32_t>(header.height);
    dpi_ = static_cast<std::int32_t>(header.dpi);
    // Taken from the file as it stands; AppendLoadedPage raises it when a page has a higher id.
    // The header must therefore be applied before the pages are added, or it would undo that.
    pageIdCounter_ = header.pageIdCounter;
    currentPageId_ = header.currentPageId;
    coverIndex_ = header.coverIndex;
    defaultPaper_ = header.defaultPaper;
    name_ = header.name;
    creationTime_ = header.created;
    modificationTime_ = header.modified;
}

void Journal::AppendLoadedPage(const PagePtr& page) {
    std::lock_guard lock(journalLock_);
    page->SetSelectionObserver(selectionObserver_);
    pages_.push_back(page);
    // Page numbers start at 1: the size is taken after the page was added, so the first page gets
    // 1. If two pages share an id, the number of the later one is kept.
    pageNumbers_[page->PageId()] = pages_.size();
    if (pageIdCounter_ < page->PageId()) {
        pageIdCounter_ = page->PageId();  // a new page must not take an existing id
    }
}

// Failures inside the try do not reach the caller. They end up in the load error code, the load
// problem text and ready_, which is how a failed journal is told from a loaded one.
platform::Task<void> Journal::LoadFromMetaDataAsync() {
    std::shared_ptr<Journal> self = shared_from_this();
    metadataState_.exchange(1);
    std::shared_ptr<FileIOCleanerUpper> operation = FileIOCleanerUpper::Create();
    operation->SetJournal(self);
    operation->SetHub(gpuResources_);
    operation->SetMaxPageDimension(gpuResources_ ? gpuResources_->Capabilities().MaxPageDimension() : 0);
    bool loaded = false;
    try {
        operation->SetInputStream(
            std::make_shared<std::vector<std::uint8_t>>(co_await OpenMetaDataFileAsync()));
        // The reader works on a span over the bytes and does not own them, so the operation holds
        // the buffer as well and must receive it first.
        operation->SetMetadataReader(
            std::make_shared<DataReader>(std::span<const std::uint8_t>(*operation->InputStream())));
        // Measured for the record only: a volume that cannot be measured loads all the same.
        std::uint64_t journalsFree = 0;
        try {
            journalsFree = co_await TamborelleIO::GetFreeSpaceAsync(folder_.parent_path());
        } catch (const PlatformError&) {
        }
        operation->SetImageTipsFreeSpace(journalsFree);
        operation->SetJournalsFreeSpace(operation->ImageTipsFreeSpace());

        DataReader& reader = *operation->MetadataReader();
        const JournalMetaDataHeader header = ParseMetaDataHeader(reader, operation->MaxPageDimension());
        operation->SetFileVersion(header.version);
        operation->SetOldFormat(header.version <= 3);
        operation->SetCoverWidth(header.coverWidth);
        operation->SetCoverHeight(header.coverHeight);
        ApplyMetaDataHeader(header);
        operation->SetPageCount(header.pageCount);
        operation->SetPagesRead(0);
        // The record size follows from the file version, and both page readers get it to hold the
        // records against.
        const std::uint32_t expected = ExpectedPageRecordBytes(header.version);
        if (header.version <= 3) {
            ReadOldPageRecords(operation, expected);
        } else {
            ReadPageRecords(operation, expected);
        }
        // Reached only when the header and the page records were read without an exception;
        // everything after the handlers depends on it.
        loaded = true;
    } catch (const JournalReadError& e) {
        SetLoadProblemCode(e.Code());
        // The parser's finding, after what it means for the user.
        AppendLoadProblem(u"its metadata file is damaged" +
                          (e.Text().empty() ? std::u16string() : u" (" + UTF8ToUTF16(e.Text()) + u")"));
        std::int32_t none = 0;
        // Set only while it is still 0, so an error recorded earlier in the load is not replaced
        // by this more general one. The other handlers do the same.
        loadErrorCode_.compare_exchange_strong(none, StorageError::kUnknown);
    } catch (const TamborelleIOException& e) {
        std::int32_t none = 0;
        loadErrorCode_.compare_exchange_strong(none, e.Code() != 0 ? e.Code() : StorageError::kUnknown);
        if (LoadProblemText().empty()) {
            AppendLoadProblem(u"its files could not be read (" + IOErrorText(LoadErrorCode()) + u")");
        }
    } catch (const PlatformError& e) {
        std::int32_t none = 0;
        loadErrorCode_.compare_exchange_strong(
            none, IOErrorCodeFromHRESULT(static_cast<std::uint32_t>(e.GetResultCode())));
        // The reader ran out of bytes or met a value it cannot hold.
        AppendLoadProblem(u"its metadata file is damaged: it ends before the pages it lists");
    } catch (...) {
        std::int32_t none = 0;
        loadErrorCode_.compare_exchange_strong(none, StorageError::kUnknown);
        AppendLoadProblem(u"its metadata file could not be read");
    }
    // Lets go of the operation, and with it this method's hold on the buffer and the reader,
    // before the outcome is published.
    operation.reset();
    if (loaded) {
        loadErrorCode_.exchange(0);
        {
            std::lock_guard lock(saveMutex_);
            if (metaDataFileVersion_ == JournalMetaDataHeader::kWrittenVersion) {
                saved_ = true;
            } else {
                // An older file is rewritten at the current version by the next save.
                saved_ = false;
                // Raising the count also keeps a save that started earlier from marking the
                // journal as saved, since SaveMetaDataAsync compares the count with the one it
                // noted.
                changeCounter_.fetch_add(1);
            }
        }
        // Set after saved_ is decided, so that whoever sees the journal ready does not meet an
        // unsettled save state.
        ready_.exchange(true);
    } else {
        ready_.exchange(false);
    }
    // Ends the busy state set at the start, after success and failure alike; saves use the same
    // state.
    metadataState_.exchange(0);
}

}  // namespace tamborelle
