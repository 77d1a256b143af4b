// The tutorial page: the thirteen tutorial videos by title. Showing it lists
// them anew and selects the first (or the one a feature asked for) and shows
// its address; a click on a title selects it and opens its video in the
// desktop's browser (through the link's launch, which asks first). Hiding it
// empties the list.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QPointer>
#include <memory>

#include "markup/ElementStates.h"
#include "markup/PageBase.h"
#include "pages/about/AboutLink.h"
#include "pages/tutorial/TutorialModels.h"

namespace tamborelle::pages {

class TutorialGrid : public tamborelle::markup::PageBase {
    Q_OBJECT
    Q_PROPERTY(tamborelle::pages::TutorialViewModel* DefaultTutorialViewModel READ DefaultTutorialViewModel)
    QML_NAMED_ELEMENT(TutorialGrid)
    QML_UNCREATABLE("pages are made by their hosts")
    Q_PROPERTY(tamborelle::markup::ContainerState* TutorialBorder READ TutorialBorder NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ContainerState* TutorialHeaderPanel READ TutorialHeaderPanel NOTIFY
                   elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* TutorialTitleText READ TutorialTitleText NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* VideoAddressText READ VideoAddressText NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ListState* TutorialListView READ TutorialListView NOTIFY elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::ContainerState* TutorialListPanel READ TutorialListPanel NOTIFY elementsChanged)

  public:
    enum Connection {
        kTutorialBorder = 2,
        kTutorialHeaderPanel = 3,
        kTutorialTitleText = 4,
        kVideoAddressText = 6,
        kTutorialListView = 7,
        kTutorialListPanel = 14,
    };

    explicit TutorialGrid(QObject* parent = nullptr);
    // As made for a feature: the tutorial of that feature is the one selected.
    TutorialGrid(int feature, QObject* parent);
    void SetLink(std::shared_ptr<const AboutLink> link) { link_ = std::move(link); }

    markup::ContainerState* TutorialBorder() const { return Named<markup::ContainerState>(kTutorialBorder); }
    markup::ContainerState* TutorialHeaderPanel() const {
        return Named<markup::ContainerState>(kTutorialHeaderPanel);
    }
    markup::TextState* TutorialTitleText() const { return Named<markup::TextState>(kTutorialTitleText); }
    markup::TextState* VideoAddressText() const { return Named<markup::TextState>(kVideoAddressText); }
    markup::ListState* TutorialListView() const { return Named<markup::ListState>(kTutorialListView); }
    markup::ContainerState* TutorialListPanel() const {
        return Named<markup::ContainerState>(kTutorialListPanel);
    }

    // The current view model; null while the page is hidden after a showing.
    TutorialViewModel* DefaultTutorialViewModel() const { return viewModel_; }
    // Selects the tutorial of a feature (it opens nothing).
    void SelectFeatureTutorial(int feature);
    // A click on the list's row index.
    void OnTutorialItemClick(int index);

  protected:
    void OnLoaded() override;
    void OnUnloaded() override;

  private:
    std::function<QString(const std::string&)> AddressLookup() const;
    void Show(const TutorialModel& model);

    std::shared_ptr<const AboutLink> link_;
    QPointer<TutorialViewModel> viewModel_;
};

}  // namespace tamborelle::pages
