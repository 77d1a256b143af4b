/*
 * Sorts incoming files into kinds by extension and words the reasons for refusing one. The state
 * on disk is a separate question: IncomingKindOfFile asks it before the extension, and WhyNotTaken
 * and PictureFileProblem share one helper that puts it into words. The file queries take an
 * error_code, so a failed query ends as a kind or a text and not as an exception.
 */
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
        // Letters outside A to Z stay as they are, so the result does not depend on the locale.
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
    // Presets are what remains: an extension added to IsArchiveFileExtension alone, with no test
    // of its own here, would be imported as brush presets.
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

namespace {

// Why what is at path (a link followed) is not a regular file there; empty when it is.
std::u16string NotARegularFile(const platform::StorageFile& file) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(file, error);
    // A failed query counts as not found too, for instance when a folder on the way may not be
    // searched.
    if (error || !std::filesystem::exists(status)) {
        // A name that was not UTF-8 reaches the program with U+FFFD in place
        // of its bytes, and names no file any more.
        return file.native().find("\xEF\xBF\xBD") != std::string::npos
                   ? u"could not be opened: its name is not valid UTF-8"
                   : u"could not be found";
    }
    if (std::filesystem::is_directory(status)) {
        return u"is a folder, not a file";
    }
    if (!std::filesystem::is_regular_file(status)) {
        return u"is not a file (a device, a pipe or a socket)";
    }
    return {};
}

}  // namespace

std::u16string WhyNotTaken(const platform::StorageFile& file) {
    if (IncomingKindOfFile(file) != IncomingKind::None) {
        return {};
    }
    const std::u16string problem = NotARegularFile(file);
    // An empty problem means a regular file is there, so its extension is what ruled it out.
    return problem.empty() ? u"is not a kind of file Tamborelle opens" : problem;
}

std::u16string PictureFileProblem(const platform::StorageFile& file) {
    if (std::u16string problem = NotARegularFile(file); !problem.empty()) {
        return problem;
    }
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    // Exactly 1073741824 bytes still pass, one more is refused. A size that cannot be read is not
    // reported as a problem.
    if (!error && size > kPictureFileByteLimit) {
        return std::u16string(kPictureTooLargeText);
    }
    return {};
}

std::u16string_view DragCaptionFor(IncomingKind kind, PictureDestination pictures) {
    switch (kind) {
        case IncomingKind::Picture:
            // Pictures alone depend on where the viewer is; an archive has the same caption
            // everywhere.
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
