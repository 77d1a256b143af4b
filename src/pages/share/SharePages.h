// The two share pages: ShareTargetPage takes a share while the program runs
// with its engine (the file is copied into the temporary folder at once and
// handed to the engine's import on Share), ColdLaunchShareTargetPage takes a
// share that started the program (no engine: on Share the file is copied into
// "FilesToImport", which the next start imports).
//
// What they share: the first shareable file of the shared items is taken
// (folders and other files are passed over; archives and pictures by their
// extension, in any mix of cases), a picture gets a preview, Share is enabled
// only once something shareable was found, and a failed share ends with the
// share window dismissed and "Error encountered during sharing." reported.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QUrl>
#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "markup/ElementStates.h"
#include "markup/PageBase.h"
#include "platform/storage/StorageItem.h"

namespace tamborelle::pages {

// The text a failed share reports.
inline constexpr const char* kShareErrorText = "Error encountered during sharing.";

// One share in progress, as the sharing side sees it: the shared items (files
// and folders, in order) and its reports. Held by the page until the share ends.
struct ShareOperation {
    std::vector<platform::StorageFile> items;
    std::function<void()> reportDataRetrieved;
    std::function<void()> reportCompleted;
    std::function<void(const QString&)> reportError;
    // Closes the share window.
    std::function<void()> dismissUI;
};

// The shared file a page takes: the first file of the items whose extension
// is an archive's or a picture's.
struct SharedFileChoice {
    platform::StorageFile file;
    bool isImage = false;
};
std::optional<SharedFileChoice> ChooseSharedFile(const std::vector<platform::StorageFile>& items);

// The preview of a picture file: its thumbnail in the desktop's thumbnail
// cache (under $XDG_CACHE_HOME/thumbnails, "large" then "normal"), else the
// picture itself when it can be read; empty when neither.
QUrl PreviewOfPicture(const platform::StorageFile& file);

// The common page: its named elements and the members both pages use.
class SharePageBase : public markup::PageBase {
    Q_OBJECT
    QML_NAMED_ELEMENT(SharePageBase)
    QML_UNCREATABLE("pages are made by their hosts")
    Q_PROPERTY(tamborelle::markup::ButtonState* ShareButton READ ShareButton NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ImageState* PreviewImage READ PreviewImage NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ContainerState* PreviewPanel READ PreviewPanel NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* FileNameText READ FileNameText NOTIFY elementsChanged)

  public:
    enum Connection { kShareButton = 2, kPreviewImage, kPreviewPanel, kFileNameText };

    markup::ButtonState* ShareButton() const { return Named<markup::ButtonState>(kShareButton); }
    markup::ImageState* PreviewImage() const { return Named<markup::ImageState>(kPreviewImage); }
    markup::ContainerState* PreviewPanel() const { return Named<markup::ContainerState>(kPreviewPanel); }
    markup::TextState* FileNameText() const { return Named<markup::TextState>(kFileNameText); }

    // Enables Share; off the interface thread, posted to it.
    void EnableShareButton();
    // Shows the preview (and its panel).
    void ShowThumbnailFromStream(const QUrl& source);
    void DismissShareUI(const std::shared_ptr<ShareOperation>& operation) const;
    bool Shareable() const { return shareable_.load(); }
    // The file the page will hand on (the copy on the running program's page).
    const platform::StorageFile& ChosenFile() const { return chosenFile_; }

    // A new share: the page forgets the last one, receives this one's items
    // and enables Share when something shareable came.
    void OnNavigatedTo(std::shared_ptr<ShareOperation> operation);
    virtual void ShareButtonClick() = 0;

  protected:
    explicit SharePageBase(const QString& pageName, QObject* parent);
    // Dismisses the share window, then reports the error, when a share runs.
    void EndWithError(const std::shared_ptr<ShareOperation>& operation) const;
    // Shows the chosen picture's preview, when it has one.
    void ShowPreviewOf(const platform::StorageFile& picture);
    void ResetCommonState();
    // Each page's receiving and forgetting of a share.
    virtual void ReceiveShare() = 0;
    virtual void ResetShare() = 0;

    std::shared_ptr<ShareOperation> operation_;
    platform::StorageFile chosenFile_;
    std::atomic<bool> shareable_{false};
};

// The running program's page.
class ShareTargetPage : public SharePageBase {
    Q_OBJECT
    QML_NAMED_ELEMENT(ShareTargetPage)
    QML_UNCREATABLE("pages are made by their hosts")

  public:
    // The way into the running engine: whether it runs, and the import of a
    // copied file (the program's own copy, removed by the import) with the
    // share's title.
    struct EngineLink {
        std::function<bool()> engineRunning;
        std::function<void(const platform::StorageFile& copy, const std::u16string& title)> import;
    };

    explicit ShareTargetPage(QObject* parent = nullptr);
    ~ShareTargetPage() override;
    // The runtime class's maker.
    static QObject* Make();
    void SetEngineLink(EngineLink link) { link_ = std::move(link); }
    // Where the copies go (the process's temporary folder unless set).
    void SetCopyFolder(std::filesystem::path folder) { copyFolder_ = std::move(folder); }

    void ShareButtonClick() override;
    void ProcessSharedDataAsync();
    void ReceiveSharedDataAsync();

  protected:
    void ReceiveShare() override { ProcessSharedDataAsync(); }
    // Forgets the share; a copy no import took is removed.
    void ResetShare() override;

  private:
    EngineLink link_;
    std::filesystem::path copyFolder_;
    std::vector<platform::StorageFile> sharedItems_;
    std::u16string title_;
};

// The page of a share that started the program.
class ColdLaunchShareTargetPage : public SharePageBase {
    Q_OBJECT
    QML_NAMED_ELEMENT(ColdLaunchShareTargetPage)
    QML_UNCREATABLE("pages are made by their hosts")

  public:
    explicit ColdLaunchShareTargetPage(QObject* parent = nullptr);
    ~ColdLaunchShareTargetPage() override;
    static QObject* Make();
    // The folder the next start imports ("FilesToImport" of the local folder unless set).
    void SetImportFolder(std::filesystem::path folder) { importFolder_ = std::move(folder); }

    // Checks the state here, copies on the pool, resets back on the interface
    // thread; Share stays disabled while the copy runs, so a second press
    // neither copies twice nor meets a half-reset page.
    void ShareButtonClick() override;
    void LoadSharedItemsAsync();
    bool Copying() const { return copying_.load(); }

  protected:
    void ReceiveShare() override { LoadSharedItemsAsync(); }
    void ResetShare() override;

  private:
    std::filesystem::path importFolder_;
    std::vector<platform::StorageFile> sharedItems_;
    std::atomic<bool> copying_{false};
    // Keeps the page's pool step from outliving it.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace tamborelle::pages
