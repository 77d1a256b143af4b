/*
 * Appends the upload counts of each presented frame to a file named by an environment variable. A
 * device gets the sink only if that file could be opened.
 */
#include "app/GLUploadReport.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>

#include "platform/gl/GLDevice.h"

namespace tamborelle {

namespace {

// Opened at the first device and kept for the program's life.
std::FILE* ReportFile() {
    // The initialiser runs once, so devices made later share this handle. An unset, empty or
    // unopenable path gives null and is not tried again.
    static std::FILE* const file = [] {
        const char* path = std::getenv("TAMBORELLE_GL_UPLOADS");
        return path != nullptr && *path != '\0' ? std::fopen(path, "a") : nullptr;
    }();
    return file;
}

void WriteFrame(const platform::GLFrameUploads& frame) {
    if (std::FILE* file = ReportFile()) {
        std::fprintf(file, "frame %" PRIu64 " buffers %" PRIu64 " textures %" PRIu64 "\n", frame.frame,
                     frame.uploads.buffers, frame.uploads.textures);
        std::fflush(file);
    }
}

}  // namespace

void ReportGLUploadsWhenAsked(platform::GLDevice& device) {
    if (ReportFile() != nullptr) {
        device.Uploads().SetFrameSink(WriteFrame);
    }
}

}  // namespace tamborelle
