// A page on headless GL for selection tests: one blank layer, its undo history,
// selection edits pushed through the stack's queue and applied as a view draw
// applies them, and the selection's pixels as the user sees them.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include "core/color/TRGBColor.h"
#include "gpu/GPUContext.h"
#include "gpu/GPUTexture2D.h"
#include "gpu/TextureTestHub.h"
#include "layers/LayerStack.h"
#include "layers/PixelLayer.h"
#include "layers/SelectionMask.h"
#include "layers/VirtualCPUGPUImage.h"
#include "platform/storage/StorageFolders.h"
#include "undo/UndoSupervisor.h"

namespace tamborelle::test {

// A test fixture that keeps one page alive at a time: a layer stack with an undo supervisor
// created over it. Selection edits are built by static helpers as queue entries, go through Apply
// into the stack and from there into the history, and come back as plain bytes through Selected.
// SetUp already builds the first page, so a derived test can start editing at once.
class SelectionPageTest : public TextureHubTest {
  protected:
    // With tiles of 1024 x 256, one tile spans the width, while 300 rows split into 256 and a
    // remainder of 44, so a tall edit crosses a tile border.
    static constexpr std::int32_t kWidth = 300;
    // Taller than one mask tile of the undo pool (1024 x 256).
    static constexpr std::int32_t kHeight = 300;
    // Selected reads masks of this format as one byte per pixel, kWidth bytes to a row.
    static constexpr GPUPixelFormat kMaskFormat = 10;
    using Pixels = std::vector<std::uint8_t>;

    void SetUp() override {
        TextureHubTest::SetUp();
        folder_ = platform::TemporaryFolder() /
                  ("select-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        NewPage();
    }
    // May be called again within a test to start over with an empty history.
    void NewPage() {
        // The supervisor was created over the stack, so it is released first, in the reverse of
        // the order they are built below.
        undo_.reset();
        stack_.reset();
        // A new subfolder for each page keeps late background saves of the former page out of the
        // new one. SetUp takes "1", so the first further call in a test gets "2".
        page_ = folder_ / std::to_string(++pages_);
        std::filesystem::create_directories(page_);
        stack_ = LayerStack::Create(0, 0, 3, kWidth, kHeight, kFormatRGBA8, kMaskFormat, nullptr,
                                    TRGBColor(1, 1, 1), page_, HubReference());
        // Added before undo_ exists, so this layer is no undo step, and undoing everything still
        // leaves it on the page.
        stack_->AddBlankLayerWithoutUndo(1000);
        stack_->SetCurrentLayerIndex(0);
        stack_->CreateBlankComposite();
        undo_ = UndoSupervisor::Create(3, kWidth, kHeight, kFormatRGBA8, kMaskFormat,
                                       stack_->MakeImageColorSpace(), false, stack_, page_, HubReference(),
                                       u"3.udo");
    }
    void TearDown() override {
        undo_.reset();
        stack_.reset();
        // Saves started in the background may still be writing.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        // With an error_code, remove_all reports failure without throwing, so a folder that cannot
        // be deleted does not fail the test.
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
        TextureHubTest::TearDown();
    }
    std::shared_ptr<GPUContext> Ctx() { return Hub().ImmediateContext; }

    // Only builds the entry. An edit made in one go carries the begin, in-progress and commit
    // flags together, and a live one spreads them over several entries.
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
    static StateModification Command(std::int32_t code) {
        StateModification m;
        m.kind = StateModification::kSelectionCommand;
        m.record.editStamp = 2000;
        m.record.commandCode = code;
        return m;
    }
    // Queued and applied at once, as the next view draw would.
    bool Apply(StateModification entry) {
        EXPECT_TRUE(stack_->stateModifications.Push(std::move(entry)));
        return stack_->ApplyStateModifications(Ctx(), undo_);
    }

    // The selected amount of every pixel (the inverted flag applied); empty
    // without a selection.
    Pixels Selected() {
        // Takes the stack's mutex itself, so callers should not already hold it.
        std::lock_guard lock(stack_->Mutex());
        const std::shared_ptr<SelectionMask> mask = stack_->selectionMask;
        if (!mask) {
            // An empty vector means no mask at all, which differs from a mask selecting nothing:
            // that gives 90000 zeros.
            return {};
        }
        VirtualCPUGPUImage& image = *mask->maskImage;
        // Zeros stand for a blank mask, whose image is not read; if it is inverted, they all
        // become 255 below.
        Pixels bytes(std::size_t{kWidth} * kHeight, 0);
        if (!image.m_IsBlank) {
            if (image.IsResidentOnGPU()) {
                image.GPUTexture()->ReadPixels(*Ctx(), bytes.data(), kWidth);
            } else {
                // Copied row by row because RowBytes may exceed kWidth. The result is packed, so
                // row 2 starts at byte 600.
                for (std::int32_t y = 0; y < kHeight; ++y) {
                    std::memcpy(bytes.data() + std::size_t(y) * kWidth,
                                image.CPUImage()->Buffer().Data() + std::size_t(y) * image.RowBytes(),
                                kWidth);
                }
            }
        }
        // The flag is kept beside the stored pixels, so a stored 100 counts as 155 selected.
        if (mask->inverted) {
            for (auto& b : bytes) {
                b = static_cast<std::uint8_t>(255 - b);
            }
        }
        return bytes;
    }
    // Call it only once a step has been recorded, since front() needs a first element.
    const UndoRecord& Newest() { return undo_->records.front(); }

    std::shared_ptr<LayerStack> stack_;
    std::shared_ptr<UndoSupervisor> undo_;

  private:
    std::filesystem::path folder_;
    std::filesystem::path page_;
    int pages_ = 0;
};

}  // namespace tamborelle::test
