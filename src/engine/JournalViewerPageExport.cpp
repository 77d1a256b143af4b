// Export of the current page: a layered image through the journal, or a flat
// PNG, JPEG, TIFF or BMP encoded from a clone of the page composite read back
// from the GPU. Every file replaces its target through a temporary file, so a
// failed export never harms what was there.
#include <algorithm>
#include <cctype>
#include <mutex>
#include <string>
#include <vector>

#include "engine/JournalViewer.h"
#include "engine/PageImagePixels.h"
#include "gpu/GPUContext.h"
#include "gpu/GPUResources.h"
#include "gpu/GPUTexture2D.h"
#include "journal/Journal.h"
#include "journal/LayeredImageWriter.h"
#include "journal/TamborelleDocument.h"
#include "layers/LayerStack.h"
#include "layers/LayerThumbnail.h"
#include "platform/diagnostics/DebugOutput.h"
#include "platform/imaging/ImageEncoder.h"
#include "platform/storage/AtomicFileReplacement.h"
#include "platform/storage/SharedFiles.h"
#include "platform/strings/LocalizedStrings.h"
#include "platform/strings/Utf8.h"
#include "platform/threading/FireAndForget.h"
#include "platform/threading/Resume.h"
#include "tools/ToolStateBroker.h"

namespace tamborelle {
namespace {

std::string LowerExtension(const platform::StorageFile& file) {
    std::string extension = file.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

std::u16string Text(std::u16string_view key) {
    return platform::LocalizedStrings::Default().Get(key);
}

// Encodes the clone's premultiplied pixels on the pool and replaces the file;
// false when anything failed (the target is then as it was).
platform::Task<bool> WriteFlatImageAsync(std::vector<std::uint8_t> pixels, PageExportRequest request,
                                         platform::ImageFileFormat format) {
    co_await platform::ResumeOnPool();
    try {
        const bool flatten = request.backgroundVisible || format == platform::ImageFileFormat::Jpeg;
        if (flatten) {
            FlattenPixels(pixels, request.backgroundColor);
        }
        platform::ImageView view;
        view.width = request.pageImage->Width();
        view.height = request.pageImage->Height();
        view.stride = std::size_t{view.width} * 4;
        view.pixels = pixels.data();
        view.alpha = platform::AlphaConvention::Premultiplied;
        view.dpiX = view.dpiY = request.resolution;
        platform::EncodeOptions options;
        options.jpegQuality = 90;
        const std::vector<std::uint8_t> bytes = platform::ImageEncoder::Encode(format, view, options);
        co_return platform::AtomicFileReplacement::Replace(request.file, std::as_bytes(std::span(bytes))) ==
            0;
    } catch (const std::exception&) {
        co_return false;
    }
}

}  // namespace

bool IsLayeredImageFile(const platform::StorageFile& file) {
    return LowerExtension(file) == ".psd";
}

std::optional<platform::ImageFileFormat> FlatImageFormatFor(const platform::StorageFile& file) {
    const std::string extension = LowerExtension(file);
    if (extension == ".png") {
        return platform::ImageFileFormat::Png;
    }
    if (extension == ".jpg" || extension == ".jpeg") {
        return platform::ImageFileFormat::Jpeg;
    }
    if (extension == ".tif" || extension == ".tiff") {
        return platform::ImageFileFormat::Tiff;
    }
    if (extension == ".bmp") {
        return platform::ImageFileFormat::Bmp;
    }
    return std::nullopt;
}

platform::Task<bool> JournalViewer::ExportPageImageAsync(PageExportRequest request) {
    if (request.file.empty()) {
        co_return false;
    }
    const std::shared_ptr<JournalViewer> self = LockedSelf();
    const std::shared_ptr<Journal> journal = CurrentJournal();
    if (IsLayeredImageFile(request.file)) {
        // The journal reports its own outcome.
        if (!journal) {
            co_return false;
        }
        // A local, not a conditional's temporary inside the awaited call (which GCC 12 destroys twice).
        std::shared_ptr<TamborelleDocument> page = request.page;
        if (!page) {
            page = CurrentPage();
        }
        co_return co_await journal->ExportPageAsPSDAsync(hub_->Device().ImmediateContext(), request.file,
                                                         page);
    }
    const std::optional<platform::ImageFileFormat> format = FlatImageFormatFor(request.file);
    bool written = false;
    if (format && request.pageImage) {
        request.container = *format;
        std::vector<std::uint8_t> pixels;
        {
            // The read-back runs where the device is used; only the encoding goes to the pool.
            std::lock_guard gpu(hub_->Device().GPUMutex());
            pixels = ReadBackRGBA(*request.pageImage, *hub_->Device().ImmediateContext());
        }
        if (!pixels.empty()) {
            written = co_await WriteFlatImageAsync(std::move(pixels), request, *format);
        }
    }
    PostJournalToast(written ? Text(u"Success_Cpp") : Text(u"Warning_Cpp"),
                     written ? Text(u"PageExportSucceeded") : Text(u"PageExportFailed"));
    co_return written;
}

platform::FilePickerRequest PageExportPickerRequest(std::u16string title) {
    platform::FilePickerRequest request;
    request.mode = platform::FilePickerMode::Save;
    request.title = Text(u"Export_Cpp");
    request.filters.push_back({u"Layered image (.psd)", {u".psd"}});
    request.filters.push_back({u"PNG image", {u".png"}});
    request.filters.push_back({u"JPEG image", {u".jpg", u".jpeg"}});
    request.filters.push_back({u"TIFF image", {u".tif", u".tiff"}});
    request.filters.push_back({u"BMP image", {u".bmp"}});
    request.start = platform::PickerStartFolder::Pictures;
    // A page named after its picture ("blue.png") suggests the stem alone.
    if (!title.empty()) {
        request.suggestedName = platform::Utf8ToUtf16(platform::SafeFileStem(platform::Utf16ToUtf8(title)));
    }
    return request;
}

namespace {

// Waits off the interface thread for the page to become ready, then shows the
// picker there; the chosen file is written from the request taken before.
platform::Task<void> AskAndExportAsync(std::shared_ptr<JournalViewer> viewer,
                                       std::shared_ptr<Journal> journal, PageExportRequest request,
                                       std::u16string title) {
    co_await platform::ResumeOnPool();
    // The render thread brings the page onto the GPU meanwhile (the journal
    // lock is let go between the tests). The layered form is offered all the
    // same: the export itself says when the page could not be written.
    journal->WaitForPageReady(request.page, true);
    co_await platform::ResumeOnInterfaceThread();
    const std::shared_ptr<platform::FilePickerService>& picker = viewer->FilePicker();
    if (!picker) {
        co_return;
    }
    std::weak_ptr<JournalViewer> weak = viewer;
    picker->Pick(PageExportPickerRequest(std::move(title)),
                 [weak, request = std::move(request)](std::vector<platform::StorageFile> chosen) mutable {
                     const std::shared_ptr<JournalViewer> owner = weak.lock();
                     // A cancelled picker writes nothing and says nothing.
                     if (!owner || chosen.empty()) {
                         return;
                     }
                     request.file = std::move(chosen.front());
                     platform::FireForget(owner->ExportPageImageAsync(std::move(request)), "page export");
                 });
}

}  // namespace

void JournalViewer::ExportCurrentPageFireForget() {
    const std::shared_ptr<Journal> journal = CurrentJournal();
    const std::shared_ptr<TamborelleDocument> page = CurrentPage();
    if (!journal || !page || !filePicker_) {
        return;
    }
    {
        std::lock_guard lock(journal->Mutex());
        if (journal->IsBusy()) {
            platform::DebugOutput::Write("JournalViewer::ExportCurrentPageFireForget: the journal is busy\n");
            return;
        }
    }
    tools_->CancelCurrentTool();
    PageExportRequest request;
    request.resolution = static_cast<std::uint32_t>(std::max(journal->Dpi(), 1));
    {
        const std::shared_ptr<GPUContext> context = hub_->Device().ImmediateContext();
        std::lock_guard gpu(hub_->Device().GPUMutex());
        // The composite may not hold the last edits yet (the render loop updates it as it draws).
        if (page->IsReadyForEditing()) {
            std::lock_guard pageLock(page->Mutex());
            if (const std::shared_ptr<LayerStack>& stack = page->GetLayerStack()) {
                std::lock_guard stackLock(stack->Mutex());
                stack->UpdateComposite(true, false, context);
            }
        }
        request.pageImage = journal->GetPageTextureClone(page, true, context);
    }
    request.colorProfile = journal->GetPageColorProfile(page);
    std::u16string title;
    {
        std::lock_guard lock(page->Mutex());
        page->PageColor().ToRGB24(request.backgroundColor);
        request.backgroundVisible = page->PageColorOpaque() != 0;
        title = page->Title();
    }
    request.page = page;
    platform::FireForget(AskAndExportAsync(LockedSelf(), journal, std::move(request), std::move(title)),
                         "page export");
}

platform::Task<std::shared_ptr<const LayerThumbnail>> JournalViewer::CreatePageThumbnailAsync(
    std::uint32_t number, std::uint32_t reserved) {
    if (reserved != 0) {
        co_return nullptr;
    }
    co_return co_await MakePageThumbnailAsync(number, false);
}

platform::Task<std::shared_ptr<const LayerThumbnail>> JournalViewer::MakePageThumbnailAsync(
    std::uint32_t number, bool checkerboard) {
    // A journal still saving or a page still loading is drawn as it stands
    // (the page's lock is taken for it): refused, the strip would keep its
    // placeholder, as it asks for each picture once.
    const std::shared_ptr<Journal> journal = CurrentJournal();
    if (!journal || number == 0 || number > journal->PageCount()) {
        co_return nullptr;
    }
    const std::shared_ptr<JournalViewer> self = LockedSelf();
    const std::shared_ptr<GPUResources> hub = hub_;
    co_await platform::ResumeOnPool();
    if (!hub || !hub->Device().ImmediateContext()) {
        co_return nullptr;
    }
    std::shared_ptr<TamborelleDocument> page;
    {
        std::lock_guard lock(journal->Mutex());
        if (journal->IsAlive()) {
            page = journal->GetPageById(journal->GetPageIdAtNumber(number));
        }
    }
    co_return journal->MakePageThumbnail(page, hub->Device().ImmediateContext(), checkerboard);
}

}  // namespace tamborelle
