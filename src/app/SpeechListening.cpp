/*
 * Runs the life of one speech recogniser, from start through set-up to stop, and feeds what it
 * hears to the host. Recogniser callbacks are posted to the interface dispatcher with a session
 * number, and they act only while that number is current. Audio levels take another path: they are
 * mixed under a mutex on the calling thread, then handed over on the interface thread. On battery
 * with saving on, an idle timer switches listening off unless phrases keep restarting it.
 */
#include "app/SpeechListening.h"

#include <cstdio>
#include <exception>

#include "core/files/UTF16Text.h"
#include "platform/diagnostics/DebugOutput.h"

namespace tamborelle {

using platform::DispatchPriority;
using platform::SpeechSetUpFailure;

void SpeechLog(const std::string& line) {
    const std::string text = "speech: " + line + "\n";
    std::fputs(text.c_str(), stderr);
    std::fflush(stderr);
    platform::DebugOutput::Write(text);
}

// self_ holds this object's address, and posted work takes only weak references to it, so work
// still queued when the object goes finds nothing to lock.
SpeechListening::SpeechListening(SpeechListeningHost& host)
    : host_(host), self_(std::make_shared<SpeechListening*>(this)) {}

SpeechListening::~SpeechListening() {
    if (recognizer_) {
        recognizer_->Stop();
    }
}

// Queues body for the interface thread. Without a dispatcher the body is dropped, not run in
// place. A std::exception it throws is logged here and does not reach the dispatcher.
template <class Body>
void SpeechListening::Post(DispatchPriority priority, Body&& body) {
    const std::shared_ptr<platform::Dispatcher> dispatcher = platform::Dispatcher::Interface();
    if (!dispatcher) {
        return;
    }
    dispatcher->Post(priority,
                     [self = std::weak_ptr<SpeechListening*>(self_), body = std::forward<Body>(body)] {
                         if (const auto alive = self.lock()) {
                             try {
                                 body(**alive);
                             } catch (const std::exception& error) {
                                 SpeechLog(error.what());
                             }
                         }
                     });
}

void SpeechListening::StartSpeechRecognition() {
    // The disabled mode never listens, whatever RecognizeSpeech says.
    if (!host_.RecognizeSpeech() || host_.SpeechDisabled()) {
        return;
    }
    // Comes before the early return, so a repeated start while already listening still
    // re-evaluates battery mode and arms a fresh idle timer.
    UpdateSpeechBatteryMode();
    if (recognizerSetUpInProgress_ || recognizerReady_) {
        return;
    }
    recognizerSetUpInProgress_ = true;
    // Each start gets its own number, and ReleaseRecognizer raises it again. A phrase queued under
    // session 1 is ignored once a release has made it 2.
    const std::uint64_t session = ++session_;
    platform::SpeechRecognizer::Events events;
    events.setUp = [this, session](SpeechSetUpFailure failure, const std::string& why) {
        Post(DispatchPriority::Normal, [session, failure, why](SpeechListening& s) {
            if (s.session_ == session) {
                s.OnSetUp(failure, why);
            }
        });
    };
    events.phrase = [this, session](const platform::RecognizedPhrase& phrase) {
        Post(DispatchPriority::Normal, [session, phrase](SpeechListening& s) {
            if (s.session_ == session) {
                s.OnPhrase(phrase);
            }
        });
    };
    // Levels are not posted block by block; mixing happens on the calling thread, and only the
    // display update is posted.
    events.levels = [this](std::span<const float> block) { AudioQuantumStarted(block); };
    events.ended = [this, session](const std::string& why) {
        Post(DispatchPriority::Normal, [session, why](SpeechListening& s) {
            if (s.session_ == session) {
                s.OnEnded(why);
            }
        });
    };
    recognizer_ = host_.StartRecognizer(std::move(events));
    // With no recogniser there will be no setUp event, so the failure is reported directly;
    // otherwise the in-progress flag would stay set and block later starts.
    if (!recognizer_) {
        OnSetUp(SpeechSetUpFailure::NoMicrophone, "no recogniser");
    }
}

void SpeechListening::OnSetUp(SpeechSetUpFailure failure, const std::string& why) {
    // Cleared before anything else, because StopSpeechRecognition does nothing while this flag is
    // set.
    recognizerSetUpInProgress_ = false;
    switch (failure) {
        case SpeechSetUpFailure::None:
            recognizerReady_ = true;
            levelMeterReady_ = true;
            SpeechLog("listening");
            if (!host_.RecognizeSpeech()) {
                // Switched off while the set-up ran: the stop that came then did nothing.
                StopSpeechRecognition();
                return;
            }
            host_.ShowFeedbackBox(true);
            return;
        case SpeechSetUpFailure::NoMicrophone:
            ReleaseRecognizer();
            SpeechLog(why);
            host_.Notify(u"Warning", u"Tamborelle cannot use a microphone (" + UTF8ToUTF16(why) +
                                         u"). Speech recognition is switched off.");
            DisableSpeechRecognition();
            return;
        case SpeechSetUpFailure::NoGrammar:
            // The program's own files are at fault: say so, and leave speech off
            // (a later start tries again).
            ReleaseRecognizer();
            SpeechLog(why);
            host_.Notify(u"Speech recognition",
                         u"Speech recognition cannot start: " + UTF8ToUTF16(why) + u".");
            StopSpeechTimer();
            host_.TurnSpeechOff();
            return;
    }
}

void SpeechListening::OnPhrase(const platform::RecognizedPhrase& phrase) {
    if (host_.SpeechDisabled()) {
        // The disabled mode was chosen while listening: nothing it hears acts.
        StopSpeechRecognition();
        return;
    }
    if (batteryModeActive_) {
        RestartSpeechTimer();
    }
    host_.Interpret(phrase);
}

void SpeechListening::OnEnded(const std::string& why) {
    // The source ended (the microphone went away): listening is off, and shows it.
    SpeechLog("ended: " + why);
    StopSpeechRecognition();
    host_.Notify(u"Speech recognition", u"Listening stopped: " + UTF8ToUTF16(why) + u".");
    host_.TurnSpeechOff();
}

// Raising the session first turns events already queued into no-ops. Samples not yet shown are
// discarded, so they cannot appear in a later session.
void SpeechListening::ReleaseRecognizer() {
    ++session_;
    if (recognizer_) {
        recognizer_->Stop();
        recognizer_.reset();
    }
    recognizerReady_ = false;
    levelMeterReady_ = false;
    const std::lock_guard lock(levelSamplesMutex_);
    levelSamples_.clear();
}

void SpeechListening::StopSpeechRecognition() {
    // A stop during set-up is ignored; OnSetUp checks the setting again when set-up succeeds.
    if (recognizerSetUpInProgress_ || !recognizerReady_ || !recognizer_) {
        return;
    }
    StopSpeechTimer();
    ReleaseRecognizer();
    SpeechLog("stopped");
}

void SpeechListening::UpdateSpeechBatteryMode() {
    if (host_.OnBattery() && host_.PreserveBattery()) {
        batteryModeActive_ = true;
        speechIdleTimer_ = host_.MakeIdleTimer([this] { OnSpeechTimerTick(); });
        speechIdleTimer_->Start();
        RestartSpeechTimer();
    } else {
        // A timer armed earlier keeps running; phrases no longer restart it.
        batteryModeActive_ = false;
    }
}

void SpeechListening::RestartSpeechTimer() {
    // Only a running timer is restarted, so a phrase cannot revive one that was stopped.
    if (speechIdleTimer_ && host_.RecognizeSpeech() && speechIdleTimer_->IsRunning()) {
        speechIdleTimer_->Start();
    }
}

void SpeechListening::StopSpeechTimer() {
    if (speechIdleTimer_ && speechIdleTimer_->IsRunning()) {
        speechIdleTimer_->Stop();
    }
}

void SpeechListening::OnSpeechTimerTick() {
    host_.TurnSpeechOff();
    StopSpeechRecognition();
    // StopSpeechRecognition returns early when nothing is ready, leaving the timer alone, so it is
    // stopped here as well.
    StopSpeechTimer();
}

void SpeechListening::DisableSpeechRecognition() {
    StopSpeechTimer();
    host_.DisableSpeech();
}

void SpeechListening::OnPowerSupplyStatusChanged() {
    const auto dispatcher = platform::Dispatcher::Interface();
    if (dispatcher && !dispatcher->HasThreadAccess()) {
        // Reposts itself when called off the interface thread, since the host and the timer are
        // used there.
        Post(DispatchPriority::High, [](SpeechListening& s) { s.OnPowerSupplyStatusChanged(); });
        return;
    }
    if (host_.RecognizeSpeech()) {
        UpdateSpeechBatteryMode();
    }
}

void SpeechListening::AudioQuantumStarted(std::span<const float> block) {
    if (block.empty()) {
        return;
    }
    {
        const std::lock_guard lock(levelSamplesMutex_);
        // Resizing follows the block's length: kept samples retain their values and added ones
        // start at zero.
        levelSamples_.resize(block.size(), 0.0f);
        for (std::size_t i = 0; i < block.size(); ++i) {
            // Averages each new sample with what is waiting. After the buffer was taken, a sample
            // of 0.8 is stored as 0.4; a second 0.8 before the next update makes it 0.6.
            levelSamples_[i] = 0.5f * levelSamples_[i] + 0.5f * block[i];
        }
    }
    UpdateVisualAudioFeedbackBuffer();
}

void SpeechListening::UpdateVisualAudioFeedbackBuffer() {
    const auto dispatcher = platform::Dispatcher::Interface();
    if (dispatcher && !dispatcher->HasThreadAccess()) {
        Post(DispatchPriority::High, [](SpeechListening& s) { s.UpdateVisualAudioFeedbackBuffer(); });
        return;
    }
    std::vector<float> samples;
    {
        const std::lock_guard lock(levelSamplesMutex_);
        // Swapping empties the shared buffer and keeps the lock short, so the host is called
        // without holding the mutex that the audio side needs.
        samples.swap(levelSamples_);
    }
    // An update that finds nothing (an earlier one took the samples) leaves the box's waveform.
    if (!samples.empty()) {
        host_.ShowLevels(std::move(samples));
    }
}

}  // namespace tamborelle
