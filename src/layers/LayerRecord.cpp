// Reading and writing layer records. Both readers share one field sequence;
// only the way bytes are fetched differs.
#include "layers/LayerRecord.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "core/files/PaddedText.h"

namespace tamborelle {

namespace {

// Stored colours and opacities never reach a layer out of range; NaN has no
// nearest bound, so it falls back to what a new layer would have.
float StoredUnit(float stored, float fallback) {
    // std::clamp only compares, and every comparison with NaN is false, so NaN would pass through
    // it unchanged; it has to be caught first.
    if (std::isnan(stored)) {
        return fallback;
    }
    return std::clamp(stored, 0.0f, 1.0f);
}

// Each channel falls back on its own: (NaN, 0.5, 2.0) with a white fallback gives (1.0, 0.5, 1.0).
TRGBColor StoredColor(float r, float g, float b, const TRGBColor& fallback) {
    return {StoredUnit(r, fallback.red), StoredUnit(g, fallback.green), StoredUnit(b, fallback.blue)};
}

bool StoredFlag(std::uint8_t byte) {
    return byte == 1;
}

// Both sources offer the same five member names, which is what ReadFrom is compiled against; a new
// kind of field needs a member in each. They hold a reference, so a source must not outlive its
// reader.
struct DataReaderSource {
    DataReader& reader;
    std::uint64_t U64() { return reader.ReadUInt64(); }
    std::uint32_t U32() { return reader.ReadUInt32(); }
    std::uint8_t U8() { return reader.ReadByte(); }
    float Single() { return reader.ReadSingle(); }
    std::u16string PaddedName(std::uint32_t byteCount) { return ReadPaddedUTF16String(byteCount, reader); }
};

struct FileReaderSource {
    TamborelleIO::FileReader& reader;
    std::uint64_t U64() { return reader.ReadUInt64(); }
    std::uint32_t U32() { return reader.ReadUInt32(); }
    std::uint8_t U8() { return reader.ReadUInt8(); }
    // The 32 bits are reinterpreted, not converted: 0x3F800000 becomes 1.0f.
    float Single() { return std::bit_cast<float>(reader.ReadUInt32()); }
    std::u16string PaddedName(std::uint32_t byteCount) { return reader.ReadPaddedUTF16String(byteCount); }
};

}  // namespace

LayerRecord::LayerRecord(std::uint64_t layerId, std::int64_t time)
    : LayerId(layerId), CreatedTime(time), ModifiedTime(time) {}

template <class Source>
void LayerRecord::ReadFrom(Source& source, std::uint32_t version) {
    // Supplies the fallbacks from the member initialisers in the header, so a NaN opacity becomes
    // 1.0 and a NaN fill alpha 0.0; its id and times aren't used.
    const LayerRecord defaults(0, 0);
    LayerId = source.U64();
    CreatedTime = static_cast<std::int64_t>(source.U64());
    ModifiedTime = static_cast<std::int64_t>(source.U64());
    BlendMode = source.U32();
    Opacity = StoredUnit(source.Single(), defaults.Opacity);
    FillAlpha = StoredUnit(source.Single(), defaults.FillAlpha);
    // Separate statements fix the byte order; as arguments of one call the three reads could run
    // in any order and swap channels.
    const float fillR = source.Single();
    const float fillG = source.Single();
    const float fillB = source.Single();
    FillColor = StoredColor(fillR, fillG, fillB, defaults.FillColor);
    Bounds.left = static_cast<std::int32_t>(source.U32());
    Bounds.top = static_cast<std::int32_t>(source.U32());
    Bounds.right = static_cast<std::int32_t>(source.U32());
    Bounds.bottom = static_cast<std::int32_t>(source.U32());
    IsBlank = StoredFlag(source.U8());
    IsSaved = StoredFlag(source.U8());
    IsVisible = StoredFlag(source.U8());
    IsOpaque = StoredFlag(source.U8());
    // By here 24 + 4 + 8 + 12 + 16 + 4 = 68 bytes have been read, the whole version 2 record, so
    // the reader stands at its end.
    if (version < kFirstVersionWithName) {
        return;
    }
    const float labelR = source.Single();
    const float labelG = source.Single();
    const float labelB = source.Single();
    LabelColor = StoredColor(labelR, labelG, labelB, defaults.LabelColor);
    Name = source.PaddedName(source.U32());
}

void LayerRecord::Read(DataReader& reader, std::uint32_t version) {
    DataReaderSource source{reader};
    ReadFrom(source, version);
}

void LayerRecord::ReadFromFileReader(TamborelleIO::FileReader& reader, std::uint32_t version) {
    FileReaderSource source{reader};
    ReadFrom(source, version);
}

// The field order must match ReadFrom exactly. The signed times come back there through casts from
// unsigned, so negative values survive the round trip.
void LayerRecord::Write(DataWriter& writer) const {
    writer.WriteUInt64(LayerId);
    writer.WriteInt64(CreatedTime);
    writer.WriteInt64(ModifiedTime);
    writer.WriteUInt32(BlendMode);
    writer.WriteSingle(Opacity);
    writer.WriteSingle(FillAlpha);
    writer.WriteSingle(FillColor.red);
    writer.WriteSingle(FillColor.green);
    writer.WriteSingle(FillColor.blue);
    writer.WriteInt32(Bounds.left);
    writer.WriteInt32(Bounds.top);
    writer.WriteInt32(Bounds.right);
    writer.WriteInt32(Bounds.bottom);
    writer.WriteByte(IsBlank ? 1 : 0);
    writer.WriteByte(IsSaved ? 1 : 0);
    writer.WriteByte(IsVisible ? 1 : 0);
    writer.WriteByte(IsOpaque ? 1 : 0);
    writer.WriteSingle(LabelColor.red);
    writer.WriteSingle(LabelColor.green);
    writer.WriteSingle(LabelColor.blue);
    WritePaddedUTF16String(Name, writer);
}

}  // namespace tamborelle
