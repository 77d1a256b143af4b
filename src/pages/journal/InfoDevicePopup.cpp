/*
 * Fills a read-only panel of text elements with facts about the graphics device. The constructor
 * declares one text element per id; each loading then asks the link for a single DeviceFacts and
 * writes its fields, as text, into those elements. SetLink has to come before loading for real
 * values to show, since nothing here refreshes them later.
 */
#include "pages/journal/InfoDevicePopup.h"

#include "pages/journal/JournalPageTexts.h"

namespace tamborelle::pages {

InfoDevicePopup::InfoDevicePopup(QObject* parent) : PageBase(QStringLiteral("InfoDevicePopup"), parent) {
    // The order must follow the Connection enum, as ids are counted up from kAdapterTextBlock: the
    // third name, DeviceIdTextBlock, gets 2 + 2 = 4, which is kDeviceIdTextBlock. A name out of
    // place would receive another field's value.
    constexpr const char* kNames[] = {"AdapterTextBlock",
                                      "VendorTextBlock",
                                      "DeviceIdTextBlock",
                                      "SubsystemIdTextBlock",
                                      "RevisionTextBlock",
                                      "FeatureLevelTextBlock",
                                      "ShaderModelTextBlock",
                                      "DedicatedVideoMemoryTextBlock",
                                      "DedicatedSystemMemoryTextBlock",
                                      "SharedSystemMemoryTextBlock",
                                      "SystemMemoryTextBlock"};
    int id = kAdapterTextBlock;
    for (const char* name : kNames) {
        Declare<markup::TextState>(id++, QString::fromLatin1(name));
    }
}

void InfoDevicePopup::OnLoaded() {
    // With no link or no device callback a default-made DeviceFacts stands in, so the lines below
    // need no checks.
    const DeviceFacts facts = link_ && link_->device ? link_->device() : DeviceFacts{};
    AdapterTextBlock()->setText(QString::fromStdString(facts.adapter));
    ShaderModelTextBlock()->setText(QString::number(facts.shaderModel));
    // This platform's counterpart of the feature level is the GL version.
    FeatureLevelTextBlock()->setText(QString::fromStdString(facts.version));
    VendorTextBlock()->setText(GPUVendorName(facts.vendorId));
    DeviceIdTextBlock()->setText(QString::number(facts.deviceId));
    SubsystemIdTextBlock()->setText(QString::number(facts.subsystemId));
    RevisionTextBlock()->setText(QString::number(facts.revision));
    DedicatedVideoMemoryTextBlock()->setText(MemoryTextRoundedDown(facts.dedicatedVideoMemory));
    DedicatedSystemMemoryTextBlock()->setText(MemoryTextRoundedDown(facts.dedicatedSystemMemory));
    SharedSystemMemoryTextBlock()->setText(MemoryTextRoundedDown(facts.sharedSystemMemory));
    SystemMemoryTextBlock()->setText(MemoryTextRoundedDown(facts.systemMemory));
}
}  // namespace tamborelle::pages
