// Registers a global test environment that gives the process a private data
// folder, so tests never read or write the user's real folders.
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <system_error>

namespace tamborelle::test {
namespace {

// Creates one uniquely named temporary root per process on first use, points TAMBORELLE_DATA_DIR
// at its data subfolder before the tests run, and removes the whole tree after them. Scoped
// folders are numbered children of that root.
std::filesystem::path MakeRoot() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "tamborelle-test-XXXXXX").string();
    if (mkdtemp(tmpl.data()) == nullptr) {
        std::abort();
    }
    return tmpl;
}

class PrivateFolders : public ::testing::Environment {
  public:
    void SetUp() override {
        const auto data = TestRootDir() / "data";
        std::filesystem::create_directories(data);
        setenv("TAMBORELLE_DATA_DIR", data.c_str(), 1);
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(TestRootDir(), ec);
    }
};

// Runs during static initialisation, ahead of RUN_ALL_TESTS; GoogleTest takes ownership of the
// environment, so it must not be deleted here.
const auto* const kRegistered = ::testing::AddGlobalTestEnvironment(new PrivateFolders);

}  // namespace

std::filesystem::path TestRootDir() {
    static const std::filesystem::path root = MakeRoot();
    return root;
}

std::filesystem::path TestDataDir() {
    if (const char* dir = std::getenv("TAMBORELLE_TEST_DATA")) {
        return dir;
    }
    return TAMBORELLE_TEST_DATA_DIR;
}

ScopedTempDir::ScopedTempDir() {
    // Shared by all instances: the first gets tmp0, the next tmp1, and a number is not reused
    // after its folder is gone.
    static std::atomic<int> counter{0};
    path_ = TestRootDir() / ("tmp" + std::to_string(counter++));
    std::filesystem::create_directories(path_);
}

ScopedTempDir::~ScopedTempDir() {
    // The error_code overload reports a failed removal without throwing, which would terminate the
    // process from a destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

}  // namespace tamborelle::test
