// A picture placed into a page (AddLayerFromImage) kept where it was placed.
#include "journal/Journal.h"
#include "journal/PageEdit.h"
#include "layers/LayerStack.h"
#include "layers/TransformGeometry.h"

namespace tamborelle {

namespace {
// The sampling filter AddLayerFromImage places a picture with.
constexpr std::int32_t kPlacedImageFilter = 0;
}  // namespace

bool Journal::SettlePlacedImage(const PagePtr& page, const std::shared_ptr<GPUContext>& context,
                                const std::optional<LongPoint>& topLeft) {
    PageEdit edit(*this, page, PageEdit::Locks::GPUAndJournal, PageEdit::Require::Alive);
    if (!edit) {
        return false;
    }
    edit.LockPage();
    LayerStack* stack = edit.LockStack();
    if (stack == nullptr || !stack->TransformPreview().IsActive()) {
        return false;
    }
    if (topLeft) {
        // Unscaled and unturned, its corner on the pixel corner given.
        const DoubleRect& placed = stack->TransformPreview().StartGeometry().rect;
        TransformParameters placement;
        placement.centreX = topLeft->x + placed.Width() / 2.0;
        placement.centreY = topLeft->y + placed.Height() / 2.0;
        DoubleRect area;
        stack->TransformPreview().SetTransform(placement, kPlacedImageFilter, area, true);
    }
    stack->TransformPreview().Render(Hub(), context);
    const bool kept = stack->TransformPreview().Commit(Hub(), context);
    edit.UnlockPage();
    edit.RequestRedraw();
    MarkModified();
    return kept;
}

}  // namespace tamborelle
