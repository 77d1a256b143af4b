// The main page's journal pages: the new-journal popup, the cover chooser,
// the journal, page and device information, the page strip. They reach the engine through
// the link made here over the Gopher; the main page turns their requests
// (create, choose a cover, commit a name) into engine calls.
#include <mutex>

#include "app/MainPage.h"
#include "app/bridges/CommandBridges.h"
#include "brushes/PaperTexture.h"
#include "brushes/TexturePalette.h"
#include "engine/JournalViewer.h"
#include "gpu/GPUResources.h"
#include "journal/Journal.h"
#include "journal/TamborelleDocument.h"
#include "layers/LayerThumbnail.h"
#include "pages/journal/AddJournalPopup.h"
#include "pages/journal/InfoDevicePopup.h"
#include "pages/journal/InfoJournalPopup.h"
#include "pages/journal/InfoPagePopup.h"
#include "pages/journal/JournalPagesLink.h"
#include "pages/journal/PageSelection.h"
#include "pages/journal/SelectCoverPopup.h"
#include "platform/diagnostics/DebugOutput.h"
#include "platform/gl/GLDevice.h"
#include "platform/threading/FireAndForget.h"
#include "platform/threading/Resume.h"

namespace tamborelle {

namespace {

// Adapts an engine journal to the handle the journal pages read through, so those pages need no
// engine types. It stores no figures of its own: a call asks the journal again, and a handle kept
// for a while still answers with present values.
class EngineJournal final : public pages::JournalHandle {
  public:
    explicit EngineJournal(std::shared_ptr<Journal> journal) : journal_(std::move(journal)) {}
    pages::JournalFacts Facts() const override {
        pages::JournalFacts facts;
        // Held until the return, so the name, the size, the dates and the cover all come from one
        // state of the journal and not from both sides of a change.
        std::lock_guard lock(journal_->Mutex());
        facts.name = journal_->Name();
        facts.width = static_cast<std::uint32_t>(journal_->Width());
        facts.height = static_cast<std::uint32_t>(journal_->Height());
        facts.dpi = static_cast<std::uint32_t>(journal_->Dpi());
        facts.created = journal_->CreationTime();
        facts.modified = journal_->ModificationTime();
        facts.cover = journal_->CoverIndex();
        return facts;
    }
    std::uint32_t PageCount() const override {
        std::lock_guard lock(journal_->Mutex());
        return static_cast<std::uint32_t>(journal_->PageCount());
    }
    std::uint32_t PageIdAtNumber(std::uint32_t number) const override {
        return journal_->GetPageIdAtNumber(number);
    }
    std::uint32_t PageNumber(std::uint32_t pageId) const override {
        std::lock_guard lock(journal_->Mutex());
        return journal_->GetPageNumber(pageId);
    }
    std::uint32_t CurrentPageId() const override { return journal_->CurrentPageId(); }
    std::u16string PageTitle(std::uint32_t number) const override {
        std::lock_guard lock(journal_->Mutex());
        // Tested under the lock and before the page lookup: a journal that is no longer alive
        // gives an empty title instead of being searched.
        if (!journal_->IsAlive()) {
            return {};
        }
        // The number is a position in the journal and the id names the page, so the position is
        // turned into an id first. The shared pointer keeps the page alive while its title is
        // copied.
        const std::shared_ptr<TamborelleDocument> page =
            journal_->GetPageById(journal_->GetPageIdAtNumber(number));
        // A number with no page behind it gives an empty title, the same answer as for a journal
        // that is not alive, so a caller cannot tell these from an untitled page.
        return page ? page->Title() : std::u16string();
    }
    void ReorderPages(const std::vector<std::uint32_t>& pageIds) override {
        std::lock_guard lock(journal_->Mutex());
        journal_->ReorderPages(pageIds);
    }

  private:
    // Shared ownership: the journal outlives a change of current journal for as long as a page
    // still holds this handle.
    std::shared_ptr<Journal> journal_;
};

// Adapts one page of a journal to the handle the page information reads. It keeps the journal as
// well as the page because the page's fields are read under the journal's mutex; both pointers
// must be non-null, which the link's currentPage checks before building one.
class EnginePage final : public pages::PageHandle {
  public:
    EnginePage(std::shared_ptr<Journal> journal, std::shared_ptr<TamborelleDocument> page)
        : journal_(std::move(journal)), page_(std::move(page)) {}
    pages::PageFacts Facts() const override {
        pages::PageFacts facts;
        std::lock_guard lock(journal_->Mutex());
        facts.title = page_->Title();
        facts.created = page_->CreationTime();
        facts.modified = page_->ModificationTime();
        const auto& counters = page_->Statistics().counters;
        // The destination sets the count, so the engine's counters must be at least as many as the
        // statistics in PageFacts, and in the same order. Enlarging the array in PageFacts alone
        // would read past the counters' end.
        std::copy_n(counters.begin(), facts.statistics.size(), facts.statistics.begin());
        return facts;
    }

  private:
    std::shared_ptr<Journal> journal_;
    std::shared_ptr<TamborelleDocument> page_;
};

// Copies the adapter's description and the capabilities into plain values, so the device page
// keeps no reference into the GPU resources.
pages::DeviceFacts ReadDeviceFacts(const GPUResources& hub) {
    pages::DeviceFacts facts;
    const GPUAdapterDescription& adapter = hub.Capabilities().AdapterDescription();
    facts.adapter = adapter.Description;
    facts.vendorId = adapter.VendorId;
    facts.deviceId = adapter.DeviceId;
    facts.subsystemId = adapter.SubSysId;
    facts.revision = adapter.Revision;
    facts.dedicatedVideoMemory = adapter.DedicatedVideoMemory;
    facts.dedicatedSystemMemory = adapter.DedicatedSystemMemory;
    facts.sharedSystemMemory = adapter.SharedSystemMemory;
    facts.shaderModel = hub.Capabilities().ShaderModel();
    facts.systemMemory = hub.Capabilities().SystemMemory();
    // Without a device the version keeps the default of DeviceFacts, while the adapter's figures
    // above are still filled in.
    if (const auto& device = hub.Device().D3DDevice()) {
        facts.version = device->Figures().version;
    }
    return facts;
}

// The picture reaches `done` on the interface thread; a failure gives null.
platform::Task<void> DeliverPagePicture(std::shared_ptr<JournalViewer> viewer, std::uint32_t number,
                                        std::function<void(pages::PagePicturePng)> done) {
    // Declared outside the try block because both outcomes are delivered by the same lines below.
    // The viewer and the callback are coroutine parameters taken by value, so they live in its
    // frame across the suspensions.
    std::shared_ptr<const LayerThumbnail> picture;
    try {
        picture = co_await viewer->CreatePageThumbnailAsync(number, 0);
    } catch (...) {
        picture = nullptr;
    }
    // The thumbnail may complete on another thread, and the callback touches interface objects.
    // The switch stands after the try block since a co_await is not allowed inside a catch
    // handler, and so a failure takes the same way back.
    co_await platform::ResumeOnInterfaceThread();
    // The result points at the png member but shares ownership of the whole thumbnail, so the
    // bytes are not copied and stay valid as long as the receiver keeps the pointer.
    done(picture ? pages::PagePicturePng(picture, &picture->png) : nullptr);
}

// Builds a page for its host and gives it the link before installing it, so the page can already
// use the link when the host receives it. The typed pointer is returned for the main page's own
// member.
template <class Page>
Page* InstallJournalPage(MainPage& main, Host host, const std::shared_ptr<pages::JournalPagesLink>& link) {
    auto* page = main.MakeHostedPage<Page>(host);
    page->SetLink(link);
    main.InstallPage(host, page);
    return page;
}

}  // namespace

// Fills one link with closures and shares it among the six journal pages. The closures look up the
// Gopher and its viewer when called, not here, so the pages can be installed before either exists.
// Those that reach the main page hold a plain pointer to it, so the link must not be called once
// the main page is gone.
void MainPage::InstallJournalPages() {
    auto link = std::make_shared<pages::JournalPagesLink>();
    link->currentJournal = [this]() -> std::shared_ptr<pages::JournalHandle> {
        std::shared_ptr<Journal> journal =
            gopher_ && gopher_->Viewer() ? gopher_->Viewer()->CurrentJournal() : nullptr;
        // Every call makes a new handle, so comparing two handle pointers does not tell whether
        // the journal is the same.
        return journal ? std::make_shared<EngineJournal>(std::move(journal)) : nullptr;
    };
    link->currentPage = [this]() -> std::shared_ptr<pages::PageHandle> {
        if (!gopher_ || !gopher_->Viewer()) {
            return nullptr;
        }
        std::shared_ptr<Journal> journal = gopher_->Viewer()->CurrentJournal();
        std::shared_ptr<TamborelleDocument> page = gopher_->Viewer()->CurrentPage();
        return journal && page ? std::make_shared<EnginePage>(std::move(journal), std::move(page)) : nullptr;
    };
    link->device = [this] {
        return gopher_ && gopher_->Resources() ? ReadDeviceFacts(*gopher_->Resources())
                                               : pages::DeviceFacts{};
    };
    link->renamePage = [this](const std::u16string& title) {
        if (gopher_) {
            gopher_->HandlePageInfoChanged(title);
        }
    };
    link->createJournal = [this](const QString& name, int sizeIndex) {
        CreateJournalFromPopup(name, sizeIndex);
    };
    link->pagePicture = [this](std::uint32_t number, std::function<void(pages::PagePicturePng)> done) {
        std::shared_ptr<JournalViewer> viewer = gopher_ ? gopher_->Viewer() : nullptr;
        if (!viewer) {
            // The callback is answered here too, so a caller waiting for a picture is not left
            // waiting. In this case it runs before pagePicture returns, otherwise only later.
            done(nullptr);
            return;
        }
        platform::FireForget(DeliverPagePicture(std::move(viewer), number, std::move(done)), "page picture");
    };
    link->jumpToPage = [this](std::uint32_t number) {
        if (gopher_) {
            gopher_->JumpToPage(number);
        }
    };
    // The journal's paper is its pages' first, which the paper palette holds
    // after the brush's own (the canvas's first texture).
    constexpr std::size_t kCanvasPaper = 1;
    const auto canvasPaper = [this]() -> std::shared_ptr<PaperTexture> {
        const std::shared_ptr<JournalViewer> viewer = gopher_ ? gopher_->Viewer() : nullptr;
        const std::shared_ptr<TexturePalette> palette = viewer ? viewer->PaperPalette() : nullptr;
        if (!palette) {
            return nullptr;
        }
        // The list is rebuilt before it is measured and indexed, so the answer follows the palette
        // as it is now.
        palette->RebuildTextures();
        // Index 1 needs at least two textures: with only the brush's own the size is 1, 1 > 1
        // fails, and the result is null.
        return palette->Textures().size() > kCanvasPaper ? palette->Textures()[kCanvasPaper] : nullptr;
    };
    link->selectedPaper = canvasPaper;
    link->givePaperToBlankPages = [this, canvasPaper](const Uuid& paperId) {
        const std::shared_ptr<JournalViewer> viewer = gopher_ ? gopher_->Viewer() : nullptr;
        const std::shared_ptr<PaperTexture> paper = canvasPaper();
        const std::shared_ptr<Journal> journal = viewer ? viewer->CurrentJournal() : nullptr;
        // Both are checked before anything changes, so without an open journal the canvas paper
        // keeps its image.
        if (!paper || !journal) {
            return;
        }
        // The canvas paper takes the image and becomes the palette's current
        // one, so the journal's default paper follows it (the notice after).
        paper->SetPaperId(paperId);
        viewer->PaperPalette()->Replace(kCanvasPaper, paper);
        viewer->PaperPalette()->Select(kCanvasPaper);
        // The parameters are read after SetPaperId, so the blank pages receive the newly chosen
        // paper and not the previous one.
        const std::size_t given = journal->GivePaperToBlankPages(paper->GetPaperParams());
        platform::DebugOutput::Printf("journal information: the paper went to %zu of %zu page(s)\n", given,
                                      journal->PageCount());
    };
    link->paperParamsChanged = [this] { NotifyPaperParamsChanged(*this); };
    link->windowWidth = [this] { return WindowSizeNow().width; };
    link->requestRedraw = [] { RequestRedraw(); };
    link->showSelectCoverForNewJournal = [this] { ShowSelectCoverForNewJournal(); };
    link->showSelectCoverForJournalInfo = [this] { ShowSelectCoverForJournalInfo(); };
    link->commitJournalInfo = [this] { CommitJournalInfo(); };
    link->applySelectedCover = [this](const QString& title, const QUrl& image) {
        ApplySelectedCover(title, image);
    };
    journalPagesLink_ = link;
    addJournal_ = InstallJournalPage<pages::AddJournalPopup>(*this, Host::AddJournal, link);
    selectCover_ = InstallJournalPage<pages::SelectCoverPopup>(*this, Host::SelectCover, link);
    infoJournal_ = InstallJournalPage<pages::InfoJournalPopup>(*this, Host::InfoJournal, link);
    infoPage_ = InstallJournalPage<pages::InfoPagePopup>(*this, Host::InfoPage, link);
    infoDevice_ = InstallJournalPage<pages::InfoDevicePopup>(*this, Host::InfoDevice, link);
    pageSelection_ = InstallJournalPage<pages::PageSelectionAppBar>(*this, Host::PageSelection, link);
    markup::PopupHostState& strip = HostState(Host::PageSelection);
    // Mirrors the strip's open state into an atomic, so it can be read without touching the
    // interface object. It is written only when the state reports a change. The captured reference
    // stays valid because the strip is also the sender, and the connection ends with it.
    connect(&strip, &markup::ElementState::changed, this,
            [this, &strip] { pageStripOpen_.store(strip.isOpen(), std::memory_order_release); });
}

// Resets the chooser before reading its first cover, so the cover shown in the popup agrees with
// the one CreateJournalFromPopup later takes from the chooser.
void MainPage::ShowAddJournalPopup(std::uint32_t maximumSide, const std::u16string& proposedName) {
    selectCover_->ResetCovers();
    addJournal_->SetCoverImage(selectCover_->GetFirstCoverImage());
    addJournal_->SetCoverTitle(selectCover_->GetFirstCoverTitle());
    // Clamped before the conversion to int: a side of 4,294,967,295 becomes 2,147,483,647 instead
    // of turning negative.
    addJournal_->SetMaximumPageSize(static_cast<int>(std::min<std::uint32_t>(maximumSide, INT32_MAX)));
    addJournal_->SetDefaultJournalName(QString::fromStdU16String(proposedName));
    // Placed first, then opened: it never shows a frame at its old place.
    ShowCentred(Host::AddJournal, "ShowAddJournalPopup");
}

void MainPage::CreateJournalFromPopup(const QString& name, int sizeIndex) {
    if (gopher_) {
        // A negative index, as a list with nothing chosen gives, becomes 0; without the clamp, -1
        // would turn into 4,294,967,295 in the unsigned conversion.
        gopher_->CreateNewJournal(name.toStdU16String(), static_cast<std::uint32_t>(std::max(sizeIndex, 0)),
                                  static_cast<int>(selectCover_->GetCover()));
    }
}

// Lays the chooser over the popup that asked, with the same offsets and size. The asking popup is
// left open, and ApplySelectedCover relies on that to find out whom the choice is for.
void MainPage::ShowSelectCoverPopup(Host asking) {
    const markup::PopupHostState& from = HostState(asking);
    const HostedPage& size = PageOf(asking);
    HostState(Host::SelectCover).setOffsets(from.horizontalOffset(), from.verticalOffset());
    // The height goes first and the width second; both are the same type, so swapping them would
    // compile unnoticed.
    selectCover_->SetPopupSize(static_cast<quint32>(size.height), static_cast<quint32>(size.width));
    HostState(Host::SelectCover).setIsOpen(true);
}

void MainPage::ShowSelectCoverForNewJournal() {
    ShowSelectCoverPopup(Host::AddJournal);
}

void MainPage::ShowSelectCoverForJournalInfo() {
    ShowSelectCoverPopup(Host::InfoJournal);
}

// Sends the name and the cover together, whichever of them changed. Does nothing while the
// information popup is closed, so a late request cannot write its leftover name into the current
// journal.
void MainPage::CommitJournalInfo() {
    if (gopher_ && HostState(Host::InfoJournal).isOpen()) {
        gopher_->HandleJournalInfoChanged(infoJournal_->GetName().toStdU16String(),
                                          static_cast<int>(selectCover_->GetCover()));
    }
}

// Gives the chosen cover to the popup that is open, asking the new-journal one first. There it
// only changes the preview, since the cover goes to the engine on creation; an existing journal is
// updated at once. With neither open, the choice changes nothing here.
void MainPage::ApplySelectedCover(const QString& title, const QUrl& image) {
    if (HostState(Host::AddJournal).isOpen()) {
        addJournal_->SetCoverTitle(title);
        addJournal_->SetCoverImage(image);
    } else if (HostState(Host::InfoJournal).isOpen()) {
        infoJournal_->SetCoverTitle(title);
        infoJournal_->SetCoverImage(image);
        CommitJournalInfo();
    }
}

void MainPage::ShowInfoJournalPopup() {
    // Must come before the two getters below, which read the journal's cover from the chooser, and
    // before any commit, which sends the chooser's current cover along with the name.
    selectCover_->LoadJournalCover();
    Place(Host::InfoJournal, placement::JournalInformation(WindowSizeNow()));
    infoJournal_->SetCoverImage(selectCover_->GetJournalCoverImage());
    infoJournal_->SetCoverTitle(selectCover_->GetJournalCoverTitle());
    HostState(Host::InfoJournal).setIsOpen(true);
}

void MainPage::ShowInfoPagePopup() {
    ShowCentred(Host::InfoPage, "ShowInfoPagePopup");
}

void MainPage::ShowPageSelectionPopup() {
    // Checked first because the placement below needs the page's height.
    if (BuiltPage(Host::PageSelection, "ShowPageSelectionPopup") == nullptr) {
        return;
    }
    const placement::WindowSize window = WindowSizeNow();
    // Sits at the window's left and bottom edges: in a window 800 high, a strip 150 high is placed
    // at y = 650.
    PlaceAndOpen(Host::PageSelection,
                 placement::Offsets{0.0, window.height - PageOf(Host::PageSelection).height});
}

void MainPage::ShowInfoDevicePopup() {
    // Placed before it opens: it never shows a frame at its old place.
    ShowCentred(Host::InfoDevice, "ShowInfoDevicePopup");
}

}  // namespace tamborelle
