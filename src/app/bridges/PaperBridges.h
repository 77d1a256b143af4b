// The paper commands of the pages: import papers (pictures or ".ptj"
// archives, through the file dialog), export them to an archive, and delete
// one the user imported.
#pragma once

#include "core/system/Uuid.h"

namespace tamborelle {

void ImportPapersCommand();
void ExportPapersCommand();
// A paper that came with the package stays. Another is first forgotten by
// the brush tools (their presets take the default paper), then deleted from
// the registry and its file; every palette entry that used it goes back to the
// default paper and the page keeps that. In every case the brush overlays
// are refreshed.
void DeletePaperTexture(const Uuid& paper);

}  // namespace tamborelle
