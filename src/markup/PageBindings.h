// The bindings of a page's elements to its data, for pages whose elements
// follow a model: each binding reads a chain of properties from the root (the
// page or a view model) and applies the last value to an element state.
//
// - One-time: applied by the first full update only.
// - One-way: applied again when the root notifies a change of the binding's
//   first property (its NOTIFY signal, or PropertyChanged by name; an empty
//   name stands for every property).
// - Two-way: one-way, and the element's changes are written back to the
//   source once the first full update has run; a value the binding applies
//   itself is not written back.
// - Vector: a one-way binding whose value is a list model, which the bound list
//   follows itself; the set remembers the model it follows.
// - Load: a one-way boolean that loads or unloads deferred content.
// A path that meets a null object on the way leaves its element as it is.
// The root is held weakly: the bindings never keep their page or model alive.
#pragma once

#include <QAbstractItemModel>
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <functional>
#include <vector>

namespace tamborelle::markup {

class PageBindings final : public QObject {
    Q_OBJECT

  public:
    // Reads the binding's value from the root and applies it; false when the
    // path met a null object (nothing applied).
    using Apply = std::function<bool(QObject& root)>;

    explicit PageBindings(QObject* root, QObject* parent = nullptr);
    ~PageBindings() override;

    void OneTime(Apply apply);
    void OneWay(QByteArray firstProperty, Apply apply);
    // element's change signal (a pointer to member) triggers writeBack.
    template <typename Element, typename Signal>
    void TwoWay(QByteArray firstProperty, Apply apply, Element* element, Signal changed,
                std::function<void(QObject& root)> writeBack) {
        const std::size_t index = Add(Mode::TwoWay, std::move(firstProperty), std::move(apply));
        connect(element, changed, this,
                [this, index, writeBack = std::move(writeBack)] { WriteBack(index, writeBack); });
    }
    // read gives the model at the end of the path, or false when the path met
    // a null object; the list keeps its model then.
    using ReadVector = std::function<bool(QObject& root, QAbstractItemModel*& vector)>;
    void Vector(QByteArray firstProperty, ReadVector read, std::function<void(QAbstractItemModel*)> show);
    using ReadLoad = std::function<bool(QObject& root, bool& load)>;
    void Load(QByteArray firstProperty, ReadLoad read, std::function<void(bool)> setLoaded);

    bool IsInitialized() const { return initialized_; }
    // The root element's loading: a full update, the first time only.
    void Loading();
    // Evaluates every binding and follows the root's change notices.
    void Update();
    // Stops following the root and the vectors; the next Loading updates fully again.
    void StopTracking();
    void SetRoot(QObject* root);
    void PropertyChanged(QObject* sender, const QByteArray& name);

    QAbstractItemModel* FollowedVector() const { return vector_; }
    int Subscriptions() const {
        return static_cast<int>(rootConnections_.size()) + (vectorConnection_ ? 1 : 0);
    }

  private:
    enum class Mode { OneTime, OneWay, TwoWay, Vector, Load };
    struct Binding {
        Mode mode;
        QByteArray property;
        Apply apply;
    };
    std::size_t Add(Mode mode, QByteArray property, Apply apply);
    void Evaluate(Binding& binding, QObject& root);
    void Follow(QAbstractItemModel* vector);
    void FollowRoot(QObject& root);
    void WriteBack(std::size_t index, const std::function<void(QObject&)>& writeBack);
    Q_SLOT void RootNotified();

    QPointer<QObject> root_;
    std::vector<Binding> bindings_;
    bool initialized_ = false;
    int applying_ = 0;
    QPointer<QAbstractItemModel> vector_;
    QMetaObject::Connection vectorConnection_;
    std::vector<QMetaObject::Connection> rootConnections_;
};

}  // namespace tamborelle::markup
