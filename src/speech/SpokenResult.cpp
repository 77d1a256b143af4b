/*
 * Builds a SpokenResult by two routes: from a text line whose values are converted to UTF-16, and
 * from a recognised phrase looked up in the phrase table. Both give back nothing instead of a
 * partial result, so a caller has to test the optional before reading the properties.
 */
#include "speech/SpokenResult.h"

#include <stdexcept>

#include "core/files/UTF16Text.h"
#include "speech/SpokenPhraseTable.h"

namespace tamborelle {

std::optional<SpokenResult> ParseSpokenResult(std::string_view text) {
    const std::size_t blank = text.find(' ');
    const std::string_view word = text.substr(0, blank);
    SpokenResult result;
    if (word == "High") {
        result.confidence = SpokenConfidence::High;
    } else if (word == "Medium") {
        result.confidence = SpokenConfidence::Medium;
    } else if (word == "Low") {
        result.confidence = SpokenConfidence::Low;
    } else if (word == "Rejected") {
        result.confidence = SpokenConfidence::Rejected;
    } else {
        return std::nullopt;
    }
    std::string_view rest = blank == std::string_view::npos ? std::string_view{} : text.substr(blank + 1);
    // Cuts one entry off the front per turn: "KEY_A=x;KEY_B" gives KEY_A with x, then KEY_B with
    // the empty value. One trailing ';' simply ends the loop, but ";;" makes an entry with an
    // empty key and refuses the whole line.
    while (!rest.empty()) {
        const std::size_t end = rest.find(';');
        const std::string_view entry = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
        const std::size_t equals = entry.find('=');
        const std::string_view key = entry.substr(0, equals);
        if (key.empty()) {
            return std::nullopt;
        }
        const std::string_view value =
            equals == std::string_view::npos ? std::string_view{} : entry.substr(equals + 1);
        try {
            // A key given twice collects its values in the order of the line.
            result.properties[std::string(key)].push_back(UTF8ToUTF16(value));
        } catch (const std::range_error&) {
            return std::nullopt;
        }
    }
    return result;
}

std::optional<SpokenResult> SpokenResultOfPhrase(std::string_view phrase, SpokenConfidence confidence) {
    for (const SpokenPhraseRow& row : SpokenPhraseRows()) {
        std::string_view forms = row.spoken;
        while (true) {
            const std::size_t bar = forms.find('|');
            if (forms.substr(0, bar) == phrase) {
                SpokenResult result;
                result.confidence = confidence;
                // A row without an argument still sets its key, with the table's empty value.
                result.properties[row.key] = {std::u16string(row.value)};
                return result;
            }
            if (bar == std::string_view::npos) {
                break;
            }
            forms.remove_prefix(bar + 1);
        }
    }
    return std::nullopt;
}

}  // namespace tamborelle
