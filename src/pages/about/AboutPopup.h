// The about popup: the program's version, the licence on request, and the
// buttons to the maker's web site and the two social pages (each hidden
// without its address in the package's address file). Sized to the window's
// height at every showing; the licence panel starts hidden each time.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <memory>

#include "markup/ElementStates.h"
#include "markup/PageBase.h"
#include "pages/about/AboutLink.h"

namespace tamborelle::pages {

// "Version: " and the build's four numbers joined by "." (no padding).
QString AboutVersionText(unsigned major, unsigned minor, unsigned patch, unsigned tweak);
// The version text of this build, kept as the process's about text
// (ProcessWide().aboutVersionText), which the popup shows.
QString BuildVersionText();

class AboutPopup : public tamborelle::markup::PageBase {
    Q_OBJECT
    QML_NAMED_ELEMENT(AboutPopup)
    QML_UNCREATABLE("pages are made by their hosts")
    Q_PROPERTY(tamborelle::markup::ContainerState* SettingsBorder READ SettingsBorder NOTIFY elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::ContainerState* AboutContentPanel READ AboutContentPanel NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* VersionTextBlock READ VersionTextBlock NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ButtonState* LicenseButton READ LicenseButton NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ContainerState* LicensePanel READ LicensePanel NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* LicenseTextBlock READ LicenseTextBlock NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ButtonState* WebsiteButton READ WebsiteButton NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ButtonState* SocialButtonA READ SocialButtonA NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ButtonState* SocialButtonB READ SocialButtonB NOTIFY elementsChanged)

  public:
    enum Connection {
        kSettingsBorder = 2,
        kAboutContentPanel,
        kVersionTextBlock,
        kLicenseButton,
        kLicensePanel,
        kLicenseTextBlock,
        kWebsiteButton,
        kSocialButtonA,
        kSocialButtonB
    };
    // The header's height above the content panel.
    static constexpr double kHeaderHeight = 56.0;

    explicit AboutPopup(QObject* parent = nullptr);
    void SetLink(std::shared_ptr<const AboutLink> link) { link_ = std::move(link); }

    markup::ContainerState* SettingsBorder() const { return Named<markup::ContainerState>(kSettingsBorder); }
    markup::ContainerState* AboutContentPanel() const {
        return Named<markup::ContainerState>(kAboutContentPanel);
    }
    markup::TextState* VersionTextBlock() const { return Named<markup::TextState>(kVersionTextBlock); }
    markup::ButtonState* LicenseButton() const { return Named<markup::ButtonState>(kLicenseButton); }
    markup::ContainerState* LicensePanel() const { return Named<markup::ContainerState>(kLicensePanel); }
    markup::TextState* LicenseTextBlock() const { return Named<markup::TextState>(kLicenseTextBlock); }
    markup::ButtonState* WebsiteButton() const { return Named<markup::ButtonState>(kWebsiteButton); }
    markup::ButtonState* SocialButtonA() const { return Named<markup::ButtonState>(kSocialButtonA); }
    markup::ButtonState* SocialButtonB() const { return Named<markup::ButtonState>(kSocialButtonB); }

    // Reads the licence file anew into the text (replacing what it showed) and
    // shows the panel; a file that cannot be read leaves the panel as it was.
    // True when it was read.
    bool LoadLicenseStatement();

  protected:
    void OnLoaded() override;

  private:
    void OpenAddress(const char* key);

    std::shared_ptr<const AboutLink> link_;
};

}  // namespace tamborelle::pages
