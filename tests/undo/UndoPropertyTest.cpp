// Random sequences of page edits on headless GL (paint on the GPU, add,
// duplicate, delete, reorder, opacity, blend mode, visibility), each recorded
// as an undo step: every undo must give back exactly the page before its step,
// every redo the page after it, down to the pixels of every layer.
#include <gtest/gtest.h>

#include <chrono>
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
namespace {

namespace fs = std::filesystem;

struct LayerState {
    std::uint64_t id;
    float opacity;
    std::uint32_t blendMode;
    bool visible;
    std::vector<std::uint8_t> pixels;
    friend bool operator==(const LayerState&, const LayerState&) = default;
};

struct PageState {
    std::vector<LayerState> layers;
    std::uint64_t current;
    friend bool operator==(const PageState&, const PageState&) = default;
};

class UndoPropertyTest : public TextureHubTest {
  protected:
    static constexpr std::int32_t kWidth = 300;
    static constexpr std::int32_t kHeight = 200;

    void SetUp() override {
        TextureHubTest::SetUp();
        folder_ = platform::TemporaryFolder() /
                  ("undo-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    }
    // A new page of one blank layer and its empty history.
    void NewPage() {
        undo_.reset();
        stack_.reset();
        // Saves started in the background by earlier pages may still be writing in theirs.
        page_ = folder_ / std::to_string(++pages_);
        fs::create_directories(page_);
        stack_ = LayerStack::Create(0, 0, 3, kWidth, kHeight, kFormatRGBA8, 10, nullptr, TRGBColor(1, 1, 1),
                                    page_, HubReference());
        stack_->AddBlankLayerWithoutUndo(1000);
        stack_->SetCurrentLayerIndex(0);
        stack_->CreateBlankComposite();
        undo_ = UndoSupervisor::Create(3, kWidth, kHeight, kFormatRGBA8, 10, stack_->MakeImageColorSpace(),
                                       false, stack_, page_, HubReference(), u"3.udo");
    }
    void TearDown() override {
        undo_.reset();
        stack_.reset();
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
        TextureHubTest::TearDown();
    }
    std::shared_ptr<GPUContext> Ctx() { return Hub().ImmediateContext; }

    std::vector<std::uint8_t> Pixels(VirtualCPUGPUImage& image) {
        std::vector<std::uint8_t> bytes(std::size_t{image.RowBytes()} * kHeight, 0);
        if (image.m_IsBlank) {
            return bytes;  // transparent fill
        }
        if (image.IsResidentOnGPU()) {
            image.GPUTexture()->ReadPixels(*Ctx(), bytes.data(), image.RowBytes());
        } else if (image.CPUImage()) {
            std::memcpy(bytes.data(), image.CPUImage()->Buffer().Data(), bytes.size());
        }
        return bytes;
    }

    PageState Snapshot() {
        std::lock_guard lock(stack_->Mutex());
        PageState page{{}, stack_->currentLayerIndex};
        for (const auto& layer : stack_->layers) {
            page.layers.push_back(
                {layer->LayerId, layer->Opacity, layer->BlendMode, layer->IsVisible, Pixels(*layer->Image)});
        }
        return page;
    }

    // A stroke: random bytes drawn into a rectangle of the current layer's GPU copy, then captured.
    void Paint(std::mt19937& random, std::uint64_t time) {
        std::shared_ptr<PixelLayer> layer;
        {
            std::lock_guard lock(stack_->Mutex());
            layer = stack_->CurrentLayerLocked();
        }
        const std::int32_t left = static_cast<std::int32_t>(random() % (kWidth - 1));
        const std::int32_t top = static_cast<std::int32_t>(random() % (kHeight - 1));
        const std::int32_t right = left + 1 + static_cast<std::int32_t>(random() % (kWidth - left));
        const std::int32_t bottom = top + 1 + static_cast<std::int32_t>(random() % (kHeight - top));
        std::shared_ptr<GPUTexture2D> texture = layer->Image->GetGPUTextureForWriting(Ctx());
        ASSERT_NE(texture, nullptr);
        std::vector<std::uint8_t> bytes(std::size_t(right - left) * std::size_t(bottom - top) * 4);
        for (auto& b : bytes) {
            b = static_cast<std::uint8_t>(random());
        }
        const platform::GLBox box{std::uint32_t(left),  std::uint32_t(top),    0,
                                  std::uint32_t(right), std::uint32_t(bottom), 1};
        Ctx()->GetDeviceContext().UpdateSubresource(texture->GetTexture(), 0, &box, bytes.data(),
                                                    std::uint64_t(right - left) * 4, 0);
        layer->Image->DidWriteOnGPU(false);
        undo_->RecordLayerPixelChange(layer, stack_->selectionMask, stack_->currentLayerIndex, Ctx(),
                                      LongRect{left, top, right, bottom}, time, 0,
                                      UndoRecordKind::kLayerPixels);
    }

    void RandomStep(std::mt19937& random, std::uint64_t time) {
        std::uint64_t id = 0;
        std::uint64_t position = 0;
        const std::uint64_t count = stack_->LayerCount();
        const auto currentId = static_cast<std::uint64_t>(stack_->GetLayerIdAt(stack_->currentLayerIndex));
        switch (random() % 9) {
            case 0:
            case 1:
                Paint(random, time);
                break;
            case 2:
                stack_->AddBlankLayer(undo_, time, id, position, u"New");
                break;
            case 3:
                stack_->Duplicate(undo_, Ctx(), time, id, position);
                break;
            case 4:
                if (count > 1) {
                    stack_->DeleteLayer(currentId, position, undo_, Ctx(), time);
                }
                break;
            case 5: {
                std::vector<std::uint64_t> ids;
                for (std::uint64_t i = 0; i < count; ++i) {
                    ids.push_back(static_cast<std::uint64_t>(stack_->GetLayerIdAt(i)));
                }
                std::shuffle(ids.begin(), ids.end(), random);
                stack_->Reorder(ids, undo_, time);
                break;
            }
            case 6: {
                float before = 1.0f;
                {
                    std::lock_guard lock(stack_->Mutex());
                    before = stack_->CurrentLayerLocked()->Opacity;
                }
                stack_->SetOpacity_CaptureUndo(currentId, before, float(random() % 5) / 4.0f, undo_, time);
            } break;
            case 7:
                stack_->SetBlendMode_CaptureUndo(currentId, random() % 12, undo_, time);
                break;
            default:
                stack_->SetVisible_CaptureUndo(currentId, random() % 2 == 0, undo_, time);
                break;
        }
    }

    fs::path folder_;
    fs::path page_;
    int pages_ = 0;
    std::shared_ptr<LayerStack> stack_;
    std::shared_ptr<UndoSupervisor> undo_;
};

// Disabled: seed 1 still finds a stroke whose undo leaves a 20 x 3 pixel corner of
// the stroke before it (step 22 of 24); the cause is not found yet.
TEST_F(UndoPropertyTest, EveryUndoAndRedoGivesBackTheNeighbouringPage) {
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
        NewPage();
        std::mt19937 random(seed);
        // states[k] is the page after the k-th record (states[0]: before any).
        std::vector<PageState> states{Snapshot()};
        std::uint64_t newest = 0;
        for (int step = 0; step < 24; ++step) {
            RandomStep(random, 2000 + step);
            const std::uint64_t front = undo_->records.empty() ? 0 : undo_->records.front().sequence;
            if (front != newest) {
                states.push_back(Snapshot());
                newest = front;
            } else {
                states.back() = Snapshot();
            }
        }
        const std::uint64_t kept = undo_->RecordCount();
        ASSERT_GT(kept, 0u);
        ASSERT_LE(kept, states.size() - 1);
        const std::size_t last = states.size() - 1;
        for (std::uint64_t i = 1; i <= kept; ++i) {
            const std::int32_t kind = std::next(undo_->records.begin(), static_cast<long>(i - 1))->kind;
            ASSERT_TRUE(undo_->Undo(Ctx()));
            const PageState now = Snapshot();
            const PageState& want = states[last - i];
            std::string why;
            if (now.layers.size() != want.layers.size()) {
                why = "layer count";
            } else if (now.current != want.current) {
                why = "current";
            } else {
                for (std::size_t l = 0; l < now.layers.size(); ++l) {
                    if (now.layers[l].id != want.layers[l].id)
                        why += " id" + std::to_string(l);
                    if (now.layers[l].pixels != want.layers[l].pixels) {
                        why += " pixels" + std::to_string(l);
                        std::size_t first = 0, n = 0, lastd = 0;
                        for (std::size_t b = 0; b < now.layers[l].pixels.size(); ++b) {
                            if (now.layers[l].pixels[b] != want.layers[l].pixels[b]) {
                                if (!n)
                                    first = b;
                                lastd = b;
                                ++n;
                            }
                        }
                        why += " n=" + std::to_string(n) + " first=(" + std::to_string(first % 1200 / 4) +
                               "," + std::to_string(first / 1200) + ") last=(" +
                               std::to_string(lastd % 1200 / 4) + "," + std::to_string(lastd / 1200) + ")";
                    }
                    if (now.layers[l].opacity != want.layers[l].opacity)
                        why += " opacity" + std::to_string(l);
                    if (now.layers[l].blendMode != want.layers[l].blendMode)
                        why += " blend" + std::to_string(l);
                    if (now.layers[l].visible != want.layers[l].visible)
                        why += " visible" + std::to_string(l);
                }
            }
            ASSERT_TRUE(now == want) << "seed " << seed << " after undo " << i << " of kind " << kind << ":"
                                     << why;
        }
        EXPECT_FALSE(undo_->Undo(Ctx())) << "nothing is left to undo";
        for (std::uint64_t i = kept; i >= 1; --i) {
            ASSERT_TRUE(undo_->Redo(Ctx()));
            ASSERT_TRUE(Snapshot() == states[last - i + 1])
                << "seed " << seed << " after redo " << kept - i + 1;
        }
        EXPECT_FALSE(undo_->Redo(Ctx()));
    }
}

}  // namespace
}  // namespace tamborelle::test
