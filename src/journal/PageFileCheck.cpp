// Inspection of the files a page record names, without opening them.
#include "journal/PageFileCheck.h"

#include <algorithm>
#include <system_error>

#include "core/image/GPUPixelFormat.h"
#include "core/image/PixelBuffer.h"
#include "platform/storage/FileCalls.h"

namespace tamborelle {

namespace {

namespace fs = std::filesystem;
using platform::FileKind;

// What is wrong with a file of the expected size, or nothing.
std::string Fault(const platform::FileInspection& found, std::uint64_t expected) {
    // The tests run from kind to permission to size, so a size is compared only for a readable
    // regular file. Each text is the end of a sentence that the caller begins, as in "the layer
    // file of page 3 is missing".
    switch (found.kind) {
        case FileKind::Missing:
            return "is missing";
        case FileKind::Folder:
            return "is a folder, not a file";
        case FileKind::Link:
            return "is a symbolic link, which is not followed";
        case FileKind::Fifo:
            return "is a pipe (FIFO), not a file";
        case FileKind::Other:
            return "is not a regular file";
        case FileKind::Unreadable:
            return "cannot be looked at (its folder is not readable)";
        case FileKind::Regular:
            break;
    }
    if (!found.readable) {
        return "cannot be read (permission denied)";
    }
    // An expected size of 0 accepts any length; the history file is checked that way.
    if (expected == 0 || found.size == expected) {
        return {};
    }
    if (found.size == 0) {
        return "is empty: its record needs " + GroupedNumber(expected) + " bytes";
    }
    return std::string(found.size < expected ? "is shorter" : "is longer") +
           " than its record: " + GroupedNumber(found.size) + " of " + GroupedNumber(expected) + " bytes";
}

// "<page>_<layer>.raw" files of the page in the folder, by layer id.
std::vector<std::uint64_t> LayerFilesOf(const fs::path& folder, std::uint32_t pageId) {
    std::vector<std::uint64_t> ids;
    const std::string prefix = std::to_string(pageId) + "_";
    std::error_code error;
    // The error_code forms do not throw for a folder that cannot be read: the list stays empty, or
    // keeps what was found before the failure.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        // The length test demands at least one character between prefix and ending: for page 12,
        // "12_.raw" has 7 characters, exactly 3 + 4, and is skipped. It also keeps the later
        // offsets in range.
        if (name.size() <= prefix.size() + 4 || name.compare(0, prefix.size(), prefix) != 0 ||
            name.compare(name.size() - 4, 4, ".raw") != 0) {
            continue;
        }
        const std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - 4);
        // At most 19 digits keeps stoull from overflowing: 9,999,999,999,999,999,999 is still
        // below 2^64. A name with a sign, letter or 20 digits is passed over.
        if (digits.empty() || digits.size() > 19 ||
            !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            continue;
        }
        ids.push_back(std::stoull(digits));
    }
    // Directory order is unspecified; sorting makes rebuilt records come out in the same order
    // each time.
    std::sort(ids.begin(), ids.end());
    return ids;
}

}  // namespace

std::string GroupedNumber(std::uint64_t value) {
    const std::string digits = std::to_string(value);
    std::string grouped;
    grouped.reserve(digits.size() + digits.size() / 3);
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where the digits left are a multiple of three: 1234567 gets one at i = 1
        // (6 left) and i = 4 (3 left), giving "1,234,567". The test for i > 0 stops 123456 from
        // starting with one.
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            grouped.push_back(',');
        }
        grouped.push_back(digits[i]);
    }
    return grouped;
}

PageFileCheckResult CheckPageFiles(const fs::path& folder, std::uint32_t pageNumber, std::uint32_t width,
                                   std::uint32_t height, PageRecord& record, PageRecordLayers& layers) {
    PageFileCheckResult result;
    const std::string page = " of page " + std::to_string(pageNumber) + " ";
    // The 64-bit height keeps the product from wrapping: 40,000 x 40,000 pixels of 4 bytes need at
    // least 6,400,000,000 bytes.
    const std::uint64_t imageBytes =
        AllocatedRowBytes(width, GPUPixelFormatBitsPerPixel(GPUPixelFormat::RGBA8)) * std::uint64_t{height};
    const std::string id = std::to_string(record.pageId);

    for (std::size_t i = 0; i < layers.records.size(); ++i) {
        LayerRecord& layer = layers.records[i];
        // No file is looked for when the layer was never saved or is blank, so its absence is no
        // problem.
        if (!layer.IsSaved || layer.IsBlank) {
            continue;
        }
        const fs::path path = folder / (id + "_" + std::to_string(layer.LayerId) + ".raw");
        const platform::FileInspection found = platform::InspectFile(path);
        const std::string fault = Fault(found, imageBytes);
        if (fault.empty()) {
            continue;
        }
        const std::string which = layers.records.size() > 1 ? "layer " + std::to_string(i + 1) : "layer";
        result.problems.push_back("the " + which + " file" + page + fault);
        // A short file keeps its record and has its id listed for the caller. A file that is too
        // long matches neither branch: it is reported and its record stays as it was.
        if (found.kind == FileKind::Regular && found.readable && found.size > 0 && found.size < imageBytes) {
            result.shortLayerIds.push_back(layer.LayerId);
        } else if (found.kind != FileKind::Regular || !found.readable || found.size == 0) {
            // Nothing of it can be read: the layer comes up blank.
            layer.IsBlank = true;
            layer.IsSaved = false;
        }
    }

    if (layers.records.empty()) {
        // A record of no layers: the page's layer files, when there are any,
        // are its layers (the record lost them, the files did not).
        std::vector<std::uint64_t> found;
        for (const std::uint64_t layerId : LayerFilesOf(folder, record.pageId)) {
            const platform::FileInspection file =
                platform::InspectFile(folder / (id + "_" + std::to_string(layerId) + ".raw"));
            // Only files of exactly the page's size are taken, since no record vouches for them.
            if (file.kind == FileKind::Regular && file.readable && file.size == imageBytes) {
                found.push_back(layerId);
            }
        }
        if (!found.empty()) {
            result.problems.push_back("page " + std::to_string(pageNumber) +
                                      " has no layers in its record, but its folder holds " +
                                      std::to_string(found.size()) +
                                      (found.size() == 1 ? " layer file: it is shown as its layer"
                                                         : " layer files: they are shown as its layers"));
            for (const std::uint64_t layerId : found) {
                LayerRecord layer(layerId, record.modified);
                layer.IsBlank = false;
                layer.IsSaved = true;
                layers.records.push_back(layer);
                record.nextLayerId = std::max(record.nextLayerId, layerId);
            }
            layers.statistics.clear();
            record.layerCount = static_cast<std::uint32_t>(layers.records.size());
            // found is not empty here, so the subtraction cannot wrap: files with ids 3 and 7 give
            // a count of 2 and index 1, the layer with id 7.
            record.currentLayerIndex = record.layerCount - 1;
        } else if (record.compositeFile && !record.blank) {
            result.problems.push_back("page " + std::to_string(pageNumber) +
                                      " has no layers in its record: its files are kept as they are");
        }
    }

    if (record.compositeFile && !record.blank) {
        const platform::FileInspection found = platform::InspectFile(folder / (id + ".raw"));
        if (const std::string fault = Fault(found, imageBytes); !fault.empty()) {
            // The picture is made again from the layers; only its file is named.
            result.problems.push_back("the picture file" + page + fault);
        }
    }
    if (record.undoHistory) {
        const platform::FileInspection found = platform::InspectFile(folder / (id + ".udo"));
        // Size is not tested, so an empty regular file passes. For whatever enters this branch,
        // Fault has a text even with 0 expected, because the kind or the permission is wrong.
        // Clearing undoHistory stops the record from claiming a history that cannot be read.
        if (found.kind != FileKind::Regular || !found.readable) {
            result.problems.push_back("the history file" + page + Fault(found, 0));
            record.undoHistory = false;
        }
    }
    return result;
}

}  // namespace tamborelle
