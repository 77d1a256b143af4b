// The one wrapper of GPU buffers (vertex, index and constant): creation with the size
// rounded to 16 bytes, uploads by write-discard maps, and a CPU shadow copy that lets
// repeated uploads of unchanged bytes skip the GPU.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "platform/gl/GLBuffer.h"

namespace tamborelle {

class GPUContext;
class GPUDevice;

enum class GPUBufferKind : std::int32_t { Index = 0, Vertex = 1, Constant = 2 };

class GPUBaseBuffer : public std::enable_shared_from_this<GPUBaseBuffer> {
  public:
    virtual ~GPUBaseBuffer();
    GPUBaseBuffer(const GPUBaseBuffer&) = delete;
    GPUBaseBuffer& operator=(const GPUBaseBuffer&) = delete;

    // Creates the GPU buffer on the device (replacing any held one). Throws
    // TamborelleException with the refusal's result code; the buffer stays empty then.
    void CreateBuffer(const GPUDevice& device, const void* initialData);
    // Uploads Length() bytes by a write-discard map on the context; size is not used.
    void WriteContents(const void* data, std::uint64_t size, GPUContext& context);
    // Gives the buffer fresh storage and uploads only its first `bytes` bytes
    // (at most Size()); the rest is undefined until written. For a buffer of
    // which a draw reads a part that changes from draw to draw.
    void WriteFirstBytes(const void* data, std::uint64_t bytes, GPUContext& context);
    // As WriteContents, but nothing reaches the GPU when the bytes equal those of the
    // last SetContents and the buffer has contents.
    void SetContents(const void* data, std::uint64_t size, GPUContext& context);
    // The buffer holds these Size() bytes from its last SetContents (which would
    // upload nothing).
    bool Holds(const void* data) const noexcept;

    const std::shared_ptr<platform::GLBuffer>& GetBuffer() const noexcept { return buffer_; }
    std::int32_t Length() const noexcept { return length_; }
    std::uint64_t Size() const noexcept { return size_; }
    bool HasContents() const noexcept { return hasContents_; }
    bool IsImmutable() const noexcept { return immutable_; }
    GPUBufferKind Kind() const noexcept { return kind_; }
    // Uploads that reached the GPU (maps), for tests and statistics.
    std::uint64_t UploadCount() const noexcept { return uploads_; }

    // Byte width asked of the device: size rounded up to 16 on its low 32 bits.
    static std::uint32_t RoundedByteWidth(std::uint64_t size) noexcept {
        return (static_cast<std::uint32_t>(size) + 15u) & ~15u;
    }

  protected:
    explicit GPUBaseBuffer(GPUBufferKind kind) : kind_(kind) {}

    void SetLayout(std::int32_t length, bool immutable) {
        length_ = length;
        size_ = static_cast<std::uint64_t>(length < 0 ? 0 : length);
        immutable_ = immutable;
        hasContents_ = false;
    }
    void SetKind(GPUBufferKind kind) noexcept { kind_ = kind; }

  private:
    // The shadow takes these Size() bytes as the buffer's contents.
    void Remember(const void* data);

    struct AlignedFree {
        void operator()(void* block) const noexcept { std::free(block); }
    };

    std::shared_ptr<platform::GLBuffer> buffer_;
    std::unique_ptr<std::byte, AlignedFree> shadow_;
    bool shadowHoldsUpload_ = false;  // the shadow equals the bytes of the last SetContents
    std::int32_t length_ = 0;
    std::uint64_t size_ = 0;
    bool hasContents_ = false;
    bool immutable_ = false;
    GPUBufferKind kind_;
    std::uint64_t uploads_ = 0;
};

}  // namespace tamborelle
