// The short list of paper textures the user chooses from while painting: the
// entries' parameters, a texture for each built on demand, the selected entry
// and the listeners told after every change.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "brushes/PaperParams.h"
#include "brushes/PaperTexture.h"

namespace tamborelle {

class TexturePalette;

class TexturePaletteChangeNotificationParticipant {
  public:
    virtual ~TexturePaletteChangeNotificationParticipant() = default;
    // origin is the participant that caused the change (the palette passes
    // none); flag is 0.
    virtual void TexturePaletteChanged(TexturePaletteChangeNotificationParticipant* origin,
                                       TexturePalette& palette, int flag) = 0;
};

class TexturePalette : public std::enable_shared_from_this<TexturePalette> {
    struct Passkey {};

  public:
    explicit TexturePalette(Passkey);
    // Three entries: built-in papers 21, 30 and 10.
    static std::shared_ptr<TexturePalette> Create();

    void Select(std::size_t index);
    void Replace(std::size_t index, std::shared_ptr<PaperTexture> texture);
    void RebuildTextures();
    void ResetDeletedPaper(const Uuid& paperId);
    // Takes a page's papers: the page's entry j becomes record j + 1.
    void SetPaperParams(const std::vector<PaperParams>& list);
    // Hands the palette's records to a page: records 1..n-1 are appended to
    // the list in order, so SetPaperParams of the result gives them back.
    void AppendPaperParams(std::vector<PaperParams>& list) const;
    // The page's papers: the records after the first, at most four.
    std::vector<PaperParams> GetPagePapers() const;

    // Tells every listener, for a change the palette did not make itself (the
    // page's papers were stored after an edit).
    void NotifyListeners() { Notify(); }

    void AddListener(const std::shared_ptr<TexturePaletteChangeNotificationParticipant>& participant);
    void RemoveListener(const std::shared_ptr<TexturePaletteChangeNotificationParticipant>& participant);

    std::size_t SelectedIndex() const { return selected_; }
    const std::vector<PaperParams>& Records() const { return records_; }
    const std::vector<std::shared_ptr<PaperTexture>>& Textures() const { return textures_; }

  private:
    void Notify();

    std::size_t selected_ = 0;
    std::vector<std::shared_ptr<PaperTexture>> textures_;
    std::vector<PaperParams> records_;
    std::vector<std::shared_ptr<TexturePaletteChangeNotificationParticipant>> listeners_;
};

}  // namespace tamborelle
