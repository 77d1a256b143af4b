// The layers of one page as the layers editor lists them (LayersPalette, top
// layer first, one LayerDataModel per layer), built from the page session
// when made. It also makes the models of new and duplicated layers and, after
// an edit, brings the list back in line with the page's stack.
//
// A page that is busy, loading or saving when the list is built gives an
// empty list that is not Filled(); Fill() tries again (the editor retries
// until the page is ready).
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QObject>
#include <QUrl>
#include <cstdint>
#include <memory>
#include <vector>

#include "markup/ObservableVector.h"
#include "pages/layers/LayerDataModel.h"
#include "pages/layers/LayersEngine.h"

namespace tamborelle::pages {

class LayerDataViewModel : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(LayerDataViewModel)
    QML_UNCREATABLE("made by the layers editor")
    Q_PROPERTY(QAbstractItemModel* LayersPalette READ LayersPaletteModel CONSTANT)
    Q_PROPERTY(tamborelle::pages::LayerDataModel* GetDefaultLayer READ GetDefaultLayer CONSTANT)
    Q_PROPERTY(tamborelle::pages::LayerDataModel* LayerDataModel READ NoModel CONSTANT)

  public:
    using Palette = markup::ObservableVector<tamborelle::pages::LayerDataModel*>;

    explicit LayerDataViewModel(std::shared_ptr<LayerPageSession> session, QObject* parent = nullptr);

    Palette& LayersPalette() { return palette_; }
    const Palette& LayersPalette() const { return palette_; }
    QAbstractItemModel* LayersPaletteModel() { return &palette_; }
    const std::shared_ptr<LayerPageSession>& Session() const { return session_; }

    // The list holds the page's layers (false: the page was busy when read).
    bool Filled() const { return filled_; }
    // Reads the page again when the list is not filled; true once it is.
    bool Fill();

    // A new layer's title ("Layer " and the entries before it plus one) and colour tag.
    static QString NewLayerTitle(std::size_t entries);
    static QColor NewLayerColor();
    // A new model for a layer about to be added (each call a new one; not listed).
    tamborelle::pages::LayerDataModel* GetDefaultLayer();
    tamborelle::pages::LayerDataModel* NoModel() const { return nullptr; }
    tamborelle::pages::LayerDataModel* CloneLayerModel(std::uint64_t layerId,
                                                       const tamborelle::pages::LayerDataModel& source);
    tamborelle::pages::LayerDataModel* MakeLayerModel(std::uint64_t layerId, const QString& title,
                                                      const QColor& colorIdentifier, bool visible,
                                                      double opacity, std::uint32_t blendMode,
                                                      const QUrl& image);
    // The thumbnail's address for a picture of this page's layer.
    QUrl ImageFor(std::uint64_t layerId, const ThumbnailPng& png) const;

    // Brings the list in line with the page's stack after an edit: entries of
    // layers that are gone are removed, layers added or moved since the list
    // was built get their entries at their places (matched by id), and the
    // layer of layerId gets the new image. A busy page changes nothing.
    void RefreshLayerThumbnail(std::uint64_t layerId, const QUrl& image);
    // Each entry takes its layer's thumbnail as the page has it now (painted
    // since, it differs); the positions of the entries that changed. A busy
    // page changes nothing.
    std::vector<std::size_t> RefreshImages();

  private:
    tamborelle::pages::LayerDataModel* ModelOf(const LayerListEntry& entry);

    std::shared_ptr<LayerPageSession> session_;
    Palette palette_;
    bool filled_ = false;
};

}  // namespace tamborelle::pages
