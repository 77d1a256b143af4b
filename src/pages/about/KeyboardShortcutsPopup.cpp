/*
 * Rebuilds the shortcut rows and the sizes from the link at each load; without a link the list is
 * empty and the heights are zero.
 */
#include "pages/about/KeyboardShortcutsPopup.h"

#include <QVariantMap>
#include <algorithm>

namespace tamborelle::pages {

KeyboardShortcutsPopup::KeyboardShortcutsPopup(QObject* parent)
    : PageBase(QStringLiteral("KeyboardShortcutsPopup"), parent) {
    Declare<markup::ContainerState>(kSettingsBorder, QStringLiteral("SettingsBorder"));
    Declare<markup::ContainerState>(kShortcutsPanel, QStringLiteral("ShortcutsPanel"));
}

void KeyboardShortcutsPopup::OnLoaded() {
    const double height = link_ && link_->windowHeight ? link_->windowHeight() : 0.0;
    SettingsBorder()->setSize(SettingsBorder()->width(), height);
    ShortcutsPanel()->setMinHeight(height);
    QVariantList lines;
    if (link_ && link_->shortcuts) {
        for (const ShortcutLine& line : link_->shortcuts()) {
            lines.push_back(
                QVariantMap{{QStringLiteral("keys"), line.keys}, {QStringLiteral("action"), line.action}});
        }
    }
    // A window 800 high gives a list of 700; one below 100 gives 0.
    const double listHeight = std::max(0.0, height - kHeadingHeight);
    // Both properties share one signal, so a change in either raises it once, after both are
    // stored.
    if (lines != lines_ || listHeight != listHeight_) {
        lines_ = std::move(lines);
        listHeight_ = listHeight;
        emit linesChanged();
    }
}

}  // namespace tamborelle::pages
