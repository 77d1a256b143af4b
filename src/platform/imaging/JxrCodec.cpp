// JPEG XR through jxrlib over memory: the decoder copies frame 0 in its own
// pixel format, which one table maps to a row layout; fixed-point formats are
// widened to float first. Every jxrlib call runs in a contained child process,
// which decodes one band of rows at a time into a small buffer it shares with
// us; the container's orientation is applied here, as for JPEG and TIFF.
#include "platform/imaging/JxrCodec.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

extern "C" {
#include <JXRGlue.h>
}
// jxrlib defines these as macros.
#undef min
#undef max

#include "platform/imaging/ContainedProcess.h"
#include "platform/imaging/PixelRowConverter.h"

namespace tamborelle::platform {
namespace {

enum class Fixed : uint8_t { None, S3_13, S7_24 };  // fixed-point samples: int16 / 8192, int32 / 2^24

struct JxrFormat {
    const PKPixelFormatGUID* guid;
    ChannelOrder order;
    SampleType sample;
    AlphaConvention alpha;
    Fixed fixed;
};

constexpr AlphaConvention kStraight = AlphaConvention::Straight;
constexpr AlphaConvention kPremultiplied = AlphaConvention::Premultiplied;

const JxrFormat kFormats[] = {
    {&GUID_PKPixelFormat8bppGray, ChannelOrder::Gray, SampleType::U8, kStraight, Fixed::None},
    {&GUID_PKPixelFormat24bppRGB, ChannelOrder::Rgb, SampleType::U8, kStraight, Fixed::None},
    {&GUID_PKPixelFormat24bppBGR, ChannelOrder::Bgr, SampleType::U8, kStraight, Fixed::None},
    {&GUID_PKPixelFormat32bppBGR, ChannelOrder::Bgrx, SampleType::U8, kStraight, Fixed::None},
    {&GUID_PKPixelFormat32bppRGB, ChannelOrder::Rgbx, SampleType::U8, kStraight, Fixed::None},
    {&GUID_PKPixelFormat32bppBGRA, ChannelOrder::Bgra, SampleType::U8, kStraight, Fixed::None},
    {&GUID_PKPixelFormat32bppPBGRA, ChannelOrder::Bgra, SampleType::U8, kPremultiplied, Fixed::None},
    {&GUID_PKPixelFormat32bppRGBA, ChannelOrder::Rgba, SampleType::U8, kStraight, Fixed::None},
    {&GUID_PKPixelFormat32bppPRGBA, ChannelOrder::Rgba, SampleType::U8, kPremultiplied, Fixed::None},
    {&GUID_PKPixelFormat16bppGray, ChannelOrder::Gray, SampleType::U16, kStraight, Fixed::None},
    {&GUID_PKPixelFormat48bppRGB, ChannelOrder::Rgb, SampleType::U16, kStraight, Fixed::None},
    {&GUID_PKPixelFormat64bppRGBA, ChannelOrder::Rgba, SampleType::U16, kStraight, Fixed::None},
    {&GUID_PKPixelFormat64bppPRGBA, ChannelOrder::Rgba, SampleType::U16, kPremultiplied, Fixed::None},
    {&GUID_PKPixelFormat16bppGrayHalf, ChannelOrder::Gray, SampleType::F16, kStraight, Fixed::None},
    {&GUID_PKPixelFormat48bppRGBHalf, ChannelOrder::Rgb, SampleType::F16, kStraight, Fixed::None},
    {&GUID_PKPixelFormat64bppRGBHalf, ChannelOrder::Rgbx, SampleType::F16, kStraight, Fixed::None},
    {&GUID_PKPixelFormat64bppRGBAHalf, ChannelOrder::Rgba, SampleType::F16, kStraight, Fixed::None},
    {&GUID_PKPixelFormat32bppGrayFloat, ChannelOrder::Gray, SampleType::F32, kStraight, Fixed::None},
    {&GUID_PKPixelFormat96bppRGBFloat, ChannelOrder::Rgb, SampleType::F32, kStraight, Fixed::None},
    {&GUID_PKPixelFormat128bppRGBFloat, ChannelOrder::Rgbx, SampleType::F32, kStraight, Fixed::None},
    {&GUID_PKPixelFormat128bppRGBAFloat, ChannelOrder::Rgba, SampleType::F32, kStraight, Fixed::None},
    {&GUID_PKPixelFormat128bppPRGBAFloat, ChannelOrder::Rgba, SampleType::F32, kPremultiplied, Fixed::None},
    {&GUID_PKPixelFormat16bppGrayFixedPoint, ChannelOrder::Gray, SampleType::F32, kStraight, Fixed::S3_13},
    {&GUID_PKPixelFormat48bppRGBFixedPoint, ChannelOrder::Rgb, SampleType::F32, kStraight, Fixed::S3_13},
    {&GUID_PKPixelFormat64bppRGBFixedPoint, ChannelOrder::Rgbx, SampleType::F32, kStraight, Fixed::S3_13},
    {&GUID_PKPixelFormat64bppRGBAFixedPoint, ChannelOrder::Rgba, SampleType::F32, kStraight, Fixed::S3_13},
    {&GUID_PKPixelFormat32bppGrayFixedPoint, ChannelOrder::Gray, SampleType::F32, kStraight, Fixed::S7_24},
    {&GUID_PKPixelFormat96bppRGBFixedPoint, ChannelOrder::Rgb, SampleType::F32, kStraight, Fixed::S7_24},
    {&GUID_PKPixelFormat128bppRGBFixedPoint, ChannelOrder::Rgbx, SampleType::F32, kStraight, Fixed::S7_24},
    {&GUID_PKPixelFormat128bppRGBAFixedPoint, ChannelOrder::Rgba, SampleType::F32, kStraight, Fixed::S7_24},
};

uint32_t ChannelBitsOf(BITDEPTH_BITS depth) {
    switch (depth) {
        case BD_8:
            return 8;
        case BD_16:
        case BD_16S:
        case BD_16F:
            return 16;
        case BD_32:
        case BD_32S:
        case BD_32F:
            return 32;
        default:
            return 8;
    }
}

// The first line jxrlib wrote on standard error, to end a message with.
std::string FirstLine(const std::string& diagnostics) {
    const std::string line = diagnostics.substr(0, diagnostics.find('\n'));
    return line.empty() ? std::string() : " (" + line + ")";
}

constexpr size_t kMaxProfileBytes = size_t{1} << 20;
constexpr std::chrono::milliseconds kHeaderTimeout{20000};
constexpr std::chrono::milliseconds kDecodeTimeout{120000};

// What a child process reads from the header for the parent.
struct JxrHeader {
    PKPixelFormatGUID guid;
    I32 width;
    I32 height;
    Float dpiX;
    Float dpiY;
    uint32_t hasAlpha;
    uint32_t imageOffset;
    uint32_t imageByteCount;
    uint32_t alphaOffset;
    uint32_t orientation;  // the container's, 0 to 7
    uint32_t profileSize;
    uint8_t profile[kMaxProfileBytes];
};

// The container's orientation (rotation first, then the flips) as the
// orientation values of EXIF and TIFF.
uint16_t ExifOrientationOf(uint32_t orientation) {
    static constexpr uint16_t kExif[] = {1, 4, 2, 3, 6, 7, 5, 8};
    return orientation < 8 ? kExif[orientation] : 0;
}

// count fixed-point samples of type Int as floats (value x scale) into out.
template <typename Int>
const uint8_t* WidenFixed(const uint8_t* samples, size_t count, float scale, uint8_t* out) {
    for (size_t i = 0; i < count; ++i) {
        Int v;
        std::memcpy(&v, samples + i * sizeof(Int), sizeof(Int));
        const float f = static_cast<float>(v) * scale;
        std::memcpy(out + i * 4, &f, 4);
    }
    return out;
}

// Rows jxrlib decodes a band at a time: one macroblock row.
constexpr uint32_t kBandRows = 16;

// Opens a decoder over the bytes that decodes in stored order (the container's
// orientation goes to orientation when given); used only inside a child
// process, which ends without tearing it down.
PKImageDecode* OpenDecoder(std::span<const uint8_t> bytes, uint32_t* orientation = nullptr) {
    WMPStream* stream = nullptr;
    PKImageDecode* decoder = nullptr;
    // jxrlib's memory stream only reads, despite the non-const pointer.
    if (Failed(CreateWS_Memory(&stream, const_cast<uint8_t*>(bytes.data()), bytes.size())) ||
        Failed(PKImageDecode_Create_WMP(&decoder)) || Failed(decoder->Initialize(decoder, stream))) {
        return nullptr;
    }
    // Without this the decoder leaves a separately coded alpha plane undecoded.
    decoder->WMP.wmiSCP.uAlphaMode = decoder->WMP.bHasAlpha ? 2 : 0;
    if (orientation != nullptr) {
        *orientation = static_cast<uint32_t>(decoder->WMP.wmiI.oOrientation);
    }
    // Banded decoding cannot turn the image; it is turned on the way out instead.
    decoder->WMP.wmiI.oOrientation = O_NONE;
    return decoder;
}

// jxrlib is not safe on hostile data (it crashes inside its entropy decoder),
// so every call into it runs in a contained child process.
class JxrReader final : public FrameReader {
  public:
    JxrReader(std::span<const uint8_t> bytes, const ImageLimits& limits) : bytes_(bytes) {
        SharedMemory shared(sizeof(JxrHeader));
        auto* header = reinterpret_cast<JxrHeader*>(shared.Data());
        std::string diagnostics;
        const bool read = ContainedProcess::Run(
            [&] {
                PKImageDecode* decoder = OpenDecoder(bytes, &header->orientation);
                if (decoder == nullptr || Failed(decoder->GetPixelFormat(decoder, &header->guid)) ||
                    Failed(decoder->GetSize(decoder, &header->width, &header->height))) {
                    return false;
                }
                if (Failed(decoder->GetResolution(decoder, &header->dpiX, &header->dpiY))) {
                    header->dpiX = header->dpiY = 0;
                }
                const WmpDEMisc& layout = decoder->WMP.wmiDEMisc;
                header->hasAlpha = decoder->WMP.bHasAlpha ? 1 : 0;
                header->imageOffset = layout.uImageOffset;
                header->imageByteCount = layout.uImageByteCount;
                header->alphaOffset = layout.uAlphaOffset;
                U32 size = 0;
                if (!Failed(decoder->GetColorContext(decoder, nullptr, &size)) && size > 0 &&
                    size <= kMaxProfileBytes &&
                    !Failed(decoder->GetColorContext(decoder, header->profile, &size))) {
                    header->profileSize = size;
                }
                return true;
            },
            kHeaderTimeout, &diagnostics);
        if (!read || header->width <= 0 || header->height <= 0) {
            Fail(ImagingErrorKind::Damaged, "damaged JPEG XR header" + FirstLine(diagnostics));
        }
        // jxrlib decodes short image data without complaint, so the coded image
        // must lie within the bytes we have. (Writers are known to store a wrong
        // alpha byte count, so only the alpha plane's start is checked.)
        if (uint64_t{header->imageOffset} + header->imageByteCount > bytes.size() ||
            header->imageByteCount == 0 || (header->hasAlpha != 0 && header->alphaOffset >= bytes.size())) {
            Fail(ImagingErrorKind::Damaged, "JPEG XR file is truncated");
        }
        info_.fileFormat = ImageFileFormat::JpegXr;
        info_.width = static_cast<uint32_t>(header->width);
        info_.height = static_cast<uint32_t>(header->height);
        CheckImageLimits(info_.width, info_.height, limits);
        for (const JxrFormat& format : kFormats) {
            if (IsEqualGUID(*format.guid, header->guid)) {
                format_ = &format;
            }
        }
        PKPixelInfo pixel{};
        pixel.pGUIDPixFmt = &header->guid;
        if (format_ == nullptr || Failed(PixelFormatLookup(&pixel, LOOKUP_FORWARD)) || pixel.cbitUnit == 0) {
            Fail(ImagingErrorKind::Unsupported, "unsupported JPEG XR pixel format");
        }
        frameBits_ = pixel.cbitUnit;
        info_.bitsPerPixel = pixel.cbitUnit;
        info_.channelCount = static_cast<uint32_t>(pixel.cChannel);
        info_.channelBits = ChannelBitsOf(pixel.bdBitDepth);
        info_.isFloat = pixel.bdBitDepth == BD_16F || pixel.bdBitDepth == BD_32F;
        info_.hasAlpha = (pixel.grBit & PK_pixfmtHasAlpha) != 0;
        if (header->dpiX > 0 && header->dpiY > 0 && header->dpiX < 1e6f && header->dpiY < 1e6f) {
            info_.hasResolution = true;
            info_.dpiX = static_cast<double>(header->dpiX);
            info_.dpiY = static_cast<double>(header->dpiY);
        }
        info_.iccProfile.assign(header->profile, header->profile + header->profileSize);
        info_.orientation = ExifOrientationOf(header->orientation);
        if (info_.orientation == 0) {
            Fail(ImagingErrorKind::Damaged, "damaged JPEG XR header: bad orientation");
        }
        ShowOriented();
    }

    void ReadFrame(const PixelTarget& target) override {
        const uint32_t width = storedWidth_;
        const uint32_t height = storedHeight_;
        const uint64_t stride = (uint64_t{width} * frameBits_ + 7) / 8;
        // jxrlib writes whole macroblock rows, and a band that starts inside a
        // cropped top margin takes two of them.
        SharedMemory band(static_cast<size_t>(stride * 2 * kBandRows + 64));
        PixelRowConverter converter({format_->order, format_->sample, format_->alpha}, target.format);
        OrientedRows out(target, width, height, info_.orientation);
        std::vector<uint8_t> widened;
        const uint32_t channels = format_->order == ChannelOrder::Gray  ? 1
                                  : format_->order == ChannelOrder::Rgb ? 3
                                                                        : 4;
        if (format_->fixed != Fixed::None) {
            widened.resize(size_t{width} * channels * 4);
        }
        uint32_t done = 0;  // rows taken so far
        const auto take = [&] {
            const uint32_t rows = std::min(kBandRows, height - done);
            for (uint32_t r = 0; r < rows; ++r) {
                const uint8_t* row = band.Data() + stride * r;
                if (format_->fixed == Fixed::S3_13) {
                    row = WidenFixed<int16_t>(row, size_t{width} * channels, 1.0f / 8192.0f, widened.data());
                } else if (format_->fixed == Fixed::S7_24) {
                    row = WidenFixed<int32_t>(row, size_t{width} * channels, 1.0f / 16777216.0f,
                                              widened.data());
                }
                converter.Convert(row, out.Row(done + r), width);
                out.Done(done + r);
            }
            done += rows;
        };
        std::string diagnostics;
        const bool decoded = ContainedProcess::RunInParts(
            [&](const std::function<bool()>& handOver) {
                PKImageDecode* decoder = OpenDecoder(bytes_);
                if (decoder == nullptr) {
                    return false;
                }
                for (uint32_t y = 0; y < height; y += kBandRows) {
                    PKRect rect{0, static_cast<I32>(y), static_cast<I32>(width),
                                static_cast<I32>(std::min(kBandRows, height - y))};
                    if (Failed(decoder->Copy(decoder, &rect, band.Data(), static_cast<U32>(stride))) ||
                        !handOver()) {
                        return false;
                    }
                }
                return true;
            },
            take, kDecodeTimeout, &diagnostics);
        if (!decoded || done != height) {
            Fail(ImagingErrorKind::Damaged, "damaged JPEG XR data" + FirstLine(diagnostics));
        }
    }

  private:
    std::span<const uint8_t> bytes_;
    const JxrFormat* format_ = nullptr;
    uint32_t frameBits_ = 0;
};

}  // namespace

std::unique_ptr<FrameReader> JxrCodec::OpenReader(std::span<const uint8_t> bytes, const ImageLimits& limits) {
    return std::make_unique<JxrReader>(bytes, limits);
}

}  // namespace tamborelle::platform
