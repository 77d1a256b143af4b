// What a start's arguments ask for, which URIs a running copy takes as files,
// and which files opened with the program go to which import.
#include "app/Activation.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace tamborelle {
namespace {

namespace fs = std::filesystem;
using Kind = platform::ActivationRequest::Kind;

// Puts the program's name first, where a real argument list has it, so a case lists just what
// follows. Args({}) is therefore a list of one entry, a start with no arguments, and not an empty
// list.
QStringList Args(std::initializer_list<const char*> rest) {
    QStringList list{QStringLiteral("tamborelle")};
    for (const char* a : rest) {
        list.append(QString::fromUtf8(a));
    }
    return list;
}

// Each row is parsed once and checked, then written out again as arguments and parsed a second
// time. A new row gets the round trip check without more code.
TEST(ActivationArgumentsTest, EachStartAsksForWhatItsArgumentsSay) {
    struct Case {
        const char* what;
        QStringList arguments;
        Kind kind;
        QStringList uris;
        QStringList ignored;
    };
    const Case cases[] = {
        {"nothing", Args({}), Kind::Launch, {}, {}},
        {"the address, parameters and all",
         Args({"tamborelle-launch:open?file=/etc/passwd&do=delete"}),
         Kind::Launch,
         {},
         {}},
        {"the address in capitals", Args({"TAMBORELLE-LAUNCH://x"}), Kind::Launch, {}, {}},
        {"a relative and an absolute path",
         Args({"tips/a b.paj", "/data/../data/x.VQJ"}),
         Kind::Open,
         {QStringLiteral("file:///home/me/tips/a b.paj"), QStringLiteral("file:///data/x.VQJ")},
         {}},
        {"a file URI as the desktop gives it",
         Args({"file:///home/me/a%20b.png"}),
         Kind::Open,
         {QStringLiteral("file:///home/me/a%20b.png")},
         {}},
        {"other addresses and options are passed over",
         Args({"https://example.org/x.png", "--verbose", "a.png"}),
         Kind::Open,
         {QStringLiteral("file:///home/me/a.png")},
         {QStringLiteral("https://example.org/x.png"), QStringLiteral("--verbose")}},
        {"a share",
         Args({"--share", "pic.png", "/t/two.png"}),
         Kind::Share,
         {QStringLiteral("file:///home/me/pic.png"), QStringLiteral("file:///t/two.png")},
         {}},
        {"a share of nothing", Args({"--share"}), Kind::Share, {}, {}},
    };
    for (const Case& c : cases) {
        // A fresh list for each row, so that what one row passes over cannot show up in the next.
        QStringList ignored;
        const platform::ActivationRequest request =
            ParseActivationArguments(c.arguments, QStringLiteral("/home/me"), &ignored);
        EXPECT_EQ(request.kind, c.kind) << c.what;
        // Compared as URLs: a path's spaces may be written either way.
        ASSERT_EQ(request.uris.size(), c.uris.size()) << c.what;
        // The sizes were asserted equal just above, which keeps request.uris[i] in range. A failed
        // ASSERT ends the whole test, so the rows after it do not run.
        for (qsizetype i = 0; i < c.uris.size(); ++i) {
            EXPECT_EQ(QUrl(request.uris[i]).toLocalFile(), QUrl(c.uris[i]).toLocalFile()) << c.what;
        }
        EXPECT_EQ(ignored, c.ignored) << c.what;
        // Carried over the socket and read back, the request is the same.
        std::vector<std::string> carried = ActivationArguments(request, "tamborelle");
        QStringList back;
        for (const std::string& a : carried) {
            back.append(QString::fromStdString(a));
        }
        // The second parse gets another folder on purpose. Had a relative path been carried over,
        // it would now resolve under /elsewhere and the URIs would differ from the first
        // request's.
        const platform::ActivationRequest reread =
            ParseActivationArguments(back, QStringLiteral("/elsewhere"));
        EXPECT_EQ(reread.kind, request.kind) << c.what;
        // Compared as plain strings this time, since a URI the parser wrote itself must come back
        // unchanged.
        EXPECT_EQ(reread.uris, request.uris) << c.what;
    }
}

TEST(ActivationArgumentsTest, OnlyLocalFileUrisBecomeFiles) {
    const QStringList uris{
        QStringLiteral("file:///tmp/a%20b.png"),      QStringLiteral("file://localhost/tmp/c.vqj"),
        QStringLiteral("file://otherhost/tmp/d.png"), QStringLiteral("https://example.org/e.png"),
        QStringLiteral("file:relative.png"),          QStringLiteral("file:///tmp/f.png?x=1"),
        QStringLiteral("file:///tmp/../etc/g.paj"),   QStringLiteral("not a uri at all"),
    };
    QStringList refused;
    const std::vector<platform::StorageFile> files = LocalFilesOfUris(uris, &refused);
    // Accepted files keep the order of the URIs. "%20" is decoded to a space, the host "localhost"
    // counts as this machine, and "/tmp/../etc/g.paj" is reduced to "/etc/g.paj".
    EXPECT_EQ(files, (std::vector<platform::StorageFile>{"/tmp/a b.png", "/tmp/c.vqj", "/etc/g.paj"}));
    // Refused are another host, another scheme, a relative path, a file URI with a query, and text
    // that is no URI. Entry 6, the path with "..", is missing from this list because it was
    // accepted.
    EXPECT_EQ(refused, (QStringList{uris[2], uris[3], uris[4], uris[5], uris[7]}));
}

// Gives each test a folder of its own with real files in it, because the plan depends on what is
// on disk: a folder or a missing file is left out.
class FileActivationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's
        // folders. The removal that follows clears what an earlier process with the same id may
        // have left.
        root_ = fs::temp_directory_path() / ("file-activation-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        // Makes root_ as well. The folder carries an archive's extension, so the extension alone
        // would not be enough to leave it out.
        fs::create_directories(root_ / "folder.vqj");
    }
    void TearDown() override { fs::remove_all(root_); }
    platform::StorageFile File(const std::string& name) {
        const fs::path path = root_ / name;
        // The stream is a temporary: it is closed at the end of this statement, so the file exists
        // with its one byte before the path is returned.
        std::ofstream(path) << "x";
        return path;
    }
    fs::path root_;
};

TEST_F(FileActivationTest, EachFileGoesToTheImportOfItsKindAndOnlyTheFirstPicture) {
    const platform::StorageFile one = File("one.png");
    const platform::StorageFile two = File("two.jpg");
    const platform::StorageFile three = File("three.GIF");
    const platform::StorageFile journal = File("JOURNAL.VQJ");
    const platform::StorageFile mixed = File("Mixed.Vqj");
    const platform::StorageFile presets = File("set.azb");
    const platform::StorageFile tips = File("tips.paj");
    const platform::StorageFile papers = File("grain.Ptj");
    const platform::StorageFile text = File("notes.txt");
    struct Case {
        const char* what;
        std::vector<platform::StorageFile> files;
        std::vector<std::pair<platform::StorageFile, IncomingKind>> want;
    };
    const Case cases[] = {
        {"three pictures", {one, two, three}, {{one, IncomingKind::Picture}}},
        {"an upper-case journal archive", {journal}, {{journal, IncomingKind::JournalArchive}}},
        // Extensions match in any mix of cases, as everywhere in the program.
        {"a mixed-case journal archive", {mixed}, {{mixed, IncomingKind::JournalArchive}}},
        {"a folder with a file", {root_ / "folder.vqj", tips}, {{tips, IncomingKind::TipArchive}}},
        {"every kind, pictures counted past the first",
         {text, two, presets, one, papers, root_ / "missing.png"},
         {{two, IncomingKind::Picture},
          {presets, IncomingKind::PresetArchive},
          {papers, IncomingKind::PaperArchive}}},
    };
    for (const Case& c : cases) {
        const std::vector<ActivatedFile> plan = PlanFileActivation(c.files);
        // Asserted before the loop so that c.want[i] cannot run past its end.
        ASSERT_EQ(plan.size(), c.want.size()) << c.what;
        for (std::size_t i = 0; i < plan.size(); ++i) {
            EXPECT_EQ(plan[i].file, c.want[i].first) << c.what;
            EXPECT_EQ(plan[i].kind, c.want[i].second) << c.what;
        }
    }
}

}  // namespace
}  // namespace tamborelle
