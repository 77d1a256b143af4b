/*
 * Fills the tip list once, in the constructor, from the tip previews and the identifier of the
 * preset's shape, then hands out typed entries by index, null past the end.
 */
#include "pages/brush/ImageTipList.h"

#include "brushes/BaseBrushShape.h"
#include "brushes/PaintSpec.h"
#include "pages/brush/TexturePreviews.h"

namespace tamborelle::pages {

ImageTipViewModel::ImageTipViewModel(std::shared_ptr<PaintSpec> preset, QObject* parent)
    : QObject(parent), preset_(std::move(preset)) {
    if (!preset_) {
        return;
    }
    const std::shared_ptr<BaseBrushShape> shape = preset_->Shape();
    // A preset without a shape looks for the nil identifier, the circle tip's.
    const Uuid wanted = shape ? shape->GetTipId() : kNilUuid;
    FillPictureList(data_, ListTipPreviews(), wanted, this, &ImageTipModel::SetImageBrushTipGUID, current_,
                    last_);
}

ImageTipModel* ImageTipViewModel::At(std::size_t index) const {
    return index < data_.Size() ? qobject_cast<ImageTipModel*>(data_.At(index)) : nullptr;
}

}  // namespace tamborelle::pages
