// Random sequences of page edits on headless GL (strokes, some with a save in
// the middle, add, duplicate, delete, reorder, the three merges, opacity, blend
// mode, visibility), each recorded as an undo step: every undo must give back
// exactly the page before its step, every redo the page after it, down to the
// pixels of every layer.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "layers/CoroutineContextBase.h"
#include "undo/UndoPageTest.h"

namespace tamborelle::test {
namespace {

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

class UndoPropertyTest : public UndoPageTest {
  protected:
    static constexpr std::int32_t kWidth = 300;
    static constexpr std::int32_t kHeight = 200;

    PageState Snapshot() {
        std::lock_guard lock(stack_->Mutex());
        PageState page{{}, stack_->currentLayerIndex};
        for (const auto& layer : stack_->layers) {
            page.layers.push_back(
                {layer->LayerId, layer->Opacity, layer->BlendMode, layer->IsVisible, Pixels(*layer->Image)});
        }
        return page;
    }

    // A stroke into a random rectangle of the current layer; now and then the
    // page's layers are saved halfway through it.
    void Paint(std::mt19937& random, std::uint64_t time) {
        const std::shared_ptr<PixelLayer> layer = Current();
        const std::int32_t left = static_cast<std::int32_t>(random() % (kWidth - 1));
        const std::int32_t top = static_cast<std::int32_t>(random() % (kHeight - 1));
        const std::int32_t right = left + 1 + static_cast<std::int32_t>(random() % (kWidth - left));
        const std::int32_t bottom = top + 1 + static_cast<std::int32_t>(random() % (kHeight - top));
        const LongRect rect{left, top, right, bottom};
        const bool saveHalfway = random() % 3 == 0;
        ASSERT_TRUE(layer->Image->OpenEdit(Ctx()));
        const LongRect first{left, top, right, top + (bottom - top + 1) / 2};
        WriteOnGPU(*layer, first, RandomBytes(random, first));
        if (saveHalfway) {
            SaveLayers();
        }
        if (first.bottom < bottom) {
            const LongRect second{left, first.bottom, right, bottom};
            WriteOnGPU(*layer, second, RandomBytes(random, second));
        }
        undo_->RecordLayerPixelChange(layer, stack_->selectionMask, stack_->currentLayerIndex, Ctx(), rect,
                                      time, 0, UndoRecordKind::kLayerPixels);
    }
    void SaveLayers() {
        PixelLayer::ContextList actions;
        std::vector<std::shared_ptr<PixelLayer>> layers;
        stack_->CopyLayerList(layers);
        for (const auto& layer : layers) {
            layer->SaveImageIfNeeded(actions, false, false, Ctx());
        }
        for (const auto& action : actions) {
            action->Run().Get();
        }
    }

    void RandomStep(std::mt19937& random, std::uint64_t time) {
        std::uint64_t id = 0;
        std::uint64_t position = 0;
        const std::uint64_t count = stack_->LayerCount();
        const auto currentId = static_cast<std::uint64_t>(stack_->GetLayerIdAt(stack_->currentLayerIndex));
        std::uint64_t survivor = 0;
        switch (random() % 13) {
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
                if (random() % 3 == 0) {
                    std::shuffle(ids.begin(), ids.end(), random);
                } else {
                    // The current layer to the bottom, so that Merge Up finds layers above it.
                    std::stable_partition(ids.begin(), ids.end(),
                                          [&](std::uint64_t i) { return i == currentId; });
                }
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
            case 8:
            case 11:
                stack_->MergeUp(undo_, Ctx(), time, survivor, position);
                break;
            case 9:
                stack_->MergeDown(undo_, Ctx(), time, survivor, position);
                break;
            case 10:
                stack_->MergeVisible(undo_, Ctx(), time, survivor, position);
                break;
            default:
                stack_->SetVisible_CaptureUndo(currentId, random() % 2 == 0, undo_, time);
                break;
        }
    }
};

TEST_F(UndoPropertyTest, EveryUndoAndRedoGivesBackTheNeighbouringPage) {
    for (unsigned seed = 1; seed <= 12; ++seed) {
        NewPage(kWidth, kHeight);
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
