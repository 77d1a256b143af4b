// Continuous recognition of spoken commands: a session that loads the
// recogniser, opens its audio source and decodes what it hears against the
// command grammar until it is stopped. Two threads of its own: the capture
// thread reads the source in 20 ms blocks and hands each to the level meter
// and the decoder thread; the decoder thread cuts utterances where speech
// starts and stops and reports each recognised phrase. The events arrive on
// those threads; the caller posts them where it wants them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "platform/speech/AudioSource.h"

namespace tamborelle::platform {

enum class RecognitionConfidence : std::uint8_t { High, Medium, Low, Rejected };

struct RecognizedPhrase {
    std::string text;  // the grammar's words, lower case, one blank between them
    RecognitionConfidence confidence = RecognitionConfidence::Rejected;
    double scorePerFrame = 0.0;  // the words' acoustic score per 10 ms frame
};

// The phrase's confidence from its words' acoustic score per frame.
RecognitionConfidence ConfidenceOfScore(double scorePerFrame);

struct SpeechModelFiles {
    std::filesystem::path grammar;     // JSGF
    std::filesystem::path dictionary;  // a pronunciation of every word of the grammar
    // The acoustic model folder; empty: the one the program was built with.
    std::filesystem::path acousticModel;
};

enum class SpeechSetUpFailure : std::uint8_t { None, NoGrammar, NoMicrophone };

class SpeechRecognizer {
  public:
    struct Events {
        // Once, when the set-up ended: listening (None) or why not.
        std::function<void(SpeechSetUpFailure, const std::string& why)> setUp;
        // Every recognised phrase, whatever its confidence (decoder thread).
        std::function<void(const RecognizedPhrase&)> phrase;
        // Each block as floats in [-1, 1) (capture thread).
        std::function<void(std::span<const float>)> levels;
        // The session ended by itself: the source ended or failed.
        std::function<void(const std::string& why)> ended;
    };
    virtual ~SpeechRecognizer() = default;
    // Ends the session and waits for its threads: no event comes after it.
    virtual void Stop() = 0;
};

// Starts a session at once; the models load on its own thread.
std::unique_ptr<SpeechRecognizer> StartSpeechRecognizer(SpeechModelFiles files, AudioSourceFactory source,
                                                        SpeechRecognizer::Events events);

// One decoder over a grammar, for the session and for tests that decode
// recorded audio.
class SpeechDecoder {
  public:
    // Null with the reason when the grammar or the dictionary is missing or broken.
    static std::unique_ptr<SpeechDecoder> Load(const SpeechModelFiles& files, std::string& why);
    virtual ~SpeechDecoder() = default;
    // Feeds one block: the phrase of an utterance that ended in it, if any.
    virtual std::optional<RecognizedPhrase> Process(std::span<const std::int16_t> block) = 0;
    // Ends an utterance still open (the source ended).
    virtual std::optional<RecognizedPhrase> Finish() = 0;
};

}  // namespace tamborelle::platform
