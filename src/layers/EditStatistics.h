// How often each kind of edit was made on a page, a layer or a selection mask:
// 59 counters carried through page records and the undo store, never read back
// to decide anything.
#pragma once

#include <array>
#include <cstdint>

#include "core/files/DataReader.h"
#include "core/files/DataWriter.h"
#include "core/files/FileReader.h"

namespace tamborelle {

class EditStatistics {
  public:
    static constexpr std::size_t kCounterCount = 59;
    static constexpr std::uint32_t kBytes = kCounterCount * 8;
    // Edit kinds above this change nothing.
    static constexpr std::uint32_t kLastEditKind = 22;
    // Counters the page's undo and redo add to directly.
    static constexpr std::size_t kUndoCounter = 12;
    static constexpr std::size_t kRedoCounter = 13;

    EditStatistics& Clear();
    // Adds one to the counter of an edit kind (a tool type).
    void Increment(std::uint32_t kind);
    // Always all 59 counters.
    void Write(DataWriter& writer) const;
    // The counters of versions 1 up to version; the rest become 0.
    void Read(DataReader& reader, std::uint32_t version);
    void Read(TamborelleIO::FileReader& reader, std::uint32_t version);

    // Counters stored by a record of this version (16, 34, 56 or 59; version 0 is 1's 16).
    static std::size_t CountersOfVersion(std::uint32_t version);

    friend bool operator==(const EditStatistics&, const EditStatistics&) = default;

    std::array<std::uint64_t, kCounterCount> counters{};
};

}  // namespace tamborelle
