// Decoding through the imaging layer: choose the format code from the source's
// depth, create the image, decode straight into its rows.
#include "core/image/ImageDecoding.h"

#include <algorithm>

#include "core/files/PlatformError.h"
#include "core/files/ReadWholeFile.h"
#include "core/files/TamborelleExceptions.h"
#include "core/image/ImageFormatTables.h"
#include "core/image/PixelBuffer.h"
#include "core/image/TAlpha8Image.h"
#include "core/image/TGray16Image.h"
#include "core/image/TGray8Image.h"
#include "core/image/TRGBA32Image.h"
#include "core/image/TRGBA64Image.h"
#include "core/image/TRGBAf16Image.h"

namespace tamborelle {
namespace {

// Turns encoded image bytes into an image and fills a record with the facts of the source.
// DecodeImageFile makes the record and reads the bytes, DecodeImageStream opens a decoder on them,
// and DecodeFrame picks the format code, creates the image and decodes into its rows. The record
// carries the state between these steps, so its format tables have to be set before DecodeFrame
// runs. Failures leave as exceptions, and those of the wrapped imaging calls are translated by
// Imaging.
constexpr int32_t kResultInvalidArgument = static_cast<int32_t>(0x80070057u);  // E_INVALIDARG
constexpr int kImageTooLarge = 4;

// Runs an imaging call and raises its failure as the program's error.
template <typename Call>
auto Imaging(Call&& call) {
    try {
        // The plain auto return type hands a result back by value, and also lets a call that
        // returns nothing pass through.
        return call();
    } catch (const platform::ImagingException& e) {
        switch (e.Kind()) {
            case platform::ImagingErrorKind::TooLarge:
                throw TamborelleImportException(kImageTooLarge);
            case platform::ImagingErrorKind::BadArgument:
                throw PlatformError(kResultInvalidArgument);
            case platform::ImagingErrorKind::Unreadable:
                throw PlatformError(kResultFail);
            case platform::ImagingErrorKind::Damaged:
            // Both kinds leave the switch for the throw below it, which passes on the imaging
            // layer's message instead of a number.
            case platform::ImagingErrorKind::Unsupported:
                break;
        }
        throw TamborelleImportException(std::string(e.what()));
    }
}

}  // namespace

// The codes are those of GPUPixelFormat: 2 is RGBA8, 4 RGBA16, 7 RGBAHalf, 9 Alpha8, 10 R8 and 11
// R16. The other formats give null, which a caller has to test for as DecodeFrame does.
std::unique_ptr<TImage> CreateImageForFormat(int32_t formatCode, const LongRect& bounds) {
    switch (formatCode) {
        case 2:
            return std::make_unique<TRGBA32Image>(bounds);
        case 4:
            return std::make_unique<TRGBA64Image>(bounds);
        case 7:
            return std::make_unique<TRGBAf16Image>(bounds);
        case 9:
        case 10:
            return std::make_unique<TAlpha8Image>(bounds);
        case 11:
            return std::make_unique<TGray16Image>(bounds);
        default:
            return nullptr;
    }
}

std::unique_ptr<TImage> CreateImageForBuffer(int32_t formatCode, const LongRect& bounds, uint8_t* pixels,
                                             uint32_t rowBytes) {
    // Wraps without owning: byteSize = rowBytes x bounds.bottom.
    auto buffer = [&] {
        // The product is formed in 64 bits: 40000 rows of 131072 bytes make 5242880000, which
        // would wrap in 32. A negative bottom counts as no rows instead of becoming a huge
        // unsigned number.
        return PixelBuffer::Wrap(
            pixels, uint64_t{rowBytes} * static_cast<uint64_t>(std::max(bounds.bottom, 0)), rowBytes);
    };
    // The lambda runs only inside a matching case, so an unknown code wraps nothing.
    switch (formatCode) {
        case 2:
            return std::make_unique<TRGBA32Image>(bounds, buffer());
        case 4:
            return std::make_unique<TRGBA64Image>(bounds, buffer());
        case 7:
            return std::make_unique<TRGBAf16Image>(bounds, buffer());
        case 9:
            return std::make_unique<TAlpha8Image>(bounds, buffer());
        case 10:
            return std::make_unique<TGray8Image>(bounds, buffer());
        case 11:
            return std::make_unique<TGray16Image>(bounds, buffer());
        default:
            return nullptr;
    }
}

void DecodeFrame(platform::ImageDecoder& frame, DecodedImageBuffer& record,
                 std::shared_ptr<ColorProfile> defaultProfile) {
    record.profile = std::move(defaultProfile);
    const platform::ImageSourceInfo& source = frame.Source();
    record.sourceFileFormat = source.fileFormat;
    record.bitsPerPixel = source.bitsPerPixel;
    record.channelCount = source.channelCount;
    record.channelBits = source.channelBits;
    record.supportsTransparency = source.hasAlpha;
    record.isFloat = source.isFloat;
    record.embeddedProfile = source.iccProfile;
    const std::vector<int32_t>& table =
        record.channelCount == 1 ? record.oneChannelFormats : record.colorFormats;
    // Floating point wins over the channel bits: a 16-bit float source takes entry 2, a 16-bit
    // integer source entry 1 and an 8-bit one entry 0.
    const size_t index = record.isFloat ? 2 : (record.channelBits > 8 ? 1 : 0);
    // A table need only reach the entry in use; one with a single entry serves 8-bit sources and
    // raises the error for deeper ones.
    if (table.size() <= index) {
        throw PlatformError(kResultInvalidArgument);
    }
    record.formatCode = table[index];
    record.targetPixelFormat = DecodeTargetForFormatCode(record.formatCode);
    record.width = static_cast<float>(source.width);
    record.height = static_cast<float>(source.height);
    // Without a stated resolution the record keeps the values it came with, 96 in a fresh one.
    if (source.hasResolution) {
        record.dpiX = static_cast<float>(source.dpiX);
        record.dpiY = static_cast<float>(source.dpiY);
    }
    // The source's facts are already in the record here, so they remain readable after this throw.
    if (record.bitsPerPixel == 0 || record.channelBits == 0 || source.width == 0 || source.height == 0) {
        throw PlatformError(kResultInvalidArgument);
    }
    // preferDeep raises only this class: an 8-bit integer source with it set gets class 1, while
    // its format code still comes from entry 0.
    record.depthClass = record.isFloat ? 2 : (record.channelBits > 8 || record.preferDeep ? 1 : 0);
    // This has to come before the image is created, so that a target that does not fit is refused
    // before pixel memory is taken.
    Imaging([&] { frame.CheckTargetFits(record.targetPixelFormat); });
    const LongRect bounds{0, 0, static_cast<int32_t>(source.width), static_cast<int32_t>(source.height)};
    std::unique_ptr<TImage> image = CreateImageForFormat(record.formatCode, bounds);
    if (!image) {
        throw PlatformError(kResultInvalidArgument);
    }
    // The cast is unchecked. It relies on each class CreateImageForFormat can return being a
    // TContiguousWriteableImage, which a newly added class must be too.
    auto* rows = static_cast<TContiguousWriteableImage*>(image.get());
    Imaging([&] { frame.DecodeInto(record.targetPixelFormat, rows->MutablePixels(0), rows->RowBytes()); });
    record.alpha = platform::AlphaConvention::Straight;
    // The image is handed over only once its rows are decoded; if decoding throws, the local
    // pointer frees it and record.image is unchanged.
    record.image = std::move(image);
}

void DecodeImageStream(std::span<const uint8_t> bytes, DecodedImageBuffer& record,
                       std::shared_ptr<ColorProfile> defaultProfile, const platform::ImageLimits& limits) {
    platform::ImageDecoder frame = Imaging([&] { return platform::ImageDecoder::OpenMemory(bytes, limits); });
    DecodeFrame(frame, record, std::move(defaultProfile));
    // Reached only when DecodeFrame returned normally, so after a failure a fresh record still
    // reads as pending and not decoded.
    record.decoded = true;
    record.pending = false;
}

std::unique_ptr<DecodedImageBuffer> DecodeImageFile(const std::filesystem::path& path,
                                                    std::vector<int32_t> colorFormats,
                                                    std::vector<int32_t> oneChannelFormats,
                                                    std::shared_ptr<ColorProfile> defaultProfile,
                                                    const platform::ImageLimits& limits) {
    auto record = std::make_unique<DecodedImageBuffer>();
    record->colorFormats = std::move(colorFormats);
    record->oneChannelFormats = std::move(oneChannelFormats);
    // A file beyond the limit is refused before it is read (PlatformError).
    const std::vector<uint8_t> bytes = ReadWholeFile(path, limits.maxFileBytes);
    DecodeImageStream(bytes, *record, std::move(defaultProfile), limits);
    return record;
}

}  // namespace tamborelle
