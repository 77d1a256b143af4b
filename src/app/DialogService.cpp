// The main page's dialogs, one at a time.
#include "app/DialogService.h"

#include <utility>

#include "platform/diagnostics/DebugOutput.h"

namespace tamborelle {

void QueuedDialogs::Show(DialogSpec spec, Continuation done) {
    // Queued even when nothing is open, so ShowNext is the one place a dialog comes up.
    waiting_.push_back({std::move(spec), std::move(done)});
    if (!showing_) {
        ShowNext();
    }
}

void QueuedDialogs::ShowNext() {
    if (waiting_.empty()) {
        return;
    }
    showing_ = std::move(waiting_.front());
    waiting_.pop_front();
    // Cleared before the signals, so a tick left from the last dialog cannot enable this one's
    // first button.
    toggleChecked_ = false;
    platform::DebugOutput::Printf("dialog: %s %s\n", qPrintable(showing_->spec.title),
                                  qPrintable(showing_->spec.content));
    emit shown();
    emit changed();
}

void QueuedDialogs::SetToggleChecked(bool checked) {
    if (toggleChecked_ != checked) {
        toggleChecked_ = checked;
        emit changed();
    }
}

void QueuedDialogs::answer(int which) {
    if (!showing_ || which < 0 || which > 2) {
        return;
    }
    const auto chosen = static_cast<DialogAnswer>(which);
    if (chosen == DialogAnswer::First && !FirstEnabled()) {
        return;
    }
    // Taken out and the dialog closed before the call, because the continuation may call Show.
    // With B waiting, an answer to A that asks for C brings up B at once, and C stays queued; the
    // test below then leaves B alone.
    Continuation done = std::move(showing_->done);
    showing_.reset();
    emit changed();
    if (done) {
        done(chosen);
    }
    // After the answer's action: a dialog it asked for waits behind those asked before it.
    if (!showing_) {
        ShowNext();
    }
}

}  // namespace tamborelle
