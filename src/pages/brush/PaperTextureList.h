// Every registered paper (the built-in ones and those the user imported) as a
// picture list, in identifier order, titled "<name> - <w> px x <h> px".
// Built once from the registry as it is then: a snapshot that does not follow
// later imports or deletions. CurrentPosition is the entry of the given
// paper (a nil identifier means built-in paper 15); 0 when it is not listed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "core/system/Uuid.h"
#include "markup/ObservableVector.h"
#include "pages/brush/PictureListItem.h"

namespace tamborelle {
class PaperTexture;
}

namespace tamborelle::pages {

class PaperTextureDataModel : public PictureListItem {
    Q_OBJECT
    Q_PROPERTY(QUuid PaperTextureGUID READ PaperTextureGUIDValue WRITE SetPaperTextureGUIDValue NOTIFY
                   PaperTextureGUIDChanged)
  public:
    using PictureListItem::PictureListItem;
    PaperTextureDataModel(const QUrl& image, const Uuid& id, QObject* parent)
        : PictureListItem(image, parent), id_(id) {}

    const Uuid& PaperTextureGUID() const { return id_; }
    // Notifies "PaperTextureID".
    void SetPaperTextureGUID(const Uuid& id) {
        if (StoreId(id_, id)) {
            emit PaperTextureGUIDChanged();
            emit PropertyChanged(QStringLiteral("PaperTextureID"));
        }
    }
    // The same identifier as Qt holds it (its 16 bytes in order).
    QUuid PaperTextureGUIDValue() const { return ToQUuid(id_); }
    void SetPaperTextureGUIDValue(const QUuid& id) { SetPaperTextureGUID(FromQUuid(id)); }

  signals:
    void PaperTextureGUIDChanged();

  private:
    Uuid id_ = kNilUuid;
};

class PaperTextureViewModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QAbstractItemModel* PaperTextureData READ PaperTextureDataList CONSTANT)
    // Built with the list and never replaced.
    Q_PROPERTY(tamborelle::pages::PaperTextureDataModel* PaperTextureDataModel READ GetPaperTextureDataModel
                   CONSTANT)
  public:
    using Collection = markup::ObservableVector<QObject*>;

    // Without a paper the list is empty.
    explicit PaperTextureViewModel(std::shared_ptr<PaperTexture> current, QObject* parent = nullptr);

    std::int32_t CurrentPosition() const { return current_; }
    // The last entry built; null for an empty list.
    PaperTextureDataModel* GetPaperTextureDataModel() const { return last_; }
    Collection* PaperTextureData() { return &data_; }
    QAbstractItemModel* PaperTextureDataList() { return &data_; }
    PaperTextureDataModel* At(std::size_t index) const;
    const std::shared_ptr<PaperTexture>& CurrentPaper() const { return paper_; }

  private:
    std::shared_ptr<PaperTexture> paper_;
    Collection data_;
    std::int32_t current_ = 0;
    PaperTextureDataModel* last_ = nullptr;
};

// A new list over the registry as it is now, marking current's paper.
std::unique_ptr<PaperTextureViewModel> MakePaperTextureViewModel(std::shared_ptr<PaperTexture> current);

}  // namespace tamborelle::pages
