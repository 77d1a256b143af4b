// The pixel store of a contiguous image: one buffer of rows with a fixed stride,
// either allocated (and freed) by the image or wrapping memory owned elsewhere.
#pragma once

#include <cstdint>

namespace tamborelle {

class PixelBuffer {
  public:
    // Largest buffer an image may allocate. Sizes are computed in 64 bits and
    // checked against this before any memory is asked for, so that no
    // row-stride product can wrap.
    static constexpr uint64_t kMaxByteSize = 0xFFFFFFFFull;
    static constexpr uint64_t kAlignment = 4096;
    // Buffers of at least kLargeBufferBytes (a page-sized layer is 48 MiB) are
    // aligned to kLargePageBytes and asked to live on large pages: every pass
    // over one (a fill, a copy, a file write) then costs a small fraction of
    // the page-table work of 4 KiB pages.
    static constexpr uint64_t kLargePageBytes = 2u << 20;
    static constexpr uint64_t kLargeBufferBytes = 8u << 20;

    PixelBuffer() = default;
    ~PixelBuffer();
    PixelBuffer(PixelBuffer&& other) noexcept;
    PixelBuffer& operator=(PixelBuffer&& other) noexcept;
    PixelBuffer(const PixelBuffer&) = delete;
    PixelBuffer& operator=(const PixelBuffer&) = delete;

    // A fresh 4096-aligned (large ones kLargePageBytes-aligned), uncleared buffer of rows x rowBytes bytes.
    // Raises TamborelleImportException 4 when the size exceeds kMaxByteSize and std::bad_alloc when the
    // memory cannot be had.
    static PixelBuffer Allocate(uint64_t rowBytes, uint64_t rows);
    // Wraps memory that somebody else owns; it is never freed here.
    static PixelBuffer Wrap(uint8_t* data, uint64_t byteSize, uint32_t rowBytes);

    uint8_t* Data() const { return data_; }
    uint64_t ByteSize() const { return byteSize_; }
    uint32_t RowBytes() const { return rowBytes_; }
    bool Owned() const { return owned_; }

  private:
    void Release() noexcept;

    uint8_t* data_ = nullptr;
    uint64_t byteSize_ = 0;
    uint32_t rowBytes_ = 0;
    bool owned_ = false;
};

// A new owned buffer with the same stride and size holding a copy of the source's bytes.
PixelBuffer CopyPixelBuffer(const PixelBuffer& source);

// The row stride of an allocated image: rows start on 8-byte boundaries. Computed in 64 bits.
uint64_t AllocatedRowBytes(int64_t width, uint32_t bitsPerPixel);

}  // namespace tamborelle
