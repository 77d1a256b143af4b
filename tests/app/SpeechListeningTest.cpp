// The main page's speech session over a recording host and a fake
// recogniser: the set-up's outcomes, phrases in the disabled mode, a source
// that ends, the battery rule's nine quiet seconds and the level meter's
// smoothing between the capture thread and the feedback box.
#include <gtest/gtest.h>

#include <thread>

#include "app/SpeechListening.h"
#include "platform/threading/TestDispatcher.h"

namespace tamborelle {
namespace {

using platform::RecognitionConfidence;
using platform::SpeechSetUpFailure;

// Stands in for the decoder and does no listening itself. Stop() writes through a pointer to the
// host's stopped flag, so a test can still read the result after the session has let go of its
// recogniser.
struct FakeRecognizer final : platform::SpeechRecognizer {
    explicit FakeRecognizer(bool* stopped) : stopped_(stopped) {}
    void Stop() override { *stopped_ = true; }
    bool* stopped_;
};

// A timer over the test's clock.
struct FakeClock {
    int now = 0;
    // A negative due_ means not running. Start() on a running timer moves the deadline to a full
    // idle period from now, and that is how a phrase makes the count begin again.
    struct Timer final : SpeechIdleTimer {
        Timer(FakeClock& clock, std::function<void()> tick) : clock_(clock), tick_(std::move(tick)) {}
        void Start() override { due_ = clock_.now + kSpeechIdleMilliseconds; }
        void Stop() override { due_ = -1; }
        bool IsRunning() const override { return due_ >= 0; }
        FakeClock& clock_;
        std::function<void()> tick_;
        int due_ = -1;
    };
    std::vector<Timer*> timers;
    // Moves one millisecond at a time, because a timer fires only when now equals its deadline
    // exactly; a single jump could step over it.
    void Advance(int ms) {
        for (int step = 0; step < ms; ++step) {
            ++now;
            // Walks a copy of the list, since a tick may lead to MakeIdleTimer, which appends to
            // timers and could invalidate the iterators.
            for (Timer* timer : std::vector<Timer*>(timers)) {
                if (timer->due_ == now) {
                    // The next deadline is set before the tick runs, so the timer repeats, yet a
                    // Stop() called inside the tick keeps its -1. Set afterwards, it would start
                    // the stopped timer again.
                    timer->due_ = now + kSpeechIdleMilliseconds;
                    timer->tick_();
                }
            }
        }
    }
};

// Plays the page around the session: the flags are the settings it reads, the lists keep what it
// asked for, in order. Tests change the flags directly to act as the user or the power supply.
struct RecordingHost final : SpeechListeningHost {
    bool recognizeSpeech = true;
    bool preserveBattery = true;
    bool disableSpeech = false;
    bool onBattery = false;
    std::vector<std::pair<std::u16string, std::u16string>> notices;
    std::vector<std::string> interpreted;
    // Holds each request about the feedback box, including the hiding that comes with
    // TurnSpeechOff and DisableSpeech, so {true, false} reads as shown once, then hidden once.
    std::vector<bool> boxShown;
    std::vector<std::vector<float>> levels;
    int started = 0;
    bool stopped = false;
    // The callbacks of the latest start. They stay here after a stop, which lets a test send a
    // late phrase from a session that has ended.
    platform::SpeechRecognizer::Events events;
    FakeClock clock;
    // Owns the timers for the host's whole life, so the plain pointers in clock.timers and in the
    // session's wrappers stay valid when the session drops its own.
    std::vector<std::unique_ptr<FakeClock::Timer>> madeTimers;

    bool RecognizeSpeech() const override { return recognizeSpeech; }
    bool PreserveBattery() const override { return preserveBattery; }
    bool SpeechDisabled() const override { return disableSpeech; }
    bool OnBattery() const override { return onBattery; }
    void TurnSpeechOff() override {
        recognizeSpeech = false;
        boxShown.push_back(false);
    }
    // Goes further than TurnSpeechOff: battery saving is cleared and the disabled mode set as
    // well, which is how the tests tell the two apart.
    void DisableSpeech() override {
        recognizeSpeech = false;
        preserveBattery = false;
        disableSpeech = true;
        boxShown.push_back(false);
    }
    void ShowFeedbackBox(bool visible) override { boxShown.push_back(visible); }
    void ShowLevels(std::vector<float> samples) override { levels.push_back(std::move(samples)); }
    void Notify(const std::u16string& first, const std::u16string& second) override {
        notices.emplace_back(first, second);
    }
    void Interpret(const platform::RecognizedPhrase& phrase) override { interpreted.push_back(phrase.text); }
    std::unique_ptr<platform::SpeechRecognizer> StartRecognizer(
        platform::SpeechRecognizer::Events e) override {
        ++started;
        // Cleared at each start, so the flag speaks of the newest recogniser only.
        stopped = false;
        events = std::move(e);
        return std::make_unique<FakeRecognizer>(&stopped);
    }
    std::unique_ptr<SpeechIdleTimer> MakeIdleTimer(std::function<void()> tick) override {
        // The session owns the timer; the clock keeps watching it through this list.
        auto timer = std::make_unique<FakeClock::Timer>(clock, std::move(tick));
        clock.timers.push_back(timer.get());
        // The session needs a timer it can own and destroy, while the clock needs one that lasts.
        // This wrapper forwards to the Timer and frees nothing but itself.
        struct Owned final : SpeechIdleTimer {
            explicit Owned(FakeClock::Timer* t) : t_(t) {}
            void Start() override { t_->Start(); }
            void Stop() override { t_->Stop(); }
            bool IsRunning() const override { return t_->IsRunning(); }
            FakeClock::Timer* t_;
        };
        auto* raw = timer.get();
        madeTimers.push_back(std::move(timer));
        return std::make_unique<Owned>(raw);
    }
};

class SpeechListeningSession : public ::testing::Test {
  protected:
    // Sends a phrase as the recogniser would and then runs the posted work; without RunPending the
    // session would not have acted on it yet.
    void Phrase(const std::string& text) {
        host_.events.phrase({text, RecognitionConfidence::High, -20.0});
        dispatcher_->RunPending();
    }
    void SetUpWith(SpeechSetUpFailure failure) {
        // Every failure carries the same text, whatever its kind, so a test can look for it in the
        // notice.
        host_.events.setUp(failure, failure == SpeechSetUpFailure::None ? "" : "no sound server");
        dispatcher_->RunPending();
    }
    std::shared_ptr<platform::TestDispatcher> dispatcher_ = std::make_shared<platform::TestDispatcher>();
    // Declared ahead of the session so that the test dispatcher is installed before the session
    // exists and is removed only after it is gone.
    platform::ScopedInterfaceDispatcher scoped_{dispatcher_};
    RecordingHost host_;
    // Must stay after host_: it is built with a reference to the host, and members are destroyed
    // in reverse order, so the host outlives it.
    SpeechListening session_{host_};
};

TEST_F(SpeechListeningSession, ListensOnceSetUpAndHandsPhrasesOverOnTheInterfaceThread) {
    session_.StartSpeechRecognition();
    EXPECT_TRUE(session_.RecognizerSetUpInProgress());
    session_.StartSpeechRecognition();  // a second start while the first sets up
    session_.StopSpeechRecognition();   // and a stop: neither does anything
    EXPECT_EQ(host_.started, 1);
    EXPECT_FALSE(host_.stopped);
    SetUpWith(SpeechSetUpFailure::None);
    EXPECT_TRUE(session_.RecognizerReady());
    EXPECT_FALSE(session_.RecognizerSetUpInProgress());
    EXPECT_EQ(host_.boxShown, std::vector<bool>{true});
    // Low confidence at -50 is still expected to arrive: the session hands the phrase to Interpret
    // and leaves any judging of it to the host.
    std::thread decoder([this] { host_.events.phrase({"brush tool", RecognitionConfidence::Low, -50.0}); });
    decoder.join();
    EXPECT_TRUE(host_.interpreted.empty()) << "posted, not run on the decoder's thread";
    dispatcher_->RunPending();
    EXPECT_EQ(host_.interpreted, std::vector<std::string>{"brush tool"});
    session_.StartSpeechRecognition();  // while ready: nothing
    EXPECT_EQ(host_.started, 1);
    session_.StopSpeechRecognition();
    EXPECT_TRUE(host_.stopped);
    EXPECT_FALSE(session_.RecognizerReady());
    Phrase("undo");  // a phrase of the stopped session is dropped
    EXPECT_EQ(host_.interpreted.size(), 1u);
    EXPECT_TRUE(host_.notices.empty());
}

TEST_F(SpeechListeningSession, ARefusedMicrophoneWarnsOnceAndDisablesSpeech) {
    session_.StartSpeechRecognition();
    SetUpWith(SpeechSetUpFailure::NoMicrophone);
    ASSERT_EQ(host_.notices.size(), 1u);
    EXPECT_EQ(host_.notices[0].first, u"Warning");
    EXPECT_NE(host_.notices[0].second.find(u"no sound server"), std::u16string::npos);
    EXPECT_TRUE(host_.disableSpeech);
    EXPECT_FALSE(host_.preserveBattery);
    EXPECT_FALSE(host_.recognizeSpeech);
    EXPECT_TRUE(host_.stopped);
    EXPECT_FALSE(session_.RecognizerSetUpInProgress());
    EXPECT_FALSE(session_.RecognizerReady());
    // With speech disabled a further start makes no recogniser and repeats no warning, so both
    // counts stay at 1.
    session_.StartSpeechRecognition();
    EXPECT_EQ(host_.started, 1);
    EXPECT_EQ(host_.notices.size(), 1u);
}

TEST_F(SpeechListeningSession, AMissingGrammarSaysWhyLeavesSpeechOffAndDoesNotBlockTheNextStart) {
    session_.StartSpeechRecognition();
    SetUpWith(SpeechSetUpFailure::NoGrammar);
    ASSERT_EQ(host_.notices.size(), 1u);
    EXPECT_EQ(host_.notices[0].first, u"Speech recognition");
    EXPECT_FALSE(host_.recognizeSpeech);
    EXPECT_FALSE(host_.disableSpeech);
    EXPECT_FALSE(session_.RecognizerSetUpInProgress());
    // The failure only switched the setting off. Switching it on again, as a user would, is enough
    // for a second recogniser to be started.
    host_.recognizeSpeech = true;
    session_.StartSpeechRecognition();
    EXPECT_EQ(host_.started, 2);
}

TEST_F(SpeechListeningSession, TheDisabledModeWhileListeningStopsAndActsOnNothing) {
    session_.StartSpeechRecognition();
    SetUpWith(SpeechSetUpFailure::None);
    // Set directly rather than through DisableSpeech(), so recognizeSpeech stays true and the
    // disabled mode alone has to account for what follows.
    host_.disableSpeech = true;
    Phrase("clear layer");
    EXPECT_TRUE(host_.interpreted.empty());
    EXPECT_TRUE(host_.stopped);
    EXPECT_FALSE(session_.RecognizerReady());
    // Nor does it start again while disabled, even with RecognizeSpeech still on.
    EXPECT_TRUE(host_.recognizeSpeech);
    session_.StartSpeechRecognition();
    EXPECT_EQ(host_.started, 1);
    EXPECT_FALSE(session_.RecognizerSetUpInProgress());
}

TEST_F(SpeechListeningSession, ASourceThatEndsTurnsListeningOffVisibly) {
    session_.StartSpeechRecognition();
    SetUpWith(SpeechSetUpFailure::None);
    host_.events.ended("the microphone stopped");
    dispatcher_->RunPending();
    EXPECT_TRUE(host_.stopped);
    EXPECT_FALSE(host_.recognizeSpeech);
    EXPECT_EQ(host_.boxShown, (std::vector<bool>{true, false}));
    ASSERT_EQ(host_.notices.size(), 1u);
    EXPECT_NE(host_.notices[0].second.find(u"the microphone stopped"), std::u16string::npos);
}

TEST_F(SpeechListeningSession, SwitchedOffDuringTheSetUpStopsWhenTheSetUpEnds) {
    session_.StartSpeechRecognition();
    host_.recognizeSpeech = false;
    // A stop during the set-up does nothing at once. The end of the set-up finds recognizeSpeech
    // false and stops the recogniser then, without ever showing the box.
    session_.StopSpeechRecognition();
    SetUpWith(SpeechSetUpFailure::None);
    EXPECT_TRUE(host_.stopped);
    EXPECT_FALSE(session_.RecognizerReady());
    EXPECT_TRUE(host_.boxShown.empty());
}

TEST_F(SpeechListeningSession, OnBatteryNineQuietSecondsSwitchSpeechOffAndAPhraseRestartsThem) {
    host_.onBattery = true;
    session_.StartSpeechRecognition();
    SetUpWith(SpeechSetUpFailure::None);
    EXPECT_TRUE(session_.BatteryModeActive());
    EXPECT_TRUE(session_.IdleTimerRunning());
    host_.clock.Advance(8000);
    Phrase("undo");  // at eight seconds: the count begins again
    // The phrase at 8000 moves the deadline to 8000 + 9000 = 17000. This reaches 16999, one
    // millisecond short, and the next single step fires the tick.
    host_.clock.Advance(8999);
    EXPECT_TRUE(host_.recognizeSpeech);
    EXPECT_FALSE(host_.stopped);
    host_.clock.Advance(1);
    EXPECT_FALSE(host_.recognizeSpeech);
    EXPECT_TRUE(host_.stopped);
    EXPECT_FALSE(session_.IdleTimerRunning());
    EXPECT_EQ(host_.boxShown, (std::vector<bool>{true, false}));
}

TEST_F(SpeechListeningSession, OnMainsOrWithoutBatterySavingNoTimerIsArmed) {
    struct Case {
        bool onBattery;
        bool preserve;
    };
    // The rule needs both battery power and battery saving, so each case leaves out one of them.
    // The 20000 ms below would cover two idle periods if a timer had been made.
    for (const Case c : {Case{false, true}, Case{true, false}}) {
        RecordingHost host;
        host.onBattery = c.onBattery;
        host.preserveBattery = c.preserve;
        // Each case has its own host and session, declared in this order so the session goes
        // first; the fixture's pair is never started here.
        SpeechListening session(host);
        session.StartSpeechRecognition();
        host.events.setUp(SpeechSetUpFailure::None, "");
        dispatcher_->RunPending();
        EXPECT_FALSE(session.BatteryModeActive());
        EXPECT_TRUE(host.madeTimers.empty());
        host.clock.Advance(20000);
        EXPECT_TRUE(host.recognizeSpeech);
        EXPECT_TRUE(session.RecognizerReady());
    }
}

TEST_F(SpeechListeningSession, PowerChangesOffTheInterfaceThreadArmTheRuleThere) {
    session_.StartSpeechRecognition();
    SetUpWith(SpeechSetUpFailure::None);
    host_.onBattery = true;
    std::thread power([this] { session_.OnPowerSupplyStatusChanged(); });
    power.join();
    // The call came from another thread, so it was only posted. The later call on the test's own
    // thread takes effect without RunPending.
    EXPECT_FALSE(session_.BatteryModeActive());
    dispatcher_->RunPending();
    EXPECT_TRUE(session_.BatteryModeActive());
    host_.onBattery = false;
    session_.OnPowerSupplyStatusChanged();
    EXPECT_FALSE(session_.BatteryModeActive());
    // The timer armed on battery keeps running: its tick still switches speech off.
    host_.clock.Advance(kSpeechIdleMilliseconds);
    EXPECT_FALSE(host_.recognizeSpeech);
}

TEST_F(SpeechListeningSession, LevelsAreSmoothedOverTwoBlocksAndTheBufferShrinksToTheLatest) {
    std::thread capture([this] {
        // Both blocks are gone by the time the dispatcher runs, so the levels shown come from what
        // the session kept of them. The sizes differ, four then two, to show that the result takes
        // the length of the latest block.
        const std::vector<float> first = {1.0f, 1.0f, -1.0f, 0.5f};
        const std::vector<float> second = {0.2f, -0.2f};
        session_.AudioQuantumStarted(first);
        session_.AudioQuantumStarted(second);
    });
    capture.join();
    EXPECT_TRUE(host_.levels.empty());
    dispatcher_->RunPending();
    // 0.5 x (0.5 x 1) + 0.5 x 0.2 and 0.5 x (0.5 x 1) - 0.5 x 0.2; the second
    // queued update finds nothing and shows nothing.
    ASSERT_EQ(host_.levels.size(), 1u);
    ASSERT_EQ(host_.levels[0].size(), 2u);
    EXPECT_FLOAT_EQ(host_.levels[0][0], 0.35f);
    EXPECT_FLOAT_EQ(host_.levels[0][1], 0.15f);
    // Taken: the next block starts again from zeros.
    const std::vector<float> third = {0.8f};
    session_.AudioQuantumStarted(third);
    // This block came on the interface thread, so it is shown at once: 0.5 x 0 + 0.5 x 0.8 = 0.4,
    // with nothing left over from the 0.35 before it.
    ASSERT_EQ(host_.levels.size(), 2u);
    EXPECT_EQ(host_.levels[1], std::vector<float>{0.4f});
}

}  // namespace
}  // namespace tamborelle
