// The place in a host's QML where a page's element tree shows: while the item
// exists (a Loader keeps it while the host popup is open) it holds the page's
// tree, loading it the first time, and tells the page it is loaded; when the
// item goes the page is unloaded and keeps its tree for the next showing.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QPointer>
#include <QQuickItem>

namespace tamborelle::markup {

class PageBase;

class PageContent : public QQuickItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(PageContent)
    Q_PROPERTY(QObject* page READ page WRITE setPage NOTIFY pageChanged)

  public:
    explicit PageContent(QQuickItem* parent = nullptr);
    ~PageContent() override;

    QObject* page() const;
    void setPage(QObject* page);

  signals:
    void pageChanged();

  protected:
    void componentComplete() override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

  private:
    void Attach();
    void Detach();
    void FitContent();

    QPointer<PageBase> page_;
    QPointer<QQuickItem> shown_;
    QMetaObject::Connection sizeConnections_[4];
};

// Registers modules Tamborelle.Markup and Tamborelle.Controls (once per
// process), lets engine find them in the resources and gives it the engine's
// image provider.
void RegisterQmlTypes(class QQmlEngine& engine);

}  // namespace tamborelle::markup
