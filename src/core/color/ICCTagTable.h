// The tag directory of a profile, with the tag objects loaded on demand.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/color/ICCByteReader.h"
#include "core/color/IccTags.h"

namespace tamborelle::icc {

class ICCTagTable {
  public:
    struct Entry {
        uint32_t signature = 0;
        uint32_t offset = 0;
        uint32_t size = 0;
        std::unique_ptr<IccTag> tag;
    };

    // Reads the count and the entries at the reader's position; throws TamborelleImportException
    // "Error loading number of tags." when they do not fit in the data.
    void ReadDirectory(ICCByteReader& reader);

    bool Has(uint32_t signature) const;
    bool IsEmpty() const { return entries_.empty(); }
    size_t Count() const { return entries_.size(); }
    // The tag's object, read on first use; null when the tag is absent, lies outside the data, is
    // of an unsupported type or does not read.
    IccTag* Load(ICCByteReader& reader, uint32_t signature);

  private:
    Entry* Find(uint32_t signature);

    std::vector<Entry> entries_;
};

}  // namespace tamborelle::icc
