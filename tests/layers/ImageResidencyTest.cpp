// Residency of page images on headless GL: the table of residency moves, a
// table of starting states and events against the copies that hold the current
// pixels afterwards, the pixels that arrive on the GPU, refusals of a busy image
// and waits that must not hang.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <random>
#include <thread>

#include "core/image/TAlpha8Image.h"
#include "gpu/GPUContext.h"
#include "gpu/GPUTexture2D.h"
#include "gpu/TextureTestHub.h"
#include "layers/CoroutineContextBase.h"
#include "layers/VirtualCPUGPUImage.h"
#include "platform/storage/StorageFolders.h"

namespace tamborelle::test {
namespace {

namespace fs = std::filesystem;
using Image = VirtualCPUGPUImage;

enum class Start { Blank, FileOnly, FileAndCPU, CPUOnly, GPUOnly, GPUOnlyNoCPUCopy, CPUAndGPU };
enum class Event {
    WillWriteOnGPU,
    MakeCPUResident,
    WriteOnCPU,
    Free,
    DeviceLost,
    SaveWithoutReadBack,
    PlannedSave
};

// Where the current pixels are.
struct Copies {
    bool blank, cpu, gpu, file;
    friend bool operator==(const Copies&, const Copies&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Copies& r) {
        return out << "{blank " << r.blank << ", cpu " << r.cpu << ", gpu " << r.gpu << ", file " << r.file
                   << "}";
    }
};

class ImageResidencyTest : public TextureHubTest {
  protected:
    static constexpr std::int32_t kWidth = 8;
    static constexpr std::int32_t kHeight = 6;

    void SetUp() override {
        TextureHubTest::SetUp();
        folder_ =
            platform::TemporaryFolder() /
            ("residency-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override {
        fs::remove_all(folder_);
        TextureHubTest::TearDown();
    }
    std::shared_ptr<GPUContext> Ctx() { return Hub().Device().ImmediateContext(); }
    std::shared_ptr<Image> Make(bool blank) {
        return Image::Create(kWidth, kHeight, blank, false, false, GPUPixelFormat::RGBA8, RGBColorSpace(),
                             TARGBColor(0, 0, 0, 0), folder_, u"5_6.raw", HubReference());
    }
    static void Paint(Image& image, unsigned seed) {
        std::mt19937 random(seed);
        const PixelBuffer& buffer = image.CPUImage()->Buffer();
        for (std::uint64_t i = 0; i < buffer.ByteSize(); ++i) {
            buffer.Data()[i] = static_cast<std::uint8_t>(random());
        }
        image.DidWriteOnCPU(false);
    }
    static std::vector<std::uint8_t> Bytes(const Image& image) {
        const PixelBuffer& buffer = image.CPUImage()->Buffer();
        return {buffer.Data(), buffer.Data() + buffer.ByteSize()};
    }
    std::vector<std::uint8_t> GPUBytes(Image& image) {
        std::vector<std::uint8_t> bytes(std::size_t{image.RowBytes()} * kHeight);
        image.GPUTexture()->ReadPixels(Context(), bytes.data(), image.RowBytes());
        return bytes;
    }
    static void WaitIdle(Image& image) {
        ASSERT_TRUE(image.WaitUntilIdle(std::chrono::steady_clock::now() + std::chrono::seconds(10)));
    }
    static Copies Of(const Image& image) {
        return {image.IsBlank(), image.IsResidentOnCPU(), image.IsResidentOnGPU(),
                image.IsBackingFileCurrent()};
    }

    std::shared_ptr<Image> StartIn(Start start) {
        auto image = Make(true);
        if (start == Start::Blank) {
            return image;
        }
        if (start == Start::GPUOnlyNoCPUCopy) {
            EXPECT_TRUE(image->BlockingWillWriteOnGPU(Ctx()));
            image->DidWriteOnGPU(false);
            return image;
        }
        image->AdviseWillReadOnCPUAsync(Ctx());
        Paint(*image, 11);
        if (start == Start::FileOnly || start == Start::FileAndCPU) {
            image->SaveToFileWithoutGPUReadback();
            image = Make(false);
            if (start == Start::FileAndCPU) {
                image->AdviseWillReadOnCPUAsync(Ctx());
            }
            return image;
        }
        if (start == Start::CPUAndGPU || start == Start::GPUOnly) {
            EXPECT_TRUE(image->BlockingWillWriteOnGPU(Ctx()));
        }
        if (start == Start::GPUOnly) {
            image->DidWriteOnGPU(false);
        }
        return image;
    }
    void Apply(Image& image, Event event) {
        switch (event) {
            case Event::WillWriteOnGPU:
                image.BlockingWillWriteOnGPU(Ctx());
                break;
            case Event::MakeCPUResident:
                image.BlockingMakeCPUResidentFromGPUResidency(Ctx());
                break;
            case Event::WriteOnCPU:
                image.DidWriteOnCPU(false);
                break;
            case Event::Free:
                image.FreeFileBackedGPUCPUResources();
                break;
            case Event::DeviceLost:
                image.HandleGPUDeviceLost();
                break;
            case Event::SaveWithoutReadBack:
                image.SaveToFileWithoutGPUReadback();
                break;
            case Event::PlannedSave: {
                Image::ContextList contexts;
                Image::ImageList deferred;
                image.ScheduleBackingstoreSave(contexts, deferred, Ctx(), true, false);
                for (auto& context : contexts) {
                    context->Run().Get();
                }
                WaitIdle(image);
                break;
            }
        }
    }

    fs::path folder_;
};

TEST_F(ImageResidencyTest, StateByEventGivesTheCurrentCopies) {
    struct Case {
        Start start;
        Event event;
        Copies after;
    };
    const Case cases[] = {
        {Start::Blank, Event::WillWriteOnGPU, {true, false, true, false}},
        {Start::FileOnly, Event::WillWriteOnGPU, {false, true, true, true}},
        {Start::CPUOnly, Event::WillWriteOnGPU, {false, true, true, false}},
        {Start::GPUOnly, Event::WillWriteOnGPU, {false, false, true, false}},
        {Start::Blank, Event::MakeCPUResident, {true, true, false, false}},
        {Start::FileOnly, Event::MakeCPUResident, {false, true, false, true}},
        {Start::GPUOnly, Event::MakeCPUResident, {false, true, true, false}},
        {Start::GPUOnlyNoCPUCopy, Event::MakeCPUResident, {false, true, true, false}},
        {Start::CPUAndGPU, Event::WriteOnCPU, {false, true, false, false}},
        {Start::Blank, Event::Free, {true, false, false, false}},
        {Start::FileAndCPU, Event::Free, {false, false, false, true}},
        {Start::CPUOnly, Event::Free, {false, true, false, false}},
        {Start::GPUOnly, Event::Free, {false, false, true, false}},
        {Start::GPUOnly, Event::DeviceLost, {false, true, false, false}},
        {Start::GPUOnlyNoCPUCopy, Event::DeviceLost, {true, true, false, false}},
        {Start::CPUAndGPU, Event::DeviceLost, {false, true, false, false}},
        {Start::CPUOnly, Event::SaveWithoutReadBack, {false, true, false, true}},
        {Start::GPUOnly, Event::SaveWithoutReadBack, {false, false, true, false}},
        {Start::GPUOnly, Event::PlannedSave, {false, true, true, true}},
        {Start::CPUAndGPU, Event::PlannedSave, {false, true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "start " << static_cast<int>(c.start) << " event " << static_cast<int>(c.event));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        auto image = StartIn(c.start);
        Apply(*image, c.event);
        EXPECT_EQ(Of(*image), c.after);
        EXPECT_FALSE(image->IsBusy());
        EXPECT_EQ(image->CPUUse(), CPUCopyUse::None);
    }
}

TEST_F(ImageResidencyTest, PixelsMoveUnchangedBetweenFileCPUAndGPU) {
    auto image = StartIn(Start::CPUOnly);
    const auto painted = Bytes(*image);
    ASSERT_TRUE(image->BlockingWillWriteOnGPU(Ctx()));
    EXPECT_EQ(GPUBytes(*image), painted);
    image->DidWriteOnGPU(false);
    // A planned save reads the GPU copy back before writing.
    Apply(*image, Event::PlannedSave);
    auto loaded = Make(false);
    ASSERT_TRUE(loaded->BlockingWillWriteOnGPU(Ctx()));
    EXPECT_EQ(GPUBytes(*loaded), painted);
    // A blank image's GPU copy is cleared to the fill colour.
    auto blank = Image::Create(kWidth, kHeight, true, false, false, GPUPixelFormat::RGBA8, RGBColorSpace(),
                               TARGBColor(1, 1, 0, 0), folder_, u"b.raw", HubReference());
    ASSERT_TRUE(blank->BlockingWillWriteOnGPU(Ctx()));
    const auto cleared = GPUBytes(*blank);
    EXPECT_EQ((std::vector<std::uint8_t>{cleared.begin(), cleared.begin() + 4}),
              (std::vector<std::uint8_t>{255, 0, 0, 255}));
}

TEST_F(ImageResidencyTest, BusyImageRefusesWritesAndHandsOutNoTexture) {
    auto image = StartIn(Start::CPUAndGPU);
    image->DidWriteOnCPU(false);  // the GPU texture still exists but is stale
    image->Transition({.io = ImageIO::Loading});
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(image->GetGPUTextureForWriting(Ctx()), nullptr);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(390));
    EXPECT_EQ(Of(*image), (Copies{false, true, false, false}));
    image->Transition({.io = ImageIO::Idle});
    EXPECT_NE(image->GetGPUTextureForWriting(Ctx()), nullptr);
    EXPECT_TRUE(image->IsResidentOnGPU());
}

TEST_F(ImageResidencyTest, WaitsForIdleLetTheBackgroundLoadFinish) {
    auto image = StartIn(Start::FileOnly);
    image->AdviseWillWriteOnGPUAsync(Ctx());  // starts the file load on the pool
    // Fills wait for the load without holding the mutex it needs.
    image->FillWithColor(TRGBColor(0, 1, 0), 1.0f, Ctx());
    EXPECT_FALSE(image->IsBusy());
    EXPECT_TRUE(image->IsOpaque());
    const auto filled = Bytes(*image);
    EXPECT_EQ((std::vector<std::uint8_t>{filled.begin(), filled.begin() + 4}),
              (std::vector<std::uint8_t>{0, 255, 0, 255}));
    // The next GPU request uploads what the CPU holds.
    ASSERT_TRUE(image->BlockingWillWriteOnGPU(Ctx()));
    EXPECT_EQ(GPUBytes(*image), Bytes(*image));
}

TEST_F(ImageResidencyTest, PixelOperationsReadAndMarkTheRightCopies) {
    // Probes clamp to the image and answer a blank image from its fill colour.
    auto blank = Image::Create(kWidth, kHeight, true, false, false, GPUPixelFormat::RGBA8, RGBColorSpace(),
                               TARGBColor(1, 0, 0, 1), folder_, u"b.raw", HubReference());
    TARGBColor probed;
    ASSERT_TRUE(blank->GetColorAt(-3.7, 5000, probed, Ctx()));
    EXPECT_EQ(probed.blue, 1.0f);
    EXPECT_EQ(probed.alpha, 1.0f);

    // A copy from an image whose GPU copy is current leaves both copies current here.
    auto source = StartIn(Start::GPUOnly);
    auto copy = Make(true);
    copy->CopyPixelsFrom(source, Ctx());
    EXPECT_EQ(Of(*copy), (Copies{false, true, true, false}));
    EXPECT_EQ(Bytes(*copy), Bytes(*source));
    EXPECT_EQ(GPUBytes(*copy), GPUBytes(*source));

    // A clone is a private copy of the current pixels.
    auto clone = copy->GetCloneOfGPUTexture(Ctx());
    ASSERT_NE(clone, nullptr);
    std::vector<std::uint8_t> cloned(std::size_t{copy->RowBytes()} * kHeight);
    clone->ReadPixels(Context(), cloned.data(), copy->RowBytes());
    EXPECT_EQ(cloned, Bytes(*copy));

    // Erase and intersect an 8-bit target by the image's bytes.
    auto mask = Image::Create(2, 1, true, false, false, GPUPixelFormat::Alpha8, RGBColorSpace(),
                              TARGBColor(0, 0, 0, 0), folder_, u"m.msk", HubReference());
    const std::uint8_t maskBytes[] = {255, 128};
    ASSERT_TRUE(mask->CopyPixels(maskBytes, 2, false));
    TAlpha8Image target(LongRect{0, 0, 2, 1});
    target.Buffer().Data()[0] = 200;
    target.Buffer().Data()[1] = 200;
    EXPECT_TRUE(mask->ErasePixelsTo(target, LongPoint{0, 0}, LongRect{0, 0, 2, 1}, true, Ctx()));
    EXPECT_EQ(target.Buffer().Data()[0], 0);
    EXPECT_EQ(target.Buffer().Data()[1], 100);
    target.Buffer().Data()[1] = 200;
    EXPECT_TRUE(mask->ErasePixelsTo(target, LongPoint{1, 0}, LongRect{1, 0, 2, 1}, false, Ctx()));
    EXPECT_EQ(target.Buffer().Data()[1], 100);
    LongRect bounds{9, 9, 9, 9};
    mask->CalculateVisibleBounds(bounds, Ctx());
    EXPECT_EQ(bounds, (LongRect{0, 0, 2, 1}));

    // A busy image refuses and leaves the out value alone.
    mask->Transition({.io = ImageIO::Loading});
    bounds = LongRect{9, 9, 9, 9};
    mask->CalculateVisibleBounds(bounds, Ctx());
    EXPECT_EQ(bounds, (LongRect{9, 9, 9, 9}));
    mask->Transition({.io = ImageIO::Idle});
}

TEST_F(ImageResidencyTest, TextureForWritingWaitsOutABackgroundLoad) {
    // The load on the pool needs the image mutex that the request holds while it
    // waits: every request must get the loaded pixels, none a refusal.
    for (int attempt = 0; attempt < 10; ++attempt) {
        SCOPED_TRACE(attempt);
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        auto image = StartIn(Start::FileOnly);
        image->AdviseWillWriteOnGPUAsync(Ctx());
        const auto texture = image->GetGPUTextureForWriting(Ctx());
        ASSERT_NE(texture, nullptr);
        EXPECT_TRUE(image->IsResidentOnGPU());
        EXPECT_EQ(GPUBytes(*image), Bytes(*image));
    }
}

TEST_F(ImageResidencyTest, WriteMarksMakeTheMipChainStale) {
    struct Case {
        const char* mark;
        void (Image::*write)(bool);
        bool mipmapped;
        bool stale;
    };
    const Case cases[] = {
        {"GPU", &Image::DidWriteOnGPU, true, true},
        {"CPU", &Image::DidWriteOnCPU, true, true},  // the texture is stale, its chain too
        {"CPU and GPU", &Image::DidWriteOnCPUAndGPU, true, true},
        {"GPU, no chain", &Image::DidWriteOnGPU, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mark);
        auto image = Image::Create(64, 64, true, c.mipmapped, false, GPUPixelFormat::Alpha8, RGBColorSpace(),
                                   TARGBColor(0, 0, 0, 0), folder_, u"m.msk", HubReference());
        const auto texture = image->GetGPUTextureForWriting(Ctx());
        ASSERT_NE(texture, nullptr);
        texture->RefreshMips(Context());
        ASSERT_FALSE(texture->MipsStale());
        // A clear writes level 0 only, as a stroke or shape render does: it marks
        // the chain itself, and so must the image's write mark.
        texture->Clear(TRGBColor(1, 1, 1), 1.0f, Context());
        EXPECT_EQ(texture->MipsStale(), c.mipmapped);
        texture->RefreshMips(Context());
        ((*image).*c.write)(false);
        EXPECT_EQ(texture->MipsStale(), c.stale);
    }
}

TEST_F(ImageResidencyTest, CPUCopyReadsRefuseAStaleCopyDuringAnOpenEdit) {
    constexpr std::int32_t kSide = 4;
    auto image = Image::Create(kSide, kSide, true, false, false, GPUPixelFormat::Alpha8, RGBColorSpace(),
                               TARGBColor(0, 0, 0, 0), folder_, u"m.msk", HubReference());
    const std::vector<std::uint8_t> before(std::size_t{image->RowBytes()} * kSide, 0);
    ASSERT_TRUE(image->CopyPixels(before.data(), image->RowBytes(), false));
    ASSERT_TRUE(image->BlockingWillWriteOnGPU(Ctx()));
    // An edit drawn on the GPU only: the CPU copy still shows the picture before it.
    ASSERT_TRUE(image->OpenEdit(Ctx()));
    const auto texture = image->GetGPUTextureForWriting(Ctx());
    ASSERT_NE(texture, nullptr);
    texture->Clear(TRGBColor(1, 1, 1), 1.0f, Context());
    image->DidWriteOnGPU(false);

    const LongRect whole{0, 0, kSide, kSide};
    TAlpha8Image other(whole);
    TAlpha8Image target(whole);
    std::memset(target.Buffer().Data(), 200, target.Buffer().ByteSize());  // erased only by a current mask
    std::vector<std::uint8_t> channel(std::size_t{kSide} * kSide, 7);
    TARGBColor probed(0.5f, 0.5f, 0.5f, 0.5f);
    EXPECT_FALSE(image->GetColorAt(1, 1, probed, Ctx()));
    EXPECT_FALSE(image->CopyChannel(0, channel.data(), Ctx()));
    EXPECT_FALSE(image->SwapPixelsFrom(other, LongPoint{0, 0}, whole, Ctx()));
    EXPECT_FALSE(image->ErasePixelsTo(target, LongPoint{0, 0}, whole, true, Ctx()));
    LongRect bounds{9, 9, 9, 9};
    image->CalculateVisibleBounds(bounds, Ctx());
    EXPECT_EQ(bounds, (LongRect{9, 9, 9, 9}));
    EXPECT_FALSE(image->IsResidentOnCPU());
    EXPECT_TRUE(image->IsResidentOnGPU()) << "the refusals leave the edit where it is";

    // Once the edit is closed the reads fetch the GPU picture.
    image->CloseEdit(false);
    ASSERT_TRUE(image->GetColorAt(1, 1, probed, Ctx()));
    EXPECT_EQ(probed.red, 1.0f);  // a matte reads as grey
    image->CalculateVisibleBounds(bounds, Ctx());
    EXPECT_EQ(bounds, whole);
}

}  // namespace
}  // namespace tamborelle::test

namespace tamborelle::test {
namespace {

using R = tamborelle::Residency;
namespace mv = tamborelle::residency;

TEST(ImageResidencyMoves, LegalMovesGiveTheNextStateAndIllegalOnesAreRefused) {
    struct Case {
        R from;
        ResidencyMove move;
        std::optional<R> after;  // nothing: refused
    };
    const Case cases[] = {
        {R::CPU, mv::kUploaded, R::CPU | R::GPU},
        {R::Blank, mv::kUploaded, std::nullopt},
        {R::HasFile | R::File, mv::kUploaded, std::nullopt},
        {R::Blank, mv::kGPUClearedToBlank, R::Blank | R::GPU},
        {R::Blank | R::GPU | R::GPUClearPending, mv::kGPUClearedToBlank, R::Blank | R::GPU},
        {R::CPU, mv::kGPUClearedToBlank, std::nullopt},
        {R::Blank, mv::kGPUToBeClearedToBlank, R::Blank | R::GPU | R::GPUClearPending},
        {R::GPU, mv::kGPUToBeClearedToBlank, std::nullopt},
        {R::Blank, mv::kCPUFilledBlank, R::Blank | R::CPU},
        {R::GPU, mv::kCPUFilledBlank, std::nullopt},
        // Every write leaves only the written copies current and the file stale.
        {R::HasFile | R::File | R::CPU | R::GPU, mv::Written(false, true, false), R::HasFile | R::GPU},
        {R::Blank | R::GPU | R::GPUClearPending, mv::Written(true, false, true), R::Blank | R::CPU},
        {R::Blank | R::GPU | R::GPUClearPending, mv::Written(true, true, true),
         R::Blank | R::CPU | R::GPU | R::GPUClearPending},
        // A GPU write keeps the edit open; a CPU write closes it.
        {R::CPU | R::GPU | R::EditOpen, mv::Written(false, true, false), R::GPU | R::EditOpen},
        {R::GPU | R::EditOpen, mv::Written(true, false, false), R::CPU},
        {R::CPU | R::GPU, mv::kOpenEdit, R::CPU | R::GPU | R::EditOpen},
        {R::GPU, mv::kOpenEdit, std::nullopt},
        {R::GPU | R::EditOpen, mv::kAbandonEdit, R::CPU},
        {R::GPU, mv::kAbandonEdit, std::nullopt},
        {R::GPU | R::EditOpen, mv::kCloseEditCPUStale, R::GPU},
        {R::GPU | R::EditOpen, mv::kCloseEditCPUCurrent, R::CPU | R::GPU},
        // Freeing the copies is only for a picture kept elsewhere.
        {R::HasFile | R::File | R::CPU | R::GPU, mv::kFreed, R::HasFile | R::File},
        {R::Blank | R::CPU | R::GPU | R::GPUClearPending, mv::kFreed, R::Blank},
        {R::HasFile | R::CPU | R::GPU, mv::kFreed, std::nullopt},
        {R::HasFile | R::GPU, mv::kGPULostKeepingFile, R::HasFile | R::File},
        {R::GPU, mv::kGPULostKeepingFile, std::nullopt},
        {R::GPU | R::GPUClearPending | R::Blank, mv::kGPULost, R::Blank},
        {R::HasFile | R::File | R::CPU | R::GPU, mv::kResetToBlank, R::HasFile | R::Blank},
        {R::GPU, mv::kSavedCurrent, R::GPU | R::HasFile | R::File},
        {R::GPU, mv::kSavedStale, R::GPU | R::HasFile},
        {R::HasFile | R::File | R::CPU, mv::kFileDetached, R::CPU},
        {R::HasFile | R::File | R::GPU | R::EditOpen, mv::kStartBlank, R::Blank},
        // An incoherent result is refused: a current file that does not exist. A
        // pending clear without a current GPU copy is dropped instead.
        {R::CPU, ResidencyMove{"FileOnly", R::None, R::None, R::None, R::File}, std::nullopt},
        {R::Blank, ResidencyMove{"PendingOnly", R::None, R::None, R::None, R::GPUClearPending}, R::Blank},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.move.name << " from 0x" << std::hex << static_cast<unsigned>(c.from));
        const std::optional<R> after = ResidencyAfter(c.from, c.move);
        ASSERT_EQ(after.has_value(), c.after.has_value());
        if (after) {
            EXPECT_EQ(static_cast<unsigned>(*after), static_cast<unsigned>(*c.after));
        }
    }
}

// A blank image without a GPU hub or folder: the moves need neither.
std::shared_ptr<VirtualCPUGPUImage> MakeBlankImage() {
    return VirtualCPUGPUImage::Create(8, 6, true, false, false, GPUPixelFormat::RGBA8, RGBColorSpace(),
                                      TARGBColor(0, 0, 0, 0), {}, u"", nullptr);
}

TEST(ImageResidencyMoves, TheImageRefusesAnIllegalMoveAndKeepsItsState) {
    auto image = MakeBlankImage();
    ASSERT_EQ(image->ResidencyState(), R::Blank);
    EXPECT_FALSE(image->Move(mv::kUploaded));  // no CPU copy to upload from
    EXPECT_EQ(image->ResidencyState(), R::Blank);
    EXPECT_TRUE(image->Move(mv::kCPUFilledBlank));
    EXPECT_EQ(image->ResidencyState(), R::Blank | R::CPU);
}

// The waiter holds the image mutex when it starts to wait: the other thread can
// take it only once the wait has let go of it, and then moves without the mutex
// (as a save's end does), so only the move's own wake-up can end the wait.
TEST(ImageResidencyMoves, AWaitForACopyEndsOnAnotherThreadsMove) {
    auto image = MakeBlankImage();
    std::unique_lock lock(image->Mutex());
    std::thread mover([&image] {
        { std::lock_guard held(image->Mutex()); }
        image->Move(mv::kSavedCurrent);
    });
    const bool held =
        image->WaitUntilHolds(R::File, std::chrono::steady_clock::now() + std::chrono::seconds(10));
    lock.unlock();
    mover.join();
    EXPECT_TRUE(held);
    EXPECT_TRUE(image->IsBackingFileCurrent());
}

}  // namespace
}  // namespace tamborelle::test
