// BMP reading and writing of our own: core, info and V2 to V5 headers, 1-, 4-
// and 8-bit palettes, 16/32-bit bit fields with alpha, 24-bit, top-down and
// bottom-up rows, run-length 4 and 8 bits, resolution and embedded profiles. Every offset and size is
// checked against the file before it is used.
#include "platform/imaging/BmpCodec.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/imaging/PixelRowConverter.h"
#include "platform/imaging/ViewRows.h"

namespace tamborelle::platform {
namespace {

// The reader's field offsets count from the start of the file, not of the info header: the
// compression field, 16 bytes into that header, is read at 14 + 16 = 30.
constexpr uint32_t kFileHeaderBytes = 14;
constexpr uint32_t kRle8 = 1;
constexpr uint32_t kRle4 = 2;
constexpr uint32_t kBitFields = 3;
constexpr uint32_t kAlphaBitFields = 6;
constexpr uint32_t kEmbeddedProfile = 0x4D424544;  // 'MBED'
constexpr uint32_t kSrgbSpace = 0x73524742;        // 'sRGB'

// Little-endian fields of the byte span, zero beyond its end.
struct LittleEndian {
    std::span<const uint8_t> bytes;
    uint32_t U16(uint64_t at) const {
        return at + 2 <= bytes.size() ? static_cast<uint32_t>(bytes[at] | (bytes[at + 1] << 8)) : 0;
    }
    // The whole field must fit: with only three bytes left the result is 0, not the half that
    // could be read.
    uint32_t U32(uint64_t at) const { return at + 4 <= bytes.size() ? U16(at) | (U16(at + 2) << 16) : 0; }
};

void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, v & 0xFFFFu);
    Put16(out, v >> 16);
}

// One channel's bits within a pixel. For 0x07E0 the shift is 5 and the width 6; a zero mask means
// the channel is absent.
struct Mask {
    uint32_t bits = 0;
    uint32_t shift = 0;
    uint32_t width = 0;

    explicit Mask(uint32_t m = 0) : bits(m) {
        if (m != 0) {
            shift = static_cast<uint32_t>(std::countr_zero(m));
            width = static_cast<uint32_t>(std::popcount(m));
        }
    }
    uint8_t Extract(uint32_t pixel, uint8_t absent) const {
        if (bits == 0) {
            return absent;
        }
        const uint32_t v = (pixel & bits) >> shift;
        // Wide channels keep their top eight bits (10-bit 1023 becomes 255). Narrow ones are
        // scaled with rounding so that full scale reaches 255: 5-bit 16 gives (16 * 255 + 15) / 31
        // = 132.
        if (width >= 8) {
            return static_cast<uint8_t>(v >> (width - 8));
        }
        const uint32_t maxValue = (1u << width) - 1u;
        return static_cast<uint8_t>((v * 255u + maxValue / 2) / maxValue);
    }
};

// The constructor parses and checks everything up to the pixel data, and ReadFrame relies on those
// checks when it indexes rows and palette. Only run-length data is checked later, while it is
// decoded.
class BmpReader final : public FrameReader {
  public:
    BmpReader(std::span<const uint8_t> bytes, const ImageLimits& limits) : file_{bytes} {
        // 26 bytes hold the file header and the smallest header accepted, the 12-byte core one, so
        // the fields of that header can be read without further checks.
        if (bytes.size() < kFileHeaderBytes + 12) {
            Damaged("file is truncated");
        }
        const uint64_t dataOffset = file_.U32(10);
        const uint32_t headerSize = file_.U32(14);
        if (headerSize < 12 || kFileHeaderBytes + uint64_t{headerSize} > bytes.size()) {
            Damaged("bad header size");
        }
        int64_t width;
        int64_t height;
        uint32_t compression = 0;
        uint32_t colorsUsed = 0;
        uint32_t paletteEntryBytes = 4;
        // The core header has 16-bit sizes and three-byte palette entries, and no compression,
        // resolution or colour count, so the defaults above stand.
        if (headerSize == 12) {
            width = file_.U16(18);
            height = static_cast<int16_t>(file_.U16(20));
            bpp_ = file_.U16(24);
            paletteEntryBytes = 3;
        } else {
            if (headerSize < 40) {
                Damaged("bad header size");
            }
            width = static_cast<int32_t>(file_.U32(18));
            height = static_cast<int32_t>(file_.U32(22));
            bpp_ = file_.U16(28);
            compression = file_.U32(30);
            const int32_t ppmX = static_cast<int32_t>(file_.U32(38));
            const int32_t ppmY = static_cast<int32_t>(file_.U32(42));
            colorsUsed = file_.U32(46);
            // Resolution is taken only when both axes are positive; 2835 pixels per metre comes
            // out at about 72 dpi.
            if (ppmX > 0 && ppmY > 0) {
                info_.hasResolution = true;
                info_.dpiX = ppmX * kMetresPerInch;
                info_.dpiY = ppmY * kMetresPerInch;
            }
        }
        topDown_ = height < 0;
        // A negative height marks rows stored top first. The 64-bit type matters here: negating
        // the lowest 32-bit value would overflow in 32 bits.
        height = topDown_ ? -height : height;
        if (width <= 0 || height <= 0) {
            Damaged("no pixels");
        }
        info_.fileFormat = ImageFileFormat::Bmp;
        info_.width = static_cast<uint32_t>(width);
        info_.height = static_cast<uint32_t>(height);
        CheckImageLimits(info_.width, info_.height, limits);

        uint64_t afterHeader = kFileHeaderBytes + uint64_t{headerSize};
        if (compression == kBitFields || compression == kAlphaBitFields) {
            if (bpp_ != 16 && bpp_ != 32) {
                Damaged("bit fields need 16 or 32 bits");
            }
            // Headers of 52 bytes or more contain the masks. Shorter ones have them right behind
            // the header, so afterHeader moves past them, by 12 bytes for three masks or 16 for
            // four, and the palette and pixel checks start from there.
            if (headerSize >= 52) {
                masks_[0] = Mask(file_.U32(54));
                masks_[1] = Mask(file_.U32(58));
                masks_[2] = Mask(file_.U32(62));
            } else {
                masks_[0] = Mask(file_.U32(afterHeader));
                masks_[1] = Mask(file_.U32(afterHeader + 4));
                masks_[2] = Mask(file_.U32(afterHeader + 8));
                afterHeader += compression == kAlphaBitFields ? 16 : 12;
                if (compression == kAlphaBitFields) {
                    masks_[3] = Mask(file_.U32(afterHeader - 4));
                }
            }
            if (headerSize >= 56) {
                masks_[3] = Mask(file_.U32(66));
            }
        } else if (compression == 0) {
            // Uncompressed 16-bit pixels are 5-5-5. The alpha mask stays empty in this branch, so
            // the spare bits of 16- and 32-bit pixels are ignored and the image counts as opaque.
            if (bpp_ == 16) {
                masks_[0] = Mask(0x7C00);
                masks_[1] = Mask(0x03E0);
                masks_[2] = Mask(0x001F);
            } else if (bpp_ == 32 || bpp_ == 24) {
                masks_[0] = Mask(0xFF0000);
                masks_[1] = Mask(0xFF00);
                masks_[2] = Mask(0xFF);
            }
        } else if ((compression == kRle8 && bpp_ == 8) || (compression == kRle4 && bpp_ == 4)) {
            if (topDown_) {
                Damaged("run-length rows cannot run top-down");
            }
            rle_ = true;
        } else {
            Fail(ImagingErrorKind::Unsupported, "unsupported BMP compression " + std::to_string(compression));
        }
        if (bpp_ != 1 && bpp_ != 4 && bpp_ != 8 && bpp_ != 16 && bpp_ != 24 && bpp_ != 32) {
            Damaged("bad bit depth");
        }
        if (bpp_ <= 8) {
            const uint64_t maxEntries = uint64_t{1} << bpp_;
            // A count of zero, or one too large for the depth, means a full palette: 300 colours
            // in an 8-bit file are read as 256.
            const uint64_t entries = colorsUsed == 0 || colorsUsed > maxEntries ? maxEntries : colorsUsed;
            if (afterHeader + entries * paletteEntryBytes > bytes.size()) {
                Damaged("palette is truncated");
            }
            // The table has a slot for every index the depth can express, not just those in the
            // file. Slots the file leaves out stay opaque black, so pixel lookups need no range
            // check: a 4-bit image with 3 colours still gets 16 entries.
            palette_.assign(maxEntries * 4, 0);
            for (uint64_t i = 0; i < maxEntries; ++i) {
                palette_[i * 4 + 3] = 255;
            }
            for (uint64_t i = 0; i < entries; ++i) {
                const uint64_t at = afterHeader + i * paletteEntryBytes;
                // File entries run blue, green, red; the table is RGBA. A fourth byte in the file
                // is skipped and alpha stays 255.
                palette_[i * 4 + 0] = bytes[at + 2];
                palette_[i * 4 + 1] = bytes[at + 1];
                palette_[i * 4 + 2] = bytes[at];
            }
        }
        // Rows are padded to four bytes: 5 pixels of 24 bits take 120 bits, and (120 + 31) / 32 *
        // 4 = 16 bytes.
        stride_ = (uint64_t{info_.width} * bpp_ + 31) / 32 * 4;
        // The offset is tested first because the subtraction would wrap for one beyond the end.
        // Run-length data has no size known in advance, so DecodeRunLengths checks it as it reads.
        if (dataOffset < afterHeader || dataOffset > bytes.size() ||
            (!rle_ && stride_ * info_.height > bytes.size() - dataOffset)) {
            Damaged("pixel data is truncated");
        }
        pixels_ = bytes.data() + dataOffset;
        pixelBytes_ = bytes.size() - dataOffset;
        if (headerSize >= 124 && file_.U32(70) == kEmbeddedProfile) {
            // The profile's offset counts from the start of the info header, hence the added 14. A
            // range outside the file drops the profile without failing the image, whose pixels do
            // not depend on it.
            const uint64_t at = kFileHeaderBytes + uint64_t{file_.U32(126)};
            const uint64_t size = file_.U32(130);
            if (size > 0 && at <= bytes.size() && size <= bytes.size() - at) {
                info_.iccProfile.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                        bytes.begin() + static_cast<std::ptrdiff_t>(at + size));
            }
        }
        info_.bitsPerPixel = bpp_;
        info_.hasAlpha = masks_[3].bits != 0;
        info_.channelCount = info_.hasAlpha ? 4 : 3;
        // Red's width stands for all the channels, so a 5-6-5 image reports 5. Palette images
        // report 8, the depth of their palette entries.
        info_.channelBits = bpp_ <= 8 ? 8 : masks_[0].width;
    }

    // Rows already in a byte order the converter knows go to it straight from the file. All others
    // are first unpacked to RGBA in a one-row buffer, which is why the layout starts out as Rgba.
    void ReadFrame(const PixelTarget& target) override {
        const uint32_t width = info_.width;
        RowLayout layout{ChannelOrder::Rgba, SampleType::U8, AlphaConvention::Straight};
        const bool standard =
            masks_[0].bits == 0xFF0000 && masks_[1].bits == 0xFF00 && masks_[2].bits == 0xFF;
        bool direct = false;
        if (bpp_ == 24) {
            layout.order = ChannelOrder::Bgr;
            // A 32-bit pixel can skip unpacking only if its colour masks match BGR bytes and alpha
            // is either absent or the top byte. Any other arrangement goes through Mask::Extract.
            direct = true;
        } else if (bpp_ == 32 && standard && (masks_[3].bits == 0 || masks_[3].bits == 0xFF000000u)) {
            layout.order = masks_[3].bits != 0 ? ChannelOrder::Bgra : ChannelOrder::Bgrx;
            direct = true;
        }
        PixelRowConverter converter(layout, target.format);
        std::vector<uint8_t> rgba(direct ? 0 : size_t{width} * 4);
        std::vector<uint8_t> indices;
        if (rle_) {
            indices = DecodeRunLengths();
        }
        for (uint32_t y = 0; y < info_.height; ++y) {
            // Target rows run top first. In a bottom-up file of 3 rows, target row 0 comes from
            // file row 2. Decoded run-length rows keep the file's order, so the same mapping
            // serves them.
            const uint32_t fileRow = topDown_ ? y : info_.height - 1 - y;
            if (rle_) {
                const uint8_t* index = indices.data() + size_t{width} * fileRow;
                for (uint32_t x = 0; x < width; ++x) {
                    std::memcpy(rgba.data() + size_t{x} * 4, &palette_[size_t{index[x]} * 4], 4);
                }
                converter.Convert(rgba.data(), target.Row(y), width);
                continue;
            }
            const uint8_t* row = pixels_ + stride_ * fileRow;
            if (direct) {
                converter.Convert(row, target.Row(y), width);
                continue;
            }
            uint8_t* out = rgba.data();
            if (bpp_ <= 8) {
                const uint32_t valueMask = (1u << bpp_) - 1u;
                for (uint32_t x = 0; x < width; ++x) {
                    const uint64_t bit = uint64_t{x} * bpp_;
                    // The leftmost pixel sits in the highest bits of a byte. With 1 bit per pixel,
                    // x = 10 is bit 2 of byte 1, so the shift is 8 - 1 - 2 = 5.
                    const uint32_t index = (row[bit / 8] >> (8 - bpp_ - bit % 8)) & valueMask;
                    std::memcpy(out + size_t{x} * 4, &palette_[size_t{index} * 4], 4);
                }
            } else {
                const uint32_t bytesPerPixel = bpp_ / 8;
                for (uint32_t x = 0; x < width; ++x) {
                    const uint8_t* p = row + size_t{x} * bytesPerPixel;
                    uint32_t pixel = 0;
                    for (uint32_t b = 0; b < bytesPerPixel; ++b) {
                        // Assembled from the low byte up, since the masks apply to the
                        // little-endian value.
                        pixel |= uint32_t{p[b]} << (8 * b);
                    }
                    uint8_t* o = out + size_t{x} * 4;
                    o[0] = masks_[0].Extract(pixel, 0);
                    o[1] = masks_[1].Extract(pixel, 0);
                    o[2] = masks_[2].Extract(pixel, 0);
                    // Without an alpha mask the pixel is opaque, whereas a missing colour channel
                    // above reads as 0.
                    o[3] = masks_[3].Extract(pixel, 255);
                }
            }
            converter.Convert(out, target.Row(y), width);
        }
    }

  private:
    // Palette indices of every row, bottom row first; pixels the runs skip keep index 0.
    std::vector<uint8_t> DecodeRunLengths() const {
        const uint32_t width = info_.width;
        const uint32_t height = info_.height;
        std::vector<uint8_t> out(size_t{width} * height, 0);
        const bool four = bpp_ == 4;
        uint64_t at = 0;
        uint64_t x = 0;
        uint64_t y = 0;
        auto put = [&](uint32_t index) {
            // Pixels past the right edge are dropped but still advance x; a run never spills into
            // the next row. Only an end-of-line code or a jump changes y.
            if (x < width && y < height) {
                out[y * width + x] = static_cast<uint8_t>(index);
            }
            ++x;
        };
        // Ends after the last row or at an end-of-bitmap code, whichever comes first. Each pass
        // consumes at least two bytes or throws, so it cannot loop forever.
        while (y < height) {
            if (at + 2 > pixelBytes_) {
                Damaged("run-length data is truncated");
            }
            const uint32_t count = pixels_[at];
            const uint32_t value = pixels_[at + 1];
            at += 2;
            if (count > 0) {
                for (uint32_t i = 0; i < count; ++i) {
                    // A 4-bit run alternates the two halves of its byte, high half first: count 5
                    // with 0x12 gives 1, 2, 1, 2, 1.
                    put(four ? (i % 2 == 0 ? value >> 4 : value & 0xF) : value);
                }
            } else if (value == 0) {
                x = 0;
                ++y;
            } else if (value == 1) {
                // End of bitmap: rows not reached keep index 0.
                break;
            } else if (value == 2) {
                if (at + 2 > pixelBytes_) {
                    Damaged("run-length data is truncated");
                }
                // A jump moves right and up by unsigned amounts, so it cannot go back. It may
                // leave the image; put and the loop condition handle that.
                x += pixels_[at];
                y += pixels_[at + 1];
                at += 2;
            } else {
                // Literal pixels: value is their number, and the bytes are padded to an even
                // count. Five 4-bit pixels use 3 bytes and take up 4.
                const uint64_t bytesUsed = four ? (value + 1) / 2 : value;
                const uint64_t padded = (bytesUsed + 1) / 2 * 2;
                if (at + padded > pixelBytes_) {
                    Damaged("run-length data is truncated");
                }
                for (uint32_t i = 0; i < value; ++i) {
                    const uint32_t byte = pixels_[at + (four ? i / 2 : i)];
                    put(four ? (i % 2 == 0 ? byte >> 4 : byte & 0xF) : byte);
                }
                at += padded;
            }
        }
        return out;
    }

    [[noreturn]] static void Damaged(const std::string& why) {
        Fail(ImagingErrorKind::Damaged, "damaged BMP: " + why);
    }

    LittleEndian file_;
    uint32_t bpp_ = 0;
    bool topDown_ = false;
    // Red, green, blue, alpha; all empty for palette images.
    Mask masks_[4];
    std::vector<uint8_t> palette_;  // RGBA entries
    uint64_t stride_ = 0;
    // Points into the caller's bytes, as file_ does, so those bytes must outlive the reader.
    const uint8_t* pixels_ = nullptr;
    uint64_t pixelBytes_ = 0;
    bool rle_ = false;
};

}  // namespace

std::unique_ptr<FrameReader> BmpCodec::OpenReader(std::span<const uint8_t> bytes, const ImageLimits& limits) {
    // Header errors surface here, from the constructor; pixels are not decoded until ReadFrame.
    return std::make_unique<BmpReader>(bytes, limits);
}

// Colour with alpha is written as 32-bit BGRA under a V5 header with bit
// fields; gray and colour without alpha as 24-bit under an info header.
std::vector<uint8_t> BmpCodec::Encode(const ImageView& view, const EncodeOptions&) {
    // Formats are told apart by exclusion: one not listed here is written with 32 bits and an
    // alpha mask.
    const bool alpha = view.format != ImagePixelFormat::Gray8 && view.format != ImagePixelFormat::Gray16 &&
                       view.format != ImagePixelFormat::GrayHalf &&
                       view.format != ImagePixelFormat::GrayFloat && view.format != ImagePixelFormat::Alpha8;
    const uint32_t bpp = alpha ? 32 : 24;
    const uint32_t headerSize = alpha ? 124 : 40;
    const uint64_t stride = (uint64_t{view.width} * bpp + 31) / 32 * 4;
    const uint64_t imageBytes = stride * view.height;
    const uint64_t dataOffset = kFileHeaderBytes + headerSize;
    // The file's size field has 32 bits, and width and height are signed in the header, so each
    // must stay below 2^31.
    if (dataOffset + imageBytes > 0xFFFFFFFFull || view.width > 0x7FFFFFFF || view.height > 0x7FFFFFFF) {
        throw ImagingException(ImagingErrorKind::BadArgument, "too large for BMP");
    }
    std::vector<uint8_t> out;
    out.reserve(static_cast<size_t>(dataOffset + imageBytes));
    out.push_back('B');
    out.push_back('M');
    Put32(out, static_cast<uint32_t>(dataOffset + imageBytes));
    Put32(out, 0);
    Put32(out, static_cast<uint32_t>(dataOffset));
    Put32(out, headerSize);
    Put32(out, view.width);
    Put32(out, view.height);  // bottom-up
    Put16(out, 1);
    Put16(out, bpp);
    Put32(out, alpha ? kBitFields : 0);
    Put32(out, static_cast<uint32_t>(imageBytes));
    auto perMetre = [](double dpi) {
        const double ppm = std::round(dpi / kMetresPerInch);
        // 96 dpi becomes 3780 pixels per metre. Zero, negative or NaN input gives 0, which the
        // reader takes as no resolution, and the upper bound keeps the value positive as a signed
        // field.
        return ppm >= 1.0 && ppm < 2e9 ? static_cast<uint32_t>(ppm) : 0u;
    };
    Put32(out, perMetre(view.dpiX));
    Put32(out, perMetre(view.dpiY));
    Put32(out, 0);
    Put32(out, 0);
    // The fields written must add up to headerSize, since the pixel offset is already in the file
    // header: 40 bytes so far, then 16 of masks, 4 of colour space, 48 of zeros and 16 at the end
    // make 124.
    if (alpha) {
        Put32(out, 0x00FF0000);
        Put32(out, 0x0000FF00);
        Put32(out, 0x000000FF);
        Put32(out, 0xFF000000);
        Put32(out, kSrgbSpace);
        out.resize(out.size() + 36 + 12);  // end points and gammas, unused for sRGB
        Put32(out, 4);                     // rendering intent: pictures
        Put32(out, 0);
        Put32(out, 0);
        Put32(out, 0);
    }
    ViewRows rows(view, ImagePixelFormat::Bgra8);
    const size_t start = out.size();
    // Zero fill also sets the row padding, which the copies below leave alone.
    out.resize(start + static_cast<size_t>(imageBytes), 0);
    for (uint32_t y = 0; y < view.height; ++y) {
        const uint8_t* source = rows.Row(view.height - 1 - y);
        uint8_t* row = out.data() + start + stride * y;
        if (alpha) {
            std::memcpy(row, source, size_t{view.width} * 4);
        } else {
            for (uint32_t x = 0; x < view.width; ++x) {
                // Drops the fourth byte of each BGRA pixel, leaving the blue, green, red order of
                // a 24-bit row.
                std::memcpy(row + size_t{x} * 3, source + size_t{x} * 4, 3);
            }
        }
    }
    return out;
}

}  // namespace tamborelle::platform
