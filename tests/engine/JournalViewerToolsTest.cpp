// The viewer's own tool handling over a real viewer on the headless device:
// each contact's filter chain from the viewer's smoothing settings over the
// pointer's own curve fitter, and a tool change reported from another thread,
// replayed on the interface thread only while the page is edited.
#include <gtest/gtest.h>

#include <thread>

#include "engine/JournalViewer.h"
#include "gpu/GPUTestHub.h"
#include "input/DynamicStabilizers.h"
#include "input/PointerDeviceManager.h"
#include "input/PointerEventStabilizer.h"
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
