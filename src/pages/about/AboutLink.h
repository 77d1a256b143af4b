// What the about, keyboard shortcuts and busy pages read of the program: the
// window's height, the package's addresses, how an address is opened, the
// licence file and the key map's rows. The main page fills it.
#pragma once

#include <QString>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace tamborelle::pages {

// One line of the shortcuts popup: what is pressed and what it does.
struct ShortcutLine {
    QString keys;
    QString action;
};

struct AboutLink {
    std::function<double()> windowHeight;
    // The address of a key of the package's address file; empty when there is none.
    std::function<QString(const std::string& key)> address;
    // Opens a web or mail address (the main page shows it first and says when nothing took it).
    std::function<void(const QString& address)> launch;
    // The licence, a Markdown file of the package.
    std::filesystem::path licence;
    std::function<std::vector<ShortcutLine>()> shortcuts;
};

}  // namespace tamborelle::pages
