// What a layer change through the layers editor alters: the page's current
// layer's opacity and visibility, the page's undo steps and the journal's
// change count.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include "journal/Journal.h"
#include "journal/TamborelleDocument.h"
#include "layers/LayerStack.h"
#include "layers/PixelLayer.h"
#include "undo/UndoSupervisor.h"

namespace tamborelle::test {

struct CurrentLayerState {
    std::uint64_t id = 0;
    double opacity = 0;
    bool visible = false;
    // Recorded and not undone.
    std::uint64_t steps = 0;
    std::uint64_t changes = 0;
};

inline CurrentLayerState ReadCurrentLayer(Journal& journal, const std::shared_ptr<TamborelleDocument>& page) {
    CurrentLayerState state;
    state.id = static_cast<std::uint64_t>(page->GetCurrentLayerId());
    state.opacity = static_cast<double>(journal.GetLayerOpacity(state.id, page));
    {
        std::lock_guard lock(page->GetLayerStack()->Mutex());
        for (const auto& layer : page->GetLayerStack()->Layers()) {
            state.visible = state.visible || (layer->LayerId == state.id && layer->IsVisible());
        }
    }
    state.steps = page->GetUndoSupervisor()->RecordCount() - page->GetUndoSupervisor()->UndoneCount();
    state.changes = journal.ChangeCount();
    return state;
}

}  // namespace tamborelle::test
