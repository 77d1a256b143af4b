// Writes and reads brush-preset archives for the format check, which parses
// them on its own: "write <archive> <json>" writes a sample set and describes
// it, "read <archive> <json>" describes what the reader makes of an archive,
// "defaults <json>" describes a default-constructed preset.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "brushes/BrushToolTypes.h"
#include "brushes/PaintSpecPresets.h"
#include "platform/strings/Utf8.h"

using namespace tamborelle;

namespace {

// Nine significant digits are enough to tell any two floats apart, so a float that was stored and
// read back compares equal as text exactly when its bits were kept. For example, 0.1f prints as
// 0.100000001.
std::string Number(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.9g", value);
    return text;
}

// Two digits per byte in the order of the id's data array, high half first, so the byte 0xA1 gives
// "a1". No separators are added.
std::string Hex(const Uuid& id) {
    static const char* digits = "0123456789abcdef";
    std::string text;
    for (auto byte : id.data) {
        text += digits[byte >> 4];
        text += digits[byte & 15];
    }
    return text;
}

std::string Quoted(const std::u16string& text) {
    std::string out = "\"";
    for (char16_t unit : text) {
        // An escape takes six characters and the terminator, so eight bytes suffice.
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(unit));
        out += escaped;
    }
    return out + "\"";
}

template <typename T>
std::string Value(T value) {
    // The choice is made at compile time. Without the bool branch a flag would go through Number
    // and print as 1 or 0 instead of a JSON literal.
    if constexpr (std::is_same_v<T, bool>) {
        return value ? "true" : "false";
    } else {
        return Number(static_cast<double>(value));
    }
}

// Builds the JSON object of one preset. The spec must have both a shape and a paper, since both
// are dereferenced without a test.
std::string Describe(const PaintSpec& spec) {
    std::ostringstream out;
    out << "{\"Name\":" << Quoted(spec.Name());
// The owner column of each row in the field list picks the macro by token pasting. Only Preset
// rows print here; Shape and None rows expand to nothing, so a new Preset row shows up in the JSON
// without a change to this function.
#define FIELD(kind, owner, name, low, high, standard, from) TOOL_DESCRIBE_##owner(name)
#define TOOL_DESCRIBE_Preset(name) out << ",\"" #name "\":" << Value(spec.Params().name);
#define TOOL_DESCRIBE_Shape(name)
#define TOOL_DESCRIBE_None(name)
#include "brushes/PaintSpecFields.def"
#undef FIELD
    out << ",\"shape\":{\"TipId\":\"" << Hex(spec.Shape()->GetTipId()) << "\"";
    const BrushShapeParameters& shape = spec.Shape()->Params();
// The shape values come from a list macro of their own and go into the nested object, with the
// field's name as the key.
#define TOOL_SHAPE(type, name, standard) out << ",\"" #name "\":" << Value(shape.name);
    TAMBORELLE_BRUSH_SHAPE_FIELDS(TOOL_SHAPE)
#undef TOOL_SHAPE
    const PaperParams& p = spec.Paper()->GetPaperParams();
    out << "},\"paper\":{\"Intensity\":" << Value(p.Intensity) << ",\"Level\":" << Value(p.Level)
        << ",\"Scale\":" << Value(p.Scale) << ",\"Rotation\":" << Value(p.Rotation)
        << ",\"Weight\":" << Value(p.Weight) << ",\"OffsetX\":" << Value(p.OffsetX)
        << ",\"OffsetY\":" << Value(p.OffsetY) << ",\"Extent\":" << Value(p.Extent) << ",\"PaperId\":\""
        << Hex(p.PaperId) << "\""
        << ",\"Invert\":" << Value(p.Invert) << ",\"ConstantFlag\":" << Value(p.ConstantFlag)
        << ",\"OptionA\":" << Value(p.OptionA) << ",\"OptionB\":" << Value(p.OptionB) << "}";
    // An edited preset carries the one it came from, so this recurses until a spec has no
    // original, which prints null.
    out << ",\"Original\":" << (spec.Original() ? Describe(*spec.Original()) : std::string("null")) << "}";
    return out.str();
}

std::string Describe(const PaintSpecPresets* presets, bool complete) {
    std::ostringstream out;
    out << "{\"complete\":" << Value(complete) << ",\"lists\":";
    // A missing set prints "lists":null, which the reader of the JSON can tell from an empty set,
    // printed as []. The complete flag is written in both cases.
    if (!presets) {
        out << "null}";
        return out.str();
    }
    out << "[";
    for (std::size_t g = 0; g < presets->Lists.size(); ++g) {
        // CurrentPreset may be null and then prints as null, but the entries of Presets must not
        // be.
        const auto& list = presets->Lists[g];
        out << (g ? "," : "") << "{\"ToolType\":" << list.ToolType
            << ",\"SelectedIndex\":" << list.SelectedIndex << ",\"CurrentPreset\":"
            << (list.CurrentPreset ? Describe(*list.CurrentPreset) : std::string("null")) << ",\"Presets\":[";
        for (std::size_t k = 0; k < list.Presets.size(); ++k) {
            out << (k ? "," : "") << Describe(*list.Presets[k]);
        }
        out << "]}";
    }
    out << "]}";
    return out.str();
}

// A set whose values differ from the defaults and from each other.
std::shared_ptr<PaintSpecPresets> SampleSet() {
    auto set = std::make_shared<PaintSpecPresets>();
    // Counts the samples across all lists. A braced list is evaluated left to right, so the
    // numbers are fixed: "Wet round" 1, "Dry" 2, "Before the edit" 3, "Working" 4, "Soft blend" 5.
    // Reordering the calls changes the values written.
    int k = 0;
    auto sample = [&k](std::u16string name) {
        auto spec = std::make_shared<PaintSpec>();
        ++k;
        spec->SetName(std::move(name));
        PaintSpecParameters params = spec->Params();
        BrushShapeParameters shape = spec->Shape()->Params();
        // Position of the row in the field list. None rows advance it too, so a field's sample
        // value depends on its place in the list, not on its owner.
        int item = 0;
// The kind column selects one of the lambdas below, so a new kind in the field list needs a
// matching Sample lambda here or the tool does not compile.
#define FIELD(kind, owner, name, low, high, standard, from) TOOL_SAMPLE_##owner(kind, name)
#define TOOL_SAMPLE_Preset(kind, name) Sample##kind(params.name, ++item, k);
#define TOOL_SAMPLE_Shape(kind, name) Sample##kind(shape.name, ++item, k);
#define TOOL_SAMPLE_None(kind, name) ++item;
        // Steps of 1/1024 are exact in a float: item 3 of preset 2 gets 0.25 + 5/1024 =
        // 0.2548828125.
        auto SampleF32 = [](float& v, int i, int n) { v = 0.25f + static_cast<float>(i + n) / 1024.0f; };
        // Reaches below zero and above one: item 1 of preset 1 gets -2.5, item 4 of preset 2 gets
        // 4.5.
        auto SampleF32Free = [](float& v, int i, int n) { v = -3.5f + static_cast<float>(i * n); };
        auto SampleFlag = [](bool& v, int i, int n) { v = (i + n) % 3 == 0; };
        auto SampleMode32 = [](std::uint32_t& v, int, int n) { v = static_cast<std::uint32_t>(n); };
        // The parameter is auto because the fields of this kind may differ in type; the value is
        // cast to whichever type the field has. Item 4 of preset 2 gets 14.
        auto SampleMode16 = [](auto& v, int i, int n) {
            v = static_cast<std::remove_reference_t<decltype(v)>>(i * 3 + n);
        };
        auto SampleByte8 = [](std::uint32_t& v, int, int n) { v = static_cast<std::uint32_t>(200 + n); };
        auto SampleVariant = [](std::uint32_t& v, int, int) { v = 5; };
        // The five samples get 1, 2, 3, 4 and 0, so each number from 0 to 4 occurs once.
        auto SampleProfile = [](std::int32_t& v, int, int n) { v = n % 5; };
#include "brushes/PaintSpecFields.def"
#undef FIELD
        // The loops above edited local copies, so nothing reaches the preset until both are set
        // back.
        spec->SetParams(params);
        spec->Shape()->SetParams(shape);
        spec->Paper()->UpdateParams([k](PaperParams& edited) {
            edited.Intensity = 2.5f;
            edited.Rotation = 45.0f + static_cast<float>(k);
            edited.OffsetX = 0.125f;
            edited.OffsetY = 0.75f;
            edited.Extent = 3.0f;
            edited.Invert = true;
            edited.ConstantFlag = 7;
            edited.OptionB = false;
            // Gives each sample its own paper id, beginning with a1 for the first; the tip id
            // below differs in its last byte instead.
            edited.PaperId.data[0] = static_cast<std::uint8_t>(0xA0 + k);
        });
        Uuid tip = kNilUuid;
        tip.data[15] = static_cast<std::uint8_t>(k);
        spec->Shape()->SetTipId(tip);
        return spec;
    };
    // The three lists cover different cases: this one has a selection, a preset with an original
    // and a current preset.
    ToolPresetList brush;
    brush.ToolType = BrushToolType::kPaintBrush;
    brush.SelectedIndex = 1;
    brush.Presets = {sample(u"Wet round"), sample(u"Dry \U0001F58C brush")};
    brush.Presets[1]->SetOriginal(sample(u"Before the edit"));
    brush.CurrentPreset = sample(u"Working");
    set->Lists.push_back(brush);
    // Has presets but leaves the selection and the current preset at their defaults.
    ToolPresetList blender;
    blender.ToolType = BrushToolType::kBlender;
    blender.Presets = {sample(u"Soft blend")};
    set->Lists.push_back(blender);
    // Stays without presets, so an empty list is written as well.
    ToolPresetList touch;
    touch.ToolType = BrushToolType::kTouch;
    set->Lists.push_back(touch);
    return set;
}

// Binary mode keeps the newline a single byte on every platform. A file that cannot be opened
// leaves the stream failed, and the result is false.
bool WriteText(const char* path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text << "\n";
    return static_cast<bool>(out);
}

}  // namespace

// Exits with 0 on success, 1 when an output fails and 2 for an unknown command or a wrong number
// of arguments.
int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "write" && argc == 4) {
        auto set = SampleSet();
        const auto bytes = BrushPresetArchive::WriteToBytes(*set, BrushArchivePurpose::Save);
        std::ofstream out(argv[2], std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Archive and JSON come from the same set, so the two can be compared. The JSON is skipped
        // if the archive stream has already failed.
        return out && WriteText(argv[3], Describe(set.get(), true)) ? 0 : 1;
    }
    if (command == "read" && argc == 4) {
        // The exit code tells only whether the JSON was written. What the reader made of the
        // archive is in the JSON, as the complete flag and the lists or null.
        const auto result = BrushPresetArchive::ReadFile(argv[2], false, false);
        return WriteText(argv[3], Describe(result.Presets.get(), result.Complete)) ? 0 : 1;
    }
    if (command == "defaults" && argc == 3) {
        return WriteText(argv[2], Describe(PaintSpec())) ? 0 : 1;
    }
    std::cerr << "usage: write <archive> <json> | read <archive> <json> | defaults <json>\n";
    return 2;
}
