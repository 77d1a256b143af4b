// What the journal pages read from the engine and ask of the main page. The
// pages know no engine type: the main page fills the link from the Gopher and
// its own operations, a test from its own records. Everything runs on the
// interface thread; a member left empty does nothing (a query answers none).
#pragma once

#include <QString>
#include <QUrl>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/system/Uuid.h"

namespace tamborelle {
class PaperTexture;
}

namespace tamborelle::pages {

// A page's facts at the moment they are read; times in seconds since 1970 (UTC).
struct PageFacts {
    static constexpr std::size_t kStatisticSlots = 35;
    std::u16string title;
    std::int64_t created = 0;
    std::int64_t modified = 0;
    // The first slots of the page's edit counters.
    std::array<std::uint64_t, kStatisticSlots> statistics{};
};

struct JournalFacts {
    std::u16string name;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t dpi = 0;
    std::int64_t created = 0;
    std::int64_t modified = 0;
    std::int32_t cover = 1;
};

// A journal kept by a page (it stays alive while held); its facts are read
// anew at every call.
class JournalHandle {
  public:
    virtual ~JournalHandle() = default;
    virtual JournalFacts Facts() const = 0;
    // The pages, numbered from 1 in journal order; 0 for a number or id
    // the journal does not hold.
    virtual std::uint32_t PageCount() const { return 0; }
    virtual std::uint32_t PageIdAtNumber(std::uint32_t /*number*/) const { return 0; }
    virtual std::uint32_t PageNumber(std::uint32_t /*pageId*/) const { return 0; }
    virtual std::uint32_t CurrentPageId() const { return 0; }
    // The title of page `number`; empty while the journal is closing or not
    // loaded, or for a number it does not hold.
    virtual std::u16string PageTitle(std::uint32_t /*number*/) const { return {}; }
    // Puts the pages in this order of ids (one undo-free rearrangement).
    virtual void ReorderPages(const std::vector<std::uint32_t>& /*pageIds*/) {}
};

// A page's picture for the page strip: PNG bytes, or null when it could not be made.
using PagePicturePng = std::shared_ptr<const std::vector<std::uint8_t>>;

class PageHandle {
  public:
    virtual ~PageHandle() = default;
    virtual PageFacts Facts() const = 0;
};

// The graphics device as the GPU hub recorded it when it made the device.
struct DeviceFacts {
    std::string adapter;  // the GL renderer string
    std::string version;  // the GL version string
    std::uint32_t vendorId = 0;
    std::uint32_t deviceId = 0;
    std::uint32_t subsystemId = 0;
    std::uint32_t revision = 0;
    std::uint32_t shaderModel = 0;
    std::uint64_t dedicatedVideoMemory = 0;
    std::uint64_t dedicatedSystemMemory = 0;
    std::uint64_t sharedSystemMemory = 0;
    std::uint64_t systemMemory = 0;
};

struct JournalPagesLink {
    // ---- the engine ----
    std::function<std::shared_ptr<JournalHandle>()> currentJournal;
    std::function<std::shared_ptr<PageHandle>()> currentPage;
    std::function<DeviceFacts()> device;
    // Renames the current page (the engine's HandlePageInfoChanged).
    std::function<void(const std::u16string& title)> renamePage;
    // Makes the picture of page `number` of the current journal off the
    // interface thread and hands it to `done` on the interface thread.
    std::function<void(std::uint32_t number, std::function<void(PagePicturePng)> done)> pagePicture;
    // Turns the canvas to page `number` of the current journal.
    std::function<void(std::uint32_t number)> jumpToPage;
    std::function<double()> windowWidth;
    std::function<void()> requestRedraw;
    // The paper selected in the viewer's paper palette; null without one.
    std::function<std::shared_ptr<PaperTexture>()> selectedPaper;
    // The selected paper takes this paper image and becomes the paper of
    // every page of the current journal that is still blank.
    std::function<void(const Uuid& paperId)> givePaperToBlankPages;
    // The journal's default paper follows the palette's, and the canvas shows it.
    std::function<void()> paperParamsChanged;
    // ---- the main page ----
    // Creates a journal of that name and size index with the chooser's cover.
    std::function<void(const QString& name, int sizeIndex)> createJournal;
    std::function<void()> showSelectCoverForNewJournal;
    std::function<void()> showSelectCoverForJournalInfo;
    // The journal information's name and the chooser's cover go to the engine.
    std::function<void()> commitJournalInfo;
    // The chooser's pick: the open new-journal popup shows it, else the open
    // journal information shows and commits it.
    std::function<void(const QString& title, const QUrl& image)> applySelectedCover;
};

}  // namespace tamborelle::pages
