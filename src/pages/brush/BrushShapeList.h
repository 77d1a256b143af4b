// The five profiles of the procedural tip as a picture list: Linear, Pointy,
// Gaussian, Dull and Medium, each entry's Position its profile number (the
// number a brush shape's TipProfile holds). The pictures are drawn from the
// profile tables at build time (imageassets/BrushShapes/<name>.png).
#pragma once

#include <QUrl>
#include <array>
#include <cstddef>

#include "markup/ObservableVector.h"
#include "pages/brush/PictureListItem.h"

namespace tamborelle::pages {

class BrushShapeModel : public PictureListItem {
    Q_OBJECT
  public:
    using PictureListItem::PictureListItem;
};

struct BrushShapeRow {
    const char* titleKey;
    const char* file;  // under imageassets/BrushShapes
};
inline constexpr std::size_t kBrushShapeCount = 5;
extern const std::array<BrushShapeRow, kBrushShapeCount> kBrushShapeRows;

// The picture of a profile (its package file's address).
QUrl BrushShapeImageUrl(const BrushShapeRow& row);

// Built once, titled in the language of that moment; never changed.
class BrushShapeViewModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QAbstractItemModel* BrushShapeData READ BrushShapeDataList CONSTANT)
    Q_PROPERTY(tamborelle::pages::BrushShapeModel* BrushShapeModel READ GetBrushShapeModel CONSTANT)
  public:
    using Collection = markup::ObservableVector<QObject*>;

    explicit BrushShapeViewModel(QObject* parent = nullptr);
    Collection* BrushShapeData() { return &data_; }
    QAbstractItemModel* BrushShapeDataList() { return &data_; }
    // Never set: always null.
    BrushShapeModel* GetBrushShapeModel() const { return nullptr; }
    BrushShapeModel* At(std::size_t index) const;

  private:
    Collection data_;
};

}  // namespace tamborelle::pages
