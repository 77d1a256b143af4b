// Recording of device-context calls into command lists. Bindings equal to the
// recorded state are dropped, since a list replays from its starting state.
#include "platform/gl/GLDeferredContext.h"

#include <algorithm>
#include <cstring>

#include "platform/gl/GLFailure.h"
#include "platform/gl/GLFormatTable.h"

namespace tamborelle::platform {

// Fills one command list at a time from the calls made on the context. Binding calls compare their
// arguments with state_, the bindings as of the last recorded call, and only a difference updates
// state_ and appends a command. Draws, clears, copies, mip generation and state resets are
// appended without such a comparison, while updates with nothing to write are dropped. Data behind
// caller pointers is copied into memory of list_, so commands never point at caller storage.
// FinishCommandList gives list_ away and BeginList starts the next one from whatever state_ holds
// then, so state_ and list_ have to change together.
GLDeferredContext::GLDeferredContext() {
    BeginList();
}

// Call this only once state_ holds what the new list should start from. The snapshot and the later
// comparisons must agree, or a dropped binding would be missing on replay.
void GLDeferredContext::BeginList() {
    list_ = std::make_shared<GLCommandList>();
    list_->initialState_ = state_;
    // Lists of one recorder tend to be alike in length: growing the next one
    // to the last one's size at once saves the copies of doubling.
    list_->commands_.reserve(lastCommandCount_);
}

void GLDeferredContext::SetRenderTargets(std::span<const std::shared_ptr<GLTexture>> targets) {
    command::SetRenderTargets cmd{};
    // Targets past kGLBoundRenderTargets are ignored. Because cmd is value-initialised, the slots
    // past count stay null.
    cmd.count = static_cast<std::uint32_t>(std::min<std::size_t>(targets.size(), kGLBoundRenderTargets));
    for (std::uint32_t i = 0; i < cmd.count; ++i) {
        cmd.targets[i] = targets[i];
    }
    // The whole array is compared, unused null slots included, so binding fewer targets than
    // before shows up as a difference without looking at count.
    if (cmd.targets == state_.renderTargets) {
        return;
    }
    // The copy into state_ has to come before cmd is moved into the list, which leaves its
    // pointers empty.
    state_.renderTargets = cmd.targets;
    list_->commands_.emplace_back(std::move(cmd));
}

void GLDeferredContext::SetViewports(std::span<const GLViewport> viewports) {
    const auto count = static_cast<std::uint32_t>(std::min<std::size_t>(viewports.size(), kGLViewportSlots));
    // The count is tested as well as the contents: going from two viewports to the first of them
    // alone matches on contents but must still be recorded.
    if (count == state_.viewportCount &&
        std::equal(viewports.begin(), viewports.begin() + count, state_.viewports.begin())) {
        return;
    }
    // Slots past count go back to the default, so state_ keeps no leftovers. Going from 3
    // viewports to 1 rewrites slot 0 and resets slots 1 to 3.
    for (std::uint32_t i = 0; i < kGLViewportSlots; ++i) {
        state_.viewports[i] = i < count ? viewports[i] : GLViewport{};
    }
    state_.viewportCount = count;
    // The span belongs to the caller and may be gone before replay, so the command points at a
    // copy held by the list.
    list_->commands_.emplace_back(command::SetViewports{list_->Copy(viewports.data(), count), count});
}

void GLDeferredContext::SetScissorRects(std::span<const GLRect> rects) {
    const auto count = static_cast<std::uint32_t>(std::min<std::size_t>(rects.size(), kGLViewportSlots));
    // Same scheme as SetViewports, with its own count: the number of scissor rectangles is tracked
    // apart from the number of viewports.
    if (count == state_.scissorCount &&
        std::equal(rects.begin(), rects.begin() + count, state_.scissorRects.begin())) {
        return;
    }
    for (std::uint32_t i = 0; i < kGLViewportSlots; ++i) {
        state_.scissorRects[i] = i < count ? rects[i] : GLRect{};
    }
    state_.scissorCount = count;
    list_->commands_.emplace_back(command::SetScissorRects{list_->Copy(rects.data(), count), count});
}

void GLDeferredContext::SetBlendState(std::shared_ptr<GLBlendState> state,
                                      const std::array<float, 4>& blendFactor, std::uint32_t sampleMask) {
    // States are compared by pointer, not by description, so two objects made from equal
    // descriptions count as a change. Factor and mask belong to the same command: a new factor
    // with the same state object is recorded too.
    if (state == state_.blendState && blendFactor == state_.blendFactor && sampleMask == state_.sampleMask) {
        return;
    }
    // state_ takes its own reference first, because the parameter is moved into the command below.
    state_.blendState = state;
    state_.blendFactor = blendFactor;
    state_.sampleMask = sampleMask;
    list_->commands_.emplace_back(command::SetBlendState{std::move(state), blendFactor, sampleMask});
}

void GLDeferredContext::SetRasterizerState(std::shared_ptr<GLRasterizerState> state) {
    // A null state is an ordinary value here: it is recorded when something was bound before and
    // dropped when nothing was.
    if (state == state_.rasterizerState) {
        return;
    }
    state_.rasterizerState = state;
    list_->commands_.emplace_back(command::SetRasterizerState{std::move(state)});
}

void GLDeferredContext::SetVertexShader(std::shared_ptr<GLShader> shader) {
    if (shader == state_.vertexShader) {
        return;
    }
    state_.vertexShader = shader;
    // Vertex and pixel shaders share one command type. The stage stored in it tells them apart,
    // while state_ keeps a separate field for each.
    list_->commands_.emplace_back(command::SetShader{GLShaderStage::Vertex, std::move(shader)});
}

void GLDeferredContext::SetPixelShader(std::shared_ptr<GLShader> shader) {
    if (shader == state_.pixelShader) {
        return;
    }
    state_.pixelShader = shader;
    list_->commands_.emplace_back(command::SetShader{GLShaderStage::Pixel, std::move(shader)});
}

void GLDeferredContext::SetPixelShaderResources(std::uint32_t startSlot,
                                                std::span<const std::shared_ptr<GLTexture>> textures) {
    // Entries that would land past the last slot are ignored: with 32 slots, startSlot 30 and four
    // textures touch slots 30 and 31 only. Slots outside the given range keep their bindings.
    for (std::size_t i = 0; i < textures.size() && startSlot + i < kGLShaderResourceSlots; ++i) {
        const std::uint32_t slot = startSlot + static_cast<std::uint32_t>(i);
        // Each slot is compared and recorded on its own, so rebinding a range in which one texture
        // changed costs one command. A null entry unbinds its slot.
        if (state_.pixelResources[slot] != textures[i]) {
            state_.pixelResources[slot] = textures[i];
            list_->commands_.emplace_back(command::SetPixelResource{slot, textures[i]});
        }
    }
}

void GLDeferredContext::SetPixelShaderSamplers(std::uint32_t startSlot,
                                               std::span<const std::shared_ptr<GLSamplerState>> samplers) {
    // Bounded like the textures but by the 16 sampler slots. Samplers have slots of their own and
    // are not tied to the texture in the slot of the same number.
    for (std::size_t i = 0; i < samplers.size() && startSlot + i < kGLSamplerSlots; ++i) {
        const std::uint32_t slot = startSlot + static_cast<std::uint32_t>(i);
        if (state_.pixelSamplers[slot] != samplers[i]) {
            state_.pixelSamplers[slot] = samplers[i];
            list_->commands_.emplace_back(command::SetPixelSampler{slot, samplers[i]});
        }
    }
}

void GLDeferredContext::SetPixelShaderConstantBuffers(std::uint32_t startSlot,
                                                      std::span<const std::shared_ptr<GLBuffer>> buffers) {
    for (std::size_t i = 0; i < buffers.size() && startSlot + i < kGLConstantBufferSlots; ++i) {
        const std::uint32_t slot = startSlot + static_cast<std::uint32_t>(i);
        // Only the identity of the buffer matters. New contents travel in UpdateBuffer commands,
        // so a buffer that stays bound needs no second binding after a write.
        if (state_.pixelConstantBuffers[slot] != buffers[i]) {
            state_.pixelConstantBuffers[slot] = buffers[i];
            list_->commands_.emplace_back(command::SetConstantBuffer{GLShaderStage::Pixel, slot, buffers[i]});
        }
    }
}

void GLDeferredContext::SetVertexShaderConstantBuffers(std::uint32_t startSlot,
                                                       std::span<const std::shared_ptr<GLBuffer>> buffers) {
    for (std::size_t i = 0; i < buffers.size() && startSlot + i < kGLConstantBufferSlots; ++i) {
        const std::uint32_t slot = startSlot + static_cast<std::uint32_t>(i);
        if (state_.vertexConstantBuffers[slot] != buffers[i]) {
            state_.vertexConstantBuffers[slot] = buffers[i];
            // The slot is recorded as the caller numbers it, from 0 within the vertex stage. The
            // offset kGLVertexConstantBindingBase is not added here.
            list_->commands_.emplace_back(
                command::SetConstantBuffer{GLShaderStage::Vertex, slot, buffers[i]});
        }
    }
}

void GLDeferredContext::SetInputLayout(std::shared_ptr<GLInputLayout> layout) {
    if (layout == state_.inputLayout) {
        return;
    }
    state_.inputLayout = layout;
    list_->commands_.emplace_back(command::SetInputLayout{std::move(layout)});
}

void GLDeferredContext::SetPrimitiveTopology(GLPrimitiveTopology topology) {
    // The topology is part of the recorded state and not of a draw, so it holds for later draws
    // until it changes or the state is cleared.
    if (topology == state_.topology) {
        return;
    }
    state_.topology = topology;
    list_->commands_.emplace_back(command::SetTopology{topology});
}

void GLDeferredContext::SetVertexBuffers(std::uint32_t startSlot,
                                         std::span<const GLVertexBufferBinding> buffers) {
    for (std::size_t i = 0; i < buffers.size() && startSlot + i < kGLVertexBufferSlots; ++i) {
        const std::uint32_t slot = startSlot + static_cast<std::uint32_t>(i);
        GLVertexBufferBinding& bound = state_.vertexBuffers[slot];
        const GLVertexBufferBinding& next = buffers[i];
        // One buffer may be bound again with another stride or offset, for instance to draw from a
        // later part of it, so all three fields decide whether the slot changed.
        if (bound.buffer != next.buffer || bound.stride != next.stride || bound.offset != next.offset) {
            // bound refers into state_, so this assignment is what updates the recorded state.
            bound = next;
            list_->commands_.emplace_back(command::SetVertexBuffer{slot, next});
        }
    }
}

void GLDeferredContext::Draw(std::uint32_t vertexCount, std::uint32_t startVertex) {
    // The command holds only its two numbers. What it draws with follows from the binding commands
    // before it and the list's starting state, so commands must keep their order.
    list_->commands_.emplace_back(command::Draw{vertexCount, startVertex});
}

void GLDeferredContext::ClearRenderTarget(const std::shared_ptr<GLTexture>& target,
                                          const std::array<float, 4>& rgba) {
    // The target is named by the command itself, so it need not be bound and the recorded bindings
    // stay as they are.
    list_->commands_.emplace_back(command::ClearRenderTarget{target, rgba});
}

void GLDeferredContext::CopySubresourceRegion(const std::shared_ptr<GLTexture>& destination,
                                              std::uint32_t destinationLevel, std::uint32_t x,
                                              std::uint32_t y, const std::shared_ptr<GLTexture>& source,
                                              std::uint32_t sourceLevel, const GLBox* sourceBox) {
    // A null box stays null in the command. A given one is copied, since the caller may well pass
    // the address of a local variable.
    const GLBox* box = sourceBox != nullptr ? list_->Copy(sourceBox, 1) : nullptr;
    // Only references to the two textures are recorded. No pixels are read here, so the copy sees
    // what the source holds when the list runs.
    list_->commands_.emplace_back(
        command::CopyRegion{destination, source, box, destinationLevel, x, y, sourceLevel});
}

void GLDeferredContext::UpdateSubresource(const std::shared_ptr<GLTexture>& destination, std::uint32_t level,
                                          const GLBox* box, const void* data, std::uint64_t rowPitch,
                                          std::uint64_t depthPitch) {
    if (destination == nullptr || data == nullptr) {
        return;
    }
    // Level sizes halve, rounding down, but never fall below 1: a width of 5 gives 5, 2, 1, and
    // level 3 would shift to 0 and is raised to 1.
    const std::uint64_t levelWidth = std::max<std::uint64_t>(1, std::uint64_t(destination->Width()) >> level);
    const std::uint64_t levelHeight =
        std::max<std::uint64_t>(1, std::uint64_t(destination->Height()) >> level);
    // The box edges are unsigned, so subtracting an inverted pair would wrap to a huge size. Left
    // 8 with right 4 counts as width 0 instead, and the call then records nothing.
    const std::uint64_t width =
        box != nullptr ? (box->right > box->left ? box->right - box->left : 0) : levelWidth;
    const std::uint64_t height =
        box != nullptr ? (box->bottom > box->top ? box->bottom - box->top : 0) : levelHeight;
    const std::uint64_t rowBytes = width * GLFormatTable::Info(destination->Format()).bytesPerPixel;
    if (rowBytes == 0 || height == 0) {
        return;
    }
    // Rows are copied packed: the list owns its bytes, whatever the caller
    // does with its buffer afterwards.
    auto* copy = static_cast<std::byte*>(list_->Allocate(rowBytes * height));
    const auto* source = static_cast<const std::byte*>(data);
    for (std::uint64_t row = 0; row < height; ++row) {
        // The two sides advance by different steps. With 3 pixels of 4 bytes and a rowPitch of 16,
        // row 2 is read at byte 32 and written at byte 24.
        std::memcpy(copy + row * rowBytes, source + row * rowPitch, rowBytes);
    }
    (void)depthPitch;
    // The pitches stored are those of the packed copy, not the caller's, because the command
    // points at the copy.
    list_->commands_.emplace_back(command::UpdateTexture{destination, copy, rowBytes, rowBytes * height,
                                                         box != nullptr ? list_->Copy(box, 1) : nullptr,
                                                         level});
}

void GLDeferredContext::UpdateSubresource(const std::shared_ptr<GLBuffer>& destination, const GLBox* box,
                                          const void* data) {
    if (destination == nullptr || data == nullptr) {
        return;
    }
    // For buffers a box is a byte range: only left and right are looked at, and no box means the
    // whole buffer.
    const std::uint64_t offset = box != nullptr ? box->left : 0;
    // The end is cut to the buffer's size. For 256 bytes, a box from 64 to 300 ends at 256 and 192
    // bytes are recorded.
    const std::uint64_t end = box != nullptr ? std::min<std::uint64_t>(box->right, destination->ByteWidth())
                                             : destination->ByteWidth();
    // Covers an empty or inverted range as well as one starting at or past the buffer's end, and
    // keeps the unsigned difference below from wrapping.
    if (end <= offset) {
        return;
    }
    void* copy = list_->Allocate(end - offset);
    // data points at the first byte of the range, not at the start of the buffer, so offset is not
    // added to it.
    std::memcpy(copy, data, end - offset);
    // The last argument is false here and true in Unmap and WriteDiscardFirstBytes: a partial
    // update has to leave the bytes outside its range alone.
    list_->commands_.emplace_back(command::UpdateBuffer{destination, copy, offset, end - offset, false});
}

GLMappedSubresource GLDeferredContext::Map(const std::shared_ptr<GLBuffer>& buffer, GLMapMode mode) {
    if (buffer == nullptr || mode != GLMapMode::WriteDiscard || buffer->Desc().usage != GLUsage::Dynamic) {
        throw GLFailure(GLFailureCode::InvalidArgument,
                        "deferred map needs a dynamic buffer and write-discard");
    }
    // The caller gets list memory of the buffer's full size, not the buffer itself. The buffer's
    // present contents are not copied in, so the caller must write whatever later draws will read.
    void* memory = list_->Allocate(buffer->ByteWidth());
    // Mapping the same buffer again before Unmap replaces this entry, and only the later memory is
    // then recorded.
    mapped_[buffer.get()] = memory;
    return {memory, buffer->ByteWidth(), buffer->ByteWidth()};
}

void GLDeferredContext::Unmap(const std::shared_ptr<GLBuffer>& buffer) {
    // A buffer that was not mapped, or whose mapping was dropped by FinishCommandList, is ignored.
    auto it = mapped_.find(buffer.get());
    if (it == mapped_.end()) {
        return;
    }
    // The update is recorded here and not in Map, so draws recorded between the two calls come
    // before it in the list.
    list_->commands_.emplace_back(command::UpdateBuffer{buffer, it->second, 0, buffer->ByteWidth(), true});
    mapped_.erase(it);
}

void GLDeferredContext::WriteDiscardFirstBytes(const std::shared_ptr<GLBuffer>& buffer, const void* data,
                                               std::uint64_t size) {
    if (buffer == nullptr || buffer->Desc().usage != GLUsage::Dynamic) {
        throw GLFailure(GLFailureCode::InvalidArgument, "a discarding write needs a dynamic buffer");
    }
    // Oversized writes are cut to the buffer: 300 bytes for a 256-byte buffer record 256. Unlike
    // Map, only the bytes given take up list memory.
    const std::uint64_t bytes = std::min<std::uint64_t>(size, buffer->ByteWidth());
    if (data == nullptr || bytes == 0) {
        return;
    }
    void* copy = list_->Allocate(bytes);
    std::memcpy(copy, data, bytes);
    list_->commands_.emplace_back(command::UpdateBuffer{buffer, copy, 0, bytes, true});
}

GLMappedSubresource GLDeferredContext::Map(const std::shared_ptr<GLTexture>&, GLMapMode) {
    throw GLFailure(GLFailureCode::InvalidArgument, "read-backs need the immediate context");
}

// Nothing to undo: the texture overload of Map throws, so no texture is ever mapped here.
void GLDeferredContext::Unmap(const std::shared_ptr<GLTexture>&) {}

void GLDeferredContext::GenerateMips(const std::shared_ptr<GLTexture>& texture) {
    list_->commands_.emplace_back(command::GenerateMips{texture});
}

void GLDeferredContext::ClearState() {
    // Both halves are needed: the command resets the replaying side, and the fresh state_ makes
    // later binding calls compare against the defaults.
    state_ = GLPipelineState{};
    list_->commands_.emplace_back(command::ClearState{});
}

std::shared_ptr<GLCommandList> GLDeferredContext::FinishCommandList(bool restoreState) {
    // list_ is null from here until BeginList, so nothing in between may record.
    std::shared_ptr<GLCommandList> finished = std::move(list_);
    lastCommandCount_ = finished->commands_.size();
    // The open mappings point into memory of the finished list. Keeping them would let a later
    // Unmap record such a pointer in the next list.
    mapped_.clear();
    // Has to come before BeginList, which takes state_ as the next list's starting state. With
    // restoreState set, recording goes on with the current bindings.
    if (!restoreState) {
        state_ = GLPipelineState{};
    }
    BeginList();
    return finished;
}

void GLDeferredContext::ExecuteCommandList(const GLCommandList&, bool) {
    throw GLFailure(GLFailureCode::InvalidArgument, "command lists are executed by the immediate context");
}

}  // namespace tamborelle::platform
