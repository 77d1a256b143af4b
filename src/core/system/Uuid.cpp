// Identifier comparison, random generation and the GUID file-name form.
#include "core/system/Uuid.h"
#include "platform/threading/LeveledMutex.h"

#include <sys/random.h>

#include <algorithm>
#include <array>
#include <boost/random/mersenne_twister.hpp>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <random>

namespace tamborelle {
namespace {

// Fills buffer from the kernel's random source; false when it cannot.
bool SystemRandomBytes(void* buffer, std::size_t size) {
    auto* bytes = static_cast<unsigned char*>(buffer);
    while (size > 0) {
        // getrandom may deliver fewer bytes than asked for, so the loop moves on by what it got
        // until nothing is left.
        const ssize_t got = ::getrandom(bytes, size, 0);
        if (got < 0) {
            // A signal that interrupts the call is no failure, so the same request is repeated.
            // With any other error the buffer may be partly filled, and callers must not use it as
            // random data.
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

// Writes the fixed bits of a random identifier: the high half of byte 6 becomes 4 and the top two
// bits of byte 8 become binary 10. For example 0xAB in byte 6 turns into 0x4B, and 0xFF in byte 8
// into 0xBF. The other 122 bits stay as they were drawn.
void SetVersion4(Uuid& id) {
    id.data[6] = static_cast<std::uint8_t>((id.data[6] & 0x0F) | 0x40);
    id.data[8] = static_cast<std::uint8_t>((id.data[8] & 0x3F) | 0x80);
}

// The process-wide generator, created on first use.
struct RandomUuidSource {
    // Guards both the creation of the generator and each draw, since a Mersenne Twister changes
    // its state with every number.
    platform::LeafMutex mutex;
    std::unique_ptr<boost::random::mt19937> generator;
};

RandomUuidSource& Source() {
    static RandomUuidSource source;
    return source;
}

std::unique_ptr<boost::random::mt19937> MakeGenerator() {
    std::array<std::uint32_t, 5> entropy{};  // 20 bytes
    if (!SystemRandomBytes(entropy.data(), sizeof entropy)) {
        // Without the kernel's source, time and address still keep two runs apart.
        entropy[0] = static_cast<std::uint32_t>(std::random_device{}());
        entropy[1] = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(&entropy));
    }
    // The seed sequence mixes the five words and stretches them over the generator's much larger
    // state.
    std::seed_seq seed(entropy.begin(), entropy.end());
    return std::make_unique<boost::random::mt19937>(seed);
}

}  // namespace

const Uuid kNilUuid{};

bool UuidEquals(const Uuid& a, const Uuid& b) {
    // Both identifiers have 16 bytes, so the end of one range is enough.
    return std::equal(a.begin(), a.end(), b.begin());
}

bool UuidDiffers(const Uuid& a, const Uuid& b) {
    return !UuidEquals(a, b);
}

bool IsNilUuid(const Uuid& id) {
    return std::all_of(id.begin(), id.end(), [](std::uint8_t b) { return b == 0; });
}

void CopyNilUuid(Uuid& out) {
    out = kNilUuid;
}

void GenerateRandomUuid(Uuid& out) {
    RandomUuidSource& source = Source();
    std::lock_guard lock(source.mutex);
    // The check runs under the lock, so only one caller seeds the generator and later calls
    // continue its sequence.
    if (!source.generator) {
        source.generator = MakeGenerator();
    }
    // Four 32-bit draws, each spread over four bytes, lowest byte first.
    for (std::size_t i = 0; i < 16; i += 4) {
        const std::uint32_t value = static_cast<std::uint32_t>((*source.generator)());
        for (std::size_t k = 0; k < 4; ++k) {
            out.data[i + k] = static_cast<std::uint8_t>(value >> (8 * k));
        }
    }
    // This has to follow the loop, which overwrites all 16 bytes and would wipe out the version
    // bits.
    SetVersion4(out);
}

std::u16string GuidFileName(const Uuid& id) {
    const std::uint8_t* d = id.data;
    char text[40];
    std::snprintf(text, sizeof text, "%02x%02x%02x%02x_%02x%02x_%02x%02x_%02x%02x_%02x%02x%02x%02x%02x%02x",
                  d[0], d[1], d[2], d[3], d[4], d[5], d[6], d[7], d[8], d[9], d[10], d[11], d[12], d[13],
                  d[14], d[15]);
    // 32 hex digits and 4 underscores make 36 characters; the terminator is left out. They are all
    // ASCII, so widening each char gives the right UTF-16 unit.
    return std::u16string(text, text + 36);
}

std::u16string NewGuidFileName() {
    Uuid id;
    // Takes its bytes straight from the kernel, so it needs neither the shared generator nor its
    // lock.
    if (!SystemRandomBytes(id.data, sizeof id.data)) {
        return u"fallback";
    }
    SetVersion4(id);
    return GuidFileName(id);
}

}  // namespace tamborelle
