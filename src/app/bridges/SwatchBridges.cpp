#include "app/bridges/SwatchBridges.h"

#include "app/bridges/BridgeCall.h"
#include "io/ColorSwatchPalette.h"

namespace tamborelle {

using bridges::BridgeRowOf;
using bridges::CallBridge;

bool AddColorSwatch(const IFWColor& color) {
    static const auto& row = BridgeRowOf("AddColorSwatch");
    return CallBridge<bool>(
        row, [&color](JournalViewerGopher&, JournalViewer&) { return ColorSwatchPalette::AddSwatch(color); });
}

// The list is the process's own, not the viewer's: a deletion needs neither
// the Gopher nor the viewer (with an empty or one-swatch list it answers false).
bool DeleteColorSwatch(int index) {
    return index >= 0 && ColorSwatchPalette::DeleteColorSwatch(static_cast<std::size_t>(index));
}

bool DeleteAllColorSwatches() {
    return ColorSwatchPalette::DeleteAllColorSwatches();
}

void ImportColorSwatchesCommand() {
    static const auto& row = BridgeRowOf("ImportColorSwatchesCommand");
    CallBridge<void>(
        row, [](JournalViewerGopher&, JournalViewer& viewer) { viewer.PickAndImportColorSwatches(); });
}

}  // namespace tamborelle
