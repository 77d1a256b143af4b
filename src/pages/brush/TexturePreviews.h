// The small pictures of the registered tips and papers, for the brush pages'
// lists: each texture's preview is made once (its stored 128 x 128 preview,
// inverted, so coverage shows dark on white) and kept while the texture is
// registered, in memory and as a PNG file of the process's temporary folder
// that the lists show. A listing walks the registry under its lock once and
// drops the previews of textures that have left it.
#pragma once

#include <QImage>
#include <QString>
#include <QUrl>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "core/system/Uuid.h"
#include "markup/ObservableVector.h"

namespace tamborelle::pages {

struct TexturePreviewEntry {
    Uuid id;
    QString title;
    QUrl image;
};

// The list a view model shows: one new Model (a child of parent) per entry, in
// order, given its identifier (setId), picture, title and place, in that order.
// current becomes the place of wanted (unchanged when it is not listed); last
// the last entry built.
template <class Model>
void FillPictureList(markup::ObservableVector<QObject*>& list,
                     const std::vector<TexturePreviewEntry>& entries, const Uuid& wanted, QObject* parent,
                     void (Model::*setId)(const Uuid&), std::int32_t& current, Model*& last) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].id == wanted) {
            current = static_cast<std::int32_t>(i);
        }
        auto* model = new Model(parent);
        last = model;
        (model->*setId)(entries[i].id);
        model->SetImage(entries[i].image);
        model->SetTitle(entries[i].title);
        model->SetPosition(static_cast<std::uint32_t>(i));
        list.Append(model);
    }
}

// Every registered paper that has an image, in the registry's order.
std::vector<TexturePreviewEntry> ListPaperPreviews();
// The circle tip (nil identifier, "Circle Tip") first, then every registered tip.
std::vector<TexturePreviewEntry> ListTipPreviews();

// The picture behind a preview address (empty when it is not kept).
QImage TexturePreviewImage(const QUrl& image);

// Previews kept and the bytes their pixels take (for the benchmark).
struct TexturePreviewFigures {
    std::size_t count = 0;
    std::size_t bytes = 0;      // in memory
    std::size_t fileBytes = 0;  // their files
};
TexturePreviewFigures KeptTexturePreviews();
// Forgets every kept preview (tests start from a fresh registry).
void ForgetTexturePreviewsForTests();

}  // namespace tamborelle::pages
