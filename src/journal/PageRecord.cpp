// Page records: the version 8 writer and the parsers of every file version.
#include "journal/PageRecord.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <optional>
#include <set>
#include <type_traits>

#include "core/files/PaddedText.h"
#include "core/files/PlatformError.h"
#include "core/files/TamborelleExceptions.h"
#include "layers/LayerStack.h"
#include "layers/PixelLayer.h"
#include "layers/SelectionMask.h"
#include "layers/VirtualCPUGPUImage.h"
#include "undo/UndoSupervisor.h"

namespace tamborelle {

namespace {

// Code 2 goes with a record whose layout or entries do not fit, code 5 with a layer count above
// the limit.
[[noreturn]] void RefusePageRecord(int code, const std::string& text) {
    throw JournalReadError(code, text);
}

std::uint8_t ColorByte(float component) {
    const float scaled = std::clamp(component, 0.0f, 1.0f) * 255.0f + 0.5f;
    return static_cast<std::uint8_t>(scaled);
}

// Statistics, palette and layer layout follow the file version in the
// metadata file.
std::uint32_t StatisticsVersionOfFile(std::uint32_t fileVersion) {
    // File version 5 gives 2, versions 6 to 9 give 3, and 10 or later gives 4.
    return fileVersion < 6 ? 2 : fileVersion < 10 ? 3 : 4;
}

// What the version rules choose for one record.
struct RecordLayouts {
    std::uint32_t statisticsVersion;
    std::uint32_t layerLayout;
    bool palette;
    bool utf16Title;
};

// An archive record is judged by its own page version, any other by the version of the journal
// file. An archive record of page version 3 thus has statistics 2, layer layout 2 and no palette,
// but a UTF-16 title like every archive record; a journal file of version 5 gives the same numbers
// with a title in the older form.
RecordLayouts LayoutsOf(const PageRecordCheck& check, std::uint16_t pageVersion) {
    if (check.archive) {
        return {pageVersion < 4   ? 2u
                : pageVersion < 8 ? 3u
                                  : 4u,
                pageVersion < 4 ? 2u : 3u, pageVersion >= 4, true};
    }
    const std::uint32_t file = check.fileVersion;
    return {StatisticsVersionOfFile(file), file < 6 ? 2u : 3u, file >= 6, file >= 6};
}

// The grid an archive record older than page version 5 stands for.
UserGridParams OldArchiveGrid() {
    UserGridParams grid;
    grid.spacingX = 100.0;
    grid.spacingY = 100.0;
    grid.majorColor = {0.0f, 0.0f, 1.0f};
    grid.majorLineA = 0.9f;
    grid.majorLineB = 1.0f;
    grid.subdivisionsX = 50.0;
    grid.subdivisionsY = 50.0;
    grid.minorColor = {0.0f, 0.0f, 1.0f};
    grid.minorLineA = 0.5f;
    grid.minorLineB = 1.0f;
    grid.unit = 0;
    grid.visible = 0;
    grid.verticalLines = 1;
    grid.horizontalLines = 1;
    grid.square = 0;
    return grid;
}

// Writes fourteen singles and five 32-bit numbers, 76 bytes in all, which is the growth from 5044
// to 5120 in the size tables below. The fields carry no tags, so ReadGrid must take them in
// exactly this order. Spacings and subdivisions are narrowed to single precision and may come back
// rounded.
void WriteGrid(const UserGridParams& grid, DataWriter& writer) {
    writer.WriteSingle(static_cast<float>(grid.spacingX));
    writer.WriteSingle(static_cast<float>(grid.spacingY));
    writer.WriteSingle(grid.majorColor.red);
    writer.WriteSingle(grid.majorColor.green);
    writer.WriteSingle(grid.majorColor.blue);
    writer.WriteSingle(grid.majorLineA);
    writer.WriteSingle(grid.majorLineB);
    writer.WriteSingle(static_cast<float>(grid.subdivisionsX));
    writer.WriteSingle(static_cast<float>(grid.subdivisionsY));
    writer.WriteSingle(grid.minorColor.red);
    writer.WriteSingle(grid.minorColor.green);
    writer.WriteSingle(grid.minorColor.blue);
    writer.WriteSingle(grid.minorLineA);
    writer.WriteSingle(grid.minorLineB);
    writer.WriteUInt32(grid.unit);
    writer.WriteUInt32(grid.visible ? 1 : 0);
    writer.WriteUInt32(grid.verticalLines ? 1 : 0);
    writer.WriteUInt32(grid.horizontalLines ? 1 : 0);
    writer.WriteUInt32(grid.square ? 1 : 0);
}

void ReadGrid(UserGridParams& grid, DataReader& reader) {
    grid.spacingX = reader.ReadSingle();
    grid.spacingY = reader.ReadSingle();
    grid.majorColor.red = reader.ReadSingle();
    grid.majorColor.green = reader.ReadSingle();
    grid.majorColor.blue = reader.ReadSingle();
    grid.majorLineA = reader.ReadSingle();
    grid.majorLineB = reader.ReadSingle();
    grid.subdivisionsX = reader.ReadSingle();
    grid.subdivisionsY = reader.ReadSingle();
    grid.minorColor.red = reader.ReadSingle();
    grid.minorColor.green = reader.ReadSingle();
    grid.minorColor.blue = reader.ReadSingle();
    grid.minorLineA = reader.ReadSingle();
    grid.minorLineB = reader.ReadSingle();
    const std::uint32_t unit = reader.ReadUInt32();
    // A unit outside 1 to 3 becomes 0 rather than refusing the record, and the switches below are
    // reduced to 0 or 1 whatever number was stored.
    grid.unit = unit >= 1 && unit <= 3 ? unit : 0;
    grid.visible = reader.ReadUInt32() != 0 ? 1 : 0;
    grid.verticalLines = reader.ReadUInt32() != 0 ? 1 : 0;
    grid.horizontalLines = reader.ReadUInt32() != 0 ? 1 : 0;
    grid.square = reader.ReadUInt32() != 0 ? 1 : 0;
}

// The pixel layout a record gives must be the journal's own: format 2 at the
// journal's size with its row layout, and the matching one-channel mask.
void CheckLayout(const PageRecord& record, const PageRecordCheck& check) {
    // Both strides are computed from the journal's width instead of being taken from the record.
    // The sizes are compared as 64-bit products, so a size that wrapped around in 32 bits does not
    // pass as a match.
    const std::uint32_t stride = PageRowStride(check.journalWidth, 32);
    const std::uint32_t maskStride = PageRowStride(check.journalWidth, 8);
    const bool sound = GPUPixelFormatFromCode(record.pixelFormat) == GPUPixelFormat::RGBA8 &&
                       record.width == check.journalWidth && record.height == check.journalHeight &&
                       record.rowStride == stride &&
                       std::uint64_t{record.imageSize} == std::uint64_t{stride} * check.journalHeight &&
                       GPUPixelFormatFromCode(record.maskPixelFormat) == GPUPixelFormat::R8 &&
                       record.maskRowStride == maskStride &&
                       std::uint64_t{record.maskSize} == std::uint64_t{maskStride} * check.journalHeight;
    if (!sound) {
        RefusePageRecord(2, "Unexpected page layout " + std::to_string(record.width) + "x" +
                                std::to_string(record.height) + " format " +
                                std::to_string(record.pixelFormat));
    }
}

}  // namespace

// Sets the very values CheckLayout asks for. Records before page version 7 store no layout, so the
// caller has to set these fields before parsing one, or the record is refused.
void PageRecord::ResetLayout(std::uint32_t journalWidth, std::uint32_t journalHeight) {
    width = journalWidth;
    height = journalHeight;
    pixelFormat = StoredFormatCode(GPUPixelFormat::RGBA8);
    rowStride = PageRowStride(width, 32);
    imageSize = rowStride * height;
    nextMaskId = 0;
    maskPixelFormat = StoredFormatCode(GPUPixelFormat::R8);
    maskRowStride = PageRowStride(width, 8);
    maskSize = maskRowStride * height;
}

// Bytes of a row, rounded up to a multiple of 8. A width of 1001 at 32 bits has 4004 bytes of
// pixels: (32032 + 63) >> 3 is 4011, and clearing the low three bits gives 4008. A width of 1000
// stays at 4000. The product is formed in 64 bits so that a large width does not overflow before
// the division.
std::uint32_t PageRowStride(std::uint32_t width, std::uint32_t bitsPerPixel) {
    return static_cast<std::uint32_t>(((std::uint64_t{width} * bitsPerPixel + 63) >> 3) & ~std::uint64_t{7});
}

// The size of a record's fixed part, without its layer entries, indexed by file version. A version
// beyond the table gives 0, which no readable record declares.
std::uint32_t ExpectedPageRecordBytes(std::uint32_t fileVersion) {
    static constexpr std::uint32_t kBytes[] = {60, 60, 4288, 4288, 4472, 4472, 5020, 5044, 5120, 5140, 5288};
    return fileVersion < std::size(kBytes) ? kBytes[fileVersion] : 0;
}

// The same sizes chosen by page version. Everything below 4 takes the first entry, 4 gives index 1
// and 5020 bytes, 8 gives index 5 and 5288, and later versions stay on that last entry. The test
// for versions below 4 comes first because the unsigned subtraction would wrap around for version
// 2.
std::uint32_t ArchiveRecordBytesAfter(std::uint16_t pageVersion) {
    static constexpr std::uint32_t kBytes[] = {4472, 5020, 5044, 5120, 5140, 5288};
    return kBytes[std::min<std::size_t>(pageVersion < 4 ? 0 : pageVersion - 3u, std::size(kBytes) - 1)];
}

// ---- Parsing ----

void ParsePageRecord(DataReader& reader, const PageRecordCheck& check, PageRecord& record,
                     PageRecordLayers& layers) {
    // The fixed part must come first: it supplies the page version that selects the layer layout
    // and the number of entries to read.
    ParsePageRecordFixedPart(reader, check, record);
    ParsePageRecordLayers(reader, check, record, layers);
}

// Reads the part of the record before the layer entries and leaves the reader at the first of
// them. Values go straight into the record as they are read, so after an exception it may be
// partly filled and should not be used.
void ParsePageRecordFixedPart(DataReader& reader, const PageRecordCheck& check, PageRecord& record) {
    const std::uint16_t declared = reader.ReadUInt16();
    const std::uint16_t pageVersion = reader.ReadUInt16();
    // Versions 0 and 1 have a different field order and are read by ParseOldPageRecord.
    if (pageVersion <= 1) {
        RefusePageRecord(2, "Unexepected page version " + std::to_string(pageVersion));
    }
    const bool olderVersion4 = pageVersion == 4 && check.expectedBytes == 5020 && declared == 4946;
    if (declared != check.expectedBytes && !olderVersion4) {
        RefusePageRecord(2, "Unexepected page entry size " + std::to_string(declared));
    }
    // When the expected size is 0, as for a file version beyond the table, a declared 0 passes the
    // comparison above. Subtracting the four header bytes from it would then wrap around to nearly
    // 4 GB.
    if (declared < 4) {
        RefusePageRecord(2, "Unexepected page entry size " + std::to_string(declared));
    }
    // The fixed part is read from its declared bytes only: a shorter layout
    // leaves bytes that are skipped, a longer one refuses the record instead
    // of reading into the layer entries.
    const std::vector<std::uint8_t> fixedBytes = reader.ReadBytes(declared - 4u);
    DataReader fixed{std::span<const std::uint8_t>(fixedBytes)};
    // The reader over the copied bytes is a new object, so the text encoding set on the outer one
    // has to be carried over.
    fixed.SetUnicodeEncoding(reader.GetUnicodeEncoding());
    const RecordLayouts layouts = LayoutsOf(check, pageVersion);
    record.pageVersion = pageVersion;
    try {
        record.pageId = fixed.ReadUInt32();
        record.blank = fixed.ReadByte() != 0;
        record.compositeFile = fixed.ReadByte() != 0;
        record.undoHistory = fixed.ReadByte() != 0;
        fixed.ReadByte();
        // Page version 2 has one paper in layout 1, version 3 one paper in layout 2, and version 4
        // onwards four papers in layout 3.
        const int paperLayout = pageVersion == 2 ? 1 : pageVersion == 3 ? 2 : 3;
        const int paperCount = pageVersion < 4 ? 1 : 4;
        record.papers.clear();
        for (int i = 0; i < paperCount; ++i) {
            PaperParams paper;
            // A field that the chosen layout does not set keeps its no-paper value.
            PaperParams::InitNoPaper(paper);
            PaperParams::Read(paper, fixed, paperLayout);
            record.papers.push_back(paper);
        }
        record.red = fixed.ReadByte();
        record.green = fixed.ReadByte();
        record.blue = fixed.ReadByte();
        // Only 255 means opaque, which is what the writer stores for it; any other value reads as
        // not opaque. Alpha is not in the record and is set to full.
        record.opaque = fixed.ReadByte() == 255;
        record.alpha = 255;
        record.created = fixed.ReadInt64();
        record.modified = fixed.ReadInt64();
        // This name remains when a UTF-16 title has a length of 0.
        record.title = u"untitled";
        record.titleBytes = fixed.ReadUInt32();
        // The length is checked before any text is read, because the title lies in a field of
        // fixed size and a longer one would run into the statistics behind it.
        if (record.titleBytes > kPaddedTextFieldBytes) {
            RefusePageRecord(2, "Unexepected page name string");
        }
        if (layouts.utf16Title) {
            CheckPaddedTextByteCount(record.titleBytes);
            std::u16string title = ReadPaddedUTF16String(record.titleBytes, fixed);
            if (record.titleBytes != 0) {
                record.title = std::move(title);
            }
        } else {
            ReadPaddedStoredString(true, record.title, record.titleBytes, fixed);
        }
        record.statistics.Read(fixed, layouts.statisticsVersion);
        record.pageValue = fixed.ReadUInt32();
        record.currentLayerIndex = fixed.ReadUInt32();
        record.layerCount = fixed.ReadUInt32();
        record.nextLayerId = fixed.ReadUInt64();
        // Refused before any entry is read, so this limit also bounds the loop in
        // ParseLayerEntries.
        if (record.layerCount > check.editableLayerLimit) {
            RefusePageRecord(5, "Layer count exceeds GPU resources " + std::to_string(record.layerCount));
        }
        // Without a stored palette the record keeps the colours it had when it was passed in.
        if (layouts.palette) {
            record.paletteColors.clear();
            for (std::size_t i = 0; i < PageRecord::kPaletteColors; ++i) {
                TRGBColor color;
                color.red = fixed.ReadSingle();
                color.green = fixed.ReadSingle();
                color.blue = fixed.ReadSingle();
                record.paletteColors.push_back(color);
            }
        }
        // Six singles, 24 bytes: the step from 5020 to 5044 in the size tables.
        if (pageVersion >= 5) {
            record.viewState.zoom = fixed.ReadSingle();
            record.viewState.rotation = fixed.ReadSingle();
            record.viewState.panX = fixed.ReadSingle();
            record.viewState.panY = fixed.ReadSingle();
            record.viewState.viewWidth = fixed.ReadSingle();
            record.viewState.viewHeight = fixed.ReadSingle();
        }
        // Page version 5 falls into neither branch, nor does an older record outside an archive:
        // the grid then stays as the caller left it.
        if (pageVersion >= 6) {
            ReadGrid(record.userGrid, fixed);
        } else if (check.archive && pageVersion < 5) {
            record.userGrid = OldArchiveGrid();
        }
        if (pageVersion >= 7) {
            record.pixelFormat = fixed.ReadUInt32();
            record.width = fixed.ReadUInt32();
            record.height = fixed.ReadUInt32();
            record.rowStride = fixed.ReadUInt32();
            record.imageSize = fixed.ReadUInt32();
            // Before version 8 the mask is the one-channel form of the layer format (R8 for
            // a code outside the numbering, which the layout check refuses).
            const std::optional<GPUPixelFormat> layer = GPUPixelFormatFromCode(record.pixelFormat);
            const GPUPixelFormat mask = layer ? GPUPixelFormatOneChannel(*layer) : GPUPixelFormat::R8;
            // The mask's row and size follow from the layer's width: at 8 bits per pixel a width
            // of 1001 gives rows of 1008 bytes.
            record.maskPixelFormat = StoredFormatCode(mask);
            record.maskRowStride = PageRowStride(record.width, GPUPixelFormatBitsPerPixel(mask));
            record.maskSize = record.maskRowStride * record.height;
        }
        if (pageVersion >= 8) {
            record.nextMaskId = fixed.ReadUInt64();
            record.maskRecord.Read(fixed);
            record.secondMaskRecord.Read(fixed);
            // The stored mask layout replaces the values derived above, and CheckLayout then tests
            // it like the derived one.
            record.maskPixelFormat = fixed.ReadUInt32();
            record.maskRowStride = fixed.ReadUInt32();
            record.maskSize = fixed.ReadUInt32();
        }
    } catch (const PlatformError&) {
        // The layout of this version needs more than the record declares.
        RefusePageRecord(2, "Unexepected page entry size " + std::to_string(declared));
    }
    // Runs for every version, including those that store no layout, since the layers are read by
    // these sizes later.
    CheckLayout(record, check);
}

namespace {

// One loop serves both kinds of reader, so memory and file input obey the same rules. The layouts
// depend on record.pageVersion and the loop on record.layerCount, so the fixed part has to be
// parsed before. The four lists filled here run in parallel: index i is the same layer in each.
template <typename Reader>
void ParseLayerEntries(Reader& reader, const PageRecordCheck& check, PageRecord& record,
                       PageRecordLayers& layers) {
    const RecordLayouts layouts = LayoutsOf(check, record.pageVersion);
    const std::uint32_t statisticsVersion = layouts.statisticsVersion;
    const std::uint32_t layerLayout = layouts.layerLayout;
    layers.records.clear();
    layers.statistics.clear();
    record.layerBlank.clear();
    record.layerFourthFlag.clear();
    std::set<std::uint64_t> layerIds;
    for (std::uint32_t i = 0; i < record.layerCount; ++i) {
        LayerRecord layer(0, 0);
        // The two readers need differently named methods. The branch is chosen at compile time
        // because the call not taken would not have to fit the other reader type.
        if constexpr (std::is_same_v<Reader, DataReader>) {
            layer.Read(reader, layerLayout);
        } else {
            layer.ReadFromFileReader(reader, layerLayout);
        }
        EditStatistics statistics;
        statistics.Read(reader, statisticsVersion);
        // The insertion reports false when the id is already in the set. Two layers with one id
        // could not be told apart by it, so the whole record is refused.
        if (!layerIds.insert(layer.LayerId).second) {
            RefusePageRecord(2, "Duplicate layer id " + std::to_string(layer.LayerId));
        }
        // The flags are copied before the layer record is moved into the list.
        record.layerBlank.push_back(layer.IsBlank);
        record.layerFourthFlag.push_back(layer.IsOpaque);
        layers.records.push_back(std::move(layer));
        layers.statistics.push_back(statistics);
    }
    // A new layer or mask takes the next id: it must not be one in use.
    for (const std::uint64_t id : layerIds) {
        record.nextLayerId = std::max(record.nextLayerId, id);
    }
    if (record.maskRecord.HasMask()) {
        record.nextMaskId = std::max(record.nextMaskId, record.maskRecord.maskId);
    }
}

}  // namespace

void ParsePageRecordLayers(DataReader& reader, const PageRecordCheck& check, PageRecord& record,
                           PageRecordLayers& layers) {
    ParseLayerEntries(reader, check, record, layers);
}

void ParsePageRecordLayers(TamborelleIO::FileReader& reader, const PageRecordCheck& check, PageRecord& record,
                           PageRecordLayers& layers) {
    ParseLayerEntries(reader, check, record, layers);
}

// Reads page versions 0 and 1, which have no colour, layer count or pixel layout. A damaged record
// is reported as an import exception here, not as a JournalReadError. Version 0 ends after the two
// times, so its title and statistics stay as the caller set them.
void ParseOldPageRecord(DataReader& reader, const PageRecordCheck& check, PageRecord& record,
                        bool& hasImage) {
    const std::uint16_t declared = reader.ReadUInt16();
    const std::uint16_t pageVersion = reader.ReadUInt16();
    if (declared != check.expectedBytes || pageVersion > 1) {
        throw TamborelleImportException(TamborelleImportException::kCorruptFile);
    }
    record.pageVersion = pageVersion;
    const std::vector<std::uint8_t> fixedBytes = reader.ReadBytes(declared - 4u);
    DataReader fixed{std::span<const std::uint8_t>(fixedBytes)};
    fixed.SetUnicodeEncoding(reader.GetUnicodeEncoding());
    try {
        record.pageId = fixed.ReadUInt32();
        record.blank = fixed.ReadByte() != 0;
        // Unlike the flags beside it, this one must be exactly 1. It goes to the caller through
        // hasImage, and record.compositeFile is left alone.
        hasImage = fixed.ReadByte() == 1;
        record.undoHistory = fixed.ReadByte() != 0;
        fixed.ReadByte();
        PaperParams paper;
        PaperParams::InitNoPaper(paper);
        PaperParams::Read(paper, fixed, 1);
        record.papers.assign(1, paper);
        record.created = fixed.ReadInt64();
        record.modified = fixed.ReadInt64();
        if (pageVersion == 1) {
            const std::uint32_t length = fixed.ReadUInt32();
            if (length > kPaddedTextFieldBytes) {
                throw TamborelleImportException(TamborelleImportException::kCorruptFile);
            }
            // For file version 3 the title is read in the same form as the older titles in
            // ParsePageRecordFixedPart; the other versions use the other form.
            ReadPaddedStoredString(check.fileVersion == 3, record.title, length, fixed);
            record.titleBytes = length;
            record.statistics.Read(fixed, 1);
        }
    } catch (const PlatformError&) {
        throw TamborelleImportException(TamborelleImportException::kCorruptFile);
    }
}

// ---- Writing ----

void WritePageRecord(TamborelleDocument& page, DataWriter& writer, std::vector<Uuid>& usedPaperIds,
                     bool skipBlankComposite, bool archiveMode) {
    // An archive record leaves out what rests on the page's own files: it takes no held bytes,
    // claims no composite or history, carries an empty mask record and marks its layers as not
    // saved.
    if (!archiveMode) {
        // A page whose files are held keeps the record that describes them.
        if (const std::vector<std::uint8_t> held = page.HeldRecordBytes(); !held.empty()) {
            // The held bytes stand for the entire record, header and layer entries included, as
            // nothing is written after them.
            writer.WriteBytes(held);
            return;
        }
    }
    // A constant is written before the fields, so the fields from here to the mask size must add
    // up to it. The parser compares it with the expected size and cuts out exactly that many
    // bytes; the layer entries are not counted.
    writer.WriteUInt16(PageRecord::kWrittenBytes);
    writer.WriteUInt16(PageRecord::kWrittenVersion);
    writer.WriteUInt32(page.PageId());

    // One hold of the page lock and the stack's lock: every part of the record
    // comes from the same moment of the page.
    std::lock_guard pageLock(page.Mutex());
    const bool blank = page.IsBlank();
    LayerStack* stack = page.GetLayerStack().get();
    // Declared outside the branch so that the lock lasts to the end of the function. It stays
    // empty for a page without a stack.
    std::unique_lock<platform::LeveledRecursiveMutex<platform::LockLevel::LayerStack>> stackLock;
    if (stack) {
        stackLock = std::unique_lock(stack->Mutex());
    }
    bool compositeFile = false;
    if (!archiveMode && stack && stack->Composite() && !(skipBlankComposite && blank)) {
        // The record claims the composite only if its file exists and matches the image. A stale
        // file is recorded as absent, so a reader is not led to show old pixels.
        compositeFile = stack->Composite()->HasBackingFile() && stack->Composite()->IsBackingFileCurrent();
    }
    bool undoHistory = false;
    if (!archiveMode && page.GetUndoSupervisor()) {
        const UndoSupervisor& undo = *page.GetUndoSupervisor();
        // The second case covers a history still lying unread in its store: its record count in
        // memory may be 0 although there is something to load. A history that is in memory and
        // empty gives 0 even when a store file exists.
        undoHistory = undo.RecordCount() > 0 || (undo.HasStoreFile() && !undo.HistoryInMemory());
    }
    writer.WriteByte(blank ? 1 : 0);
    writer.WriteByte(compositeFile ? 1 : 0);
    writer.WriteByte(undoHistory ? 1 : 0);
    // Holds the place of the byte that the parsers read and drop.
    writer.WriteByte(0);

    for (std::size_t i = 0; i < TamborelleDocument::kPaperCount; ++i) {
        PaperParams paper;
        PaperParams::InitNoPaper(paper);
        // The number of papers is fixed, so missing ones are written as no paper; fewer would
        // shift every field after them.
        PaperParams::Write(i < page.GetPaperParams().size() ? page.GetPaperParams()[i] : paper, writer,
                           usedPaperIds);
    }
    writer.WriteByte(ColorByte(page.PageColor().red));
    writer.WriteByte(ColorByte(page.PageColor().green));
    writer.WriteByte(ColorByte(page.PageColor().blue));
    writer.WriteByte(page.PageColorOpaque() ? 255 : 0);
    writer.WriteInt64(page.CreationTime());
    writer.WriteInt64(page.ModificationTime());
    WritePaddedUTF16String(page.Title(), writer);
    page.Statistics().Write(writer);
    writer.WriteUInt32(page.PageValue());

    std::vector<std::shared_ptr<PixelLayer>> layerList;
    if (stack) {
        stack->CopyLayerList(layerList);
    }
    // A page without a stack gets index 0, a count of 0 and a next id of 0, followed by no layer
    // entries.
    writer.WriteUInt32(stack ? static_cast<std::uint32_t>(stack->CurrentLayerIndex()) : 0);
    writer.WriteUInt32(static_cast<std::uint32_t>(layerList.size()));
    writer.WriteUInt64(stack ? static_cast<std::uint64_t>(stack->NextLayerId()) : 0);
    // The palette has a fixed length too: colours the page does not have are written as black.
    for (std::size_t i = 0; i < PageRecord::kPaletteColors; ++i) {
        const TRGBColor color =
            i < page.WellColors().size() ? page.WellColors()[i] : TRGBColor{0.0f, 0.0f, 0.0f};
        writer.WriteSingle(color.red);
        writer.WriteSingle(color.green);
        writer.WriteSingle(color.blue);
    }
    const PageViewState& view = page.ViewState();
    writer.WriteSingle(view.zoom);
    writer.WriteSingle(view.rotation);
    writer.WriteSingle(static_cast<float>(view.panX));
    writer.WriteSingle(static_cast<float>(view.panY));
    writer.WriteSingle(static_cast<float>(view.viewWidth));
    writer.WriteSingle(static_cast<float>(view.viewHeight));
    WriteGrid(page.GetUserGridParams(), writer);

    // The layout is derived from the page's format and size, not from what was once read.
    // CheckLayout computes the same strides when the record is opened.
    const std::uint32_t format = StoredFormatCode(page.LayerFormat());
    const std::uint32_t stride = PageRowStride(page.Width(), GPUPixelFormatBitsPerPixel(page.LayerFormat()));
    writer.WriteUInt32(format);
    writer.WriteUInt32(page.Width());
    writer.WriteUInt32(page.Height());
    writer.WriteUInt32(stride);
    writer.WriteUInt32(stride * page.Height());
    // Written as signed and read as unsigned; both take the same eight bytes.
    writer.WriteInt64(stack ? stack->NextMaskId() : 0);
    SelectionMaskRecord mask;
    // Without a mask, or in an archive, the record stays as constructed, so its bytes are still
    // present.
    if (!archiveMode && stack && stack->GetSelectionMask()) {
        stack->GetSelectionMask()->GetRecord(mask);
    }
    mask.Write(writer);
    // The second mask record is always written empty, because the parser expects its bytes before
    // the mask layout.
    SelectionMaskRecord().Write(writer);
    const GPUPixelFormat maskFormat = GPUPixelFormatOneChannel(page.LayerFormat());
    const std::uint32_t maskStride = PageRowStride(page.Width(), GPUPixelFormatBitsPerPixel(maskFormat));
    writer.WriteUInt32(StoredFormatCode(maskFormat));
    writer.WriteUInt32(maskStride);
    writer.WriteUInt32(maskStride * page.Height());

    for (const std::shared_ptr<PixelLayer>& layer : layerList) {
        // A null layer still produces an entry from these defaults, which keeps the number of
        // entries equal to the count written above.
        LayerRecord record(0, 0);
        EditStatistics statistics;
        if (layer) {
            layer->GetLayerRecord(record);
            // The layer's lock comes last, inside those of the page and the stack, and covers the
            // copy of the statistics.
            std::lock_guard layerLock(layer->Mutex());
            statistics = layer->Statistics();
        }
        if (archiveMode) {
            record.IsSaved = false;
        }
        // Record and statistics alternate layer by layer, in the order in which ParseLayerEntries
        // reads them.
        record.Write(writer);
        statistics.Write(writer);
    }
}

}  // namespace tamborelle
