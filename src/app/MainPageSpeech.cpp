// The main page's spoken commands and speech session: a recognised result
// becomes at most one command through the speech library's interpreter over
// the program's target; the session listens while RecognizeSpeech is on.
#include <QTimer>
#include <exception>
#include <string>

#include <cstdio>

#include "app/MainPage.h"
#include "app/ShellState.h"
#include "app/SpeechCommandTarget.h"
#include "app/SpeechListening.h"
#include "app/bridges/PreferenceBridges.h"
#include "core/files/UTF16Text.h"
#include "engine/JournalViewer.h"
#include "engine/ViewerOverlayLists.h"
#include "overlays/SpeechVisualizerOverlay.h"
#include "platform/diagnostics/DebugOutput.h"
#include "platform/speech/AudioSource.h"
#include "platform/speech/SpeechRecognizer.h"
#include "platform/storage/StorageFolders.h"
#include "platform/threading/Dispatcher.h"
#include "speech/SpokenCommandInterpreter.h"
#include "speech/SpokenResult.h"

namespace tamborelle {

// Returns what the interpreter says it acted on. An empty string covers three cases alike: no
// target is set yet, the interpreter itself returned nothing, or a command threw. Callers that
// must tell a failure from a phrase without a command have only the debug output to go by.
std::string MainPage::InterpretSpokenCommand(const SpokenResult& result) {
    if (!spokenTarget_) {
        return {};
    }
    try {
        // The namespace qualifier is needed: inside the class the plain name finds this
        // one-argument member first and hides the free function.
        return std::string(tamborelle::InterpretSpokenCommand(result, *spokenTarget_));
    } catch (const std::exception& error) {
        // A failing command ends the result; what it did so far stays done.
        platform::DebugOutput::Write(std::string("spoken command failed: ") + error.what() + "\n");
    }
    return {};
}

void InstallSpokenCommands(MainPage& page, pages::LayersEditorPopup* editor, ShellState& shell) {
    // The target's callback holds the page and the shell by reference, so both must outlive the
    // target.
    page.SetSpokenCommandTarget(
        std::make_shared<SpeechCommandTarget>(page, editor, [&page, &shell](const std::u16string& text) {
            std::fprintf(stderr, "spoken: %s\n", UTF16ToUTF8(text).c_str());
            std::fflush(stderr);
            // Where the box is not drawn (not listening, or outside page
            // editing) the notice strip says what was understood.
            if (!page.UpdateVisualAudioFeedbackString(text)) {
                shell.ShowPassingNotice(QString::fromStdU16String(text));
            }
        }));
}

// ---- Speech recognition ----

namespace {

// The viewer's feedback box, or null before the viewer made it.
SpeechVisualizerOverlay* SpeechFeedbackBoxOfViewer() {
    // The overlay is looked up on each call and handed out as a raw pointer that keeps nothing
    // alive. Callers fetch it anew for each use and must expect null.
    const auto gopher = GetJournalViewerGopher();
    if (!gopher || !gopher->Viewer()) {
        return nullptr;
    }
    // The cast also gives null when the viewer has no overlay of this kind, so callers need only
    // one check.
    return dynamic_cast<SpeechVisualizerOverlay*>(
        gopher->Viewer()->OverlayOf(ViewerOverlayKind::SpeechVisualizer).get());
}

// A repeating timer: it ticks at each interval until Stop, and Start on a running timer begins the
// interval again. Like any QTimer it needs an event loop on its thread. The connection ends with
// the timer, so no tick comes after destruction.
class QtSpeechIdleTimer final : public SpeechIdleTimer {
  public:
    explicit QtSpeechIdleTimer(std::function<void()> tick) {
        timer_.setInterval(kSpeechIdleMilliseconds);
        QObject::connect(&timer_, &QTimer::timeout, [tick = std::move(tick)] { tick(); });
    }
    void Start() override { timer_.start(); }
    void Stop() override { timer_.stop(); }
    bool IsRunning() const override { return timer_.isActive(); }

  private:
    QTimer timer_;
};

platform::SpeechModelFiles PackagedSpeechModels() {
    // Grammar first, then dictionary; the third entry is deliberately passed empty.
    return {platform::PackageFile("SpeechRecognition/en-US/PaintTools.gram"),
            platform::PackageFile("SpeechRecognition/en-US/PaintTools.dict"),
            {}};
}

SpokenConfidence SpokenConfidenceOf(platform::RecognitionConfidence confidence) {
    switch (confidence) {
        case platform::RecognitionConfidence::High:
            return SpokenConfidence::High;
        case platform::RecognitionConfidence::Medium:
            return SpokenConfidence::Medium;
        case platform::RecognitionConfidence::Low:
            return SpokenConfidence::Low;
        // Rejected shares the return after the switch, so a value outside the four also counts as
        // rejected rather than as something to act on.
        case platform::RecognitionConfidence::Rejected:
            break;
    }
    return SpokenConfidence::Rejected;
}

const char* ConfidenceName(platform::RecognitionConfidence confidence) {
    // The enum value is the index, so the names must stay in the order of the enum and grow with
    // it.
    static constexpr const char* kNames[] = {"High", "Medium", "Low", "Rejected"};
    return kNames[static_cast<int>(confidence)];
}

}  // namespace

namespace {

// The session's host over the page: the speech settings (the viewer's, through
// their bridges), the viewer's palettes, the shell's notices and the
// recogniser over the page's source.
class MainPageSpeechHost final : public SpeechListeningHost {
  public:
    explicit MainPageSpeechHost(MainPage& page) : page_(page) {}

    // Empty until SetSpeechNotices fills it; until then Notify drops its messages.
    std::function<void(const std::u16string&, const std::u16string&)> notify;
    // The recogniser's sound: the microphone unless the test audio names a file.
    platform::AudioSourceFactory source;
    // Whether the machine runs on battery (the power monitor's reading).
    std::function<bool()> onBattery;

    // The settings are read afresh on each call and never cached here, so a change made elsewhere
    // is seen the next time the session asks.
    bool RecognizeSpeech() const override { return GetRecognizeSpeechSetting(); }
    bool PreserveBattery() const override { return GetRecognizeSpeechPreserveBatterySetting(); }
    bool SpeechDisabled() const override { return GetDisableSpeechSetting(); }
    // Without a reading installed, the machine counts as not on battery.
    bool OnBattery() const override { return onBattery && onBattery(); }

    // RecognizeSpeech, and the feedback box shown or hidden to match.
    static void StoreRecognizeSpeech(bool on) {
        SetRecognizeSpeechSetting(on);
        SpeechLog(on ? "feedback shown" : "feedback hidden");
    }
    void RefreshIcons() {
        const auto gopher = GetJournalViewerGopher();
        if (gopher && gopher->Viewer()) {
            gopher->Viewer()->UpdatePaletteIconStates();
            gopher->Viewer()->RequestRedraw();
        }
    }
    // Changes the setting and the icons only. Stopping the recogniser is a separate step, which
    // StopListening takes right after this call.
    void TurnSpeechOff() override {
        StoreRecognizeSpeech(false);
        RefreshIcons();
    }
    // Clears RecognizeSpeech as well as setting the disabled flag. If the flag alone is lifted
    // later, ApplySpeechSettings still finds recognition off and does not start listening.
    void DisableSpeech() override {
        StoreRecognizeSpeech(false);
        SetRecognizeSpeechPreserveBatterySetting(false);
        SetDisableSpeechSetting(true);
        RefreshIcons();
    }
    void ShowFeedbackBox(bool visible) override {
        SpeechLog(visible ? "feedback shown" : "feedback hidden");
        if (SpeechVisualizerOverlay* box = SpeechFeedbackBoxOfViewer()) {
            box->SetVisible(visible);
        }
    }
    void ShowLevels(std::vector<float> samples) override {
        if (SpeechVisualizerOverlay* box = SpeechFeedbackBoxOfViewer()) {
            box->SetSamples(std::move(samples));
        }
    }
    void Notify(const std::u16string& firstLine, const std::u16string& secondLine) override {
        if (notify) {
            notify(firstLine, secondLine);
        }
    }
    void Interpret(const platform::RecognizedPhrase& phrase) override {
        // Logged before the phrase is converted, so phrases that give no result and never reach
        // the page still show up with their confidence and score.
        SpeechLog("heard \"" + phrase.text + "\" " + ConfidenceName(phrase.confidence) + " (" +
                  std::to_string(phrase.scorePerFrame) + ")");
        if (const auto result = SpokenResultOfPhrase(phrase.text, SpokenConfidenceOf(phrase.confidence))) {
            page_.InterpretSpokenCommand(*result);
        }
    }
    std::unique_ptr<platform::SpeechRecognizer> StartRecognizer(
        platform::SpeechRecognizer::Events events) override {
        // The factory is copied, not moved out of the member, so a later start of the recogniser
        // can use it again.
        platform::AudioSourceFactory sound =
            source ? source : platform::AudioSourceFactory(platform::MakePulseAudioSource);
        return platform::StartSpeechRecognizer(PackagedSpeechModels(), std::move(sound), std::move(events));
    }
    std::unique_ptr<SpeechIdleTimer> MakeIdleTimer(std::function<void()> tick) override {
        return std::make_unique<QtSpeechIdleTimer>(std::move(tick));
    }

  private:
    MainPage& page_;
};

// The cast is unchecked. It holds because InstallSpeech stores a MainPageSpeechHost in
// speechHost_; another kind of host there would break it.
MainPageSpeechHost& SpeechHostOf(SpeechListeningHost& host) {
    return static_cast<MainPageSpeechHost&>(host);
}

}  // namespace

// Must run before the page's other speech methods, which use speech_ and speechHost_ without a
// null check.
void MainPage::InstallSpeech() {
    auto host = std::make_unique<MainPageSpeechHost>(*this);
    // The end-to-end runs speak through a file: played at real time, then quiet.
    if (const QString wav = qEnvironmentVariable("TAMBORELLE_TEST_SPEECH_AUDIO"); !wav.isEmpty()) {
        host->source = [path = wav.toStdString()] { return platform::MakeWavFileSource(path, true, true); };
    }
    // The power monitor's reading and its changes (the battery rule).
    host->onBattery = [this] { return OnBattery(); };
    // The session is given the host by reference before ownership moves to speechHost_. Moving the
    // unique_ptr leaves the object where it is, so the reference stays good, but after the move
    // the local pointer is null and could not be used here.
    speech_ = std::make_unique<SpeechListening>(*host);
    speechHost_ = std::move(host);
    // Set last, because the handler uses speech_ as soon as it is called. It ignores the reported
    // value; the host's onBattery gives the reading on request.
    SetPowerSupplyHandler([this](bool) { speech_->OnPowerSupplyStatusChanged(); });
}

void MainPage::SetSpeechNotices(std::function<void(const std::u16string&, const std::u16string&)> notify) {
    SpeechHostOf(*speechHost_).notify = std::move(notify);
}

// Tells what the setting says, not whether a recogniser is running at the moment.
bool MainPage::SpeechOn() const {
    return speechHost_->RecognizeSpeech();
}

bool MainPage::SpeechDisabled() const {
    return speechHost_->SpeechDisabled();
}

void MainPage::StartSpeechRecognition() {
    speech_->StartSpeechRecognition();
}

void MainPage::StopSpeechRecognition() {
    speech_->StopSpeechRecognition();
}

void MainPage::ToggleSpeechRecognition() {
    MainPageSpeechHost& host = SpeechHostOf(*speechHost_);
    const bool on = !host.RecognizeSpeech();
    // Stored before the session is started or stopped, so a session asking the host during that
    // call gets the new value. With the setting off, for example, on becomes true, is stored, and
    // then listening starts.
    MainPageSpeechHost::StoreRecognizeSpeech(on);
    if (on) {
        speech_->StartSpeechRecognition();
    } else {
        speech_->StopSpeechRecognition();
    }
    host.RefreshIcons();
}

// Brings the box, the session and the icons in line with settings that are already stored, and
// writes none itself. Disabled wins: with both SpeechDisabled and RecognizeSpeech true, the box is
// hidden and the session stopped.
void MainPage::ApplySpeechSettings() {
    MainPageSpeechHost& host = SpeechHostOf(*speechHost_);
    if (host.SpeechDisabled() || !host.RecognizeSpeech()) {
        host.ShowFeedbackBox(false);
        speech_->StopSpeechRecognition();
    } else {
        // Already listening: only the battery rule is renewed.
        host.ShowFeedbackBox(true);
        speech_->StartSpeechRecognition();
    }
    host.RefreshIcons();
}

// Only stores the choice; the session and the icons stay as they are until something like
// ApplySpeechSettings follows.
void MainPage::SetRecognizeSpeech(bool on) {
    MainPageSpeechHost::StoreRecognizeSpeech(on);
}

// Unlike the toggle, a repeated call leaves recognition off.
void MainPage::StopListening() {
    speechHost_->TurnSpeechOff();
    speech_->StopSpeechRecognition();
}

// True means the caller need not show the text elsewhere; false makes the spoken command callback
// fall back to the shell's notice.
bool MainPage::UpdateVisualAudioFeedbackString(const std::u16string& text) {
    if (const auto dispatcher = platform::Dispatcher::Interface();
        dispatcher && !dispatcher->HasThreadAccess()) {
        // Off the dispatcher's thread the call posts itself and returns at once. True then says
        // only that the text was posted, and the answer of the later run is dropped. The text is
        // captured by copy because the caller's string may be gone by then.
        dispatcher->Post(platform::DispatchPriority::High,
                         [this, text] { UpdateVisualAudioFeedbackString(text); });
        return true;
    }
    SpeechVisualizerOverlay* box = SpeechFeedbackBoxOfViewer();
    if (!box) {
        return false;
    }
    // The text is set even while the box is hidden or the view mode differs; the return value
    // alone tells whether it can be seen.
    box->SetFeedbackText(text);
    const auto gopher = GetJournalViewerGopher();
    return box->Visible() && gopher && gopher->Viewer() &&
           gopher->Viewer()->CurrentViewMode() == ViewMode::PageEditing;
}

// No value means the line is not a speech line, so the caller can try it elsewhere; a recognised
// line gets an answer, including errors.
std::optional<std::string> AnswerSpeechTestLine(std::string_view line) {
    // The feedback box as the render thread has it: "shown" or "hidden", then its text.
    if (line == "query SpeechFeedback") {
        const SpeechVisualizerOverlay* box = SpeechFeedbackBoxOfViewer();
        if (!box) {
            return "none";
        }
        const SpeechFeedbackState state = box->PublishedState();
        return std::string(state.visible ? "shown " : "hidden ") + UTF16ToUTF8(state.text);
    }
    // The trailing space is part of the verb. "speech abc" passes "abc" to the parser, while a
    // bare "speech" is not taken as a speech line.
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
    // Goes straight to the page, past the recogniser and the session, so it works whether or not
    // speech is on. "ok none" also covers a missing target and a command that threw.
    const std::string acted = page->InterpretSpokenCommand(*result);
    return "ok " + (acted.empty() ? std::string("none") : acted);
}

}  // namespace tamborelle
