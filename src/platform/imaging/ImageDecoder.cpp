// Picks the reader by the file's leading bytes and guards sizes before any
// pixel memory is taken.
#include "platform/imaging/ImageDecoder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/imaging/BmpCodec.h"
#include "platform/imaging/FrameReader.h"
#include "platform/imaging/GifCodec.h"
#include "platform/imaging/JpegCodec.h"
#include "platform/imaging/JxrCodec.h"
#include "platform/imaging/PngCodec.h"
#include "platform/imaging/TiffCodec.h"

namespace tamborelle::platform {
namespace {

// Turns encoded bytes into a format-specific reader and runs that reader's single decode. OpenFile
// and OpenMemory both end in the private constructor, which sniffs the format, opens the matching
// codec's reader and checks the size it reports, so a finished open means an accepted header.
// Decode checks the byte limit, allocates the buffer and goes through DecodeInto, the one place
// that calls the reader for pixels. The reader gets a view of the encoded bytes, which the decoder
// owns for a file and the caller owns for memory.
bool StartsWith(std::span<const uint8_t> bytes, std::initializer_list<uint8_t> prefix) {
    return bytes.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), bytes.begin());
}

// Reads a regular file whole. A folder opens like a file on Linux and reports
// a nonsense size, so the kind of file is checked on the open descriptor; the
// open never waits (a FIFO would wait for a writer), and reads of a regular
// file never do.
std::vector<uint8_t> ReadWholeFile(const std::filesystem::path& path, uint64_t maxBytes) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        throw ImagingException(ImagingErrorKind::Unreadable,
                               "cannot open " + path.string() + ": " + std::strerror(errno));
    }
    // Closes the descriptor on each way out, including the throws below.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        throw ImagingException(ImagingErrorKind::Unreadable,
                               "cannot size " + path.string() + ": " + std::strerror(errno));
    }
    if (!S_ISREG(status.st_mode)) {
        throw ImagingException(ImagingErrorKind::Unreadable, "cannot read " + path.string() + ": not a file");
    }
    // Tested before the buffer is allocated, so an oversized file costs no memory.
    if (static_cast<uint64_t>(status.st_size) > maxBytes) {
        throw ImagingException(ImagingErrorKind::TooLarge,
                               path.string() + " is larger than " + std::to_string(maxBytes) + " bytes");
    }
    // The size is fixed here: bytes appended later are not read, and a file cut short meanwhile
    // fails in the loop. An empty file yields an empty vector, which Sniff then rejects as
    // Damaged.
    std::vector<uint8_t> bytes(static_cast<size_t>(status.st_size));
    size_t done = 0;
    // A read may return fewer bytes than asked for, so done adds up the pieces until the buffer is
    // full.
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // Zero means the end came before the expected size. errno is meaningful only for a
        // negative result, so only then does it go into the message.
        if (n <= 0) {
            throw ImagingException(
                ImagingErrorKind::Unreadable,
                "cannot read " + path.string() +
                    (n < 0 ? std::string(": ") + std::strerror(errno) : std::string(": file shrank")));
        }
        done += static_cast<size_t>(n);
    }
    return bytes;
}

}  // namespace

void CheckImageLimits(uint64_t width, uint64_t height, const ImageLimits& limits) {
    if (width == 0 || height == 0) {
        throw ImagingException(ImagingErrorKind::Damaged, "image has no pixels");
    }
    // The sides are tested first, so the product is formed only from sides within maxSide. An
    // image can pass both side tests and still fail on its total pixels.
    if (width > limits.maxSide || height > limits.maxSide || width * height > limits.maxPixels) {
        throw ImagingException(ImagingErrorKind::TooLarge, "image of " + std::to_string(width) + " x " +
                                                               std::to_string(height) +
                                                               " pixels is beyond the limit");
    }
}

// No signature here is the beginning of another, so the order of the tests does not affect the
// result. Input shorter than a signature just fails to match it, and empty input ends in the
// throw.
ImageFileFormat ImageDecoder::Sniff(std::span<const uint8_t> bytes) {
    if (StartsWith(bytes, {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A})) {
        return ImageFileFormat::Png;
    }
    if (StartsWith(bytes, {0xFF, 0xD8, 0xFF})) {
        return ImageFileFormat::Jpeg;
    }
    if (StartsWith(bytes, {'I', 'I', 0xBC})) {
        return ImageFileFormat::JpegXr;
    }
    // II marks little-endian and MM big-endian, so the 16-bit version number 42 is stored as 42, 0
    // or as 0, 42. Version 43 is BigTIFF.
    if (StartsWith(bytes, {'I', 'I', 42, 0}) || StartsWith(bytes, {'M', 'M', 0, 42}) ||
        StartsWith(bytes, {'I', 'I', 43, 0}) || StartsWith(bytes, {'M', 'M', 0, 43})) {
        return ImageFileFormat::Tiff;
    }
    if (StartsWith(bytes, {'G', 'I', 'F', '8'})) {
        return ImageFileFormat::Gif;
    }
    if (StartsWith(bytes, {'B', 'M'})) {
        return ImageFileFormat::Bmp;
    }
    throw ImagingException(ImagingErrorKind::Damaged, "not an image format we read");
}

ImageDecoder ImageDecoder::OpenFile(const std::filesystem::path& path, const ImageLimits& limits) {
    std::vector<uint8_t> bytes = ReadWholeFile(path, limits.maxFileBytes);
    // The view is taken before the vector is moved. Moving a vector hands over its buffer without
    // relocating the bytes, so the view still points at what ends up in owned_.
    const std::span<const uint8_t> view(bytes.data(), bytes.size());
    return ImageDecoder(std::move(bytes), view, limits);
}

ImageDecoder ImageDecoder::OpenMemory(std::span<const uint8_t> bytes, const ImageLimits& limits) {
    // Nothing is owned here; the view refers straight to the caller's bytes.
    return ImageDecoder({}, bytes, limits);
}

ImageDecoder::ImageDecoder(std::vector<uint8_t> owned, std::span<const uint8_t> bytes,
                           const ImageLimits& limits)
    : owned_(std::move(owned)), limits_(limits) {
    // Sniff returns one of these six formats or throws, so no default is needed. A new format
    // needs both a signature there and a case here.
    switch (Sniff(bytes)) {
        case ImageFileFormat::Png:
            reader_ = PngCodec::OpenReader(bytes, limits);
            break;
        case ImageFileFormat::Jpeg:
            reader_ = JpegCodec::OpenReader(bytes, limits);
            break;
        case ImageFileFormat::Tiff:
            reader_ = TiffCodec::OpenReader(bytes, limits);
            break;
        case ImageFileFormat::Gif:
            reader_ = GifCodec::OpenReader(bytes, limits);
            break;
        case ImageFileFormat::Bmp:
            reader_ = BmpCodec::OpenReader(bytes, limits);
            break;
        case ImageFileFormat::JpegXr:
            reader_ = JxrCodec::OpenReader(bytes, limits);
            break;
    }
    // Applies the limits to whichever reader was opened, even if its codec has already checked
    // them, as the GIF reader does.
    CheckImageLimits(reader_->Info().width, reader_->Info().height, limits);
}

// The moves and the destructor are defined here because the header only forward-declares
// FrameReader, and unique_ptr needs the complete type to delete it. A moved-from decoder has a
// null reader_, so it may only be destroyed or assigned to.
ImageDecoder::ImageDecoder(ImageDecoder&&) noexcept = default;
ImageDecoder& ImageDecoder::operator=(ImageDecoder&&) noexcept = default;
ImageDecoder::~ImageDecoder() = default;

const ImageSourceInfo& ImageDecoder::Source() const {
    return reader_->Info();
}

void ImageDecoder::DecodeInto(ImagePixelFormat format, uint8_t* pixels, size_t stride) {
    const ImageSourceInfo& info = reader_->Info();
    // Widened to 64 bits before multiplying, so a large width cannot wrap and pass the stride
    // test. An RGBA8 image 100 pixels wide needs a stride of at least 400.
    const uint64_t rowBytes = uint64_t{info.width} * BytesPerPixel(format);
    if (pixels == nullptr || stride < rowBytes) {
        throw ImagingException(ImagingErrorKind::BadArgument, "target rows are too small");
    }
    if (decoded_) {
        throw ImagingException(ImagingErrorKind::BadArgument, "frame already decoded");
    }
    // Set before the read, so a decode that fails partway cannot be tried again on a reader that
    // has already consumed input. A rejected target throws earlier and leaves the decoder usable.
    decoded_ = true;
    reader_->ReadPixels(PixelTarget{format, pixels, stride, info.width, info.height});
}

void ImageDecoder::CheckTargetFits(ImagePixelFormat format) const {
    const ImageSourceInfo& info = reader_->Info();
    // Counts tightly packed rows; a wider stride chosen by the caller is not included.
    if (uint64_t{info.width} * BytesPerPixel(format) * info.height > limits_.maxBytes) {
        throw ImagingException(ImagingErrorKind::TooLarge, "decoded image is beyond the byte limit");
    }
}

DecodedImage ImageDecoder::Decode(ImagePixelFormat format) {
    // Must come before the resize below, since DecodeInto does not check the byte limit itself.
    CheckTargetFits(format);
    const ImageSourceInfo& info = reader_->Info();
    const uint64_t stride = uint64_t{info.width} * BytesPerPixel(format);
    DecodedImage image;
    image.format = format;
    image.width = info.width;
    image.height = info.height;
    image.stride = static_cast<size_t>(stride);
    image.pixels.resize(image.stride * info.height);
    DecodeInto(format, image.pixels.data(), image.stride);
    image.source = info;
    return image;
}

}  // namespace tamborelle::platform
