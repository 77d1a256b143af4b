#include "markup/PageContent.h"

#include <QQmlEngine>

#include "markup/EngineImageProvider.h"
#include "markup/PageBase.h"
#include "markup/controls/ControlsSupport.h"

// The module's registration, generated from the types marked QML_NAMED_ELEMENT.
void qml_register_types_Tamborelle_Markup();

namespace tamborelle::markup {

PageContent::PageContent(QQuickItem* parent) : QQuickItem(parent) {}

PageContent::~PageContent() {
    Detach();
}

QObject* PageContent::page() const {
    return page_.data();
}

void PageContent::setPage(QObject* page) {
    auto* p = qobject_cast<PageBase*>(page);
    if (p == page_) {
        return;
    }
    Detach();
    page_ = p;
    emit pageChanged();
    if (isComponentComplete()) {
        Attach();
    }
}

void PageContent::componentComplete() {
    QQuickItem::componentComplete();
    Attach();
}

void PageContent::Attach() {
    PageBase* page = page_.data();
    QQmlEngine* engine = qmlEngine(this);
    if (page == nullptr || engine == nullptr || !page->InitializeComponent(*engine)) {
        return;
    }
    auto* content = qobject_cast<QQuickItem*>(page->Content());
    if (content == nullptr) {
        return;
    }
    // A tree still shown by an item on its way out (a closed popup's item, a
    // list row the list replaced, both deleted on a later turn) is let go
    // there first, so the page is unloaded there before it loads here and that
    // item's end takes nothing from this one.
    if (auto* holder = qobject_cast<PageContent*>(content->parentItem());
        holder != nullptr && holder != this) {
        holder->Detach();
    }
    shown_ = content;
    // Only the visual parent: the tree is no QObject child of this item. When an
    // item made by QML goes, QML marks every QObject below it as deleted and
    // clears their contexts before any destructor of ours runs, which would
    // leave the page's tree without its ids for the next showing.
    content->setParentItem(this);
    // The host is as large as the page says it is (its size, else its implicit size).
    const auto follow = [this, content] {
        setImplicitSize(content->width() > 0 ? content->width() : content->implicitWidth(),
                        content->height() > 0 ? content->height() : content->implicitHeight());
    };
    follow();
    sizeConnections_[0] = connect(content, &QQuickItem::widthChanged, this, follow);
    sizeConnections_[1] = connect(content, &QQuickItem::heightChanged, this, follow);
    sizeConnections_[2] = connect(content, &QQuickItem::implicitWidthChanged, this, follow);
    sizeConnections_[3] = connect(content, &QQuickItem::implicitHeightChanged, this, follow);
    page->NotifyLoaded();
}

void PageContent::Detach() {
    PageBase* page = page_.data();
    QQuickItem* shown = shown_.data();
    shown_ = nullptr;
    for (QMetaObject::Connection& c : sizeConnections_) {
        disconnect(c);
    }
    if (shown != nullptr && page != nullptr && shown->parentItem() == this) {
        // The page keeps its tree; a page already gone left it to this item.
        shown->setParentItem(nullptr);
        page->NotifyUnloaded();
    }
}

void PageContent::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    FitContent();
}

void PageContent::FitContent() {
    // A host made larger than the page (anchors, a layout) stretches the page with it.
    if (QQuickItem* shown = shown_.data();
        shown != nullptr && width() > shown->width() + 0.5 && height() > shown->height() + 0.5) {
        shown->setSize(size());
    }
}

void RegisterQmlTypes(QQmlEngine& engine) {
    // Once, before any QML imports the module (a module that already holds a
    // type registered by hand would not take its generated types at the import).
    static const bool registered = (qml_register_types_Tamborelle_Markup(), true);
    (void)registered;
    RegisterControlTypes();
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    if (engine.imageProvider(QStringLiteral("engine")) == nullptr) {
        engine.addImageProvider(QStringLiteral("engine"), new EngineImageProvider());
    }
    SetControlsEngine(&engine);
}

}  // namespace tamborelle::markup
