// The persistent description of one raster layer (identity, times, blending,
// colours, name, state flags) and its byte layout in page records and the
// undo store: 68 bytes at version 2, 4,180 bytes from version 3.
#pragma once

#include <cstdint>
#include <string>

#include "core/color/TRGBColor.h"
#include "core/files/DataReader.h"
#include "core/files/DataWriter.h"
#include "core/files/FileReader.h"
#include "core/geometry/LongRect.h"

namespace tamborelle {

class LayerRecord {
  public:
    static constexpr std::uint32_t kVersion2Bytes = 68;
    static constexpr std::uint32_t kVersion3Bytes = 4180;
    // Readers only ask whether a version has the label colour and name.
    static constexpr std::uint32_t kFirstVersionWithName = 3;

    LayerRecord(std::uint64_t layerId, std::int64_t time);

    // Reads one record at the reader's position. Colours, alphas and opacities
    // are clamped to 0..1 (NaN gives the field's default); a flag is true only
    // for the byte 1. Below version 3 the label colour and name keep their
    // values. A name count that is odd or above its field is a damaged record
    // (TamborelleImportException 2), refused before anything is allocated.
    // Reader failures propagate with the record partly filled.
    void Read(DataReader& reader, std::uint32_t version);
    void ReadFromFileReader(TamborelleIO::FileReader& reader, std::uint32_t version);

    // Writes the version 3 layout; a name too long for its field is stored empty.
    void Write(DataWriter& writer) const;

    LongRect Bounds;
    std::uint64_t LayerId;
    std::int64_t CreatedTime;
    std::int64_t ModifiedTime;
    std::uint32_t BlendMode = 0;
    float Opacity = 1.0f;
    float FillAlpha = 0.0f;
    TRGBColor FillColor{0.0f, 0.0f, 0.0f};
    TRGBColor LabelColor{1.0f, 1.0f, 1.0f};
    std::u16string Name;
    bool IsBlank = true;
    bool IsSaved = false;
    bool IsVisible = true;
    bool IsOpaque = false;

  private:
    template <class Source>
    void ReadFrom(Source& source, std::uint32_t version);
};

}  // namespace tamborelle
