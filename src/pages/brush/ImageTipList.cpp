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
    const Uuid wanted = shape ? shape->GetTipId() : kNilUuid;
    const std::vector<TexturePreviewEntry> tips = ListTipPreviews();
    for (std::size_t i = 0; i < tips.size(); ++i) {
        if (tips[i].id == wanted) {
            current_ = static_cast<std::int32_t>(i);
        }
        auto* model = new ImageTipModel(this);
        last_ = model;
        model->SetImageBrushTipGUID(tips[i].id);
        model->SetImage(tips[i].image);
        model->SetTitle(tips[i].title);
        model->SetPosition(static_cast<std::int32_t>(i));
        data_.Append(model);
    }
}

ImageTipModel* ImageTipViewModel::At(std::size_t index) const {
    return index < data_.Size() ? qobject_cast<ImageTipModel*>(data_.At(index)) : nullptr;
}

}  // namespace tamborelle::pages
