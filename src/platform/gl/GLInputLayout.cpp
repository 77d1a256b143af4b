// Vertex attribute layouts with appended offsets resolved.
#include "platform/gl/GLInputLayout.h"

#include <utility>

namespace tamborelle::platform {

// Walks the elements once in order, keeping a running end for each input slot, and replaces each
// append marker with a plain byte offset.
GLInputLayout::GLInputLayout(std::vector<GLInputElementDesc> elements) : elements_(std::move(elements)) {
    // Appended offsets continue after the previous element of the same slot.
    std::uint32_t ends[kGLVertexBufferSlots] = {};
    for (GLInputElementDesc& element : elements_) {
        // A slot number out of range shares the running end of slot 0, which keeps the index
        // inside the array.
        const std::uint32_t slot = element.inputSlot < kGLVertexBufferSlots ? element.inputSlot : 0;
        if (element.alignedByteOffset == kGLAppendAligned) {
            element.alignedByteOffset = ends[slot];
        }
        // Explicit offsets move the end too: a Float3 at 0 followed by an appended Float2 gives
        // offsets 0 and 12, with the end at 20.
        ends[slot] = element.alignedByteOffset + ByteSize(element.format);
    }
}

std::uint32_t GLInputLayout::ByteSize(GLVertexFormat format) noexcept {
    switch (format) {
        case GLVertexFormat::Float1:
            return 4;
        case GLVertexFormat::Float2:
            return 8;
        case GLVertexFormat::Float3:
            return 12;
        case GLVertexFormat::Float4:
            return 16;
        case GLVertexFormat::UByte4Norm:
            return 4;
    }
    return 0;
}

}  // namespace tamborelle::platform
