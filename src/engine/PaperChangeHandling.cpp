/*
 * Carries edits of papers, brush preset and colour well from the viewer to whatever depends on
 * them: the page, the journal, the current tool, the previews and the menus. Page data change
 * under the journal's mutex, and the journal is marked modified only after that lock is released.
 * Listeners and previews follow the store, so they find the new papers in place. The palette,
 * page, tools and main page are reached through the host and may be absent.
 */
#include "engine/PaperChangeHandling.h"

#include <mutex>

namespace tamborelle::PaperChangeHandling {

std::shared_ptr<PaperTexture> GetCurrentPaperTexture(TexturePalette* palette) {
    if (!palette) {
        return nullptr;
    }
    const std::size_t index = palette->SelectedIndex();
    palette->RebuildTextures();
    // Records and textures are separate lists, so the index is checked against both, after the
    // rebuild that may change the textures.
    if (index >= palette->Records().size() || index >= palette->Textures().size()) {
        return nullptr;
    }
    return palette->Textures()[index];
}

PaperParams CurrentPaperParamsOrDefault(TexturePalette* palette) {
    if (const auto paper = GetCurrentPaperTexture(palette)) {
        return paper->GetPaperParams();
    }
    PaperParams params;
    PaperParams::InitDefault(params);
    return params;
}

void HandlePaperParamsChanged(ViewerToolHost& host) {
    TexturePalette* palette = host.Papers();
    const auto journal = host.CurrentJournal();
    // The page is asked for only when there is a journal, so a page that is present also proves
    // the journal is, and the test below need not name it.
    const auto page = journal ? host.CurrentPage() : nullptr;
    if (!palette || !page) {
        return;
    }
    const std::vector<PaperParams> papers = palette->GetPagePapers();
    bool changed = false;
    {
        // The inner block ends the lock before the journal is marked modified and the listeners
        // run.
        std::lock_guard lock(journal->Mutex());
        changed = page->SetPaperParams(papers);
    }
    if (changed) {
        journal->MarkModified();
    }
    palette->NotifyListeners();
    host.RefreshStrokePreviewPaper();
    host.StampLastActivity();

    // Only an edit of the tool's own paper reaches the tool.
    if (palette->SelectedIndex() == 0) {
        // Record 0 is the tool's own paper, the later ones belong to the page. With no records at
        // all the tool receives the default paper.
        PaperParams toolPaper;
        if (palette->Records().empty()) {
            PaperParams::InitDefault(toolPaper);
        } else {
            toolPaper = palette->Records().front();
        }
        if (ToolStateBroker* tools = host.Tools()) {
            if (const auto tool = tools->GetCurrentTool()) {
                tool->SetPaperParams(toolPaper);
            }
        }
    }
    host.StampLastActivity();
}

bool StorePalettePapersInPage(const TexturePalette& palette, const std::shared_ptr<Journal>& journal,
                              const Journal::PagePtr& page) {
    if (!journal || !page) {
        return false;
    }
    std::vector<PaperParams> papers;
    palette.AppendPaperParams(papers);
    if (papers.empty()) {
        return false;
    }
    bool changed = false;
    {
        std::lock_guard lock(journal->Mutex());
        changed = page->SetPaperParams(papers);
    }
    if (changed) {
        journal->MarkModified();
    }
    return changed;
}

void HandleDefaultPaperParamsChanged(ViewerToolHost& host) {
    TexturePalette* palette = host.Papers();
    if (const auto journal = host.CurrentJournal()) {
        const PaperParams paper = CurrentPaperParamsOrDefault(palette);
        // Name and cover are set by the same call, so their present values are passed back to keep
        // them unchanged.
        journal->SetProperties(journal->Name(), journal->CoverIndex(), &paper);
        host.StampLastActivity();
    }
    if (palette) {
        palette->NotifyListeners();
    }
    host.StampLastActivity();
}

void RefreshBrushOverlays(ViewerToolHost& host) {
    host.RefreshStrokePreviewPaper();
    host.ReloadStrokePreviewPreset();
    const ViewerDialMenus menus = host.DialMenus();
    for (ToolChangeListener* menu : {menus.journalPicking, menus.pageTurning, menus.journalEditing}) {
        if (menu) {
            menu->ToolDidChange();
        }
    }
    host.StampLastActivity();
}

bool ShowPaperEditorForTool(ViewerToolHost& host, const DoublePoint& at) {
    ViewerMainPageLink* mainPage = host.MainPage();
    ToolStateBroker* tools = host.Tools();
    const auto tool = tools ? tools->GetCurrentTool() : nullptr;
    if (!mainPage || !tool || !tool->IsPaintTool() || !tool->UsesPaperTexture()) {
        return false;
    }
    // Type 0 opens the tool's own paper; the page papers have types 1 and 2.
    mainPage->ShowPaperTextureEditorPopup(0, at);
    return true;
}

bool ShowPaperEditor(ViewerToolHost& host, int textureType, const DoublePoint& at) {
    ViewerMainPageLink* mainPage = host.MainPage();
    if (!mainPage) {
        return false;
    }
    mainPage->ShowPaperTextureEditorPopup(textureType, at);
    return true;
}

bool CountColorWellChange(ViewerToolHost& host) {
    const auto journal = host.CurrentJournal();
    const auto page = journal ? host.CurrentPage() : nullptr;
    if (!page) {
        return false;
    }
    {
        std::lock_guard lock(journal->Mutex());
        // Checked under the same lock hold as the count, not beforehand, so the answer is not
        // taken from an earlier hold.
        const bool journalFree = journal->IsAlive() && journal->SavingFlag() == 0 &&
                                 journal->ExportState() == 0 && journal->ImportState() == 0;
        if (!journalFree || page->IsBusy()) {
            return false;
        }
        // Taken second, inside the journal's lock. Other code that needs both must keep this
        // order, or two threads could each wait for the other.
        std::lock_guard pageLock(page->Mutex());
        page->CountEdit(kColorWellEditKind);
    }
    // Outside the page lock, which the modification stamp must not be under.
    journal->MarkModified();
    return true;
}

}  // namespace tamborelle::PaperChangeHandling
