// The ways a start reaches the program: a plain start or the
// "tamborelle-launch:" address, files opened with it, and the share target.
#include <QDBusConnection>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <cstdio>

#include "app/Activation.h"
#include "app/App.h"
#include "app/ShareWindow.h"
#include "core/files/UTF16Text.h"
#include "engine/JournalViewer.h"
#include "journal/JournalSaveSupport.h"
#include "markup/TypeRegistry.h"
#include "pages/PageTypes.h"
#include "platform/quick/QtDispatcher.h"
#include "platform/storage/StorageFolders.h"
#include "platform/strings/LocalizedStrings.h"
#include "platform/strings/Utf8.h"
#include "platform/threading/Dispatcher.h"

namespace tamborelle {

namespace {

// Both share entry points call this before opening their window, since each hands
// ShareWindow::Open one of these class names to make its page. The running program calls it again
// for every share.
void RegisterSharePages() {
    markup::SetRuntimeClassMaker(u"Tamborelle.ShareTargetPage", &pages::ShareTargetPage::Make);
    markup::SetRuntimeClassMaker(u"Tamborelle.ColdLaunchShareTargetPage",
                                 &pages::ColdLaunchShareTargetPage::Make);
}

// The files of a request; what was refused is named on standard error.
std::vector<platform::StorageFile> FilesOf(const platform::ActivationRequest& request) {
    // A refused address does not fail the request: the files that remain, possibly none, go on to
    // the caller.
    QStringList refused;
    std::vector<platform::StorageFile> files = LocalFilesOfUris(request.uris, &refused);
    for (const QString& uri : refused) {
        std::fprintf(stderr, "tamborelle: not a local file, passed over: %s\n", uri.toUtf8().constData());
    }
    return files;
}

}  // namespace

// An empty optional given to reply means success and a string is an error text. Launch and Open
// are answered here, at once; Share passes its reply on, because the outcome is known only when
// the share window is done with it.
void App::HandleActivation(const platform::ActivationRequest& request, platform::ActivationReply reply) {
    switch (request.kind) {
        case platform::ActivationRequest::Kind::Launch:
            OnActivated();
            reply(std::nullopt);
            return;
        case platform::ActivationRequest::Kind::Open:
            // The reply that follows says only that the request was taken: the files may still be
            // waiting for the engine, or may have been passed over.
            OnFileActivated(FilesOf(request));
            reply(std::nullopt);
            return;
        case platform::ActivationRequest::Kind::Share:
            OnShareTargetActivated(FilesOf(request), std::move(reply));
            return;
    }
}

void App::OnActivated() {
    std::fprintf(stderr, "tamborelle: activated: the window is raised\n");
    RaiseWindow();
}

void App::OnFileActivated(const std::vector<platform::StorageFile>& files) {
    RaiseWindow();
    // This test has to come before the one for the viewer. After a failed GPU gate no viewer is
    // made, so the files would otherwise be queued for an engine that is not coming.
    if (engineFailed_) {
        // The GPU did not pass: the window says so, and no file is imported.
        return;
    }
    if (!viewer_) {
        // Appended, not assigned, so files from several starts before the engine exists are all
        // kept, in the order they came.
        pendingFileActivation_.insert(pendingFileActivation_.end(), files.begin(), files.end());
        return;
    }
    ImportActivatedFiles(files);
}

// Needs viewer_ to be set, as it is used below without a check; OnFileActivated queues the files
// instead while there is none.
void App::ImportActivatedFiles(const std::vector<platform::StorageFile>& files) {
    // A file passed over is told, by its name and why.
    for (const platform::StorageFile& file : files) {
        if (const std::u16string why = WhyNotTaken(file); !why.empty()) {
            std::fprintf(stderr, "tamborelle: passed over %s: %s\n", file.c_str(), UTF16ToUTF8(why).c_str());
            PostJournalToast(platform::LocalizedStrings::Default().Get(u"Warning_Cpp"),
                             platform::Utf8ToUtf16(file.filename().string()) + u" " + why);
        }
    }
    // The loop above only reports. What is imported, and as which kind, is decided by the plan,
    // which gets the full list again.
    for (const ActivatedFile& item : PlanFileActivation(files)) {
        std::fprintf(stderr, "tamborelle: opened with the program: %s\n", item.file.c_str());
        // The false goes with the user's own file; the share page's link passes true for the copy
        // it imports.
        viewer_->ImportFileOfKind(item.file, item.kind, platform::Utf8ToUtf16(item.file.filename().string()),
                                  false);
    }
}

void App::OnShareTargetActivated(const std::vector<platform::StorageFile>& items,
                                 platform::ActivationReply reply) {
    // Without the QML engine no page can be made, so the sender gets the error text at once and is
    // not left waiting for an answer.
    if (!qml_) {
        reply(QString::fromLatin1(pages::kShareErrorText));
        return;
    }
    RegisterSharePages();
    // A new share replaces one still open (which is told it was cancelled).
    shareWindow_.reset();
    shareWindow_ = ShareWindow::Open(
        *qml_, u"Tamborelle.ShareTargetPage", items, std::move(reply),
        [this](pages::SharePageBase& page) {
            auto* target = qobject_cast<pages::ShareTargetPage*>(&page);
            if (target == nullptr) {
                return;
            }
            // Held weakly so that an open share window does not keep the viewer alive. Once the
            // viewer is gone the first function answers false and the second imports nothing.
            std::weak_ptr<JournalViewer> viewer = viewer_;
            target->SetEngineLink({[viewer] { return viewer.lock() != nullptr; },
                                   [viewer](const platform::StorageFile& copy, const std::u16string& title) {
                                       if (const auto v = viewer.lock()) {
                                           v->ImportFileOfKind(copy, IncomingKindOfFile(copy), title, true);
                                       }
                                   }});
        },
        [this] {
            // Called from the window's own event: it goes once that is over.
            if (shareWindow_) {
                // Releasing empties shareWindow_ immediately, so OpenShareWindow() answers null
                // while the object still waits for the event loop to delete it.
                shareWindow_.release()->deleteLater();
            }
        });
}

// Requests from the bus take the same path through HandleActivation as this process's own
// arguments. The handler captures this, and the service is owned by the App.
bool App::ServeOnSessionBus(QString& error) {
    busService_ = platform::ApplicationService::Register(
        QDBusConnection::sessionBus(),
        [this](const platform::ActivationRequest& request, platform::ActivationReply reply) {
            std::fprintf(stderr, "tamborelle: another start on this data folder, over the session bus\n");
            HandleActivation(request, std::move(reply));
        },
        error);
    return busService_ != nullptr;
}

int RunColdShare(const std::vector<platform::StorageFile>& items, const std::filesystem::path& importFolder) {
    auto dispatcher = std::make_shared<platform::QtDispatcher>();
    platform::Dispatcher::SetInterface(dispatcher);
    RegisterSharePages();
    // Stays 1 unless an outcome without an error arrives: an empty optional makes it 0, while
    // kCancelled or a window that never opened leaves 1.
    int code = 1;
    {
        // This scope destroys the QML engine before the interface dispatcher is taken away below.
        // The window is declared after the engine and is reset first, so it never outlives the
        // engine it was made with.
        QQmlApplicationEngine engine;
        pages::RegisterPageTypes(engine);
        std::unique_ptr<ShareWindow> window;
        window = ShareWindow::Open(
            engine, u"Tamborelle.ColdLaunchShareTargetPage", items,
            [&code](const platform::ActivationOutcome& outcome) {
                code = outcome ? 1 : 0;
                // An error was told when it was reported.
                if (outcome && *outcome == ShareWindow::kCancelled) {
                    std::fprintf(stderr, "tamborelle: %s\n", outcome->toUtf8().constData());
                }
            },
            [&importFolder](pages::SharePageBase& page) {
                // An empty folder leaves the page with its own default.
                if (auto* cold = qobject_cast<pages::ColdLaunchShareTargetPage*>(&page);
                    cold && !importFolder.empty()) {
                    cold->SetImportFolder(importFolder);
                }
            },
            [] { QCoreApplication::quit(); });
        // The event loop runs only with a window, because the window's closing callback is what
        // quits it.
        if (window) {
            QGuiApplication::exec();
        }
        window.reset();
    }
    platform::Dispatcher::SetInterface(nullptr);
    return code;
}

}  // namespace tamborelle
