#include "pages/tutorial/TutorialGrid.h"

#include "markup/Texts.h"

namespace tamborelle::pages {

TutorialGrid::TutorialGrid(QObject* parent) : PageBase(QStringLiteral("TutorialGrid"), parent) {
    Declare<markup::ContainerState>(kTutorialBorder, QStringLiteral("TutorialBorder"));
    Declare<markup::ContainerState>(kTutorialHeaderPanel, QStringLiteral("TutorialHeaderPanel"));
    Declare<markup::TextState>(kTutorialTitleText, QStringLiteral("TutorialTitleText"));
    Declare<markup::TextState>(kVideoAddressText, QStringLiteral("VideoAddressText"));
    Declare<markup::ListState>(kTutorialListView, QStringLiteral("TutorialListView"),
                               [this](markup::ListState& list) {
                                   Hook(list, &markup::ListState::itemClick, markup::HandlerKind::Action,
                                        [this](int index) { OnTutorialItemClick(index); });
                               });
    Declare<markup::ContainerState>(kTutorialListPanel, QStringLiteral("TutorialListPanel"));
    TutorialTitleText()->setText(markup::Text("TutorialTitle_Cpp"));
    // For whoever binds to the list before the first showing.
    viewModel_ = new TutorialViewModel(AddressLookup(), this);
}

TutorialGrid::TutorialGrid(int feature, QObject* parent) : TutorialGrid(parent) {
    SelectFeatureTutorial(feature);
}

std::function<QString(const std::string&)> TutorialGrid::AddressLookup() const {
    // The link may come after the page is made: asked for at each lookup.
    return
        [this](const std::string& key) { return link_ && link_->address ? link_->address(key) : QString(); };
}

void TutorialGrid::SelectFeatureTutorial(int feature) {
    TutorialListView()->setSelectedIndex(static_cast<int>(TutorialPositionForFeature(feature)));
}

void TutorialGrid::OnLoaded() {
    // A fresh list at every showing, in place of the last one.
    if (viewModel_) {
        viewModel_->deleteLater();
    }
    viewModel_ = new TutorialViewModel(AddressLookup(), this);
    TutorialListView()->setModel(viewModel_->TutorialData());
    TutorialModel* model =
        viewModel_->At(static_cast<std::size_t>(std::max(TutorialListView()->selectedIndex(), 0)));
    if (model == nullptr) {
        model = viewModel_->At(0);
    }
    // Shown, not opened: a browser opens only for a tutorial the user picks.
    Show(*model);
}

void TutorialGrid::OnUnloaded() {
    if (viewModel_) {
        viewModel_->deleteLater();
        viewModel_ = nullptr;
    }
    TutorialListView()->setModel(nullptr);
    // An emptied list has no selection: the next showing starts at the first.
    TutorialListView()->setSelectedIndex(-1);
    VideoAddressText()->setText(QString());
}

void TutorialGrid::Show(const TutorialModel& model) {
    TutorialListView()->setSelectedIndex(static_cast<int>(model.Position()));
    VideoAddressText()->setText(model.UriToHString());
}

void TutorialGrid::OnTutorialItemClick(int index) {
    const TutorialModel* model =
        viewModel_ && index >= 0 ? viewModel_->At(static_cast<std::size_t>(index)) : nullptr;
    if (model == nullptr) {
        return;
    }
    Show(*model);
    // Without an address the launch says there is nothing to open.
    if (link_ && link_->launch) {
        link_->launch(model->UriToHString().isEmpty() ? QString()
                                                      : model->Video().toString(QUrl::FullyEncoded));
    }
}

}  // namespace tamborelle::pages
