// The X screen read in this process and written as a PNG with libpng. Xlib is
// kept to this file and XCloseRequest.cpp: its macros (None, Status, Bool...)
// collide with ordinary names.
//
// Reading the root window here, instead of through ImageMagick (import, then
// identify and convert to read the PNG back), saves three process starts and
// two PNG decodes per screenshot; the end-to-end cases take hundreds.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <png.h>

#include <cstdio>
#include <memory>

#include "support/x/ProgramUnderX.h"

namespace tamborelle::test {

namespace {

// The shift that brings a channel's mask down to its lowest bit, and the
// channel's largest value there.
struct Channel {
    int shift = 0;
    unsigned long max = 0;
};

Channel ChannelOf(unsigned long mask) {
    Channel c;
    if (mask == 0) {
        return c;
    }
    while ((mask & 1UL) == 0) {
        mask >>= 1U;
        ++c.shift;
    }
    c.max = mask;
    return c;
}

int Scaled(unsigned long pixel, const Channel& c) {
    if (c.max == 0) {
        return 0;
    }
    const unsigned long value = (pixel >> static_cast<unsigned>(c.shift)) & c.max;
    return static_cast<int>((value * 255UL + c.max / 2) / c.max);
}

// The pixels as an 8-bit RGB PNG, compressed quickly (the file is for people
// to look at when a check fails, and most are removed unread).
bool WritePng(const std::filesystem::path& path, const Screen& screen) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!file) {
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr) {
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr || setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
        return false;
    }
    png_init_io(png, file.get());
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_set_IHDR(png, info, static_cast<png_uint_32>(screen.width), static_cast<png_uint_32>(screen.height),
                 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    for (int y = 0; y < screen.height; ++y) {
        png_write_row(png, &screen.rgb[static_cast<std::size_t>(y) * screen.width * 3]);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

Screen CaptureScreen() {
    Screen screen;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return screen;
    }
    const Window root = DefaultRootWindow(display);
    XWindowAttributes attributes{};
    XImage* image = nullptr;
    if (XGetWindowAttributes(display, root, &attributes) != 0) {
        image = XGetImage(display, root, 0, 0, static_cast<unsigned>(attributes.width),
                          static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    }
    if (image != nullptr) {
        const Channel red = ChannelOf(image->red_mask);
        const Channel green = ChannelOf(image->green_mask);
        const Channel blue = ChannelOf(image->blue_mask);
        screen.width = image->width;
        screen.height = image->height;
        screen.rgb.resize(static_cast<std::size_t>(screen.width) * screen.height * 3);
        std::size_t i = 0;
        // The usual 32-bit little-endian pixels with 8-bit channels are read
        // straight from the image's rows; any other layout pixel by pixel.
        const bool direct = image->bits_per_pixel == 32 && image->byte_order == LSBFirst && red.max == 255 &&
                            green.max == 255 && blue.max == 255 && red.shift % 8 == 0 &&
                            green.shift % 8 == 0 && blue.shift % 8 == 0;
        for (int y = 0; y < screen.height; ++y) {
            const auto* row = reinterpret_cast<const unsigned char*>(image->data) +
                              static_cast<std::size_t>(y) * static_cast<std::size_t>(image->bytes_per_line);
            for (int x = 0; x < screen.width; ++x) {
                if (direct) {
                    const unsigned char* pixel = row + static_cast<std::size_t>(x) * 4;
                    screen.rgb[i++] = pixel[red.shift / 8];
                    screen.rgb[i++] = pixel[green.shift / 8];
                    screen.rgb[i++] = pixel[blue.shift / 8];
                    continue;
                }
                const unsigned long pixel = XGetPixel(image, x, y);
                screen.rgb[i++] = static_cast<unsigned char>(Scaled(pixel, red));
                screen.rgb[i++] = static_cast<unsigned char>(Scaled(pixel, green));
                screen.rgb[i++] = static_cast<unsigned char>(Scaled(pixel, blue));
            }
        }
        XDestroyImage(image);
    }
    XCloseDisplay(display);
    return screen;
}

void KeepScreenshot(const std::filesystem::path& png, const Screen& screen) {
    if (screen.width > 0 && !WritePng(png, screen)) {
        std::fprintf(stderr, "could not write the screenshot %s\n", png.c_str());
    }
}

Screen Screenshot(const std::filesystem::path& png) {
    Screen screen = CaptureScreen();
    KeepScreenshot(png, screen);
    return screen;
}

}  // namespace tamborelle::test
