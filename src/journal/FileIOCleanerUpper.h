// The shared state of one journal file operation (creating, reading or
// importing a journal): the readers, the journal being built, the records read
// and the counters. Every step of the operation holds it by shared_ptr, so it
// lives exactly as long as the operation; destroying it only releases what it
// holds.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/files/DataReader.h"
#include "core/files/FileReader.h"
#include "journal/PageRecord.h"
#include "platform/storage/StorageItem.h"
#include "platform/threading/Task.h"

namespace tamborelle {

class GPUResources;
class Journal;

class FileIOCleanerUpper : public std::enable_shared_from_this<FileIOCleanerUpper> {
    struct Passkey {};

  public:
    static std::shared_ptr<FileIOCleanerUpper> Create() {
        return std::make_shared<FileIOCleanerUpper>(Passkey{});
    }
    explicit FileIOCleanerUpper(Passkey) {}

    // Releases the stream, the journal and the reader; deletes the source item
    // only when the import asked for it and the import succeeded (a failed
    // import keeps the user's file).
    static void CleanUpFailedImportFireForget(std::shared_ptr<FileIOCleanerUpper> operation);
    // As above but the journal is kept, and the source item is deleted when
    // asked for (released only once deleted).
    static void CleanUpFinishedImportFireForget(std::shared_ptr<FileIOCleanerUpper> operation);

    // ---- State (one step of the operation at a time uses it) ----
    std::uint64_t JournalsFreeSpace() const { return journalsFreeSpace_; }
    void SetJournalsFreeSpace(std::uint64_t bytes) { journalsFreeSpace_ = bytes; }
    std::uint64_t ImageTipsFreeSpace() const { return imageTipsFreeSpace_; }
    void SetImageTipsFreeSpace(std::uint64_t bytes) { imageTipsFreeSpace_ = bytes; }
    const platform::StorageFile& SourceItem() const { return sourceItem_; }
    void SetSourceItem(platform::StorageFile item) { sourceItem_ = std::move(item); }
    const platform::StorageFolder& TargetFolder() const { return targetFolder_; }
    void SetTargetFolder(platform::StorageFolder folder) { targetFolder_ = std::move(folder); }
    const std::shared_ptr<DataReader>& MetadataReader() const { return metadataReader_; }
    void SetMetadataReader(std::shared_ptr<DataReader> reader) { metadataReader_ = std::move(reader); }
    const std::shared_ptr<TamborelleIO::FileReader>& ArchiveReader() const { return archiveReader_; }
    void SetArchiveReader(std::shared_ptr<TamborelleIO::FileReader> reader) {
        archiveReader_ = std::move(reader);
    }
    // The bytes under MetadataReader(): the whole metadata file.
    const std::shared_ptr<std::vector<std::uint8_t>>& InputStream() const { return inputStream_; }
    void SetInputStream(std::shared_ptr<std::vector<std::uint8_t>> bytes) { inputStream_ = std::move(bytes); }
    const std::shared_ptr<Journal>& GetJournal() const { return journal_; }
    void SetJournal(std::shared_ptr<Journal> journal) { journal_ = std::move(journal); }
    const std::shared_ptr<GPUResources>& Hub() const { return gpuResources_; }
    void SetHub(std::shared_ptr<GPUResources> hub) { gpuResources_ = std::move(hub); }
    const std::vector<PageRecord>& PageRecords() const { return pageRecords_; }
    void AddPageRecord(const PageRecord& record) { pageRecords_.push_back(record); }
    std::uint32_t PageCount() const { return pageCount_; }
    void SetPageCount(std::uint32_t count) { pageCount_ = count; }
    std::uint32_t PagesRead() const { return pagesRead_; }
    void SetPagesRead(std::uint32_t count) { pagesRead_ = count; }
    void CountPageRead() { ++pagesRead_; }
    // NextPixelStream starts again from the first page's composite.
    void RestartWalk() {
        walkPage_ = 0;
        walkLayer_ = -1;
    }
    std::uint32_t CoverWidth() const { return coverWidth_; }
    void SetCoverWidth(std::uint32_t width) { coverWidth_ = width; }
    std::uint32_t CoverHeight() const { return coverHeight_; }
    void SetCoverHeight(std::uint32_t height) { coverHeight_ = height; }
    std::uint32_t MaxPageDimension() const { return maxPageDimension_; }
    void SetMaxPageDimension(std::uint32_t side) { maxPageDimension_ = side; }
    std::uint32_t FileVersion() const { return fileVersion_; }
    void SetFileVersion(std::uint32_t version) { fileVersion_ = version; }
    // The operation's texts: 0 the import folder's name, 1 the journal folder's,
    // 2 the source, then the title, warning, success and failure lines.
    const std::u16string& Text(std::size_t index) const { return texts_[index]; }
    void SetText(std::size_t index, std::u16string text) { texts_[index] = std::move(text); }
    bool DeleteSourceWhenDone() const { return deleteSourceWhenDone_; }
    void SetDeleteSourceWhenDone(bool deleteSource) { deleteSourceWhenDone_ = deleteSource; }
    bool OldFormat() const { return oldFormat_; }
    void SetOldFormat(bool oldFormat) { oldFormat_ = oldFormat; }
    // Set by an import once it has succeeded: only then may the source go.
    bool ImportSucceeded() const { return importSucceeded_; }
    void SetImportSucceeded(bool succeeded) { importSucceeded_ = succeeded; }
    // The pixel buffer, grown to at least size bytes (never shrunk).
    std::uint8_t* PixelBufferOfAtLeast(std::size_t size) {
        if (pixelBuffer_.size() < size) {
            pixelBuffer_.resize(size);
        }
        return pixelBuffer_.data();
    }
    // An archive's papers, read whole and kept back until the import succeeded.
    const std::vector<std::uint8_t>& PendingPaperRecords() const { return pendingPaperRecords_; }
    void AppendPendingPaperBytes(const std::vector<std::uint8_t>& bytes) {
        pendingPaperRecords_.insert(pendingPaperRecords_.end(), bytes.begin(), bytes.end());
    }
    // Both the bytes and their count, once the papers are registered.
    void ClearPendingPapers() {
        pendingPaperRecords_.clear();
        pendingPaperCount_ = 0;
    }
    std::uint32_t PendingPaperCount() const { return pendingPaperCount_; }
    void SetPendingPaperCount(std::uint32_t count) { pendingPaperCount_ = count; }
    // The archive's size: no size read from it may ask for more.
    std::uint64_t ArchiveSize() const { return archiveSize_; }
    void SetArchiveSize(std::uint64_t bytes) { archiveSize_ = bytes; }

    // The next pixel stream of an archive from the walk position: the page
    // index, with layerPosition -1 for its composite or the layer's position;
    // -1 when no stream is left. Advances the walk position.
    std::int32_t NextPixelStream(std::int32_t& layerPosition);

  private:
    static platform::Task<void> CleanUpAsync(std::shared_ptr<FileIOCleanerUpper> operation, bool finished);

    std::uint64_t journalsFreeSpace_ = 0;
    std::uint64_t imageTipsFreeSpace_ = 0;
    platform::StorageFile sourceItem_;
    platform::StorageFolder targetFolder_;
    std::shared_ptr<DataReader> metadataReader_;
    std::shared_ptr<TamborelleIO::FileReader> archiveReader_;
    std::shared_ptr<std::vector<std::uint8_t>> inputStream_;
    std::shared_ptr<Journal> journal_;
    std::shared_ptr<void> readerHold_;  // nothing reads it
    std::shared_ptr<GPUResources> gpuResources_;
    std::uint64_t readerValue_ = 0;  // nothing reads it
    std::vector<PageRecord> pageRecords_;
    std::uint32_t walkPage_ = 0;
    std::int32_t walkLayer_ = -1;
    std::uint32_t pageCount_ = 0;
    std::uint32_t pagesRead_ = 0;
    std::uint32_t coverWidth_ = 0;
    std::uint32_t coverHeight_ = 0;
    std::uint32_t maxPageDimension_ = 0;
    std::uint32_t fileVersion_ = 0;
    std::u16string texts_[7] = {u"", u"", u"", u"Title", u"Warning", u"Import Succeded", u"Import Failed"};
    bool deleteSourceWhenDone_ = false;
    bool oldFormat_ = false;
    bool importSucceeded_ = false;
    std::uint32_t nextPageRecordBytes_ = 0;  // nothing reads it
    std::vector<std::uint8_t> pixelBuffer_;
    std::vector<std::uint8_t> pendingPaperRecords_;
    std::uint32_t pendingPaperCount_ = 0;
    std::uint64_t archiveSize_ = 0;
};

}  // namespace tamborelle
