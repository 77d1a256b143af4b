// QtFilePicker: the window's file-picker service, a Qt Quick Dialogs
// FileDialog made for each request over the canvas's window. Qt shows the
// desktop portal's dialog where the portal and its platform theme are present
// and its own otherwise; TAMBORELLE_OWN_FILE_DIALOG=1 always asks for its own
// (the end-to-end tests type names into it). Accepting completes the request
// with the chosen files, any other close with none; the dialog goes once
// closed. Interface thread.
#pragma once

#include <QObject>
#include <QPointer>

#include "platform/storage/FilePicker.h"

class QQmlEngine;
class QQmlComponent;
class QQuickItem;

namespace tamborelle::platform {

// One open dialog: hands its result over once and lets the dialog go.
class QtFilePickerWatch final : public QObject {
    Q_OBJECT

  public:
    QtFilePickerWatch(FilePickerRequest request, FilePickerHandler handler, QObject* dialog);

  public slots:
    void Accepted();
    void Rejected();

  private:
    void Finish(std::vector<StorageFile> chosen);

    FilePickerRequest request_;
    FilePickerHandler handler_;
    QObject* dialog_;
    bool done_ = false;
};

class QtFilePicker final : public QObject, public FilePickerService {
    Q_OBJECT

  public:
    QtFilePicker(QQmlEngine& engine, QQuickItem& parent);
    ~QtFilePicker() override;

    void Pick(const FilePickerRequest& request, FilePickerHandler handler) override;

  private:
    QQmlEngine& engine_;
    QPointer<QQuickItem> parent_;
    QQmlComponent* component_ = nullptr;
};

}  // namespace tamborelle::platform
