// Metadata files of every version, put together byte by byte from the file
// layout (not by the program's writer), for the readers' tests.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace tamborelle::test {

class Bytes {
  public:
    Bytes& U8(std::uint8_t v) {
        data.push_back(v);
        return *this;
    }
    Bytes& U16(std::uint16_t v) { return Raw(&v, 2); }
    Bytes& U32(std::uint32_t v) { return Raw(&v, 4); }
    Bytes& U64(std::uint64_t v) { return Raw(&v, 8); }
    Bytes& F32(float v) { return Raw(&v, 4); }
    Bytes& Zeros(std::size_t n) {
        data.insert(data.end(), n, 0);
        return *this;
    }
    // The 4,100-byte text field: a count, the text, zeros to 4,096 bytes. In
    // the stored-string layout the count is in characters.
    Bytes& Text(const std::string& ascii, bool utf16, bool countInCharacters) {
        const std::size_t unit = utf16 ? 2 : 1;
        U32(static_cast<std::uint32_t>(countInCharacters ? ascii.size() : ascii.size() * unit));
        for (const char c : ascii) {
            U8(static_cast<std::uint8_t>(c));
            if (utf16) {
                U8(0);
            }
        }
        return Zeros(4096 - ascii.size() * unit);
    }
    std::vector<std::uint8_t> data;

  private:
    Bytes& Raw(const void* p, std::size_t n) {  // the test machines are little-endian
        const auto* b = static_cast<const std::uint8_t*>(p);
        data.insert(data.end(), b, b + n);
        return *this;
    }
};

inline std::uint32_t HeaderBytesOfVersion(std::uint32_t version) {
    return version == 0 ? 4204 : version <= 2 ? 1234 : version <= 5 ? 4208 : version == 6 ? 4224 : 4236;
}

struct MetaDataSpec {
    std::uint32_t version = 10;
    std::uint32_t width = 1024;
    std::uint32_t height = 700;
    std::uint32_t dpi = 150;
    std::uint32_t pageCount = 1;
    std::uint32_t pageIdCounter = 1;
    std::uint32_t coverIndex = 5;
    std::string name = "Sketches";
};

// An archive's header holds its name in the UTF-16 layout whatever its version.
inline void AppendHeader(Bytes& b, const MetaDataSpec& s, bool archive = false) {
    b.U32(0xABBAABBA).U32(s.version).U32(HeaderBytesOfVersion(s.version));
    b.Text(s.name, archive || s.version >= 3, !archive && s.version < 6);
    b.U32(s.width).U32(s.height);
    if (s.version >= 1) {
        b.U32(s.dpi);
    }
    b.U32(8).U32(s.pageCount).U32(s.pageIdCounter).U32(1);
    b.U64(1'600'000'000).U64(1'600'000'100);
    b.U32(s.coverIndex).U32(355).U32(400);
    b.Zeros(s.version >= 6 ? 60 : 32);  // default paper, layout 3 or layouts 1 and 2
    b.U32(4).U32(0);
}

struct RecordSpec {
    std::uint32_t pageId = 1;
    std::string title = "Cover study";
    std::uint64_t layerIds[2] = {3, 4};
    std::uint32_t layerCount = 2;
    // Overrides of the declared size and of the stored width (0: as the version has them).
    std::uint32_t declaredBytes = 0;
    std::uint32_t storedWidth = 0;
    // The stored pixel format codes of the layers and of the mask.
    std::uint32_t storedFormat = 2;
    std::uint32_t storedMaskFormat = 10;
};

inline std::uint16_t PageVersionOfFile(std::uint32_t v) {
    return v <= 1 ? 0 : v <= 3 ? 1 : v == 4 ? 2 : v == 5 ? 3 : static_cast<std::uint16_t>(v - 2);
}

inline std::uint32_t RecordBytesOfFile(std::uint32_t v) {
    // A version past the newest (a file from a later program) lays its records out as the newest does.
    static const std::uint32_t sizes[] = {60, 60, 4288, 4288, 4472, 4472, 5020, 5044, 5120, 5140, 5288};
    return sizes[std::min<std::size_t>(v, std::size(sizes) - 1)];
}

// One record of a file of version v with its layer entries, as that version
// has it. In an archive the page version alone sets the layouts: the title in
// the UTF-16 layout, the statistics, the palette and the layer entries.
inline void AppendRecord(Bytes& b, std::uint32_t v, const RecordSpec& r, std::uint32_t width = 1024,
                         std::uint32_t height = 700, bool archive = false) {
    const std::uint16_t pv = PageVersionOfFile(v);
    const std::size_t start = b.data.size();
    b.U16(static_cast<std::uint16_t>(r.declaredBytes ? r.declaredBytes : RecordBytesOfFile(v))).U16(pv);
    b.U32(r.pageId).U8(0).U8(0).U8(0).U8(0);
    if (pv <= 1) {
        b.Zeros(32).U64(1'600'000'000).U64(1'600'000'050);
        if (pv == 1) {
            b.Text(r.title, v == 3, true);
            b.Zeros(16 * 8);
        }
        return;
    }
    b.Zeros(pv < 4 ? 32 : 240);
    b.U8(10).U8(20).U8(30).U8(255);
    b.U64(1'600'000'000).U64(1'600'000'050);
    b.Text(r.title, archive || v >= 3, !archive && v < 6);
    const std::size_t statistics = archive ? (pv < 4 ? 34 : pv < 8 ? 56 : 59) : v < 6 ? 34 : v < 10 ? 56 : 59;
    const bool laterLayouts = archive ? pv >= 4 : v >= 6;
    b.Zeros(statistics * 8);
    b.U32(0).U32(0).U32(r.layerCount).U64(9);
    if (laterLayouts) {
        for (int i = 0; i < 15; ++i) {
            b.F32(0.25f).F32(0.5f).F32(0.75f);
        }
    }
    if (pv >= 5) {
        b.F32(2.0f).F32(90.0f).F32(10.0f).F32(20.0f).F32(800.0f).F32(600.0f);
    }
    if (pv >= 6) {
        b.F32(40.0f).F32(40.0f).F32(0.8f).F32(0.0f).F32(0.0f).F32(1.0f).F32(1.0f).F32(2.0f).F32(2.0f);
        b.F32(0.0f).F32(0.0f).F32(0.4f).F32(0.8f).F32(0.7f).U32(2).U32(1).U32(1).U32(1).U32(0);
    }
    const std::uint32_t w = r.storedWidth ? r.storedWidth : width;
    const std::uint32_t stride = ((w * 32 + 63) >> 3) & ~7u;
    if (pv >= 7) {
        b.U32(r.storedFormat).U32(w).U32(height).U32(stride).U32(stride * height);
    }
    if (pv >= 8) {
        const std::uint32_t maskStride = ((w * 8 + 63) >> 3) & ~7u;
        b.U64(0);
        for (int i = 0; i < 2; ++i) {  // two empty mask records
            b.U64(~0ull).Zeros(16 + 16 + 4).U8(1).Zeros(3 + 4);
        }
        b.U32(r.storedMaskFormat).U32(maskStride).U32(maskStride * height);
    }
    // Versions 4 and 5 declare 16 bytes more than their fields take.
    while (b.data.size() - start < RecordBytesOfFile(v)) {
        b.U8(0);
    }
    for (std::uint32_t i = 0; i < r.layerCount; ++i) {
        b.U64(r.layerIds[i % 2]).U64(1'600'000'000).U64(1'600'000'000).U32(0);
        b.F32(1.0f).F32(0.0f).F32(0.0f).F32(0.0f).F32(0.0f).Zeros(16);
        b.U8(1).U8(0).U8(1).U8(0);
        if (laterLayouts) {
            b.F32(1.0f).F32(1.0f).F32(1.0f).Text("Ink", true, false);
        }
        b.Zeros(statistics * 8);
    }
}

}  // namespace tamborelle::test
