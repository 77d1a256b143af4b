// ColorSwatchPalette: the process-wide swatch list (at most 200 swatches when
// it grows through the program; loads and resets take every swatch of their
// file) under its recursive lock, and its storage: loaded at start-up from
// "colorSwatches.aco" in the local folder, or from the package's defaults
// "cannedcolorswatches/TamborelleDefaultSwatches.aco" when there is none;
// saved at save-all; reset to the defaults; a picked swatch file's colours
// appended; the list exported to a file the user names.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "core/color/IFWColor.h"
#include "io/ColorSwatchFile.h"
#include "platform/storage/FilePicker.h"
#include "platform/storage/StorageItem.h"
#include "platform/threading/Task.h"

namespace tamborelle {

class ColorSwatchPalette {
  public:
    static constexpr std::size_t kMaximumSwatches = 200;
    static constexpr const char* kLocalSwatchFileName = "colorSwatches.aco";
    static constexpr const char* kCannedSwatchFolderName = "cannedcolorswatches";
    static constexpr const char* kDefaultSwatchFileName = "TamborelleDefaultSwatches.aco";
    static constexpr const char16_t* kSuggestedExportName = u"ColorSwatch";

    // ---- The list ----
    static std::vector<SingleColorSwatch> SnapshotSwatches();
    // Replaces the whole list with what the file gives; a file that gives
    // nothing leaves the list as it is. True when replaced.
    static bool ReplaceSwatchesFromFile(const platform::StorageFile& file);
    // Replaces the whole list with new swatches made from the records; no
    // record leaves the list as it is.
    static void ReplaceSwatches(const std::vector<SingleColorSwatch>& swatches);
    // The empty list (the state the process starts in).
    static void ClearSwatches();
    // Appends while the list holds fewer than 200; the number appended.
    static std::size_t AppendSwatches(const std::vector<SingleColorSwatch>& swatches);

    // ---- What the swatch pages do (interface thread) ----
    static std::size_t SwatchCount();
    // Appends the colour (any colour model) as a swatch named "default"
    // unless the list holds 200; true when added.
    static bool AddSwatch(const IFWColor& color);
    // The list in order: each colour packed as 255 + red * 2^8 + green * 2^16
    // + blue * 2^24 (the 8-bit channels rounded), and each name.
    static void GetSwatchColors(std::vector<std::uint32_t>& colors, std::vector<std::u16string>& names);
    // Refused (false, nothing changed) with fewer than two swatches or an
    // index outside the list; the current index follows the swatches it named.
    static bool DeleteColorSwatch(std::size_t index);
    // Every swatch but the last, the current index brought below the one
    // left; refused (false) with fewer than two.
    static bool DeleteAllColorSwatches();
    // The swatch last made the current colour.
    static std::size_t CurrentIndex();
    static void SetCurrentIndex(std::size_t index);
    // Whether the swatch popup is open (the swatch icon shows itself on while it is).
    static void SetPopupShown(bool shown);
    static bool PopupShown();

    // A load has filled the list (or found the user's empty one): only then
    // does save-all write it.
    static bool IsLoaded();

    // ---- Lookups ----
    // The local file, or none when missing or not a regular file.
    static std::optional<platform::StorageFile> GetLocalSwatchFile(const platform::StorageFolder& folder);
    // Raise std::runtime_error when the folder or the file is missing.
    static platform::StorageFolder GetCannedSwatchFolder(const platform::StorageFolder& package);
    static platform::StorageFile GetDefaultSwatchFile(const platform::StorageFolder& cannedFolder);

    // ---- Storage (any thread; the pickers' two on the interface thread) ----
    // The local file when it gives swatches or is a whole file of none; a
    // damaged local file is moved aside ("colorSwatches.damaged.aco") and the
    // defaults load. Raises when the defaults are needed and missing (the list
    // keeps what it held).
    static platform::Task<void> LoadSwatchesAsync(platform::StorageFolder local,
                                                  platform::StorageFolder package);
    // Writes the list to the local file under a temporary name, renamed over
    // it; raises with the system error number's text on failure.
    static platform::Task<void> SaveSwatchesAsync(platform::StorageFolder local);
    // The list becomes the defaults; raises when they are missing or give
    // nothing. The local file is not written.
    static platform::Task<void> ResetSwatchesAsync(platform::StorageFolder package);
    // The reset of the settings' command: every failure is swallowed.
    static void ResetSwatchesFireForget(platform::StorageFolder package);
    // Picks a swatch file and appends its colours (copied to the temporary
    // folder, read there, the copy removed). A file that gives nothing is told
    // by toast naming it; a cancelled picker changes nothing.
    static void ImportSwatches(platform::FilePickerService& picker);
    // Picks the target and writes a snapshot of the list, told by toast.
    static void ExportSwatchesFireForget(platform::FilePickerService& picker);

    // The awaitable halves after the pickers.
    static platform::Task<std::size_t> ImportSwatchFileAsync(platform::StorageFile picked);
    static platform::Task<bool> ExportSwatchesAsync(std::vector<SingleColorSwatch> snapshot,
                                                    platform::StorageFile target);
};

}  // namespace tamborelle
