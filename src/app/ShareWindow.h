// A share page in a window of its own ("Share with Tamborelle"): the page is
// made by its runtime class name, shown in the window, and given the share.
// The share's reports finish the request that brought it: completed answers
// it, an error answers it with the error's text; a window closed before
// either answers "The share was cancelled.".
#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "pages/share/SharePages.h"
#include "platform/app/ApplicationService.h"
#include "platform/storage/StorageItem.h"

class QQmlEngine;

namespace tamborelle {

class ShareWindow final : public QObject {
    Q_OBJECT

  public:
    inline static const QString kTitle = QStringLiteral("Share with Tamborelle");
    inline static const QString kCancelled = QStringLiteral("The share was cancelled.");

    // configure: called with the page before it gets the share. closed: the
    // window went (its share ended, was dismissed or the window was closed),
    // posted, so the owner may let this go. Null when the page or the window
    // could not be made (the reply has had the error then).
    static std::unique_ptr<ShareWindow> Open(QQmlEngine& engine, std::u16string_view runtimeClassName,
                                             std::vector<platform::StorageFile> items,
                                             platform::ActivationReply reply,
                                             const std::function<void(pages::SharePageBase&)>& configure,
                                             std::function<void()> closed);
    ~ShareWindow() override;

    pages::SharePageBase* Page() const { return page_.get(); }
    QQuickWindow* Window() const { return window_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    ShareWindow() = default;
    void Answer(const platform::ActivationOutcome& outcome);
    // Hides the window and tells the owner, after the running handler.
    void CloseLater();

    std::unique_ptr<pages::SharePageBase> page_;
    QQuickWindow* window_ = nullptr;
    platform::ActivationReply reply_;
    std::function<void()> closed_;
    bool closing_ = false;
};

}  // namespace tamborelle
