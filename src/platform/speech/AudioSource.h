// Where the recogniser's sound comes from: 16 kHz mono 16-bit samples, read in
// blocks on the capture thread. The program's source is the default
// microphone (PulseAudioSource); tests and the end-to-end runs play a WAV file
// (WavFileSource).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

namespace tamborelle::platform {

inline constexpr int kSpeechSampleRate = 16000;
// 20 ms: the block the capture thread reads and the level meter shows.
inline constexpr std::size_t kSpeechBlockSamples = 320;

class AudioSource {
  public:
    virtual ~AudioSource() = default;
    // Prepares the capture; false with the reason when there is no sound
    // (no server, no device, access refused, an unreadable file).
    virtual bool Open(std::string& why) = 0;
    // Fills `block` (blocking for about its duration when paced); the samples
    // read, 0 once the source has ended or failed (`why` then says which).
    virtual std::size_t Read(std::span<std::int16_t> block, std::string& why) = 0;
};

// Makes a fresh source for each listening session.
using AudioSourceFactory = std::function<std::unique_ptr<AudioSource>()>;

// The default input of the sound server.
std::unique_ptr<AudioSource> MakePulseAudioSource();

// A WAV file (RIFF, PCM 16-bit mono 16 kHz). Paced plays it at real time,
// else as fast as it is read. With trailingSilence the source goes on with
// silence after the file, as a quiet microphone would; else it ends.
std::unique_ptr<AudioSource> MakeWavFileSource(std::string path, bool paced, bool trailingSilence);

// The 16-bit samples as floats in [-1, 1), the level meter's values.
void SamplesToLevels(std::span<const std::int16_t> samples, std::span<float> levels);

}  // namespace tamborelle::platform
