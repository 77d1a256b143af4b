// Feeds arbitrary bytes to the metadata readers: the header, then as many page
// records as the header announces, at the header's version. They must never
// crash, read out of bounds or allocate more than the bytes allow, and what
// they accept must have the journal's own pixel layout and distinct layer ids.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <span>

#include "journal/JournalMetaData.h"
#include "journal/PageRecord.h"

namespace {

void CheckAccepted(const tamborelle::PageRecord& record, const tamborelle::PageRecordLayers& layers,
                   const tamborelle::PageRecordCheck& check) {
    std::set<std::uint64_t> ids;
    for (const tamborelle::LayerRecord& layer : layers.records) {
        ids.insert(layer.LayerId);
        if (layer.LayerId > record.nextLayerId) {
            std::abort();
        }
    }
    const bool sound = record.width == check.journalWidth && record.height == check.journalHeight &&
                       record.pixelFormat == 2 && ids.size() == layers.records.size() &&
                       layers.records.size() == record.layerCount &&
                       record.layerCount <= check.editableLayerLimit && record.title.size() <= 2048;
    if (!sound) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tamborelle::DataReader reader{std::span<const uint8_t>(data, size)};
    try {
        const tamborelle::JournalMetaDataHeader header = tamborelle::ParseMetaDataHeader(reader, 4096);
        tamborelle::PageRecordCheck check;
        check.fileVersion = header.version;
        check.expectedBytes = tamborelle::ExpectedPageRecordBytes(header.version);
        check.journalWidth = header.width;
        check.journalHeight = header.height;
        check.editableLayerLimit = 16;
        for (std::uint32_t i = 0; i < header.pageCount; ++i) {
            tamborelle::PageRecord record;
            record.ResetLayout(header.width, header.height);
            if (header.version <= 3) {
                bool hasImage = false;
                tamborelle::ParseOldPageRecord(reader, check, record, hasImage);
            } else {
                tamborelle::PageRecordLayers layers;
                tamborelle::ParsePageRecord(reader, check, record, layers);
                CheckAccepted(record, layers, check);
            }
        }
    } catch (...) {
        // a damaged or short file is refused
    }
    return 0;
}
