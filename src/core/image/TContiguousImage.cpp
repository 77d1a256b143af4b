// Reading operations of contiguous images: rectangle and sample reads, edge masks.
#include "core/image/TContiguousImage.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "core/files/DataWriter.h"
#include "core/files/FileWriter.h"
#include "core/image/BlitPlan.h"
#include "core/image/ImageRect.h"

namespace tamborelle {

namespace {

// Reads, copies out and writes the pixels of an image held in one strided buffer. Coordinates
// address the buffer directly, so a bounds rectangle that starts away from zero still needs
// storage from column 0 and row 0. SetBounds cuts non-empty bounds to what the buffer holds, and
// the readers check their block before taking an address. Bad arguments make the void readers
// return silently, while the row writers report them with false.
constexpr std::array<uint32_t, 4> kLeft8 = {0xFFFFFFFFu, 0xFFFFFF00u, 0xFFFF0000u, 0xFF000000u};
// Indexed by the last pixel to keep within a 32-bit word, as kLeft8 is by the first, with pixel 0
// in the lowest byte. To keep pixels 1 to 2: kLeft8[1] & kRight8[2] = 0x00FFFF00.
constexpr std::array<uint32_t, 4> kRight8 = {0x000000FFu, 0x0000FFFFu, 0x00FFFFFFu, 0xFFFFFFFFu};
constexpr std::array<uint32_t, 2> kLeft16 = {0xFFFFFFFFu, 0xFFFF0000u};
constexpr std::array<uint32_t, 2> kRight16 = {0x0000FFFFu, 0xFFFFFFFFu};
// For pixels that fill whole words there is nothing to trim; index 0 is the one valid entry.
constexpr std::array<uint32_t, 1> kWhole = {0xFFFFFFFFu};

}  // namespace

TContiguousImage::TContiguousImage(const LongRect& bounds, uint32_t bitsPerPixel)
    : TImage(bounds), bitsPerPixel_(bitsPerPixel) {
    const int64_t rows = bounds.bottom > 0 ? bounds.bottom : 0;
    // Sized by right and bottom, not by width and height: bounds of (10, 20, 110, 70) allocate 110
    // columns and 70 rows.
    buffer_ =
        PixelBuffer::Allocate(AllocatedRowBytes(bounds.right, bitsPerPixel), static_cast<uint64_t>(rows));
    SetBounds(bounds);
}

TContiguousImage::TContiguousImage(const LongRect& bounds, uint32_t bitsPerPixel, PixelBuffer buffer)
    : TImage(bounds), buffer_(std::move(buffer)), bitsPerPixel_(bitsPerPixel) {
    // Done in the body because the clipping needs buffer_ and bitsPerPixel_ already set; bounds
    // larger than the supplied buffer are cut to it.
    SetBounds(bounds);
}

LongRect TContiguousImage::BufferExtent() const {
    if (buffer_.Data() == nullptr || buffer_.RowBytes() == 0) {
        return LongRect{};
    }
    // Counts whole pixels in the stride, padding included: 9 columns of 8 bits are stored in 16
    // bytes and give 16 columns. bitsPerPixel_ must not be zero.
    const uint64_t columns = uint64_t{buffer_.RowBytes()} * 8 / bitsPerPixel_;
    const uint64_t rows = buffer_.ByteSize() / buffer_.RowBytes();
    return LongRect{0, 0, static_cast<int32_t>(std::min<uint64_t>(columns, INT32_MAX)),
                    static_cast<int32_t>(std::min<uint64_t>(rows, INT32_MAX))};
}

void TContiguousImage::SetBounds(const LongRect& bounds) {
    LongRect kept = bounds;
    // Empty bounds are stored as given, without clipping, so a negative width or height can
    // survive here.
    if (!kept.IsEmpty()) {
        IntersectRect(kept, BufferExtent());
    }
    bounds_ = kept;
}

int64_t TContiguousImage::ScanWidth() const {
    // The lower limit turns the negative width of inverted bounds into 0, so loops over it do not
    // run.
    return std::clamp<int64_t>(bounds_.Width(), 0, BufferExtent().right);
}

int64_t TContiguousImage::ScanHeight() const {
    return std::clamp<int64_t>(bounds_.Height(), 0, BufferExtent().bottom);
}

const uint8_t* TContiguousImage::Pixels(int32_t byteOffset) const {
    return buffer_.Data() + byteOffset;
}

void TContiguousImage::GetEdgeMasks(const uint32_t*& left, const uint32_t*& right) const {
    switch (bitsPerPixel_) {
        case 8:
            left = kLeft8.data();
            right = kRight8.data();
            break;
        case 16:
            left = kLeft16.data();
            right = kRight16.data();
            break;
        default:
            left = kWhole.data();
            right = kWhole.data();
            break;
    }
}

void TContiguousImage::ReadRect(uint8_t* destination, int32_t destinationRowBytes,
                                const LongRect& rect) const {
    if (destination == nullptr || buffer_.Data() == nullptr ||
        !BlockInside(bounds_, rect.left, rect.top, rect.Width(), rect.Height())) {
        return;
    }
    // When the whole image is wanted at the same stride, one copy does it. The copy includes the
    // row padding, so the destination must hold rect.bottom full strides.
    if (bounds_.left == 0 && bounds_.top == 0 && rect == bounds_ &&
        static_cast<uint32_t>(destinationRowBytes) == buffer_.RowBytes()) {
        std::memcpy(destination, buffer_.Data(),
                    uint64_t{buffer_.RowBytes()} * static_cast<uint64_t>(rect.bottom));
        return;
    }
    BlitPlan plan;
    if (BlitPlan::Make(plan, destination, destinationRowBytes, PixelAddress(rect.left, rect.top),
                       buffer_.RowBytes(), bitsPerPixel_, rect.Width(),
                       static_cast<int32_t>(rect.Height()))) {
        plan.Execute();
    }
}

void TContiguousImage::ReadSamples(int32_t x, int32_t y, int32_t byteOffset, int32_t count, int32_t rows,
                                   int32_t step, int32_t rowSkip, uint8_t* destination) const {
    const uint32_t bytes = BytesPerPixel();
    // The gray classes address their one sample whatever the offset, as Pixels() does.
    byteOffset = bytes <= 2 ? 0 : byteOffset;
    // Checked against the buffer's extent, not bounds_, so samples outside the current bounds but
    // inside the buffer can be read.
    if (destination == nullptr || count <= 0 || rows <= 0 || byteOffset < 0 ||
        static_cast<uint32_t>(byteOffset) >= bytes || !BlockInside(BufferExtent(), x, y, count, rows)) {
        return;
    }
    const uint8_t* source = PixelAddress(x, y) + byteOffset;
    // One copy is possible when samples are adjacent on both sides. For several rows that also
    // needs a stride equal to count and no gap between output rows.
    if (step == 1 && bytes == 1 &&
        (rows == 1 || (buffer_.RowBytes() == static_cast<uint32_t>(count) && rowSkip == 0))) {
        std::memcpy(destination, source, static_cast<size_t>(count) * static_cast<size_t>(rows));
        return;
    }
    for (int32_t row = 0; row < rows; ++row) {
        const uint8_t* from = source + static_cast<int64_t>(row) * buffer_.RowBytes();
        for (int32_t i = 0; i < count; ++i) {
            *destination = from[static_cast<int64_t>(i) * bytes];
            destination += step;
        }
        // Added after the last sample's step, so output rows start count * step + rowSkip bytes
        // apart: 3 samples, step 4 and skip 2 give 14.
        destination += rowSkip;
    }
}

bool TContiguousImage::SeedFillMask(TAlpha8Image& mask, LongPoint seed, const LongRect& clip,
                                    LongRect& filledBounds, bool& seedTransparent, float colorTolerance,
                                    float alphaTolerance, bool stopOnTransparentSeed,
                                    bool unpremultiply) const {
    SeedFillLayout layout;
    // A format without a fill layout still gets defined outputs: empty bounds and an opaque seed.
    if (!SeedFillLayoutOf(layout)) {
        filledBounds = LongRect{};
        seedTransparent = false;
        return false;
    }
    return SeedFillScan(
        layout, *this, mask, seed, clip, filledBounds, seedTransparent,
        SeedFillOptions{colorTolerance, alphaTolerance, stopOnTransparentSeed, unpremultiply});
}

void TContiguousImage::ExtractSamples(int32_t byteOffset, uint32_t sampleBytes, uint8_t* destination) const {
    // The sample has to lie wholly inside the pixel: on 8-byte pixels a 2-byte sample at offset 6
    // passes, at 7 it is refused. The sum is 64-bit so that it cannot wrap.
    if (byteOffset < 0 || uint64_t(byteOffset) + sampleBytes > BytesPerPixel() || buffer_.Data() == nullptr) {
        return;
    }
    // Output is packed without row padding, so the destination needs ScanWidth() * ScanHeight() *
    // sampleBytes bytes.
    const int64_t width = ScanWidth();
    const uint32_t step = BytesPerPixel();
    for (int64_t y = 0; y < ScanHeight(); ++y) {
        const uint8_t* row = PixelAddress(0, static_cast<int32_t>(y)) + byteOffset;
        // The sample is the whole pixel, and the check above then forces offset 0, so a row is
        // copied in one go.
        if (step == sampleBytes) {
            std::memcpy(destination, row, static_cast<size_t>(width) * sampleBytes);
            destination += width * sampleBytes;
            continue;
        }
        for (int64_t x = 0; x < width; ++x) {
            std::memcpy(destination, row + x * step, sampleBytes);
            destination += sampleBytes;
        }
    }
}

// Validates a run of rows and returns its size with padding. Zero stands for any refusal, such as
// no buffer, a negative start, no rows or rows past the end, and the row writers turn it into
// false.
uint64_t TContiguousImage::RowSpanBytes(int32_t firstRow, int32_t rowCount) const {
    const uint64_t rowBytes = buffer_.RowBytes();
    if (buffer_.Data() == nullptr || rowBytes == 0 || firstRow < 0 || rowCount <= 0) {
        return 0;
    }
    const uint64_t rows = buffer_.ByteSize() / rowBytes;
    if (uint64_t(firstRow) + uint64_t(rowCount) > rows) {
        return 0;
    }
    return uint64_t(rowCount) * rowBytes;
}

bool TContiguousImage::WriteRowsTo(TamborelleIO::FileWriter& writer, int32_t firstRow,
                                   int32_t rowCount) const {
    const uint64_t total = RowSpanBytes(firstRow, rowCount);
    if (total == 0) {
        return false;
    }
    const uint64_t rowBytes = buffer_.RowBytes();
    // The largest number of whole rows within 262144 bytes, but at least one row and at most the
    // total. A 100000-byte stride gives 200000; a 300000-byte stride gives 0 rows, so max raises
    // it to 300000.
    const uint64_t chunk = std::min(std::max<uint64_t>(rowBytes * (262144 / rowBytes), rowBytes), total);
    writer.Write(total, static_cast<uint32_t>(std::min<uint64_t>(chunk, UINT32_MAX)),
                 PixelAddress(0, firstRow));
    return true;
}

bool TContiguousImage::WriteTo(TamborelleIO::FileWriter& writer) const {
    // Inverted bounds are raised to zero rows, which WriteRowsTo answers with false.
    return WriteRowsTo(writer, 0, static_cast<int32_t>(std::max<int64_t>(bounds_.Height(), 0)));
}

bool TContiguousImage::WriteRowsToStream(DataWriter* writer, int32_t firstRow, int32_t rowCount) const {
    const uint64_t total = RowSpanBytes(firstRow, rowCount);
    if (writer == nullptr || total == 0) {
        return false;
    }
    // The rows go out in a single call, padding included, because they lie back to back in the
    // buffer.
    writer->WriteBytes(std::span<const uint8_t>(PixelAddress(0, firstRow), static_cast<size_t>(total)));
    return true;
}

bool TContiguousImage::WriteToStream(DataWriter* writer) const {
    return WriteRowsToStream(writer, 0, static_cast<int32_t>(std::max<int64_t>(bounds_.Height(), 0)));
}

}  // namespace tamborelle
