// Reading a journal archive into a new journal in the import folder.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <set>

#include "brushes/PaperTexture.h"
#include "brushes/TextureFiles.h"
#include "brushes/TextureRecord.h"
#include "core/files/ErrorCodes.h"
#include "core/files/PaddedText.h"
#include "core/files/PlatformError.h"
#include "core/files/TamborelleExceptions.h"
#include "core/image/GPUPixelFormat.h"
#include "core/image/TRGBA32Image.h"
#include "gpu/GPUCPUTexture2D.h"
#include "gpu/GPUResources.h"
#include "journal/JournalArchive.h"
#include "journal/JournalMetaData.h"
#include "journal/PageRecord.h"
#include "layers/LayerStack.h"
#include "layers/SelectionMask.h"
#include "layers/VirtualCPUGPUImage.h"
#include "undo/UndoSupervisor.h"

namespace tamborelle {

namespace {

// A refused header: its toast, then the import error.
[[noreturn]] void RefuseHeader(const char16_t* text, int code) {
    // The toast has to be posted first, because the throw ends the function.
    PostJournalToast(text, u"");
    throw TamborelleImportException(code);
}

// Gives back the declared header size when the version allows it, otherwise 0, which the caller
// takes as a refusal. Version 6 has two sizes: 4224 and 4236 both pass, while a version 7 header
// of 4224 bytes gives 0.
std::uint32_t ArchiveHeaderBytes(std::uint32_t version, std::uint32_t declared) {
    if (version <= 5) {
        return declared == 4208 ? declared : 0;
    }
    if (version == 6) {
        return declared == 4224 || declared == 4236 ? declared : 0;
    }
    return declared == 4236 ? declared : 0;
}

// Reads count bytes of the archive into out. Nothing larger than the whole
// archive is ever asked for, so no size taken from the file allocates more
// than the file holds.
void ReadExactly(FileIOCleanerUpper& operation, void* out, std::uint64_t count, std::uint32_t granule = 1) {
    if (count > operation.ArchiveSize()) {
        throw TamborelleIOException(StorageError::kFileTooShort);
    }
    operation.ArchiveReader()->ReadChunked(count, granule, out);
}

std::vector<std::uint8_t> ReadBlock(FileIOCleanerUpper& operation, std::uint64_t count) {
    // ReadExactly makes the same check, but only after the vector below would have been allocated,
    // so it is needed here as well.
    if (count > operation.ArchiveSize()) {
        throw TamborelleIOException(StorageError::kFileTooShort);
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(count));
    ReadExactly(operation, bytes.data(), count);
    return bytes;
}

JournalMetaDataHeader ReadArchiveHeader(FileIOCleanerUpper& operation) {
    // The first 12 bytes are the signature, the version and the declared header size, 4 bytes
    // each. They are read alone because the length of the rest depends on them.
    std::vector<std::uint8_t> start = ReadBlock(operation, 12);
    DataReader lead{std::span<const std::uint8_t>(start)};
    lead.SetByteOrder(ByteOrder::LittleEndian);
    if (lead.ReadUInt32() != JournalMetaDataHeader::kSignature) {
        RefuseHeader(kArchiveUnexpectedValues, 2);
    }
    JournalMetaDataHeader header;
    header.version = lead.ReadUInt32();
    // The range is checked before the size lookup, which accepts 4208 for any low version and 4236
    // for any high one.
    if (header.version < kArchiveFirstVersion || header.version > kArchiveLastVersion) {
        RefuseHeader(kArchiveUnexpectedValues, 2);
    }
    const std::uint32_t headerBytes = ArchiveHeaderBytes(header.version, lead.ReadUInt32());
    if (headerBytes == 0) {
        RefuseHeader(kArchiveUnexpectedValues, 2);
    }
    // The declared size counts the 12 bytes already read: a header of 4208 bytes leaves 4196.
    const std::vector<std::uint8_t> rest = ReadBlock(operation, headerBytes - 12);
    DataReader reader{std::span<const std::uint8_t>(rest)};
    reader.SetByteOrder(ByteOrder::LittleEndian);
    reader.SetUnicodeEncoding(UnicodeEncoding::Utf16LE);
    try {
        const std::uint32_t nameBytes = reader.ReadUInt32();
        // The length counts bytes, not characters, and UTF-16 units take two each, so an odd
        // length is refused. The upper bound keeps the name inside its padded field.
        if (nameBytes > kPaddedTextFieldBytes || nameBytes % 2 != 0) {
            RefuseHeader(kArchiveUnexpectedValues, 2);
        }
        header.name = ReadPaddedUTF16String(nameBytes, reader);
        header.width = reader.ReadUInt32();
        header.height = reader.ReadUInt32();
        const std::uint32_t maxSide = operation.MaxPageDimension();
        // The operation's own limit applies on top of the fixed range: with a limit of 4096, a
        // width of 4097 is refused although it is below 4962.
        if (header.width < 1024 || header.width > 4962 || header.width > maxSide) {
            RefuseHeader(kArchiveTooLarge, 4);
        }
        if (header.height < 700 || header.height > 4962 || header.height > maxSide) {
            RefuseHeader(kArchiveTooLarge, 4);
        }
        header.dpi = reader.ReadUInt32();
        if (header.dpi < 72 || header.dpi > 1000) {
            RefuseHeader(kArchiveDpiTooLarge, 2);
        }
        if (reader.ReadUInt32() != 8) {
            RefuseHeader(kArchiveUnexpectedValues, 2);
        }
        header.pageCount = reader.ReadUInt32();
        if (header.pageCount < 1 || header.pageCount > JournalMetaDataHeader::kMaxPageCount) {
            RefuseHeader(kArchiveUnexpectedValues, 2);
        }
        header.pageIdCounter = reader.ReadUInt32();
        header.currentPageId = reader.ReadUInt32();
        header.created = reader.ReadInt64();
        header.modified = reader.ReadInt64();
        // An unknown cover does not refuse the archive: 13 is kept, 14 becomes 1. Index 0 is
        // special, as it means the archive carries the cover's rows itself.
        const std::uint32_t cover = reader.ReadUInt32();
        header.coverIndex = cover <= 13 ? static_cast<std::int32_t>(cover) : 1;
        header.coverWidth = reader.ReadUInt32();
        header.coverHeight = reader.ReadUInt32();
        PaperParams::InitNoPaper(header.defaultPaper);
        // The paper layout follows the archive version: versions before 5 use 1, version 5 uses 2,
        // later ones use 3. A wrong choice would shift the fields read after it.
        PaperParams::Read(header.defaultPaper, reader, header.version < 5 ? 1 : header.version == 5 ? 2 : 3);
        // Two values are read and dropped, yet they still have to fit in the declared header.
        reader.ReadUInt32();
        reader.ReadUInt32();
    } catch (const PlatformError&) {
        // The fields of this version need more than the header size gives.
        RefuseHeader(kArchiveUnexpectedValues, 2);
    } catch (const std::range_error&) {
        RefuseHeader(kArchiveUnexpectedValues, 2);
    }
    // With another cover index no rows follow in the archive, so the cover's sides are left
    // unchecked.
    if (header.coverIndex == 0) {
        // The cover's rows are read into memory: bound both sides first.
        if (header.coverWidth == 0 || header.coverHeight == 0 || header.coverWidth > kArchiveMaxCoverSide ||
            header.coverHeight > kArchiveMaxCoverSide) {
            RefuseHeader(kArchiveUnexpectedValues, 2);
        }
    }
    return header;
}

// One page record (with its layer entries for versions 4 and later) read from
// the archive; the fixed part is bounded by its 16-bit declared size. The
// record's page version sets the size the next record must declare.
void ReadArchivePageRecord(FileIOCleanerUpper& operation, PageRecordCheck& check, JournalArchiveSink& sink) {
    std::vector<std::uint8_t> bytes = ReadBlock(operation, 2);
    // The size is little-endian and counts its own two bytes: 0x2C 0x01 gives 300, so 298 more
    // bytes are read.
    const auto declared = static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
    // This lower bound also protects the unsigned subtraction below: a declared size of 0 less 2
    // would wrap round to 4294967294.
    if (declared < 4) {
        throw JournalReadError(2, "Unexepected page entry size " + std::to_string(declared));
    }
    const std::vector<std::uint8_t> fixedPart = ReadBlock(operation, declared - 2u);
    // The size field stays in front, so the parsers see the record from its first byte.
    bytes.insert(bytes.end(), fixedPart.begin(), fixedPart.end());
    DataReader reader{std::span<const std::uint8_t>(bytes)};
    reader.SetByteOrder(ByteOrder::LittleEndian);
    reader.SetUnicodeEncoding(UnicodeEncoding::Utf16LE);
    PageRecord record;
    record.ResetLayout(check.journalWidth, check.journalHeight);
    PageRecordLayers layers;
    // An old record has one image and no layer entries, so the layer fields are made up here to
    // give later steps the same shape as a newer record.
    if (operation.OldFormat()) {
        bool hasImage = false;
        ParseOldPageRecord(reader, check, record, hasImage);
        record.blank = record.blank || !hasImage;
        // An old page's one image travels as its composite and becomes its one layer.
        LayerRecord layer(1, 0);
        // IsBlank tells whether the layer has content, while layerBlank below tells whether it has
        // a stream of its own. TakeStream fills this layer from the composite's rows.
        layer.IsBlank = record.blank;
        record.layerCount = 1;
        record.currentLayerIndex = 0;
        record.nextLayerId = 1;
        record.layerBlank.assign(1, true);  // its only stream is the composite
        record.layerFourthFlag.assign(1, false);
        layers.records.push_back(layer);
        layers.statistics.emplace_back();
    } else {
        ParsePageRecordFixedPart(reader, check, record);
        // The layer entries follow the fixed part in the archive and are not counted in its
        // declared size, so they are read straight from the file, after the fixed part has been
        // checked.
        ParsePageRecordLayers(*operation.ArchiveReader(), check, record, layers);
        check.expectedBytes = ArchiveRecordBytesAfter(record.pageVersion);
    }
    // Nothing in an archive claims a file: every image comes from its stream,
    // and no selection mask travels.
    record.compositeFile = false;
    record.undoHistory = false;
    record.maskRecord = SelectionMaskRecord{};
    for (LayerRecord& layer : layers.records) {
        layer.IsSaved = false;
    }
    // The search has to come before AddPageRecord, or the record would find itself.
    for (const PageRecord& earlier : operation.PageRecords()) {
        if (earlier.pageId == record.pageId) {
            throw JournalReadError(2, "Duplicate page id " + std::to_string(record.pageId));
        }
    }
    // Record and page are added together, in archive order, because the pixel and mask sections
    // find a page by its record's index. The count comes last and moves the caller's loop on.
    operation.AddPageRecord(record);
    sink.AddPage(record, std::move(layers));
    operation.CountPageRead();
}

// The custom papers the records name, each once.
std::size_t CustomPapersNamed(const FileIOCleanerUpper& operation) {
    // The set counts a paper once however many pages use it: two pages naming the same custom
    // paper give 1. Built-in papers and nil ids are left out.
    std::set<Uuid> ids;
    for (const PageRecord& record : operation.PageRecords()) {
        for (const PaperParams& paper : record.papers) {
            if (!IsNilUuid(paper.PaperId) && !PaperTexture::IsBuiltInPaper(paper.PaperId)) {
                ids.insert(paper.PaperId);
            }
        }
    }
    return ids.size();
}

// The papers section, read whole and kept back: the papers join the registry
// only once the import has succeeded.
void ReadArchivePapers(FileIOCleanerUpper& operation) {
    std::uint8_t countBytes[4];
    ReadExactly(operation, countBytes, 4);
    // All page records must have been read by now, since they set the limit on this count. Fewer
    // papers than the pages name are accepted.
    const std::uint32_t count = LoadValue<std::uint32_t>(countBytes, ByteOrder::LittleEndian);
    // The writer writes only papers the pages use.
    if (count > CustomPapersNamed(operation)) {
        throw TamborelleImportException(TamborelleImportException::kCorruptFile);
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        std::vector<std::uint8_t> headBytes = ReadBlock(operation, TextureRecord::kHeadBytes);
        DataReader headReader{std::span<const std::uint8_t>(headBytes)};
        const TextureRecord::Head head = TextureRecord::ReadHead(headReader);
        // The head is checked before its payload size is used for a read.
        if (TextureRecord::CheckHead(head, operation.ArchiveSize()) != TextureRecord::HeadFault::None) {
            throw TamborelleImportException(TamborelleImportException::kCorruptFile);
        }
        const std::vector<std::uint8_t> payload = ReadBlock(operation, head.PayloadBytes());
        // Head and payload are kept back to back, so the pending bytes form one run of records
        // that RegisterArchivePapers can hand on whole.
        operation.AppendPendingPaperBytes(headBytes);
        operation.AppendPendingPaperBytes(payload);
    }
    // Set only after the last record is in, so a read that fails part-way does not announce
    // papers.
    operation.SetPendingPaperCount(count);
}

// Follows the operation's walk over pages and layers, reading one stream at a time; layer -1
// stands for the page's composite. The walk must match the order in the archive, because the
// streams carry no labels here. It ends at a negative page or one past the page count.
void ReadArchivePixelStreams(FileIOCleanerUpper& operation, JournalArchiveSink& sink) {
    std::int32_t layer = -1;
    std::int32_t page = operation.NextPixelStream(layer);
    while (page >= 0 && static_cast<std::uint32_t>(page) < operation.PageCount()) {
        const PageRecord& record = operation.PageRecords().at(static_cast<std::size_t>(page));
        // The record's layout was checked against the journal's: the size is
        // the page's own, bounded by the largest page.
        const std::uint64_t size = record.imageSize;
        // The buffer belongs to the operation and is asked for again with each stream, so the sink
        // has to copy the rows before it returns and must not keep the pointer.
        std::uint8_t* pixels = operation.PixelBufferOfAtLeast(static_cast<std::size_t>(size));
        // The row stride is the read's granule, and a stride of 0 is raised to 1.
        ReadExactly(operation, pixels, size, std::max<std::uint32_t>(record.rowStride, 1));
        sink.TakeStream(static_cast<std::uint32_t>(page), layer, pixels, record);
        std::int32_t nextLayer = -1;
        const std::int32_t next = operation.NextPixelStream(nextLayer);
        // The next stream is looked up first, because only a change of page shows that this one is
        // complete. With streams on pages 0, 0 and 1, page 0 is finished after the second stream,
        // before any row of page 1 is read.
        if (next != page) {
            sink.FinishPage(static_cast<std::uint32_t>(page));
        }
        page = next;
        layer = nextLayer;
    }
}

// True when the archive holds a byte more; the reader is then past it.
bool ReadOneMore(FileIOCleanerUpper& operation, std::uint8_t& byte) {
    try {
        // The end of the archive shows only as a failed read, so a platform error here is an
        // answer, not a failure of the import.
        operation.ArchiveReader()->ReadBytes(&byte, 1);
    } catch (const PlatformError&) {
        return false;
    }
    return true;
}

// The masks section when the archive goes on after its pixels. Masks come in
// page order, at most one a page, each with its rows; nothing may follow.
void ReadArchiveSelectionMasks(FileIOCleanerUpper& operation, JournalArchiveSink& sink) {
    std::uint8_t head[8];
    if (!ReadOneMore(operation, head[0])) {
        return;
    }
    // The probe has taken the first of the head's 8 bytes, so 7 are left. An archive that stops
    // before them is cut off, which is an error, unlike one that ends right after its pixels.
    ReadExactly(operation, head + 1, 7);
    const auto tag = LoadValue<std::uint32_t>(head, ByteOrder::LittleEndian);
    const auto count = LoadValue<std::uint32_t>(head + 4, ByteOrder::LittleEndian);
    // A section without masks is refused too: an archive that has none leaves the section out.
    if (tag != kArchiveMaskSectionTag || count == 0 || count > operation.PageCount()) {
        throw TamborelleImportException(TamborelleImportException::kCorruptFile);
    }
    // Starting at -1 lets page 0 pass the test below, and 64 bits hold both -1 and every 32-bit
    // index. Pages 0, 2, 5 are accepted; 2, 2 or 3, 1 are refused.
    std::int64_t previous = -1;
    for (std::uint32_t i = 0; i < count; ++i) {
        // Each entry is a 4-byte page index and the mask's record, followed by its rows.
        std::vector<std::uint8_t> bytes = ReadBlock(operation, 4 + SelectionMaskRecord::kBytes);
        const auto pageIndex = LoadValue<std::uint32_t>(bytes.data(), ByteOrder::LittleEndian);
        if (pageIndex >= operation.PageRecords().size() || std::int64_t{pageIndex} <= previous) {
            throw TamborelleImportException(TamborelleImportException::kCorruptFile);
        }
        previous = pageIndex;
        DataReader reader{std::span<const std::uint8_t>(bytes).subspan(4)};
        reader.SetByteOrder(ByteOrder::LittleEndian);
        SelectionMaskRecord mask;
        mask.Read(reader);
        // TakeSelectionMask turns the id into a signed number, so an id above INT64_MAX would
        // become negative there.
        if (!mask.HasMask() || mask.maskId > static_cast<std::uint64_t>(INT64_MAX)) {
            throw TamborelleImportException(TamborelleImportException::kCorruptFile);
        }
        // The flag read from the archive says nothing about the new journal's folder, where the
        // mask still has to be saved.
        mask.backingFileCurrent = false;
        const PageRecord& record = operation.PageRecords()[pageIndex];
        // The mask layout was checked against the journal's with the record.
        const std::uint64_t size = record.maskSize;
        std::uint8_t* pixels = operation.PixelBufferOfAtLeast(static_cast<std::size_t>(size));
        ReadExactly(operation, pixels, size, std::max<std::uint32_t>(record.maskRowStride, 1));
        sink.TakeSelectionMask(pageIndex, mask, pixels, record);
    }
    // Probes for a single byte after the last mask; finding one refuses the archive.
    std::uint8_t extra = 0;
    if (ReadOneMore(operation, extra)) {
        throw TamborelleImportException(TamborelleImportException::kCorruptFile);
    }
}

// Builds the new journal of an import.
class JournalBuildingSink final : public JournalArchiveSink {
  public:
    // The operation is held by reference and must outlive the sink. BeginJournal has to be called
    // first, since the pages, the cover and the streams all go to the journal it sets.
    explicit JournalBuildingSink(FileIOCleanerUpper& operation) : operation_(operation) {}

    void BeginJournal(const JournalMetaDataHeader& header) override {
        std::shared_ptr<Journal> journal = Journal::Create(
            header.name, static_cast<std::int32_t>(header.width), static_cast<std::int32_t>(header.height),
            header.created, operation_.TargetFolder(), operation_.Hub());
        journal->SetDpi(static_cast<std::int32_t>(header.dpi));
        journal->SetPageIdCounter(header.pageIdCounter);
        journal->SetCurrentPageId(header.currentPageId);
        {
            // Only the cover index and the default paper are set under the journal's mutex; the
            // scope releases it before the calls that follow.
            std::lock_guard lock(journal->Mutex());
            journal->SetCoverIndex(header.coverIndex);
            journal->SetDefaultPaper(header.defaultPaper);
        }
        journal->SetImportState(1);
        journal->SetModificationTime(header.modified);
        operation_.SetJournal(std::move(journal));
    }

    PageRecordCheck RecordCheck(std::uint32_t expectedBytes) override {
        return PageRecordCheckFor(operation_, expectedBytes);
    }

    void AddPage(const PageRecord& record, PageRecordLayers layers) override {
        // The record is const, and its colour profile has to be the journal's, so the page is made
        // from a changed copy.
        PageRecord withProfile = record;
        withProfile.colorProfile = operation_.GetJournal()->GetColorProfile();
        MakePageOfRecord(*operation_.GetJournal(), withProfile, std::move(layers), false,
                         !operation_.OldFormat() && record.pageVersion >= 4);
    }

    void TakeCover(const std::vector<std::uint8_t>& rows, std::uint32_t width,
                   std::uint32_t height) override {
        const std::uint64_t rowBytes = std::uint64_t{width} * 4;
        auto image = std::make_unique<TRGBA32Image>(
            LongRect{0, 0, static_cast<std::int32_t>(width), static_cast<std::int32_t>(height)});
        // Copied row by row, because the rows in the archive are packed while the image gives its
        // own address for each row. A cover 100 wide has 400 bytes a row, so row 3 starts at byte
        // 1200.
        for (std::uint32_t y = 0; y < height; ++y) {
            std::memcpy(image->MutablePixelAddress(0, static_cast<std::int32_t>(y)),
                        rows.data() + y * rowBytes, static_cast<std::size_t>(rowBytes));
        }
        // Without a hub the cover gets no colour profile.
        std::shared_ptr<ColorProfile> profile =
            operation_.Hub() ? operation_.Hub()->ColorProfiles().SRGBProfile : nullptr;
        operation_.GetJournal()->SetOwnCoverTexture(
            GPUCPUTexture2D::MakeColor(std::move(image), std::move(profile)));
    }

    void TakeStream(std::uint32_t pageIndex, std::int32_t layerPosition, const std::uint8_t* rows,
                    const PageRecord& record) override {
        const Journal::PagePtr page = PageAt(pageIndex);
        std::lock_guard lock(page->Mutex());
        if (!page->GetLayerStack()) {
            throw TamborelleIOException(StorageError::kUnknown);
        }
        bool copied = false;
        // A negative position means the composite, which is reached under the layer stack's mutex,
        // taken after the page's. Keep that order: TakeSelectionMask uses it too.
        if (layerPosition < 0) {
            std::lock_guard stackLock(page->GetLayerStack()->Mutex());
            const std::shared_ptr<VirtualCPUGPUImage>& composite = page->GetLayerStack()->Composite();
            copied = composite && composite->CopyPixels(rows, record.rowStride, false, &spares_);
            if (copied && operation_.OldFormat() && !page->GetLayerStack()->Layers().empty()) {
                // The one image of an old page is its layer too.
                copied = page->GetLayerStack()->CopyPixelsToLayer(
                    0, rows, static_cast<std::int32_t>(record.imageSize), false, &spares_);
            }
        } else {
            const auto position = static_cast<std::size_t>(layerPosition);
            // A position beyond the recorded flags counts as not opaque instead of reading past
            // the vector.
            const bool opaque = position < record.layerFourthFlag.size() && record.layerFourthFlag[position];
            copied = page->GetLayerStack()->CopyPixelsToLayer(static_cast<std::uint32_t>(position), rows,
                                                              static_cast<std::int32_t>(record.imageSize),
                                                              opaque, &spares_);
        }
        // A failed copy stops the import, so no page is left with pixels missing unnoticed.
        if (!copied) {
            throw TamborelleIOException(StorageError::kUnknown);
        }
    }

    // Writes the page's images to their files and lets go of their memory before the next page's
    // streams arrive, so a long journal need not stay in memory whole. The freed CPU images go to
    // the spares for reuse.
    void FinishPage(std::uint32_t pageIndex) override {
        const Journal::PagePtr page = PageAt(pageIndex);
        std::lock_guard lock(page->Mutex());
        if (page->GetLayerStack()) {
            page->GetLayerStack()->SaveToFilesAndFree(&spares_);
            // Checked right after saving and before the page's memory is released: an error here
            // means that the files do not hold what was in memory.
            if (!page->GetLayerStack()->HasNoFileErrors()) {
                throw TamborelleIOException(StorageError::kUnknown);
            }
        }
        page->ReleaseMemory(false);
    }

    void TakeSelectionMask(std::uint32_t pageIndex, const SelectionMaskRecord& mask, const std::uint8_t* rows,
                           const PageRecord& record) override {
        const Journal::PagePtr page = PageAt(pageIndex);
        std::lock_guard lock(page->Mutex());
        if (!page->GetLayerStack()) {
            throw TamborelleIOException(StorageError::kUnknown);
        }
        LayerStack& stack = *page->GetLayerStack();
        // The record sets up the mask first; only then is there a mask image that can take the
        // rows.
        stack.SetSelectionMaskFromRecord(mask);
        std::lock_guard stackLock(stack.Mutex());
        // A later mask takes the next id: never this one.
        const auto maskId = static_cast<std::int64_t>(mask.maskId);
        stack.RaiseNextMaskId(maskId);
        std::shared_ptr<VirtualCPUGPUImage> image;
        // The locks nest as page, stack, mask. The mask's lock is needed only to fetch the image;
        // the shared pointer keeps the image alive after it is released.
        if (stack.GetSelectionMask()) {
            std::lock_guard maskLock(stack.GetSelectionMask()->Mutex());
            image = stack.GetSelectionMask()->MaskImage();
        }
        if (!image || !image->CopyPixels(rows, record.maskRowStride, false, &spares_)) {
            throw TamborelleIOException(StorageError::kUnknown);
        }
        // The page's other images went to their files already.
        image->SaveToFileWithoutGPUReadback();
        // Freeing comes after saving, since until then the rows were only in memory.
        image->FreeFileBackedGPUCPUResources(&spares_);
        if (!stack.HasNoFileErrors()) {
            throw TamborelleIOException(StorageError::kUnknown);
        }
    }

  private:
    Journal::PagePtr PageAt(std::uint32_t pageIndex) {
        // The snapshot holds shared pointers, so the returned page stays valid after the snapshot
        // is gone.
        const std::vector<Journal::PagePtr> pages = operation_.GetJournal()->PagesSnapshot();
        if (pageIndex >= pages.size()) {
            throw TamborelleIOException(StorageError::kUnknown);
        }
        return pages[pageIndex];
    }

    FileIOCleanerUpper& operation_;
    // The CPU images of the page last written, taken by the next page's
    // streams (every page of a journal has one size and format).
    SpareCPUImages spares_;
};

}  // namespace

// Reads the archive once from front to back: header, page records, papers, cover, pixel streams,
// masks. No section is found by an offset, so each has to be read in full and in this order for
// the next one to start at the right byte.
void ReadJournalArchive(const std::shared_ptr<FileIOCleanerUpper>& operation, JournalArchiveSink& sink) {
    TamborelleIO::FileReader& file = *operation->ArchiveReader();
    file.Open();
    // Has to be set before the first read, because each block read is measured against it.
    operation->SetArchiveSize(file.GetFileSize());
    const JournalMetaDataHeader header = ReadArchiveHeader(*operation);
    operation->SetFileVersion(header.version);
    operation->SetOldFormat(header.version == 3);
    // Comes before the page and cover calls, which reach for the journal it makes.
    sink.BeginJournal(header);
    operation->SetPageCount(header.pageCount);
    // Count and walk start afresh, so page records are counted from 0 and streams come from the
    // first one on.
    operation->SetPagesRead(0);
    operation->RestartWalk();
    operation->SetCoverWidth(header.coverWidth);
    operation->SetCoverHeight(header.coverHeight);

    // The first record declares the size of the archive's version, each
    // later one the size its predecessor's page version gives.
    PageRecordCheck check = sink.RecordCheck(ExpectedPageRecordBytes(header.version));
    check.archive = true;
    // Each round either counts one page or throws, so the loop ends after the header's page count.
    while (operation->PagesRead() < operation->PageCount()) {
        ReadArchivePageRecord(*operation, check, sink);
    }
    // Archives before version 6 have no papers section; looking for one would take the next
    // section's bytes as a paper count.
    if (header.version >= 6) {
        ReadArchivePapers(*operation);
    }
    // The product is taken in 64 bits: a cover of 100 by 50 gives 20000 bytes.
    if (header.coverIndex == 0) {
        // Both sides were bounded by the header check.
        const std::uint64_t bytes = std::uint64_t{header.coverWidth} * 4 * header.coverHeight;
        sink.TakeCover(ReadBlock(*operation, bytes), header.coverWidth, header.coverHeight);
    }
    ReadArchivePixelStreams(*operation, sink);
    ReadArchiveSelectionMasks(*operation, sink);
    file.Close();
}

void ReadJournalArchive(const std::shared_ptr<FileIOCleanerUpper>& operation) {
    // The sink lives for this one call, and its spare images go with it; the journal itself stays
    // with the operation.
    JournalBuildingSink sink(*operation);
    ReadJournalArchive(operation, sink);
}

// To be called once the import has succeeded. The pending records are cleared only after they have
// been read, so if reading throws they are still there.
void RegisterArchivePapers(FileIOCleanerUpper& operation) {
    if (operation.PendingPaperCount() == 0) {
        return;
    }
    DataReader reader{std::span<const std::uint8_t>(operation.PendingPaperRecords())};
    reader.SetByteOrder(ByteOrder::LittleEndian);
    TextureFiles::ReadRecords(TextureKind::Paper, reader, operation.PendingPaperCount(),
                              operation.ImageTipsFreeSpace());
    operation.ClearPendingPapers();
}

}  // namespace tamborelle
