// Queueing the metadata save, the writer's end on every path, and the auto-save test.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "core/files/ErrorCodes.h"
#include "core/files/TamborelleExceptions.h"
#include "journal/FakeJournalClock.h"
#include "journal/Journal.h"
#include "platform/storage/SystemErrors.h"
#include "platform/threading/Resume.h"

namespace tamborelle {
namespace {

// How a ScriptedWriter's write ends once it is let through.
enum class Outcome { Succeed, IOError, OtherError, ChangeDuringWrite };

// A writer that stores nothing: it counts the call, reports that it has begun, waits while it is
// held and then ends as its Outcome says. One mutex guards both flags, and one condition variable
// carries both signals, "begun" to the test and "released" to the write, which is why both sides
// use notify_all.
class ScriptedWriter final : public JournalMetaDataWriter {
  public:
    explicit ScriptedWriter(Outcome outcome) : outcome_(outcome) {}
    platform::Task<void> WriteAsync(std::shared_ptr<Journal> journal) override {
        ++calls;
        // From here on the write runs on a pool thread. Without this, a held write would block the
        // thread that started it, and that is the thread which has to call Release.
        co_await platform::ResumeOnPool();
        {
            // The lock ends with this block, so the outcome below, MarkChanged included, runs
            // without the writer's mutex.
            std::unique_lock lock(mutex_);
            writing_ = true;
            released_.notify_all();
            // open_ is true from the start, so a writer that was never held passes straight
            // through.
            released_.wait(lock, [this] { return open_; });
        }
        switch (outcome_) {
            case Outcome::Succeed:
                break;
            case Outcome::IOError:
                // The code given here is the status the journal must report afterwards. The
                // runtime_error below carries no code, and the journal has to report 25 for it.
                throw TamborelleIOException(2);
            case Outcome::OtherError:
                throw std::runtime_error("no");
            case Outcome::ChangeDuringWrite:
                journal->MarkChanged();
                break;
        }
    }
    // Until Release, a write waits after it started.
    void Hold() {
        // Has to be called before the save starts, because a write already past its wait is not
        // stopped.
        std::lock_guard lock(mutex_);
        open_ = false;
    }
    // Until a write has begun (and taken its snapshot of the journal).
    void WaitUntilWriting() {
        std::unique_lock lock(mutex_);
        // writing_ is never set back, so this tells of a writer's first write; for later ones it
        // returns at once.
        released_.wait(lock, [this] { return writing_; });
    }
    void Release() {
        {
            std::lock_guard lock(mutex_);
            open_ = true;
        }
        released_.notify_all();
    }
    std::atomic<int> calls{0};

  private:
    Outcome outcome_;
    std::mutex mutex_;
    std::condition_variable released_;
    bool open_ = true;
    bool writing_ = false;
};

// The journal's folder does not exist, so a save without a ScriptedWriter fails with a path error.
// Time comes from time_, which tests move by hand.
class JournalMetaDataSaveTest : public ::testing::Test {
  protected:
    std::shared_ptr<Journal> MakeJournal() {
        return Journal::Create(u"book", 64, 48, 1, "/nonexistent/journal-folder", nullptr, time_.Clock());
    }
    test::FakeTime time_;
};

TEST_F(JournalMetaDataSaveTest, ASaveIsQueuedOnceAndTheStateEndsOnEveryPath) {
    struct Case {
        const char* what;
        bool hasWriter;
        Outcome outcome;
        std::int32_t status;
        bool saved;
    };
    // A change during the write still gives status 0, because the write itself succeeded, but the
    // journal must not count as saved or that change would be lost.
    const Case cases[] = {
        {"written", true, Outcome::Succeed, 0, true},
        {"storage error", true, Outcome::IOError, 2, false},
        {"other failure", true, Outcome::OtherError, 25, false},
        {"changed while writing", true, Outcome::ChangeDuringWrite, 0, false},
        {"the file where no folder is", false, Outcome::Succeed,
         IOErrorCodeFromHRESULT(platform::SystemError::kPathNotFound), false},
    };
    for (const Case& c : cases) {
        std::shared_ptr<Journal> journal = MakeJournal();
        auto writer = std::make_shared<ScriptedWriter>(c.outcome);
        if (c.hasWriter) {
            journal->SetMetaDataWriter(writer);
        }
        CoroutineContextList actions;
        journal->AddMetadataSaveAction(actions, false);
        // The first call moved the state to 2 and cleared the need to save, so the second call
        // must add nothing.
        journal->AddMetadataSaveAction(actions, false);
        ASSERT_EQ(actions.size(), 1u) << c.what;
        EXPECT_EQ(journal->MetadataState(), 2) << c.what;
        EXPECT_FALSE(journal->NeedsMetadataSave()) << c.what;

        // Errors thrown by the writer do not come out of Get; they reach the caller through
        // MetadataWriteStatus.
        RunContextsAsync(std::move(actions)).Get();
        EXPECT_EQ(journal->MetadataState(), 0) << c.what;
        EXPECT_EQ(journal->MetadataWriteStatus(), c.status) << c.what;
        EXPECT_EQ(journal->IsSaved(), c.saved) << c.what;
        // The writer is made in every case, so its count also shows that a journal without it
        // never called it.
        EXPECT_EQ(writer->calls.load(), c.hasWriter ? 1 : 0) << c.what;
        // Whatever happened, the next save can be queued when one is needed.
        CoroutineContextList next;
        journal->AddMetadataSaveAction(next, false);
        EXPECT_EQ(next.size(), c.saved ? 0u : 1u) << c.what;
        RunContextsAsync(std::move(next)).Get();
    }
}

TEST_F(JournalMetaDataSaveTest, NothingIsQueuedWithoutFolderOrWhileNotReady) {
    std::shared_ptr<Journal> noFolder = Journal::Create(u"book", 64, 48, 1, {}, nullptr, time_.Clock());
    std::shared_ptr<Journal> notReady = MakeJournal();
    notReady->SetReady(false);
    std::shared_ptr<Journal> exporting = MakeJournal();
    exporting->SetExportState(2);
    for (const auto& journal : {noFolder, notReady, exporting}) {
        CoroutineContextList actions;
        journal->AddMetadataSaveAction(actions, false);
        EXPECT_TRUE(actions.empty());
        // A state of 2 with nothing queued would have no save to end it, and later saves would be
        // held off.
        EXPECT_NE(journal->MetadataState(), 2);
    }
}

// The first save is held inside its write while a second, waiting one is asked for on another
// thread. The second may queue its own save once the first has ended.
TEST_F(JournalMetaDataSaveTest, AWaitingSaveQueuesAgainOnceTheRunningOneEnds) {
    std::shared_ptr<Journal> journal = MakeJournal();
    auto writer = std::make_shared<ScriptedWriter>(Outcome::Succeed);
    journal->SetMetaDataWriter(writer);
    writer->Hold();
    CoroutineContextList first;
    journal->AddMetadataSaveAction(first, false);
    ASSERT_EQ(first.size(), 1u);
    platform::Task<void> running = RunContextsAsync(std::move(first));
    // A change after the running save took its snapshot.
    writer->WaitUntilWriting();
    // Made before the write began, this change could be covered by the first save, and the second
    // would have nothing to queue.
    journal->MarkModified();

    std::mutex mutex;
    std::condition_variable waiting;
    bool started = false;
    // Runs on the saver thread when its wait sleeps, so started proves that the second call really
    // met the running save. Releasing the writer earlier could let that save end before the wait
    // began.
    time_.onSleep = [&](std::int64_t) {
        {
            std::lock_guard lock(mutex);
            started = true;
        }
        waiting.notify_all();
        // The wait's limit is seconds of polling: let the running save end meanwhile.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    CoroutineContextList second;
    // The call blocks until the running save ends, so it needs its own thread. That thread fills
    // second, which may be read only after the join.
    std::thread saver([&] { journal->AddMetadataSaveAction(second, true); });
    {
        std::unique_lock lock(mutex);
        waiting.wait(lock, [&] { return started; });
    }
    writer->Release();
    saver.join();
    running.Get();
    ASSERT_EQ(second.size(), 1u) << "the latest changes were left unsaved";
    EXPECT_EQ(journal->MetadataState(), 2);
    RunContextsAsync(std::move(second)).Get();
    EXPECT_TRUE(journal->IsSaved());
}

TEST_F(JournalMetaDataSaveTest, AutoSaveIsDueOnlyAfterTheQuietTimes) {
    std::shared_ptr<Journal> journal = MakeJournal();  // made at monotonic 1000, never saved
    struct Case {
        std::int64_t now;
        bool due;
    };
    // Exactly 20 s is not enough: 1020 is not due, 1021 is.
    for (const Case c : {Case{1010, false}, Case{1020, false}, Case{1021, true}}) {
        time_.monotonic = c.now;
        EXPECT_EQ(journal->IsAutoSaveDue(), c.due) << c.now;
    }
    // A change restarts the first quiet time.
    journal->MarkModified();
    // The loop left the clock at 1021, where the change was made. 1035 is 14 s later and too
    // early; 1042 is 21 s later.
    time_.monotonic = 1035;
    EXPECT_FALSE(journal->IsAutoSaveDue());
    time_.monotonic = 1042;
    EXPECT_TRUE(journal->IsAutoSaveDue());
    // Not while a save runs or the journal is being exported.
    journal->SetMetadataState(2);
    EXPECT_FALSE(journal->IsAutoSaveDue());
    // Reset, so that the export state alone must hold back the next check.
    journal->SetMetadataState(0);
    journal->SetExportState(2);
    EXPECT_FALSE(journal->IsAutoSaveDue());
    journal->SetExportState(0);

    // Saved and without a current page: not due, and the check is stamped.
    journal->SetMetaDataWriter(std::make_shared<ScriptedWriter>(Outcome::Succeed));
    CoroutineContextList actions;
    journal->AddMetadataSaveAction(actions, false);
    RunContextsAsync(std::move(actions)).Get();
    ASSERT_TRUE(journal->IsSaved());
    EXPECT_FALSE(journal->IsAutoSaveDue());
    EXPECT_EQ(journal->LastSaveCheck(), 1042);
    // A change long after: due again only 10 s after that check.
    journal->MarkChanged();
    // 8 s after the check at 1042 is too early, 11 s at 1053 is enough. MarkChanged does not
    // restart the 20 s that MarkModified does, or 1053 would not be due either.
    time_.monotonic = 1050;
    EXPECT_FALSE(journal->IsAutoSaveDue());
    time_.monotonic = 1053;
    EXPECT_TRUE(journal->IsAutoSaveDue());
}

}  // namespace
}  // namespace tamborelle
