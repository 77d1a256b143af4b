// The program as a terminal user starts it: with no display at all, --help
// and --version print to standard output and end at once, before anything of
// the program starts (no data folder is made); and started from the build
// tree with no package folder named, as tools/run.sh starts it, it reads the
// source tree's package and shows the page.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/x/OwnHomeEndToEndTest.h"
#include "support/x/ProgramUnderX.h"

namespace tamborelle {
// Named: the helpers must not meet the other end-to-end files' in a batched build.
namespace commandlinee2e {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

class CommandLineEndToEndTest : public test::OwnHomeEndToEndTest {
  protected:
    CommandLineEndToEndTest() : OwnHomeEndToEndTest("command-line") {}
};

TEST_F(CommandLineEndToEndTest, HelpAndVersionPrintAndEndWithoutADisplay) {
    const std::string help = "Usage: tamborelle [FILE...]\n";
    const std::string version = "tamborelle " TAMBORELLE_VERSION "\n";
    struct Case {
        std::vector<std::string> arguments;
        std::string printedStart;
    };
    const Case cases[] = {
        {{"--help"}, help},
        {{"-h"}, help},
        {{"--version"}, version},
        // The help wins wherever it stands; the other arguments are not acted on.
        {{"--version", "picture.png", "--help"}, help},
        {{"--share", "picture.png", "--version"}, version},
    };
    for (const Case& c : cases) {
        std::string named;
        for (const std::string& a : c.arguments) {
            named += " " + a;
        }
        SCOPED_TRACE("tamborelle" + named);
        const fs::path out = folder_ / "stdout.txt";
        const fs::path err = folder_ / "stderr.txt";
        fs::remove(out);
        fs::remove(err);
        test::ProgramOptions options = Options();
        options.unset.insert(options.unset.end(), {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"});
        // A new user's home with nothing made in it beforehand, so that anything the program wrote shows.
        options.firstStart = true;
        options.arguments = c.arguments;
        options.stdoutFile = out;
        test::Program program(TAMBORELLE_PROGRAM, options);
        const std::optional<int> code = program.WaitForExit(std::chrono::seconds{30});
        ASSERT_TRUE(code.has_value());
        EXPECT_EQ(*code, 0);
        const std::string printed = ReadFile(out);
        // The version is the whole answer; the help goes on after its first line.
        EXPECT_EQ(c.printedStart == version ? printed : printed.substr(0, c.printedStart.size()),
                  c.printedStart)
            << printed;
        EXPECT_EQ(ReadFile(err), "");
        EXPECT_TRUE(fs::is_empty(folder_ / "home")) << "the program started";
        if (c.printedStart == help) {
            for (const char* option : {"--share FILE", "-h, --help", "--version"}) {
                EXPECT_NE(printed.find(option), std::string::npos) << option << " missing from the help";
            }
        }
    }
}

// An answer that cannot be written (a full disk) is a failure, said on standard error.
TEST_F(CommandLineEndToEndTest, AVersionThatCannotBeWrittenFails) {
    test::ProgramOptions options = Options();
    options.unset.push_back("DISPLAY");
    options.arguments = {"--version"};
    options.stdoutFile = "/dev/full";
    test::Program program(TAMBORELLE_PROGRAM, options);
    const std::optional<int> code = program.WaitForExit(std::chrono::seconds{30});
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 1);
    EXPECT_EQ(ReadFile(folder_ / "stderr.txt"),
              "tamborelle: cannot write to standard output: No space left on device\n");
}

TEST_F(CommandLineEndToEndTest, FromTheBuildTreeWithNoPackageNamedItShowsThePage) {
    test::ProgramOptions options = Options();
    options.unset.push_back("TAMBORELLE_PACKAGE_DIR");
    test::Program program(TAMBORELLE_PROGRAM, options);
    const std::optional<std::string> window = program.Window();
    ASSERT_TRUE(window.has_value()) << "no window; stderr: " << ReadFile(folder_ / "stderr.txt");
    int backgroundProbes = 0;
    EXPECT_EQ(test::WaitForPage(test::WindowGeometry(*window), Png("start"), backgroundProbes), "")
        << "stderr: " << ReadFile(folder_ / "stderr.txt");
    EXPECT_EQ(program.SignalAndWait(SIGTERM), std::optional<int>(0));
}

}  // namespace commandlinee2e
}  // namespace tamborelle
