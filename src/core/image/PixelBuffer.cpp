// Allocation, wrapping and copying of image pixel buffers.
#include "core/image/PixelBuffer.h"

#include <sys/mman.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "core/files/TamborelleExceptions.h"

namespace tamborelle {

namespace {
// Owns or borrows the bytes behind an image and keeps pointer, size, stride and ownership flag in
// step. Allocate checks the size before it asks for memory, Wrap borrows a caller's pointer, and
// moves hand over all four fields so that one object at most frees a block. Release is the single
// place that frees; the destructor and move assignment both go through it.
constexpr int kImportImageTooLarge = 4;
}

PixelBuffer::~PixelBuffer() {
    Release();
}

PixelBuffer::PixelBuffer(PixelBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      byteSize_(std::exchange(other.byteSize_, 0)),
      rowBytes_(std::exchange(other.rowBytes_, 0)),
      owned_(std::exchange(other.owned_, false)) {}

PixelBuffer& PixelBuffer::operator=(PixelBuffer&& other) noexcept {
    // Without this test a self-move would release the block first and then take back null fields.
    if (this != &other) {
        Release();
        data_ = std::exchange(other.data_, nullptr);
        byteSize_ = std::exchange(other.byteSize_, 0);
        rowBytes_ = std::exchange(other.rowBytes_, 0);
        owned_ = std::exchange(other.owned_, false);
    }
    return *this;
}

void PixelBuffer::Release() noexcept {
    if (owned_) {
        std::free(data_);
    }
    data_ = nullptr;
    byteSize_ = 0;
    rowBytes_ = 0;
    owned_ = false;
}

PixelBuffer PixelBuffer::Allocate(uint64_t rowBytes, uint64_t rows) {
    // Dividing the limit avoids forming a product that could wrap. The first test also guarantees
    // that the stride fits the 32-bit field it is cast to below.
    if (rowBytes > kMaxByteSize || (rowBytes != 0 && rows > kMaxByteSize / rowBytes)) {
        throw TamborelleImportException(kImportImageTooLarge);
    }
    PixelBuffer buffer;
    buffer.byteSize_ = rowBytes * rows;
    buffer.rowBytes_ = static_cast<uint32_t>(rowBytes);
    // A zero-sized request is no error: the buffer keeps a null pointer and stays unowned.
    if (buffer.byteSize_ != 0) {
        const bool large = buffer.byteSize_ >= kLargeBufferBytes;
        const uint64_t alignment = large ? kLargePageBytes : kAlignment;
        // aligned_alloc wants a size that is a multiple of the alignment.
        const uint64_t rounded = (buffer.byteSize_ + alignment - 1) / alignment * alignment;
        buffer.data_ = static_cast<uint8_t*>(std::aligned_alloc(alignment, rounded));
        if (buffer.data_ == nullptr) {
            throw std::bad_alloc();
        }
        buffer.owned_ = true;
        if (large) {
            // Only advice: without large pages the buffer works the same.
            ::madvise(buffer.data_, rounded, MADV_HUGEPAGE);
        }
    }
    return buffer;
}

PixelBuffer PixelBuffer::Wrap(uint8_t* data, uint64_t byteSize, uint32_t rowBytes) {
    PixelBuffer buffer;
    buffer.data_ = data;
    // A null pointer is given size 0, so the size never promises bytes that are not there.
    buffer.byteSize_ = data ? byteSize : 0;
    buffer.rowBytes_ = rowBytes;
    return buffer;
}

PixelBuffer CopyPixelBuffer(const PixelBuffer& source) {
    const uint64_t rows = source.RowBytes() ? source.ByteSize() / source.RowBytes() : 0;
    PixelBuffer copy = PixelBuffer::Allocate(source.RowBytes(), rows);
    if (copy.ByteSize() != 0 && source.Data() != nullptr) {
        std::memcpy(copy.Data(), source.Data(), copy.ByteSize());
    }
    return copy;
}

uint64_t AllocatedRowBytes(int64_t width, uint32_t bitsPerPixel) {
    if (width <= 0) {
        return 0;
    }
    const uint64_t bits = static_cast<uint64_t>(width) * bitsPerPixel;
    // Rounds up to whole 64-bit units: 9 pixels of 8 bits are 72 bits, (72 + 63) / 8 = 16, / 8 =
    // 2, giving a 16-byte stride.
    return (bits + 63) / 8 / 8 * 8;
}

}  // namespace tamborelle
