// GIF through giflib: the records up to the first image descriptor are read
// with the header, and only frame 0's raster is decoded, placed on the logical
// screen with everything it does not cover transparent.
#include "platform/imaging/GifCodec.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/imaging/PixelRowConverter.h"

namespace tamborelle::platform {
namespace {

// Feeds giflib from bytes in memory and turns a GIF's first image into rows of the target format.
// Constructing the reader walks the records up to that image and settles transparency, size and
// limits, which leaves giflib standing at the start of the raster. ReadFrame pulls its lines from
// the same handle, so it depends on that position and can run only once. The encoded bytes are
// borrowed, not copied, and must stay alive until the pixels are read. giflib failures surface as
// Damaged with giflib's text.
struct GifMemory {
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t position = 0;
};

// giflib's input callback. It copies at most what is left, so a truncated file appears to giflib
// as a short read: with 10 bytes left and 16 asked for, it returns 10, then 0. position never
// passes size, which keeps the subtraction from wrapping.
int ReadFromMemory(GifFileType* gif, GifByteType* out, int count) {
    auto* memory = static_cast<GifMemory*>(gif->UserData);
    if (count <= 0) {
        return 0;
    }
    const size_t n = std::min(static_cast<size_t>(count), memory->size - memory->position);
    std::memcpy(out, memory->data + memory->position, n);
    memory->position += n;
    return static_cast<int>(n);
}

// GifErrorString returns null for a code it does not know; the number stands in then, since a
// std::string must not be built from null.
std::string ErrorText(int code) {
    const char* text = GifErrorString(code);
    return text != nullptr ? text : "error " + std::to_string(code);
}

struct GifCloser {
    void operator()(GifFileType* gif) const {
        // A deleter has nobody to report to, so the close error is dropped.
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};

class GifReader final : public FrameReader {
  public:
    GifReader(std::span<const uint8_t> bytes, const ImageLimits& limits) {
        memory_.data = bytes.data();
        memory_.size = bytes.size();
        int error = 0;
        // giflib keeps the address of memory_, so this object must not move; the base class's
        // deleted copying ensures that. A failed open leaves no handle, hence the local error code
        // instead of FailGif, which reads gif_.
        gif_.reset(DGifOpen(&memory_, ReadFromMemory, &error));
        if (!gif_) {
            Fail(ImagingErrorKind::Damaged, std::string("damaged GIF: ") + ErrorText(error));
        }
        GifFileType* gif = gif_.get();
        for (;;) {
            GifRecordType type = UNDEFINED_RECORD_TYPE;
            if (DGifGetRecordType(gif, &type) == GIF_ERROR) {
                FailGif();
            }
            if (type == IMAGE_DESC_RECORD_TYPE) {
                if (DGifGetImageDesc(gif) == GIF_ERROR) {
                    FailGif();
                }
                break;
            }
            if (type == EXTENSION_RECORD_TYPE) {
                int code = 0;
                GifByteType* extension = nullptr;
                if (DGifGetExtension(gif, &code, &extension) == GIF_ERROR) {
                    FailGif();
                }
                // extension[0] is the length of the sub-block and its data start one byte later.
                // If several control blocks precede the image, the last one that parses decides
                // the transparent index.
                if (code == GRAPHICS_EXT_FUNC_CODE && extension != nullptr && extension[0] >= 4) {
                    GraphicsControlBlock block{};
                    if (DGifExtensionToGCB(extension[0], extension + 1, &block) == GIF_OK) {
                        transparent_ = block.TransparentColor;
                    }
                }
                // The sub-blocks must be read up to the terminator, where giflib sets the pointer
                // to null; otherwise the next record type would be taken from the middle of this
                // extension.
                while (extension != nullptr) {
                    if (DGifGetExtensionNext(gif, &extension) == GIF_ERROR) {
                        FailGif();
                    }
                }
            } else if (type == TERMINATE_RECORD_TYPE) {
                Fail(ImagingErrorKind::Damaged, "damaged GIF: no image");
            }
        }
        const GifImageDesc& frame = gif->Image;
        // A frame's own colour table wins over the screen's; a file may carry neither.
        const ColorMapObject* map = frame.ColorMap != nullptr ? frame.ColorMap : gif->SColorMap;
        if (map == nullptr || map->Colors == nullptr || frame.Width <= 0 || frame.Height <= 0) {
            Fail(ImagingErrorKind::Damaged, "damaged GIF: frame without colours or size");
        }
        info_.fileFormat = ImageFileFormat::Gif;
        // The image has the size of the logical screen, not the frame. A zero side falls back to
        // the frame's, each on its own: screen 0 x 50 with frame 20 x 30 gives 20 x 50.
        info_.width =
            gif->SWidth > 0 ? static_cast<uint32_t>(gif->SWidth) : static_cast<uint32_t>(frame.Width);
        info_.height =
            gif->SHeight > 0 ? static_cast<uint32_t>(gif->SHeight) : static_cast<uint32_t>(frame.Height);
        info_.bitsPerPixel = 8;
        info_.channelBits = 8;
        info_.hasAlpha = transparent_ >= 0;
        info_.channelCount = info_.hasAlpha ? 4 : 3;
        CheckImageLimits(info_.width, info_.height, limits);
    }

    // Each screen row is written once: rows the frame does not cover as
    // transparent, the others as they come out of giflib (interlaced frames in
    // pass order). RGBA8 targets get the colours directly; other formats go
    // through one converted row, so no canvas beside the target is kept.
    void ReadFrame(const PixelTarget& target) override {
        GifFileType* gif = gif_.get();
        const GifImageDesc& frame = gif->Image;
        const ColorMapObject* map = frame.ColorMap != nullptr ? frame.ColorMap : gif->SColorMap;
        const uint32_t width = info_.width;
        const bool direct = target.format == ImagePixelFormat::Rgba8;
        PixelRowConverter converter({ChannelOrder::Rgba, SampleType::U8, AlphaConvention::Straight},
                                    target.format);
        // Holds one RGBA row, or nothing when the target takes RGBA8 itself. Since rows share it,
        // finish must run for a row before rowOf is used for the next.
        std::vector<uint8_t> scratch(direct ? 0 : size_t{width} * 4);
        const auto rowOf = [&](uint32_t y) { return direct ? target.Row(y) : scratch.data(); };
        const auto finish = [&](uint32_t y) {
            if (!direct) {
                converter.Convert(scratch.data(), target.Row(y), width);
            }
        };
        // Top 2 and height 5 on a screen 6 rows high give rows 2 to 5: rows 0 and 1 are cleared
        // here, and the frame's last line is dropped further down.
        const int64_t top = std::max<int64_t>(frame.Top, 0);
        const int64_t bottom = std::min<int64_t>(int64_t{frame.Top} + frame.Height, info_.height);
        for (uint32_t y = 0; y < info_.height; ++y) {
            if (y < top || y >= bottom) {
                std::memset(rowOf(y), 0, size_t{width} * 4);
                finish(y);
            }
        }
        // The frame's part of the screen row, and the clear margins either side.
        const int64_t left = std::clamp<int64_t>(frame.Left, 0, width);
        const int64_t right = std::clamp<int64_t>(int64_t{frame.Left} + frame.Width, left, width);
        // The table has an entry for each value a byte can take, so the pixel loop needs no range
        // check.
        uint8_t colours[256][4] = {};
        for (int i = 0; i < map->ColorCount && i < 256; ++i) {
            colours[i][0] = map->Colors[i].Red;
            colours[i][1] = map->Colors[i].Green;
            colours[i][2] = map->Colors[i].Blue;
            colours[i][3] = 255;
        }
        for (int i = map->ColorCount; i < 256; ++i) {
            colours[i][3] = 255;  // an index past the map is opaque black
        }
        // This must follow both fills, which set alpha to 255. The colour is zeroed along with the
        // alpha.
        if (transparent_ >= 0 && transparent_ < 256) {
            std::memset(colours[transparent_], 0, 4);
        }
        std::vector<GifPixelType> line(static_cast<size_t>(frame.Width));
        // A frame 10 rows high arrives as rows 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9.
        const int passStart[4] = {0, 4, 2, 1};
        const int passStep[4] = {8, 8, 4, 2};
        const int passes = frame.Interlace ? 4 : 1;
        for (int pass = 0; pass < passes; ++pass) {
            const int start = frame.Interlace ? passStart[pass] : 0;
            const int step = frame.Interlace ? passStep[pass] : 1;
            for (int row = start; row < frame.Height; row += step) {
                // Lines that fall off the screen are decoded too, because the raster is one
                // compressed stream and later lines cannot be reached without the earlier ones.
                if (DGifGetLine(gif, line.data(), frame.Width) == GIF_ERROR) {
                    FailGif();
                }
                const int64_t y = int64_t{frame.Top} + row;
                if (y < 0 || y >= info_.height) {
                    continue;
                }
                uint8_t* out = rowOf(static_cast<uint32_t>(y));
                std::memset(out, 0, static_cast<size_t>(left) * 4);
                std::memset(out + right * 4, 0, static_cast<size_t>(width - right) * 4);
                const GifPixelType* source = line.data() + (left - frame.Left);
                for (int64_t x = left; x < right; ++x) {
                    std::memcpy(out + x * 4, colours[*source++], 4);
                }
                finish(static_cast<uint32_t>(y));
            }
        }
    }

  private:
    // Valid only once gif_ is set.
    [[noreturn]] void FailGif() {
        Fail(ImagingErrorKind::Damaged, std::string("damaged GIF: ") + ErrorText(gif_->Error));
    }

    // Declared before gif_, so it outlives the handle that points to it.
    GifMemory memory_;
    std::unique_ptr<GifFileType, GifCloser> gif_;
    int transparent_ = NO_TRANSPARENT_COLOR;
};

}  // namespace

std::unique_ptr<FrameReader> GifCodec::OpenReader(std::span<const uint8_t> bytes, const ImageLimits& limits) {
    return std::make_unique<GifReader>(bytes, limits);
}

}  // namespace tamborelle::platform
