// Writes the journal a first start installs ("cannedjournal" in the package;
// run with TAMBORELLE_PACKAGE_DIR at the package, whose colour profiles it reads):
// a metadata file of a few blank pages. Blank pages have no page files, so the
// folder holds that one file.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>

#include "gpu/DirectXBase.h"
#include "gpu/GPUResources.h"
#include "journal/Journal.h"
#include "platform/gl/GLDevice.h"
#include "platform/threading/Task.h"

namespace {

constexpr std::int32_t kCannedWidth = 2048;
constexpr std::int32_t kCannedHeight = 1536;
constexpr std::int32_t kCannedDpi = 150;
constexpr int kCannedPages = 10;
constexpr std::int64_t kCannedCreationTime = 1'765'843'200;  // fixed, so the file is reproducible

}  // namespace

int main(int argc, char** argv) {
    using namespace tamborelle;
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <package>/cannedjournal\n", argv[0]);
        return 2;
    }
    try {
        const std::filesystem::path folder = argv[1];
        std::filesystem::create_directories(folder);
        std::shared_ptr<platform::GLDevice> device = platform::GLDevice::CreateHeadless();
        DirectXBase base([device] { return device; });
        base.Initialize({0, 0, 64, 64}, 96.0f);
        // Every time it records is the fixed one, so the file is the same at every run.
        JournalClock clock = JournalClock::System();
        clock.unixSeconds = [] { return kCannedCreationTime; };
        std::shared_ptr<Journal> journal = Journal::Create(
            u"My Journal", kCannedWidth, kCannedHeight, kCannedCreationTime, folder, base.Resources(), clock);
        journal->SetDpi(kCannedDpi);
        for (int page = 0; page < kCannedPages; ++page) {
            journal->AddPage();
        }
        platform::SyncWait(journal->SaveMetaDataAsync());
        if (journal->MetadataWriteStatus() != 0) {
            std::fprintf(stderr, "cannot write the metadata: error %d\n", journal->MetadataWriteStatus());
            return 1;
        }
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "cannot write the canned journal: %s\n", failure.what());
        return 1;
    }
    return 0;
}
