// The journal viewer's navigator: the link through which the navigator reads
// and asks the viewer, the cover images it draws, its layout and device life,
// and the frame it draws outside page editing.
#include <array>
#include <mutex>

#include "engine/JournalViewer.h"
#include "gpu/GPUCPUTexture2D.h"
#include "gpu/GPUContext.h"
#include "gpu/GPUResources.h"
#include "journal/Journal.h"
#include "journal/JournalList.h"
#include "journal/TamborelleDocument.h"
#include "platform/diagnostics/FailureReport.h"
#include "platform/threading/Dispatcher.h"
#include "view/JournalNavigatorView.h"

namespace tamborelle {
namespace {

// The package's cover images in cover-number order: cover n is entry n - 1.
constexpr std::array<const char*, 13> kCoverFiles{
    "imageassets/Covers/BrownLeatherCover.png",  "imageassets/Covers/BlackLeatherCover.png",
    "imageassets/Covers/DefaultCover.png",       "imageassets/Covers/Distressed.png",
    "imageassets/Covers/DistressedLeather.png",  "imageassets/Covers/GoldenOldie.png",
    "imageassets/Covers/GreenCover2.png",        "imageassets/Covers/GreenCover3.png",
    "imageassets/Covers/FootballGrainCover.png", "imageassets/Covers/BasketballGrainCover.png",
    "imageassets/Covers/TurqFiberCover.png",     "imageassets/Covers/PurpleFiberCover.png",
    "imageassets/Covers/BlackSpeckedCover.png"};
// Zero-based, so this is DefaultCover.png, cover number 3. It must stay below the length of
// kCoverFiles, because LoadCoverTextures indexes the loaded list with it unchecked, and it must
// follow that file if the table is reordered.
constexpr std::size_t kDefaultCoverEntry = 2;

// The image's GPU texture, made first when it has none.
std::shared_ptr<GPUTexture2D> TextureOf(const std::shared_ptr<GPUCPUTexture2D>& image) {
    return image ? image->GetGPUTexture() : nullptr;
}

// Converts by number alone, as does ToViewMode. The two enums must give equal values to equal
// modes; reordering one of them would still compile but send the navigator to the wrong mode.
NavigatorViewMode ToNavigatorMode(ViewMode mode) {
    return static_cast<NavigatorViewMode>(static_cast<int>(mode));
}

ViewMode ToViewMode(NavigatorViewMode mode) {
    return static_cast<ViewMode>(static_cast<std::uint32_t>(mode));
}

}  // namespace

// What the navigator asks of the viewer, forwarded to it while it lives.
class JournalViewer::NavigatorLink final : public JournalNavigatorViewerLink {
  public:
    // The viewer owns this link through navigatorLink_, so a shared pointer back to it would form
    // a cycle and neither would be freed. Each forwarding call locks the weak pointer for its own
    // duration, which keeps the viewer alive until the call returns.
    explicit NavigatorLink(std::weak_ptr<JournalViewer> viewer) : viewer_(std::move(viewer)) {}

    // Inside this class the name ViewMode means this method and hides the enum of the same name,
    // so the conversions go through the free functions above.
    NavigatorViewMode ViewMode() const override {
        const auto v = viewer_.lock();
        return v ? ToNavigatorMode(v->CurrentViewMode()) : NavigatorViewMode::JournalPicking;
    }
    void SetViewMode(NavigatorViewMode mode) override {
        if (const auto v = viewer_.lock()) {
            v->SetViewMode(ToViewMode(mode));
        }
    }
    // Goes with SetViewMode, which has to be called first: the viewer compares the mode passed
    // here with its current one.
    void ApplyViewModeChange(NavigatorViewMode previous) override {
        if (const auto v = viewer_.lock()) {
            v->ApplyViewModeChange(ToViewMode(previous));
        }
    }
    // The sense is the reverse of the viewer's AreJournalsReady. With the viewer gone the answer
    // is true, so the navigator sees journals that are not ready instead of an empty but finished
    // list.
    bool JournalsNotReady() const override {
        const auto v = viewer_.lock();
        return !v || !v->AreJournalsReady();
    }
    std::vector<std::shared_ptr<Journal>> NavigatorJournals() const override {
        const auto v = viewer_.lock();
        return v ? v->Journals().NavigatorJournals() : std::vector<std::shared_ptr<Journal>>{};
    }
    void ShowJournalLoadingErrors(const std::shared_ptr<Journal>& journal) override {
        if (const auto v = viewer_.lock()) {
            v->Journals().ShowJournalErrors(journal);
        }
    }
    void ReportPageExceedsGPUResources() override {
        if (const auto v = viewer_.lock()) {
            v->ThreadSafeReportJournalPageExceedsGPUResourcesFireForget();
        }
    }
    // Asks Journal's static state, so the answer does not depend on the viewer being alive.
    bool ArchiveTransferIdle() const override { return Journal::IsArchiveTransferIdle(); }
    // False once the viewer is gone, the same "not ready" side that JournalsNotReady falls on.
    bool StartupResourcesLoaded() const override {
        const auto v = viewer_.lock();
        return v && v->StartupResourcesSettled();
    }
    void EnterPageEditing() override {
        if (const auto v = viewer_.lock()) {
            v->EnterPageEditing();
        }
    }
    void ReturnToPageTurning() override {
        if (const auto v = viewer_.lock()) {
            v->ReturnToPageTurning();
        }
    }
    void TurnToNextPage() override {
        if (const auto v = viewer_.lock()) {
            v->TurnToNextPage();
        }
    }
    void TurnToPreviousPage() override {
        if (const auto v = viewer_.lock()) {
            v->TurnToPreviousPage();
        }
    }
    void SetCurrentJournal(const std::shared_ptr<Journal>& journal) override {
        if (const auto v = viewer_.lock()) {
            v->SetCurrentJournal(journal);
        }
    }
    void SetChromeSlidePosition(float position, bool show, bool final) override {
        if (const auto v = viewer_.lock()) {
            v->SetChromeFadeFraction(position, show, final);
        }
    }
    void LoadCoverTextures() override {
        if (const auto v = viewer_.lock()) {
            v->LoadCoverTextures();
        }
    }
    std::shared_ptr<GPUTexture2D> CoverTexture(std::int32_t entry) const override {
        const auto v = viewer_.lock();
        return v ? v->CoverTexture(entry) : nullptr;
    }
    std::shared_ptr<GPUTexture2D> DefaultCoverTexture() const override {
        const auto v = viewer_.lock();
        return v ? v->DefaultCoverTexture() : nullptr;
    }
    void DismissTransientUI() override {
        if (const auto v = viewer_.lock()) {
            v->DismissTransientUI();
        }
    }
    void StampLastInteraction() override {
        if (const auto v = viewer_.lock()) {
            v->StampActivity();
        }
    }
    void ShowInfoPopupForCurrentItem() override {
        if (const auto v = viewer_.lock()) {
            v->ShowInfoPopupForCurrentItem();
        }
    }
    void ShowInfoPagePopup() override {
        if (const auto v = viewer_.lock()) {
            v->ShowInfoPagePopupForCurrentPage();
        }
    }
    // The viewer has no page-turning controls yet.
    void LayoutPageTurningControls() override {}

  private:
    // Can expire at any time between calls, so lock it anew in each method and test the result.
    std::weak_ptr<JournalViewer> viewer_;
};

// ---- Construction and layout ----

void JournalViewer::ShowInfoPopupForCurrentItem() {
    // Pages mode shows the page's popup; every other mode shows the journal's, if there is a
    // current journal.
    if (CurrentViewMode() == ViewMode::Pages) {
        ShowInfoPagePopupForCurrentPage();
    } else if (session_.CurrentJournal()) {
        shell_->ShowInfoJournalPopUp();
    }
}

void JournalViewer::ShowInfoPagePopupForCurrentPage() {
    if (session_.CurrentJournal() && session_.CurrentPage()) {
        shell_->ShowInfoPagePopup();
    }
}

void JournalViewer::MakeNavigator() {
    // weak_from_this gives a link to nothing unless the viewer is already owned by a shared_ptr,
    // so this cannot be called from the constructor. The link is made first because the navigator
    // receives it on creation.
    navigatorLink_ = std::make_shared<NavigatorLink>(weak_from_this());
    navigator_ = JournalNavigatorView::Create(navigatorLink_, hub_);
    navigator_->SetBackgroundColor(prefs_.canvasBackground);
}

void JournalViewer::LayOutNavigator() {
    if (!navigator_) {
        return;
    }
    const DoubleRect bounds = hub_->Display().WindowBounds();
    // Only the window's size is used: a window of 1200 by 800 gives bounds from (0, 0), wherever
    // it stands on the screen.
    navigator_->SetViewBounds({0.0, 0.0, bounds.Width(), bounds.Height()});
}

void JournalViewer::ShowCurrentOnNavigator() {
    if (navigator_) {
        navigator_->SetJournalAndPage(session_.CurrentJournal(), session_.CurrentPage(), session_.PageId());
    }
}

void JournalViewer::ShowCoversOnNavigator() {
    if (!navigator_) {
        return;
    }
    // Laid out afresh around the current journal, its row published.
    navigator_->ResetLayout();
    // Follows the reset so that the current journal and page are handed to the fresh layout.
    ShowCurrentOnNavigator();
}

void JournalViewer::ShowOpenBookOnNavigator() {
    // Does nothing while the journal is not ready or an archive transfer runs; the navigator then
    // keeps its present layout.
    if (!navigator_ || !session_.CurrentJournal() || !session_.CurrentJournal()->IsReady() ||
        !Journal::IsArchiveTransferIdle()) {
        return;
    }
    // The page centred at the page scale, no turn under way.
    navigator_->ResetLayout();
    navigator_->ResumePageTurning();
    RequestRedraw();
}

// The same link object the navigator uses, so both reach the viewer through one weak pointer. Null
// until MakeNavigator has run.
std::shared_ptr<JournalAnimatorViewerLink> JournalViewer::AnimatorLink() const {
    return navigatorLink_;
}

bool JournalViewer::PageTurnInProgress() const {
    return navigator_ && navigator_->TurnInProgress();
}

void JournalViewer::ReturnToPageTurning() {
    // Outside page editing there is nothing to return from, and ShowPagesView would otherwise also
    // act on a call from the journals view.
    if (CurrentViewMode() != ViewMode::PageEditing) {
        return;
    }
    ShowPagesView();
    RequestRedraw();
}

// ---- Covers ----

void JournalViewer::LoadCoverTextures() {
    // The GPU mutex keeps a second load out; the cover mutex is held only to
    // read and set the list (the texture cache and the GPU work come outside it).
    std::lock_guard gpu(hub_->Device().GPUMutex());
    // A copy of the list, taken so that the GPU copies below can be made with the cover mutex
    // released. Lock order here is GPU mutex first, cover mutex second.
    std::vector<std::shared_ptr<GPUCPUTexture2D>> loaded;
    {
        std::lock_guard covers(coverMutex_);
        loaded = covers_;
    }
    // A non-empty list means the files were read before. Releasing the device resources keeps the
    // images, so a new device takes this path and reads no file again.
    if (!loaded.empty()) {
        // A device made anew: the kept images make their GPU copies again.
        for (const auto& cover : loaded) {
            // Covers that still have a texture are left alone, as are empty slots; without an
            // immediate context no texture is made.
            if (cover && hub_->Device().ImmediateContext() && !cover->GetGPUTexture()) {
                cover->CreateGPUTextureOn(*hub_->Device().ImmediateContext(), hub_);
            }
        }
        return;
    }
    for (const char* file : kCoverFiles) {
        std::shared_ptr<GPUCPUTexture2D> cover;
        try {
            cover = hub_->GetImageTexture(file, true, true);
        } catch (...) {
            // A cover that cannot be decoded keeps its slot empty: the default stands in.
            platform::ReportUnhandledException(std::string("Loading the cover ") + file,
                                               std::current_exception());
        }
        // Pushed even when loading failed, so positions match kCoverFiles: if entry 4 fails, slot
        // 4 is null and entry 5 is still found at 5.
        loaded.push_back(std::move(cover));
    }
    std::lock_guard covers(coverMutex_);
    // The list is published in one step once all files have been tried, so a reader sees either no
    // covers or the full set of slots.
    covers_ = std::move(loaded);
    // In range because the loop pushed one slot for each of the 13 files. It may still be null if
    // that image failed.
    defaultCover_ = covers_[kDefaultCoverEntry];
}

std::shared_ptr<GPUTexture2D> JournalViewer::CoverTexture(std::int32_t entry) const {
    std::lock_guard covers(coverMutex_);
    // The negative test comes before the cast, which would turn -1 into a huge index. Before the
    // covers are loaded the list is empty, so every entry gives null.
    if (entry < 0 || static_cast<std::size_t>(entry) >= covers_.size()) {
        return nullptr;
    }
    // Null for a slot whose image failed; this method does not substitute the default, which
    // callers get from DefaultCoverTexture.
    return TextureOf(covers_[static_cast<std::size_t>(entry)]);
}

std::shared_ptr<GPUTexture2D> JournalViewer::DefaultCoverTexture() const {
    std::lock_guard covers(coverMutex_);
    return TextureOf(defaultCover_);
}

// ---- Device life ----

void JournalViewer::CreateNavigatorDeviceResources(bool recreate) {
    if (!navigator_) {
        return;
    }
    // The navigator's device objects are made under the GPU mutex. LoadCoverTextures takes the
    // same mutex itself, so it must not be called with it held unless the mutex is recursive.
    std::lock_guard gpu(hub_->Device().GPUMutex());
    navigator_->CreateDeviceResources(recreate);
}

void JournalViewer::ReleaseNavigatorDeviceResources() {
    if (navigator_) {
        navigator_->ReleaseDeviceResources();
    }
    std::vector<std::shared_ptr<GPUCPUTexture2D>> kept;
    {
        std::lock_guard covers(coverMutex_);
        // Copied under the lock and released outside it. covers_ keeps its images and stays
        // non-empty, which is what makes the next LoadCoverTextures rebuild textures instead of
        // decoding files.
        kept = covers_;
    }
    for (const auto& cover : kept) {
        if (cover) {
            cover->ReleaseGPUTexture();
        }
    }
}

// ---- Render thread ----

bool JournalViewer::RenderNavigator(const std::shared_ptr<GPUContext>& context) {
    if (!navigator_) {
        return false;
    }
    // A navigator whose device objects waited for the basic shaders makes them
    // on the first frame that has them.
    if (!navigator_->DeviceReady() && hub_->Readiness().Is(GPUReadyFlag::BasicShadersReady)) {
        navigator_->CreateDeviceResources(true);
    }
    // The animation steps on the interface thread, one request at a time.
    if (!navigatorStepPosted_.exchange(true)) {
        if (const auto dispatcher = platform::Dispatcher::Interface()) {
            dispatcher->Post(platform::DispatchPriority::High, [weak = weak_from_this()] {
                if (const auto viewer = weak.lock()) {
                    // Cleared before the step runs, so a frame drawn during the step can already
                    // post the next one.
                    viewer->navigatorStepPosted_.store(false);
                    if (viewer->navigator_) {
                        viewer->navigator_->DispatchAnimationToUIThread();
                    }
                }
            });
        } else {
            // Nothing was posted, so the flag is put back; left at true it would stop every later
            // frame from posting.
            navigatorStepPosted_.store(false);
        }
    }
    // The journal and page drawn are the ones the navigator last published
    // (the viewer's current ones, handed to it on the interface thread).
    navigator_->ReadRenderState();
    const std::shared_ptr<Journal> journal = navigator_->DrawnState().journal;
    const std::shared_ptr<TamborelleDocument> page = navigator_->DrawnState().page;
    const std::shared_ptr<GPUCPUTexture2D> loading =
        hub_->GetImageTexture("imageassets/LoadingDoc.png", false, false);
    bool again = false;
    // Read once, so that all the tests below see the same mode even if it changes during the
    // frame.
    const ViewMode mode = CurrentViewMode();
    // Without a journal the covers are drawn in every mode, since the other drawings need one.
    // RenderModeOverlays falls back in the same way.
    if (mode == ViewMode::Journals || !journal) {
        again = navigator_->DrawJournalPicking(context);
    } else if (mode == ViewMode::Transition) {
        again = navigator_->DrawTransition(loading, journal, page, context);
    } else if (mode == ViewMode::Pages) {
        again = navigator_->DrawPageTurning(0, loading, journal, page, context);
    }
    // In page editing with a journal no branch applies: nothing is drawn here and the result is
    // false.
    return again;
}

}  // namespace tamborelle
