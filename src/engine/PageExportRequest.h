// What an export of the current page writes, taken while the page is current:
// the picture to encode (a clone, so later edits do not reach the file), the
// colour to put behind it, the resolution and the chosen file.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "core/color/TRGB24Color.h"
#include "platform/imaging/ImagingTypes.h"
#include "platform/storage/FilePicker.h"
#include "platform/storage/StorageItem.h"
#include "platform/threading/Task.h"

namespace tamborelle {

class ColorProfile;
class GPUTexture2D;
class TamborelleDocument;

struct PageExportRequest {
    platform::ImageFileFormat container = platform::ImageFileFormat::Png;
    // The page composite, masked by and cropped to the selection when there is one.
    std::shared_ptr<GPUTexture2D> pageImage;
    std::shared_ptr<ColorProfile> colorProfile;
    TRGB24Color backgroundColor{0, 0, 0};
    bool backgroundVisible = false;
    std::uint32_t resolution = 96;
    platform::StorageFile file;
    // The page the export was started on: a layered export writes its layers
    // even when another page became current while the picker was open.
    std::shared_ptr<TamborelleDocument> page;
};

// The save picker's request for a page export: "Layered image (.psd)" first,
// then the PNG, JPEG, TIFF and BMP containers; the first filter's extension
// is the default. Named after the page's title (without a picture file's
// extension), starting in the pictures folder.
platform::FilePickerRequest PageExportPickerRequest(std::u16string title);

// Whether the file is written as a layered image (".psd" in any mix of cases).
bool IsLayeredImageFile(const platform::StorageFile& file);
// The flat container a file's extension names, in any mix of cases (".png",
// ".jpg", ".jpeg", ".tif", ".tiff", ".bmp"); none for any other.
std::optional<platform::ImageFileFormat> FlatImageFormatFor(const platform::StorageFile& file);

}  // namespace tamborelle
