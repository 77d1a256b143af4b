// How the viewer keeps the page, the journal, the current tool and the stroke
// preview in step with the paper textures, the brush preset and the colour
// wells while the user edits them: the paper editor's changes go into the
// page (and into the tool when its own paper is the one selected), the default
// paper into the journal, and a colour well change is counted on the page.
//
// Interface thread only; page data change under the journal lock.
#pragma once

#include <memory>

#include "engine/ViewerToolHost.h"

namespace tamborelle {

namespace PaperChangeHandling {

// The palette's selected paper, its textures rebuilt first when they are out of
// step with the records; empty without a palette or for an index past the records.
std::shared_ptr<PaperTexture> GetCurrentPaperTexture(TexturePalette* palette);
// The selected paper's parameters, or the default paper's.
PaperParams CurrentPaperParamsOrDefault(TexturePalette* palette);

// The paper editor changed the palette's papers.
void HandlePaperParamsChanged(ViewerToolHost& host);
// Any change of the palette (a pot selected, a paper replaced): the page
// takes the palette's page papers, records 1 to n-1 in order, under the
// journal lock; a palette without page papers leaves the page's as they are.
// True when the page's papers changed (the journal is then marked modified).
bool StorePalettePapersInPage(const TexturePalette& palette, const std::shared_ptr<Journal>& journal,
                              const Journal::PagePtr& page);
// The paper editor made the current paper the journal's default.
void HandleDefaultPaperParamsChanged(ViewerToolHost& host);
// The brush preset changed: the previews and the dial menus follow.
void RefreshBrushOverlays(ViewerToolHost& host);
// The paper editor for the tool's own paper, when the current tool paints
// with one; false when nothing was opened.
bool ShowPaperEditorForTool(ViewerToolHost& host, const DoublePoint& at);
// The editor for a page paper (types 1 and 2); false without a main page.
bool ShowPaperEditor(ViewerToolHost& host, int textureType, const DoublePoint& at);
// The current colour well changed: counted on the page when it may be changed
// now (not while the journal saves, exports or imports, nor while the page is
// busy). True when it was counted.
bool CountColorWellChange(ViewerToolHost& host);

// The edit kind the colour well changes are counted under.
inline constexpr std::uint32_t kColorWellEditKind = 8;

}  // namespace PaperChangeHandling

}  // namespace tamborelle
