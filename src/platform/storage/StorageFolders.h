// The three folders the program reads and writes: the read-only package folder,
// the per-user local folder and a private temporary folder for this process.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace tamborelle::platform {

// $TAMBORELLE_PACKAGE_DIR, else the installed package beside the executable
// (<bin>/../share/tamborelle in the usual layout).
std::filesystem::path PackageFolder();

// Where the pictures rendered from the package's SVG sources live in a build
// tree: $TAMBORELLE_RENDERED_DIR, else the build's own folder. An installed
// package keeps them in the package folder itself.
std::filesystem::path RenderedAssetsFolder();

// The file of a package-relative name ('\' or '/' separated): in the package
// folder when it is there, else among the rendered pictures when it is there,
// else the package folder's path (so a missing file is named where it belongs).
std::filesystem::path PackageFile(std::string_view relative);

// $TAMBORELLE_DATA_DIR, else $XDG_DATA_HOME/tamborelle, else ~/.local/share/tamborelle.
// Created when missing.
std::filesystem::path LocalFolder();

// A folder only this process uses, under the system temporary folder. Created on
// first use (mode 0700) and removed when the process ends normally; the
// process holds an flock on its ".in-use" file while it lives, and the first
// use removes the folders of earlier processes that nobody holds any more.
std::filesystem::path TemporaryFolder();

// Removes the "tamborelle-XXXXXX" folders in base whose ".in-use" file is
// this user's and held by no process (their process died before it could
// remove them). Folders without that file are left alone.
void RemoveLeftTemporaryFolders(const std::filesystem::path& base);

// Relative paths are written with '\' in the program's tables; Linux wants '/'.
std::string NormalizeSeparators(std::string_view path);

// folder / relative, with the relative path's separators normalised.
std::filesystem::path PathIn(const std::filesystem::path& folder, std::string_view relative);

}  // namespace tamborelle::platform
