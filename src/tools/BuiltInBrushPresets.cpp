/*
 * Turns one constant table into the factory brush presets. Each row goes through Build, which
 * makes a shape from the row's numbers, reads its flag strings with ParseFlags, joins both in a
 * PaintSpec and then sets the values PaintSpec::Create takes no argument for. BuildBuiltInPresets
 * picks the rows of one family, and BuildBuiltInPresetSet calls it for the entries of
 * kBrushFamilies and again for the touch and eraser-button lists. Nothing is remembered between
 * calls. Row order carries meaning: it is the order of presets in a list and decides which eraser
 * comes first.
 */
#include "tools/BuiltInBrushPresets.h"

#include "brushes/BrushToolTypes.h"

#include <algorithm>
#include <string_view>

namespace tamborelle {

namespace {

// Shape values in the order: Diameter, MinDiameter, DiameterJitter,
// Roundness, MinRoundness, Feather, FeatherTarget, Angle, Spacing, MinSpacing,
// TipOpacity, MinTipOpacity, Accumulation, MinAccumulation; then the tip kind.
struct ShapeValues {
    // Rows fill these by position and all fourteen are floats, so two swapped values still compile
    // and show up merely as a different brush. A field added here must go into the same place in
    // each row, and Build must hand it on. The numbers reach BaseBrushShape::Create as they stand,
    // with no scaling or range check on the way.
    float diameter, minDiameter, diameterJitter, roundness, minRoundness, feather, featherTarget, angle,
        spacing, minSpacing, tipOpacity, minTipOpacity, accumulation, minAccumulation;
    // Handed on unchanged as the last argument of BaseBrushShape::Create; the rows use the values
    // 1 to 4.
    int tipKind;
};

// The inputs a group of flags varies with, written as "P S+ S- F+ F- M+ M-".
enum FlagGroup { kDiam, kRoundness, kFeather, kConcentration, kAccum, kPenetration, kBleed, kGroupCount };

// One row of kPresets. It has to stay an aggregate of plain values and pointers to string
// literals, so that the table can be constexpr and needs no set-up at run time. Members are filled
// by position here too.
struct BuiltInPreset {
    ToolType family;
    // More than a label: Build compares it with "Dirty Brush" to choose extra values, so renaming
    // that row without changing Build would silently drop them.
    const char16_t* name;
    ShapeValues shape;
    std::uint32_t mode;
    float penetration;
    // Unlike penetration this is not an argument of PaintSpec::Create; Build writes it afterwards
    // through UpdateParams.
    float strokeOpacity;
    bool applyPaperTexture;
    bool applyModePerTip;
    bool angleVariesWithTwist;
    // Indexed by FlagGroup, so the strings must follow the order of that enum. Write "" for a
    // group that varies with nothing and never leave one out: a missing trailing string would be a
    // null pointer, and a string_view must not be made from null. The kBleed string is read for
    // the Blender family alone; in the other rows it is empty.
    const char* flags[kGroupCount];
    // Stylus pressure, stylus velocity, finger velocity, mouse velocity.
    float strengths[4];
};

// Rows are chosen by their family value, so the grouping is for the reader, but within a family
// the row order is the order of the finished list. In "Hard Tapering Eraser", for example, "P F-"
// stands in the kDiam slot, so the diameter varies with P and F-, while the six empty strings tie
// the other groups to no input.
constexpr BuiltInPreset kPresets[] = {
    {ToolType::Eraser,
     u"Hard Tapering Eraser",
     {14.0f, 0.25f, 0.0f, 1.0f, 0.01f, 0.01f, 0.01f, 0.0f, 0.05f, 1.0f, 1.0f, 0.01f, 1.0f, 0.01f, 2},
     0u,
     1.0f,
     1.0f,
     false,
     false,
     false,
     {"P F-", "", "", "", "", "", ""},
     {1.0f, 1.0f, 1.0f, 1.0f}},
    {ToolType::Eraser,
     u"Textured Eraser",
     {14.0f, 0.1f, 0.0f, 1.0f, 0.01f, 1.0f, 0.01f, 0.0f, 0.05f, 1.0f, 1.0f, 0.01f, 1.0f, 0.01f, 2},
     0u,
     0.24f,
     1.0f,
     true,
     false,
     false,
     {"", "", "", "P S+ F- M-", "", "P S+ F-", ""},
     {1.0f, 0.5f, 0.65f, 1.0f}},
    {ToolType::Eraser,
     u"Bold Eraser",
     {14.0f, 0.25f, 0.1f, 1.0f, 0.01f, 0.0f, 1.0f, 0.0f, 0.05f, 1.0f, 1.0f, 1.0f, 0.524f, 0.01f, 2},
     0u,
     0.24f,
     1.0f,
     false,
     false,
     false,
     {"", "", "", "P F-", "P F-", "", ""},
     {1.0f, 0.5f, 1.0f, 1.0f}},
    {ToolType::Eraser,
     u"Subtle Eraser",
     {14.0f, 0.25f, 0.1f, 1.0f, 0.01f, 1.0f, 1.0f, 0.0f, 0.05f, 1.0f, 1.0f, 1.0f, 0.0258f, 0.01f, 2},
     0u,
     0.24f,
     1.0f,
     false,
     false,
     false,
     {"", "", "P F- M-", "P F- M-", "P F- M-", "", ""},
     {1.0f, 1.0f, 1.0f, 1.0f}},
    {ToolType::Brush,
     u"Hard Detail Brush",
     {22.0f, 0.0f, 0.0f, 1.0f, 0.01f, 0.0f, 0.01f, 0.0f, 0.05f, 1.0f, 1.0f, 0.01f, 1.0f, 0.01f, 2},
     0u,
     1.0f,
     1.0f,
     false,
     false,
     false,
     {"P S- F- M-", "", "", "", "", "", ""},
     {1.0f, 0.0f, 0.85f, 0.95f}},
    {ToolType::Brush,
     u"Soft Detail Brush",
     {14.0f, 0.02f, 0.0f, 1.0f, 0.01f, 1.0f, 0.01f, 0.0f, 0.05f, 1.0f, 1.0f, 0.01f, 1.0f, 0.01f, 2},
     0u,
     1.0f,
     1.0f,
     false,
     false,
     false,
     {"P S-", "", "", "", "", "", ""},
     {1.0f, 0.0f, 1.0f, 1.0f}},
    {ToolType::Brush,
     u"Hard Detail Brush",
     {7.97713f, 0.02f, 0.1f, 1.0f, 0.01f, 0.0f, 0.01f, 0.0f, 0.0472f, 0.1f, 1.0f, 0.0004f, 1.0f, 0.01f, 1},
     0u,
     1.0f,
     1.0f,
     false,
     false,
     false,
     {"P F-", "", "", "", "P F- M-", "", ""},
     {1.0f, 0.0f, 1.0f, 1.0f}},
    {ToolType::Brush,
     u"Dirty Brush",
     {19.0f, 0.02f, 0.1f, 1.0f, 0.01f, 1.0f, 0.01f, 0.0f, 0.0472f, 0.1f, 0.55f, 0.0004f, 0.4635f, 0.01f, 3},
     0u,
     1.0f,
     1.0f,
     false,
     true,
     false,
     {"P F- M-", "", "", "P F- M-", "P F- M+", "", ""},
     {1.0f, 0.0f, 1.0f, 1.0f}},
    {ToolType::Brush,
     u"Dotty Brush",
     {9.03811f, 0.01f, 0.1f, 1.0f, 0.01f, 0.0f, 0.01f, 0.0f, 1.3851f, 0.1f, 1.0f, 0.01f, 1.0f, 0.01f, 3},
     0u,
     1.0f,
     1.0f,
     false,
     false,
     false,
     {"P F- M-", "", "", "", "", "", ""},
     {1.0f, 0.0f, 1.0f, 1.0f}},
    {ToolType::Airbrush,
     u"Variable Airbrush",
     {35.7707f, 0.01f, 0.1f, 1.0f, 0.01f, 1.0f, 0.01f, 0.0f, 0.05f, 1.0f, 0.5231f, 0.0f, 1.0f, 0.01f, 2},
     0u,
     1.0f,
     1.0f,
     false,
     false,
     false,
     {"", "", "", "P F- M-", "P F- M+", "", ""},
     {1.0f, 1.0f, 0.7f, 1.0f}},
    {ToolType::Airbrush,
     u"Puffy Airbrush",
     {108.292f, 0.01f, 0.1f, 1.0f, 0.01f, 1.0f, 0.01f, 0.0f, 0.05f, 1.0f, 1.0f, 1.0f, 0.1777f, 0.0f, 2},
     0u,
     1.0f,
     0.9995f,
     false,
     false,
     false,
     {"", "", "", "P F- M-", "P F- M+", "", ""},
     {1.0f, 1.0f, 0.7f, 1.0f}},
    {ToolType::Airbrush,
     u"Buildup Airbrush",
     {105.533f, 0.01f, 0.1f, 1.0f, 0.01f, 1.0f, 0.01f, 0.0f, 0.05f, 1.0f, 0.5231f, 0.0f, 1.0f, 0.01f, 2},
     0u,
     1.0f,
     1.0f,
     false,
     false,
     false,
     {"P F- M+", "", "", "P F- M-", "P F- M+", "", ""},
     {1.0f, 1.0f, 0.7f, 1.0f}},
    {ToolType::Airbrush,
     u"Graffiti Airbrush",
     {60.0f, 0.25f, 0.0f, 1.0f, 0.01f, 1.0f, 0.01f, 0.0f, 0.05f, 1.0f, 1.0f, 0.01f, 1.0f, 0.01f, 2},
     0u,
     1.0f,
     1.0f,
     false,
     false,
     false,
     {"", "", "", "P S+ F- M-", "P S- F- M+", "", ""},
     {1.0f, 1.0f, 1.0f, 1.0f}},
    {ToolType::Pencil,
     u"Hard Pencil",
     {5.0f, 0.2f, 0.0f, 0.9f, 0.9f, 0.24f, 0.24f, 0.0f, 0.2f, 1.0f, 0.24f, 0.01f, 1.0f, 0.01f, 3},
     25u,
     0.2f,
     1.0f,
     true,
     true,
     true,
     {"P F- M+", "", "", "P F- M-", "", "P M+", ""},
     {1.0f, 0.5f, 0.75f, 1.0f}},
    {ToolType::Pencil,
     u"Soft Pencil",
     {2.0f, 0.15f, 0.0f, 1.0f, 0.9f, 0.24f, 0.24f, 0.0f, 0.2f, 1.0f, 0.58f, 0.01f, 1.0f, 0.01f, 3},
     25u,
     0.44f,
     1.0f,
     true,
     true,
     false,
     {"P F- M+", "", "", "P F- M-", "", "P F- M+", ""},
     {1.0f, 0.5f, 0.75f, 1.0f}},
    {ToolType::Pencil,
     u"Chisel tip Pencil",
     {7.56672f, 0.01f, 0.1f, 0.4642f, 0.01f, 0.24f, 0.24f, 87.0f, 0.1616f, 0.1f, 0.32f, 0.584f, 1.0f, 0.01f,
      1},
     25u,
     0.2f,
     1.0f,
     true,
     true,
     true,
     {"P F-", "", "", "P F- M-", "", "P F- M+", ""},
     {1.0f, 0.5f, 0.75f, 1.0f}},
    {ToolType::Pencil,
     u"Large Graphite Stick",
     {59.1563f, 0.01f, 0.1f, 1.0f, 0.01f, 0.0f, 0.0f, 0.0f, 0.1616f, 0.1f, 0.1342f, 0.0f, 1.0f, 0.01f, 3},
     25u,
     0.1795f,
     1.0f,
     true,
     true,
     false,
     {"P F- M+", "", "", "P F- M-", "", "P F- M+", ""},
     {1.0f, 0.5f, 0.75f, 1.0f}},
    {ToolType::Marker,
     u"Subtle Marker",
     {14.0f, 0.25f, 0.0f, 0.7f, 0.01f, 0.8f, 0.01f, 0.0f, 0.05f, 3.0f, 0.18f, 0.01f, 1.0f, 0.01f, 2},
     2u,
     1.0f,
     1.0f,
     false,
     false,
     true,
     {"", "", "", "P S+", "", "", ""},
     {1.0f, 1.0f, 1.0f, 1.0f}},
    {ToolType::Marker,
     u"Bold Marker",
     {14.0f, 0.1f, 0.1f, 0.6f, 0.01f, 0.7f, 0.01f, 145.0f, 0.01f, 0.01f, 0.07f, 0.01f, 1.0f, 0.01f, 3},
     25u,
     0.21f,
     1.0f,
     false,
     true,
     true,
     {"", "", "", "S+ M-", "", "", ""},
     {0.0f, 1.0f, 1.0f, 1.0f}},
    {ToolType::Marker,
     u"Broad Chiseltip Marker",
     {14.0f, 0.25f, 0.1f, 0.3647f, 0.01f, 0.8f, 0.01f, 87.0f, 0.05f, 3.0f, 0.1185f, 0.01f, 1.0f, 0.01f, 4},
     25u,
     1.0f,
     0.8218f,
     false,
     true,
     true,
     {"", "", "", "P S+ F-", "", "", ""},
     {1.0f, 1.0f, 1.0f, 1.0f}},
    {ToolType::Marker,
     u"Finepoint Marker",
     {25.6553f, 0.01f, 0.1f, 1.0f, 0.01f, 0.7528f, 0.01f, 0.0f, 0.01f, 0.01f, 0.1185f, 0.01f, 1.0f, 0.01f, 2},
     25u,
     0.21f,
     0.9176f,
     false,
     true,
     true,
     {"P", "P", "P", "P F- M-", "", "", ""},
     {1.0f, 1.0f, 1.0f, 1.0f}},
    {ToolType::Pen,
     u"Hairline Pen",
     {0.1f, 0.25f, 0.0f, 1.0f, 0.01f, 0.2f, 0.01f, 0.0f, 0.05f, 1.0f, 1.0f, 0.01f, 1.0f, 0.01f, 2},
     0u,
     1.0f,
     1.0f,
     false,
     false,
     false,
     {"S+ F- M-", "", "", "P F- M-", "", "", ""},
     {1.0f, 1.0f, 0.67f, 1.0f}},
    {ToolType::Pen,
     u"Fine Ballpoint",
     {1.163f, 0.01f, 0.1f, 1.0f, 0.01f, 0.2f, 0.01f, 0.0f, 0.05f, 1.0f, 1.0f, 0.01f, 1.0f, 0.01f, 2},
     0u,
     1.0f,
     1.0f,
     false,
     false,
     false,
     {"P S+ F- M-", "", "", "", "P F- M+", "", ""},
     {1.0f, 1.0f, 0.75f, 1.0f}},
    {ToolType::Pen,
     u"Ultrafine Ballpoint",
     {1.163f, 0.01f, 0.1f, 1.0f, 0.01f, 0.2f, 0.01f, 0.0f, 0.05f, 1.0f, 1.0f, 0.8498f, 1.0f, 0.01f, 2},
     0u,
     1.0f,
     1.0f,
     false,
     false,
     false,
     {"P S+ F- M-", "", "", "P F- M-", "P F- M+", "", ""},
     {1.0f, 1.0f, 0.63f, 1.0f}},
    {ToolType::Pen,
     u"Bold Pen",
     {4.27272f, 0.01f, 0.1f, 1.0f, 0.01f, 0.2f, 0.01f, 0.0f, 0.05f, 1.0f, 1.0f, 0.8661f, 1.0f, 0.01f, 2},
     0u,
     1.0f,
     1.0f,
     false,
     false,
     false,
     {"P S+ F- M-", "", "", "P F- M-", "P F- M+", "", ""},
     {1.0f, 1.0f, 0.9f, 1.0f}},
    {ToolType::Nib,
     u"Dynamic Nib",
     {22.0f, 0.25f, 0.0f, 0.7f, 0.01f, 0.1f, 0.01f, 149.0f, 0.1f, 1.0f, 0.1f, 0.1f, 1.0f, 0.11f, 1},
     25u,
     0.4f,
     1.0f,
     true,
     true,
     true,
     {"S+ F- M+", "", "", "", "", "P F- M+", ""},
     {1.0f, 1.0f, 0.65f, 0.7f}},
    {ToolType::Nib,
     u"Ultra Dynamic Nib",
     {10.9635f, 0.0693f, 0.1f, 1.0f, 0.01f, 0.8509f, 0.0775f, 131.0f, 0.01f, 0.25f, 0.1185f, 0.1f, 1.0f,
      0.11f, 3},
     25u,
     0.89f,
     1.0f,
     true,
     true,
     true,
     {"P F- M+", "P", "P", "P", "", "P F-", ""},
     {1.0f, 1.0f, 0.65f, 1.0f}},
    {ToolType::Nib,
     u"C-Flat Nib",
     {22.6752f, 0.01f, 0.1f, 1.0f, 0.01f, 0.0f, 0.01f, 149.0f, 0.0613f, 0.1f, 0.13389f, 0.1f, 1.0f, 0.11f, 3},
     25u,
     0.4f,
     1.0f,
     true,
     true,
     true,
     {"P F- M+", "", "", "P F- M-", "", "P F- M+", ""},
     {1.0f, 1.0f, 0.65f, 0.85f}},
    {ToolType::Nib,
     u"B-Round Nib",
     {22.6752f, 1.0f, 0.1f, 0.3704f, 0.3727f, 0.0f, 0.01f, 131.0f, 0.0323f, 0.25f, 0.13389f, 0.1f, 1.0f,
      0.11f, 3},
     25u,
     0.6582f,
     1.0f,
     true,
     true,
     true,
     {"", "", "", "P F- M-", "", "P F- M+", ""},
     {1.0f, 1.0f, 0.65f, 1.0f}},
    {ToolType::Chalk,
     u"Digital Buildup Chalk",
     {14.0f, 0.1f, 0.0f, 1.0f, 0.01f, 1.0f, 0.01f, 0.0f, 0.05f, 1.0f, 1.0f, 0.01f, 1.0f, 0.01f, 2},
     0u,
     0.24f,
     1.0f,
     true,
     true,
     false,
     {"", "", "", "P S+ F- M-", "", "P S- F- M-", ""},
     {1.0f, 0.5f, 0.65f, 0.8f}},
    {ToolType::Chalk,
     u"Natural Buildup Chalk",
     {3.4f, 0.2f, 0.0f, 1.0f, 0.9f, 0.5f, 0.24f, 0.0f, 0.2f, 1.0f, 1.0f, 0.01f, 1.0f, 0.01f, 4},
     28u,
     0.24f,
     1.0f,
     true,
     true,
     false,
     {"", "", "", "P F- M-", "", "P F- M-", ""},
     {1.0f, 0.5f, 0.9f, 0.8f}},
    {ToolType::Chalk,
     u"Blackboard Chalk",
     {23.5777f, 0.5047f, 0.1f, 1.0f, 0.01f, 0.1133f, 0.01f, 0.0f, 0.1222f, 0.6331f, 1.0f, 0.5f, 1.0f, 0.01f,
      3},
     0u,
     0.276f,
     1.0f,
     true,
     true,
     false,
     {"", "", "", "", "", "P S+ F- M-", ""},
     {0.8723f, 0.5f, 1.0f, 0.8f}},
    {ToolType::Chalk,
     u"Variable Chalk",
     {40.4601f, 0.0671f, 0.1f, 1.0f, 0.01f, 1.0f, 0.01f, 0.0f, 0.05f, 1.0f, 0.4068f, 0.01f, 1.0f, 0.01f, 3},
     0u,
     0.1846f,
     1.0f,
     true,
     true,
     false,
     {"", "", "", "P S+ F- M-", "", "P S+ F- M-", ""},
     {0.8723f, 0.5f, 1.0f, 0.8f}},
    {ToolType::Blender,
     u"Variable Blender",
     {35.7707f, 0.01f, 0.1f, 1.0f, 0.01f, 1.0f, 0.01f, 0.0f, 0.02f, 1.0f, 0.5231f, 0.0f, 1.0f, 0.01f, 2},
     0u,
     1.0f,
     1.0f,
     false,
     true,
     false,
     {"", "", "", "P F- M-", "P F- M+", "", "P S- M+"},
     {1.0f, 1.0f, 0.7f, 1.0f}},
    {ToolType::Blender,
     u"Light Variable Blender",
     {16.0f, 0.01f, 0.1f, 1.0f, 0.01f, 1.0f, 0.01f, 0.0f, 0.02f, 1.0f, 0.15f, 0.0f, 1.0f, 0.01f, 2},
     0u,
     1.0f,
     1.0f,
     false,
     true,
     false,
     {"", "", "", "P F- M-", "P F- M+", "", "P S- M+"},
     {1.0f, 1.0f, 0.7f, 1.0f}},
};

// Splits the text at spaces and sets one flag for each known word. For "P F-" the first pass finds
// the space at 1, takes "P" and sets index 0; the second starts at 2, finds no further space,
// takes "F-" and sets index 4. Empty text skips the loop and gives all flags false.
PaintSpec::InputFlags ParseFlags(std::string_view text) {
    // A word's place in this list is its index in the result, so the order must stay in step with
    // the indexes Build reads directly: 0 for P, 2 for S- and 5 for M+.
    static constexpr std::string_view kInputs[] = {"P", "S+", "S-", "F+", "F-", "M+", "M-"};
    // Value-initialised, so an input the text does not name stays false.
    PaintSpec::InputFlags flags{};
    std::size_t start = 0;
    while (start < text.size()) {
        // With no space left, find returns npos, the largest size_t; the min turns that into the
        // end of the text, so the last word is taken as well.
        const std::size_t end = std::min(text.find(' ', start), text.size());
        const std::string_view word = text.substr(start, end - start);
        for (std::size_t i = 0; i < flags.size(); ++i) {
            // Whole words are compared, so S+ and S- cannot be mistaken for each other. A word
            // that matches nothing, such as the empty one between two spaces, sets no flag and
            // reports no error, so a typing slip in the table goes unnoticed here.
            if (word == kInputs[i]) {
                flags[i] = true;
            }
        }
        // Steps over the space. After the last word this gives size + 1, which still ends the loop
        // because the test is "less than" and not "not equal".
        start = end + 1;
    }
    return flags;
}

// Works in three steps whose order is fixed by their inputs: the shape, then the spec that takes
// it over, then the parameters that are set on the finished spec.
std::shared_ptr<PaintSpec> Build(const BuiltInPreset& entry) {
    const ShapeValues& s = entry.shape;
    const std::u16string_view name(entry.name);
    // Found by name because the row has no field for it. It selects the second argument of the
    // shape below and the bleed and resaturation values further down.
    const bool dirty = name == u"Dirty Brush";
    const bool blender = entry.family == ToolType::Blender;
    // The argument order differs from ShapeValues: minSpacing comes second to last, after the
    // accumulation values, and fixed zeros stand between the row's numbers. Check each position
    // against the declaration when either side changes, since the compiler cannot tell one float
    // from another.
    auto shape = BaseBrushShape::Create(s.diameter, dirty ? 160.0f : 1024.0f, s.minDiameter, s.diameterJitter,
                                        s.roundness, s.minRoundness, 0.0f, s.feather, s.featherTarget, 0.0f,
                                        s.angle, 0.0f, s.spacing, s.tipOpacity, s.minTipOpacity, 0.0f,
                                        s.accumulation, s.minAccumulation, 0.0f, s.minSpacing, s.tipKind);
    // Fills the two flag arguments for which no string of the row is used, so no input drives
    // them.
    const PaintSpec::InputFlags none{};
    // The shape is moved in, so the local pointer must be treated as empty from here on.
    auto spec =
        PaintSpec::Create(entry.mode, std::move(shape), ParseFlags(entry.flags[kDiam]),
                          ParseFlags(entry.flags[kRoundness]), ParseFlags(entry.flags[kFeather]),
                          entry.angleVariesWithTwist, ParseFlags(entry.flags[kConcentration]),
                          ParseFlags(entry.flags[kAccum]), ParseFlags(entry.flags[kPenetration]), none, none,
                          entry.applyPaperTexture, entry.applyModePerTip, entry.penetration, 0.01f);
    // The view points at the literal in the table; SetName is given a string of its own.
    spec->SetName(std::u16string(name));
    // The lambda captures the row and the two booleans by reference, so it must have run by the
    // time Build returns.
    spec->UpdateParams([&](PaintSpecParameters& params) {
        params.StrokeOpacity = entry.strokeOpacity;
        // The indexes follow the order noted at the strengths field. "Variable Chalk" with
        // {0.8723, 0.5, 1.0, 0.8} gets 0.8723 for stylus pressure, 0.5 for stylus velocity, 1.0
        // for finger velocity and 0.8 for mouse velocity.
        params.StylusPressureStrength = entry.strengths[0];
        params.StylusVelocityStrength = entry.strengths[1];
        params.FingerVelocityStrength = entry.strengths[2];
        params.MouseVelocityStrength = entry.strengths[3];
        // These numbers are fixed here and not in the table. This block and the Blender one cannot
        // both run, because the "Dirty Brush" row belongs to the Brush family.
        if (dirty) {
            params.BleedJitter = 0.0f;
            params.Bleed = 0.9f;
            params.MinBleed = 0.03f;
            params.ResaturationJitter = 0.0f;
            params.Resaturation = 0.07f;
            params.MinResaturation = 0.3f;
        }
        if (blender) {
            params.BleedJitter = 0.0f;
            params.Bleed = 0.6f;
            params.MinBleed = 0.1f;
            // Both Blender rows hold "P S- M+", which sets indexes 0, 2 and 5, so the three
            // switches below come out true. Just these three are copied: another word in the
            // string would have no effect.
            const PaintSpec::InputFlags bleed = ParseFlags(entry.flags[kBleed]);
            params.BleedVariesWithPressure = bleed[0];
            params.BleedVariesWithStylusSlowness = bleed[2];
            params.BleedVariesWithMouseSpeed = bleed[5];
        }
    });
    // The caller gets the clone, not the spec edited above.
    return spec->Clone(true);
}

}  // namespace

// Reads the whole table on each call, so a new row may stand anywhere as far as the lookup goes.
// Blender, for instance, yields two presets with "Variable Blender" first.
std::vector<std::shared_ptr<PaintSpec>> BuildBuiltInPresets(ToolType family) {
    std::vector<std::shared_ptr<PaintSpec>> presets;
    for (const BuiltInPreset& entry : kPresets) {
        if (entry.family == family) {
            presets.push_back(Build(entry));
        }
    }
    return presets;
}

// Gives eleven lists in a fixed order: the nine families, then two lists with a single preset
// each.
std::shared_ptr<PaintSpecPresets> BuildBuiltInPresetSet() {
    auto set = std::make_shared<PaintSpecPresets>();
    set->Append = false;
    for (ToolType family : kBrushFamilies) {
        ToolPresetList list;
        list.Presets = BuildBuiltInPresets(family);
        // Family lists store the enum's index, while the two lists below store their BrushToolType
        // value directly.
        list.ToolType = ToIndex(family);
        set->Lists.push_back(std::move(list));
    }
    for (std::uint32_t type : {BrushToolType::kTouch, BrushToolType::kEraserButton}) {
        ToolPresetList list;
        // Calling front() needs at least one Eraser row, as it is undefined on an empty vector.
        // That row is now "Hard Tapering Eraser"; putting another eraser above it changes both
        // lists. The family is built anew on each pass, so the two lists do not share one preset.
        list.Presets.push_back(BuildBuiltInPresets(ToolType::Eraser).front()->Clone(false));
        list.ToolType = type;
        set->Lists.push_back(std::move(list));
    }
    return set;
}

}  // namespace tamborelle
