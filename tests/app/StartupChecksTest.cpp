// The start-up's decisions: the GPU gate and the insufficient-hardware
// figures at their bounds; the limited-GPU condition at its bounds and its
// once-per-device key across processes and devices; "WasFullScreen" as read
// before the window shows, and what the window's visibility changes make of it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QSettings>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/LimitedGpuCheck.h"
#include "app/WindowPlacement.h"
#include "gpu/GPUCapabilities.h"
#include "gpu/GPUResources.h"

namespace tamborelle {
namespace {

namespace fs = std::filesystem;

// Reads in binary so that the text compares byte for byte with what a test wrote. A file that
// cannot be opened comes back as an empty string, not as an error.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The baseline that meets the whole condition: one byte under the memory limit, with the vendor
// and the screen size that count. The tests reuse it wherever a device must qualify.
LimitedGpuFacts Qualifying() {
    return {999'999'999, 0x10DE, std::pair{3000u, 2000u}};
}

TEST(LimitedGpuCheckTest, TheConditionHoldsOnlyAtItsExactBounds) {
    struct Case {
        const char* what;
        LimitedGpuFacts facts;
        bool limited;
    };
    // Every row after the first changes a single fact of Qualifying(), so a failing row points at
    // one part of the condition. Zero bytes still count as under the limit, while 1,000,000,000 is
    // already outside it. Width and height are not interchangeable: 2000 by 3000 fails.
    const Case cases[] = {
        {"qualifying", Qualifying(), true},
        {"no video memory", {0, 0x10DE, std::pair{3000u, 2000u}}, true},
        {"exactly 1,000,000,000 bytes", {1'000'000'000, 0x10DE, std::pair{3000u, 2000u}}, false},
        {"another vendor", {999'999'999, 0x10DF, std::pair{3000u, 2000u}}, false},
        {"an Intel GPU", {999'999'999, 0x8086, std::pair{3000u, 2000u}}, false},
        {"the screen turned", {999'999'999, 0x10DE, std::pair{2000u, 3000u}}, false},
        {"another screen", {999'999'999, 0x10DE, std::pair{2999u, 2000u}}, false},
        {"no screen size", {999'999'999, 0x10DE, std::nullopt}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsLimitedGpuDevice(c.facts), c.limited) << c.what;
    }
}

// Gives each test a settings file of its own. The process id and the test's name are both in the
// path, so test programs running side by side do not see each other's key.
class LimitedGpuKeyTest : public ::testing::Test {
  protected:
    void SetUp() override {
        file_ = fs::temp_directory_path() /
                ("tamborelle-local-settings-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".ini");
        // A file left by an earlier run with the same process id would make the first check find
        // the key. Removing a file that does not exist is no error.
        fs::remove(file_);
    }
    void TearDown() override { fs::remove(file_); }
    // Asks only whether the key exists, whatever its value, through a QSettings object that lives
    // for this one expression.
    bool KeyPresent() const {
        return QSettings(QString::fromStdString(file_.string()), QSettings::IniFormat)
            .contains(QStringLiteral("GpuDegradedStartedCount"));
    }
    fs::path file_;
};

TEST_F(LimitedGpuKeyTest, TheWarningShowsOncePerDeviceUntilTheDeviceStopsQualifying) {
    {
        // Each block stands for one run of the program: the check object ends with its scope, and
        // only the file carries over to the next block.
        LimitedGpuCheck process(file_);
        EXPECT_TRUE(process.Run(Qualifying(), false));
        // Written before the dialog shows.
        EXPECT_TRUE(KeyPresent());
        // A second check in the same process does nothing.
        EXPECT_FALSE(process.Run(Qualifying(), false));
    }
    {
        // The next start on the same device: the key says it was shown.
        LimitedGpuCheck process(file_);
        // The facts are those of the first block, so the different answer can come only from the
        // stored key.
        EXPECT_FALSE(process.Run(Qualifying(), false));
        EXPECT_TRUE(KeyPresent());
    }
    {
        // The installation on a device that does not qualify (no screen size offered): the key goes.
        LimitedGpuCheck process(file_);
        // False for another reason than in the block before: the device fails the condition. This
        // run also removes the key, which is what lets the last block warn again.
        EXPECT_FALSE(process.Run({999'999'999, 0x10DE, std::nullopt}, false));
        EXPECT_FALSE(KeyPresent());
    }
    {
        // Back on a qualifying device: shown again.
        LimitedGpuCheck process(file_);
        EXPECT_TRUE(process.Run(Qualifying(), false));
    }
}

TEST_F(LimitedGpuKeyTest, AColdShareLaunchNeitherWarnsNorTouchesTheKeyAndStaysPending) {
    {
        // Puts the key into the file first, so that the test can tell a key left alone from one
        // that was never there.
        LimitedGpuCheck first(file_);
        ASSERT_TRUE(first.Run(Qualifying(), false));
    }
    // A new object is needed, since a check that has already run does nothing on a second call.
    LimitedGpuCheck process(file_);
    // A device that does not qualify would remove the key, but a cold share launch checks nothing.
    EXPECT_FALSE(process.Run({2'000'000'000, 0x10DE, std::pair{3000u, 2000u}}, true));
    // The cold share launch does not use up the check, so the same object can still do its work on
    // the next call.
    EXPECT_TRUE(process.Pending());
    EXPECT_TRUE(KeyPresent());
    // Same facts, now an ordinary launch: 2,000,000,000 bytes is over the limit, so there is no
    // warning, the key goes and nothing stays pending.
    EXPECT_FALSE(process.Run({2'000'000'000, 0x10DE, std::pair{3000u, 2000u}}, false));
    EXPECT_FALSE(process.Pending());
    EXPECT_FALSE(KeyPresent());
}

TEST(LimitedGpuCheckTest, TheWarningNamesNoDevice) {
    const QString text = LimitedGpuCheck::WarningText();
    EXPECT_TRUE(text.startsWith(QStringLiteral("Tamborelle has detected")));
    // The search ignores case and matches inside words, so even "notebook" in the text would fail
    // here.
    for (const char* name : {"Surface", "NVIDIA", "Book"}) {
        EXPECT_FALSE(text.contains(QString::fromLatin1(name), Qt::CaseInsensitive)) << name;
    }
}

// The GPU gate the start-up applies (GPUCapable) and the texts the
// insufficient-hardware message shows, at their bounds.
TEST(GPUGateTest, TheGateHoldsAtItsBoundsAndTheMessageShowsTheFigures) {
    struct Case {
        GPUFeatureLevel level;
        std::uint64_t videoMemory;
        bool capable;
        const char* levelText;
        const char* memoryText;
    };
    // The memory text is bytes divided by 1,048,576, rounded to the nearest: 500,000,000 gives
    // 476.8, shown as 477 MB. One byte more shows the same 477 MB yet passes the gate, because the
    // gate compares bytes and needs more than 500,000,000. The 9.3 row has ample memory, so its
    // level alone refuses it.
    const Case cases[] = {
        {GPUFeatureLevel::Level9_3, 2'000'000'000, false, "9.3", "1907 MB"},
        {GPUFeatureLevel::Level10_0, 500'000'000, false, "10.0", "477 MB"},
        {GPUFeatureLevel::Level10_0, 500'000'001, true, "10.0", "477 MB"},
        {GPUFeatureLevel::Level11_0, 268'435'456, false, "11.0", "256 MB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.videoMemory);
        GPUResources hub;
        hub.Capabilities().SetCapabilitiesRead(true);
        hub.Capabilities().SetFeatureLevel(c.level);
        hub.Capabilities().SetShaderModel(ShaderModelForFeatureLevel(c.level));
        hub.Capabilities().SetVideoMemory(c.videoMemory);
        EXPECT_EQ(GPUCapable(hub), c.capable);
        EXPECT_EQ(hub.FeatureLevelText(), c.levelText);
        EXPECT_EQ(hub.GPUMemoryText(), c.memoryText);
    }
    // Capabilities not read: never capable.
    GPUResources unread;
    // Shader model and memory are set high so that neither can be the cause of the refusal;
    // SetCapabilitiesRead is left out on purpose.
    unread.Capabilities().SetShaderModel(5);
    unread.Capabilities().SetVideoMemory(8'000'000'000);
    EXPECT_FALSE(GPUCapable(unread));
}

TEST(FullScreenPreferenceTest, OnlyAChangeOfTheWindowsStateSetsWasFullScreen) {
    // An empty optional means the preference keeps its value, which differs from false: minimizing
    // or hiding a full-screen window must not record it as windowed.
    const std::pair<QWindow::Visibility, std::optional<bool>> cases[] = {
        {QWindow::FullScreen, true},     {QWindow::Windowed, false},
        {QWindow::Maximized, false},     {QWindow::Minimized, std::nullopt},
        {QWindow::Hidden, std::nullopt}, {QWindow::AutomaticVisibility, std::nullopt},
    };
    for (const auto& [visibility, expected] : cases) {
        EXPECT_EQ(WasFullScreenAfter(visibility), expected) << static_cast<int>(visibility);
    }
}

TEST_F(LimitedGpuKeyTest, WasFullScreenComesFromTheSavedFileElseThePackagedDefault) {
    // The fixture serves here only for its unique path. It removes file_ alone, so the test
    // deletes these two files itself at its end.
    const fs::path saved = file_.string() + ".saved.xml";
    const fs::path packaged = file_.string() + ".default.xml";
    // Opening with "wb" empties the file first, so each call replaces the whole content. ASSERT_NE
    // needs a function that returns void, and on failure it leaves only this lambda.
    const auto write = [](const fs::path& path, const std::string& text) {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs(text.c_str(), f);
        std::fclose(f);
    };
    const auto document = [](const char* value) {
        return std::string("<TamborelleSettings><UserPrefeences><WasFullScreen>") + value +
               "</WasFullScreen></UserPrefeences></TamborelleSettings>";
    };
    EXPECT_FALSE(ReadWasFullScreen(saved, packaged)) << "neither file";
    // The packaged file says true from here to the end. Below, true therefore means the default
    // was used, and false means the saved file decided.
    write(packaged, document("true"));
    EXPECT_TRUE(ReadWasFullScreen(saved, packaged)) << "no saved file";
    write(saved, document("false"));
    EXPECT_FALSE(ReadWasFullScreen(saved, packaged));
    write(saved, "<TamborelleSettings><UserPrefeences></UserPrefeences></TamborelleSettings>");
    EXPECT_TRUE(ReadWasFullScreen(saved, packaged)) << "the key missing from the saved file";
    // Cut off in the middle of a tag, so the document cannot be parsed as XML.
    write(saved, "<TamborelleSettings><UserPrefeences><WasFull");
    EXPECT_TRUE(ReadWasFullScreen(saved, packaged)) << "a damaged saved file";
    EXPECT_EQ(ReadFile(saved), "<TamborelleSettings><UserPrefeences><WasFull")
        << "the damaged file is left as it was";
    // An unreadable value counts as missing and falls back to the packaged default; it is not
    // taken as false.
    write(saved, document("maybe"));
    EXPECT_TRUE(ReadWasFullScreen(saved, packaged)) << "a value that is no truth value";
    fs::remove(saved);
    fs::remove(packaged);
}

}  // namespace
}  // namespace tamborelle
