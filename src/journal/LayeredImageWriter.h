// The layered-image (PSD) file as the page export writes it: an 8-bit RGB
// document of the page's size, one full-page layer per page layer (bottom
// first) with an alpha and three colour channels, an opaque background layer
// of the page colour below them when the background shows, every channel raw,
// and a merged image flattened over the page colour. Each layer goes out under
// its name (an unnamed one as "Layer n", the page colour's as "Background"):
// ASCII in the record, whole in a "luni" block after it. Mask pixels and any
// other additional layer information are never written.
//
// The file is streamed: headers and records go through the DataWriter, whose
// bytes are handed to the sink before every plane; each plane is handed on
// straight from the plane buffer. Two buffers of one plane each are all the
// writer holds, whatever the number of layers.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "core/Error.h"
#include "core/color/TRGB24Color.h"
#include "core/files/DataWriter.h"
#include "layers/LayerRecord.h"

namespace tamborelle {

// The pixels of one layer or of the composite, one channel at a time. Layers
// hold straight colour (as the layer stack stores it), the composite colour
// premultiplied by alpha.
class PSDChannelSource {
  public:
    virtual ~PSDChannelSource() = default;
    // Starts bringing the pixels to where CopyChannel reads them; does not wait.
    virtual void Prefetch() {}
    // Copies channel 0 red, 1 green, 2 blue or 3 alpha of every pixel, rows
    // from the top, into plane (width x height bytes). False when the pixels
    // could not be had (the image stayed busy); plane is then undefined.
    virtual bool CopyChannel(std::int32_t channel, std::uint8_t* plane) = 0;
};

// Why a layered image was not written.
class PSDExportError : public Error {
  public:
    enum class Kind { TooLarge, EmptyPage, PixelsUnavailable };
    PSDExportError(Kind kind, const std::string& message) : Error(message), kind_(kind) {}
    Kind GetKind() const noexcept { return kind_; }

  private:
    Kind kind_;
};

// Hands bytes on to the file; throws when they cannot be stored.
using PSDByteSink = std::function<void(std::span<const std::uint8_t>)>;

// The name a page layer goes out under: its own, or "Layer n" for the layer
// at position (from 0 at the bottom) n - 1.
std::u16string PSDLayerName(const LayerRecord& record, std::size_t position);
// The bytes a name takes in a layer record: the Pascal string padded to four
// bytes (4 for an empty name), then for a name its "luni" block.
std::uint64_t PSDLayerNameBytes(const std::u16string& name);

// The length the layer and mask section gives for fileLayers layers of the
// page whose names take nameBytes in all (PSDLayerNameBytes of each):
// fileLayers x (94 + 4 x width x height) + nameBytes + 10. The format keeps it
// in 32 bits, so a page whose value is 2^32 or more cannot be written.
std::uint64_t PSDLayerAndMaskLength(std::uint32_t width, std::uint32_t height, std::uint64_t fileLayers,
                                    std::uint64_t nameBytes);
// The whole file's length.
std::uint64_t PSDFileLength(std::uint32_t width, std::uint32_t height, std::uint64_t fileLayers,
                            std::uint64_t nameBytes);

// One layer record covering the whole page (big-endian), under the name: 86
// bytes and PSDLayerNameBytes of the name; true.
bool WritePSDLayerRecord(DataWriter& writer, std::uint32_t width, std::uint32_t height,
                         const LayerRecord& record, const std::u16string& name);

// Writes the whole file through sink, records and layers in stack order,
// bottom first (one source per record). Layer planes are written as the
// layers store them: straight colour, which is what the format holds. Throws PSDExportError before the
// first byte for an empty page or one beyond the 32-bit bound, and when a
// channel cannot be copied (nothing of that plane is written); a failing sink
// throws through. True when written.
bool WritePSDDocument(DataWriter& writer, const PSDByteSink& sink, std::uint32_t width, std::uint32_t height,
                      std::uint32_t resolution, const std::vector<LayerRecord>& records,
                      std::span<PSDChannelSource* const> layers, PSDChannelSource& composite,
                      bool backgroundVisible, const TRGB24Color& pageColor);

// A composite value c of alpha a over the background component b, rounded:
// c + (255 - a) x b / 255, at most 255.
constexpr std::uint8_t FlattenOverBackground(std::uint8_t c, std::uint8_t a, std::uint8_t b) {
    if (a == 255) {
        return c;
    }
    if (a == 0) {
        return b;
    }
    const std::uint32_t x = (255u - a) * b + 128u;
    const std::uint32_t flat = c + ((x + (x >> 8)) >> 8);
    // A colour above its alpha (not a premultiplied pixel) saturates.
    return static_cast<std::uint8_t>(flat > 255u ? 255u : flat);
}

}  // namespace tamborelle
