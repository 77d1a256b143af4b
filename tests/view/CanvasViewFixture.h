// Canvas views over a real journal page on the headless GL device: a started
// hub of the test's output size with its shaders loaded, a journal of one
// editable page (optionally painted with a gradient), the view made and laid
// out as the viewer does it, and a frame drawn and read back.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/image/TRGBA32Image.h"
#include "gpu/DirectXBase.h"
#include "gpu/GPUCPUTexture2D.h"
#include "gpu/GPUContext.h"
#include "gpu/GPUDeviceResources.h"
#include "gpu/GPUResources.h"
#include "gpu/GPUShaderConstantBuffer.h"
#include "journal/Journal.h"
#include "platform/gl/GLDevice.h"
#include "platform/storage/StorageFolders.h"
#include "platform/threading/Task.h"
#include "support/gl/HeadlessGL.h"
#include "view/CanvasView.h"
#include "view/FakeCanvasViewer.h"

namespace tamborelle::test {

class CanvasViewGLTest : public GLTest {
  protected:
    static constexpr int kOutputWidth = 320;
    static constexpr int kOutputHeight = 240;

    void SetUp() override {
        GLTest::SetUp();
        base_ = std::make_unique<DirectXBase>([] { return HeadlessGLDevice(); });
        base_->Initialize({0, 0, kOutputWidth, kOutputHeight}, 96.0f);
        platform::SyncWait(Hub().LoadDeferredShadersAsync());
        folder_ = platform::TemporaryFolder() /
                  ("canvas-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        viewer_ = std::make_shared<FakeCanvasViewer>();
    }
    void TearDown() override {
        view_.reset();
        journal_.reset();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
        base_.reset();
        GLTest::TearDown();
    }

    GPUResources& Hub() { return *base_->Resources(); }
    std::shared_ptr<GPUResources> HubReference() { return base_->Resources(); }
    std::shared_ptr<GPUContext> Ctx() { return Hub().Device().ImmediateContext(); }

    // An opaque image: red = x, green = y x 255 / (height - 1), blue 128.
    std::shared_ptr<GPUCPUTexture2D> GradientImage(int width, int height) {
        std::lock_guard gpu(Hub().Device().GPUMutex());
        auto pixels = std::make_unique<TRGBA32Image>(LongRect{0, 0, width, height});
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                std::uint8_t* p = pixels->Buffer().Data() +
                                  static_cast<std::size_t>(y) * pixels->Buffer().RowBytes() + 4 * x;
                p[0] = static_cast<std::uint8_t>(x * 255 / (width - 1));
                p[1] = static_cast<std::uint8_t>(y * 255 / (height - 1));
                p[2] = 128;
                p[3] = 255;
            }
        }
        return GPUCPUTexture2D::MakeColorOn(std::move(pixels), Hub().ColorProfiles().SRGBProfile, *Ctx(),
                                            HubReference());
    }

    // A journal of one editable page of that size, painted with the gradient when asked.
    void MakePage(int width, int height, bool gradient) {
        const std::filesystem::path folder = folder_ / (std::to_string(width) + "x" + std::to_string(height));
        std::filesystem::create_directories(folder);
        journal_ = Journal::Create(u"canvas", width, height, 1'700'000'000, folder, HubReference());
        journal_->AddPage();
        page_ = journal_->PagesSnapshot().at(0);
        journal_->PreparePageForEditing(page_, Ctx());
        for (int i = 0; i < 5000 && !journal_->WaitForPageReady(page_, false); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(journal_->WaitForPageReady(page_, false));
        if (gradient) {
            ASSERT_TRUE(journal_->AddLayerFromImage(
                GradientImage(width, height),
                {0.0, 0.0, static_cast<double>(width), static_cast<double>(height)}, page_, Ctx()));
        }
    }

    // The view as the viewer makes it: created, device resources, the journal, the layout, shown.
    void MakeView() {
        view_ = CanvasView::Create(0, viewer_, HubReference());
        view_->SetOverlayFactory(overlayFactory_);
        {
            std::lock_guard gpu(Hub().Device().GPUMutex());
            view_->CreateDeviceResources(false);
        }
        view_->SetJournalAndPage(journal_, nullptr);
        view_->SetViewRect({0.0, 0.0, static_cast<double>(kOutputWidth), static_cast<double>(kOutputHeight)});
        view_->SetVisible(true);
    }

    // One frame: the back buffer cleared to the colour, the vertex identity bound,
    // the view drawn (again while the page is still being brought up to date)
    // and its cursors; the frame read back (blue, green, red, alpha per pixel).
    // after draws more into the frame (with the GPU mutex held) before the read-back.
    std::vector<std::uint8_t> DrawFrame(CanvasDrawInputs inputs = {}, bool cursors = false,
                                        bool untilDrawn = true,
                                        const std::function<void(GPUContext&)>& after = {}) {
        GPUResources& hub = Hub();
        const std::shared_ptr<platform::GLTexture> target = hub.Device().BackBufferTargetView();
        for (int attempt = 0; attempt < 200; ++attempt) {
            DrawOnce(inputs, [&](GPUContext& context) {
                if (cursors) {
                    lastCursorResult_ = view_->DrawCursors(context);
                }
                if (after) {
                    after(context);
                }
            });
            if (!untilDrawn || view_->LastCompositeDrawn()) {
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            // Publishing again lets the next Draw count as a new frame.
            view_->PublishRenderState();
        }
        return ReadPixels(target);
    }

    // One draw of the view into the cleared back buffer under the GPU mutex (any
    // thread), then more drawn by after when given; no read-back.
    void DrawOnce(CanvasDrawInputs inputs = {}, const std::function<void(GPUContext&)>& after = {}) {
        GPUResources& hub = Hub();
        std::lock_guard gpu(hub.Device().GPUMutex());
        GPUContext& context = *hub.Device().ImmediateContext();
        context.SetRenderTargetAndClear(hub.Device().BackBufferTargetView(), kOutputWidth, kOutputHeight,
                                        TARGBColor(1.0f, 0.0f, 0.0f, 0.0f));
        context.GetDeviceContext().SetVertexShaderConstantBuffer(
            0, hub.Device().DeviceObjects()->IdentityMatrixConstants->GetBuffer());
        inputs.context = hub.Device().ImmediateContext();
        lastDrawResult_ = view_->Draw(inputs);
        if (after) {
            after(context);
        }
    }

    struct Rgb {
        int r, g, b;
    };
    static Rgb PixelAt(const std::vector<std::uint8_t>& pixels, int x, int y) {
        const std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * kOutputWidth + x) * 4];
        return {p[2], p[1], p[0]};
    }

    std::unique_ptr<DirectXBase> base_;
    std::filesystem::path folder_;
    std::shared_ptr<FakeCanvasViewer> viewer_;
    // Given to the view before its device resources are made, when set.
    std::shared_ptr<CanvasOverlayFactory> overlayFactory_;
    std::shared_ptr<Journal> journal_;
    Journal::PagePtr page_;
    std::shared_ptr<CanvasView> view_;
    bool lastDrawResult_ = false;
    bool lastCursorResult_ = false;
};

}  // namespace tamborelle::test
