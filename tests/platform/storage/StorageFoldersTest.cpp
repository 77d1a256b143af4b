// The folder resolution: environment overrides, fallbacks and separators.
#include "platform/storage/StorageFolders.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "support/TestEnvironment.h"

namespace tamborelle::platform {
namespace {

// Sets (or unsets) an environment variable for one scope.
class ScopedEnv {
  public:
    // The old value is read before the variable is touched, so nested scopes on one name each put
    // back what they found. A null value means unset, which differs from setting an empty string.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            // Copied into a string of its own, because the text getenv points at may change or go
            // away with the next setenv or unsetenv.
            old_ = old;
        }
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    // A variable that was absent is removed again rather than left empty, so code that tests for
    // its presence sees the same state as before.
    ~ScopedEnv() {
        if (old_) {
            setenv(name_.c_str(), old_->c_str(), 1);
        } else {
            unsetenv(name_.c_str());
        }
    }
    // A copy would restore the variable a second time, possibly over a value set in between.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    std::string name_;
    // Empty optional: the variable did not exist. An optional holding "" means it existed with an
    // empty value.
    std::optional<std::string> old_;
};

TEST(StorageFoldersTest, PackageFolderFollowsEnvironmentElseExecutable) {
    {
        ScopedEnv env("TAMBORELLE_PACKAGE_DIR", "/some/package");
        EXPECT_EQ(PackageFolder(), std::filesystem::path("/some/package"));
    }
    // Unsetting also hides a value the test run itself was started with, which would otherwise
    // keep the fallback from being reached.
    ScopedEnv env("TAMBORELLE_PACKAGE_DIR", nullptr);
    // The link names the running binary, so the expected folder moves with the build. For
    // /x/bin/tests the joined path is /x/bin/../share/tamborelle, and lexically_normal folds it to
    // /x/share/tamborelle; paths compare by their text, so the unfolded form would not be equal.
    const auto exe = std::filesystem::read_symlink("/proc/self/exe");
    EXPECT_EQ(PackageFolder(), (exe.parent_path() / ".." / "share" / "tamborelle").lexically_normal());
}

// A shipped file wins over a rendered one of the same name; a rendered one is
// found when nothing ships; a name in neither is reported in the package folder.
TEST(StorageFoldersTest, PackageFileLooksInThePackageThenAmongTheRenderedPictures) {
    test::ScopedTempDir dir;
    const auto shipped = dir / "package";
    const auto rendered = dir / "rendered";
    for (const auto& folder : {shipped / "imageassets", rendered / "imageassets"}) {
        std::filesystem::create_directories(folder);
    }
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // on disk before any lookup.
    const auto touch = [](const std::filesystem::path& path) { std::ofstream(path) << "x"; };
    touch(shipped / "imageassets" / "Both.png");
    touch(rendered / "imageassets" / "Both.png");
    touch(rendered / "imageassets" / "Drawn.png");
    // Both overrides are declared after dir, so they are undone before dir is destroyed.
    ScopedEnv package("TAMBORELLE_PACKAGE_DIR", shipped.c_str());
    ScopedEnv pictures("TAMBORELLE_RENDERED_DIR", rendered.c_str());
    EXPECT_EQ(RenderedAssetsFolder(), rendered);
    struct Case {
        const char* name;
        std::filesystem::path expected;
    };
    // Both.png exists in the two folders and must come from the package. Drawn.png is asked for
    // with a backslash, so the separator has to be converted before the search can find it among
    // the rendered files. Missing.png still yields a full path, although no file is there.
    for (const Case& c : {Case{"imageassets/Both.png", shipped / "imageassets" / "Both.png"},
                          Case{"imageassets\\Drawn.png", rendered / "imageassets" / "Drawn.png"},
                          Case{"imageassets/Missing.png", shipped / "imageassets" / "Missing.png"}}) {
        EXPECT_EQ(PackageFile(c.name), c.expected) << c.name;
    }
}

TEST(StorageFoldersTest, LocalFolderOrderOfOverrides) {
    test::ScopedTempDir dir;
    {
        ScopedEnv data("TAMBORELLE_DATA_DIR", (dir / "data").c_str());
        EXPECT_EQ(LocalFolder(), dir / "data");
        // Nothing in the test creates this folder, so it exists only if LocalFolder made it.
        EXPECT_TRUE(std::filesystem::is_directory(dir / "data"));
    }
    // Stays unset for the rest of the test, since this variable alone would decide the result and
    // hide the two fallbacks below.
    ScopedEnv data("TAMBORELLE_DATA_DIR", nullptr);
    {
        ScopedEnv xdg("XDG_DATA_HOME", (dir / "xdg").c_str());
        // The application's name is appended to the shared XDG folder, while the application's own
        // override above is used as it is.
        EXPECT_EQ(LocalFolder(), dir / "xdg" / "tamborelle");
    }
    ScopedEnv xdg("XDG_DATA_HOME", nullptr);
    ScopedEnv home("HOME", (dir / "home").c_str());
    EXPECT_EQ(LocalFolder(), dir / "home" / ".local" / "share" / "tamborelle");
}

TEST(StorageFoldersTest, TemporaryFolderIsPrivateAndStable) {
    const auto folder = TemporaryFolder();
    EXPECT_EQ(folder, TemporaryFolder());
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    const auto perms = std::filesystem::status(folder).permissions();
    // Masks out the owner's bits and requires the rest to be zero: mode 0700 passes, 0750 would
    // leave the group's read and execute bits.
    EXPECT_EQ(perms & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
              std::filesystem::perms::none);
}

TEST(StorageFoldersTest, BackslashesBecomeSlashes) {
    EXPECT_EQ(NormalizeSeparators("imageassets\\NewFlatIcons\\SmallRotate.png"),
              "imageassets/NewFlatIcons/SmallRotate.png");
    EXPECT_EQ(PathIn("/pkg", "colorprofiles\\a.icc"), std::filesystem::path("/pkg/colorprofiles/a.icc"));
    // The leading separator has to be dropped before joining: std::filesystem treats "/rooted" as
    // absolute, and "/pkg" / "/rooted" would give "/rooted", outside the base folder.
    EXPECT_EQ(PathIn("/pkg", "\\rooted"), std::filesystem::path("/pkg/rooted"));
}

// A folder whose process died (its in-use file held by nobody) goes; one still
// held, one without the file and a look-alike name of another kind stay.
TEST(TemporaryFolderTest, FoldersLeftByDeadProcessesAreRemoved) {
    namespace fs = std::filesystem;
    // The process id keeps test processes that run at the same time out of each other's folders.
    const fs::path base = fs::temp_directory_path() / ("left-temp-" + std::to_string(::getpid()));
    // Process ids are reused, so an earlier run may have left a folder of this name.
    fs::remove_all(base);
    for (const char* name :
         {"tamborelle-dead00", "tamborelle-alive0", "tamborelle-nofile", "tamborelle-e2e-dead"}) {
        fs::create_directories(base / name);
        std::ofstream(base / name / "copy.png") << "x";
    }
    // tamborelle-nofile is left out on purpose: it stands for a folder that cannot be shown to be
    // abandoned.
    for (const char* name : {"tamborelle-dead00", "tamborelle-alive0", "tamborelle-e2e-dead"}) {
        std::ofstream(base / name / ".in-use");
    }
    // Another open of the file, as a living process holds it.
    const int held = ::open((base / "tamborelle-alive0" / ".in-use").c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    // A flock lock belongs to the open file, not to the process, so a separate open of the same
    // file conflicts with it even here. That lets one process play both the living owner and the
    // cleaner.
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    RemoveLeftTemporaryFolders(base);
    EXPECT_FALSE(fs::exists(base / "tamborelle-dead00"));
    // Looks at the file inside rather than the folder, so a clean-up that emptied the folder but
    // kept it would fail too.
    EXPECT_TRUE(fs::exists(base / "tamborelle-alive0" / "copy.png"));
    EXPECT_TRUE(fs::exists(base / "tamborelle-nofile" / "copy.png"));
    EXPECT_TRUE(fs::exists(base / "tamborelle-e2e-dead" / "copy.png"));
    ::close(held);
    // This process's own folder is held while it lives.
    const fs::path own = TemporaryFolder();
    // Here the clean-up runs over the real parent folder, where this process's own folder is one
    // of the candidates.
    RemoveLeftTemporaryFolders(own.parent_path());
    EXPECT_TRUE(fs::is_directory(own));
    EXPECT_TRUE(fs::exists(own / ".in-use"));
    fs::remove_all(base);
}

}  // namespace
}  // namespace tamborelle::platform
