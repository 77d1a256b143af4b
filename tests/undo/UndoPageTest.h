// A page on headless GL for undo tests: a layer stack with one blank layer, its
// composite and an empty history, strokes written straight into a layer's GPU
// copy, and the pixels of layers and of the page composite read back.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <random>
#include <thread>

#include "core/color/TRGBColor.h"
#include "gpu/GPUContext.h"
#include "gpu/GPUTexture2D.h"
#include "gpu/TextureTestHub.h"
#include "layers/LayerStack.h"
#include "layers/PixelLayer.h"
#include "layers/VirtualCPUGPUImage.h"
#include "platform/storage/StorageFolders.h"
#include "undo/UndoSupervisor.h"

namespace tamborelle::test {

class UndoPageTest : public TextureHubTest {
  protected:
    void SetUp() override {
        TextureHubTest::SetUp();
        // The page composite runs once the shaders are in (the hub here loads them on demand).
        Hub().BasicShadersReady.exchange(true);
        Hub().CompositingShadersReady.exchange(true);
        folder_ =
            platform::TemporaryFolder() /
            ("undopage-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    }
    void TearDown() override {
        undo_.reset();
        stack_.reset();
        // Saves started in the background may still be writing.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
        TextureHubTest::TearDown();
    }

    // A new page of one blank layer and its empty history.
    void NewPage(std::int32_t width, std::int32_t height) {
        undo_.reset();
        stack_.reset();
        width_ = width;
        height_ = height;
        page_ = folder_ / std::to_string(++pages_);
        std::filesystem::create_directories(page_);
        stack_ = LayerStack::Create(0, 0, 3, width, height, kFormatRGBA8, 10, nullptr, TRGBColor(1, 1, 1),
                                    page_, HubReference());
        stack_->AddBlankLayerWithoutUndo(1000);
        stack_->SetCurrentLayerIndex(0);
        stack_->CreateBlankComposite();
        undo_ = UndoSupervisor::Create(3, width, height, kFormatRGBA8, 10, stack_->MakeImageColorSpace(),
                                       false, stack_, page_, HubReference(), u"3.udo");
    }

    std::shared_ptr<GPUContext> Ctx() { return Hub().ImmediateContext; }

    std::shared_ptr<PixelLayer> Current() {
        std::lock_guard lock(stack_->Mutex());
        return stack_->CurrentLayerLocked();
    }
    std::shared_ptr<PixelLayer> LayerAt(std::uint64_t index) {
        std::lock_guard lock(stack_->Mutex());
        return stack_->LayerAtLocked(index);
    }

    // Writes bytes (RGBA rows of rect's width) into the layer's GPU copy, as a
    // stroke does, without recording anything.
    void WriteOnGPU(PixelLayer& layer, const LongRect& rect, const std::vector<std::uint8_t>& bytes) {
        const std::shared_ptr<GPUTexture2D> texture = layer.Image->GetGPUTextureForWriting(Ctx());
        ASSERT_NE(texture, nullptr);
        const platform::GLBox box{std::uint32_t(rect.left),  std::uint32_t(rect.top),    0,
                                  std::uint32_t(rect.right), std::uint32_t(rect.bottom), 1};
        Ctx()->GetDeviceContext().UpdateSubresource(texture->GetTexture(), 0, &box, bytes.data(),
                                                    std::uint64_t(rect.right - rect.left) * 4, 0);
        layer.Image->DidWriteOnGPU(false);
    }
    static std::vector<std::uint8_t> RandomBytes(std::mt19937& random, const LongRect& rect) {
        std::vector<std::uint8_t> bytes(std::size_t(rect.right - rect.left) *
                                        std::size_t(rect.bottom - rect.top) * 4);
        for (auto& b : bytes) {
            b = static_cast<std::uint8_t>(random());
        }
        return bytes;
    }
    // A whole stroke: the edit opened, random pixels written into rect, the step recorded.
    void Stroke(PixelLayer& layer, std::mt19937& random, const LongRect& rect, std::uint64_t time) {
        ASSERT_TRUE(layer.Image->OpenEdit(Ctx()));
        WriteOnGPU(layer, rect, RandomBytes(random, rect));
        std::uint64_t index = 0;
        std::shared_ptr<PixelLayer> shared;
        {
            std::lock_guard lock(stack_->Mutex());
            shared = stack_->FindLayerLocked(layer.LayerId, &index);
        }
        undo_->RecordLayerPixelChange(shared, stack_->selectionMask, index, Ctx(), rect, time, 0,
                                      UndoRecordKind::kLayerPixels);
    }

    // The image's present pixels, from whichever copy is current (rows of RowBytes).
    std::vector<std::uint8_t> Pixels(VirtualCPUGPUImage& image) {
        std::vector<std::uint8_t> bytes(std::size_t{image.RowBytes()} * std::size_t(height_), 0);
        // A layer that came back from its file may still be loading.
        for (int i = 0; i < 5000 && image.IsBusy(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (image.m_IsBlank) {
            return bytes;  // transparent fill
        }
        if (!image.IsResidentOnGPU() && !image.IsResidentOnCPU()) {
            EXPECT_TRUE(image.BlockingWillWriteOnGPU(Ctx()));
        }
        if (image.IsResidentOnGPU()) {
            image.GPUTexture()->ReadPixels(*Ctx(), bytes.data(), image.RowBytes());
        } else if (image.CPUImage()) {
            std::memcpy(bytes.data(), image.CPUImage()->Buffer().Data(), bytes.size());
        }
        return bytes;
    }
    // The page as the views show it: every layer composited afresh.
    std::vector<std::uint8_t> PageComposite() {
        std::lock_guard lock(stack_->Mutex());
        stack_->InvalidateWholePage();
        stack_->composite->BlockingWillWriteOnGPU(Ctx());
        stack_->UpdateComposite(true, false, Ctx());
        return Pixels(*stack_->composite);
    }

    std::filesystem::path folder_;
    std::filesystem::path page_;
    int pages_ = 0;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    std::shared_ptr<LayerStack> stack_;
    std::shared_ptr<UndoSupervisor> undo_;
};

}  // namespace tamborelle::test
