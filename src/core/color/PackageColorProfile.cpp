// Package profile loading through the raw file reader.
#include "core/color/PackageColorProfile.h"

#include <vector>

#include "core/files/FileReader.h"
#include "platform/storage/StorageFolders.h"

namespace tamborelle {

// Reads the package file into memory in one go, closes it, then parses the bytes into a new
// profile. The caller's kind then replaces the one in the profile's working space.
std::shared_ptr<ColorProfile> LoadPackageColorProfile(std::string_view relativePath, std::u16string name,
                                                      int32_t kind) {
    const auto reader =
        TamborelleIO::FileReader::Create(platform::PathIn(platform::PackageFolder(), relativePath), false);
    reader->Open();
    std::vector<uint8_t> bytes(reader->GetFileSize());
    reader->ReadChunked(bytes.size(), 1, bytes.data());
    reader->Close();

    auto profile = ColorProfile::Create();
    profile->LoadFromBytes(std::move(bytes), std::move(name));
    // Must precede the next call, which picks its preset by this field; a kind without a preset
    // leaves the curve parameters alone.
    profile->WorkingColorSpace().kind = kind;
    profile->WorkingColorSpace().SetTransferCurvePreset();
    return profile;
}

}  // namespace tamborelle
