/*
 * Keeps a list of bindings and runs their apply functions against a weakly held root. Loading
 * makes one full Update, which subscribes to the root and then evaluates the bindings in the order
 * they were added. After that RootNotified and PropertyChanged re-run the bindings whose first
 * property changed, and WriteBack carries element changes the other way. The flag initialized_ and
 * the counter applying_ decide when a write back may pass.
 */
#include "markup/PageBindings.h"

#include <QMetaProperty>
#include <algorithm>

namespace tamborelle::markup {

PageBindings::PageBindings(QObject* root, QObject* parent) : QObject(parent), root_(root) {}

PageBindings::~PageBindings() {
    StopTracking();
}

std::size_t PageBindings::Add(Mode mode, QByteArray property, Apply apply) {
    bindings_.push_back(Binding{mode, std::move(property), std::move(apply)});
    // Bindings are never removed, so the index TwoWay keeps stays valid even when the vector
    // reallocates.
    return bindings_.size() - 1;
}

void PageBindings::OneTime(Apply apply) {
    Add(Mode::OneTime, {}, std::move(apply));
}

void PageBindings::OneWay(QByteArray firstProperty, Apply apply) {
    Add(Mode::OneWay, std::move(firstProperty), std::move(apply));
}

void PageBindings::Vector(QByteArray firstProperty, ReadVector read,
                          std::function<void(QAbstractItemModel*)> show) {
    Add(Mode::Vector, std::move(firstProperty),
        [this, read = std::move(read), show = std::move(show)](QObject& root) {
            QAbstractItemModel* vector = nullptr;
            if (!read(root, vector)) {
                return false;
            }
            // Reached only when the path was complete, so a broken path leaves both the followed
            // model and the shown list alone.
            Follow(vector);
            show(vector);
            return true;
        });
}

void PageBindings::Load(QByteArray firstProperty, ReadLoad read, std::function<void(bool)> setLoaded) {
    Add(Mode::Load, std::move(firstProperty),
        [read = std::move(read), setLoaded = std::move(setLoaded)](QObject& root) {
            bool load = false;
            if (!read(root, load)) {
                return false;
            }
            setLoaded(load);
            return true;
        });
}

void PageBindings::Evaluate(Binding& binding, QObject& root) {
    // A counter, since an apply may make the root notify and so evaluate another binding: it goes
    // 1, 2, 1, 0, and write backs stay blocked until the outer one ends.
    ++applying_;
    binding.apply(root);
    --applying_;
}

void PageBindings::Loading() {
    if (!initialized_) {
        Update();
    }
}

void PageBindings::Update() {
    QObject* root = root_.data();
    if (root != nullptr) {
        // Subscribed before evaluating, so a change the root notifies during the pass is not
        // missed.
        FollowRoot(*root);
        for (Binding& binding : bindings_) {
            Evaluate(binding, *root);
        }
    }
    initialized_ = true;
}

void PageBindings::StopTracking() {
    for (const QMetaObject::Connection& c : rootConnections_) {
        disconnect(c);
    }
    rootConnections_.clear();
    Follow(nullptr);
    // Reopens Loading and blocks WriteBack until the next full update; the bindings and the root
    // stay.
    initialized_ = false;
}

void PageBindings::SetRoot(QObject* root) {
    if (root == nullptr || root == root_) {
        return;
    }
    for (const QMetaObject::Connection& c : rootConnections_) {
        disconnect(c);
    }
    rootConnections_.clear();
    // Nothing is evaluated here. Once the set is initialised Loading does nothing, so it takes a
    // call to Update to subscribe to the new root and show its values.
    root_ = root;
}

void PageBindings::Follow(QAbstractItemModel* vector) {
    if (vector_ == vector && (vector == nullptr || vectorConnection_)) {
        return;
    }
    disconnect(vectorConnection_);
    vectorConnection_ = {};
    vector_ = vector;
    if (vector != nullptr) {
        // The list shows the model's own changes; the set only notes that it went.
        vectorConnection_ = connect(vector, &QObject::destroyed, this, [this] { vectorConnection_ = {}; });
    }
}

void PageBindings::FollowRoot(QObject& root) {
    if (!rootConnections_.empty()) {
        return;
    }
    const QMetaObject* meta = root.metaObject();
    const QMetaMethod relay = metaObject()->method(metaObject()->indexOfSlot("RootNotified()"));
    std::vector<int> notifies;
    for (const Binding& binding : bindings_) {
        if (binding.mode == Mode::OneTime) {
            continue;
        }
        const int index = meta->indexOfProperty(binding.property.constData());
        const QMetaMethod notify = index < 0 ? QMetaMethod() : meta->property(index).notifySignal();
        // Bindings that share a notify signal get one connection. With two, RootNotified would run
        // twice per change and evaluate two such bindings four times in all. A property without a
        // notify signal is reached through PropertyChanged.
        if (!notify.isValid() ||
            std::find(notifies.begin(), notifies.end(), notify.methodIndex()) != notifies.end()) {
            continue;
        }
        notifies.push_back(notify.methodIndex());
        rootConnections_.push_back(QObject::connect(&root, notify, this, relay));
    }
}

void PageBindings::RootNotified() {
    QObject* root = root_.data();
    if (root == nullptr || sender() != root) {
        return;
    }
    // Every binding whose first property shares the signal (one signal for
    // several properties re-evaluates them all).
    const int signal = senderSignalIndex();
    const QMetaObject* meta = root->metaObject();
    for (Binding& binding : bindings_) {
        if (binding.mode == Mode::OneTime) {
            continue;
        }
        const int index = meta->indexOfProperty(binding.property.constData());
        if (index >= 0 && meta->property(index).notifySignalIndex() == signal) {
            Evaluate(binding, *root);
        }
    }
}

void PageBindings::PropertyChanged(QObject* sender, const QByteArray& name) {
    QObject* root = root_.data();
    if (root == nullptr || sender != root) {
        return;
    }
    for (Binding& binding : bindings_) {
        if (binding.mode != Mode::OneTime && (name.isEmpty() || name == binding.property)) {
            Evaluate(binding, *root);
        }
    }
}

// The applying_ count covers the whole set, so while one binding is applied, changes to other
// elements are not written back either.
void PageBindings::WriteBack(std::size_t index, const std::function<void(QObject&)>& writeBack) {
    // Not before the first full update, and not the binding's own applied value.
    if (!initialized_ || applying_ > 0 || index >= bindings_.size()) {
        return;
    }
    if (QObject* root = root_.data()) {
        writeBack(*root);
    }
}

}  // namespace tamborelle::markup
