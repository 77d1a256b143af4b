/*
 * Gives the drawing-aid pages their common frame and the helpers that declare their elements. A
 * derived page declares its buttons, icons and value pairs through these helpers under connection
 * ids of its own, then finds a pair's two controls again by the page's number for the value.
 * FitToWindow takes the window's height from the engine when it is called.
 */
#include "pages/settings/AidSettingsPage.h"

#include <utility>

#include "markup/Texts.h"

namespace tamborelle::pages {

using markup::HandlerKind;

AidSettingsPage::AidSettingsPage(const QString& pageName, DrawingAidsEngine& engine, QObject* parent)
    : PageBase(pageName, parent), engine_(engine) {
    // The width is fixed here; the height stays 0 until FitToWindow runs.
    Declare<markup::ContainerState>(kPopupBorder, QStringLiteral("PopupBorder"))->setSize(320.0, 0.0);
    Declare<markup::ContainerState>(kContentPanel, QStringLiteral("ContentPanel"));
}

QString AidSettingsPage::AngleCaption() const {
    return markup::Text("AidAngle_Cpp");
}
QString AidSettingsPage::CenterXCaption() const {
    return markup::Text("AidCenterX_Cpp");
}
QString AidSettingsPage::CenterYCaption() const {
    return markup::Text("AidCenterY_Cpp");
}

// The border is sized first because the content's minimum is read back from it. The height is not
// followed afterwards: a changed window needs another call.
void AidSettingsPage::FitToWindow() {
    PopupBorder()->setSize(PopupBorder()->width(), engine_.WindowHeight());
    ContentPanel()->setMinHeight(PopupBorder()->height());
}

markup::ButtonState* AidSettingsPage::DeclareButton(int id, const char* name, const QString& content,
                                                    std::function<void()> action) {
    auto* button = Declare<markup::ButtonState>(
        id, QString::fromLatin1(name), [this, action = std::move(action)](markup::ButtonState& b) {
            Hook(b, &markup::ButtonState::click, HandlerKind::Action, action);
        });
    button->setContent(content);
    return button;
}

markup::TextState* AidSettingsPage::DeclareIcon(int id, const char* name, const char* glyph) {
    auto* icon = Declare<markup::TextState>(id, QString::fromLatin1(name));
    icon->setText(QString::fromUtf8(glyph));
    return icon;
}

// Neither control updates the other here; onSlider and onBox have to do that. No maximum is set
// either, so the page sets it through PairSlider and PairNumberBox.
void AidSettingsPage::DeclareValuePair(int value, int sliderId, const char* sliderName, int boxId,
                                       const char* boxName, int fractionDigits,
                                       std::function<void(double)> onSlider,
                                       std::function<void(double)> onBox) {
    pairs_[value] = {sliderId, boxId};
    Declare<markup::SliderState>(sliderId, QString::fromLatin1(sliderName),
                                 [this, onSlider = std::move(onSlider)](markup::SliderState& s) {
                                     Hook(s, &markup::SliderState::valueChanged, HandlerKind::Value,
                                          [onSlider](double, double v) { onSlider(v); });
                                 });
    auto* box = Declare<markup::NumberBoxState>(
        boxId, QString::fromLatin1(boxName), [this, onBox = std::move(onBox)](markup::NumberBoxState& b) {
            Hook(b, &markup::NumberBoxState::valueChanged, HandlerKind::Value,
                 [onBox](double, double v) { onBox(v); });
        });
    box->setMinimum(0.0);
    box->SetFractionDigits(fractionDigits);
    // A whole-number box (0 digits) steps by 1, a fractional one by 0.01.
    box->SetIncrement(fractionDigits == 0 ? 1.0 : 0.01);
}

// Uses find, not the map's index operator, so asking for an undeclared value adds no entry.
markup::SliderState* AidSettingsPage::PairSlider(int value) const {
    const auto pair = pairs_.find(value);
    return pair != pairs_.end() ? Named<markup::SliderState>(pair->second.first) : nullptr;
}

markup::NumberBoxState* AidSettingsPage::PairNumberBox(int value) const {
    const auto pair = pairs_.find(value);
    return pair != pairs_.end() ? Named<markup::NumberBoxState>(pair->second.second) : nullptr;
}

}  // namespace tamborelle::pages
