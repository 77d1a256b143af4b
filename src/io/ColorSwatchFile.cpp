// The swatch file's encoder and reader over the big-endian byte codec.
#include "io/ColorSwatchFile.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "core/color/ColorConversions.h"
#include "core/files/DataReader.h"
#include "core/files/DataWriter.h"
#include "platform/storage/FileCalls.h"

namespace tamborelle {

namespace {

// Turns swatch lists into big-endian file bytes and back. Encoding writes one version 2 section of
// RGB records. Reading goes from the bounded file bytes to ReadColorSwatchBytes, which picks the
// sections, then to ReadColorSwatchSection, which walks the records and has RecordColor convert
// each to RGB. A section throws on malformed data; ReadColorSwatchBytes catches that and keeps
// what finished sections gave. The reader's position carries over from record to record and
// section to section, so a record must be consumed in full even when its colour is dropped.
enum ColorSpace : std::uint16_t { kRGB = 0, kHSB = 1, kCMYK = 2, kGrayscale = 8 };

// Scales 0..1 to 16 bits, rounding to nearest: 0.5 gives 32767.5 + 0.5 = 32768. Negative input
// ends as 0.
std::uint16_t Component(float value) {
    const double scaled = static_cast<double>(value) * 65535.0 + 0.5;
    // NaN fails both comparisons and becomes 0.
    if (!(scaled > 0.0)) {
        return 0;
    }
    // The cap comes before the cast because converting a double beyond the 16-bit range is
    // undefined.
    return static_cast<std::uint16_t>(std::min(scaled, 65535.0));
}

float Unit(double value) {
    return static_cast<float>(std::clamp(value, 0.0, 1.0));
}

// The colour of one record, or false for a colour space we do not read.
bool RecordColor(std::uint16_t space, std::uint16_t w, std::uint16_t x, std::uint16_t y, std::uint16_t z,
                 TRGBColor& color) {
    switch (space) {
        case kRGB:
            color = TRGBColor(Unit(w / 65535.0), Unit(x / 65535.0), Unit(y / 65535.0));
            return true;
        case kHSB: {
            // At 182.04 units to a degree, 65535 comes to slightly more than 360 degrees, so min
            // holds the hue at one full turn.
            const double hue = std::min(w / 182.04 / 360.0, 1.0);
            const TRGBColor rgb = ConvertHSVToRGB(static_cast<float>(hue), static_cast<float>(x / 65535.0),
                                                  static_cast<float>(y / 65535.0));
            color = TRGBColor(Unit(rgb.red), Unit(rgb.green), Unit(rgb.blue));
            return true;
        }
        case kCMYK: {
            // The file holds 0 for full ink.
            const double cyan = 1.0 - w / 65535.0;
            const double magenta = 1.0 - x / 65535.0;
            const double yellow = 1.0 - y / 65535.0;
            const double black = 1.0 - z / 65535.0;
            // Black adds to each ink and the sum stops at 1: cyan 0.7 with black 0.5 is capped
            // from 1.2 to 1, so red is 0.
            color =
                TRGBColor(Unit(1.0 - std::min(1.0, cyan + black)), Unit(1.0 - std::min(1.0, magenta + black)),
                          Unit(1.0 - std::min(1.0, yellow + black)));
            return true;
        }
        case kGrayscale: {
            // Grey runs to 10000, not 65535: 5000 gives 0.5, and Unit holds anything larger at 1.
            const float gray = Unit(w / 10000.0);
            color = TRGBColor(gray, gray, gray);
            return true;
        }
        default:
            return false;
    }
}

}  // namespace

std::vector<std::uint8_t> EncodeColorSwatchFile(std::span<const SingleColorSwatch> swatches) {
    DataWriter writer;
    writer.SetByteOrder(ByteOrder::BigEndian);
    writer.WriteUInt16(2);
    writer.WriteUInt16(static_cast<std::uint16_t>(swatches.size()));
    for (const SingleColorSwatch& swatch : swatches) {
        writer.WriteUInt16(kRGB);
        writer.WriteUInt16(Component(swatch.color.red));
        writer.WriteUInt16(Component(swatch.color.green));
        writer.WriteUInt16(Component(swatch.color.blue));
        // RGB fills three of the four component slots; the fourth is still written to keep the
        // record at 16 bytes (2 + 8 + 4 + 2).
        writer.WriteUInt16(0);
        // The empty name: a length of 1 and its terminator.
        writer.WriteUInt32(1);
        writer.WriteUInt16(0);
    }
    return writer.DetachBuffer();
}

std::vector<SingleColorSwatch> ReadColorSwatchSection(DataReader& reader, std::uint16_t version) {
    const std::uint16_t count = reader.ReadUInt16();
    std::vector<SingleColorSwatch> swatches;
    swatches.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint16_t space = reader.ReadUInt16();
        const std::uint16_t w = reader.ReadUInt16();
        const std::uint16_t x = reader.ReadUInt16();
        const std::uint16_t y = reader.ReadUInt16();
        const std::uint16_t z = reader.ReadUInt16();
        std::u16string name(kUnnamedSwatchName);
        // A version 1 record ends after its components and keeps the stand-by name, as does a
        // version 2 record of length 0. A length of 1 holding just the terminator gives an empty
        // name instead.
        if (version == 2) {
            const std::uint32_t length = reader.ReadUInt32();
            if (length != 0) {
                // Checked against what is left before anything is allocated.
                if (std::uint64_t{length} * 2u > reader.UnconsumedBufferLength()) {
                    throw std::out_of_range("swatch name longer than the file");
                }
                name = reader.ReadString(length);
                // With no terminator in the text, find returns npos, the largest size, and min
                // keeps the whole name.
                name.resize(std::min(name.size(), name.find(u'\0')));
            }
        }
        TRGBColor color;
        // The name is already consumed here, so a skipped record leaves the reader at the start of
        // the next one. The result can therefore hold fewer swatches than count.
        if (RecordColor(space, w, x, y, z, color)) {
            swatches.emplace_back(color, std::move(name));
        }
    }
    return swatches;
}

ColorSwatchReadResult ReadColorSwatchBytes(std::span<const std::uint8_t> bytes) {
    ColorSwatchReadResult result;
    DataReader reader(bytes);
    reader.SetByteOrder(ByteOrder::BigEndian);
    reader.SetUnicodeEncoding(UnicodeEncoding::Utf16BE);
    std::uint16_t first = 0;
    try {
        first = reader.ReadUInt16();
        if (first != 1 && first != 2) {
            return result;
        }
        result.swatches = ReadColorSwatchSection(reader, first);
        result.firstSectionRead = true;
        if (first == 1 && reader.UnconsumedBufferLength() >= 2 && reader.ReadUInt16() == 2) {
            // Replaces the version 1 swatches instead of adding to them. If this section throws,
            // the assignment never happens and the version 1 list stays.
            result.swatches = ReadColorSwatchSection(reader, 2);
        }
    } catch (const std::bad_alloc&) {
        // bad_alloc is itself a std::exception, so its handler must stand first, or running out of
        // memory would pass for a damaged file.
        throw;
    } catch (const std::exception&) {
        // What the sections before gave stays.
    }
    return result;
}

ColorSwatchReadResult ReadColorSwatchFileResult(const ComRefAndTwoStrings& file) {
    const platform::WholeFileResult read = platform::ReadBoundedFile(file.file, kMaximumSwatchFileBytes);
    if (read.error != 0) {
        // firstSectionRead stays false, so a caller sees an unreadable file just as it sees a
        // damaged one.
        return {};
    }
    return ReadColorSwatchBytes(read.bytes);
}

std::vector<SingleColorSwatch> ReadColorSwatchFile(const ComRefAndTwoStrings& file) {
    return ReadColorSwatchFileResult(file).swatches;
}

}  // namespace tamborelle
