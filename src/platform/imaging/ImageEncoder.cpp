// Dispatches an encode to the format's writer after checking the view.
#include "platform/imaging/ImageEncoder.h"

#include "platform/imaging/BmpCodec.h"
#include "platform/imaging/JpegCodec.h"
#include "platform/imaging/PngCodec.h"
#include "platform/imaging/TiffCodec.h"

namespace tamborelle::platform {

// Checks that the view describes at least one pixel and rows long enough for its width, then
// passes it with the options to the codec for the requested format and returns that codec's bytes.
std::vector<uint8_t> ImageEncoder::Encode(ImageFileFormat format, const ImageView& view,
                                          const EncodeOptions& options) {
    if (view.pixels == nullptr || view.width == 0 || view.height == 0 ||
        view.stride < uint64_t{view.width} * BytesPerPixel(view.format)) {
        throw ImagingException(ImagingErrorKind::BadArgument, "nothing to encode");
    }
    switch (format) {
        case ImageFileFormat::Png:
            return PngCodec::Encode(view, options);
        case ImageFileFormat::Jpeg:
            return JpegCodec::Encode(view, options);
        case ImageFileFormat::Tiff:
            return TiffCodec::Encode(view, options);
        case ImageFileFormat::Bmp:
            return BmpCodec::Encode(view, options);
        // Named explicitly rather than left to a default; both fall through to the throw after the
        // switch.
        case ImageFileFormat::Gif:
        case ImageFileFormat::JpegXr:
            break;
    }
    throw ImagingException(ImagingErrorKind::BadArgument, "no encoder for this format");
}

}  // namespace tamborelle::platform
