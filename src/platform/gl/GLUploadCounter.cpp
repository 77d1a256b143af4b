/*
 * Upload counts only grow: closing a frame subtracts the totals stored at the previous close,
 * stores the new ones and reports the difference with its frame number.
 */
#include "platform/gl/GLUploadCounter.h"

namespace tamborelle::platform {

GLUploadCounts GLUploadCounter::Totals() const {
    return {buffers_.load(std::memory_order_relaxed), textures_.load(std::memory_order_relaxed)};
}

GLFrameUploads GLUploadCounter::EndFrame() {
    const GLUploadCounts now = Totals();
    GLFrameUploads closed;
    closed.uploads.buffers =
        now.buffers - buffersAtLastFrame_.exchange(now.buffers, std::memory_order_relaxed);
    closed.uploads.textures =
        now.textures - texturesAtLastFrame_.exchange(now.textures, std::memory_order_relaxed);
    closed.frame = frames_.fetch_add(1, std::memory_order_relaxed) + 1;
    // One load serves both the test and the call, so a sink cleared in between cannot lead to a
    // null call.
    if (const FrameSink sink = sink_.load(std::memory_order_acquire)) {
        sink(closed);
    }
    return closed;
}

void GLUploadCounter::SetFrameSink(FrameSink sink) {
    sink_.store(sink, std::memory_order_release);
}

}  // namespace tamborelle::platform
