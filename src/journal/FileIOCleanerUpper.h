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

    std::uint64_t journalsFreeSpace = 0;
    std::uint64_t imageTipsFreeSpace = 0;
    platform::StorageFile sourceItem;
    platform::StorageFolder targetFolder;
    std::shared_ptr<DataReader> metadataReader;
    std::shared_ptr<TamborelleIO::FileReader> archiveReader;
    // The bytes under metadataReader: the whole metadata file.
    std::shared_ptr<std::vector<std::uint8_t>> inputStream;
    std::shared_ptr<Journal> journal;
    std::shared_ptr<void> readerHold;
    std::shared_ptr<GPUResources> gpuResources;
    std::uint64_t readerValue = 0;
    std::vector<PageRecord> pageRecords;
    std::uint32_t walkPage = 0;
    std::int32_t walkLayer = -1;
    std::uint32_t pageCount = 0;
    std::uint32_t pagesRead = 0;
    std::uint32_t coverWidth = 0;
    std::uint32_t coverHeight = 0;
    std::uint32_t maxPageDimension = 0;
    std::uint32_t fileVersion = 0;
    std::u16string texts[7] = {u"", u"", u"", u"Title", u"Warning", u"Import Succeded", u"Import Failed"};
    bool deleteSourceWhenDone = false;
    bool oldFormat = false;
    // Set by an import once it has succeeded: only then may the source go.
    bool importSucceeded = false;
    std::uint32_t nextPageRecordBytes = 0;
    std::vector<std::uint8_t> pixelBuffer;
    // An archive's papers, read whole and kept back until the import succeeded.
    std::vector<std::uint8_t> pendingPaperRecords;
    std::uint32_t pendingPaperCount = 0;
    // The archive's size: no size read from it may ask for more.
    std::uint64_t archiveSize = 0;

    // The next pixel stream of an archive from the walk position: the page
    // index, with layerPosition -1 for its composite or the layer's position;
    // -1 when no stream is left. Advances the walk position.
    std::int32_t NextPixelStream(std::int32_t& layerPosition);

  private:
    static platform::Task<void> CleanUpAsync(std::shared_ptr<FileIOCleanerUpper> operation, bool finished);
};

}  // namespace tamborelle
