// Writing operations of contiguous images: rectangle copies, exchanges, turned copies and fills.
#include "core/image/TContiguousWriteableImage.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "core/files/DataReader.h"
#include "core/files/FileReader.h"
#include "core/image/BlitPlan.h"
#include "core/image/ImageRect.h"

namespace tamborelle {

// Moves blocks of pixels into a contiguous buffer by address, stride and byte count, without
// looking at colours. The copies, swaps, turns and sample runs check their blocks before the first
// write and return silently when a check fails, so a refused call leaves the target as it was;
// FillRectWithPixel clips its rectangle instead. Straight copies go through a BlitPlan unless
// whole buffers match in layout, while turned copies move one pixel at a time. ReadFrom and
// ReadFromStream fill whole rows and report a refusal as false.
void TContiguousWriteableImage::WriteRect(const uint8_t* source, int32_t sourceRowBytes,
                                          const LongRect& rect) {
    if (source == nullptr || buffer_.Data() == nullptr ||
        !BlockInside(bounds_, rect.left, rect.top, rect.Width(), rect.Height())) {
        return;
    }
    // When the rect is the whole image and the strides agree, one copy moves all rows. It takes
    // the row padding along, so source must hold the full stride of each row, the last one
    // included: 10 rows of stride 104 read 1040 bytes.
    if (bounds_.left == 0 && bounds_.top == 0 && rect == bounds_ &&
        static_cast<uint32_t>(sourceRowBytes) == buffer_.RowBytes()) {
        std::memcpy(buffer_.Data(), source,
                    uint64_t{buffer_.RowBytes()} * static_cast<uint64_t>(rect.bottom));
        return;
    }
    BlitPlan plan;
    if (BlitPlan::Make(plan, MutablePixelAddress(rect.left, rect.top), buffer_.RowBytes(), source,
                       sourceRowBytes, bitsPerPixel_, rect.Width(), static_cast<int32_t>(rect.Height()))) {
        plan.Execute();
    }
}

void TContiguousWriteableImage::CopyRectFrom(const TContiguousImage& source, LongPoint sourceOrigin,
                                             const LongRect& rect, BlitStores stores) {
    if (source.BitsPerPixel() != bitsPerPixel_ || source.Buffer().Data() == nullptr ||
        buffer_.Data() == nullptr ||
        !BlockInside(bounds_, rect.left, rect.top, rect.Width(), rect.Height()) ||
        !BlockInside(source.Bounds(), sourceOrigin.x, sourceOrigin.y, rect.Width(), rect.Height())) {
        return;
    }
    const LongRect& sourceBounds = source.Bounds();
    // The single copy needs two different images, because memcpy must not be given overlapping
    // memory; a copy within one image takes the plan below. The stores argument has no effect on
    // this path.
    if (&source != this && bounds_.left == 0 && bounds_.top == 0 && rect == bounds_ &&
        sourceBounds == bounds_ && sourceOrigin == LongPoint{0, 0} &&
        source.RowBytes() == buffer_.RowBytes()) {
        std::memcpy(buffer_.Data(), source.Buffer().Data(),
                    uint64_t{buffer_.RowBytes()} * static_cast<uint64_t>(rect.bottom));
        return;
    }
    BlitPlan plan;
    if (BlitPlan::Make(plan, MutablePixelAddress(rect.left, rect.top), buffer_.RowBytes(),
                       source.PixelAddress(sourceOrigin.x, sourceOrigin.y), source.RowBytes(), bitsPerPixel_,
                       rect.Width(), static_cast<int32_t>(rect.Height()))) {
        plan.Execute(stores);
    }
}

namespace {

// Swaps in register-sized blocks: fixed-size copies compile to plain vector loads
// and stores, where a bounce buffer costs three library copies per block.
void SwapBytes(uint8_t* a, uint8_t* b, size_t count) {
    constexpr size_t kBlock = 64;
    // Both blocks are loaded before either is stored, so no byte is lost. A count of 150 takes two
    // rounds of 64 and leaves 22 bytes for the loop below.
    while (count >= kBlock) {
        uint8_t x[kBlock];
        uint8_t y[kBlock];
        std::memcpy(x, a, kBlock);
        std::memcpy(y, b, kBlock);
        std::memcpy(a, y, kBlock);
        std::memcpy(b, x, kBlock);
        a += kBlock;
        b += kBlock;
        count -= kBlock;
    }
    for (size_t i = 0; i < count; ++i) {
        std::swap(a[i], b[i]);
    }
}

}  // namespace

void TContiguousWriteableImage::SwapRectWith(TContiguousWriteableImage& other, LongPoint otherOrigin,
                                             const LongRect& rect) {
    if (&other == this || other.bitsPerPixel_ != bitsPerPixel_ || buffer_.Data() == nullptr ||
        other.buffer_.Data() == nullptr ||
        !BlockInside(bounds_, rect.left, rect.top, rect.Width(), rect.Height()) ||
        !BlockInside(other.bounds_, otherOrigin.x, otherOrigin.y, rect.Width(), rect.Height())) {
        return;
    }
    // Whole 8-byte units, rounded down, on both sides.
    int64_t units = rect.Width() * bitsPerPixel_ / 64;
    // The two left edges are rounded down separately. At 32 bits a left of 3 gives 96 / 64 = 1, so
    // the swap starts at byte 8, which is pixel 2. Pixels keep their place relative to the two
    // blocks when both edges drop the same remainder.
    const int64_t thisUnit = int64_t{rect.left} * bitsPerPixel_ / 64;
    const int64_t otherUnit = int64_t{otherOrigin.x} * bitsPerPixel_ / 64;
    // A block that ends at the right edge takes the edge's part unit along: what
    // lies beyond it is row padding, and the last pixels of a row are not left out.
    const int64_t unitsUp = (rect.Width() * bitsPerPixel_ + 63) / 64;
    // At 8 bits, a rect from 16 to the right edge at 36 has 160 bits a row: 2 whole units, or 3
    // rounded up. With the third unit, bytes 16 to 39 are exchanged, the last 4 of them beyond the
    // edge. The stride tests keep the extra unit inside the row on both sides.
    if (rect.right == bounds_.right && unitsUp > units &&
        (thisUnit + unitsUp) * 8 <= static_cast<int64_t>(buffer_.RowBytes()) &&
        (otherUnit + unitsUp) * 8 <= static_cast<int64_t>(other.buffer_.RowBytes())) {
        units = unitsUp;
    }
    if (units <= 0) {
        return;
    }
    for (int64_t row = 0; row < rect.Height(); ++row) {
        uint8_t* a = buffer_.Data() + (rect.top + row) * buffer_.RowBytes() + thisUnit * 8;
        uint8_t* b = other.buffer_.Data() + (otherOrigin.y + row) * other.buffer_.RowBytes() + otherUnit * 8;
        SwapBytes(a, b, static_cast<size_t>(units * 8));
    }
}

// Uses packed as plain storage: its bounds and pixel size are not looked at, just its byte count.
// A second call with the same rect puts both buffers back.
void TContiguousWriteableImage::SwapRectWithPacked(TContiguousWriteableImage& packed, const LongRect& rect) {
    if (&packed == this || buffer_.Data() == nullptr || packed.buffer_.Data() == nullptr ||
        !BlockInside(bounds_, rect.left, rect.top, rect.Width(), rect.Height())) {
        return;
    }
    const int64_t units = rect.Width() * bitsPerPixel_ / 64;
    const int64_t thisUnit = int64_t{rect.left} * bitsPerPixel_ / 64;
    // At 32 bits a 5 x 3 rect has 160 / 64 = 2 units a row, so 16 bytes a row and 48 in all; the
    // fifth pixel of each row stays where it is. Unlike SwapRectWith, nothing is rounded up at the
    // right edge.
    const uint64_t needed = static_cast<uint64_t>(units) * 8 * static_cast<uint64_t>(rect.Height());
    if (units <= 0 || needed > packed.buffer_.ByteSize()) {
        return;
    }
    uint8_t* b = packed.buffer_.Data();
    for (int64_t row = 0; row < rect.Height(); ++row) {
        uint8_t* a = buffer_.Data() + (rect.top + row) * buffer_.RowBytes() + thisUnit * 8;
        SwapBytes(a, b, static_cast<size_t>(units * 8));
        b += units * 8;
    }
}

// Just the width and height of size count. The blocks are tested against what the buffers hold,
// not against the bounds, so pixels beyond the bounds can take part. A turn within one image is
// refused, as it would read pixels already overwritten.
void TContiguousWriteableImage::CopyQuarterTurnFrom(const TContiguousImage& source, const LongRect& size) {
    const int64_t w = size.Width();
    const int64_t h = size.Height();
    if (&source == this || source.BitsPerPixel() != bitsPerPixel_ || buffer_.Data() == nullptr ||
        source.Buffer().Data() == nullptr || !BlockInside(source.BufferExtent(), 0, 0, w, h) ||
        !BlockInside(BufferExtent(), 0, 0, h, w)) {
        return;
    }
    const size_t bytes = BytesPerPixel();
    for (int64_t i = 0; i < h; ++i) {
        const uint8_t* from = source.PixelAddress(0, static_cast<int32_t>(i));
        // Source row i fills one target column from the top down, the first row the rightmost
        // column. In a 3 x 2 block, (0, 0) goes to (1, 0) and (2, 1) goes to (0, 2).
        const int32_t column = static_cast<int32_t>(h - 1 - i);
        for (int64_t j = 0; j < w; ++j) {
            std::memcpy(MutablePixelAddress(column, static_cast<int32_t>(j)),
                        from + j * static_cast<int64_t>(bytes), bytes);
        }
    }
}

void TContiguousWriteableImage::CopyHalfTurnFrom(const TContiguousImage& source, const LongRect& size) {
    const int64_t w = size.Width();
    const int64_t h = size.Height();
    if (&source == this || source.BitsPerPixel() != bitsPerPixel_ || buffer_.Data() == nullptr ||
        source.Buffer().Data() == nullptr || !BlockInside(source.BufferExtent(), 0, 0, w, h) ||
        !BlockInside(BufferExtent(), 0, 0, w, h)) {
        return;
    }
    const size_t bytes = BytesPerPixel();
    for (int64_t i = 0; i < h; ++i) {
        uint8_t* to = MutablePixelAddress(0, static_cast<int32_t>(i));
        // Rows are taken from the bottom up, and each is read from right to left: in a 3 x 2
        // block, target (0, 0) receives source (2, 1).
        const uint8_t* from = source.PixelAddress(0, static_cast<int32_t>(h - 1 - i));
        for (int64_t j = 0; j < w; ++j) {
            std::memcpy(to + j * static_cast<int64_t>(bytes),
                        from + (w - 1 - j) * static_cast<int64_t>(bytes), bytes);
        }
    }
}

// Walks the target and looks up the source pixel for each position, so each pixel of rect is
// written once. The source block is checked with width and height exchanged.
void TContiguousWriteableImage::CopyRotatedFrom(const TContiguousImage& source, LongPoint sourceOrigin,
                                                const LongRect& rect, bool clockwise) {
    // rect is W x H here; the source block is H x W.
    const int64_t w = rect.Width();
    const int64_t h = rect.Height();
    if (&source == this || source.BitsPerPixel() != bitsPerPixel_ || buffer_.Data() == nullptr ||
        source.Buffer().Data() == nullptr || !BlockInside(bounds_, rect.left, rect.top, w, h) ||
        !BlockInside(source.Bounds(), sourceOrigin.x, sourceOrigin.y, h, w)) {
        return;
    }
    const size_t bytes = BytesPerPixel();
    for (int64_t v = 0; v < h; ++v) {
        uint8_t* to = MutablePixelAddress(rect.left, static_cast<int32_t>(rect.top + v));
        for (int64_t u = 0; u < w; ++u) {
            // Clockwise, the source's top row becomes the rightmost column.
            const int64_t sx = clockwise ? v : h - 1 - v;
            // With w = 2 and h = 3 the source block is 3 wide and 2 high. Clockwise, target (1, 0)
            // reads source (0, 0) and target (0, 0) reads (0, 1); anticlockwise, target (0, 0)
            // reads (2, 0), the top right corner.
            const int64_t sy = clockwise ? w - 1 - u : u;
            std::memcpy(to + u * static_cast<int64_t>(bytes),
                        source.PixelAddress(static_cast<int32_t>(sourceOrigin.x + sx),
                                            static_cast<int32_t>(sourceOrigin.y + sy)),
                        bytes);
        }
    }
}

void TContiguousWriteableImage::CopyRotated90From(const TContiguousImage& source, LongPoint sourceOrigin,
                                                  const LongRect& rect) {
    CopyRotatedFrom(source, sourceOrigin, rect, true);
}

void TContiguousWriteableImage::CopyRotated270From(const TContiguousImage& source, LongPoint sourceOrigin,
                                                   const LongRect& rect) {
    CopyRotatedFrom(source, sourceOrigin, rect, false);
}

void TContiguousWriteableImage::WriteSamples(int32_t x, int32_t y, int32_t byteOffset, int32_t count,
                                             int32_t rows, int32_t step, int32_t rowSkip,
                                             const uint8_t* source) {
    const uint32_t bytes = BytesPerPixel();
    // The gray classes address their one sample whatever the offset, as Pixels() does.
    byteOffset = bytes <= 2 ? 0 : byteOffset;
    if (source == nullptr || count <= 0 || rows <= 0 || byteOffset < 0 ||
        static_cast<uint32_t>(byteOffset) >= bytes || !BlockInside(BufferExtent(), x, y, count, rows)) {
        return;
    }
    uint8_t* target = MutablePixelAddress(x, y) + byteOffset;
    // One copy is enough when neither side has gaps: a single row, or rows as long as the stride
    // with no skip in the source.
    if (step == 1 && bytes == 1 &&
        (rows == 1 || (buffer_.RowBytes() == static_cast<uint32_t>(count) && rowSkip == 0))) {
        std::memcpy(target, source, static_cast<size_t>(count) * static_cast<size_t>(rows));
        return;
    }
    for (int32_t row = 0; row < rows; ++row) {
        uint8_t* to = target + static_cast<int64_t>(row) * buffer_.RowBytes();
        for (int32_t i = 0; i < count; ++i) {
            to[static_cast<int64_t>(i) * bytes] = *source;
            source += step;
        }
        // A row uses count * step + rowSkip source bytes: 4 samples with step 3 and a skip of 4
        // put the next row 16 bytes further on.
        source += rowSkip;
    }
}

void TContiguousWriteableImage::FillSamples(int32_t x, int32_t y, int32_t byteOffset, int32_t count,
                                            int32_t rows, uint8_t value) {
    const uint32_t bytes = BytesPerPixel();
    // The gray classes address their one sample whatever the offset, as Pixels() does.
    byteOffset = bytes <= 2 ? 0 : byteOffset;
    if (count <= 0 || rows <= 0 || byteOffset < 0 || static_cast<uint32_t>(byteOffset) >= bytes ||
        !BlockInside(BufferExtent(), x, y, count, rows)) {
        return;
    }
    uint8_t* target = MutablePixelAddress(x, y) + byteOffset;
    if (bytes == 1 && (rows == 1 || buffer_.RowBytes() == static_cast<uint32_t>(count))) {
        std::memset(target, value, static_cast<size_t>(count) * static_cast<size_t>(rows));
        return;
    }
    for (int32_t row = 0; row < rows; ++row) {
        uint8_t* to = target + static_cast<int64_t>(row) * buffer_.RowBytes();
        if (bytes == 1) {
            std::memset(to, value, static_cast<size_t>(count));
            continue;
        }
        for (int32_t i = 0; i < count; ++i) {
            to[static_cast<int64_t>(i) * bytes] = value;
        }
    }
}

// The default for formats without mask arithmetic changes nothing. TGray8Image's override also
// answers false when all written pixels are zero, so false alone does not tell the two cases
// apart.
bool TContiguousWriteableImage::SubtractMask(const TContiguousImage&, LongPoint, const LongRect&) {
    return false;
}

bool TContiguousWriteableImage::IntersectMask(const TContiguousImage&, LongPoint, const LongRect&) {
    return false;
}

void TContiguousWriteableImage::FillRectWithPixel(const LongRect& rect, const uint8_t* pixel) {
    LongRect area = rect;
    IntersectRect(area, bounds_);
    if (area.IsEmpty() || buffer_.Data() == nullptr) {
        return;
    }
    const size_t bytes = BytesPerPixel();
    const size_t rowLength = static_cast<size_t>(area.Width()) * bytes;
    if (bytes == 1) {
        for (int32_t y = area.top; y < area.bottom; ++y) {
            std::memset(MutablePixelAddress(area.left, y), *pixel, rowLength);
        }
        return;
    }
    // The pixel pattern is laid out once and then copied to each line. For 5 pixels of 3 bytes the
    // row is 15 bytes, so the padding is not touched.
    std::vector<uint8_t> row(rowLength);
    for (size_t i = 0; i < rowLength; i += bytes) {
        std::memcpy(row.data() + i, pixel, bytes);
    }
    for (int32_t y = area.top; y < area.bottom; ++y) {
        std::memcpy(MutablePixelAddress(area.left, y), row.data(), rowLength);
    }
}

// Complementing a word complements each of its bytes, so the result does not depend on where
// pixels begin: an 8-bit 200 becomes 55. Up to 3 bytes after the last whole word keep their value.
void TContiguousWriteableImage::InvertWords() {
    uint8_t* data = buffer_.Data();
    const uint64_t words = buffer_.ByteSize() / 4;
    for (uint64_t i = 0; i < words; ++i) {
        uint32_t w;
        std::memcpy(&w, data + i * 4, 4);
        w = ~w;
        std::memcpy(data + i * 4, &w, 4);
    }
}

bool TContiguousWriteableImage::ReadFrom(TamborelleIO::FileReader& reader, int32_t rowCount) {
    // RowSpanBytes answers 0 for rows that do not all lie in the buffer, so this one test guards
    // the read below.
    const uint64_t total = RowSpanBytes(0, rowCount);
    if (total == 0) {
        return false;
    }
    // Padding is read as part of each row, so the data must have been laid out with this buffer's
    // stride.
    reader.ReadChunked(total, buffer_.RowBytes(), buffer_.Data());
    return true;
}

bool TContiguousWriteableImage::ReadFromStream(DataReader* reader, int32_t rowCount) {
    const uint64_t total = RowSpanBytes(0, rowCount);
    if (reader == nullptr || total == 0) {
        return false;
    }
    reader->ReadBytes(std::span<uint8_t>(buffer_.Data(), static_cast<size_t>(total)));
    return true;
}

}  // namespace tamborelle
