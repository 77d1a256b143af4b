/*
 * Takes a page through loading, showing, hiding and destruction, and maps connection ids to
 * element states. A host calls InitializeComponent, shows the tree from Content, then calls
 * NotifyLoaded and later NotifyUnloaded. Connect replaces the element behind an id and runs the
 * hookups declared for it, whose signals arrive through RunHandler. While NotifyLoaded fills the
 * page, the loading_ count makes RunHandler drop value handlers.
 */
#include "markup/PageBase.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <exception>
#include <vector>

#include "markup/ElementStates.h"
#include "markup/PageBindings.h"
#include "platform/diagnostics/DebugOutput.h"

namespace tamborelle::markup {

PageBase::PageBase(const QString& pageName, QObject* parent, const QUrl& markup)
    : QObject(parent),
      name_(pageName),
      markup_(markup.isEmpty() ? QUrl(QStringLiteral("qrc:/qt/qml/Tamborelle/%1.qml").arg(pageName))
                               : markup) {
    setObjectName(pageName);
}

PageBase::~PageBase() {
    // A tree a host still shows lives on with the host (its items then find no page).
    QObject* content = content_.data();
    if (content == nullptr || content->parent() != nullptr) {
        return;
    }
    if (auto* item = qobject_cast<QQuickItem*>(content); item != nullptr && item->parentItem() != nullptr) {
        // A visual parent does not delete its child items, so it also becomes the QObject parent
        // and takes the tree down with it.
        item->setParent(item->parentItem());
    } else {
        delete content;
    }
}

bool PageBase::InitializeComponent(QQmlEngine& engine) {
    // The first outcome is final: after a failed load, later calls return false again without a
    // retry. A call from inside the first load returns true while Content is still null.
    if (componentLoaded_) {
        return errors_.isEmpty();
    }
    // Set before loading: a call made while the tree is being built loads nothing either.
    componentLoaded_ = true;
    QQmlComponent component(&engine, markup_);
    QObject* content = nullptr;
    if (component.isReady()) {
        content = component.createWithInitialProperties(
            {{QStringLiteral("page"), QVariant::fromValue<QObject*>(this)}});
    }
    if (content == nullptr) {
        errors_ = component.errorString();
        // A component that is still loading is not ready but has no error text; with errors_ left
        // empty, the next call would report success.
        if (errors_.isEmpty()) {
            errors_ = QStringLiteral("%1: the page's QML made no element tree").arg(markup_.toString());
        }
        platform::DebugOutput::Printf("page %s: %s\n", qPrintable(name_), qPrintable(errors_));
        return false;
    }
    QQmlEngine::setObjectOwnership(content, QQmlEngine::CppOwnership);
    content_ = content;
    bindings_ = GetBindingConnector(1, content);
    return true;
}

QObject* PageBase::Content() const {
    return content_.data();
}

bool PageBase::Connect(int connectionId, QObject* target) {
    const auto slot = slots_.find(connectionId);
    if (slot == slots_.end()) {
        return true;
    }
    if (target != nullptr && !target->metaObject()->inherits(slot->second.kind)) {
        return false;
    }
    QObject* old = slot->second.element;
    // Storing the same element again must stop here, or its handlers would be hooked twice.
    if (old == target) {
        return true;
    }
    slot->second.element = target;
    // The page's own state goes; one the page was handed keeps its handlers.
    if (old != nullptr && old->parent() == this) {
        // Deleted on a later event-loop turn, since this call may come from a signal the old state
        // is still raising.
        old->deleteLater();
    }
    if (target != nullptr) {
        slot->second.hookups(*target);
    }
    emit elementsChanged();
    return true;
}

PageBindings* PageBase::GetBindingConnector(int, QObject*) {
    return nullptr;
}

QObject* PageBase::Element(int connectionId) const {
    const auto slot = slots_.find(connectionId);
    return slot == slots_.end() ? nullptr : slot->second.element.data();
}

void PageBase::NotifyLoaded() {
    if (shown_) {
        return;
    }
    shown_ = true;
    {
        // The scope ends before loaded is emitted, so value handlers run again for changes its
        // listeners make. When OnLoaded throws, the count still drops and the page still counts as
        // shown.
        const Filling filling(*this);
        if (bindings_ != nullptr) {
            bindings_->Loading();
        }
        try {
            OnLoaded();
        } catch (const std::exception& error) {
            platform::DebugOutput::Printf("page %s: filling failed: %s\n", qPrintable(name_), error.what());
        }
    }
    emit loaded();
    // The elements load with their page.
    ForEachElement([](ElementState& e) { emit e.loaded(); });
}

void PageBase::NotifyUnloaded() {
    if (!shown_) {
        return;
    }
    shown_ = false;
    OnUnloaded();
    emit unloaded();
    ForEachElement([](ElementState& e) { emit e.unloaded(); });
}

void PageBase::ForEachElement(const std::function<void(ElementState&)>& visit) {
    // Copied first: a handler may replace an element.
    std::vector<QPointer<QObject>> elements;
    for (const auto& [id, slot] : slots_) {
        elements.push_back(slot.element);
    }
    for (const QPointer<QObject>& element : elements) {
        // An element deleted by an earlier visit reads as null and is skipped, as is one that is
        // no ElementState. One stored during the walk is not visited.
        if (auto* state = qobject_cast<ElementState*>(element.data())) {
            visit(*state);
        }
    }
}

bool PageBase::RunHandler(const QPointer<PageBase>& page, HandlerKind kind,
                          const std::function<void()>& handler) {
    const PageBase* p = page.data();
    if (p == nullptr || (kind == HandlerKind::Value && p->loading_ > 0)) {
        return true;
    }
    // Copied because the handler may delete the page, after which p must not be read.
    const QString name = p->name_;
    try {
        handler();
        return true;
    } catch (const std::exception& error) {
        platform::DebugOutput::Printf("page %s: a handler failed: %s\n", qPrintable(name), error.what());
        return false;
    }
}

}  // namespace tamborelle::markup

namespace tamborelle::markup {

void PageBase::DeclareValuePair(int sliderId, int boxId, const QString& base, const PairRange& range,
                                std::function<void(double)> onSlider, std::function<void(double)> onBox) {
    auto* slider = Declare<SliderState>(sliderId, base + QStringLiteral("Slider"),
                                        [this, onSlider = std::move(onSlider)](SliderState& s) {
                                            Hook(s, &SliderState::valueChanged, HandlerKind::Value,
                                                 [onSlider](double, double v) { onSlider(v); });
                                        });
    // The range and step go only to the states created here; a state that Connect stores later
    // gets the handlers but keeps its own range.
    slider->setMaximum(range.maximum);
    slider->setMinimum(range.minimum);
    slider->setStepFrequency(range.step);
    auto* box = Declare<NumberBoxState>(boxId, base + QStringLiteral("NumberBox"),
                                        [this, onBox = std::move(onBox)](NumberBoxState& b) {
                                            Hook(b, &NumberBoxState::valueChanged, HandlerKind::Value,
                                                 [onBox](double, double v) { onBox(v); });
                                        });
    // With minimum 0, maximum 100 and no box range, the box also runs from 0 to 100. With a box
    // range of -10 to 10 it takes that, while the slider keeps 0 to 100.
    const std::pair<double, double> boxRange = range.box.value_or(std::pair{range.minimum, range.maximum});
    box->setMaximum(boxRange.second);
    box->setMinimum(boxRange.first);
    box->SetFractionDigits(2);
    box->SetIncrement(0.01);
}

}  // namespace tamborelle::markup
