// The one byte layout of an image tip or a paper texture: a 148-byte head
// (sizes, row stride, level table, identifier), the UTF-16LE name, a 128 x 128
// preview, the reduced levels and the pixel rows. Tip and paper files hold one
// record each; archives carry counted runs of them.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/files/DataReader.h"
#include "core/files/DataWriter.h"
#include "core/image/PixelBuffer.h"
#include "core/system/Uuid.h"

namespace tamborelle {

class GPUCPUTexture2D;

namespace TextureRecord {

inline constexpr std::uint32_t kHeadBytes = 148;
inline constexpr std::uint32_t kPreviewBytes = 16384;
inline constexpr std::uint32_t kPreviewSide = 128;
inline constexpr std::uint32_t kMaxSide = 1024;
inline constexpr std::uint32_t kLevelSlots = 11;
inline constexpr std::uint32_t kMaxStridePadding = 63;
// The most bytes of records one tip or paper archive, or the texture sections
// of one preset archive, may carry: two hundred tips of 512 x 512 with their
// levels, or some thirty of the largest images. Checked before a file is read.
inline constexpr std::uint64_t kRunByteLimit = std::uint64_t{256} << 20;

struct Head {
    std::uint32_t Width = 0;
    std::uint32_t Height = 0;
    std::uint32_t ContentWidth = 0;
    std::uint32_t ContentHeight = 0;
    std::array<std::uint32_t, 3> Reserved{0, 0, 1};
    std::uint32_t RowStride = 0;
    std::uint32_t LevelCount = 0;
    std::uint32_t LevelDataLength = 0;
    std::uint32_t NameLength = 0;
    // Eleven (width, height) slots.
    std::array<std::uint32_t, 2 * kLevelSlots> Levels{};
    Uuid Identifier{};

    // Bytes after the head: name, preview, levels and rows, summed in 64 bits.
    std::uint64_t PayloadBytes() const;
};

enum class HeadFault {
    None,
    Reserved,        // the words at 16, 20 and 24 are not 0, 0, 1
    TooLarge,        // a side above 1024
    Empty,           // a side of 0
    ContentOutside,  // content larger than the image
    Stride,          // row stride below the width or at width + 64 or more
    LevelCount,      // more levels than the 11 slots
    LevelSizes,      // a level side outside 1..1024, or a level data length other than their areas
    OddName,         // a name length that is not whole UTF-16 code units
    Truncated        // fewer bytes remain than the head announces
};

// Reads the 148 head bytes; raises PlatformError when fewer remain.
Head ReadHead(DataReader& reader);
// Checks a head whose payload would have bytesAfterHead bytes to come from.
HeadFault CheckHead(const Head& head, std::uint64_t bytesAfterHead);

struct Payload {
    std::u16string Name;
    std::vector<std::uint8_t> Preview;
    std::vector<std::uint8_t> LevelData;
    PixelBuffer Rows;  // RowStride x Height bytes
};

// The rest of a record whose head passed the check. A name that is not
// UTF-16LE raises std::range_error.
Payload ReadPayload(DataReader& reader, const Head& head);
// Passes over the rest of such a record.
void SkipPayload(DataReader& reader, const Head& head);

// The texture of a checked head and its payload (gray image with the stored
// row stride, levels, preview, content size, name and identifier).
std::shared_ptr<GPUCPUTexture2D> MakeTexture(const Head& head, Payload payload);

// Reads one whole record and checks it against the bytes that remain; null
// with fault set when the head is refused (nothing after the head is read).
std::shared_ptr<GPUCPUTexture2D> Read(DataReader& reader, HeadFault& fault);

// The head a texture is written with. Raises std::invalid_argument for a
// texture the layout cannot hold (no one-channel image, sizes outside the
// limits, level data whose length is not the levels' areas).
Head HeadOf(const GPUCPUTexture2D& texture);
void Write(const GPUCPUTexture2D& texture, DataWriter& writer);
std::vector<std::uint8_t> WriteToBytes(const GPUCPUTexture2D& texture);

}  // namespace TextureRecord

}  // namespace tamborelle
