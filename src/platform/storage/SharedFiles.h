// Files the program hands to other programs (a shared page, the file of a
// clipboard copy): one folder of the user's own under the system temporary
// folder, kept after the program ends (the receiver may read late) and
// emptied at the next start. Names come from a page title made safe.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace tamborelle::platform {

// <system temp>/tamborelle-shared-<uid>-<data folder's hash>, made (mode
// 0700) when missing; empty when it cannot be made or is not a folder of
// this user's.
std::filesystem::path SharedFilesFolder();

// Removes the files a previous run left in the folder. Start-up.
void PurgeSharedFiles();

// A title as a file name's stem: "/", "\", control characters and ".." taken
// out, blanks and dots trimmed from both ends, a picture file's extension
// (".png", ".JPG", ...) taken off the end, at most kMaxStemBytes of UTF-8
// (cut between characters); "page" when nothing is left.
inline constexpr std::size_t kMaxStemBytes = 64;
std::string SafeFileStem(std::string_view utf8Title);

// Writes bytes to a new file stem + extension in folder, never replacing one
// that exists: "stem (2).png", "stem (3).png", ... instead. The path written,
// or empty when the folder is empty or the file could not be made or written
// (nothing is left behind then).
std::filesystem::path WriteNewFile(const std::filesystem::path& folder, const std::string& stem,
                                   std::string_view extension, std::span<const std::uint8_t> bytes);

}  // namespace tamborelle::platform
