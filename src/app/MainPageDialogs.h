// What the main page's dialogs say and act on, as pure functions: the delete
// confirmation by view mode, the free-space warning's figure and text, the
// addresses the page may open, and the package's address table.
#pragma once

#include <QString>
#include <QUrl>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace tamborelle {

namespace platform {
class LocalizedStrings;
}

// What a delete confirmation is about, captured when it is shown: the view
// mode then and the journal or page it names. The deletion acts on this, never
// on what is current when the answer comes.
struct DeleteTarget {
    std::uint32_t viewMode = 0;
    std::u16string journalFolder;
    std::uint32_t pageId = 0;
};

// What a confirmed deletion calls (empty: the Gopher's, and the swatch
// palette view's once it exists).
struct DeleteActions {
    std::function<void(const std::u16string& journalFolder)> journal;
    std::function<void(std::uint32_t pageId)> page;
    std::function<void()> swatches;
};

// The dialog of a view mode (0 journals, 2 pages, 4 page editing); nothing for any other.
struct DeleteConfirmationTexts {
    const char* titleKey;
    const char* contentKey;
    // The journal's tick: shown, and Delete held back until it is set.
    bool toggleVisible;
};
std::optional<DeleteConfirmationTexts> DeleteConfirmationFor(std::uint32_t viewMode);

// The figure the free-space warning shows: whole MiB (÷ 1,048,576) for a
// refused page, whole GiB (÷ 2^30) for a refused journal, truncated.
std::uint64_t FreeSpaceFigure(std::uint64_t freeBytes, bool forJournal);
// The warning's text: the intro, the figure's digits, the tail with its unit.
QString FreeSpaceWarningText(std::uint64_t freeBytes, bool forJournal,
                             const platform::LocalizedStrings& strings);

// The page-editing reports and what their dialogs say: the title and the
// content as fixed English texts, the primary button's key (none: no primary
// button), the close button's key. The excess is written in decimal, and
// " Layers" stays for 1.
enum class PageReport { ExceedsGPUResources, LoadingErrors, TooManyLayers };
struct PageReportTexts {
    QString title;
    QString content;
    const char* primaryKey = nullptr;
    const char* closeKey = "Cancel_Cpp";
};
PageReportTexts PageReportTextsFor(PageReport report, std::int32_t excess);

// Whether the page may open the address: http, https (with a host) and mailto only.
bool IsLaunchableAddress(const QUrl& address);

// The package's address table (<package>/addresses/addresses.txt): key to
// address; an entry with no address is left out.
using AddressTable = std::map<std::string, QString, std::less<>>;
AddressTable LoadAddressTable(const std::filesystem::path& file);
std::filesystem::path PackageAddressTablePath();

}  // namespace tamborelle
