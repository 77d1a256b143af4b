// The keyboard shortcuts popup: the keys of the program's key map, as the
// map itself lists them (AboutLink::shortcuts), one line each. As tall as the
// window at every showing.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QVariantList>
#include <memory>

#include "markup/ElementStates.h"
#include "markup/PageBase.h"
#include "pages/about/AboutLink.h"

namespace tamborelle::pages {

class KeyboardShortcutsPopup : public tamborelle::markup::PageBase {
    Q_OBJECT
    QML_NAMED_ELEMENT(KeyboardShortcutsPopup)
    QML_UNCREATABLE("pages are made by their hosts")
    Q_PROPERTY(tamborelle::markup::ContainerState* SettingsBorder READ SettingsBorder NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ContainerState* ShortcutsPanel READ ShortcutsPanel NOTIFY elementsChanged)
    // [{keys, action}, ...] in the key map's order.
    Q_PROPERTY(QVariantList lines READ Lines NOTIFY linesChanged)
    // The list's height: the window's less the heading and the margins.
    Q_PROPERTY(double listHeight READ ListHeight NOTIFY linesChanged)

  public:
    enum Connection { kSettingsBorder = 2, kShortcutsPanel };

    explicit KeyboardShortcutsPopup(QObject* parent = nullptr);
    void SetLink(std::shared_ptr<const AboutLink> link) { link_ = std::move(link); }

    markup::ContainerState* SettingsBorder() const { return Named<markup::ContainerState>(kSettingsBorder); }
    markup::ContainerState* ShortcutsPanel() const { return Named<markup::ContainerState>(kShortcutsPanel); }
    QVariantList Lines() const { return lines_; }
    double ListHeight() const { return listHeight_; }
    static constexpr double kHeadingHeight = 100.0;

  signals:
    void linesChanged();

  protected:
    void OnLoaded() override;

  private:
    std::shared_ptr<const AboutLink> link_;
    QVariantList lines_;
    double listHeight_ = 0.0;
};

}  // namespace tamborelle::pages
