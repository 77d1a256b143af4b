// Feeds arbitrary bytes to the padded text field readers: a stream of counts
// and fields in either layout. Damaged input must end in one of the program's
// errors, never in a crash or an unbounded allocation.
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

#include "core/files/DataReader.h"
#include "core/files/PaddedText.h"
#include "core/files/PlatformError.h"
#include "core/files/TamborelleExceptions.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tamborelle;
    if (size == 0) {
        return 0;
    }
    const std::uint8_t mode = data[0];
    DataReader reader{std::span<const std::uint8_t>(data + 1, size - 1)};
    reader.SetUnicodeEncoding(static_cast<UnicodeEncoding>(mode % 3));
    try {
        while (reader.UnconsumedBufferLength() >= 4) {
            const std::uint32_t count = reader.ReadUInt32();
            if (mode & 0x10) {
                std::u16string text;
                ReadPaddedStoredString((mode & 0x20) != 0, text, count, reader);
            } else {
                ReadPaddedUTF16String(count, reader);
            }
        }
    } catch (const TamborelleImportException&) {
    } catch (const PlatformError&) {
    } catch (const std::range_error&) {
    }
    return 0;
}
