// The layer stack on headless GL: assembly of new and stored pages, the layer
// list and positions counted from the top, the current layer, attributes and
// the dirty-rectangle protocol, state queries, budgets and memory release.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "core/color/TRGBColor.h"
#include "gpu/TextureTestHub.h"
#include "layers/LayerStack.h"
#include "layers/PixelLayer.h"
#include "layers/SelectionMask.h"
#include "layers/VirtualCPUGPUImage.h"
#include "platform/storage/StorageFolders.h"

namespace tamborelle::test {
namespace {

namespace fs = std::filesystem;

class LayerStackTest : public TextureHubTest {
  protected:
    static constexpr std::int32_t kWidth = 30;
    static constexpr std::int32_t kHeight = 20;
    static constexpr std::int32_t kPage = 7;

    void SetUp() override {
        TextureHubTest::SetUp();
        folder_ = platform::TemporaryFolder() /
                  ("stack-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override {
        fs::remove_all(folder_);
        TextureHubTest::TearDown();
    }

    std::shared_ptr<LayerStack> MakeStack(std::int64_t nextLayerId = 0) {
        return LayerStack::Create(nextLayerId, 0, kPage, kWidth, kHeight, kFormatRGBA8, 10, nullptr,
                                  TRGBColor(1.0f, 1.0f, 1.0f), folder_, HubReference());
    }
    // A new page: one blank layer, current, and a blank composite.
    std::shared_ptr<LayerStack> NewPage() {
        std::shared_ptr<LayerStack> stack = MakeStack();
        stack->AddBlankLayerWithoutUndo(1000);
        stack->SetCurrentLayerIndex(0);
        stack->CreateBlankComposite();
        return stack;
    }

    fs::path folder_;
};

TEST_F(LayerStackTest, NewPageHasOneBlankCurrentLayerAndABlankComposite) {
    std::shared_ptr<LayerStack> stack = NewPage();
    ASSERT_EQ(stack->LayerCount(), 1u);
    EXPECT_EQ(stack->GetLayerIdAt(0), 1);
    EXPECT_EQ(stack->currentLayerIndex, 0u);
    ASSERT_NE(stack->composite, nullptr);
    EXPECT_TRUE(stack->composite->m_IsBlank);
    EXPECT_TRUE(stack->composite->m_blankOnLoadFailure);
    EXPECT_EQ(stack->dirtyRect, (LongRect{0, 0, kWidth, kHeight}));

    std::vector<LayerRecord> records;
    stack->GetLayerRecords(records);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].LayerId, 1u);
    EXPECT_EQ(records[0].CreatedTime, 1000);
    EXPECT_TRUE(records[0].IsBlank);
    EXPECT_TRUE(records[0].IsVisible);
}

}  // namespace
}  // namespace tamborelle::test
