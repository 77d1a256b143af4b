// Journal archives: export and import round trips, archives of an independent
// writer (journal_archive_check.py), damaged archives that must change
// nothing, the queue of archives waiting for the journals, and pages made
// from picture files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "brushes/PaperTexture.h"
#include "brushes/TextureBuilder.h"
#include "brushes/TextureFiles.h"
#include "brushes/TextureRecord.h"
#include "brushes/TextureRegistry.h"
#include "core/files/UTF16Text.h"
#include "core/image/ImageFileTypes.h"
#include "gpu/GPUCPUTexture2D.h"
#include "gpu/GPUResources.h"
#include "journal/FolderContents.h"
#include "journal/JournalArchive.h"
#include "journal/JournalArchiveQueue.h"
#include "journal/JournalFixture.h"
#include "journal/JournalList.h"
#include "journal/JournalMetaData.h"
#include "journal/MetaDataBytes.h"
#include "journal/PageRecord.h"
#include "layers/BlendMode.h"
#include "layers/LayerRecord.h"
#include "layers/LayerStack.h"
#include "layers/PixelLayer.h"
#include "layers/SelectionMask.h"
#include "layers/StateModification.h"
#include "layers/VirtualCPUGPUImage.h"
#include "platform/imaging/ImageDecoder.h"
#include "platform/storage/StorageFaults.h"
#include "platform/threading/Task.h"
#include "support/PageWorkWait.h"
#include "support/RecordingToasts.h"

namespace tamborelle {
namespace {

namespace fs = std::filesystem;

using test::RecordingToasts;

// A sized read (the archives are megabytes; a byte at a time takes seconds in
// the unoptimised sanitizer build); no bytes when the file cannot be read.
std::vector<std::uint8_t> ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : 0;
    if (size <= 0) {
        return {};
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), size);
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

void WriteBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The output of the independent reader or writer; the exit status must be 0.
std::string RunChecker(const std::string& mode, const fs::path& archive) {
    const std::string command = std::string("python3 ") + TAMBORELLE_SOURCE_DIR +
                                "/tests/journal/journal_archive_check.py " + mode + " '" + archive.string() +
                                "'";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    EXPECT_NE(pipe, nullptr);
    std::string output;
    std::array<char, 4096> chunk{};
    while (pipe && std::fgets(chunk.data(), static_cast<int>(chunk.size()), pipe)) {
        output += chunk.data();
    }
    const int status = pipe ? ::pclose(pipe) : -1;
    EXPECT_EQ(status, 0) << command << "\n" << output;
    return output;
}

// The JSON value of a key at the top level of the checker's summary.
std::string Field(const std::string& json, const std::string& key) {
    const std::size_t at = json.find("\"" + key + "\": ");
    if (at == std::string::npos) {
        return {};
    }
    std::size_t begin = at + key.size() + 4;
    std::size_t end = begin;
    int depth = 0;
    bool inText = false;
    for (; end < json.size(); ++end) {
        const char c = json[end];
        if (inText) {
            inText = c != '"' || json[end - 1] == '\\';
        } else if (c == '"') {
            inText = true;
        } else if (c == '[' || c == '{') {
            ++depth;
        } else if (c == ']' || c == '}') {
            if (depth == 0) {
                break;
            }
            --depth;
        } else if (c == ',' && depth == 0) {
            break;
        }
    }
    return json.substr(begin, end - begin);
}

class JournalArchiveTest : public test::JournalTest {
  protected:
    static constexpr std::int32_t kPageWidth = 1025;  // odd: every row carries 4 bytes of padding
    static constexpr std::int32_t kPageHeight = 700;

    void SetUp() override {
        test::JournalTest::SetUp();
        toasts_ = std::make_shared<RecordingToasts>();
        SetJournalToastPoster(toasts_);
        list_ = std::make_unique<JournalList>(folder_ / "local", folder_ / "package");
        platform::SyncWait(list_->LoadJournalsAsync(HubReference()));
        ASSERT_TRUE(list_->JournalsReady());
        ASSERT_FALSE(list_->JournalsFolder().empty());
    }
    void TearDown() override {
        SetJournalToastPoster(nullptr);
        source_.reset();
        list_.reset();
        test::JournalTest::TearDown();
    }

    // Four pages: blank; painted with a blank layer above; painted, titled;
    // and one that holds what the others leave at their defaults (see
    // DressFourthPage).
    std::shared_ptr<Journal> MakeSourceJournal() {
        fs::create_directories(folder_ / "source");
        source_ = Journal::Create(u"Round trip", kPageWidth, kPageHeight, 1'700'000'000, folder_ / "source",
                                  HubReference());
        source_->SetDpi(200);
        for (int i = 0; i < 3; ++i) {
            source_->AddPage();
        }
        const auto pages = source_->PagesSnapshot();
        MakeEditableOf(*source_, pages[1]);
        source_->FillCurrentLayer(TRGBColor(0.2f, 0.6f, 0.9f), 1.0f, pages[1], false, Ctx());
        std::uint64_t layerId = 0;
        std::uint64_t position = 0;
        EXPECT_TRUE(source_->AddLayer(pages[1], layerId, u"empty on top", position));
        MakeEditableOf(*source_, pages[2]);
        source_->FillCurrentLayer(TRGBColor(0.9f, 0.1f, 0.1f), 0.5f, pages[2], false, Ctx());
        source_->SetPageName(pages[2], u"Third page");
        DressFourthPage();
        return source_;
    }

    // A picture (pixels that differ from one to the next, partly transparent)
    // under a hidden washed layer of its own opacity and blend mode, a
    // selection, papers of its own, a transparent background of another
    // colour, its own palette, view and grid.
    void DressFourthPage() {
        const fs::path picture = fs::path(TAMBORELLE_SOURCE_DIR) / "tests/data/imaging/png-rgba8.png";
        const Journal::PagePtr page =
            platform::SyncWait(Journal::AddPageFromImageFileAsync(source_, picture, Ctx()));
        ASSERT_NE(page, nullptr);
        MakeEditableOf(*source_, page);
        std::uint64_t layerId = 0;
        std::uint64_t position = 0;
        ASSERT_TRUE(source_->AddLayer(page, layerId, u"wash", position));
        source_->FillCurrentLayer(TRGBColor(0.3f, 0.5f, 0.1f), 0.25f, page, false, Ctx());
        source_->SetLayerOpacity(layerId, 0.375f, page);
        source_->SetLayerBlendMode(layerId, static_cast<std::uint32_t>(BlendMode::Overlay), page);
        source_->SetLayerVisibilityWithUndo(layerId, false, page);

        StateModification marquee;
        marquee.kind = StateModification::kMarquee;
        marquee.record.editStamp = 1'700'000'500;
        marquee.record.x0 = 100;
        marquee.record.y0 = 50;
        marquee.record.x1 = 613;
        marquee.record.y1 = 411;
        marquee.record.editKind = 20;
        marquee.record.flags = StateModificationRecord::kBegin | StateModificationRecord::kInProgress |
                               StateModificationRecord::kCommit;
        ASSERT_TRUE(source_->PushStateModification(marquee, page));
        {
            // The render loop applies the queue holding the GPU mutex.
            std::lock_guard gpu(Hub().Device().GPUMutex());
            ASSERT_TRUE(page->GetLayerStack()->ApplyStateModifications(Ctx(), page->GetUndoSupervisor()));
        }
        ASSERT_NE(page->GetLayerStack()->GetSelectionMask(), nullptr);

        {
            std::lock_guard lock(page->Mutex());
            std::vector<PaperParams> papers = page->GetPaperParams();
            ASSERT_EQ(papers.size(), TamborelleDocument::kPaperCount);
            papers[0].Intensity = 0.625f;
            papers[0].Scale = 2.5f;
            papers[3].Rotation = 45.0f;
            papers[3].Invert = true;
            ASSERT_TRUE(page->SetPaperParams(papers));
            page->SetWellColor(0, TRGBColor(0.125f, 0.25f, 0.5f));
            page->SetWellColor(14, TRGBColor(0.75f, 0.0f, 0.375f));
        }
        {
            std::lock_guard journalLock(source_->Mutex());
            page->SetPageColor(TRGB24Color{40, 90, 160}, true);
        }
        source_->SetPageOpaque(page, false);
        ASSERT_TRUE(source_->SetPageViewState(page, PageViewState{1.5f, 30.0f, 12.0, -8.0, 640.0, 480.0}));
        UserGridParams grid;
        grid.spacingX = 25.0;
        grid.spacingY = 12.5;
        grid.majorColor = TRGBColor(0.0f, 0.5f, 0.25f);
        grid.subdivisionsX = 4.0;
        grid.unit = UserGridParams::kInches;
        grid.visible = 1;
        grid.square = 1;
        ASSERT_TRUE(source_->SetPageUserGridParams(page, grid));
    }

    // As the viewer does while it waits for a page: asked again until the
    // images loaded from their files are on the GPU too.
    void MakeEditableOf(Journal& journal, const Journal::PagePtr& page) {
        WaitForPageWork([&] {
            if (journal.WaitForPageReady(page, false)) {
                return true;
            }
            journal.PreparePageForEditing(page, Ctx());
            return false;
        });
        ASSERT_TRUE(journal.WaitForPageReady(page, false));
    }

    // The rows of the layer at position, without their padding, read back on the CPU.
    std::vector<std::uint8_t> LayerPixels(Journal& journal, const Journal::PagePtr& page,
                                          std::size_t position) {
        MakeEditableOf(journal, page);
        std::shared_ptr<VirtualCPUGPUImage> image;
        {
            std::vector<std::shared_ptr<PixelLayer>> layers;
            page->GetLayerStack()->CopyLayerList(layers);
            EXPECT_LT(position, layers.size());
            if (position >= layers.size()) {
                return {};
            }
            image = layers[position]->Image();
        }
        return ImagePixels(image, 4);
    }

    // An image's rows without their padding, read back on the CPU.
    std::vector<std::uint8_t> ImagePixels(const std::shared_ptr<VirtualCPUGPUImage>& image,
                                          std::size_t bytesPerPixel) {
        EXPECT_NE(image, nullptr);
        if (!image) {
            return {};
        }
        {
            std::lock_guard gpu(Hub().Device().GPUMutex());
            image->AdviseWillReadOnCPUAsync(Ctx());
        }
        const auto* cpu = image->CPUImage();
        EXPECT_NE(cpu, nullptr);
        if (!cpu) {
            return {};
        }
        std::vector<std::uint8_t> rows;
        for (std::int32_t y = 0; y < kPageHeight; ++y) {
            const std::uint8_t* row = cpu->Buffer().Data() + static_cast<std::size_t>(y) * cpu->RowBytes();
            rows.insert(rows.end(), row, row + bytesPerPixel * kPageWidth);
        }
        return rows;
    }

    std::shared_ptr<Journal> Import(const fs::path& archive, bool deleteSource = false) {
        return platform::SyncWait(Journal::ImportArchiveAsync(archive, deleteSource, HubReference(), *list_));
    }

    std::vector<std::string> JournalFolders() {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(list_->JournalsFolder())) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    std::shared_ptr<RecordingToasts> toasts_;
    std::unique_ptr<JournalList> list_;
    std::shared_ptr<Journal> source_;
};

TEST_F(JournalArchiveTest, ExportThenImportRoundTripsEveryPageAndLayer) {
    const std::shared_ptr<Journal> journal = MakeSourceJournal();
    const fs::path first = folder_ / "first.vqj";
    ASSERT_TRUE(platform::SyncWait(journal->ExportToArchiveAsync(first, Ctx())));
    EXPECT_EQ(journal->ExportState(), 0);
    EXPECT_TRUE(Journal::IsArchiveTransferIdle());

    // The independent reader finds the layout of the format and of archive mode.
    const std::string summary = RunChecker("check", first);
    EXPECT_EQ(Field(summary, "name"), "\"Round trip\"");
    EXPECT_EQ(Field(summary, "dpi"), "200");
    const std::string streams = Field(summary, "streams");
    // Page 1 is blank; page 2 has its composite and its painted layer (the
    // layer above is blank); page 3 its composite and its layer.
    EXPECT_NE(streams.find("\"layer\": -1, \"page\": 1"), std::string::npos) << streams;
    EXPECT_NE(streams.find("\"layer\": 0, \"page\": 1"), std::string::npos) << streams;
    EXPECT_EQ(streams.find("\"layer\": 1, \"page\": 1"), std::string::npos) << streams;
    EXPECT_EQ(streams.find("\"page\": 0"), std::string::npos) << streams;
    EXPECT_NE(streams.find("\"layer\": 0, \"page\": 2"), std::string::npos) << streams;
    EXPECT_NE(Field(summary, "pages").find("Third page"), std::string::npos);
    // The fourth page's hidden layer travels too, and its selection in the
    // masks section (the only mask; no page record claims one).
    EXPECT_NE(streams.find("\"layer\": 1, \"page\": 3"), std::string::npos) << streams;
    EXPECT_NE(Field(summary, "masks").find("\"page\": 3"), std::string::npos) << Field(summary, "masks");

    const std::shared_ptr<Journal> imported = Import(first);
    ASSERT_NE(imported, nullptr) << (toasts_->Lines().empty() ? "" : UTF16ToUTF8(toasts_->Lines().back()));
    EXPECT_EQ(list_->CountJournals(), 1u);
    EXPECT_EQ(imported->Folder().parent_path(), list_->JournalsFolder());
    EXPECT_EQ(JournalFolders(), std::vector<std::string>{imported->Folder().filename().string()});
    EXPECT_TRUE(fs::exists(first));

    // The fourth page as the source has it, field by field, and its picture
    // pixel for pixel, and its selection mask record and pixels.
    ASSERT_EQ(imported->PageCount(), 4u);
    const Journal::PagePtr from = journal->PagesSnapshot()[3];
    const Journal::PagePtr to = imported->PagesSnapshot()[3];
    EXPECT_EQ(to->PageId(), from->PageId());
    EXPECT_EQ(to->Title(), u"png-rgba8");
    EXPECT_EQ(to->CreationTime(), from->CreationTime());
    EXPECT_EQ(to->ModificationTime(), from->ModificationTime());
    EXPECT_EQ(to->GetPaperParams(), from->GetPaperParams());
    EXPECT_EQ(to->PageColor(), from->PageColor());
    EXPECT_EQ(to->PageColorOpaque(), 0);
    EXPECT_EQ(to->WellColors(), from->WellColors());
    EXPECT_EQ(to->ViewState(), from->ViewState());
    EXPECT_EQ(to->GetUserGridParams(), from->GetUserGridParams());
    EXPECT_EQ(to->Statistics(), from->Statistics());
    EXPECT_EQ(to->GetLayerStack()->CurrentLayerIndex(), 1u);
    EXPECT_EQ(to->GetLayerStack()->NextLayerId(), from->GetLayerStack()->NextLayerId());
    EXPECT_GT(from->GetLayerStack()->NextMaskId(), 0);
    EXPECT_EQ(to->GetLayerStack()->NextMaskId(), from->GetLayerStack()->NextMaskId());
    ASSERT_NE(from->GetLayerStack()->GetSelectionMask(), nullptr);
    ASSERT_NE(to->GetLayerStack()->GetSelectionMask(), nullptr);
    {
        SelectionMaskRecord want;
        SelectionMaskRecord got;
        from->GetLayerStack()->GetSelectionMask()->GetRecord(want);
        to->GetLayerStack()->GetSelectionMask()->GetRecord(got);
        EXPECT_NE(want.maskId, SelectionMaskRecord::kNoMask);
        EXPECT_FALSE(want.isBlank);
        // Where the pixels live is each journal's own business.
        got.backingFileCurrent = want.backingFileCurrent;
        EXPECT_EQ(got, want);
        MakeEditableOf(*journal, from);
        MakeEditableOf(*imported, to);
        const std::vector<std::uint8_t> maskFrom =
            ImagePixels(from->GetLayerStack()->GetSelectionMask()->MaskImage(), 1);
        const std::vector<std::uint8_t> maskTo =
            ImagePixels(to->GetLayerStack()->GetSelectionMask()->MaskImage(), 1);
        ASSERT_EQ(maskFrom.size(), std::size_t{kPageWidth} * kPageHeight);
        EXPECT_GT(std::count(maskFrom.begin(), maskFrom.end(), 0), 0) << "a mask that leaves some out";
        EXPECT_GT(std::count(maskFrom.begin(), maskFrom.end(), 255), 0) << "a mask that takes some in";
        EXPECT_EQ(maskTo, maskFrom);
    }
    std::vector<std::shared_ptr<PixelLayer>> fromLayers;
    std::vector<std::shared_ptr<PixelLayer>> toLayers;
    from->GetLayerStack()->CopyLayerList(fromLayers);
    to->GetLayerStack()->CopyLayerList(toLayers);
    ASSERT_EQ(fromLayers.size(), 2u);
    ASSERT_EQ(toLayers.size(), 2u);
    for (std::size_t position = 0; position < 2; ++position) {
        SCOPED_TRACE("layer " + std::to_string(position));
        LayerRecord want(0, 0);
        LayerRecord got(0, 0);
        fromLayers[position]->GetLayerRecord(want);
        toLayers[position]->GetLayerRecord(got);
        EXPECT_EQ(got.LayerId, want.LayerId);
        EXPECT_EQ(got.Name, want.Name);
        EXPECT_EQ(got.Opacity, want.Opacity);
        EXPECT_EQ(got.BlendMode, want.BlendMode);
        EXPECT_EQ(got.IsVisible, want.IsVisible);
        EXPECT_EQ(got.IsBlank, want.IsBlank);
        EXPECT_EQ(got.CreatedTime, want.CreatedTime);
        EXPECT_EQ(toLayers[position]->Statistics(), fromLayers[position]->Statistics());
    }
    {
        LayerRecord wash(0, 0);
        toLayers[1]->GetLayerRecord(wash);
        EXPECT_EQ(wash.Name, u"wash");
        EXPECT_FLOAT_EQ(wash.Opacity, 0.375f);
        EXPECT_EQ(wash.BlendMode, static_cast<std::uint32_t>(BlendMode::Overlay));
        EXPECT_FALSE(wash.IsVisible);
    }
    const std::vector<std::uint8_t> pictureFrom = LayerPixels(*journal, from, 0);
    const std::vector<std::uint8_t> pictureTo = LayerPixels(*imported, to, 0);
    ASSERT_EQ(pictureFrom.size(), std::size_t{4} * kPageWidth * kPageHeight);
    EXPECT_GT(std::set<std::uint8_t>(pictureFrom.begin(), pictureFrom.end()).size(), 64u)
        << "a varied picture";
    ASSERT_EQ(pictureTo.size(), pictureFrom.size());
    const auto pixel = std::mismatch(pictureFrom.begin(), pictureFrom.end(), pictureTo.begin());
    EXPECT_EQ(pixel.first, pictureFrom.end())
        << "first difference at byte " << (pixel.first - pictureFrom.begin());

    // Everything the archive carries comes back bit for bit: exported again,
    // the imported journal gives the same bytes.
    const fs::path second = folder_ / "second.vqj";
    ASSERT_TRUE(platform::SyncWait(imported->ExportToArchiveAsync(second, Ctx())));
    const std::vector<std::uint8_t> a = ReadBytes(first);
    const std::vector<std::uint8_t> b = ReadBytes(second);
    ASSERT_EQ(a.size(), b.size());
    const auto differ = std::mismatch(a.begin(), a.end(), b.begin());
    EXPECT_EQ(differ.first, a.end()) << "first difference at byte " << (differ.first - a.begin());
}

TEST_F(JournalArchiveTest, ImportsTheArchiveOfAnIndependentWriter) {
    const fs::path crafted = folder_ / "crafted.vqj";
    const std::string written = RunChecker("write", crafted);
    const std::shared_ptr<Journal> journal = Import(crafted);
    ASSERT_NE(journal, nullptr) << (toasts_->Lines().empty() ? "" : UTF16ToUTF8(toasts_->Lines().back()));
    EXPECT_EQ(journal->Name(), u"Crafted journal");
    EXPECT_EQ(journal->Dpi(), 150);
    ASSERT_EQ(journal->PageCount(), 2u);
    const auto pages = journal->PagesSnapshot();
    EXPECT_EQ(pages[0]->PageId(), 3u);
    EXPECT_EQ(pages[1]->PageId(), 7u);
    EXPECT_EQ(pages[1]->Title(), u"second page");
    // Cover index 0: the archive's own cover image.
    ASSERT_NE(journal->OwnCoverTexture(), nullptr);
    EXPECT_EQ(journal->OwnCoverTexture()->Width(), 5);
    EXPECT_EQ(journal->OwnCoverTexture()->Height(), 3);

    const fs::path again = folder_ / "again.vqj";
    ASSERT_TRUE(platform::SyncWait(journal->ExportToArchiveAsync(again, Ctx())));
    const std::string exported = RunChecker("check", again);
    EXPECT_EQ(Field(exported, "streams"), Field(written, "streams"));
    // The second page's mask: its id, and rows that come back byte for byte.
    ASSERT_NE(pages[1]->GetLayerStack()->GetSelectionMask(), nullptr);
    EXPECT_EQ(pages[1]->GetLayerStack()->GetSelectionMask()->maskId, 5u);
    EXPECT_GE(pages[1]->GetLayerStack()->NextMaskId(), 5);
    EXPECT_NE(Field(written, "masks"), "[]");
    EXPECT_EQ(Field(exported, "masks"), Field(written, "masks"));
    EXPECT_EQ(Field(exported, "pages"), Field(written, "pages"));
    EXPECT_EQ(Field(exported, "cover"), "1");  // the writer never writes index 0
}

// Little-endian edits of the independent writer's archive (offsets from the
// format: the header, then the first page record at 4236, the second at 9524).
struct Damage {
    const char* what;
    std::size_t offset;
    std::uint32_t value;
    int cut;  // bytes removed from the end (negative: added)
    const char16_t* toast;
};

constexpr std::size_t kFirstPage = 4236;
constexpr std::size_t kSecondPage = kFirstPage + 5288;
// After the second page's record and layers, the papers count, the 5 x 3
// cover and the two streams of 4104-byte rows: the masks section.
constexpr std::size_t kMasks = kSecondPage + 5288 + 2 * 4652 + 4 + 60 + 2 * 4104 * 700;

const Damage kDamages[] = {
    {"signature", 0, 0x12345678, 0, kArchiveUnexpectedValues},
    {"version 2", 4, 2, 0, kArchiveUnexpectedValues},
    {"version 11", 4, 11, 0, kArchiveUnexpectedValues},
    {"header size", 8, 4224, 0, kArchiveUnexpectedValues},
    {"name length", 12, 5000, 0, kArchiveUnexpectedValues},
    {"width 5000", 4112, 5000, 0, kArchiveTooLarge},
    {"dpi 1001", 4120, 1001, 0, kArchiveDpiTooLarge},
    {"page count 0", 4128, 0, 0, kArchiveUnexpectedValues},
    {"page count 51", 4128, 51, 0, kArchiveUnexpectedValues},
    {"cover width 5000", 4160, 5000, 0, kArchiveUnexpectedValues},
    {"stride", kSecondPage + 5144 + 12, 4, 0, nullptr},
    {"image size", kSecondPage + 5144 + 16, 0xFFFFFFF0u, 0, nullptr},
    {"pixel format", kSecondPage + 5144, 3, 0, nullptr},
    {"duplicate page id", kSecondPage + 4, 3, 0, nullptr},
    {"layer count", kSecondPage + 4852, 100000, 0, nullptr},
    {"paper count", kSecondPage + 5288 + 2 * 4652, 7, 0, nullptr},
    {"masks section tag", kMasks, 0x12345678, 0, nullptr},
    {"mask count past the pages", kMasks + 4, 3, 0, nullptr},
    {"mask count past the file", kMasks + 4, 2, 0, nullptr},
    {"mask of no page", kMasks + 8, 2, 0, nullptr},
    {"mask id past the counter's range", kMasks + 16, 0xFFFFFFFFu, 0, nullptr},
    {"masks section cut in its tag", 0, 0, 722462, nullptr},
    {"last mask short", 0, 0, 1, nullptr},
    {"byte after the masks", 0, 0, -1, nullptr},
};

TEST_F(JournalArchiveTest, DamagedArchivesChangeNothingAndKeepTheSource) {
    const fs::path crafted = folder_ / "crafted.vqj";
    RunChecker("write", crafted);
    const std::vector<std::uint8_t> good = ReadBytes(crafted);
    ASSERT_NE(Import(crafted), nullptr);
    const std::vector<std::string> before = JournalFolders();
    const auto contentsBefore = test::FolderContents(list_->JournalsFolder());

    for (const Damage& damage : kDamages) {
        SCOPED_TRACE(damage.what);
        std::vector<std::uint8_t> bytes = good;
        if (damage.cut > 0) {
            bytes.resize(bytes.size() - static_cast<std::size_t>(damage.cut));
        } else if (damage.cut < 0) {
            bytes.push_back(0);
        } else {
            for (int i = 0; i < 4; ++i) {
                bytes.at(damage.offset + static_cast<std::size_t>(i)) =
                    static_cast<std::uint8_t>(damage.value >> (8 * i));
            }
        }
        const fs::path damaged = folder_ / "damaged.vqj";
        WriteBytes(damaged, bytes);
        const std::size_t toastsBefore = toasts_->Lines().size();
        EXPECT_EQ(Import(damaged, true), nullptr);
        EXPECT_EQ(list_->CountJournals(), 1u);
        EXPECT_EQ(JournalFolders(), before);
        EXPECT_EQ(test::FolderContents(list_->JournalsFolder()), contentsBefore);
        EXPECT_EQ(ReadBytes(damaged), bytes) << "a failed import must keep its source";
        EXPECT_FALSE(Journal::IsArchiveImportPending(damaged));
        const std::vector<std::u16string> lines = toasts_->Lines();
        ASSERT_GT(lines.size(), toastsBefore);
        if (damage.toast) {
            EXPECT_EQ(lines[toastsBefore], std::u16string(damage.toast) + u"|");
        }
        EXPECT_EQ(lines.back().rfind(u"Warning|Journal damaged.vqj failed to import", 0), 0u)
            << UTF16ToUTF8(lines.back());
    }
}

TEST_F(JournalArchiveTest, SourceIsDeletedOnlyWhenAskedAndAfterSuccess) {
    const fs::path kept = folder_ / "kept.vqj";
    const fs::path deleted = folder_ / "deleted.vqj";
    RunChecker("write", kept);
    fs::copy_file(kept, deleted);
    ASSERT_NE(Import(kept, false), nullptr);
    ASSERT_FALSE(toasts_->Lines().empty());
    EXPECT_EQ(toasts_->Lines().back(), u"Success|The journal was imported");
    ASSERT_NE(Import(deleted, true), nullptr);
    for (int i = 0; i < 2000 && fs::exists(deleted); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(fs::exists(kept));
    EXPECT_FALSE(fs::exists(deleted));
    EXPECT_EQ(list_->CountJournals(), 2u);
}

TEST_F(JournalArchiveTest, FailedExportKeepsTheEarlierFileAndLeavesNoPart) {
    const std::shared_ptr<Journal> journal = MakeSourceJournal();
    const fs::path target = folder_ / "earlier.vqj";
    const std::vector<std::uint8_t> earlier{'e', 'a', 'r', 'l', 'i', 'e', 'r'};
    WriteBytes(target, earlier);
    {
        platform::StorageFaults faults;
        faults.writeErrno = ENOSPC;
        faults.writeLimitBytes = 100'000;  // inside the pixel section
        platform::ScopedStorageFaults scoped(faults);
        EXPECT_FALSE(platform::SyncWait(journal->ExportToArchiveAsync(target, Ctx())));
    }
    EXPECT_EQ(ReadBytes(target), earlier);
    for (const auto& entry : fs::directory_iterator(folder_)) {
        const std::string entryName = entry.path().filename().string();
        EXPECT_TRUE(entryName == "source" || entryName == "local" || entryName == "earlier.vqj") << entryName;
    }
    EXPECT_EQ(journal->ExportState(), 0);
    EXPECT_TRUE(Journal::IsArchiveTransferIdle());
    ASSERT_FALSE(toasts_->Lines().empty());
    EXPECT_EQ(toasts_->Lines().back().rfind(u"Warning|Journal earlier.vqj failed to export\n", 0), 0u);

    // No file can be made there: the short text, and nothing is left behind.
    EXPECT_FALSE(platform::SyncWait(journal->ExportToArchiveAsync(folder_ / "no folder" / "x.vqj", Ctx())));
    EXPECT_EQ(toasts_->Lines().back(), u"Warning|The journal could not be exported");
    EXPECT_FALSE(fs::exists(folder_ / "no folder"));

    // A journal that is busy is not exported at all.
    journal->SetImportState(1);
    EXPECT_FALSE(platform::SyncWait(journal->ExportToArchiveAsync(target, Ctx())));
    journal->SetImportState(0);
    EXPECT_EQ(ReadBytes(target), earlier);
}

TEST_F(JournalArchiveTest, QueuedArchivesAreImportedInTurnPastAFailure) {
    const fs::path crafted = folder_ / "crafted.vqj";
    RunChecker("write", crafted);
    const fs::path broken = folder_ / "broken.vqj";
    WriteBytes(broken, {1, 2, 3});
    JournalArchiveQueue::Instance().QueuePending(crafted, false);
    JournalArchiveQueue::Instance().QueuePending(broken, true);
    JournalArchiveQueue::Instance().QueuePending(crafted, false);
    // Each import is told once, begun and ended, its outcome's two lines at
    // the end in place of a toast of its own; a journal that came in is told
    // with the list's count before the outcome, a failed one not at all.
    std::string told;
    ArchiveImportNotices notices{
        [&told] { told += "(started)"; },
        [&told](const std::u16string& first, const std::u16string&) {
            told += "(" + UTF16ToUTF8(first) + ")";
        },
        [&told](std::size_t count) { told += "(added " + std::to_string(count) + ")"; }};
    const std::size_t toastsBefore = toasts_->Lines().size();
    platform::SyncWait(Journal::ImportPendingArchivesAsync(HubReference(), *list_, notices));
    EXPECT_EQ(list_->CountJournals(), 2u);
    EXPECT_TRUE(fs::exists(broken));
    EXPECT_EQ(told, "(started)(added 1)(Success)(started)(Warning)(started)(added 2)(Success)");
    EXPECT_EQ(toasts_->Lines().size(), toastsBefore);
    // The queue is empty afterwards.
    platform::SyncWait(Journal::ImportPendingArchivesAsync(HubReference(), *list_));
    EXPECT_EQ(list_->CountJournals(), 2u);
}

TEST_F(JournalArchiveTest, PagesFromPictureFilesAreFittedAndCentred) {
    const std::shared_ptr<Journal> journal = MakeJournal(1);
    const fs::path data = fs::path(TAMBORELLE_SOURCE_DIR) / "tests/data/imaging";
    const char* files[] = {"png-rgba8.png",  "jpeg-rgb.jpg",  "tiff-rgba8.tif",
                           "gif-screen.gif", "bmp-24bit.bmp", "jxr-bgr24.jxr"};
    std::size_t expectedPages = 1;
    for (const char* name : files) {
        SCOPED_TRACE(name);
        std::shared_ptr<ColorProfile> profile;
        std::shared_ptr<GPUCPUTexture2D> picture;
        {
            std::lock_guard gpu(Hub().Device().GPUMutex());
            picture = GPUCPUTexture2D::LoadFromImageFile(data / name, *Ctx(), profile, HubReference());
        }
        ASSERT_NE(picture, nullptr);
        const Journal::PagePtr page =
            platform::SyncWait(Journal::AddPageFromImageFileAsync(journal, data / name, Ctx()));
        ASSERT_NE(page, nullptr);
        ++expectedPages;
        EXPECT_EQ(journal->PageCount(), expectedPages);
        EXPECT_EQ(journal->PagesSnapshot().back(), page);
        EXPECT_EQ(journal->GetPageNumber(page->PageId()), expectedPages);
        EXPECT_EQ(page->Title(), UTF8ToUTF16(fs::path(name).stem().string()));
        EXPECT_EQ(page->Statistics().counters[14], 1u);
        // The picture went into the page's one layer.
        LayerRecord record(0, 0);
        {
            std::lock_guard lock(page->Mutex());
            ASSERT_EQ(page->GetLayerStack()->Layers().size(), 1u);
            page->GetLayerStack()->Layers().front()->GetLayerRecord(record);
        }
        EXPECT_FALSE(record.IsBlank);
    }
    // Not a picture, and a file that is not there: no page.
    EXPECT_EQ(
        platform::SyncWait(Journal::AddPageFromImageFileAsync(journal, data / "make-fixtures.sh", Ctx())),
        nullptr);
    EXPECT_EQ(platform::SyncWait(Journal::AddPageFromImageFileAsync(journal, data / "missing.png", Ctx())),
              nullptr);
    EXPECT_EQ(journal->PageCount(), expectedPages);
    // The picker offers the fourteen types, and no GIF.
    EXPECT_EQ(Journal::PageImageFileTypes().size(), 14u);
    for (const std::u16string& type : Journal::PageImageFileTypes()) {
        EXPECT_TRUE(IsImageFileExtension(type));
        EXPECT_NE(type, u".gif");
    }
}

// A custom paper a page uses travels in the archive: an installation that does
// not know it has it registered, bit for bit, once the import succeeded.
TEST_F(JournalArchiveTest, ACustomPaperTravelsWithTheArchive) {
    struct FreshPapers {
        explicit FreshPapers(const fs::path& folder) {
            PaperRegistry().ResetForTests();
            fs::remove_all(folder);
            fs::create_directories(folder);
            PaperRegistry().SetUserFolder(folder);
            PaperRegistry().SetLoaded();
        }
        ~FreshPapers() { PaperRegistry().ResetForTests(); }
        FreshPapers(const FreshPapers&) = delete;
        FreshPapers& operator=(const FreshPapers&) = delete;
    };
    const fs::path papers = folder_ / "local" / TextureFiles::kUserPaperFolder;
    Uuid id{};
    id.data[0] = 0xA7;
    id.data[15] = 0x3C;
    std::vector<std::uint8_t> pixels(32 * 24);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = static_cast<std::uint8_t>(i * 29 + 5);
    }
    const auto paper = TextureBuilder::MakePaper(pixels, 32, 24, u"Travelling grain", id);
    const std::vector<std::uint8_t> record = TextureRecord::WriteToBytes(*paper);
    ASSERT_FALSE(PaperTexture::IsBuiltInPaper(id));

    const fs::path first = folder_ / "first.vqj";
    {
        FreshPapers here(papers);
        ASSERT_TRUE(PaperTexture::WritePaperImageFile(paper, 1u << 30));
        const std::shared_ptr<Journal> journal = MakeSourceJournal();
        const Journal::PagePtr third = journal->PagesSnapshot()[2];
        {
            std::lock_guard lock(third->Mutex());
            std::vector<PaperParams> thirdPapers = third->GetPaperParams();
            ASSERT_GE(thirdPapers.size(), 2u);
            thirdPapers[1].PaperId = id;
            ASSERT_TRUE(third->SetPaperParams(thirdPapers));
        }
        ASSERT_TRUE(platform::SyncWait(journal->ExportToArchiveAsync(first, Ctx())));
    }
    const std::string summary = RunChecker("check", first);
    EXPECT_EQ(Field(summary, "papers"),
              "[\"a70000000000000000000000000000"
              "3c\"]")
        << summary;

    // Another installation, which has never seen the paper.
    FreshPapers there(papers);
    const std::shared_ptr<Journal> imported = Import(first);
    ASSERT_NE(imported, nullptr) << (toasts_->Lines().empty() ? "" : UTF16ToUTF8(toasts_->Lines().back()));
    const std::shared_ptr<GPUCPUTexture2D> registered = PaperRegistry().FindTexture(id);
    ASSERT_NE(registered, nullptr);
    EXPECT_EQ(TextureRecord::WriteToBytes(*registered), record);
    EXPECT_EQ(std::distance(fs::directory_iterator(papers), fs::directory_iterator()), 1);
    {
        const Journal::PagePtr third = imported->PagesSnapshot()[2];
        std::lock_guard lock(third->Mutex());
        EXPECT_EQ(third->GetPaperParams()[1].PaperId, id);
    }
    // Exported again, the imported journal (and its paper) gives the same bytes.
    const fs::path second = folder_ / "second.vqj";
    ASSERT_TRUE(platform::SyncWait(imported->ExportToArchiveAsync(second, Ctx())));
    EXPECT_EQ(ReadBytes(second), ReadBytes(first));
}

// Opaque pictures of the sizes below on the 96 x 64 page, each of the six
// formats with and without an embedded colour profile: each lands, never
// enlarged, scaled down to fit and centred, which shows exactly in the
// layer's alpha. The decoder hands back the hub's default profile, not the
// embedded one, so every page is sRGB.
TEST_F(JournalArchiveTest, APictureLandsFittedAndCentredWithOrWithoutAProfile) {
    const std::shared_ptr<Journal> journal = MakeJournal(1);
    const fs::path data = fs::path(TAMBORELLE_SOURCE_DIR) / "tests/data/journal";
    enum class Profile {
        kNone,
        kRead,     // embedded, and the decoder reports it
        kIgnored,  // embedded where the decoder does not look (a GIF's application extension)
    };
    struct Placement {
        const char* file;
        Profile profile;
        LongRect covered;  // left, top, right, bottom on the page
    };
    const Placement cases[] = {
        {"wide-adobe98.png", Profile::kRead, {0, 16, 96, 48}},     // 192 x 64, Adobe RGB: halved
        {"small-plain.png", Profile::kNone, {33, 22, 63, 42}},     // 30 x 20: kept
        {"small-srgb.jpg", Profile::kRead, {36, 24, 60, 40}},      // 24 x 16, sRGB: kept
        {"wide-plain.jpg", Profile::kNone, {0, 24, 96, 40}},       // 192 x 32: halved
        {"tall-romm.tif", Profile::kRead, {36, 0, 60, 64}},        // 48 x 128, ROMM RGB: halved
        {"tall-plain.tif", Profile::kNone, {40, 0, 56, 64}},       // 64 x 256: a quarter
        {"small-apple.gif", Profile::kIgnored, {38, 26, 58, 38}},  // 20 x 12, Apple RGB: kept
        {"small-plain.gif", Profile::kNone, {36, 24, 60, 40}},     // 24 x 16: kept
        {"large-srgb.bmp", Profile::kRead, {0, 0, 96, 64}},        // 192 x 128, sRGB: halved
        {"exact-plain.bmp", Profile::kNone, {0, 0, 96, 64}},       // the page's own size
        {"small-adobe98.jxr", Profile::kRead, {28, 20, 68, 44}},   // 40 x 24, Adobe RGB: kept
        {"large-plain.jxr", Profile::kNone, {12, 0, 84, 64}},      // 144 x 128: halved
    };
    ASSERT_EQ(kWidth, 96);
    ASSERT_EQ(kHeight, 64);
    for (const Placement& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(platform::ImageDecoder::OpenFile(data / c.file).Source().iccProfile.empty(),
                  c.profile != Profile::kRead);
        if (c.profile == Profile::kIgnored) {
            const std::vector<std::uint8_t> bytes = ReadBytes(data / c.file);
            const std::string tag = "ICCRGBG1";
            EXPECT_NE(std::search(bytes.begin(), bytes.end(), tag.begin(), tag.end()), bytes.end());
        }
        const Journal::PagePtr page =
            platform::SyncWait(Journal::AddPageFromImageFileAsync(journal, data / c.file, Ctx()));
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->GetColorProfile(), Hub().ColorProfiles().SRGBProfile);
        std::shared_ptr<VirtualCPUGPUImage> image;
        {
            std::lock_guard lock(page->Mutex());
            ASSERT_EQ(page->GetLayerStack()->Layers().size(), 1u);
            image = page->GetLayerStack()->Layers().front()->Image();
        }
        {
            std::lock_guard gpu(Hub().Device().GPUMutex());
            image->AdviseWillReadOnCPUAsync(Ctx());
        }
        const auto* cpu = image->CPUImage();
        ASSERT_NE(cpu, nullptr);
        int wrong = 0;
        std::string first;
        for (std::int32_t y = 0; y < kHeight; ++y) {
            for (std::int32_t x = 0; x < kWidth; ++x) {
                const std::uint8_t alpha = cpu->Buffer().Data()[y * cpu->RowBytes() + x * 4 + 3];
                const bool inside =
                    x >= c.covered.left && x < c.covered.right && y >= c.covered.top && y < c.covered.bottom;
                if (alpha != (inside ? 255 : 0)) {
                    if (wrong++ == 0) {
                        first = "(" + std::to_string(x) + ", " + std::to_string(y) + ") alpha " +
                                std::to_string(alpha);
                    }
                }
            }
        }
        EXPECT_EQ(wrong, 0) << "first at " << first;
    }
}

// What the reader hands on, for reading archives without a journal.
class RecordingSink final : public JournalArchiveSink {
  public:
    void BeginJournal(const JournalMetaDataHeader& h) override { header = h; }
    PageRecordCheck RecordCheck(std::uint32_t expectedBytes) override {
        PageRecordCheck check;
        check.fileVersion = header.version;
        check.expectedBytes = expectedBytes;
        check.journalWidth = header.width;
        check.journalHeight = header.height;
        check.editableLayerLimit = 8;
        return check;
    }
    void AddPage(const PageRecord& record, PageRecordLayers layers) override {
        records.push_back(record);
        layerNames.emplace_back();
        for (const LayerRecord& layer : layers.records) {
            layerNames.back().push_back(layer.Name);
        }
    }
    void TakeCover(const std::vector<std::uint8_t>&, std::uint32_t, std::uint32_t) override {}
    void TakeStream(std::uint32_t pageIndex, std::int32_t layerPosition, const std::uint8_t* rows,
                    const PageRecord& record) override {
        streams.push_back({pageIndex, layerPosition, rows[0]});
        if (layerPosition < 0) {
            composites.emplace_back(rows, rows + record.imageSize);
        }
    }
    void FinishPage(std::uint32_t) override {}
    void TakeSelectionMask(std::uint32_t, const SelectionMaskRecord&, const std::uint8_t*,
                           const PageRecord&) override {}

    struct Stream {
        std::uint32_t page;
        std::int32_t layer;
        std::uint8_t firstByte;
        bool operator==(const Stream&) const = default;
    };
    JournalMetaDataHeader header;
    std::vector<PageRecord> records;
    std::vector<std::vector<std::u16string>> layerNames;
    std::vector<Stream> streams;
    // Each composite stream's rows as the archive holds them.
    std::vector<std::vector<std::uint8_t>> composites;
};

// The composite in an archive is the page as edited: an edit the render loop
// has not composited yet is brought into the composite before the export
// walks the pages, never written stale.
TEST_F(JournalArchiveTest, TheExportWritesTheCompositeOfTheLatestEdit) {
    fs::create_directories(folder_ / "source");
    source_ = Journal::Create(u"Fresh composite", kPageWidth, kPageHeight, 1'700'000'000, folder_ / "source",
                              HubReference());
    source_->AddPage();
    const Journal::PagePtr page = source_->PagesSnapshot().front();
    MakeEditableOf(*source_, page);
    // The composite as the render loop brings it up to date, rows without padding.
    const auto upToDate = [&] {
        std::shared_ptr<VirtualCPUGPUImage> image;
        {
            std::lock_guard gpu(Hub().Device().GPUMutex());
            std::lock_guard pageLock(page->Mutex());
            image = page->GetLayerStack()->GetSamplingImage(Ctx(), true);
        }
        return ImagePixels(image, 4);
    };
    source_->FillCurrentLayer(TRGBColor(0.9f, 0.2f, 0.1f), 1.0f, page, false, Ctx());
    const std::vector<std::uint8_t> before = upToDate();
    // Painted over and not composited since.
    source_->FillCurrentLayer(TRGBColor(0.1f, 0.3f, 0.8f), 1.0f, page, false, Ctx());

    const fs::path archive = folder_ / "fresh.vqj";
    ASSERT_TRUE(platform::SyncWait(source_->ExportToArchiveAsync(archive, Ctx())));
    auto operation = FileIOCleanerUpper::Create();
    operation->SetMaxPageDimension(4096);
    operation->SetArchiveReader(TamborelleIO::FileReader::Create(archive, false));
    RecordingSink sink;
    ASSERT_NO_THROW(ReadJournalArchive(operation, sink));
    ASSERT_EQ(sink.composites.size(), 1u);
    const std::size_t stride = PageRowStride(kPageWidth, 32);
    ASSERT_EQ(sink.composites[0].size(), stride * kPageHeight);
    std::vector<std::uint8_t> written;
    for (std::size_t y = 0; y < kPageHeight; ++y) {
        const auto row = sink.composites[0].begin() + static_cast<std::ptrdiff_t>(y * stride);
        written.insert(written.end(), row, row + 4 * kPageWidth);
    }

    const std::vector<std::uint8_t> after = upToDate();
    ASSERT_NE(after, before) << "the second fill shows in the composite";
    const auto differ = std::mismatch(after.begin(), after.end(), written.begin());
    EXPECT_EQ(differ.first, after.end()) << "first difference at byte " << (differ.first - after.begin());
}

// Archives of every version from 4 on, two pages each, laid out by their
// page versions: the title always in the UTF-16 layout, the statistics,
// palette and layer entries by page version, the grid of a record older than
// page version 5 the one archives stand for.
TEST(JournalArchiveReading, EachRecordIsReadByItsPageVersion) {
    const fs::path folder = fs::temp_directory_path() / ("archive-versions-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    for (const std::uint32_t version : {4u, 5u, 6u, 7u, 8u, 9u, 10u}) {
        SCOPED_TRACE("archive version " + std::to_string(version));
        const std::uint16_t pageVersion = test::PageVersionOfFile(version);
        test::Bytes b;
        test::MetaDataSpec spec;
        spec.version = version;
        spec.pageCount = 2;
        spec.pageIdCounter = 2;
        test::AppendHeader(b, spec, true);
        if (version == 6) {
            b.data[8] =
                4236 & 0xFF;  // the longer of the two sizes version 6 may give: a layout 3 default paper
            b.data[9] = 4236 >> 8;
        }
        test::RecordSpec first;
        test::RecordSpec second;
        second.pageId = 2;
        second.title = "Second";
        test::AppendRecord(b, version, first, 1024, 700, true);
        test::AppendRecord(b, version, second, 1024, 700, true);
        if (version >= 6) {
            b.U32(0);  // no papers
        }
        const std::size_t stream = std::size_t{4096} * 700;
        b.data.insert(b.data.end(), stream, 0x11);  // the composites; every layer is blank
        b.data.insert(b.data.end(), stream, 0x22);
        const fs::path archive = folder / ("v" + std::to_string(version) + ".vqj");
        WriteBytes(archive, b.data);

        auto operation = FileIOCleanerUpper::Create();
        operation->SetMaxPageDimension(4096);
        operation->SetArchiveReader(TamborelleIO::FileReader::Create(archive, false));
        RecordingSink sink;
        ASSERT_NO_THROW(ReadJournalArchive(operation, sink));
        EXPECT_EQ(sink.header.name, u"Sketches");
        ASSERT_EQ(sink.records.size(), 2u);
        EXPECT_EQ(sink.records[0].title, u"Cover study");
        EXPECT_EQ(sink.records[1].title, u"Second");
        EXPECT_EQ(sink.records[1].pageId, 2u);
        EXPECT_EQ(sink.streams, (std::vector<RecordingSink::Stream>{{0, -1, 0x11}, {1, -1, 0x22}}));
        for (std::size_t page = 0; page < 2; ++page) {
            SCOPED_TRACE("page " + std::to_string(page));
            const PageRecord& record = sink.records[page];
            EXPECT_EQ(record.pageVersion, pageVersion);
            const std::u16string name = pageVersion >= 4 ? u"Ink" : u"";
            EXPECT_EQ(sink.layerNames[page], (std::vector<std::u16string>{name, name}));
            if (pageVersion >= 4) {
                ASSERT_EQ(record.paletteColors.size(), 15u);
                EXPECT_EQ(record.paletteColors[14], TRGBColor(0.25f, 0.5f, 0.75f));
            } else {
                EXPECT_TRUE(record.paletteColors.empty());
            }
            const UserGridParams& grid = record.userGrid;
            if (pageVersion < 5) {
                EXPECT_EQ(grid.spacingX, 100.0);
                EXPECT_EQ(grid.subdivisionsY, 50.0);
                EXPECT_EQ(grid.majorColor, TRGBColor(0.0f, 0.0f, 1.0f));
                EXPECT_EQ(grid.majorLineA, 0.9f);
                EXPECT_EQ(grid.minorLineA, 0.5f);
                EXPECT_EQ(grid.minorLineB, 1.0f);
                EXPECT_EQ(grid.unit, 0u);
            } else if (pageVersion == 5) {
                EXPECT_EQ(grid, UserGridParams{});
                EXPECT_EQ(record.viewState.zoom, 2.0f);
            } else {
                EXPECT_EQ(grid.spacingX, 40.0);
                EXPECT_EQ(grid.unit, 2u);
            }
        }
    }
    fs::remove_all(folder);
}

}  // namespace
}  // namespace tamborelle
