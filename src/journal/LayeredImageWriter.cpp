/*
 * Writes a page as an uncompressed PSD file: header, layer records, layer planes, then a merged
 * RGB image. Section lengths are computed up front because their fields precede the data, so the
 * name, record and length functions must agree byte for byte. WritePSDDocument gathers small
 * fields in the DataWriter and hands pixel planes straight to the sink, flushing the writer before
 * each plane to keep the bytes in file order.
 */
#include "journal/LayeredImageWriter.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "layers/BlendMode.h"

namespace tamborelle {
namespace {

constexpr std::uint32_t kFileSignature = 0x38425053;      // "8BPS"
constexpr std::uint32_t kResourceSignature = 0x3842494D;  // "8BIM"
constexpr std::uint16_t kResolutionResource = 1005;
// A record of an unnamed layer (90 bytes, its empty name 4 of them) and its four compression codes (8).
constexpr std::uint64_t kLayerFixedBytes = 98;
constexpr std::uint64_t kEmptyNameBytes = 4;
constexpr std::uint32_t kUnicodeNameKey = 0x6C756E69;  // "luni"
constexpr char16_t kBackgroundName[] = u"Background";
constexpr std::uint64_t kLengthLimit = std::uint64_t{1} << 32;

constexpr std::int32_t kRed = 0;
constexpr std::int32_t kAlpha = 3;

void WriteHeader(DataWriter& writer, std::uint32_t width, std::uint32_t height, std::uint32_t resolution) {
    writer.WriteUInt32(kFileSignature);
    writer.WriteUInt16(1);
    writer.WriteZeros(6);
    writer.WriteUInt16(3);  // channels of the merged image
    writer.WriteUInt32(height);
    writer.WriteUInt32(width);
    writer.WriteUInt16(8);  // bits per channel
    writer.WriteUInt16(3);  // RGB
    writer.WriteUInt32(0);  // colour mode data
    // Image resources: the resolution block alone.
    writer.WriteUInt32(28);
    writer.WriteUInt32(kResourceSignature);
    writer.WriteUInt16(kResolutionResource);
    writer.WriteUInt16(0);  // empty name, padded to even
    // Two axes of eight bytes; with the 12 bytes of signature, id, name and size they make up the
    // 28 written above.
    writer.WriteUInt32(16);
    // 300 pixels per inch becomes 300 * 65536 = 19660800; the value must fit in 16 bits.
    const std::uint32_t fixed = resolution << 16;  // 16.16 pixels per inch
    for (int axis = 0; axis < 2; ++axis) {
        writer.WriteUInt32(fixed);
        writer.WriteUInt16(1);  // pixels per inch
        writer.WriteUInt16(1);  // inches
    }
}

constexpr std::size_t kMaxPascalName = 255;
constexpr std::size_t kMaxUnicodeName = 255;

std::uint64_t PaddedTo4(std::uint64_t n) {
    return (n + 3) / 4 * 4;
}

// The name's characters as the record's Pascal string keeps them: ASCII, any
// other character as "?", at most 255.
std::string PascalName(const std::u16string& name) {
    std::string out;
    for (const char16_t c : name) {
        if (out.size() == kMaxPascalName) {
            break;
        }
        // A surrogate pair is one character: its second half is passed over.
        if (c >= 0xDC00 && c <= 0xDFFF) {
            continue;
        }
        // Control characters become "?" too, and so does the first half of a surrogate pair: "a"
        // followed by an emoji gives "a?".
        out.push_back(c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?');
    }
    return out;
}

// The limit counts UTF-16 units, not characters; the block's size, its count and the units written
// all rest on this one cut.
std::u16string UnicodeName(const std::u16string& name) {
    return name.substr(0, kMaxUnicodeName);
}

// The "luni" block's data: the count of UTF-16 units and the units, padded to four bytes.
std::uint64_t UnicodeNameDataBytes(const std::u16string& name) {
    return PaddedTo4(4 + 2 * std::uint64_t{UnicodeName(name).size()});
}

}  // namespace

// Position counts from zero, so the first record, if unnamed, becomes "Layer 1". The result is
// never empty.
std::u16string PSDLayerName(const LayerRecord& record, std::size_t position) {
    if (!record.Name.empty()) {
        return record.Name;
    }
    const std::string number = std::to_string(position + 1);
    return u"Layer " + std::u16string(number.begin(), number.end());
}

// The 12 is the signature, key and length in front of the "luni" data. "Background" takes 12 bytes
// as a padded Pascal string and 12 + 24 in the block, 48 in all; an empty name takes 4 and has no
// block.
std::uint64_t PSDLayerNameBytes(const std::u16string& name) {
    const std::uint64_t pascal = PaddedTo4(1 + PascalName(name).size());
    return name.empty() ? pascal : pascal + 12 + UnicodeNameDataBytes(name);
}

// The closing 10 is the layer info length (4), the layer count (2) and the global mask length (4).
// One 2 by 2 layer named "Layer 1" has 40 name bytes, so the result is 94 + 16 + 40 + 10 = 160.
std::uint64_t PSDLayerAndMaskLength(std::uint32_t width, std::uint32_t height, std::uint64_t fileLayers,
                                    std::uint64_t nameBytes) {
    const std::uint64_t plane = std::uint64_t{width} * height;
    return fileLayers * (kLayerFixedBytes - kEmptyNameBytes + 4 * plane) + nameBytes + 10;
}

// Besides the section and the merged planes there are 68 bytes: header 26, colour mode 4,
// resources 32, the section's length field 4 and the merged compression code 2. The 160 of the
// example above gives 160 + 68 + 12 = 240.
std::uint64_t PSDFileLength(std::uint32_t width, std::uint32_t height, std::uint64_t fileLayers,
                            std::uint64_t nameBytes) {
    const std::uint64_t plane = std::uint64_t{width} * height;
    return PSDLayerAndMaskLength(width, height, fileLayers, nameBytes) - 10 + 78 + 3 * plane;
}

bool WritePSDLayerRecord(DataWriter& writer, std::uint32_t width, std::uint32_t height,
                         const LayerRecord& record, const std::u16string& name) {
    // The 2 is the compression code in front of the plane. The product is 32-bit, so it relies on
    // the size check WritePSDDocument makes before the first record.
    const std::uint32_t channelLength = width * height + 2;
    writer.WriteUInt32(0);  // top
    writer.WriteUInt32(0);  // left
    writer.WriteUInt32(height);
    writer.WriteUInt32(width);
    writer.WriteUInt16(4);
    // Transparency comes first, then red, green and blue; the planes must follow in this same
    // order.
    for (const std::int16_t id : {std::int16_t{-1}, std::int16_t{0}, std::int16_t{1}, std::int16_t{2}}) {
        writer.WriteInt16(id);
        writer.WriteUInt32(channelLength);
    }
    writer.WriteUInt32(kResourceSignature);
    writer.WriteUInt32(BlendModeExportKeyCode(record.BlendMode));
    // Rounds to nearest: 0.5 gives 127.5 + 0.5, stored as 128. Opacity is expected within 0 to 1,
    // as the mask below wraps and does not clamp.
    const double opacity = std::floor(static_cast<double>(record.Opacity) * 255.0 + 0.5);
    writer.WriteByte(static_cast<std::uint8_t>(static_cast<std::int64_t>(opacity) & 0xFF));
    writer.WriteByte(0);                          // clipping: base
    writer.WriteByte(record.IsVisible ? 8 : 10);  // bit 1 hides the layer
    writer.WriteByte(0);
    // The 28 added to this is the mask length field, its 20 bytes and the blending ranges length.
    // The sum must match what is written below, or a reader would look for the next record in the
    // wrong place.
    const std::uint64_t nameBytes = PSDLayerNameBytes(name);
    // Extra data: the mask block, blending ranges, the name and its "luni" block.
    writer.WriteUInt32(static_cast<std::uint32_t>(28 + nameBytes));
    writer.WriteUInt32(20);  // mask block covering the page; no mask channel is listed
    writer.WriteUInt32(0);
    writer.WriteUInt32(0);
    writer.WriteUInt32(height);
    writer.WriteUInt32(width);
    writer.WriteByte(0);  // default colour
    writer.WriteByte(1);  // position relative to the layer
    writer.WriteZeros(2);
    writer.WriteUInt32(0);  // blending ranges
    const std::string pascal = PascalName(name);
    writer.WriteByte(static_cast<std::uint8_t>(pascal.size()));
    for (const char c : pascal) {
        writer.WriteByte(static_cast<std::uint8_t>(c));
    }
    writer.WriteZeros(static_cast<std::size_t>(PaddedTo4(1 + pascal.size()) - 1 - pascal.size()));
    if (!name.empty()) {
        // The name whole, in UTF-16, for readers that take it from here.
        const std::u16string unicode = UnicodeName(name);
        const std::uint64_t data = UnicodeNameDataBytes(name);
        writer.WriteUInt32(kResourceSignature);
        writer.WriteUInt32(kUnicodeNameKey);
        writer.WriteUInt32(static_cast<std::uint32_t>(data));
        writer.WriteUInt32(static_cast<std::uint32_t>(unicode.size()));
        for (const char16_t c : unicode) {
            writer.WriteUInt16(static_cast<std::uint16_t>(c));
        }
        writer.WriteZeros(static_cast<std::size_t>(data - 4 - 2 * unicode.size()));
    }
    return true;
}

bool WritePSDDocument(DataWriter& writer, const PSDByteSink& sink, std::uint32_t width, std::uint32_t height,
                      std::uint32_t resolution, const std::vector<LayerRecord>& records,
                      std::span<PSDChannelSource* const> layers, PSDChannelSource& composite,
                      bool backgroundVisible, const TRGB24Color& pageColor) {
    if (width == 0 || height == 0) {
        throw PSDExportError(PSDExportError::Kind::EmptyPage, "layered image of an empty page");
    }
    if (layers.size() != records.size()) {
        throw PSDExportError(PSDExportError::Kind::PixelsUnavailable, "one image per layer record");
    }
    const std::uint64_t fileLayers = records.size() + (backgroundVisible ? 1 : 0);
    std::vector<std::u16string> names;
    names.reserve(records.size());
    std::uint64_t nameBytes = backgroundVisible ? PSDLayerNameBytes(kBackgroundName) : 0;
    for (std::size_t i = 0; i < records.size(); ++i) {
        names.push_back(PSDLayerName(records[i], i));
        nameBytes += PSDLayerNameBytes(names.back());
    }
    const std::uint64_t layerAndMask = PSDLayerAndMaskLength(width, height, fileLayers, nameBytes);
    // The section length is stored in 32 bits and the layer count in a signed 16-bit field. The
    // check comes before any output, so a refusal leaves the sink untouched.
    if (layerAndMask >= kLengthLimit || fileLayers > 0x7FFF) {
        throw PSDExportError(PSDExportError::Kind::TooLarge, "page too large for a layered image");
    }
    const std::size_t n = std::size_t{width} * height;
    // Planes bypass the writer, so its buffered fields must reach the sink first or they would
    // land after the pixels.
    const auto flush = [&] {
        if (writer.UnstoredBufferLength() > 0) {
            sink(writer.Buffer());
            writer.Clear();
        }
    };
    const auto writePlane = [&](std::span<const std::uint8_t> plane) {
        writer.WriteUInt16(0);  // raw
        flush();
        sink(plane);
    };

    writer.SetByteOrder(ByteOrder::BigEndian);
    WriteHeader(writer, width, height, resolution);
    writer.WriteUInt32(static_cast<std::uint32_t>(layerAndMask));
    // Leaves out this field itself and the 4-byte global mask length that ends the section.
    writer.WriteUInt32(static_cast<std::uint32_t>(layerAndMask - 8));
    writer.WriteUInt16(static_cast<std::uint16_t>(fileLayers));
    // PSD lists layers from the bottom up, so the page colour goes first, both here and among the
    // planes.
    if (backgroundVisible) {
        WritePSDLayerRecord(writer, width, height, LayerRecord(0, 0), kBackgroundName);
    }
    for (std::size_t i = 0; i < records.size(); ++i) {
        WritePSDLayerRecord(writer, width, height, records[i], names[i]);
    }

    std::vector<std::uint8_t> plane(n, 0);
    std::vector<std::uint8_t> alpha(n, 0);
    // A failed copy throws, and by then earlier parts of the file may already have reached the
    // sink.
    const auto copy = [](PSDChannelSource& source, std::int32_t channel, std::uint8_t* into) {
        if (!source.CopyChannel(channel, into)) {
            throw PSDExportError(PSDExportError::Kind::PixelsUnavailable, "layer pixels unavailable");
        }
    };
    const std::uint8_t background[3] = {static_cast<std::uint8_t>(pageColor.red),
                                        static_cast<std::uint8_t>(pageColor.green),
                                        static_cast<std::uint8_t>(pageColor.blue)};
    if (backgroundVisible) {
        std::fill(plane.begin(), plane.end(), std::uint8_t{255});
        writePlane(plane);
        for (const std::uint8_t value : background) {
            std::fill(plane.begin(), plane.end(), value);
            writePlane(plane);
        }
    }
    for (std::size_t i = 0; i < layers.size(); ++i) {
        PSDChannelSource& source = *layers[i];
        source.Prefetch();
        for (const std::int32_t channel : {kAlpha, kRed, kRed + 1, kRed + 2}) {
            copy(source, channel, plane.data());
            writePlane(plane);
        }
    }
    writer.WriteUInt32(0);  // global layer mask information
    writer.WriteUInt16(0);  // merged image: raw
    // Transparency gets its own buffer because plane is overwritten for each colour. The merged
    // image is flattened over the page colour even when backgroundVisible is false.
    copy(composite, kAlpha, alpha.data());
    for (std::int32_t channel = kRed; channel < kAlpha; ++channel) {
        copy(composite, channel, plane.data());
        for (std::size_t p = 0; p < n; ++p) {
            plane[p] = FlattenOverBackground(plane[p], alpha[p], background[channel]);
        }
        flush();
        sink(plane);
    }
    flush();
    return true;
}

}  // namespace tamborelle
