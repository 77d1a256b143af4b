// TIFF through libtiff over memory. Frame 0 is the first directory. Strips and
// tiles, contiguous and planar, of 1- to 16-bit integers and 16/32/64-bit floats
// are read band by band and converted row by row; other photometric kinds go
// through libtiff's RGBA reader.
#include "platform/imaging/TiffCodec.h"

#include <tiffio.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/imaging/PixelRowConverter.h"
#include "platform/imaging/ViewRows.h"

namespace tamborelle::platform {
namespace {

// One object serves both directions. data and size describe the input; output is set only for
// writing, and that is how the callbacks tell the modes apart. libtiff holds its address, so it
// must not move and must outlive the handle.
struct TiffMemory {
    const uint8_t* data = nullptr;
    uint64_t size = 0;
    uint64_t position = 0;
    std::vector<uint8_t>* output = nullptr;  // when writing
    char message[200] = {};
    bool failed = false;
    bool decoding = false;  // pixel data is being decoded: a warning then means damage
};

__attribute__((format(printf, 4, 0))) int OnError(TIFF*, void* user, const char* module, const char* format,
                                                  va_list args) {
    auto* memory = static_cast<TiffMemory*>(user);
    if (!memory->failed) {
        char text[160];
        std::vsnprintf(text, sizeof text, format, args);
        std::snprintf(memory->message, sizeof memory->message, "%s: %s", module ? module : "tiff", text);
    }
    memory->failed = true;
    // A nonzero return tells libtiff the message was handled, so its default handler prints
    // nothing.
    return 1;
}

// While pixels are decoded, libtiff only warns when compressed data end early
// or break (JPEG's "premature end", the fax decoders' "Premature EOF" and bad
// line lengths) and fills the rest, so any warning then fails the decode. Stray
// bytes between JPEG markers are common in good files and are let through.
__attribute__((format(printf, 4, 0))) int OnWarning(TIFF*, void* user, const char* module, const char* format,
                                                    va_list args) {
    auto* memory = static_cast<TiffMemory*>(user);
    if (!memory->decoding || memory->failed) {
        return 1;
    }
    char text[160];
    std::vsnprintf(text, sizeof text, format, args);
    if (std::strstr(text, "extraneous bytes") != nullptr) {
        return 1;
    }
    std::snprintf(memory->message, sizeof memory->message, "%s: %s", module ? module : "tiff", text);
    memory->failed = true;
    return 1;
}

tmsize_t ReadProc(thandle_t handle, void* buffer, tmsize_t count) {
    auto* memory = static_cast<TiffMemory*>(handle);
    // A seek may leave position past the end, and that case reads nothing. Otherwise the count is
    // cut to what is left, and the short count tells libtiff the data ended: 10 asked with 4 left
    // copies 4.
    if (count <= 0 || memory->position >= memory->size) {
        return 0;
    }
    const uint64_t n = std::min<uint64_t>(static_cast<uint64_t>(count), memory->size - memory->position);
    std::memcpy(buffer, memory->data + memory->position, n);
    memory->position += n;
    return static_cast<tmsize_t>(n);
}

tmsize_t WriteProc(thandle_t handle, void* buffer, tmsize_t count) {
    auto* memory = static_cast<TiffMemory*>(handle);
    if (memory->output == nullptr || count < 0) {
        return 0;
    }
    std::vector<uint8_t>& out = *memory->output;
    const uint64_t end = memory->position + static_cast<uint64_t>(count);
    // libtiff may go back to fill in offsets or seek past the end. Writing inside the buffer
    // overwrites; writing past it grows the buffer, with any gap filled with zeros.
    if (end > out.size()) {
        out.resize(end);
    }
    std::memcpy(out.data() + memory->position, buffer, static_cast<size_t>(count));
    memory->position = end;
    return count;
}

uint64_t CurrentSize(const TiffMemory* memory) {
    return memory->output != nullptr ? memory->output->size() : memory->size;
}

// Does not limit the result to the buffer, since a writer may move past the end. offset is
// unsigned, so a backward step relies on wraparound: position 100 with -4 converted to unsigned
// gives 96.
toff_t SeekProc(thandle_t handle, toff_t offset, int whence) {
    auto* memory = static_cast<TiffMemory*>(handle);
    uint64_t base = 0;
    if (whence == SEEK_CUR) {
        base = memory->position;
    } else if (whence == SEEK_END) {
        base = CurrentSize(memory);
    }
    memory->position = base + offset;
    return memory->position;
}

int CloseProc(thandle_t) {
    return 0;
}
toff_t SizeProc(thandle_t handle) {
    return CurrentSize(static_cast<TiffMemory*>(handle));
}

int MapProc(thandle_t handle, void** base, toff_t* size) {
    auto* memory = static_cast<TiffMemory*>(handle);
    // Only input is mapped. Returning 0 for output makes libtiff use the read and write callbacks,
    // as the vector's storage moves when it grows.
    if (memory->output != nullptr) {
        return 0;
    }
    *base = const_cast<uint8_t*>(memory->data);  // read-only use: libtiff never writes a read mapping
    *size = memory->size;
    return 1;
}

void UnmapProc(thandle_t, void*, toff_t) {}

struct TiffCloser {
    void operator()(TIFF* tif) const { TIFFClose(tif); }
};
using TiffHandle = std::unique_ptr<TIFF, TiffCloser>;

struct OptionsFree {
    void operator()(TIFFOpenOptions* options) const { TIFFOpenOptionsFree(options); }
};

// Installs the handlers for this one handle, so messages reach its own TiffMemory and not a global
// handler. The options can be freed on return, since libtiff takes what it needs while opening.
// maxAlloc bounds a single allocation by libtiff, and 0 means no limit. A failed open gives a null
// handle.
TiffHandle OpenTiff(TiffMemory& memory, const char* mode, tmsize_t maxAlloc) {
    std::unique_ptr<TIFFOpenOptions, OptionsFree> options(TIFFOpenOptionsAlloc());
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), OnError, &memory);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), OnWarning, &memory);
    TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), maxAlloc);
    return TiffHandle(TIFFClientOpenExt("memory", mode, &memory, ReadProc, WriteProc, SeekProc, CloseProc,
                                        SizeProc, MapProc, UnmapProc, options.get()));
}

// T must be exactly the type libtiff stores for the tag: the call is variadic, so the compiler
// cannot check it, and a wrong width would write past value or leave part of it unset. An absent
// tag gives the fallback.
template <typename T>
T Field(TIFF* tif, ttag_t tag, T fallback) {
    T value{};
    return TIFFGetField(tif, tag, &value) ? value : fallback;
}

uint64_t Ceil8(uint64_t bits) {
    return (bits + 7) / 8;
}

class TiffReader final : public FrameReader {
  public:
    // Collects the tags that decide how pixels are read: limits first, then sample shape, then
    // alpha, and native_ after them, because NativeLayoutSupported reads the fields set before it.
    // It keeps a pointer into bytes, so that buffer must outlive the reader.
    TiffReader(std::span<const uint8_t> bytes, const ImageLimits& limits) {
        memory_.data = bytes.data();
        memory_.size = bytes.size();
        tif_ = OpenTiff(memory_, "r", static_cast<tmsize_t>(std::min<uint64_t>(limits.maxBytes, 1ull << 30)));
        if (!tif_) {
            Fail(ImagingErrorKind::Damaged, std::string("damaged TIFF: ") + memory_.message);
        }
        TIFF* tif = tif_.get();
        info_.fileFormat = ImageFileFormat::Tiff;
        if (!TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &info_.width) ||
            !TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &info_.height)) {
            Fail(ImagingErrorKind::Damaged, "damaged TIFF: no image size");
        }
        CheckImageLimits(info_.width, info_.height, limits);
        bits_ = Field<uint16_t>(tif, TIFFTAG_BITSPERSAMPLE, 1);
        samples_ = Field<uint16_t>(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
        sampleFormat_ = Field<uint16_t>(tif, TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_UINT);
        photometric_ = Field<uint16_t>(tif, TIFFTAG_PHOTOMETRIC,
                                       samples_ >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK);
        planar_ = Field<uint16_t>(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        const uint16_t compression = Field<uint16_t>(tif, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
        // In this mode libtiff's JPEG codec does the YCbCr conversion and the upsampling itself,
        // so from here on the pixels are plain RGB and the native path can take them.
        if (photometric_ == PHOTOMETRIC_YCBCR && compression == COMPRESSION_JPEG) {
            TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
            photometric_ = PHOTOMETRIC_RGB;
        }
        if (samples_ == 0 || bits_ == 0) {
            Fail(ImagingErrorKind::Damaged, "damaged TIFF: bad sample layout");
        }
        if (bits_ > 32 && !(bits_ == 64 && sampleFormat_ == SAMPLEFORMAT_IEEEFP)) {
            Fail(ImagingErrorKind::Unsupported,
                 "unsupported TIFF: " + std::to_string(bits_) + "-bit samples");
        }
        // Eight 64-bit samples come to 512 and pass; nine come to 576 and are refused.
        if (uint32_t{samples_} * bits_ > 512) {  // keeps band buffers within 64 bytes a pixel
            Fail(ImagingErrorKind::Unsupported, "TIFF with too many samples a pixel");
        }
        // CMYK counts four colour samples in the file, although three come out; gray and palette
        // have one.
        colourSamples_ = photometric_ == PHOTOMETRIC_RGB ? 3 : photometric_ == PHOTOMETRIC_SEPARATED ? 4 : 1;
        uint16_t extraCount = 0;
        uint16_t* extraTypes = nullptr;
        // Only the first extra sample is looked at, because alpha is taken from the sample right
        // after the colour. A type other than associated alpha is treated as straight.
        if (TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &extraCount, &extraTypes) && extraCount > 0 &&
            extraTypes != nullptr && samples_ > colourSamples_) {
            hasAlpha_ = true;
            premultiplied_ = extraTypes[0] == EXTRASAMPLE_ASSOCALPHA;
        } else if (samples_ == colourSamples_ + 1 && photometric_ != PHOTOMETRIC_PALETTE) {
            hasAlpha_ = true;  // an undeclared extra sample after the colour is alpha
        }
        native_ = NativeLayoutSupported();
        // The RGBA reader is the fallback, and asking it now makes an unsupported file fail at
        // opening, not while pixels are read.
        if (!native_) {
            char message[1024] = {};
            if (!TIFFRGBAImageOK(tif, message)) {
                Fail(ImagingErrorKind::Unsupported, std::string("unsupported TIFF: ") + message);
            }
        }
        info_.isFloat = sampleFormat_ == SAMPLEFORMAT_IEEEFP;
        info_.hasAlpha = hasAlpha_;
        if (photometric_ == PHOTOMETRIC_PALETTE) {
            info_.channelCount = 3;
            info_.channelBits = 8;
        } else {
            // CMYK is reported as the RGB it turns into, plus alpha if present. Files on the RGBA
            // path report 8 bits a channel, which is all that reader delivers.
            info_.channelCount =
                photometric_ == PHOTOMETRIC_SEPARATED ? 3u + (hasAlpha_ ? 1u : 0u) : samples_;
            info_.channelBits = native_ ? bits_ : 8;
        }
        info_.bitsPerPixel = uint32_t{bits_} * samples_;
        float resX = 0.0f;
        float resY = 0.0f;
        const uint16_t unit = Field<uint16_t>(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
        if (unit != RESUNIT_NONE && TIFFGetField(tif, TIFFTAG_XRESOLUTION, &resX) &&
            TIFFGetField(tif, TIFFTAG_YRESOLUTION, &resY) && resX > 0.0f && resY > 0.0f &&
            std::isfinite(resX) && std::isfinite(resY)) {
            const double scale = unit == RESUNIT_CENTIMETER ? 2.54 : 1.0;
            info_.hasResolution = true;
            info_.dpiX = static_cast<double>(resX) * scale;
            info_.dpiY = static_cast<double>(resY) * scale;
        }
        uint32_t profileSize = 0;
        void* profile = nullptr;
        if (TIFFGetField(tif, TIFFTAG_ICCPROFILE, &profileSize, &profile) && profile != nullptr) {
            const auto* p = static_cast<const uint8_t*>(profile);
            info_.iccProfile.assign(p, p + profileSize);
        }
        const uint16_t orientation = Field<uint16_t>(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
        // Tag values outside 1 to 8 have no meaning and fall back to 1, the top-left orientation.
        info_.orientation = orientation >= 1 && orientation <= 8 ? orientation : 1;
        info_.frameCount = std::max<uint32_t>(1, TIFFNumberOfDirectories(tif));
        ShowOriented();
        // The pixel readers test this flag after each band or tile, so left set it would make
        // frame 0 fail too.
        memory_.failed = false;  // a broken later page does not spoil frame 0
    }

    void ReadFrame(const PixelTarget& target) override {
        // From here on OnWarning turns warnings into failures, which would be too strict for the
        // tag reading in the constructor. The flag is not cleared again.
        memory_.decoding = true;
        if (native_) {
            ReadNative(target);
        } else {
            ReadThroughRgba(target);
        }
    }

  private:
    // Says whether ReadNative can take the file. It needs colourSamples_ and the adjusted
    // photometric_, so the constructor calls it after both are final.
    bool NativeLayoutSupported() const {
        const bool integer = sampleFormat_ == SAMPLEFORMAT_UINT;
        const bool floating =
            sampleFormat_ == SAMPLEFORMAT_IEEEFP && (bits_ == 16 || bits_ == 32 || bits_ == 64);
        if (!integer && !floating) {
            return false;
        }
        if (integer && bits_ != 1 && bits_ != 2 && bits_ != 4 && bits_ != 8 && bits_ != 16) {
            return false;
        }
        // With fewer samples than the colour model needs, ToCanonical would read past each pixel.
        if (samples_ < colourSamples_) {
            return false;
        }
        // ToCanonical unpacks sub-byte pixels for a single sample only, and ReadBand places tiles
        // by whole bytes: a 4-bit pixel would count as 4 / 8 = 0 bytes.
        if (bits_ < 8 && (samples_ != 1 || TIFFIsTiled(tif_.get()))) {
            return false;
        }
        switch (photometric_) {
            case PHOTOMETRIC_MINISBLACK:
            case PHOTOMETRIC_MINISWHITE:
                return true;
            case PHOTOMETRIC_RGB:
                return true;
            case PHOTOMETRIC_PALETTE:
                return integer && bits_ <= 8 && samples_ == 1;
            case PHOTOMETRIC_SEPARATED:
                // The ink arithmetic in ToCanonical assumes cyan, magenta, yellow and black in
                // that order, so another ink set goes to the RGBA reader.
                return integer && bits_ >= 8 &&
                       Field<uint16_t>(tif_.get(), TIFFTAG_INKSET, INKSET_CMYK) == INKSET_CMYK;
            default:
                return false;
        }
    }

    [[noreturn]] void FailRead() {
        Fail(ImagingErrorKind::Damaged, std::string("damaged TIFF: ") + memory_.message);
    }

    // Reads one band of rows (a strip or a row of tiles) of one plane into band.
    void ReadBand(uint32_t y0, uint32_t rows, uint16_t plane, uint8_t* band, uint64_t planeRowBytes,
                  std::vector<uint8_t>& tile) {
        TIFF* tif = tif_.get();
        if (!TIFFIsTiled(tif)) {
            const tmsize_t want = static_cast<tmsize_t>(planeRowBytes * rows);
            // A strip can return bytes and still be damaged: OnWarning then sets failed, so both
            // results are checked.
            if (TIFFReadEncodedStrip(tif, TIFFComputeStrip(tif, y0, plane), band, want) < 0 ||
                memory_.failed) {
                FailRead();
            }
            return;
        }
        const uint32_t tileWidth = Field<uint32_t>(tif, TIFFTAG_TILEWIDTH, 0);
        const uint32_t tileLength = Field<uint32_t>(tif, TIFFTAG_TILELENGTH, 0);
        // Exact, because tiled files with less than 8 bits a sample never reach this path. Planar
        // tiles hold one sample a pixel, contiguous ones all of them.
        const uint64_t pixelBytes = (planar_ == PLANARCONFIG_SEPARATE ? 1u : samples_) * uint64_t{bits_} / 8;
        const uint64_t tileRowBytes = pixelBytes * tileWidth;
        for (uint32_t x0 = 0; x0 < storedWidth_; x0 += tileWidth) {
            if (TIFFReadEncodedTile(tif, TIFFComputeTile(tif, x0, y0, 0, plane), tile.data(),
                                    static_cast<tmsize_t>(tile.size())) < 0 ||
                memory_.failed) {
                FailRead();
            }
            // Tiles are stored at full size even at the right edge, so only the columns inside the
            // image are copied: width 100 with 64-wide tiles takes 64 and then 36.
            const uint64_t columns = std::min<uint64_t>(tileWidth, storedWidth_ - x0);
            for (uint32_t r = 0; r < rows && r < tileLength; ++r) {
                std::memcpy(band + planeRowBytes * r + pixelBytes * x0, tile.data() + tileRowBytes * r,
                            pixelBytes * columns);
            }
        }
    }

    // Each band goes through the same steps: read the planes, interleave them, narrow doubles,
    // bring the row to the canonical layout, convert it and hand it to the oriented output.
    // Interleaving and narrowing are skipped where the layout does not need them, and row then
    // still points at the earlier buffer.
    void ReadNative(const PixelTarget& target) {
        TIFF* tif = tif_.get();
        const bool separate = planar_ == PLANARCONFIG_SEPARATE && samples_ > 1;
        const uint16_t planes = separate ? samples_ : 1;
        const uint64_t planeRowBytes = Ceil8(uint64_t{storedWidth_} * (separate ? 1u : samples_) * bits_);
        uint32_t bandRows;
        std::vector<uint8_t> tile;
        if (TIFFIsTiled(tif)) {
            const uint32_t tileWidth = Field<uint32_t>(tif, TIFFTAG_TILEWIDTH, 0);
            const uint32_t tileLength = Field<uint32_t>(tif, TIFFTAG_TILELENGTH, 0);
            const uint64_t tileArea = uint64_t{tileWidth} * tileLength;
            // Allows a tile much larger than a small image but not one out of proportion. For a 10
            // x 10 image the limit is 400 + 1048576 pixels, so a 1024 x 1024 tile passes and a
            // 2048 x 2048 one fails.
            if (tileWidth == 0 || tileLength == 0 ||
                tileArea > 4 * uint64_t{storedWidth_} * storedHeight_ + (uint64_t{1} << 20)) {
                Fail(ImagingErrorKind::Damaged, "damaged TIFF: bad tile size");
            }
            tile.resize(static_cast<size_t>(TIFFTileSize64(tif)));
            bandRows = std::min(tileLength, storedHeight_);
            // ReadBand copies by the tile dimensions, so the buffer libtiff fills must be at least
            // that large.
            if (tile.size() < tileArea * (separate ? 1u : samples_) * bits_ / 8) {
                Fail(ImagingErrorKind::Damaged, "damaged TIFF: bad tile size");
            }
        } else {
            // A missing tag means one strip for the whole image, and the tag may hold a value far
            // above the height; this line covers both.
            bandRows = std::min(Field<uint32_t>(tif, TIFFTAG_ROWSPERSTRIP, storedHeight_), storedHeight_);
            if (bandRows == 0) {
                bandRows = storedHeight_;
            }
        }
        // Planes lie one after another, each with room for bandRows rows even when the last band
        // is shorter, so a plane starts at planeRowBytes * bandRows * plane.
        std::vector<uint8_t> band(static_cast<size_t>(planeRowBytes * bandRows * planes));
        const uint32_t bytesPerSample = bits_ >= 8 ? bits_ / 8u : 1u;
        const uint32_t keep =
            (photometric_ == PHOTOMETRIC_SEPARATED ? 3u : colourSamples_) + (hasAlpha_ ? 1u : 0u);
        std::vector<uint8_t> contig(separate ? size_t{storedWidth_} * samples_ * bytesPerSample : 0);
        std::vector<uint8_t> narrowed(bits_ == 64 ? size_t{storedWidth_} * samples_ * 4 : 0);
        // Room for four channels of at least two bytes, which covers each layout that
        // CanonicalLayout can name.
        std::vector<uint8_t> canonical(size_t{storedWidth_} * 4 * std::max<uint32_t>(bytesPerSample, 2));
        RowLayout layout = CanonicalLayout();
        PixelRowConverter converter(layout, target.format);
        OrientedRows out(target, storedWidth_, storedHeight_, info_.orientation);
        std::vector<uint16_t> map[3];
        if (photometric_ == PHOTOMETRIC_PALETTE) {
            LoadPalette(map);
        }
        for (uint32_t y0 = 0; y0 < storedHeight_; y0 += bandRows) {
            const uint32_t rows = std::min(bandRows, storedHeight_ - y0);
            // Without this a strip that decodes short would leave rows of the previous band in the
            // output.
            std::fill(band.begin(), band.end(), 0);
            for (uint16_t plane = 0; plane < planes; ++plane) {
                ReadBand(y0, rows, plane, band.data() + planeRowBytes * bandRows * plane, planeRowBytes,
                         tile);
            }
            for (uint32_t r = 0; r < rows; ++r) {
                const uint8_t* row = band.data() + planeRowBytes * r;
                if (separate) {
                    for (uint32_t x = 0; x < storedWidth_; ++x) {
                        // Sample s of pixel x comes from plane s and lands next to its neighbours:
                        // with three 8-bit samples, green of pixel 2 goes to contig[7].
                        for (uint32_t s = 0; s < samples_; ++s) {
                            std::memcpy(
                                &contig[(size_t{x} * samples_ + s) * bytesPerSample],
                                band.data() + planeRowBytes * (bandRows * s + r) + size_t{x} * bytesPerSample,
                                bytesPerSample);
                        }
                    }
                    row = contig.data();
                }
                if (bits_ == 64) {  // doubles are narrowed to floats, which every float target holds
                    for (size_t i = 0; i < size_t{storedWidth_} * samples_; ++i) {
                        double wide;
                        std::memcpy(&wide, row + i * 8, 8);
                        const float narrow = static_cast<float>(wide);
                        std::memcpy(&narrowed[i * 4], &narrow, 4);
                    }
                    row = narrowed.data();
                }
                ToCanonical(row, canonical.data(), keep, bits_ == 64 ? 4u : bytesPerSample, map);
                converter.Convert(canonical.data(), out.Row(y0 + r), storedWidth_);
                out.Done(y0 + r);
            }
        }
    }

    // Must describe exactly the bytes that ToCanonical writes, since the converter reads them by
    // it; change the two together.
    RowLayout CanonicalLayout() const {
        RowLayout layout;
        layout.alpha = premultiplied_ ? AlphaConvention::Premultiplied : AlphaConvention::Straight;
        const bool colour = photometric_ == PHOTOMETRIC_RGB || photometric_ == PHOTOMETRIC_SEPARATED ||
                            photometric_ == PHOTOMETRIC_PALETTE;
        layout.order = colour ? (hasAlpha_ ? ChannelOrder::Rgba : ChannelOrder::Rgb)
                              : (hasAlpha_ ? ChannelOrder::GrayAlpha : ChannelOrder::Gray);
        if (photometric_ == PHOTOMETRIC_PALETTE || bits_ < 8 || bits_ == 8) {
            layout.sample = SampleType::U8;
        } else if (sampleFormat_ == SAMPLEFORMAT_IEEEFP) {
            layout.sample = bits_ == 16 ? SampleType::F16 : SampleType::F32;
        } else {
            layout.sample = SampleType::U16;
        }
        return layout;
    }

    void LoadPalette(std::vector<uint16_t> (&map)[3]) {
        uint16_t* red = nullptr;
        uint16_t* green = nullptr;
        uint16_t* blue = nullptr;
        if (!TIFFGetField(tif_.get(), TIFFTAG_COLORMAP, &red, &green, &blue) || !red || !green || !blue) {
            Fail(ImagingErrorKind::Damaged, "damaged TIFF: palette missing");
        }
        // The table has one entry for each possible index, so a lookup in ToCanonical cannot run
        // past it.
        const size_t entries = size_t{1} << bits_;
        bool eightBit = true;  // some writers store 8-bit values in the 16-bit map
        for (size_t i = 0; i < entries; ++i) {
            // The values count as 8-bit only if the whole map is below 256; a single larger entry
            // makes it 16-bit.
            eightBit = eightBit && red[i] < 256 && green[i] < 256 && blue[i] < 256;
        }
        const uint16_t* source[3] = {red, green, blue};
        for (int c = 0; c < 3; ++c) {
            map[c].resize(entries);
            for (size_t i = 0; i < entries; ++i) {
                // Dividing by 257 maps the 16-bit range onto 8 bits with rounding: 65535 gives
                // 65663 / 257 = 255, and 32896 gives 128.
                map[c][i] = eightBit ? source[c][i] : static_cast<uint16_t>((source[c][i] + 128u) / 257u);
            }
        }
    }

    // One file row (contiguous samples) into the canonical layout: colour first,
    // alpha next, other extra samples dropped; CMYK, min-is-white, palettes and
    // sub-byte gray resolved.
    void ToCanonical(const uint8_t* row, uint8_t* out, uint32_t keep, uint32_t bytesPerSample,
                     const std::vector<uint16_t> (&map)[3]) const {
        const uint32_t width = storedWidth_;
        if (bits_ < 8) {
            const uint32_t maxValue = (1u << bits_) - 1u;
            for (uint32_t x = 0; x < width; ++x) {
                const uint64_t bit = uint64_t{x} * bits_;
                // Pixels are packed from the high bit down. At 4 bits, pixel 0 shifts by 4 and
                // takes the high half of the byte, and pixel 1 shifts by 0 and takes the low half.
                const uint32_t v = (row[bit / 8] >> (8 - bits_ - bit % 8)) & maxValue;
                if (photometric_ == PHOTOMETRIC_PALETTE) {
                    for (int c = 0; c < 3; ++c) {
                        out[x * 3 + c] = static_cast<uint8_t>(map[c][v]);
                    }
                } else {
                    // Stretches to the full 8-bit range: the 2-bit value 2 gives 2 * 255 / 3 =
                    // 170, or 85 when white is the minimum.
                    const uint32_t level = v * 255u / maxValue;
                    out[x] =
                        static_cast<uint8_t>(photometric_ == PHOTOMETRIC_MINISWHITE ? 255u - level : level);
                }
            }
            return;
        }
        if (photometric_ == PHOTOMETRIC_PALETTE) {
            for (uint32_t x = 0; x < width; ++x) {
                for (int c = 0; c < 3; ++c) {
                    out[x * 3 + c] = static_cast<uint8_t>(map[c][row[size_t{x} * samples_]]);
                }
            }
            return;
        }
        const bool isFloat = sampleFormat_ == SAMPLEFORMAT_IEEEFP;
        if (photometric_ == PHOTOMETRIC_SEPARATED) {
            const uint32_t maxValue = bits_ == 8 ? 255u : 65535u;
            for (uint32_t x = 0; x < width; ++x) {
                uint32_t ink[5] = {};
                for (uint32_t s = 0; s < 4 + (hasAlpha_ ? 1u : 0u); ++s) {
                    const uint8_t* p = row + (size_t{x} * samples_ + s) * bytesPerSample;
                    ink[s] = bits_ == 8 ? *p : static_cast<uint32_t>(p[0] | (p[1] << 8));
                }
                for (uint32_t c = 0; c < keep; ++c) {
                    // Each colour is what its ink leaves, scaled by what black leaves, and
                    // rounded. With ink 55 and black 105 of 255 that is (200 * 150 + 127) / 255 =
                    // 118. In 16 bits the largest sum, 65535 * 65535 + 32767, still fits 32
                    // unsigned bits.
                    const uint32_t v =
                        c < 3 ? ((maxValue - ink[c]) * (maxValue - ink[3]) + maxValue / 2) / maxValue
                              : ink[4];
                    if (bits_ == 8) {
                        out[size_t{x} * keep + c] = static_cast<uint8_t>(v);
                    } else {
                        out[(size_t{x} * keep + c) * 2] = static_cast<uint8_t>(v);
                        out[(size_t{x} * keep + c) * 2 + 1] = static_cast<uint8_t>(v >> 8);
                    }
                }
            }
            return;
        }
        const size_t sampleStride = size_t{samples_} * bytesPerSample;
        const size_t keepBytes = size_t{keep} * bytesPerSample;
        // When nothing is dropped the row is copied whole; otherwise each pixel keeps its first
        // samples, so RGB with alpha and one more 8-bit sample copies 4 bytes out of 5.
        if (sampleStride == keepBytes) {
            std::memcpy(out, row, keepBytes * width);
        } else {
            for (uint32_t x = 0; x < width; ++x) {
                std::memcpy(out + keepBytes * x, row + sampleStride * x, keepBytes);
            }
        }
        if (photometric_ == PHOTOMETRIC_MINISWHITE) {
            for (uint32_t x = 0; x < width; ++x) {
                uint8_t* p = out + keepBytes * x;  // the gray sample only
                if (isFloat && bits_ >= 32) {
                    float v;
                    std::memcpy(&v, p, 4);
                    v = 1.0f - v;
                    std::memcpy(p, &v, 4);
                } else if (isFloat) {
                    const uint16_t h = static_cast<uint16_t>(p[0] | (p[1] << 8));
                    const uint16_t inverted = FloatToHalfBits(1.0f - HalfBitsToFloat(h));
                    p[0] = static_cast<uint8_t>(inverted);
                    p[1] = static_cast<uint8_t>(inverted >> 8);
                } else {
                    // Flipping the bits equals subtracting from the maximum, in either byte order:
                    // 0x1234 becomes 0xEDCB, which is 65535 - 4660.
                    for (uint32_t b = 0; b < bytesPerSample; ++b) {
                        p[b] = static_cast<uint8_t>(~p[b]);
                    }
                }
            }
        }
    }

    // Band by band (a strip or a row of tiles at a time), in stored order: the
    // orientation is applied on the way out, as for the native layouts.
    void ReadThroughRgba(const PixelTarget& target) {
        TIFF* tif = tif_.get();
        TIFFRGBAImage image{};
        char message[1024] = {};
        if (!TIFFRGBAImageBegin(&image, tif, 1, message)) {
            Fail(ImagingErrorKind::Damaged, std::string("damaged TIFF: ") + message);
        }
        // Asking for the orientation the file already has keeps libtiff from flipping rows;
        // OrientedRows then applies it once.
        image.req_orientation = image.orientation;
        const bool alpha = image.alpha != 0;
        uint32_t bandRows = TIFFIsTiled(tif) ? Field<uint32_t>(tif, TIFFTAG_TILELENGTH, 0)
                                             : Field<uint32_t>(tif, TIFFTAG_ROWSPERSTRIP, storedHeight_);
        bandRows = std::clamp<uint32_t>(bandRows, 1, storedHeight_);
        std::vector<uint32_t> raster(size_t{storedWidth_} * bandRows);
        // Packed ABGR words are R, G, B, A bytes in little-endian memory; alpha comes premultiplied.
        PixelRowConverter converter({ChannelOrder::Rgba, SampleType::U8,
                                     alpha ? AlphaConvention::Premultiplied : AlphaConvention::Straight},
                                    target.format);
        OrientedRows out(target, storedWidth_, storedHeight_, info_.orientation);
        bool ok = true;
        for (uint32_t y0 = 0; ok && y0 < storedHeight_; y0 += bandRows) {
            const uint32_t rows = std::min(bandRows, storedHeight_ - y0);
            // The offset steps by whole strips or rows of tiles, so libtiff starts each band at a
            // boundary and need not decode a strip twice.
            image.row_offset = static_cast<int>(y0);
            image.col_offset = 0;
            ok = TIFFRGBAImageGet(&image, raster.data(), storedWidth_, rows) != 0 && !memory_.failed;
            for (uint32_t r = 0; ok && r < rows; ++r) {
                converter.Convert(reinterpret_cast<const uint8_t*>(raster.data() + size_t{storedWidth_} * r),
                                  out.Row(y0 + r), storedWidth_);
                out.Done(y0 + r);
            }
        }
        // Runs on success and on failure alike, and before FailRead, which does not come back.
        TIFFRGBAImageEnd(&image);
        if (!ok) {
            FailRead();
        }
    }

    // Declared before tif_ so that it is destroyed later, while TIFFClose may still call back into
    // it.
    TiffMemory memory_;
    TiffHandle tif_;
    uint16_t bits_ = 1;
    uint16_t samples_ = 1;
    uint16_t sampleFormat_ = SAMPLEFORMAT_UINT;
    uint16_t photometric_ = PHOTOMETRIC_MINISBLACK;
    uint16_t planar_ = PLANARCONFIG_CONTIG;
    uint32_t colourSamples_ = 1;
    bool hasAlpha_ = false;
    bool premultiplied_ = false;
    bool native_ = true;
};

}  // namespace

std::unique_ptr<FrameReader> TiffCodec::OpenReader(std::span<const uint8_t> bytes,
                                                   const ImageLimits& limits) {
    return std::make_unique<TiffReader>(bytes, limits);
}

std::vector<uint8_t> TiffCodec::Encode(const ImageView& view, const EncodeOptions&) {
    const LosslessLayout layout = LosslessLayoutOf(view.format);
    const ImagePixelFormat wanted = layout.format;
    const uint16_t samples = layout.gray ? 1 : 4;
    const uint16_t bits = static_cast<uint16_t>(layout.bits);
    ViewRows rows(view, wanted);
    std::vector<uint8_t> output;
    TiffMemory memory;
    memory.output = &output;
    {
        // The handle lives in this inner block, so TIFFClose has finished with output before it is
        // returned. The l in the mode asks for a little-endian file, and 0 lifts the allocation
        // cap.
        TiffHandle tif = OpenTiff(memory, "wl", 0);
        if (!tif) {
            throw ImagingException(ImagingErrorKind::BadArgument,
                                   std::string("TIFF encode failed: ") + memory.message);
        }
        TIFF* t = tif.get();
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, view.width);
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, view.height);
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, samples);
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, bits);
        TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, samples == 1 ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB);
        if (samples == 4) {
            // Declares the alpha as straight, so TiffReader reads it back without dividing the
            // colour by it.
            const uint16_t extra = EXTRASAMPLE_UNASSALPHA;
            TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, &extra);
        }
        TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
        // The predictor tag belongs to the compression codec and is known only once the
        // compression is set.
        TIFFSetField(t, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
        // The default strip size is worked out from the size of a row, so the width, samples and
        // bits tags must be set before this.
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(t, 0));
        if (view.dpiX > 0.0 && view.dpiY > 0.0) {
            TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
            TIFFSetField(t, TIFFTAG_XRESOLUTION, view.dpiX);
            TIFFSetField(t, TIFFTAG_YRESOLUTION, view.dpiY);
        }
        // The predictor rewrites the row it is given, so it gets a copy.
        std::vector<uint8_t> scratch(size_t{view.width} * BytesPerPixel(wanted));
        for (uint32_t y = 0; y < view.height; ++y) {
            std::memcpy(scratch.data(), rows.Row(y), scratch.size());
            if (TIFFWriteScanline(t, scratch.data(), y, 0) < 0) {
                throw ImagingException(ImagingErrorKind::BadArgument,
                                       std::string("TIFF encode failed: ") + memory.message);
            }
        }
        // Flushes the last strip and writes the directory while a failure can still be reported,
        // as TIFFClose returns nothing. memory.failed also catches errors that a call did not
        // signal.
        if (!TIFFWriteDirectory(t) || memory.failed) {
            throw ImagingException(ImagingErrorKind::BadArgument,
                                   std::string("TIFF encode failed: ") + memory.message);
        }
    }
    return output;
}

}  // namespace tamborelle::platform
