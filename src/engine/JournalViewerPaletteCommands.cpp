// The journal and page palettes' file commands and the tip and paper
// transfers of the menus: each shows the window's file picker and hands the
// chosen files to the operation that reads or writes them. A cancelled picker
// changes nothing.
#include <memory>

#include "brushes/BaseBrushShape.h"
#include "brushes/PaperTexture.h"
#include "brushes/TextureImport.h"
#include "engine/JournalViewer.h"
#include "engine/JournalViewerPost.h"
#include "gpu/GPUResources.h"
#include "io/ColorSwatchPalette.h"
#include "journal/Journal.h"
#include "journal/JournalSaveSupport.h"
#include "journal/TamborelleDocument.h"
#include "layers/LayerStack.h"
#include "platform/diagnostics/DebugOutput.h"
#include "platform/strings/LocalizedStrings.h"
#include "platform/strings/Utf8.h"
#include "platform/threading/FireAndForget.h"
#include "platform/threading/Resume.h"

namespace tamborelle {
namespace palettecommands {

// Turns palette and menu choices into file transfers, with the view mode deciding what the export
// and import commands act on. The commands build a picker request on the viewer, and the picker's
// callback starts the work, mostly as a coroutine given to FireForget. A journal export is the one
// transfer begun before its dialog opens, so its callback must either write the archive or cancel
// the export. Tip and paper transfers carry only a flag and the chosen path, move to the pool and
// report by toast. Page export, swatches and the camera are passed on to code that does its own
// work.
const platform::FilePickerFilter kJournalArchives{u"Journal archive", {u".vqj"}};
const platform::FilePickerFilter kPaperArchives{u"Paper archive", {u".ptj"}};
const platform::FilePickerFilter kTipArchives{u"Tip archive", {u".paj"}};

// A function, not a constant like the archive filters: the extension list is asked of Journal on
// each call instead of during static initialization.
platform::FilePickerFilter PictureFilter() {
    return {u"Pictures", Journal::PageImageFileTypes()};
}

std::u16string Text(std::u16string_view key) {
    return platform::LocalizedStrings::Default().Get(key);
}

// Writes the archive the export began, with the busy screen up meanwhile.
platform::Task<void> WriteJournalArchiveAsync(std::shared_ptr<Journal> journal,
                                              std::shared_ptr<GPUContext> context,
                                              platform::StorageFile target,
                                              std::shared_ptr<ViewerShellLink> shell) {
    // The parameters are taken by value, so the coroutine frame keeps the journal, the context and
    // the shell link alive across the wait below, even if the viewer goes away meanwhile.
    shell->ShowBusyScreen(true, BusyType::Exporting);
    co_await journal->WriteArchiveAsync(std::move(context), std::move(target));
    shell->ShowBusyScreen(false, BusyType::Exporting);
}

// The texture import's toasts go to the journals' toast poster; whether one
// was shown tells the caller to say nothing more.
class PostedTextureToasts final : public TextureImportToasts {
  public:
    void ShowToast(const std::u16string& first, const std::u16string& second) override {
        shown = true;
        PostJournalToast(first, second);
    }
    // Starts false, is set by the first toast and is never reset, so one object serves one import.
    bool shown = false;
};

// Imports a picked archive or picture as tips or papers on the pool; an
// outcome the import told nothing of (an archive, a file that could not be
// copied, registries not loaded yet) gets a toast naming the file.
platform::Task<void> ImportTipsOrPapersAsync(platform::StorageFile file, bool papers) {
    co_await platform::ResumeOnPool();
    PostedTextureToasts toasts;
    const TextureImport::Outcome outcome =
        TextureImport::ImportPickedFile(papers ? TextureKind::Paper : TextureKind::Tip, file, &toasts);
    // One pick should not give two messages, so this toast is left out when the import has already
    // spoken. For a silent import of Forest.ptj that ends as Imported, the text is "Forest.ptj was
    // imported"; any other silent outcome takes the warning title.
    if (!toasts.shown) {
        const std::u16string name = platform::Utf8ToUtf16(file.filename().string());
        const bool imported = outcome == TextureImport::Outcome::Imported;
        PostJournalToast(Text(imported ? u"Success_Cpp" : u"Warning_Cpp"),
                         imported ? name + u" was imported" : name + u" could not be imported");
    }
}

platform::Task<void> ExportTextureArchiveAsync(platform::StorageFile target, bool papers) {
    co_await platform::ResumeOnPool();
    // Both exporters answer 0 for success. Any other value leads to the warning toast, which names
    // the file but not the code.
    const std::uint32_t result = papers ? PaperTexture::ExportPapersToArchive(target)
                                        : BaseBrushShape::ExportBrushTipsToArchive(target);
    const std::u16string name = platform::Utf8ToUtf16(target.filename().string());
    PostJournalToast(Text(result == 0 ? u"Success_Cpp" : u"Warning_Cpp"),
                     result == 0 ? name + u" was exported" : name + u" could not be written");
}

}  // namespace palettecommands

void JournalViewer::ExportCurrentItem() {
    const ViewMode mode = CurrentViewMode();
    // Both page views export the current page, the journals view exports the whole journal, and
    // any other mode does nothing.
    if (mode == ViewMode::Pages || mode == ViewMode::PageEditing) {
        // The current page, once it loaded whole and nothing waits to be done to it.
        const std::shared_ptr<Journal> journal = session_.CurrentJournal();
        const std::shared_ptr<TamborelleDocument> page = session_.CurrentPage();
        if (!journal || !page || !journal->IsAlive()) {
            return;
        }
        // A busy journal refuses the export instead of queueing it, so the command has to be given
        // again later.
        if (journal->HasPendingPageWork()) {
            platform::DebugOutput::Write(
                "JournalViewer::ExportCurrentItem: the journal is busy, nothing exported\n");
            return;
        }
        {
            // The layer stack is examined under the journal's mutex, and the inner braces release
            // it before the page export starts. A page without a layer stack counts as not loaded:
            // the null test comes first, so the error check never runs on a null stack.
            std::lock_guard journalLock(journal->Mutex());
            if (!page->GetLayerStack() || !page->GetLayerStack()->HasNoFileErrors()) {
                platform::DebugOutput::Write(
                    "JournalViewer::ExportCurrentItem: the page did not load whole, nothing exported\n");
                return;
            }
        }
        ExportCurrentPageFireForget();
        return;
    }
    if (mode != ViewMode::Journals) {
        return;
    }
    const std::shared_ptr<Journal> journal = session_.CurrentJournal();
    // The idle test is asked of the class, not of this journal. It stands before anything is
    // changed, so returning here leaves nothing to undo.
    if (!filePicker_ || !journal || !Journal::IsArchiveTransferIdle()) {
        return;
    }
    StopViewAnimations(true);
    std::shared_ptr<GPUContext> context = hub_->Device().ImmediateContext();
    // From a successful begin onwards the export is open, and the picker's callback has to close
    // it on both paths. When the begin is refused, no dialog appears and there is nothing to
    // cancel.
    if (!journal->BeginArchiveExport(context)) {
        return;
    }
    platform::FilePickerRequest request;
    request.mode = platform::FilePickerMode::Save;
    request.title = palettecommands::Text(u"ExportJournal_Cpp");
    request.filters = {palettecommands::kJournalArchives};
    request.suggestedName = journal->Name();
    // The journal and context are held strongly, and the shell link is copied out of the member,
    // so the open export can be finished or cancelled without the viewer.
    filePicker_->Pick(request, [journal, context, shell = shell_](std::vector<platform::StorageFile> chosen) {
        if (chosen.empty()) {
            journal->CancelArchiveExport();
            return;
        }
        platform::FireForget(
            palettecommands::WriteJournalArchiveAsync(journal, context, chosen.front(), shell),
            "journal archive export");
    });
}

void JournalViewer::PickAndImportIntoCurrentItem() {
    if (!filePicker_) {
        return;
    }
    // Taken before the dialog opens and captured by the callback, which compares it with the view
    // at that later moment. Picked in the pages view and answered in the journals view, the test
    // is false != true and the files are dropped.
    const bool pictures = CurrentViewMode() == ViewMode::Pages;
    // Only the archive import waits for other archive transfers to end; pictures may be picked
    // while one runs.
    if (!pictures && !Journal::IsArchiveTransferIdle()) {
        return;
    }
    platform::FilePickerRequest request;
    request.mode = pictures ? platform::FilePickerMode::OpenMany : platform::FilePickerMode::OpenOne;
    request.title = palettecommands::Text(pictures ? u"ImportPage_Cpp" : u"ImportJournal_Cpp");
    request.filters = {pictures ? palettecommands::PictureFilter() : palettecommands::kJournalArchives};
    request.start = pictures ? platform::PickerStartFolder::Pictures : platform::PickerStartFolder::Documents;
    // A weak reference, so an open dialog does not keep the viewer alive; the callback locks it
    // before asking for the view mode.
    std::weak_ptr<JournalViewer> weak = LockedSelf();
    filePicker_->Pick(request, [weak, pictures](std::vector<platform::StorageFile> chosen) {
        const auto viewer = weak.lock();
        // The view may have changed while the dialog was open: what was picked
        // goes where it was picked for, or nowhere.
        if (!viewer || chosen.empty() || (viewer->CurrentViewMode() == ViewMode::Pages) != pictures) {
            return;
        }
        viewer->ImportIntoCurrentItem(chosen);
    });
}

void JournalViewer::PickAndImportTipsOrPapers(bool papers) {
    if (!filePicker_) {
        return;
    }
    platform::FilePickerRequest request;
    request.mode = platform::FilePickerMode::OpenOne;
    request.title = papers ? u"Import papers" : u"Import tips";
    // One filter: the dialog shows one at a time.
    platform::FilePickerFilter filter = palettecommands::PictureFilter();
    filter.label = papers ? u"Papers and pictures" : u"Tips and pictures";
    const platform::FilePickerFilter& archives =
        papers ? palettecommands::kPaperArchives : palettecommands::kTipArchives;
    // The archive's extension goes in front of the picture types: for papers the list begins with
    // .ptj, for tips with .paj.
    filter.extensions.insert(filter.extensions.begin(), archives.extensions.begin(),
                             archives.extensions.end());
    request.filters = {std::move(filter)};
    request.start = platform::PickerStartFolder::Pictures;
    // Nothing of the viewer is captured, so the import can still start after the viewer is gone.
    filePicker_->Pick(request, [papers](std::vector<platform::StorageFile> chosen) {
        if (!chosen.empty()) {
            platform::FireForget(palettecommands::ImportTipsOrPapersAsync(chosen.front(), papers),
                                 papers ? "paper import" : "tip import");
        }
    });
}

void JournalViewer::PickAndExportTipsOrPapers(bool papers) {
    if (!filePicker_) {
        return;
    }
    platform::FilePickerRequest request;
    request.mode = platform::FilePickerMode::Save;
    request.title = papers ? u"Export papers" : u"Export tips";
    request.filters = {papers ? palettecommands::kPaperArchives : palettecommands::kTipArchives};
    request.suggestedName = papers ? u"Papers" : u"Tips";
    filePicker_->Pick(request, [papers](std::vector<platform::StorageFile> chosen) {
        if (!chosen.empty()) {
            platform::FireForget(palettecommands::ExportTextureArchiveAsync(chosen.front(), papers),
                                 papers ? "paper archive export" : "tip archive export");
        }
    });
}

void JournalViewer::PickAndImportColorSwatches() {
    // The palette takes the picker by reference, so the null test has to come before the
    // dereference.
    if (filePicker_) {
        ColorSwatchPalette::ImportSwatches(*filePicker_);
    }
}

void JournalViewer::PickAndExportColorSwatches() {
    if (filePicker_) {
        ColorSwatchPalette::ExportSwatchesFireForget(*filePicker_);
    }
}

// No picker is involved. The snapshot becomes a layer in page editing or a page in the pages view,
// and is dropped if the view changes before it can be placed.
void JournalViewer::CaptureCameraSnapshot() {
    CaptureCameraSnapshotFireForget();
}

}  // namespace tamborelle
