// Random sequences of page edits on headless GL (strokes, some with a save in
// the middle, add, duplicate, delete, reorder, the three merges, opacity, blend
// mode, visibility), each recorded as an undo step: every undo must give back
// exactly the page before its step, every redo the page after it, down to the
// pixels of every layer.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "fakes/JournalViewerFakes.h"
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
    // A store load tells the journal viewer; this one only counts.
    void SetUp() override {
        UndoPageTest::SetUp();
        savedRenderer_ = Hub().Renderer;
        Hub().Renderer = renderer_;
    }
    void TearDown() override {
        undo_.reset();
        stack_.reset();
        Hub().Renderer = savedRenderer_;
        UndoPageTest::TearDown();
    }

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

    // Undoes every kept step, each giving back the page before it, then redoes them all.
    void WalkTheHistory(const std::vector<PageState>& states, const std::string& run) {
        const std::uint64_t kept = undo_->RecordCount();
        ASSERT_GT(kept, 0u) << run;
        ASSERT_LE(kept, states.size() - 1) << run;
        ASSERT_EQ(undo_->UndoneCount(), 0u) << run;
        const std::size_t last = states.size() - 1;
        for (std::uint64_t i = 1; i <= kept; ++i) {
            const std::int32_t kind = std::next(undo_->records.begin(), static_cast<long>(i - 1))->kind;
            ASSERT_TRUE(undo_->Undo(Ctx())) << run;
            const PageState now = Snapshot();
            ASSERT_TRUE(now == states[last - i]) << run << " after undo " << i << " of kind " << kind << ":"
                                                 << Difference(now, states[last - i]);
        }
        EXPECT_FALSE(undo_->Undo(Ctx())) << "nothing is left to undo";
        for (std::uint64_t i = kept; i >= 1; --i) {
            ASSERT_TRUE(undo_->Redo(Ctx())) << run;
            const PageState now = Snapshot();
            ASSERT_TRUE(now == states[last - i + 1])
                << run << " after redo " << kept - i + 1 << ":" << Difference(now, states[last - i + 1]);
        }
        EXPECT_FALSE(undo_->Redo(Ctx()));
    }
    static std::string Difference(const PageState& now, const PageState& want) {
        if (now.layers.size() != want.layers.size()) {
            return " layer count";
        }
        if (now.current != want.current) {
            return " current";
        }
        std::string why;
        for (std::size_t l = 0; l < now.layers.size(); ++l) {
            const LayerState& a = now.layers[l];
            const LayerState& b = want.layers[l];
            if (a.id != b.id) {
                why += " id" + std::to_string(l);
            }
            if (a.pixels != b.pixels) {
                const auto differs = std::count_if(
                    a.pixels.begin(), a.pixels.end(),
                    [&, i = std::size_t{0}](std::uint8_t v) mutable { return v != b.pixels[i++]; });
                why += " pixels" + std::to_string(l) + " (" + std::to_string(differs) + " bytes)";
            }
            if (a.opacity != b.opacity || a.blendMode != b.blendMode || a.visible != b.visible) {
                why += " attributes" + std::to_string(l);
            }
        }
        return why;
    }
    // The journal's page save: the history's read-backs, then the stack's and the
    // history's save actions in order.
    void SavePage() {
        UndoSupervisor::ReadBackList readBacks;
        undo_->AppendNecessaryGPUReadBacksForSaves(readBacks, Ctx());
        for (const auto& readBack : readBacks) {
            readBack();
        }
        UndoSupervisor::ContextList actions;
        UndoSupervisor::ImageList deferred;
        stack_->AppendSaveFileActions(actions, false, Ctx());
        undo_->AppendSaveFileActions(actions, deferred, Ctx(), false, false);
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

    std::shared_ptr<FakeViewerRenderer> renderer_ = std::make_shared<FakeViewerRenderer>();
    std::shared_ptr<GPURendererLink> savedRenderer_;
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
        const std::string run = "seed " + std::to_string(seed);
        WalkTheHistory(states, run);

        // The page is saved and opened again: the history from the store walks the same way.
        SavePage();
        ASSERT_EQ(undo_->saveErrorCode, 0) << run;
        const std::uint64_t kept = undo_->RecordCount();
        undo_.reset();
        undo_ = UndoSupervisor::Create(3, kWidth, kHeight, kFormatRGBA8, 10, stack_->MakeImageColorSpace(),
                                       true, stack_, page_, HubReference(), u"3.udo");
        undo_->LoadUndoStoreAsync().Get();
        ASSERT_EQ(undo_->loadErrorCode, 0) << run;
        ASSERT_EQ(undo_->RecordCount(), kept) << run;
        WalkTheHistory(states, run + " after the store was reloaded");
    }
}

}  // namespace
}  // namespace tamborelle::test
