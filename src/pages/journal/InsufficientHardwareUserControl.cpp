/*
 * Declares the three texts of a notice page and fills two of them with the caller's ready-made
 * strings.
 */
#include "pages/journal/InsufficientHardwareUserControl.h"

namespace tamborelle::pages {

InsufficientHardwareUserControl::InsufficientHardwareUserControl(QObject* parent)
    : PageBase(QStringLiteral("InsufficientHardwareUserControl"), parent) {
    Declare<markup::TextState>(kFeatureLevelTextBlock, QStringLiteral("FeatureLevelTextBlock"));
    Declare<markup::TextState>(kGPUMemoryTextBlock, QStringLiteral("GPUMemoryTextBlock"));
    // SetHardwareInfo leaves this text alone; a caller sets it through the accessor.
    Declare<markup::TextState>(kReasonTextBlock, QStringLiteral("ReasonTextBlock"));
}

void InsufficientHardwareUserControl::SetHardwareInfo(const QString& featureLevel, const QString& gpuMemory) {
    FeatureLevelTextBlock()->setText(featureLevel);
    GPUMemoryTextBlock()->setText(gpuMemory);
}

}  // namespace tamborelle::pages
