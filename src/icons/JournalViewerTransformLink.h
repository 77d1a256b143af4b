// The transform palette's link to the journal viewer: the open transform's
// model from the canvas views, the tool state's transform tool, and the
// settings popup of the shell beside the palette.
#pragma once

#include "icons/TransformControlsOverlay.h"

namespace tamborelle {

class JournalViewer;

class JournalViewerTransformLink final : public TransformPaletteLink {
  public:
    explicit JournalViewerTransformLink(JournalViewer& viewer) : viewer_(viewer) {}
    std::shared_ptr<TransformModel> OpenModel() const override;
    void EndTransform(bool keep) override;
    void ShowSettings(const DoublePoint& at) override;
    // This platform has no haptics.
    void PlayIconTapHaptic(std::uint32_t) override {}

  private:
    JournalViewer& viewer_;
};

}  // namespace tamborelle
