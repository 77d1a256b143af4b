// The texture palette.
#include "brushes/TexturePalette.h"

#include <algorithm>

namespace tamborelle {

// Fills three records and leaves textures_ empty until RebuildTextures. InitNoPaper has to come
// first, as it sets up the record whose PaperId is then filled in.
TexturePalette::TexturePalette(Passkey) : records_(3) {
    textures_.reserve(3);
    const int numbers[] = {21, 30, 10};
    for (std::size_t k = 0; k < records_.size(); ++k) {
        PaperParams::InitNoPaper(records_[k]);
        PaperTexture::GetBuiltInPaperId(numbers[k], records_[k].PaperId);
    }
}

// make_shared needs a public constructor; the private Passkey type steers callers here, so that
// the palette is owned by a shared_ptr.
std::shared_ptr<TexturePalette> TexturePalette::Create() {
    return std::make_shared<TexturePalette>(Passkey{});
}

void TexturePalette::Notify() {
    // A listener may add or remove listeners while it is told.
    const auto listeners = listeners_;
    // Walking the copy also keeps each listener alive during the round. One removed meanwhile is
    // still told this time; one added waits for the next change.
    for (const auto& listener : listeners) {
        listener->TexturePaletteChanged(nullptr, *this, 0);
    }
}

void TexturePalette::Select(std::size_t index) {
    // The bound is textures_, so before RebuildTextures every index is ignored. Selecting the
    // current entry again tells nobody.
    if (index < textures_.size() && index != selected_) {
        selected_ = index;
        Notify();
    }
}

void TexturePalette::Replace(std::size_t index, std::shared_ptr<PaperTexture> texture) {
    if (index >= textures_.size() || !texture) {
        return;
    }
    // The record is read before the move below empties texture, and keeps records_ in step with
    // textures_.
    records_[index] = texture->GetPaperParams();
    textures_[index] = std::move(texture);
    Notify();
}

void TexturePalette::RebuildTextures() {
    // Equal sizes mean the textures are already built, so repeated calls keep the existing objects
    // that others may hold.
    if (textures_.size() == records_.size() || records_.empty()) {
        return;
    }
    textures_.clear();
    for (const auto& record : records_) {
        textures_.push_back(PaperTexture::CreateWithParams(record));
    }
}

void TexturePalette::ResetDeletedPaper(const Uuid& paperId) {
    bool switched = false;
    for (const auto& texture : textures_) {
        if (texture->GetPaperId() == paperId) {
            Uuid builtIn;
            PaperTexture::GetBuiltInPaperId(2, builtIn);
            texture->SetPaperId(builtIn);
            switched = true;
        }
    }
    // Told once after the loop, however many entries used the deleted paper.
    if (switched) {
        Notify();
    }
}

void TexturePalette::SetPaperParams(const std::vector<PaperParams>& list) {
    const std::size_t n = std::min(records_.size(), list.size());
    if (n == 0 || records_.size() < 2 || n >= 5) {
        return;
    }
    // Record 0 is never overwritten. With three records, a list of two fills records 1 and 2, and
    // a third list entry is ignored.
    for (std::size_t k = 1; k <= n && k < records_.size(); ++k) {
        records_[k] = list[k - 1];
        // A texture made before follows its record: the paper painted with and
        // the paper editor's are the page's, not the page before's.
        if (k < textures_.size()) {
            textures_[k]->SetParams(records_[k]);
        }
    }
    Notify();
}

// Appends without clearing, so the list should start empty if it is to be handed back to
// SetPaperParams.
void TexturePalette::AppendPaperParams(std::vector<PaperParams>& list) const {
    for (std::size_t k = 1; k < records_.size(); ++k) {
        list.push_back(records_[k]);
    }
}

std::vector<PaperParams> TexturePalette::GetPagePapers() const {
    constexpr std::size_t kMostPagePapers = 4;
    std::vector<PaperParams> papers;
    for (std::size_t k = 1; k < records_.size() && papers.size() < kMostPagePapers; ++k) {
        papers.push_back(records_[k]);
    }
    return papers;
}

void TexturePalette::AddListener(
    const std::shared_ptr<TexturePaletteChangeNotificationParticipant>& participant) {
    // Null and already listed participants are ignored, so each listener is told once per change.
    // The list shares ownership until RemoveListener.
    if (participant && std::find(listeners_.begin(), listeners_.end(), participant) == listeners_.end()) {
        listeners_.push_back(participant);
    }
}

void TexturePalette::RemoveListener(
    const std::shared_ptr<TexturePaletteChangeNotificationParticipant>& participant) {
    auto found = std::find(listeners_.begin(), listeners_.end(), participant);
    if (found != listeners_.end()) {
        listeners_.erase(found);
    }
}

}  // namespace tamborelle
