// One layer as the layers list shows it: thumbnail, colour tag, name,
// visibility, opacity (0 to 1), blend-mode number and layer id. Each setter
// stores and notifies (its property's signal and propertyChanged with the
// name) only on a real change: numbers, flags and the colour by value, the
// name by content, the thumbnail by its address (a new generation is a new picture).
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QObject>
#include <QString>
#include <QUrl>
#include <cstdint>

namespace tamborelle::pages {

class LayerDataModel : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(LayerDataModel)
    QML_UNCREATABLE("made by the layer view model")
    Q_PROPERTY(QUrl Image READ Image WRITE SetImage NOTIFY ImageChanged)
    Q_PROPERTY(
        QColor ColorIdentifier READ ColorIdentifier WRITE SetColorIdentifier NOTIFY ColorIdentifierChanged)
    Q_PROPERTY(QString Title READ Title WRITE SetTitle NOTIFY TitleChanged)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible NOTIFY VisibleChanged)
    Q_PROPERTY(float LayerOpacity READ LayerOpacity WRITE SetLayerOpacity NOTIFY LayerOpacityChanged)
    Q_PROPERTY(
        quint32 LayerBlendMode READ LayerBlendMode WRITE SetLayerBlendMode NOTIFY LayerBlendModeChanged)
    Q_PROPERTY(quint64 LayerID READ LayerID WRITE SetLayerID NOTIFY LayerIDChanged)

  public:
    explicit LayerDataModel(QObject* parent = nullptr);
    LayerDataModel(const QUrl& image, QObject* parent = nullptr);
    LayerDataModel(const QUrl& image, const QColor& colorIdentifier, QObject* parent = nullptr);

    QUrl Image() const { return image_; }
    void SetImage(const QUrl& image);
    QColor ColorIdentifier() const { return color_; }
    void SetColorIdentifier(const QColor& color);
    QString Title() const { return title_; }
    void SetTitle(const QString& title);
    bool Visible() const { return visible_; }
    void SetVisible(bool visible);
    float LayerOpacity() const { return opacity_; }
    void SetLayerOpacity(float opacity);
    std::uint32_t LayerBlendMode() const { return blendMode_; }
    void SetLayerBlendMode(std::uint32_t mode);
    std::uint64_t LayerID() const { return layerId_; }
    void SetLayerID(std::uint64_t id);

  signals:
    void propertyChanged(const QString& name);
    void ImageChanged();
    void ColorIdentifierChanged();
    void TitleChanged();
    void VisibleChanged();
    void LayerOpacityChanged();
    void LayerBlendModeChanged();
    void LayerIDChanged();

  private:
    QUrl image_;
    QColor color_{0, 0, 0, 0};
    QString title_;
    bool visible_ = true;
    float opacity_ = 1.0f;
    std::uint32_t blendMode_ = 0;
    std::uint64_t layerId_ = 0;
};

}  // namespace tamborelle::pages
