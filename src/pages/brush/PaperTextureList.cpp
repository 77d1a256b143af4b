/*
 * Builds the paper list once from the previews, marks the entry of the given paper, and hands out
 * typed entries by index, null past the end.
 */
#include "pages/brush/PaperTextureList.h"

#include "brushes/PaperTexture.h"
#include "pages/brush/TexturePreviews.h"

namespace tamborelle::pages {

PaperTextureViewModel::PaperTextureViewModel(std::shared_ptr<PaperTexture> current, QObject* parent)
    : QObject(parent), paper_(std::move(current)) {
    if (!paper_) {
        return;
    }
    Uuid wanted = paper_->GetPaperId();
    // The nil identifier is replaced before the search, so that the built-in paper it means gets
    // marked.
    if (IsNilUuid(wanted)) {
        PaperTexture::GetBuiltInPaperId(PaperTexture::kPaperOfNilIdentifier, wanted);
    }
    FillPictureList(data_, ListPaperPreviews(), wanted, this, &PaperTextureDataModel::SetPaperTextureGUID,
                    current_, last_);
}

PaperTextureDataModel* PaperTextureViewModel::At(std::size_t index) const {
    return index < data_.Size() ? qobject_cast<PaperTextureDataModel*>(data_.At(index)) : nullptr;
}

// The caller owns the list, which has no QObject parent.
std::unique_ptr<PaperTextureViewModel> MakePaperTextureViewModel(std::shared_ptr<PaperTexture> current) {
    return std::make_unique<PaperTextureViewModel>(std::move(current));
}

}  // namespace tamborelle::pages
