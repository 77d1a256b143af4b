// PNG through libpng. libpng reports errors by longjmp, so every libpng call
// that can fail runs inside a small function whose frame holds nothing to
// destroy; the structures themselves are released by the owning object.
#include "platform/imaging/PngCodec.h"

#include <png.h>

#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "platform/imaging/PixelRowConverter.h"
#include "platform/imaging/ViewRows.h"

namespace tamborelle::platform {
namespace {

// Shared state behind libpng's callbacks. Reading uses data, size and position, writing uses
// output, and either way OnError leaves its text in message. libpng keeps a raw pointer to it, so
// it must outlive the png structure and stay at one address.
struct PngIo {
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t position = 0;
    std::vector<uint8_t>* output = nullptr;
    char message[160] = {};
};

// Must not return, since libpng does not expect to go on after an error. It saves the text, cut to
// 159 characters, and jumps to the setjmp of the helper now running, which then returns false.
void OnError(png_structp png, png_const_charp message) {
    auto* io = static_cast<PngIo*>(png_get_error_ptr(png));
    std::snprintf(io->message, sizeof io->message, "%s", message);
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

void ReadFromMemory(png_structp png, png_bytep out, size_t count) {
    auto* io = static_cast<PngIo*>(png_get_io_ptr(png));
    // position never passes size, so the subtraction cannot wrap, while position + count could.
    // png_error does not return, so the copy is reached only with enough bytes left.
    if (count > io->size - io->position) {
        png_error(png, "file is truncated");
    }
    std::memcpy(out, io->data + io->position, count);
    io->position += count;
}

void WriteToMemory(png_structp png, png_bytep data, size_t count) {
    auto* io = static_cast<PngIo*>(png_get_io_ptr(png));
    io->output->insert(io->output->end(), data, data + count);
}

void FlushNothing(png_structp) {}

// Ancillary chunks we never read. libpng allocates a text chunk's whole stated length
// before reading it, so a damaged length could ask for gigabytes; skipped, they are
// read past in small pieces.
constexpr png_byte kIgnoredPngChunks[] = {'t', 'E', 'X', 't', 0,   'z', 'T', 'X', 't', 0,   'i', 'T', 'X',
                                          't', 0,   's', 'P', 'L', 'T', 0,   'e', 'X', 'I', 'f', 0};

bool ReadHeader(png_structp png, png_infop info) {
    // The jump buffer is valid only while the function that called setjmp is still on the stack,
    // so each helper here arms it again before its own libpng calls.
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);  // our own limits apply after the header
    // Each entry is a four-letter name and a zero byte, so 25 bytes make 5 chunks. The call must
    // come before png_read_info, which already reads the chunks ahead of the pixels.
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kIgnoredPngChunks,
                                static_cast<int>(sizeof kIgnoredPngChunks / 5));
    png_read_info(png, info);
    return true;
}

// The first three have libpng produce the target format itself. Expand only unpacks palettes, low
// bit depths and transparency to whole samples, and leaves the rest to PixelRowConverter.
enum class Plan { Rgba8, Bgra8, Rgba16, Expand };

bool SetTransforms(png_structp png, png_infop info, Plan plan) {
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    const int colorType = png_get_color_type(png, info);
    const int depth = png_get_bit_depth(png, info);
    const bool alpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS);
    png_set_expand(png);
    if (plan == Plan::Expand) {
        if (depth == 16) {
            // PNG stores 16-bit samples high byte first, while RowLayout takes them low byte
            // first.
            png_set_swap(png);
        }
    } else {
        if (plan == Plan::Rgba16) {
            png_set_expand_16(png);
            png_set_swap(png);
        } else if (depth == 16) {
            png_set_scale_16(png);
        }
        if ((colorType & PNG_COLOR_MASK_COLOR) == 0) {
            png_set_gray_to_rgb(png);
        }
        // An 8-bit gray file under Plan::Rgba8 goes from one channel to three through
        // png_set_gray_to_rgb, and to four with this filler of 0xFF, which reads as opaque alpha.
        // A file with tRNS needs no filler, because png_set_expand gives it a real alpha channel.
        if (!alpha) {
            png_set_filler(png, plan == Plan::Rgba16 ? 0xFFFF : 0xFF, PNG_FILLER_AFTER);
        }
        if (plan == Plan::Bgra8) {
            png_set_bgr(png);
        }
    }
    if (png_get_interlace_type(png, info) != PNG_INTERLACE_NONE) {
        png_set_interlace_handling(png);
    }
    // Comes last, because it applies the requested transforms to info; from here the getters
    // report the output layout and row size, which ReadFrame depends on.
    png_read_update_info(png, info);
    return true;
}

bool ReadImage(png_structp png, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_read_image(png, rows);
    return true;
}

// Decodes into one scratch row and converts it at once, which works only without interlacing,
// where a single pass finishes a row. The converter and the scratch buffer belong to the caller,
// so a jump out of png_read_row skips no destructor.
bool ReadConvertedRows(png_structp png, uint8_t* scratch, PixelRowConverter* converter,
                       const PixelTarget* target, uint32_t width, uint32_t height) {
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    for (uint32_t y = 0; y < height; ++y) {
        png_read_row(png, scratch, nullptr);
        converter->Convert(scratch, target->Row(y), width);
    }
    return true;
}

// Owns libpng's read structures, so they go even when the reader's constructor throws.
struct PngReadStructs {
    png_structp png = nullptr;
    png_infop info = nullptr;
    // Also runs after a failed creation, as libpng accepts null structures here.
    ~PngReadStructs() { png_destroy_read_struct(&png, &info, nullptr); }
};

class PngReader final : public FrameReader {
  public:
    // Keeps only a view of bytes, and ReadFrame reads from it again, so the caller's buffer must
    // outlive the reader. The limits are checked right after the header, before a pixel buffer is
    // allocated.
    PngReader(std::span<const uint8_t> bytes, const ImageLimits& limits) {
        io_.data = bytes.data();
        io_.size = bytes.size();
        structs_.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &io_, OnError, OnWarning);
        png_ = structs_.png;
        if (png_ == nullptr || (structs_.info = png_create_info_struct(png_)) == nullptr) {
            Fail(ImagingErrorKind::Unsupported, "libpng could not start");
        }
        pngInfo_ = structs_.info;
        png_set_read_fn(png_, &io_, ReadFromMemory);
        if (!ReadHeader(png_, pngInfo_)) {
            Fail(ImagingErrorKind::Damaged, std::string("damaged PNG: ") + io_.message);
        }
        FillInfo();
        CheckImageLimits(info_.width, info_.height, limits);
    }

    // Works once per reader, because the input position is not rewound. The transforms are set
    // first, and the layout is then built from what libpng reports after them.
    void ReadFrame(const PixelTarget& target) override {
        Plan plan = Plan::Expand;
        if (target.format == ImagePixelFormat::Rgba8) {
            plan = Plan::Rgba8;
        } else if (target.format == ImagePixelFormat::Bgra8) {
            plan = Plan::Bgra8;
        } else if (target.format == ImagePixelFormat::Rgba16) {
            plan = Plan::Rgba16;
        }
        if (!SetTransforms(png_, pngInfo_, plan)) {
            Fail(ImagingErrorKind::Damaged, std::string("damaged PNG: ") + io_.message);
        }
        const int colorType = png_get_color_type(png_, pngInfo_);
        const int depth = png_get_bit_depth(png_, pngInfo_);
        RowLayout layout;
        layout.sample = depth == 16 ? SampleType::U16 : SampleType::U8;
        switch (colorType) {
            case PNG_COLOR_TYPE_GRAY:
                layout.order = ChannelOrder::Gray;
                break;
            case PNG_COLOR_TYPE_GRAY_ALPHA:
                layout.order = ChannelOrder::GrayAlpha;
                break;
            case PNG_COLOR_TYPE_RGB:
                layout.order = png_get_channels(png_, pngInfo_) == 4 ? ChannelOrder::Rgbx : ChannelOrder::Rgb;
                break;
            default:
                layout.order = ChannelOrder::Rgba;
                break;
        }
        // Naming the order as the target has it lets the converter be an identity, so libpng
        // writes straight into the destination.
        if (plan != Plan::Expand) {  // the transforms always give four channels with real alpha
            layout.order = plan == Plan::Bgra8 ? ChannelOrder::Bgra : ChannelOrder::Rgba;
        }
        PixelRowConverter converter(layout, target.format);
        const uint32_t height = info_.height;
        const bool interlaced = png_get_interlace_type(png_, pngInfo_) != PNG_INTERLACE_NONE;
        const size_t rowBytes = png_get_rowbytes(png_, pngInfo_);
        bool ok;
        if (converter.IsIdentity()) {
            std::vector<png_bytep> rows(height);
            for (uint32_t y = 0; y < height; ++y) {
                rows[y] = target.Row(y);
            }
            ok = ReadImage(png_, rows.data());
        } else if (interlaced) {
            // Interlace passes come back to the same rows, so the full image is decoded before a
            // row can be converted. 50 rows of 300 bytes take 15000 bytes.
            std::vector<uint8_t> whole(rowBytes * height);
            std::vector<png_bytep> rows(height);
            for (uint32_t y = 0; y < height; ++y) {
                rows[y] = whole.data() + rowBytes * y;
            }
            ok = ReadImage(png_, rows.data());
            for (uint32_t y = 0; ok && y < height; ++y) {
                converter.Convert(rows[y], target.Row(y), info_.width);
            }
        } else {
            std::vector<uint8_t> scratch(rowBytes);
            ok = ReadConvertedRows(png_, scratch.data(), &converter, &target, info_.width, height);
        }
        if (!ok) {
            Fail(ImagingErrorKind::Damaged, std::string("damaged PNG: ") + io_.message);
        }
    }

  private:
    void FillInfo() {
        info_.fileFormat = ImageFileFormat::Png;
        info_.width = png_get_image_width(png_, pngInfo_);
        info_.height = png_get_image_height(png_, pngInfo_);
        const int colorType = png_get_color_type(png_, pngInfo_);
        const uint32_t depth = png_get_bit_depth(png_, pngInfo_);
        const bool transparentColour = png_get_valid(png_, pngInfo_, PNG_INFO_tRNS) != 0;
        info_.hasAlpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0 || transparentColour;
        if (colorType == PNG_COLOR_TYPE_PALETTE) {
            // A 4-bit palette file reports 4 bits a pixel but three channels of 8 bits, the shape
            // of its palette entries; with tRNS the count is four.
            info_.bitsPerPixel = depth;
            info_.channelCount = transparentColour ? 4 : 3;
            info_.channelBits = 8;
        } else {
            const uint32_t channels = png_get_channels(png_, pngInfo_);
            info_.bitsPerPixel = channels * depth;
            info_.channelCount = channels + (transparentColour ? 1 : 0);
            info_.channelBits = depth;
        }
        png_uint_32 resX = 0;
        png_uint_32 resY = 0;
        int unit = 0;
        if (png_get_pHYs(png_, pngInfo_, &resX, &resY, &unit) && unit == PNG_RESOLUTION_METER && resX > 0 &&
            resY > 0) {
            info_.hasResolution = true;
            info_.dpiX = resX * kMetresPerInch;
            info_.dpiY = resY * kMetresPerInch;
        }
        png_charp name = nullptr;
        int compression = 0;
        png_bytep profile = nullptr;
        png_uint_32 profileSize = 0;
        if (png_get_iCCP(png_, pngInfo_, &name, &compression, &profile, &profileSize) && profile != nullptr) {
            info_.iccProfile.assign(profile, profile + profileSize);
        }
    }

    // Declared before structs_, so it is destroyed after it: libpng still holds &io_ while it is
    // torn down.
    PngIo io_;
    PngReadStructs structs_;
    png_structp png_ = nullptr;
    png_infop pngInfo_ = nullptr;
};

bool WritePng(png_structp png, png_infop info, ViewRows* rows, const ImageView* view, int colorType,
              int depth) {
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_set_IHDR(png, info, view->width, view->height, depth, colorType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // PNG stores whole pixels a metre: 96 dpi is about 3779.5 and rounds to 3780.
    const double ppmX = std::round(view->dpiX / kMetresPerInch);
    const double ppmY = std::round(view->dpiY / kMetresPerInch);
    // Zero, negative and NaN resolutions fail these tests and the chunk is left out; the upper
    // bound keeps the casts in range.
    if (ppmX >= 1.0 && ppmY >= 1.0 && ppmX < 1e9 && ppmY < 1e9) {
        png_set_pHYs(png, info, static_cast<png_uint_32>(ppmX), static_cast<png_uint_32>(ppmY),
                     PNG_RESOLUTION_METER);
    }
    png_write_info(png, info);
    if (depth == 16) {
        // Set after png_write_info, because the swap takes effect only once the header has given
        // libpng the bit depth.
        png_set_swap(png);
    }
    for (uint32_t y = 0; y < view->height; ++y) {
        png_write_row(png, rows->Row(y));
    }
    png_write_end(png, nullptr);
    return true;
}

struct PngWriteStructs {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~PngWriteStructs() { png_destroy_write_struct(&png, &info); }
};

}  // namespace

std::unique_ptr<FrameReader> PngCodec::OpenReader(std::span<const uint8_t> bytes, const ImageLimits& limits) {
    return std::make_unique<PngReader>(bytes, limits);
}

// The layout chosen for the view's format settles colour type, depth and the pixel format that
// ViewRows is asked for. io and output are declared before structs, so they outlive it on every
// exit, a throw included.
std::vector<uint8_t> PngCodec::Encode(const ImageView& view, const EncodeOptions&) {
    const LosslessLayout layout = LosslessLayoutOf(view.format);
    const ImagePixelFormat wanted = layout.format;
    const int colorType = layout.gray ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_RGBA;
    const int depth = layout.bits;
    ViewRows rows(view, wanted);
    std::vector<uint8_t> output;
    PngIo io;
    io.output = &output;
    PngWriteStructs structs;
    structs.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &io, OnError, OnWarning);
    if (structs.png == nullptr || (structs.info = png_create_info_struct(structs.png)) == nullptr) {
        throw ImagingException(ImagingErrorKind::Unsupported, "libpng could not start");
    }
    png_set_write_fn(structs.png, &io, WriteToMemory, FlushNothing);
    if (!WritePng(structs.png, structs.info, &rows, &view, colorType, depth)) {
        throw ImagingException(ImagingErrorKind::BadArgument,
                               std::string("PNG encode failed: ") + io.message);
    }
    return output;
}

}  // namespace tamborelle::platform
