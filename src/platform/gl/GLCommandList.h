// A finished recording of a deferred context: the bindings it starts from,
// its commands and the bytes they upload. Immutable once finished; executed
// (any number of times) by the immediate context under the context mutex.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gl/GLCommand.h"
#include "platform/gl/GLPipelineState.h"

namespace tamborelle::platform {

class GLCommandList {
  public:
    GLCommandList() = default;
    GLCommandList(const GLCommandList&) = delete;
    GLCommandList& operator=(const GLCommandList&) = delete;

    const GLPipelineState& InitialState() const noexcept { return initialState_; }
    const std::vector<GLCommand>& Commands() const noexcept { return commands_; }
    std::size_t CommandCount() const noexcept { return commands_.size(); }

  private:
    friend class GLDeferredContext;

    // Stable storage for copied bytes: blocks are never moved.
    void* Allocate(std::uint64_t size);
    template <typename T>
    const T* Copy(const T* items, std::size_t count) {
        auto* copy = static_cast<T*>(Allocate(sizeof(T) * count));
        std::copy_n(items, count, copy);
        return copy;
    }

    GLPipelineState initialState_;
    std::vector<GLCommand> commands_;
    std::vector<std::unique_ptr<std::byte[]>> blocks_;
    std::uint64_t blockUsed_ = 0;
    std::uint64_t blockSize_ = 0;
};

}  // namespace tamborelle::platform
