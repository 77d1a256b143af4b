// Tip and paper files, record runs, archives, folder loading, the start-up load
// and how shapes and papers resolve their images through the registries.
#include <gtest/gtest.h>

#include <fstream>

#include "brushes/BaseBrushShape.h"
#include "brushes/PaperTexture.h"
#include "brushes/TextureBuilder.h"
#include "brushes/TextureFiles.h"
#include "core/files/TamborelleExceptions.h"
#include "core/image/TGray8Image.h"
#include "gpu/GPUCPUTexture2D.h"
#include "platform/storage/StorageFaults.h"
#include "support/TestEnvironment.h"

namespace tamborelle {
namespace {

namespace fs = std::filesystem;

// Makes small tips and papers in memory, sends them through files, record runs and archives, and
// checks what the tip and paper registries and the user folders hold afterwards. The registries
// are shared by the whole process, so the fixture resets them around each test and gives each test
// its own temporary folder. Writers store nothing until a user folder is set, so most tests call
// OpenUserFolders first. Resetting a registry within a test plays the part of a new process: the
// files stay while the registry forgets them. The last tests check how shapes, papers and choice
// lists look up their images.
Uuid IdOf(std::uint8_t first, std::uint8_t last = 0) {
    Uuid id{};
    id.data[0] = first;
    id.data[15] = last;
    return id;
}

// The pixels run in steps of 13 and wrap at 256, so the image is not flat. The identifier depends
// on the first argument alone: Paper(4) and Paper(4, 32) share one identifier but differ in size,
// which lets a test tell which of the two was kept.
std::shared_ptr<GPUCPUTexture2D> Paper(std::uint8_t first, std::int32_t side = 16) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(side) * side);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = static_cast<std::uint8_t>(i * 13 + first);
    }
    return TextureBuilder::MakePaper(std::move(pixels), side, side,
                                     u"Paper " + std::u16string(1, u'A' + first % 26), IdOf(first));
}

// A flat image of 12 by 5 pixels. The sides differ so that swapped width and height would show,
// and the fixed size and name give all these tips records of equal length.
std::shared_ptr<GPUCPUTexture2D> Tip(std::uint8_t first) {
    std::vector<std::uint8_t> pixels(12 * 5, first);
    return TextureBuilder::MakeTip(pixels, 12, 5, u"Tip", IdOf(first));
}

// Directory iteration has no set order, so the paths are sorted to make positions in the result
// dependable. A missing folder throws.
std::vector<fs::path> FilesIn(const fs::path& folder) {
    std::vector<fs::path> files;
    for (const auto& item : fs::directory_iterator(folder)) {
        files.push_back(item.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// The stream closes on return, so the file has its full size for the caller. An existing file is
// replaced.
void WriteBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Each test starts from registries as a fresh process has them, with the
// user folders open as the start-up load leaves them.
class TextureFilesTest : public ::testing::Test {
  protected:
    // The folders exist after this but are not yet set in the registries; a test that wants to
    // write must still call OpenUserFolders.
    void SetUp() override {
        TipRegistry().ResetForTests();
        PaperRegistry().ResetForTests();
        fs::create_directories(TipFolder());
        fs::create_directories(PaperFolder());
    }
    // Runs before the temporary folder member is destroyed, so the registries do not go on naming
    // files in a deleted folder.
    void TearDown() override {
        TipRegistry().ResetForTests();
        PaperRegistry().ResetForTests();
    }
    // Does by hand what a start-up load leaves behind: a user folder to write to and the loaded
    // mark that image lookups wait for. It has to be repeated after each registry reset.
    void OpenUserFolders() {
        TipRegistry().SetUserFolder(TipFolder());
        PaperRegistry().SetUserFolder(PaperFolder());
        TipRegistry().SetLoaded();
        PaperRegistry().SetLoaded();
    }
    fs::path TipFolder() const { return dir_ / "local" / TextureFiles::kUserTipFolder; }
    fs::path PaperFolder() const { return dir_ / "local" / TextureFiles::kUserPaperFolder; }

    test::ScopedTempDir dir_;
};

TEST_F(TextureFilesTest, AWrittenTipIsAFreshFileThatTheRegistryNames) {
    OpenUserFolders();
    auto tip = Tip(5);
    ASSERT_TRUE(BaseBrushShape::WriteTipImageFile(tip));
    const auto files = FilesIn(TipFolder());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(TipRegistry().Find(tip->Identifier()).Path, files[0]);
    EXPECT_EQ(files[0].filename().string().size(), 36u);  // a new identifier text, not the tip's
    // The file is exactly one record, with no head or padding around it.
    EXPECT_EQ(fs::file_size(files[0]), TextureRecord::WriteToBytes(*tip).size());

    // A second texture under the same identifier writes nothing.
    EXPECT_FALSE(BaseBrushShape::WriteTipImageFile(Tip(5)));
    EXPECT_EQ(FilesIn(TipFolder()).size(), 1u);

    // Read back by a fresh process.
    TipRegistry().ResetForTests();
    // The return value counts the textures registered. The false argument marks them as not built
    // in, which the last check of this test confirms.
    EXPECT_EQ(BaseBrushShape::LoadImageTipsFromFolder(TipFolder(), false), 1u);
    auto read = TipRegistry().FindTexture(tip->Identifier());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Width(), 12);
    EXPECT_EQ(read->Height(), 5);
    EXPECT_FALSE(read->BuiltIn());
}

TEST_F(TextureFilesTest, WritersRefuseWhatTheyCannotStore) {
    // Nothing before the folders are open.
    EXPECT_FALSE(BaseBrushShape::WriteTipImageFile(Tip(1)));
    // The second argument is the free space in bytes, given by the caller; a gigabyte rules out a
    // refusal for lack of room.
    EXPECT_FALSE(PaperTexture::WritePaperImageFile(Paper(1), 1u << 30));
    OpenUserFolders();
    // A paper without preview or levels.
    PixelBuffer buffer = PixelBuffer::Allocate(8, 8);
    auto bare = GPUCPUTexture2D::MakeWithSourceData(
        std::make_unique<TGray8Image>(LongRect{0, 0, 8, 8}, std::move(buffer)), {}, {}, {}, nullptr, 8, 8,
        u"", IdOf(2));
    EXPECT_FALSE(PaperTexture::WritePaperImageFile(bare, 1u << 30));
    // Less free space than the record needs.
    auto paper = Paper(3);
    const auto size = TextureRecord::WriteToBytes(*paper).size();
    // The limit is inclusive: one byte less than the record is refused and exactly its size is
    // enough. The refusal must leave neither a file nor a registry entry.
    EXPECT_FALSE(PaperTexture::WritePaperImageFile(paper, size - 1));
    EXPECT_TRUE(FilesIn(PaperFolder()).empty());
    EXPECT_FALSE(PaperRegistry().Contains(paper->Identifier()));
    EXPECT_TRUE(PaperTexture::WritePaperImageFile(paper, size));
    const RegisteredTexture entry = PaperRegistry().Find(paper->Identifier());
    // A successful write registers the derived copies along with the paper, so they are there
    // without a reload.
    EXPECT_TRUE(entry.Equalized);
    EXPECT_TRUE(entry.Lookup);
}

TEST_F(TextureFilesTest, AFailedWriteLeavesNoFileAndRegistersNothing) {
    OpenUserFolders();
    platform::StorageFaults faults;
    faults.writeErrno = ENOSPC;
    // The limit is below the size of a tip record, so the write cannot finish and fails with
    // ENOSPC.
    faults.writeLimitBytes = 1000;
    {
        // The inner scope ends the faults before the folder is inspected.
        platform::ScopedStorageFaults scoped(faults);
        // A failing disk throws, unlike the refusals above, which return false.
        EXPECT_ANY_THROW(BaseBrushShape::WriteTipImageFile(Tip(9)));
    }
    EXPECT_TRUE(FilesIn(TipFolder()).empty());
    EXPECT_FALSE(TipRegistry().Contains(IdOf(9)));
}

TEST_F(TextureFilesTest, FolderLoadingSkipsShortAndDamagedFilesAndKeepsTheFirstOfAnIdentifier) {
    const auto first = TextureRecord::WriteToBytes(*Paper(4));
    auto other = Paper(4, 32);  // same identifier, other size
    const auto second = TextureRecord::WriteToBytes(*other);
    WriteBytes(PaperFolder() / "a", first);
    // File b is intact but repeats the identifier of a with side 32, so a registered width of 16
    // shows that a was kept.
    WriteBytes(PaperFolder() / "b", second);
    // File c is cut to 148 bytes, d lacks its last byte, and e.txt is not a record. The file in
    // sub is whole but must not be found, because subfolders are not searched.
    WriteBytes(PaperFolder() / "c", std::vector<std::uint8_t>(first.begin(), first.begin() + 148));
    const auto fifth = TextureRecord::WriteToBytes(*Paper(5));
    WriteBytes(PaperFolder() / "d", std::vector<std::uint8_t>(fifth.begin(), fifth.end() - 1));
    WriteBytes(PaperFolder() / "e.txt", {'h', 'e', 'l', 'l', 'o'});
    fs::create_directories(PaperFolder() / "sub");
    WriteBytes(PaperFolder() / "sub" / "f", TextureRecord::WriteToBytes(*Paper(6)));

    EXPECT_EQ(PaperTexture::LoadPaperTexturesFromFolder(PaperFolder(), false), 1u);
    EXPECT_EQ(PaperRegistry().Size(), 1u);
    auto registered = PaperRegistry().Find(IdOf(4));
    ASSERT_TRUE(registered.Texture);
    EXPECT_EQ(registered.Texture->Width(), 16);
    EXPECT_EQ(registered.Path, PaperFolder() / "a");
    // A missing folder is an error for the caller, not a load of 0 textures.
    EXPECT_THROW(PaperTexture::LoadPaperTexturesFromFolder(PaperFolder() / "missing", false),
                 fs::filesystem_error);
}

TEST_F(TextureFilesTest, TheStartUpLoadReadsThePackageFirstAndCreatesTheUserFolder) {
    const fs::path package = dir_ / "package";
    const fs::path local = dir_ / "fresh-local";
    fs::create_directories(package / TextureFiles::kBuiltInPaperFolder);
    WriteBytes(package / TextureFiles::kBuiltInPaperFolder / "p1", TextureRecord::WriteToBytes(*Paper(1)));

    TextureFiles::LoadAtStartup(TextureKind::Paper, package, local);
    EXPECT_TRUE(PaperRegistry().Loaded());
    EXPECT_TRUE(fs::is_directory(local / TextureFiles::kUserPaperFolder));
    EXPECT_EQ(PaperRegistry().UserFolder(), local / TextureFiles::kUserPaperFolder);
    ASSERT_TRUE(PaperRegistry().FindTexture(IdOf(1)));
    // The built-in mark comes from the package folder, not from the record, and it must reach the
    // equalized copy too.
    EXPECT_TRUE(PaperRegistry().FindTexture(IdOf(1))->BuiltIn());
    EXPECT_TRUE(PaperRegistry().Find(IdOf(1)).Equalized->BuiltIn());

    // Next start: a user file under a built-in identifier loses to the package's.
    PaperRegistry().ResetForTests();
    // Side 32 against the package's 16 makes it visible which paper won the shared identifier.
    WriteBytes(local / TextureFiles::kUserPaperFolder / "u1", TextureRecord::WriteToBytes(*Paper(1, 32)));
    WriteBytes(local / TextureFiles::kUserPaperFolder / "u2", TextureRecord::WriteToBytes(*Paper(2)));
    TextureFiles::LoadAtStartup(TextureKind::Paper, package, local);
    EXPECT_EQ(PaperRegistry().Size(), 2u);
    EXPECT_EQ(PaperRegistry().FindTexture(IdOf(1))->Width(), 16);
    EXPECT_TRUE(PaperRegistry().FindTexture(IdOf(1))->BuiltIn());
    EXPECT_FALSE(PaperRegistry().FindTexture(IdOf(2))->BuiltIn());

    // A second call in the same process changes nothing.
    WriteBytes(local / TextureFiles::kUserPaperFolder / "u3", TextureRecord::WriteToBytes(*Paper(3)));
    // The registry is already loaded, so u3 is not picked up and the size stays 2.
    TextureFiles::LoadAtStartup(TextureKind::Paper, package, local);
    EXPECT_EQ(PaperRegistry().Size(), 2u);
}

TEST_F(TextureFilesTest, WithoutAPackageFolderTheRegistryIsLoadedEmptyAndNoUserFolderIsMade) {
    const fs::path local = dir_ / "other-local";
    TextureFiles::LoadAtStartup(TextureKind::Tip, dir_ / "no-package", local);
    // The registry must count as loaded even though there was no package folder to read. No user
    // folder is set in this case, so the write further down is refused.
    EXPECT_TRUE(TipRegistry().Loaded());
    EXPECT_EQ(TipRegistry().Size(), 0u);
    EXPECT_FALSE(fs::exists(local / TextureFiles::kUserTipFolder));
    EXPECT_FALSE(BaseBrushShape::WriteTipImageFile(Tip(1)));
}

TEST_F(TextureFilesTest, RunsCarryTheRegisteredListedTexturesAndSaveTheNewOnes) {
    OpenUserFolders();
    ASSERT_TRUE(BaseBrushShape::WriteTipImageFile(Tip(1)));
    ASSERT_TRUE(BaseBrushShape::WriteTipImageFile(Tip(2)));
    DataWriter writer;
    // Identifier 77 is not registered and is left out, while the repeated 2 is written twice, so
    // the run has a count of 3 followed by three records.
    BaseBrushShape::WriteTipRecords({IdOf(2), IdOf(77), IdOf(1), IdOf(2)}, writer);
    const auto run = writer.DetachBuffer();
    const auto recordBytes = TextureRecord::WriteToBytes(*Tip(1)).size();
    ASSERT_EQ(run.size(), 4 + 3 * recordBytes);
    EXPECT_EQ(run[0], 3);

    // Reading into a registry that knows them already writes nothing.
    DataReader again(run);
    // The caller takes the count off the stream and passes it on; the run reader starts at the
    // first record.
    again.ReadUInt32();
    BaseBrushShape::ReadTipRecords(3, again);
    EXPECT_EQ(FilesIn(TipFolder()).size(), 2u);
    // Records that are already known must still be read past, or whatever follows the run would be
    // read from the wrong place.
    EXPECT_EQ(again.UnconsumedBufferLength(), 0u);

    // A fresh registry saves each identifier once.
    TipRegistry().ResetForTests();
    // The old files go as well, so that the file count below covers just what this read saves.
    fs::remove_all(TipFolder());
    fs::create_directories(TipFolder());
    OpenUserFolders();
    DataReader reader(run);
    reader.ReadUInt32();
    BaseBrushShape::ReadTipRecords(3, reader);
    // Three records, but 2 occurs twice, so two files.
    EXPECT_EQ(FilesIn(TipFolder()).size(), 2u);
    EXPECT_TRUE(TipRegistry().Contains(IdOf(1)));
    EXPECT_TRUE(TipRegistry().Contains(IdOf(2)));

    DataWriter empty;
    BaseBrushShape::WriteTipRecords({IdOf(99)}, empty);
    // A run with nothing to write is still a zero count of four bytes, so a reader can rely on
    // finding one.
    EXPECT_EQ(empty.DetachBuffer(), (std::vector<std::uint8_t>{0, 0, 0, 0}));
}

// A refused head anywhere in a run installs nothing of it: the records before
// it are neither saved nor registered.
TEST_F(TextureFilesTest, ARefusedHeadRefusesTheWholeRunWithImportErrorTwo) {
    OpenUserFolders();
    for (TextureKind kind : {TextureKind::Tip, TextureKind::Paper}) {
        // The run starts with its count, 3, as a little-endian 32-bit word.
        std::vector<std::uint8_t> run{3, 0, 0, 0};
        for (std::uint8_t first : {10, 11, 12}) {
            auto bytes = TextureRecord::WriteToBytes(kind == TextureKind::Tip ? *Tip(first) : *Paper(first));
            // Just the middle record is damaged, so record 10 is a good one that comes before the
            // fault. The new stride is 12 + 64 = 76 for the tip and 16 + 64 = 80 for the paper.
            if (first == 11) {
                bytes[28] = static_cast<std::uint8_t>(bytes[0] + 64);  // stride = width + 64
            }
            run.insert(run.end(), bytes.begin(), bytes.end());
        }
        DataReader reader(run);
        reader.SetUnicodeEncoding(UnicodeEncoding::Utf16LE);
        reader.ReadUInt32();
        try {
            // Ample free space is passed, so the damaged head is what stops the run.
            TextureFiles::ReadRecords(kind, reader, 3, 1u << 30);
            ADD_FAILURE() << "the run was read to its end";
        } catch (const TamborelleImportException& failure) {
            EXPECT_EQ(failure.Code(), 2);
        }
        const TextureRegistry& registry = TextureFiles::RegistryOf(kind);
        EXPECT_FALSE(registry.Contains(IdOf(10)));
        EXPECT_FALSE(registry.Contains(IdOf(11)));
        EXPECT_FALSE(registry.Contains(IdOf(12)));
        EXPECT_TRUE(FilesIn(kind == TextureKind::Tip ? TipFolder() : PaperFolder()).empty());
    }
}

// An archive file longer than any run of records can be is refused before it
// is read: nothing of it is installed, and the file stays.
TEST_F(TextureFilesTest, AnArchiveAboveItsBoundInstallsNothing) {
    OpenUserFolders();
    ASSERT_TRUE(PaperTexture::WritePaperImageFile(Paper(20), 1u << 30));
    const auto archive = TextureFiles::WriteArchive(TextureKind::Paper);
    // The archive bytes are already in memory; registry and folder are emptied so that anything
    // found later must have come from the archive.
    PaperRegistry().ResetForTests();
    fs::remove_all(PaperFolder());
    fs::create_directories(PaperFolder());
    OpenUserFolders();
    const fs::path file = dir_ / "papers.ptj";
    WriteBytes(file, archive);
    // One byte more than the head and the longest run together. The resize adds zeros after the
    // archive and leaves its own bytes alone, so shrinking the file later restores it exactly.
    fs::resize_file(file, TextureFiles::kArchiveHeadBytes + TextureRecord::kRunByteLimit + 1);
    // The true argument asks for the file to be deleted after reading; a refused archive must stay
    // on disk all the same.
    EXPECT_FALSE(PaperTexture::ReadPaperArchive(file, true));
    EXPECT_EQ(PaperRegistry().Size(), 0u);
    EXPECT_TRUE(FilesIn(PaperFolder()).empty());
    EXPECT_TRUE(fs::exists(file));
    // The same archive at its own size is read.
    fs::resize_file(file, archive.size());
    EXPECT_TRUE(PaperTexture::ReadPaperArchive(file, true));
    EXPECT_EQ(PaperRegistry().Size(), 1u);
}

TEST_F(TextureFilesTest, ArchivesCheckMagicVersionAndLevel) {
    OpenUserFolders();
    // With no tips registered the archive is a bare 16-byte head: four little-endian words for the
    // magic, version 1, level 4 and a count of 0.
    const auto emptyArchive = TextureFiles::WriteArchive(TextureKind::Tip);
    EXPECT_EQ(emptyArchive,
              (std::vector<std::uint8_t>{0xBA, 0xBA, 0xDA, 0xBA, 1, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0}));

    ASSERT_TRUE(PaperTexture::WritePaperImageFile(Paper(20), 1u << 30));
    ASSERT_TRUE(PaperTexture::WritePaperImageFile(Paper(8), 1u << 30));
    const auto archive = TextureFiles::WriteArchive(TextureKind::Paper);
    const fs::path file = dir_ / "papers.ptj";
    struct Case {
        std::uint32_t version, level;
        bool read;
    };
    // Versions 0 and 1 are read and 2 is refused; levels 4 and 5 are read and 3 is refused.
    for (const Case& c : {Case{0, 5, true}, Case{1, 4, true}, Case{2, 4, false}, Case{1, 3, false}}) {
        // Each case starts from an empty registry and folder, or the papers of an earlier case
        // would be counted again.
        PaperRegistry().ResetForTests();
        fs::remove_all(PaperFolder());
        fs::create_directories(PaperFolder());
        OpenUserFolders();
        auto bytes = archive;
        // The low byte is enough, since the upper three bytes of both words are 0 in a written
        // archive.
        bytes[4] = static_cast<std::uint8_t>(c.version);
        bytes[8] = static_cast<std::uint8_t>(c.level);
        WriteBytes(file, bytes);
        EXPECT_EQ(PaperTexture::ReadPaperArchive(file, true), c.read) << c.version << " " << c.level;
        EXPECT_EQ(PaperRegistry().Size(), c.read ? 2u : 0u) << c.version << " " << c.level;
        EXPECT_EQ(fs::exists(file), !c.read) << "deleted only after a complete read";
        // Records in registry order: ascending identifier.
        if (c.read) {
            // Paper 20 was written before paper 8, so finding 8 in front shows that the order does
            // not follow the writes.
            EXPECT_EQ(PaperRegistry().Identifiers().front(), IdOf(8));
        }
    }
    WriteBytes(file, emptyArchive);
    // An archive without records is still a complete read, so its file is deleted too.
    EXPECT_TRUE(BaseBrushShape::ReadTipArchive(file, true));
    EXPECT_FALSE(fs::exists(file));
}

TEST_F(TextureFilesTest, AShapeOrPaperNeverKeepsAnImageItsIdentifierDoesNotName) {
    auto shape = BaseBrushShape::CopyOfDefault();
    shape->SetTipId(IdOf(1));
    EXPECT_FALSE(shape->GetTipTexture()) << "nothing resolves before the registry is loaded";
    OpenUserFolders();
    ASSERT_TRUE(BaseBrushShape::WriteTipImageFile(Tip(1)));
    // The identifier was not set again after the failed lookup above, so a miss must not be
    // remembered.
    EXPECT_TRUE(shape->GetTipTexture());
    const auto aspect = shape->GetTipAspect();
    EXPECT_DOUBLE_EQ(aspect[0], 1.0);
    // The longer side counts as 1 and the other as its share of it, 5 / 12 for the 12 by 5 tip.
    EXPECT_DOUBLE_EQ(aspect[1], 5.0 / 12.0);
    shape->SetTipId(IdOf(2));  // not registered
    EXPECT_FALSE(shape->GetTipTexture());
    // Without an image the first aspect value is the shape's own roundness.
    EXPECT_DOUBLE_EQ(shape->GetTipAspect()[0], shape->Params().Roundness);
    shape->SetTipId(kNilUuid);
    EXPECT_FALSE(shape->GetTipTexture());

    auto paper = PaperTexture::Create();
    ASSERT_TRUE(PaperTexture::WritePaperImageFile(Paper(30, 24), 1u << 30));
    paper->SetPaperId(IdOf(30));
    EXPECT_EQ(paper->GetImageWidth(), 24);
    EXPECT_TRUE(paper->GetEqualizedImage());
    paper->SetPaperId(IdOf(31));
    // A paper whose identifier finds nothing reports width 1, not 0 and not the 24 of the image it
    // had before. The copies must go together with the image.
    EXPECT_EQ(paper->GetImageWidth(), 1);
    EXPECT_FALSE(paper->GetImage());
    EXPECT_FALSE(paper->GetEqualizedImage());
    EXPECT_FALSE(paper->GetLookup());
}

TEST_F(TextureFilesTest, AnOddWidthPaperKeepsItsColumnsInTheEqualizedCopy) {
    // Each column holds one value, so every row of the copy must match row 0.
    constexpr std::int32_t w = 37;
    constexpr std::int32_t h = 21;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * h);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        // The largest value is 36 * 7 = 252, which still fits in a byte, so the 37 columns have 37
        // different values.
        pixels[i] = static_cast<std::uint8_t>((i % w) * 7);
    }
    const RegisteredTexture entry =
        TextureFiles::WithPaperCopies(TextureBuilder::MakePaper(pixels, w, h, u"odd", IdOf(3)));
    const PixelBuffer& copy = entry.Equalized->GetImage()->Buffer();
    for (std::int32_t y = 1; y < h; ++y) {
        for (std::int32_t x = 0; x < w; ++x) {
            // Rows are found through RowBytes, because a row of the buffer may be longer than 37
            // bytes.
            ASSERT_EQ(copy.Data()[static_cast<std::size_t>(y) * copy.RowBytes() + x], copy.Data()[x])
                << x << "," << y;
        }
    }
}

TEST_F(TextureFilesTest, ChoiceListsNameTheSizesAndInvertThePreviews) {
    OpenUserFolders();
    ASSERT_TRUE(BaseBrushShape::WriteTipImageFile(Tip(9)));
    ASSERT_TRUE(BaseBrushShape::WriteTipImageFile(Tip(4)));
    TextureChoiceList tips;
    BaseBrushShape::GetTipChoices(tips, IdOf(9));
    // The built-in circle comes first and the two registered tips follow, so identifier 9 is at
    // index 2.
    ASSERT_EQ(tips.Ids.size(), 3u);
    EXPECT_EQ(tips.Names[0], u"Circle Tip");
    EXPECT_EQ(tips.Ids[1], IdOf(4));  // identifier order
    EXPECT_EQ(tips.Names[2], u"Tip - 12 px x 5 px");
    EXPECT_EQ(tips.SelectedIndex, 2);
    // The circle is dark in the middle and white in the corners.
    EXPECT_EQ(tips.Bitmaps[0][4 * (64 * 128 + 64)], 0);
    EXPECT_EQ(tips.Bitmaps[0][0], 255);
    EXPECT_EQ(tips.Bitmaps[0][3], 255);
    // The tip's preview inverted: its zero background shows white.
    EXPECT_EQ(tips.Bitmaps[1][0], 255);
    const auto& preview = TipRegistry().FindTexture(IdOf(4))->ExtraBlock();
    const std::size_t centre = 64 * 128 + 64;
    // The stored preview has one byte per pixel and the bitmap four, hence the factor 4 on one
    // side alone.
    EXPECT_EQ(tips.Bitmaps[1][4 * centre], 255 - preview[centre]);
    BaseBrushShape::GetTipChoices(tips, kNilUuid);
    // For tips the nil identifier means the circle at index 0; for papers, below, it means
    // built-in paper 15.
    EXPECT_EQ(tips.SelectedIndex, 0);

    TextureChoiceList papers;
    PaperTexture::GetPaperChoices(papers, kNilUuid);
    EXPECT_EQ(papers.SelectedIndex, -1) << "built-in 15 is not registered";
    Uuid fifteen;
    PaperTexture::GetBuiltInPaperId(15, fifteen);
    auto builtIn = Paper(1);
    // The identifier has to be changed before the write, since that is what the registry files the
    // paper under.
    builtIn->SetIdentifier(fifteen);
    ASSERT_TRUE(PaperTexture::WritePaperImageFile(builtIn, 1u << 30));
    ASSERT_TRUE(PaperTexture::WritePaperImageFile(Paper(2), 1u << 30));
    PaperTexture::GetPaperChoices(papers, kNilUuid);
    ASSERT_EQ(papers.Ids.size(), 2u);
    EXPECT_EQ(papers.Ids[papers.SelectedIndex], fifteen);
    // A paper with no identifier of its own paints with the one the list shows for it.
    auto none = PaperTexture::Create();
    none->SetPaperId(kNilUuid);
    // The nil identifier is resolved at lookup, to the same texture the registry holds for paper
    // 15.
    EXPECT_EQ(none->GetImage(), PaperRegistry().FindTexture(fifteen));
    EXPECT_EQ(none->GetImageWidth(), 16);
    EXPECT_TRUE(none->GetEqualizedImage());
    EXPECT_TRUE(IsNilUuid(none->GetPaperId())) << "the record keeps its own identifier";
}

TEST_F(TextureFilesTest, ShaderConstantsFollowTheParameters) {
    auto paper = PaperTexture::Create();
    PaperShaderConstants constants{};
    std::array<double, 6> rotation{};
    PaperParams params = paper->GetPaperParams();
    params.Scale = 4.0f;
    params.Invert = true;
    params.Intensity = 1.0f;
    params.Rotation = 90.0f;
    paper->SetParams(params);
    paper->GetShaderParams(constants, rotation, 2.0f, 0.5f, 3, 0.25f, 0.75f);
    EXPECT_EQ(constants[0], 1.0f) << "no image before the registry is loaded";
    EXPECT_EQ(constants[6], -1.0f);
    // The scale of 4 times the 2.0 passed in gives 8.
    EXPECT_EQ(constants[9], 8.0f);
    EXPECT_EQ(constants[11], 3.0f);
    EXPECT_EQ(constants[12], 3.0f);
    EXPECT_NEAR(constants[4], 1.0f, 1e-6);
    // A turn of 90 degrees has sine 1, which appears with opposite signs in these two entries. The
    // tolerance allows for rounding when degrees become radians.
    EXPECT_NEAR(rotation[1], 1.0, 1e-6);
    EXPECT_NEAR(rotation[2], -1.0, 1e-6);
    params.Scale = 0.25f;
    paper->SetParams(params);
    paper->GetShaderParams(constants, rotation, 1.0f, 0.0f, 0, 0.0f, 0.0f);
    EXPECT_EQ(constants[11], 0.0f);
}

}  // namespace
}  // namespace tamborelle
