// The on-canvas colour picker in the program: its maker (the viewer's palette,
// tools and statistics behind it), the "HSVPicker" preferences element it is
// saved in, and the reading of that element when the program starts.
#pragma once

#include <functional>
#include <vector>

#include "engine/UserPreferences.h"
#include "engine/ViewerOverlayLists.h"
#include "icons/ColorPickerHalo.h"

namespace tinyxml2 {
class XMLElement;
}

namespace tamborelle {

class HSVPicker;
class JournalViewer;
// The quick icons after the picker's own (the dropper, the touch settings, stroke preview, redo, undo).
using ColorPickerQuickIcons = std::function<std::vector<PickerQuickIcon>(const ViewerOverlayMakerContext&)>;
void RegisterColorPicker(ViewerOverlayMakers& makers, ColorPickerQuickIcons quickIcons);
HSVPicker* ColorPickerOf(const JournalViewer& viewer);
// Written as the root's first child whenever the preferences are saved.
PreferencesSection ColorPickerPreferencesSection(std::function<const HSVPicker*()> picker);
// The saved element (null: none saved) applied to the picker; what it lacks
// keeps the defaults, and a damaged element is named once in the debug output.
void LoadColorPickerPreferences(HSVPicker& picker, const tinyxml2::XMLElement* element);

}  // namespace tamborelle
