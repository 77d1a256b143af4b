/*
 * Records from the microphone through PulseAudio's blocking simple API. Open makes the stream,
 * Read needs it and waits on it for a full block, and the destructor frees it; when Open fails the
 * stream stays null.
 */
#include <pulse/error.h>
#include <pulse/simple.h>

#include "platform/speech/AudioSource.h"

namespace tamborelle::platform {
namespace {

class PulseAudioSource final : public AudioSource {
  public:
    ~PulseAudioSource() override {
        if (stream_ != nullptr) {
            pa_simple_free(stream_);
        }
    }

    bool Open(std::string& why) override {
        pa_sample_spec spec{};
        spec.format = PA_SAMPLE_S16LE;
        spec.rate = kSpeechSampleRate;
        spec.channels = 1;
        // Fragments of one block, so the meter and the decoder see sound as it comes.
        pa_buffer_attr attributes{};
        // The largest value leaves the buffer's upper limit to the server.
        attributes.maxlength = static_cast<std::uint32_t>(-1);
        // 640 bytes: 320 samples of 2 bytes, which is 20 ms.
        attributes.fragsize = static_cast<std::uint32_t>(kSpeechBlockSamples * sizeof(std::int16_t));
        int error = 0;
        stream_ = pa_simple_new(nullptr, "Tamborelle", PA_STREAM_RECORD, nullptr, "Spoken commands", &spec,
                                nullptr, &attributes, &error);
        if (stream_ == nullptr) {
            why = std::string("no microphone: ") + pa_strerror(error);
            return false;
        }
        return true;
    }

    std::size_t Read(std::span<std::int16_t> block, std::string& why) override {
        int error = 0;
        if (pa_simple_read(stream_, block.data(), block.size_bytes(), &error) < 0) {
            why = std::string("the microphone stopped: ") + pa_strerror(error);
            return 0;
        }
        // pa_simple_read returns only when the whole block is filled or the read has failed, so a
        // success is never a short block.
        return block.size();
    }

  private:
    pa_simple* stream_ = nullptr;
};

}  // namespace

std::unique_ptr<AudioSource> MakePulseAudioSource() {
    return std::make_unique<PulseAudioSource>();
}

}  // namespace tamborelle::platform
