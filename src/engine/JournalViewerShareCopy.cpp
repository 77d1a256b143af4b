// The page handed to other programs: the clipboard copy (Ctrl+C, Ctrl+X, the
// copy buttons) and the share. The picture is read back from the GPU on the
// interface thread; encoding and files run on the pool; the clipboard is
// written on the interface thread again. Nothing here is reported to the
// user: a failure says so in the debug output only.
#include <algorithm>
#include <filesystem>
#include <mutex>
#include <span>
#include <system_error>

#include "core/image/PixelBuffer.h"
#include "core/image/TRGBA32Image.h"
#include "engine/JournalViewer.h"
#include "engine/PageImagePixels.h"
#include "gpu/GPUCPUTexture2D.h"
#include "gpu/GPUContext.h"
#include "gpu/GPUResources.h"
#include "gpu/GPUTexture2D.h"
#include "journal/Journal.h"
#include "journal/TamborelleDocument.h"
#include "layers/LayerStack.h"
#include "layers/LayerThumbnail.h"
#include "platform/diagnostics/DebugOutput.h"
#include "platform/imaging/ImageEncoder.h"
#include "platform/storage/SharedFiles.h"
#include "platform/strings/LocalizedStrings.h"
#include "platform/strings/Utf8.h"
#include "platform/threading/Resume.h"
#include "tools/ToolStateBroker.h"

namespace tamborelle {

// A page image read back for the clipboard or a share.
struct PageImageCapture {
    // Premultiplied RGBA rows without padding.
    std::vector<std::uint8_t> pixels;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    // The page colour (black once the journal is gone) and whether the page shows it.
    TRGB24Color background{0, 0, 0};
    bool opaque = true;
    std::uint32_t dpi = 96;
    std::u16string title;
    std::shared_ptr<const LayerThumbnail> thumbnail;
};

namespace sharecopy {

platform::ImageView ViewOf(const std::vector<std::uint8_t>& pixels, const PageImageCapture& capture,
                           platform::AlphaConvention alpha) {
    platform::ImageView view;
    view.width = capture.width;
    view.height = capture.height;
    view.stride = std::size_t{capture.width} * 4;
    view.pixels = pixels.data();
    view.alpha = alpha;
    view.dpiX = view.dpiY = capture.dpi;
    return view;
}

// The capture flattened over its background and encoded as PNG.
std::vector<std::uint8_t> FlattenedPng(const PageImageCapture& capture) {
    std::vector<std::uint8_t> flat = capture.pixels;
    FlattenPixels(flat, capture.background);
    return platform::ImageEncoder::Encode(platform::ImageFileFormat::Png,
                                          ViewOf(flat, capture, platform::AlphaConvention::Premultiplied));
}

std::string FileStem(const PageImageCapture& capture) {
    return platform::SafeFileStem(platform::Utf16ToUtf8(capture.title));
}

void RemoveQuietly(const platform::StorageFile& file) {
    if (!file.empty()) {
        std::error_code ignored;
        std::filesystem::remove(file, ignored);
    }
}

// What the pool makes of a copy: the viewer's picture, the PNG and the TIFF file.
struct EncodedCopy {
    std::shared_ptr<GPUCPUTexture2D> texture;
    std::vector<std::uint8_t> png;
    platform::StorageFile tiff;
};

// Pool thread; never throws (a part that failed stays empty).
EncodedCopy EncodeCopy(const PageImageCapture& capture, const std::shared_ptr<GPUResources>& hub) {
    EncodedCopy out;
    try {
        out.png = FlattenedPng(capture);
        const std::vector<std::uint8_t> tiff = platform::ImageEncoder::Encode(
            platform::ImageFileFormat::Tiff,
            ViewOf(capture.pixels, capture, platform::AlphaConvention::Premultiplied));
        out.tiff = platform::WriteNewFile(platform::SharedFilesFolder(), FileStem(capture), ".tif", tiff);
        // The picture the program's own paste places: straight colour, as a decoded picture is.
        std::vector<std::uint8_t> straight = capture.pixels;
        UnpremultiplyPixels(straight);
        const std::uint64_t rowBytes = std::uint64_t{capture.width} * 4;
        PixelBuffer buffer = PixelBuffer::Allocate(rowBytes, capture.height);
        for (std::uint32_t y = 0; y < capture.height; ++y) {
            std::copy_n(straight.data() + y * rowBytes, rowBytes, buffer.Data() + y * buffer.RowBytes());
        }
        GPUCPUTexture2D::Image image =
            std::make_unique<TRGBA32Image>(LongRect{0, 0, static_cast<std::int32_t>(capture.width),
                                                    static_cast<std::int32_t>(capture.height)},
                                           std::move(buffer));
        std::lock_guard gpu(hub->Device().GPUMutex());
        out.texture = GPUCPUTexture2D::MakeFromImageWithGPUTexture(image, hub->ColorProfiles().SRGBProfile,
                                                                   *hub->Device().ImmediateContext(), hub);
    } catch (const std::exception& error) {
        platform::DebugOutput::Printf("tamborelle: the copy could not be encoded: %s\n", error.what());
    }
    return out;
}

}  // namespace sharecopy

std::shared_ptr<PageImageCapture> JournalViewer::CapturePageImage(bool currentLayer) {
    const std::shared_ptr<Journal> journal = session_.CurrentJournal();
    const std::shared_ptr<TamborelleDocument> page = session_.CurrentPage();
    if (!journal || !page || (currentLayer && !journal->IsCurrentLayerEditable(page))) {
        return nullptr;
    }
    auto capture = std::make_shared<PageImageCapture>();
    const std::shared_ptr<GPUContext> context = hub_->Device().ImmediateContext();
    std::lock_guard gpu(hub_->Device().GPUMutex());
    // A pending transform or polygon lasso is finished first: the copy shows the page as the user sees it.
    CommitBusyMultiStepTool();
    std::shared_ptr<GPUTexture2D> clone;
    bool pageTaken = false;
    {
        std::lock_guard journalLock(journal->Mutex());
        if (journal->IsAlive() && !journal->WaitWhilePageBusy(page)) {
            const bool editable = page->IsReadyForEditing();
            std::lock_guard pageLock(page->Mutex());
            if (const std::shared_ptr<LayerStack>& stack = page->GetLayerStack()) {
                if (currentLayer && editable) {
                    RGBColorSpace sRGB;
                    sRGB.kind = RGBColorSpace::kSRGB;
                    sRGB.SetTransferCurvePreset();
                    clone = stack->GetCurrentLayerTextureClone(sRGB, context);
                } else if (!currentLayer) {
                    if (editable) {
                        // The composite may not hold the last edits yet (the render loop updates it as it
                        // draws).
                        std::lock_guard stackLock(stack->Mutex());
                        stack->UpdateComposite(true, false, context);
                    }
                    pageTaken = true;
                }
            }
            page->PageColor().ToRGB24(capture->background);
            capture->opaque = page->PageColorOpaque() != 0;
            capture->title = page->Title();
        }
    }
    if (pageTaken) {
        clone = journal->GetPageTextureClone(page, true, context);
    }
    if (!clone || clone->Width() == 0 || clone->Height() == 0) {
        return nullptr;
    }
    capture->pixels = ReadBackRGBA(*clone, *context);
    if (capture->pixels.empty()) {
        return nullptr;
    }
    capture->width = clone->Width();
    capture->height = clone->Height();
    capture->dpi = static_cast<std::uint32_t>(std::max(journal->Dpi(), 1));
    return capture;
}

bool JournalViewer::CopyPageToClipboard(bool currentLayer) {
    std::shared_ptr<PageImageCapture> capture = CapturePageImage(currentLayer);
    if (!capture) {
        platform::DebugOutput::Write("tamborelle: there is no picture to copy now\n");
        return false;
    }
    ++copiesInFlight_;
    platform::FireForget(PublishClipboardCopyAsync(std::move(capture)), "clipboard copy");
    return true;
}

platform::Task<void> JournalViewer::PublishClipboardCopyAsync(std::shared_ptr<PageImageCapture> capture) {
    const std::shared_ptr<JournalViewer> self = LockedSelf();
    const std::shared_ptr<GPUResources> hub = hub_;
    co_await platform::ResumeOnPool();
    sharecopy::EncodedCopy encoded = sharecopy::EncodeCopy(*capture, hub);
    co_await platform::ResumeOnInterfaceThread();
    --copiesInFlight_;
    // The viewer's own copy first, then the system clipboard.
    if (encoded.texture) {
        clipboardTexture_ = encoded.texture;
    }
    if (!encoded.png.empty() && clipboard_) {
        platform::ClipboardContent offer;
        offer.picture = std::move(encoded.png);
        if (!encoded.tiff.empty()) {
            offer.files.push_back(encoded.tiff);
        }
        if (clipboard_->Write(offer)) {
            // The file of the copy before is offered no more.
            sharecopy::RemoveQuietly(lastCopyFile_);
            lastCopyFile_ = encoded.tiff;
        } else {
            platform::DebugOutput::Write("tamborelle: the clipboard could not be taken\n");
            sharecopy::RemoveQuietly(encoded.tiff);
        }
    } else {
        sharecopy::RemoveQuietly(encoded.tiff);
    }
    // The selection controls' Paste follows what the clipboard now holds.
    if (shell_) {
        shell_->RefreshSelectionControlsPopup();
    }
    if (pasteAfterCopy_ && copiesInFlight_ == 0) {
        pasteAfterCopy_ = false;
        PasteClipboardImage();
    }
}

void JournalViewer::ShareCurrentItem() {
    const std::shared_ptr<Journal> journal = session_.CurrentJournal();
    const std::shared_ptr<TamborelleDocument> page = session_.CurrentPage();
    if (!journal || !journal->IsAlive() || !page) {
        return;
    }
    StopViewAnimations(true);
    if (HasPendingPageWork(journal)) {
        return;
    }
    CancelToolLeavingTransform();
    ShowShareUI();
}

void JournalViewer::SharePageImageFireForget() {
    std::shared_ptr<PageImageCapture> capture = CapturePageImage(false);
    if (capture) {
        const std::shared_ptr<Journal> journal = session_.CurrentJournal();
        capture->thumbnail =
            journal ? journal->MakePageThumbnail(session_.CurrentPage(), hub_->Device().ImmediateContext())
                    : nullptr;
    }
    platform::FireForget(SharePageImageAsync(std::move(capture)), "page share");
}

platform::Task<void> JournalViewer::SharePageImageAsync(std::shared_ptr<PageImageCapture> capture) {
    const std::shared_ptr<JournalViewer> self = LockedSelf();
    SharedPageImage shared;
    shared.description = platform::LocalizedStrings::Default().Get(u"MadeWith_Cpp") + u" #Tamborelle";
    if (capture) {
        shared.title = capture->title;
        if (capture->thumbnail) {
            shared.thumbnailPng = capture->thumbnail->png;
        }
        co_await platform::ResumeOnPool();
        try {
            std::vector<std::uint8_t> png;
            if (capture->opaque) {
                png = sharecopy::FlattenedPng(*capture);
            } else {
                png = platform::ImageEncoder::Encode(
                    platform::ImageFileFormat::Png,
                    sharecopy::ViewOf(capture->pixels, *capture, platform::AlphaConvention::Premultiplied));
            }
            shared.file = platform::WriteNewFile(platform::SharedFilesFolder(), sharecopy::FileStem(*capture),
                                                 ".png", png);
        } catch (const std::exception& error) {
            platform::DebugOutput::Printf("tamborelle: the page could not be shared: %s\n", error.what());
        }
        co_await platform::ResumeOnInterfaceThread();
    }
    if (shared.file.empty()) {
        platform::DebugOutput::Write("tamborelle: the share has no file\n");
    }
    // Ended on every road, with or without a file.
    shell_->CompleteShare(shared);
}

}  // namespace tamborelle
