// The pages' and menus' file and clipboard commands: the current item out,
// a picture in, tips in and out, the clipboard both ways. Each starts the
// viewer's own operation (which reports by notice or dialog) and returns;
// nothing without a Gopher or a viewer.
#pragma once

namespace tamborelle {

// The current page (pages view, page editing) or journal (journals view) exported.
void ExportCurrentItem();
// A picture the user picks becomes a layer (page editing) or a page (pages view).
void ImportImageFile();
// Tips: pictures or tip archives in through the file dialog, an archive out.
void ImportImageTipsCommand();
void ExportImageTipsCommand();
// currentLayer: the current layer through the selection, else the whole page.
void CopyPageToClipboard(bool currentLayer);
void PasteFromClipboard();
// The desktop's hand preference read again; the overlays follow a change.
// Not in a share's own window, which has no canvas.
void RefreshHandPreference();

}  // namespace tamborelle
