// Edit counters: the kind-to-counter table and the versioned layouts.
#include "layers/EditStatistics.h"

#include <algorithm>

namespace tamborelle {
namespace {

// Counter of each edit kind 0..22.
constexpr std::array<std::uint8_t, EditStatistics::kLastEditKind + 1> kCounterOfKind{
    0, 1, 2, 3, 4, 5, 6, 7, 8, 32, 33, 9, 29, 31, 34, 48, 56, 36, 57, 35, 37, 37, 58};

// Counters each record version ends with; version 0 is read as 1 (the first 16 are always there).
constexpr std::array<std::uint8_t, 5> kCountersOfVersion{16, 16, 34, 56, 59};

template <class Reader>
void ReadCounters(std::array<std::uint64_t, EditStatistics::kCounterCount>& counters, Reader& reader,
                  std::uint32_t version) {
    const std::size_t count = EditStatistics::CountersOfVersion(version);
    counters.fill(0);
    for (std::size_t i = 0; i < count; ++i) {
        counters[i] = reader.ReadUInt64();
    }
}

}  // namespace

EditStatistics& EditStatistics::Clear() {
    counters.fill(0);
    return *this;
}

void EditStatistics::Increment(std::uint32_t kind) {
    if (kind <= kLastEditKind) {
        ++counters[kCounterOfKind[kind]];
    }
}

void EditStatistics::Write(DataWriter& writer) const {
    for (std::uint64_t counter : counters) {
        writer.WriteUInt64(counter);
    }
}

std::size_t EditStatistics::CountersOfVersion(std::uint32_t version) {
    return kCountersOfVersion[std::min<std::size_t>(version, kCountersOfVersion.size() - 1)];
}

void EditStatistics::Read(DataReader& reader, std::uint32_t version) {
    ReadCounters(counters, reader, version);
}

void EditStatistics::Read(TamborelleIO::FileReader& reader, std::uint32_t version) {
    ReadCounters(counters, reader, version);
}

}  // namespace tamborelle
