// The stroke preview popup over the journal viewer: the host it reads the
// current brush tool, its presets, the paper and the colour through, and the
// popup the viewer keeps among its overlays.
#pragma once

#include <functional>
#include <memory>

#include "engine/UserPreferences.h"
#include "overlays/strokepreview/StrokePreviewHost.h"

namespace tamborelle {

class JournalViewer;
class StrokePreviewPopup;

// The viewer outlives its overlays, and so the host.
std::shared_ptr<StrokePreviewHost> MakeViewerStrokePreviewHost(JournalViewer& viewer);
// The viewer's popup; null before the overlays are made or without one.
StrokePreviewPopup* StrokePreviewOf(const JournalViewer& viewer);

// The popup's "StrokePreview" element: "IsUserPlaced", "Position" (its
// frame's left and top in DIPs as "fLeft" and "fTop", written with dots
// whatever the locale) and "IsVisible". Written only: every start docks.
void WriteStrokePreviewElement(tinyxml2::XMLDocument& document, tinyxml2::XMLElement* root,
                               const StrokePreviewPopup& popup);
// The preferences section that writes it for the popup the function gives
// at save time (none: nothing is written).
PreferencesSection StrokePreviewPreferencesSection(std::function<const StrokePreviewPopup*()> popup);

}  // namespace tamborelle
