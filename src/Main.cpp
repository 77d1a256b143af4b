// Program entry.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "app/App.h"

namespace {

constexpr const char kUsage[] =
    "Usage: tamborelle [FILE...]\n"
    "       tamborelle --share FILE...\n"
    "Draw and paint with natural media.\n"
    "\n"
    "FILEs (journals, brush presets, brush tips, papers and pictures) open in the\n"
    "copy of Tamborelle that runs already; with none running, one starts.\n"
    "\n"
    "  --share FILE...  show the files in the share window\n"
    "  -h, --help       show this help and exit\n"
    "      --version    show the version and exit\n";

// Prints the text to standard output; 0, or 1 (with a message) when it could not be written.
int Print(const char* text) {
    if (std::fputs(text, stdout) < 0 || std::fflush(stdout) != 0) {
        std::fprintf(stderr, "tamborelle: cannot write to standard output: %s\n", std::strerror(errno));
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Answered before anything else starts, so they need no display.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            return Print(kUsage);
        }
    }
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            return Print("tamborelle " TAMBORELLE_VERSION "\n");
        }
    }
    return tamborelle::RunApplication(argc, argv);
}
