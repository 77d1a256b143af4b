// The base of every page controller. A page names its elements (element
// states it owns) by connection id, hooks its handlers to their events, loads
// its QML once with itself as the QML's `page`, and is told by its host when
// it is shown (loaded) and hidden (unloaded).
//
// Handlers reach the page through a guarded pointer: an element that outlives
// its page, or one handed to another page, raises its events into nothing.
// While the page fills itself from the engine (OnLoaded, or a Filling scope)
// the value handlers do not run, so showing a page never writes a value back.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <functional>
#include <map>
#include <optional>
#include <utility>

class QQmlEngine;

namespace tamborelle::markup {

class ElementState;
class PageBindings;

// Value handlers write what an element shows back to the engine; they are
// skipped while the page fills itself. Action handlers (clicks, openings) always run.
enum class HandlerKind { Value, Action };

class PageBase : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(PageBase)
    QML_UNCREATABLE("pages are made by their hosts")

  public:
    // The page's QML is qrc:/qt/qml/Tamborelle/<pageName>.qml unless markup names another.
    explicit PageBase(const QString& pageName, QObject* parent = nullptr, const QUrl& markup = {});
    ~PageBase() override;

    const QString& PageName() const { return name_; }
    const QUrl& MarkupUrl() const { return markup_; }

    // Loads the page's QML into a new element tree, once: later calls do
    // nothing. False when the QML could not be loaded (LoadErrors says why).
    bool InitializeComponent(QQmlEngine& engine);
    bool ComponentLoaded() const { return componentLoaded_; }
    QString LoadErrors() const { return errors_; }
    // The loaded element tree; the page deletes it unless a host holds it.
    QObject* Content() const;

    // Stores target as the element of a connection id and hooks the page's
    // handlers to it. A null target stores null; an id the page does not know
    // changes nothing. False (nothing stored) when target is not of the id's kind.
    bool Connect(int connectionId, QObject* target);
    // The binding set for an element with bindings; none in a page without.
    virtual PageBindings* GetBindingConnector(int connectionId, QObject* target);
    QObject* Element(int connectionId) const;

    bool IsLoading() const { return loading_ > 0; }
    bool IsShown() const { return shown_; }
    // The host shows or hides the page (its popup opened or closed): the page,
    // then each of its elements, raises loaded or unloaded.
    void NotifyLoaded();
    void NotifyUnloaded();

    // Runs a handler for an event of one of the page's elements: nothing when
    // the page is gone, or for a value handler while the page fills itself.
    // False only when the handler failed (it threw); the failure is logged.
    static bool RunHandler(const QPointer<PageBase>& page, HandlerKind kind,
                           const std::function<void()>& handler);

    // Marks the page as filling itself for the scope's lifetime.
    class Filling {
      public:
        explicit Filling(PageBase& page) : page_(page) { ++page_.loading_; }
        ~Filling() { --page_.loading_; }
        Filling(const Filling&) = delete;
        Filling& operator=(const Filling&) = delete;

      private:
        PageBase& page_;
    };

  signals:
    void loaded();
    void unloaded();
    // An element of a connection id was stored or replaced.
    void elementsChanged();

  protected:
    // The page fills its elements from the engine; IsLoading() is true meanwhile.
    virtual void OnLoaded() {}
    virtual void OnUnloaded() {}

    // Declares the element of a connection id: its kind and the handlers that
    // Connect hooks to each element stored there.
    template <typename State>
    void DeclareSlot(int connectionId, std::function<void(State&)> hookups) {
        slots_[connectionId] = Slot{&State::staticMetaObject,
                                    [hookups = std::move(hookups)](QObject& element) {
                                        if (hookups) {
                                            hookups(static_cast<State&>(element));
                                        }
                                    },
                                    {}};
    }
    // Declares the slot and connects a new state of that name, owned by the page.
    template <typename State>
    State* Declare(int connectionId, const QString& name, std::function<void(State&)> hookups = {}) {
        DeclareSlot<State>(connectionId, std::move(hookups));
        auto* state = new State(name, this);
        Connect(connectionId, state);
        return state;
    }
    // The range of a value shown by a slider and a number box; the box takes
    // its own range where one is given, else the slider's.
    struct PairRange {
        double minimum = 0.0;
        double maximum = 100.0;
        double step = 1.0;
        std::optional<std::pair<double, double>> box;
    };
    // Declares the slider and the number box of one value, <base>Slider and
    // <base>NumberBox: the box shows two decimals rounded to 0.01; each raises
    // its value handler with the new value (a box emptied raises NaN).
    void DeclareValuePair(int sliderId, int boxId, const QString& base, const PairRange& range,
                          std::function<void(double)> onSlider, std::function<void(double)> onBox);

    template <typename State>
    State* Named(int connectionId) const {
        return qobject_cast<State*>(Element(connectionId));
    }

    // Hooks fn to an element's event through the guarded pointer.
    template <typename Element, typename Signal, typename Fn>
    void Hook(Element& element, Signal signal, HandlerKind kind, Fn fn) {
        QPointer<PageBase> self(this);
        connect(&element, signal, &element,
                [self, kind, fn](auto&&... args) { RunHandler(self, kind, [&] { fn(args...); }); });
    }

  private:
    void ForEachElement(const std::function<void(ElementState&)>& visit);

    struct Slot {
        const QMetaObject* kind = nullptr;
        std::function<void(QObject&)> hookups;
        QPointer<QObject> element;
    };

    QString name_;
    QUrl markup_;
    bool componentLoaded_ = false;
    bool shown_ = false;
    int loading_ = 0;
    QString errors_;
    QPointer<QObject> content_;
    PageBindings* bindings_ = nullptr;
    std::map<int, Slot> slots_;
};

}  // namespace tamborelle::markup
