// Starting the program a second time, as a file manager or a browser does,
// under an X server and a message bus of the test's own: the later start hands
// its request to the running program over the session bus and ends; files it
// names are imported there (a brush tip and a preset archive, with their
// notices), a "tamborelle-launch:" address only raises the window, and
// "--share" opens the share window with the picture's preview, whose Share
// makes the picture a layer. With no program running a share only copies the file into
// "FilesToImport", which the next start imports and empties. The desktop entry
// and the file types, installed in the home's data folder, make xdg-mime name
// our types and xdg-open reach the running program.
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "support/BmpFile.h"
#include "support/PrivateBus.h"
#include "support/x/PaintChecks.h"
#include "support/x/ProgramUnderX.h"
#include "support/x/TestSocketClient.h"

namespace tamborelle {
// Named: the helpers must not meet the other end-to-end files' in a batched build.
namespace activatione2e {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::Geometry;
using test::Near;
using test::PageRect;
using test::Program;
using test::ProgramOptions;
using test::Screen;
using test::Shell;
using test::ShellQuote;

constexpr std::array<int, 3> kOrange = {230, 120, 20};
constexpr const char* kShareTitle = "Share with Tamborelle";

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

int PixelsNear(const Screen& s, int left, int top, int right, int bottom, const std::array<int, 3>& rgb) {
    int n = 0;
    for (int y = std::max(0, top); y < std::min(bottom, s.height); y += 2) {
        for (int x = std::max(0, left); x < std::min(right, s.width); x += 2) {
            n += Near(s.At(x, y), rgb, 12) ? 1 : 0;
        }
    }
    return n;
}

// A screen check: at least minimum pixels of the picture's colour in the rectangle.
std::function<std::string(const Screen&)> ShowsOrange(int left, int top, int right, int bottom, int minimum,
                                                      const std::string& otherwise) {
    return [=](const Screen& s) {
        return PixelsNear(s, left, top, right, bottom, kOrange) > minimum ? std::string() : otherwise;
    };
}

// The share window's X id, once it shows (or nothing within the limit).
std::optional<std::string> ShareWindow(std::chrono::seconds limit = 60s) {
    const auto until = std::chrono::steady_clock::now() + limit;
    std::string title = "^";
    title.append(kShareTitle).append("$");
    const std::string command = "xdotool search --onlyvisible --name " + ShellQuote(title) + " 2>/dev/null";
    while (std::chrono::steady_clock::now() < until) {
        std::istringstream ids(Shell(command));
        std::string id;
        if (ids >> id) {
            return id;
        }
        std::this_thread::sleep_for(200ms);
    }
    return std::nullopt;
}

// Presses the share window's Share (the button 40 pixels above its foot, across its middle).
void PressShare(const std::string& window) {
    const Geometry g = test::WindowGeometry(window);
    Shell("xdotool mousemove --sync " + std::to_string(g.x + g.width / 2) + " " +
          std::to_string(g.y + g.height - 40) + " click 1 2>/dev/null");
}

class ActivationEndToEndTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ =
            fs::temp_directory_path() / ("tamborelle-e2e-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(Home());
        fs::create_directories(folder_ / "run");
        fs::create_directories(User());
        fs::permissions(folder_ / "run", fs::perms::owner_all);
        ASSERT_FALSE(bus_.Address().isEmpty()) << "no message bus could be started";
    }
    void TearDown() override {
        const char* keep = std::getenv("TAMBORELLE_E2E_KEEP");
        if (!HasFailure() && (keep == nullptr || std::string(keep) != "1")) {
            fs::remove_all(folder_);
        } else {
            std::printf("screenshots and logs kept in %s\n", folder_.c_str());
        }
    }

    fs::path Home() const { return folder_ / "home"; }
    fs::path DataHome() const { return Home() / ".local" / "share"; }
    fs::path Data() const { return DataHome() / "tamborelle"; }
    fs::path User() const { return folder_ / "user"; }
    fs::path Log() const { return folder_ / "stderr.txt"; }
    fs::path Png(const std::string& name) const { return folder_ / (name + ".png"); }

    // A start on the test's bus, with the program's folder first on PATH (as
    // an installed program is found by the desktop entry's Exec).
    ProgramOptions Options(const std::string& log = "stderr.txt",
                           std::vector<std::string> arguments = {}) const {
        ProgramOptions options =
            test::NewUserOptions(Home(), folder_ / "run", folder_ / "input.sock", folder_ / log);
        options.set.emplace_back("DBUS_SESSION_BUS_ADDRESS", bus_.Address().toStdString());
        options.set.emplace_back(
            "PATH", fs::path(TAMBORELLE_PROGRAM).parent_path().string() + ":" +
                        std::string(std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin"));
        options.arguments = std::move(arguments);
        return options;
    }
    // The environment of Options() for a shell command ("env ..." before it).
    std::string Environment() const {
        std::string env = "env";
        for (const std::string& name : Options().unset) {
            env += " -u " + name;
        }
        env += " ";
        for (const auto& [name, value] : Options().set) {
            env += name + "=" + ShellQuote(value) + " ";
        }
        return env;
    }

    // Waits until the log holds text (or the program ended, or the limit passed).
    bool WaitForLog(Program& program, const std::string& text,
                    std::chrono::seconds limit = test::kStartupLimit) {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (ReadFile(Log()).find(text) == std::string::npos && program.Running() &&
               std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(250ms);
        }
        return ReadFile(Log()).find(text) != std::string::npos;
    }

    static std::string AskUntil(test::TestSocketClient& socket, const std::string& line,
                                const std::string& want, std::chrono::seconds limit = 120s) {
        const auto until = std::chrono::steady_clock::now() + limit;
        std::string answer = socket.Send(line);
        while (answer != want && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(250ms);
            answer = socket.Send(line);
        }
        return answer;
    }

    // A later start with the arguments; its exit code (nothing: it did not end).
    std::optional<int> StartAgain(const std::string& name, std::vector<std::string> arguments,
                                  std::chrono::seconds limit = 60s) {
        Program later(TAMBORELLE_PROGRAM, Options(name + "-stderr.txt", std::move(arguments)));
        return later.WaitForExit(limit);
    }

    // A texture archive with one tip.
    fs::path TipArchive(const std::string& name) const {
        const fs::path path = User() / name;
        fs::copy_file(fs::path(TAMBORELLE_SOURCE_DIR) / "tests/data/fuzz/TextureRecordFuzz/archive", path);
        return path;
    }

    fs::path folder_;
    test::PrivateBus bus_;
};

TEST_F(ActivationEndToEndTest, LaterStartsHandFilesAddressesAndASharedPictureToTheRunningProgram) {
    const fs::path tips = TipArchive("Grain Tips.paj");
    const fs::path picture = User() / "shared picture.bmp";
    test::WriteSolidBmp(picture, 240, 180, kOrange);

    ProgramOptions first = Options();
    first.set.emplace_back("TAMBORELLE_DEBUG_OUTPUT", "1");
    Program program(TAMBORELLE_PROGRAM, first);
    const std::optional<std::string> window = program.Window();
    ASSERT_TRUE(window.has_value()) << "no window appeared; stderr: " << ReadFile(Log());
    const Geometry g = test::WindowGeometry(*window);
    int probes = 0;
    PageRect page;
    ASSERT_EQ(test::WaitForPage(g, Png("started"), probes, &page), "") << ReadFile(Log());
    test::TestSocketClient socket(folder_ / "input.sock");
    ASSERT_TRUE(socket.Connected());
    ASSERT_EQ(AskUntil(socket, "query LayerCount", "1"), "1");
    EXPECT_EQ(ReadFile(Log()).find("through its socket only"), std::string::npos) << ReadFile(Log());

    // A file opened with the program, by a relative path from another folder.
    const auto opened = std::chrono::steady_clock::now();
    {
        ProgramOptions options = Options("open-stderr.txt", {"Grain Tips.paj"});
        options.wrapper = {"sh", "-c", "cd " + ShellQuote(User().string()) + " && exec \"$0\" \"$@\""};
        Program later(TAMBORELLE_PROGRAM, options);
        const std::optional<int> code = later.WaitForExit(60s);
        ASSERT_TRUE(code.has_value()) << "the later start did not end";
        EXPECT_EQ(*code, 0) << ReadFile(folder_ / "open-stderr.txt");
    }
    std::printf("from the later start to its end: %lld ms\n",
                static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                           std::chrono::steady_clock::now() - opened)
                                           .count()));
    EXPECT_NE(ReadFile(folder_ / "open-stderr.txt").find("already runs on " + Data().string()),
              std::string::npos)
        << ReadFile(folder_ / "open-stderr.txt");
    EXPECT_TRUE(WaitForLog(program, "over the session bus", 30s)) << ReadFile(Log());
    EXPECT_TRUE(WaitForLog(program, "opened with the program: " + tips.string(), 30s)) << ReadFile(Log());
    EXPECT_TRUE(WaitForLog(program, "tamborelle: Success: Brush tips imported", 60s)) << ReadFile(Log());
    EXPECT_TRUE(fs::exists(tips)) << "a file opened with the program is only read";

    // A brush preset archive, with the engine ready: read at once, nothing waits for a later pass.
    const fs::path presetsOpened = User() / "Presets.AZB";
    fs::copy_file(fs::path(TAMBORELLE_SOURCE_DIR) / "assets/cannedpresets/defaultpresets.azb", presetsOpened);
    ASSERT_EQ(StartAgain("presets", {presetsOpened.string()}), std::optional<int>(0));
    EXPECT_TRUE(WaitForLog(program, "tamborelle: Success: Brush presets imported", 60s)) << ReadFile(Log());
    EXPECT_TRUE(fs::exists(presetsOpened));

    // The address: the window only comes forward; nothing of it is read.
    ASSERT_EQ(StartAgain("address", {"tamborelle-launch:import?file=" + picture.string()}),
              std::optional<int>(0));
    EXPECT_TRUE(WaitForLog(program, "activated: the window is raised", 30s)) << ReadFile(Log());
    EXPECT_EQ(socket.Send("query LayerCount"), "1");

    // The share: its window shows the picture; Share makes it a layer, and the
    // sharing process ends with 0 once the share completed.
    Program sharing(TAMBORELLE_PROGRAM,
                    Options("share-stderr.txt", {"--share", User().string(), picture.string()}));
    const std::optional<std::string> share = ShareWindow();
    ASSERT_TRUE(share.has_value()) << ReadFile(Log()) << ReadFile(folder_ / "share-stderr.txt");
    const Geometry sg = test::WindowGeometry(*share);
    EXPECT_EQ(
        test::PollScreen(Png("share-window"), ShowsOrange(sg.x, sg.y, sg.x + sg.width, sg.y + sg.height, 500,
                                                          "no preview of the picture in the share window")),
        "");
    EXPECT_TRUE(sharing.Running()) << "the sharing process waits for the share's outcome";
    PressShare(*share);
    const std::optional<int> shared = sharing.WaitForExit(60s);
    ASSERT_TRUE(shared.has_value()) << ReadFile(Log());
    EXPECT_EQ(*shared, 0) << ReadFile(folder_ / "share-stderr.txt");
    EXPECT_EQ(AskUntil(socket, "query LayerCount", "2"), "2") << ReadFile(Log());
    EXPECT_EQ(
        test::PollScreen(Png("shared-layer"), ShowsOrange(page.left, page.top, page.right, page.bottom, 100,
                                                          "the shared picture is not on the page")),
        "")
        << ReadFile(Log());
    EXPECT_FALSE(ShareWindow(2s).has_value()) << "the share window stayed";
    EXPECT_TRUE(fs::exists(picture)) << "a shared file is only read";

    // In the pages view a shared picture becomes a new last page, which is shown.
    for (int i = 0; i < 2; ++i) {
        Shell("xdotool windowfocus --sync " + *window + " key --clearmodifiers Escape 2>/dev/null");
    }
    // "2 <page>/<pages>" once the pages view shows.
    std::string position = socket.Send("query PagePosition");
    for (int i = 0; i < 200 && position.rfind("2 ", 0) != 0; ++i) {
        std::this_thread::sleep_for(250ms);
        position = socket.Send("query PagePosition");
    }
    ASSERT_EQ(position.rfind("2 ", 0), 0u) << position;
    const int pages = std::atoi(position.substr(position.find('/') + 1).c_str());
    Program pageShare(TAMBORELLE_PROGRAM, Options("page-share-stderr.txt", {"--share", picture.string()}));
    const std::optional<std::string> pageWindow = ShareWindow();
    ASSERT_TRUE(pageWindow.has_value()) << ReadFile(Log());
    const Geometry pg = test::WindowGeometry(*pageWindow);
    EXPECT_EQ(test::PollScreen(Png("page-share-window"),
                               ShowsOrange(pg.x, pg.y, pg.x + pg.width, pg.y + pg.height, 500, "no preview")),
              "");
    PressShare(*pageWindow);
    ASSERT_EQ(pageShare.WaitForExit(60s), std::optional<int>(0))
        << ReadFile(folder_ / "page-share-stderr.txt");
    const std::string last = "2 " + std::to_string(pages + 1) + "/" + std::to_string(pages + 1);
    EXPECT_EQ(AskUntil(socket, "query PagePosition", last), last) << ReadFile(Log());

    // A share of nothing shareable is refused; the sharing process says so.
    const fs::path notes = User() / "notes.txt";
    std::ofstream(notes) << "text";
    Program refused(TAMBORELLE_PROGRAM, Options("refused-stderr.txt", {"--share", notes.string()}));
    const std::optional<std::string> empty = ShareWindow();
    ASSERT_TRUE(empty.has_value()) << ReadFile(Log());
    ASSERT_TRUE(test::SendCloseRequest(*empty));
    const std::optional<int> refusedCode = refused.WaitForExit(60s);
    ASSERT_TRUE(refusedCode.has_value());
    EXPECT_EQ(*refusedCode, 1);
    EXPECT_NE(ReadFile(folder_ / "refused-stderr.txt").find("The share was cancelled."), std::string::npos)
        << ReadFile(folder_ / "refused-stderr.txt");

    // The desktop's databases in the home: our types, and xdg-open reaching the program.
    const std::string source = TAMBORELLE_SOURCE_DIR;
    fs::create_directories(DataHome() / "applications");
    fs::create_directories(DataHome() / "mime" / "packages");
    fs::copy_file(source + "/desktop/org.tamborelle.Tamborelle.desktop",
                  DataHome() / "applications" / "org.tamborelle.Tamborelle.desktop");
    fs::copy_file(source + "/desktop/org.tamborelle.Tamborelle.xml",
                  DataHome() / "mime" / "packages" / "org.tamborelle.Tamborelle.xml");
    Shell("update-mime-database " + ShellQuote((DataHome() / "mime").string()) + " 2>&1");
    Shell("update-desktop-database " + ShellQuote((DataHome() / "applications").string()) + " 2>&1");
    const fs::path papers = TipArchive("grain.ptj");
    const fs::path presets = User() / "set.azb";
    fs::copy_file(source + "/assets/cannedpresets/defaultpresets.azb", presets);
    const fs::path journal = User() / "Sketches.vqj";
    std::ofstream(journal) << "journal";
    // xdg-utils reads the file types through the shared database only with no desktop named.
    const std::string xdg = Environment() + "XDG_DATA_DIRS=/usr/share XDG_CURRENT_DESKTOP= ";
    const std::pair<fs::path, const char*> types[] = {{tips, "application/x-tamborelle-brush-tip"},
                                                      {papers, "application/x-tamborelle-paper"},
                                                      {presets, "application/x-tamborelle-brush-presets"},
                                                      {journal, "application/x-tamborelle-journal"}};
    for (const auto& [file, type] : types) {
        EXPECT_EQ(Shell(xdg + "xdg-mime query filetype " + ShellQuote(file.string()) + " 2>&1"),
                  std::string(type) + "\n")
            << file;
    }
    EXPECT_EQ(Shell(xdg + "xdg-mime query default application/x-tamborelle-paper 2>&1"),
              "org.tamborelle.Tamborelle.desktop\n");
    Shell(xdg + "timeout 60 xdg-open " + ShellQuote(papers.string()) + " > " +
          ShellQuote((folder_ / "xdg-open.txt").string()) + " 2>&1");
    EXPECT_TRUE(WaitForLog(program, "opened with the program: " + papers.string(), 60s))
        << ReadFile(Log()) << ReadFile(folder_ / "xdg-open.txt");
    EXPECT_TRUE(WaitForLog(program, "tamborelle: Success: Papers imported", 60s)) << ReadFile(Log());

    // Every later activation reached the one renderer and the one Gopher the first start made.
    const std::string log = ReadFile(Log());
    const auto count = [&](const std::string& text) {
        std::size_t n = 0;
        for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) {
            ++n;
        }
        return n;
    };
    EXPECT_EQ(count("before create Swap Chain"), 1u) << log;
    EXPECT_EQ(count("tamborelle: the viewer and its Gopher are made"), 1u) << log;

    const std::optional<int> code = program.SignalAndWait(SIGTERM);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0);
}

TEST_F(ActivationEndToEndTest, AShareWithNoProgramRunningWaitsInFilesToImportForTheNextStart) {
    const fs::path picture = User() / "cold share.bmp";
    test::WriteSolidBmp(picture, 300, 200, kOrange);
    fs::create_directories(Data() / "FilesToImport");
    // A file of that name already waits: the share's copy gets a new name.
    test::WriteSolidBmp(Data() / "FilesToImport" / "cold share.bmp", 40, 40, {20, 200, 40});
    {
        // A new user's very first start: nothing prepares a journals folder.
        test::ProgramOptions first = Options("share-stderr.txt", {"--share", picture.string()});
        first.firstStart = true;
        Program sharing(TAMBORELLE_PROGRAM, first);
        const std::optional<std::string> share = ShareWindow(test::kStartupLimit);
        ASSERT_TRUE(share.has_value()) << ReadFile(folder_ / "share-stderr.txt");
        const Geometry sg = test::WindowGeometry(*share);
        EXPECT_EQ(test::PollScreen(Png("cold-share-window"),
                                   ShowsOrange(sg.x, sg.y, sg.x + sg.width, sg.y + sg.height, 500,
                                               "no preview of the picture")),
                  "");
        PressShare(*share);
        const std::optional<int> code = sharing.WaitForExit(60s);
        ASSERT_TRUE(code.has_value()) << ReadFile(folder_ / "share-stderr.txt");
        EXPECT_EQ(*code, 0) << ReadFile(folder_ / "share-stderr.txt");
    }
    EXPECT_TRUE(fs::exists(Data() / "FilesToImport" / "cold share (2).bmp"));
    EXPECT_TRUE(fs::exists(Data() / "FilesToImport" / "cold share.bmp"));
    EXPECT_FALSE(fs::exists(Data() / "Journals")) << "a share that started the program makes no journals";
    EXPECT_TRUE(fs::exists(picture));

    // The next start imports both and empties the folder.
    Program program(TAMBORELLE_PROGRAM, Options());
    const std::optional<std::string> window = program.Window();
    ASSERT_TRUE(window.has_value()) << ReadFile(Log());
    const Geometry g = test::WindowGeometry(*window);
    int probes = 0;
    PageRect page;
    ASSERT_EQ(test::WaitForPage(g, Png("started"), probes, &page), "") << ReadFile(Log());
    test::TestSocketClient socket(folder_ / "input.sock");
    ASSERT_TRUE(socket.Connected());
    EXPECT_EQ(AskUntil(socket, "query LayerCount", "3"), "3") << ReadFile(Log());
    EXPECT_EQ(test::PollScreen(Png("imported"), ShowsOrange(page.left, page.top, page.right, page.bottom, 100,
                                                            "the shared picture is not on the page")),
              "");
    EXPECT_TRUE(fs::is_empty(Data() / "FilesToImport"));
    const std::optional<int> code = program.SignalAndWait(SIGTERM);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0);
}

}  // namespace activatione2e
}  // namespace tamborelle
