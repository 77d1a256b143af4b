// The image tips as a picture list: the procedural circle tip first (nil
// identifier), then every registered tip in identifier order, titled
// "<name> - <w> px x <h> px". Built once from the registry as it is then,
// with the entry of the given preset's tip marked (CurrentPosition); a page
// that wants fresh content makes a new one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "core/system/Uuid.h"
#include "markup/ObservableVector.h"
#include "pages/brush/PictureListItem.h"

namespace tamborelle {
class PaintSpec;
}

namespace tamborelle::pages {

class ImageTipModel : public PictureListItem {
    Q_OBJECT
    Q_PROPERTY(QUuid ImageBrushTipGUID READ ImageBrushTipGUIDValue WRITE SetImageBrushTipGUIDValue NOTIFY
                   ImageBrushTipGUIDChanged)
  public:
    using PictureListItem::PictureListItem;
    ImageTipModel(const QUrl& image, const Uuid& id, QObject* parent)
        : PictureListItem(image, parent), id_(id) {}

    const Uuid& ImageBrushTipGUID() const { return id_; }
    // Notifies "ImageTipID".
    void SetImageBrushTipGUID(const Uuid& id) {
        if (StoreId(id_, id)) {
            emit ImageBrushTipGUIDChanged();
            emit PropertyChanged(QStringLiteral("ImageTipID"));
        }
    }
    // The same identifier as Qt holds it (its 16 bytes in order).
    QUuid ImageBrushTipGUIDValue() const { return ToQUuid(id_); }
    void SetImageBrushTipGUIDValue(const QUuid& id) { SetImageBrushTipGUID(FromQUuid(id)); }

  signals:
    void ImageBrushTipGUIDChanged();

  private:
    Uuid id_ = kNilUuid;
};

class ImageTipViewModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QAbstractItemModel* ImageTipData READ ImageTipDataList CONSTANT)
    // Built with the list and never replaced.
    Q_PROPERTY(tamborelle::pages::ImageTipModel* ImageTipModel READ GetImageTipModel CONSTANT)
  public:
    using Collection = markup::ObservableVector<QObject*>;

    // Without a preset the list is empty.
    explicit ImageTipViewModel(std::shared_ptr<PaintSpec> preset, QObject* parent = nullptr);

    // The preset's tip's entry; 0 (the circle tip) when its tip is not listed.
    std::int32_t CurrentPosition() const { return current_; }
    // The last entry built; null for an empty list.
    ImageTipModel* GetImageTipModel() const { return last_; }
    Collection* ImageTipData() { return &data_; }
    QAbstractItemModel* ImageTipDataList() { return &data_; }
    ImageTipModel* At(std::size_t index) const;

  private:
    std::shared_ptr<PaintSpec> preset_;
    Collection data_;
    std::int32_t current_ = 0;
    ImageTipModel* last_ = nullptr;
};

}  // namespace tamborelle::pages
