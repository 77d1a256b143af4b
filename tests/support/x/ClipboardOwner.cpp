// tamborelle_test_clipboard_owner <width> <height> <red> <green> <blue>: puts a
// picture of one colour on the X clipboard as "image/png", as an image viewer's
// copy does, says "ready" on its standard output and serves the clipboard until
// it is ended (or another program takes the clipboard).
#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: %s <width> <height> <red> <green> <blue>\n", argv[0]);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication application(argc, argv);
    QImage image(std::atoi(argv[1]), std::atoi(argv[2]), QImage::Format_RGB32);
    image.fill(QColor(std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5])));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    auto* data = new QMimeData;
    data->setData(QStringLiteral("image/png"), png);
    QGuiApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
    QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, &application, [] {
        if (!QGuiApplication::clipboard()->ownsClipboard()) {
            QGuiApplication::quit();
        }
    });
    std::printf("ready\n");
    std::fflush(stdout);
    return QGuiApplication::exec();
}
