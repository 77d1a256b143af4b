// Buffer creation and the shadow-copied uploads.
#include "gpu/GPUBaseBuffer.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/files/TamborelleExceptions.h"
#include "gpu/GPUContext.h"
#include "gpu/GPUDevice.h"
#include "gpu/GPUResultCodes.h"
#include "platform/gl/GLDevice.h"
#include "platform/gl/GLFailure.h"

namespace tamborelle {

namespace {

// Makes a device buffer and fills it either at creation or by discarding maps, turning device
// failures into TamborelleException. SetContents first asks Holds whether the CPU shadow already
// matches, then uploads through WriteContents and copies the bytes with Remember. The two direct
// writes leave the shadow behind the GPU, so they clear its flag and force the next SetContents to
// upload. CreateBuffer has to succeed before a write can.
constexpr std::size_t kShadowAlignment = 4096;

platform::GLBufferKind GLKind(GPUBufferKind kind) {
    switch (kind) {
        case GPUBufferKind::Index:
            return platform::GLBufferKind::Index;
        case GPUBufferKind::Vertex:
            return platform::GLBufferKind::Vertex;
        default:
            return platform::GLBufferKind::Constant;
    }
}

}  // namespace

GPUBaseBuffer::~GPUBaseBuffer() = default;

void GPUBaseBuffer::CreateBuffer(const GPUDevice& device, const void* initialData) {
    // Dropped before anything can throw, so after a failed creation the write methods see no
    // buffer and refuse.
    buffer_.reset();
    if (!device.D3DDevice()) {
        throw TamborelleException(kResultInvalidCall, "no GPU device");
    }
    platform::GLBufferDesc desc;
    desc.byteWidth = RoundedByteWidth(size_);
    desc.kind = GLKind(kind_);
    desc.usage = immutable_ ? platform::GLUsage::Immutable : platform::GLUsage::Dynamic;
    // With no contents Holds answers false even if the shadow still has matching bytes, so the
    // first SetContents reaches the new buffer.
    if (initialData == nullptr) {
        hasContents_ = false;
    }
    // The device reads the whole rounded width: give it the contents padded with zeros.
    std::vector<std::byte> padded;
    // For 20 bytes the width is 32: 20 are copied and 12 stay zero. The vector is declared outside
    // this block because initialData points into it until Remember has run.
    if (initialData != nullptr && desc.byteWidth != size_) {
        padded.resize(static_cast<std::size_t>(desc.byteWidth));
        std::memcpy(padded.data(), initialData,
                    static_cast<std::size_t>(std::min<std::uint64_t>(size_, desc.byteWidth)));
        initialData = padded.data();
    }
    try {
        buffer_ = device.D3DDevice()->CreateBuffer(desc, initialData);
    } catch (const platform::GLFailure& failure) {
        throw TamborelleException(ResultCodeForGLFailure(failure.Code()), failure.what());
    }
    if (initialData != nullptr) {
        hasContents_ = true;
        if (!immutable_) {
            // A rewritable buffer made with its contents skips the same bytes set again.
            Remember(initialData);
        }
    }
}

void GPUBaseBuffer::WriteContents(const void* data, std::uint64_t /*size*/, GPUContext& context) {
    if (!buffer_) {
        throw TamborelleException(kResultInvalidCall, "buffer not created");
    }
    platform::GLMappedSubresource mapped;
    try {
        mapped = context.GetDeviceContext().Map(buffer_, platform::GLMapMode::WriteDiscard);
    } catch (const platform::GLFailure& failure) {
        throw TamborelleException(ResultCodeForGLFailure(failure.Code()), failure.what());
    }
    // Copies size_ bytes whatever size the caller passed, so data must be at least that long.
    std::memcpy(mapped.data, data, static_cast<std::size_t>(size_));
    context.GetDeviceContext().Unmap(buffer_);
    hasContents_ = true;
    // Bytes written past the shadow: the next SetContents must not trust it.
    shadowHoldsUpload_ = false;
    ++uploads_;
}

void GPUBaseBuffer::WriteFirstBytes(const void* data, std::uint64_t bytes, GPUContext& context) {
    if (!buffer_) {
        throw TamborelleException(kResultInvalidCall, "buffer not created");
    }
    try {
        context.GetDeviceContext().WriteDiscardFirstBytes(buffer_, data, std::min(bytes, size_));
    } catch (const platform::GLFailure& failure) {
        throw TamborelleException(ResultCodeForGLFailure(failure.Code()), failure.what());
    }
    hasContents_ = true;
    shadowHoldsUpload_ = false;
    ++uploads_;
}

// The flag is set only once Remember has allocated the shadow, so testing it first keeps memcmp
// off a null block.
bool GPUBaseBuffer::Holds(const void* data) const noexcept {
    return hasContents_ && shadowHoldsUpload_ &&
           std::memcmp(shadow_.get(), data, static_cast<std::size_t>(size_)) == 0;
}

void GPUBaseBuffer::SetContents(const void* data, std::uint64_t size, GPUContext& context) {
    if (Holds(data)) {
        return;
    }
    WriteContents(data, size, context);
    // Must follow the upload, which clears the flag that this sets again; if the map throws, the
    // shadow is left as it was.
    Remember(data);
}

void GPUBaseBuffer::Remember(const void* data) {
    const auto n = static_cast<std::size_t>(size_);
    if (!shadow_) {
        // aligned_alloc wants a multiple of the alignment: 5000 bytes become 8192, and an empty
        // buffer still gets 4096.
        const std::size_t rounded = (n + kShadowAlignment - 1) / kShadowAlignment * kShadowAlignment;
        shadow_.reset(static_cast<std::byte*>(
            std::aligned_alloc(kShadowAlignment, rounded == 0 ? kShadowAlignment : rounded)));
        if (!shadow_) {
            throw std::bad_alloc();
        }
    }
    std::memcpy(shadow_.get(), data, n);
    shadowHoldsUpload_ = true;
}

}  // namespace tamborelle
