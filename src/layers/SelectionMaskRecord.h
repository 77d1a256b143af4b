// The stored state of a page's selection mask: 52 bytes in page records and the
// undo store.
#pragma once

#include <cstdint>
#include <limits>

#include "core/files/DataReader.h"
#include "core/files/DataWriter.h"
#include "core/files/FileReader.h"
#include "core/geometry/LongRect.h"

namespace tamborelle {

class SelectionMaskRecord {
  public:
    static constexpr std::uint32_t kBytes = 52;
    static constexpr std::uint64_t kNoMask = std::numeric_limits<std::uint64_t>::max();

    // The empty record: no mask, blank, bounds state 0.
    SelectionMaskRecord() = default;

    bool HasMask() const { return maskId != kNoMask; }

    // Flag bytes read as true only when 1, a bounds state other than 1 or 2 as 0,
    // the opacity clamped to 0..1 (NaN gives 0). Reader failures propagate.
    void Read(DataReader& reader);
    void ReadFromFile(TamborelleIO::FileReader& reader);
    void Write(DataWriter& writer) const;

    friend bool operator==(const SelectionMaskRecord&, const SelectionMaskRecord&) = default;

    std::uint64_t maskId = kNoMask;
    std::int64_t creationTime = 0;
    std::int64_t modificationTime = 0;
    LongRect visibleBounds;
    float fillOpacity = 0.0f;
    bool isBlank = true;
    bool backingFileCurrent = false;
    bool isFull = false;
    // Kept when read and written back; nothing acts on it.
    bool fourthFlag = false;
    bool softEdges = false;
    std::int32_t boundsState = 0;
    // Whether the mask was inverted, as the undo store writes it in the byte
    // after the soft-edges flag: 0 not told (every other writer, and stores
    // written before it was), 1 not inverted, 2 inverted.
    std::uint8_t storedInverted = 0;

  private:
    template <class Source>
    void ReadFrom(Source& source);
};

}  // namespace tamborelle
