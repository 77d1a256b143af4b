// A page on headless GL for undo tests: a layer stack with one blank layer, its
// composite and an empty history; strokes written into a layer's GPU copy and
// recorded as the painting tools record them; selection edits pushed through
// the stack's queue and applied as a view draw applies them; and the pixels of
// layers, of the selection and of the page composite read back.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "core/color/TRGBColor.h"
#include "gpu/GPUContext.h"
#include "gpu/GPUTexture2D.h"
#include "gpu/TextureTestHub.h"
#include "layers/DirtyTileBitmap.h"
#include "layers/LayerStack.h"
#include "layers/PixelLayer.h"
#include "layers/SelectionMask.h"
#include "layers/SelectionMaskRecord.h"
#include "layers/StateModification.h"
#include "layers/VirtualCPUGPUImage.h"
#include "platform/storage/StorageFolders.h"
#include "support/PageWorkWait.h"
#include "undo/UndoSupervisor.h"

namespace tamborelle::test {

using Pixels = std::vector<std::uint8_t>;

struct LayerPixels {
    std::uint64_t id;
    Pixels pixels;
    friend bool operator==(const LayerPixels&, const LayerPixels&) = default;
};

struct PagePixels {
    std::vector<LayerPixels> layers;
    std::uint64_t current = 0;
    friend bool operator==(const PagePixels&, const PagePixels&) = default;
};

class UndoPageTest : public TextureHubTest {
  protected:
    // Wider than one layer tile (256 x 256), taller than one mask tile (1024 x 256),
    // and not a whole number of tiles either way, so edge tiles are clipped.
    static constexpr std::int32_t kWidth = 300;
    static constexpr std::int32_t kHeight = 300;
    static constexpr GPUPixelFormat kMaskFormat = GPUPixelFormat::R8;

    void SetUp() override {
        TextureHubTest::SetUp();
        // The page composite runs once the shaders are in (the hub here loads them on demand).
        Hub().Readiness().Exchange(GPUReadyFlag::BasicShadersReady, true);
        Hub().Readiness().Exchange(GPUReadyFlag::CompositingShadersReady, true);
        folder_ =
            platform::TemporaryFolder() /
            ("undopage-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    }
    void TearDown() override {
        if (stack_) {
            stack_->TransformPreview().Reset();
        }
        undo_.reset();
        stack_.reset();
        // Saves started in the background may still be writing.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
        TextureHubTest::TearDown();
    }

    // A new page of one blank layer and its empty history.
    void NewPage(std::int32_t width = kWidth, std::int32_t height = kHeight) {
        if (stack_) {
            stack_->TransformPreview().Reset();
        }
        undo_.reset();
        stack_.reset();
        width_ = width;
        height_ = height;
        page_ = folder_ / std::to_string(++pages_);
        std::filesystem::create_directories(page_);
        stack_ = LayerStack::Create(0, 0, 3, width, height, GPUPixelFormat::RGBA8, kMaskFormat, nullptr,
                                    TRGBColor(1, 1, 1), page_, HubReference());
        stack_->AddBlankLayerWithoutUndo(1000);
        stack_->SetCurrentLayerIndex(0);
        stack_->CreateBlankComposite();
        undo_ = UndoSupervisor::Create(3, width, height, GPUPixelFormat::RGBA8, kMaskFormat,
                                       stack_->MakeImageColorSpace(), false, stack_, page_, HubReference(),
                                       u"3.udo");
    }

    std::shared_ptr<GPUContext> Ctx() { return Hub().Device().ImmediateContext(); }

    // A step refused because an image of it is still busy (a replay saves the
    // page's images in the background, which a loaded machine can stretch past
    // the step's short wait) changes nothing and is taken by a later call, as
    // the viewer's next undo or redo would: asked again until it is taken.
    bool StepWhenTaken(bool undo) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!(undo ? undo_->Undo(Ctx()) : undo_->Redo(Ctx()))) {
            if (std::chrono::steady_clock::now() > until || (undo ? !undo_->CanUndo() : !undo_->CanRedo())) {
                return false;
            }
        }
        return true;
    }

    std::shared_ptr<PixelLayer> Current() {
        std::lock_guard lock(stack_->Mutex());
        return stack_->CurrentLayerLocked();
    }
    std::shared_ptr<PixelLayer> LayerAt(std::uint64_t index) {
        std::lock_guard lock(stack_->Mutex());
        return stack_->LayerAtLocked(index);
    }

    // ---- Strokes ----

    // Writes bytes (RGBA rows of rect's width) into the layer's GPU copy, as a
    // stroke does, without recording anything.
    void WriteOnGPU(PixelLayer& layer, const LongRect& rect, const Pixels& bytes) {
        const std::shared_ptr<GPUTexture2D> texture = layer.Image()->GetGPUTextureForWriting(Ctx());
        ASSERT_NE(texture, nullptr);
        const platform::GLBox box{std::uint32_t(rect.left),  std::uint32_t(rect.top),    0,
                                  std::uint32_t(rect.right), std::uint32_t(rect.bottom), 1};
        Ctx()->GetDeviceContext().UpdateSubresource(texture->GetTexture(), 0, &box, bytes.data(),
                                                    std::uint64_t(rect.right - rect.left) * 4, 0);
        layer.Image()->DidWriteOnGPU(false);
    }
    static Pixels RandomBytes(std::mt19937& random, const LongRect& rect) {
        Pixels bytes(std::size_t(rect.right - rect.left) * std::size_t(rect.bottom - rect.top) * 4);
        for (auto& b : bytes) {
            b = static_cast<std::uint8_t>(random());
        }
        return bytes;
    }
    // A random non-empty rectangle inside the page.
    LongRect RandomRect(std::mt19937& random) const {
        const auto left = static_cast<std::int32_t>(random() % std::uint32_t(width_ - 1));
        const auto top = static_cast<std::int32_t>(random() % std::uint32_t(height_ - 1));
        return {left, top, left + 1 + static_cast<std::int32_t>(random() % std::uint32_t(width_ - left)),
                top + 1 + static_cast<std::int32_t>(random() % std::uint32_t(height_ - top))};
    }
    // A whole stroke into any layer: the edit opened, random pixels written into
    // rect, the step recorded through the supervisor.
    void Stroke(PixelLayer& layer, std::mt19937& random, const LongRect& rect, std::uint64_t time) {
        ASSERT_TRUE(layer.Image()->OpenEdit(Ctx()));
        WriteOnGPU(layer, rect, RandomBytes(random, rect));
        std::uint64_t index = 0;
        std::shared_ptr<PixelLayer> shared;
        {
            std::lock_guard lock(stack_->Mutex());
            shared = stack_->FindLayerLocked(layer.LayerId, &index);
        }
        undo_->RecordLayerPixelChange(shared, stack_->GetSelectionMask(), index, Ctx(), rect, time, 0,
                                      UndoRecordKind::kLayerPixels);
    }
    // A paint edit of the current layer: random bytes into rect of its GPU copy,
    // recorded by the stack as a painting tool records it (the tiles it changed).
    void Paint(std::mt19937& random, LongRect rect, std::uint64_t time) {
        const std::shared_ptr<PixelLayer> layer = Current();
        ASSERT_TRUE(layer->Image()->OpenEdit(Ctx()));
        WriteOnGPU(*layer, rect, RandomBytes(random, rect));
        DirtyTileBitmap tiles;
        tiles.Init(width_, height_, UndoTilePool::kTileWidth, UndoTilePool::kTileHeight);
        tiles.MarkRect(rect.left, rect.top, rect.right, rect.bottom);
        {
            std::lock_guard lock(stack_->Mutex());
            stack_->AddDirtyRect(rect);
        }
        stack_->CaptureCurrentLayerEdit(Ctx(), tiles, undo_, time, 3, UndoRecordKind::kLayerPixels);
    }

    // ---- Selections ----

    // A selection of the left part of the page, with a soft band in the middle.
    std::shared_ptr<SelectionMask> LeftHalfSelection(bool inverted) {
        SelectionMaskRecord record;
        record.maskId = stack_->TakeNextMaskId();
        auto mask =
            SelectionMask::Create(3, width_, height_, kMaskFormat, record, stack_->Folder(), HubReference());
        VirtualCPUGPUImage& image = *mask->MaskImage();
        image.AdviseWillReadOnCPUAsync(Ctx());
        for (int y = 0; y < height_; ++y) {
            for (int x = 0; x < width_; ++x) {
                *image.CPUImage()->MutablePixelAddress(x, y) = static_cast<std::uint8_t>(x < 140   ? 255
                                                                                         : x < 160 ? 100
                                                                                                   : 0);
            }
        }
        image.DidWriteOnCPU(false);
        mask->SetInverted(inverted);
        return mask;
    }

    static StateModification Marquee(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                                     std::int32_t shape, std::int32_t mode, std::uint8_t flags) {
        StateModification m;
        m.kind = StateModification::kMarquee;
        m.record.editStamp = 2000;
        m.record.x0 = x0;
        m.record.y0 = y0;
        m.record.x1 = x1;
        m.record.y1 = y1;
        m.record.editKind = 20;
        m.record.shape = shape;
        m.record.mode = mode;
        m.record.flags = flags;
        return m;
    }
    static StateModification Lasso(std::vector<DoublePoint> points, std::int32_t mode, std::uint8_t flags) {
        StateModification m;
        m.kind = StateModification::kLasso;
        m.points = std::move(points);
        m.record.editStamp = 2000;
        m.record.editKind = 17;
        m.record.curveKind = 4;
        m.record.mode = mode;
        m.record.flags = flags;
        return m;
    }
    // Code 0 inverts the selection, 15 removes it.
    static StateModification Command(std::int32_t code) {
        StateModification m;
        m.kind = StateModification::kSelectionCommand;
        m.record.editStamp = 2000;
        m.record.commandCode = code;
        return m;
    }
    // Queued and applied at once, as the next view draw would.
    bool Apply(StateModification entry) {
        EXPECT_TRUE(stack_->StateModifications().Push(std::move(entry)));
        return stack_->ApplyStateModifications(Ctx(), undo_);
    }

    // The selected amount of every pixel (the inverted flag applied); empty
    // without a selection.
    Pixels Selected() {
        std::lock_guard lock(stack_->Mutex());
        const std::shared_ptr<SelectionMask> mask = stack_->GetSelectionMask();
        if (!mask) {
            return {};
        }
        Pixels bytes = MaskBytes(*mask->MaskImage());
        if (mask->IsInverted()) {
            for (auto& b : bytes) {
                b = static_cast<std::uint8_t>(255 - b);
            }
        }
        return bytes;
    }
    // A mask image's bytes as packed rows of the page's width.
    Pixels MaskBytes(VirtualCPUGPUImage& image) {
        const Pixels rows = ImagePixels(image);
        Pixels bytes(std::size_t(width_) * std::size_t(height_), 0);
        for (std::int32_t y = 0; y < height_; ++y) {
            std::memcpy(bytes.data() + std::size_t(y) * std::size_t(width_),
                        rows.data() + std::size_t(y) * image.RowBytes(), std::size_t(width_));
        }
        return bytes;
    }
    const UndoRecord& Newest() { return undo_->Records().front(); }

    // ---- Read-back ----

    // The image's present pixels, from whichever copy is current (rows of RowBytes).
    Pixels ImagePixels(VirtualCPUGPUImage& image) {
        Pixels bytes(std::size_t{image.RowBytes()} * std::size_t(height_), 0);
        // An image that came back from its file may still be loading.
        WaitForPageWork([&image] { return !image.IsBusy(); });
        if (image.IsBlank()) {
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
    // Every layer's id and pixels, bottom first, and the current index.
    PagePixels Snapshot() {
        std::lock_guard lock(stack_->Mutex());
        PagePixels page{{}, stack_->CurrentLayerIndex()};
        for (const auto& layer : stack_->Layers()) {
            page.layers.push_back({layer->LayerId, ImagePixels(*layer->Image())});
        }
        return page;
    }
    // The page as the views show it: every layer composited afresh.
    Pixels PageComposite() {
        std::lock_guard lock(stack_->Mutex());
        stack_->InvalidateWholePage();
        stack_->Composite()->BlockingWillWriteOnGPU(Ctx());
        stack_->UpdateComposite(true, false, Ctx());
        return ImagePixels(*stack_->Composite());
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
