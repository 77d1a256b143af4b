// With TAMBORELLE_GL_UPLOADS naming a file, every frame the engine presents
// appends a line "frame <n> buffers <b> textures <t>" to it: the frame's number
// on its device and the uploads into GL buffers and textures made for it
// (bench/compare/window.sh reads them). Without the variable nothing is written.
#pragma once

namespace tamborelle {

namespace platform {
class GLDevice;
}

// Called for every device the engine makes (a lost one is made again).
void ReportGLUploadsWhenAsked(platform::GLDevice& device);

}  // namespace tamborelle
