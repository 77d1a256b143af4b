/*
 * Turns command-line arguments into an activation request and back, and the request's URIs into
 * files to open. File names become absolute file URIs while the caller's working folder is still
 * known, so a request means the same in another process. The URIs are not trusted at that point:
 * they are checked when LocalFilesOfUris turns them into paths, and PlanFileActivation then
 * chooses which of the files to open. The functions share no state, and what they leave out is
 * reported only through the optional lists.
 */
#include "app/Activation.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <system_error>
#include <utility>

namespace tamborelle {

namespace {

// "scheme:" at the start: letters, digits, '+', '-', '.', the first a letter,
// longer than one character (so "C:" style names stay names).
QString SchemeOf(const QString& argument) {
    // Below 2 covers both no colon (-1) and a single letter before it: "C:/a" has its colon at 1
    // and stays a name.
    const qsizetype colon = argument.indexOf(QLatin1Char(':'));
    if (colon < 2) {
        return {};
    }
    for (qsizetype i = 0; i < colon; ++i) {
        const QChar c = argument[i];
        const bool letter = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                            (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
        const bool other = (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('+') ||
                           c == QLatin1Char('-') || c == QLatin1Char('.');
        // A slash is in neither group, so "./a:b" is taken as a file name and not as a scheme.
        if (!letter && (i == 0 || !other)) {
            return {};
        }
    }
    // Lower case lets "FILE:" match the comparisons in the caller.
    return argument.left(colon).toLower();
}

}  // namespace

platform::ActivationRequest ParseActivationArguments(const QStringList& arguments,
                                                     const QString& workingFolder, QStringList* ignored) {
    platform::ActivationRequest request;
    bool share = false;
    // Starts at 1 because the first argument is the program name.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QLatin1String("--share")) {
            share = true;
            continue;
        }
        // An empty argument is dropped without a report; an unknown option goes to ignored, if the
        // caller gave a list.
        if (argument.isEmpty() || argument.startsWith(QLatin1Char('-'))) {
            if (ignored != nullptr && !argument.isEmpty()) {
                ignored->append(argument);
            }
            continue;
        }
        const QString scheme = SchemeOf(argument);
        if (scheme == QLatin1String(kLaunchScheme)) {
            // Only a start: nothing of the address is read.
            continue;
        }
        if (scheme == QLatin1String("file")) {
            // Checked by the copy that opens it (LocalFilesOfUris).
            request.uris.append(argument);
            continue;
        }
        if (!scheme.isEmpty()) {
            if (ignored != nullptr) {
                ignored->append(argument);
            }
            continue;
        }
        request.uris.append(
            QUrl::fromLocalFile(QDir::cleanPath(QDir(workingFolder).absoluteFilePath(argument)))
                .toString(QUrl::FullyEncoded));
    }
    // --share decides the kind wherever it stands, even with no files; otherwise the kind depends
    // on whether a URI was collected.
    request.kind = share                    ? platform::ActivationRequest::Kind::Share
                   : request.uris.isEmpty() ? platform::ActivationRequest::Kind::Launch
                                            : platform::ActivationRequest::Kind::Open;
    return request;
}

// Puts the program name first because ParseActivationArguments skips that place, so the list
// parses back to the same kind.
std::vector<std::string> ActivationArguments(const platform::ActivationRequest& request,
                                             const std::string& program) {
    std::vector<std::string> arguments{program};
    if (request.kind == platform::ActivationRequest::Kind::Share) {
        arguments.emplace_back("--share");
    }
    for (const QString& uri : request.uris) {
        arguments.push_back(uri.toStdString());
    }
    return arguments;
}

std::vector<platform::StorageFile> LocalFilesOfUris(const QStringList& uris, QStringList* refused) {
    std::vector<platform::StorageFile> files;
    for (const QString& text : uris) {
        // Strict mode makes a malformed address invalid instead of repairing it. A '?' or '#' in a
        // file name must arrive encoded, since a query or fragment is refused below.
        const QUrl url(text, QUrl::StrictMode);
        const QString host = url.host();
        // The path itself: QUrl reads "file://localhost/x" as a share on a host.
        const bool local = url.isValid() && url.scheme() == QLatin1String("file") && url.query().isEmpty() &&
                           url.fragment().isEmpty() && (host.isEmpty() || host == QLatin1String("localhost"));
        const QString path = local ? url.path(QUrl::FullyDecoded) : QString();
        // A NUL would end the name early in a system call, so such a path is refused.
        if (path.isEmpty() || !QDir::isAbsolutePath(path) || path.contains(QChar(0))) {
            if (refused != nullptr) {
                refused->append(text);
            }
            continue;
        }
        std::error_code error;
        const std::filesystem::path file(path.toStdString());
        // Resolves links in the part of the path that exists, so a missing file still gets a path.
        // On an error the name is only tidied as text.
        std::filesystem::path canonical = std::filesystem::weakly_canonical(file, error);
        files.push_back(error ? file.lexically_normal() : canonical);
    }
    return files;
}

std::vector<ActivatedFile> PlanFileActivation(const std::vector<platform::StorageFile>& items) {
    std::vector<ActivatedFile> plan;
    bool pictureSeen = false;
    for (const platform::StorageFile& item : items) {
        const IncomingKind kind = IncomingKindOfFile(item);
        if (kind == IncomingKind::None) {
            continue;
        }
        // exchange marks the first picture and reports whether there was one before; the kind test
        // in front keeps other files from setting the mark. Picture, other, picture yields the
        // first two, in order.
        if (kind == IncomingKind::Picture && std::exchange(pictureSeen, true)) {
            continue;
        }
        plan.push_back({item, kind});
    }
    return plan;
}

}  // namespace tamborelle
