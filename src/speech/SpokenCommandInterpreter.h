// Turns one spoken result into at most one command. Results of Low or
// Rejected confidence do nothing. The view mode, read once, picks a group of
// command keys (journals view 0, pages view 2, page editing 4; any other mode
// does nothing); the group's keys are tested in their fixed order, then the
// common keys, and the first key spoken acts and shows its confirmation. A key
// is spoken when the result holds it with a first value other than "...".
// Destructive commands (clearing, filling, deleting and merging layers, cut,
// deleting a page or journal) act only on a High result.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "speech/SpokenCommandTarget.h"
#include "speech/SpokenResult.h"
#include "speech/SpokenVocabulary.h"

namespace tamborelle {

// What a command sees: where it acts, its argument and the confirmation it leaves.
struct SpokenCommandContext {
    SpokenCommandTarget& target;
    const SpokenVocabularies& vocabularies;
    std::u16string_view value;  // the key's first value
    bool high = false;          // the result's confidence is High
    std::optional<std::u16string> feedback;

    void Say(std::u16string_view text) { feedback = std::u16string(text); }
};

enum class SpokenOutcome {
    Done,
    // A destructive command heard without High confidence: nothing done, nothing shown, the result ends.
    Refused,
    // The command's condition failed: the rest of the group is skipped, the common keys are tested.
    TryCommonKeys,
};

struct SpokenCommand {
    std::string_view key;
    SpokenOutcome (*action)(SpokenCommandContext&);
};

// The groups in their order of tests.
std::span<const SpokenCommand> JournalsViewCommands();
std::span<const SpokenCommand> PagesViewCommands();
std::span<const SpokenCommand> PageEditingCommands();
std::span<const SpokenCommand> CommonCommands();

// The key that acted (its confirmation handed to the target), or empty when
// nothing did (a refused destructive command included). A key with no value at all ends the result with
// nothing done.
std::string_view InterpretSpokenCommand(
    const SpokenResult& result, SpokenCommandTarget& target,
    const SpokenVocabularies& vocabularies = SpokenVocabularies::Builtin());

// The confirmation of an argument missing from its vocabulary: nothing is done.
std::u16string NotUnderstoodText(std::u16string_view heard);

}  // namespace tamborelle
