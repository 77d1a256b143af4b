#include "pages/brush/PaperTextureList.h"

#include "brushes/PaperTexture.h"
#include "pages/brush/TexturePreviews.h"

namespace tamborelle::pages {

namespace {
constexpr int kPaperOfNilIdentifier = 15;
}

PaperTextureViewModel::PaperTextureViewModel(std::shared_ptr<PaperTexture> current, QObject* parent)
    : QObject(parent), paper_(std::move(current)) {
    if (!paper_) {
        return;
    }
    Uuid wanted = paper_->GetPaperId();
    if (IsNilUuid(wanted)) {
        PaperTexture::GetBuiltInPaperId(kPaperOfNilIdentifier, wanted);
    }
    const std::vector<TexturePreviewEntry> papers = ListPaperPreviews();
    for (std::size_t i = 0; i < papers.size(); ++i) {
        if (papers[i].id == wanted) {
            current_ = static_cast<std::int32_t>(i);
        }
        auto* model = new PaperTextureDataModel(this);
        last_ = model;
        model->SetPaperTextureGUID(papers[i].id);
        model->SetImage(papers[i].image);
        model->SetTitle(papers[i].title);
        model->SetPosition(static_cast<std::int32_t>(i));
        data_.Append(model);
    }
}

PaperTextureDataModel* PaperTextureViewModel::At(std::size_t index) const {
    return index < data_.Size() ? qobject_cast<PaperTextureDataModel*>(data_.At(index)) : nullptr;
}

std::unique_ptr<PaperTextureViewModel> MakePaperTextureViewModel(std::shared_ptr<PaperTexture> current) {
    return std::make_unique<PaperTextureViewModel>(std::move(current));
}

}  // namespace tamborelle::pages
