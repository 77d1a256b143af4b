// One recognised utterance as the interpreter sees it: how sure the
// recogniser is, and the command keys it set with their values. No
// recogniser type crosses this record.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tamborelle {

enum class SpokenConfidence : std::uint8_t { High = 0, Medium = 1, Low = 2, Rejected = 3 };

struct SpokenResult {
    SpokenConfidence confidence = SpokenConfidence::Rejected;
    // Command key -> its values; the first value is the key's argument, "..." for a key not said.
    std::map<std::string, std::vector<std::u16string>, std::less<>> properties;
};

// The placeholder of a key the user did not say.
inline constexpr std::u16string_view kSpokenPlaceholder = u"...";

// "<High|Medium|Low|Rejected> KEY_A=value;KEY_B;..." (UTF-8; a key without '='
// has the empty value; the value "..." is the placeholder), the test hook's
// line. Nothing for an unknown confidence or an entry without a key.
std::optional<SpokenResult> ParseSpokenResult(std::string_view text);

}  // namespace tamborelle

namespace tamborelle {

// The result of a recognised phrase (the grammar's words, lower case, one
// blank apart): the key of the phrase table's row that has it among its
// spoken forms, with the row's value. Nothing for a phrase of no row.
std::optional<SpokenResult> SpokenResultOfPhrase(std::string_view phrase, SpokenConfidence confidence);

}  // namespace tamborelle
