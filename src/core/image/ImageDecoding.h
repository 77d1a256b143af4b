// Images for a format code, and decoding files and in-memory streams into
// images through the imaging layer.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <vector>

#include "core/geometry/LongRect.h"
#include "core/image/DecodedImageBuffer.h"
#include "platform/imaging/ImageDecoder.h"

namespace tamborelle {

// Codes 2, 4, 7, 9, 10 and 11 (9 and 10 both give the alpha class); null for any other.
std::unique_ptr<TImage> CreateImageForFormat(int32_t formatCode, const LongRect& bounds);
// Wraps memory the caller owns; 10 gives the gray class here. Null for unknown codes.
std::unique_ptr<TImage> CreateImageForBuffer(int32_t formatCode, const LongRect& bounds, uint8_t* pixels,
                                             uint32_t rowBytes);

// Sizes beyond the limits raise TamborelleImportException 4 before any pixel
// memory is taken; damaged files raise TamborelleImportException 2; an unknown
// format code in the tables or an empty frame raises the invalid-argument PlatformError;
// a file that cannot be read raises the PlatformError of the read.
std::unique_ptr<DecodedImageBuffer> DecodeImageFile(const std::filesystem::path& path,
                                                    std::vector<int32_t> colorFormats,
                                                    std::vector<int32_t> oneChannelFormats,
                                                    std::shared_ptr<ColorProfile> defaultProfile,
                                                    const platform::ImageLimits& limits = {});
// Decodes into the caller's record, whose format tables are set. The bytes need
// only live for the call.
void DecodeImageStream(std::span<const uint8_t> bytes, DecodedImageBuffer& record,
                       std::shared_ptr<ColorProfile> defaultProfile,
                       const platform::ImageLimits& limits = {});
void DecodeFrame(platform::ImageDecoder& frame, DecodedImageBuffer& record,
                 std::shared_ptr<ColorProfile> defaultProfile);

}  // namespace tamborelle
