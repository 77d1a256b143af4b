// The tool-assignment menu's contents.
#include "overlays/AppBarToolMenu.h"

namespace tamborelle {

// Decides what the tool-assignment menu holds for one press, working only from the values passed
// in and keeping no state. The caller first asks whether the menu may open, then has the entries
// built from the same input. The current tool picks a pair of string keys, the label callback
// turns keys into text, and each entry carries the command id that identifies the choice. The
// device that pressed decides which groups appear.
ToolAssignmentKeys ToolAssignmentKeysOf(ToolType type) {
    switch (type) {
        case ToolType::Eraser:
            return {"SetTouchToEraser_Cpp", "SetStylusEraserButtonToEraser_Cpp"};
        case ToolType::Brush:
            return {"SetTouchToBrush_Cpp", "SetStylusEraserButtonToBrush_Cpp"};
        case ToolType::Airbrush:
            return {"SetTouchToAirbrush_Cpp", "SetStylusEraserButtonToAirbrush_Cpp"};
        case ToolType::Pencil:
            return {"SetTouchToPencil_Cpp", "SetStylusEraserButtonToPencil_Cpp"};
        case ToolType::Marker:
            return {"SetTouchToMarker_Cpp", "SetStylusEraserButtonToMarker_Cpp"};
        case ToolType::Pen:
            // Key names do not always follow the enumerator: Pen uses MechPencil, Pan uses Hand
            // and Blender uses Tortillon, so a key cannot be built from the tool's name.
            return {"SetTouchToMechPencil_Cpp", "SetStylusEraserButtonToMechPencil_Cpp"};
        case ToolType::Nib:
            return {"SetTouchToNib_Cpp", "SetStylusEraserButtonToNib_Cpp"};
        case ToolType::Chalk:
            return {"SetTouchToChalk_Cpp", "SetStylusEraserButtonToChalk_Cpp"};
        case ToolType::Pan:
            return {"SetTouchToHand_Cpp", "SetStylusEraserButtonToHand_Cpp"};
        case ToolType::Zoom:
            return {"SetTouchToZoom_Cpp", "SetStylusEraserButtonToZoom_Cpp"};
        case ToolType::Dropper:
            return {"SetTouchToDropper_Cpp", "SetStylusEraserButtonToDropper_Cpp"};
        case ToolType::Blender:
            return {"SetTouchToTortillon_Cpp", "SetStylusEraserButtonToTortillon_Cpp"};
        case ToolType::CanvasRotate:
            return {"SetTouchToCanvasRotation_Cpp", "SetStylusEraserButtonToCanvasRotation_Cpp"};
        default:
            return {};
    }
}

// A press qualifies by its device, except that the eraser qualifies with any press because it can
// offer to clear the layer. A separate finger tool alone does not open the menu, so after this
// check its removal entry appears only below others.
bool IsToolAssignmentMenuAllowed(const ToolAssignmentMenuInput& input) {
    return input.current == ToolType::Eraser || (input.touchPress && input.penKnown) || input.eraserPress;
}

// Groups are appended in a fixed order. For the eraser pressed by a finger with a pen known, the
// ids run 1, separator, 2, 3; the brush in the same case gives 2, 3, 4 with no leading separator.
platform::PopupMenuEntries BuildToolAssignmentMenu(
    const ToolAssignmentMenuInput& input, const std::function<std::u16string(std::string_view)>& label) {
    using platform::PopupMenuEntry;
    namespace C = ToolAssignmentCommand;
    const ToolAssignmentKeys keys = ToolAssignmentKeysOf(input.current);
    // An empty key is answered here without calling the lookup; the entry is still added, with an
    // empty label.
    const auto text = [&](std::string_view key) { return key.empty() ? std::u16string() : label(key); };
    const bool eraser = input.current == ToolType::Eraser;
    // The eraser and the blender have no colour to hand on.
    const bool colored = !eraser && input.current != ToolType::Blender;
    platform::PopupMenuEntries entries;
    if (eraser) {
        entries.push_back(PopupMenuEntry::Command(C::kClearLayer, text("ClearLayer_Cpp")));
    }
    if (input.touchPress && input.penKnown) {
        if (eraser) {
            entries.push_back(PopupMenuEntry::Separator());
        }
        entries.push_back(PopupMenuEntry::Command(C::kTouchTool, text(keys.touch)));
        entries.push_back(PopupMenuEntry::Command(C::kTouchPreset, text("SetTouchToCurrentPreset_Cpp")));
        if (colored) {
            entries.push_back(PopupMenuEntry::Command(C::kTouchPresetAndColor,
                                                      text("SetTouchToCurrentPresetAndColor_Cpp")));
        }
    }
    if (input.eraserPress) {
        if (eraser) {
            entries.push_back(PopupMenuEntry::Separator());
        }
        entries.push_back(PopupMenuEntry::Command(C::kEraserEndTool, text(keys.eraserEnd)));
        entries.push_back(
            PopupMenuEntry::Command(C::kEraserEndPreset, text("SetStylusEraserButtonToCurrentPreset_Cpp")));
        if (colored) {
            entries.push_back(PopupMenuEntry::Command(
                C::kEraserEndPresetAndColor, text("SetStylusEraserButtonToCurrentPresetAndColor_Cpp")));
        }
    }
    if (input.independentTouchTool) {
        entries.push_back(PopupMenuEntry::Separator());
        entries.push_back(
            PopupMenuEntry::Command(C::kRemoveTouchTool, text("RemoveIndependentTouchTool_Cpp")));
    }
    return entries;
}

}  // namespace tamborelle
