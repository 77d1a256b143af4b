// The tool-assignment menu's contents over the current tool, the device of
// the press and the finger's own tool.
#include "overlays/AppBarToolMenu.h"

#include <gtest/gtest.h>

#include "platform/strings/LocalizedStrings.h"
#include "platform/strings/Utf8.h"

#include <string>
#include <vector>

namespace tamborelle {
namespace {

// Each entry as "id:label", a separator as "-"; labels are their keys.
std::vector<std::string> Describe(const platform::PopupMenuEntries& entries) {
    // Turns the entries into plain strings, so that one vector comparison covers ids, labels,
    // separators and their order, and a failure prints readably.
    std::vector<std::string> out;
    for (const platform::PopupMenuEntry& e : entries) {
        // The label is narrowed unit by unit, which is lossless here because the labels are ASCII
        // keys.
        out.push_back(e.separator ? "-"
                                  : std::to_string(e.id) + ":" + std::string(e.label.begin(), e.label.end()));
    }
    return out;
}

// Takes the place of the string lookup and hands the key back as the label. The tests then see
// which key was asked for, whatever the translations say.
std::u16string KeyAsLabel(std::string_view key) {
    return std::u16string(key.begin(), key.end());
}

TEST(AppBarToolMenuTest, TheMenuOffersWhatTheToolAndThePressAllow) {
    struct MenuCase {
        const char* name;
        ToolAssignmentMenuInput input;
        // Whether the menu may open, which is a separate question from whether it has entries.
        bool allowed;
        std::vector<std::string> entries;
    };
    // Keeps the rows short. The flags go by position: touch, the pen's eraser end, a pen known, a
    // finger tool of its own.
    const auto in = [](ToolType t, bool touch, bool eraser, bool pen, bool own) {
        return ToolAssignmentMenuInput{t, touch, eraser, pen, own};
    };
    // The eraser brings entry 1 with any device. Touch entries 2 to 4 need a known pen, eraser-end
    // entries 5 to 7 do not, and the eraser and the blender go without the colour entries 4 and 7.
    // Entry 10 follows the finger's own tool.
    const MenuCase cases[] = {
        {"eraser, mouse", in(ToolType::Eraser, false, false, false, false), true, {"1:ClearLayer_Cpp"}},
        {"eraser, touch with a pen known",
         in(ToolType::Eraser, true, false, true, false),
         true,
         {"1:ClearLayer_Cpp", "-", "2:SetTouchToEraser_Cpp", "3:SetTouchToCurrentPreset_Cpp"}},
        {"blender, the pen's eraser end",
         in(ToolType::Blender, false, true, true, false),
         true,
         {"5:SetStylusEraserButtonToTortillon_Cpp", "6:SetStylusEraserButtonToCurrentPreset_Cpp"}},
        {"brush, touch without a pen", in(ToolType::Brush, true, false, false, false), false, {}},
        {"lasso, touch with a pen known: no tool text",
         in(ToolType::Lasso, true, false, true, false),
         true,
         {"2:", "3:SetTouchToCurrentPreset_Cpp", "4:SetTouchToCurrentPresetAndColor_Cpp"}},
        {"pen, touch with a pen known",
         in(ToolType::Pen, true, false, true, false),
         true,
         {"2:SetTouchToMechPencil_Cpp", "3:SetTouchToCurrentPreset_Cpp",
          "4:SetTouchToCurrentPresetAndColor_Cpp"}},
        {"eraser, the eraser end, a finger tool set",
         in(ToolType::Eraser, false, true, true, true),
         true,
         {"1:ClearLayer_Cpp", "-", "5:SetStylusEraserButtonToEraser_Cpp",
          "6:SetStylusEraserButtonToCurrentPreset_Cpp", "-", "10:RemoveIndependentTouchTool_Cpp"}},
        {"pencil, the eraser end",
         in(ToolType::Pencil, false, true, false, false),
         true,
         {"5:SetStylusEraserButtonToPencil_Cpp", "6:SetStylusEraserButtonToCurrentPreset_Cpp",
          "7:SetStylusEraserButtonToCurrentPresetAndColor_Cpp"}},
        {"brush, mouse, a finger tool set: nothing allowed to open",
         in(ToolType::Brush, false, false, true, true),
         false,
         {"-", "10:RemoveIndependentTouchTool_Cpp"}},
    };
    for (const MenuCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The last row is the reason for asking both functions: the builder returns a separator
        // and entry 10, yet the menu may not open for them alone.
        EXPECT_EQ(IsToolAssignmentMenuAllowed(c.input), c.allowed);
        EXPECT_EQ(Describe(BuildToolAssignmentMenu(c.input, KeyAsLabel)), c.entries);
    }
}

TEST(AppBarToolMenuTest, EveryToolWithATextPairNamesItselfForBothInputs) {
    const ToolType paired[] = {ToolType::Eraser,      ToolType::Brush, ToolType::Airbrush, ToolType::Pencil,
                               ToolType::Marker,      ToolType::Pen,   ToolType::Nib,      ToolType::Chalk,
                               ToolType::Pan,         ToolType::Zoom,  ToolType::Dropper,  ToolType::Blender,
                               ToolType::CanvasRotate};
    for (const ToolType t : paired) {
        SCOPED_TRACE(static_cast<int>(t));
        // The pair of string keys for this tool, one for the finger and one for the pen's eraser
        // end.
        const ToolAssignmentKeys keys = ToolAssignmentKeysOf(t);
        EXPECT_EQ(keys.touch.substr(0, 10), "SetTouchTo");
        EXPECT_EQ(keys.eraserEnd.substr(0, 23), "SetStylusEraserButtonTo");
        // Both keys must end in the same tool. For the pen the touch key leaves MechPencil_Cpp, so
        // the other one has to leave that as well.
        EXPECT_EQ(keys.touch.substr(10), keys.eraserEnd.substr(23));
    }
    // Tools without a text pair give empty keys, not a fallback text.
    for (const ToolType t : {ToolType::Transform, ToolType::Bucket, ToolType::MagicWand, ToolType::Marquee}) {
        EXPECT_TRUE(ToolAssignmentKeysOf(t).touch.empty());
        EXPECT_TRUE(ToolAssignmentKeysOf(t).eraserEnd.empty());
    }
}

TEST(AppBarToolMenuTest, TheProgramsStringsHoldEveryLabel) {
    // Looks labels up in the program's own strings, unlike KeyAsLabel above.
    const auto shipped = [](std::string_view key) {
        return platform::Utf8ToUtf16(platform::LocalizedStrings::Default().GetUtf8(key));
    };
    // Walks the enum by number, which relies on CanvasRotate having the highest value. A tool
    // numbered after it would go unchecked until this bound moves.
    for (std::int32_t t = 0; t <= static_cast<std::int32_t>(ToolType::CanvasRotate); ++t) {
        const auto type = static_cast<ToolType>(t);
        // A tool without a pair has an empty label by design and would fail the check below.
        if (ToolAssignmentKeysOf(type).touch.empty()) {
            continue;
        }
        SCOPED_TRACE(t);
        // All four flags are set, so the touch, eraser-end and removal texts are asked for in one
        // menu.
        for (const platform::PopupMenuEntry& e :
             BuildToolAssignmentMenu({type, true, true, true, true}, shipped)) {
            EXPECT_TRUE(e.separator || !e.label.empty()) << e.id;
        }
    }
}

}  // namespace
}  // namespace tamborelle
