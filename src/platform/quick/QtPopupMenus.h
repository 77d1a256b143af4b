// QtPopupMenus: the window's popup-menu service, a Qt Quick Controls Menu made
// for each request over the given item (the canvas), filled with its commands
// and separators and opened at the point. The chosen command completes the
// operation; closing the menu any other way dismisses it. The menu object is
// let go once it has closed. Interface thread.
#pragma once

#include <QObject>
#include <QPointer>

#include "platform/input/PopupMenu.h"

class QQmlEngine;
class QQmlComponent;
class QQuickItem;

namespace tamborelle::platform {

// One open menu: settles its operation and lets the menu go once it closed.
class QtPopupMenuWatch final : public QObject {
    Q_OBJECT

  public:
    QtPopupMenuWatch(std::shared_ptr<PopupMenuOperation> operation, QObject* menu);

  public slots:
    void Chosen(int id);
    void Closed();

  private:
    std::shared_ptr<PopupMenuOperation> operation_;
    QObject* menu_;
};

class QtPopupMenus final : public QObject, public PopupMenuService {
    Q_OBJECT

  public:
    QtPopupMenus(QQmlEngine& engine, QQuickItem& parent);
    ~QtPopupMenus() override;

    std::shared_ptr<PopupMenuOperation> Show(const PopupMenuEntries& entries, float x, float y,
                                             PopupMenuHandler handler) override;

  private:
    QQmlEngine& engine_;
    QPointer<QQuickItem> parent_;
    QQmlComponent* component_ = nullptr;
};

}  // namespace tamborelle::platform
