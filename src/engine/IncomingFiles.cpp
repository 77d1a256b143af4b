#include "engine/IncomingFiles.h"

#include <filesystem>
#include <system_error>

#include "core/image/ImageFileTypes.h"
#include "platform/strings/Utf8.h"

namespace tamborelle {
namespace incomingfiles {

std::u16string LowerAscii(std::u16string_view text) {
    std::u16string lower(text);
    for (char16_t& c : lower) {
        if (c >= u'A' && c <= u'Z') {
            c = static_cast<char16_t>(c - u'A' + u'a');
        }
    }
    return lower;
}

}  // namespace incomingfiles

IncomingKind IncomingKindOfExtension(std::u16string_view extension) {
    if (IsImageFileExtension(extension)) {
        return IncomingKind::Picture;
    }
    if (!IsArchiveFileExtension(extension)) {
        return IncomingKind::None;
    }
    if (IsJournalArchiveExtension(extension)) {
        return IncomingKind::JournalArchive;
    }
    if (IsPaperArchiveExtension(extension)) {
        return IncomingKind::PaperArchive;
    }
    return incomingfiles::LowerAscii(extension) == u".paj" ? IncomingKind::TipArchive
                                                           : IncomingKind::PresetArchive;
}

IncomingKind IncomingKindOfFile(const platform::StorageFile& file) {
    std::error_code error;
    if (file.empty() || !std::filesystem::is_regular_file(file, error)) {
        return IncomingKind::None;
    }
    return IncomingKindOfExtension(platform::Utf8ToUtf16(file.extension().string()));
}

std::u16string_view DragCaptionFor(IncomingKind kind, PictureDestination pictures) {
    switch (kind) {
        case IncomingKind::Picture:
            return pictures == PictureDestination::NewLayer  ? u"Create new Layer"
                   : pictures == PictureDestination::NewPage ? u"Create new journal page"
                                                             : u"";
        case IncomingKind::JournalArchive:
            return u"Import Journal";
        case IncomingKind::PaperArchive:
            return u"Import Paper Archive";
        case IncomingKind::TipArchive:
            return u"Import Brush Tips";
        case IncomingKind::PresetArchive:
            return u"Import Brush Presets";
        case IncomingKind::None:
            break;
    }
    return u"";
}

bool PageTakesPictureTitle(std::u16string_view title) {
    return title.empty() || incomingfiles::LowerAscii(title) == u"untitled";
}

}  // namespace tamborelle
