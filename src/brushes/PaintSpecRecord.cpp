// The binary preset record: one writer (version 8) and one reader of versions
// 0 to 8, both driven by the field table, so that every version reads the
// items it holds in the order it holds them.
#include <algorithm>
#include <utility>

#include "brushes/BrushToolTypes.h"
#include "brushes/PaintSpec.h"
#include "brushes/ValueClamp.h"
#include "core/files/PaddedText.h"
#include "core/files/TamborelleExceptions.h"

namespace tamborelle {

namespace {

// Says how one entry of the field table is stored. FIELD passes the kind as a template argument,
// so ReadItem and WriteItem pick their branch at compile time. A new kind needs a branch in both,
// because ReadItem's last else would skip four bytes for it and WriteItem would write nothing.
enum class Kind {
    F32,
    F32Free,
    Flag,
    Mode32,
    Mode16,
    Byte8,
    Variant,
    Profile,
    Reserved8,
    Reserved32,
    ReservedF32,
    Skip4
};

// ReadRecordAt takes any of these, while WriteRecordAt writes only kRecordMagic, so that value has
// to be in the list for written records to be read back.
constexpr std::uint16_t kAcceptedMagics[] = {4318, 4442, 4499, 4676, 4688, 4694, 4695, 4699};

// Throwing lets a fault deep in the field table or in a nested original end the whole read,
// without a status check after each item.
[[noreturn]] void Refuse() {
    throw TamborelleImportException(TamborelleImportException::kCorruptFile);
}

// An item once introduced stays in all later versions: with from = 5 it is absent in version 4 and
// present in 5 to 8. Skip4 ignores from, as its four bytes exist in versions 1 and 2 only.
constexpr bool Holds(Kind kind, std::uint32_t version, std::uint32_t from) {
    if (kind == Kind::Skip4) {
        return version == 1 || version == 2;
    }
    return version >= from;
}

// ReadItem replaces a mode refused here by 0, so 41 is kept while 24 and 46 become 0. Only Mode32
// items are tested; Mode16 items are stored as read.
bool IsUsableMode(std::uint32_t mode) {
    return mode <= 45 && mode != 24 && mode != 42 && mode != 43;
}

// Stored code of the rendering-path variant: 1..3 as themselves, 5..15 one
// lower, everything else 0.
std::uint8_t VariantCode(std::uint32_t variant) {
    if (variant >= 1 && variant <= 3) {
        return static_cast<std::uint8_t>(variant);
    }
    // Closes the gap at 4: variant 5 is stored as 4 and 15 as 14, while variant 4 itself falls
    // through to 0.
    if (variant >= 5 && variant <= 15) {
        return static_cast<std::uint8_t>(variant - 1);
    }
    return 0;
}

// The discarded branches are not instantiated, so T only has to suit its own kind, and reserved
// items can pass a const int. Only F32 uses low and high.
template <Kind kind, typename T>
void ReadItem(DataReader& reader, T& value, float low, float high) {
    (void)low;
    (void)high;
    if constexpr (kind == Kind::F32) {
        value = ClampValue(reader.ReadSingle(), low, high);
    } else if constexpr (kind == Kind::F32Free) {
        value = reader.ReadSingle();
    } else if constexpr (kind == Kind::Flag) {
        // Only a stored 1 means true; 2 or 255 reads as false.
        value = reader.ReadByte() == 1;
    } else if constexpr (kind == Kind::Mode32) {
        const std::uint32_t mode = reader.ReadUInt32();
        value = IsUsableMode(mode) ? mode : 0;
    } else if constexpr (kind == Kind::Mode16) {
        value = static_cast<T>(reader.ReadUInt16());
    } else if constexpr (kind == Kind::Byte8) {
        value = reader.ReadByte();
    } else if constexpr (kind == Kind::Variant) {
        // VariantCode stores variant 5 as 4, and this turns it back; any other byte gives 0.
        value = reader.ReadByte() == 4 ? 5u : 0u;
    } else if constexpr (kind == Kind::Profile) {
        const std::uint32_t profile = reader.ReadUInt32();
        // A profile is refused instead of being replaced, and before the cast, so the field only
        // ever receives 0 to 4.
        if (profile > 4) {
            Refuse();
        }
        value = static_cast<T>(profile);
    } else if constexpr (kind == Kind::Reserved8) {
        (void)reader.ReadByte();
    } else if constexpr (kind == Kind::Reserved32) {
        (void)reader.ReadUInt32();
    } else if constexpr (kind == Kind::ReservedF32) {
        (void)reader.ReadSingle();
    } else {
        reader.Skip(4);
    }
}

// Each branch must write as many bytes as the matching ReadItem branch takes. Items carry no tag
// or length, so one byte too many would shift everything after it. Floats go out unclamped; the
// limits apply on reading.
template <Kind kind, typename T>
void WriteItem(DataWriter& writer, const T& value) {
    if constexpr (kind == Kind::F32 || kind == Kind::F32Free) {
        writer.WriteSingle(value);
    } else if constexpr (kind == Kind::Flag) {
        writer.WriteByte(value ? 1 : 0);
    } else if constexpr (kind == Kind::Mode32 || kind == Kind::Profile) {
        writer.WriteUInt32(static_cast<std::uint32_t>(value));
    } else if constexpr (kind == Kind::Mode16) {
        writer.WriteUInt16(static_cast<std::uint16_t>(static_cast<std::uint32_t>(value) & 0xFFFFu));
    } else if constexpr (kind == Kind::Byte8) {
        // Keeps the low eight bits, so 300 is stored as 44.
        writer.WriteByte(static_cast<std::uint8_t>(value & 0xFFu));
    } else if constexpr (kind == Kind::Variant) {
        writer.WriteByte(VariantCode(value));
    } else if constexpr (kind == Kind::Reserved8) {
        writer.WriteByte(0);
    } else if constexpr (kind == Kind::Reserved32) {
        writer.WriteUInt32(0);
    } else if constexpr (kind == Kind::ReservedF32) {
        writer.WriteSingle(0.0f);
    }
    // Skip4 only exists in versions 1 and 2, which are never written.
}

}  // namespace

// FIELD pastes its owner argument onto this prefix, so any function expanding the table needs
// locals named params, shape and unused.
#define TAMBORELLE_REF_Preset(name) params.name
#define TAMBORELLE_REF_Shape(name) shape.name
#define TAMBORELLE_REF_None(name) unused

// Writes the values, paper, tip and then the original as a complete record of its own. The two
// lists are passed down the chain, so they also gather the textures the originals use.
void PaintSpec::WriteRecordAt(DataWriter& writer, std::vector<Uuid>& usedTipIds,
                              std::vector<Uuid>& usedPaperIds, int depth) const {
    const PaintSpecParameters& params = params_;
    const BrushShapeParameters& shape = shape_->Params();
    const int unused = 0;
    writer.WriteUInt16(kRecordMagic);
    writer.WriteUInt16(kRecordVersion);
    WritePaddedUTF16String(name_, writer);
// Every entry is written without asking Holds, so a from above kRecordVersion would add an item
// that the reader does not expect.
#define FIELD(kind, owner, name, low, high, standard, from) \
    WriteItem<Kind::kind>(writer, TAMBORELLE_REF_##owner(name));
#include "brushes/PaintSpecFields.def"
#undef FIELD
    (void)unused;

    // The record has no flag for a missing paper, so a preset without one still writes a full
    // block, filled with the no-paper values.
    PaperParams paper;
    PaperParams::InitNoPaper(paper);
    if (paper_) {
        paper = paper_->GetPaperParams();
    }
    PaperParams::Write(paper, writer, usedPaperIds);

    const Uuid& tipId = shape_->GetTipId();
    writer.WriteBytes(std::span<const std::uint8_t>(tipId.data, 16));
    if (!BaseBrushShape::IsBuiltInTip(tipId) &&
        std::find(usedTipIds.begin(), usedTipIds.end(), tipId) == usedTipIds.end()) {
        usedTipIds.push_back(tipId);
    }

    // A chain deeper than the reader takes is cut where the reader would stop.
    const bool linked = original_ && depth < kMaxOriginalDepth;
    writer.WriteByte(linked ? 1 : 0);
    if (linked) {
        original_->WriteRecordAt(writer, usedTipIds, usedPaperIds, depth + 1);
    }
}

// Appends to the lists without clearing them, so one pair can collect the textures of several
// presets.
void PaintSpec::WriteRecord(DataWriter& writer, std::vector<Uuid>& usedTipIds,
                            std::vector<Uuid>& usedPaperIds) const {
    WriteRecordAt(writer, usedTipIds, usedPaperIds, 0);
}

// Version and magic are checked before anything is stored. A later refusal leaves this object
// partly changed, so a caller should drop it after an exception.
void PaintSpec::ReadRecordAt(DataReader& reader, std::uint32_t toolType, int depth) {
    const std::uint16_t magic = reader.ReadUInt16();
    if (std::find(std::begin(kAcceptedMagics), std::end(kAcceptedMagics), magic) ==
        std::end(kAcceptedMagics)) {
        Refuse();
    }
    const std::uint32_t version = reader.ReadUInt16();
    if (version > kRecordVersion) {
        Refuse();
    }
    const std::uint32_t byteCount = reader.ReadUInt32();
    if (byteCount > kPaddedTextFieldBytes) {
        Refuse();
    }
    if (version >= 2) {
        name_ = ReadPaddedUTF16String(byteCount, reader);
    } else {
        ReadPaddedStoredString(version == 1, name_, byteCount, reader);
    }

    PaintSpecParameters& params = params_;
    int unused = 0;
    // Read in place, so a damaged record leaves the values read before it.
    shape_->UpdateParams([&](BrushShapeParameters& shape) {
// The order of the table is the order in the record. An item the version lacks takes no bytes, and
// its field keeps the value it had.
#define FIELD(kind, owner, name, low, high, standard, from)                                 \
    if (Holds(Kind::kind, version, from)) {                                                 \
        ReadItem<Kind::kind>(reader, TAMBORELLE_REF_##owner(name), static_cast<float>(low), \
                             static_cast<float>(high));                                     \
    }
#include "brushes/PaintSpecFields.def"
#undef FIELD
    });
    (void)unused;

    // Set after the table, so that nothing read there can replace the 0.5.
    if (version == 3 || version == 4) {
        params_.TiltFullEffect = 0.5f;
        params_.TiltFullEffect2 = 0.5f;
    }

    // Versions 0 and 1 end with the table and leave paper, tip and original as they were.
    if (version >= 2) {
        PaperParams paper;
        PaperParams::InitNoPaper(paper);
        PaperParams::Read(paper, reader, 3);
        // A new object replaces the old one, so another holder of the previous paper sees no
        // change.
        paper_ = PaperTexture::CreateWithParams(paper);
        Uuid tip;
        reader.ReadBytes(std::span<std::uint8_t>(tip.data, 16));
        shape_->SetTipId(tip);
        if (reader.ReadByte() == 1) {
            // Bounds the recursion: an endless chain is refused here instead of using up the
            // stack.
            if (depth >= kMaxOriginalDepth) {
                Refuse();
            }
            auto original = std::make_shared<PaintSpec>();
            original->ReadRecordAt(reader, toolType, depth + 1);
            // Stored only once the nested record is read completely.
            original_ = std::move(original);
        }
    }
    // Has to come last, since it tests and swaps values read above. A nested original has already
    // converted itself by its own version.
    ConvertOlderRecord(version, toolType);
}

#undef TAMBORELLE_REF_Preset
#undef TAMBORELLE_REF_Shape
#undef TAMBORELLE_REF_None

void PaintSpec::ReadRecord(DataReader& reader, std::uint32_t toolType) {
    ReadRecordAt(reader, toolType, 0);
}

// Must run once per record read, as a second run would swap everything back. A version 6 chalk
// preset read with TipOpacity 0.9 and Flow 0.3 ends with 0.3 and 0.9.
void PaintSpec::ConvertOlderRecord(std::uint32_t version, std::uint32_t toolType) {
    if (version >= 7) {
        return;
    }
    // The comparison is exact: a paint brush with Resaturation 0.99 is left alone.
    const bool exchange = toolType == BrushToolType::kEraser || toolType == BrushToolType::kAirbrush ||
                          toolType == BrushToolType::kChalk ||
                          (toolType == BrushToolType::kPaintBrush && params_.Resaturation == 1.0f);
    if (!exchange) {
        return;
    }
    // Older records kept dab opacity where flow is now, and the reverse.
    shape_->UpdateParams([](BrushShapeParameters& shape) {
        std::swap(shape.TipOpacity, shape.Flow);
        std::swap(shape.MinTipOpacityRatio, shape.MinFlowRatio);
        std::swap(shape.TipOpacityJitter, shape.FlowJitter);
        std::swap(shape.TipOpacityJitterSmoothing, shape.FlowJitterSmoothing);
    });
    // The switches move with their values, so each input goes on varying the same setting as
    // before the exchange.
    std::swap(params_.AccumVariesWithTilt, params_.FlowVariesWithTilt);
    std::swap(params_.AccumVariesWithPressure, params_.FlowVariesWithPressure);
    std::swap(params_.AccumVariesWithStylusSpeed, params_.FlowVariesWithStylusSpeed);
    std::swap(params_.AccumVariesWithStylusSlowness, params_.FlowVariesWithStylusSlowness);
    std::swap(params_.AccumVariesWithFingerSpeed, params_.FlowVariesWithFingerSpeed);
    std::swap(params_.AccumVariesWithFingerSlowness, params_.FlowVariesWithFingerSlowness);
    std::swap(params_.AccumVariesWithMouseSpeed, params_.FlowVariesWithMouseSpeed);
    std::swap(params_.AccumVariesWithMouseSlowness, params_.FlowVariesWithMouseSlowness);
    std::swap(params_.AccumVariesWithBarrelPressure, params_.FlowVariesWithBarrelPressure);
}

}  // namespace tamborelle
