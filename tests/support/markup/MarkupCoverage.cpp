#include "support/markup/MarkupCoverage.h"

#include <QQuickItem>
#include <map>
#include <set>
#include <vector>

#include "markup/ElementStates.h"

namespace tamborelle::test {
namespace {

// Every object of the tree: QObject children and visual children (popups and
// their content are reached through the former, items through both).
void Walk(const QObject& object, std::set<const QObject*>& seen, std::vector<const QObject*>& out) {
    if (!seen.insert(&object).second) {
        return;
    }
    out.push_back(&object);
    for (const QObject* child : object.children()) {
        Walk(*child, seen, out);
    }
    if (const auto* item = qobject_cast<const QQuickItem*>(&object)) {
        for (const QQuickItem* child : item->childItems()) {
            Walk(*child, seen, out);
        }
    }
}

// "TSlider" from "TSlider_QMLTYPE_12" (a QML file's type), or empty.
std::string WrapperKind(const QObject& item) {
    for (const QMetaObject* m = item.metaObject(); m != nullptr; m = m->superClass()) {
        const std::string name = m->className();
        const std::size_t mark = name.find("_QMLTYPE_");
        if (mark != std::string::npos) {
            return name.substr(0, mark);
        }
    }
    return {};
}

// "TSlider" for a SliderState.
std::string KindFor(const QObject& state) {
    std::string name = state.metaObject()->className();
    name = name.substr(name.rfind(':') + 1);
    if (name.size() > 5 && name.ends_with("State")) {
        name.resize(name.size() - 5);
    }
    return "T" + name;
}

}  // namespace

std::string MarkupCoverageProblems(const QObject& page, const QObject& content) {
    std::set<const QObject*> seen;
    std::vector<const QObject*> objects;
    Walk(content, seen, objects);
    std::map<const QObject*, std::vector<std::string>> bound;
    for (const QObject* object : objects) {
        const QVariant el = object->property("el");
        if (auto* state = el.value<QObject*>(); state != nullptr) {
            bound[state].push_back(WrapperKind(*object));
        }
    }
    std::string problems;
    for (const QObject* state : page.findChildren<markup::ElementState*>(Qt::FindDirectChildrenOnly)) {
        const std::string name = state->objectName().toStdString();
        const auto found = bound.find(state);
        const std::string want = KindFor(*state);
        if (found == bound.end()) {
            problems += name + ": no item is bound to it\n";
            continue;
        }
        if (found->second.size() != 1) {
            problems += name + ": " + std::to_string(found->second.size()) + " items are bound to it\n";
        }
        for (const std::string& kind : found->second) {
            // A list state is shown as a list or as a grid of tiles, a colour
            // in the small picker or in the full one.
            if (kind != want && !(want == "TList" && kind == "TGrid") &&
                !(want == "TColorPicker" && kind == "TFullColorPicker")) {
                problems +=
                    name + ": bound to a " + (kind.empty() ? "plain item" : kind) + ", not a " + want + "\n";
            }
        }
    }
    return problems;
}

}  // namespace tamborelle::test
