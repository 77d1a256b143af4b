// What a file coming into the program is, by its extension in any mix of
// cases, and what a drag of it would do: the tables the drop, the paste, the
// pending files and the caption share.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/storage/StorageItem.h"

namespace tamborelle {

enum class IncomingKind { None, Picture, JournalArchive, PaperArchive, TipArchive, PresetArchive };

IncomingKind IncomingKindOfExtension(std::u16string_view extension);
// As the extension says, for a regular file that is there; None for a folder,
// a missing file or an empty path.
IncomingKind IncomingKindOfFile(const platform::StorageFile& file);

// Why a file given to the program is not taken, for the user ("is a folder,
// not a file"); empty when IncomingKindOfFile takes it.
std::u16string WhyNotTaken(const platform::StorageFile& file);

// The largest picture file read (a picture within the pixel limits takes far
// less, even uncompressed at 16 bits a channel); a larger one is refused
// before anything of it is read.
inline constexpr std::uint64_t kPictureFileByteLimit = std::uint64_t{1} << 30;
inline constexpr std::u16string_view kPictureTooLargeText = u"is too large to import (at most 1 GB a file)";
// Why a picture file cannot be read, told before anything of it is read
// (a folder, a device or a pipe, one above kPictureFileByteLimit); empty when it can.
std::u16string PictureFileProblem(const platform::StorageFile& file);

// What a picture would become where the viewer is now.
enum class PictureDestination { Nowhere, NewLayer, NewPage };

// The drag caption for a file of that kind; empty: the drag is refused.
std::u16string_view DragCaptionFor(IncomingKind kind, PictureDestination pictures);

// Whether a page titled title takes an incoming picture's title: empty or
// "Untitled" in any case.
bool PageTakesPictureTitle(std::u16string_view title);

}  // namespace tamborelle
