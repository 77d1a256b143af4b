// The base of the drawing-aid settings pages that stand at the window's right
// edge (the mask shape's, the stencil's, the symmetry's): the outer border as
// tall as the window with its content at least as tall, the captions of the
// angle and centre they all show, and the declarations of their buttons,
// icons and slider and number box pairs.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QString>
#include <functional>
#include <map>
#include <utility>

#include "markup/ElementStates.h"
#include "markup/PageBase.h"
#include "pages/settings/DrawingAidsLink.h"

namespace tamborelle::pages {

class AidSettingsPage : public tamborelle::markup::PageBase {
    Q_OBJECT
    QML_NAMED_ELEMENT(AidSettingsPage)
    QML_UNCREATABLE("pages are made by their hosts")
    Q_PROPERTY(tamborelle::markup::ContainerState* PopupBorder READ PopupBorder NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ContainerState* ContentPanel READ ContentPanel NOTIFY elementsChanged)
    Q_PROPERTY(QString AngleCaption READ AngleCaption CONSTANT)
    Q_PROPERTY(QString CenterXCaption READ CenterXCaption CONSTANT)
    Q_PROPERTY(QString CenterYCaption READ CenterYCaption CONSTANT)

  public:
    enum Connection {
        kPopupBorder = 2,
        kContentPanel,
        // A page's own elements come after.
        kFirstPageConnection,
    };

    markup::ContainerState* PopupBorder() const { return Named<markup::ContainerState>(kPopupBorder); }
    markup::ContainerState* ContentPanel() const { return Named<markup::ContainerState>(kContentPanel); }
    QString AngleCaption() const;
    QString CenterXCaption() const;
    QString CenterYCaption() const;

  protected:
    AidSettingsPage(const QString& pageName, DrawingAidsEngine& engine, QObject* parent);

    // The border as tall as the window, the content at least as tall.
    void FitToWindow();
    // A button whose click runs action; a text used as an icon.
    markup::ButtonState* DeclareButton(int id, const char* name, const QString& content,
                                       std::function<void()> action);
    markup::TextState* DeclareIcon(int id, const char* name, const char* glyph);
    // A slider and a number box showing one value from 0 (value: the page's
    // own number for it): each hands the value the user gave it to its
    // handler (not while the page fills itself).
    void DeclareValuePair(int value, int sliderId, const char* sliderName, int boxId, const char* boxName,
                          int fractionDigits, std::function<void(double)> onSlider,
                          std::function<void(double)> onBox);
    // The slider and the box of a value (null for a value not declared).
    markup::SliderState* PairSlider(int value) const;
    markup::NumberBoxState* PairNumberBox(int value) const;

    DrawingAidsEngine& engine_;

  private:
    // Each value's slider and box connection ids.
    std::map<int, std::pair<int, int>> pairs_;
};

}  // namespace tamborelle::pages
