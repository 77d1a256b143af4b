// JPEG through libjpeg-turbo. Errors arrive by longjmp, so the calls that can
// fail run in small functions whose frames hold nothing to destroy. Colour
// output goes straight into the target rows (RGBA/BGRA extensions) when it can.
#include "platform/imaging/JpegCodec.h"

// clang-format off
#include <cstdio>
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include <cmath>
#include <csetjmp>
#include <cstdlib>
#include <cstring>

#include "platform/imaging/PixelRowConverter.h"
#include "platform/imaging/ViewRows.h"

namespace tamborelle::platform {
namespace {

// Decodes a JPEG held in memory into the caller's rows and encodes a pixel view into JPEG bytes.
// Constructing the reader parses the header, profile and orientation; reading the frame then picks
// a libjpeg output colour space to suit the target, and rows go straight there or through scratch
// and the row converter. Encoding chooses its input colour space in a similar way. A libjpeg error
// stores its text and jumps to the setjmp of the small function then running, which returns false;
// the caller throws, or for a profile carries on without it.
struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void OnError(j_common_ptr common) {
    // The cast from the manager back to the whole JpegError holds only while manager is the
    // struct's first member.
    auto* error = reinterpret_cast<JpegError*>(common->err);
    (*common->err->format_message)(common, error->message);
    // The jump target must belong to a function that is still active, so each function that makes
    // failing libjpeg calls sets it again on entry.
    std::longjmp(error->jump, 1);
}

// A warning means damaged data (a truncated scan, a broken entropy stream): the
// decode fails rather than handing back grey fill. Stray bytes between markers
// are common in otherwise good files and are let through.
void OnMessage(j_common_ptr common, int level) {
    // Warnings come with level -1 and trace messages with 0 or more, so traces are dropped here. A
    // file cut short in its scan raises a warning and so ends in OnError.
    if (level < 0 && common->err->msg_code != JWRN_EXTRANEOUS_DATA) {
        OnError(common);
    }
}

jpeg_error_mgr* InstallErrors(JpegError& error) {
    jpeg_std_error(&error.manager);
    // jpeg_std_error fills in the default handlers, so the replacements have to follow it; the
    // default error_exit would end the process.
    error.manager.error_exit = OnError;
    error.manager.emit_message = OnMessage;
    error.message[0] = 0;
    return &error.manager;
}

bool ReadHeader(j_decompress_ptr info, JpegError* error, std::span<const uint8_t> bytes) {
    if (setjmp(error->jump)) {
        return false;
    }
    jpeg_create_decompress(info);
    // The source manager keeps a pointer and copies nothing: the bytes must stay alive until the
    // last row has been read.
    jpeg_mem_src(info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    // Markers are kept only if asked for before the header is read. The limit of 0xFFFF is above
    // what one marker can hold, so none is cut.
    jpeg_save_markers(info, JPEG_APP0 + 1, 0xFFFF);  // EXIF, for the orientation
    jpeg_save_markers(info, JPEG_APP0 + 2, 0xFFFF);
    jpeg_read_header(info, TRUE);
    return true;
}

// False covers both a file without a profile and a broken one: the latter raises a warning, which
// OnMessage turns into a jump. The buffer handed back comes from malloc and belongs to the caller.
bool ReadProfile(j_decompress_ptr info, JpegError* error, JOCTET** profile, unsigned int* size) {
    if (setjmp(error->jump)) {
        return false;
    }
    return jpeg_read_icc_profile(info, profile, size) != 0;
}

// The orientation tag (274) of the first EXIF block's IFD0; 1 when there is
// none or it is damaged. Every read is bounded by the marker's bytes.
uint16_t ExifOrientation(const jpeg_decompress_struct& info) {
    for (jpeg_saved_marker_ptr marker = info.marker_list; marker != nullptr; marker = marker->next) {
        const uint8_t* data = marker->data;
        const size_t size = marker->data_length;
        // At least 14 bytes means the 6-byte signature plus the 8-byte TIFF header, so the byte
        // order and the u32 at offset 4 can be read without another check.
        if (marker->marker != JPEG_APP0 + 1 || size < 14 || std::memcmp(data, "Exif\0\0", 6) != 0) {
            continue;
        }
        // Offsets inside the block count from the TIFF header, not from the start of the marker.
        const uint8_t* tiff = data + 6;
        const size_t length = size - 6;
        const bool little = tiff[0] == 'I' && tiff[1] == 'I';
        if (!little && !(tiff[0] == 'M' && tiff[1] == 'M')) {
            return 1;
        }
        // The two readers check no bounds themselves; each use relies on a length test made before
        // it.
        const auto u16 = [&](size_t at) {
            return static_cast<uint32_t>(little ? tiff[at] | (tiff[at + 1] << 8)
                                                : (tiff[at] << 8) | tiff[at + 1]);
        };
        const auto u32 = [&](size_t at) {
            return little ? u16(at) | (u16(at + 2) << 16) : (u16(at) << 16) | u16(at + 2);
        };
        // Held in 64 bits so that a huge offset from the file cannot wrap round in the sums
        // compared with length.
        const uint64_t ifd = u32(4);
        if (ifd + 2 > length) {
            return 1;
        }
        const uint32_t count = u16(static_cast<size_t>(ifd));
        for (uint32_t i = 0; i < count; ++i) {
            // Entries are 12 bytes and follow the 2-byte count: with the directory at 8, entry 0
            // is at 10 and entry 1 at 22.
            const uint64_t entry = ifd + 2 + uint64_t{i} * 12;
            if (entry + 12 > length) {
                return 1;
            }
            const size_t at = static_cast<size_t>(entry);
            // Type 3 is a 16-bit value, and a single one sits in the first two bytes of the value
            // field in either byte order, hence the u16 at offset 8. An entry with another type or
            // count is passed over.
            if (u16(at) == 274 && u16(at + 2) == 3 && u32(at + 4) == 1) {
                const uint32_t value = u16(at + 8);
                return value >= 1 && value <= 8 ? static_cast<uint16_t>(value) : 1;
            }
        }
        return 1;
    }
    return 1;
}

struct CmykRows {
    bool active = false;
    bool inverted = false;  // Adobe files store inverted ink values
    uint8_t* rgb = nullptr;
};

// Turns both conventions into "light left" (255 is no ink), then multiplies each colour by black.
// Adding 127 rounds to nearest: inverted samples of 200 with k 128 give (25600 + 127) / 255 = 100.
void CmykToRgb(const uint8_t* cmyk, uint8_t* rgb, uint32_t width, bool inverted) {
    for (uint32_t x = 0; x < width; ++x, cmyk += 4, rgb += 3) {
        const uint32_t k = inverted ? cmyk[3] : 255u - cmyk[3];
        for (int i = 0; i < 3; ++i) {
            const uint32_t c = inverted ? cmyk[i] : 255u - cmyk[i];
            rgb[i] = static_cast<uint8_t>((c * k + 127) / 255);
        }
    }
}

bool ReadRows(j_decompress_ptr info, JpegError* error, OrientedRows* target, PixelRowConverter* converter,
              uint8_t* scratch, const CmykRows* cmyk) {
    if (setjmp(error->jump)) {
        return false;
    }
    jpeg_start_decompress(info);
    // libjpeg may write into the target row itself only if its output already has the target's
    // layout and no CMYK step is needed.
    const bool direct = converter->IsIdentity() && !cmyk->active;
    while (info->output_scanline < info->output_height) {
        // Taken before the read, because jpeg_read_scanlines advances output_scanline.
        const uint32_t y = info->output_scanline;
        JSAMPROW row = direct ? target->Row(y) : scratch;
        if (jpeg_read_scanlines(info, &row, 1) != 1) {
            return false;
        }
        if (!direct) {
            const uint8_t* source = scratch;
            if (cmyk->active) {
                CmykToRgb(scratch, cmyk->rgb, info->output_width, cmyk->inverted);
                source = cmyk->rgb;
            }
            converter->Convert(source, target->Row(y), info->output_width);
        }
        // Needed on the direct path too: mirrored and turned orientations are finished in Done.
        target->Done(y);
    }
    return true;
}

// Owns libjpeg's decompressor, so it goes even when the reader's constructor throws.
struct JpegDecompress {
    // Zeroed so that the destructor finds no memory manager and does nothing if creation never got
    // that far.
    jpeg_decompress_struct jpeg{};
    ~JpegDecompress() { jpeg_destroy_decompress(&jpeg); }
};

class JpegReader final : public FrameReader {
  public:
    JpegReader(std::span<const uint8_t> bytes, const ImageLimits& limits) {
        // Must precede ReadHeader, since even creating the decompressor reports through err.
        jpeg_.err = InstallErrors(error_);
        if (!ReadHeader(&jpeg_, &error_, bytes)) {
            Fail(ImagingErrorKind::Damaged, std::string("damaged JPEG: ") + error_.message);
        }
        info_.fileFormat = ImageFileFormat::Jpeg;
        info_.width = jpeg_.image_width;
        info_.height = jpeg_.image_height;
        info_.channelCount = static_cast<uint32_t>(jpeg_.num_components);
        info_.channelBits = 8;
        info_.bitsPerPixel = 8 * info_.channelCount;
        // Density unit 0 gives only an aspect ratio, so the default resolution stays. Unit 2 is
        // dots per centimetre: 118 becomes 118 x 2.54 = 299.72 dpi.
        if (jpeg_.saw_JFIF_marker && (jpeg_.density_unit == 1 || jpeg_.density_unit == 2) &&
            jpeg_.X_density > 0 && jpeg_.Y_density > 0) {
            const double scale = jpeg_.density_unit == 2 ? 2.54 : 1.0;
            info_.hasResolution = true;
            info_.dpiX = jpeg_.X_density * scale;
            info_.dpiY = jpeg_.Y_density * scale;
        }
        JOCTET* profile = nullptr;
        unsigned int profileSize = 0;
        if (ReadProfile(&jpeg_, &error_, &profile, &profileSize) && profile != nullptr) {
            info_.iccProfile.assign(profile, profile + profileSize);
        }
        // Runs whether or not the profile was read; free accepts the null left when there is none.
        std::free(profile);
        // Has to be set before ShowOriented, which uses it to decide whether the sides swap.
        info_.orientation = ExifOrientation(jpeg_);
        CheckImageLimits(info_.width, info_.height, limits);
        ShowOriented();
    }

    void ReadFrame(const PixelTarget& target) override {
        CmykRows cmyk;
        RowLayout layout{ChannelOrder::Rgb, SampleType::U8, AlphaConvention::Straight};
        // Tested before the target's format because libjpeg does not convert CMYK to RGB. It does
        // turn YCCK into CMYK, and CmykToRgb does the rest, so the layout stays Rgb.
        if (jpeg_.jpeg_color_space == JCS_CMYK || jpeg_.jpeg_color_space == JCS_YCCK) {
            jpeg_.out_color_space = JCS_CMYK;
            cmyk.active = true;
            cmyk.inverted = jpeg_.saw_Adobe_marker;
        } else if (target.format == ImagePixelFormat::Rgba8) {
            // libjpeg-turbo fills the fourth byte with 255, giving opaque alpha.
            jpeg_.out_color_space = JCS_EXT_RGBA;
            layout.order = ChannelOrder::Rgba;
        } else if (target.format == ImagePixelFormat::Bgra8) {
            jpeg_.out_color_space = JCS_EXT_BGRA;
            layout.order = ChannelOrder::Bgra;
        } else if (jpeg_.jpeg_color_space == JCS_GRAYSCALE) {
            jpeg_.out_color_space = JCS_GRAYSCALE;
            layout.order = ChannelOrder::Gray;
        } else {
            jpeg_.out_color_space = JCS_RGB;
        }
        PixelRowConverter converter(layout, target.format);
        // Four bytes a pixel is the widest output chosen above (CMYK, RGBA, BGRA); RGB and gray
        // rows use less of it.
        const size_t scratchBytes = size_t{storedWidth_} * 4;
        std::vector<uint8_t> scratch(scratchBytes);
        std::vector<uint8_t> rgb(cmyk.active ? size_t{storedWidth_} * 3 : 0);
        cmyk.rgb = rgb.data();
        OrientedRows rows(target, storedWidth_, storedHeight_, info_.orientation);
        if (!ReadRows(&jpeg_, &error_, &rows, &converter, scratch.data(), &cmyk)) {
            Fail(ImagingErrorKind::Damaged, std::string("damaged JPEG: ") + error_.message);
        }
    }

  private:
    // Declared before decompress_ so that it is destroyed after it: the decompressor's err points
    // in here.
    JpegError error_;
    JpegDecompress decompress_;
    jpeg_decompress_struct& jpeg_ = decompress_.jpeg;
};

// Keeps everything the encode allocates outside WriteJpeg, whose frame a jump may abandon.
struct JpegWriter {
    JpegError error;
    jpeg_compress_struct info{};
    // Null asks jpeg_mem_dest to allocate the output itself, with malloc, hence the free above.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    bool created = false;
    ~JpegWriter() {
        if (created) {
            jpeg_destroy_compress(&info);
        }
        std::free(buffer);
    }
};

bool WriteJpeg(JpegWriter* writer, ViewRows* rows, const ImageView* view, J_COLOR_SPACE space, int components,
               int quality) {
    if (setjmp(writer->error.jump)) {
        return false;
    }
    jpeg_create_compress(&writer->info);
    writer->created = true;
    jpeg_mem_dest(&writer->info, &writer->buffer, &writer->size);
    writer->info.image_width = view->width;
    writer->info.image_height = view->height;
    writer->info.input_components = components;
    writer->info.in_color_space = space;
    // Needs in_color_space already set, from which it derives the file's colour space, and resets
    // quality and density, so both are set after it.
    jpeg_set_defaults(&writer->info);
    jpeg_set_quality(&writer->info, quality, TRUE);
    const double dpiX = std::round(view->dpiX);
    const double dpiY = std::round(view->dpiY);
    // JFIF stores density in 16 bits. Either axis out of range drops both: 0.4 rounds to 0 and
    // leaves the unit at "none". NaN fails the comparisons too.
    if (dpiX >= 1.0 && dpiY >= 1.0 && dpiX <= 65535.0 && dpiY <= 65535.0) {
        writer->info.density_unit = 1;
        writer->info.X_density = static_cast<UINT16>(dpiX);
        writer->info.Y_density = static_cast<UINT16>(dpiY);
    }
    jpeg_start_compress(&writer->info, TRUE);
    while (writer->info.next_scanline < writer->info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(rows->Row(writer->info.next_scanline));
        jpeg_write_scanlines(&writer->info, &row, 1);
    }
    // Flushes the last bytes and stores the final buffer and size, which Encode then copies.
    jpeg_finish_compress(&writer->info);
    return true;
}

}  // namespace

std::unique_ptr<FrameReader> JpegCodec::OpenReader(std::span<const uint8_t> bytes,
                                                   const ImageLimits& limits) {
    return std::make_unique<JpegReader>(bytes, limits);
}

// Colour views go in as four bytes a pixel, and JPEG drops the alpha; the gray formats and Alpha8
// become one component. A premultiplied Bgra8 view takes the Rgba8 route, since only straight BGRA
// is asked for as it is.
std::vector<uint8_t> JpegCodec::Encode(const ImageView& view, const EncodeOptions& options) {
    if (view.width > JPEG_MAX_DIMENSION || view.height > JPEG_MAX_DIMENSION) {
        throw ImagingException(ImagingErrorKind::BadArgument, "too large for JPEG");
    }
    const bool gray = view.format == ImagePixelFormat::Gray8 || view.format == ImagePixelFormat::Gray16 ||
                      view.format == ImagePixelFormat::GrayHalf ||
                      view.format == ImagePixelFormat::GrayFloat || view.format == ImagePixelFormat::Alpha8;
    ImagePixelFormat wanted = ImagePixelFormat::Rgba8;
    J_COLOR_SPACE space = JCS_EXT_RGBA;
    int components = 4;
    if (gray) {
        wanted = ImagePixelFormat::Gray8;
        space = JCS_GRAYSCALE;
        components = 1;
    } else if (view.format == ImagePixelFormat::Bgra8 && view.alpha == AlphaConvention::Straight) {
        wanted = ImagePixelFormat::Bgra8;
        space = JCS_EXT_BGRA;
    }
    ViewRows rows(view, wanted);
    JpegWriter writer;
    writer.info.err = InstallErrors(writer.error);
    // Clamped rather than refused: 0 becomes 1 and 150 becomes 100.
    const int quality = options.jpegQuality < 1 ? 1 : (options.jpegQuality > 100 ? 100 : options.jpegQuality);
    if (!WriteJpeg(&writer, &rows, &view, space, components, quality)) {
        throw ImagingException(ImagingErrorKind::BadArgument,
                               std::string("JPEG encode failed: ") + writer.error.message);
    }
    return std::vector<uint8_t>(writer.buffer, writer.buffer + writer.size);
}

}  // namespace tamborelle::platform
