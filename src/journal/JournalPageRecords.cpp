// Page records into pages: the pages a journal's metadata file (or an
// archive) lists, made from their records, with the damage found in their files.
#include "journal/JournalMetaData.h"

#include <algorithm>
#include <mutex>
#include <set>

#include "core/files/ErrorCodes.h"
#include "core/files/PaddedText.h"
#include "core/files/PlatformError.h"
#include "core/files/ReadWholeFile.h"
#include "core/files/TamborelleExceptions.h"
#include "core/files/UTF16Text.h"
#include "gpu/GPUResources.h"
#include "journal/FileIOCleanerUpper.h"
#include "journal/Journal.h"
#include "journal/PageFileCheck.h"
#include "journal/PageRecord.h"
#include "layers/LayerStack.h"
#include "layers/PixelLayer.h"
#include "layers/VirtualCPUGPUImage.h"
#include "platform/storage/AtomicFileReplacement.h"
#include "platform/storage/FileCalls.h"
#include "platform/storage/FreeSpace.h"
#include "platform/storage/SystemErrors.h"
#include "platform/threading/Resume.h"

namespace tamborelle {

// ---- Page records into pages ----

namespace {

// Turns the page records of a journal's metadata into pages appended to the journal, one by one in
// record order. ReadPageRecords parses a record, checks the page's files, builds the page through
// AppendPageOfRecord and MakePageOfRecord, and holds it if damage was found; ReadOldPageRecords
// builds each page itself, from a single image or blank. Both start from the same setup and
// limits, leave each record with the operation, and store the file version in the journal only
// after the last record. A failure is thrown partway, and the pages appended before it are not
// removed here.
TamborelleDocument::Setup PageSetup(const Journal& journal, const PageRecord& record) {
    TamborelleDocument::Setup setup;
    setup.pageId = record.pageId;
    setup.width = static_cast<std::uint32_t>(journal.Width());
    setup.height = static_cast<std::uint32_t>(journal.Height());
    setup.layerFormat = GPUPixelFormat::RGBA8;
    setup.maskFormat = GPUPixelFormat::R8;
    setup.creationTime = record.created;
    setup.undoStoreExists = record.undoHistory;
    setup.colorProfile = record.colorProfile;
    setup.folder = journal.Folder();
    setup.gpuResources = journal.Hub();
    return setup;
}

// Takes the page's lock itself and holds it across all the setters, so another holder of that lock
// sees either none or all of the record's values.
void ApplyRecord(TamborelleDocument& page, const PageRecord& record, bool palette) {
    std::lock_guard lock(page.Mutex());
    page.SetTitle(record.title);
    page.SetCreationTime(record.created);
    page.SetModificationTime(record.modified);
    page.SetPaperParams(record.papers);
    page.SetStatistics(record.statistics);
    page.SetPageValue(record.pageValue);
    // The setter runs only when the value differs from what the new page already has.
    if (!(page.ViewState() == record.viewState)) {
        page.SetViewState(record.viewState);
    }
    page.SetUserGridParams(record.userGrid);
    page.SetPageColor(TRGB24Color{record.red, record.green, record.blue}, false);
    page.SetPageColorOpaque(record.opaque ? 1 : 0);
    // Without a palette in the file, the page keeps the well colours it was created with.
    if (palette) {
        page.SetWellColors(record.paletteColors);
    }
}

// What every record of the file is checked against: the journal's page size
// and the layers of that size the device can edit.
}  // namespace

// Built once before the record loop and then used for each record, so all of them are measured
// against the same page size and file version.
PageRecordCheck PageRecordCheckFor(const FileIOCleanerUpper& operation, std::uint32_t expectedBytes) {
    const Journal& journal = *operation.GetJournal();
    PageRecordCheck check;
    check.fileVersion = operation.FileVersion();
    check.expectedBytes = expectedBytes;
    check.journalWidth = static_cast<std::uint32_t>(journal.Width());
    check.journalHeight = static_cast<std::uint32_t>(journal.Height());
    std::uint32_t resident = 0;
    // A journal without GPU resources gets a limit of 0, as there is no device to ask.
    check.editableLayerLimit =
        journal.Hub() ? journal.Hub()->LayerLimitsForImage(check.journalWidth, check.journalHeight,
                                                           GPUPixelFormat::RGBA8, resident)
                      : 0;
    return check;
}

namespace {

// The last page appended: its files stay as found until the user changes it,
// its short layers read what they hold, and the journal names what is wrong.
void HoldDamagedPage(Journal& journal, const PageFileCheckResult& files,
                     std::vector<std::uint8_t> recordBytes) {
    const std::vector<Journal::PagePtr> pages = journal.PagesSnapshot();
    if (pages.empty()) {
        return;
    }
    // The page is found by its position, not its id, so this must run straight after the append,
    // before another page joins the journal.
    const Journal::PagePtr& page = pages.back();
    page->HoldFilesUntilChanged(std::move(recordBytes));
    if (!files.shortLayerIds.empty()) {
        // Locks go from the page to its stack to each layer; the stack and its images are reached
        // only while the outer ones are held.
        std::lock_guard lock(page->Mutex());
        if (const std::shared_ptr<LayerStack> stack = page->GetLayerStack()) {
            std::lock_guard stackLock(stack->Mutex());
            for (const std::shared_ptr<PixelLayer>& layer : stack->Layers()) {
                std::lock_guard layerLock(layer->Mutex());
                const bool isShort = std::find(files.shortLayerIds.begin(), files.shortLayerIds.end(),
                                               layer->LayerId) != files.shortLayerIds.end();
                if (isShort && layer->Image()) {
                    layer->Image()->AcceptShortBackingFile();
                }
            }
        }
    }
    for (const std::string& problem : files.problems) {
        journal.AppendDamageReport(UTF8ToUTF16(problem));
    }
}

}  // namespace

void ReadPageRecords(const std::shared_ptr<FileIOCleanerUpper>& operation, std::uint32_t expectedBytes) {
    Journal& journal = *operation->GetJournal();
    DataReader& reader = *operation->MetadataReader();
    const PageRecordCheck check = PageRecordCheckFor(*operation, expectedBytes);
    const std::vector<std::uint8_t>& input = *operation->InputStream();
    for (std::uint32_t i = 0; i < operation->PageCount(); ++i) {
        PageRecord record;
        // The layout and colour profile are set before parsing, so the record starts from the
        // journal's own values.
        record.ResetLayout(check.journalWidth, check.journalHeight);
        record.colorProfile = journal.GetColorProfile();
        PageRecordLayers layers;
        // The record's place in the input is worked out from what the reader has left: with 1000
        // bytes of input, 700 unconsumed before parsing and 450 after, the record is the bytes
        // from 300 up to, but not including, 550.
        const std::size_t start = input.size() - reader.UnconsumedBufferLength();
        ParsePageRecord(reader, check, record, layers);
        const std::size_t end = input.size() - reader.UnconsumedBufferLength();
        // Must come before the append, which moves the layers away. Pages are numbered from 1
        // here, so the first record is checked as page 1.
        const PageFileCheckResult files =
            CheckPageFiles(journal.Folder(), i + 1, check.journalWidth, check.journalHeight, record, layers);
        AppendPageOfRecord(*operation, record, std::move(layers), true);
        if (files.Damaged()) {
            // The raw bytes are kept only if the file has the version this program writes; a
            // record from any other version is in that version's layout, so an empty list is
            // passed instead.
            HoldDamagedPage(
                journal, files,
                operation->FileVersion() == JournalMetaDataHeader::kWrittenVersion
                    ? std::vector<std::uint8_t>(input.begin() + static_cast<std::ptrdiff_t>(start),
                                                input.begin() + static_cast<std::ptrdiff_t>(end))
                    : std::vector<std::uint8_t>{});
        }
    }
    journal.SetMetaDataFileVersion(operation->FileVersion());
}

void AppendPageOfRecord(FileIOCleanerUpper& operation, const PageRecord& record, PageRecordLayers layers,
                        bool compositeFromFile) {
    // Each record is compared with those already accepted: with ids 4, 7, 4 the third throws,
    // before its record is added or its page is made.
    for (const PageRecord& earlier : operation.PageRecords()) {
        if (earlier.pageId == record.pageId) {
            throw JournalReadError(2, "Duplicate page id " + std::to_string(record.pageId));
        }
    }
    // The record is listed before its page is made and the page counted only afterwards, so if
    // making it throws, the count stays one behind the records.
    operation.AddPageRecord(record);
    MakePageOfRecord(*operation.GetJournal(), record, std::move(layers), compositeFromFile,
                     operation.FileVersion() >= 6);
    operation.CountPageRead();
}

// Needs no operation, only a journal and a record. The layers are taken by value because their
// records and statistics are moved into the page's content.
void MakePageOfRecord(Journal& journal, const PageRecord& record, PageRecordLayers layers,
                      bool compositeFromFile, bool palette) {
    TamborelleDocument::RecordContent content;
    content.currentLayerIndex = record.currentLayerIndex;
    content.nextLayerId = static_cast<std::int64_t>(record.nextLayerId);
    content.nextMaskId = static_cast<std::int64_t>(record.nextMaskId);
    content.maskRecord = record.maskRecord;
    content.layerRecords = std::move(layers.records);
    content.layerStatistics = std::move(layers.statistics);
    const TamborelleDocument::Setup setup = PageSetup(journal, record);
    Journal::PagePtr page;
    {
        // The page's images are made on the GPU.
        std::lock_guard gpu(journal.GPUMutex());
        // The stored composite is used only if the caller allows it, the page is not blank and the
        // record has a composite file; otherwise the page is made from its layer records alone.
        page = compositeFromFile && !record.blank && record.compositeFile
                   ? TamborelleDocument::CreateFromRecordWithComposite(setup, content)
                   : TamborelleDocument::CreateFromRecord(setup, content);
    }
    // Runs after the GPU lock is released and before the append, so the page joins the journal
    // with its title, times and papers already set.
    ApplyRecord(*page, record, palette);
    journal.AppendLoadedPage(page);
}

void ReadOldPageRecords(const std::shared_ptr<FileIOCleanerUpper>& operation, std::uint32_t expectedBytes) {
    Journal& journal = *operation->GetJournal();
    DataReader& reader = *operation->MetadataReader();
    const PageRecordCheck check = PageRecordCheckFor(*operation, expectedBytes);
    std::set<std::uint32_t> pageIds;
    for (std::uint32_t i = 0; i < operation->PageCount(); ++i) {
        PageRecord record;
        record.ResetLayout(check.journalWidth, check.journalHeight);
        record.colorProfile = journal.GetColorProfile();
        bool hasImage = false;
        ParseOldPageRecord(reader, check, record, hasImage);
        // The insert reports false for an id seen before, so a repeated id rejects the file as
        // corrupt before its record is added.
        if (!pageIds.insert(record.pageId).second) {
            throw TamborelleImportException(TamborelleImportException::kCorruptFile);
        }
        operation->AddPageRecord(record);
        TamborelleDocument::Setup setup = PageSetup(journal, record);
        // The page is created with the current time; the record's own creation time replaces it
        // below, once the page exists.
        setup.creationTime = journal.Clock().unixSeconds();
        Journal::PagePtr page;
        {
            std::lock_guard gpu(journal.GPUMutex());
            // A page that is marked blank, or has no image in its record, starts empty; the
            // arguments repeat the setup's values, with R8 as the mask format.
            page = !record.blank && hasImage
                       ? TamborelleDocument::CreateFromSingleImage(setup)
                       : TamborelleDocument::CreateBlank(
                             setup.pageId, setup.width, setup.height, GPUPixelFormat::R8, setup.creationTime,
                             record.undoHistory, setup.colorProfile, setup.folder, setup.gpuResources);
        }
        {
            // Only these five values are applied; view state, grid, page colour and well colours
            // stay as creation left them.
            std::lock_guard lock(page->Mutex());
            page->SetTitle(record.title);
            page->SetCreationTime(record.created);
            page->SetModificationTime(record.modified);
            page->SetPaperParams(record.papers);
            page->SetStatistics(record.statistics);
        }
        journal.AppendLoadedPage(page);
        operation->CountPageRead();
    }
    journal.SetMetaDataFileVersion(operation->FileVersion());
}

}  // namespace tamborelle
