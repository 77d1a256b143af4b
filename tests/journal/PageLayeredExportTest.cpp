// The layered export of real pages: files read back by readers we did not
// write (layered_image_check.py: its own reader, psd-tools, ImageMagick),
// the replace-through-a-temporary-file of the target, and the refusals and
// failures that must report failure and leave the user's files alone.
#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <sstream>

#include "core/files/UTF16Text.h"
#include "journal/JournalFixture.h"
#include "journal/LayeredImageWriter.h"
#include "layers/BlendMode.h"
#include "layers/LayerRecord.h"
#include "layers/LayerStack.h"
#include "platform/storage/StorageFaults.h"
#include "platform/strings/LocalizedStrings.h"
#include "support/RecordingToasts.h"
#include "support/SelectedRectangle.h"

namespace tamborelle {
namespace {

namespace fs = std::filesystem;

using test::RecordingToasts;

std::u16string ExportText(std::u16string_view key) {
    return platform::LocalizedStrings::Default().Get(key);
}

std::string FileContent(const fs::path& path) {
    std::string content(static_cast<std::size_t>(fs::file_size(path)), '\0');
    std::ifstream(path, std::ios::binary).read(content.data(), static_cast<std::streamsize>(content.size()));
    return content;
}

// One layer of a page in the table: its fill (straight colour and alpha) and attributes.
struct LayerCase {
    std::array<std::uint8_t, 3> color;
    std::uint8_t alpha;
    std::uint32_t mode;
    float opacity;
    bool visible;
};

struct PageCase {
    const char* name;
    std::vector<LayerCase> layers;
    bool background;
    // A rectangle selected inside the page, away from the corners and the
    // merged image's sample: the layered export takes the whole page anyway.
    bool selection = false;
};

std::vector<PageCase> PageTable() {
    std::vector<PageCase> pages;
    // A 50 % red wash on transparency, over the page colour and without it.
    pages.push_back({"red_half_bare", {{{255, 0, 0}, 128, 0, 1.0f, true}}, false});
    pages.push_back({"red_half_background", {{{255, 0, 0}, 128, 0, 1.0f, true}}, true});
    pages.push_back({"three_hidden_middle",
                     {{{0, 0, 255}, 255, 0, 1.0f, true},
                      {{0, 255, 0}, 128, 9, 0.5f, false},
                      {{255, 255, 0}, 64, 1, 0.75f, true}},
                     true});
    // Selected or not, the whole page goes out: no crop, no mask.
    pages.push_back({"red_half_selection", {{{255, 0, 0}, 128, 0, 1.0f, true}}, true, true});
    // Every mode of the table, ten layers a page at most.
    const std::uint8_t alphas[] = {51, 102, 153, 204, 255, 85, 170};
    const auto modes = BlendModeTable();
    for (std::size_t first = 0; first < modes.size(); first += 10) {
        PageCase page{"modes", {}, first % 20 == 0};
        for (std::size_t i = first; i < modes.size() && i < first + 10; ++i) {
            const auto red = static_cast<std::uint8_t>((i * 15) % 255);
            page.layers.push_back({{red, static_cast<std::uint8_t>(255 - red), 90},
                                   alphas[i % std::size(alphas)],
                                   modes[i].number,
                                   static_cast<float>(51 + 5 * i) / 255.0f,
                                   i % 3 != 1});
        }
        pages.push_back(page);
    }
    return pages;
}

// A colour component premultiplied by alpha, as the composite holds it.
int PremultipliedComponent(int straight, int alpha) {
    return (straight * alpha + 127) / 255;
}

class PageLayeredExportTest : public test::JournalTest {
  protected:
    void SetUp() override {
        JournalTest::SetUp();
        toasts_ = std::make_shared<RecordingToasts>();
        SetJournalToastPoster(toasts_);
    }
    void TearDown() override {
        SetJournalToastPoster(nullptr);
        JournalTest::TearDown();
    }

    // A one-page journal at 150 DPI holding the layers of pageCase, bottom first.
    Journal::PagePtr MakePage(const PageCase& pageCase) {
        MakeJournal(1);
        journal_->SetDpi(150);
        const Journal::PagePtr page = Page(0);
        MakeEditable(page);
        for (std::size_t i = 0; i < pageCase.layers.size(); ++i) {
            const LayerCase& layer = pageCase.layers[i];
            std::uint64_t layerId = 0;
            if (i == 0) {
                std::vector<LayerRecord> records;
                page->GetLayerStack()->GetLayerRecords(records);
                layerId = records.front().LayerId;
            } else {
                std::uint64_t position = 0;
                EXPECT_TRUE(journal_->AddLayer(page, layerId, u"layer name", position));
            }
            journal_->FillCurrentLayer(
                TRGBColor(layer.color[0] / 255.0f, layer.color[1] / 255.0f, layer.color[2] / 255.0f),
                layer.alpha / 255.0f, page, Ctx());
            journal_->SetLayerOpacity(layerId, layer.opacity, page);
            journal_->SetLayerBlendMode(layerId, layer.mode, page);
            journal_->SetLayerVisibilityWithUndo(layerId, layer.visible, page);
        }
        {
            std::lock_guard journalLock(journal_->Mutex());
            page->SetPageColor(TRGB24Color{40, 90, 160}, true);
        }
        journal_->SetPageOpaque(page, pageCase.background);
        if (pageCase.selection) {
            EXPECT_TRUE(test::SelectRectangle(*journal_, page, Ctx(), 10, 8, 50, 40));
            std::lock_guard lock(page->GetLayerStack()->Mutex());
            EXPECT_NE(page->GetLayerStack()->GetSelectionMask(), nullptr);
        }
        return page;
    }

    // The names the file's layers go out under, bottom first (the page
    // colour's first when it shows), as the page holds its layers now.
    static std::vector<std::u16string> FileLayerNames(const Journal::PagePtr& page, bool background) {
        std::vector<std::u16string> names;
        if (background) {
            names.push_back(u"Background");
        }
        std::vector<LayerRecord> records;
        page->GetLayerStack()->GetLayerRecords(records);
        for (std::size_t i = 0; i < records.size(); ++i) {
            names.push_back(PSDLayerName(records[i], i));
        }
        return names;
    }
    static std::uint64_t NameBytes(const std::vector<std::u16string>& names) {
        std::uint64_t bytes = 0;
        for (const std::u16string& name : names) {
            bytes += PSDLayerNameBytes(name);
        }
        return bytes;
    }

    // What the readers must find: every layer at two corners and under its
    // name; the merged image where only Normal layers at full opacity show.
    std::string Expectation(const PageCase& pageCase, const std::vector<std::u16string>& names) {
        std::ostringstream json;
        json << "{\"width\": " << kWidth << ", \"height\": " << kHeight << ", \"dpi\": 150, \"layers\": [";
        std::size_t named = 0;
        const auto layer = [&](const std::string& key, int opacity, bool visible, std::array<int, 4> rgba) {
            const std::u16string& name = names.at(named++);
            json << "{\"key\": \"" << key << "\", \"name\": \"" << std::string(name.begin(), name.end())
                 << "\", \"opacity\": " << opacity << ", \"visible\": " << (visible ? "true" : "false")
                 << ", \"pixels\": [";
            for (const auto& [x, y] : {std::pair{0, 0}, std::pair{kWidth - 1, kHeight - 1}}) {
                json << (x ? ", " : "") << "[" << x << ", " << y << ", " << rgba[0] << ", " << rgba[1] << ", "
                     << rgba[2] << ", " << rgba[3] << "]";
            }
            json << "]}";
        };
        if (pageCase.background) {
            layer("norm", 255, true, {40, 90, 160, 255});
        }
        for (std::size_t i = 0; i < pageCase.layers.size(); ++i) {
            const LayerCase& l = pageCase.layers[i];
            json << (i || pageCase.background ? ", " : "");
            layer(std::string(BlendModeExportKey(l.mode)), static_cast<int>(l.opacity * 255.0f + 0.5f),
                  l.visible, {l.color[0], l.color[1], l.color[2], l.alpha});
        }
        json << "]";
        if (pageCase.layers.size() == 1) {
            // One Normal layer over the page colour.
            const LayerCase& l = pageCase.layers[0];
            json << ", \"merged\": [[5, 5";
            const std::array<int, 3> page{40, 90, 160};
            for (int c = 0; c < 3; ++c) {
                json << ", "
                     << (PremultipliedComponent(l.color[c], l.alpha) * 255 + page[c] * (255 - l.alpha) +
                         127) /
                            255;
            }
            json << "]]";
        }
        json << "}";
        return json.str();
    }

    // The checker's output for the files and what each must hold (one run of
    // each reader program for them all); its exit status is the answer.
    int Check(const std::vector<std::pair<fs::path, std::string>>& files, std::string& output) {
        std::string command = "/usr/bin/python3 ";
        command.append(TAMBORELLE_SOURCE_DIR).append("/tests/journal/layered_image_check.py");
        for (std::size_t i = 0; i < files.size(); ++i) {
            const fs::path expect = folder_ / ("expect-" + std::to_string(i) + ".json");
            std::ofstream(expect) << files[i].second;
            command.append(" '")
                .append(files[i].first.string())
                .append("' '")
                .append(expect.string())
                .append("'");
        }
        command.append(" 2>&1");
        std::FILE* pipe = ::popen(command.c_str(), "r");
        std::array<char, 4096> chunk{};
        while (pipe && std::fgets(chunk.data(), static_cast<int>(chunk.size()), pipe)) {
            output += chunk.data();
        }
        const int status = pipe ? ::pclose(pipe) : -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::shared_ptr<RecordingToasts> toasts_;
};

TEST_F(PageLayeredExportTest, ReadersFindEveryLayerOfTheTable) {
    std::vector<std::pair<fs::path, std::string>> files;
    for (const PageCase& pageCase : PageTable()) {
        SCOPED_TRACE(pageCase.name);
        const Journal::PagePtr page = MakePage(pageCase);
        const fs::path target =
            folder_ / ("page-" + std::to_string(files.size()) + "-" + pageCase.name + ".psd");
        ASSERT_TRUE(platform::SyncWait(journal_->ExportPageAsPSDAsync(Ctx(), target, page)));
        const std::uint64_t fileLayers = pageCase.layers.size() + (pageCase.background ? 1 : 0);
        const std::vector<std::u16string> names = FileLayerNames(page, pageCase.background);
        EXPECT_EQ(fs::file_size(target), PSDFileLength(kWidth, kHeight, fileLayers, NameBytes(names)));
        files.emplace_back(target, Expectation(pageCase, names));
        EXPECT_EQ(journal_->ExportState(), 0);
        ASSERT_FALSE(toasts_->Lines().empty());
        EXPECT_EQ(toasts_->Lines().back(),
                  ExportText(u"Success_Cpp") + u"|" + ExportText(u"PSDExportSucceeded"));
    }
    std::string output;
    EXPECT_EQ(Check(files, output), 0) << output;
    // What each reader found, for the log.
    std::printf("%s", output.c_str());
}

TEST_F(PageLayeredExportTest, LongerEarlierFileIsReplacedWhole) {
    const PageCase pageCase = PageTable()[2];
    const Journal::PagePtr page = MakePage(pageCase);
    const fs::path target = folder_ / "LONGER.PSD";
    std::ofstream(target, std::ios::binary) << std::string(2'000'000, 'x');
    ASSERT_TRUE(platform::SyncWait(journal_->ExportPageAsPSDAsync(Ctx(), target, page)));
    const std::vector<std::u16string> names = FileLayerNames(page, pageCase.background);
    EXPECT_EQ(fs::file_size(target), PSDFileLength(kWidth, kHeight, 4, NameBytes(names)));
    std::string output;
    EXPECT_EQ(Check({{target, Expectation(pageCase, names)}}, output), 0) << output;
    for (const auto& entry : fs::directory_iterator(folder_)) {
        EXPECT_EQ(entry.path().filename().string().rfind("temp", 0), std::string::npos) << entry.path();
    }
}

// Failures report failure, leave the earlier file as it was (or no file at
// all) and change nothing on the page.
TEST_F(PageLayeredExportTest, FailuresKeepTheEarlierFile) {
    const PageCase pageCase = PageTable()[2];
    const Journal::PagePtr page = MakePage(pageCase);
    const fs::path target = folder_ / "earlier.psd";
    const std::string earlier = "the user's earlier file";

    struct Case {
        const char* name;
        bool earlierFile;
        std::function<void()> before;
        std::function<void()> after;
    };
    std::optional<platform::ScopedStorageFaults> faults;
    const Case cases[] = {
        {"full disk", true,
         [&] {
             platform::StorageFaults f;
             f.writeErrno = ENOSPC;
             f.writeLimitBytes = 20'000;  // inside the planes
             faults.emplace(f);
         },
         [&] { faults.reset(); }},
        {"rename refused", true,
         [&] {
             platform::StorageFaults f;
             f.renameErrno = EIO;
             faults.emplace(f);
         },
         [&] { faults.reset(); }},
        {"busy page", false, [&] { SetPageBusy(page, true); }, [&] { SetPageBusy(page, false); }},
        {"file not opened", true,
         [&] {
             platform::StorageFaults f;
             f.openErrno = EACCES;
             f.openFailures = 100;
             faults.emplace(f);
         },
         [&] { faults.reset(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(target);
        if (c.earlierFile) {
            std::ofstream(target, std::ios::binary) << earlier;
        }
        const std::size_t toastsBefore = toasts_->Lines().size();
        c.before();
        const bool written = platform::SyncWait(journal_->ExportPageAsPSDAsync(Ctx(), target, page));
        c.after();
        EXPECT_FALSE(written);
        if (c.earlierFile) {
            EXPECT_EQ(FileContent(target), earlier);
        } else {
            EXPECT_FALSE(fs::exists(target));
        }
        for (const auto& entry : fs::directory_iterator(folder_)) {
            EXPECT_EQ(entry.path().filename().string().rfind("temp", 0), std::string::npos) << entry.path();
        }
        ASSERT_EQ(toasts_->Lines().size(), toastsBefore + 1);
        EXPECT_EQ(toasts_->Lines().back(),
                  ExportText(u"Warning_Cpp") + u"|" + ExportText(u"PSDExportFailed"));
        EXPECT_EQ(journal_->ExportState(), 0);
        EXPECT_EQ(page->GetLayerStack()->Layers().size(), 3u);
    }
    // The page exports once the fault is gone.
    EXPECT_TRUE(platform::SyncWait(journal_->ExportPageAsPSDAsync(Ctx(), target, page)));
    EXPECT_EQ(fs::file_size(target),
              PSDFileLength(kWidth, kHeight, 4, NameBytes(FileLayerNames(page, pageCase.background))));
}

// Chosen while the journal was idle, refused once it is busy: a failure, no file.
TEST_F(PageLayeredExportTest, BusyJournalReportsFailureAndWritesNothing) {
    const Journal::PagePtr page = MakePage(PageTable()[0]);
    const fs::path target = folder_ / "refused.psd";
    journal_->SetExportState(2);  // another export is running
    EXPECT_FALSE(platform::SyncWait(journal_->ExportPageAsPSDAsync(Ctx(), target, page)));
    journal_->SetExportState(0);
    EXPECT_EQ(journal_->ExportState(), 0);
    EXPECT_FALSE(fs::exists(target));
    ASSERT_EQ(toasts_->Lines().size(), 1u);
    EXPECT_EQ(toasts_->Lines().back(), ExportText(u"Warning_Cpp") + u"|" + ExportText(u"PSDExportFailed"));
}

}  // namespace
}  // namespace tamborelle
