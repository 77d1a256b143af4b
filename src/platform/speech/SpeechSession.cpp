// The recogniser's session: the decoder thread loads the decoder and opens
// the source, starts the capture thread and decodes the blocks it queues.
#include <array>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/speech/SpeechRecognizer.h"

namespace tamborelle::platform {
namespace {

using Block = std::array<std::int16_t, kSpeechBlockSamples>;

// The constructor starts the decoder thread, which itself starts and joins the capture thread, so
// joining the first in Stop ends both. Blocks pass from Capture to Decode through queue_, oldest
// first, and stopping_ asks both loops to leave.
class SpeechSession final : public SpeechRecognizer {
  public:
    SpeechSession(SpeechModelFiles files, AudioSourceFactory source, Events events)
        : files_(std::move(files)), sourceFactory_(std::move(source)), events_(std::move(events)) {
        decoding_ = std::thread([this] { Decode(); });
    }
    ~SpeechSession() override { Stop(); }

    // The flag is set under the mutex so that Decode cannot miss it between testing its wait
    // condition and going to sleep. A second call finds the thread already joined and returns. It
    // must not be called from an event, since it waits for the threads the events run on.
    void Stop() override {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        if (decoding_.joinable()) {
            decoding_.join();
        }
    }

  private:
    void Decode() {
        std::string why;
        std::unique_ptr<SpeechDecoder> decoder = SpeechDecoder::Load(files_, why);
        if (!decoder) {
            Report(events_.setUp, SpeechSetUpFailure::NoGrammar, why);
            return;
        }
        std::unique_ptr<AudioSource> source = sourceFactory_ ? sourceFactory_() : nullptr;
        if (!source || !source->Open(why)) {
            Report(events_.setUp, SpeechSetUpFailure::NoMicrophone,
                   source ? why : std::string("no audio source"));
            return;
        }
        // A Stop during the load or the opening does not interrupt them; it is noticed here,
        // before a capture thread exists.
        if (Stopping()) {
            return;
        }
        Report(events_.setUp, SpeechSetUpFailure::None, std::string());
        std::thread capture([this, &source] { Capture(*source); });
        std::unique_lock lock(mutex_);
        while (true) {
            // Blocks still queued when the source ends are decoded first: with three left, Process
            // runs three times and only then does the empty queue lead to Finish.
            wake_.wait(lock, [this] { return stopping_ || captureEnded_ || !queue_.empty(); });
            if (stopping_) {
                break;
            }
            if (queue_.empty()) {  // the source ended: what is still open is the last utterance
                lock.unlock();
                if (const auto phrase = decoder->Finish()) {
                    Report(events_.phrase, *phrase);
                }
                // endReason_ needs no lock here: Capture set it in the same locked step as
                // captureEnded_ and does not write it again.
                Report(events_.ended, endReason_);
                lock.lock();
                break;
            }
            const Block block = queue_.front();
            queue_.pop_front();
            lock.unlock();
            if (const auto phrase = decoder->Process(block)) {
                Report(events_.phrase, *phrase);
            }
            lock.lock();
        }
        stopping_ = true;
        // Capture takes the mutex on its way out, so joining it with the lock held could wait for
        // ever.
        lock.unlock();
        capture.join();
    }

    void Capture(AudioSource& source) {
        Block block{};
        std::array<float, kSpeechBlockSamples> levels{};
        std::string why;
        while (!Stopping()) {
            const std::size_t read = source.Read(block, why);
            if (read == 0) {
                break;
            }
            SamplesToLevels(std::span(block).first(read), levels);
            if (events_.levels) {
                events_.levels(std::span<const float>(levels).first(read));
            }
            // A short block still goes to the decoder at full length: of 100 samples read, the
            // meter gets 100 and the decoder gets those and 220 zeros, not the remains of the
            // block before.
            std::fill(block.begin() + static_cast<std::ptrdiff_t>(read), block.end(), std::int16_t{0});
            {
                const std::lock_guard lock(mutex_);
                queue_.push_back(block);
            }
            wake_.notify_all();
        }
        {
            const std::lock_guard lock(mutex_);
            captureEnded_ = true;
            endReason_ = why;
        }
        wake_.notify_all();
    }

    bool Stopping() {
        const std::lock_guard lock(mutex_);
        return stopping_;
    }

    // Takes the mutex through Stopping, so the caller must have released it; an event left empty
    // is skipped.
    template <class Event, class... Args>
    void Report(const Event& event, Args&&... args) {
        if (event && !Stopping()) {
            event(std::forward<Args>(args)...);
        }
    }

    SpeechModelFiles files_;
    AudioSourceFactory sourceFactory_;
    Events events_;
    // Guards the queue and the flags; the two threads hold nothing else under it.
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Block> queue_;
    bool stopping_ = false;
    bool captureEnded_ = false;
    std::string endReason_;
    std::thread decoding_;
};

}  // namespace

std::unique_ptr<SpeechRecognizer> StartSpeechRecognizer(SpeechModelFiles files, AudioSourceFactory source,
                                                        SpeechRecognizer::Events events) {
    return std::make_unique<SpeechSession>(std::move(files), std::move(source), std::move(events));
}

}  // namespace tamborelle::platform
