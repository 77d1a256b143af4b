/*
 * Fills the about page from the build's version numbers and from the link the main page supplies.
 * The constructor declares the elements, hooks the four buttons and sets their texts; OnLoaded
 * then runs per showing and works out sizes, the version line and which link buttons appear. The
 * licence is read from disk only on a click. Without a link the page still opens, with height zero
 * and the link buttons hidden.
 */
#include "pages/about/AboutPopup.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "core/ProcessWideObjects.h"
#include "markup/Texts.h"

namespace tamborelle::pages {

namespace {

// The address keys of the three link buttons.
constexpr const char* kWebsiteAddress = "WebSite";
constexpr const char* kSocialAddressA = "SocialPageA";
constexpr const char* kSocialAddressB = "SocialPageB";

}  // namespace

QString AboutVersionText(unsigned major, unsigned minor, unsigned patch, unsigned tweak) {
    return QStringLiteral("Version: %1.%2.%3.%4").arg(major).arg(minor).arg(patch).arg(tweak);
}

QString BuildVersionText() {
    const QString text = AboutVersionText(TAMBORELLE_VERSION_MAJOR, TAMBORELLE_VERSION_MINOR,
                                          TAMBORELLE_VERSION_PATCH, TAMBORELLE_VERSION_TWEAK);
    ProcessWide().aboutVersionText = text.toStdU16String();
    return text;
}

AboutPopup::AboutPopup(QObject* parent) : PageBase(QStringLiteral("AboutPopup"), parent) {
    Declare<markup::ContainerState>(kSettingsBorder, QStringLiteral("SettingsBorder"));
    Declare<markup::ContainerState>(kAboutContentPanel, QStringLiteral("AboutContentPanel"));
    Declare<markup::TextState>(kVersionTextBlock, QStringLiteral("VersionTextBlock"));
    Declare<markup::ButtonState>(kLicenseButton, QStringLiteral("LicenseButton"),
                                 [this](markup::ButtonState& button) {
                                     Hook(button, &markup::ButtonState::click, markup::HandlerKind::Action,
                                          [this] { LoadLicenseStatement(); });
                                 });
    Declare<markup::ContainerState>(kLicensePanel, QStringLiteral("LicensePanel"));
    Declare<markup::TextState>(kLicenseTextBlock, QStringLiteral("LicenseTextBlock"));
    // links and names run in parallel: position i of both describes the same button, so a new
    // button needs an entry at the same place in each.
    const std::pair<Connection, const char*> links[] = {{kWebsiteButton, kWebsiteAddress},
                                                        {kSocialButtonA, kSocialAddressA},
                                                        {kSocialButtonB, kSocialAddressB}};
    const char* names[] = {"WebsiteButton", "SocialButtonA", "SocialButtonB"};
    for (std::size_t i = 0; i < std::size(links); ++i) {
        // The handler copies this pointer and uses it long after the constructor has returned;
        // that holds because the keys are string literals, which live as long as the process.
        const char* key = links[i].second;
        Declare<markup::ButtonState>(links[i].first, QString::fromLatin1(names[i]),
                                     [this, key](markup::ButtonState& button) {
                                         Hook(button, &markup::ButtonState::click,
                                              markup::HandlerKind::Action, [this, key] { OpenAddress(key); });
                                     });
    }
    // The accessors look up declared elements, so texts and visibility are set after the
    // declarations above.
    LicenseButton()->setContent(markup::Text("AboutLicense_Cpp"));
    WebsiteButton()->setContent(markup::Text("AboutWebsite_Cpp"));
    SocialButtonA()->setContent(markup::Text("AboutSocialA_Cpp"));
    SocialButtonB()->setContent(markup::Text("AboutSocialB_Cpp"));
    LicensePanel()->setVisible(false);
}

void AboutPopup::OnLoaded() {
    LicensePanel()->setVisible(false);
    BuildVersionText();
    if (ProcessWide().aboutVersionText.empty()) {
        BuildVersionText();
    }
    VersionTextBlock()->setText(QString::fromStdU16String(ProcessWide().aboutVersionText));
    const double height = link_ && link_->windowHeight ? link_->windowHeight() : 0.0;
    SettingsBorder()->setSize(SettingsBorder()->width(), height);
    // A window 800 high leaves 800 - 56 = 744 for the content; a height below the header's, or no
    // link, gives 0 rather than a negative minimum.
    AboutContentPanel()->setMinHeight(std::max(0.0, height - kHeaderHeight));
    // An address has to be found for a button to show; a missing link or lookup function counts as
    // no address.
    const auto shown = [this](const char* key) {
        return link_ && link_->address && !link_->address(key).isEmpty();
    };
    WebsiteButton()->setVisible(shown(kWebsiteAddress));
    SocialButtonA()->setVisible(shown(kSocialAddressA));
    SocialButtonB()->setVisible(shown(kSocialAddressB));
}

// Each failure returns before an element is touched. An empty but readable file counts as read:
// the panel opens with no text.
bool AboutPopup::LoadLicenseStatement() {
    if (!link_) {
        return false;
    }
    // Binary mode keeps the file's bytes as they are; fromStdString below takes them as UTF-8.
    std::ifstream in(link_->licence, std::ios::binary);
    if (!in) {
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        return false;
    }
    // The statement replaces what the box showed: a second load shows one copy.
    LicenseTextBlock()->setText(QString::fromStdString(text.str()));
    LicensePanel()->setVisible(true);
    return true;
}

// The address is looked up again at the click, and an empty one is not launched.
void AboutPopup::OpenAddress(const char* key) {
    if (link_ && link_->address && link_->launch) {
        if (const QString address = link_->address(key); !address.isEmpty()) {
            link_->launch(address);
        }
    }
}

}  // namespace tamborelle::pages
