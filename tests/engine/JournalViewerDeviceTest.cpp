// The viewer's device resources through a real device loss of the renderer:
// the page it drew before is drawn again afterwards, with the latest stroke
// of the layer that lived only on the GPU; the viewer's own objects are dropped
// and made again; a gesture in progress is given up; the hand preference.
#include <gtest/gtest.h>

#include <cstdlib>
#include <mutex>

#include "brushes/TextureRegistry.h"
#include "core/image/TGray8Image.h"
#include "engine/ViewerPageFixture.h"
#include "gpu/GPUCPUTexture2D.h"
#include "gpu/GPUShaderConstantBuffer.h"
#include "layers/LayerStack.h"
#include "layers/PixelLayer.h"
#include "layers/VirtualCPUGPUImage.h"
#include "undo/UndoSupervisor.h"
#include "view/ViewOverlay.h"

namespace tamborelle {
namespace {

class ViewerDevice : public test::ViewerPageTest {};

// Counts what the viewer asks of a palette.
class CountingPalette final : public ViewOverlay {
  public:
    CountingPalette() : ViewOverlay(nullptr) {}
    void LoadImages() override { ++loads; }
    void CreateDeviceResources() override { ++creations; }
    void ReleaseDeviceResources() override { ++releases; }
    void HandednessChanged(bool left) override { handedness.push_back(left); }
    int loads = 0;
    int creations = 0;
    int releases = 0;
    std::vector<bool> handedness;
};

int LargestDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    int largest = a.size() == b.size() ? 0 : 256;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        largest = std::max(largest, std::abs(static_cast<int>(a[i]) - static_cast<int>(b[i])));
    }
    return largest;
}

TEST_F(ViewerDevice, PageDrawnBeforeALossIsDrawnAgainWithItsLatestStroke) {
    ASSERT_EQ(viewer_->CurrentViewMode(), ViewMode::PageEditing);
    ASSERT_TRUE(WaitForCurrentPage());
    const std::vector<std::uint8_t> blank = DrawPageFrame();
    // A stroke's end: drawn into the GPU copy, the edit closed with the CPU
    // copy left behind, so the layer's only current copy is on the GPU.
    const auto page = viewer_->CurrentPage();
    const std::shared_ptr<VirtualCPUGPUImage> layer = page->GetCurrentLayerImage();
    ASSERT_TRUE(layer);
    {
        std::lock_guard gpu(Hub().Device().GPUMutex());
        ASSERT_TRUE(layer->OpenEdit(Hub().Device().ImmediateContext()));
        ASSERT_TRUE(layer->GetGPUTextureForWriting(Hub().Device().ImmediateContext()));
        layer->FillGPUWithColor(TRGBColor(0.9f, 0.1f, 0.2f), 1.0f, Hub().Device().ImmediateContext());
        layer->CloseEdit(false);
    }
    page->InvalidateRect({0.0, 0.0, kPageWidth, kPageHeight});
    const std::vector<std::uint8_t> filled = DrawPageFrame();
    ASSERT_GT(LargestDifference(blank, filled), 100) << "the stroke shows";
    ASSERT_TRUE(layer->IsResidentOnGPU());
    ASSERT_FALSE(layer->IsResidentOnCPU());
    const auto texture = layer->GetShaderResourceView();

    LoseDevice();

    EXPECT_EQ(viewer_->LostPageImages(), 0u);
    EXPECT_EQ(shell_->log, "");
    ASSERT_TRUE(WaitForCurrentPage());
    const std::vector<std::uint8_t> again = DrawPageFrame();
    // The old GPU copy went with the device: what is drawn came through the CPU.
    EXPECT_NE(layer->GetShaderResourceView(), texture);
    // The same page in the same place: at most one step of rounding apart.
    EXPECT_LE(LargestDifference(filled, again), 1);
}

// Every tip's and paper's GPU copy was made on the lost device: the loss
// drops them (the next use makes them again on the new one).
TEST_F(ViewerDevice, ALossDropsTheTipAndPaperTextures) {
    const auto registered = [&](TextureRegistry& registry, std::uint8_t tag) {
        auto image = std::make_unique<TGray8Image>(LongRect{0, 0, 8, 8});
        auto texture = GPUCPUTexture2D::MakeOneChannel(std::move(image), nullptr);
        Uuid id = kNilUuid;
        id.data[0] = 0x5e;
        id.data[1] = tag;
        EXPECT_TRUE(registry.Insert(id, RegisteredTexture::Of(texture)));
        {
            // As painting takes them: under the GPU mutex.
            std::lock_guard gpu(Hub().Device().GPUMutex());
            texture->AcquireGPUTexture(HubReference());
        }
        return std::make_pair(id, texture);
    };
    const auto tip = registered(TipRegistry(), 1);
    const auto paper = registered(PaperRegistry(), 2);
    ASSERT_TRUE(tip.second->GetGPUTexture());
    ASSERT_TRUE(paper.second->GetGPUTexture());
    LoseDevice();
    EXPECT_FALSE(tip.second->GetGPUTexture());
    EXPECT_FALSE(paper.second->GetGPUTexture());
    TipRegistry().Remove(tip.first);
    PaperRegistry().Remove(paper.first);
}

TEST_F(ViewerDevice, ReleaseEmptiesTheViewersObjectsAndCreationMakesThemAgain) {
    auto palette = std::make_shared<CountingPalette>();
    viewer_->SetPalettes({palette});
    viewer_->HandleDeviceCreated(true);
    ASSERT_TRUE(viewer_->ViewerConstantBuffer(0));
    ASSERT_TRUE(viewer_->ViewerConstantBuffer(1));
    const auto first = viewer_->ViewerConstantBuffer(0);

    for (int pass = 0; pass < 2; ++pass) {
        // A second release finds everything empty already.
        viewer_->ReleaseDeviceResources();
        EXPECT_FALSE(viewer_->ViewerConstantBuffer(0));
        EXPECT_FALSE(viewer_->ViewerConstantBuffer(1));
        EXPECT_FLOAT_EQ(viewer_->ViewerConstantMarker(0), 11111111.0f);
        EXPECT_FLOAT_EQ(viewer_->ViewerConstantMarker(1), -1.0f);
    }
    EXPECT_EQ(palette->releases, 2);

    viewer_->HandleDeviceCreated(true);
    EXPECT_TRUE(viewer_->ViewerConstantBuffer(0));
    EXPECT_NE(viewer_->ViewerConstantBuffer(0), first);
    EXPECT_EQ(palette->creations, 2);

    viewer_->CreateDeviceResources();
    EXPECT_EQ(palette->loads, 1);
}

TEST_F(ViewerDevice, IncapableGPULoadsNothingAndKeepsTheToolsResources) {
    auto palette = std::make_shared<CountingPalette>();
    viewer_->SetPalettes({palette});
    const std::uint64_t memory = Hub().Capabilities().VideoMemory();
    Hub().Capabilities().SetVideoMemory(500'000'000);  // the gate asks for more
    viewer_->CreateDeviceResources();
    viewer_->ReleaseDeviceResources();
    Hub().Capabilities().SetVideoMemory(memory);
    EXPECT_EQ(palette->loads, 0);
    EXPECT_EQ(palette->releases, 1);
}

TEST_F(ViewerDevice, GestureInProgressIsGivenUpNotCommitted) {
    ASSERT_TRUE(WaitForCurrentPage());
    const auto page = viewer_->CurrentPage();
    const std::shared_ptr<VirtualCPUGPUImage> layer = page->GetCurrentLayerImage();
    ASSERT_TRUE(layer);
    const std::uint64_t records = page->GetUndoSupervisor()->RecordCount();
    {
        // A stroke that has opened its edit and drawn into the GPU copy.
        std::lock_guard gpu(Hub().Device().GPUMutex());
        ASSERT_TRUE(layer->OpenEdit(Hub().Device().ImmediateContext()));
        ASSERT_TRUE(layer->GetGPUTextureForWriting(Hub().Device().ImmediateContext()));
        layer->DidWriteOnGPU(false);
    }
    LoseDevice();
    EXPECT_FALSE(layer->EditIsOpen());
    EXPECT_TRUE(layer->IsResidentOnCPU());
    EXPECT_EQ(page->GetUndoSupervisor()->RecordCount(), records);
    EXPECT_EQ(viewer_->LostPageImages(), 0u);
}

TEST_F(ViewerDevice, HandPreferenceChangeTellsThePalettesOnce) {
    auto palette = std::make_shared<CountingPalette>();
    viewer_->SetPalettes({palette});
    viewer_->UpdateHandedness();  // right-handed, as before: no notice
    shell_->leftHanded = true;
    viewer_->UpdateHandedness();
    viewer_->UpdateHandedness();
    shell_->leftHanded = std::nullopt;  // unreadable: the flag stays
    viewer_->UpdateHandedness();
    EXPECT_EQ(palette->handedness, std::vector<bool>{true});
    EXPECT_TRUE(viewer_->LeftHanded());

    // The window's activations refresh it: only a change reaches the palettes.
    viewer_->RefreshHandPreference();  // still unreadable
    shell_->leftHanded = true;
    viewer_->RefreshHandPreference();
    shell_->leftHanded = false;
    viewer_->RefreshHandPreference();
    viewer_->RefreshHandPreference();
    EXPECT_EQ(palette->handedness, (std::vector<bool>{true, false}));
    EXPECT_FALSE(viewer_->LeftHanded());
}

}  // namespace
}  // namespace tamborelle
