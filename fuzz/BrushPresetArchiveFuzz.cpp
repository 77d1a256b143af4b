// Feeds arbitrary bytes to the brush-preset archive reader and, as a bare
// record, to the preset record reader: neither may crash, read out of bounds,
// recurse without end or allocate more than the bytes allow, and every preset
// they hand back holds only values inside the ranges of its parameters.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "brushes/PaintSpecPresets.h"

namespace {

using tamborelle::PaintSpec;

// A NaN fails both comparisons, so it counts as out of range without a test of its own.
bool InRange(float value, float low, float high) {
    return value >= low && value <= high;
}

// Checks a preset and then, through Original(), the presets behind it, one depth further each
// time. The depth test comes first, so a chain that is too long ends here, and the null tests must
// stay ahead of the dereferences of Shape() and Paper() below.
bool Usable(const PaintSpec& spec, int depth) {
    if (depth > PaintSpec::kMaxOriginalDepth || spec.Name().size() > 2048 || !spec.Shape() || !spec.Paper()) {
        return false;
    }
    const auto& shape = spec.Shape()->Params();
    const auto& params = spec.Params();
    bool sound = true;
// Each entry of the field list becomes one check: kind picks the range test and owner picks where
// the value lives. FIELD(F32, Shape, X, 0, 1, ...) turns into sound = sound && InRange(shape.X, 0,
// 1); the last two arguments are dropped.
#define FIELD(kind, owner, name, low, high, standard, from) \
    FUZZ_CHECK_##kind(FUZZ_REF_##owner(name), low, high)
#define FUZZ_REF_Preset(name) params.name
#define FUZZ_REF_Shape(name) shape.name
#define FUZZ_REF_None(name) 0
#define FUZZ_CHECK_F32(value, low, high) sound = sound && InRange(value, low, high);
#define FUZZ_CHECK_Mode32(value, low, high) \
    sound = sound && value <= 45 && value != 24 && value != 42 && value != 43;
#define FUZZ_CHECK_Profile(value, low, high) sound = sound && value >= 0 && value <= 4;
#define FUZZ_CHECK_Mode16(value, low, high) sound = sound && value <= 0xFFFF;
#define FUZZ_CHECK_Variant(value, low, high) sound = sound && (value == 0 || value == 5);
#define FUZZ_CHECK_Byte8(value, low, high) sound = sound && value <= 0xFF;
// These kinds expand to nothing, so whatever value the field holds passes.
#define FUZZ_CHECK_F32Free(value, low, high)
#define FUZZ_CHECK_Flag(value, low, high)
#define FUZZ_CHECK_Reserved8(value, low, high)
#define FUZZ_CHECK_Reserved32(value, low, high)
#define FUZZ_CHECK_ReservedF32(value, low, high)
#define FUZZ_CHECK_Skip4(value, low, high)
#include "brushes/PaintSpecFields.def"
#undef FIELD
    // 0.99999994f is the largest float below 1, so an offset of 0 passes and one of exactly 1 is
    // refused.
    const auto& paper = spec.Paper()->GetPaperParams();
    sound = sound && InRange(paper.Rotation, 0, 359.99999f) && InRange(paper.OffsetX, 0, 0.99999994f) &&
            InRange(paper.OffsetY, 0, 0.99999994f) && InRange(paper.Scale, 0.25f, 4) &&
            InRange(paper.Intensity, 0, 4) && InRange(paper.Extent, 0, 16);
    return sound && (!spec.Original() || Usable(*spec.Original(), depth + 1));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    const auto read = tamborelle::BrushPresetArchive::Read(bytes, true);
    if (read.Presets) {
        for (const auto& list : read.Presets->Lists) {
            if (list.CurrentPreset && !Usable(*list.CurrentPreset, 0)) {
                std::abort();
            }
            for (const auto& preset : list.Presets) {
                if (!Usable(*preset, 0)) {
                    std::abort();
                }
            }
        }
    }
    // A new reader for each tool type makes both passes start at the first byte.
    for (std::uint32_t toolType : {1u, 2u}) {
        tamborelle::DataReader reader(bytes);
        reader.SetUnicodeEncoding(tamborelle::UnicodeEncoding::Utf16LE);
        auto spec = std::make_shared<PaintSpec>();
        try {
            spec->ReadRecord(reader, toolType);
        } catch (...) {
            continue;  // a damaged or short record is refused
        }
        // Only a record that was read without an exception gets here, so a bad value now is a
        // failure of the reader.
        if (!Usable(*spec, 0)) {
            std::abort();
        }
    }
    return 0;
}
