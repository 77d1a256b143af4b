// The preferences document as the journal viewer reads and writes it: the
// values the viewer keeps are taken from the document's general section at
// start-up and put back into it at the save-all.
#pragma once

#include <filesystem>
#include <memory>

#include "engine/JournalViewer.h"
#include "engine/UserPreferences.h"
#include "tools/ToolStateBroker.h"

namespace tamborelle {

// Copies between the document's general section and the viewer's values.
void CopyPreferencesToViewer(const GeneralPreferences& general, ViewerPreferenceValues& values);
void CopyViewerToPreferences(const ViewerPreferenceValues& values, GeneralPreferences& general);

class UserPreferencesLink final : public ViewerPreferencesLink {
  public:
    // The document's own files, or (for tests) a saved file and a default of their own.
    explicit UserPreferencesLink(std::shared_ptr<UserPreferences> document,
                                 std::filesystem::path savedPath = {}, std::filesystem::path defaultPath = {})
        : document_(std::move(document)),
          savedPath_(std::move(savedPath)),
          defaultPath_(std::move(defaultPath)) {}
    // Reads the document (packaged default, then the saved file) and copies it.
    void Load(ViewerPreferenceValues& values) override;
    // Puts the values back and writes the whole document; 0 on success.
    std::uint32_t Save(const ViewerPreferenceValues& values) override;
    const std::shared_ptr<UserPreferences>& Document() const { return document_; }

    // The program's link: its own document with the tool state's
    // "ToolStateBroker" section after the viewer's two. The viewer loads it
    // once the tools exist, so the stored current tool and the pen-eraser and
    // touch tools find their tools.
    static std::shared_ptr<UserPreferencesLink> WithToolState(std::shared_ptr<ToolStateBroker> tools,
                                                              std::filesystem::path savedPath = {},
                                                              std::filesystem::path defaultPath = {});

  private:
    std::shared_ptr<UserPreferences> document_;
    std::filesystem::path savedPath_;
    std::filesystem::path defaultPath_;
};

}  // namespace tamborelle
