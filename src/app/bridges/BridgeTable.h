// One row per bridge and per Gopher forwarder: whether it tests for the
// published Gopher (guarded) or assumes it (unguarded), and what it answers
// without a Gopher and without a viewer. The bridges read their answers from
// here and so do their tests, so the two cannot drift apart.
//
// An unguarded bridge still never dereferences an empty Gopher: it answers
// its no-viewer default then, as a guarded one answers its no-Gopher default.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace tamborelle::bridges {

enum class Guard : std::uint8_t { Guarded, Unguarded };

// Results are bool, int, float or double; a void bridge's defaults are 0 and unused.
struct BridgeRow {
    std::string_view name;
    Guard guard;
    double withoutGopher;
    double withoutViewer;
    // With the viewer but without what the bridge reads (a tool, an overlay,
    // a current journal or page).
    double withoutObject = 0;
};

// Every bridge of src/app/bridges, in the order of their headers.
std::span<const BridgeRow> BridgeRows();
// Every forwarder of JournalViewerGopher (its "no viewer" column; a forwarder
// is a member, so the Gopher is always there and withoutGopher is unused).
std::span<const BridgeRow> ForwarderRows();

// The row of that name; a name that has none is a programming error (aborts).
const BridgeRow& BridgeRowOf(std::string_view name);
const BridgeRow& ForwarderRowOf(std::string_view name);

}  // namespace tamborelle::bridges
