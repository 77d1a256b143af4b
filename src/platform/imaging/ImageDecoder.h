// Opens an encoded image from a file or from memory, reports its header, and
// decodes frame 0 into a chosen pixel format (straight alpha).
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <vector>

#include "platform/imaging/ImagingTypes.h"

namespace tamborelle::platform {

class FrameReader;

class ImageDecoder {
  public:
    // Reads the header; throws ImagingException (TooLarge before any pixel
    // memory is taken, Damaged for a corrupt or unknown file).
    static ImageDecoder OpenFile(const std::filesystem::path& path, const ImageLimits& limits = {});
    // The bytes must outlive the decoder.
    static ImageDecoder OpenMemory(std::span<const uint8_t> bytes, const ImageLimits& limits = {});

    ImageDecoder(ImageDecoder&&) noexcept;
    ImageDecoder& operator=(ImageDecoder&&) noexcept;
    ~ImageDecoder();

    const ImageSourceInfo& Source() const;

    // Throws TooLarge when frame 0 in this format would exceed the byte limit;
    // callers that allocate the target themselves ask before they do.
    void CheckTargetFits(ImagePixelFormat format) const;
    // Decodes frame 0 into caller memory of stride x height bytes; once only.
    void DecodeInto(ImagePixelFormat format, uint8_t* pixels, size_t stride);
    // Decodes frame 0 into a new tightly packed buffer.
    DecodedImage Decode(ImagePixelFormat format);

    // Which format the leading bytes announce; throws Damaged when none.
    static ImageFileFormat Sniff(std::span<const uint8_t> bytes);

  private:
    ImageDecoder(std::vector<uint8_t> owned, std::span<const uint8_t> bytes, const ImageLimits& limits);

    std::vector<uint8_t> owned_;
    std::unique_ptr<FrameReader> reader_;
    ImageLimits limits_;
    bool decoded_ = false;
};

}  // namespace tamborelle::platform
