// tamborelle_test_clipboard_reader <type> <file>: writes what the X clipboard
// offers as that MIME type ("image/png", "text/uri-list") to the file, as
// another program's paste reads it; exits 1 when the clipboard offers no
// such type (the types it offers go to standard error).
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <type> <file>\n", argv[0]);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication application(argc, argv);
    const QString type = QString::fromLocal8Bit(argv[1]);
    const QMimeData* data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    if (data == nullptr || !data->hasFormat(type)) {
        std::fprintf(stderr, "offered: %s\n",
                     data != nullptr ? qPrintable(data->formats().join(QStringLiteral(" "))) : "nothing");
        return 1;
    }
    QFile out(QString::fromLocal8Bit(argv[2]));
    if (!out.open(QIODevice::WriteOnly) || out.write(data->data(type)) < 0) {
        return 2;
    }
    return 0;
}
