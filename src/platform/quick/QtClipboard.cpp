#include "platform/quick/QtClipboard.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QUrl>

namespace tamborelle::platform {

ClipboardContent QtClipboard::Read() {
    ClipboardContent content;
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* data = clipboard != nullptr ? clipboard->mimeData() : nullptr;
    if (data == nullptr) {
        return content;
    }
    if (data->hasUrls()) {
        for (const QUrl& url : data->urls()) {
            if (url.isLocalFile()) {
                content.files.emplace_back(url.toLocalFile().toStdString());
            }
        }
    }
    QByteArray bytes;
    if (data->hasFormat(QStringLiteral("image/png"))) {
        bytes = data->data(QStringLiteral("image/png"));
    } else if (data->hasImage()) {
        const QImage image = qvariant_cast<QImage>(data->imageData());
        QBuffer buffer(&bytes);
        if (!image.isNull() && buffer.open(QIODevice::WriteOnly)) {
            image.save(&buffer, "PNG");
        }
    }
    content.picture.assign(bytes.begin(), bytes.end());
    return content;
}

}  // namespace tamborelle::platform
