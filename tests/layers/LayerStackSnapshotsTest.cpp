// The layer list taken and put back whole, the selection dropped and
// announced, and the layers panel's records and thumbnails (on headless GL).
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "core/color/TRGB24Color.h"
#include "gpu/TextureTestHub.h"
#include "layers/LayerStack.h"
#include "layers/PixelLayer.h"
#include "layers/SelectionMask.h"
#include "layers/VirtualCPUGPUImage.h"

namespace tamborelle::test {
namespace {

// The layers get ids 1 to layerCount, bottom first, and the id counter starts at layerCount, so
// the next new layer cannot repeat an id. With the default null gpu the stack has no GPU
// resources, which is enough for the list and selection tests; the thumbnail test passes the hub
// in.
std::shared_ptr<LayerStack> MakeStack(int layerCount, std::int32_t width = 6, std::int32_t height = 4,
                                      std::shared_ptr<GPUResources> gpu = nullptr) {
    auto stack =
        LayerStack::Create(layerCount, 0, 3, width, height, GPUPixelFormat::RGBA8, GPUPixelFormat::R8,
                           nullptr, TRGB24Color(255, 255, 255), {}, std::move(gpu));
    std::vector<LayerRecord> records;
    for (int i = 1; i <= layerCount; ++i) {
        records.emplace_back(static_cast<std::uint64_t>(i), 10);
    }
    stack->AddLayersFromRecords(records, {});
    stack->CreateBlankComposite();
    return stack;
}

std::vector<std::uint64_t> Ids(const std::vector<std::shared_ptr<PixelLayer>>& list) {
    std::vector<std::uint64_t> ids;
    for (const auto& layer : list) {
        ids.push_back(layer->LayerId);
    }
    return ids;
}

std::vector<std::uint64_t> Ids(const LayerStack& stack) {
    return Ids(std::vector<std::shared_ptr<PixelLayer>>(stack.Layers().begin(), stack.Layers().end()));
}

TEST(LayerStackSnapshotsTest, CopiedListPutsBackTheSameLayersAndLeavesTheCurrentIndex) {
    auto stack = MakeStack(3);
    stack->SetCurrentLayerIndex(2);
    // The null entry must vanish in the copy: CopyLayerList replaces what the vector holds. If it
    // appended, Ids would dereference the null pointer first.
    std::vector<std::shared_ptr<PixelLayer>> saved{nullptr};
    stack->CopyLayerList(saved);
    EXPECT_EQ(Ids(saved), (std::vector<std::uint64_t>{1, 2, 3}));
    EXPECT_EQ(saved.front(), stack->Layers().front()) << "the entries are the layers themselves";

    // This drops layer 2 and swaps the other two. The current index 2 would lie past the end of
    // this two-entry list, so it is read only after the full list is back.
    stack->ReplaceLayerList({saved[2], saved[0]});
    EXPECT_EQ(Ids(*stack), (std::vector<std::uint64_t>{3, 1}));
    stack->ReplaceLayerList(saved);
    EXPECT_EQ(Ids(*stack), (std::vector<std::uint64_t>{1, 2, 3}));
    EXPECT_EQ(stack->CurrentLayerIndex(), 2u);
}

class RecordingObserver final : public LayerStackSelectionObserver {
  public:
    void SelectionChanged(bool hasSelection, bool flag, const LongRect& bounds) override {
        calls.push_back({hasSelection, flag, bounds});
    }
    // The bounds are held by value, so a later change or removal of the mask cannot alter a
    // recorded call.
    struct Call {
        bool hasSelection, flag;
        LongRect bounds;
    };
    std::vector<Call> calls;
};

TEST(LayerStackSnapshotsTest, SelectionNoticeTellsWhetherThereIsASelectionAndItsBounds) {
    auto stack = MakeStack(1);
    // Without an observer nothing is told.
    stack->NotifySelectionChanged();

    RecordingObserver observer;
    // The stack is given the address of a local, so the observer has to be alive for each notice
    // sent through it.
    stack->SetSelectionObserver(&observer);
    stack->NotifySelectionChanged();
    SelectionMaskRecord record;
    record.maskId = 4;
    stack->SetSelectionMaskFromRecord(record);
    ASSERT_NE(stack->GetSelectionMask(), nullptr);
    // These bounds fit the 6 x 4 page and contain no zero, so they cannot be mistaken for the
    // empty rectangle reported without a mask.
    stack->GetSelectionMask()->SetVisibleBounds(LongRect{1, 2, 5, 3});
    stack->NotifySelectionChanged();
    stack->ClearSelectionMask();
    EXPECT_EQ(stack->GetSelectionMask(), nullptr);
    stack->NotifySelectionChanged();

    // Three calls for four notices: the first came before there was an observer. Setting, resizing
    // and clearing the mask announce nothing by themselves; the caller has to notify.
    ASSERT_EQ(observer.calls.size(), 3u);
    const bool has[] = {false, true, false};
    const LongRect bounds[] = {{0, 0, 0, 0}, {1, 2, 5, 3}, {0, 0, 0, 0}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(observer.calls[i].hasSelection, has[i]) << i;
        EXPECT_FALSE(observer.calls[i].flag) << i;
        EXPECT_EQ(observer.calls[i].bounds, bounds[i]) << i;
    }
}

class LayerThumbnailsTest : public TextureHubTest {};

TEST_F(LayerThumbnailsTest, OneRecordAndThumbnailPerLayerTopFirstOrNothing) {
    auto stack = MakeStack(3, 40, 20, HubReference());
    auto context = Hub().Device().ImmediateContext();
    std::vector<LayerRecord> records;
    std::vector<std::shared_ptr<const LayerThumbnail>> thumbnails;
    ASSERT_TRUE(stack->RequestLayerThumbnails(records, thumbnails, context, 10, 10, TRGB24Color(0, 0, 0)));
    ASSERT_EQ(records.size(), 3u);
    ASSERT_EQ(thumbnails.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        // The ids run 3, 2, 1, the reverse of the bottom-first order in Layers().
        EXPECT_EQ(records[i].LayerId, 3 - i) << "top layer first";
        ASSERT_NE(thumbnails[i], nullptr);
        // 40 x 20 fitted into 10 x 10.
        EXPECT_EQ(thumbnails[i]->width, 10u);
        // The smaller of 10/40 and 10/20 is the scale, 0.25, which gives 10 x 5 and keeps the
        // page's proportions.
        EXPECT_EQ(thumbnails[i]->height, 5u);
        EXPECT_FALSE(thumbnails[i]->png.empty());
    }

    // While a layer's file is still being copied in, the page is loading: the
    // vectors are left as they are.
    const std::vector<LayerRecord> before = records;
    // The front layer is the bottom one, the last in a top-first walk, and it alone is enough to
    // refuse the request.
    stack->Layers().front()->SetIsReady(false);
    EXPECT_FALSE(stack->RequestLayerThumbnails(records, thumbnails, context, 10, 10, TRGB24Color(0, 0, 0)));
    EXPECT_EQ(records.size(), before.size());
    EXPECT_EQ(thumbnails.size(), 3u);
    stack->Layers().front()->SetIsReady(true);

    // The second layer from the top can give no thumbnail: nothing at all, not
    // even the top layer's entries.
    auto middle = *std::next(stack->Layers().begin());
    {
        // The block frees the layer's mutex before the thumbnails are requested. Both the stored
        // thumbnail and the image are taken away, so the layer has nothing to make one from.
        std::lock_guard lock(middle->Mutex());
        middle->SetThumbnail(nullptr);
        middle->SetImage(nullptr);
    }
    // Starting from empty vectors makes an entry left behind for the top layer visible.
    records.clear();
    thumbnails.clear();
    EXPECT_FALSE(stack->RequestLayerThumbnails(records, thumbnails, context, 10, 10, TRGB24Color(0, 0, 0)));
    EXPECT_TRUE(records.empty());
    EXPECT_TRUE(thumbnails.empty());

    // An empty page gives nothing and says so as success.
    auto empty = LayerStack::Create(0, 0, 3, 4, 4, GPUPixelFormat::RGBA8, GPUPixelFormat::R8, nullptr,
                                    TRGB24Color(0, 0, 0), {}, HubReference());
    // True with no records means there are no layers; false means the request could not be met.
    EXPECT_TRUE(empty->RequestLayerThumbnails(records, thumbnails, context, 10, 10, TRGB24Color(0, 0, 0)));
    EXPECT_TRUE(records.empty());
}

}  // namespace
}  // namespace tamborelle::test
