// GLUploadCounter: how often the program's GL context took bytes from the CPU
// into a buffer or a texture (a constant block, a vertex range, a texture
// region, the data a buffer or texture is created with), and how those uploads
// fall into frames. The device keeps one, shared by its immediate context and
// swap chains; every upload counts one, whatever its size. A swap chain's
// Present closes a frame: the uploads since the previous Present are that
// frame's. Counting is atomic and cheap, so it is always on; a frame sink, when
// set, hears of every frame (on the presenting thread). Frames are closed
// on one thread at a time (the render loop's).
#pragma once

#include <atomic>
#include <cstdint>

namespace tamborelle::platform {

struct GLUploadCounts {
    std::uint64_t buffers = 0;
    std::uint64_t textures = 0;

    std::uint64_t Total() const { return buffers + textures; }
    friend bool operator==(const GLUploadCounts&, const GLUploadCounts&) = default;
};

// One closed frame: its number (1 for the first) and its uploads.
struct GLFrameUploads {
    std::uint64_t frame = 0;
    GLUploadCounts uploads;
};

class GLUploadCounter {
  public:
    // A plain function, so that it can be swapped while frames are closed.
    using FrameSink = void (*)(const GLFrameUploads&);

    void CountBufferUpload() { buffers_.fetch_add(1, std::memory_order_relaxed); }
    void CountTextureUpload() { textures_.fetch_add(1, std::memory_order_relaxed); }
    // Closes the frame that ran since the last call and tells the sink of it.
    GLFrameUploads EndFrame();

    // Everything since the device was made.
    GLUploadCounts Totals() const;
    std::uint64_t Frames() const { return frames_.load(std::memory_order_relaxed); }

    void SetFrameSink(FrameSink sink);

  private:
    std::atomic<std::uint64_t> buffers_{0};
    std::atomic<std::uint64_t> textures_{0};
    std::atomic<std::uint64_t> frames_{0};
    // The totals when the last frame closed.
    std::atomic<std::uint64_t> buffersAtLastFrame_{0};
    std::atomic<std::uint64_t> texturesAtLastFrame_{0};
    std::atomic<FrameSink> sink_{nullptr};
};

}  // namespace tamborelle::platform
