// Pictures for the pages (thumbnails, previews) as image://engine/<kind>/<id>?gen=N,
// made off the interface thread by the source registered for <kind>. The
// generation number only tells the image cache that the picture changed: a
// new number makes Qt ask again, the same number reuses what it has.
#pragma once

#include <QImage>
#include <QQuickAsyncImageProvider>
#include <QSize>
#include <QString>
#include <QThreadPool>
#include <functional>
#include <map>

namespace tamborelle::markup {

class EngineImageProvider final : public QQuickAsyncImageProvider {
  public:
    // Called on a worker thread: the picture of `id` at about `requested` (may be empty).
    using Source = std::function<QImage(const QString& id, const QSize& requested)>;

    EngineImageProvider();
    ~EngineImageProvider() override;

    // The sources are the process's, shared by every engine's provider. Set at
    // start-up, before the first page asks: they are read unlocked afterwards.
    static void SetSource(const QString& kind, Source source);
    // "<kind>/<id>?gen=N" (the part after image://engine/).
    QQuickImageResponse* requestImageResponse(const QString& id, const QSize& requestedSize) override;
    // The picture, made on the calling thread; an empty image for an unknown kind.
    static QImage Make(const QString& id, const QSize& requestedSize);

  private:
    QThreadPool pool_;
};

}  // namespace tamborelle::markup
