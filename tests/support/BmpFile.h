// Writes an uncompressed 24-bit BMP of a picture the test describes pixel by
// pixel: pictures whose every pixel a test can predict.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

namespace tamborelle::test {

// rgb(x, y) gives the pixel at column x, row y (row 0 at the top).
inline void WriteBmp24(const std::filesystem::path& path, int width, int height,
                       const std::function<std::array<std::uint8_t, 3>(int x, int y)>& rgb) {
    const std::uint32_t rowBytes = (static_cast<std::uint32_t>(width) * 3 + 3) & ~3u;
    const std::uint32_t size = 54 + rowBytes * static_cast<std::uint32_t>(height);
    std::vector<std::uint8_t> b(size, 0);
    const auto put32 = [&b](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
        }
    };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, size);
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<std::uint32_t>(width));
    put32(22, static_cast<std::uint32_t>(height));
    b[26] = 1;
    b[28] = 24;
    put32(34, rowBytes * static_cast<std::uint32_t>(height));
    for (int y = 0; y < height; ++y) {
        // Bottom row first, blue, green, red.
        std::uint8_t* row = b.data() + 54 + static_cast<std::size_t>(height - 1 - y) * rowBytes;
        for (int x = 0; x < width; ++x) {
            const std::array<std::uint8_t, 3> c = rgb(x, y);
            row[x * 3 + 0] = c[2];
            row[x * 3 + 1] = c[1];
            row[x * 3 + 2] = c[0];
        }
    }
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), size);
}

// An uncompressed 24-bit BMP of one colour.
inline void WriteSolidBmp(const std::filesystem::path& path, int width, int height, std::array<int, 3> rgb) {
    const std::array<std::uint8_t, 3> c = {static_cast<std::uint8_t>(rgb[0]),
                                           static_cast<std::uint8_t>(rgb[1]),
                                           static_cast<std::uint8_t>(rgb[2])};
    WriteBmp24(path, width, height, [c](int, int) { return c; });
}

}  // namespace tamborelle::test
