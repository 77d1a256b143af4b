// Test helpers shared by every test executable: private temporary folders and
// the location of the checked-in fixtures.
#pragma once

#include <filesystem>
#include <string>

namespace tamborelle::test {

// A fresh folder under the run's private temporary root, removed on destruction.
class ScopedTempDir {
  public:
    ScopedTempDir();
    ~ScopedTempDir();
    ScopedTempDir(const ScopedTempDir&) = delete;
    ScopedTempDir& operator=(const ScopedTempDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  private:
    std::filesystem::path path_;
};

// tests/data (small checked-in fixtures).
std::filesystem::path TestDataDir();

// The private root created for this test process; TAMBORELLE_DATA_DIR points
// below it, so no test ever touches a real home folder.
std::filesystem::path TestRootDir();

}  // namespace tamborelle::test
