#include "markup/Theme.h"

#include <QJSEngine>
#include <QQmlEngine>

namespace tamborelle::markup {

Theme& Theme::Instance() {
    // Never destroyed: QML engines and the application may outlive static destructors.
    static Theme* theme = new Theme;
    return *theme;
}

Theme* Theme::create(QQmlEngine*, QJSEngine*) {
    Theme* theme = &Instance();
    QJSEngine::setObjectOwnership(theme, QJSEngine::CppOwnership);
    return theme;
}

QColor Theme::Brush(const QString& key) const {
    if (key == QLatin1String("SelectedForgroundBrush")) {
        return selected_;
    }
    if (key == QLatin1String("StandardForgroundBrush")) {
        return standard_;
    }
    return {};
}

}  // namespace tamborelle::markup
