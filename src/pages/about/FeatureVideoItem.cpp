/*
 * Keeps a video title and copies it to the title element; an equal title returns early, so neither
 * the element nor listeners are disturbed.
 */
#include "pages/about/FeatureVideoItem.h"

namespace tamborelle::pages {

FeatureVideoItem::FeatureVideoItem(QObject* parent) : PageBase(QStringLiteral("FeatureVideoItem"), parent) {
    Declare<markup::TextState>(kTitleTextBlock, QStringLiteral("TitleTextBlock"));
}

void FeatureVideoItem::SetVideoTitle(const QString& title) {
    if (title == title_) {
        return;
    }
    title_ = title;
    TitleTextBlock()->setText(title);
    emit VideoTitleChanged();
}

}  // namespace tamborelle::pages
