// What a file coming into the program is, by its extension in any mix of
// cases, and what a drag of it would do: the tables the drop, the paste, the
// pending files and the caption share.
#pragma once

#include <string>
#include <string_view>

#include "platform/storage/StorageItem.h"

namespace tamborelle {

enum class IncomingKind { None, Picture, JournalArchive, PaperArchive, TipArchive, PresetArchive };

IncomingKind IncomingKindOfExtension(std::u16string_view extension);
// As the extension says, for a regular file that is there; None for a folder,
// a missing file or an empty path.
IncomingKind IncomingKindOfFile(const platform::StorageFile& file);

// What a picture would become where the viewer is now.
enum class PictureDestination { Nowhere, NewLayer, NewPage };

// The drag caption for a file of that kind; empty: the drag is refused.
std::u16string_view DragCaptionFor(IncomingKind kind, PictureDestination pictures);

// Whether a page titled title takes an incoming picture's title: empty or
// "Untitled" in any case.
bool PageTakesPictureTitle(std::u16string_view title);

}  // namespace tamborelle
