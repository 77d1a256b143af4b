// The layered export of a page: the journal checks and reports, the page
// gathers its layers and writes them through the layered-image writer into a
// temporary file that replaces the target only when whole.
#include <exception>
#include <functional>
#include <mutex>
#include <vector>

#include "core/files/ErrorCodes.h"
#include "core/files/TamborelleExceptions.h"
#include "journal/Journal.h"
#include "journal/LayeredImageWriter.h"
#include "journal/PageParts.h"
#include "layers/LayerStack.h"
#include "layers/PixelLayer.h"
#include "layers/VirtualCPUGPUImage.h"
#include "platform/diagnostics/FailureReport.h"
#include "platform/storage/AtomicFileReplacement.h"
#include "platform/storage/SystemErrors.h"
#include "platform/strings/LocalizedStrings.h"
#include "platform/threading/Resume.h"
#include "undo/UndoSupervisor.h"

namespace tamborelle {
// Named, not anonymous: the coroutine frames below hold these types.
namespace layeredexport {

// A layer image read through its CPU copy (brought from the GPU or its file when needed).
class ImageChannels final : public PSDChannelSource {
  public:
    ImageChannels(std::shared_ptr<VirtualCPUGPUImage> image, std::shared_ptr<GPUContext> context)
        : image_(std::move(image)), context_(std::move(context)) {}
    // Starts the copy to the CPU ahead of time, so that a later CopyChannel need not begin it. An
    // image already on the CPU needs no request, and a null image is passed over here and makes
    // CopyChannel return false.
    void Prefetch() override {
        if (image_ && !image_->IsResidentOnCPU()) {
            image_->AdviseWillReadOnCPUAsync(context_);
        }
    }
    bool CopyChannel(std::int32_t channel, std::uint8_t* plane) override {
        return image_ && image_->CopyChannel(channel, plane, context_);
    }

  private:
    std::shared_ptr<VirtualCPUGPUImage> image_;
    std::shared_ptr<GPUContext> context_;
};

// The page is in the middle of something (loading, saving, an undo step).
class PageBusyError : public Error {
  public:
    PageBusyError() : Error("page busy") {}
};

std::u16string Text(std::u16string_view key) {
    return platform::LocalizedStrings::Default().Get(key);
}

}  // namespace layeredexport

using layeredexport::ImageChannels;
using layeredexport::PageBusyError;
using layeredexport::Text;

// Works in three steps: gather records and images under the locks, pair them up, then write
// without holding any lock of the page. Nothing in the body suspends, so the encoding and the file
// writes run on the calling thread; Journal::ExportPageAsPSDAsync moves to the pool before it
// calls this. Every failure leaves as an exception.
platform::Task<void> TamborelleDocument::ExportLayeredImageAsync(std::shared_ptr<GPUContext> context,
                                                                 platform::StorageFile target,
                                                                 std::uint32_t dpi) {
    // Keeps the page alive for as long as the coroutine frame exists; width_ and height_ are still
    // read after the locks are gone.
    std::shared_ptr<TamborelleDocument> self = shared_from_this();
    std::vector<LayerRecord> records;
    std::vector<ImageChannels> sources;
    std::shared_ptr<VirtualCPUGPUImage> compositeImage;
    bool background = false;
    TRGB24Color color;
    {
        std::lock_guard pageLock(pageLock_);
        if (!undoSupervisor_ || !layerStack_ || pageparts::UndoStoreWorking(*undoSupervisor_) ||
            layerStack_->IsBusy()) {
            throw PageBusyError();
        }
        // The locks nest as page, stack, layer. Records and images are taken under one hold of the
        // stack's lock, so that the same index means the same layer in both lists.
        std::lock_guard stackLock(layerStack_->Mutex());
        layerStack_->GetLayerRecords(records);
        for (const std::shared_ptr<PixelLayer>& layer : layerStack_->Layers()) {
            std::lock_guard layerLock(layer->Mutex());
            // The source shares ownership of the image, which therefore outlives the layer's lock
            // and even the layer's removal from the stack.
            sources.emplace_back(layer->Image(), context);
        }
        compositeImage = layerStack_->Composite();
        background = pageColorOpaque_ != 0;
        pageColor_.ToRGB24(color);
    }
    // The writer needs the merged image, and it matches records to sources by position: with
    // unequal counts a layer would get the pixels of another.
    if (!compositeImage || sources.size() != records.size()) {
        throw PageBusyError();
    }
    ImageChannels composite(compositeImage, context);
    std::vector<PSDChannelSource*> layers;
    // The addresses are taken only once sources has its final size, because a vector that grows
    // moves its elements and would leave these pointers dangling.
    for (ImageChannels& source : sources) {
        layers.push_back(&source);
    }

    platform::AtomicFileReplacement file(target);
    const std::uint32_t opened = file.Open();
    if (opened != 0) {
        throw TamborelleIOException(IOErrorCodeFromHRESULT(opened));
    }
    const PSDByteSink sink = [&file](std::span<const std::uint8_t> bytes) {
        const platform::TransferResult written = file.Write(bytes.data(), bytes.size());
        // A write that reports no error but takes fewer bytes than asked counts as a write fault.
        // The exception passes through the writer, so Commit is never reached with a file cut
        // short.
        if (written.error != 0 || written.bytes != bytes.size()) {
            throw TamborelleIOException(IOErrorCodeFromHRESULT(
                written.error != 0 ? written.error : platform::SystemError::kWriteFault));
        }
    };
    DataWriter writer;
    writer.SetUnicodeEncoding(UnicodeEncoding::Utf16LE);
    WritePSDDocument(writer, sink, width_, height_, dpi, records, layers, composite, background, color);
    const std::uint32_t committed = file.Commit();
    if (committed != 0) {
        throw TamborelleIOException(IOErrorCodeFromHRESULT(committed));
    }
    // With no co_await in the body, this statement is what makes the function a coroutine.
    co_return;
}

platform::Task<bool> Journal::ExportPageAsPSDAsync(std::shared_ptr<GPUContext> context,
                                                   platform::StorageFile target, PagePtr page) {
    std::shared_ptr<Journal> self = shared_from_this();
    if (!page) {
        co_return false;
    }
    const std::u16string warningTitle = Text(u"Warning_Cpp");
    std::u16string failureText = Text(u"PSDExportFailed");
    {
        EditLock locks(*this);
        if (deleted_.load() || !ready_.load() || IsBusy() || HasPendingPageWorkLocked()) {
            // The file was chosen while the journal was idle: say that nothing was written.
            locks.Unlock();
            // The edit lock is released before the toast is posted, so it is not held during that
            // call.
            PostJournalToast(warningTitle, failureText);
            co_return false;
        }
        // A page being edited may show strokes its composite does not hold yet.
        if (context && page->IsReadyForEditing()) {
            // Page lock before stack lock, the same order as in ExportLayeredImageAsync.
            std::lock_guard pageLock(page->Mutex());
            if (page->GetLayerStack()) {
                std::lock_guard stackLock(page->GetLayerStack()->Mutex());
                page->GetLayerStack()->UpdateComposite(true, false, context);
            }
        }
        std::vector<std::function<void()>> readBacks;
        page->AppendNecessaryGPUReadBacks(readBacks, context);
        for (const std::function<void()>& readBack : readBacks) {
            readBack();
        }
        // The state is set under the same edit lock as the idle checks above, so no other holder
        // of that lock can come between the check and the mark.
        exportState_.exchange(2);
    }
    const std::u16string successTitle = Text(u"Success_Cpp");
    const std::u16string successText = Text(u"PSDExportSucceeded");
    bool succeeded = false;
    // The edit lock's scope has ended by now: the code after this line may run on another thread,
    // and a lock must be released by the thread that took it.
    co_await platform::ResumeOnPool();
    try {
        co_await page->ExportLayeredImageAsync(context, target, static_cast<std::uint32_t>(dpi_));
        succeeded = true;
    } catch (const PSDExportError& e) {
        // Only the size limit has a text of its own. Other kinds of PSDExportError keep the
        // general failure text and are not sent to the debug output.
        if (e.GetKind() == PSDExportError::Kind::TooLarge) {
            failureText = Text(u"PSDExportTooLarge");
        }
    } catch (...) {
        // The failure toast below tells the user; the debug output says what it was.
        platform::ReportUnhandledException("Journal::ExportPageAsPSDAsync", std::current_exception());
    }
    if (succeeded) {
        PostJournalToast(successTitle, successText);
    } else {
        PostJournalToast(warningTitle, failureText);
    }
    // A failed export comes here as well, since its exception ends in the catch clauses above.
    exportState_.exchange(0);
    co_return succeeded;
}

}  // namespace tamborelle
