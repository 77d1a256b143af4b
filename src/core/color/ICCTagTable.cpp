// Tag directory: bounded reading of the entries and on-demand loading of tag objects.
#include "core/color/ICCTagTable.h"

#include <algorithm>

#include "core/files/TamborelleExceptions.h"

namespace tamborelle::icc {

namespace {
// The 128-byte header plus the 4-byte tag count. ReadDirectory measures its room from this
// constant, so the reader has to stand at byte 128 when it is called.
constexpr uint64_t kHeaderAndCount = 132;
constexpr uint64_t kEntrySize = 12;
const char* const kDirectoryError = "Error loading number of tags.";
}  // namespace

void ICCTagTable::ReadDirectory(ICCByteReader& reader) {
    uint32_t count = 0;
    if (!reader.ReadUInt32BE(count)) {
        throw TamborelleImportException(kDirectoryError);
    }
    // Every entry must lie inside the data before anything is allocated for it.
    const uint64_t room =
        reader.Size() >= kHeaderAndCount ? (reader.Size() - kHeaderAndCount) / kEntrySize : 0;
    // With 156 bytes of data the room is (156 - 132) / 12 = 2 entries, so a count of 3 is refused
    // and the previous entries stay in place.
    if (count > room) {
        throw TamborelleImportException(kDirectoryError);
    }
    entries_.clear();
    entries_.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t fields[3];
        if (!reader.ReadUInt32BEArray(fields, 3)) {
            throw TamborelleImportException(kDirectoryError);
        }
        entries_.push_back(Entry{fields[0], fields[1], fields[2], nullptr});
    }
}

bool ICCTagTable::Has(uint32_t signature) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [signature](const Entry& e) { return e.signature == signature; });
}

ICCTagTable::Entry* ICCTagTable::Find(uint32_t signature) {
    // When a signature occurs twice, the first entry wins. The pointer refers into entries_ and is
    // good only until the next ReadDirectory.
    const auto it = std::find_if(entries_.begin(), entries_.end(),
                                 [signature](const Entry& e) { return e.signature == signature; });
    return it == entries_.end() ? nullptr : &*it;
}

IccTag* ICCTagTable::Load(ICCByteReader& reader, uint32_t signature) {
    Entry* entry = Find(signature);
    if (entry == nullptr) {
        return nullptr;
    }
    // A tag is parsed once and then reused; the table keeps ownership of it. A failed load is not
    // remembered, so the next call tries again.
    if (entry->tag) {
        return entry->tag.get();
    }
    // The whole tag, type signature included, must lie inside the data.
    const uint64_t end = static_cast<uint64_t>(entry->offset) + entry->size;
    // The sum is 64-bit, so a large offset plus size cannot wrap round to a small end. Under 4
    // bytes there is no room for the type signature.
    if (entry->size < 4 || end > reader.Size()) {
        return nullptr;
    }
    reader.Seek(entry->offset);
    uint32_t type = 0;
    if (!reader.ReadUInt32BE(type)) {
        return nullptr;
    }
    std::unique_ptr<IccTag> tag;
    // This type is accepted only under the chad signature; under another one it falls through to
    // null.
    if (type == Signature("sf32") && signature == Signature("chad")) {
        tag = std::make_unique<IccTagChromaticAdaptation>();
    } else if (type == Signature("XYZ ")) {
        tag = std::make_unique<IccTagXYZ>();
    } else if (type == Signature("para")) {
        tag = std::make_unique<IccTagParametricCurve>();
    } else if (type == Signature("curv")) {
        tag = std::make_unique<IccTagCurve>();
    } else {
        return nullptr;
    }
    // Read continues just after the type signature, yet gets the size of the whole tag. The object
    // is kept only on success, so a half-read tag is dropped and null is returned.
    if (tag->Read(reader, entry->size)) {
        entry->tag = std::move(tag);
    }
    return entry->tag.get();
}

}  // namespace tamborelle::icc
