// What a layer change through the layers editor alters: the page's current
// layer's opacity and visibility, the page's undo steps and the journal's
// change count.
#pragma once

#include <cstdint>
#include <iterator>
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
    // The sequence number of the newest step recorded and not undone (0 with
    // none): one more with each new step and the one before after an undo,
    // however many old steps the history's depth has dropped.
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
        const UndoSupervisor& undo = *page->GetUndoSupervisor();
        const std::uint64_t undone = undo.UndoneCount();
        if (undone < undo.Records().size()) {
            state.steps = std::next(undo.Records().begin(), static_cast<std::ptrdiff_t>(undone))->sequence;
        }
    }
    state.changes = journal.ChangeCount();
    return state;
}

}  // namespace tamborelle::test
