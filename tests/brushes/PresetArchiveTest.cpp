// The brush-preset archive: a round trip of lists, current presets and
// selections, and the reader's acceptance rules on headers, groups, cut-short
// files and trailing bytes.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "brushes/BrushToolTypes.h"
#include "brushes/PaintSpecPresets.h"
#include "support/TestEnvironment.h"

namespace tamborelle {
namespace {

// Writes preset sets to archive bytes, damages or rebuilds those bytes, and checks how much the
// reader still accepts. Most tests start from ThreeTools and patch a known offset: a 20-byte
// header, then one group per tool, then 8 bytes holding the tip and paper counts. The result has
// two levels: a refused header gives no set at all, while a fault further on gives a set with the
// groups completed before it and Complete false.
std::shared_ptr<PaintSpec> Named(const char16_t* name) {
    auto spec = std::make_shared<PaintSpec>();
    spec->SetName(name);
    return spec;
}

// Gives six listed presets plus one current preset, "working", which is in no list, so PresetTotal
// counts 2 + 1 + 3 + 1 = 7. The selections 1, 0 and 2 differ, so a mix-up between groups would
// show.
PaintSpecPresets ThreeTools() {
    PaintSpecPresets set;
    ToolPresetList brush{{Named(u"a"), Named(u"b")}, Named(u"working"), BrushToolType::kPaintBrush, 1};
    ToolPresetList pencil{{Named(u"c")}, nullptr, BrushToolType::kPencil, 0};
    ToolPresetList eraser{{Named(u"d"), Named(u"e"), Named(u"f")}, nullptr, BrushToolType::kEraser, 2};
    set.Lists = {brush, pencil, eraser};
    return set;
}

// Copies the value in the machine's byte order, and the type of the value decides how many bytes
// change: pass a 16-bit value for a 16-bit field, or its neighbour is overwritten. There is no
// bounds check, so the caller keeps the offset inside the buffer.
template <typename T>
void PatchArchive(std::vector<std::uint8_t>& bytes, std::size_t at, T value) {
    std::memcpy(bytes.data() + at, &value, sizeof value);
}

// Presets that were read back are new objects, so lists are compared by name rather than by
// pointer.
std::vector<std::u16string> Names(const ToolPresetList& list) {
    std::vector<std::u16string> names;
    for (const auto& p : list.Presets) {
        names.push_back(p->Name());
    }
    return names;
}

// A file is read only up to what the format can hold: the same good archive
// is read from a file of its own size, and refused unread from one that goes
// on past the bound (the reader would otherwise take the bytes after the
// groups as nothing).
TEST(PresetArchive, AFileAboveTheFormatsBoundIsRefusedUnread) {
    test::ScopedTempDir dir;
    const auto bytes = BrushPresetArchive::WriteToBytes(ThreeTools(), BrushArchivePurpose::Save);
    const std::filesystem::path path = dir / "Brushes.azb";
    // The stream is a temporary that closes at the end of the statement, so the bytes are in the
    // file before it is read.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    EXPECT_TRUE(BrushPresetArchive::ReadFile(path, false, false).Complete);
    // Sparse: no blocks on the disk and, refused by its size, none in memory.
    std::filesystem::resize_file(path, BrushPresetArchive::kMaxArchiveBytes + 1);
    const auto refused = BrushPresetArchive::ReadFile(path, false, false);
    EXPECT_FALSE(refused.Presets);
    EXPECT_FALSE(refused.Complete);
}

TEST(PresetArchive, WrittenSetReadsBackAlike) {
    const auto set = ThreeTools();
    EXPECT_EQ(set.PresetTotal(), 7u);
    const auto bytes = BrushPresetArchive::WriteToBytes(set, BrushArchivePurpose::Save);
    // Append is the caller's choice handed through to the result; the same bytes give either
    // value.
    for (bool append : {true, false}) {
        const auto read = BrushPresetArchive::Read(bytes, append);
        ASSERT_TRUE(read.Presets);
        EXPECT_TRUE(read.Complete);
        EXPECT_EQ(read.Presets->Append, append);
        ASSERT_EQ(read.Presets->Lists.size(), 3u);
        for (std::size_t g = 0; g < 3; ++g) {
            const auto& got = read.Presets->Lists[g];
            const auto& want = set.Lists[g];
            EXPECT_EQ(got.ToolType, want.ToolType);
            EXPECT_EQ(got.SelectedIndex, want.SelectedIndex);
            EXPECT_EQ(Names(got), Names(want));
            // This compares presence alone: the first group has a current preset and the other two
            // must come back with none.
            EXPECT_EQ(static_cast<bool>(got.CurrentPreset), static_cast<bool>(want.CurrentPreset));
        }
        EXPECT_EQ(read.Presets->Lists[0].CurrentPreset->Name(), u"working");
    }
    // The per-user file never carries tips or papers.
    std::uint64_t tail;
    std::memcpy(&tail, bytes.data() + bytes.size() - 8, 8);
    EXPECT_EQ(tail, 0u);
}

TEST(PresetArchive, HeaderIsCheckedBeforeAnySetExists) {
    const auto good = BrushPresetArchive::WriteToBytes(ThreeTools(), BrushArchivePurpose::Save);
    // Each case overwrites one 32-bit header word of a good archive. Just the existence of the set
    // is compared, so an accepted case says nothing about whether the rest of the read was
    // complete.
    struct Case {
        std::size_t offset;
        std::uint32_t value;
        bool accepted;
    } cases[] = {{0, 0xDABADADB, false}, {4, 4, false},   {4, 0, true},   {8, 19, false}, {8, 24, true},
                 {12, 0, false},         {12, 17, false}, {16, 0, false}, {16, 99, true}};
    for (const auto& c : cases) {
        auto bytes = good;
        PatchArchive(bytes, c.offset, c.value);
        const auto read = BrushPresetArchive::Read(bytes, true);
        EXPECT_EQ(static_cast<bool>(read.Presets), c.accepted) << c.offset << " " << c.value;
    }
    // Ten bytes are fewer than the 20-byte header, so the reader has to refuse them by length.
    EXPECT_FALSE(BrushPresetArchive::Read(std::vector<std::uint8_t>(10, 0), true).Presets);
}

TEST(PresetArchive, ABadGroupHeaderKeepsTheGroupsBeforeIt) {
    PaintSpecPresets set = ThreeTools();
    // Where the second group begins.
    PaintSpecPresets first;
    first.Lists = {set.Lists[0]};
    const auto one = BrushPresetArchive::WriteToBytes(first, BrushArchivePurpose::Save);
    // This archive is the header, the first group and the 8 bytes of counts, so its length less 8
    // is where the second group starts in the full archive.
    const std::size_t second = one.size() - 8;
    const auto good = BrushPresetArchive::WriteToBytes(set, BrushArchivePurpose::Save);
    // Pairs of group header size and version. A 12-byte header belongs to versions 0 and 1, so 12
    // with version 2, or 20 with version 0 or 1, is a mismatch; sizes 11 and 24 and version 3 are
    // refused as well.
    const std::pair<std::uint16_t, std::uint16_t> bad[] = {{12, 2}, {20, 0}, {20, 1},
                                                           {11, 0}, {24, 2}, {20, 3}};
    for (auto [size, version] : bad) {
        auto bytes = good;
        PatchArchive(bytes, second, size);
        PatchArchive(bytes, second + 2, version);
        const auto read = BrushPresetArchive::Read(bytes, true);
        ASSERT_TRUE(read.Presets);
        EXPECT_FALSE(read.Complete);
        ASSERT_EQ(read.Presets->Lists.size(), 1u) << size << " " << version;
        EXPECT_EQ(Names(read.Presets->Lists[0]), Names(set.Lists[0]));
    }
}

TEST(PresetArchive, OldGroupsHaveNoSelectionNorCurrentAndNoSections) {
    // A version-1 file with version-1 groups of 12 bytes, and bytes after it.
    DataWriter w;
    // The archive writer is bypassed here, so the text encoding has to be set before WriteRecord
    // writes the preset names.
    w.SetUnicodeEncoding(UnicodeEncoding::Utf16LE);
    for (std::uint32_t v : {0xDABADADAu, 1u, 20u, 2u, 2u}) {
        w.WriteUInt32(v);
    }
    std::vector<Uuid> tips, papers;
    for (std::uint32_t tool : {BrushToolType::kMarker, BrushToolType::kPen}) {
        w.WriteUInt16(12);
        // The marker group gets version 0 and the pen group version 1. Both have the short header:
        // 2 + 2 + 4 + 4 = 12 bytes.
        w.WriteUInt16(tool == BrushToolType::kMarker ? 0 : 1);
        w.WriteUInt32(tool);
        w.WriteUInt32(1);
        Named(u"old")->WriteRecord(w, tips, papers);
    }
    w.WriteUInt32(5);  // would be a tip count in a newer file
    const auto bytes = w.DetachBuffer();
    const auto read = BrushPresetArchive::Read(bytes, false);
    ASSERT_TRUE(read.Presets);
    EXPECT_TRUE(read.Complete);
    ASSERT_EQ(read.Presets->Lists.size(), 2u);
    for (const auto& list : read.Presets->Lists) {
        // These headers have no room for a selection or a current preset, so the reader must
        // supply index 0 and null.
        EXPECT_EQ(list.SelectedIndex, 0u);
        EXPECT_FALSE(list.CurrentPreset);
        EXPECT_EQ(Names(list), std::vector<std::u16string>{u"old"});
    }
}

TEST(PresetArchive, ACutShortFileKeepsTheCompleteGroups) {
    PaintSpecPresets set = ThreeTools();
    const auto good = BrushPresetArchive::WriteToBytes(set, BrushArchivePurpose::Save);
    auto cut = good;
    // Eight bytes are the counts and the other 5000 come out of the third group. The reader drops
    // that whole group, including presets that were still intact, so two lists remain.
    cut.resize(good.size() - 8 - 5000);  // inside the third group's last record
    auto read = BrushPresetArchive::Read(cut, true);
    ASSERT_TRUE(read.Presets);
    EXPECT_FALSE(read.Complete);
    ASSERT_EQ(read.Presets->Lists.size(), 2u);
    EXPECT_EQ(Names(read.Presets->Lists[1]), Names(set.Lists[1]));

    // A preset count the remaining bytes cannot hold ends the read too.
    auto huge = good;
    // Offset 28 is the 20-byte file header plus the first group's size, version and tool type,
    // which take 8 bytes. The header itself is good, so a set exists, but with no lists.
    PatchArchive(huge, 20 + 8, std::uint32_t{0xFFFFFFFF});
    read = BrushPresetArchive::Read(huge, true);
    ASSERT_TRUE(read.Presets);
    EXPECT_FALSE(read.Complete);
    EXPECT_TRUE(read.Presets->Lists.empty());

    auto longer = good;
    longer.resize(good.size() + 77, 0xEE);
    read = BrushPresetArchive::Read(longer, true);
    EXPECT_TRUE(read.Complete) << "bytes after the sections are ignored";
    EXPECT_EQ(read.Presets->Lists.size(), 3u);
}

TEST(PresetArchive, TipsAndPapersWithoutTheirReadersEndTheRead) {
    auto bytes = BrushPresetArchive::WriteToBytes(ThreeTools(), BrushArchivePurpose::Save);
    // The tip count becomes 1 although no sections object is passed to Read. The groups come
    // earlier in the file and are kept.
    PatchArchive(bytes, bytes.size() - 8, std::uint32_t{1});
    const auto read = BrushPresetArchive::Read(bytes, true);
    ASSERT_TRUE(read.Presets);
    EXPECT_EQ(read.Presets->Lists.size(), 3u);
    EXPECT_FALSE(read.Complete);
}

// Notes which identifiers the archive writer hands over. Each write method still puts out a zero
// count, so its section is present in the stream.
struct RecordingSections : BrushArchiveTextureSections {
    std::vector<Uuid> tips, papers;
    void WriteTipRecords(DataWriter& writer, const std::vector<Uuid>& ids) override {
        tips = ids;
        writer.WriteUInt32(0);
    }
    void WritePaperRecords(DataWriter& writer, const std::vector<Uuid>& ids) override {
        papers = ids;
        writer.WriteUInt32(0);
    }
    void ReadTipRecords(DataReader&, std::uint32_t) override {}
    void ReadPaperRecords(DataReader&, std::uint32_t) override {}
};

TEST(PresetArchive, ExportHandsOverTheImageTipsAndImportedPapers) {
    // Needed so that the presets' default papers count as built in and stay off the exported list.
    PaperTexture::FillBuiltInPaperList();
    PaintSpecPresets set = ThreeTools();
    Uuid imageTip = kNilUuid;
    imageTip.data[0] = 1;
    set.Lists[0].Presets[0]->Shape()->SetTipId(imageTip);
    // The same image tip is used in two groups, and the export must name it once.
    set.Lists[2].Presets[1]->Shape()->SetTipId(imageTip);
    set.Lists[1].Presets[0]->Paper()->UpdateParams(
        [](PaperParams& edited) { edited.PaperId.data[5] ^= 0x10; });
    RecordingSections sections;
    BrushPresetArchive::WriteToBytes(set, BrushArchivePurpose::Export, &sections);
    ASSERT_EQ(sections.tips.size(), 1u) << "procedural tips have no record";
    EXPECT_EQ(sections.tips[0], imageTip);
    ASSERT_EQ(sections.papers.size(), 1u);
    EXPECT_EQ(sections.papers[0], set.Lists[1].Presets[0]->Paper()->GetPaperId());

    // The same set written with the Save purpose must hand over no identifiers, even though a
    // sections object is given.
    RecordingSections saved;
    BrushPresetArchive::WriteToBytes(set, BrushArchivePurpose::Save, &saved);
    EXPECT_TRUE(saved.tips.empty() && saved.papers.empty());
}

}  // namespace
}  // namespace tamborelle
