// An image whose pixels lie in one contiguous buffer with a fixed row stride: the reading
// operations shared by every pixel format.
#pragma once

#include <cstdint>

#include "core/image/PixelBuffer.h"
#include "core/image/SeedFill.h"
#include "core/image/TImage.h"

namespace tamborelle {

class TAlpha8Image;
class DataWriter;
namespace TamborelleIO {
class FileWriter;
}

class TContiguousImage : public TImage {
  public:
    // Keeps the valid area inside the buffer, so that no operation can address past it.
    void SetBounds(const LongRect& bounds) override;

    // True when other has this class's fixed format id.
    virtual bool HasFormatOf(const TImage& other) const = 0;

    // Copies rect into a caller's buffer whose row 0, column 0 receives the rect's top-left pixel.
    // Copies nothing when the rect does not lie inside the bounds or the stride breaks the word rule.
    void ReadRect(uint8_t* destination, int32_t destinationRowBytes, const LongRect& rect) const;
    // Reads the byte at byteOffset of count pixels of each of rows rows from (x, y), writing them
    // step bytes apart; after each row the destination moves on by rowSkip more bytes.
    void ReadSamples(int32_t x, int32_t y, int32_t byteOffset, int32_t count, int32_t rows, int32_t step,
                     int32_t rowSkip, uint8_t* destination) const;
    // Left table indexed by the first pixel's index in its 32-bit word, right by the last's.
    void GetEdgeMasks(const uint32_t*& left, const uint32_t*& right) const;

    // The buffer plus byteOffset (a channel) for the colour classes; the buffer for the gray ones.
    virtual const uint8_t* Pixels(int32_t byteOffset) const;
    uint32_t RowBytes() const { return buffer_.RowBytes(); }
    uint32_t BitsPerPixel() const { return bitsPerPixel_; }
    uint32_t BytesPerPixel() const { return bitsPerPixel_ / 8; }
    const PixelBuffer& Buffer() const { return buffer_; }

    // The smallest rectangle holding every non-zero coverage sample; gray images answer their bounds.
    virtual bool ContentBounds(LongRect& out) const = 0;
    PixelBuffer ClonePixelBuffer() const { return CopyPixelBuffer(buffer_); }
    // Writes width x height samples of one channel row after row, without padding.
    virtual void ExtractChannel(int32_t byteOffset, uint8_t* destination) const = 0;

    // Row transfer to files and streams: rowCount whole rows (padding included) from firstRow.
    // Nothing is written, and the result is false, when the buffer is missing, the byte count is
    // zero or the rows do not all lie inside the buffer. File writes move chunks of whole rows of
    // at most 256 KiB; failures raise as the writer does.
    bool WriteRowsTo(TamborelleIO::FileWriter& writer, int32_t firstRow, int32_t rowCount) const;
    // The bounds' height in rows from row 0.
    bool WriteTo(TamborelleIO::FileWriter& writer) const;
    bool WriteRowsToStream(DataWriter* writer, int32_t firstRow, int32_t rowCount) const;
    bool WriteToStream(DataWriter* writer) const;

    // The region scan of the fill tools: sets to 255 every mask pixel connected to seed (four
    // ways, inside clip) whose image pixel matches the seed's colour. Colour classes only; the
    // others answer false with an empty filledBounds.
    virtual bool SeedFillMask(TAlpha8Image& mask, LongPoint seed, const LongRect& clip,
                              LongRect& filledBounds, bool& seedTransparent, float colorTolerance,
                              float alphaTolerance, bool stopOnTransparentSeed, bool unpremultiply) const;

    // The address of pixel (x, y); the caller keeps (x, y) inside the buffer.
    const uint8_t* PixelAddress(int32_t x, int32_t y) const {
        return buffer_.Data() + static_cast<int64_t>(y) * buffer_.RowBytes() +
               static_cast<int64_t>(x) * (bitsPerPixel_ / 8);
    }
    // The pixels the buffer holds: columns 0 to the stride's width, rows 0 to its row count.
    LongRect BufferExtent() const;

  protected:
    // The pixel layout the seed fill reads; false for the formats it does not fill.
    virtual bool SeedFillLayoutOf(SeedFillLayout&) const { return false; }
    // Writes width x height samples of sampleBytes at byteOffset of each pixel, row after row.
    void ExtractSamples(int32_t byteOffset, uint32_t sampleBytes, uint8_t* destination) const;

    // Allocates an owned buffer covering columns 0 to right - 1 and rows 0 to bottom - 1.
    TContiguousImage(const LongRect& bounds, uint32_t bitsPerPixel);
    // Takes a buffer made elsewhere, owned or wrapped.
    TContiguousImage(const LongRect& bounds, uint32_t bitsPerPixel, PixelBuffer buffer);

    // The byte count of rowCount rows from firstRow, or 0 when they do not all lie in the buffer.
    uint64_t RowSpanBytes(int32_t firstRow, int32_t rowCount) const;

    bool InBounds(LongPoint p) const { return bounds_.Contains(p.x, p.y); }
    // Width and height of the bounds, used by the scans that start at the buffer's first row
    // and column, limited to what the buffer holds.
    int64_t ScanWidth() const;
    int64_t ScanHeight() const;

    PixelBuffer buffer_;
    uint32_t bitsPerPixel_;
};

}  // namespace tamborelle
