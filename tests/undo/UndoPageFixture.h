// A page on headless GL for undo tests: a stack of one blank layer with its
// history, strokes drawn into the current layer's GPU copy and recorded the way
// the painting tools record them, and snapshots of every layer's pixels.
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
#include "layers/SelectionMask.h"
#include "layers/SelectionMaskRecord.h"
#include "layers/VirtualCPUGPUImage.h"
#include "platform/storage/StorageFolders.h"
#include "undo/DirtyTileBitmap.h"
#include "undo/UndoSupervisor.h"

namespace tamborelle::test {

// The id goes with the pixels, so two layers with equal pixels that swapped places, or a layer
// replaced by another, still make a difference.
struct LayerPixels {
    std::uint64_t id;
    std::vector<std::uint8_t> pixels;
    friend bool operator==(const LayerPixels&, const LayerPixels&) = default;
};

struct PagePixels {
    std::vector<LayerPixels> layers;
    // Undo has to bring back which layer was current as well as the pixels, so the index takes
    // part in the comparison.
    std::uint64_t current = 0;
    friend bool operator==(const PagePixels&, const PagePixels&) = default;
};

// Keeps one page with its history, draws recorded strokes into whichever layer is current, and
// turns the whole stack into comparable bytes. SetUp only chooses the folder: a test calls NewPage
// before anything that touches stack_ or undo_, and may call it again for a fresh page.
class CurrentLayerPageTest : public TextureHubTest {
  protected:
    // Wider than one tile and not a whole number of tiles, so edge tiles are clipped.
    static constexpr std::int32_t kWidth = 300;
    static constexpr std::int32_t kHeight = 200;

    void SetUp() override {
        TextureHubTest::SetUp();
        folder_ =
            platform::TemporaryFolder() /
            ("undo-page-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    }
    void TearDown() override {
        // Released in the reverse of the order NewPage creates them; both resets do nothing if no
        // page was made.
        undo_.reset();
        stack_.reset();
        // Saves started in the background may still be writing.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        std::error_code ignored;
        // A missing folder, as in a test that never called NewPage, is no error, and a real
        // failure lands in the ignored code without throwing.
        std::filesystem::remove_all(folder_, ignored);
        TextureHubTest::TearDown();
    }
    void NewPage() {
        undo_.reset();
        stack_.reset();
        // Pages get the folders "1", "2" and so on, so a save still running for the former page
        // cannot write into the new one's.
        const std::filesystem::path page = folder_ / std::to_string(++pages_);
        std::filesystem::create_directories(page);
        stack_ = LayerStack::Create(0, 0, 3, kWidth, kHeight, kFormatRGBA8, kFormatR8, nullptr,
                                    TRGBColor(1, 1, 1), page, HubReference());
        // The supervisor does not exist yet, so the history starts empty with this layer already
        // in place.
        stack_->AddBlankLayerWithoutUndo(1000);
        stack_->SetCurrentLayerIndex(0);
        stack_->CreateBlankComposite();
        undo_ =
            UndoSupervisor::Create(3, kWidth, kHeight, kFormatRGBA8, kFormatR8, stack_->MakeImageColorSpace(),
                                   false, stack_, page, HubReference(), u"3.udo");
    }
    std::shared_ptr<GPUContext> Ctx() { return Hub().ImmediateContext; }
    // Locks only for the lookup; the shared pointer stays valid after the lock is gone.
    std::shared_ptr<PixelLayer> Current() {
        std::lock_guard lock(stack_->Mutex());
        return stack_->CurrentLayerLocked();
    }

    // Takes no lock itself, which lets Snapshot call it while holding the stack's mutex. The
    // buffer has kHeight rows, so the image must be as tall as the page.
    std::vector<std::uint8_t> Pixels(VirtualCPUGPUImage& image) {
        std::vector<std::uint8_t> bytes(std::size_t{image.RowBytes()} * kHeight, 0);
        if (image.m_IsBlank) {
            return bytes;  // transparent fill
        }
        // A resident GPU copy is read in preference to the CPU one. With neither, the zeros stay.
        if (image.IsResidentOnGPU()) {
            image.GPUTexture()->ReadPixels(*Ctx(), bytes.data(), image.RowBytes());
        } else if (image.CPUImage()) {
            std::memcpy(bytes.data(), image.CPUImage()->Buffer().Data(), bytes.size());
        }
        return bytes;
    }
    PagePixels Snapshot() {
        // Held over the whole walk, so the index and every layer belong to the same moment.
        std::lock_guard lock(stack_->Mutex());
        PagePixels page{{}, stack_->currentLayerIndex};
        for (const auto& layer : stack_->layers) {
            page.layers.push_back({layer->LayerId, Pixels(*layer->Image)});
        }
        return page;
    }

    // A stroke: random bytes into rect of the current layer's GPU copy, recorded as a paint edit.
    void Paint(std::mt19937& random, LongRect rect, std::uint64_t time) {
        // The capture at the end works on the stack's current layer, so the current layer must not
        // change in between.
        const std::shared_ptr<PixelLayer> layer = Current();
        const std::shared_ptr<GPUTexture2D> texture = layer->Image->GetGPUTextureForWriting(Ctx());
        ASSERT_NE(texture, nullptr);
        // Four bytes per pixel, tightly packed: a 10 x 5 rectangle takes 200 bytes with a row
        // pitch of 40. The rectangle must lie within the page and not be empty, as those from
        // RandomRect do.
        std::vector<std::uint8_t> bytes(std::size_t(rect.Width()) * std::size_t(rect.Height()) * 4);
        for (auto& b : bytes) {
            b = static_cast<std::uint8_t>(random());
        }
        const platform::GLBox box{std::uint32_t(rect.left),  std::uint32_t(rect.top),    0,
                                  std::uint32_t(rect.right), std::uint32_t(rect.bottom), 1};
        Ctx()->GetDeviceContext().UpdateSubresource(texture->GetTexture(), 0, &box, bytes.data(),
                                                    std::uint64_t(rect.Width()) * 4, 0);
        layer->Image->DidWriteOnGPU(false);
        DirtyTileBitmap tiles;
        // Uses the tile size of the undo pool, so the marks line up with the tiles the history
        // stores.
        tiles.Init(kWidth, kHeight, UndoTilePool::kTileWidth, UndoTilePool::kTileHeight);
        tiles.MarkRect(rect.left, rect.top, rect.right, rect.bottom);
        {
            // The same rectangle goes to the stack as a dirty area and into the tile marks, both
            // before the capture. This scope ends the lock before the capture is called.
            std::lock_guard lock(stack_->Mutex());
            stack_->AddDirtyRect(rect);
        }
        stack_->CaptureCurrentLayerEdit(Ctx(), tiles, undo_, time, 3, UndoRecordKind::kLayerPixels);
    }
    // At least one pixel each way and within the page: with left at 290, random() % 10 puts right
    // between 291 and 300.
    LongRect RandomRect(std::mt19937& random) {
        const auto left = static_cast<std::int32_t>(random() % (kWidth - 1));
        const auto top = static_cast<std::int32_t>(random() % (kHeight - 1));
        return {left, top, left + 1 + static_cast<std::int32_t>(random() % (kWidth - left)),
                top + 1 + static_cast<std::int32_t>(random() % (kHeight - top))};
    }

    // A selection of the left half, with a soft band in the middle.
    std::shared_ptr<SelectionMask> LeftHalfSelection(bool inverted) {
        // The mask is only returned, not set on the stack; that is left to the caller.
        SelectionMaskRecord record;
        record.maskId = stack_->TakeNextMaskId();
        auto mask =
            SelectionMask::Create(3, kWidth, kHeight, kFormatR8, record, stack_->folder, HubReference());
        VirtualCPUGPUImage& image = *mask->maskImage;
        // The loop below writes through CPUImage(), so the CPU copy is asked for first.
        image.AdviseWillReadOnCPUAsync(Ctx());
        // Columns 0 to 139 get 255, the band from 140 to 159 gets 100 and the rest 0, so partly
        // selected pixels are covered too.
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                *image.CPUImage()->MutablePixelAddress(x, y) = static_cast<std::uint8_t>(x < 140   ? 255
                                                                                         : x < 160 ? 100
                                                                                                   : 0);
            }
        }
        image.DidWriteOnCPU(false);
        // Only the flag changes, not the stored bytes: inverted, the band's 100 counts as 155 and
        // the right side as fully selected.
        mask->inverted = inverted;
        return mask;
    }

    std::filesystem::path folder_;
    int pages_ = 0;
    std::shared_ptr<LayerStack> stack_;
    std::shared_ptr<UndoSupervisor> undo_;
};

}  // namespace tamborelle::test
