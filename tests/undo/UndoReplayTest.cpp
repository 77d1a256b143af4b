// What undo and redo tell the page besides the pixels: the selection observer
// after a pixel step that changed the selection, the consistency messages of
// the diagnostic mode, and the save of a layer the step took out of the page.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <thread>

#include "platform/diagnostics/DebugOutputCapture.h"
#include "support/PageWorkWait.h"
#include "undo/UndoPageTest.h"

namespace tamborelle::test {
namespace {

struct CountingObserver : LayerStackSelectionObserver {
    void SelectionChanged(bool hasSelection, bool, const LongRect&) override {
        selections.push_back(hasSelection);
    }
    std::vector<bool> selections;
};

class UndoReplayTest : public UndoPageTest {
  protected:
    void SetUp() override {
        UndoPageTest::SetUp();
        NewPage();
    }
    void TearDown() override {
        if (stack_) {
            stack_->SetSelectionObserver(nullptr);
        }
        UndoPageTest::TearDown();
    }
    // A second layer above the first, added as one step and made current.
    std::shared_ptr<PixelLayer> AddLayer() {
        std::uint64_t id = 0;
        std::uint64_t fromTop = 0;
        stack_->AddBlankLayer(undo_, 2000, id, fromTop, u"second");
        std::lock_guard lock(stack_->Mutex());
        return stack_->FindLayerLocked(id);
    }
};

TEST_F(UndoReplayTest, APixelStepTellsTheObserverOnlyWhenItChangedTheSelection) {
    const std::shared_ptr<SelectionMask> a = LeftHalfSelection(false);
    const std::shared_ptr<SelectionMask> b = LeftHalfSelection(true);
    struct Case {
        const char* what;
        std::shared_ptr<SelectionMask> before, after;
        // What the observer hears on undo, then on redo (nothing when empty).
        std::vector<bool> heard;
    };
    const Case cases[] = {
        {"selection made", nullptr, a, {false, true}}, {"selection dropped", a, nullptr, {true, false}},
        {"selection replaced", a, b, {true, true}},    {"same selection", a, a, {}},
        {"no selection", nullptr, nullptr, {}},
    };
    for (const Case& c : cases) {
        NewPage();
        CountingObserver observer;
        stack_->SetSelectionObserver(&observer);
        stack_->SetSelectionMask(c.after);
        const std::shared_ptr<PixelLayer> layer = Current();
        UndoRecord step;
        UndoRecord::Set(step, stack_, layer, layer, layer, c.before, c.after, c.after, 0, 0, 5,
                        undo_->NextSequence(), UndoRecordKind::kBucketFill);
        undo_->InsertRecord(step);

        ASSERT_TRUE(StepWhenTaken(true)) << c.what;
        EXPECT_EQ(stack_->GetSelectionMask(), c.before) << c.what;
        ASSERT_TRUE(StepWhenTaken(false)) << c.what;
        EXPECT_EQ(stack_->GetSelectionMask(), c.after) << c.what;
        EXPECT_EQ(observer.selections, c.heard) << c.what;
        stack_->SetSelectionObserver(nullptr);
    }
}

TEST_F(UndoReplayTest, DiagnosticModeReportsAStackThatDisagreesWithTheStep) {
    struct Case {
        const char* what;
        // Leaves the history with the step to replay newest (undone for a redo).
        std::function<void()> arrange;
        bool undo;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {"consistent undo of an added layer", [this] { AddLayer(); }, true, {}},
        {"added layer no longer current",
         [this] {
             AddLayer();
             stack_->SetCurrentLayerIndex(0);
         },
         true,
         {"Post target layer ID selection inconsistent\n"}},
        {"added layer removed meanwhile",
         [this] {
             const std::shared_ptr<PixelLayer> added = AddLayer();
             std::lock_guard lock(stack_->Mutex());
             stack_->RemoveLayerById(added->LayerId);
             stack_->SetCurrentLayerIndex(0);
         },
         true,
         {"Post target layer ID selection inconsistent\n", "Post target layer id not present\n",
          "deleting layer that is not present\n"}},
        {"redo of an added layer that is back already",
         [this] {
             const std::shared_ptr<PixelLayer> added = AddLayer();
             ASSERT_TRUE(StepWhenTaken(true));
             std::lock_guard lock(stack_->Mutex());
             stack_->InsertLayerLocked(added, 1);
         },
         false,
         {"Preexisting layer about to be reinserted\n"}},
        {"undo of a deletion whose layer is back already",
         [this] {
             const std::shared_ptr<PixelLayer> added = AddLayer();
             std::uint64_t fromTop = 0;
             stack_->DeleteLayer(added->LayerId, fromTop, undo_, Ctx(), 3000);
             std::lock_guard lock(stack_->Mutex());
             stack_->InsertLayerLocked(added, 0);
         },
         true,
         {"Post target layer ID selection inconsistent\n", "Post target pos not correct\n",
          "inserting layer that is already present\n", "inserting layer at the wrong position\n",
          "Pre target pos not correct\n"}},
    };
    for (const Case& c : cases) {
        NewPage();
        c.arrange();
        undo_->SetDebugMessages(true);
        platform::DebugOutputCapture capture;
        ASSERT_TRUE(c.undo ? undo_->Undo(Ctx()) : undo_->Redo(Ctx())) << c.what;
        EXPECT_EQ(capture.Lines(), c.messages) << c.what;
    }
}

TEST_F(UndoReplayTest, DiagnosticsStaySilentWhenSwitchedOff) {
    AddLayer();
    stack_->SetCurrentLayerIndex(0);
    platform::DebugOutputCapture capture;
    ASSERT_TRUE(StepWhenTaken(true));
    EXPECT_EQ(capture.Count(), 0u);
}

TEST_F(UndoReplayTest, TheSaveAfterUndoWaitsForABusyLayerInsteadOfSkippingIt) {
    std::mt19937 random(3);
    const std::shared_ptr<PixelLayer> added = AddLayer();
    // Pixels of the added layer that no file holds yet.
    WriteOnGPU(*added, LongRect{0, 0, 40, 40}, RandomBytes(random, LongRect{0, 0, 40, 40}));
    ASSERT_TRUE(added->Image()->NeedsBackingstoreSave(true));

    // A read-back in flight when the undo takes the layer out of the page; it ends a little later.
    added->Image()->Transition({.transfer = ImageTransfer::ReadBack});
    std::thread transfer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        added->Image()->Transition({.transfer = ImageTransfer::None});
    });
    const bool undone = undo_->Undo(Ctx());
    transfer.join();
    ASSERT_TRUE(undone);
    {
        std::lock_guard lock(stack_->Mutex());
        ASSERT_EQ(stack_->FindLayerLocked(added->LayerId), nullptr);
    }
    // Only the history keeps the layer now: its pixels must reach its file.
    WaitForPageWork([&] { return !added->Image()->NeedsBackingstoreSave(true); });
    EXPECT_FALSE(added->Image()->NeedsBackingstoreSave(true));
    EXPECT_FALSE(added->Image()->NeedsBackingstoreSave(false));
}

}  // namespace
}  // namespace tamborelle::test
