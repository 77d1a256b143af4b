// What a start of the program asks for, read from its arguments, and what a
// running copy does with the files a request brings.
//
// Arguments: "--share FILE..." shares the files; a "tamborelle-launch:"
// address only starts the program or brings it forward (nothing of the
// address is read, so a web page can make the program do no more than
// start); file paths (relative ones to the start's working folder) and
// file:// URIs open the files. Other addresses and options are passed over.
#pragma once

#include <QString>
#include <QStringList>
#include <string>
#include <vector>

#include "engine/IncomingFiles.h"
#include "platform/app/ApplicationService.h"
#include "platform/storage/StorageItem.h"

namespace tamborelle {

inline constexpr const char* kLaunchScheme = "tamborelle-launch";

// arguments: the program name first. ignored gets what was passed over.
platform::ActivationRequest ParseActivationArguments(const QStringList& arguments,
                                                     const QString& workingFolder,
                                                     QStringList* ignored = nullptr);

// The arguments that carry the request to a running copy over its socket
// (the program name first); read back by ParseActivationArguments.
std::vector<std::string> ActivationArguments(const platform::ActivationRequest& request,
                                             const std::string& program);

// The files of a request's URIs: only file: URIs of this machine (no host,
// or "localhost") with an absolute path, made canonical; anything else is
// refused (and named in refused).
std::vector<platform::StorageFile> LocalFilesOfUris(const QStringList& uris, QStringList* refused = nullptr);

// File activation: each file with the import it goes to, in order. Folders,
// missing files and other types are passed over; of the pictures only the
// first is taken (every picture counts). Extensions in any mix of cases.
struct ActivatedFile {
    platform::StorageFile file;
    IncomingKind kind = IncomingKind::None;
};
std::vector<ActivatedFile> PlanFileActivation(const std::vector<platform::StorageFile>& items);

}  // namespace tamborelle
