// Which paper image a surface uses and how: intensity, scale, rotation,
// offset and a few switches. One writer (layout 3, 60 bytes) and readers of
// the three layouts; readers clamp or wrap every value instead of refusing.
#pragma once

#include <cstdint>
#include <vector>

#include "core/files/DataReader.h"
#include "core/files/DataWriter.h"
#include "core/files/FileReader.h"
#include "core/system/Uuid.h"

namespace tamborelle {

struct PaperParams {
    float Intensity = 1.0f;
    float Level = 0.5f;
    float Scale = 1.0f;
    float Rotation = 0.0f;
    float Weight = 0.5f;
    float OffsetX = 0.0f;
    float OffsetY = 0.0f;
    float Extent = 0.0f;
    Uuid PaperId = kNilUuid;
    bool Invert = false;
    std::uint8_t ConstantFlag = 0;
    bool OptionA = true;
    bool OptionB = true;

    // The standard values with built-in paper number 2.
    static void InitDefault(PaperParams& record);
    // The standard values with no paper (the all-zero identifier).
    static void InitNoPaper(PaperParams& record);

    // Floats compare as floats (a NaN is never equal), the rest exactly.
    bool operator==(const PaperParams& other) const;

    // Layout 3; adds PaperId to usedPaperIds unless it is built in or listed.
    static void Write(const PaperParams& record, DataWriter& writer, std::vector<Uuid>& usedPaperIds);
    // Layout 1 (built-in index), 2 (built-in number) or 3 (identifier). The
    // record must hold the no-paper values; fields a layout lacks keep them.
    static void Read(PaperParams& record, DataReader& reader, int layout);
    static void ReadFromFile(PaperParams& record, TamborelleIO::FileReader& fileReader, int layout);

    // Wrapping rules of the readers.
    static float WrapRotation(float degrees);
    static float WrapOffset(float fraction);
};

inline constexpr std::size_t kPaperParamsLayout3Bytes = 60;
inline constexpr std::size_t kPaperParamsLayout12Bytes = 32;

}  // namespace tamborelle
