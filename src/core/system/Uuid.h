// 16-byte identifiers of brush tips, papers, journals, pages and masks: Boost
// uuid values, stored as their 16 raw bytes; all zero means "no identifier".
// Also the underscore text form that names newly imported tip and paper files.
#pragma once

#include <boost/uuid/uuid.hpp>
#include <string>

namespace tamborelle {

using Uuid = boost::uuids::uuid;

// The nil identifier: 16 zero bytes.
extern const Uuid kNilUuid;

bool UuidEquals(const Uuid& a, const Uuid& b);
bool UuidDiffers(const Uuid& a, const Uuid& b);
bool IsNilUuid(const Uuid& id);
void CopyNilUuid(Uuid& out);

// A new random (version 4) identifier from the process-wide generator, a
// Mersenne Twister seeded once from the system's random source. Thread-safe.
void GenerateRandomUuid(Uuid& out);

// A new GUID from the system's random source in the form
// "%08x_%04x_%04x_%02x%02x_%02x%02x%02x%02x%02x%02x" (36 lower-case
// characters); "fallback" when no random bytes can be had.
std::u16string NewGuidFileName();

// The text form above for a given identifier (its bytes in order, as in the
// usual hyphenated form).
std::u16string GuidFileName(const Uuid& id);

}  // namespace tamborelle
