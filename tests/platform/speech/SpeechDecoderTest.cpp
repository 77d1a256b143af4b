// The recogniser on recorded speech (phrases said by espeak-ng at build
// time), the WAV source's checks, and the session's threads and events.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/speech/AudioSource.h"
#include "platform/speech/SpeechRecognizer.h"

namespace tamborelle::platform {
namespace {

// Checks speech recognition from WAV reading up to a running session, with files and grammar from
// directories the build passes in as macros. The decoder tests pull blocks from a file source and
// push them through a SpeechDecoder by way of Decode, then judge text and confidence. The source
// tests write small WAV files to the test temp directory and look at what Open and Read return.
// The session tests start a recognizer whose callbacks fill a SessionLog, wait on that log, and
// call Stop before they compare its contents. Decoders carry state from file to file, so the order
// of decoding can affect scores.
const std::filesystem::path kWavs = TAMBORELLE_TEST_SPEECH_WAVS;
const std::filesystem::path kGrammarDir = TAMBORELLE_TEST_GRAMMAR_DIR;

// Returns a fresh value on each call, so a test can point one member at a bad path without
// touching the others.
SpeechModelFiles Models() {
    return {kGrammarDir / "PaintTools.gram", kGrammarDir / "PaintTools.dict", {}};
}

// Maps a phrase to its recording by turning spaces into underscores: "color alice blue" becomes
// color_alice_blue.wav under kWavs.
std::string WavOf(const std::string& phrase) {
    std::string name = phrase;
    std::replace(name.begin(), name.end(), ' ', '_');
    return (kWavs / (name + ".wav")).string();
}

// Every phrase the decoder reports for the file, fed in 20 ms blocks.
std::vector<RecognizedPhrase> Decode(SpeechDecoder& decoder, const std::string& wav) {
    // The last flag is false so that Read returns 0 at the end of the file; with true the source
    // goes on with silence and the loop below would not end.
    std::unique_ptr<AudioSource> source = MakeWavFileSource(wav, false, false);
    std::string why;
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value.
    EXPECT_TRUE(source->Open(why)) << why;
    std::vector<RecognizedPhrase> phrases;
    std::array<std::int16_t, kSpeechBlockSamples> block{};
    // The last block is usually short. Only its first `read` samples go to the decoder, since the
    // rest of the array may still hold samples of the block before.
    while (const std::size_t read = source->Read(block, why)) {
        if (auto phrase = decoder.Process(std::span(block).first(read))) {
            phrases.push_back(*phrase);
        }
    }
    // An utterance that is still open when the samples run out is only delivered here; without
    // this call a command spoken right up to the end of the file would be lost.
    if (auto phrase = decoder.Finish()) {
        phrases.push_back(*phrase);
    }
    return phrases;
}

// Loads one decoder for the whole suite instead of one per test. The tests therefore share its
// state, and a test added here may shift the scores of those that run after it.
class SpeechDecoding : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        std::string why;
        // The static raw pointer takes ownership from the unique_ptr; TearDownTestSuite deletes
        // it.
        decoder_ = SpeechDecoder::Load(Models(), why).release();
        ASSERT_NE(decoder_, nullptr) << why;
    }
    static void TearDownTestSuite() {
        delete decoder_;
        // Cleared so that no dangling pointer remains if the suite is set up again in the same
        // process, as with repeated runs.
        decoder_ = nullptr;
    }
    static SpeechDecoder* decoder_;
};
SpeechDecoder* SpeechDecoding::decoder_ = nullptr;

TEST_F(SpeechDecoding, RecognisesMostCommandsSaidBySyntheticSpeech) {
    const std::vector<std::string> commands = {"brush tool",     "undo",        "color alice blue",
                                               "clear layer",    "zoom in",     "blend mode multiply",
                                               "tortillon tool", "new layer",   "stop listening",
                                               "select all",     "pencil tool", "fit to screen"};
    int recognised = 0;
    std::string heard;
    for (const std::string& command : commands) {
        const std::vector<RecognizedPhrase> phrases = Decode(*decoder_, WavOf(command));
        EXPECT_LE(phrases.size(), 1u) << command;
        // Right means exactly one phrase with exactly the command's text. A wrong or absent phrase
        // only lowers the count, while two phrases for one command fail at once through the check
        // above.
        const bool right = phrases.size() == 1 && phrases[0].text == command;
        recognised += right ? 1 : 0;
        // Collects each result, so that a count below the limit shows what was heard for all
        // twelve commands.
        heard += command + " -> " + (phrases.empty() ? std::string("nothing") : phrases[0].text) + "\n";
        if (right) {
            EXPECT_NE(phrases[0].confidence, RecognitionConfidence::Rejected)
                << command << " " << phrases[0].scorePerFrame;
        }
    }
    // The synthetic voice is hard on two of them (zoom in, select all).
    EXPECT_GE(recognised, 10) << heard;
}

// Two minutes of sentences: nothing they are forced onto comes out High, so
// no destructive command (those act only on High) fires.
TEST_F(SpeechDecoding, OrdinaryTalkGivesNoSurePhraseAndSilenceNone) {
    const std::vector<RecognizedPhrase> phrases = Decode(*decoder_, (kWavs / "talk.wav").string());
    // Guards the loop below, which would pass without checking anything if the decoder reported no
    // phrases.
    EXPECT_GE(phrases.size(), 4u) << "the sentences should be cut into several utterances";
    for (const RecognizedPhrase& phrase : phrases) {
        EXPECT_NE(phrase.confidence, RecognitionConfidence::High)
            << phrase.text << " " << phrase.scorePerFrame;
    }
    const std::filesystem::path quiet = std::filesystem::path(::testing::TempDir()) / "quiet.wav";
    {
        // Two seconds of silence: a header and zeros.
        std::ofstream out(quiet, std::ios::binary);
        // Seconds times rate times two bytes per sample: at 16 kHz, 2 * 16000 * 2 = 64000 bytes.
        const std::uint32_t bytes = 2 * kSpeechSampleRate * 2;
        // Writes the integer's bytes as they lie in memory, which matches WAV's little-endian
        // fields only on a little-endian host.
        auto put32 = [&out](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
        auto put16 = [&out](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
        // The RIFF size leaves out its own first 8 bytes, so the 44-byte header counts as 36. The
        // two ones after the chunk length 16 are the PCM format tag and the single channel.
        out.write("RIFF", 4), put32(36 + bytes), out.write("WAVEfmt ", 8), put32(16), put16(1), put16(1);
        put32(kSpeechSampleRate), put32(kSpeechSampleRate * 2), put16(2), put16(16), out.write("data", 4);
        put32(bytes);
        const std::vector<char> zeros(bytes, 0);
        // The stream closes at the end of this block, so the file is complete on disk before
        // Decode opens it.
        out.write(zeros.data(), bytes);
    }
    EXPECT_TRUE(Decode(*decoder_, quiet.string()).empty());
}

// Single commands and ordinary words (two voices, two speeds, quiet and over
// noise): no utterance is acted on as a command that was not said, and about
// a quarter of the commands are. A decoder of its own: what it heard before
// moves its scores.
TEST(SpeechTable, NoWordThatIsNoCommandIsActedOn) {
    std::string why;
    const std::unique_ptr<SpeechDecoder> decoder = SpeechDecoder::Load(Models(), why);
    ASSERT_NE(decoder, nullptr) << why;
    const std::filesystem::path dir = TAMBORELLE_TEST_SPOKEN_TABLE;
    std::ifstream table(dir / "table.txt");
    ASSERT_TRUE(table) << dir;
    std::map<std::string, std::pair<int, int>> commands;  // text -> (acted on, said)
    int talk = 0;
    std::string line;
    const std::clock_t start = std::clock();
    while (std::getline(table, line)) {
        // Each line is kind, text and file, parted by tabs. For "command\tundo\ta.wav" the tabs
        // are at 7 and 12, so the text is the 4 characters from position 8.
        const std::size_t tab = line.find('\t');
        const std::size_t tab2 = line.find('\t', tab + 1);
        const std::string kind = line.substr(0, tab);
        const std::string text = line.substr(tab + 1, tab2 - tab - 1);
        const std::string file = line.substr(tab2 + 1);
        for (const RecognizedPhrase& phrase : Decode(*decoder, (dir / file).string())) {
            // Low and Rejected phrases count as not acted on, so a wrong guess at those levels is
            // allowed.
            const bool acted = phrase.confidence == RecognitionConfidence::High ||
                               phrase.confidence == RecognitionConfidence::Medium;
            // A command heard as itself is tallied and may have any confidence. Everything else
            // reaches the check below, including one command heard as a different one.
            if (kind == "command" && phrase.text == text) {
                commands[text].first += acted ? 1 : 0;
                continue;
            }
            EXPECT_FALSE(acted) << file << " heard as \"" << phrase.text << "\" " << phrase.scorePerFrame;
        }
        // Counted once per file, outside the phrase loop, so a command that gave no phrase at all
        // still counts as said.
        if (kind == "command") {
            ++commands[text].second;
        } else {
            ++talk;
        }
    }
    int acted = 0;
    int said = 0;
    for (const auto& [text, counts] : commands) {
        std::printf("%-12s %d/%d\n", text.c_str(), counts.first, counts.second);
        acted += counts.first;
        said += counts.second;
    }
    std::printf("decoded %d commands and %d others in %.1f CPU s\n", said, talk,
                static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC);
    // Keeps a truncated or nearly empty table from passing: with nothing said, the next check
    // would only ask for 0 >= 0.
    EXPECT_GE(said + talk, 200);
    // Integer division rounds the limit down: of 104 commands said, 20 must be acted on.
    EXPECT_GE(acted, said / 5) << "too few commands said clearly are acted on";
}

// The cases lie on both sides of each boundary. Scores nearer zero are better, and the boundary
// values -18, -23 and -55 belong to the better band: -18.0 is High, -18.5 already Medium.
TEST(SpeechConfidence, BandsOfTheScorePerFrame) {
    struct Case {
        double score;
        RecognitionConfidence confidence;
    };
    for (const Case& c :
         {Case{-15.0, RecognitionConfidence::High}, Case{-18.0, RecognitionConfidence::High},
          Case{-18.5, RecognitionConfidence::Medium}, Case{-23.0, RecognitionConfidence::Medium},
          Case{-23.5, RecognitionConfidence::Low}, Case{-55.0, RecognitionConfidence::Low},
          Case{-55.5, RecognitionConfidence::Rejected}}) {
        EXPECT_EQ(ConfidenceOfScore(c.score), c.confidence) << c.score;
    }
}

// The unnamed stream is destroyed at the end of its statement, so the bytes are flushed and the
// file closed before the path is returned. A file of the same name is overwritten.
std::filesystem::path WriteFile(const std::string& name, const std::string& bytes) {
    const std::filesystem::path path = std::filesystem::path(::testing::TempDir()) / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

// A WAV header for the given format with `samples` after it.
std::string Wav(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits,
                const std::vector<std::int16_t>& samples) {
    // The four dots fill the RIFF size field with a meaningless number; five.wav below opens with
    // them in place.
    std::string out = "RIFF....WAVEfmt ";
    auto put32 = [&out](std::uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); };
    auto put16 = [&out](std::uint16_t v) { out.append(reinterpret_cast<const char*>(&v), 2); };
    // The last value is the byte rate: for one channel at 16000 Hz and 16 bits, 16000 * 1 * 16 / 8
    // = 32000. The block size that follows is 2 bytes for mono and 4 for stereo.
    put32(16), put16(1), put16(channels), put32(rate), put32(rate * channels * bits / 8);
    put16(static_cast<std::uint16_t>(channels * bits / 8)), put16(bits);
    out += "data";
    // The data size follows from the vector and not from `bits`, because samples are stored here
    // as 16-bit values whatever the header says.
    put32(static_cast<std::uint32_t>(samples.size() * 2));
    out.append(reinterpret_cast<const char*>(samples.data()), samples.size() * 2);
    return out;
}

TEST(WavFileSource, RefusesFilesItCannotPlayAndSaysWhy) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    std::string cut = Wav(1, 16000, 16, {1, 2, 3, 4});
    // Removes two of the four samples but leaves the header alone, so it promises 8 data bytes
    // where 4 remain.
    cut.resize(cut.size() - 4);
    const std::vector<Case> cases = {
        {"text.wav", "hello, not a sound", "is not a WAV file"},
        {"cd.wav", Wav(1, 44100, 16, {1, 2}), "is not 16 kHz mono 16-bit PCM"},
        {"stereo.wav", Wav(2, 16000, 16, {1, 2}), "is not 16 kHz mono 16-bit PCM"},
        {"cut.wav", cut, "is cut short"},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_FALSE(MakeWavFileSource(WriteFile(c.name, c.bytes).string(), false, false)->Open(why))
            << c.name;
        // Looks for a part of the message only, so the wording around it, such as a path, may
        // change.
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.name << ": " << why;
    }
    std::string why;
    EXPECT_FALSE(MakeWavFileSource("/nonexistent/a.wav", false, false)->Open(why));
    EXPECT_NE(why.find("cannot open"), std::string::npos) << why;
}

TEST(WavFileSource, PlaysItsSamplesThenEndsOrGoesOnWithSilence) {
    // Five samples against a block of four force one full and one partial read, and the values
    // include both ends of the 16-bit range.
    const std::vector<std::int16_t> samples = {100, -200, 32767, -32768, 5};
    const std::string path = WriteFile("five.wav", Wav(1, 16000, 16, samples)).string();
    std::array<std::int16_t, 4> block{};
    std::string why;

    auto ending = MakeWavFileSource(path, false, false);
    ASSERT_TRUE(ending->Open(why)) << why;
    ASSERT_EQ(ending->Read(block, why), 4u);
    EXPECT_EQ(block, (std::array<std::int16_t, 4>{100, -200, 32767, -32768}));
    ASSERT_EQ(ending->Read(block, why), 1u);
    // Only the first element is checked, as Read reported one sample and the rest of the block is
    // not part of its result.
    EXPECT_EQ(block[0], 5);
    EXPECT_EQ(ending->Read(block, why), 0u);
    // The end of the file is a count of 0 with the reason in `why`; the session test below finds
    // the same words in its ended event.
    EXPECT_NE(why.find("the end of"), std::string::npos);

    auto quiet = MakeWavFileSource(path, false, true);
    ASSERT_TRUE(quiet->Open(why));
    ASSERT_EQ(quiet->Read(block, why), 4u);
    ASSERT_EQ(quiet->Read(block, why), 4u);
    // The silence begins inside the block that holds the last sample: 5 is followed by zeros and
    // the read counts as full.
    EXPECT_EQ(block, (std::array<std::int16_t, 4>{5, 0, 0, 0}));
    ASSERT_EQ(quiet->Read(block, why), 4u);
    EXPECT_EQ(block, (std::array<std::int16_t, 4>{0, 0, 0, 0}));
}

TEST(SpeechLevels, SixteenBitSamplesBecomeFloatsInRange) {
    const std::array<std::int16_t, 5> samples = {0, 16384, -16384, 32767, -32768};
    std::array<float, 5> levels{};
    // Expects division by 32768: 16384 gives 0.5 and -32768 exactly -1, while 32767 gives about
    // 0.99997, hence the tolerance on that one.
    SamplesToLevels(samples, levels);
    EXPECT_FLOAT_EQ(levels[0], 0.0f);
    EXPECT_FLOAT_EQ(levels[1], 0.5f);
    EXPECT_FLOAT_EQ(levels[2], -0.5f);
    EXPECT_NEAR(levels[3], 1.0f, 1e-4);
    EXPECT_FLOAT_EQ(levels[4], -1.0f);
}

TEST(SpeechDecoderLoad, AMissingOrBrokenGrammarSaysSo) {
    std::string why;
    SpeechModelFiles missing = Models();
    missing.grammar = "/nonexistent/PaintTools.gram";
    EXPECT_EQ(SpeechDecoder::Load(missing, why), nullptr);
    EXPECT_NE(why.find("is missing"), std::string::npos) << why;

    SpeechModelFiles broken = Models();
    // The parenthesis is never closed. The child exits with 0 only if Load refused the grammar,
    // and its message goes to stderr because that is where EXPECT_EXIT searches for the expected
    // text.
    broken.grammar = WriteFile("broken.gram", "#JSGF V1.0;\ngrammar X;\npublic <a> = ( brush tool ;\n");
    // The recogniser's grammar parser keeps what it read of a grammar that
    // does not parse: the load runs in a child that ends without the leak check.
    EXPECT_EXIT(
        {
            std::string said;
            const bool refused = SpeechDecoder::Load(broken, said) == nullptr;
            std::fprintf(stderr, "%s\n", said.c_str());
            std::_Exit(refused ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "does not compile");
}

// What a session reported, with a wait for its end.
struct SessionLog {
    // Guards all the fields below while the session can still report. Tests read them without it
    // only after Stop has returned.
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<SpeechSetUpFailure> setUps;
    std::vector<std::string> phrases;
    std::vector<float> levels;
    std::size_t levelCalls = 0;
    std::size_t largestBlock = 0;
    std::vector<std::string> ended;

    // The callbacks keep a pointer to this log, so it has to outlive the recognizer. The tests
    // declare the log first, which makes it the last to be destroyed.
    SpeechRecognizer::Events Events() {
        SpeechRecognizer::Events events;
        events.setUp = [this](SpeechSetUpFailure failure, const std::string&) {
            Add([&] { setUps.push_back(failure); });
        };
        events.phrase = [this](const RecognizedPhrase& phrase) {
            Add([&] { phrases.push_back(phrase.text); });
        };
        events.levels = [this](std::span<const float> block) {
            Add([&] {
                ++levelCalls;
                largestBlock = std::max(largestBlock, block.size());
                // Copies the samples out, since the span is only a view of the caller's block.
                levels.insert(levels.end(), block.begin(), block.end());
            });
        };
        events.ended = [this](const std::string& why) { Add([&] { ended.push_back(why); }); };
        return events;
    }
    template <class F>
    void Add(F&& f) {
        {
            // The change is made under the lock and the waiter is woken after its release, so the
            // waiter neither misses the change nor wakes up to a held mutex.
            const std::lock_guard lock(mutex);
            f();
        }
        changed.notify_all();
    }
    template <class P>
    bool WaitFor(P&& done) {
        // Returns false if the condition still does not hold after 60 seconds, so a stuck session
        // fails the test instead of hanging it. `done` runs with the mutex held and must not lock
        // it again.
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(60), done);
    }
};

TEST(SpeechSession, DecodesASourceToItsEndAndFeedsTheMeterEveryBlock) {
    SessionLog log;
    const std::string wav = WavOf("brush tool");
    auto recognizer = StartSpeechRecognizer(
        Models(), [wav] { return MakeWavFileSource(wav, false, false); }, log.Events());
    ASSERT_TRUE(log.WaitFor([&] { return !log.ended.empty(); }));
    // Stop comes before the log is read, as the checks below take no lock.
    recognizer->Stop();
    // Comparing the whole vector also proves that set-up was reported exactly once.
    EXPECT_EQ(log.setUps, std::vector<SpeechSetUpFailure>{SpeechSetUpFailure::None});
    EXPECT_EQ(log.phrases, std::vector<std::string>{"brush tool"});
    EXPECT_NE(log.ended[0].find("the end of"), std::string::npos);
    EXPECT_EQ(log.largestBlock, kSpeechBlockSamples);
    // The meter saw every sample of the file as a float.
    std::array<std::int16_t, kSpeechBlockSamples> block{};
    std::string why;
    // Reads the file a second time, apart from the session, to build the expected levels.
    auto source = MakeWavFileSource(wav, false, false);
    ASSERT_TRUE(source->Open(why));
    std::vector<float> expected;
    while (const std::size_t read = source->Read(block, why)) {
        for (std::size_t i = 0; i < read; ++i) {
            expected.push_back(static_cast<float>(block[i]) / 32768.0f);
        }
    }
    // Exact comparison of floats works here: a 16-bit integer divided by a power of two has an
    // exact float value.
    EXPECT_EQ(log.levels, expected);
}

TEST(SpeechSession, SetUpFailuresAreReportedAndStopEndsAListeningSession) {
    {
        SessionLog log;
        // The missing file plays the part of a microphone that cannot be opened, while the grammar
        // loads as usual.
        auto recognizer = StartSpeechRecognizer(
            Models(), [] { return MakeWavFileSource("/nonexistent/mic.wav", true, true); }, log.Events());
        ASSERT_TRUE(log.WaitFor([&] { return !log.setUps.empty(); }));
        recognizer->Stop();
        EXPECT_EQ(log.setUps, std::vector<SpeechSetUpFailure>{SpeechSetUpFailure::NoMicrophone});
    }
    {
        SessionLog log;
        SpeechModelFiles missing = Models();
        missing.grammar = "/nonexistent/PaintTools.gram";
        // The reverse case: the source could be opened, but the grammar path leads nowhere.
        auto recognizer = StartSpeechRecognizer(
            missing, [] { return MakeWavFileSource(WavOf("undo"), true, true); }, log.Events());
        ASSERT_TRUE(log.WaitFor([&] { return !log.setUps.empty(); }));
        recognizer->Stop();
        EXPECT_EQ(log.setUps, std::vector<SpeechSetUpFailure>{SpeechSetUpFailure::NoGrammar});
    }
    {
        // A paced source that never ends: Stop returns, and nothing comes after it.
        SessionLog log;
        auto recognizer = StartSpeechRecognizer(
            Models(), [] { return MakeWavFileSource(WavOf("undo"), true, true); }, log.Events());
        // Three blocks show that the session is really listening before it is stopped.
        ASSERT_TRUE(log.WaitFor([&] { return log.levelCalls >= 3; }));
        recognizer->Stop();
        std::size_t calls = 0;
        {
            const std::lock_guard lock(log.mutex);
            calls = log.levelCalls;
            // A session ended by Stop does not report `ended`; that event is seen when the source
            // itself runs out.
            EXPECT_TRUE(log.ended.empty());
        }
        // 60 ms is the length of three 20 ms blocks, time enough for a session that was still
        // running to add to the count.
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        const std::lock_guard lock(log.mutex);
        EXPECT_EQ(log.levelCalls, calls);
    }
}

}  // namespace
}  // namespace tamborelle::platform
