// Imports an ordinary image file as a new image tip or paper texture: decoded
// to one 8-bit channel (a tip's coverage from its alpha when any pixel is
// transparent, else from its inverted grey; a paper's grey as it is), limited
// in size, reduced to at most 1024 a side, given levels, a preview and a new
// identifier, then saved and registered. The outcome is told by toast.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "brushes/TextureFiles.h"

namespace tamborelle {

class TextureImportToasts {
  public:
    virtual ~TextureImportToasts() = default;
    virtual void ShowToast(const std::u16string& first, const std::u16string& second) = 0;
};

namespace TextureImport {

// Grey of straight 8-bit colour with the Rec. 601 luma weights on the encoded
// values, rounded to the nearest.
std::uint8_t Rec601Luma(std::uint8_t r, std::uint8_t g, std::uint8_t b);

enum class Outcome { Imported, TooLarge, NotDecoded, NotStored };

// Decodes, builds, saves and registers; shows the toast of the outcome.
// Paper imports hand freeBytes to the paper writer; tips measure it themselves.
Outcome ImportImage(TextureKind kind, const std::u16string& displayName, const std::filesystem::path& path,
                    std::uint64_t freeBytes, TextureImportToasts* toasts);

// Imports a file the user picked: nothing before the kind's registry is
// loaded; else a copy under a unique name in the temporary folder is read as
// an archive (".paj" / ".PAJ" for tips, ".ptj" / ".PTJ" for papers) or as an
// image, and the copy is removed whatever happens.
Outcome ImportPickedFile(TextureKind kind, const std::filesystem::path& chosen, TextureImportToasts* toasts);

}  // namespace TextureImport

}  // namespace tamborelle
