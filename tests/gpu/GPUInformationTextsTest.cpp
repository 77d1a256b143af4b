// The GPU texts, the shader failure reports with the flags they set, the readiness
// test and the localised-string lookup.
#include "gpu/GPUInformationTexts.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "core/system/AppLaunchState.h"
#include "core/system/DialogRequestQueue.h"
#include "gpu/GPUMachineFigures.h"
#include "gpu/GPUResources.h"
#include "platform/strings/LocalizedStrings.h"
#include "support/TestEnvironment.h"

namespace tamborelle {
namespace {

// The request queue is shared by the whole process, so requests left by earlier tests are popped
// until none remains.
void DrainDialogRequests() {
    while (TryPopDialogRequest()) {
    }
}

TEST(GPUInformationTextsTest, DebuggingInformation) {
    GPUDebugFigures figures;
    figures.ShaderModel = 5;
    figures.FeatureLevel = GPUFeatureLevel::Level11_0;
    // The explicit length of 16 keeps the zero byte and the text after it in the string: 8
    // letters, the zero and 7 more. The report must stop at the zero, so only the first 8 appear
    // below.
    figures.Adapter.Description = std::string("llvmpipe\0garbage", 16);
    figures.Adapter.VendorId = 4318;
    figures.Adapter.DeviceId = 7;
    figures.Adapter.SubSysId = 8;
    figures.Adapter.Revision = 9;
    figures.Adapter.DedicatedVideoMemory = 536'346'624;  // 511.5 MiB truncates to 511
    figures.Adapter.DedicatedSystemMemory = 1u << 20;
    figures.Adapter.SharedSystemMemory = 0;
    figures.SystemMemory = 8ull << 30;
    // The match is exact, including the missing break after the adapter's name and the vendor
    // line, whose spaces are written %20 while the other lines have plain ones. Memory is given in
    // whole MiB, so 8 << 30 bytes read 8192.
    EXPECT_EQ(GPUDebuggingInformationText(figures),
              "Shader Model 5%0D%0A"
              "DX Feature Level 11.0%0D%0A"
              "llvmpipe"
              "GPU%20Vendor%20ID%20=%204318%0D%0A"
              "GPU Device ID = 7%0D%0A"
              "GPU Subsystem ID = 8%0D%0A"
              "GPU Revision = 9%0D%0A"
              "GPU Dedicated Video Memory = 511%0D%0A"
              "GPU Dedicated System Memory = 1%0D%0A"
              "GPU Shared System Memory = 0%0D%0A"
              "CPU Memory = 8192%0D%0A");
    // In this report a level above 11.1 appears as its number, although FeatureLevelText has a
    // name for the same level, as the next test shows.
    figures.FeatureLevel = GPUFeatureLevel::Level12_0;
    EXPECT_NE(GPUDebuggingInformationText(figures).find("DX Feature Level > 11.1 49152%0D%0A"),
              std::string::npos);
}

TEST(GPUInformationTextsTest, FeatureLevelAndMemoryTexts) {
    EXPECT_EQ(FeatureLevelText(GPUFeatureLevel::Level9_1), "9.1");
    EXPECT_EQ(FeatureLevelText(GPUFeatureLevel::Level10_1), "10.1");
    EXPECT_EQ(FeatureLevelText(GPUFeatureLevel::Level12_0), "12.0");
    // A value without a name falls back to its number, with a leading space in the text.
    EXPECT_EQ(FeatureLevelText(static_cast<GPUFeatureLevel>(49664)), " > 11.1 49664");
    // Here the figure is rounded to the nearest MiB, unlike the debugging report: 511.5 MiB gives
    // 512 and one byte less gives 511. The largest value guards against overflow, since adding
    // half a MiB to it in 64 bits would wrap round and yield 0.
    const std::pair<std::uint64_t, const char*> memory[] = {{536'346'624, "512 MB"},
                                                            {536'346'623, "511 MB"},
                                                            {524'287, "0 MB"},
                                                            {524'288, "1 MB"},
                                                            {~0ull, "17592186044416 MB"}};
    for (const auto& [bytes, text] : memory) {
        EXPECT_EQ(GPUMemoryText(bytes), text) << bytes;
    }
}

TEST(GPUInformationTextsTest, ReportsListFailedShadersAndSetTheirFlags) {
    DrainDialogRequests();
    GPUResources hub;
    hub.Capabilities().SetShaderModel(5);
    // The two booleans tell a shader that was never made from one that was made but did not load.
    // Only the second kind, such as Erase below, counts as a failure; "Never made" must not raise
    // a dialog.
    const std::vector<ShaderReportEntry> allLoaded = {{"Copy", true, true}, {"Never made", false, false}};
    const std::vector<ShaderReportEntry> eraseFailed = {{"Copy", true, true}, {"Erase", true, false}};
    const std::vector<ShaderReportEntry> screenFailed = {
        {"Blend Normal", true, true}, {"Blend Screen", true, false, ShaderReportSeparator::LineBreak}};

    hub.ReportBasicShaderFailures(allLoaded);
    hub.ReportCompositingShaderFailures(allLoaded);
    hub.ReportDeferredShaderFailures(allLoaded);
    EXPECT_TRUE(hub.Readiness().Is(GPUReadyFlag::BasicShadersReady) &&
                hub.Readiness().Is(GPUReadyFlag::CompositingShadersReady) &&
                hub.Readiness().Is(GPUReadyFlag::DeferredShadersReady));
    EXPECT_EQ(AppLaunchState::Instance().GPUReady.load(), 1);
    EXPECT_FALSE(TryPopDialogRequest());

    hub.ReportCompositingShaderFailures(screenFailed);
    EXPECT_FALSE(hub.Readiness().Is(GPUReadyFlag::CompositingShadersReady));
    // A failure in one group clears that group's flag only; the other two keep what their own
    // reports set.
    EXPECT_TRUE(hub.Readiness().Is(GPUReadyFlag::BasicShadersReady) &&
                hub.Readiness().Is(GPUReadyFlag::DeferredShadersReady));
    std::optional<DialogRequest> request = TryPopDialogRequest();
    ASSERT_TRUE(request);
    EXPECT_EQ(request->title, "Shaders failed to compile. Please update your GPU drivers.");
    EXPECT_EQ(request->message, "please report this issue to us.");
    EXPECT_EQ(request->body,
              "The following Shaders failed to compile...%0D%0ABlend Screen%0D%0A%0D%0A"
              "GPU Debugging Information%0D%0A" +
                  hub.GetGPUDebuggingInformation());

    hub.ReportBasicShaderFailures(eraseFailed);
    EXPECT_FALSE(hub.Readiness().Is(GPUReadyFlag::BasicShadersReady));
    // A failure among the basic shaders also takes back the launch state's GPUReady, which the
    // successful report had set to 1.
    EXPECT_EQ(AppLaunchState::Instance().GPUReady.load(), 0);
    request = TryPopDialogRequest();
    ASSERT_TRUE(request);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // Erase uses the default separator, which adds " ," before the closing break, while the
    // LineBreak entry above has its name followed directly by the break.
    EXPECT_EQ(request->body.rfind("The following Shaders failed to compile...%0D%0AErase ,%0D%0A%0D%0A", 0),
              0u);
    // Each failing report queues a single request, so nothing is left after the two popped here.
    EXPECT_FALSE(TryPopDialogRequest());
}

TEST(GPUInformationTextsTest, StartupReadinessNeedsEveryFlag) {
    GPUResources hub;
    AppLaunchState& launch = AppLaunchState::Instance();
    const std::vector<GPUReadyFlag> hubFlags = {
        GPUReadyFlag::DeferredShadersReady, GPUReadyFlag::CompositingShadersReady,
        GPUReadyFlag::StartupInstallsDone, GPUReadyFlag::BasicShadersReady};
    std::vector<std::atomic<std::uint8_t>*> launchFlags = {&launch.PapersLoaded, &launch.PresetsLoaded,
                                                           &launch.TipsLoaded};
    for (const GPUReadyFlag flag : hubFlags) {
        hub.Readiness().Set(flag, true);
    }
    for (auto* flag : launchFlags) {
        flag->store(1);
    }
    EXPECT_TRUE(hub.AreStartupResourcesLoaded());
    // One flag at a time is lowered and then raised again, so each false answer can come from that
    // flag alone.
    for (const GPUReadyFlag flag : hubFlags) {
        hub.Readiness().Set(flag, false);
        EXPECT_FALSE(hub.AreStartupResourcesLoaded());
        hub.Readiness().Set(flag, true);
    }
    for (auto* flag : launchFlags) {
        flag->store(0);
        EXPECT_FALSE(hub.AreStartupResourcesLoaded());
        flag->store(1);
    }
    // The launch state is a process-wide instance, so its flags are put back to 0 for the tests
    // that follow.
    for (auto* flag : launchFlags) {
        flag->store(0);
    }
}

TEST(GPUInformationTextsTest, ManyCoreProcessorTest) {
    GPUResources hub;
    const struct {
        std::uint32_t count, lastCore;
        bool manyCore;
    } cases[] = {{4, 3, false}, {12, 10, true}, {8, 4, false}, {6, 6, false}};
    // The first three rows all set the differing flag, yet only 12 / 10 counts as many-core, so
    // that flag alone does not decide. The last row has equal figures and clears it.
    for (const auto& c : cases) {
        hub.Capabilities().SetLogicalProcessorCount(c.count);
        hub.Capabilities().SetLastCoreIndex(c.lastCore);
        hub.Capabilities().SetProcessorCountDiffers(c.count != c.lastCore);
        EXPECT_EQ(hub.IsManyCoreCPU(), c.manyCore) << c.count << " / " << c.lastCore;
    }
    // The list may be a range or separated by commas; the number before the first separator is the
    // answer, and an empty list gives no value.
    EXPECT_EQ(FirstIndexOfSiblingList("10-11\n"), 10u);
    EXPECT_EQ(FirstIndexOfSiblingList("3,7"), 3u);
    EXPECT_FALSE(FirstIndexOfSiblingList(""));
    EXPECT_GT(ReadSystemMemoryBytes(), 0u);
}

TEST(GPUInformationTextsTest, ResourceStringsByKey) {
    test::ScopedTempDir folder;
    std::filesystem::create_directories(folder.Path() / "en-US");
    std::ofstream(folder.Path() / "en-US" / "gpu.txt") << "Undo_Cpp\tUndo\n";
    // The hub is given a plain pointer to this table, so the table is declared first and is
    // destroyed after the hub.
    const platform::LocalizedStrings strings(folder.Path(), "en-US");
    GPUResources hub;
    hub.SetResourceLoader(&strings);
    EXPECT_EQ(hub.GetResourceString("Undo_Cpp"), "Undo");
    // An unknown key gives an empty text, not the key and not an exception.
    EXPECT_EQ(hub.GetResourceString("NoSuchKey_Cpp"), "");

    // The package's own English table has the keys the engine asks for.
    const platform::LocalizedStrings package(
        std::filesystem::path(std::getenv("TAMBORELLE_PACKAGE_DIR")) / "strings", "en-US");
    for (const char* key : {"Undo_Cpp", "Redo_Cpp", "StrokePreview_Cpp"}) {
        EXPECT_FALSE(package.GetUtf8(key).empty()) << key;
    }
}

}  // namespace
}  // namespace tamborelle
