#include "markup/PageContent.h"

#include <QQmlEngine>

#include "markup/ControlsSupport.h"
#include "markup/ElementStates.h"
#include "markup/EngineImageProvider.h"
#include "markup/PageBase.h"
#include "markup/Theme.h"
#include "markup/TypeRegistryInternal.h"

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
    shown_ = content;
    content->setParent(this);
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
    if (shown != nullptr && page != nullptr) {
        // The page keeps its tree; a page already gone leaves it to this item.
        shown->setParentItem(nullptr);
        shown->setParent(nullptr);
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
    static const bool registered = [] {
        constexpr const char* uri = "Tamborelle.Markup";
        const QString why = QStringLiteral("element states belong to their page");
        qmlRegisterType<PageContent>(uri, 1, 0, "PageContent");
        qmlRegisterUncreatableType<PageBase>(uri, 1, 0, "PageBase", why);
        qmlRegisterUncreatableType<ElementState>(uri, 1, 0, "ElementState", why);
        qmlRegisterUncreatableType<RangeState>(uri, 1, 0, "RangeState", why);
        qmlRegisterUncreatableType<SliderState>(uri, 1, 0, "SliderState", why);
        qmlRegisterUncreatableType<NumberBoxState>(uri, 1, 0, "NumberBoxState", why);
        qmlRegisterUncreatableType<TwoStateElement>(uri, 1, 0, "TwoStateElement", why);
        qmlRegisterUncreatableType<ToggleSwitchState>(uri, 1, 0, "ToggleSwitchState", why);
        qmlRegisterUncreatableType<CheckBoxState>(uri, 1, 0, "CheckBoxState", why);
        qmlRegisterUncreatableType<ComboBoxState>(uri, 1, 0, "ComboBoxState", why);
        qmlRegisterUncreatableType<ButtonState>(uri, 1, 0, "ButtonState", why);
        qmlRegisterUncreatableType<TextState>(uri, 1, 0, "TextState", why);
        qmlRegisterUncreatableType<TextBoxState>(uri, 1, 0, "TextBoxState", why);
        qmlRegisterUncreatableType<ImageState>(uri, 1, 0, "ImageState", why);
        qmlRegisterUncreatableType<ListState>(uri, 1, 0, "ListState", why);
        qmlRegisterUncreatableType<PopupHostState>(uri, 1, 0, "PopupHostState", why);
        qmlRegisterUncreatableType<FlyoutState>(uri, 1, 0, "FlyoutState", why);
        qmlRegisterUncreatableType<MenuItemState>(uri, 1, 0, "MenuItemState", why);
        qmlRegisterUncreatableType<ColorPickerState>(uri, 1, 0, "ColorPickerState", why);
        qmlRegisterUncreatableType<ContainerState>(uri, 1, 0, "ContainerState", why);
        qmlRegisterSingletonInstance<Theme>(uri, 1, 0, "Theme", &Theme::Instance());
        return true;
    }();
    (void)registered;
    RegisterControlTypes();
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    if (engine.imageProvider(QStringLiteral("engine")) == nullptr) {
        engine.addImageProvider(QStringLiteral("engine"), new EngineImageProvider());
    }
    SetControlsEngine(&engine);
}

}  // namespace tamborelle::markup
