// The layers list through the journal (layer thumbnails over the checkerboard, the
// records in list order), and the selection and transform operations that
// reach the layer stack through the journal's locks.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <string>

#include "core/image/PixelBuffer.h"
#include "core/image/TRGBA32Image.h"
#include "gpu/GPUCPUTexture2D.h"
#include "journal/JournalFixture.h"
#include "layers/LayerStack.h"
#include "layers/PixelLayer.h"
#include "layers/SelectionMask.h"
#include "layers/UndoRecorder.h"
#include "platform/imaging/ImageDecoder.h"

namespace tamborelle {
namespace {

struct Rgb {
    int r, g, b;
};

class JournalLayerItemsTest : public test::JournalTest {
  protected:
    // A journal of one editable page of that size.
    Journal::PagePtr MakePage(std::int32_t width, std::int32_t height) {
        // A folder of its own for each size: the pages of every journal are numbered from 1.
        const std::filesystem::path folder = folder_ / (std::to_string(width) + "x" + std::to_string(height));
        std::filesystem::create_directories(folder);
        journal_ = Journal::Create(u"thumbnails", width, height, 1'700'000'000, folder, HubReference());
        journal_->AddPage();
        const Journal::PagePtr page = Page(0);
        MakeEditable(page);
        return page;
    }

    // Every pixel of the PNG is the colour (within one step of rounding).
    static void ExpectAllPixels(const LayerThumbnail& thumbnail, Rgb want, const char* what) {
        platform::ImageDecoder decoder = platform::ImageDecoder::OpenMemory(thumbnail.png);
        const platform::DecodedImage image = decoder.Decode(platform::ImagePixelFormat::Rgba8);
        ASSERT_EQ(image.width, thumbnail.width) << what;
        ASSERT_EQ(image.height, thumbnail.height) << what;
        int wrong = 0;
        for (std::uint32_t y = 0; y < image.height; ++y) {
            const std::uint8_t* row = image.pixels.data() + y * image.stride;
            for (std::uint32_t x = 0; x < image.width; ++x) {
                const std::uint8_t* p = row + 4 * x;
                if (std::abs(p[0] - want.r) > 1 || std::abs(p[1] - want.g) > 1 ||
                    std::abs(p[2] - want.b) > 1 || p[3] != 255) {
                    ++wrong;
                }
            }
        }
        EXPECT_EQ(wrong, 0) << what << ": the first pixel is " << int(image.pixels[0]) << ","
                            << int(image.pixels[1]) << "," << int(image.pixels[2]) << ","
                            << int(image.pixels[3]);
    }
};

// An empty layer's picture: the checkerboard's two greys (the light one white) side by side.
void ExpectCheckerboard(const LayerThumbnail& thumbnail, const char* what) {
    platform::ImageDecoder decoder = platform::ImageDecoder::OpenMemory(thumbnail.png);
    const platform::DecodedImage image = decoder.Decode(platform::ImagePixelFormat::Rgba8);
    ASSERT_GE(image.width, 12u) << what;
    const auto at = [&](std::uint32_t x, std::uint32_t y) {
        const std::uint8_t* p = image.pixels.data() + y * image.stride + 4 * x;
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    EXPECT_EQ(at(2, 2), (std::array<int, 3>{191, 191, 191})) << what;
    EXPECT_EQ(at(12, 2), (std::array<int, 3>{255, 255, 255})) << what;
}

TEST_F(JournalLayerItemsTest, ThumbnailFitsTheBoxWithoutEnlarging) {
    struct Case {
        std::int32_t width, height;
        std::uint32_t thumbWidth, thumbHeight;
    };
    for (const Case c : {Case{1000, 500, 120, 60}, Case{60, 40, 60, 40}, Case{500, 1000, 55, 110}}) {
        const Journal::PagePtr page = MakePage(c.width, c.height);
        const auto layerId = static_cast<std::uint64_t>(journal_->GetCurrentLayerId(page));
        const auto thumbnail = journal_->MakeLayerThumbnail(page, Ctx(), layerId);
        ASSERT_NE(thumbnail, nullptr) << c.width << "x" << c.height;
        EXPECT_EQ(thumbnail->width, c.thumbWidth) << c.width << "x" << c.height;
        EXPECT_EQ(thumbnail->height, c.thumbHeight) << c.width << "x" << c.height;
    }
}

TEST_F(JournalLayerItemsTest, ThumbnailShowsTheLayerOverTheCheckerboard) {
    const Journal::PagePtr page = MakePage(kWidth, kHeight);
    page->SetPageColor(TRGB24Color{255, 128, 0}, false);
    const auto base = static_cast<std::uint64_t>(journal_->GetCurrentLayerId(page));
    journal_->FillCurrentLayer(TRGBColor(0.0f, 0.0f, 1.0f), 1.0f, page, false, Ctx());

    // A new blank layer shows the checkerboard the layers list draws every layer over (not
    // the page colour), the same picture the list reads for it later; the painted one its paint.
    std::uint64_t added = 0;
    std::uint64_t position = 0;
    std::shared_ptr<const LayerThumbnail> thumbnail;
    ASSERT_TRUE(journal_->AddLayer(page, added, u"added", position, &thumbnail, Ctx()));
    ASSERT_NE(thumbnail, nullptr);
    EXPECT_EQ(thumbnail->width, static_cast<std::uint32_t>(kWidth));
    ExpectCheckerboard(*thumbnail, "blank layer");
    {
        std::vector<LayerRecord> records;
        std::vector<std::shared_ptr<const LayerThumbnail>> listed;
        std::uint64_t current = 0;
        ASSERT_TRUE(journal_->GetLayerItems(page, records, listed, current, Ctx()));
        ASSERT_FALSE(listed.empty());
        EXPECT_EQ(listed.front()->png, thumbnail->png) << "the list's picture of the new layer";
    }
    const auto painted = journal_->MakeLayerThumbnail(page, Ctx(), base);
    ASSERT_NE(painted, nullptr);
    ExpectAllPixels(*painted, Rgb{0, 0, 255}, "painted layer");
    EXPECT_EQ(journal_->MakeLayerThumbnail(page, Ctx(), 987654), nullptr);

    // Merging the blank layer down gives the survivor's thumbnail.
    std::uint64_t survivor = added;
    std::shared_ptr<const LayerThumbnail> merged;
    ASSERT_TRUE(journal_->MergeLayerDown(page, survivor, position, Ctx(), &merged));
    ASSERT_NE(merged, nullptr);
    ExpectAllPixels(*merged, Rgb{0, 0, 255}, "merged layer");

    // A deleted journal still gives the layer's picture.
    std::uint64_t blank = 0;
    ASSERT_TRUE(journal_->AddLayer(page, blank, u"blank", position));
    journal_->SetDeleted(true);
    const auto deleted = journal_->MakeLayerThumbnail(page, Ctx(), blank);
    ASSERT_NE(deleted, nullptr);
    ExpectCheckerboard(*deleted, "deleted journal");
}

// A page's picture for the page strip: its composite fitted into 256 pixels
// (never enlarged) over the page colour, with what the page shows now: the
// paint of a layer at half opacity over the colour, a hidden layer not at all.
TEST_F(JournalLayerItemsTest, APagesPictureIsItsCompositeFittedOverThePageColour) {
    struct Case {
        std::int32_t width, height;
        std::uint32_t pictureWidth, pictureHeight;
    };
    for (const Case c : {Case{1024, 512, 256, 128}, Case{100, 60, 100, 60}, Case{300, 600, 128, 256},
                         Case{1024, 700, 256, 175}, Case{4962, 2000, 256, 104}}) {
        const Journal::PagePtr page = MakePage(c.width, c.height);
        const auto picture = journal_->MakePageThumbnail(page, Ctx());
        ASSERT_NE(picture, nullptr) << c.width << "x" << c.height;
        EXPECT_EQ(picture->width, c.pictureWidth) << c.width << "x" << c.height;
        EXPECT_EQ(picture->height, c.pictureHeight) << c.width << "x" << c.height;
    }

    const Journal::PagePtr page = MakePage(kWidth, kHeight);
    page->SetPageColor(TRGB24Color{255, 128, 0}, false);
    ExpectAllPixels(*journal_->MakePageThumbnail(page, Ctx()), Rgb{255, 128, 0}, "blank page");
    const auto base = static_cast<std::uint64_t>(journal_->GetCurrentLayerId(page));
    journal_->FillCurrentLayer(TRGBColor(0.0f, 0.0f, 1.0f), 1.0f, page, false, Ctx());
    journal_->SetLayerOpacity(base, 0.5f, page);
    // Half the blue over the orange (the composite blends in sRGB bytes: 127.5 and 64).
    ExpectAllPixels(*journal_->MakePageThumbnail(page, Ctx()), Rgb{128, 64, 128}, "half-opaque blue");
    journal_->SetLayerVisibilityWithUndo(base, false, page);
    ExpectAllPixels(*journal_->MakePageThumbnail(page, Ctx()), Rgb{255, 128, 0}, "hidden layer");
    EXPECT_EQ(journal_->MakePageThumbnail(nullptr, Ctx()), nullptr);
}

// The thumbnail's downscale against a CPU reference: a page of a horizontal
// and a vertical ramp (red and green), at half opacity, drawn over the page
// colour and over the 10-pixel checkerboard (0.75 grey and white, the cell
// at the picture's top left grey). A linear ramp keeps its value under any
// smooth filter, so each thumbnail pixel is the ramp at its centre mapped
// back into the page, blended over what is behind.
TEST_F(JournalLayerItemsTest, APagesThumbnailIsTheDownscaledRampOverColourOrCheckerboard) {
    constexpr std::int32_t kWide = 1024;
    constexpr std::int32_t kHigh = 700;
    const Journal::PagePtr page = MakePage(kWide, kHigh);
    page->SetPageColor(TRGB24Color{0, 0, 255}, false);
    const auto ramp = [](double at, std::int32_t size) { return at * 255.0 / size; };
    {
        PixelBuffer buffer = PixelBuffer::Allocate(std::uint64_t{kWide} * 4, kHigh);
        for (std::int32_t y = 0; y < kHigh; ++y) {
            std::uint8_t* row = buffer.Data() + std::uint64_t(y) * buffer.RowBytes();
            for (std::int32_t x = 0; x < kWide; ++x) {
                row[4 * x + 0] = static_cast<std::uint8_t>(ramp(x + 0.5, kWide));
                row[4 * x + 1] = static_cast<std::uint8_t>(ramp(y + 0.5, kHigh));
                row[4 * x + 2] = 0;
                row[4 * x + 3] = 255;
            }
        }
        GPUCPUTexture2D::Image image =
            std::make_unique<TRGBA32Image>(LongRect{0, 0, kWide, kHigh}, std::move(buffer));
        std::lock_guard gpu(Hub().Device().GPUMutex());
        const auto texture = GPUCPUTexture2D::MakeFromImageWithGPUTexture(
            image, Hub().ColorProfiles().SRGBProfile, *Ctx(), HubReference());
        ASSERT_NE(texture, nullptr);
        ASSERT_TRUE(journal_->AddLayerFromImage(texture, DoubleRect{0, 0, kWide, kHigh}, page, Ctx()));
        journal_->SettlePlacedImage(page, Ctx());
        journal_->SetLayerOpacity(static_cast<std::uint64_t>(journal_->GetCurrentLayerId(page)), 0.5f, page);
    }
    for (const bool checkerboard : {false, true}) {
        SCOPED_TRACE(checkerboard ? "checkerboard" : "page colour");
        const auto thumbnail = journal_->MakePageThumbnail(page, Ctx(), checkerboard);
        ASSERT_NE(thumbnail, nullptr);
        ASSERT_EQ(thumbnail->width, 256u);
        ASSERT_EQ(thumbnail->height, 175u);
        platform::ImageDecoder decoder = platform::ImageDecoder::OpenMemory(thumbnail->png);
        EXPECT_NEAR(decoder.Source().dpiX, 96.0, 0.05) << "pHYs holds whole pixels per metre";
        const platform::DecodedImage picture = decoder.Decode(platform::ImagePixelFormat::Rgba8);
        const double scale = 256.0 / kWide;
        int worst = 0;
        std::string where;
        for (std::uint32_t y = 1; y + 1 < picture.height; ++y) {
            for (std::uint32_t x = 1; x + 1 < picture.width; ++x) {
                int behind[3] = {0, 0, 255};
                if (checkerboard) {
                    const int grey = ((x / 10 + y / 10) & 1) == 0 ? 191 : 255;
                    behind[0] = behind[1] = behind[2] = grey;
                }
                const double front[3] = {ramp((x + 0.5) / scale, kWide), ramp((y + 0.5) / scale, kHigh), 0.0};
                const std::uint8_t* p = picture.pixels.data() + y * picture.stride + 4 * x;
                for (int c = 0; c < 3; ++c) {
                    const int want = static_cast<int>(std::lround(0.5 * front[c] + 0.5 * behind[c]));
                    const int off = std::abs(p[c] - want);
                    if (off > worst) {
                        worst = off;
                        where = std::to_string(x) + "," + std::to_string(y) + " channel " +
                                std::to_string(c) + ": " + std::to_string(p[c]) + " for " +
                                std::to_string(want);
                    }
                }
                EXPECT_EQ(p[3], 255);
            }
        }
        EXPECT_LE(worst, 3) << where;
    }
}

// The strip asks for every page's picture each time it opens: a page nothing
// changed is not drawn again, and any change of the journal, an undo among
// them, or of the page colour gives a new picture of what the page shows.
TEST_F(JournalLayerItemsTest, APagesPictureIsKeptUntilTheJournalOrThePageColourChanges) {
    const Journal::PagePtr page = MakePage(kWidth, kHeight);
    page->SetPageColor(TRGB24Color{255, 128, 0}, false);
    const auto first = journal_->MakePageThumbnail(page, Ctx());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(journal_->MakePageThumbnail(page, Ctx()), first) << "nothing changed";

    journal_->FillCurrentLayer(TRGBColor(0.0f, 0.0f, 1.0f), 1.0f, page, false, Ctx());
    const auto filled = journal_->MakePageThumbnail(page, Ctx());
    ASSERT_NE(filled, first);
    ExpectAllPixels(*filled, Rgb{0, 0, 255}, "after the fill");
    EXPECT_EQ(journal_->MakePageThumbnail(page, Ctx()), filled);

    // The colour alone: the page is drawn again over it (the blue hides it).
    page->SetPageColor(TRGB24Color{0, 255, 0}, false);
    EXPECT_NE(journal_->MakePageThumbnail(page, Ctx()), filled);
    const auto base = static_cast<std::uint64_t>(journal_->GetCurrentLayerId(page));
    journal_->SetLayerVisibilityWithUndo(base, false, page);
    ExpectAllPixels(*journal_->MakePageThumbnail(page, Ctx()), Rgb{0, 255, 0}, "layer hidden, page green");

    // A change the journal only counts (as an undo replay does) is enough.
    const auto beforeMark = journal_->MakePageThumbnail(page, Ctx());
    journal_->MarkChanged();
    EXPECT_NE(journal_->MakePageThumbnail(page, Ctx()), beforeMark);
}

TEST_F(JournalLayerItemsTest, LayerItemsListTheLayersTopFirst) {
    MakeJournal(1);
    const Journal::PagePtr page = Page(0);
    MakeEditable(page);
    const auto first = static_cast<std::uint64_t>(journal_->GetCurrentLayerId(page));
    std::uint64_t second = 0;
    std::uint64_t third = 0;
    std::uint64_t position = 0;
    ASSERT_TRUE(journal_->AddLayer(page, second, u"second", position));
    ASSERT_TRUE(journal_->AddLayer(page, third, u"third", position));
    journal_->SetLayerVisibilityWithUndo(second, false, page);
    journal_->SetLayerOpacity(first, 0.25f, page);
    {
        std::lock_guard stackLock(page->GetLayerStack()->Mutex());
        page->GetLayerStack()->SetCurrentLayerByIdLocked(static_cast<std::int64_t>(second));
    }

    std::vector<LayerRecord> records;
    std::vector<std::shared_ptr<const LayerThumbnail>> thumbnails;
    std::uint64_t current = 99;
    // Asked twice with the same lists: the second answer replaces the first.
    for (int call = 0; call < 2; ++call) {
        ASSERT_TRUE(journal_->GetLayerItems(page, records, thumbnails, current, Ctx()));
        ASSERT_EQ(records.size(), 3u);
        ASSERT_EQ(thumbnails.size(), 3u);
        EXPECT_EQ(records[0].LayerId, third);
        EXPECT_EQ(records[0].Name, u"third");
        EXPECT_EQ(records[1].LayerId, second);
        EXPECT_FALSE(records[1].IsVisible);
        EXPECT_TRUE(records[0].IsVisible);
        EXPECT_EQ(records[2].LayerId, first);
        EXPECT_EQ(records[2].Opacity, 0.25f);
        EXPECT_EQ(current, 1u);
        for (const auto& thumbnail : thumbnails) {
            ASSERT_NE(thumbnail, nullptr);
            EXPECT_EQ(thumbnail->width, static_cast<std::uint32_t>(kWidth));
        }
    }

    // A busy page is refused and the lists are left empty.
    SetPageBusy(page, true);
    EXPECT_FALSE(journal_->GetLayerItems(page, records, thumbnails, current, Ctx()));
    EXPECT_TRUE(records.empty());
    EXPECT_TRUE(thumbnails.empty());
    SetPageBusy(page, false);
}

StateModification WholeMarquee(std::int32_t right, std::int32_t bottom) {
    StateModification m;
    m.kind = StateModification::kMarquee;
    m.record.editStamp = 2000;
    m.record.x0 = 4;
    m.record.y0 = 4;
    m.record.x1 = right;
    m.record.y1 = bottom;
    m.record.editKind = 20;
    m.record.flags = StateModificationRecord::kBegin | StateModificationRecord::kInProgress |
                     StateModificationRecord::kCommit;
    return m;
}

TEST_F(JournalLayerItemsTest, QueuedSelectionAndMagicWandChangeAreUndoable) {
    MakeJournal(1);
    const Journal::PagePtr page = Page(0);
    MakeEditable(page);
    LayerStack& stack = *page->GetLayerStack();

    StateModification marquee = WholeMarquee(40, 30);
    ASSERT_TRUE(journal_->PushStateModification(marquee, page));
    {
        // The render loop applies the queue holding the GPU mutex.
        std::lock_guard gpu(Hub().Device().GPUMutex());
        ASSERT_TRUE(stack.ApplyStateModifications(Ctx(), page->GetUndoSupervisor()));
    }
    const std::shared_ptr<SelectionMask> marqueeMask = stack.GetSelectionMask();
    ASSERT_NE(marqueeMask, nullptr);
    ASSERT_EQ(page->GetUndoSupervisor()->RecordCount(), 1u);

    // A wand result that selects nothing: the step removes the selection.
    EditStatistics counted = page->Statistics();
    counted.Increment(19);
    ASSERT_NE(counted, page->Statistics());
    const std::uint64_t changes = journal_->ChangeCount();
    const std::shared_ptr<SelectionMask> wandMask = journal_->MakeSelectionMask(page);
    ASSERT_NE(wandMask, nullptr);
    journal_->CommitSelectionChange(page, wandMask, LongRect{0, 0, kWidth, kHeight}, Ctx());
    EXPECT_EQ(stack.GetSelectionMask(), nullptr);
    ASSERT_EQ(page->GetUndoSupervisor()->RecordCount(), 2u);
    EXPECT_EQ(page->Statistics(), counted);
    EXPECT_GT(journal_->ChangeCount(), changes);

    {
        std::lock_guard gpu(Hub().Device().GPUMutex());
        ASSERT_TRUE(page->GetUndoSupervisor()->Undo(Ctx()));
        EXPECT_EQ(stack.GetSelectionMask(), marqueeMask);
        ASSERT_TRUE(page->GetUndoSupervisor()->Undo(Ctx()));
        EXPECT_EQ(stack.GetSelectionMask(), nullptr);
    }

    // A deleted journal takes no selection edit, and the entry stays with the caller.
    journal_->SetDeleted(true);
    StateModification refused = WholeMarquee(20, 20);
    EXPECT_FALSE(journal_->PushStateModification(refused, page));
    EXPECT_EQ(refused.kind, StateModification::kMarquee);
    EXPECT_TRUE(stack.StateModifications().IsEmpty());
}

TEST_F(JournalLayerItemsTest, TransformBoundsAreRoundedOutwardsOnlyWhileATransformRuns) {
    MakeJournal(1);
    const Journal::PagePtr page = Page(0);
    MakeEditable(page);
    LongRect bounds{7, 7, 7, 7};
    EXPECT_FALSE(journal_->InvalidateTransformBounds(page, bounds));
    EXPECT_EQ(bounds, (LongRect{7, 7, 7, 7}));

    journal_->FillCurrentLayer(TRGBColor(0.0f, 0.0f, 1.0f), 1.0f, page, false, Ctx());
    LayerStack& stack = *page->GetLayerStack();
    TransformGeometryHead head;
    float opacity = 0;
    std::int32_t blend = 0;
    ASSERT_TRUE(stack.BeginTransform(head, 0, Ctx(), opacity, blend, page->GetUndoSupervisor()));
    {
        // Half a pixel to the right: the placed margin rectangle is no longer whole.
        std::lock_guard stackLock(stack.Mutex());
        TransformParameters moved = head.placement;
        moved.centreX += 0.5;
        DoubleRect area;
        stack.TransformPreview().SetTransform(moved, 0, area, false);
        ASSERT_NE(stack.TransformPreview().Bounds().left, std::floor(stack.TransformPreview().Bounds().left));
    }
    // The whole layer with its two-pixel margin, at -1.5 to 98.5 across.
    ASSERT_TRUE(journal_->InvalidateTransformBounds(page, bounds));
    EXPECT_EQ(bounds, (LongRect{-2, -2, kWidth + 3, kHeight + 2}));
}

}  // namespace
}  // namespace tamborelle
