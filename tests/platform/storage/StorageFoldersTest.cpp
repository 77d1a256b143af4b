// The folder resolution: environment overrides, fallbacks and separators.
#include "platform/storage/StorageFolders.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

#include "support/TestEnvironment.h"

namespace tamborelle::platform {
namespace {

// Sets (or unsets) an environment variable for one scope.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (old_) {
            setenv(name_.c_str(), old_->c_str(), 1);
        } else {
            unsetenv(name_.c_str());
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    std::string name_;
    std::optional<std::string> old_;
};

TEST(StorageFoldersTest, PackageFolderFollowsEnvironmentElseExecutable) {
    {
        ScopedEnv env("TAMBORELLE_PACKAGE_DIR", "/some/package");
        EXPECT_EQ(PackageFolder(), std::filesystem::path("/some/package"));
    }
    ScopedEnv env("TAMBORELLE_PACKAGE_DIR", nullptr);
    const auto exe = std::filesystem::read_symlink("/proc/self/exe");
    EXPECT_EQ(PackageFolder(), (exe.parent_path() / ".." / "share" / "tamborelle").lexically_normal());
}

TEST(StorageFoldersTest, LocalFolderOrderOfOverrides) {
    test::ScopedTempDir dir;
    {
        ScopedEnv data("TAMBORELLE_DATA_DIR", (dir / "data").c_str());
        EXPECT_EQ(LocalFolder(), dir / "data");
        EXPECT_TRUE(std::filesystem::is_directory(dir / "data"));
    }
    ScopedEnv data("TAMBORELLE_DATA_DIR", nullptr);
    {
        ScopedEnv xdg("XDG_DATA_HOME", (dir / "xdg").c_str());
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
    EXPECT_EQ(perms & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
              std::filesystem::perms::none);
}

TEST(StorageFoldersTest, BackslashesBecomeSlashes) {
    EXPECT_EQ(NormalizeSeparators("imageassets\\NewFlatIcons\\SmallRotate.png"),
              "imageassets/NewFlatIcons/SmallRotate.png");
    EXPECT_EQ(PathIn("/pkg", "colorprofiles\\a.icc"), std::filesystem::path("/pkg/colorprofiles/a.icc"));
    EXPECT_EQ(PathIn("/pkg", "\\rooted"), std::filesystem::path("/pkg/rooted"));
}

}  // namespace
}  // namespace tamborelle::platform
