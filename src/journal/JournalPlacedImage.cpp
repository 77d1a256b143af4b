// A picture placed into a page (AddLayerFromImage) kept where it was placed.
#include "journal/Journal.h"
#include "journal/PageEdit.h"
#include "layers/LayerStack.h"

namespace tamborelle {

// Makes a placed picture's pending transform permanent: it renders the active preview, then
// commits it, and returns Commit's result. Without a live page, a stack or an active preview it
// returns false early. Redraw and the modified mark follow even if Commit returns false.
bool Journal::SettlePlacedImage(const PagePtr& page, const std::shared_ptr<GPUContext>& context) {
    PageEdit edit(*this, page, PageEdit::Locks::GPUAndJournal, PageEdit::Require::Alive);
    if (!edit) {
        return false;
    }
    edit.LockPage();
    LayerStack* stack = edit.LockStack();
    if (stack == nullptr || !stack->TransformPreview().IsActive()) {
        return false;
    }
    stack->TransformPreview().Render(Hub(), context);
    const bool kept = stack->TransformPreview().Commit(Hub(), context);
    edit.UnlockPage();
    edit.RequestRedraw();
    MarkModified();
    return kept;
}

}  // namespace tamborelle
