/*
 * Maps a recognition result to the key of the command that acted on the target, or to an empty
 * view when none did. The target's view mode picks a command group, whose keys are looked up in
 * the result in table order. The common commands get a second pass if that group found no spoken
 * key or handed over to them. Both passes share one context, which carries the spoken value in and
 * any feedback out.
 */
#include "speech/SpokenCommandInterpreter.h"

namespace tamborelle {

namespace {

enum class KeyState { Absent, Spoken, Unreadable };

// value: the first value of a spoken key.
KeyState ReadKey(const SpokenResult& result, std::string_view key, std::u16string_view& value) {
    const auto found = result.properties.find(key);
    if (found == result.properties.end()) {
        return KeyState::Absent;
    }
    // A key without values ends the whole interpretation, whereas a placeholder only lets the
    // search go on to the next key.
    if (found->second.empty()) {
        return KeyState::Unreadable;
    }
    if (found->second.front() == kSpokenPlaceholder) {
        return KeyState::Absent;
    }
    value = found->second.front();
    return KeyState::Spoken;
}

enum class GroupEnd { Acted, NoneSpoken, TryCommonKeys, Failed };

GroupEnd RunGroup(std::span<const SpokenCommand> group, const SpokenResult& result,
                  SpokenCommandContext& context, std::string_view& acted) {
    // Table order decides: if the second and fourth keys are both spoken, only the second
    // command's action runs.
    for (const SpokenCommand& command : group) {
        std::u16string_view value;
        const KeyState state = ReadKey(result, command.key, value);
        if (state == KeyState::Unreadable) {
            return GroupEnd::Failed;
        }
        if (state == KeyState::Absent) {
            continue;
        }
        context.value = value;
        switch (command.action(context)) {
            case SpokenOutcome::TryCommonKeys:
                return GroupEnd::TryCommonKeys;
            case SpokenOutcome::Refused:
                return GroupEnd::Failed;
            case SpokenOutcome::Done:
                break;
        }
        acted = command.key;
        return GroupEnd::Acted;
    }
    return GroupEnd::NoneSpoken;
}

}  // namespace

std::u16string NotUnderstoodText(std::u16string_view heard) {
    return u"Not understood: " + std::u16string(heard);
}

std::string_view InterpretSpokenCommand(const SpokenResult& result, SpokenCommandTarget& target,
                                        const SpokenVocabularies& vocabularies) {
    if (result.confidence != SpokenConfidence::High && result.confidence != SpokenConfidence::Medium) {
        return {};
    }
    std::span<const SpokenCommand> group;
    switch (target.GetViewMode()) {
        case 0:
            group = JournalsViewCommands();
            break;
        case 2:
            group = PagesViewCommands();
            break;
        case 4:
            group = PageEditingCommands();
            break;
        default:
            // Zooming between the views, or a mode without commands.
            return {};
    }
    // Medium confidence passes the check above but sets this flag to false.
    SpokenCommandContext context{target, vocabularies, {}, result.confidence == SpokenConfidence::High, {}};
    std::string_view acted;
    GroupEnd end = RunGroup(group, result, context, acted);
    if (end == GroupEnd::NoneSpoken || end == GroupEnd::TryCommonKeys) {
        end = RunGroup(CommonCommands(), result, context, acted);
    }
    if (end != GroupEnd::Acted) {
        return {};
    }
    // Reached only after an action returned Done, so feedback left by a refused one is dropped.
    if (context.feedback) {
        target.UpdateVisualAudioFeedbackString(*context.feedback);
    }
    return acted;
}

}  // namespace tamborelle
