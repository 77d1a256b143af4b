// The main page's spoken commands: a recognised result becomes at most one
// command through the speech library's interpreter over the program's target.
#include <exception>
#include <string>

#include <cstdio>

#include "app/MainPage.h"
#include "app/ShellState.h"
#include "app/SpeechCommandTarget.h"
#include "core/files/UTF16Text.h"
#include "platform/diagnostics/DebugOutput.h"
#include "speech/SpokenCommandInterpreter.h"

namespace tamborelle {

std::string MainPage::InterpretSpokenCommand(const SpokenResult& result) {
    if (!spokenTarget_) {
        return {};
    }
    try {
        return std::string(tamborelle::InterpretSpokenCommand(result, *spokenTarget_));
    } catch (const std::exception& error) {
        // A failing command ends the result; what it did so far stays done.
        platform::DebugOutput::Write(std::string("spoken command failed: ") + error.what() + "\n");
    }
    return {};
}

void InstallSpokenCommands(MainPage& page, pages::LayersEditorPopup* editor, ShellState& shell) {
    page.SetSpokenCommandTarget(
        std::make_shared<SpeechCommandTarget>(page, editor, [&shell](const std::u16string& text) {
            std::fprintf(stderr, "spoken: %s\n", UTF16ToUTF8(text).c_str());
            std::fflush(stderr);
            shell.ShowPassingNotice(QString::fromStdU16String(text));
        }));
}

std::optional<std::string> AnswerSpeechTestLine(std::string_view line) {
    constexpr std::string_view kVerb = "speech ";
    if (!line.starts_with(kVerb)) {
        return std::nullopt;
    }
    const std::optional<SpokenResult> result = ParseSpokenResult(line.substr(kVerb.size()));
    if (!result) {
        return "error not a spoken result";
    }
    MainPage* page = MainPage::Current();
    if (page == nullptr) {
        return "error no main page";
    }
    const std::string acted = page->InterpretSpokenCommand(*result);
    return "ok " + (acted.empty() ? std::string("none") : acted);
}

}  // namespace tamborelle
