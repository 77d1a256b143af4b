/*
 * Turns one text line into Qt drag and drop events on a window and answers with the window's
 * reaction. A line with another verb gives nullopt, which tells it apart from a drag line with bad
 * arguments. A drop first sends a drag to the same point, and goes on only if that drag was
 * accepted.
 */
#include "app/DropTestCommands.h"

#include <qpa/qplatformdrag.h>
#include <qpa/qwindowsysteminterface.h>
#include <QList>
#include <QMimeData>
#include <QUrl>
#include <QWindow>
#include <sstream>

namespace tamborelle {

std::optional<std::string> AnswerDropTestLine(QWindow& window, std::string_view line) {
    std::istringstream in{std::string(line)};
    std::string verb;
    in >> verb;
    if (verb != "drag" && verb != "drop") {
        return std::nullopt;
    }
    // Matched as a whole line before coordinates are parsed, since "leave" is not a number. Null
    // data tells Qt that the drag has left the window.
    if (line == "drag leave") {
        QWindowSystemInterface::handleDrag(&window, nullptr, QPoint(), Qt::IgnoreAction, Qt::NoButton,
                                           Qt::NoModifier);
        return "left";
    }
    int x = 0;
    int y = 0;
    if (!(in >> x >> y)) {
        return "expected: drag|drop <x> <y> <file>...";
    }
    QList<QUrl> urls;
    std::string file;
    // File names must hold no blanks: each blank-separated word becomes one URL.
    while (in >> file) {
        urls.append(QUrl::fromLocalFile(QString::fromStdString(file)));
    }
    QMimeData data;
    data.setUrls(urls);
    const QPoint at(x, y);
    const QPlatformDragQtResponse dragged = QWindowSystemInterface::handleDrag(
        &window, &data, at, Qt::CopyAction | Qt::MoveAction, Qt::LeftButton, Qt::NoModifier);
    if (verb == "drag") {
        return dragged.isAccepted() ? "accepted" : "refused";
    }
    if (!dragged.isAccepted()) {
        // A refused drag ends without a drop, as the desktop's would.
        QWindowSystemInterface::handleDrag(&window, nullptr, QPoint(), Qt::IgnoreAction, Qt::NoButton,
                                           Qt::NoModifier);
        return "refused";
    }
    const QPlatformDropQtResponse dropped = QWindowSystemInterface::handleDrop(
        &window, &data, at, Qt::CopyAction | Qt::MoveAction, Qt::LeftButton, Qt::NoModifier);
    return dropped.isAccepted() ? "dropped" : "refused";
}

}  // namespace tamborelle
