// The journal covers: one model per cover and the view model holding the 13
// of them in the table's order. The order is stored data: a journal keeps
// its cover number (place + 1), and the navigator draws cover n with the
// n-th cover image.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QUrl>
#include <array>
#include <cstdint>

#include "markup/ObservableVector.h"

namespace tamborelle::pages {

struct CoverRow {
    const char* nameKey;
    const char* category;
    const char* imageFile;  // under imageassets/Covers of the package folder
};
inline constexpr std::size_t kCoverCount = 13;
extern const std::array<CoverRow, kCoverCount> kCoverRows;

// One cover. Each setter stores and raises its change (and PropertyChanged
// with the property's name) only when the value differs.
class CoverDataModel : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(CoverDataModel)
    QML_UNCREATABLE("covers are made by their table")
    Q_PROPERTY(QUrl Image READ Image WRITE SetImage NOTIFY ImageChanged)
    Q_PROPERTY(QString Category READ Category WRITE SetCategory NOTIFY CategoryChanged)
    Q_PROPERTY(QString Title READ Title WRITE SetTitle NOTIFY TitleChanged)
    Q_PROPERTY(quint32 Position READ Position WRITE SetPosition NOTIFY PositionChanged)

  public:
    explicit CoverDataModel(QObject* parent = nullptr) : QObject(parent) {}
    CoverDataModel(const QUrl& image, QObject* parent) : QObject(parent), image_(image) {}

    QUrl Image() const { return image_; }
    void SetImage(const QUrl& image);
    QString Category() const { return category_; }
    void SetCategory(const QString& category);
    QString Title() const { return title_; }
    void SetTitle(const QString& title);
    quint32 Position() const { return position_; }
    void SetPosition(quint32 position);

  signals:
    void PropertyChanged(const QString& name);
    void ImageChanged();
    void CategoryChanged();
    void TitleChanged();
    void PositionChanged();

  private:
    QUrl image_;
    QString category_;
    QString title_;
    quint32 position_ = 0;
};

// The 13 covers, built once and never changed: names looked up when built.
class CoverDataViewModel : public QObject {
    Q_OBJECT
    // The list the cover chooser shows; the single model is never assigned.
    Q_PROPERTY(QAbstractItemModel* GetCoverDataCollection READ CoverDataCollection CONSTANT)
    Q_PROPERTY(tamborelle::pages::CoverDataModel* GetCoverDataModel READ GetCoverDataModel CONSTANT)

  public:
    using Collection = markup::ObservableVector<QObject*>;

    explicit CoverDataViewModel(QObject* parent = nullptr);
    // The same collection object every time.
    Collection* GetCoverDataCollection() { return &collection_; }
    QAbstractItemModel* CoverDataCollection() { return &collection_; }
    const Collection& Covers() const { return collection_; }
    // Never assigned: always empty.
    CoverDataModel* GetCoverDataModel() const { return nullptr; }
    // The cover at place index, or null.
    CoverDataModel* At(std::size_t index) const;

  private:
    Collection collection_;
};

// The picture of a cover row: the cover image of the package.
QUrl CoverImageUrl(const CoverRow& row);

}  // namespace tamborelle::pages
