// SpeechDecoder over PocketSphinx: a grammar search over the JSGF file, the
// utterances cut by the decoder's own voice activity detection.
#include <pocketsphinx.h>

#include "platform/speech/SpeechRecognizer.h"

namespace tamborelle::platform {
namespace {

constexpr const char* kSearch = "commands";

class PocketSphinxDecoder final : public SpeechDecoder {
  public:
    PocketSphinxDecoder(cmd_ln_t* config, ps_decoder_t* decoder) : config_(config), decoder_(decoder) {}
    ~PocketSphinxDecoder() override {
        if (inUtterance_) {
            ps_end_utt(decoder_);
        }
        ps_free(decoder_);
        cmd_ln_free_r(config_);
    }

    std::optional<RecognizedPhrase> Process(std::span<const std::int16_t> block) override {
        if (!inUtterance_) {
            ps_start_utt(decoder_);
            inUtterance_ = true;
            heardSpeech_ = false;
        }
        ps_process_raw(decoder_, block.data(), block.size(), FALSE, FALSE);
        const bool inSpeech = ps_get_in_speech(decoder_) != 0;
        if (inSpeech) {
            heardSpeech_ = true;
            return std::nullopt;
        }
        return heardSpeech_ ? EndUtterance() : std::nullopt;
    }

    std::optional<RecognizedPhrase> Finish() override {
        return inUtterance_ && heardSpeech_ ? EndUtterance() : std::nullopt;
    }

  private:
    std::optional<RecognizedPhrase> EndUtterance() {
        ps_end_utt(decoder_);
        inUtterance_ = false;
        std::int32_t score = 0;
        const char* words = ps_get_hyp(decoder_, &score);
        if (words == nullptr || *words == '\0') {
            return std::nullopt;
        }
        RecognizedPhrase phrase;
        phrase.text = words;
        long long acoustic = 0;
        long long frames = 0;
        for (ps_seg_t* segment = ps_seg_iter(decoder_); segment != nullptr; segment = ps_seg_next(segment)) {
            const char* word = ps_seg_word(segment);
            if (word[0] == '<' || word[0] == '[') {
                continue;  // silence and noise
            }
            int first = 0;
            int last = 0;
            ps_seg_frames(segment, &first, &last);
            std::int32_t wordAcoustic = 0;
            std::int32_t language = 0;
            std::int32_t back = 0;
            ps_seg_prob(segment, &wordAcoustic, &language, &back);
            acoustic += wordAcoustic;
            frames += last - first + 1;
        }
        phrase.scorePerFrame =
            frames > 0 ? static_cast<double>(acoustic) / static_cast<double>(frames) : -1e9;
        phrase.confidence = ConfidenceOfScore(phrase.scorePerFrame);
        return phrase;
    }

    cmd_ln_t* config_;
    ps_decoder_t* decoder_;
    bool inUtterance_ = false;
    bool heardSpeech_ = false;
};

}  // namespace

RecognitionConfidence ConfidenceOfScore(double scorePerFrame) {
    // The grammar search forces every utterance onto some phrase, and a word or
    // a short sentence that is no command can fit one well: a single word
    // forced onto a command scores as high as -23 a frame. Only a better score
    // is acted on (Medium and up); commands said clearly score -15 to -23.
    if (scorePerFrame >= -18.0) {
        return RecognitionConfidence::High;
    }
    if (scorePerFrame >= -23.0) {
        return RecognitionConfidence::Medium;
    }
    if (scorePerFrame >= -55.0) {
        return RecognitionConfidence::Low;
    }
    return RecognitionConfidence::Rejected;
}

std::unique_ptr<SpeechDecoder> SpeechDecoder::Load(const SpeechModelFiles& files, std::string& why) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(files.grammar, error)) {
        why = "the speech grammar " + files.grammar.string() + " is missing";
        return nullptr;
    }
    if (!std::filesystem::is_regular_file(files.dictionary, error)) {
        why = "the speech dictionary " + files.dictionary.string() + " is missing";
        return nullptr;
    }
    const std::string model =
        files.acousticModel.empty() ? TAMBORELLE_SPHINX_MODEL : files.acousticModel.string();
    const std::string dictionary = files.dictionary.string();
    // An utterance ends after a quarter of a second of quiet (the decoder's
    // default, half a second, is most of a command's latency).
    cmd_ln_t* config =
        cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", model.c_str(), "-dict", dictionary.c_str(),
                    "-vad_postspeech", "25", "-logfn", "/dev/null", nullptr);
    if (config == nullptr) {
        why = "the speech recogniser does not take its settings";
        return nullptr;
    }
    ps_decoder_t* decoder = ps_init(config);
    if (decoder == nullptr) {
        cmd_ln_free_r(config);
        why = "the speech model " + model + " or the dictionary " + dictionary + " does not load";
        return nullptr;
    }
    auto result = std::make_unique<PocketSphinxDecoder>(config, decoder);
    if (ps_set_jsgf_file(decoder, kSearch, files.grammar.c_str()) < 0 ||
        ps_set_search(decoder, kSearch) < 0) {
        why = "the speech grammar " + files.grammar.string() + " does not compile";
        return nullptr;
    }
    return result;
}

}  // namespace tamborelle::platform
