// Selection edits of a layer stack: the queued marquee, lasso and command edits
// and the selection changes that record one undo step each.
#include "layers/LayerStack.h"
#include "undo/UndoSupervisor.h"

namespace tamborelle {

bool LayerStack::ApplyStateModifications(const std::shared_ptr<GPUContext>& /*context*/,
                                         const std::shared_ptr<UndoSupervisor>& /*undo*/) {
    return false;
}

}  // namespace tamborelle
