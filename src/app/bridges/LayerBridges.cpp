/*
 * Carries layer commands for one page from the interface to its journal. Merges, delete, duplicate
 * and reorder share a path that ends a running multi-step tool, finds the journal and then calls
 * it; opacity and visibility take a shorter one that needs just a journal and a page. Merges use
 * the viewer's current journal, the others the journal they are given. MergeCurrentLayerDown picks
 * the page and layer itself, then joins the same merge path.
 */
#include "app/bridges/LayerBridges.h"

#include "app/bridges/BridgeCall.h"
#include "app/bridges/CommandBridges.h"
#include "gpu/GPUResources.h"
#include "journal/Journal.h"

namespace tamborelle {

using bridges::BridgeRowOf;
using bridges::CallBridge;

namespace {

// body(Journal&, const std::shared_ptr<GPUContext>&) -> bool, after a running
// multi-step tool ended; false without a journal. journal: the one given, or
// with null the viewer's current one.
template <class Body>
bool WithJournal(const bridges::BridgeRow& row, const std::shared_ptr<Journal>* journal, Body&& body) {
    return CallBridge<bool>(row, [&](JournalViewerGopher&, JournalViewer& viewer) {
        // The tool is ended before the journal is looked up, so the operation starts from a page
        // the tool has finished with. This happens even when no journal turns up and the call
        // answers with the row's fallback.
        viewer.CommitBusyMultiStepTool();
        // A null pointer selects the current journal. A pointer to an empty shared_ptr is not
        // null, so a caller that passes an empty journal gets the fallback, not the current one.
        // The local copy shares ownership until body returns.
        const std::shared_ptr<Journal> target = journal ? *journal : viewer.CurrentJournal();
        if (!target) {
            return bridges::RowValue<bool>(row.withoutObject);
        }
        return body(*target, viewer.Hub()->Device().ImmediateContext());
    });
}

bool MergeWithNeighbour(const bridges::BridgeRow& row, Journal::Merge merge,
                        const std::shared_ptr<TamborelleDocument>& page, std::uint64_t& layerIdInOut,
                        std::uint64_t& positionOut) {
    // The id and position are captured by reference, so the journal writes straight into the
    // caller's variables. Without a journal the body does not run and both keep the values they
    // came with.
    return WithJournal(row, nullptr, [&](Journal& j, const std::shared_ptr<GPUContext>& context) {
        return j.MergeLayers(merge, page, layerIdInOut, positionOut, context);
    });
}

}  // namespace

bool RequestLayerMergeDown(const std::shared_ptr<TamborelleDocument>& page, std::uint64_t& layerIdInOut,
                           std::uint64_t& positionOut) {
    static const auto& row = BridgeRowOf("RequestLayerMergeDown");
    return MergeWithNeighbour(row, Journal::Merge::Down, page, layerIdInOut, positionOut);
}

bool RequestLayerMergeUp(const std::shared_ptr<TamborelleDocument>& page, std::uint64_t& layerIdInOut,
                         std::uint64_t& positionOut) {
    static const auto& row = BridgeRowOf("RequestLayerMergeUp");
    return MergeWithNeighbour(row, Journal::Merge::Up, page, layerIdInOut, positionOut);
}

bool RequestLayerCombine(const std::shared_ptr<TamborelleDocument>& page, std::uint64_t& layerIdInOut,
                         std::uint64_t& positionOut) {
    static const auto& row = BridgeRowOf("RequestLayerCombine");
    return MergeWithNeighbour(row, Journal::Merge::Visible, page, layerIdInOut, positionOut);
}

bool DeleteLayer(std::uint64_t layerId, const std::shared_ptr<Journal>& journal,
                 const std::shared_ptr<TamborelleDocument>& page, std::uint64_t& positionOut) {
    static const auto& row = BridgeRowOf("DeleteLayer");
    return WithJournal(row, &journal, [&](Journal& j, const std::shared_ptr<GPUContext>& context) {
        return j.DeleteLayer(layerId, page, positionOut, context);
    });
}

bool DuplicateLayer(const std::shared_ptr<Journal>& journal, const std::shared_ptr<TamborelleDocument>& page,
                    std::uint64_t& layerIdInOut, std::uint64_t& positionOut) {
    static const auto& row = BridgeRowOf("DuplicateLayer");
    return WithJournal(row, &journal, [&](Journal& j, const std::shared_ptr<GPUContext>& context) {
        return j.DuplicateLayer(page, layerIdInOut, positionOut, context);
    });
}

bool ReorderLayers(const std::vector<std::uint64_t>& layerIds, const std::shared_ptr<Journal>& journal,
                   const std::shared_ptr<TamborelleDocument>& page) {
    static const auto& row = BridgeRowOf("ReorderLayers");
    // The context stays unnamed because the journal's reorder takes none; going through
    // WithJournal still ends a running tool first.
    return WithJournal(row, &journal, [&](Journal& j, const std::shared_ptr<GPUContext>&) {
        return j.ReorderLayers(layerIds, page);
    });
}

namespace {

// body(Journal&) with the given journal and a page; nothing otherwise.
template <class Body>
void OnJournalPage(const bridges::BridgeRow& row, const std::shared_ptr<Journal>& journal,
                   const std::shared_ptr<TamborelleDocument>& page, Body&& body) {
    CallBridge<void>(row, [&](JournalViewerGopher&, JournalViewer&) {
        if (journal && page) {
            body(*journal);
        }
    });
}

}  // namespace

void SetLayerOpacityWithUndo(std::uint64_t layerId, float from, float to,
                             const std::shared_ptr<Journal>& journal,
                             const std::shared_ptr<TamborelleDocument>& page) {
    static const auto& row = BridgeRowOf("SetLayerOpacityWithUndo");
    OnJournalPage(row, journal, page,
                  [&](Journal& j) { j.SetLayerOpacityWithUndo(layerId, from, to, page); });
}

void SetLayerVisibilityWithUndo(std::uint64_t layerId, bool visible, const std::shared_ptr<Journal>& journal,
                                const std::shared_ptr<TamborelleDocument>& page) {
    static const auto& row = BridgeRowOf("SetLayerVisibilityWithUndo");
    OnJournalPage(row, journal, page,
                  [&](Journal& j) { j.SetLayerVisibilityWithUndo(layerId, visible, page); });
}

bool MergeCurrentLayerDown() {
    const auto gopher = GetJournalViewerGopher();
    // Each step hands null on to the next, so the single test below covers a missing Gopher,
    // viewer, journal or page.
    const auto viewer = gopher ? gopher->Viewer() : nullptr;
    const auto journal = viewer ? viewer->CurrentJournal() : nullptr;
    const auto page = viewer ? viewer->CurrentPage() : nullptr;
    if (!journal || !page) {
        return false;
    }
    // The id is signed here, and a negative one means there is no layer to merge. The test has to
    // come before the cast: -1 would become 18446744073709551615 and be asked for as a real layer.
    const std::int64_t current = journal->GetCurrentLayerId(page);
    if (current < 0) {
        return false;
    }
    auto layerId = static_cast<std::uint64_t>(current);
    std::uint64_t position = 0;
    if (!RequestLayerMergeDown(page, layerId, position)) {
        return false;
    }
    // Reached only after a successful merge, so a refused one neither marks the journal edited nor
    // asks for a redraw.
    NotifyPageEdited();
    RequestRedraw();
    return true;
}

void SelectLayer(const std::shared_ptr<Journal>& journal, const std::shared_ptr<TamborelleDocument>& page,
                 std::uint64_t layerId) {
    static const auto& row = BridgeRowOf("SelectLayer");
    CallBridge<void>(row, [&](JournalViewerGopher&, JournalViewer& viewer) {
        viewer.SelectLayer(journal, page, layerId);
    });
}

}  // namespace tamborelle
