// The popup menus over Qt Quick Controls.
#include "platform/quick/QtPopupMenus.h"

#include <QDebug>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QVariantList>
#include <QVariantMap>
#include <utility>

namespace tamborelle::platform {

namespace {

// The menu builds its items from a list of plain records and reports the
// chosen id; "closed" follows every way of leaving it.
constexpr const char* kMenuSource = R"(
import QtQuick
import QtQuick.Controls.Basic
Menu {
    id: menu
    objectName: "popupMenu"
    signal chosen(int id)
    property var entries: []
    property Component commandItem: Component {
        MenuItem {
            property int entryId: 0
            onTriggered: menu.chosen(entryId)
        }
    }
    property Component separatorItem: Component { MenuSeparator {} }
    function openAt(px, py) {
        menu.x = px;
        menu.y = py;
        menu.open();
    }
    function build() {
        let widest = 0;
        for (const e of entries) {
            if (e.separator) {
                menu.addItem(separatorItem.createObject(null));
            } else {
                menu.addItem(commandItem.createObject(null, {
                    text: e.label, entryId: e.id, checkable: e.checkable,
                    checked: e.checked, enabled: e.enabled }));
            }
            widest = Math.max(widest, menu.itemAt(menu.count - 1).implicitWidth);
        }
        // As wide as its widest label.
        menu.width = Math.max(200, widest);
    }
}
)";

}  // namespace

// The source is compiled once here and each Show makes a fresh menu from it. A failure is only
// logged; Show then returns null because the component is not Ready.
QtPopupMenus::QtPopupMenus(QQmlEngine& engine, QQuickItem& parent) : engine_(engine), parent_(&parent) {
    component_ = new QQmlComponent(&engine_, this);
    component_->setData(kMenuSource, QUrl(QStringLiteral("qrc:/tamborelle/PopupMenu.qml")));
    if (component_->isError()) {
        qWarning().noquote() << "The popup menu cannot be made:" << component_->errorString();
    }
}

QtPopupMenus::~QtPopupMenus() = default;

// Being the menu's child, the watch and its share of the operation go when the menu is deleted.
QtPopupMenuWatch::QtPopupMenuWatch(std::shared_ptr<PopupMenuOperation> operation, QObject* menu)
    : QObject(menu), operation_(std::move(operation)), menu_(menu) {}

// The menu is not let go here, because its closed signal still follows and Closed does that.
void QtPopupMenuWatch::Chosen(int id) {
    operation_->Complete(id);
}

void QtPopupMenuWatch::Closed() {
    // Runs after a choice too, so a chosen command makes two calls: first its id, then nullopt.
    // The operation must therefore let its first result stand.
    operation_->Complete(std::nullopt);
    // Deferred, as the menu is still emitting its closed signal.
    menu_->deleteLater();
}

// Returns null when there is nothing to show or no menu can be made. The handler is then dropped
// without a call, so the caller learns of it from the null alone.
std::shared_ptr<PopupMenuOperation> QtPopupMenus::Show(const PopupMenuEntries& entries, float x, float y,
                                                       PopupMenuHandler handler) {
    if (entries.empty() || parent_.isNull() || component_->status() != QQmlComponent::Ready) {
        return nullptr;
    }
    QObject* menu = component_->create();
    if (menu == nullptr) {
        qWarning().noquote() << "The popup menu cannot be made:" << component_->errorString();
        return nullptr;
    }
    auto operation = std::make_shared<PopupMenuOperation>(std::move(handler));
    operation->SetEntries(entries);
    QVariantList list;
    for (const PopupMenuEntry& entry : entries) {
        // The keys must match the names that build() reads in the menu source; a misspelt one
        // would arrive there as undefined. For a separator only the first is used.
        QVariantMap record;
        record.insert(QStringLiteral("separator"), entry.separator);
        record.insert(QStringLiteral("id"), entry.id);
        record.insert(QStringLiteral("label"), QString::fromStdU16String(entry.label));
        record.insert(QStringLiteral("checkable"), entry.checkable);
        record.insert(QStringLiteral("checked"), entry.checked);
        record.insert(QStringLiteral("enabled"), entry.enabled);
        list.append(record);
    }
    // Ownership and place are set apart: this parent deletes the menu, while the "parent" property
    // below is the item it appears over, whose coordinates x and y are in.
    menu->setParent(this);
    menu->setProperty("parent", QVariant::fromValue(parent_.data()));
    menu->setProperty("entries", list);
    // Runs at once and reads entries, so it must come after that property is set. It also fixes
    // the width: a widest item of 150 gives 200, one of 260 gives 260.
    QMetaObject::invokeMethod(menu, "build");
    auto* watch = new QtPopupMenuWatch(operation, menu);
    connect(menu, SIGNAL(chosen(int)), watch, SLOT(Chosen(int)));
    connect(menu, SIGNAL(closed()), watch, SLOT(Closed()));
    // Opened once the event that asked for it is over, so its release never
    // reaches the menu.
    QMetaObject::invokeMethod(menu, "openAt", Qt::QueuedConnection,
                              Q_ARG(QVariant, QVariant::fromValue(static_cast<double>(x))),
                              Q_ARG(QVariant, QVariant::fromValue(static_cast<double>(y))));
    // The menu is not open yet at this point. The watch shares the operation, so it lives on until
    // the menu goes even if the caller drops this pointer.
    return operation;
}

}  // namespace tamborelle::platform
