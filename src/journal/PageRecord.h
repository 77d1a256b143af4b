// The stored description of one page in a journal's metadata file: its
// identity, flags, papers, colour, times, title, statistics, layer bookkeeping,
// palette, view, grid, pixel layout and selection mask, followed by one entry
// per layer. One writer (page version 8) and the readers of every file version
// (0 to 10). Parsing is kept apart from making the page, so that a damaged
// file is refused before anything is made from it.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "brushes/PaperParams.h"
#include "core/Error.h"
#include "core/color/TRGBColor.h"
#include "core/files/DataReader.h"
#include "core/files/DataWriter.h"
#include "core/files/FileReader.h"
#include "core/image/GPUPixelFormat.h"
#include "core/system/Uuid.h"
#include "journal/TamborelleDocument.h"
#include "journal/UserGridParams.h"
#include "layers/EditStatistics.h"
#include "layers/LayerRecord.h"
#include "layers/SelectionMaskRecord.h"

namespace tamborelle {

class ColorProfile;
class FileIOCleanerUpper;
class Journal;

// A refusal of a damaged or unsuitable journal file: the import code (2 for a
// corrupt file, 4 for a page too large, 5 for too many layers) and, when the
// user is to see it, the text that goes into the journal's load problems.
class JournalReadError : public Error {
  public:
    JournalReadError(int code, std::string text) : Error(text), code_(code), text_(std::move(text)) {}
    int Code() const noexcept { return code_; }
    const std::string& Text() const noexcept { return text_; }

  private:
    int code_;
    std::string text_;
};

// A format as a page record stores it.
constexpr std::uint32_t StoredFormatCode(GPUPixelFormat format) {
    return static_cast<std::uint32_t>(GPUPixelFormatCode(format));
}

struct PageRecord {
    static constexpr std::uint16_t kWrittenVersion = 8;
    static constexpr std::uint16_t kWrittenBytes = 5288;
    static constexpr std::size_t kPaletteColors = 15;

    // The reader's per-record values: the journal's size in format 2 with its
    // row layout, mask format 10 with one byte a pixel, no next mask id.
    void ResetLayout(std::uint32_t journalWidth, std::uint32_t journalHeight);

    // The page version the record was read in (the layout it had).
    std::uint16_t pageVersion = kWrittenVersion;
    std::uint32_t pageId = 0;
    bool blank = false;
    bool compositeFile = false;
    bool undoHistory = false;
    std::vector<PaperParams> papers;
    std::uint8_t red = 0, green = 0, blue = 0, alpha = 255;
    bool opaque = false;
    std::int64_t created = 0;
    std::int64_t modified = 0;
    std::uint32_t titleBytes = 0;
    std::u16string title = u"untitled";
    EditStatistics statistics;
    std::uint32_t pageValue = 0;
    std::uint32_t currentLayerIndex = 0;
    std::uint32_t layerCount = 0;
    std::uint64_t nextLayerId = 0;
    PageViewState viewState;
    std::vector<TRGBColor> paletteColors;
    std::vector<bool> layerBlank;
    std::vector<bool> layerFourthFlag;
    UserGridParams userGrid;
    // Stored GPUPixelFormat codes, as read.
    std::uint32_t pixelFormat = StoredFormatCode(GPUPixelFormat::RGBA8);
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t rowStride = 0;
    std::uint32_t imageSize = 0;
    std::uint64_t nextMaskId = 0;
    std::uint32_t maskPixelFormat = StoredFormatCode(GPUPixelFormat::R8);
    std::uint32_t maskRowStride = 0;
    std::uint32_t maskSize = 0;
    SelectionMaskRecord maskRecord;
    SelectionMaskRecord secondMaskRecord;
    std::shared_ptr<ColorProfile> colorProfile;
};

// Bytes of one row of width pixels at bitsPerPixel, rounded up to a multiple of 8.
std::uint32_t PageRowStride(std::uint32_t width, std::uint32_t bitsPerPixel);

// The fixed-part size every record of a metadata file of that version declares
// (file versions 0 to 10).
std::uint32_t ExpectedPageRecordBytes(std::uint32_t fileVersion);
// In an archive, the size the record after one of this page version declares.
std::uint32_t ArchiveRecordBytesAfter(std::uint16_t pageVersion);

// What a record is checked against.
struct PageRecordCheck {
    std::uint32_t fileVersion = 10;
    std::uint32_t expectedBytes = PageRecord::kWrittenBytes;
    std::uint32_t journalWidth = 0;
    std::uint32_t journalHeight = 0;
    // Layers of this page size that can be edited on the device.
    std::uint64_t editableLayerLimit = 0;
    // An archive's records take their layouts from their own page version
    // (statistics, palette, layer entries, a UTF-16 title always); a metadata
    // file's from the file version.
    bool archive = false;
};

// The layer entries that follow a record's fixed part.
struct PageRecordLayers {
    std::vector<LayerRecord> records;
    std::vector<EditStatistics> statistics;
};

// Parses one record of a metadata file of file version 4 to 10 with its layer
// entries. The fixed part is read within the size it declares (the rest of it
// skipped); a record that would need more, an unexpected version or size, a
// pixel layout other than the journal's, duplicate layer ids, or more layers
// than the device can edit raises JournalReadError. A read past the end of the
// data raises the reader's error.
void ParsePageRecord(DataReader& reader, const PageRecordCheck& check, PageRecord& record,
                     PageRecordLayers& layers);
// The two halves of it: the fixed part (within its declared size, layout
// checked), then the layer entries that follow it in the data or in a file.
void ParsePageRecordFixedPart(DataReader& reader, const PageRecordCheck& check, PageRecord& record);
void ParsePageRecordLayers(DataReader& reader, const PageRecordCheck& check, PageRecord& record,
                           PageRecordLayers& layers);
void ParsePageRecordLayers(TamborelleIO::FileReader& reader, const PageRecordCheck& check, PageRecord& record,
                           PageRecordLayers& layers);

// The same for file versions 0 to 3 (page versions 0 and 1, no layer entries);
// its refusals carry no text. hasImage is set from the second flag byte.
void ParseOldPageRecord(DataReader& reader, const PageRecordCheck& check, PageRecord& record, bool& hasImage);

// Writes the page's record (version 8) and layer entries. The page's fields,
// its stack's layers and mask are read under the page and stack locks, so the
// record describes one moment of the page. In archive mode the composite-file
// and undo-history flags, the mask records and every layer's saved flag are 0.
void WritePageRecord(TamborelleDocument& page, DataWriter& writer, std::vector<Uuid>& usedPaperIds,
                     bool skipBlankComposite, bool archiveMode);

// Reads operation->PageCount() records of file version 4 to 10 from its
// metadata reader and appends a page for each to its journal. Duplicate page
// ids are refused; afterwards the journal's page id counter is at least the
// highest page id. Refusals with a text go into the journal's load problems.
void ReadPageRecords(const std::shared_ptr<FileIOCleanerUpper>& operation, std::uint32_t expectedBytes);
void ReadOldPageRecords(const std::shared_ptr<FileIOCleanerUpper>& operation, std::uint32_t expectedBytes);

// What every record of the operation's file is checked against: its journal's
// page size and the layers of that size the device can edit.
PageRecordCheck PageRecordCheckFor(const FileIOCleanerUpper& operation, std::uint32_t expectedBytes);
// Makes the page of a parsed record and appends it to the operation's journal
// (and the record to its records). A page id read before refuses (code 2).
// With compositeFromFile the page takes its composite from its file when the
// record says there is one.
void AppendPageOfRecord(FileIOCleanerUpper& operation, const PageRecord& record, PageRecordLayers layers,
                        bool compositeFromFile);
// The page alone, appended to the journal (palette: the record carries one).
void MakePageOfRecord(Journal& journal, const PageRecord& record, PageRecordLayers layers,
                      bool compositeFromFile, bool palette);

}  // namespace tamborelle
