// Resolves the package, local and temporary folders from the environment.
#include "platform/storage/StorageFolders.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <system_error>

namespace tamborelle::platform {
namespace {

constexpr const char* kAppFolder = "tamborelle";

// A variable set to an empty string counts as unset, so the callers go on to their next choice.
// The pointer belongs to the environment; copy the text before anything changes that variable.
const char* NonEmptyEnv(const char* name) {
    const char* value = std::getenv(name);
    return (value != nullptr && *value != '\0') ? value : nullptr;
}

std::filesystem::path ExecutableFolder() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) {
        // Without the link the working folder stands in, and the path is empty if that cannot be
        // read either.
        return std::filesystem::current_path(ec);
    }
    return exe.parent_path();
}

// The file in a process's temporary folder it holds an flock on for its life.
constexpr const char* kInUseFile = ".in-use";

}  // namespace

void RemoveLeftTemporaryFolders(const std::filesystem::path& base) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(base, ec)) {
        const std::string name = entry.path().filename().string();
        std::error_code kind;
        // The prefix and exact length pick out names made from the mkdtemp pattern, 17 characters
        // long. Longer names with the same prefix, such as the shared files folder's, are passed
        // over. is_directory follows links, so the symlink test is needed to keep a link to a
        // folder out.
        if (name.rfind("tamborelle-", 0) != 0 || name.size() != std::string("tamborelle-XXXXXX").size() ||
            !entry.is_directory(kind) || entry.is_symlink(kind)) {
            continue;
        }
        const std::filesystem::path marker = entry.path() / kInUseFile;
        const int fd = ::open(marker.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) {
            // A folder without the marker may belong to a process that is just starting and has
            // not yet renamed its lock file into place, so it is left alone.
            continue;
        }
        struct stat st {};
        const bool mine = ::fstat(fd, &st) == 0 && st.st_uid == ::getuid();
        // LOCK_NB makes this a question rather than a wait: a live owner holds the lock, the call
        // fails and its folder stays. The lock is kept during the removal and given up by the
        // close below.
        if (mine && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            std::error_code removed;
            std::filesystem::remove_all(entry.path(), removed);
        }
        ::close(fd);
    }
}

namespace {

// Owns the per-process temporary folder and removes it at normal exit.
class PrivateTemporaryFolder {
  public:
    PrivateTemporaryFolder() {
        std::error_code ec;
        auto base = std::filesystem::temp_directory_path(ec);
        if (ec) {
            base = "/tmp";
        }
        // Runs before this process makes its own folder, so the sweep never meets it.
        RemoveLeftTemporaryFolders(base);
        std::string pattern = (base / "tamborelle-XXXXXX").string();
        // mkdtemp replaces the six X characters in the string itself, so pattern holds the real
        // path afterwards. That is why it is a writable string.
        if (mkdtemp(pattern.data()) != nullptr) {
            path_ = pattern;
            // Held until the process ends, however it ends; locked under
            // another name first, so no one finds it there unheld.
            const std::filesystem::path making = path_ / ".in-use.new";
            // O_CLOEXEC keeps a program started with exec from inheriting the descriptor and
            // holding the lock after this process has ended.
            inUse_ = ::open(making.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
            if (inUse_ >= 0 && ::flock(inUse_, LOCK_EX) == 0) {
                std::error_code renamed;
                // An flock belongs to the open file, not to its name, so it survives the rename.
                // If opening or locking failed, the marker never appears and later sweeps leave
                // this folder alone.
                std::filesystem::rename(making, path_ / kInUseFile, renamed);
            }
        } else {
            // Without a private folder, fall back to the shared one rather than fail every save.
            path_ = base;
            owned_ = false;
        }
    }
    ~PrivateTemporaryFolder() {
        // owned_ is false after the fallback, when path_ is the system temporary folder itself;
        // removing that would delete other programs' files. The lock is released only after the
        // removal, so another process's sweep does not take the folder for an abandoned one
        // meanwhile.
        if (owned_) {
            std::error_code ec;
            std::filesystem::remove_all(path_, ec);
        }
        if (inUse_ >= 0) {
            ::close(inUse_);
        }
    }
    PrivateTemporaryFolder(const PrivateTemporaryFolder&) = delete;
    PrivateTemporaryFolder& operator=(const PrivateTemporaryFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }

  private:
    std::filesystem::path path_;
    bool owned_ = true;
    int inUse_ = -1;
};

}  // namespace

std::filesystem::path PackageFolder() {
    if (const char* dir = NonEmptyEnv("TAMBORELLE_PACKAGE_DIR")) {
        return std::filesystem::path(dir);
    }
    // Normalising folds the ".." in by text alone: /opt/x/bin/../share/tamborelle becomes
    // /opt/x/share/tamborelle.
    return (ExecutableFolder() / TAMBORELLE_INSTALLED_PACKAGE).lexically_normal();
}

std::filesystem::path RenderedAssetsFolder() {
    if (const char* dir = NonEmptyEnv("TAMBORELLE_RENDERED_DIR")) {
        return std::filesystem::path(dir);
    }
#ifdef TAMBORELLE_RENDERED_ASSETS
    return std::filesystem::path(TAMBORELLE_RENDERED_ASSETS);
#else
    return PackageFolder();
#endif
}

std::filesystem::path PackageFile(std::string_view relative) {
    std::filesystem::path shipped = PathIn(PackageFolder(), relative);
    std::error_code ec;
    // An error while looking counts as not there, so the search moves on instead of throwing.
    if (std::filesystem::exists(shipped, ec)) {
        return shipped;
    }
    std::filesystem::path rendered = PathIn(RenderedAssetsFolder(), relative);
    if (std::filesystem::exists(rendered, ec)) {
        return rendered;
    }
    return shipped;
}

std::filesystem::path LocalFolder() {
    std::filesystem::path folder;
    if (const char* dir = NonEmptyEnv("TAMBORELLE_DATA_DIR")) {
        folder = dir;
    } else if (const char* xdg = NonEmptyEnv("XDG_DATA_HOME")) {
        folder = std::filesystem::path(xdg) / kAppFolder;
    } else if (const char* home = NonEmptyEnv("HOME")) {
        folder = std::filesystem::path(home) / ".local" / "share" / kAppFolder;
    } else {
        folder = std::filesystem::temp_directory_path() / kAppFolder;
    }
    std::error_code ec;
    // A failure to create the folder is not reported here. The path is returned all the same, and
    // the caller meets the error when it uses it.
    std::filesystem::create_directories(folder, ec);
    return folder;
}

std::filesystem::path TemporaryFolder() {
    // Made once, on the first call, which also runs the sweep of old folders. The static's
    // destructor removes the folder at normal exit, so the path must not be used after that.
    static const PrivateTemporaryFolder folder;
    return folder.Path();
}

std::string NormalizeSeparators(std::string_view path) {
    std::string result(path);
    std::replace(result.begin(), result.end(), '\\', '/');
    return result;
}

std::filesystem::path PathIn(const std::filesystem::path& folder, std::string_view relative) {
    // relative_path drops a leading separator: "\strings\a.txt" becomes "strings/a.txt". With the
    // root kept, the / operator would discard folder and return the absolute path.
    return folder / std::filesystem::path(NormalizeSeparators(relative)).relative_path();
}

}  // namespace tamborelle::platform
