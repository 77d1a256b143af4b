#include "engine/CanvasFocusCommands.h"

#include "journal/Journal.h"

namespace tamborelle {

DialOriginNotice ApplyCanvasFocusCommand(CanvasFocusState& state, int command, const Journal* journal) {
    switch (command) {
        case 1:
        case 2:
            state.focusOnPen = command == 1;
            return DialOriginNotice::InPageEditingOnly;
        case 3:
            state.dialTransformOrigin = journal ? DoublePoint{journal->Width() * 0.5, journal->Height() * 0.5}
                                                : DoublePoint{0.0, 0.0};
            return DialOriginNotice::InEveryViewMode;
        case 4:
        case 5:
            // Absolute, not a toggle: a menu built before a change still means what it said.
            state.showDialTransformOrigin = command == 4;
            return DialOriginNotice::InEveryViewMode;
        default:
            return DialOriginNotice::None;
    }
}

}  // namespace tamborelle
