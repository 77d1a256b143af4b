/*
 * Answers image requests by running the source registered for the picture's kind on a small thread
 * pool. A request returns its response at once; the worker makes the picture through Make and
 * posts it to the response's thread, where Finish stores it and signals the engine.
 */
#include "markup/EngineImageProvider.h"

#include <QQuickTextureFactory>
#include <QRunnable>

namespace tamborelle::markup {

namespace {

class EngineImageResponse final : public QQuickImageResponse {
  public:
    void Finish(QImage image) {
        image_ = std::move(image);
        // Emitted after the image is stored, because the engine reads the error and the texture in
        // answer to it.
        emit finished();
    }
    QQuickTextureFactory* textureFactory() const override {
        return QQuickTextureFactory::textureFactoryForImage(image_);
    }
    QString errorString() const override {
        // A null image, from a source or an unknown kind, counts as a failed load.
        return image_.isNull() ? QStringLiteral("no such picture") : QString();
    }

  private:
    QImage image_;
};

}  // namespace

EngineImageProvider::EngineImageProvider() {
    pool_.setMaxThreadCount(2);
}

EngineImageProvider::~EngineImageProvider() {
    pool_.waitForDone();
}

namespace {

std::map<QString, EngineImageProvider::Source>& Sources() {
    static std::map<QString, EngineImageProvider::Source> sources;
    return sources;
}

}  // namespace

void EngineImageProvider::SetSource(const QString& kind, Source source) {
    Sources()[kind] = std::move(source);
}

QImage EngineImageProvider::Make(const QString& id, const QSize& requestedSize) {
    const QString path = id.section(u'?', 0, 0);
    const QString kind = path.section(u'/', 0, 0);
    // Only the first slash splits: "thumb/a/b?gen=3" gives kind "thumb" and item "a/b".
    const QString item = path.section(u'/', 1);
    const auto found = Sources().find(kind);
    if (found == Sources().end()) {
        return {};
    }
    return found->second(item, requestedSize);
}

QQuickImageResponse* EngineImageProvider::requestImageResponse(const QString& id,
                                                               const QSize& requestedSize) {
    auto* response = new EngineImageResponse();
    pool_.start([response, id, requestedSize] {
        QImage image = Make(id, requestedSize);
        QMetaObject::invokeMethod(
            response, [response, image = std::move(image)]() mutable { response->Finish(std::move(image)); });
    });
    return response;
}

}  // namespace tamborelle::markup
