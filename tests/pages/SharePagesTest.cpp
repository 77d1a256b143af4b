// The share pages without a window: which shared file is taken, when Share is
// enabled, where the file is copied (under a new name when its own is taken),
// what is reported to the sharing side, and that a page without an engine, or
// a second press while the copy runs, neither imports nor copies.
#include "pages/share/SharePages.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QImage>
#include <QUrl>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pages/PagesTestApp.h"
#include "platform/threading/Dispatcher.h"
#include "platform/threading/TestDispatcher.h"

namespace tamborelle::pages {
namespace {

namespace fs = std::filesystem;

// What the sharing side was told, in order.
struct Reports {
    // One list holds all four kinds of call, so a comparison checks their order as well as their
    // presence. Several operations made from one Reports write into the same list.
    std::vector<std::string> said;
    // The callbacks keep a plain pointer to this object, so it must stay where it is for as long
    // as a page may still report through the operation.
    std::shared_ptr<ShareOperation> Operation(std::vector<platform::StorageFile> items) {
        auto operation = std::make_shared<ShareOperation>();
        operation->items = std::move(items);
        operation->reportDataRetrieved = [this] { said.push_back("retrieved"); };
        operation->reportCompleted = [this] { said.push_back("completed"); };
        operation->reportError = [this](const QString& text) {
            said.push_back("error: " + text.toStdString());
        };
        operation->dismissUI = [this] { said.push_back("dismissed"); };
        return operation;
    }
};

// Gives each test its own directory tree and a dispatcher that runs work when the test asks for
// it. Files to be shared lie in "shared"; "copies" starts out empty.
class SharePagesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        TestCoreApp();
        dispatcher_ = std::make_shared<platform::TestDispatcher>();
        // The dispatcher is set through a static call and so outlives the fixture unless it is
        // taken out; TearDown sets null for that reason.
        platform::Dispatcher::SetInterface(dispatcher_);
        // The process id keeps parallel runs of the test program apart, the test name keeps the
        // tests of one run apart.
        root_ = fs::temp_directory_path() / ("share-pages-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what a broken-off run with the same process id may have left. A leftover in
        // "copies" would change the number given to a new copy.
        fs::remove_all(root_);
        // A directory whose name ends like a picture's: a choice made by the name alone would take
        // it.
        fs::create_directories(root_ / "shared" / "a folder.png");
        fs::create_directories(root_ / "copies");
    }
    void TearDown() override {
        platform::Dispatcher::SetInterface(nullptr);
        fs::remove_all(root_);
    }
    fs::path Write(const std::string& name, const std::string& bytes = "bytes") {
        const fs::path path = root_ / "shared" / name;
        // The temporary stream is closed at the end of this statement, so the bytes can be read by
        // the time the path is returned.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // Saves a real image that can be decoded, in the format its extension names. Tests that need a
    // preview use this; Write gives mere bytes under a picture's name.
    fs::path Picture(const std::string& name) {
        const fs::path path = root_ / "shared" / name;
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::red);
        image.save(QString::fromStdString(path.string()));
        return path;
    }

    std::shared_ptr<platform::TestDispatcher> dispatcher_;
    fs::path root_;
};

TEST_F(SharePagesTest, TheFirstShareableFileIsTaken) {
    const fs::path folder = root_ / "shared" / "a folder.png";
    const fs::path text = Write("notes.txt");
    const fs::path first = Picture("first.png");
    const fs::path second = Picture("second.png");
    const fs::path paper = Write("grain.PTJ");
    // The content is no JPEG, yet the case below wants isImage to be true: the choice goes by the
    // extension, in any case of letters, and not by the bytes.
    const fs::path mixed = Write("upper.Jpg");
    struct Case {
        const char* what;
        std::vector<platform::StorageFile> items;
        std::optional<SharedFileChoice> want;
    };
    // Position decides among shareable items. In the first row the folder and the text are passed
    // over, first.png is taken and second.png ignored; in the second the archive wins because it
    // comes before the picture, and isImage is false.
    const Case cases[] = {
        {"folder, text, then two pictures", {folder, text, first, second}, SharedFileChoice{first, true}},
        {"an archive before a picture", {paper, first}, SharedFileChoice{paper, false}},
        {"a type in mixed case", {mixed}, SharedFileChoice{mixed, true}},
        {"a missing file", {root_ / "shared" / "gone.png"}, std::nullopt},
        {"nothing shareable", {folder, text}, std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<SharedFileChoice> got = ChooseSharedFile(c.items);
        // Stops the test on a mismatch, so below this line c.want holds a value whenever got does.
        ASSERT_EQ(got.has_value(), c.want.has_value()) << c.what;
        if (got) {
            EXPECT_EQ(got->file, c.want->file) << c.what;
            EXPECT_EQ(got->isImage, c.want->isImage) << c.what;
        }
    }
}

TEST_F(SharePagesTest, APreviewIsTheCachedThumbnailElseThePictureItself) {
    const fs::path picture = Picture("photo.png");
    const fs::path unreadable = Write("broken.png", "not a picture");
    // The cache is moved into the test's own tree, so thumbnails of the user's desktop play no
    // part. The directory does not exist yet, which makes the next two lookups run without a
    // thumbnail.
    const fs::path cache = root_ / "cache";
    ::setenv("XDG_CACHE_HOME", cache.c_str(), 1);
    EXPECT_EQ(PreviewOfPicture(picture).toLocalFile().toStdString(), picture.string());
    EXPECT_TRUE(PreviewOfPicture(unreadable).isEmpty());
    // The desktop's cache names a thumbnail after the MD5 of the file's URI.
    const QByteArray uri = QUrl::fromLocalFile(QString::fromStdString(unreadable.string())).toEncoded();
    // The 16 digest bytes become 32 hexadecimal digits before the extension is added.
    const std::string name =
        QCryptographicHash::hash(uri, QCryptographicHash::Md5).toHex().toStdString() + ".png";
    fs::create_directories(cache / "thumbnails" / "normal");
    // A readable picture is stored under the name that belongs to the unreadable file. The file
    // itself gave no preview above, so a preview now can come from the cache alone.
    fs::copy_file(picture, cache / "thumbnails" / "normal" / name);
    EXPECT_EQ(PreviewOfPicture(unreadable).toLocalFile().toStdString(),
              (cache / "thumbnails" / "normal" / name).string());
    ::unsetenv("XDG_CACHE_HOME");
}

TEST_F(SharePagesTest, TheRunningProgramsPageCopiesAtOnceAndImportsTheCopyOnShare) {
    const fs::path picture = Picture("photo.png");
    // A file of that name already waits among the copies.
    std::ofstream(root_ / "copies" / "photo.png") << "older";
    std::vector<platform::StorageFile> imported;
    ShareTargetPage page;
    // Must be set before the navigation, since this page copies in OnNavigatedTo and not at the
    // press of Share.
    page.SetCopyFolder(root_ / "copies");
    // The first function answers whether an engine is there, the second takes over the copy. The
    // text that comes with the copy is ignored here.
    page.SetEngineLink(
        {[] { return true; }, [&imported](const platform::StorageFile& copy,
                                          const std::u16string&) { imported.push_back(copy); }});
    Reports reports;
    page.OnNavigatedTo(reports.Operation({root_ / "shared" / "a folder.png", picture}));
    // photo.png is taken among the copies, so the new file gets " (2)" before its extension. It is
    // checked without running the dispatcher: the copy is finished when OnNavigatedTo returns.
    const fs::path copy = root_ / "copies" / "photo (2).png";
    EXPECT_EQ(page.ChosenFile(), copy);
    EXPECT_TRUE(fs::exists(copy));
    EXPECT_TRUE(page.ShareButton()->enabled());
    EXPECT_TRUE(page.PreviewImage()->visible());
    EXPECT_EQ(page.PreviewImage()->source().toLocalFile().toStdString(), copy.string());
    // "retrieved" is reported once the page has its own copy, before Share is pressed; "completed"
    // follows after the import.
    EXPECT_EQ(reports.said, (std::vector<std::string>{"retrieved"}));

    page.ShareButtonClick();
    EXPECT_EQ(imported, (std::vector<platform::StorageFile>{copy}));
    EXPECT_EQ(reports.said, (std::vector<std::string>{"retrieved", "completed"}));
    EXPECT_TRUE(fs::exists(copy)) << "the import owns the copy, not the page";
    // A second press finds no share.
    page.ShareButtonClick();
    EXPECT_EQ(imported.size(), 1u);
    EXPECT_EQ(reports.said.size(), 2u);
}

TEST_F(SharePagesTest, TheRunningProgramsPageWithoutAnEngineEndsWithTheErrorAndLeavesNoCopy) {
    const fs::path tips = Write("tips.paj");
    bool imported = false;
    ShareTargetPage page;
    page.SetCopyFolder(root_ / "copies");
    // The engine is reported as absent, so the import function must not be reached.
    page.SetEngineLink({[] { return false; }, [&imported](const platform::StorageFile&,
                                                          const std::u16string&) { imported = true; }});
    Reports reports;
    page.OnNavigatedTo(reports.Operation({tips}));
    EXPECT_FALSE(page.PreviewImage()->visible()) << "an archive has no preview";
    page.ShareButtonClick();
    EXPECT_FALSE(imported);
    // "retrieved" shows that the copy was made at the navigation. The press then finds no engine,
    // dismisses the sharing UI first and reports the error after it.
    EXPECT_EQ(reports.said,
              (std::vector<std::string>{"retrieved", "dismissed", std::string("error: ") + kShareErrorText}));
    // The name was free, so the copy would be called tips.paj without a number. It has to be gone
    // again, as no import took it over.
    EXPECT_FALSE(fs::exists(root_ / "copies" / "tips.paj"));
}

TEST_F(SharePagesTest, ShareStaysDisabledWhenNothingIsShareable) {
    const fs::path text = Write("notes.txt");
    ShareTargetPage running;
    running.SetCopyFolder(root_ / "copies");
    ColdLaunchShareTargetPage cold;
    // Both pages report into this one list, so the check for an empty list covers them together.
    Reports reports;
    running.OnNavigatedTo(reports.Operation({text}));
    cold.OnNavigatedTo(reports.Operation({text}));
    EXPECT_FALSE(running.ShareButton()->enabled());
    EXPECT_FALSE(cold.ShareButton()->enabled());
    EXPECT_TRUE(reports.said.empty());
    // Pressed anyway (a key on the disabled button): the error, no copy.
    cold.ShareButtonClick();
    EXPECT_EQ(reports.said,
              (std::vector<std::string>{"dismissed", std::string("error: ") + kShareErrorText}));
    EXPECT_TRUE(fs::is_empty(root_ / "copies"));
}

TEST_F(SharePagesTest, TheColdPageCopiesIntoTheImportFolderOnceUnderANewNameWhenTaken) {
    const fs::path journal = Write("Sketches.vqj", "journal bytes");
    const fs::path imports = root_ / "FilesToImport";
    fs::create_directories(imports);
    std::ofstream(imports / "Sketches.vqj") << "waiting already";
    ColdLaunchShareTargetPage page;
    // Set before the press, because this page copies when Share is pressed and not when it is
    // opened.
    page.SetImportFolder(imports);
    Reports reports;
    page.OnNavigatedTo(reports.Operation({journal}));
    EXPECT_TRUE(page.ShareButton()->enabled());
    EXPECT_TRUE(reports.said.empty()) << "nothing is reported before Share";
    page.ShareButtonClick();
    EXPECT_TRUE(page.Copying());
    EXPECT_FALSE(page.ShareButton()->enabled()) << "Share is off while the copy runs";
    // Pressed again before the dispatcher has run. The single pair of reports and the single new
    // file below show that this press started nothing.
    page.ShareButtonClick();
    // The end of the copy reaches the page through the dispatcher. Without running it Copying()
    // would stay true, and the checks below would look at an unfinished share.
    ASSERT_TRUE(dispatcher_->RunUntil([&] { return !page.Copying(); }));
    EXPECT_EQ(reports.said, (std::vector<std::string>{"retrieved", "completed"}));
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(imports)) {
        names.push_back(entry.path().filename().string());
    }
    // A directory is listed in no fixed order. After sorting, "Sketches (2).vqj" comes first,
    // since a space sorts before a dot.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Sketches (2).vqj", "Sketches.vqj"}));
    std::ifstream copied(imports / "Sketches (2).vqj");
    std::string bytes;
    std::getline(copied, bytes);
    EXPECT_EQ(bytes, "journal bytes");
    EXPECT_TRUE(fs::exists(journal)) << "the shared file is only read";
    EXPECT_TRUE(page.ChosenFile().empty());
}

TEST_F(SharePagesTest, TheColdPageReportsAFailedCopy) {
    const fs::path picture = Picture("photo.png");
    // The import folder cannot be made: a file is in its place.
    std::ofstream(root_ / "blocked") << "a file";
    ColdLaunchShareTargetPage page;
    // The parent of this path is a regular file, so the directory cannot be created whatever
    // rights the test runs with.
    page.SetImportFolder(root_ / "blocked" / "FilesToImport");
    Reports reports;
    page.OnNavigatedTo(reports.Operation({picture}));
    EXPECT_TRUE(page.PreviewImage()->visible());
    page.ShareButtonClick();
    // A failure arrives through the dispatcher just as a success does, and it too must end the
    // copying state.
    ASSERT_TRUE(dispatcher_->RunUntil([&] { return !page.Copying(); }));
    // There is no "retrieved" here, unlike after a copy that succeeded: the failure leads to the
    // dismissal and then the error.
    EXPECT_EQ(reports.said,
              (std::vector<std::string>{"dismissed", std::string("error: ") + kShareErrorText}));
}

}  // namespace
}  // namespace tamborelle::pages
