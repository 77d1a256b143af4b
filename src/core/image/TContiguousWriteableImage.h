// A contiguous image that can be written: rectangle copies, block exchanges, turned copies,
// sample writes and fills, shared by every pixel format.
#pragma once

#include "core/image/BlitPlan.h"

#include <cstdint>

#include "core/image/TContiguousImage.h"

namespace tamborelle {

class IFWColor;
class DataReader;
namespace TamborelleIO {
class FileReader;
}

class TContiguousWriteableImage : public TContiguousImage {
  public:
    uint8_t* MutablePixels(int32_t byteOffset) { return const_cast<uint8_t*>(Pixels(byteOffset)); }
    uint8_t* MutablePixelAddress(int32_t x, int32_t y) { return const_cast<uint8_t*>(PixelAddress(x, y)); }

    // Copies a caller's buffer, from its row 0, column 0, into rect.
    void WriteRect(const uint8_t* source, int32_t sourceRowBytes, const LongRect& rect);
    // Copies the block of rect's size at sourceOrigin of source (of the same pixel size) into rect;
    // streamed stores for a block that is not read again soon.
    void CopyRectFrom(const TContiguousImage& source, LongPoint sourceOrigin, const LongRect& rect,
                      BlitStores stores = BlitStores::Cached);
    // Exchanges rect with the same-size block of other at otherOrigin, in 8-byte units: the left
    // edge and the width are rounded down to whole units, except that a block ending at the
    // right edge keeps its last pixels (the row padding beyond them goes along).
    void SwapRectWith(TContiguousWriteableImage& other, LongPoint otherOrigin, const LongRect& rect);
    // Exchanges rect with the bytes at the start of packed's buffer, read as rows of exactly the
    // rect's width with no gaps.
    void SwapRectWithPacked(TContiguousWriteableImage& packed, const LongRect& rect);
    // Copies the W x H block at the start of source, turned a quarter clockwise, into this image
    // from its row 0, column 0: source pixel (j, i) lands on (H - 1 - i, j).
    void CopyQuarterTurnFrom(const TContiguousImage& source, const LongRect& size);
    // The same block turned half around: (j, i) receives (W - 1 - j, H - 1 - i).
    void CopyHalfTurnFrom(const TContiguousImage& source, const LongRect& size);

    // Copies the rect.Height() x rect.Width() block of source at sourceOrigin into rect,
    // turned a quarter clockwise (90) or anticlockwise (270). Nothing is copied unless
    // both blocks lie inside their images and the pixel sizes agree.
    void CopyRotated90From(const TContiguousImage& source, LongPoint sourceOrigin, const LongRect& rect);
    void CopyRotated270From(const TContiguousImage& source, LongPoint sourceOrigin, const LongRect& rect);

    // The mirror image of ReadSamples.
    void WriteSamples(int32_t x, int32_t y, int32_t byteOffset, int32_t count, int32_t rows, int32_t step,
                      int32_t rowSkip, const uint8_t* source);
    // Writes value into the addressed byte of every pixel of the run.
    void FillSamples(int32_t x, int32_t y, int32_t byteOffset, int32_t count, int32_t rows, uint8_t value);

    // Fills rect (clipped to the bounds) with one value made from the colour.
    virtual void FillRect(const IFWColor& color, float opacity, const LongRect& rect) = 0;
    // 8-bit classes only: p becomes p x (255 - m) / 255, or p x m / 255, with m the mask pixel at
    // the same offset from maskOrigin; true when a written pixel is non-zero.
    virtual bool SubtractMask(const TContiguousImage& mask, LongPoint maskOrigin, const LongRect& rect);
    virtual bool IntersectMask(const TContiguousImage& mask, LongPoint maskOrigin, const LongRect& rect);

    // Fills rowCount whole rows from row 0, in pieces of whole rows of at most 256 KiB. Nothing
    // is read, and the result is false, when the rows do not all lie inside the buffer.
    bool ReadFrom(TamborelleIO::FileReader& reader, int32_t rowCount);
    bool ReadFromStream(DataReader* reader, int32_t rowCount);

  protected:
    using TContiguousImage::TContiguousImage;

    void CopyRotatedFrom(const TContiguousImage& source, LongPoint sourceOrigin, const LongRect& rect,
                         bool clockwise);
    // Writes the BytesPerPixel() bytes of pixel into every pixel of rect clipped to the bounds.
    void FillRectWithPixel(const LongRect& rect, const uint8_t* pixel);
    // Complements every 32-bit word of the whole buffer, row padding included.
    void InvertWords();
};

}  // namespace tamborelle
