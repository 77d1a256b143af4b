// Filling an entry from a file.
#include "core/files/StorageFileEntry.h"

#include "core/files/UTF16Text.h"

namespace tamborelle {

void StorageFileEntry::Assign(const platform::StorageFile& file) {
    File = file;
    Path = file;
    Name = UTF8ToUTF16(file.filename().string());
    BigEndian = false;
}

}  // namespace tamborelle
