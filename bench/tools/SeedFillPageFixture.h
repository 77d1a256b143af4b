// A journal page of a chosen size on the headless GL device for the benches of
// the presses that fill from a seed (the bucket here, the magic wand in
// bench/modes): the viewer links such a tool needs, the page's current layer
// loaded with given pixels on the GPU, and the undo between rounds.
#pragma once

#include <epoxy/gl.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "gpu/DirectXBase.h"
#include "gpu/GPUContext.h"
#include "gpu/GPUResources.h"
#include "gpu/GPUTexture2D.h"
#include "journal/Journal.h"
#include "layers/LayerStack.h"
#include "layers/PixelLayer.h"
#include "layers/VirtualCPUGPUImage.h"
#include "platform/gl/GLDevice.h"
#include "platform/storage/StorageFolders.h"
#include "platform/threading/Task.h"
#include "tools/OneShotToolLinks.h"
#include "tools/ToolLinks.h"
#include "undo/UndoSupervisor.h"

namespace tamborelle::bench {

class PageLink final : public NullOneShotViewerLink {
  public:
    std::shared_ptr<Journal> CurrentJournal() const override { return journal; }
    std::uint32_t CurrentPageId() const override { return pageId; }
    std::shared_ptr<Journal> journal;
    std::uint32_t pageId = 0;
};

class EditableViewer final : public NullToolViewerLink {
  public:
    bool CanEditCurrentLayer() const override { return true; }
    std::optional<TRGBColor> PaletteColor() const override { return TRGBColor(1.0f, 0.0f, 0.0f); }
};

struct SeedFillPageFixture {
    SeedFillPageFixture(std::int32_t pageWidth, std::int32_t pageHeight, const std::string& folderName)
        : width(pageWidth), height(pageHeight) {
        device = platform::GLDevice::CreateHeadless();
        base = std::make_unique<DirectXBase>([this] { return device; });
        base->Initialize({0, 0, 64, 64}, 96.0f);
        platform::SyncWait(base->Resources()->LoadDeferredShadersAsync());
        base->Resources()->Capabilities().SetSystemMemory(16'000'000'000);
        base->Resources()->Capabilities().SetUsableVideoMemory(8'000'000'000);
        folder = platform::TemporaryFolder() / folderName;
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        journal = Journal::Create(u"bench", width, height, 1'700'000'000, folder, base->Resources());
        journal->AddPage();
        page = journal->PagesSnapshot().front();
        journal->PreparePageForEditing(page, Context());
        for (int i = 0; i < 20000 && !journal->WaitForPageReady(page, false); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        link = std::make_shared<PageLink>();
        link->journal = journal;
        link->pageId = page->PageId();
        viewer = std::make_shared<EditableViewer>();
    }
    ~SeedFillPageFixture() {
        journal.reset();
        page.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    std::shared_ptr<GPUContext> Context() const { return base->Resources()->Device().ImmediateContext(); }
    std::shared_ptr<PixelLayer> CurrentLayer() const {
        std::lock_guard lock(page->GetLayerStack()->Mutex());
        return page->GetLayerStack()->CurrentLayerLocked();
    }
    // The pixels (rows of width RGBA words) written into the current layer on the GPU.
    void Load(const std::vector<std::uint32_t>& pixels) {
        const std::shared_ptr<PixelLayer> layer = CurrentLayer();
        std::lock_guard gpu(base->Resources()->Device().GPUMutex());
        const std::shared_ptr<GPUTexture2D> texture = layer->Image()->GetGPUTextureForWriting(Context());
        const platform::GLBox box{0, 0, 0, std::uint32_t(width), std::uint32_t(height), 1};
        Context()->GetDeviceContext().UpdateSubresource(texture->GetTexture(), 0, &box, pixels.data(),
                                                        std::uint64_t(width) * 4, 0);
        layer->Image()->DidWriteOnGPU(false);
    }
    // Waits for the GPU's work to end (for timings that include it).
    void Finish() const {
        Context()->GetDeviceContext().Flush();
        glFinish();
    }
    void Undo() {
        std::lock_guard gpu(base->Resources()->Device().GPUMutex());
        page->GetUndoSupervisor()->Undo(Context());
    }

    std::int32_t width;
    std::int32_t height;
    std::shared_ptr<platform::GLDevice> device;
    std::unique_ptr<DirectXBase> base;
    std::filesystem::path folder;
    std::shared_ptr<Journal> journal;
    Journal::PagePtr page;
    std::shared_ptr<PageLink> link;
    std::shared_ptr<EditableViewer> viewer;
};

}  // namespace tamborelle::bench
