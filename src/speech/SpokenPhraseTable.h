// The one table of spoken commands (assets/SpeechRecognition/en-US/commands.tsv),
// compiled in at build time: what the user says, the command key it sets and
// the value the command receives. The vocabularies and the grammar are made
// from it, so they cannot drift apart.
#pragma once

#include <cstdint>
#include <span>

namespace tamborelle {

struct SpokenPhraseRow {
    const char* key;        // "KEY_COLOR"
    const char16_t* value;  // "Color Alice Blue"; empty for a command without an argument
    std::uint32_t number;   // the vocabulary's value of it (an ARGB colour for KEY_COLOR)
    bool hasValue;
    const char* spoken;  // lower-case forms separated by '|': "color alice blue"
};

// In the table's order.
std::span<const SpokenPhraseRow> SpokenPhraseRows();

}  // namespace tamborelle
