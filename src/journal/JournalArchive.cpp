// Journal archive export, the archive transfer lists and the queue of
// archives waiting for the journals to be ready.
#include "journal/JournalArchive.h"

#include <algorithm>
#include <mutex>
#include <span>

#include "brushes/PaperTexture.h"
#include "core/files/ErrorCodes.h"
#include "core/files/PlatformError.h"
#include "core/files/TamborelleExceptions.h"
#include "core/files/UTF16Text.h"
#include "journal/JournalArchiveQueue.h"
#include "layers/LayerStack.h"
#include "layers/PixelLayer.h"
#include "layers/SelectionMask.h"
#include "layers/VirtualCPUGPUImage.h"
#include "platform/storage/AtomicFileReplacement.h"
#include "platform/storage/SystemErrors.h"
#include "platform/strings/LocalizedStrings.h"
#include "platform/threading/Resume.h"

namespace tamborelle {

namespace {

// Writes the image's rows (expected bytes, or zeros of that size when asked
// and its pixels cannot be had) and frees what the export loaded; a short
// write fails the export, since a reader relies on the full size.
void WriteWholeImage(VirtualCPUGPUImage& image, DataWriter& writer,
                     const std::shared_ptr<GPUContext>& context, bool zerosWhenNoCPUCopy,
                     std::uint64_t expected) {
    // Residency is noted before the write because the write itself may load the image. An image
    // that was already on the CPU is left there for its other users.
    const bool wasResident = image.IsResidentOnCPU();
    // The length is taken as a difference because the writer need not be empty. In front of a
    // mask's rows it already holds the 4-byte page index and the mask record.
    const std::uint64_t before = writer.UnstoredBufferLength();
    const bool written = image.WriteRGBAPixels(writer, context, zerosWhenNoCPUCopy);
    if (!wasResident) {
        image.FreeFileBackedGPUCPUResources();
    }
    if (!written || writer.UnstoredBufferLength() - before != expected) {
        throw TamborelleIOException(StorageError::kFileInUse);
    }
}

}  // namespace

bool Journal::IsArchiveImportPending(const platform::StorageFile& archive) {
    return JournalArchiveQueue::Instance().IsImportPending(archive);
}

// ImportArchiveAsync calls this as its last step, for a failed import as well as a successful one.
void Journal::RemoveArchiveImport(const platform::StorageFile& archive) {
    JournalArchiveQueue::Instance().RemoveImport(archive);
}

bool Journal::IsArchiveTransferIdle() {
    return JournalArchiveQueue::Instance().IsIdle();
}

// ---- The walk ----

TamborDocumentExporter::TamborDocumentExporter(std::shared_ptr<Journal> journal, DataWriter& writer,
                                               Store store)
    : pageCount_(journal->PageCount()),
      journal_(std::move(journal)),
      writer_(writer),
      store_(std::move(store)) {}

// Number to id and id to page are looked up under one journal lock, so the numbering cannot shift
// in between. The lock is gone on return, before callers take the page lock. The result can be
// null, and callers must check for it.
Journal::PagePtr TamborDocumentExporter::PageAt(std::int32_t pageNumber) {
    std::lock_guard lock(journal_->Mutex());
    return journal_->GetPageById(journal_->GetPageIdAtNumber(static_cast<std::uint32_t>(pageNumber)));
}

// The position is kept in pageNumber_ and layerIndex_, so each call resumes where the last one
// stopped. With a blank page 1 and a page 2 whose layers are drawn, blank, drawn, successive calls
// give page 2 with layerIndex -1, 0 and 2, then return -1.
std::int32_t TamborDocumentExporter::NextLayer(std::int32_t& layerIndex) {
    layerIndex = -1;
    while (pageNumber_ >= 1 && static_cast<std::uint64_t>(pageNumber_) <= pageCount_) {
        const Journal::PagePtr page = PageAt(pageNumber_);
        if (!page) {
            // The record of a page that went away was written from the list
            // the metadata section saw: the archive cannot match it.
            throw TamborelleIOException(StorageError::kFileNotPresent);
        }
        std::lock_guard pageLock(page->Mutex());
        // The records are gathered afresh on each call. A page without a layer stack leaves the
        // list empty, so at most its composite is offered.
        std::vector<LayerRecord> records;
        if (page->GetLayerStack()) {
            std::lock_guard stackLock(page->GetLayerStack()->Mutex());
            for (const std::shared_ptr<PixelLayer>& layer : page->GetLayerStack()->Layers()) {
                LayerRecord record(0, 0);
                layer->GetLayerRecord(record);
                records.push_back(record);
            }
        }
        // A negative layerIndex_ means the page's composite has not been offered yet. A blank page
        // falls through to the next page and contributes no stream at all, not even for its
        // layers.
        if (layerIndex_ < 0) {
            if (!page->IsBlank()) {
                layerIndex_ = 0;
                layerIndex = -1;
                return pageNumber_;
            }
        } else {
            while (static_cast<std::size_t>(layerIndex_) < records.size()) {
                // The index moves on before the blank test, so a skipped or returned layer is not
                // visited again by the next call.
                const std::int32_t position = layerIndex_++;
                if (!records[static_cast<std::size_t>(position)].IsBlank) {
                    layerIndex = position;
                    return pageNumber_;
                }
            }
        }
        // Both fields change together: the next page must start at its composite, not at the layer
        // index this page ended with.
        layerIndex_ = -1;
        ++pageNumber_;
    }
    return -1;
}

// The arguments name the first stream, as the caller got it from NextLayer. The later ones are
// pulled from NextLayer here, so the walk must not be advanced by anyone else in between.
void TamborDocumentExporter::StreamLayers(std::int32_t pageNumber, std::int32_t layerIndex) {
    while (pageNumber >= 1 && static_cast<std::uint64_t>(pageNumber) <= pageCount_) {
        const Journal::PagePtr page = PageAt(pageNumber);
        if (!page) {
            throw TamborelleIOException(StorageError::kFileNotPresent);
        }
        // Only one image's rows are held at a time.
        store_(writer_);
        // The buffer is empty at this point: the store just before took the metadata and papers on
        // the first turn, and the previous stream on later ones.
        WriteStream(page, layerIndex);
        std::int32_t nextLayer = -1;
        const std::int32_t next = NextLayer(nextLayer);
        if (next < 0) {
            break;
        }
        pageNumber = next;
        layerIndex = nextLayer;
    }
    // The loop stores before each stream, so the last one is still in the buffer when it ends.
    store_(writer_);
}

void TamborDocumentExporter::WriteStream(const Journal::PagePtr& page, std::int32_t layerIndex) {
    {
        std::lock_guard pageLock(page->Mutex());
        if (!page->GetLayerStack()) {
            throw TamborelleIOException(StorageError::kFileNotPresent);
        }
        if (layerIndex < 0) {
            std::shared_ptr<VirtualCPUGPUImage> composite;
            {
                std::lock_guard stackLock(page->GetLayerStack()->Mutex());
                composite = page->GetLayerStack()->Composite();
            }
            if (!composite) {
                throw TamborelleIOException(StorageError::kFileNotPresent);
            }
            // The product is widened to 64 bits first so that large pages cannot overflow it. A
            // row stride of 4000 bytes and 1400 rows give 5,600,000 bytes.
            const std::uint64_t expected =
                std::uint64_t{composite->RowBytes()} * static_cast<std::uint64_t>(composite->Height());
            std::lock_guard stackLock(page->GetLayerStack()->Mutex());
            // A composite whose pixels cannot be had is written as zeros, which keeps every later
            // stream at the offset a reader works out.
            WriteWholeImage(*composite, writer_, gpuContext_, true, expected);
        } else {
            page->GetLayerStack()->WriteLayerRGBAPixels(static_cast<std::uint32_t>(layerIndex), writer_,
                                                        gpuContext_);
        }
    }
}

// Two passes are needed because the count comes before the masks. The first collects the pages
// that have one, in ascending order, and turns 1-based numbers into 0-based indexes, so page 3 is
// stored as 2. The second writes them.
void TamborDocumentExporter::StreamSelectionMasks() {
    std::vector<std::pair<std::uint32_t, Journal::PagePtr>> masked;
    for (std::uint64_t number = 1; number <= pageCount_; ++number) {
        const Journal::PagePtr page = PageAt(static_cast<std::int32_t>(number));
        if (!page) {
            throw TamborelleIOException(StorageError::kFileNotPresent);
        }
        std::lock_guard pageLock(page->Mutex());
        if (page->GetLayerStack()) {
            std::lock_guard stackLock(page->GetLayerStack()->Mutex());
            if (page->GetLayerStack()->GetSelectionMask()) {
                masked.emplace_back(static_cast<std::uint32_t>(number - 1), page);
            }
        }
    }
    if (masked.empty()) {
        return;
    }
    // The tag reads as "MSKS" only because the writer is set to little-endian: 0x534B534D goes out
    // as the bytes 4D 53 4B 53.
    writer_.WriteUInt32(kArchiveMaskSectionTag);
    writer_.WriteUInt32(static_cast<std::uint32_t>(masked.size()));
    for (const auto& [index, page] : masked) {
        // The first turn stores the tag and count, each later turn the mask before it, so rows of
        // two masks are never buffered together.
        store_(writer_);
        std::lock_guard pageLock(page->Mutex());
        LayerStack* stack = page->GetLayerStack().get();
        std::lock_guard stackLock(stack->Mutex());
        // The count is written: a mask taken away since must still fill its place.
        const std::shared_ptr<SelectionMask> mask = stack->GetSelectionMask();
        if (!mask) {
            throw TamborelleIOException(StorageError::kFileNotPresent);
        }
        SelectionMaskRecord record;
        mask->GetRecord(record);
        // The mask's file stays behind on this installation, so the travelling record must not
        // claim one.
        record.backingFileCurrent = false;
        std::shared_ptr<VirtualCPUGPUImage> image;
        {
            std::lock_guard maskLock(mask->Mutex());
            image = mask->MaskImage();
        }
        // The size comes from the page, not from the image, since a reader has only the records to
        // go by. At 8 bits per pixel a width of 1001 is padded to a stride of 1008 bytes, so 1400
        // rows take 1,411,200 bytes.
        const std::uint64_t expected =
            std::uint64_t{PageRowStride(page->Width(), GPUPixelFormatBitsPerPixel(mask->pixelFormat))} *
            page->Height();
        if (!image ||
            std::uint64_t{image->RowBytes()} * static_cast<std::uint64_t>(image->Height()) != expected) {
            throw TamborelleIOException(StorageError::kFileNotPresent);
        }
        writer_.WriteUInt32(index);
        record.Write(writer_);
        // Unlike a composite, a mask is not replaced by zeros: if its pixels cannot be had, the
        // export fails.
        WriteWholeImage(*image, writer_, gpuContext_, false, expected);
    }
    store_(writer_);
}

// ---- Export ----

bool Journal::BeginArchiveExport(const std::shared_ptr<GPUContext>& context) {
    // The locks are held to the end, so the checks, the composite updates and the state change
    // happen as one step against other edits.
    EditLock locks(*this);
    if (deleted_.load() || !ready_.load() || IsBusy()) {
        return false;
    }
    // Read-backs are gathered from all pages first and run after the loop, when no page or stack
    // lock taken here is held any more.
    std::vector<std::function<void()>> readBacks;
    for (const PagePtr& page : pages_) {
        // A page being edited may show strokes its composite does not hold yet.
        if (context && page->IsReadyForEditing()) {
            std::lock_guard pageLock(page->Mutex());
            if (page->GetLayerStack()) {
                std::lock_guard stackLock(page->GetLayerStack()->Mutex());
                page->GetLayerStack()->UpdateComposite(true, false, context);
            }
        }
        page->AppendNecessaryGPUReadBacks(readBacks, context);
    }
    for (const std::function<void()>& readBack : readBacks) {
        readBack();
    }
    // The state stays at 2 until WriteArchiveAsync puts it back to 0, so a true result must be
    // followed by that call.
    exportState_.exchange(2);
    return true;
}

std::u16string ArchiveToastText(std::u16string_view key) {
    return platform::LocalizedStrings::Default().Get(key);
}

// The exception is rethrown so that its type picks the right code table. The pointer must not be
// null. A failed export of notes.vqj starts with "Journal notes.vqj failed to export", and an
// unknown exception type gives that line alone.
std::u16string ArchiveFailureText(const std::u16string& name, const char16_t* what,
                                  std::exception_ptr failure) {
    const std::u16string lead = u"Journal " + name + u" failed to " + what;
    try {
        std::rethrow_exception(failure);
    } catch (const TamborelleException& e) {
        return lead + u"\n" + IOErrorTextFromHRESULT(e.GetResultCode());
    } catch (const TamborelleIOException& e) {
        return lead + u"\n" + IOErrorText(e.Code());
    } catch (const TamborelleImportException& e) {
        return lead + u"\n" + ImportErrorText(e.Code());
    } catch (const JournalReadError& e) {
        return lead + u"\n" + ImportErrorText(e.Code());
    } catch (const PlatformError& e) {
        return lead + u"\n" + IOErrorTextFromHRESULT(e.GetResultCode());
    } catch (...) {
        return lead;
    }
}

// Expects BeginArchiveExport to have returned true. Failures while writing are caught, shown in
// the toast and returned as false.
platform::Task<bool> Journal::WriteArchiveAsync(std::shared_ptr<GPUContext> context,
                                                platform::StorageFile target) {
    // Keeps the journal alive across the switch to the pool, even if the caller lets go of it.
    std::shared_ptr<Journal> self = shared_from_this();
    const std::u16string fileName = UTF8ToUTF16(target.filename().string());
    JournalArchiveQueue::Instance().AddExport(target);
    co_await platform::ResumeOnPool();
    bool succeeded = false;
    bool openFailed = false;
    std::u16string secondLine;
    {
        // The bytes go to a neighbour of the target, such as notes.vqj.part for notes.vqj, and
        // take the target's name only at Commit.
        platform::AtomicFileReplacement file(target,
                                             target.parent_path() / (target.filename().string() + ".part"));
        try {
            const std::uint32_t opened = file.Open();
            if (opened != 0) {
                openFailed = true;
                throw TamborelleIOException(IOErrorCodeFromHRESULT(opened));
            }
            DataWriter writer;
            writer.SetByteOrder(ByteOrder::LittleEndian);
            writer.SetUnicodeEncoding(UnicodeEncoding::Utf16LE);
            // The writer's buffer is written out and kept for the next image: a
            // fresh page-sized buffer for every stream cost more than its copy.
            const auto store = [&file](DataWriter& held) {
                const std::span<const std::uint8_t> bytes = held.Buffer();
                if (bytes.empty()) {
                    return;
                }
                const platform::TransferResult written = file.Write(bytes.data(), bytes.size());
                // The span points into the writer's buffer, so clearing has to wait until the
                // write is done. Afterwards only its size is used.
                held.Clear();
                // A write that reports no error but stored too few bytes is raised as a write
                // fault.
                if (written.error != 0 || written.bytes != bytes.size()) {
                    throw TamborelleIOException(IOErrorCodeFromHRESULT(
                        written.error != 0 ? written.error : platform::SystemError::kWriteFault));
                }
            };
            // The page count is fixed when the exporter is made, so pages added later are not
            // walked.
            auto exporter = std::make_shared<TamborDocumentExporter>(self, writer, store);
            exporter->SetGPUContext(context);
            std::vector<Uuid> paperIds;
            // This call also fills paperIds, so it must run before the papers section, which is
            // built from that list.
            WriteMetaData(writer, paperIds, true, true);
            if (paperIds.empty()) {
                // The papers section is present even without papers, as a zero count; a reader
                // would otherwise take pixel bytes for the count.
                writer.WriteUInt32(0);
            } else {
                PaperTexture::WritePaperRecords(paperIds, writer);
            }
            std::int32_t layer = -1;
            const std::int32_t page = exporter->NextLayer(layer);
            // A journal with only blank pages has no first stream and goes straight on to the
            // masks.
            if (page >= 0) {
                exporter->StreamLayers(page, layer);
            }
            exporter->StreamSelectionMasks();
            // With no streams and no masks, the metadata and papers are still in the buffer here
            // and would be missing from the file.
            store(writer);
            const std::uint32_t committed = file.Commit();
            if (committed != 0) {
                throw TamborelleIOException(IOErrorCodeFromHRESULT(committed));
            }
            succeeded = true;
            secondLine = u"Journal " + fileName + u" exported";
        } catch (...) {
            file.Abandon();
            // No file could be made: nothing was written, the short text says so.
            secondLine = openFailed ? ArchiveToastText(u"JournalExportFailed")
                                    : ArchiveFailureText(fileName, u"export", std::current_exception());
        }
    }
    // Reached on success and failure alike, once the file object is destroyed, so neither the
    // export state nor the queue entry outlives the export.
    exportState_.exchange(0);
    JournalArchiveQueue::Instance().RemoveExport(target);
    PostJournalToast(ArchiveToastText(succeeded ? u"Success_Cpp" : u"Warning_Cpp"), secondLine);
    co_return succeeded;
}

platform::Task<bool> Journal::ExportToArchiveAsync(platform::StorageFile target,
                                                   std::shared_ptr<GPUContext> context) {
    // A refused start returns false without a toast, and nothing has been queued or created yet.
    if (!BeginArchiveExport(context)) {
        co_return false;
    }
    co_return co_await WriteArchiveAsync(std::move(context), std::move(target));
}

}  // namespace tamborelle
