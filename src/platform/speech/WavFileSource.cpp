/*
 * Plays a WAV file as a source of sound: opening it reads the whole file into memory, and each
 * read then copies out the next stretch of samples, holding to real time when paced. The read
 * position and the playback clock carry over from one read to the next, so Open has to succeed
 * before the first. The conversion of samples to meter levels sits here too and does not depend on
 * the file source.
 */
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <thread>
#include <vector>

#include "platform/speech/AudioSource.h"

namespace tamborelle::platform {
namespace {

// The bytes are taken as unsigned so that values from 128 up do not turn negative; 80 3E 00 00 in
// hex gives 128 + 62 * 256 = 16000.
std::uint32_t Little32(const char* bytes) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    return b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
}

std::uint16_t Little16(const char* bytes) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}

// The samples of a 16 kHz mono 16-bit PCM WAV file, or the reason it is not one.
bool ReadWav(const std::string& path, std::vector<std::int16_t>& samples, std::string& why) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        why = "cannot open " + path;
        return false;
    }
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        why = path + " is not a WAV file";
        return false;
    }
    bool formatSeen = false;
    // Walks the chunks after the 12-byte RIFF header, each an 8-byte head of name and size and
    // then its body; chunks of other names are stepped over.
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::uint32_t size = Little32(bytes.data() + at + 4);
        const char* body = bytes.data() + at + 8;
        if (size > bytes.size() - at - 8) {
            why = path + " is cut short";
            return false;
        }
        if (std::memcmp(bytes.data() + at, "fmt ", 4) == 0) {
            if (size < 16 || Little16(body) != 1 || Little16(body + 2) != 1 ||
                Little32(body + 4) != static_cast<std::uint32_t>(kSpeechSampleRate) ||
                Little16(body + 14) != 16) {
                why = path + " is not 16 kHz mono 16-bit PCM";
                return false;
            }
            formatSeen = true;
        } else if (std::memcmp(bytes.data() + at, "data", 4) == 0) {
            if (!formatSeen) {
                why = path + " has its samples before their format";
                return false;
            }
            // An odd last byte is dropped: 5 bytes give 2 samples.
            samples.resize(size / 2);
            for (std::size_t i = 0; i < samples.size(); ++i) {
                samples[i] = static_cast<std::int16_t>(Little16(body + 2 * i));
            }
            return true;
        }
        // Chunks start on even offsets, so an odd size has a padding byte after it: a chunk at 12
        // with a 5-byte body puts the next one at 26.
        at += 8 + size + (size & 1);
    }
    why = path + " holds no samples";
    return false;
}

class WavFileSource final : public AudioSource {
  public:
    WavFileSource(std::string path, bool paced, bool trailingSilence)
        : path_(std::move(path)), paced_(paced), trailingSilence_(trailingSilence) {}

    bool Open(std::string& why) override {
        if (!ReadWav(path_, samples_, why)) {
            return false;
        }
        next_ = std::chrono::steady_clock::now();
        return true;
    }

    std::size_t Read(std::span<std::int16_t> block, std::string& why) override {
        const std::size_t left = samples_.size() - std::min(position_, samples_.size());
        if (left == 0 && !trailingSilence_) {
            why = "the end of " + path_;
            return 0;
        }
        const std::size_t taken = std::min(left, block.size());
        std::copy_n(samples_.begin() + static_cast<std::ptrdiff_t>(position_), taken, block.begin());
        std::fill(block.begin() + static_cast<std::ptrdiff_t>(taken), block.end(), std::int16_t{0});
        position_ += taken;
        // With 400 samples and blocks of 320, the second read copies 80 and zeroes 240; it returns
        // 80, or 320 when silence follows the file.
        const std::size_t delivered = trailingSilence_ ? block.size() : taken;
        if (paced_) {
            // Each deadline is counted from the one before, not from now, so time spent between
            // reads does not add up as drift; 320 samples move it by 20000 microseconds.
            next_ +=
                std::chrono::microseconds(static_cast<long long>(delivered) * 1000000 / kSpeechSampleRate);
            std::this_thread::sleep_until(next_);
        }
        return delivered;
    }

  private:
    std::string path_;
    bool paced_;
    bool trailingSilence_;
    std::vector<std::int16_t> samples_;
    std::size_t position_ = 0;
    std::chrono::steady_clock::time_point next_;
};

}  // namespace

std::unique_ptr<AudioSource> MakeWavFileSource(std::string path, bool paced, bool trailingSilence) {
    return std::make_unique<WavFileSource>(std::move(path), paced, trailingSilence);
}

void SamplesToLevels(std::span<const std::int16_t> samples, std::span<float> levels) {
    const std::size_t count = std::min(samples.size(), levels.size());
    for (std::size_t i = 0; i < count; ++i) {
        // -32768 gives exactly -1 and 32767 just under 1.
        levels[i] = static_cast<float>(samples[i]) / 32768.0f;
    }
}

}  // namespace tamborelle::platform
