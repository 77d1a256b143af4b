// The layers editor's operations on a page of the current journal. The
// merges, the delete, the duplicate and the reorder first end a transform
// or poly-lasso in progress (under the GPU mutex), then call the journal with
// the hub's GPU context. Each answers the journal's success flag, and false
// without a Gopher, a viewer or a journal.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace tamborelle {

class Journal;
class TamborelleDocument;

// layerIdInOut: the layer merged into its neighbour below (above); the kept
// layer's id comes back. positionOut: its place in the stack.
bool RequestLayerMergeDown(const std::shared_ptr<TamborelleDocument>& page, std::uint64_t& layerIdInOut,
                           std::uint64_t& positionOut);
bool RequestLayerMergeUp(const std::shared_ptr<TamborelleDocument>& page, std::uint64_t& layerIdInOut,
                         std::uint64_t& positionOut);
// The visible layers merged into one; layerIdInOut: the selected layer, then the kept one.
bool RequestLayerCombine(const std::shared_ptr<TamborelleDocument>& page, std::uint64_t& layerIdInOut,
                         std::uint64_t& positionOut);
bool DeleteLayer(std::uint64_t layerId, const std::shared_ptr<Journal>& journal,
                 const std::shared_ptr<TamborelleDocument>& page, std::uint64_t& positionOut);
bool DuplicateLayer(const std::shared_ptr<Journal>& journal, const std::shared_ptr<TamborelleDocument>& page,
                    std::uint64_t& layerIdInOut, std::uint64_t& positionOut);
bool ReorderLayers(const std::vector<std::uint64_t>& layerIds, const std::shared_ptr<Journal>& journal,
                   const std::shared_ptr<TamborelleDocument>& page);
// The layers editor's eye and the end of its opacity drag on that page: one
// undo step each (back to `from` for the opacity), the journal marked
// modified; nothing without a Gopher, a viewer or a journal, nor on a busy
// page. A running tool is left as it is.
void SetLayerOpacityWithUndo(std::uint64_t layerId, float from, float to,
                             const std::shared_ptr<Journal>& journal,
                             const std::shared_ptr<TamborelleDocument>& page);
void SetLayerVisibilityWithUndo(std::uint64_t layerId, bool visible, const std::shared_ptr<Journal>& journal,
                                const std::shared_ptr<TamborelleDocument>& page);
// The current page's current layer merged into the one below it, then the
// journal marked edited and the page drawn again; what the layers editor's
// merge-down does with its own selection.
bool MergeCurrentLayerDown();
void SelectLayer(const std::shared_ptr<Journal>& journal, const std::shared_ptr<TamborelleDocument>& page,
                 std::uint64_t layerId);

}  // namespace tamborelle
