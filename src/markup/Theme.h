// The pages' shared brushes by resource key: "SelectedForgroundBrush" marks the
// chosen entry of a group of texts, "StandardForgroundBrush" the others.
#pragma once

#include <QColor>
#include <QObject>
#include <QString>

namespace tamborelle::markup {

class Theme final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QColor selectedForgroundBrush READ selectedForgroundBrush CONSTANT)
    Q_PROPERTY(QColor standardForgroundBrush READ standardForgroundBrush CONSTANT)

  public:
    static Theme& Instance();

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
