// The viewer's own tool handling over a real viewer on the headless device:
// each contact's filter chain from the viewer's smoothing settings over the
// pointer's own curve fitter, and a tool change reported from another thread,
// replayed on the interface thread only while the page is edited.
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "engine/JournalViewer.h"
#include "engine/UserPreferencesLink.h"
#include "gpu/GPUTestHub.h"
#include "input/DynamicStabilizers.h"
#include "input/PointerDeviceManager.h"
#include "input/PointerEventStabilizer.h"
#include "platform/storage/StorageFolders.h"
#include "platform/threading/TestDispatcher.h"

namespace tamborelle {
namespace {

class ViewerTools : public test::GPUHubTest {
  protected:
    void SetUp() override {
        GPUHubTest::SetUp();
        JournalViewerServices services;
        services.hub = HubReference();
        viewer = JournalViewer::Create(std::move(services));
    }
    void TearDown() override {
        viewer.reset();
        GPUHubTest::TearDown();
    }

    std::shared_ptr<JournalViewer> viewer;
};

TEST_F(ViewerTools, ChainFollowsTheSettingsOfThePress) {
    const auto fitter = viewer->PointerDevices().GetCurveFitter(5);
    EXPECT_EQ(viewer->BuildStrokeFilterChain(nullptr, 5, 0.0f), fitter);

    viewer->EnableStrokeSmoothing();
    viewer->EnableLeash();
    viewer->Preferences().smoothing.InputSmoothingType = 5;
    auto leash = std::dynamic_pointer_cast<PointerEventLeashDraggingStabilizer>(
        viewer->BuildStrokeFilterChain(nullptr, 5, 120.0f));
    ASSERT_TRUE(leash);
    auto stabilizer = std::dynamic_pointer_cast<PointerEventOneEuroStabilizer>(leash->Next());
    ASSERT_TRUE(stabilizer);
    EXPECT_EQ(stabilizer->Next(), fitter);
    EXPECT_DOUBLE_EQ(stabilizer->FilterX().frequency, 120.0);
    // The leash of the viewer's default length.
    EXPECT_DOUBLE_EQ(leash->LengthInViewPixels(), 50.0 * kViewPixelsPerMillimetre);
}

// The switches as the preferences document stores them decide the chain: a
// document with smoothing and the leash on (of its own length and kind) gives
// a leash in front of that stabilizer.
TEST_F(ViewerTools, ChainFollowsTheSwitchesOfThePreferencesDocument) {
    const std::filesystem::path folder = platform::TemporaryFolder() / "viewer-tools-preferences";
    std::filesystem::create_directories(folder);
    ViewerPreferenceValues stored;
    stored.applyStrokeSmoothing = true;
    stored.leashInUse = true;
    stored.leashLengthInMM = 30.0f;
    stored.smoothing.InputSmoothingType = 5;
    UserPreferencesLink written(std::make_shared<UserPreferences>(), folder / "saved.xml",
                                folder / "none.xml");
    ASSERT_EQ(written.Save(stored), 0u);

    UserPreferencesLink(std::make_shared<UserPreferences>(), folder / "saved.xml", folder / "none.xml")
        .Load(viewer->Preferences());
    std::filesystem::remove_all(folder);
    auto leash = std::dynamic_pointer_cast<PointerEventLeashDraggingStabilizer>(
        viewer->BuildStrokeFilterChain(nullptr, 5, 120.0f));
    ASSERT_TRUE(leash);
    EXPECT_DOUBLE_EQ(leash->LengthInViewPixels(), 30.0 * kViewPixelsPerMillimetre);
    EXPECT_TRUE(std::dynamic_pointer_cast<PointerEventOneEuroStabilizer>(leash->Next()));
}

TEST_F(ViewerTools, ToolChangeFromAnotherThreadOnlyWhileEditing) {
    auto dispatcher = std::make_shared<platform::TestDispatcher>();
    platform::ScopedInterfaceDispatcher scope(dispatcher);
    ASSERT_TRUE(HubReference()->IsInterfaceThread());
    for (const auto& [mode, posted] : {std::pair{ViewMode::Journals, 0u}, std::pair{ViewMode::Pages, 0u},
                                       std::pair{ViewMode::PageEditing, 1u}}) {
        viewer->SetViewMode(mode);
        std::thread worker([this] { viewer->CurrentToolDidChange(); });
        worker.join();
        EXPECT_EQ(dispatcher->PendingCount(), posted) << static_cast<int>(mode);
        dispatcher->RunPending();
    }
}

}  // namespace
}  // namespace tamborelle
