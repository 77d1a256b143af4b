// The layer stack on headless GL: assembly of new and stored pages, the layer
// list and positions counted from the top, the current layer, attributes and
// the dirty-rectangle protocol, state queries, budgets and memory release.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

#include "core/Error.h"
#include "core/color/TRGBColor.h"
#include "gpu/TextureTestHub.h"
#include "layers/LayerStack.h"
#include "layers/PixelLayer.h"
#include "layers/SelectionMask.h"
#include "layers/VirtualCPUGPUImage.h"
#include "platform/storage/StorageFolders.h"
#include "platform/threading/Task.h"
#include "support/PageWorkWait.h"

namespace tamborelle::test {
namespace {

namespace fs = std::filesystem;

// Each test gets a GL hub and a folder of its own. The page is 30 x 20 pixels with id 7, so its
// composite file is 7.raw and its layer files start with 7_.
class LayerStackTest : public TextureHubTest {
  protected:
    static constexpr std::int32_t kWidth = 30;
    static constexpr std::int32_t kHeight = 20;
    static constexpr std::int32_t kPage = 7;

    void SetUp() override {
        TextureHubTest::SetUp();
        // The folder carries the test's name, so tests do not see each other's page files.
        // Removing it first clears what an interrupted run left, which could otherwise be taken
        // for a stored page.
        folder_ = platform::TemporaryFolder() /
                  ("stack-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override {
        fs::remove_all(folder_);
        TextureHubTest::TearDown();
    }

    // nextLayerId is the last id handed out, not the next one: with 0 the first new layer gets id
    // 1. The stack comes back without layers.
    std::shared_ptr<LayerStack> MakeStack(std::int64_t nextLayerId = 0) {
        return LayerStack::Create(nextLayerId, 0, kPage, kWidth, kHeight, GPUPixelFormat::RGBA8,
                                  GPUPixelFormat::R8, nullptr, TRGBColor(1.0f, 1.0f, 1.0f), folder_,
                                  HubReference());
    }
    // A new page: one blank layer, current, and a blank composite.
    std::shared_ptr<LayerStack> NewPage() {
        std::shared_ptr<LayerStack> stack = MakeStack();
        stack->AddBlankLayerWithoutUndo(1000);
        stack->SetCurrentLayerIndex(0);
        stack->CreateBlankComposite();
        return stack;
    }

    fs::path folder_;
};

TEST_F(LayerStackTest, NewPageHasOneBlankCurrentLayerAndABlankComposite) {
    std::shared_ptr<LayerStack> stack = NewPage();
    ASSERT_EQ(stack->LayerCount(), 1u);
    EXPECT_EQ(stack->GetLayerIdAt(0), 1);
    EXPECT_EQ(stack->CurrentLayerIndex(), 0u);
    ASSERT_NE(stack->Composite(), nullptr);
    EXPECT_TRUE(stack->Composite()->IsBlank());
    EXPECT_TRUE(stack->Composite()->BlankOnLoadFailure());
    // A new page starts wholly dirty, so the first composite covers all of it.
    EXPECT_EQ(stack->DirtyRect(), (LongRect{0, 0, kWidth, kHeight}));

    std::vector<LayerRecord> records;
    stack->GetLayerRecords(records);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].LayerId, 1u);
    EXPECT_EQ(records[0].CreatedTime, 1000);
    EXPECT_TRUE(records[0].IsBlank);
    EXPECT_TRUE(records[0].IsVisible);
}

// Ids bottom first.
std::vector<std::int64_t> Ids(LayerStack& stack) {
    std::vector<std::int64_t> ids;
    for (std::uint64_t i = 0; i < stack.LayerCount(); ++i) {
        ids.push_back(stack.GetLayerIdAt(i));
    }
    return ids;
}

TEST_F(LayerStackTest, PageWithoutPixelsIsRefused) {
    // Zero width, zero height and a negative width are each refused at creation, before a stack
    // exists.
    for (const auto& [w, h] : {std::pair{0, 10}, {10, 0}, {-1, 5}}) {
        EXPECT_THROW(LayerStack::Create(0, 0, kPage, w, h, GPUPixelFormat::RGBA8, GPUPixelFormat::R8, nullptr,
                                        TRGBColor(1, 1, 1), folder_, HubReference()),
                     ArgumentError);
    }
}

TEST_F(LayerStackTest, BlankLayersGoAboveTheCurrentOneWithIdsFromTheStoredCounter) {
    std::shared_ptr<LayerStack> stack = MakeStack(5);
    // -1 stands for no layer at that index, both in an empty stack and, at the end of this test,
    // one past the last of three layers.
    EXPECT_EQ(stack->GetLayerIdAt(0), -1);
    std::lock_guard lock(stack->Mutex());
    // An empty stack answers 0 here; count - 1 - index would wrap around in unsigned arithmetic.
    EXPECT_EQ(stack->CurrentPositionFromTopLocked(), 0u);
    // From counter 5 the two layers get ids 6 and 7, and each new layer becomes current, so the
    // index ends at 1.
    stack->AddBlankLayerWithoutUndo(1);
    stack->AddBlankLayerWithoutUndo(1);
    EXPECT_EQ(Ids(*stack), (std::vector<std::int64_t>{6, 7}));
    EXPECT_EQ(stack->CurrentLayerIndex(), 1u);
    EXPECT_EQ(stack->CurrentPositionFromTopLocked(), 0u);
    stack->SetCurrentLayerIndex(0);
    // With layer 6 current, layer 8 goes in at index 1 and pushes 7 up to index 2. Its position
    // from the top is 3 - 1 - 1 = 1. Ids therefore follow creation, not the order in the list.
    stack->AddBlankLayerWithoutUndo(1);
    EXPECT_EQ(Ids(*stack), (std::vector<std::int64_t>{6, 8, 7}));
    EXPECT_EQ(stack->CurrentLayerIndex(), 1u);
    EXPECT_EQ(stack->CurrentPositionFromTopLocked(), 1u);
    EXPECT_EQ(stack->GetLayerIdAt(3), -1);
}

TEST_F(LayerStackTest, CurrentLayerChangesOnlyForANewValidIndexAndThenInvalidatesThePage) {
    std::shared_ptr<LayerStack> stack = NewPage();
    std::lock_guard lock(stack->Mutex());
    stack->AddBlankLayerWithoutUndo(1);
    const LongRect page{0, 0, kWidth, kHeight};
    // With nothing dirty and both caches valid, whatever the next call invalidates shows up.
    const auto reset = [&] {
        stack->SetDirtyRect(LongRect{});
        stack->SetCacheDirtyRect(LongRect{});
        stack->SetBelowCacheValid(true);
        stack->SetAboveCacheValid(true);
    };
    // Of two layers, index 1 is already current, 2 is one past the end and 99 is far outside. None
    // of them may cost a redraw.
    for (std::uint64_t unchanged : {std::uint64_t{1}, std::uint64_t{2}, std::uint64_t{99}}) {
        reset();
        stack->SetCurrentLayerIndex(unchanged);
        EXPECT_EQ(stack->CurrentLayerIndex(), 1u);
        EXPECT_TRUE(stack->DirtyRect().IsEmpty());
        EXPECT_TRUE(stack->BelowCacheValid() && stack->AboveCacheValid());
    }
    reset();
    // The caches hold what lies below and above the current layer, so moving the current index
    // changes the contents of both and the whole page has to be composited again.
    stack->SetCurrentLayerIndex(0);
    EXPECT_EQ(stack->CurrentLayerIndex(), 0u);
    EXPECT_EQ(stack->DirtyRect(), page);
    EXPECT_EQ(stack->CacheDirtyRect(), page);
    EXPECT_FALSE(stack->BelowCacheValid() || stack->AboveCacheValid());

    reset();
    // Neither -1, the answer for a missing layer, nor the unknown id 77 matches a layer, so the
    // current one stays.
    stack->SetCurrentLayerByIdLocked(-1);
    stack->SetCurrentLayerByIdLocked(77);
    stack->SetCurrentLayerByIdLocked(1);  // already current
    EXPECT_TRUE(stack->DirtyRect().IsEmpty());
    stack->SetCurrentLayerByIdLocked(2);
    EXPECT_EQ(stack->CurrentLayerIndex(), 1u);
    EXPECT_EQ(stack->DirtyRect(), page);
}

TEST_F(LayerStackTest, ReplayRemovalAndMoveKeepTheSameLayerCurrent) {
    std::shared_ptr<LayerStack> stack = NewPage();
    std::lock_guard lock(stack->Mutex());
    for (int i = 0; i < 4; ++i) {
        stack->AddBlankLayerWithoutUndo(1);
    }
    // Index 2 is the layer with id 3; the rest of the test follows that id while its index
    // changes.
    stack->SetCurrentLayerIndex(2);
    // Layer 1 lies below the current layer, so its removal shifts the list down and the index must
    // drop from 2 to 1 to stay on layer 3.
    stack->RemoveLayerById(1);
    EXPECT_EQ(Ids(*stack), (std::vector<std::int64_t>{2, 3, 4, 5}));
    EXPECT_EQ(stack->CurrentLayerIndex(), 1u);
    EXPECT_EQ(stack->GetLayerIdAt(stack->CurrentLayerIndex()), 3);
    stack->RemoveLayerById(42);
    EXPECT_EQ(stack->LayerCount(), 4u);

    std::shared_ptr<PixelLayer> top = stack->LayerAtLocked(3);
    // Layer 5 goes from index 3 to the bottom and pushes the others up by one, so the index of
    // layer 3 goes from 1 to 2.
    stack->MoveLayerToPosition(top, 3, 0);
    EXPECT_EQ(Ids(*stack), (std::vector<std::int64_t>{5, 2, 3, 4}));
    EXPECT_EQ(stack->GetLayerIdAt(stack->CurrentLayerIndex()), 3);
}

TEST_F(LayerStackTest, AttributeChangesClampAndInvalidateTheCacheOnTheLayersSide) {
    std::shared_ptr<LayerStack> stack = NewPage();
    std::lock_guard lock(stack->Mutex());
    stack->AddBlankLayerWithoutUndo(1);
    stack->AddBlankLayerWithoutUndo(1);
    stack->SetCurrentLayerIndex(1);
    // The last two fields tell which cache must still be valid after the change.
    struct Case {
        std::uint64_t layerId;
        float opacity;
        float stored;
        bool belowValid, aboveValid;
    };
    // Layer 2 is current. A change to layer 1 spoils only the cache below and one to layer 3 only
    // the cache above. The current layer is in neither cache, so both survive, but the page is
    // dirty in each case. Opacity is clamped to 0..1: -0.5 is stored as 0 and 1.5 as 1.
    const Case cases[] = {
        {1, -0.5f, 0.0f, false, true},
        {3, 1.5f, 1.0f, true, false},
        {2, 0.25f, 0.25f, true, true},
    };
    for (const Case& c : cases) {
        stack->SetDirtyRect(LongRect{});
        stack->SetBelowCacheValid(true);
        stack->SetAboveCacheValid(true);
        stack->SetOpacity(c.layerId, c.opacity);
        std::shared_ptr<PixelLayer> layer = stack->FindLayerLocked(c.layerId);
        EXPECT_EQ(layer->Opacity(), c.stored);
        EXPECT_EQ(stack->DirtyRect(), (LongRect{0, 0, kWidth, kHeight}));
        EXPECT_EQ(stack->BelowCacheValid(), c.belowValid) << "layer " << c.layerId;
        EXPECT_EQ(stack->AboveCacheValid(), c.aboveValid) << "layer " << c.layerId;
    }
    stack->SetBlendMode(3, 6);
    stack->SetLayerNameAndColor(3, TRGBColor(0.5f, 0.25f, 0.0f), u"Ink");
    std::vector<LayerRecord> records;
    stack->GetLayerRecords(records);
    ASSERT_EQ(records.size(), 3u);
    // Records come bottom first, so entry 2 is layer 3.
    EXPECT_EQ(records[2].BlendMode, 6u);
    EXPECT_EQ(records[2].Name, u"Ink");
    EXPECT_EQ(records[2].LabelColor.green, 0.25f);
    // A missing id changes nothing.
    stack->SetDirtyRect(LongRect{});
    stack->SetOpacity(99, 0.0f);
    EXPECT_TRUE(stack->DirtyRect().IsEmpty());
}

TEST_F(LayerStackTest, ReplayInvalidationsFollowTheChangedLayersSide) {
    std::shared_ptr<LayerStack> stack = NewPage();
    std::lock_guard lock(stack->Mutex());
    stack->AddBlankLayerWithoutUndo(1);
    stack->AddBlankLayerWithoutUndo(1);
    stack->SetCurrentLayerIndex(1);
    const auto reset = [&] {
        stack->SetDirtyRect(LongRect{});
        stack->SetBelowCacheValid(true);
        stack->SetAboveCacheValid(true);
    };
    reset();
    stack->InvalidateAfterLayerChange(3);  // above the current layer
    // This call is wider than an attribute change: for a layer above the current one it drops both
    // caches, for one below it only the lower cache.
    EXPECT_FALSE(stack->BelowCacheValid() || stack->AboveCacheValid());
    reset();
    stack->InvalidateAfterLayerChange(1);
    EXPECT_FALSE(stack->BelowCacheValid());
    EXPECT_TRUE(stack->AboveCacheValid());
    reset();
    // For a layer above the current one only the upper cache goes and the page is not marked
    // dirty. For layer 1, below the current one, the same call drops both caches and dirties the
    // page.
    stack->InvalidateAboveAfterLayerChange(3);
    EXPECT_TRUE(stack->DirtyRect().IsEmpty());
    EXPECT_TRUE(stack->BelowCacheValid());
    EXPECT_FALSE(stack->AboveCacheValid());
    reset();
    stack->InvalidateAboveAfterLayerChange(1);
    EXPECT_FALSE(stack->DirtyRect().IsEmpty());
    EXPECT_FALSE(stack->BelowCacheValid() || stack->AboveCacheValid());
}

TEST_F(LayerStackTest, BusyAndLoadingOrSavingFollowTheImagesAndTheMask) {
    std::shared_ptr<LayerStack> stack = NewPage();
    EXPECT_FALSE(stack->IsBusy());
    std::shared_ptr<PixelLayer> layer;
    {
        // The lock covers only the lookup; the shared pointer keeps the layer alive for the rest
        // of the test.
        std::lock_guard lock(stack->Mutex());
        layer = stack->CurrentLayerLocked();
    }
    struct Case {
        ImageIO io;
        ImageTransfer transfer;
        bool busy, loadingOrSaving;
    };
    // Loading, saving and moving to the GPU count for both answers. A scheduled save, a save from
    // a snapshot and a read-back make the stack busy without counting as loading or saving, so the
    // second answer is the narrower one.
    const Case cases[] = {
        {ImageIO::SaveScheduled, ImageTransfer::None, true, false},
        {ImageIO::SavingFromSnapshot, ImageTransfer::None, true, false},
        {ImageIO::Idle, ImageTransfer::ReadBack, true, false},
        {ImageIO::Loading, ImageTransfer::None, true, true},
        {ImageIO::Saving, ImageTransfer::None, true, true},
        {ImageIO::Idle, ImageTransfer::MakingGPUResident, true, true},
    };
    // One image at work is enough, whether it is the composite or a layer's.
    for (const auto& image : {stack->Composite(), layer->Image()}) {
        for (const Case& c : cases) {
            image->Transition({.io = c.io, .transfer = c.transfer});
            EXPECT_EQ(stack->IsBusy(), c.busy);
            EXPECT_EQ(stack->IsLoadingOrSaving(), c.loadingOrSaving);
        }
        // Back to idle, or the composite's last state would hide what the layer's image
        // contributes.
        image->Transition(imagework::kIdle);
    }
    // A layer without an image is idle; one that is not ready is busy.
    std::shared_ptr<VirtualCPUGPUImage> kept = layer->Image();
    layer->SetImage(nullptr);
    EXPECT_FALSE(stack->IsBusy());
    layer->SetImage(kept);
    layer->SetIsReady(false);
    EXPECT_TRUE(stack->IsBusy());
    EXPECT_TRUE(stack->IsLoadingOrSaving());
    layer->SetIsReady(true);

    SelectionMaskRecord record;
    record.maskId = 1;
    stack->SetSelectionMaskFromRecord(record);
    ASSERT_NE(stack->GetSelectionMask(), nullptr);
    EXPECT_FALSE(stack->IsBusy());
    // An inactive mask counts like a layer that is not ready. It stays inactive below, which is
    // what keeps the stack busy when FreeResources is called.
    stack->GetSelectionMask()->SetActive(false);
    EXPECT_TRUE(stack->IsBusy());
    EXPECT_TRUE(stack->IsLoadingOrSaving());
    // A busy stack keeps its memory.
    std::lock_guard lock(stack->Mutex());
    // The flag is the witness: a release that goes through clears it, as the last test in this
    // file shows.
    stack->SetBelowCacheValid(true);
    stack->FreeResources(false);
    EXPECT_TRUE(stack->BelowCacheValid());
}

TEST_F(LayerStackTest, GPUBudgetCountsLayersAgainstTheLimitsOfThePage) {
    // -7 is a marker that shows whether the call wrote to excess.
    std::int32_t excess = -7;
    std::shared_ptr<LayerStack> noGPU =
        LayerStack::Create(0, 0, kPage, kWidth, kHeight, GPUPixelFormat::RGBA8, GPUPixelFormat::R8, nullptr,
                           TRGBColor(1, 1, 1), folder_, nullptr);
    // Without GPU resources the answer is false, yet excess is not written. A false result alone
    // therefore does not mean that excess holds a count.
    EXPECT_FALSE(noGPU->FitsGPUBudget(excess));
    EXPECT_EQ(excess, -7);

    // A small machine allows 8 layers of 8-bit pixels.
    Hub().Capabilities().SetSystemMemory(1'000'000'000);
    std::shared_ptr<LayerStack> stack = NewPage();
    // NewPage already made one layer, so seven more reach the limit of 8. The ninth is over it by
    // 1, and only then is excess set.
    for (int i = 1; i < 8; ++i) {
        stack->AddBlankLayerWithoutUndo(1);
    }
    EXPECT_TRUE(stack->FitsGPUBudget(excess));
    EXPECT_EQ(excess, -7);
    stack->AddBlankLayerWithoutUndo(1);
    EXPECT_FALSE(stack->FitsGPUBudget(excess));
    EXPECT_EQ(excess, 1);
}

TEST_F(LayerStackTest, StoredPageAttachesSavedLayersToTheirFilesAndOthersStartBlank) {
    const std::uint32_t rowBytes = 30 * 4 + 8;  // rows padded to 8 bytes
    {
        // Page 7, layer 4. The block closes both files, so their contents are written out before
        // the stack looks for them.
        std::ofstream file(folder_ / "7_4.raw", std::ios::binary);
        // Each row takes 128 bytes, 120 of them pixels (30 x 4), and 20 rows make 2560 bytes.
        std::vector<char> rows(std::uint64_t{rowBytes} * kHeight, 9);
        file.write(rows.data(), static_cast<std::streamsize>(rows.size()));
        std::ofstream composite(folder_ / "7.raw", std::ios::binary);
        composite.write(rows.data(), static_cast<std::streamsize>(rows.size()));
    }
    LayerRecord saved(4, 100);
    // Not blank and saved: such a record is tied to its file. The record for layer 5 keeps the
    // defaults and gets a blank image, although no file 7_5.raw exists.
    saved.IsBlank = false;
    saved.IsSaved = true;
    saved.Name = u"paint";
    LayerRecord fresh(5, 100);
    fresh.Opacity = 0.5f;
    EditStatistics counted;
    // The statistics go to the records by position, so this count belongs to layer 4.
    counted.Increment(1);
    SelectionMaskRecord mask;
    mask.maskId = 3;
    // The leading 5 is the stored layer counter, and the 1 before the mask makes layer 5, at index
    // 1, the current one.
    std::shared_ptr<LayerStack> stack = LayerStack::CreateFromRecords(
        5, 3, kPage, kWidth, kHeight, GPUPixelFormat::RGBA8, GPUPixelFormat::R8, nullptr, TRGBColor(1, 1, 1),
        folder_, HubReference(), {saved, fresh}, {counted, EditStatistics{}}, 1, mask);
    ASSERT_EQ(Ids(*stack), (std::vector<std::int64_t>{4, 5}));
    EXPECT_EQ(stack->CurrentLayerIndex(), 1u);
    std::lock_guard lock(stack->Mutex());
    std::shared_ptr<PixelLayer> bottom = stack->LayerAtLocked(0);
    EXPECT_FALSE(bottom->Image()->IsBlank());
    EXPECT_TRUE(bottom->Image()->HasResolvedBackingFile());
    EXPECT_EQ(bottom->Statistics().counters[1], 1u);
    EXPECT_TRUE(stack->LayerAtLocked(1)->Image()->IsBlank());
    EXPECT_EQ(stack->LayerAtLocked(1)->Opacity(), 0.5f);
    EXPECT_TRUE(stack->Composite()->HasResolvedBackingFile());
    ASSERT_NE(stack->GetSelectionMask(), nullptr);
    EXPECT_EQ(stack->GetSelectionMask()->maskId, 3u);
    // The folder has no file for the mask, so it starts blank, and that is not counted as a file
    // error.
    EXPECT_TRUE(stack->GetSelectionMask()->MaskImage()->IsBlank());
    EXPECT_TRUE(stack->HasNoFileErrors());
    // The counter is raised before it is handed out, 5 to 6, so the id of stored layer 5 is not
    // used again.
    EXPECT_EQ(stack->TakeNextLayerId(), 6u);
}

TEST_F(LayerStackTest, SingleImagePageCopiesTheCompositeFileIntoItsLayer) {
    {
        std::ofstream composite(folder_ / "7.raw", std::ios::binary);
        std::vector<char> rows(std::uint64_t{30 * 4 + 8} * kHeight, 3);
        composite.write(rows.data(), static_cast<std::streamsize>(rows.size()));
    }
    std::shared_ptr<LayerStack> stack = MakeStack();
    // The layer made here has id 0, hence the file 7_0.raw below; blank layers made from the same
    // counter start at 1.
    stack->CreateFromSingleImageFile();
    stack->SetCurrentLayerIndex(0);
    std::shared_ptr<PixelLayer> layer;
    {
        std::lock_guard lock(stack->Mutex());
        ASSERT_EQ(stack->LayerCount(), 1u);
        layer = stack->LayerAtLocked(0);
    }
    // The file is copied in the background and the layer is not ready until that is done. The wait
    // runs without the stack mutex, which the block above has released.
    ASSERT_TRUE(WaitForPageWork([&] { return layer->IsReady(); }));
    EXPECT_TRUE(fs::exists(folder_ / "7_0.raw"));
    {
        std::lock_guard layerLock(layer->Mutex());
        EXPECT_TRUE(layer->Image()->HasResolvedBackingFile());
        // Opacity is not read from the pixels here: each byte in the file is 3, alpha included.
        EXPECT_TRUE(layer->Image()->IsOpaque());
    }
    // The stack mutex comes before a layer's.
    EXPECT_TRUE(stack->HasNoFileErrors());
}

TEST(LayerStackRulesTest, FileNamesAreUnsignedAndUnpadded) {
    EXPECT_EQ(LayerStack::MakeCompositeFileName(0), u"0.raw");
    EXPECT_EQ(LayerStack::MakeCompositeFileName(7), u"7.raw");
    // The page id is printed as an unsigned 32-bit number, so -1 becomes 4294967295 and no minus
    // sign gets into the name.
    EXPECT_EQ(LayerStack::MakeCompositeFileName(-1), u"4294967295.raw");
    EXPECT_EQ(PixelLayer::MakeLayerFileName(7, 0), u"7_0.raw");
    // Layer ids are printed with 64 bits: 2^32 is not cut to 0, which would give it the file name
    // of layer 0.
    EXPECT_EQ(PixelLayer::MakeLayerFileName(7, 4294967296u), u"7_4294967296.raw");
}

TEST(LayerStackRulesTest, MovesDeletesAndReordersLandWhereTheListExpects) {
    // The arguments are above or below, the layer's index and the reference's index. Moving 4
    // above 1 lands on 2. Moving 0 above 3 lands on 3, not 4, because taking the layer out first
    // shifts the reference down to 2. For the same reason, 0 below 3 lands on 2.
    EXPECT_EQ(LayerStack::MovedLayerPosition(true, 4, 1), 2u);
    EXPECT_EQ(LayerStack::MovedLayerPosition(true, 0, 3), 3u);
    EXPECT_EQ(LayerStack::MovedLayerPosition(false, 4, 1), 1u);
    EXPECT_EQ(LayerStack::MovedLayerPosition(false, 0, 3), 2u);
    // Deleting the current bottom layer keeps index 0; position 3 makes 2 current;
    // a layer below the current one leaves the index where it was.
    EXPECT_EQ(LayerStack::CurrentIndexAfterDelete(0, 0, 4), 0u);
    EXPECT_EQ(LayerStack::CurrentIndexAfterDelete(3, 3, 4), 2u);
    EXPECT_EQ(LayerStack::CurrentIndexAfterDelete(2, 0, 4), 2u);
    // The last argument is the count after the deletion: the top of five layers goes, four remain,
    // and 3 is the highest index left.
    EXPECT_EQ(LayerStack::CurrentIndexAfterDelete(4, 4, 4), 3u);

    struct Case {
        std::vector<std::uint64_t> wanted;
        LayerStack::ReorderMove move;
    };
    const std::vector<std::uint64_t> present{1, 2, 3, 4};
    // Each move reads: move or not, above or below, the moved layer, the reference. From 1 2 3 4
    // to 1 3 2 4, layer 2 goes above 3; to 4 1 2 3, layer 4 goes below 1; to 2 3 4 1, layer 1 goes
    // above 4.
    const Case cases[] = {
        {{1, 2, 3, 4}, {false, true, 0, 0}},
        {{1, 3, 2, 4}, {true, true, 2, 3}},
        {{4, 1, 2, 3}, {true, false, 4, 1}},
        {{2, 3, 4, 1}, {true, true, 1, 4}},
    };
    for (const Case& c : cases) {
        const LayerStack::ReorderMove move = LayerStack::PlanReorder(present, c.wanted);
        EXPECT_EQ(move.move, c.move.move);
        // Without a move the other fields carry no meaning and are not compared.
        if (c.move.move) {
            EXPECT_EQ(move.above, c.move.above);
            EXPECT_EQ(move.layerId, c.move.layerId);
            EXPECT_EQ(move.referenceId, c.move.referenceId);
        }
    }
    // Swapping two neighbours can be told in two ways; the plan raises the lower layer, here 1
    // above 2, rather than lowering the upper one.
    const LayerStack::ReorderMove two = LayerStack::PlanReorder({1, 2}, {2, 1});
    EXPECT_TRUE(two.move && two.above);
    EXPECT_EQ(two.layerId, 1u);
    EXPECT_EQ(two.referenceId, 2u);
}

TEST(LayerStackRulesTest, ViewPlacementTurnsTheCentreAndReducesTheAngle) {
    struct Case {
        float orientation, rotation;
        double alpha;
        DoublePoint centre;
    };
    const std::array<double, 2> extent{200.0, 100.0};
    const ViewPlacementInput base{DoubleRect{10.0, 20.0, 50.0, 40.0}, 2.0f, 0.0f, 0.0f};
    // The angle is orientation plus rotation, brought into 0..360: 180 - 210 = -30 becomes 330,
    // and 90 + 270 = 360 becomes 0. The rectangle's centre is (30, 30) in an extent of 200 x 100,
    // so a half turn gives (200 - 30, 100 - 30) = (170, 70), while 90 gives (70, 30) and 270 gives
    // (30, 170).
    const Case cases[] = {
        {180.0f, -210.0f, 330.0, {170.0, 70.0}},
        {90.0f, 270.0f, 0.0, {70.0, 30.0}},
        {0.0f, 30.0f, 30.0, {30.0, 30.0}},
        {270.0f, 0.0f, 270.0, {30.0, 170.0}},
    };
    for (const Case& c : cases) {
        ViewPlacementInput view = base;
        view.orientation = c.orientation;
        view.rotation = c.rotation;
        DoubleRect grown;
        DoubleQuad corners;
        std::array<DoublePoint, 3> placement;
        LayerStack::ComputeViewPlacement(DoubleRect{0, 0, 30, 20}, extent, view, grown, corners, placement);
        EXPECT_NEAR(placement[0].x, c.centre.x, 1e-9) << c.orientation;
        EXPECT_NEAR(placement[0].y, c.centre.y, 1e-9) << c.orientation;
        // The factor is pi/180 cut to nine decimals. At 330 degrees that is off by about 2e-7
        // radians, hence the tolerance of 1e-6 here against 1e-9 for the centre.
        const double radians = c.alpha * 0.017453292;
        EXPECT_NEAR(placement[1].x, std::sin(radians), 1e-6) << c.orientation;
        EXPECT_NEAR(placement[1].y, std::cos(radians), 1e-6) << c.orientation;
        // Half the size of the 40 x 20 rectangle. It stays (20, 10) for quarter turns too; only
        // the centre and the angle turn.
        EXPECT_EQ(placement[2].x, 20.0);
        EXPECT_EQ(placement[2].y, 10.0);
        // The 30 x 20 page reaches 2 further at the left (0 to -2) and at the bottom (20 to 22).
        EXPECT_EQ(grown.left, -2.0);
        EXPECT_EQ(grown.bottom, 22.0);
    }
}

TEST_F(LayerStackTest, FreeResourcesReleasesTheCompositorsTexturesAndTheNextCompositeMakesThemAgain) {
    GPUResources& hub = Hub();
    // The readiness flags are set by hand, and the memory figures are large enough for the caches
    // this test looks for.
    hub.Readiness().Exchange(GPUReadyFlag::BasicShadersReady, true);
    hub.Readiness().Exchange(GPUReadyFlag::CompositingShadersReady, true);
    hub.Readiness().Set(GPUReadyFlag::MultiLayerCompositingEnabled, true);
    hub.Capabilities().SetSystemMemory(16'000'000'000);
    hub.Capabilities().SetUsableVideoMemory(8'000'000'000);
    std::shared_ptr<LayerStack> stack = NewPage();
    stack->AddBlankLayerWithoutUndo(1);
    stack->AddBlankLayerWithoutUndo(1);
    // Bottom first: opaque red, green at 64/255 and blue at 128/255, with colour values not
    // multiplied by alpha.
    const std::array<std::array<std::uint8_t, 4>, 3> colours{
        {{255, 0, 0, 255}, {0, 255, 0, 64}, {0, 0, 255, 128}}};
    std::lock_guard lock(stack->Mutex());
    for (std::uint64_t i = 0; i < 3; ++i) {
        std::vector<std::uint8_t> rows(std::size_t{4} * kWidth * kHeight);
        for (std::size_t p = 0; p < rows.size(); p += 4) {
            std::copy(colours[i].begin(), colours[i].end(), rows.begin() + static_cast<std::ptrdiff_t>(p));
        }
        VirtualCPUGPUImage& image = *stack->LayerAtLocked(i)->Image();
        ASSERT_TRUE(image.CopyPixels(rows.data(), 4 * kWidth, false));
        ASSERT_TRUE(image.BlockingWillWriteOnGPU(Hub().Device().ImmediateContext()));
    }
    // The top layer current: a cache of the two below, and the through-current output.
    stack->SetCurrentLayerIndex(2);
    const auto composite = [&] {
        // Marked again on each run, so that the second composite redraws the whole page and not
        // just what the release left dirty.
        stack->MarkWholePageDirty();
        stack->UpdateComposite(false, true, Hub().Device().ImmediateContext());
        ASSERT_TRUE(stack->DirtyRect().IsEmpty());
        std::vector<std::uint8_t> rows(std::size_t{4} * kWidth * kHeight);
        stack->Composite()->GPUTexture()->ReadPixels(Context(), rows.data(), 4 * kWidth);
        // Blue at half over green at a quarter over red.
        const std::array<int, 4> got = PixelAt(rows, kWidth, 7, 5);
        // Green over red gives about (191, 64, 0). Blue at 128/255 then leaves half of that, about
        // (95, 32, 128). The tolerance of 3 takes up rounding in the 8-bit steps.
        const std::array<int, 4> want{96, 31, 128, 255};
        for (int c = 0; c < 4; ++c) {
            EXPECT_NEAR(got[c], want[c], 3) << c;
        }
    };
    composite();
    LayerCompositor& c = stack->Compositor();
    ASSERT_TRUE(c.BelowCacheTexture() && c.ThroughCurrentTexture() && c.HoldsGPUResources());
    // The stack is idle, so the release goes through. The compositor's textures go while the
    // composite stays on the GPU; the lower cache is marked invalid and wholly dirty, or the next
    // composite would count on a texture that is gone.
    stack->FreeResources(true);
    EXPECT_FALSE(c.HoldsGPUResources());
    EXPECT_FALSE(stack->BelowCacheValid());
    EXPECT_EQ(stack->CacheDirtyRect(), (LongRect{0, 0, kWidth, kHeight}));
    ASSERT_TRUE(stack->Composite()->IsResidentOnGPU());
    // The same colours must come out of textures that had to be made anew.
    composite();
    EXPECT_TRUE(c.BelowCacheTexture() && c.ThroughCurrentTexture());
}

}  // namespace
}  // namespace tamborelle::test
