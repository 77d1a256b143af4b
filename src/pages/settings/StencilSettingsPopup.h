// The page's stencil (the ruler strokes snap to) set by numbers: the shared
// shape controls, one visibility and one lock button. Opened at the window's
// right edge.
#pragma once

#include "pages/settings/ShapeSettingsPopup.h"

namespace tamborelle::pages {

class StencilSettingsPopup : public tamborelle::pages::ShapeSettingsPopup {
    Q_OBJECT
    QML_NAMED_ELEMENT(StencilSettingsPopup)
    QML_UNCREATABLE("pages are made by their hosts")
    Q_PROPERTY(QString TitleCaption READ TitleCaption CONSTANT)

  public:
    explicit StencilSettingsPopup(DrawingAidsEngine& engine, QObject* parent = nullptr);

    QString TitleCaption() const;

  protected:
    ShapeFields Shape() override { return ShapeFieldsOf(stencil_.Working()); }

  private:
    PageRecordPopup<StencilParams> stencil_;
};

}  // namespace tamborelle::pages
