// Feeds arbitrary bytes to the journal archive reader through a sink that
// checks what the reader hands on: it must never crash, read out of bounds or
// allocate more than the file holds, and every page, stream and cover it
// accepts must have the sizes of the journal the header describes.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "journal/JournalArchive.h"
#include "journal/PageRecord.h"

namespace {

// Holds the journal's size and one layer count per accepted page, against which the later calls
// are checked. BeginJournal has to come before AddPage, and AddPage before the streams and masks
// of that page, or the comparisons fail and abort.
class CheckingSink final : public tamborelle::JournalArchiveSink {
  public:
    // The size is stored only after it has passed, so the strides and image sizes worked out later
    // rest on a width and height of at most 4096.
    void BeginJournal(const tamborelle::JournalMetaDataHeader& header) override {
        if (header.width < 1024 || header.width > 4096 || header.height < 700 || header.height > 4096 ||
            header.pageCount < 1 || header.pageCount > 50) {
            std::abort();
        }
        width_ = header.width;
        height_ = header.height;
    }
    // Copies version and the stored size into the limits for the reader, so both must be set by
    // now. The layer limit of 8 is the same one AddPage tests.
    tamborelle::PageRecordCheck RecordCheck(std::uint32_t expectedBytes) override {
        tamborelle::PageRecordCheck check;
        check.fileVersion = version;
        check.expectedBytes = expectedBytes;
        check.journalWidth = width_;
        check.journalHeight = height_;
        check.editableLayerLimit = 8;
        return check;
    }
    // Pages are numbered by the order of these calls: the count appended here is what pageIndex
    // looks up later. The product is taken in 64 bits so that it cannot wrap before the
    // comparison.
    void AddPage(const tamborelle::PageRecord& record, tamborelle::PageRecordLayers layers) override {
        const std::uint32_t stride = tamborelle::PageRowStride(width_, 32);
        if (record.width != width_ || record.height != height_ || record.rowStride != stride ||
            record.imageSize != std::uint64_t{stride} * height_ || layers.records.size() > 8 ||
            record.layerBlank.size() != layers.records.size()) {
            std::abort();
        }
        layerCounts_.push_back(layers.records.size());
    }
    // Cover rows are packed at 4 bytes a pixel with no padding: 200 x 150 must give exactly 120000
    // bytes.
    void TakeCover(const std::vector<std::uint8_t>& rows, std::uint32_t width,
                   std::uint32_t height) override {
        if (width == 0 || height == 0 || width > 4096 || height > 4096 ||
            rows.size() != std::uint64_t{width} * height * 4) {
            std::abort();
        }
    }
    void TakeStream(std::uint32_t pageIndex, std::int32_t layerPosition, const std::uint8_t* rows,
                    const tamborelle::PageRecord& record) override {
        // The page index is tested first because layerCounts_ is indexed with it right after.
        // Position -1 is accepted as a stream outside the layer list; with 3 layers, -1 to 2 pass.
        if (pageIndex >= layerCounts_.size() || layerPosition < -1 ||
            (layerPosition >= 0 && static_cast<std::size_t>(layerPosition) >= layerCounts_[pageIndex]) ||
            rows == nullptr || record.imageSize != std::uint64_t{record.rowStride} * height_) {
            std::abort();
        }
        // The whole stream is there to read.
        volatile std::uint8_t last = rows[record.imageSize - 1];
        (void)last;
    }
    void FinishPage(std::uint32_t pageIndex) override {
        if (pageIndex >= layerCounts_.size()) {
            std::abort();
        }
    }
    void TakeSelectionMask(std::uint32_t pageIndex, const tamborelle::SelectionMaskRecord& mask,
                           const std::uint8_t* rows, const tamborelle::PageRecord& record) override {
        // A mask row is measured at 8 bits a pixel, not the 32 of an image row, so its stride is
        // worked out anew.
        const std::uint32_t stride = tamborelle::PageRowStride(width_, 8);
        if (pageIndex >= layerCounts_.size() || !mask.HasMask() || rows == nullptr ||
            record.maskRowStride != stride || record.maskSize != std::uint64_t{stride} * height_) {
            std::abort();
        }
        // Reading the last byte shows a short buffer to a memory checker; volatile keeps the
        // compiler from dropping the read.
        volatile std::uint8_t last = rows[record.maskSize - 1];
        (void)last;
    }

    std::uint32_t version = 0;

  private:
    std::uint32_t width_ = 0;
    std::uint32_t height_ = 0;
    std::vector<std::size_t> layerCounts_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The process id keeps fuzzers running side by side from overwriting each other's file. One
    // path serves the whole run, and trunc removes what a longer input left behind.
    static const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                              ("journal-archive-fuzz-" + std::to_string(::getpid()) + ".vqj");
    {
        // The inner scope closes the stream, so the bytes are written out before the reader opens
        // the path.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    auto operation = tamborelle::FileIOCleanerUpper::Create();
    operation->SetMaxPageDimension(4096);
    operation->SetArchiveReader(tamborelle::TamborelleIO::FileReader::Create(path, false));
    // RecordCheck hands the version on, so it is set before the read. It is taken from bytes 4 to
    // 7, low byte first: 5, 0, 0, 0 gives 5, and an input under 8 bytes gives 0.
    CheckingSink sink;
    // The version is known only once the reader has checked it.
    sink.version =
        size >= 8 ? static_cast<std::uint32_t>(data[4] | data[5] << 8 | data[6] << 16 | data[7] << 24) : 0;
    // The sink reports by abort, not by throwing, so catching everything here cannot hide a failed
    // check.
    try {
        tamborelle::ReadJournalArchive(operation, sink);
    } catch (...) {
        // a damaged or short archive is refused
    }
    return 0;
}
