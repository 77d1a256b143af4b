// Journal archives (".vqj"): one file carrying a whole journal from one
// installation to another. Three sections follow one another with nothing
// between or after them:
//   1. the journal's metadata (header and page records) as the metadata file
//      holds it, written in archive mode: no record claims a file on disk and
//      no selection mask travels;
//   2. the papers: a u32 count, then that many paper records (the custom
//      papers the pages use and the registry knows);
//   3. the pixels: for each non-blank page in page order its composite, then
//      each non-blank layer in layer order, each as height rows of
//      ((width * 32 + 63) >> 3) & ~7 bytes. No counts, lengths or headers: a
//      reader derives every size from the records.
//   4. only when a page has a selection mask: the masks, a u32 tag "MSKS",
//      a u32 count, then per mask the page's index (u32, increasing), its
//      52-byte mask record and height rows of ((width * 8 + 63) >> 3) & ~7
//      bytes. A reader that stops after the pixels reads the rest unchanged.
// Readers accept file versions 3 to 10; versions 3 to 5 have no papers
// section. A header with cover index 0 is followed (after the papers) by the
// journal's own cover image, cover height rows of cover width RGBA pixels.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/files/DataWriter.h"
#include "journal/FileIOCleanerUpper.h"
#include "journal/Journal.h"
#include "journal/JournalMetaData.h"
#include "journal/PageRecord.h"
#include "platform/storage/StorageItem.h"

namespace tamborelle {

class GPUContext;

inline constexpr std::uint32_t kArchiveFirstVersion = 3;
inline constexpr std::uint32_t kArchiveLastVersion = 10;
// The toast texts of refused archive headers.
inline constexpr char16_t kArchiveUnexpectedValues[] = u"Unexepected values encountered in file";
inline constexpr char16_t kArchiveTooLarge[] = u"File diminsions exceed the current devices capabilites";
inline constexpr char16_t kArchiveDpiTooLarge[] = u"File DPI exceeds the current devices capabilites";
// The largest own cover image a reader accepts (per side).
inline constexpr std::uint32_t kArchiveMaxCoverSide = 4096;
// The tag that opens the masks section ("MSKS" in file order).
inline constexpr std::uint32_t kArchiveMaskSectionTag = 0x534B534D;

// Walks a journal's pages and layers in archive order and streams their rows.
class TamborDocumentExporter : public std::enable_shared_from_this<TamborDocumentExporter> {
  public:
    // Hands the bytes the writer holds on (the export's file); false stops the walk.
    using Store = std::function<void(DataWriter&)>;

    TamborDocumentExporter(std::shared_ptr<Journal> journal, DataWriter& writer, Store store);

    // The page number (1-based) of the next stream, -1 when none is left;
    // layerIndex is -1 for the composite, else the layer's list position.
    std::int32_t NextLayer(std::int32_t& layerIndex);
    // Writes that stream and every following one. A stream that cannot be
    // written whole raises TamborelleIOException: a reader relies on every
    // stream having its full size.
    void StreamLayers(std::int32_t pageNumber, std::int32_t layerIndex);
    // The masks section, after the last stream: nothing when no page has a
    // selection mask. Holds one mask's rows at a time.
    void StreamSelectionMasks();

    // The context the streams' GPU images are read back through.
    void SetGPUContext(std::shared_ptr<GPUContext> context) { gpuContext_ = std::move(context); }

  private:
    Journal::PagePtr PageAt(std::int32_t pageNumber);
    // One stream, under the page lock (released before the walk takes the journal lock).
    void WriteStream(const Journal::PagePtr& page, std::int32_t layerIndex);

    std::int32_t pageNumber_ = 1;
    std::int32_t layerIndex_ = -1;
    std::uint64_t pageCount_;
    std::shared_ptr<Journal> journal_;
    DataWriter& writer_;
    Store store_;
    std::shared_ptr<GPUContext> gpuContext_;
};

// Where the archive reader puts what it read. The reader checks and bounds
// every size before it hands anything on; a sink raises to stop the reading.
class JournalArchiveSink {
  public:
    virtual ~JournalArchiveSink() = default;
    // The checked header; the journal to fill is made here.
    virtual void BeginJournal(const JournalMetaDataHeader& header) = 0;
    // What each page record is checked against (the journal's size, the layers the device can edit).
    virtual PageRecordCheck RecordCheck(std::uint32_t expectedBytes) = 0;
    // A checked record with its layer entries, its page id not seen before.
    virtual void AddPage(const PageRecord& record, PageRecordLayers layers) = 0;
    // The journal's own cover: height rows of width RGBA pixels.
    virtual void TakeCover(const std::vector<std::uint8_t>& rows, std::uint32_t width,
                           std::uint32_t height) = 0;
    // One stream of the page at pageIndex: the record's image size in bytes of
    // whole rows of its row stride; layerPosition -1 for the composite.
    virtual void TakeStream(std::uint32_t pageIndex, std::int32_t layerPosition, const std::uint8_t* rows,
                            const PageRecord& record) = 0;
    // Every stream of the page has been handed on.
    virtual void FinishPage(std::uint32_t pageIndex) = 0;
    // The selection mask of a finished page: its record (a mask id, no file
    // claimed) and the record's mask size in bytes of whole rows of its mask
    // row stride.
    virtual void TakeSelectionMask(std::uint32_t pageIndex, const SelectionMaskRecord& mask,
                                   const std::uint8_t* rows, const PageRecord& record) = 0;
};

// Reads the whole archive from operation->ArchiveReader() (opened and closed
// here) into the sink: header checks (a refused header posts its toast and
// raises TamborelleImportException 2 or 4 before the sink hears of it), the
// page records, the papers (kept in operation->PendingPaperRecords() and
// registered only by RegisterArchivePapers), the optional cover and every
// pixel stream, through one reused buffer. Nothing is allocated before its
// size is checked. Raises on any failure.
void ReadJournalArchive(const std::shared_ptr<FileIOCleanerUpper>& operation, JournalArchiveSink& sink);
// The same into a new journal in operation->TargetFolder() (left in
// operation->GetJournal()): each page's files are written into the folder and its
// memory released as soon as its streams are read.
void ReadJournalArchive(const std::shared_ptr<FileIOCleanerUpper>& operation);
// The localised text of a toast key ("Success_Cpp", "Warning_Cpp", ...).
std::u16string ArchiveToastText(std::u16string_view key);
// The second line of the toast of a failed export or import (what: "export"
// or "import"): the file's name, then the text of the failure's code.
std::u16string ArchiveFailureText(const std::u16string& name, const char16_t* what,
                                  std::exception_ptr failure);

// Saves and registers the papers a successful read kept back.
void RegisterArchivePapers(FileIOCleanerUpper& operation);

}  // namespace tamborelle
