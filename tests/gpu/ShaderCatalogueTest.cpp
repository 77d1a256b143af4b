// Loading the shader catalogue from a package folder: basic shaders with the device,
// the deferred ones in the background, with a missing and a broken file, and the
// readiness flags and failure reports that follow.
#include "gpu/ShaderCatalogue.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/system/AppLaunchState.h"
#include "core/system/DialogRequestQueue.h"
#include "gpu/GPUDeviceResources.h"
#include "gpu/GPUTestHub.h"
#include "gpu/GPUVertexShader.h"
#include "platform/gl/GLShader.h"

namespace tamborelle {
namespace {

namespace fs = std::filesystem;

constexpr const char* kTrivialPixelShader = R"(#version 450
layout(location = 0) out vec4 color;
void main() { color = vec4(1.0); }
)";

std::vector<DialogRequest> DrainDialogs() {
    std::vector<DialogRequest> out;
    while (auto request = TryPopDialogRequest()) {
        out.push_back(std::move(*request));
    }
    return out;
}

std::string GLSLName(std::string_view compiled, const char* extension) {
    return std::string(compiled.substr(0, compiled.size() - 4)) + extension;
}

class ShaderCatalogueTest : public test::GPUHubTest {
  protected:
    void SetUp() override {
        GPUHubTest::SetUp();
        DrainDialogs();
        package_ = fs::temp_directory_path() / ("tamborelle-shaders-" + std::to_string(::getpid()));
        fs::remove_all(package_);
        fs::create_directories(package_ / "shaders");
        // A copy of the package's own shader files.
        for (const auto& file : fs::directory_iterator(PackageRoot() / "shaders")) {
            fs::copy_file(file.path(), package_ / "shaders" / file.path().filename());
        }
        GPUResources& hub = Hub();
        hub.SetShaderFileLoader(ShaderFileLoader(package_));
    }
    static fs::path PackageRoot() {
        const char* root = std::getenv("TAMBORELLE_PACKAGE_DIR");
        return root ? root : "assets";
    }
    void TearDown() override {
        fs::remove_all(package_);
        GPUHubTest::TearDown();
    }

    fs::path Path(std::string_view compiled, const char* extension = ".frag") const {
        return package_ / "shaders" / GLSLName(compiled, extension);
    }
    void Write(std::string_view compiled, const std::string& text) { std::ofstream(Path(compiled)) << text; }

    // Runs the starter and waits for the background load to end. The deadline
    // only guards against a hang: under ThreadSanitizer on a busy machine the
    // whole load takes tens of seconds.
    void RunDeferredLoad() {
        Hub().LoadDeferredShadersFireForget();
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(300);
        while ((Hub().Readiness().Is(GPUReadyFlag::DeferredStartInProgress) ||
                !Hub().Readiness().Is(GPUReadyFlag::DeferredStartDone)) &&
               std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_TRUE(Hub().Readiness().Is(GPUReadyFlag::DeferredStartDone));
        ASSERT_FALSE(Hub().Readiness().Is(GPUReadyFlag::DeferredStartInProgress));
    }

    fs::path package_;
};

TEST_F(ShaderCatalogueTest, BasicShadersLoadWithTheDevice) {
    // The process's device hands a program it compiled before out again, drawn
    // with by an earlier test or not: texts of their own make this catalogue's
    // shaders new to it, whichever tests ran first.
    static int catalogueNumber = 0;
    ++catalogueNumber;
    for (const auto& file : fs::directory_iterator(package_ / "shaders")) {
        if (file.path().extension() == ".frag") {
            std::ofstream(file.path(), std::ios::app) << "\n// catalogue " << catalogueNumber << "\n";
        }
    }
    GPUResources& hub = Hub();
    hub.CreateDeviceDependentResources(false);
    EXPECT_TRUE(hub.Readiness().Is(GPUReadyFlag::BasicShadersReady));
    EXPECT_EQ(AppLaunchState::Instance().GPUReady.load(), 1);
    EXPECT_TRUE(DrainDialogs().empty());
    ShaderCatalogue& catalogue = CatalogueOf(hub);
    for (std::size_t i = 0; i < kBasicPixelShaderCount; ++i) {
        ASSERT_TRUE(catalogue.Basic(i)) << i;
        EXPECT_TRUE(catalogue.Basic(i)->IsLoaded()) << kBasicPixelShaders[i].file;
        // Checked at the load, built at the first draw: the driver keeps nothing before.
        ASSERT_TRUE(catalogue.Basic(i)->GetShader()) << kBasicPixelShaders[i].file;
        EXPECT_TRUE(catalogue.Basic(i)->GetShader()->WaitsForFirstUse()) << kBasicPixelShaders[i].file;
    }
    // The two "Copy" shaders are two shaders.
    EXPECT_NE(catalogue.BasicByFile("SimpleCopyPS.cso"), catalogue.BasicByFile("InterpolatedCopyDX10.cso"));
    ASSERT_TRUE(hub.Device().AffineQuadVertexShader());
    EXPECT_TRUE(hub.Device().AffineQuadVertexShader()->IsLoaded());
    EXPECT_TRUE(hub.Device().PerspectiveQuadVertexShader()->IsLoaded());
    ASSERT_TRUE(hub.Device().DeviceObjects());
    EXPECT_TRUE(hub.Device().DeviceObjects()->LinearBorderSampler);
    EXPECT_TRUE(hub.Device().DeviceObjects()->ProfileTextureE);
    EXPECT_TRUE(hub.Device().DeviceObjects()->MatteOverCheckConstants);
    EXPECT_EQ(hub.Device().QuadVertexBufferRing().Index(), 0);
    EXPECT_TRUE(hub.Device().QuadVertexBufferRing().Buffer(29));

    // Released with the device, made again on the next one.
    hub.ReleaseDeviceResources();
    EXPECT_FALSE(catalogue.Basic(0));
    EXPECT_FALSE(hub.Device().DeviceObjects());
}

// The package as shipped: every basic shader compiles and the device objects that come
// with it exist.
TEST_F(ShaderCatalogueTest, ThePackagesShaderFolderMakesTheBasicShadersReady) {
    GPUResources& hub = Hub();
    hub.SetShaderFileLoader(ShaderFileLoader(PackageRoot()));
    hub.CreateDeviceDependentResources(false);
    EXPECT_TRUE(hub.Readiness().Is(GPUReadyFlag::BasicShadersReady));
    EXPECT_TRUE(DrainDialogs().empty());
    ASSERT_TRUE(hub.Device().DeviceObjects());
    ASSERT_TRUE(hub.Device().DeviceObjects()->SMAAAreaTexture);
    EXPECT_EQ(hub.Device().DeviceObjects()->SMAAAreaTexture->Width(), 160);
    EXPECT_EQ(hub.Device().DeviceObjects()->SMAAAreaTexture->Height(), 560);
    EXPECT_EQ(hub.Device().DeviceObjects()->SMAAAreaTexture->Format(), 16);
    ASSERT_TRUE(hub.Device().DeviceObjects()->SMAASearchTexture);
    EXPECT_EQ(hub.Device().DeviceObjects()->SMAASearchTexture->Width(), 64);
    EXPECT_EQ(hub.Device().DeviceObjects()->SMAASearchTexture->Height(), 16);
    EXPECT_EQ(hub.Device().DeviceObjects()->SMAASearchTexture->Format(), 10);
    EXPECT_TRUE(hub.Device().PerspectiveQuadVertexBuffer());
}

TEST_F(ShaderCatalogueTest, AMissingAndABrokenBasicShaderAreReported) {
    fs::remove(Path("ErasePSDX10.cso"));
    Write("SimpleCopyPS.cso", "#version 450\nthis is not a shader\n");
    GPUResources& hub = Hub();
    hub.CreateDeviceDependentResources(false);
    EXPECT_FALSE(hub.Readiness().Is(GPUReadyFlag::BasicShadersReady));
    EXPECT_EQ(AppLaunchState::Instance().GPUReady.load(), 0);
    ShaderCatalogue& catalogue = CatalogueOf(hub);
    // Both are kept, not loaded, with their error text; everything else loaded.
    ASSERT_TRUE(catalogue.BasicByFile("ErasePSDX10.cso"));
    EXPECT_FALSE(catalogue.BasicByFile("ErasePSDX10.cso")->IsLoaded());
    EXPECT_FALSE(catalogue.BasicByFile("SimpleCopyPS.cso")->IsLoaded());
    EXPECT_FALSE(catalogue.BasicByFile("SimpleCopyPS.cso")->ErrorText().empty());
    EXPECT_TRUE(catalogue.BasicByFile("InterpolatedCopyDX10.cso")->IsLoaded());
    EXPECT_TRUE(hub.Device().DeviceObjects() && hub.Device().DeviceObjects()->PointClampSampler);

    const std::vector<DialogRequest> dialogs = DrainDialogs();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].title, "Shaders failed to compile. Please update your GPU drivers.");
    EXPECT_NE(dialogs[0].body.find("Erase ,%0D%0A"), std::string::npos);
    EXPECT_NE(dialogs[0].body.find("Copy ,%0D%0A"), std::string::npos);
    EXPECT_EQ(dialogs[0].body.find("Premul ,"), std::string::npos);
}

TEST_F(ShaderCatalogueTest, ThePackageStartsWithoutAFailedShader) {
    // The package as shipped, loaded the way the program starts: nothing fails, so no
    // report is shown.
    GPUResources& hub = Hub();
    hub.CreateDeviceDependentResources(false);
    ASSERT_TRUE(hub.Readiness().Is(GPUReadyFlag::BasicShadersReady));
    RunDeferredLoad();
    EXPECT_TRUE(hub.Readiness().Is(GPUReadyFlag::DeferredReportDone));
    EXPECT_TRUE(hub.Readiness().Is(GPUReadyFlag::DeferredShadersReady));
    std::vector<std::string> failed;
    for (const ShaderReportEntry& entry : CatalogueOf(hub).DeferredReport()) {
        if (!entry.Present || !entry.Loaded) {
            failed.push_back(entry.DisplayName);
        }
    }
    EXPECT_EQ(failed, std::vector<std::string>{});
    EXPECT_TRUE(DrainDialogs().empty());
}

TEST_F(ShaderCatalogueTest, DeferredLoadRunsOnceAndReportsEachStage) {
    GPUResources& hub = Hub();
    hub.CreateDeviceDependentResources(false);
    ASSERT_TRUE(hub.Readiness().Is(GPUReadyFlag::BasicShadersReady));
    // Of the deferred catalogue only two files exist here, one of them broken.
    Write("LayerStackNormalDX10.cso", kTrivialPixelShader);
    Write("QuadOverlayDX10.cso", "#version 450\nbroken(\n");
    Write("GoAwayXDX10.cso", "#version 450\nbroken(\n");
    // Deferred shaders whose files are missing (the second reported by its display name).
    fs::remove(Path("EraseShapeMaskDX10.cso"));
    fs::remove(Path("BlendSrcRYBOverDX10.cso"));
    // The package's compositing shaders, broken here so that the report lists them.
    Write("LayerStackScreenDX10.cso", "#version 450\nbroken(\n");
    Write("ShortLayerStackCompositingDX11.cso", "#version 450\nbroken(\n");
    Write("ShortLayerStackCompositingDX10.cso", "#version 450\nbroken(\n");
    hub.Readiness().Set(GPUReadyFlag::MultiLayerCompositingEnabled, true);
    hub.Capabilities().SetLayersPerCompositingPass(16);
    RunDeferredLoad();

    EXPECT_FALSE(hub.Readiness().Is(GPUReadyFlag::DeferredShaderLoadRunning));
    EXPECT_TRUE(hub.Readiness().Is(GPUReadyFlag::CompositingStageDone));
    EXPECT_TRUE(hub.Readiness().Is(GPUReadyFlag::CompositingReportDone));
    EXPECT_TRUE(hub.Readiness().Is(GPUReadyFlag::DeferredReportDone));
    EXPECT_FALSE(hub.Readiness().Is(GPUReadyFlag::CompositingShadersReady));
    EXPECT_FALSE(hub.Readiness().Is(GPUReadyFlag::DeferredShadersReady));
    EXPECT_FALSE(hub.AreStartupResourcesLoaded());
    // Sixteen layers a pass: the short-stack set only.
    ShaderCatalogue& catalogue = CatalogueOf(hub);
    EXPECT_TRUE(hub.Readiness().Is(GPUReadyFlag::ShortStackCompositingLoaded));
    EXPECT_FALSE(hub.Readiness().Is(GPUReadyFlag::FullStackCompositingLoaded));
    EXPECT_TRUE(catalogue.Compositing(4));
    EXPECT_FALSE(catalogue.Compositing(5));
    // A compositing program is found by the file it was loaded from, and only by that one.
    const bool model5 = hub.Capabilities().ShaderModel() >= 5;
    const CompositingShaderEntry& merge = kCompositingShaders[4];
    EXPECT_EQ(catalogue.ByFile(model5 ? merge.fileModel5 : merge.fileModel4), catalogue.Compositing(4));
    EXPECT_EQ(catalogue.ByFile(model5 ? merge.fileModel4 : merge.fileModel5), nullptr);
    EXPECT_EQ(catalogue.ByFile(kCompositingShaders[5].fileModel5), nullptr);
    EXPECT_TRUE(catalogue.Deferred(19)->IsLoaded());
    EXPECT_FALSE(catalogue.Deferred(58)->IsLoaded());
    EXPECT_FALSE(catalogue.Deferred(184)->IsLoaded());

    // One report per stage: compositing lists the blend modes, deferred the others.
    std::vector<DialogRequest> dialogs = DrainDialogs();
    ASSERT_EQ(dialogs.size(), 2u);
    EXPECT_NE(dialogs[0].body.find("Blend Screen%0D%0A"), std::string::npos);
    EXPECT_EQ(dialogs[0].body.find("Blend Normal"), std::string::npos);
    EXPECT_NE(dialogs[0].body.find("Simple Blend Layers ,%0D%0A"), std::string::npos);
    EXPECT_NE(dialogs[1].body.find("QuadOverlayDX10 ,%0D%0A"), std::string::npos);
    EXPECT_NE(dialogs[1].body.find("CrossedLinesWithContrast%0D%0A"), std::string::npos);
    EXPECT_EQ(dialogs[1].body.find("SMAANeighborBlending"), std::string::npos);  // in the package
    EXPECT_NE(dialogs[1].body.find("Painting 59%0D%0A"), std::string::npos);

    // Later frames do not start it again.
    hub.LoadDeferredShadersFireForget();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(DrainDialogs().empty());

    // After a device loss the next start loads and reports again.
    hub.ReleaseDeviceResources();
    hub.Readiness().Exchange(GPUReadyFlag::DeferredStartDone, false);
    hub.CreateDeviceDependentResources(true);
    hub.Capabilities().SetLayersPerCompositingPass(8);
    RunDeferredLoad();
    EXPECT_FALSE(hub.Readiness().Is(GPUReadyFlag::MultiLayerCompositingEnabled));
    EXPECT_FALSE(catalogue.Compositing(0));
    EXPECT_EQ(DrainDialogs().size(), 2u);
}

// What the deferred-start listeners saw, in the order they ran.
std::mutex deferredStartLogMutex;
std::vector<std::string> deferredStartLog;

void LogDeferredStart(std::string what) {
    std::lock_guard lock(deferredStartLogMutex);
    deferredStartLog.push_back(std::move(what));
}

std::vector<std::string> TakeDeferredStartLog() {
    std::lock_guard lock(deferredStartLogMutex);
    return std::exchange(deferredStartLog, {});
}

// Logs its name and whether the shaders had loaded and the start was done yet.
platform::AsyncAction LoggedContinuation(std::string what, std::shared_ptr<GPUResources> hub, bool fail) {
    LogDeferredStart(what + (hub->Readiness().Is(GPUReadyFlag::CompositingStageDone) ? " loaded" : " early") +
                     (hub->Readiness().Is(GPUReadyFlag::DeferredStartDone) ? " done" : ""));
    if (fail) {
        throw std::runtime_error("the load failed");
    }
    co_return;
}

TEST_F(ShaderCatalogueTest, DeferredStartListenersRunAroundTheShaderLoadAndAFailureEndsTheStart) {
    GPUResources& hub = Hub();
    TakeDeferredStartLog();
    hub.DeferredStartListeners().WhenStartBegins([&hub] {
        LogDeferredStart(hub.Readiness().Is(GPUReadyFlag::DeferredShaderLoadRunning) ? "begun late"
                                                                                     : "begun");
    });
    hub.DeferredStartListeners().WhenShadersLoaded([](std::shared_ptr<GPUResources> owner) {
        return LoggedContinuation("first", std::move(owner), false);
    });
    hub.DeferredStartListeners().WhenShadersLoaded([](std::shared_ptr<GPUResources> owner) {
        return LoggedContinuation("second", std::move(owner), false);
    });
    hub.CreateDeviceDependentResources(false);
    RunDeferredLoad();
    EXPECT_EQ(TakeDeferredStartLog(), (std::vector<std::string>{"begun", "first loaded", "second loaded"}));

    // The next device's start runs them again; one that throws ends the start before
    // it is done, and the rest are skipped.
    hub.DeferredStartListeners().WhenShadersLoaded([](std::shared_ptr<GPUResources> owner) {
        return LoggedContinuation("failing", std::move(owner), true);
    });
    hub.DeferredStartListeners().WhenShadersLoaded([](std::shared_ptr<GPUResources> owner) {
        return LoggedContinuation("after", std::move(owner), false);
    });
    hub.ReleaseDeviceResources();
    hub.Readiness().Exchange(GPUReadyFlag::DeferredStartDone, false);
    hub.CreateDeviceDependentResources(true);
    hub.LoadDeferredShadersFireForget();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(300);
    while (hub.Readiness().Is(GPUReadyFlag::DeferredStartInProgress) &&
           std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_FALSE(hub.Readiness().Is(GPUReadyFlag::DeferredStartInProgress));
    EXPECT_FALSE(hub.Readiness().Is(GPUReadyFlag::DeferredStartDone));
    EXPECT_EQ(TakeDeferredStartLog(),
              (std::vector<std::string>{"begun", "first loaded", "second loaded", "failing loaded"}));
}

TEST(ProfileTablesTest, TellingRowsAndShapes) {
    const std::array<int, 11> at{0, 16, 32, 64, 96, 128, 160, 192, 224, 240, 255};
    const std::map<char, std::array<int, 11>> telling{
        {'A', {255, 251, 241, 217, 189, 157, 121, 83, 43, 21, 0}},
        {'B', {252, 233, 213, 165, 121, 80, 46, 21, 5, 2, 0}},
        {'C', {255, 251, 246, 228, 195, 150, 100, 51, 14, 4, 0}},
        {'D', {255, 239, 223, 191, 159, 127, 95, 63, 31, 15, 0}},
        {'E', {255, 248, 230, 172, 106, 53, 22, 8, 2, 1, 0}},
    };
    for (const auto& [table, values] : telling) {
        const auto bytes = ProfileTableBytes(table);
        for (std::size_t k = 0; k < at.size(); ++k) {
            EXPECT_EQ(bytes[static_cast<std::size_t>(at[k])], values[k]) << table << " at " << at[k];
        }
    }
    const auto d = ProfileTableBytes('D');
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(d[static_cast<std::size_t>(i)], 255 - i);
    }
    EXPECT_FLOAT_EQ(ProfileCurveE(0), 1.0f);
    EXPECT_FLOAT_EQ(ProfileCurveE(256), 0.674662f);
    EXPECT_FLOAT_EQ(ProfileCurveE(512), 0.209613f);
    EXPECT_FLOAT_EQ(ProfileCurveE(768), 0.029877f);
    EXPECT_FLOAT_EQ(ProfileCurveE(1023), 0.0f);
}

}  // namespace
}  // namespace tamborelle
