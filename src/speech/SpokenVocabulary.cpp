/*
 * Looks up spoken phrases and fills the five vocabularies from the rows of the phrase table that
 * carry a value.
 */
#include "speech/SpokenVocabulary.h"

#include <string_view>

#include "speech/SpokenPhraseTable.h"

namespace tamborelle {

std::optional<std::uint32_t> SpokenVocabulary::LookUp(std::u16string_view phrase) const {
    // The map's std::less<> lets find take the view directly, without building a string.
    const auto found = entries_.find(phrase);
    if (found == entries_.end()) {
        return std::nullopt;
    }
    return found->second;
}

namespace {

SpokenVocabularies MakeBuiltin() {
    SpokenVocabularies made;
    // The pointers refer to the local made, so the vocabularies are filled before it is returned.
    const std::pair<std::string_view, SpokenVocabulary*> owners[] = {
        {"KEY_BLENDMODE", &made.blendModes}, {"KEY_SHAPE", &made.shapes},
        {"KEY_EDITINGTOOLS", &made.tools},   {"KEY_SYMMETRYTYPES", &made.symmetries},
        {"KEY_COLOR", &made.colors},
    };
    for (const SpokenPhraseRow& row : SpokenPhraseRows()) {
        if (!row.hasValue) {
            continue;
        }
        for (const auto& [key, vocabulary] : owners) {
            if (key == row.key) {
                vocabulary->Add(row.value, row.number);
            }
        }
    }
    return made;
}

}  // namespace

const SpokenVocabularies& SpokenVocabularies::Builtin() {
    // A function-local static is built on the first call, once even when several threads arrive
    // together.
    static const SpokenVocabularies builtin = MakeBuiltin();
    return builtin;
}

}  // namespace tamborelle
