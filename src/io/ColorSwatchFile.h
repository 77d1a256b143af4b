// The colour swatch file (the common ACO layout, big-endian): what the swatch
// palette keeps (SingleColorSwatch), the encoder of the one narrow form we
// write (a version 2 section, RGB records, empty names) and the reader of the
// wider family other programs write (version 1, version 2, version 1 followed
// by version 2; RGB, HSB, CMYK and grey records; others are skipped).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/color/TRGBColor.h"
#include "platform/storage/StorageItem.h"

namespace tamborelle {

class DataReader;

class SingleColorSwatch : public std::enable_shared_from_this<SingleColorSwatch> {
  public:
    SingleColorSwatch() = default;
    SingleColorSwatch(const TRGBColor& initialColor, std::u16string initialName)
        : color(initialColor), name(std::move(initialName)) {}

    TRGBColor color{1.0f, 1.0f, 1.0f};
    std::u16string name;
};

// The name of every record read without one.
inline constexpr std::u16string_view kUnnamedSwatchName = u"color_";

// The bytes of a whole swatch file: 4 + 16 × n.
std::vector<std::uint8_t> EncodeColorSwatchFile(std::span<const SingleColorSwatch> swatches);

// What a read gave: the swatches of the sections read to their end, and
// whether the first section was (false: nothing of the file could be used).
struct ColorSwatchReadResult {
    std::vector<SingleColorSwatch> swatches;
    bool firstSectionRead = false;
};

// Reads swatch file bytes; never throws (memory aside).
ColorSwatchReadResult ReadColorSwatchBytes(std::span<const std::uint8_t> bytes);

// One section of the given version (1 or 2) from the reader's position, all
// its records or an exception: a read past the end, a name longer than the
// bytes left, text that is not UTF-16.
std::vector<SingleColorSwatch> ReadColorSwatchSection(DataReader& reader, std::uint16_t version);

// The file a swatch read takes: the file, its display name and path, and the
// byte order (its callers always ask for big-endian).
struct ComRefAndTwoStrings {
    platform::StorageFile file;
    std::u16string displayName;
    std::u16string path;
    bool bigEndian = true;
};

// Reads the file (at most kMaximumSwatchFileBytes); a file that cannot be read
// gives nothing. Never throws (memory aside).
inline constexpr std::uint64_t kMaximumSwatchFileBytes = 16u << 20;
ColorSwatchReadResult ReadColorSwatchFileResult(const ComRefAndTwoStrings& file);
std::vector<SingleColorSwatch> ReadColorSwatchFile(const ComRefAndTwoStrings& file);

}  // namespace tamborelle
