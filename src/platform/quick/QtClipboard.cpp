/*
 * Turns the desktop clipboard's offer into files and a picture, and the program's own content into
 * an offer. Read fills the two kinds independently, so one offer can give both. Write puts both
 * kinds into one offer, hands it over and keeps its address in offered_, which HoldsOwnContent
 * later compares with the clipboard's current offer. Without a clipboard, reading gives empty
 * content and the other two give false.
 */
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
    // PNG bytes pass through untouched, and only other image forms are decoded and encoded again.
    // A null image leaves bytes, and so the picture, empty.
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

bool QtClipboard::Write(const ClipboardContent& content) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr) {
        return false;
    }
    auto* data = new QMimeData;
    if (!content.picture.empty()) {
        data->setData(QStringLiteral("image/png"),
                      QByteArray(reinterpret_cast<const char*>(content.picture.data()),
                                 static_cast<qsizetype>(content.picture.size())));
    }
    QList<QUrl> urls;
    for (const StorageFile& file : content.files) {
        urls.append(QUrl::fromLocalFile(QString::fromStdString(file.string())));
    }
    if (!urls.isEmpty()) {
        data->setUrls(urls);
    }
    // The clipboard owns the offer from here on.
    clipboard->setMimeData(data, QClipboard::Clipboard);
    // Kept for comparing addresses only; it is never dereferenced, since Qt deletes the offer once
    // another replaces it.
    offered_ = data;
    return clipboard->mimeData(QClipboard::Clipboard) == data;
}

bool QtClipboard::HoldsOwnContent() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    return clipboard != nullptr && offered_ != nullptr && clipboard->ownsClipboard() &&
           clipboard->mimeData(QClipboard::Clipboard) == offered_;
}

}  // namespace tamborelle::platform
