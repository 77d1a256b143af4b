/*
 * Answers the layers editor by forwarding its requests to the journal, the layer bridges, the
 * viewer and the main page. CurrentPage fixes the viewer's journal and page of that moment in a
 * session, and the editor then reads and changes layers through it, even after the viewer has
 * moved to another page. Where a session touches the page's own data (layer order, names, page
 * color) it opens a PageEdit, which can be refused and is tested before use. Viewer lookups are
 * made afresh for each call, so a missing viewer gives false, null or no action.
 */
#include "app/LayersEngineLink.h"

#include <algorithm>

#include "app/JournalViewerGopher.h"
#include "app/bridges/CommandBridges.h"
#include "app/bridges/LayerBridges.h"
#include "app/bridges/PreferenceBridges.h"
#include "core/color/TRGB24Color.h"
#include "engine/JournalViewer.h"
#include "gpu/GPUResources.h"
#include "journal/Journal.h"
#include "journal/PageEdit.h"
#include "layers/LayerStack.h"
#include "layers/PixelLayer.h"

namespace tamborelle {

namespace {

// Null when there is no viewer or the viewer has no hub yet; callers that draw thumbnails have to
// allow for that.
std::shared_ptr<GPUContext> ContextNow() {
    const auto viewer = ViewerNow();
    return viewer && viewer->Hub() ? viewer->Hub()->Device().ImmediateContext() : nullptr;
}

pages::ThumbnailPng PngOf(const std::shared_ptr<const LayerThumbnail>& thumbnail) {
    // Shares the engine's picture: the same thumbnail is the same pointer.
    return thumbnail ? pages::ThumbnailPng(thumbnail, &thumbnail->png) : nullptr;
}

// One journal and page pair, fixed at construction. The free functions with the same names as its
// methods are called with tamborelle:: in front, because the plain name would find the member
// first.
class PageSession final : public pages::LayerPageSession {
  public:
    PageSession(std::shared_ptr<Journal> journal, std::shared_ptr<TamborelleDocument> page,
                std::shared_ptr<GPUContext> context)
        : journal_(std::move(journal)), page_(std::move(page)), context_(std::move(context)) {}

    bool HasPage() const override { return journal_ && page_; }
    std::uint32_t PageId() const override { return page_ ? page_->PageId() : 0; }

    // The list is cleared before anything can fail, so a false return leaves it empty rather than
    // stale. A context given to the session is preferred to the viewer's.
    bool LayerRecordsAndThumbnails(std::vector<pages::LayerListEntry>& entries) override {
        entries.clear();
        const auto context = context_ ? context_ : ContextNow();
        if (!HasPage() || !context) {
            return false;
        }
        std::vector<LayerRecord> records;
        std::vector<std::shared_ptr<const LayerThumbnail>> thumbnails;
        std::uint64_t current = 0;
        if (!journal_->GetLayerItems(page_, records, thumbnails, current, context)) {
            return false;
        }
        for (std::size_t i = 0; i < records.size(); ++i) {
            const LayerRecord& r = records[i];
            // The thumbnails may be fewer than the records: with 3 records and 2 thumbnails the
            // third entry gets a null picture, and the index stays within bounds.
            entries.push_back({r.LayerId, r.IsVisible, r.BlendMode, r.Opacity, r.Name,
                               i < thumbnails.size() ? PngOf(thumbnails[i]) : nullptr});
        }
        return true;
    }

    // Fails with an empty list when the page is busy, or while its stack is locked for loading or
    // saving, so the caller can tell "not now" from a real order.
    bool LayerIdsTopFirst(std::vector<std::uint64_t>& ids) override {
        ids.clear();
        if (!HasPage()) {
            return false;
        }
        PageEdit edit(*journal_, page_, PageEdit::Locks::Journal, PageEdit::Require::NotBusy);
        // A refused edit must not be asked for the stack; it becomes a null stack and takes the
        // same way out as a stack that could not be had.
        LayerStack* stack = edit ? edit.LockStack() : nullptr;
        if (stack == nullptr || stack->IsLoadingOrSavingLocked()) {
            return false;
        }
        // The stack is walked backwards to turn its order round: layers stored as 5, 8, 9 come out
        // as 9, 8, 5. ReorderLayersById takes the opposite order, bottom first.
        for (auto layer = stack->Layers().rbegin(); layer != stack->Layers().rend(); ++layer) {
            ids.push_back((*layer)->LayerId);
        }
        return true;
    }

    std::uint64_t CurrentLayerListIndex() override {
        return HasPage() ? journal_->GetCurrentLayerListIndex(page_) : 0;
    }
    void SelectLayer(std::uint64_t layerId) override {
        if (HasPage()) {
            tamborelle::SelectLayer(journal_, page_, layerId);
        }
    }
    bool CanAddLayer() override { return HasPage() && journal_->CanAddLayer(page_); }
    bool CanDeleteLayer() override { return HasPage() && journal_->CanDeleteLayer(page_); }

    bool AddLayer(const std::u16string& name, std::uint64_t& layerIdOut, std::uint64_t& positionOut,
                  pages::ThumbnailPng& thumbnailOut) override {
        const auto viewer = ViewerNow();
        if (!HasPage() || !viewer) {
            return false;
        }
        // A multi-step tool still at work is committed before the new layer goes in, so its result
        // is settled before the stack changes.
        viewer->CommitBusyMultiStepTool();
        std::shared_ptr<const LayerThumbnail> thumbnail;
        if (!journal_->AddLayer(page_, layerIdOut, name, positionOut, &thumbnail, ContextNow())) {
            return false;
        }
        // Reached on success alone: after a failed add the caller's thumbnail is left as it was
        // and no redraw is asked for.
        thumbnailOut = PngOf(thumbnail);
        RequestRedraw();
        return true;
    }

    bool DuplicateLayer(std::uint64_t layerId, std::uint64_t& newLayerIdOut,
                        std::uint64_t& positionOut) override {
        // The bridge takes one id for both directions: the source layer goes in and the copy's id
        // comes back. Without this assignment it would not know which layer to copy.
        newLayerIdOut = layerId;
        return HasPage() && tamborelle::DuplicateLayer(journal_, page_, newLayerIdOut, positionOut);
    }

    bool DeleteLayer(std::uint64_t layerId, std::uint64_t& positionOut) override {
        return HasPage() && tamborelle::DeleteLayer(layerId, journal_, page_, positionOut);
    }

    // layerIdInOut names the layer to merge on entry. After a successful merge the thumbnail is
    // drawn for whatever id it then holds, so it has to be read again afterwards. On failure
    // thumbnailOut is not touched.
    bool MergeLayer(pages::LayerMergeKind kind, std::uint64_t& layerIdInOut, std::uint64_t& positionOut,
                    pages::ThumbnailPng& thumbnailOut) override {
        if (!HasPage()) {
            return false;
        }
        bool merged = false;
        switch (kind) {
            case pages::LayerMergeKind::Up:
                merged = RequestLayerMergeUp(page_, layerIdInOut, positionOut);
                break;
            case pages::LayerMergeKind::Down:
                merged = RequestLayerMergeDown(page_, layerIdInOut, positionOut);
                break;
            case pages::LayerMergeKind::Visible:
                merged = RequestLayerCombine(page_, layerIdInOut, positionOut);
                break;
        }
        if (merged) {
            thumbnailOut = PngOf(journal_->MakeLayerThumbnail(page_, ContextNow(), layerIdInOut));
        }
        return merged;
    }

    bool ReorderLayersById(const std::vector<std::uint64_t>& idsBottomFirst) override {
        return HasPage() && tamborelle::ReorderLayers(idsBottomFirst, journal_, page_);
    }

    void SetLayerOpacity(std::uint64_t layerId, float opacity) override {
        if (HasPage()) {
            journal_->SetLayerOpacity(layerId, opacity, page_);
        }
    }
    // For a change that has already run its course: equal values, such as 0.8 to 0.8, record
    // nothing, which keeps empty steps out of the undo history.
    void RecordLayerOpacityChange(std::uint64_t layerId, float from, float to) override {
        if (from != to) {
            tamborelle::SetLayerOpacityWithUndo(layerId, from, to, journal_, page_);
        }
    }
    void SetLayerBlendMode(std::uint64_t layerId, std::uint32_t blendMode) override {
        if (HasPage()) {
            journal_->SetLayerBlendModeCaptureUndo(layerId, blendMode, page_);
        }
    }
    void ChangeLayerVisibility(std::uint64_t layerId, bool visible) override {
        tamborelle::SetLayerVisibilityWithUndo(layerId, visible, journal_, page_);
    }
    void RenameLayer(std::uint64_t layerId, const std::u16string& name) override {
        if (!HasPage()) {
            return;
        }
        // Carries the outcome out of the inner block. The journal is marked modified after the
        // PageEdit has been destroyed, and not at all if the edit was refused or the page has no
        // layer stack.
        bool renamed = false;
        {
            PageEdit edit(*journal_, page_, PageEdit::Locks::Journal, PageEdit::Require::Editable);
            if (edit) {
                edit.LockPage();
                if (page_->GetLayerStack()) {
                    // The setter takes name and color together, so a rename also writes the color
                    // 1, 1, 1.
                    page_->GetLayerStack()->SetLayerNameAndColor(layerId, TRGBColor(1.0f, 1.0f, 1.0f), name);
                    renamed = true;
                }
            }
        }
        if (renamed) {
            journal_->MarkModified();
        }
    }

    std::int64_t CurrentLayerId() override { return HasPage() ? journal_->GetCurrentLayerId(page_) : 0; }
    float LayerOpacity(std::uint64_t layerId) override {
        return HasPage() ? journal_->GetLayerOpacity(layerId, page_) : 0.0f;
    }
    std::uint32_t LayerBlendMode(std::uint64_t layerId) override {
        return HasPage() ? journal_->GetLayerBlendMode(layerId, page_) : 0;
    }

    // The outputs are set to black and not visible before the first check, so they are defined
    // even when the result is false.
    bool PageColor(float rgb[3], bool& visible) override {
        rgb[0] = rgb[1] = rgb[2] = 0.0f;
        visible = false;
        if (!HasPage() || !journal_->IsAlive()) {
            return false;
        }
        PageEdit edit(*journal_, page_, PageEdit::Locks::Journal, PageEdit::Require::Alive);
        if (!edit) {
            return false;
        }
        // The color is a reference into the page, so its three parts are copied out while the page
        // is locked.
        edit.LockPage();
        const TRGBColor& color = page_->PageColor();
        rgb[0] = color.red;
        rgb[1] = color.green;
        rgb[2] = color.blue;
        visible = page_->PageColorOpaque() != 0;
        return true;
    }
    void SetPageColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue) override {
        if (!HasPage()) {
            return;
        }
        {
            // The edit lives in its own block so that it has ended before MarkModified runs. A
            // refused edit returns early and leaves the journal unmarked.
            PageEdit edit(*journal_, page_, PageEdit::Locks::Journal, PageEdit::Require::Alive);
            if (!edit) {
                return;
            }
            page_->SetPageColor(TRGB24Color{red, green, blue}, true);
        }
        journal_->MarkModified();
    }
    void SetPageColorVisible(bool visible) override {
        if (HasPage()) {
            journal_->SetPageOpaque(page_, visible);
        }
    }

  private:
    // Shared ownership keeps the journal and page alive for as long as the editor holds the
    // session. Either may be null, which HasPage reports.
    std::shared_ptr<Journal> journal_;
    std::shared_ptr<TamborelleDocument> page_;
    // May be null; LayerRecordsAndThumbnails then looks up the viewer's context at each call.
    std::shared_ptr<GPUContext> context_;
};

}  // namespace

std::shared_ptr<pages::LayerPageSession> LayersEngineLink::SessionOf(std::shared_ptr<Journal> journal,
                                                                     std::shared_ptr<TamborelleDocument> page,
                                                                     std::shared_ptr<GPUContext> context) {
    return std::make_shared<PageSession>(std::move(journal), std::move(page), std::move(context));
}

// Returns a session even without a viewer: it then holds two nulls and HasPage is false, so
// callers test that and not the pointer.
std::shared_ptr<pages::LayerPageSession> LayersEngineLink::CurrentPage() {
    const auto viewer = ViewerNow();
    return SessionOf(viewer ? viewer->CurrentJournal() : nullptr, viewer ? viewer->CurrentPage() : nullptr);
}

void LayersEngineLink::RequestRedraw() {
    // The namespace is needed: the plain name would be this method calling itself without end.
    tamborelle::RequestRedraw();
}

void LayersEngineLink::NotifyPageEdited() {
    tamborelle::NotifyPageEdited();
}

void LayersEngineLink::NotifyOverlaysOfLayerChange() {
    tamborelle::NotifyOverlaysOfLayerChange();
    // A layer change is an undo step (a selection among them): the undo icon shows it.
    RefreshIconPaletteState();
    tamborelle::RequestRedraw();
}

bool LayersEngineLink::LayersPaletteIsVerbose() {
    return mainPage_.IsLayersEditorVerbose();
}

void LayersEngineLink::SetLayersPaletteIsVerbose(bool verbose) {
    // The editor's own flag places it while it stays open; the preference is
    // the layout it opens in next.
    mainPage_.SetLayersEditorVerbose(verbose);
    SetLayersPaletteVerboseSetting(verbose);
}

double LayersEngineLink::WindowHeight() {
    return mainPage_.Readings().windowHeight();
}

double LayersEngineLink::IconPaletteWidth() {
    return mainPage_.Readings().paletteWidth();
}

void LayersEngineLink::RepositionEditor() {
    mainPage_.RepositionLayersEditorPopup();
}

void LayersEngineLink::CloseEditor() {
    // Closing goes through the host's state, so the main page's own handler sees it and takes the
    // editor off its list of open popups.
    mainPage_.HostState(Host::LayersEditor).setIsOpen(false);
}

void LayersEngineLink::SetEditorShown(bool shown) {
    mainPage_.SetLayersPageOpened(shown);
}

void LayersEngineLink::ClearCurrentLayer() {
    DeleteSelectionContents();
}

void LayersEngineLink::FillCurrentLayerWithCurrentColor() {
    if (const auto viewer = ViewerNow()) {
        viewer->FillCurrentLayerWithCurrentColor();
    }
}

bool LayersEngineLink::PreserveTransparency() {
    const auto viewer = ViewerNow();
    return viewer && viewer->PreserveTransparency();
}

void LayersEngineLink::SetPreserveTransparency(bool on) {
    if (const auto viewer = ViewerNow()) {
        viewer->SetPreserveTransparency(on);
    }
}

}  // namespace tamborelle
