// One entry of the brush pages' picture lists (shapes, tips, papers): its
// picture, caption and place in the list. Every setter stores and notifies
// only a real change: the property's own signal for the bindings, then
// PropertyChanged with the property's name. A picture is its address, so the
// same address is the same picture and another address is a change.
#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QUuid>
#include <cstdint>

#include "core/system/Uuid.h"

namespace tamborelle::pages {

class PictureListItem : public QObject {
    Q_OBJECT
    Q_PROPERTY(QUrl Image READ Image WRITE SetImage NOTIFY ImageChanged)
    Q_PROPERTY(QString Title READ Title WRITE SetTitle NOTIFY TitleChanged)
    Q_PROPERTY(quint32 Position READ Position WRITE SetPosition NOTIFY PositionChanged)

  public:
    explicit PictureListItem(QObject* parent = nullptr) : QObject(parent) {}
    // No notice for what construction stores.
    PictureListItem(const QUrl& image, QObject* parent) : QObject(parent), image_(image) {}

    QUrl Image() const { return image_; }
    void SetImage(const QUrl& image);
    QString Title() const { return title_; }
    void SetTitle(const QString& title);
    std::uint32_t Position() const { return position_; }
    void SetPosition(std::uint32_t position);

  signals:
    void PropertyChanged(const QString& name);
    void ImageChanged();
    void TitleChanged();
    void PositionChanged();

  protected:
    // Stores the identifier of a tip or paper entry, compared byte by byte;
    // true when it changed (the entry then notifies).
    static bool StoreId(Uuid& field, const Uuid& id);
    // An identifier as Qt holds it (the same 16 bytes in order), and back.
    static QUuid ToQUuid(const Uuid& id);
    static Uuid FromQUuid(const QUuid& id);

  private:
    QUrl image_;
    QString title_;
    std::uint32_t position_ = 0;
};

}  // namespace tamborelle::pages
