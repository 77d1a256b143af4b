// The device information: the graphics adapter and the machine's memory as
// the GPU hub recorded them when it made the device, read anew at every
// showing. Read only.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <memory>

#include "markup/ElementStates.h"
#include "markup/PageBase.h"
#include "pages/journal/JournalPagesLink.h"

namespace tamborelle::pages {

// The elements are reached in two ways: markup binds to the properties by name, C++ calls the
// accessors, and both end in Text with a Connection id. The properties have no setter, so markup
// cannot put another element in place of one declared here.
class InfoDevicePopup : public tamborelle::markup::PageBase {
    Q_OBJECT
    QML_NAMED_ELEMENT(InfoDevicePopup)
    QML_UNCREATABLE("pages are made by their hosts")
    Q_PROPERTY(tamborelle::markup::TextState* AdapterTextBlock READ AdapterTextBlock NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* VendorTextBlock READ VendorTextBlock NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* DeviceIdTextBlock READ DeviceIdTextBlock NOTIFY elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::TextState* SubsystemIdTextBlock READ SubsystemIdTextBlock NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* RevisionTextBlock READ RevisionTextBlock NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* FeatureLevelTextBlock READ FeatureLevelTextBlock NOTIFY
                   elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::TextState* ShaderModelTextBlock READ ShaderModelTextBlock NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* DedicatedVideoMemoryTextBlock READ DedicatedVideoMemoryTextBlock
                   NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* DedicatedSystemMemoryTextBlock READ
                   DedicatedSystemMemoryTextBlock NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* SharedSystemMemoryTextBlock READ SharedSystemMemoryTextBlock
                   NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* SystemMemoryTextBlock READ SystemMemoryTextBlock NOTIFY
                   elementsChanged)

  public:
    // Ids of the text elements, running from 2 to 12 without a gap. The constructor counts through
    // them beside its own list of names, so an entry added, removed or moved here needs the same
    // change there.
    enum Connection {
        kAdapterTextBlock = 2,
        kVendorTextBlock,
        kDeviceIdTextBlock,
        kSubsystemIdTextBlock,
        kRevisionTextBlock,
        kFeatureLevelTextBlock,
        kShaderModelTextBlock,
        kDedicatedVideoMemoryTextBlock,
        kDedicatedSystemMemoryTextBlock,
        kSharedSystemMemoryTextBlock,
        // Must stay equal to the id the constructor gives the last name in its list: 2 + 10 = 12.
        kSystemMemoryTextBlock
    };

    explicit InfoDevicePopup(QObject* parent = nullptr);
    // Stores the link and nothing more: text already shown stays until the next OnLoaded. The link
    // is shared and const, so the popup can call through it but not replace its callbacks.
    void SetLink(std::shared_ptr<const JournalPagesLink> link) { link_ = std::move(link); }

    // Every element here is declared as a TextState, so one typed lookup serves all the accessors.
    // It relies on the constructor having declared the id.
    markup::TextState* Text(Connection id) const { return Named<markup::TextState>(id); }
    markup::TextState* AdapterTextBlock() const { return Text(kAdapterTextBlock); }
    markup::TextState* VendorTextBlock() const { return Text(kVendorTextBlock); }
    markup::TextState* DeviceIdTextBlock() const { return Text(kDeviceIdTextBlock); }
    markup::TextState* SubsystemIdTextBlock() const { return Text(kSubsystemIdTextBlock); }
    markup::TextState* RevisionTextBlock() const { return Text(kRevisionTextBlock); }
    markup::TextState* FeatureLevelTextBlock() const { return Text(kFeatureLevelTextBlock); }
    markup::TextState* ShaderModelTextBlock() const { return Text(kShaderModelTextBlock); }
    markup::TextState* DedicatedVideoMemoryTextBlock() const { return Text(kDedicatedVideoMemoryTextBlock); }
    markup::TextState* DedicatedSystemMemoryTextBlock() const {
        return Text(kDedicatedSystemMemoryTextBlock);
    }
    markup::TextState* SharedSystemMemoryTextBlock() const { return Text(kSharedSystemMemoryTextBlock); }
    markup::TextState* SystemMemoryTextBlock() const { return Text(kSystemMemoryTextBlock); }

  protected:
    // Overwrites all eleven texts, so no value of an earlier showing is left behind.
    void OnLoaded() override;

  private:
    // May be null; OnLoaded checks it and its device callback before use.
    std::shared_ptr<const JournalPagesLink> link_;
};

}  // namespace tamborelle::pages
