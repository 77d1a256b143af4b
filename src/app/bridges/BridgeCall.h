// How every bridge starts: a strong copy of the published Gopher for the
// call, then the viewer; without either, the row's answer.
#pragma once

#include <memory>
#include <type_traits>
#include <utility>

#include "app/JournalViewerGopher.h"
#include "app/bridges/BridgeTable.h"
#include "engine/JournalViewer.h"

namespace tamborelle::bridges {

template <class R>
R RowValue(double value) {
    if constexpr (std::is_void_v<R>) {
        return;
    } else if constexpr (std::is_same_v<R, bool>) {
        return value != 0.0;
    } else {
        return static_cast<R>(value);
    }
}

// body(JournalViewerGopher&) -> R, for a bridge that reads the Gopher's hub
// and tests for no viewer.
template <class R, class Body>
R CallOnGopher(const BridgeRow& row, Body&& body) {
    const std::shared_ptr<JournalViewerGopher> gopher = GetJournalViewerGopher();
    if (!gopher) {
        return RowValue<R>(row.guard == Guard::Guarded ? row.withoutGopher : row.withoutViewer);
    }
    return std::forward<Body>(body)(*gopher);
}

// body(JournalViewerGopher&, JournalViewer&) -> R.
template <class R, class Body>
R CallBridge(const BridgeRow& row, Body&& body) {
    return CallOnGopher<R>(row, [&](JournalViewerGopher& gopher) -> R {
        JournalViewer* viewer = gopher.Viewer().get();
        if (!viewer) {
            return RowValue<R>(row.withoutViewer);
        }
        return std::forward<Body>(body)(gopher, *viewer);
    });
}

// body(JournalViewer&) for a bridge that returns nothing.
template <class Body>
void CallOnViewer(const BridgeRow& row, Body&& body) {
    CallBridge<void>(row, [&](JournalViewerGopher&, JournalViewer& viewer) { body(viewer); });
}

}  // namespace tamborelle::bridges
