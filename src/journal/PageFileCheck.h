// The check of a page's files against its record when a journal is read: each
// file the record claims (layers, composite, history) must be a regular file
// the program can read, of the size the record gives it. What does not match
// is described in words, and the record is set to open with what can be read:
// a layer whose file is missing or unusable comes up blank, a short one with
// the rows it holds, and a record of no layers beside layer files of the page
// takes those files as its layers.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "journal/PageRecord.h"

namespace tamborelle {

struct PageFileCheckResult {
    // One sentence per damaged file, e.g. "the layer file of page 3 is shorter
    // than its record: 3,145,728 of 6,553,600 bytes".
    std::vector<std::string> problems;
    // Layers whose file is shorter than a whole layer: read as far as it goes.
    std::vector<std::uint64_t> shortLayerIds;
    bool Damaged() const { return !problems.empty(); }
};

// pageNumber counts from 1 in the journal's order; width and height are the
// journal's page size.
PageFileCheckResult CheckPageFiles(const std::filesystem::path& folder, std::uint32_t pageNumber,
                                   std::uint32_t width, std::uint32_t height, PageRecord& record,
                                   PageRecordLayers& layers);

// 6553600 as "6,553,600".
std::string GroupedNumber(std::uint64_t value);

}  // namespace tamborelle
