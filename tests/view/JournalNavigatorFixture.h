// The journal navigator over real journals on the headless GL hub: a viewer that
// records what the navigator asks of it, journals of blank pages, a hand-driven
// animation clock, and pointer samples for page-turn scripts.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "gpu/DirectXBase.h"
#include "gpu/GPUResources.h"
#include "gpu/GPUTexture2D.h"
#include "journal/Journal.h"
#include "journal/TamborelleDocument.h"
#include "platform/storage/StorageFolders.h"
#include "platform/threading/Task.h"
#include "support/gl/HeadlessGL.h"
#include "view/JournalNavigatorView.h"

namespace tamborelle::test {

// Requests are stored or counted for a test to check, and the answers come from public fields that
// a test may set beforehand. Methods with empty bodies leave no trace.
class FakeNavigatorViewer final : public JournalNavigatorViewerLink {
  public:
    NavigatorViewMode ViewMode() const override { return mode; }
    void SetViewMode(NavigatorViewMode m) override { mode = m; }
    void ApplyViewModeChange(NavigatorViewMode previous) override { modeChangesFrom.push_back(previous); }
    bool JournalsNotReady() const override { return notReady; }
    std::vector<std::shared_ptr<Journal>> NavigatorJournals() const override { return journals; }
    void ShowJournalLoadingErrors(const std::shared_ptr<Journal>& journal) override {
        errorsShown.push_back(journal);
    }
    void ReportPageExceedsGPUResources() override { ++pageProblems; }
    bool ArchiveTransferIdle() const override { return true; }
    bool StartupResourcesLoaded() const override { return true; }
    // The mode is set directly, so entering page editing adds nothing to modeChangesFrom.
    void EnterPageEditing() override {
        ++editingEntered;
        mode = NavigatorViewMode::PageEditing;
    }
    void ReturnToPageTurning() override {}
    // Turns are only counted; the journal's current page stays as it was.
    void TurnToNextPage() override { ++nextTurns; }
    void TurnToPreviousPage() override { ++previousTurns; }
    // As the viewer does: the journal's current page goes to the navigator.
    void SetCurrentJournal(const std::shared_ptr<Journal>& journal) override {
        current = journal;
        // A null journal is recorded in current but not passed on, as it has no page to ask for.
        // Without a living navigator the call only records.
        if (const auto view = navigator.lock(); view && journal) {
            view->SetJournalAndPage(journal, journal->CurrentPage(), journal->CurrentPageId());
        }
    }
    void SetChromeSlidePosition(float, bool, bool) override {}
    void LoadCoverTextures() override { ++coverLoads; }
    std::shared_ptr<GPUTexture2D> CoverTexture(std::int32_t entry) const override {
        // The sign is tested before the cast, since a negative entry would turn into a huge index.
        // Entries outside the list give null, not the default cover.
        return entry >= 0 && static_cast<std::size_t>(entry) < covers.size()
                   ? covers[static_cast<std::size_t>(entry)]
                   : nullptr;
    }
    std::shared_ptr<GPUTexture2D> DefaultCoverTexture() const override { return defaultCover; }
    void DismissTransientUI() override {}
    void StampLastInteraction() override {}
    void ShowInfoPopupForCurrentItem() override {}
    void ShowInfoPagePopup() override {}
    void LayoutPageTurningControls() override {}

    NavigatorViewMode mode = NavigatorViewMode::JournalPicking;
    bool notReady = false;
    std::vector<std::shared_ptr<Journal>> journals;
    // Weak, so that the viewer does not keep the navigator alive after the fixture lets go of it.
    std::weak_ptr<JournalNavigatorView> navigator;
    std::shared_ptr<Journal> current;
    std::vector<std::shared_ptr<Journal>> errorsShown;
    std::vector<NavigatorViewMode> modeChangesFrom;
    int pageProblems = 0;
    int editingEntered = 0;
    int nextTurns = 0;
    int previousTurns = 0;
    int coverLoads = 0;
    std::vector<std::shared_ptr<GPUTexture2D>> covers;
    std::shared_ptr<GPUTexture2D> defaultCover;
};

// A test usually adds a journal, calls Show or Open, then moves time with StepAt. Journals go into
// viewer_->journals, which is also the list the navigator is given.
class JournalNavigatorTest : public GLTest {
  protected:
    static constexpr int kOutputWidth = 1280;
    static constexpr int kOutputHeight = 800;

    void SetUp() override {
        GLTest::SetUp();
        base_ = std::make_unique<DirectXBase>([] { return HeadlessGLDevice(); });
        base_->Initialize({0, 0, kOutputWidth, kOutputHeight}, 96.0f);
        // Waits for the deferred shaders, so that no test body starts while they are still
        // loading.
        platform::SyncWait(Hub().LoadDeferredShadersAsync());
        folder_ =
            platform::TemporaryFolder() /
            ("navigator-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // The folder is named after the test, so a run that was cut short may have left files in
        // it; they are cleared first.
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        viewer_ = std::make_shared<FakeNavigatorViewer>();
        navigator_ = JournalNavigatorView::Create(viewer_, base_->Resources(), [this] { return now_; });
        // The link back can only be set now, because Create needs the viewer first.
        viewer_->navigator = navigator_;
    }
    void TearDown() override {
        // Goes in the reverse order of SetUp: the navigator and viewer are released while the hub
        // and the GL context still exist.
        navigator_.reset();
        viewer_.reset();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::error_code ignored;
        // With the error code a failed removal does not throw out of TearDown.
        std::filesystem::remove_all(folder_, ignored);
        base_.reset();
        GLTest::TearDown();
    }

    GPUResources& Hub() { return *base_->Resources(); }

    // A listed journal of blank 1024 x 768 pages, its first page current.
    std::shared_ptr<Journal> AddJournal(const std::u16string& name, int pages) {
        // The number of journals listed so far names the folder: 0 for the first, 1 for the
        // second. This stays unique as long as tests do not remove journals from the list.
        const std::filesystem::path folder = folder_ / std::to_string(viewer_->journals.size());
        std::filesystem::create_directories(folder);
        std::shared_ptr<Journal> journal =
            Journal::Create(name, 1024, 768, 1'700'000'000, folder, base_->Resources());
        for (int i = 0; i < pages; ++i) {
            journal->AddPage();
        }
        // front() needs at least one page in the snapshot.
        journal->SetCurrentPageId(journal->PagesSnapshot().front()->PageId());
        viewer_->journals.push_back(journal);
        return journal;
    }

    // Lays the navigator out and makes the journal current at page index.
    void Show(const std::shared_ptr<Journal>& journal, std::size_t pageIndex = 0) {
        navigator_->SetViewBounds({0, 0, kOutputWidth, kOutputHeight});
        // The page is chosen before the journal is made current, because the viewer reads
        // CurrentPage from the journal when it passes it on. An index past the end throws from
        // at().
        journal->SetCurrentPageId(journal->PagesSnapshot().at(pageIndex)->PageId());
        viewer_->SetCurrentJournal(journal);
    }
    // The book open at its page (page-turning mode).
    void Open(const std::shared_ptr<Journal>& journal, std::size_t pageIndex = 0) {
        Show(journal, pageIndex);
        bool changed = false;
        // The mode is reached through the zoom, not set by hand. For a 1024 x 768 page at 96 DPI
        // the fit zoom is 400 / 768, about 0.52, and the turning zoom 0.75 of that, about 0.39.
        navigator_->ApplyZoom(navigator_->State().levels.turningZoom, {}, {}, changed);
        // A failed ASSERT returns from this helper only; the calling test goes on.
        ASSERT_EQ(viewer_->mode, NavigatorViewMode::PageTurning);
    }
    // Steps the animation at a time.
    void StepAt(double t) {
        // The time is set first because the navigator's clock reads now_. Times are absolute: a
        // tenth of a second after the start is 50.1.
        now_ = t;
        navigator_->DispatchAnimationToUIThread();
    }

    static PointerSample Sample(double x, double y, std::uint64_t microseconds,
                                PointerDeviceKind kind = PointerDeviceKind::Pen) {
        PointerSample sample;
        sample.Data.Position = {x, y};
        sample.Data.Timestamp = microseconds;
        sample.Data.DeviceKind = kind;
        // The fixed id makes successive samples belong to one pointer.
        sample.Data.PointerId = 3;
        // Samples are made as pressed; a script that lifts the pen has to clear these flags in the
        // returned sample.
        sample.Data.IsInContact = true;
        sample.Data.IsLeftButtonPressed = true;
        return sample;
    }

    double now_ = 50.0;
    std::unique_ptr<DirectXBase> base_;
    std::filesystem::path folder_;
    std::shared_ptr<FakeNavigatorViewer> viewer_;
    std::shared_ptr<JournalNavigatorView> navigator_;
};

}  // namespace tamborelle::test
