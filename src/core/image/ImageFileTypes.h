// File-type predicates: which extensions are images the decoders read, which are the
// program's own archives, and which image container an extension stands for.
#pragma once

#include <boost/uuid/uuid.hpp>
#include <string_view>

namespace tamborelle {

// Extensions include the leading dot and match in any mix of cases (".Png" is a picture).
bool IsImageFileExtension(std::u16string_view extension);
bool IsArchiveFileExtension(std::u16string_view extension);
bool IsJournalArchiveExtension(std::u16string_view extension);
bool IsPaperArchiveExtension(std::u16string_view extension);

// Writes the container identifier of an image extension and returns true; returns false
// and leaves out unchanged for any other extension.
bool ContainerFormatForExtension(boost::uuids::uuid& out, std::u16string_view extension);

// The container identifiers.
extern const boost::uuids::uuid kContainerFormatBmp;
extern const boost::uuids::uuid kContainerFormatJpeg;
extern const boost::uuids::uuid kContainerFormatGif;
extern const boost::uuids::uuid kContainerFormatPng;
extern const boost::uuids::uuid kContainerFormatTiff;
extern const boost::uuids::uuid kContainerFormatJpegXR;

}  // namespace tamborelle
