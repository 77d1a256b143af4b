#include "journal/LayeredImageWriter.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "layers/BlendMode.h"

namespace tamborelle {
namespace {

constexpr std::uint32_t kFileSignature = 0x38425053;      // "8BPS"
constexpr std::uint32_t kResourceSignature = 0x3842494D;  // "8BIM"
constexpr std::uint16_t kResolutionResource = 1005;
constexpr std::uint64_t kLayerFixedBytes = 98;  // record (90) and four compression codes (8)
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
    writer.WriteUInt32(16);
    const std::uint32_t fixed = resolution << 16;  // 16.16 pixels per inch
    for (int axis = 0; axis < 2; ++axis) {
        writer.WriteUInt32(fixed);
        writer.WriteUInt16(1);  // pixels per inch
        writer.WriteUInt16(1);  // inches
    }
}

}  // namespace

std::uint64_t PSDLayerAndMaskLength(std::uint32_t width, std::uint32_t height, std::uint64_t fileLayers) {
    const std::uint64_t plane = std::uint64_t{width} * height;
    return fileLayers * (kLayerFixedBytes + 4 * plane) + 10;
}

std::uint64_t PSDFileLength(std::uint32_t width, std::uint32_t height, std::uint64_t fileLayers) {
    const std::uint64_t plane = std::uint64_t{width} * height;
    return PSDLayerAndMaskLength(width, height, fileLayers) - 10 + 78 + 3 * plane;
}

bool WritePSDLayerRecord(DataWriter& writer, std::uint32_t width, std::uint32_t height,
                         const LayerRecord& record) {
    const std::uint32_t channelLength = width * height + 2;
    writer.WriteUInt32(0);  // top
    writer.WriteUInt32(0);  // left
    writer.WriteUInt32(height);
    writer.WriteUInt32(width);
    writer.WriteUInt16(4);
    for (const std::int16_t id : {std::int16_t{-1}, std::int16_t{0}, std::int16_t{1}, std::int16_t{2}}) {
        writer.WriteInt16(id);
        writer.WriteUInt32(channelLength);
    }
    writer.WriteUInt32(kResourceSignature);
    writer.WriteUInt32(BlendModeExportKeyCode(record.BlendMode));
    const double opacity = std::floor(static_cast<double>(record.Opacity) * 255.0 + 0.5);
    writer.WriteByte(static_cast<std::uint8_t>(static_cast<std::int64_t>(opacity) & 0xFF));
    writer.WriteByte(0);                          // clipping: base
    writer.WriteByte(record.IsVisible ? 8 : 10);  // bit 1 hides the layer
    writer.WriteByte(0);
    writer.WriteUInt32(32);  // extra data: the mask block, blending ranges, name
    writer.WriteUInt32(20);  // mask block covering the page; no mask channel is listed
    writer.WriteUInt32(0);
    writer.WriteUInt32(0);
    writer.WriteUInt32(height);
    writer.WriteUInt32(width);
    writer.WriteByte(0);  // default colour
    writer.WriteByte(1);  // position relative to the layer
    writer.WriteZeros(2);
    writer.WriteUInt32(0);  // blending ranges
    writer.WriteZeros(4);   // empty name padded to four bytes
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
    const std::uint64_t layerAndMask = PSDLayerAndMaskLength(width, height, fileLayers);
    if (layerAndMask >= kLengthLimit || fileLayers > 0x7FFF) {
        throw PSDExportError(PSDExportError::Kind::TooLarge, "page too large for a layered image");
    }
    const std::size_t n = std::size_t{width} * height;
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
    writer.WriteUInt32(static_cast<std::uint32_t>(layerAndMask - 8));
    writer.WriteUInt16(static_cast<std::uint16_t>(fileLayers));
    if (backgroundVisible) {
        WritePSDLayerRecord(writer, width, height, LayerRecord(0, 0));
    }
    for (const LayerRecord& record : records) {
        WritePSDLayerRecord(writer, width, height, record);
    }

    std::vector<std::uint8_t> plane(n, 0);
    std::vector<std::uint8_t> alpha(n, 0);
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
