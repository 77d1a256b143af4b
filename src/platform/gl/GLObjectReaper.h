// Deletes GL objects on behalf of resources released on any thread: a
// resource's destructor queues its GL names here, and the queue is emptied
// while the context is current (under the context mutex). Internal to the GL
// layer.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace tamborelle::platform {

enum class GLObjectKind : std::uint8_t { Texture, Buffer, Sampler, Program };

class GLObjectReaper {
  public:
    struct Entry {
        GLObjectKind kind;
        unsigned int name;
        std::uint64_t resourceId;  // serial of the texture (for caches keyed by it), else 0
    };

    // Queues an object for deletion; dropped when the context is gone.
    void Queue(GLObjectKind kind, unsigned int name, std::uint64_t resourceId = 0) noexcept;
    // Deletes everything queued; the context must be current. Calls the
    // listener with each deleted texture's serial first.
    void Drain();
    // After this, queued names are forgotten (the context was destroyed).
    void Close() noexcept;

    void SetTextureListener(std::function<void(std::uint64_t)> listener);

    // A process-wide serial for resources (never 0, never reused).
    static std::uint64_t NextSerial() noexcept;

  private:
    std::mutex mutex_;
    bool closed_ = false;
    std::vector<Entry> pending_;
    std::vector<Entry> draining_;
    std::function<void(std::uint64_t)> textureListener_;
};

}  // namespace tamborelle::platform
