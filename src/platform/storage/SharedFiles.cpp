/*
 * Keeps a per-user folder under the temporary directory, empties it on request, turns titles into
 * usable file names and writes bytes to new files. An empty path is the failure signal throughout:
 * a folder that couldn't be had makes PurgeSharedFiles do nothing and WriteNewFile return empty in
 * turn. SafeFileStem yields a stem without extension, and WriteNewFile adds the extension and,
 * where needed, a number.
 */
#include "platform/storage/SharedFiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <functional>
#include <string_view>
#include <system_error>

#include "platform/storage/FileCalls.h"
#include "platform/storage/StorageFolders.h"
#include "platform/storage/SystemErrors.h"

namespace tamborelle::platform {

namespace fs = std::filesystem;

fs::path SharedFilesFolder() {
    std::error_code ec;
    fs::path base = fs::temp_directory_path(ec);
    if (ec) {
        base = "/tmp";
    }
    // One folder per user and data folder: copies of the program on other data
    // folders keep theirs when this one starts.
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, "%016zx", std::hash<std::string>{}(LocalFolder().string()));
    const fs::path folder = base / ("tamborelle-shared-" + std::to_string(::getuid()) + "-" + suffix);
    ::mkdir(folder.c_str(), 0700);
    // Another user's folder, or a link planted in its place, is never used.
    struct stat status {};
    // mkdir's result is ignored because the folder usually exists already; this check decides
    // instead. lstat is needed since stat would follow a link and describe its target.
    if (::lstat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != ::getuid()) {
        return {};
    }
    return folder;
}

void PurgeSharedFiles() {
    const fs::path folder = SharedFilesFolder();
    if (folder.empty()) {
        return;
    }
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code ignored;
        // An entry that can't be removed doesn't stop the others. A link is removed itself, not
        // what it points at, and the shared folder stays.
        fs::remove_all(it->path(), ignored);
    }
}

// For example, " a/b..c.PNG" loses the slash, then the "..", then the leading space, which leaves
// "abc.PNG" and finally "abc". The result is never empty.
std::string SafeFileStem(std::string_view title) {
    std::string kept;
    // This has to run before the search for "..", because dropping a character can join two dots:
    // "./." becomes ".." here.
    for (const char c : title) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f || c == '/' || c == '\\') {
            continue;
        }
        kept.push_back(c);
    }
    // ".." taken out until none is left ("...." and "." "." joined alike).
    for (std::size_t at = kept.find(".."); at != std::string::npos; at = kept.find("..")) {
        kept.erase(at, 2);
    }
    const std::size_t first = kept.find_first_not_of(" .");
    if (first == std::string::npos) {
        return "page";
    }
    kept = kept.substr(first, kept.find_last_not_of(" .") - first + 1);
    // A page named after its picture ("blue.png") gives the stem alone: the
    // file written gets its own extension.
    if (const std::size_t dot = kept.rfind('.'); dot != std::string::npos && dot > 0) {
        std::string extension = kept.substr(dot);
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        constexpr std::string_view kPictureExtensions[] = {".png", ".jpg", ".jpeg", ".tif", ".tiff",
                                                           ".bmp", ".gif", ".psd",  ".jxr", ".webp"};
        if (std::find(std::begin(kPictureExtensions), std::end(kPictureExtensions), extension) !=
            std::end(kPictureExtensions)) {
            // Spaces and dots before the extension go too, so "blue .png" gives "blue". The
            // trimmed name starts with neither, so at least one character is left. Only one
            // extension is taken: "blue.png.jpg" gives "blue.png".
            kept.resize(kept.find_last_not_of(" .", dot - 1) + 1);
        }
    }
    if (kept.size() > kMaxStemBytes) {
        std::size_t cut = kMaxStemBytes;
        // Back to the start of a UTF-8 character.
        while (cut > 0 && (static_cast<unsigned char>(kept[cut]) & 0xC0) == 0x80) {
            --cut;
        }
        kept.resize(cut);
        // The cut can leave a space or dot at the end again, so the end is trimmed a second time.
        const std::size_t last = kept.find_last_not_of(" .");
        kept.resize(last == std::string::npos ? 0 : last + 1);
    }
    return kept.empty() ? std::string("page") : kept;
}

fs::path WriteNewFile(const fs::path& folder, const std::string& stem, std::string_view extension,
                      std::span<const std::uint8_t> bytes) {
    if (folder.empty()) {
        return {};
    }
    for (int n = 1; n < 1000; ++n) {
        const std::string name =
            (n == 1 ? stem : stem + " (" + std::to_string(n) + ")") + std::string(extension);
        const fs::path path = folder / name;
        OpenResult opened = CreateNewFileForWriting(path);
        // The creation itself is the test for a free name, so no file is overwritten even if it
        // appeared a moment ago. "page.png" is followed by "page (2).png", up to "page (999).png".
        if (opened.error == SystemError::kFileExists) {
            continue;
        }
        if (opened.error != 0) {
            return {};
        }
        const TransferResult written = WriteToFile(opened.file, bytes.data(), bytes.size());
        const bool whole = written.error == 0 && written.bytes == bytes.size();
        // Assigning an empty handle closes the file before it is removed or its path goes to the
        // caller.
        opened.file = FileHandle();
        if (!whole) {
            std::error_code ignored;
            fs::remove(path, ignored);
            return {};
        }
        return path;
    }
    return {};
}

}  // namespace tamborelle::platform
