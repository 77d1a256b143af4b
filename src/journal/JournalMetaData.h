// The header of a journal's metadata file "JournalMetaData.mta": signature,
// version, the journal's name, page size, resolution, counters, times, cover
// and default paper. Written at version 10; read at every version 0 to 10.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

#include "brushes/PaperParams.h"
#include "core/files/DataReader.h"

namespace tamborelle {

class GPUResources;

struct JournalMetaDataHeader {
    static constexpr std::uint32_t kSignature = 0xABBAABBA;
    static constexpr std::uint32_t kWrittenVersion = 10;
    static constexpr std::uint32_t kWrittenBytes = 4236;
    static constexpr std::uint32_t kCoverWidth = 355;
    static constexpr std::uint32_t kCoverHeight = 400;
    static constexpr std::uint32_t kMaxPageCount = 50;

    std::uint32_t version = 0;
    std::u16string name;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t dpi = 96;
    std::uint32_t pageCount = 0;
    std::uint32_t pageIdCounter = 0;
    std::uint32_t currentPageId = 0;
    std::int64_t created = 0;
    std::int64_t modified = 0;
    std::int32_t coverIndex = 1;
    std::uint32_t coverWidth = 0;
    std::uint32_t coverHeight = 0;
    PaperParams defaultPaper;
};

inline constexpr char kMetaDataFileName[] = "JournalMetaData.mta";
inline constexpr char kMetaDataTemporaryFileName[] = "JournalMetaDataTemp.mta";
inline constexpr char kMetaDataFallbackFileName[] = "JournalMetaData.mda";

// The header with its padded name, and room for the older layouts.
inline constexpr std::uint64_t kMetaDataHeaderByteLimit = 16 * 1024;
// The largest metadata file read: the header and the most pages a file may
// hold, each with the most layers the device edits on the smallest page.
std::uint64_t MetaDataFileByteLimit(const std::shared_ptr<GPUResources>& hub);

// Reads and checks the header at the reader's position (little-endian; the
// reader's text encoding is set from the version). A damaged or unsuitable
// header raises JournalReadError with its import code and, except for a wrong
// header size, its text; a short file raises the reader's error.
JournalMetaDataHeader ParseMetaDataHeader(DataReader& reader, std::uint32_t maxPageDimension);

// Puts bytes in place of the folder's metadata file through its temporary
// file: the old file stays whole unless every write, the sync and the close
// succeeded. 0 or the storage code of the failure.
std::int32_t ReplaceMetaDataFile(const std::filesystem::path& folder, std::span<const std::uint8_t> bytes);

}  // namespace tamborelle
