// The program's start-up content on a hub made as the program makes it: after
// the installs the hub reports done, the presets count as loaded and the brush
// tool holds the user's saved presets, or the factory presets without them; the
// install run takes its loads in order and ends after a failed one.
#include "app/StartupContent.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/system/AppLaunchState.h"
#include "engine/TamborelleRenderer.h"
#include "gpu/GPUResources.h"
#include "journal/Journal.h"
#include "paint/ToolType.h"
#include "platform/gl/GLDevice.h"
#include "platform/storage/StorageFolders.h"
#include "support/RecordingToasts.h"
#include "support/gl/HeadlessGL.h"

namespace tamborelle {
namespace {

class StartupContentTest : public test::GLTest {
  protected:
    void SetUp() override {
        GLTest::SetUp();
        folder_ = std::filesystem::temp_directory_path() /
                  ("tamborelle-startup-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        ::setenv("TAMBORELLE_DATA_DIR", folder_.c_str(), 1);
        AppLaunchState::Instance().PresetsLoaded.store(0);
        renderer_ = TamborelleRenderer::Create([] { return test::HeadlessGLDevice(); });
    }
    void TearDown() override {
        renderer_->Close();
        renderer_.reset();
        ::unsetenv("TAMBORELLE_DATA_DIR");
        std::filesystem::remove_all(folder_);
        GLTest::TearDown();
    }

    // The start-up as the program runs it; this thread stands for the
    // interface thread and runs the posted tool jobs once the installs ended.
    void RunStartup(StartupContent& content, bool skipPresets = false) {
        GPUResources& hub = *renderer_->Resources();
        content.SetStartupLoads(hub);
        renderer_->Initialize({0, 0, 320, 240}, 96.0f);
        ASSERT_TRUE(hub.Readiness().Is(GPUReadyFlag::DeviceReady));
        content.InstallWhenDeviceReady(hub, skipPresets);
        ASSERT_NO_FATAL_FAILURE(WaitForInstalls());
        std::vector<std::function<void()>> jobs;
        {
            std::lock_guard lock(jobsMutex_);
            jobs.swap(jobs_);
        }
        for (const auto& job : jobs) {
            job();
        }
    }
    void WaitForInstalls() {
        const GPUResources& hub = *renderer_->Resources();
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (!hub.Readiness().Is(GPUReadyFlag::StartupInstallsDone) &&
               std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_TRUE(hub.Readiness().Is(GPUReadyFlag::StartupInstallsDone));
    }
    StartupContent MakeContent() {
        return StartupContent(platform::PackageFolder(), platform::LocalFolder(),
                              [this](std::function<void()> job) {
                                  std::lock_guard lock(jobsMutex_);
                                  jobs_.push_back(std::move(job));
                              });
    }
    static const ToolPresetList& BrushList(const PaintSpecPresets& set) {
        for (const auto& list : set.Lists) {
            if (list.ToolType == ToolPosition::kBrush) {
                return list;
            }
        }
        throw std::runtime_error("the set has no brush list");
    }
    static void ExpectBrushToolHolds(StartupContent& content, const ToolPresetList& expected) {
        const auto tool = content.Tools().ToolAt(ToolPosition::kBrush);
        ASSERT_EQ(tool->GetPresetCount(), expected.Presets.size());
        for (std::size_t i = 0; i < expected.Presets.size(); ++i) {
            EXPECT_EQ(tool->GetPreset(i)->Name(), expected.Presets[i]->Name()) << i;
        }
    }

    std::filesystem::path folder_;
    std::shared_ptr<TamborelleRenderer> renderer_;
    std::mutex jobsMutex_;
    std::vector<std::function<void()>> jobs_;
};

TEST_F(StartupContentTest, WithoutSavedPresetsTheToolsGetTheFactoryPresets) {
    StartupContent content = MakeContent();
    const auto factory = BrushPresetArchive::ReadFile(content.Presets().DefaultsPath(), false, false);
    ASSERT_TRUE(factory.Complete);
    RunStartup(content);
    EXPECT_EQ(AppLaunchState::Instance().PresetsLoaded.load(), 1);
    ExpectBrushToolHolds(content, BrushList(*factory.Presets));
}

TEST_F(StartupContentTest, SavedPresetsAreWhatTheToolsGet) {
    StartupContent content = MakeContent();
    auto saved = BrushPresetArchive::ReadFile(content.Presets().DefaultsPath(), false, false).Presets;
    ASSERT_TRUE(saved);
    ToolPresetList brush = BrushList(*saved);
    ASSERT_GE(brush.Presets.size(), 3u);
    brush.Presets.erase(brush.Presets.begin(), brush.Presets.end() - 2);
    brush.Presets[0] = brush.Presets[0]->Clone(false);
    brush.Presets[0]->SetName(u"the user's brush");
    brush.SelectedIndex = 0;
    brush.CurrentPreset = nullptr;
    saved->Lists = {brush};
    const auto bytes = BrushPresetArchive::WriteToBytes(*saved, BrushArchivePurpose::Save);
    std::ofstream(content.Presets().StorePath(), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));

    RunStartup(content);
    EXPECT_EQ(AppLaunchState::Instance().PresetsLoaded.load(), 1);
    ExpectBrushToolHolds(content, brush);
}

// The program's preset store tells an import's outcome through the journals'
// notice, which the shell shows in the window. The file is the one the
// interface's dialog chose (the brush editor's import), taken once.
TEST_F(StartupContentTest, AFailedPresetImportIsToldThroughTheJournalsNotice) {
    StartupContent content = MakeContent();
    const auto damaged = folder_ / "damaged.azb";
    std::ofstream(damaged, std::ios::binary) << "PK not a preset archive";
    const auto toasts = std::make_shared<test::RecordingToasts>();
    SetJournalToastPoster(toasts);
    content.ChoosePresetFile(damaged);
    content.Presets().ImportBrushPresetsWithPickerFireForget(true);
    // No file chosen since: nothing is read and nothing told.
    content.Presets().ImportBrushPresetsWithPickerFireForget(true);
    SetJournalToastPoster(nullptr);
    EXPECT_EQ(toasts->Lines(), std::vector<std::u16string>{u"Import Failed|File format is corrupt"});
    EXPECT_EQ(PendingBrushPresetImports::Count(), 0u);
}

// Skipped presets are not loaded, and the installs run once per hub: a second
// call starts nothing.
TEST_F(StartupContentTest, SkippedPresetsStayUnloadedAndTheInstallsRunOnce) {
    StartupContent content = MakeContent();
    RunStartup(content, true);
    EXPECT_EQ(AppLaunchState::Instance().PresetsLoaded.load(), 0);
    content.InstallWhenDeviceReady(*renderer_->Resources());
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(AppLaunchState::Instance().PresetsLoaded.load(), 0);
}

// What the install run's loads saw, in the order they ran.
std::mutex installLogMutex;
std::vector<std::string> installLog;

platform::AsyncAction LoggedInstall(std::string what, bool fail) {
    {
        std::lock_guard lock(installLogMutex);
        installLog.push_back(std::move(what));
    }
    if (fail) {
        throw std::runtime_error("the load failed");
    }
    co_return;
}

TEST_F(StartupContentTest, TheInstallRunTakesItsLoadsInOrderAndEndsAfterAFailure) {
    renderer_->Initialize({0, 0, 320, 240}, 96.0f);
    installLog.clear();
    GPUDeferredStartListeners& listeners = renderer_->Resources()->DeferredStartListeners();
    for (const auto& [what, fail] : {std::pair{"tips", false}, {"presets", true}, {"after", false}}) {
        listeners.WhenInstallsRun(
            [what = std::string(what), fail = fail](auto, auto, bool) { return LoggedInstall(what, fail); });
    }
    renderer_->Resources()->InstallStartupContentFireForget(nullptr, false);
    ASSERT_NO_FATAL_FAILURE(WaitForInstalls());
    std::lock_guard lock(installLogMutex);
    EXPECT_EQ(installLog, (std::vector<std::string>{"tips", "presets"}));
}

}  // namespace
}  // namespace tamborelle
