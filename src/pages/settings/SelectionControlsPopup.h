// The small bar over the page while the user selects: the six ways a new
// selection meets the old one (the one in force highlighted), invert,
// deselect, cut, copy and paste. It keeps no settings: each button asks the
// engine, and every refresh reads the highlight and the enabled buttons from
// the engine's state.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <array>
#include <cstdint>
#include <memory>

#include "markup/ElementStates.h"
#include "markup/PageBase.h"
#include "pages/settings/ToolOptionsLink.h"

namespace tamborelle::pages {

class SelectionControlsPopup : public tamborelle::markup::PageBase {
    Q_OBJECT
    QML_NAMED_ELEMENT(SelectionControlsPopup)
    QML_UNCREATABLE("pages are made by their hosts")
    Q_PROPERTY(tamborelle::markup::ContainerState* PopupBorder READ PopupBorder NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ButtonState* ReplaceButton READ ReplaceButton NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ButtonState* CombineButton READ CombineButton NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ButtonState* IntersectButton READ IntersectButton NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ButtonState* OutsideButton READ OutsideButton NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ButtonState* SubtractButton READ SubtractButton NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ButtonState* ExclusiveButton READ ExclusiveButton NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ButtonState* InvertSelectionButton READ InvertSelectionButton NOTIFY
                   elementsChanged)
    Q_PROPERTY(tamborelle::markup::ButtonState* DeselectButton READ DeselectButton NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ButtonState* CutButton READ CutButton NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ButtonState* CopyButton READ CopyButton NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ButtonState* PasteButton READ PasteButton NOTIFY elementsChanged)

  public:
    enum Connection {
        kPopupBorder = 2,
        kFirstOperationButton = 4,  // ids 4 to 9
        kInvertSelectionButton = 11,
        kDeselectButton = 12,
        kCutButton = 15,
        kCopyButton = 16,
        kPasteButton = 17,
    };
    // The operation each button of ids 4 to 9 stores.
    static constexpr std::array<std::int32_t, 6> kOperationOfButton = {0, 1, 2, 4, 3, 5};
    static constexpr double kWidth = 800.0;
    static constexpr double kHeight = 56.0;

    explicit SelectionControlsPopup(QObject* parent = nullptr);
    void SetLink(std::shared_ptr<const SelectionControlsLink> link,
                 std::shared_ptr<const OptionPagesContext> context);

    markup::ContainerState* PopupBorder() const { return Named<markup::ContainerState>(kPopupBorder); }
    // The button that stores operation n (0 to 5).
    markup::ButtonState* OperationButton(std::int32_t operation) const;
    markup::ButtonState* ReplaceButton() const { return OperationButton(0); }
    markup::ButtonState* CombineButton() const { return OperationButton(1); }
    markup::ButtonState* IntersectButton() const { return OperationButton(2); }
    markup::ButtonState* SubtractButton() const { return OperationButton(3); }
    markup::ButtonState* OutsideButton() const { return OperationButton(4); }
    markup::ButtonState* ExclusiveButton() const { return OperationButton(5); }
    markup::ButtonState* InvertSelectionButton() const {
        return Named<markup::ButtonState>(kInvertSelectionButton);
    }
    markup::ButtonState* DeselectButton() const { return Named<markup::ButtonState>(kDeselectButton); }
    markup::ButtonState* CutButton() const { return Named<markup::ButtonState>(kCutButton); }
    markup::ButtonState* CopyButton() const { return Named<markup::ButtonState>(kCopyButton); }
    markup::ButtonState* PasteButton() const { return Named<markup::ButtonState>(kPasteButton); }

    // The highlight, the clipboard buttons and the enabled buttons from the engine.
    void Refresh();
    void RefreshClipboardButtons();
    void Close();

    // The buttons' handlers.
    void ChooseOperation(std::int32_t operation);
    void OnInvertClicked();
    void OnDeselectClicked();
    void OnCutClicked();
    void OnCopyClicked();
    void OnPasteClicked();

  protected:
    void OnLoaded() override;

  private:
    void ShowOperation();
    bool Ask(const std::function<bool()> SelectionControlsLink::*question) const;
    void Do(const std::function<void()> SelectionControlsLink::*command) const;

    std::shared_ptr<const SelectionControlsLink> link_;
    std::shared_ptr<const OptionPagesContext> context_;
};

}  // namespace tamborelle::pages
