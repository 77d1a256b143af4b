// The pages' shared brushes by resource key: "SelectedForgroundBrush" marks the
// chosen entry of a group of texts, "StandardForgroundBrush" the others.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QObject>
#include <QString>

class QQmlEngine;
class QJSEngine;

namespace tamborelle::markup {

class Theme final : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Theme)
    QML_SINGLETON
    Q_PROPERTY(QColor selectedForgroundBrush READ selectedForgroundBrush CONSTANT)
    Q_PROPERTY(QColor standardForgroundBrush READ standardForgroundBrush CONSTANT)

  public:
    static Theme& Instance();
    // QML's singleton: the one instance, which stays C++'s.
    static Theme* create(QQmlEngine* engine, QJSEngine* scriptEngine);

    QColor selectedForgroundBrush() const { return selected_; }
    QColor standardForgroundBrush() const { return standard_; }
    // The brush of a resource key; an unknown key gives an invalid colour.
    QColor Brush(const QString& key) const;

  private:
    Theme() = default;
    QColor selected_{0x1e, 0x90, 0xff};
    QColor standard_{0x20, 0x20, 0x20};
};

}  // namespace tamborelle::markup
