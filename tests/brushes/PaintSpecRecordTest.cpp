// The preset record: a round trip of every value, the header's acceptance,
// clamping, the stored codes, the name field, nested originals and the
// conversion of older records. Older versions as such are made by the
// independent format description (preset_archive_check.py).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "brushes/BrushToolTypes.h"
#include "brushes/PaintSpec.h"
#include "core/files/TamborelleExceptions.h"

namespace tamborelle {
namespace {

// Offsets in a version-8 record: the header is 4 bytes and the name field 4100.
constexpr std::size_t kBodyStart = 4 + 4100;
// 4104 + 72 = 4176, and the flags start 4 bytes later at 4180. The tests patch records at these
// places, so a change to the field order or to a width before them has to be followed here.
constexpr std::size_t kModeOffset = kBodyStart + 18 * 4;  // item 21
constexpr std::size_t kFlagsOffset = kModeOffset + 4;     // item 22
// The parts after the body start add up to 206 bytes, which puts the tip profile at 4310. The 36
// in the sum is the run of single flag bytes that begins at kFlagsOffset.
constexpr std::size_t kTipProfileOffset =
    kBodyStart + 18 * 4 + 4 + 36 + 1 + 3 + 1 + 5 + 20 * 4 + 4;  // item 89

// Writes one bare record without an archive around it. The tip and paper ids the writer collects
// are dropped here; the test of the id lists calls WriteRecord itself.
std::vector<std::uint8_t> RecordOf(const PaintSpec& spec) {
    DataWriter writer;
    std::vector<Uuid> tips, papers;
    spec.WriteRecord(writer, tips, papers);
    return writer.DetachBuffer();
}

// Also checks that the record was read to its last byte, so a reader that skips a field fails in
// each test that comes through here. When ReadRecord throws, that check is not reached and the
// exception goes on to the caller.
std::shared_ptr<PaintSpec> ReadOf(const std::vector<std::uint8_t>& bytes, std::uint32_t toolType = 1) {
    DataReader reader(bytes);
    reader.SetUnicodeEncoding(UnicodeEncoding::Utf16LE);
    auto spec = std::make_shared<PaintSpec>();
    spec->ReadRecord(reader, toolType);
    EXPECT_EQ(reader.UnconsumedBufferLength(), 0u);
    return spec;
}

// Overwrites bytes in place, and the type of the value decides how many. Callers therefore spell
// out std::uint16_t or std::uint32_t, as a plain int would also overwrite the field next to a
// 16-bit one. The place must lie inside the buffer.
template <typename T>
void Put(std::vector<std::uint8_t>& bytes, std::size_t at, T value) {
    std::memcpy(bytes.data() + at, &value, sizeof value);
}

TEST(PaintSpecRecord, EveryValueRoundTrips) {
    auto spec = std::make_shared<PaintSpec>();
    spec->SetName(u"Gouache \U0001F3A8");
    spec->SetRed(1);  // the colour is not stored, so keep the default
    float f = 0.3f;
    // Gives a new value at each call, from about 0.301 upwards, so two fields that are swapped on
    // the way do not compare equal.
    auto next = [&f] { return f += 0.001f; };
    PaintSpecParameters params = spec->Params();
    BrushShapeParameters shape = spec->Shape()->Params();
// The list of fields is expanded once with this macro: the owner picks the struct and the kind
// picks the lambda below. An F32 field Scatter of the Preset owner becomes SetF32(params.Scatter).
// A field added to the list is thus tested by itself, and a new kind does not compile until it has
// a lambda here.
#define FIELD(kind, owner, name, low, high, standard, from) TEST_SET_##owner(kind, name)
#define TEST_SET_Preset(kind, name) Set##kind(params.name);
#define TEST_SET_Shape(kind, name) Set##kind(shape.name);
// Entries with the owner None have no member to set and expand to nothing.
#define TEST_SET_None(kind, name)
    auto SetF32 = [&](float& v) { v = next(); };
    // Negative and in the hundreds, for example about -301. A reader that clamped such a field to
    // a small range would be noticed.
    auto SetF32Free = [&](float& v) { v = -next() * 1000; };
    bool flip = false;
    // Flags alternate between true and false, so neighbours that change places differ.
    auto SetFlag = [&](bool& v) { v = (flip = !flip); };
    // Coded fields cannot take just any number: 45 is a mode the reader keeps, 5 a variant it
    // keeps, and 4 the highest profile it accepts. Other codes come back as 0 or throw, as the
    // tests below show.
    auto SetMode32 = [](std::uint32_t& v) { v = 45; };
    auto SetMode16 = [&](auto& v) { v = static_cast<std::remove_reference_t<decltype(v)>>(next() * 1000); };
    auto SetByte8 = [](std::uint32_t& v) { v = 8; };
    auto SetVariant = [](std::uint32_t& v) { v = 5; };
    auto SetProfile = [](std::int32_t& v) { v = 4; };
#include "brushes/PaintSpecFields.def"
#undef FIELD
    // The macro changed local copies of both parameter structs, so they have to be set back before
    // the record is written.
    spec->SetParams(params);
    spec->Shape()->SetParams(shape);
    Uuid tip = kNilUuid;
    tip.data[3] = 9;
    spec->Shape()->SetTipId(tip);
    spec->Paper()->UpdateParams([](PaperParams& edited) { edited.Rotation = 12; });
    spec->Paper()->UpdateParams([](PaperParams& edited) { edited.PaperId.data[0] = 1; });
    spec->SetOriginal(std::make_shared<PaintSpec>());
    spec->Original()->SetName(u"Before");
    // The defaults' ExtraScale 0 and the standard shape's MinSpacing 0 lie below their stored ranges.
    spec->Original()->UpdateParams([&](PaintSpecParameters& original) { original.ExtraScale = 1; });
    spec->Original()->Shape()->UpdateParams([](BrushShapeParameters& original) { original.MinSpacing = 1; });

    const auto bytes = RecordOf(*spec);
    auto back = ReadOf(bytes, BrushToolType::kBlender);
    EXPECT_TRUE(*back == *spec);
    ASSERT_TRUE(back->Original());
    EXPECT_TRUE(*back->Original() == *spec->Original());
    EXPECT_EQ(back->Original()->Name(), u"Before");
    EXPECT_EQ(back->Shape()->GetTipId(), spec->Shape()->GetTipId());
}

TEST(PaintSpecRecord, StoredCodesKeepWhatTheFormatHolds) {
    struct Case {
        std::uint32_t variant, variantBack, jitterMode, jitterBack, paperMode, paperBack;
    } cases[] = {{5, 5, 70000, 70000 & 0xFFFF, 300, 44},
                 {3, 0, 2, 2, 8, 8},
                 {16, 0, 65535, 65535, 255, 255},
                 {0, 0, 0, 0, 0, 0}};
    // Jitter modes keep their low 16 bits, so 70000 comes back as 4464, and paper modes keep 8
    // bits, so 300 comes back as 300 - 256 = 44. The variants 3 and 16 are read as 0, while 5
    // stays.
    for (const auto& c : cases) {
        auto spec = std::make_shared<PaintSpec>();
        spec->UpdateParams([&](PaintSpecParameters& params) {
            params.ShaderVariant = c.variant;
            params.ScatterJitterMode = c.jitterMode;
        });
        spec->Shape()->UpdateParams([&](BrushShapeParameters& shape) {
            shape.FlowJitterMode = static_cast<std::int32_t>(c.jitterMode);
        });
        spec->UpdateParams([&](PaintSpecParameters& params) { params.PaperShaderMode = c.paperMode; });
        auto back = ReadOf(RecordOf(*spec));
        EXPECT_EQ(back->Params().ShaderVariant, c.variantBack) << c.variant;
        EXPECT_EQ(back->Params().ScatterJitterMode, c.jitterBack);
        // This member is signed, yet a stored 65535 must come back as 65535 and not as -1.
        EXPECT_EQ(back->Shape()->Params().FlowJitterMode, static_cast<std::int32_t>(c.jitterBack));
        EXPECT_EQ(back->Params().PaperShaderMode, c.paperBack);
    }
}

TEST(PaintSpecRecord, ValuesOutsideTheirRangesComeBackClamped) {
    auto spec = std::make_shared<PaintSpec>();
    spec->UpdateParams([&](PaintSpecParameters& params) {
        params.StrokeOpacity = 0;
        params.Scatter = 50;
        params.PurityShift = -3;
        params.ExtraScale = 0;
        params.TiltThreshold = NAN;
    });
    spec->UpdateParams([&](PaintSpecParameters& params) { params.PaperShaderValueA = 1e9f; });  // not clamped
    spec->Shape()->UpdateParams([](BrushShapeParameters& shape) {
        shape.Diameter = 5000;
        shape.MinSpacing = 0;
        shape.AngleJitterSmoothing = 2;
    });
    auto back = ReadOf(RecordOf(*spec));
    // Values below a range take its lower end and values above it the upper end: opacity 0 becomes
    // 0.01 and scatter 50 becomes 10.
    EXPECT_EQ(back->Params().StrokeOpacity, 0.01f);
    EXPECT_EQ(back->Params().Scatter, 10.0f);
    EXPECT_EQ(back->Params().PurityShift, -1.0f);
    EXPECT_EQ(back->Params().ExtraScale, 0.001f);
    // NaN needs care of its own, because every comparison with it is false and a plain clamp would
    // let it through. It comes back as 0.
    EXPECT_EQ(back->Params().TiltThreshold, 0.0f);
    EXPECT_EQ(back->Params().PaperShaderValueA, 1e9f);
    EXPECT_EQ(back->Shape()->Params().Diameter, 1024.0f);
    EXPECT_EQ(back->Shape()->Params().MinSpacing, 0.25f);
    EXPECT_EQ(back->Shape()->Params().AngleJitterSmoothing, 1.0f);
}

TEST(PaintSpecRecord, ModeFlagsAndProfileAsStored) {
    const std::pair<std::uint32_t, std::uint32_t> modes[] = {{46, 0},  {24, 0},  {42, 0},        {43, 0},
                                                             {45, 45}, {28, 28}, {0xFFFFFFFF, 0}};
    PaintSpec spec;
    auto bytes = RecordOf(spec);
    // One buffer serves the whole test. The last mode stays in it for the flag loop, which does no
    // harm since an unknown mode is read as 0 and does not throw.
    for (auto [stored, read] : modes) {
        Put(bytes, kModeOffset, stored);
        EXPECT_EQ(ReadOf(bytes)->Params().Mode, read) << stored;
    }
    // The first flag byte is ApplyPaperTexture: only 1 sets it.
    const std::pair<std::uint8_t, bool> flags[] = {{1, true}, {2, false}, {0, false}, {255, false}};
    for (auto [stored, read] : flags) {
        bytes[kFlagsOffset] = stored;
        EXPECT_EQ(ReadOf(bytes)->Params().ApplyPaperTexture, read) << int(stored);
    }
    Put(bytes, kTipProfileOffset, std::uint32_t{4});
    EXPECT_EQ(ReadOf(bytes)->Shape()->Params().TipProfile, 4);
    // A profile past 4 refuses the whole record, unlike an unknown mode.
    Put(bytes, kTipProfileOffset, std::uint32_t{5});
    EXPECT_THROW(ReadOf(bytes), TamborelleImportException);
}

TEST(PaintSpecRecord, HeaderAcceptsTheKnownMagicsAndVersions) {
    PaintSpec spec;
    spec.SetName(u"Magic");
    auto bytes = RecordOf(spec);
    for (std::uint16_t magic : {4318, 4442, 4499, 4676, 4688, 4694, 4695, 4699}) {
        Put(bytes, 0, magic);
        EXPECT_EQ(ReadOf(bytes)->Name(), u"Magic") << magic;
    }
    // 4698 lies between the accepted 4695 and 4699, so the magics have to be checked as a list and
    // not as a range.
    for (std::uint16_t magic : {4700, 0, 4698}) {
        Put(bytes, 0, magic);
        EXPECT_THROW(ReadOf(bytes), TamborelleImportException) << magic;
    }
    // The valid magic goes back in first, so that the version is the only thing wrong. The version
    // is restored in the same way before the name is damaged.
    Put(bytes, 0, std::uint16_t{4699});
    Put(bytes, 2, std::uint16_t{9});
    EXPECT_THROW(ReadOf(bytes), TamborelleImportException);
    Put(bytes, 2, std::uint16_t{8});
    // The name field is a 4-byte length and 4096 bytes of text. 4098 bytes would be one UTF-16
    // unit more than fits.
    Put(bytes, 4, std::uint32_t{4098});
    EXPECT_THROW(ReadOf(bytes), TamborelleImportException);
}

TEST(PaintSpecRecord, ALongNameIsCutAtACodePoint) {
    PaintSpec spec;
    // 2047 units, then a pair that would end past the field: the pair is dropped whole.
    // Built in place: GCC 12 warns falsely (array-bounds) on moves of long temporaries.
    std::u16string name(2047, u'a');
    // This character takes two UTF-16 units, so it would end at unit 2049 of a field that holds
    // 2048. Storing only its first half would leave a broken name.
    name.append(u"\U0001F58C");
    name.append(u"tail");
    spec.SetName(name);
    auto back = ReadOf(RecordOf(spec));
    EXPECT_EQ(back->Name(), std::u16string(2047, u'a'));
    name.assign(3000, u'b');
    spec.SetName(name);
    // Single units are cut exactly at 2048, so a full field needs no terminator.
    EXPECT_EQ(ReadOf(RecordOf(spec))->Name(), std::u16string(2048, u'b'));
}

TEST(PaintSpecRecord, OriginalsNestOnlySoDeep) {
    // Builds a preset with the given number of originals hanging below it, one under the other.
    // Depth 0 is a preset without an original.
    auto chain = [](int depth) {
        auto top = std::make_shared<PaintSpec>();
        auto at = top;
        for (int k = 0; k < depth; ++k) {
            at->SetOriginal(std::make_shared<PaintSpec>());
            at = at->Original();
        }
        return top;
    };
    auto depthOf = [](const std::shared_ptr<PaintSpec>& spec) {
        int depth = 0;
        for (auto at = spec->Original(); at; at = at->Original()) {
            ++depth;
        }
        return depth;
    };
    EXPECT_EQ(depthOf(ReadOf(RecordOf(*chain(PaintSpec::kMaxOriginalDepth)))), PaintSpec::kMaxOriginalDepth);
    // The writer stops where the reader would; a record that goes deeper is refused.
    EXPECT_EQ(depthOf(ReadOf(RecordOf(*chain(20)))), PaintSpec::kMaxOriginalDepth);
    auto bytes = RecordOf(*chain(PaintSpec::kMaxOriginalDepth));
    bytes.back() = 1;  // the innermost link byte
    bytes.insert(bytes.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() / 9));
    DataReader reader(bytes);
    PaintSpec deep;
    EXPECT_THROW(deep.ReadRecord(reader, 1), TamborelleImportException);
}

TEST(PaintSpecRecord, RecordsListTheirTipsAndPapersOnce) {
    // Fills the list of built-in papers, which the writer needs to tell them from papers that must
    // be listed.
    PaperTexture::FillBuiltInPaperList();
    auto spec = std::make_shared<PaintSpec>();
    Uuid tip = kNilUuid;
    tip.data[0] = 7;
    spec->Shape()->SetTipId(tip);
    // The clone has the same tip as the outer preset, so one record names that tip twice. Only the
    // paper of the original is then changed.
    spec->SetOriginal(spec->Clone(false));
    spec->Original()->Paper()->UpdateParams([](PaperParams& edited) { edited.PaperId.data[0] = 0x42; });
    DataWriter writer;
    std::vector<Uuid> tips, papers;
    spec->WriteRecord(writer, tips, papers);
    // The second write goes on with the same id lists and must add nothing, so ids are listed once
    // across records too.
    spec->WriteRecord(writer, tips, papers);
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_EQ(tips[0], spec->Shape()->GetTipId());
    ASSERT_EQ(papers.size(), 1u) << "the built-in paper of the outer preset is not listed";
    EXPECT_EQ(papers[0].data[0], 0x42);
}

TEST(PaintSpecRecord, ATruncatedRecordFails) {
    PaintSpec spec;
    auto bytes = RecordOf(spec);
    // The cuts fall inside the 4-byte header, one byte before the end of the name field, inside
    // the body at 4204, and just before the last link byte.
    for (std::size_t keep : {std::size_t{3}, kBodyStart - 1, kBodyStart + 100, bytes.size() - 1}) {
        std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(keep));
        DataReader reader(cut);
        PaintSpec target;
        EXPECT_ANY_THROW(target.ReadRecord(reader, 1)) << keep;
    }
}

}  // namespace
}  // namespace tamborelle
