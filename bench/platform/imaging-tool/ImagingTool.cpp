// A whole-process decoder and encoder for timing against other command-line
// image programs, and for reading a decode's peak memory from the outside:
//   imaging_tool decode FILE                        raw RGBA8 of frame 0 to stdout
//   imaging_tool encode png|jpeg|tiff|bmp W H RAW OUT [QUALITY [premultiplied]]
//                                                   raw RGBA8 in, a file out; the
//                                                   JPEG quality (default 92), and
//                                                   premultiplied pixels as the page
//                                                   export hands the encoder
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/imaging/ImageDecoder.h"
#include "platform/imaging/ImageEncoder.h"

namespace {

using namespace tamborelle::platform;

int Decode(const char* path) {
    ImageDecoder decoder = ImageDecoder::OpenFile(path);
    const DecodedImage image = decoder.Decode(ImagePixelFormat::Rgba8);
    if (std::fwrite(image.pixels.data(), 1, image.pixels.size(), stdout) != image.pixels.size()) {
        std::fprintf(stderr, "cannot write the pixels\n");
        return 1;
    }
    return 0;
}

int Encode(const std::string& kind, uint32_t width, uint32_t height, const char* raw, const char* out,
           int quality, bool premultiplied) {
    std::ifstream in(raw, std::ios::binary);
    const std::vector<uint8_t> pixels(std::istreambuf_iterator<char>(in), {});
    if (pixels.size() != size_t{width} * height * 4) {
        std::fprintf(stderr, "%s does not hold %u x %u RGBA8 pixels\n", raw, width, height);
        return 1;
    }
    const ImageFileFormat format = kind == "png"    ? ImageFileFormat::Png
                                   : kind == "jpeg" ? ImageFileFormat::Jpeg
                                   : kind == "tiff" ? ImageFileFormat::Tiff
                                                    : ImageFileFormat::Bmp;
    ImageView view{ImagePixelFormat::Rgba8, width, height, size_t{width} * 4, pixels.data()};
    view.alpha = premultiplied ? AlphaConvention::Premultiplied : AlphaConvention::Straight;
    EncodeOptions options;
    options.jpegQuality = quality;
    const std::vector<uint8_t> bytes = ImageEncoder::Encode(format, view, options);
    std::ofstream file(out, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return file ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        if (argc == 3 && std::strcmp(argv[1], "decode") == 0) {
            return Decode(argv[2]);
        }
        if (argc >= 7 && argc <= 9 && std::strcmp(argv[1], "encode") == 0) {
            return Encode(argv[2], static_cast<uint32_t>(std::stoul(argv[3])),
                          static_cast<uint32_t>(std::stoul(argv[4])), argv[5], argv[6],
                          argc >= 8 ? std::stoi(argv[7]) : EncodeOptions{}.jpegQuality,
                          argc == 9 && std::strcmp(argv[8], "premultiplied") == 0);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    std::fprintf(stderr,
                 "usage: %s decode FILE | encode png|jpeg|tiff|bmp W H RAW OUT [QUALITY [premultiplied]]\n",
                 argv[0]);
    return 2;
}
