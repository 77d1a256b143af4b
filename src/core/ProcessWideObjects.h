// The registries, lists and locks that live for the whole process. They are
// members of one object, so they are built in member order before main() and
// destroyed in reverse order at exit; their owners (brush tips, papers,
// swatches, journals, preferences, the shell) define what goes in them.
//
// The about popup keeps its version text here (aboutVersionText). Nothing
// else in the program uses this table: the live objects are held by their
// owners, and code must go to those, not to these copies (src/core/README.md,
// "Process-wide objects", has the whole list):
//   tips: TipRegistry() (brushes/TextureRegistry.h), its UserFolder() for the folder;
//   papers: PaperRegistry() (same header); loading flags in AppLaunchState;
//   journals: JournalList::Global() (journal/JournalList.h);
//   archive transfers: the import and export lists of journal/JournalArchiveQueue.cpp;
//   journal files: each Journal's own locks;
//   covers: JournalViewer's covers and Journal::OwnCoverTexture();
//   preference file names: UserPreferences (engine/UserPreferences.h);
//   brush-preset saving: BrushPresetStore (brushes/BrushPresetStore.h).
//   swatches: ColorSwatchPalette (io/ColorSwatchPalette.h).
// The viewer gopher has no owner here yet.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/system/Uuid.h"
#include "platform/storage/StorageItem.h"
#include "platform/threading/ConcurrentVector.h"

namespace tamborelle {

// Defined by their owners in later layers.
class GPUCPUTexture2D;
class SingleColorSwatch;
class Journal;
class GPUTexture2D;
class JournalViewerGopher;

struct ProcessWideObjects {
    // Ordered by the 16 identifier bytes compared as unsigned numbers, byte 0
    // first (boost::uuids::uuid's own order).
    template <typename Value>
    using UuidMap = std::map<Uuid, Value>;
    using TextureMap = UuidMap<std::shared_ptr<GPUCPUTexture2D>>;
    using PathMap = UuidMap<std::u16string>;

    std::u16string aboutVersionText;

    TextureMap brushTipTextures;  // the tip registry: identifier -> tip image
    PathMap brushTipPaths;        // identifier -> full path of the tip's file
    std::optional<platform::StorageFolder> brushTipFolder;

    std::vector<std::shared_ptr<SingleColorSwatch>> swatches;
    // The file and folder references used to load and save "colorSwatches.aco".
    std::array<std::optional<platform::StorageFile>, 3> swatchFileReferences;

    platform::ConcurrentVector<std::shared_ptr<Journal>> journals;

    std::shared_ptr<GPUTexture2D> coverTexture;
    std::shared_ptr<GPUTexture2D> secondCoverTexture;

    // The paper registry.
    TextureMap paperTextures;
    PathMap paperPaths;
    TextureMap paperEqualizedTextures;
    TextureMap paperLookupTextures;

    std::string preferenceFileName = "PersistentUserPreferences.xml";
    std::string defaultPreferenceFileName = "DefaultUserPreferences.xml";

    std::shared_ptr<JournalViewerGopher> journalViewerGopher;
};

// The process's one instance (built during static initialisation).
ProcessWideObjects& ProcessWide();

}  // namespace tamborelle
