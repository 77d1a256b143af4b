// Batched drawing of text elements.
#include "view/TextSurface.h"

#include "core/geometry/AffineMatrix.h"
#include "gpu/GPUContext.h"
#include "gpu/GPUResources.h"
#include "view/TextElement.h"

namespace tamborelle {

// Keeps a set of borrowed element pointers and, on Draw, passes the visible ones the immediate
// context, one shared matrix and the size of the current viewport.
void TextSurface::Add(TextElement* element) {
    elements_.insert(element);
}

void TextSurface::Remove(TextElement* element) {
    elements_.erase(element);
}

bool TextSurface::Contains(const TextElement* element) const {
    return elements_.contains(element);
}

void TextSurface::Draw(const std::array<float, 6>& transform) {
    if (!hub_ || !hub_->Device().ImmediateContext()) {
        return;
    }
    GPUContext& context = *hub_->Device().ImmediateContext();
    const platform::GLViewport viewport = context.GetDeviceContext().GetViewport(0);
    const GPUTexture2D::Size targetSize{viewport.width, viewport.height};
    const AffineMatrix matrix = AffineMatrix::FromFloats(transform);
    // The pointers are used unchecked, so an element must be removed before it is destroyed, and
    // null must not be added.
    for (TextElement* element : elements_) {
        if (element->Visible()) {
            element->Draw(context, matrix, targetSize);
        }
    }
}

}  // namespace tamborelle
