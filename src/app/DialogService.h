// The main page's modal dialogs, one at a time: a dialog asked for while
// another is open waits its turn, in the order asked. Three kinds: the
// message dialog (content and two commands, Enter the first, Escape the
// second's place), the notice (title, content and one close button) and the
// confirmation (title, content, a primary and a close button, the primary
// possibly held back until the dialog's tick is set). The answer reaches the
// asker's continuation on the interface thread once the dialog closes.
//
// MainPage asks through the DialogService interface; the window's is
// QueuedDialogs, which the page's markup shows; tests give a fake.
#pragma once

#include <QObject>
#include <QString>
#include <deque>
#include <functional>
#include <optional>

namespace tamborelle {

enum class DialogKind { Message = 0, Notice = 1, Confirmation = 2 };

// Which button closed the dialog; Escape is its own answer (a message
// dialog's Escape is not its second command).
enum class DialogAnswer { First, Second, Escape };

struct DialogSpec {
    DialogKind kind = DialogKind::Notice;
    // None for a message dialog.
    QString title;
    QString content;
    // Shown beneath the content, scrolled when long (a report's details).
    QString detail;
    // The first command, or the confirmation's primary button; empty for a notice.
    QString firstButton;
    // The second command, or the close button.
    QString secondButton;
    // The confirmation's tick (DeleteConfirmToggle): shown, and the primary
    // button enabled only while it is set.
    bool toggleVisible = false;
    QString toggleLabel;
    // A modal dialog dims the window and takes every key; a report of the
    // engine's (a notice that is not modal) leaves the canvas as it is.
    bool modal = true;
};

class DialogService {
  public:
    using Continuation = std::function<void(DialogAnswer)>;
    virtual ~DialogService() = default;
    // Interface thread: shows the dialog now, or after those already waiting.
    virtual void Show(DialogSpec spec, Continuation done) = 0;
};

class QueuedDialogs final : public QObject, public DialogService {
    Q_OBJECT
    Q_PROPERTY(bool visible READ Visible NOTIFY changed)
    Q_PROPERTY(int kind READ Kind NOTIFY changed)
    Q_PROPERTY(QString title READ Title NOTIFY changed)
    Q_PROPERTY(QString content READ Content NOTIFY changed)
    Q_PROPERTY(QString detail READ Detail NOTIFY changed)
    Q_PROPERTY(QString firstButton READ FirstButton NOTIFY changed)
    Q_PROPERTY(QString secondButton READ SecondButton NOTIFY changed)
    Q_PROPERTY(bool toggleVisible READ ToggleVisible NOTIFY changed)
    Q_PROPERTY(QString toggleLabel READ ToggleLabel NOTIFY changed)
    Q_PROPERTY(bool firstEnabled READ FirstEnabled NOTIFY changed)
    Q_PROPERTY(bool modal READ Modal NOTIFY changed)

  public:
    void Show(DialogSpec spec, Continuation done) override;

    bool Visible() const { return showing_.has_value(); }
    int Kind() const { return showing_ ? static_cast<int>(showing_->spec.kind) : 0; }
    QString Title() const { return showing_ ? showing_->spec.title : QString(); }
    QString Content() const { return showing_ ? showing_->spec.content : QString(); }
    QString Detail() const { return showing_ ? showing_->spec.detail : QString(); }
    QString FirstButton() const { return showing_ ? showing_->spec.firstButton : QString(); }
    QString SecondButton() const { return showing_ ? showing_->spec.secondButton : QString(); }
    bool ToggleVisible() const { return showing_ && showing_->spec.toggleVisible; }
    QString ToggleLabel() const { return showing_ ? showing_->spec.toggleLabel : QString(); }
    // The first button takes a press: always, except a confirmation whose tick is not set.
    bool FirstEnabled() const { return showing_ && (!showing_->spec.toggleVisible || toggleChecked_); }
    bool Modal() const { return showing_ && showing_->spec.modal; }
    std::size_t WaitingCount() const { return waiting_.size(); }

    // The tick of the dialog shown (the main page's DeleteConfirmToggle).
    void SetToggleChecked(bool checked);
    // The dialog shown closes with that answer (0 first, 1 second, 2 Escape);
    // a first-button answer while it is held back is refused.
    Q_INVOKABLE void answer(int which);

  signals:
    void changed();
    // A dialog has just come up (its tick starts unset).
    void shown();

  private:
    struct Entry {
        DialogSpec spec;
        Continuation done;
    };
    void ShowNext();

    std::deque<Entry> waiting_;
    std::optional<Entry> showing_;
    bool toggleChecked_ = false;
};

}  // namespace tamborelle
