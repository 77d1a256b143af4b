// The 52-byte selection-mask record: layout, clamps and flag rules.
#include "layers/SelectionMaskRecord.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace tamborelle {
namespace {

// NaN needs its own test because it compares false with both limits and std::clamp would hand it
// back. 1.7 gives 1 and -0.2 gives 0.
float ClampedUnit(float value) {
    return std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
}

// Reads the 32-bit float through the integer read both readers have.
template <class Source>
float ReadFloat(Source& source) {
    // Reinterprets the bits without converting the number: 0x3F800000 becomes 1.0, not 1065353216.
    return std::bit_cast<float>(source.ReadUInt32());
}

}  // namespace

// One body serves both readers, so the two sources can't drift apart. The order must match Write:
// 24 bytes of id and times, 4 of opacity, 16 of bounds and 8 single bytes make the 52. Fields are
// set as they are read, so a read that throws midway leaves the earlier ones changed.
template <class Source>
void SelectionMaskRecord::ReadFrom(Source& source) {
    maskId = source.ReadUInt64();
    creationTime = static_cast<std::int64_t>(source.ReadUInt64());
    modificationTime = static_cast<std::int64_t>(source.ReadUInt64());
    fillOpacity = ClampedUnit(ReadFloat(source));
    visibleBounds.left = static_cast<std::int32_t>(source.ReadUInt32());
    visibleBounds.top = static_cast<std::int32_t>(source.ReadUInt32());
    visibleBounds.right = static_cast<std::int32_t>(source.ReadUInt32());
    visibleBounds.bottom = static_cast<std::int32_t>(source.ReadUInt32());
    isBlank = source.ReadUInt8() == 1;
    backingFileCurrent = source.ReadUInt8() == 1;
    isFull = source.ReadUInt8() == 1;
    fourthFlag = source.ReadUInt8() == 1;
    const std::uint8_t state = source.ReadUInt8();
    // A stored 7 becomes 0, the unknown state, so the mask's bounds are measured anew instead of
    // being trusted.
    boundsState = (state == 1 || state == 2) ? state : 0;
    softEdges = source.ReadUInt8() == 1;
    const std::uint8_t told = source.ReadUInt8();
    storedInverted = told <= 2 ? told : 0;
    // Read and dropped: without it the reader would stop at byte 51 and whatever follows the
    // record would be read one byte off.
    source.ReadUInt8();
}

namespace {

// DataReader under the names the shared read code uses.
struct MaskRecordReaderSource {
    // Only borrowed: the adapter must not outlive the reader, and Read keeps it just for the one
    // call.
    DataReader& reader;
    std::uint64_t ReadUInt64() { return reader.ReadUInt64(); }
    std::uint32_t ReadUInt32() { return reader.ReadUInt32(); }
    std::uint8_t ReadUInt8() { return reader.ReadByte(); }
};

}  // namespace

void SelectionMaskRecord::Read(DataReader& reader) {
    MaskRecordReaderSource source{reader};
    ReadFrom(source);
}

void SelectionMaskRecord::ReadFromFile(TamborelleIO::FileReader& reader) {
    ReadFrom(reader);
}

void SelectionMaskRecord::Write(DataWriter& writer) const {
    writer.WriteUInt64(maskId);
    writer.WriteInt64(creationTime);
    writer.WriteInt64(modificationTime);
    writer.WriteSingle(fillOpacity);
    writer.WriteInt32(visibleBounds.left);
    writer.WriteInt32(visibleBounds.top);
    writer.WriteInt32(visibleBounds.right);
    writer.WriteInt32(visibleBounds.bottom);
    writer.WriteByte(isBlank ? 1 : 0);
    writer.WriteByte(backingFileCurrent ? 1 : 0);
    writer.WriteByte(isFull ? 1 : 0);
    writer.WriteByte(fourthFlag ? 1 : 0);
    // The 32-bit state is checked before it is narrowed to a byte; a plain cast would turn 257
    // into 1, a known state.
    writer.WriteByte((boundsState == 1 || boundsState == 2) ? static_cast<std::uint8_t>(boundsState) : 0);
    writer.WriteByte(softEdges ? 1 : 0);
    writer.WriteByte(storedInverted);
    writer.WriteByte(0);
}

}  // namespace tamborelle
