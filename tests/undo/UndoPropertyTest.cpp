// Random sequences of page edits on headless GL, each recorded as an undo step:
// strokes (some with a save in the middle), paint edits of the current layer,
// masked fills, add, duplicate, delete, reorder, the three merges, opacity,
// blend mode, visibility, choosing the current layer, marquee and lasso
// selections in every mode (in one go, live, or cancelled), invert, remove and
// replace of the selection, images placed into new layers, and live transforms (moved, turned, scaled,
// mirrored; committed or cancelled). Undoing all must give back every earlier
// page in turn and redoing all every later one, down to the pixels of every
// layer and of the selection, also once the history was saved and reloaded.
#include <gtest/gtest.h>
#include <chrono>
#include <thread>

#include <algorithm>
#include <array>
#include <random>

#include "core/StencilParams.h"
#include "fakes/JournalViewerFakes.h"
#include "gpu/GPUCPUTexture2D.h"
#include "layers/CoroutineContextBase.h"
#include "layers/FrisketParams.h"
#include "layers/TransformGeometry.h"
#include "support/PageWorkWait.h"
#include "undo/UndoPageTest.h"

namespace tamborelle::test {
namespace {

struct LayerState {
    std::uint64_t id;
    float opacity;
    std::uint32_t blendMode;
    bool visible;
    Pixels pixels;
    friend bool operator==(const LayerState&, const LayerState&) = default;
};

struct SelectionState {
    bool present = false;
    bool inverted = false;
    Pixels mask;  // the mask image's bytes, before the inverted flag
    LongRect bounds;
    friend bool operator==(const SelectionState&, const SelectionState&) = default;
};

struct PageState {
    std::vector<LayerState> layers;
    std::uint64_t current;
    SelectionState selection;
    friend bool operator==(const PageState&, const PageState&) = default;
};

// What a step may do to the history besides adding one step.
enum class StepEnd {
    kRecords,   // adds a step, or leaves the page as it was
    kMayJoin,   // may instead join the newest step (fills, opacity, blend mode)
    kNoChange,  // a cancel: records nothing and leaves the page as it was
};

class UndoPropertyTest : public UndoPageTest {
  protected:
    // A store load tells the journal viewer; this one only counts.
    void SetUp() override {
        UndoPageTest::SetUp();
        savedRenderer_ = Hub().Renderer();
        Hub().Renderer() = renderer_;
    }
    void TearDown() override {
        if (stack_) {
            stack_->TransformPreview().Reset();
        }
        undo_.reset();
        stack_.reset();
        Hub().Renderer() = savedRenderer_;
        UndoPageTest::TearDown();
    }

    PageState State() {
        std::lock_guard lock(stack_->Mutex());
        PageState page{{}, stack_->CurrentLayerIndex(), {}};
        for (const auto& layer : stack_->Layers()) {
            page.layers.push_back({layer->LayerId, layer->Opacity(), layer->BlendMode(), layer->IsVisible(),
                                   ImagePixels(*layer->Image())});
        }
        if (const std::shared_ptr<SelectionMask> mask = stack_->GetSelectionMask()) {
            page.selection.present = true;
            page.selection.inverted = mask->IsInverted();
            page.selection.mask = MaskBytes(*mask->MaskImage());
            mask->GetBounds(page.selection.bounds, Ctx());
        }
        return page;
    }

    // A stroke into a random rectangle of the current layer; now and then the
    // page's layers are saved halfway through it.
    void StrokeWithSave(std::mt19937& random, std::uint64_t time) {
        const std::shared_ptr<PixelLayer> layer = Current();
        const LongRect rect = RandomRect(random);
        const bool saveHalfway = random() % 3 == 0;
        ASSERT_TRUE(layer->Image()->OpenEdit(Ctx()));
        const LongRect first{rect.left, rect.top, rect.right, rect.top + (rect.bottom - rect.top + 1) / 2};
        WriteOnGPU(*layer, first, RandomBytes(random, first));
        if (saveHalfway) {
            SaveLayers();
        }
        if (first.bottom < rect.bottom) {
            const LongRect second{rect.left, first.bottom, rect.right, rect.bottom};
            WriteOnGPU(*layer, second, RandomBytes(random, second));
        }
        undo_->RecordLayerPixelChange(layer, stack_->GetSelectionMask(), stack_->CurrentLayerIndex(), Ctx(),
                                      rect, time, 0, UndoRecordKind::kLayerPixels);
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

    // A fill of the current layer with a random colour (alpha 0 erases), inside
    // the selection when there is one and now and then inside a mask shape.
    void Fill(std::mt19937& random, std::uint64_t time) {
        FrisketParams shape;
        shape.kind = static_cast<std::int32_t>(FrisketParams::kSquare + random() % 5);
        shape.centreX = static_cast<float>(random() % kWidth);
        shape.centreY = static_cast<float>(random() % kHeight);
        shape.width = static_cast<float>(20 + random() % 80);
        shape.height = static_cast<float>(20 + random() % 60);
        shape.angle = static_cast<float>(random() % 360);
        shape.clipMode = static_cast<std::int32_t>(random() % 2);
        shape.visible = true;
        const float alphas[] = {0.0f, 0.4f, 1.0f};
        const TRGBColor color(float(random() % 256) / 255.0f, float(random() % 256) / 255.0f,
                              float(random() % 256) / 255.0f);
        const float alpha = alphas[random() % 3];
        const bool useShape = random() % 2 == 0;
        const bool preserve = random() % 3 == 0;
        EXPECT_TRUE(stack_->FillCurrentLayer_CaptureUndo(color, alpha, useShape, preserve, shape,
                                                         StencilParams{}, undo_, Ctx(), time));
    }

    // A marquee or lasso in a random mode: in one go, live (begin, update,
    // commit), or live and then cancelled.
    StepEnd SelectionEdit(std::mt19937& random) {
        using R = StateModificationRecord;
        const auto mode = static_cast<std::int32_t>(random() % 6);
        const LongRect r = RandomRect(random);
        const bool lasso = random() % 3 == 0;
        const auto shape = static_cast<std::int32_t>(random() % 4);
        const auto entry = [&](std::uint8_t flags, std::int32_t grow) {
            if (lasso) {
                return Lasso({{double(r.left), double(r.top)},
                              {double(r.right + grow), double(r.top + (r.bottom - r.top) / 2)},
                              {double(r.left + (r.right - r.left) / 3), double(r.bottom + grow)}},
                             mode, flags);
            }
            return Marquee(r.left, r.top, r.right + grow, r.bottom + grow, shape, mode, flags);
        };
        switch (random() % 4) {
            case 0:
                Apply(entry(R::kBegin | R::kInProgress | R::kCommit, 0));
                return StepEnd::kRecords;
            case 1:
                Apply(entry(R::kBegin | R::kInProgress, 0));
                Apply(entry(R::kCancel, 7));
                return StepEnd::kNoChange;
            default:
                Apply(entry(R::kBegin | R::kInProgress, 0));
                Apply(entry(R::kInProgress, 5));
                Apply(entry(R::kCommit, 9));
                return StepEnd::kRecords;
        }
    }

    // The whole selection replaced by a soft-edged one, as a selection tool that
    // hands over a finished mask does (new masks start not inverted).
    void ReplaceSelection(std::uint64_t time) {
        const std::shared_ptr<SelectionMask> mask = LeftHalfSelection(false);
        std::shared_ptr<SelectionMask> before;
        {
            std::lock_guard lock(stack_->Mutex());
            before = stack_->GetSelectionMask();
        }
        EXPECT_GE(stack_->SetSelectionMaskCaptureUndo(before, mask, Ctx(), LongRect{0, 0, kWidth, kHeight},
                                                      undo_, time, 0, UndoRecordKind::kSelectionSet),
                  0);
    }

    // A live transform of the current layer (of the selection when there is
    // one) with random placement, mirrors and filter, committed or cancelled.
    StepEnd Transform(std::mt19937& random, bool commit) {
        TransformGeometryHead head;
        float opacity = 0;
        std::int32_t blend = 0;
        const auto filter = static_cast<std::int32_t>(random() % 2);
        std::lock_guard lock(stack_->Mutex());
        if (!stack_->BeginTransform(head, filter, Ctx(), opacity, blend, undo_)) {
            return StepEnd::kNoChange;  // nothing to move
        }
        std::uniform_real_distribution<double> shift(-30, 30), scale(0.6, 1.6), angle(-180, 180);
        TransformParameters p = head.placement;
        p.centreX += shift(random);
        p.centreY += shift(random);
        p.scaleX = scale(random);
        p.scaleY = scale(random);
        p.angle = random() % 3 == 0 ? 0.0 : angle(random);
        p.mirrorFirst = std::uint8_t(random() % 2);
        p.mirrorSecond = std::uint8_t(random() % 2);
        DoubleRect area;
        stack_->TransformPreview().SetTransform(p, filter, area, false);
        stack_->TransformPreview().Render(HubReference(), Ctx());
        EXPECT_TRUE(commit ? stack_->TransformPreview().Commit(HubReference(), Ctx())
                           : stack_->TransformPreview().Cancel(undo_, Ctx()));
        EXPECT_FALSE(stack_->TransformPreview().IsActive());
        return commit ? StepEnd::kRecords : StepEnd::kNoChange;
    }

    // An image placed into a new layer above the current one, then kept.
    void PlaceImage(std::mt19937& random, std::uint64_t time) {
        std::unique_ptr<TContiguousImage> image = RGBAImage(16, 12, [&](int, int) {
            return std::array<std::uint8_t, 4>{static_cast<std::uint8_t>(random()),
                                               static_cast<std::uint8_t>(random()),
                                               static_cast<std::uint8_t>(random()), 255};
        });
        const std::shared_ptr<GPUCPUTexture2D> placed = GPUCPUTexture2D::MakeColor(std::move(image), nullptr);
        ASSERT_NE(placed, nullptr);
        const double width = 8.0 + static_cast<double>(random() % 40);
        std::lock_guard lock(stack_->Mutex());
        stack_->AddLayerFromTexture_CaptureUndo(placed, Ctx(), DoubleRect{0, 0, width, width * 0.75}, undo_,
                                                time, static_cast<std::int32_t>(random() % 2));
        EXPECT_TRUE(stack_->TransformPreview().Commit(HubReference(), Ctx()));
        EXPECT_FALSE(stack_->TransformPreview().IsActive());
    }

    StepEnd RandomStep(std::mt19937& random, std::uint64_t time) {
        std::uint64_t id = 0;
        std::uint64_t position = 0;
        const std::uint64_t count = stack_->LayerCount();
        const auto currentId = static_cast<std::uint64_t>(stack_->GetLayerIdAt(stack_->CurrentLayerIndex()));
        std::uint64_t survivor = 0;
        switch (random() % 25) {
            case 0:
            case 1:
                StrokeWithSave(random, time);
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
                    before = stack_->CurrentLayerLocked()->Opacity();
                }
                stack_->SetOpacity_CaptureUndo(currentId, before, float(random() % 5) / 4.0f, undo_, time);
                return StepEnd::kMayJoin;
            }
            case 7:
                stack_->SetBlendMode_CaptureUndo(currentId, random() % 12, undo_, time);
                return StepEnd::kMayJoin;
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
            case 12:
                stack_->SetVisible_CaptureUndo(currentId, random() % 2 == 0, undo_, time);
                break;
            case 13:
                Paint(random, RandomRect(random), time);
                break;
            case 14:
            case 15:
                Fill(random, time);
                return StepEnd::kMayJoin;
            case 16:
                stack_->SetCurrentLayer_CaptureUndo(stack_->GetLayerIdAt(random() % count), undo_, time);
                break;
            case 17:
            case 18:
            case 19:
                return SelectionEdit(random);
            case 20:
                Apply(Command(random() % 2 == 0 ? 0 : 15));
                break;
            case 21:
                ReplaceSelection(time);
                break;
            case 22:
                PlaceImage(random, time);
                break;
            default:
                return Transform(random, random() % 3 != 0);
        }
        return StepEnd::kRecords;
    }

    // Undoes every kept step, each giving back the page before it, then redoes them all.
    void WalkTheHistory(const std::vector<PageState>& states, const std::vector<std::int32_t>& kinds,
                        const std::string& run) {
        const std::uint64_t kept = undo_->RecordCount();
        ASSERT_GT(kept, 0u) << run;
        ASSERT_LE(kept, states.size() - 1) << run;
        ASSERT_EQ(undo_->UndoneCount(), 0u) << run;
        const std::size_t last = states.size() - 1;
        for (std::uint64_t i = 1; i <= kept; ++i) {
            ASSERT_TRUE(StepWhenTaken(true)) << run;
            const PageState now = State();
            ASSERT_TRUE(now == states[last - i])
                << run << " after undo " << i << " of kind " << kinds[last - i] << ":"
                << Difference(now, states[last - i]);
        }
        EXPECT_FALSE(undo_->Undo(Ctx())) << "nothing is left to undo";
        for (std::uint64_t i = kept; i >= 1; --i) {
            ASSERT_TRUE(StepWhenTaken(false)) << run;
            const PageState now = State();
            ASSERT_TRUE(now == states[last - i + 1])
                << run << " after redo " << kept - i + 1 << " of kind " << kinds[last - i] << ":"
                << Difference(now, states[last - i + 1]);
        }
        EXPECT_FALSE(undo_->Redo(Ctx()));
    }
    static std::string CountDiffering(const Pixels& a, const Pixels& b) {
        if (a.size() != b.size()) {
            return "size";
        }
        std::size_t differs = 0;
        for (std::size_t i = 0; i < a.size(); ++i) {
            differs += a[i] != b[i] ? 1 : 0;
        }
        return std::to_string(differs) + " bytes";
    }
    static std::string Difference(const PageState& now, const PageState& want) {
        std::string why;
        if (now.layers.size() != want.layers.size()) {
            return " layer count";
        }
        if (now.current != want.current) {
            why += " current";
        }
        for (std::size_t l = 0; l < now.layers.size(); ++l) {
            const LayerState& a = now.layers[l];
            const LayerState& b = want.layers[l];
            if (a.id != b.id) {
                why += " id" + std::to_string(l);
            }
            if (a.pixels != b.pixels) {
                why += " pixels" + std::to_string(l) + " (" + CountDiffering(a.pixels, b.pixels) + ")";
            }
            if (a.opacity != b.opacity || a.blendMode != b.blendMode || a.visible != b.visible) {
                why += " attributes" + std::to_string(l);
            }
        }
        const SelectionState& a = now.selection;
        const SelectionState& b = want.selection;
        if (a.present != b.present) {
            why += a.present ? " a selection where none was" : " no selection";
        } else if (a.present) {
            if (a.inverted != b.inverted) {
                why += " inverted flag";
            }
            if (a.mask != b.mask) {
                why += " mask (" + CountDiffering(a.mask, b.mask) + ")";
            }
            if (!(a.bounds == b.bounds)) {
                why += " bounds " + Text(a.bounds) + " want " + Text(b.bounds);
            }
        }
        return why;
    }
    static std::string Text(const LongRect& r) {
        return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
               std::to_string(r.bottom);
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

    // The history saved with the page and read back into a fresh supervisor.
    void ReloadHistory(const std::string& run) {
        // The saves a step starts in the background keep the store from being
        // scheduled (a page save then leaves it for later), so they finish first.
        // A write the history starts on its own between the wait and the save
        // makes the save leave the store for later: saved again until it is current.
        for (int attempt = 0; attempt < 20 && (attempt == 0 || !undo_->StoreIsCurrent()); ++attempt) {
            WaitForPageWork([this] { return !undo_->ImageSavesPending() && !undo_->StoreBusy(); },
                            std::chrono::seconds(120));
            ASSERT_FALSE(undo_->ImageSavesPending()) << run;
            SavePage();
            ASSERT_EQ(undo_->SaveErrorCode(), 0) << run;
        }
        ASSERT_TRUE(undo_->StoreIsCurrent()) << run;
        const std::uint64_t kept = undo_->RecordCount();
        undo_.reset();
        undo_ = UndoSupervisor::Create(3, kWidth, kHeight, GPUPixelFormat::RGBA8, kMaskFormat,
                                       stack_->MakeImageColorSpace(), true, stack_, page_, HubReference(),
                                       u"3.udo");
        undo_->LoadUndoStoreAsync().Get();
        ASSERT_EQ(undo_->LoadErrorCode(), 0) << run;
        ASSERT_EQ(undo_->RecordCount(), kept) << run;
    }

    std::shared_ptr<FakeViewerRenderer> renderer_ = std::make_shared<FakeViewerRenderer>();
    std::shared_ptr<GPURendererLink> savedRenderer_;
};

TEST_F(UndoPropertyTest, EveryUndoAndRedoGivesBackTheNeighbouringPage) {
    for (unsigned seed = 1; seed <= 8; ++seed) {
        NewPage();
        std::mt19937 random(seed);
        // states[k] is the page after the k-th record (states[0]: before any);
        // kinds[k] the kind of the record that follows states[k].
        std::vector<PageState> states{State()};
        std::vector<std::int32_t> kinds;
        std::uint64_t newest = 0;
        const std::string run = "seed " + std::to_string(seed);
        for (int step = 0; step < 40; ++step) {
            const StepEnd end = RandomStep(random, 2000 + static_cast<std::uint64_t>(step));
            const std::uint64_t front = undo_->Records().empty() ? 0 : undo_->Records().front().sequence;
            const PageState now = State();
            if (front != newest) {
                ASSERT_NE(end, StepEnd::kNoChange) << run << " step " << step << ": a cancel recorded a step";
                kinds.push_back(KindValue(undo_->Records().front().kind));
                states.push_back(now);
                newest = front;
            } else if (end == StepEnd::kMayJoin) {
                states.back() = now;
            } else {
                // Nothing recorded, so nothing may have changed.
                ASSERT_TRUE(now == states.back())
                    << run << " step " << step
                    << " changed the page unrecorded:" << Difference(now, states.back());
            }
        }
        WalkTheHistory(states, kinds, run);

        // The page is saved and opened again: the history from the store walks the same way.
        ReloadHistory(run);
        WalkTheHistory(states, kinds, run + " after the store was reloaded");
    }
}

// The stored mask record has no inverted flag: a selection that was inverted
// when it was removed comes back inverted from a reloaded history all the same.
TEST_F(UndoPropertyTest, AReloadedHistoryKeepsWhetherASelectionWasInverted) {
    using R = StateModificationRecord;
    NewPage();
    Apply(Marquee(20, 20, 120, 90, 0, 0, R::kBegin | R::kInProgress | R::kCommit));
    const PageState plain = State();
    Apply(Command(0));
    const PageState inverted = State();
    ASSERT_TRUE(inverted.selection.inverted);
    Apply(Command(0));
    Apply(Command(0));  // three inverts: inverted
    ASSERT_TRUE(State() == inverted);
    Apply(Command(15));
    ASSERT_EQ(Newest().kind, UndoRecordKind::kSelectionRemoved);
    ASSERT_FALSE(State().selection.present);
    ReloadHistory("inverted selection");

    ASSERT_TRUE(StepWhenTaken(true));  // the removal
    EXPECT_TRUE(State() == inverted) << Difference(State(), inverted);
    ASSERT_TRUE(StepWhenTaken(true));
    EXPECT_TRUE(State() == plain) << Difference(State(), plain);
    ASSERT_TRUE(StepWhenTaken(true));
    EXPECT_TRUE(State() == inverted) << Difference(State(), inverted);
    ASSERT_TRUE(StepWhenTaken(true));
    EXPECT_TRUE(State() == plain) << Difference(State(), plain);
}

}  // namespace
}  // namespace tamborelle::test
