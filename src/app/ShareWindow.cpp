/*
 * Opens a window for one share, puts the share page's content in it and makes sure the request
 * behind it gets a single answer. Open builds the page and window, wires the operation's reports
 * to Answer and CloseLater, and hands the operation over last. Closing is posted to the event
 * loop, so the owner hears of it only after the running handler has returned. The destructor
 * answers as cancelled when nothing else has answered.
 */
#include "app/ShareWindow.h"

#include <QEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QQuickItem>
#include <QTimer>
#include <cstdio>

#include "markup/TypeRegistry.h"

namespace tamborelle {

std::unique_ptr<ShareWindow> ShareWindow::Open(QQmlEngine& engine, std::u16string_view runtimeClassName,
                                               std::vector<platform::StorageFile> items,
                                               platform::ActivationReply reply,
                                               const std::function<void(pages::SharePageBase&)>& configure,
                                               std::function<void()> closed) {
    // The constructor is private, so make_unique cannot reach it.
    std::unique_ptr<ShareWindow> share(new ShareWindow());
    share->reply_ = std::move(reply);
    share->closed_ = std::move(closed);
    const QString name = QString::fromStdU16String(std::u16string(runtimeClassName));
    // The cast gives null for an object that is not a share page; that is tested together with the
    // window and slot below.
    share->page_.reset(qobject_cast<pages::SharePageBase*>(markup::ActivateTypeByName(name).value));
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/tamborelle/ShareWindow.qml")));
    share->window_ = qobject_cast<QQuickWindow*>(component.create());
    auto* slot = share->window_ != nullptr
                     ? share->window_->findChild<QQuickItem*>(QStringLiteral("pageSlot"))
                     : nullptr;
    if (!share->page_ || slot == nullptr || !share->page_->InitializeComponent(engine)) {
        std::fprintf(stderr, "tamborelle: the share window could not be made: %s%s\n",
                     component.errorString().toUtf8().constData(),
                     share->page_ ? share->page_->LoadErrors().toUtf8().constData() : "");
        // Answered before the return, because the return destroys share and its destructor would
        // otherwise report a cancelled share instead of the error.
        share->Answer(QString::fromLatin1(pages::kShareErrorText));
        return nullptr;
    }
    auto* content = qobject_cast<QQuickItem*>(share->page_->Content());
    if (content == nullptr) {
        share->Answer(QString::fromLatin1(pages::kShareErrorText));
        return nullptr;
    }
    // setParent gives the slot ownership of the content, while setParentItem makes it appear
    // there; one does not imply the other. The destructor's order relies on this ownership.
    content->setParent(slot);
    content->setParentItem(slot);
    QQmlProperty(content, QStringLiteral("anchors.fill")).write(QVariant::fromValue(slot));
    share->window_->setTitle(kTitle);
    share->window_->installEventFilter(share.get());
    if (configure) {
        configure(*share->page_);
    }
    auto operation = std::make_shared<pages::ShareOperation>();
    operation->items = std::move(items);
    // The page holds the operation and may report after this object has gone, so the handlers go
    // through a guarded pointer.
    QPointer<ShareWindow> self(share.get());
    operation->reportDataRetrieved = [] { std::fprintf(stderr, "tamborelle: the shared file was taken\n"); };
    operation->reportCompleted = [self] {
        std::fprintf(stderr, "tamborelle: the share completed\n");
        if (self) {
            self->Answer(std::nullopt);
            self->CloseLater();
        }
    };
    // An error answers the request but leaves the window open; closing it later finds the reply
    // already spent.
    operation->reportError = [self](const QString& text) {
        std::fprintf(stderr, "tamborelle: %s\n", text.toUtf8().constData());
        if (self) {
            self->Answer(text);
        }
    };
    // Gives no answer itself. If none came before, the destructor sends the cancelled one when the
    // owner lets go.
    operation->dismissUI = [self] {
        if (self) {
            self->CloseLater();
        }
    };
    share->window_->show();
    share->page_->NotifyLoaded();
    // Last, since the page may report from inside this call and everything the reports use must be
    // in place.
    share->page_->OnNavigatedTo(std::move(operation));
    return share;
}

ShareWindow::~ShareWindow() {
    Answer(kCancelled);
    // Removed before the deletion, so events from the dying window do not come back into this
    // half-destroyed object.
    if (window_ != nullptr) {
        window_->removeEventFilter(this);
    }
    // The window takes the page's items with it; then the page, whose items
    // would otherwise look for it.
    delete window_;
    window_ = nullptr;
    page_.reset();
}

// Only watches: the base answers false, so the window still handles its own close event.
bool ShareWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_ && event->type() == QEvent::Close) {
        Answer(kCancelled);
        CloseLater();
    }
    return QObject::eventFilter(watched, event);
}

void ShareWindow::Answer(const platform::ActivationOutcome& outcome) {
    if (reply_) {
        // Taken out of the member before the call, so an Answer made from inside the reply finds
        // nothing to send. The first outcome wins.
        const platform::ActivationReply reply = std::move(reply_);
        reply_ = nullptr;
        reply(outcome);
    }
}

void ShareWindow::CloseLater() {
    // exchange returns the old value: false on the first call, which goes on, and true afterwards,
    // so closed_ is called at most once.
    if (std::exchange(closing_, true)) {
        return;
    }
    // Dropped with this object (the context) when it goes first.
    QTimer::singleShot(0, this, [this] {
        if (window_ != nullptr) {
            window_->hide();
        }
        if (closed_) {
            closed_();
        }
    });
}

}  // namespace tamborelle
