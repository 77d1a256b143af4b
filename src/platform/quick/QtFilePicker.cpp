// The file pickers over Qt Quick Dialogs.
#include "platform/quick/QtFilePicker.h"

#include "platform/diagnostics/DebugOutput.h"
#include "platform/strings/LocalizedStrings.h"

#include <QDebug>
#include <QDir>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QStringList>
#include <QUrl>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

namespace tamborelle::platform {

namespace {

// Compiled once by the constructor and instantiated by each Pick. The options line is a binding,
// so setting ownDialog from C++ is enough to switch the kind of dialog.
constexpr const char* kDialogSource = R"(
import QtQuick
import QtQuick.Dialogs
FileDialog {
    objectName: "filePicker"
    property bool ownDialog: false
    options: ownDialog ? FileDialog.DontUseNativeDialog : 0
}
)";

// "Journal archive (*.vqj *.VQJ)": Qt matches name filters with the case as
// written, so both cases are listed.
QStringList NameFilters(const std::vector<FilePickerFilter>& filters) {
    // The list keeps the order of the request's filters. Accepted depends on that, as it uses the
    // index of the dialog's chosen filter to look into the same filters.
    QStringList list;
    for (const FilePickerFilter& filter : filters) {
        QStringList patterns;
        for (const std::u16string& extension : filter.extensions) {
            const QString e = QString::fromStdU16String(extension);
            patterns << QStringLiteral("*") + e.toLower();
            // An extension with no letters, such as ".001", has one form and gives one pattern.
            if (e.toUpper() != e.toLower()) {
                patterns << QStringLiteral("*") + e.toUpper();
            }
        }
        // A filter that lists both ".jpg" and ".JPG" yields four patterns, of which two remain.
        patterns.removeDuplicates();
        list << QString::fromStdU16String(filter.label) + QStringLiteral(" (") + patterns.join(u' ') +
                    QStringLiteral(")");
    }
    return list;
}

// The desktop's pictures or documents folder; a save makes it when it is
// missing (a new home has none until something is kept there).
QString StartFolder(PickerStartFolder start, bool make) {
    // Every start other than Pictures leads to the documents folder.
    const QStandardPaths::StandardLocation location = start == PickerStartFolder::Pictures
                                                          ? QStandardPaths::PicturesLocation
                                                          : QStandardPaths::DocumentsLocation;
    const QString folder = QStandardPaths::writableLocation(location);
    if (!folder.isEmpty() && make && folder != QDir::homePath()) {
        // The result is not looked at here: the existence test below decides, and a folder that
        // could not be made falls back to the home folder.
        QDir().mkpath(folder);
    }
    if (!folder.isEmpty() && QDir(folder).exists()) {
        return folder;
    }
    return QDir::homePath();
}

// Only the exact value "1" counts; "true" or an empty value is the same as unset. Pick reads it
// anew for each dialog.
bool OwnDialogAsked() {
    const char* value = std::getenv("TAMBORELLE_OWN_FILE_DIALOG");
    return value != nullptr && std::strcmp(value, "1") == 0;
}

}  // namespace

// The component is a child of the picker and goes with it. A source that fails to compile is only
// logged here; each later Pick then finds the status not Ready and answers its handler with no
// files.
QtFilePicker::QtFilePicker(QQmlEngine& engine, QQuickItem& parent) : engine_(engine), parent_(&parent) {
    component_ = new QQmlComponent(&engine_, this);
    component_->setData(kDialogSource, QUrl(QStringLiteral("qrc:/tamborelle/FilePicker.qml")));
    if (component_->isError()) {
        qWarning().noquote() << "The file picker cannot be made:" << component_->errorString();
    }
}

QtFilePicker::~QtFilePicker() = default;

// As a child of the dialog, the watch is deleted along with it, so dialog_ stays usable for as
// long as the watch's slots can run.
QtFilePickerWatch::QtFilePickerWatch(FilePickerRequest request, FilePickerHandler handler, QObject* dialog)
    : QObject(dialog), request_(std::move(request)), handler_(std::move(handler)), dialog_(dialog) {}

// Turns the dialog's URLs into absolute local paths and passes them to Finish. When none of them
// is usable the list stays empty, which the handler sees just as it sees a cancelled dialog.
void QtFilePickerWatch::Accepted() {
    std::vector<StorageFile> chosen;
    // A single file's dialog names it in selectedFile (Qt leaves selectedFiles
    // empty for a typed save name).
    QList<QUrl> urls;
    if (request_.mode == FilePickerMode::OpenMany) {
        urls = dialog_->property("selectedFiles").value<QList<QUrl>>();
    }
    // Reached for the single-file modes, and also for OpenMany when its list came back empty.
    if (urls.isEmpty()) {
        urls.append(dialog_->property("selectedFile").toUrl());
    }
    for (const QUrl& url : urls) {
        // Qt's own dialog hands a typed save name back as a bare path.
        const QString path =
            url.isLocalFile() ? url.toLocalFile() : (url.scheme().isEmpty() ? url.path() : QString());
        // A URL with a scheme other than file has become an empty path above and is skipped, as is
        // a relative one: "/tmp/a.vqj" stays, "a.vqj" goes.
        if (path.isEmpty() || !QDir::isAbsolutePath(path)) {
            continue;
        }
        StorageFile file(path.toStdString());
        if (request_.mode == FilePickerMode::Save) {
            // A name without a known extension takes the chosen filter's.
            std::vector<FilePickerFilter> filters = request_.filters;
            const QObject* chosenFilter = dialog_->property("selectedNameFilter").value<QObject*>();
            const int index = chosenFilter != nullptr ? chosenFilter->property("index").toInt() : 0;
            // Moves the chosen filter to the front and keeps the rest in order: for filters A, B,
            // C and index 2 the result is C, A, B. Index 0 is in front already, and an index
            // outside the list changes nothing. The request's own filters are untouched, as this
            // works on a copy.
            if (index > 0 && static_cast<std::size_t>(index) < filters.size()) {
                std::rotate(filters.begin(), filters.begin() + index, filters.begin() + index + 1);
            }
            file = SaveTargetWithExtension(file, filters);
        }
        chosen.push_back(std::move(file));
        // Skipped URLs do not get this far, so a single-file mode takes the first usable one.
        if (request_.mode != FilePickerMode::OpenMany) {
            break;
        }
    }
    Finish(std::move(chosen));
}

void QtFilePickerWatch::Rejected() {
    Finish({});
}

// Both dialog signals and the queued opening in Pick can end here, so done_ lets only the first
// result through to the handler.
void QtFilePickerWatch::Finish(std::vector<StorageFile> chosen) {
    if (done_) {
        return;
    }
    done_ = true;
    std::string said = chosen.empty() ? std::string("QtFilePicker: nothing was picked")
                                      : "QtFilePicker: picked " + std::to_string(chosen.size()) + " file(s):";
    for (const StorageFile& file : chosen) {
        said += " " + file.filename().string();
    }
    DebugOutput::Write(said + "\n");
    // Deferred because this usually runs inside a signal of that same dialog; deleting it at once
    // would destroy the sender, and this watch with it, in mid-call.
    dialog_->deleteLater();
    // Moved to a local so that the handler outlives the watch, should the call bring about its
    // deletion. No member is touched once the handler has started.
    FilePickerHandler handler = std::move(handler_);
    if (handler) {
        handler(std::move(chosen));
    }
}

// Prepares one dialog and returns before it is shown. The handler runs later through the watch,
// except when no dialog can be made: then it is called with no files before Pick returns, so
// callers must be ready for that.
void QtFilePicker::Pick(const FilePickerRequest& request, FilePickerHandler handler) {
    QObject* dialog = nullptr;
    if (!parent_.isNull() && parent_->window() != nullptr && component_->status() == QQmlComponent::Ready) {
        dialog = component_->create();
    }
    if (dialog == nullptr) {
        qWarning().noquote() << "The file picker cannot be shown:" << component_->errorString();
        if (handler) {
            handler({});
        }
        return;
    }
    // An object from create() has no parent yet. This makes the picker its owner, so a dialog
    // still open goes when the picker does.
    dialog->setParent(this);
    // The cast makes the variant hold a QWindow pointer, the type of the dialog's property, rather
    // than one to the derived QQuickWindow.
    dialog->setProperty("parentWindow", QVariant::fromValue(static_cast<QWindow*>(parent_->window())));
    // Set ahead of open(), as the options bound to it decide which dialog gets shown.
    dialog->setProperty("ownDialog", OwnDialogAsked());
    dialog->setProperty("title", QString::fromStdU16String(request.title));
    // FileDialog.OpenFile 0, OpenFiles 1, SaveFile 2.
    const int fileMode = request.mode == FilePickerMode::OpenOne    ? 0
                         : request.mode == FilePickerMode::OpenMany ? 1
                                                                    : 2;
    dialog->setProperty("fileMode", fileMode);
    if (request.mode == FilePickerMode::Save) {
        // Qt's own dialog offers "Open" to accept whatever its mode.
        const std::u16string save = LocalizedStrings::Default().Get(u"Save_Cpp");
        if (!save.empty()) {
            dialog->setProperty("acceptLabel", QString::fromStdU16String(save));
        }
    }
    dialog->setProperty("nameFilters", NameFilters(request.filters));
    const QString folder = StartFolder(request.start, request.mode == FilePickerMode::Save);
    dialog->setProperty("currentFolder", QUrl::fromLocalFile(folder));
    if (request.mode == FilePickerMode::Save && !request.suggestedName.empty()) {
        QString name = QString::fromStdU16String(request.suggestedName);
        // The first extension is appended without checking the name, so a suggested name must come
        // without one: "Diary" with ".vqj" becomes "Diary.vqj" in the start folder.
        if (!request.filters.empty() && !request.filters.front().extensions.empty()) {
            name += QString::fromStdU16String(request.filters.front().extensions.front());
        }
        dialog->setProperty("selectedFile", QUrl::fromLocalFile(QDir(folder).filePath(name)));
    }
    // Connected before the opening is queued, so no close can be missed. The dialog is known only
    // as a QObject, hence the signals are looked up by their text at run time.
    auto* watch = new QtFilePickerWatch(request, std::move(handler), dialog);
    connect(dialog, SIGNAL(accepted()), watch, SLOT(Accepted()));
    connect(dialog, SIGNAL(rejected()), watch, SLOT(Rejected()));
    // Opened once the event that asked for it is over. A dialog that could
    // not be shown (its implementation missing) ends the request with nothing,
    // so whoever waits for it is let go.
    QPointer<QObject> guarded(dialog);
    QMetaObject::invokeMethod(
        this,
        [guarded, watch] {
            // The dialog may have been deleted while the call was queued. The watch is its child,
            // so this one test covers both pointers. If the picker itself is gone, Qt drops the
            // call, as the picker is its context object.
            if (guarded.isNull()) {
                return;
            }
            QMetaObject::invokeMethod(guarded.data(), "open");
            if (!guarded->property("visible").toBool()) {
                qWarning().noquote() << "The file dialog could not be shown";
                // Called by hand because a dialog that never showed may send no signal. If it did
                // send one during open(), done_ makes this a no-op.
                watch->Rejected();
                return;
            }
            DebugOutput::Write("QtFilePicker: the file dialog is open\n");
            // Read back from the dialog rather than from the request, so the output tells what the
            // dialog took up.
            const QString opensIn = QUrl(guarded->property("currentFolder").toUrl()).toLocalFile();
            const QStringList offered = guarded->property("nameFilters").toStringList();
            DebugOutput::Write("QtFilePicker: it opens in " + opensIn.toStdString() + " offering " +
                               offered.join(QStringLiteral("; ")).toStdString() + "\n");
            const QString accept = guarded->property("acceptLabel").toString();
            if (!accept.isEmpty()) {
                DebugOutput::Write("QtFilePicker: its accept button reads " + accept.toStdString() + "\n");
            }
        },
        Qt::QueuedConnection);
}

}  // namespace tamborelle::platform
