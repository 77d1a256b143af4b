// The main page's dialogs and notices (the delete confirmation, the free-space
// warning, the palm-rejection prompt, the no-internet notice, the language
// notice), the address launch and the drop.
#include "app/MainPageDialogs.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <fstream>
#include <sstream>

#include "app/JournalViewerGopher.h"
#include "app/LimitedGpuCheck.h"
#include "app/MainPage.h"
#include "engine/JournalViewer.h"
#include "pages/color/ColorSwatchPaletteView.h"
#include "platform/diagnostics/DebugOutput.h"
#include "platform/storage/StorageFolders.h"
#include "platform/strings/LocalizedStrings.h"

namespace tamborelle {
namespace {

// Turns requests from the rest of the page into DialogSpec values, shows them through ShowDialog,
// and acts on the answer in a continuation that may run after the caller has returned. The free
// functions at the top choose texts, compute figures and judge addresses without touching the
// page, while the MainPage members add the state and the effects. Where a replaceable hook is set
// (delete, repair, language, drop, launch), it is used ahead of the gopher, the viewer or the
// desktop service. External addresses are opened through LaunchUri, which checks them and asks the
// user first.
QString Text(const platform::LocalizedStrings& strings, const char* key) {
    return QString::fromStdString(strings.GetUtf8(key));
}

}  // namespace

// Maps a view mode to string table keys, not to finished texts; the last value tells whether the
// confirmation toggle is shown, which is so for journals (mode 0) only. Modes without an entry,
// such as 1 or 3, give an empty result, and the caller then shows no dialog. The modes handled
// here must match those in DeleteConfirmed, or a confirmed deletion would do nothing.
std::optional<DeleteConfirmationTexts> DeleteConfirmationFor(std::uint32_t viewMode) {
    switch (viewMode) {
        case 0:
            return DeleteConfirmationTexts{"DeleteJournal_Cpp", "DeleteJournalContent_Cpp", true};
        case 2:
            return DeleteConfirmationTexts{"DeletePage_Cpp", "DeletePageContent_Cpp", false};
        case 4:
            return DeleteConfirmationTexts{"DeleteSwatches_Cpp", "DeleteSwatchesContent_Cpp", false};
        default:
            return std::nullopt;
    }
}

// Whole GiB for a journal, whole MiB for a page, with the remainder cut off. For 1,610,612,736
// free bytes (1.5 GiB) the journal figure is 1 and the page figure is 1536; anything under 1 GiB
// gives a journal figure of 0.
std::uint64_t FreeSpaceFigure(std::uint64_t freeBytes, bool forJournal) {
    return forJournal ? freeBytes / (std::uint64_t{1} << 30) : freeBytes / (std::uint64_t{1} << 20);
}

// The three parts are joined without separators, so any space around the number has to come from
// the localized strings. The ending must name the unit that FreeSpaceFigure used for the same
// flag.
QString FreeSpaceWarningText(std::uint64_t freeBytes, bool forJournal,
                             const platform::LocalizedStrings& strings) {
    return Text(strings, "FreeSpaceWarningIntro_Cpp") +
           QString::number(FreeSpaceFigure(freeBytes, forJournal)) +
           Text(strings, forJournal ? "FreeSpaceWarningJournal_Cpp" : "FreeSpaceWarningPage_Cpp");
}

// The excess is used for TooManyLayers only: 3 gives "Layer count exceeds safe limit by 3 Layers".
// Of these reports only LoadingErrors sets a primary key here; ShowPageReport leaves the first
// button unset when that key is null.
PageReportTexts PageReportTextsFor(PageReport report, std::int32_t excess) {
    PageReportTexts texts;
    switch (report) {
        case PageReport::ExceedsGPUResources:
            texts.title = QStringLiteral("Page Problems");
            texts.content =
                QStringLiteral("The page contains more layers than current GPU Resources can edit");
            break;
        case PageReport::LoadingErrors:
            texts.title = QStringLiteral("Page Problems");
            // The wording is the program's own, its spelling included.
            texts.content = QStringLiteral("An Error was encounted while loading this page.");
            texts.primaryKey = "Repair_Cpp";
            break;
        case PageReport::TooManyLayers:
            texts.title = QStringLiteral("Too many Layers Warning");
            texts.content = QStringLiteral("Layer count exceeds safe limit by ") + QString::number(excess) +
                            QStringLiteral(" Layers");
            texts.closeKey = "Okay_Cpp";
            break;
    }
    return texts;
}

// An allow list: schemes other than mailto, http and https, for instance file, are refused. A
// mailto address has its recipient in the path and no host, so it is tested on the path, whereas
// web addresses must name a host.
bool IsLaunchableAddress(const QUrl& address) {
    if (!address.isValid()) {
        return false;
    }
    const QString scheme = address.scheme().toLower();
    if (scheme == QLatin1String("mailto")) {
        return !address.path().isEmpty();
    }
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !address.host().isEmpty();
}

AddressTable LoadAddressTable(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream content;
    // If the file could not be opened, nothing is copied and the parser receives an empty string;
    // no error is raised here.
    content << in.rdbuf();
    std::map<std::string, std::string, std::less<>> raw;
    platform::LocalizedStrings::ParseTable(content.str(), file.string(), raw);
    AddressTable table;
    for (const auto& [key, address] : raw) {
        // Blank entries are left out, so finding a key in the table also means there is an address
        // to open. The dialogs rely on this when they decide whether to offer a button.
        if (!address.empty()) {
            table.emplace(key, QString::fromStdString(address));
        }
    }
    return table;
}

std::filesystem::path PackageAddressTablePath() {
    return platform::PackageFolder() / "addresses" / "addresses.txt";
}

// ---- MainPage's dialog members ----

const platform::LocalizedStrings& MainPage::Strings() const {
    return platform::LocalizedStrings::Default();
}

// Takes over both the spec and the continuation. Callers in this file pass nullptr where the
// answer changes nothing.
void MainPage::ShowDialog(DialogSpec spec, DialogService::Continuation done) {
    dialogService_->Show(std::move(spec), std::move(done));
}

void MainPage::ShowPageReport(PageReport report, std::int32_t excess) {
    // Only one loading error dialog may be pending at a time; a further loading report is dropped,
    // while the other kinds of report are still shown.
    if (report == PageReport::LoadingErrors && pageProblemsDialogShowing_) {
        return;
    }
    const platform::LocalizedStrings& strings = Strings();
    const PageReportTexts texts = PageReportTextsFor(report, excess);
    DialogSpec spec;
    spec.kind = DialogKind::Notice;
    spec.title = texts.title;
    spec.content = texts.content;
    if (texts.primaryKey != nullptr) {
        spec.firstButton = Text(strings, texts.primaryKey);
    }
    spec.secondButton = Text(strings, texts.closeKey);
    // The other reports are purely informative, so they leave the flag alone and ignore the
    // answer.
    if (report != PageReport::LoadingErrors) {
        ShowDialog(std::move(spec), [](DialogAnswer) {});
        return;
    }
    // Raised before the dialog is shown, so that a report arriving while it is up already meets
    // the guard.
    pageProblemsDialogShowing_ = true;
    ShowDialog(std::move(spec), [this](DialogAnswer answer) {
        // The hook decides if it is set; otherwise the viewer repairs the page. Having no viewer
        // counts as a failed repair and leads to the same notice.
        const auto repair = [this] {
            if (pageRepair_) {
                return pageRepair_();
            }
            const std::shared_ptr<JournalViewer> viewer = gopher_ ? gopher_->Viewer() : nullptr;
            return viewer && viewer->RepairCurrentPageAndEdit();
        };
        // The order of the test matters: the repair runs only after the first button was chosen,
        // and closing the dialog never starts it.
        if (answer == DialogAnswer::First && !repair()) {
            // The renewed report is dropped by the guard: this says the repair did not help.
            DialogSpec failed;
            failed.kind = DialogKind::Notice;
            failed.title = QStringLiteral("Page Problems");
            failed.content = Text(Strings(), "RepairFailed_Cpp");
            failed.secondButton = Text(Strings(), "Okay_Cpp");
            ShowDialog(std::move(failed), [](DialogAnswer) {});
        }
        // Lowered only after the repair has returned. Were it lowered earlier, a repair that meets
        // the same errors again could bring up a second report beside the failure notice.
        pageProblemsDialogShowing_ = false;
    });
}

void MainPage::ShowDeleteMessageDialog(const DeleteTarget& target) {
    // The tick (DeleteConfirmToggle) is reset each time a dialog comes up (see the constructor).
    const std::optional<DeleteConfirmationTexts> texts = DeleteConfirmationFor(target.viewMode);
    // An unknown mode ends here without a question, and so without a deletion.
    if (!texts) {
        return;
    }
    const platform::LocalizedStrings& strings = Strings();
    DialogSpec spec;
    spec.kind = DialogKind::Confirmation;
    spec.title = Text(strings, texts->titleKey);
    spec.content = Text(strings, texts->contentKey);
    spec.firstButton = Text(strings, "Delete_Cpp");
    spec.secondButton = Text(strings, "Cancel_Cpp");
    spec.toggleVisible = texts->toggleVisible;
    spec.toggleLabel = Text(strings, "DeleteConfirmToggle_Cpp");
    // The toggle is a named control that the paper confirmation also uses, so its visibility is
    // set on each showing, for hiding as well as for showing. The lookup can give null, and the
    // dialog is then shown without adjusting it.
    if (auto* toggle = Named<markup::ToggleSwitchState>(kDeleteConfirmToggle)) {
        toggle->setVisible(texts->toggleVisible);
        toggle->setContents(spec.toggleLabel, spec.toggleLabel);
    }
    // The target is copied into the continuation, since the caller's reference may no longer be
    // valid when the user answers.
    ShowDialog(std::move(spec), [this, target](DialogAnswer answer) {
        if (answer == DialogAnswer::First) {
            DeleteConfirmed(target);
        }
    });
}

// The caller supplies the finished question and the action, so this path does not go through
// DeleteTarget or DeleteConfirmed. An answer other than the first button drops the action without
// calling it.
void MainPage::ConfirmPaperDeletion(const QString& question, std::function<void()> yes) {
    const platform::LocalizedStrings& strings = Strings();
    DialogSpec spec;
    spec.kind = DialogKind::Confirmation;
    spec.title = Text(strings, "DeletePaperTitle_Cpp");
    spec.content = question;
    spec.firstButton = Text(strings, "Delete_Cpp");
    spec.secondButton = Text(strings, "Cancel_Cpp");
    // A journal confirmation shown earlier may have left the shared toggle visible, so it is
    // hidden explicitly.
    if (auto* toggle = Named<markup::ToggleSwitchState>(kDeleteConfirmToggle)) {
        toggle->setVisible(false);
    }
    ShowDialog(std::move(spec), [yes = std::move(yes)](DialogAnswer answer) {
        if (answer == DialogAnswer::First && yes) {
            yes();
        }
    });
}

// Each mode uses only its own part of the target: the folder for 0, the page id for 2, neither for
// 4. A hook replaces the built-in action rather than running before it, and with neither available
// nothing is deleted.
void MainPage::DeleteConfirmed(const DeleteTarget& target) {
    // By the mode the dialog was shown in, never the mode now.
    switch (target.viewMode) {
        case 0:
            if (deleteActions_.journal) {
                deleteActions_.journal(target.journalFolder);
            } else if (gopher_) {
                gopher_->HandleDeleteJournal(target.journalFolder);
            }
            break;
        case 2:
            if (deleteActions_.page) {
                deleteActions_.page(target.pageId);
            } else if (gopher_) {
                gopher_->HandleDeletePage(target.pageId);
            }
            break;
        case 4:
            if (deleteActions_.swatches) {
                deleteActions_.swatches();
            } else if (colorSwatches_ != nullptr) {
                colorSwatches_->DeleteAllSwatches();
            }
            break;
        default:
            break;
    }
}

// The last argument is accepted but not used; the text depends on the free bytes and the flag
// alone.
void MainPage::ShowStorageWarningPopup(std::uint64_t freeBytes, bool forJournal, std::uint32_t) {
    const platform::LocalizedStrings& strings = Strings();
    DialogSpec spec;
    spec.kind = DialogKind::Message;
    spec.content = FreeSpaceWarningText(freeBytes, forJournal, strings);
    spec.firstButton = Text(strings, "Continue_Cpp");
    spec.secondButton = Text(strings, "Cancel_Cpp");
    // Either answer only closes it: the page or journal was already refused.
    ShowDialog(std::move(spec), nullptr);
}

void MainPage::ShowPalmRejectionMessageDialog() {
    const platform::LocalizedStrings& strings = Strings();
    DialogSpec spec;
    spec.kind = DialogKind::Message;
    spec.content = Text(strings, "PalmRejectionPrompt_Cpp");
    spec.firstButton = Text(strings, "Okay_Cpp");
    // Without the help page's address there is no tutorial to offer.
    if (addresses_.contains("PalmRejectionHelp")) {
        spec.secondButton = Text(strings, "Tutorial_Cpp");
    }
    ShowDialog(std::move(spec), [this](DialogAnswer answer) {
        // Only "Tutorial" opens the help page; "Okay" and Escape just close the prompt.
        if (answer == DialogAnswer::Second) {
            OpenPalmRejectionHelp();
        }
    });
}

// Looks the address up again instead of relying on the prompt, so a call without an entry does
// nothing. With an entry, LaunchUri still asks before opening it.
void MainPage::OpenPalmRejectionHelp() {
    if (const auto found = addresses_.find("PalmRejectionHelp"); found != addresses_.end()) {
        LaunchUri(found->second);
    }
}

void MainPage::ShowNoInternetDialog() {
    const platform::LocalizedStrings& strings = Strings();
    DialogSpec spec;
    spec.kind = DialogKind::Notice;
    spec.title = QStringLiteral("No Internet Connection");
    spec.content = Text(strings, "NoInternet_Cpp");
    spec.secondButton = Text(strings, "Cancel_Cpp");
    ShowDialog(std::move(spec), nullptr);
}

// Decides nothing itself: the caller's continuation receives First for another try and Second for
// closing without saving. The failures are listed one to a line.
void MainPage::AskAfterFailedSave(const QStringList& failures, DialogService::Continuation done) {
    DialogSpec spec;
    spec.kind = DialogKind::Message;
    spec.content = QStringLiteral("Not everything could be saved, so Tamborelle stays open.\n\n") +
                   failures.join(QStringLiteral("\n")) +
                   QStringLiteral(
                       "\n\nMake room or check the storage, then try again. Closing without "
                       "saving loses what was not saved.");
    spec.firstButton = QStringLiteral("Try Again");
    spec.secondButton = QStringLiteral("Close Without Saving");
    ShowDialog(std::move(spec), std::move(done));
}

void MainPage::ShowLimitedGpuWarning() {
    DialogSpec spec;
    spec.kind = DialogKind::Message;
    spec.content = LimitedGpuCheck::WarningText();
    const auto directions = addresses_.find("GraphicsDirections");
    // Without an address the first button stays unset, and the continuation holds an empty string
    // that it checks before launching.
    if (directions != addresses_.end()) {
        spec.firstButton = QStringLiteral("Directions");
    }
    spec.secondButton = QStringLiteral("Cancel");
    ShowDialog(std::move(spec),
               [this, address = directions != addresses_.end() ? directions->second
                                                               : QString()](DialogAnswer answer) {
                   if (answer == DialogAnswer::First && !address.isEmpty()) {
                       LaunchUri(address);
                   }
               });
}

// The language is handed on before the notice appears, so the notice cannot cancel the change. The
// done callback runs whichever way the notice is closed, and may be empty.
void MainPage::ChangeLanguage(const QString& languageTag, std::function<void()> done) {
    if (languageSink_) {
        languageSink_(languageTag);
    }
    DialogSpec spec;
    spec.kind = DialogKind::Notice;
    spec.title = QStringLiteral("Set Language");
    spec.content = QStringLiteral("You must restart this app for these changes to take effect.");
    spec.secondButton = Text(Strings(), "Continue_Cpp");
    ShowDialog(std::move(spec), [done = std::move(done)](DialogAnswer) {
        if (done) {
            done();
        }
    });
}

namespace {

// Keeps the order of the local files and skips other URLs, such as web links. The drag caption and
// the drop both filter through it, so the caption describes the same files that a drop would
// deliver.
std::vector<std::filesystem::path> LocalFilesOf(const QList<QUrl>& urls) {
    std::vector<std::filesystem::path> files;
    for (const QUrl& url : urls) {
        if (url.isLocalFile()) {
            files.emplace_back(url.toLocalFile().toStdString());
        }
    }
    return files;
}

}  // namespace

QString MainPage::dragCaption(const QList<QUrl>& urls) const {
    const std::vector<std::filesystem::path> files = LocalFilesOf(urls);
    if (files.empty()) {
        return {};
    }
    // The caption source comes first, then the gopher; with neither, the caption is empty, as it
    // is for a drag without local files.
    const std::u16string caption = dragCaptionSource_ ? dragCaptionSource_(files)
                                   : gopher_          ? gopher_->HandleDragEnter(files)
                                                      : std::u16string();
    return QString::fromStdU16String(caption);
}

// A drop with no local file is ignored. Otherwise the files go to exactly one receiver, the sink
// if set or else the gopher, with the position passed on unchanged.
void MainPage::handleDrop(const QList<QUrl>& urls, double x, double y) {
    const std::vector<std::filesystem::path> files = LocalFilesOf(urls);
    if (files.empty()) {
        return;
    }
    if (dropSink_) {
        dropSink_(files, x, y);
    } else if (gopher_) {
        gopher_->HandleDrop(files, x, y);
    }
}

// Ends in one of three dialogs: a notice that there is no address, a notice that it is refused, or
// a question whose first button opens it. Nothing is launched before that answer.
void MainPage::LaunchUri(const QString& address) {
    // Strict parsing makes a malformed address invalid instead of repairing it, and
    // IsLaunchableAddress then refuses it.
    const QUrl url(address, QUrl::StrictMode);
    const platform::LocalizedStrings& strings = Strings();
    DialogSpec spec;
    if (address.isEmpty()) {
        // An entry whose address this installation lacks says so.
        spec.kind = DialogKind::Notice;
        spec.content = Text(strings, "NoAddress_Cpp");
        spec.secondButton = Text(strings, "Cancel_Cpp");
        ShowDialog(std::move(spec), nullptr);
        return;
    }
    spec.kind = DialogKind::Message;
    // The refusal shows the address as it was given, because an invalid QUrl may have no usable
    // text of its own.
    if (!IsLaunchableAddress(url)) {
        platform::DebugOutput::Printf("main page: the address \"%s\" is not opened\n", qPrintable(address));
        spec.kind = DialogKind::Notice;
        spec.content = Text(strings, "LaunchRefused_Cpp") + QStringLiteral("\n") + address;
        spec.secondButton = Text(strings, "Cancel_Cpp");
        ShowDialog(std::move(spec), nullptr);
        return;
    }
    // Shown before it opens: the user sees where it goes and may say no.
    spec.content = Text(strings, "OpenAddress_Cpp") + QStringLiteral("\n") + url.toDisplayString();
    spec.firstButton = Text(strings, "Open_Cpp");
    spec.secondButton = Text(strings, "Cancel_Cpp");
    // The parsed URL is captured by value, so what opens is the address that was checked and
    // shown, even if the caller's string has since changed.
    ShowDialog(std::move(spec), [this, url](DialogAnswer answer) {
        if (answer != DialogAnswer::First) {
            return;
        }
        // Nothing took it (no browser or mail program): a notice says so.
        const bool opened = uriLauncher_ ? uriLauncher_(url) : QDesktopServices::openUrl(url);
        if (!opened) {
            const platform::LocalizedStrings& texts = Strings();
            DialogSpec notice;
            // A message: its first command copies the address.
            notice.kind = DialogKind::Message;
            notice.content = Text(texts, "LaunchFailed_Cpp") + QStringLiteral("\n") + url.toDisplayString();
            notice.firstButton = Text(texts, "CopyAddress_Cpp");
            notice.secondButton = Text(texts, "Cancel_Cpp");
            ShowDialog(std::move(notice), [url](DialogAnswer copy) {
                // The clipboard needs a QGuiApplication; with a plain QCoreApplication, or none at
                // all, the cast gives null and nothing is copied.
                if (copy == DialogAnswer::First &&
                    qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
                    // The dialog's text comes from toDisplayString, which leaves out a password;
                    // toString keeps it, so the copied address is complete.
                    QGuiApplication::clipboard()->setText(url.toString());
                }
            });
        }
    });
}

}  // namespace tamborelle
