// The live transform of a page's current layer as the journal runs it: opening
// (or resuming) it, each new placement, and its commit (one undo step) or
// discard. Each takes the journal lock, the page lock and the layer-stack lock
// in that order; opening, committing and discarding also take the GPU mutex
// first, since they copy the layer's pixels on the GPU.
#pragma once

#include <cstdint>

#include "journal/Journal.h"
#include "layers/TransformGeometry.h"

namespace tamborelle {

// What opening a transform came to.
enum class PageTransformOpening : std::uint8_t {
    Opened,   // a new transform of the selection or of the layer's pixels
    Resumed,  // the page already held one: head describes it
    Nothing,  // an empty layer without a selection
    Busy,     // no page, no stack, or the page stayed busy (loading, saving)
};

PageTransformOpening OpenPageTransform(Journal& journal, const Journal::PagePtr& page,
                                       std::int32_t filterCode, TransformGeometryHead& head);
// Sends a placement to the page's open transform; the area the old and new
// placements cover is redrawn (the whole layer with force). False without one.
bool PreviewPageTransform(Journal& journal, const Journal::PagePtr& page,
                          const TransformParameters& placement, std::int32_t filterCode, bool force);
// Keeps the placed pixels as one undo step and ends the transform; marks the
// journal modified. False, with the transform still open, when the layer
// stayed busy.
bool CommitPageTransform(Journal& journal, const Journal::PagePtr& page);
// Puts the layer back as it was and ends the transform.
bool DiscardPageTransform(Journal& journal, const Journal::PagePtr& page);
bool PageTransformOpen(Journal& journal, const Journal::PagePtr& page);

}  // namespace tamborelle
