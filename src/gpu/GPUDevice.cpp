// The device part's quad ring and its release of a lost device's shared objects.
#include "gpu/GPUDevice.h"

#include <mutex>

#include "gpu/GPUVertexBuffer.h"
#include "platform/gl/GLBlendState.h"
#include "platform/gl/GLRasterizerState.h"

namespace tamborelle {

// Hands out the quad vertex buffers in rotation and drops the device's quad and state objects when
// it is lost. Next steps an index that wraps from 29 to 0, so a buffer comes round again after 30
// steps. HoldingOrNext first looks for a buffer that already has the vertices, and Reset swaps the
// whole set and restarts the index. The ring's methods lock its own mutex.
std::shared_ptr<GPUVertexBuffer> GPUQuadVertexRing::Next() {
    std::lock_guard lock(mutex_);
    std::shared_ptr<GPUVertexBuffer> buffer = buffers_[static_cast<std::size_t>(index_)];
    index_ = (index_ + 1) % kSize;
    return buffer;
}

std::shared_ptr<GPUVertexBuffer> GPUQuadVertexRing::HoldingOrNext(const void* vertices) {
    {
        std::lock_guard lock(mutex_);
        for (const std::shared_ptr<GPUVertexBuffer>& buffer : buffers_) {
            if (buffer && buffer->Holds(vertices)) {
                return buffer;
            }
        }
    }
    // The inner block has released the mutex by now, since Next locks it itself. A match found
    // above leaves the index where it was.
    return Next();
}

void GPUQuadVertexRing::Reset(Buffers buffers) {
    std::lock_guard lock(mutex_);
    buffers_ = std::move(buffers);
    index_ = 0;
}

int GPUQuadVertexRing::Index() const {
    std::lock_guard lock(mutex_);
    return index_;
}

std::shared_ptr<GPUVertexBuffer> GPUQuadVertexRing::Buffer(int index) const {
    std::lock_guard lock(mutex_);
    // Uses at, so an index of 30 or more throws std::out_of_range, as does a negative one, which
    // turns into a huge unsigned number.
    return buffers_.at(static_cast<std::size_t>(index));
}

// Drops only this object's references; a state still held elsewhere, for example by a
// SavedRasterizerState, lives until that holder ends.
void GPUDevice::ReleaseDeviceObjects() {
    quadVertexBufferRing_.Clear();
    staticQuadVertexBuffer_.reset();
    perspectiveQuadVertexBuffer_.reset();
    premultipliedOverBlendState_.reset();
    noColorWriteBlendState_.reset();
    defaultRasterizerState_.reset();
    scissorRasterizerState_.reset();
}

}  // namespace tamborelle
