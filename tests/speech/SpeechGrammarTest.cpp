// The recogniser's grammar and dictionary as the build makes them from the
// phrase table: the grammar accepts every spoken form and nothing else, every
// word has a pronunciation, each form maps back to its row's key and value,
// and the generator refuses a table it cannot serve.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <fsg_model.h>
#include <jsgf.h>
#include <logmath.h>

#include "speech/SpokenPhraseTable.h"
#include "speech/SpokenResult.h"

namespace tamborelle {
namespace {

// The folder holds both files the tests read: PaintTools.gram, loaded by SetUp, and
// PaintTools.dict, read by the pronunciation test.
const std::filesystem::path kGrammarDir = TAMBORELLE_TEST_GRAMMAR_DIR;

// Empty parts are kept and the result is never empty: "a||b" gives "a", "" and "b", and an empty
// text gives one empty part.
std::vector<std::string> Split(std::string_view text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(separator, start);
        // For the last part end is npos, and substr cuts the huge length down to what is left of
        // the text.
        parts.emplace_back(text.substr(start, end - start));
        if (end == std::string_view::npos) {
            return parts;
        }
        start = end + 1;
    }
}

class SpeechGrammar : public ::testing::Test {
  protected:
    // A fatal failure here skips the test body, but TearDown still runs, which is why it checks
    // fsg_ for null.
    void SetUp() override {
        logmath_ = logmath_init(1.0001, 0, 0);
        fsg_ = jsgf_read_file((kGrammarDir / "PaintTools.gram").c_str(), logmath_, 1.0f);
        ASSERT_NE(fsg_, nullptr);
    }
    void TearDown() override {
        if (fsg_ != nullptr) {
            fsg_model_free(fsg_);
        }
        // The model was built with logmath_, so the model is freed first.
        logmath_free(logmath_);
    }

    // Adds the states reachable without a spoken word. A link with a negative word id is such a
    // free step; open holds the states whose links are still to be followed.
    std::set<int> Closure(std::set<int> states) const {
        std::vector<int> open(states.begin(), states.end());
        while (!open.empty()) {
            const int state = open.back();
            open.pop_back();
            for (fsg_arciter_t* arc = fsg_model_arcs(fsg_, state); arc != nullptr;
                 arc = fsg_arciter_next(arc)) {
                const fsg_link_t* link = fsg_arciter_get(arc);
                // insert reports true just for a new state, so each state is queued once and a
                // ring of free steps still ends.
                if (fsg_link_wid(link) < 0 && states.insert(fsg_link_to_state(link)).second) {
                    open.push_back(fsg_link_to_state(link));
                }
            }
        }
        return states;
    }

    // Whether the grammar takes exactly these words as one utterance.
    bool Accepts(const std::string& phrase) const {
        // All paths are walked at once: states holds every state that the words so far can lead
        // to.
        std::set<int> states = Closure({fsg_model_start_state(fsg_)});
        for (const std::string& word : Split(phrase, ' ')) {
            const int id = fsg_model_word_id(fsg_, word.c_str());
            if (id < 0) {
                return false;
            }
            // If no link takes the word, next stays empty, as do the sets after it, and the final
            // test fails.
            std::set<int> next;
            for (const int state : states) {
                for (fsg_arciter_t* arc = fsg_model_arcs(fsg_, state); arc != nullptr;
                     arc = fsg_arciter_next(arc)) {
                    const fsg_link_t* link = fsg_arciter_get(arc);
                    if (fsg_link_wid(link) == id) {
                        next.insert(fsg_link_to_state(link));
                    }
                }
            }
            states = Closure(std::move(next));
        }
        // The words must end at the final state; stopping halfway along a path is a refusal.
        return states.contains(fsg_model_final_state(fsg_));
    }

    logmath_t* logmath_ = nullptr;
    fsg_model_t* fsg_ = nullptr;
};

TEST_F(SpeechGrammar, AcceptsEverySpokenFormAndMapsItBackToItsRow) {
    std::size_t forms = 0;
    for (const SpokenPhraseRow& row : SpokenPhraseRows()) {
        for (const std::string& form : Split(row.spoken, '|')) {
            ++forms;
            EXPECT_TRUE(Accepts(form)) << form;
            const auto result = SpokenResultOfPhrase(form, SpokenConfidence::Medium);
            ASSERT_TRUE(result.has_value()) << form;
            EXPECT_EQ(result->confidence, SpokenConfidence::Medium);
            // ASSERT, because the lines below dereference begin().
            ASSERT_EQ(result->properties.size(), 1u) << form;
            EXPECT_EQ(result->properties.begin()->first, row.key) << form;
            EXPECT_EQ(result->properties.begin()->second, std::vector<std::u16string>{row.value}) << form;
        }
    }
    // Without a lower bound an empty table would pass, since the loops would check nothing.
    EXPECT_GT(forms, 300u);
}

TEST_F(SpeechGrammar, RefusesWhatIsNoSpokenForm) {
    for (const char* phrase : {"brush", "tool", "brush tool tool", "tool brush", "color alice", "alice blue",
                               "undo redo", "blend mode", "new layer please", "magic", "hello"}) {
        EXPECT_FALSE(Accepts(phrase)) << phrase;
        EXPECT_FALSE(SpokenResultOfPhrase(phrase, SpokenConfidence::High).has_value()) << phrase;
    }
    // The table's values are not its spoken forms.
    EXPECT_FALSE(Accepts("blendmode exclution"));
}

TEST_F(SpeechGrammar, EveryWordHasAPronunciation) {
    std::set<std::string> pronounced;
    std::ifstream dictionary(kGrammarDir / "PaintTools.dict");
    ASSERT_TRUE(dictionary);
    for (std::string line; std::getline(dictionary, line);) {
        const std::string word = line.substr(0, line.find(' '));
        // Strips the mark of an alternative pronunciation: "tool(2)" counts as "tool". Without a
        // bracket, find gives npos and the whole word is kept.
        pronounced.insert(word.substr(0, word.find('(')));
        // A word with no sounds after it splits into one part and fails.
        EXPECT_GT(Split(line, ' ').size(), 1u) << line;
    }
    // Keeps the loop below from passing on a nearly empty vocabulary.
    ASSERT_GT(fsg_model_n_word(fsg_), 200);
    for (int id = 0; id < fsg_model_n_word(fsg_); ++id) {
        EXPECT_TRUE(pronounced.contains(fsg_model_word_str(fsg_, id))) << fsg_model_word_str(fsg_, id);
    }
    for (const char* word : {"airbrush", "tortillon", "fuchsia", "cornsilk"}) {
        EXPECT_TRUE(pronounced.contains(word)) << word;
    }
}

// Runs the generator on a table of the given rows; its exit status and what it said.
std::pair<int, std::string> Generate(const std::string& rows) {
    const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "speech-grammar";
    std::filesystem::create_directories(folder);
    // Each stream is a temporary, closed and flushed at the end of its statement, so the script
    // finds complete files.
    std::ofstream(folder / "commands.tsv") << rows;
    // "tortillon" is in the extra dictionary alone and "pen" in neither, which the tables below
    // depend on.
    std::ofstream(folder / "extra.dict") << "tortillon T AO R T IH L AA N\n";
    std::ofstream(folder / "main.dict") << "brush B R AH SH\ntool T UW L\nundo AH N D UW\n";
    std::ostringstream command;
    command << "python3 " << TAMBORELLE_TEST_GRAMMAR_SCRIPT;
    for (const char* name : {"commands.tsv", "extra.dict", "main.dict", "out.gram", "out.dict"}) {
        command << ' ' << (folder / name).string();
    }
    // popen captures standard output alone, so the error text is joined to it.
    command << " 2>&1";
    std::string said;
    FILE* pipe = popen(command.str().c_str(), "r");
    char buffer[512];
    while (pipe != nullptr && std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
        said += buffer;
    }
    // pclose gives a wait status, not the bare exit code, so callers should compare it with zero
    // and no other number.
    const int status = pipe != nullptr ? pclose(pipe) : -1;
    return {status, said};
}

TEST(SpeechGrammarGenerator, RefusesAWordWithoutPronunciationAndAFormTwoRowsShare) {
    // Four tab-separated columns: key, value, number and the spoken forms, parted by '|'. The undo
    // row leaves the middle two empty.
    const auto good =
        Generate("KEY_UNDO\t\t\tundo\nKEY_EDITINGTOOLS\tTortillon Tool\t13\ttortillon tool|brush tool\n");
    EXPECT_EQ(good.first, 0) << good.second;

    const auto unknown = Generate("KEY_UNDO\t\t\tundo\nKEY_EDITINGTOOLS\tPen Tool\t5\tpen tool\n");
    EXPECT_NE(unknown.first, 0);
    EXPECT_NE(unknown.second.find("no pronunciation for pen"), std::string::npos) << unknown.second;

    const auto twice = Generate("KEY_UNDO\t\t\tundo\nKEY_REDO\t\t\tundo\n");
    EXPECT_NE(twice.first, 0);
    EXPECT_NE(twice.second.find("'undo' is spoken for line 1 too"), std::string::npos) << twice.second;
}

}  // namespace
}  // namespace tamborelle
