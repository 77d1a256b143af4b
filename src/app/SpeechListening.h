// The main page's speech session: starting and stopping the recogniser, its
// set-up and results on the interface thread, the level meter between the
// capture thread and the feedback box, and the battery rule (on battery,
// listening ends nine seconds after the last phrase). What it does outside
// itself goes through SpeechListeningHost: the program's is the main page
// over the viewer; the tests record.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/speech/SpeechRecognizer.h"
#include "platform/threading/Dispatcher.h"
#include "platform/threading/LeveledMutex.h"

namespace tamborelle {

// The battery-saving timer: once started it ticks once per interval until stopped.
class SpeechIdleTimer {
  public:
    virtual ~SpeechIdleTimer() = default;
    // Starts the count again from zero.
    virtual void Start() = 0;
    virtual void Stop() = 0;
    virtual bool IsRunning() const = 0;
};

inline constexpr int kSpeechIdleMilliseconds = 9000;

// One line of what speech did ("speech: listening"), to stderr and the debug output.
void SpeechLog(const std::string& line);

class SpeechListeningHost {
  public:
    virtual ~SpeechListeningHost() = default;
    virtual bool RecognizeSpeech() const = 0;
    virtual bool PreserveBattery() const = 0;
    virtual bool SpeechDisabled() const = 0;
    virtual bool OnBattery() const = 0;
    // RecognizeSpeech off, the feedback box hidden, the editing bar's icons refreshed.
    virtual void TurnSpeechOff() = 0;
    // The disabled mode: RecognizeSpeech and battery saving off, DisableSpeech
    // on, the box hidden, the icons refreshed.
    virtual void DisableSpeech() = 0;
    virtual void ShowFeedbackBox(bool visible) = 0;
    virtual void ShowLevels(std::vector<float> samples) = 0;
    virtual void Notify(const std::u16string& firstLine, const std::u16string& secondLine) = 0;
    // One recognised phrase for the interpreter.
    virtual void Interpret(const platform::RecognizedPhrase& phrase) = 0;
    // The recogniser over the program's audio source (tests: a fake).
    virtual std::unique_ptr<platform::SpeechRecognizer> StartRecognizer(
        platform::SpeechRecognizer::Events events) = 0;
    // A stopped timer that calls tick on the interface thread.
    virtual std::unique_ptr<SpeechIdleTimer> MakeIdleTimer(std::function<void()> tick) = 0;
};

class SpeechListening {
  public:
    // Interface thread; the host outlives the session.
    explicit SpeechListening(SpeechListeningHost& host);
    ~SpeechListening();
    SpeechListening(const SpeechListening&) = delete;
    SpeechListening& operator=(const SpeechListening&) = delete;

    // Interface thread unless said otherwise.
    void StartSpeechRecognition();
    void StopSpeechRecognition();
    void UpdateSpeechBatteryMode();
    void RestartSpeechTimer();
    void StopSpeechTimer();
    void OnSpeechTimerTick();
    void DisableSpeechRecognition();
    // Any thread.
    void OnPowerSupplyStatusChanged();
    // Capture thread: one block of levels into the smoothed samples.
    void AudioQuantumStarted(std::span<const float> block);
    // Any thread: the smoothed samples to the feedback box.
    void UpdateVisualAudioFeedbackBuffer();

    bool RecognizerReady() const { return recognizerReady_.load(); }
    bool RecognizerSetUpInProgress() const { return recognizerSetUpInProgress_.load(); }
    bool LevelMeterReady() const { return levelMeterReady_.load(); }
    bool BatteryModeActive() const { return batteryModeActive_; }
    bool IdleTimerRunning() const { return speechIdleTimer_ && speechIdleTimer_->IsRunning(); }

  private:
    template <class Body>
    void Post(platform::DispatchPriority priority, Body&& body);
    void OnSetUp(platform::SpeechSetUpFailure failure, const std::string& why);
    void OnPhrase(const platform::RecognizedPhrase& phrase);
    void OnEnded(const std::string& why);
    void ReleaseRecognizer();

    SpeechListeningHost& host_;
    // Posted calls run only while this lives and for the session they came from.
    std::shared_ptr<SpeechListening*> self_;
    std::uint64_t session_ = 0;
    std::unique_ptr<platform::SpeechRecognizer> recognizer_;
    std::unique_ptr<SpeechIdleTimer> speechIdleTimer_;
    bool batteryModeActive_ = false;
    std::atomic<bool> recognizerReady_{false};
    std::atomic<bool> recognizerSetUpInProgress_{false};
    std::atomic<bool> levelMeterReady_{false};
    platform::LeafMutex levelSamplesMutex_;
    std::vector<float> levelSamples_;
};

}  // namespace tamborelle
