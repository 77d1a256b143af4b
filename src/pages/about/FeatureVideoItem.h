// A feature video's tile: its title. Lists of feature videos (the tutorial
// page) place it and set VideoTitle; the title's text follows the property.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QString>

#include "markup/ElementStates.h"
#include "markup/PageBase.h"

namespace tamborelle::pages {

class FeatureVideoItem : public tamborelle::markup::PageBase {
    Q_OBJECT
    QML_NAMED_ELEMENT(FeatureVideoItem)
    QML_UNCREATABLE("pages are made by their hosts")
    Q_PROPERTY(QString VideoTitle READ VideoTitle WRITE SetVideoTitle NOTIFY VideoTitleChanged)
    Q_PROPERTY(tamborelle::markup::TextState* TitleTextBlock READ TitleTextBlock NOTIFY elementsChanged)

  public:
    enum Connection { kTitleTextBlock = 4 };

    explicit FeatureVideoItem(QObject* parent = nullptr);
    QString VideoTitle() const { return title_; }
    // The change notice is raised only when the title changes.
    void SetVideoTitle(const QString& title);
    markup::TextState* TitleTextBlock() const { return Named<markup::TextState>(kTitleTextBlock); }

  signals:
    void VideoTitleChanged();

  private:
    QString title_;
};

}  // namespace tamborelle::pages
