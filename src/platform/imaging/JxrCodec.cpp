// JPEG XR through jxrlib over memory: the decoder copies frame 0 in its own
// pixel format, which one table maps to a row layout; fixed-point formats are
// widened to float first.
#include "platform/imaging/JxrCodec.h"

extern "C" {
#include <JXRGlue.h>
}

#include <cstring>
#include <string>
#include <vector>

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

class JxrReader final : public FrameReader {
  public:
    JxrReader(std::span<const uint8_t> bytes, const ImageLimits& limits) {
        // jxrlib's memory stream only reads, despite the non-const pointer.
        if (Failed(CreateWS_Memory(&stream_, const_cast<uint8_t*>(bytes.data()), bytes.size())) ||
            Failed(PKImageDecode_Create_WMP(&decoder_)) || Failed(decoder_->Initialize(decoder_, stream_))) {
            Fail(ImagingErrorKind::Damaged, "damaged JPEG XR file");
        }
        // Without this the decoder leaves a separately coded alpha plane undecoded.
        decoder_->WMP.wmiSCP.uAlphaMode = decoder_->WMP.bHasAlpha ? 2 : 0;
        PKPixelFormatGUID guid{};
        I32 width = 0;
        I32 height = 0;
        if (Failed(decoder_->GetPixelFormat(decoder_, &guid)) ||
            Failed(decoder_->GetSize(decoder_, &width, &height)) || width <= 0 || height <= 0) {
            Fail(ImagingErrorKind::Damaged, "damaged JPEG XR header");
        }
        info_.fileFormat = ImageFileFormat::JpegXr;
        info_.width = static_cast<uint32_t>(width);
        info_.height = static_cast<uint32_t>(height);
        CheckImageLimits(info_.width, info_.height, limits);
        for (const JxrFormat& format : kFormats) {
            if (IsEqualGUID(*format.guid, guid)) {
                format_ = &format;
            }
        }
        PKPixelInfo pixel{};
        pixel.pGUIDPixFmt = &guid;
        if (format_ == nullptr || Failed(PixelFormatLookup(&pixel, LOOKUP_FORWARD))) {
            Fail(ImagingErrorKind::Unsupported, "unsupported JPEG XR pixel format");
        }
        frameBits_ = pixel.cbitUnit;
        info_.bitsPerPixel = pixel.cbitUnit;
        info_.channelCount = static_cast<uint32_t>(pixel.cChannel);
        info_.channelBits = ChannelBitsOf(pixel.bdBitDepth);
        info_.isFloat = pixel.bdBitDepth == BD_16F || pixel.bdBitDepth == BD_32F;
        info_.hasAlpha = (pixel.grBit & PK_pixfmtHasAlpha) != 0;
        Float dpiX = 0;
        Float dpiY = 0;
        if (!Failed(decoder_->GetResolution(decoder_, &dpiX, &dpiY)) && dpiX > 0 && dpiY > 0) {
            info_.hasResolution = true;
            info_.dpiX = dpiX;
            info_.dpiY = dpiY;
        }
        U32 profileSize = 0;
        if (!Failed(decoder_->GetColorContext(decoder_, nullptr, &profileSize)) && profileSize > 0 &&
            profileSize <= bytes.size()) {
            info_.iccProfile.resize(profileSize);
            if (Failed(decoder_->GetColorContext(decoder_, info_.iccProfile.data(), &profileSize))) {
                info_.iccProfile.clear();
            }
        }
    }

    ~JxrReader() override {
        if (decoder_ != nullptr) {
            decoder_->Release(&decoder_);
        }
        if (stream_ != nullptr) {
            stream_->Close(&stream_);
        }
    }

    void ReadPixels(const PixelTarget& target) override {
        const uint64_t stride = (uint64_t{info_.width} * frameBits_ + 7) / 8;
        // jxrlib writes in whole macroblock rows, so its buffer is padded to 16 rows.
        const uint64_t paddedRows = (uint64_t{info_.height} + 15) / 16 * 16;
        std::vector<uint8_t> frame(static_cast<size_t>(stride * paddedRows + 64), 0);
        PKRect rect{0, 0, static_cast<I32>(info_.width), static_cast<I32>(info_.height)};
        if (Failed(decoder_->Copy(decoder_, &rect, frame.data(), static_cast<U32>(stride)))) {
            Fail(ImagingErrorKind::Damaged, "damaged JPEG XR data");
        }
        PixelRowConverter converter({format_->order, format_->sample, format_->alpha}, target.format);
        std::vector<uint8_t> widened;
        const uint32_t channels = format_->order == ChannelOrder::Gray  ? 1
                                  : format_->order == ChannelOrder::Rgb ? 3
                                                                        : 4;
        if (format_->fixed != Fixed::None) {
            widened.resize(size_t{info_.width} * channels * 4);
        }
        for (uint32_t y = 0; y < info_.height; ++y) {
            const uint8_t* row = frame.data() + stride * y;
            if (format_->fixed == Fixed::S3_13) {
                for (size_t i = 0; i < size_t{info_.width} * channels; ++i) {
                    int16_t v;
                    std::memcpy(&v, row + i * 2, 2);
                    const float f = static_cast<float>(v) * (1.0f / 8192.0f);
                    std::memcpy(&widened[i * 4], &f, 4);
                }
                row = widened.data();
            } else if (format_->fixed == Fixed::S7_24) {
                for (size_t i = 0; i < size_t{info_.width} * channels; ++i) {
                    int32_t v;
                    std::memcpy(&v, row + i * 4, 4);
                    const float f = static_cast<float>(v) * (1.0f / 16777216.0f);
                    std::memcpy(&widened[i * 4], &f, 4);
                }
                row = widened.data();
            }
            converter.Convert(row, target.Row(y), info_.width);
        }
    }

  private:
    WMPStream* stream_ = nullptr;
    PKImageDecode* decoder_ = nullptr;
    const JxrFormat* format_ = nullptr;
    uint32_t frameBits_ = 0;
};

}  // namespace

std::unique_ptr<FrameReader> JxrCodec::OpenReader(std::span<const uint8_t> bytes, const ImageLimits& limits) {
    return std::make_unique<JxrReader>(bytes, limits);
}

}  // namespace tamborelle::platform
