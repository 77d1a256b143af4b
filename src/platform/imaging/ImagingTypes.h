// Plain types of the imaging layer: pixel formats, what a decoder learned from
// a file's header, size limits, pixel views for the encoders, and the one error type.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace tamborelle::platform {

// Layouts a decode can produce and an encoder can take. 16-bit and half samples
// are native little-endian; channel order is as named, left to right in memory.
enum class ImagePixelFormat : uint8_t {
    Rgba8,
    Bgra8,
    Rgba16,
    RgbaHalf,
    RgbaFloat,
    Gray8,
    Alpha8,
    Gray16,
    GrayHalf,
    GrayFloat,
};

// Bytes of one pixel of the format.
uint32_t BytesPerPixel(ImagePixelFormat format);

// Whether colour values carry alpha multiplied in. Every decode gives straight
// colour; encoders accept either and un-premultiply before writing.
enum class AlphaConvention : uint8_t { Straight, Premultiplied };

enum class ImageFileFormat : uint8_t { Png, Jpeg, Tiff, Gif, Bmp, JpegXr };

// The metres in an inch: the formats that store a resolution per metre (PNG,
// BMP) convert it to and from the dots per inch below with it.
inline constexpr double kMetresPerInch = 0.0254;

// What a decoder read from the header of frame 0, before any pixel is decoded.
struct ImageSourceInfo {
    ImageFileFormat fileFormat = ImageFileFormat::Png;
    uint32_t width = 0;  // as shown, after the orientation: what a decode produces
    uint32_t height = 0;
    // The file's EXIF or TIFF orientation (1 to 8; 1 when it has none). The
    // decode applies it: 2-4 mirror or turn by half, 5-8 also swap the sides.
    uint16_t orientation = 1;
    uint32_t bitsPerPixel = 0;  // of the stored pixel format
    uint32_t channelCount = 0;  // 1 only for plain gray; palette and gray+alpha count as colour
    uint32_t channelBits = 0;   // bits of the first channel
    bool isFloat = false;
    bool hasAlpha = false;
    bool hasResolution = false;  // false leaves dpiX and dpiY at 96
    double dpiX = 96.0;
    double dpiY = 96.0;
    uint32_t frameCount = 1;
    std::vector<uint8_t> iccProfile;  // embedded profile bytes, empty when there is none
};

// Sizes a decode accepts; checked on the header before any pixel memory exists.
struct ImageLimits {
    uint32_t maxSide = 16384;
    uint64_t maxPixels = uint64_t{1} << 28;     // 16384 x 16384
    uint64_t maxBytes = uint64_t{1} << 32;      // of the decoded target
    uint64_t maxFileBytes = uint64_t{1} << 32;  // of the encoded file read
};

// A block of pixels handed to an encoder (not owned).
struct ImageView {
    ImagePixelFormat format = ImagePixelFormat::Rgba8;
    uint32_t width = 0;
    uint32_t height = 0;
    size_t stride = 0;
    const uint8_t* pixels = nullptr;
    AlphaConvention alpha = AlphaConvention::Straight;
    double dpiX = 96.0;
    double dpiY = 96.0;
};

struct EncodeOptions {
    int jpegQuality = 92;  // 1..100
};

// A decoded frame that owns its pixels.
struct DecodedImage {
    ImageSourceInfo source;
    ImagePixelFormat format = ImagePixelFormat::Rgba8;
    uint32_t width = 0;
    uint32_t height = 0;
    size_t stride = 0;
    AlphaConvention alpha = AlphaConvention::Straight;
    std::vector<uint8_t> pixels;
};

enum class ImagingErrorKind : uint8_t {
    Damaged,      // corrupt, truncated or not an image we read
    TooLarge,     // header dimensions beyond the limits
    Unsupported,  // a valid file in a variant we do not decode
    Unreadable,   // the file could not be opened or read
    BadArgument,  // the caller's buffer, format or view is unusable
};

class ImagingException : public std::runtime_error {
  public:
    ImagingException(ImagingErrorKind kind, const std::string& message)
        : std::runtime_error(message), kind_(kind) {}
    ImagingErrorKind Kind() const { return kind_; }

  private:
    ImagingErrorKind kind_;
};

}  // namespace tamborelle::platform
