// The swatch grid's items: one ColorSwatchModel per swatch, in the palette's
// order, then the "Add Swatch" entry (IsLastColor, Position 301, no colour);
// and ColorSwatchViewModel, which lists them. A setter stores and raises
// PropertyChanged with the property's name only when the value differs.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QObject>
#include <QString>
#include <vector>

#include "markup/ObservableVector.h"
#include "pages/color/ColorPagesLink.h"

namespace tamborelle::pages {

// The "Add Swatch" entry's position: above every swatch index (at most 200).
inline constexpr qint32 kAddSwatchPosition = 301;

class ColorSwatchModel : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(ColorSwatchModel)
    QML_UNCREATABLE("swatches are made by their view model")
    Q_PROPERTY(QColor ColorBrush READ ColorBrush CONSTANT)
    Q_PROPERTY(quint8 Red READ Red WRITE SetRed NOTIFY RedChanged)
    Q_PROPERTY(quint8 Green READ Green WRITE SetGreen NOTIFY GreenChanged)
    Q_PROPERTY(quint8 Blue READ Blue WRITE SetBlue NOTIFY BlueChanged)
    Q_PROPERTY(QString Name READ Name WRITE SetName NOTIFY NameChanged)
    Q_PROPERTY(bool IsLastColor READ IsLastColor WRITE SetIsLastColor NOTIFY IsLastColorChanged)
    Q_PROPERTY(qint32 Position READ Position WRITE SetPosition NOTIFY PositionChanged)

  public:
    // No fill: the "Add Swatch" entry's form.
    explicit ColorSwatchModel(QObject* parent = nullptr) : QObject(parent) {}
    ColorSwatchModel(const QColor& brush, QObject* parent) : QObject(parent), brush_(brush) {}

    // Invalid for the "Add Swatch" entry.
    QColor ColorBrush() const { return brush_; }
    quint8 Red() const { return red_; }
    void SetRed(quint8 value);
    quint8 Green() const { return green_; }
    void SetGreen(quint8 value);
    quint8 Blue() const { return blue_; }
    void SetBlue(quint8 value);
    QString Name() const { return name_; }
    void SetName(const QString& name);
    bool IsLastColor() const { return isLastColor_; }
    void SetIsLastColor(bool last);
    qint32 Position() const { return position_; }
    void SetPosition(qint32 position);

  signals:
    void PropertyChanged(const QString& name);
    void RedChanged();
    void GreenChanged();
    void BlueChanged();
    void NameChanged();
    void IsLastColorChanged();
    void PositionChanged();

  private:
    template <typename T>
    void Change(T& field, T value, void (ColorSwatchModel::*signal)(), const char* name);

    QColor brush_;
    quint8 red_ = 0;
    quint8 green_ = 0;
    quint8 blue_ = 0;
    QString name_;
    bool isLastColor_ = false;
    qint32 position_ = 0;
};

class ColorSwatchViewModel : public QObject {
    Q_OBJECT

  public:
    using Collection = markup::ObservableVector<QObject*>;
    // The swatches the link lists (none without a list), then "Add Swatch".
    explicit ColorSwatchViewModel(const ColorPagesLink* link = nullptr, QObject* parent = nullptr);

    Collection* ColorSwatches() { return &swatches_; }
    std::size_t Count() const { return swatches_.Size(); }
    ColorSwatchModel* At(std::size_t index) const;

    void RemoveSwatchAt(std::size_t index);
    // A tile named "default" just before "Add Swatch".
    void InsertSwatch(const QColor& color);
    // What a confirmed "delete all" leaves, as the palette does: the last
    // swatch and "Add Swatch" (nothing changes with fewer than two swatches).
    void ClearSwatches();

  private:
    Collection swatches_;
};

}  // namespace tamborelle::pages
