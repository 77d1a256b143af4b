#pragma once

#include <QtQml/qqmlregistration.h>
#include <QString>

#include "markup/ElementStates.h"
#include "markup/PageBase.h"

namespace tamborelle::pages {

// The notice shown in place of the main page when the graphics device cannot
// carry the engine: its wording is the markup's, the two failed values the page's.
class InsufficientHardwareUserControl : public tamborelle::markup::PageBase {
    Q_OBJECT
    QML_NAMED_ELEMENT(InsufficientHardwareUserControl)
    QML_UNCREATABLE("pages are made by their hosts")
    Q_PROPERTY(tamborelle::markup::TextState* FeatureLevelTextBlock READ FeatureLevelTextBlock NOTIFY
                   elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::TextState* GPUMemoryTextBlock READ GPUMemoryTextBlock NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* ReasonTextBlock READ ReasonTextBlock NOTIFY elementsChanged)

  public:
    enum Connection { kFeatureLevelTextBlock = 2, kGPUMemoryTextBlock, kReasonTextBlock };

    explicit InsufficientHardwareUserControl(QObject* parent = nullptr);

    markup::TextState* FeatureLevelTextBlock() const {
        return Named<markup::TextState>(kFeatureLevelTextBlock);
    }
    markup::TextState* GPUMemoryTextBlock() const { return Named<markup::TextState>(kGPUMemoryTextBlock); }
    // Why the check failed (the device's own failure, when there was one).
    markup::TextState* ReasonTextBlock() const { return Named<markup::TextState>(kReasonTextBlock); }

    void SetHardwareInfo(const QString& featureLevel, const QString& gpuMemory);
};

}  // namespace tamborelle::pages
