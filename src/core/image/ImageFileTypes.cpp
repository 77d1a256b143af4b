// The extension tables and the predicates that read them.
#include "core/image/ImageFileTypes.h"

#include <array>

namespace tamborelle {

namespace {

// Tells what kind of file an extension names by searching two fixed tables, one of archive
// extensions and one of image extensions paired with container identifiers. Each predicate
// compares through Matches, which ignores ASCII case and expects the leading dot.
// IsImageFileExtension asks ContainerFormatForExtension, so an extension counts as an image
// exactly when it has a container.
constexpr boost::uuids::uuid Guid(std::array<uint8_t, 16> bytes) {
    boost::uuids::uuid id{};
    for (size_t i = 0; i < 16; ++i) {
        id.data[i] = bytes[i];
    }
    return id;
}

struct ExtensionRow {
    std::u16string_view lower;
    std::u16string_view upper;
};

// In any mix of cases: "x.Png" is as much a picture as "x.png", and a file the
// predicates turned away for its case would stay pending for ever.
bool Matches(std::u16string_view extension, const ExtensionRow& row) {
    // Equal lengths keep the index into row.lower in range below, and stop ".jpg" from matching
    // the start of ".jpeg".
    if (extension.size() != row.lower.size()) {
        return false;
    }
    for (size_t i = 0; i < extension.size(); ++i) {
        const char16_t c = extension[i];
        // Only A to Z are folded, whatever the locale: 'P' (0x50) becomes 0x50 - 0x41 + 0x61 =
        // 0x70, 'p'. Other characters are compared as they stand.
        const char16_t lower = c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
        if (lower != row.lower[i]) {
            return false;
        }
    }
    return true;
}

template <size_t N>
bool MatchesAny(std::u16string_view extension, const std::array<ExtensionRow, N>& rows) {
    for (const ExtensionRow& row : rows) {
        if (Matches(extension, row)) {
            return true;
        }
    }
    return false;
}

// The order matters: the journal and paper predicates read rows 2 and 3 by position, so a new row
// belongs at the end.
constexpr std::array<ExtensionRow, 4> kArchiveExtensions = {{
    {u".azb", u".AZB"},  // brush presets
    {u".paj", u".PAJ"},  // brush tips
    {u".vqj", u".VQJ"},  // journal archive
    {u".ptj", u".PTJ"},  // paper textures
}};

struct ContainerRow {
    ExtensionRow extension;
    // Points at one of the constants below, which live as long as the program; several extensions
    // can share one, as ".jpg" and ".jpeg" do.
    const boost::uuids::uuid* container;
};

}  // namespace

const boost::uuids::uuid kContainerFormatBmp =
    Guid({0x0a, 0xf1, 0xd8, 0x7e, 0xfc, 0xfe, 0x41, 0x88, 0xbd, 0xeb, 0xa7, 0x90, 0x64, 0x71, 0xcb, 0xe3});
const boost::uuids::uuid kContainerFormatJpeg =
    Guid({0x19, 0xe4, 0xa5, 0xaa, 0x56, 0x62, 0x4f, 0xc5, 0xa0, 0xc0, 0x17, 0x58, 0x02, 0x8e, 0x10, 0x57});
const boost::uuids::uuid kContainerFormatGif =
    Guid({0x1f, 0x8a, 0x56, 0x01, 0x7d, 0x4d, 0x4c, 0xbd, 0x9c, 0x82, 0x1b, 0xc8, 0xd4, 0xee, 0xb9, 0xa5});
const boost::uuids::uuid kContainerFormatPng =
    Guid({0x1b, 0x7c, 0xfa, 0xf4, 0x71, 0x3f, 0x47, 0x3c, 0xbb, 0xcd, 0x61, 0x37, 0x42, 0x5f, 0xae, 0xaf});
const boost::uuids::uuid kContainerFormatTiff =
    Guid({0x16, 0x3b, 0xcc, 0x30, 0xe2, 0xe9, 0x4f, 0x0b, 0x96, 0x1d, 0xa3, 0xe9, 0xfd, 0xb7, 0x88, 0xa3});
const boost::uuids::uuid kContainerFormatJpegXR =
    Guid({0x57, 0xa3, 0x7c, 0xaa, 0x36, 0x7a, 0x45, 0x40, 0x91, 0x6b, 0xf1, 0x83, 0xc5, 0x09, 0x3a, 0x4b});

namespace {

// Every image extension the decoders read, with its container.
const std::array<ContainerRow, 8> kImageExtensions = {{
    {{u".bmp", u".BMP"}, &kContainerFormatBmp},
    {{u".jpg", u".JPG"}, &kContainerFormatJpeg},
    {{u".jpeg", u".JPEG"}, &kContainerFormatJpeg},
    {{u".gif", u".GIF"}, &kContainerFormatGif},
    {{u".png", u".PNG"}, &kContainerFormatPng},
    {{u".tif", u".TIF"}, &kContainerFormatTiff},
    {{u".wdp", u".WDP"}, &kContainerFormatJpegXR},
    {{u".jxr", u".JXR"}, &kContainerFormatJpegXR},
}};

}  // namespace

bool IsImageFileExtension(std::u16string_view extension) {
    // The lookup needs somewhere to write the container, which is of no interest here.
    boost::uuids::uuid ignored{};
    return ContainerFormatForExtension(ignored, extension);
}

bool IsArchiveFileExtension(std::u16string_view extension) {
    return MatchesAny(extension, kArchiveExtensions);
}

bool IsJournalArchiveExtension(std::u16string_view extension) {
    return Matches(extension, kArchiveExtensions[2]);
}

bool IsPaperArchiveExtension(std::u16string_view extension) {
    return Matches(extension, kArchiveExtensions[3]);
}

bool ContainerFormatForExtension(boost::uuids::uuid& out, std::u16string_view extension) {
    for (const ContainerRow& row : kImageExtensions) {
        if (Matches(extension, row.extension)) {
            // out is written only on a match, so after a false result it still holds the caller's
            // value.
            out = *row.container;
            return true;
        }
    }
    return false;
}

}  // namespace tamborelle
