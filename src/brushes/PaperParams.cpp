// The paper parameters record: defaults, equality, layout 3 writer and the
// readers of layouts 1 to 3.
#include "brushes/PaperParams.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "brushes/PaperTexture.h"
#include "brushes/ValueClamp.h"

namespace tamborelle {

// Assigning a whole new record also clears what an earlier use left, so a field added to the
// struct needs only its default there.
void PaperParams::InitNoPaper(PaperParams& record) {
    record = PaperParams{};
}

void PaperParams::InitDefault(PaperParams& record) {
    record = PaperParams{};
    PaperTexture::GetBuiltInPaperId(2, record.PaperId);
}

// The fields are listed by hand, so one added to the struct must be added here too, or records
// differing only in it compare equal.
bool PaperParams::operator==(const PaperParams& other) const {
    return Intensity == other.Intensity && Level == other.Level && Scale == other.Scale &&
           Rotation == other.Rotation && Weight == other.Weight && OffsetX == other.OffsetX &&
           OffsetY == other.OffsetY && Extent == other.Extent && PaperId == other.PaperId &&
           Invert == other.Invert && ConstantFlag == other.ConstantFlag && OptionA == other.OptionA &&
           OptionB == other.OptionB;
}

float PaperParams::WrapRotation(float degrees) {
    if (!std::isfinite(degrees)) {
        return 0.0f;
    }
    // fmod keeps the sign of its first argument, so a negative angle is negated first and its
    // remainder taken from 360: -450 gives 360 - 90 = 270.
    float wrapped = degrees >= 0.0f ? std::fmod(degrees, 360.0f) : 360.0f - std::fmod(-degrees, 360.0f);
    // A negative whole turn would give 360 itself; the range is [0, 360).
    if (wrapped >= 360.0f) {
        // Also catches tiny negative angles, where the float subtraction rounds to 360.
        wrapped = 0.0f;
    }
    return wrapped;
}

// Keeps the position within one tile: 2.25 gives 0.25 and -0.25 gives 0.75. A negative whole
// number such as -2 first gives 1, which the last test turns into 0.
float PaperParams::WrapOffset(float fraction) {
    if (!std::isfinite(fraction)) {
        return 0.0f;
    }
    float wrapped =
        fraction >= 0.0f ? fraction - std::trunc(fraction) : 1.0f - (-fraction - std::trunc(-fraction));
    if (wrapped >= 1.0f) {
        wrapped = 0.0f;
    }
    return wrapped;
}

void PaperParams::Write(const PaperParams& record, DataWriter& writer, std::vector<Uuid>& usedPaperIds) {
    // Layouts 1 and 2 keep the paper number in this place; layout 3 names its paper by the
    // identifier at the end.
    writer.WriteUInt32(0);
    writer.WriteSingle(record.Intensity);
    writer.WriteSingle(record.Level);
    writer.WriteSingle(record.Scale);
    writer.WriteSingle(record.Rotation);
    writer.WriteSingle(record.Weight);
    // ReadParams reads and drops a float here, so the bytes must be written to keep the switches
    // in place.
    writer.WriteSingle(0.0f);
    writer.WriteByte(record.Invert ? 1 : 0);
    writer.WriteByte(record.OptionA ? 1 : 0);
    writer.WriteByte(record.OptionB ? 1 : 0);
    writer.WriteByte(record.ConstantFlag);
    writer.WriteSingle(record.OffsetX);
    writer.WriteSingle(record.OffsetY);
    writer.WriteSingle(record.Extent);
    writer.WriteBytes(std::span<const std::uint8_t>(record.PaperId.data, 16));
    if (!PaperTexture::IsBuiltInPaper(record.PaperId) &&
        std::find(usedPaperIds.begin(), usedPaperIds.end(), record.PaperId) == usedPaperIds.end()) {
        usedPaperIds.push_back(record.PaperId);
    }
}

namespace {

// Both readers share the rules; Source gives U32(), U8() and Id().
template <typename Source>
void ReadParams(PaperParams& record, Source& in, int layout) {
    const std::uint32_t paper = in.U32();
    if (layout == 1) {
        // The limit is applied before the cast, so 0xFFFFFFFF becomes 40 and not -1. Index 40 is
        // just past the table and gives its first paper, as 41 does for the numbers of layout 2.
        PaperTexture::GetBuiltInPaperIdByIndex(static_cast<int>(std::min<std::uint32_t>(paper, 40)),
                                               record.PaperId);
    } else if (layout == 2) {
        PaperTexture::GetBuiltInPaperId(static_cast<int>(std::min<std::uint32_t>(paper, 41)), record.PaperId);
    }
    auto f32 = [&in] { return std::bit_cast<float>(in.U32()); };
    // Each f32() call moves the source on, so the order of these statements is the layout itself.
    record.Intensity = ClampValue(f32(), 0.0f, 4.0f);
    record.Level = ClampValue(f32(), 0.0f, 1.0f);
    record.Scale = ClampValue(f32(), 0.25f, 4.0f);
    record.Rotation = PaperParams::WrapRotation(f32());
    record.Weight = ClampValue(f32(), 0.0f, 1.0f);
    (void)f32();
    record.Invert = in.U8() != 0;
    record.OptionA = in.U8() != 0;
    record.OptionB = in.U8() != 0;
    record.ConstantFlag = in.U8();
    // Layouts 1 and 2 end here after 4 + 24 + 4 = 32 bytes, with the identifier already taken from
    // the table.
    if (layout != 3) {
        return;
    }
    record.OffsetX = PaperParams::WrapOffset(f32());
    record.OffsetY = PaperParams::WrapOffset(f32());
    record.Extent = ClampValue(f32(), 0.0f, 16.0f);
    in.Id(record.PaperId);
}

// Gives ReadParams one interface over either reader. It only refers to the reader, so it must not
// outlive the call that made it.
struct DataSource {
    DataReader& reader;
    std::uint32_t U32() { return reader.ReadUInt32(); }
    std::uint8_t U8() { return reader.ReadByte(); }
    void Id(Uuid& id) { reader.ReadBytes(std::span<std::uint8_t>(id.data, 16)); }
};

struct FileSource {
    TamborelleIO::FileReader& reader;
    std::uint32_t U32() { return reader.ReadUInt32(); }
    std::uint8_t U8() { return reader.ReadUInt8(); }
    void Id(Uuid& id) { reader.ReadBytes(id.data, 16); }
};

}  // namespace

void PaperParams::Read(PaperParams& record, DataReader& reader, int layout) {
    DataSource source{reader};
    ReadParams(record, source, layout);
}

void PaperParams::ReadFromFile(PaperParams& record, TamborelleIO::FileReader& fileReader, int layout) {
    FileSource source{fileReader};
    ReadParams(record, source, layout);
}

}  // namespace tamborelle
