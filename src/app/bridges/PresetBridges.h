// The main menu's brush-preset files, by the kinds the menu numbers them:
// each goes through the file dialog the main page was given
// (MainPage::SetPresetFileCommands), with or without the engine; with it every
// kind, even one that names no file, then refreshes the brush overlays.
#pragma once

namespace tamborelle {

class MainPage;

// The brush editor closes first. Kind 1: the file's presets join the tools'
// own; 2: they take their place; any other kind imports nothing.
void HandleImportBrushPresetsCommand(const MainPage& page, int kind);
// Kind 1: the current preset; 2: the current tool's presets; 3: every tool's;
// any other kind exports nothing.
void HandleExportBrushPresetsCommand(const MainPage& page, int kind);

}  // namespace tamborelle
