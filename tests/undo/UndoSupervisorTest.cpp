// Undo and redo of single steps on headless GL: a stroke's tiles, an opacity
// change and a coalesced blend mode drag, and the refusal of empty steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "gpu/GPUContext.h"
#include "gpu/GPUTexture2D.h"
#include "gpu/TextureTestHub.h"
#include "layers/LayerStack.h"
#include "layers/PixelLayer.h"
#include "layers/VirtualCPUGPUImage.h"
#include "platform/storage/StorageFolders.h"
#include "undo/UndoSupervisor.h"

namespace tamborelle::test {
namespace {

namespace fs = std::filesystem;

class UndoSupervisorTest : public TextureHubTest {
  protected:
    void SetUp() override {
        TextureHubTest::SetUp();
        folder_ = platform::TemporaryFolder() /
                  ("undosup-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        stack_ = LayerStack::Create(0, 0, 3, 1000, 700, GPUPixelFormat::RGBA8, GPUPixelFormat::R8, nullptr,
                                    TRGBColor(1, 1, 1), folder_, HubReference());
        stack_->AddBlankLayerWithoutUndo(1000);
        stack_->CreateBlankComposite();
        undo_ = UndoSupervisor::Create(3, 1000, 700, GPUPixelFormat::RGBA8, GPUPixelFormat::R8,
                                       stack_->MakeImageColorSpace(), false, stack_, folder_, HubReference(),
                                       u"3.udo");
    }
    void TearDown() override {
        undo_.reset();
        stack_.reset();
        // A save started in the background may still be writing.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
        TextureHubTest::TearDown();
    }
    std::shared_ptr<GPUContext> Ctx() { return Hub().Device().ImmediateContext(); }
    std::shared_ptr<PixelLayer> Current() {
        std::lock_guard lock(stack_->Mutex());
        return stack_->CurrentLayerLocked();
    }
    std::vector<std::uint8_t> GPUPixels(VirtualCPUGPUImage& image) {
        std::vector<std::uint8_t> bytes(std::size_t{image.RowBytes()} * 700, 0);
        if (!image.IsBlank()) {
            image.GPUTexture()->ReadPixels(*Ctx(), bytes.data(), image.RowBytes());
        }
        return bytes;
    }
    void Stroke(const LongRect& rect, std::uint8_t value) {
        StrokeWith(rect, [value](std::int32_t, std::int32_t, std::int32_t) { return value; });
    }
    // Paints byteAt(x, y, channel) into rect and records the step.
    template <typename Byte>
    void StrokeWith(const LongRect& rect, Byte byteAt) {
        auto layer = Current();
        auto texture = layer->Image()->GetGPUTextureForWriting(Ctx());
        ASSERT_NE(texture, nullptr);
        std::vector<std::uint8_t> bytes;
        bytes.reserve(std::size_t(rect.right - rect.left) * (rect.bottom - rect.top) * 4);
        for (std::int32_t y = rect.top; y < rect.bottom; ++y) {
            for (std::int32_t x = rect.left; x < rect.right; ++x) {
                for (std::int32_t c = 0; c < 4; ++c) {
                    bytes.push_back(byteAt(x, y, c));
                }
            }
        }
        const platform::GLBox box{std::uint32_t(rect.left),  std::uint32_t(rect.top),    0,
                                  std::uint32_t(rect.right), std::uint32_t(rect.bottom), 1};
        Ctx()->GetDeviceContext().UpdateSubresource(texture->GetTexture(), 0, &box, bytes.data(),
                                                    std::uint64_t(rect.right - rect.left) * 4, 0);
        layer->Image()->DidWriteOnGPU(false);
        undo_->RecordLayerPixelChange(layer, nullptr, 0, Ctx(), rect, 5, 0, UndoRecordKind::kLayerPixels);
    }

    fs::path folder_;
    std::shared_ptr<LayerStack> stack_;
    std::shared_ptr<UndoSupervisor> undo_;
};

TEST_F(UndoSupervisorTest, StrokesAreUndoneAndRedoneExactly) {
    EXPECT_FALSE(undo_->Undo(Ctx()));
    EXPECT_FALSE(undo_->Redo(Ctx()));
    Stroke({300, 10, 301, 11}, 0x40);  // one tile
    ASSERT_EQ(undo_->RecordCount(), 1u);
    EXPECT_EQ(undo_->Records().front().preTargetTiles, (std::vector<TileRect>{{256, 0, 512, 256}}));
    EXPECT_EQ(undo_->Pool().UsedCount(), 1u);
    const auto afterFirst = GPUPixels(*Current()->Image());
    Stroke({700, 500, 1000, 700}, 0x90);  // the page's right and bottom edge tiles
    const auto afterSecond = GPUPixels(*Current()->Image());
    EXPECT_EQ(undo_->Records().front().preTargetTiles.size(), 4u);

    // Both captures read their tiles straight into the layer's CPU copy: the
    // page-sized packed read-back texture is never made for them.
    EXPECT_FALSE(undo_->PackedStagingMade(false));

    ASSERT_TRUE(undo_->Undo(Ctx()));
    EXPECT_EQ(GPUPixels(*Current()->Image()), afterFirst);
    ASSERT_TRUE(undo_->Undo(Ctx()));
    const auto blank = GPUPixels(*Current()->Image());
    EXPECT_TRUE(std::all_of(blank.begin(), blank.end(), [](std::uint8_t b) { return b == 0; }));
    EXPECT_FALSE(undo_->Undo(Ctx()));
    ASSERT_TRUE(undo_->Redo(Ctx()));
    EXPECT_EQ(GPUPixels(*Current()->Image()), afterFirst);
    ASSERT_TRUE(undo_->Redo(Ctx()));
    EXPECT_EQ(GPUPixels(*Current()->Image()), afterSecond);

    // A new step after an undo ends the redo side and frees its tiles.
    ASSERT_TRUE(undo_->Undo(Ctx()));
    Stroke({0, 0, 10, 10}, 0x11);
    EXPECT_EQ(undo_->UndoneCount(), 0u);
    EXPECT_EQ(undo_->RecordCount(), 2u);
    EXPECT_EQ(undo_->Pool().UsedCount(), 2u);
    // A changed rectangle outside the page records nothing.
    Stroke({0, 0, 1, 1}, 0x11);
    undo_->RecordLayerPixelChange(Current(), nullptr, 0, Ctx(), {2000, 2000, 2100, 2100}, 5, 0,
                                  UndoRecordKind::kLayerPixels);
    EXPECT_EQ(undo_->RecordCount(), 3u);
}

// A stroke over the whole page after a first one: every tile differs from every
// other, so a slot given another tile's pixels, or a tile read back before its old
// pixels were out, shows in the undo or the redo.
TEST_F(UndoSupervisorTest, AWholePageStrokeKeepsEachTileInItsOwnSlot) {
    const LongRect page{0, 0, 1000, 700};
    const auto first = [](std::int32_t x, std::int32_t y, std::int32_t c) {
        return static_cast<std::uint8_t>(x + 3 * y + 17 * (x / 256) + 71 * (y / 256) + 50 * c);
    };
    StrokeWith(page, first);
    const auto before = GPUPixels(*Current()->Image());
    StrokeWith(page, [&first](std::int32_t x, std::int32_t y, std::int32_t c) {
        return static_cast<std::uint8_t>(first(x, y, c) ^ 0xA5);
    });
    const auto after = GPUPixels(*Current()->Image());
    ASSERT_EQ(undo_->Records().front().preTargetTiles.size(), 12u);  // 4 x 3 tiles
    for (int turn = 0; turn < 2; ++turn) {
        ASSERT_TRUE(undo_->Undo(Ctx()));
        EXPECT_EQ(GPUPixels(*Current()->Image()), before) << "undo " << turn;
        ASSERT_TRUE(undo_->Redo(Ctx()));
        EXPECT_EQ(GPUPixels(*Current()->Image()), after) << "redo " << turn;
    }
}

// Past the depth the oldest steps go: the history keeps the depth's number of
// steps, the newest ones, each undoing to the picture before it; the slots of
// the dropped steps go back to the pool and are the ones taken again, so a long
// session keeps to the slots its last steps used.
TEST_F(UndoSupervisorTest, StepsPastTheDepthLeaveTheHistoryAndTheirSlotsAreTakenAgain) {
    const std::uint64_t depth = undo_->Depth();
    ASSERT_GE(depth, 4u);
    std::vector<std::vector<std::uint8_t>> pictures{GPUPixels(*Current()->Image())};
    std::uint64_t highestSlot = 0;
    const std::uint64_t strokes = 3 * depth;
    for (std::uint64_t i = 0; i < strokes; ++i) {
        // Two tiles each, moving over the page so that each step owns its own tiles.
        const auto left = static_cast<std::int32_t>(i % 3 * 256 + 200);
        Stroke({left, 300, left + 100, 310}, static_cast<std::uint8_t>(0x10 + i));
        pictures.push_back(GPUPixels(*Current()->Image()));
        EXPECT_LE(undo_->RecordCount(), depth) << "after stroke " << i;
        for (const auto& [key, slot] : undo_->Pool().Map()) {
            highestSlot = std::max(highestSlot, slot);
        }
    }
    EXPECT_EQ(undo_->RecordCount(), depth);
    EXPECT_EQ(undo_->Pool().UsedCount(), 2 * depth);
    // The slots in use never went past what the depth's steps hold at once.
    EXPECT_LT(highestSlot, 2 * depth);
    for (std::uint64_t back = 1; back <= depth; ++back) {
        ASSERT_TRUE(undo_->Undo(Ctx())) << "undo " << back;
        EXPECT_EQ(GPUPixels(*Current()->Image()), pictures[strokes - back]) << "undo " << back;
    }
    EXPECT_FALSE(undo_->Undo(Ctx()));
    ASSERT_TRUE(undo_->Redo(Ctx()));
    EXPECT_EQ(GPUPixels(*Current()->Image()), pictures[strokes - depth + 1]);
}

TEST_F(UndoSupervisorTest, AttributeStepsExchangeValuesAndCoalesce) {
    const std::uint64_t id = Current()->LayerId;
    stack_->SetOpacity_CaptureUndo(id, 1.0f, 0.5f, undo_, 10);
    stack_->SetOpacity_CaptureUndo(id, 0.5f, 0.5f, undo_, 11);  // equal: no step
    EXPECT_EQ(undo_->RecordCount(), 1u);
    for (std::uint32_t mode = 1; mode <= 10; ++mode) {
        stack_->SetBlendMode_CaptureUndo(id, mode, undo_, 12);
    }
    EXPECT_EQ(undo_->RecordCount(), 2u) << "a drag over blend modes is one step";
    ASSERT_TRUE(undo_->Undo(Ctx()));
    EXPECT_EQ(Current()->BlendMode(), 0u);
    ASSERT_TRUE(undo_->Undo(Ctx()));
    EXPECT_FLOAT_EQ(Current()->Opacity(), 1.0f);
    ASSERT_TRUE(undo_->Redo(Ctx()));
    EXPECT_FLOAT_EQ(Current()->Opacity(), 0.5f);
    // After an undo the next change is a new step.
    stack_->SetBlendMode_CaptureUndo(id, 3, undo_, 13);
    EXPECT_EQ(undo_->RecordCount(), 2u);
    EXPECT_EQ(undo_->UndoneCount(), 0u);
}

TEST_F(UndoSupervisorTest, DeletedLayerComesBackAtItsPlace) {
    std::uint64_t id = 0, top = 0;
    stack_->AddBlankLayer(undo_, 20, id, top, u"Second");
    stack_->AddBlankLayer(undo_, 21, id, top, u"Third");
    ASSERT_EQ(stack_->LayerCount(), 3u);
    const auto second = static_cast<std::uint64_t>(stack_->GetLayerIdAt(1));
    stack_->SetCurrentLayerIndex(1);
    stack_->DeleteLayer(second, top, undo_, Ctx(), 22);
    EXPECT_EQ(stack_->LayerCount(), 2u);
    EXPECT_EQ(stack_->CurrentLayerIndex(), 0u);
    ASSERT_TRUE(undo_->Undo(Ctx()));
    EXPECT_EQ(stack_->GetLayerIdAt(1), static_cast<std::int64_t>(second));
    EXPECT_EQ(stack_->CurrentLayerIndex(), 1u);
    ASSERT_TRUE(undo_->Redo(Ctx()));
    EXPECT_EQ(stack_->LayerCount(), 2u);
}

}  // namespace
}  // namespace tamborelle::test
