/*
 * Builds the bar's buttons and passes their clicks to the engine through the std::function members
 * of a SelectionControlsLink. State comes back the same way: Refresh puts questions to the link
 * and sets the highlight and the enabled flags from the answers, keeping none of them. Ask and Do
 * stand in front of the yes-or-no questions and the plain commands, so an absent link or an empty
 * function counts as "no" or does nothing. SetLink has to come before loading for OnLoaded to show
 * anything, since Refresh returns at once without a context whose main page exists.
 */
#include "pages/settings/SelectionControlsPopup.h"

#include "markup/Texts.h"
#include "pages/CloseHostPopup.h"

namespace tamborelle::pages {

using markup::HandlerKind;

namespace {

// Names and caption keys of the operation buttons by operation (0 to 5).
constexpr const char* kOperationNames[] = {"ReplaceButton",  "CombineButton", "IntersectButton",
                                           "SubtractButton", "OutsideButton", "ExclusiveButton"};
// Indexed by operation, not by button position, so the order must stay in step with
// kOperationNames.
constexpr const char* kOperationKeys[] = {"SelectionReplace_Cpp",   "SelectionCombine_Cpp",
                                          "SelectionIntersect_Cpp", "SelectionSubtract_Cpp",
                                          "SelectionOutside_Cpp",   "SelectionExclusive_Cpp"};

}  // namespace

SelectionControlsPopup::SelectionControlsPopup(QObject* parent)
    : PageBase(QStringLiteral("SelectionControlsPopup"), parent) {
    Declare<markup::ContainerState>(kPopupBorder, QStringLiteral("PopupBorder"))->setSize(kWidth, kHeight);
    // Declares one button and hooks its click. The action is captured by value because the handler
    // runs long after this local lambda is gone.
    const auto button = [this](int id, const char* name, const char* key, auto action) {
        Declare<markup::ButtonState>(id, QString::fromLatin1(name), [this, action](markup::ButtonState& b) {
            Hook(b, &markup::ButtonState::click, HandlerKind::Action, action);
        })->setContent(markup::Text(key));
    };
    // Position and operation differ in the middle: i = 3 gives id 7 and operation 4
    // (OutsideButton), i = 4 gives id 8 and operation 3 (SubtractButton).
    for (int i = 0; i < static_cast<int>(kOperationOfButton.size()); ++i) {
        const std::int32_t operation = kOperationOfButton[static_cast<std::size_t>(i)];
        button(kFirstOperationButton + i, kOperationNames[operation], kOperationKeys[operation],
               [this, operation] { ChooseOperation(operation); });
    }
    button(kInvertSelectionButton, "InvertSelectionButton", "SelectionInvert_Cpp",
           [this] { OnInvertClicked(); });
    button(kDeselectButton, "DeselectButton", "SelectionDeselect_Cpp", [this] { OnDeselectClicked(); });
    button(kCutButton, "CutButton", "SelectionCut_Cpp", [this] { OnCutClicked(); });
    button(kCopyButton, "CopyButton", "SelectionCopy_Cpp", [this] { OnCopyClicked(); });
    button(kPasteButton, "PasteButton", "SelectionPaste_Cpp", [this] { OnPasteClicked(); });
}

// Only stores the pointers; the buttons keep their look until the next Refresh.
void SelectionControlsPopup::SetLink(std::shared_ptr<const SelectionControlsLink> link,
                                     std::shared_ptr<const OptionPagesContext> context) {
    link_ = std::move(link);
    context_ = std::move(context);
}

// Searches the table backwards, from operation to id: operation 3 is found at index 4, so id 8. A
// number outside 0 to 5 gives null, which callers here do not check for.
markup::ButtonState* SelectionControlsPopup::OperationButton(std::int32_t operation) const {
    for (std::size_t i = 0; i < kOperationOfButton.size(); ++i) {
        if (kOperationOfButton[i] == operation) {
            return Named<markup::ButtonState>(kFirstOperationButton + static_cast<int>(i));
        }
    }
    return nullptr;
}

bool SelectionControlsPopup::Ask(const std::function<bool()> SelectionControlsLink::*question) const {
    return link_ && (link_.get()->*question) && (link_.get()->*question)();
}

void SelectionControlsPopup::Do(const std::function<void()> SelectionControlsLink::*command) const {
    if (link_ && (link_.get()->*command)) {
        (link_.get()->*command)();
    }
}

void SelectionControlsPopup::OnLoaded() {
    Refresh();
}

// With the selection tool not current, shown is -1, which matches no operation and clears all six
// highlights. The link is dereferenced only after both questions were answered yes, which Ask
// cannot do without a link.
void SelectionControlsPopup::ShowOperation() {
    const bool selecting = Ask(&SelectionControlsLink::selectionToolCurrent);
    const bool selection = Ask(&SelectionControlsLink::hasSelection);
    // Without a selection a new one replaces: that operation is shown.
    const std::int32_t shown = !selecting ? -1 : !selection ? 0 : link_->operation ? link_->operation() : 0;
    for (std::int32_t operation = 0; operation < 6; ++operation) {
        OperationButton(operation)->setHighlight(operation == shown);
    }
}

void SelectionControlsPopup::Refresh() {
    if (!context_ || !context_->MainPageExists()) {
        return;
    }
    ShowOperation();
    RefreshClipboardButtons();
    const bool selection = Ask(&SelectionControlsLink::hasSelection);
    // Operations 0 and 1 stay enabled, since they can start a selection where there is none; these
    // four need an old one to work on.
    for (const std::int32_t operation : {2, 3, 4, 5}) {
        OperationButton(operation)->setEnabled(selection);
    }
    DeselectButton()->setEnabled(selection);
    InvertSelectionButton()->setEnabled(selection && !Ask(&SelectionControlsLink::transformToolCurrent));
}

// Also called after cut, copy and paste, because those can change both whether a selection exists
// and whether there is something to paste.
void SelectionControlsPopup::RefreshClipboardButtons() {
    const bool selection = Ask(&SelectionControlsLink::hasSelection);
    CutButton()->setEnabled(selection);
    CopyButton()->setEnabled(selection);
    PasteButton()->setEnabled(Ask(&SelectionControlsLink::canPaste));
}

void SelectionControlsPopup::Close() {
    CloseHostPopup(*this);
}

// The tool is made current first, as ShowOperation highlights nothing otherwise. The highlight is
// then read back from the link, not taken from the argument: choosing 1 with no selection still
// shows 0.
void SelectionControlsPopup::ChooseOperation(std::int32_t operation) {
    if (!Ask(&SelectionControlsLink::selectionToolCurrent)) {
        Do(&SelectionControlsLink::makeSelectionToolCurrent);
    }
    if (context_ && context_->MainPageExists() && link_ && link_->setOperation) {
        link_->setOperation(operation);
    }
    ShowOperation();
}

void SelectionControlsPopup::OnInvertClicked() {
    if (context_ && context_->MainPageExists()) {
        Do(&SelectionControlsLink::invertSelection);
    }
}

void SelectionControlsPopup::OnDeselectClicked() {
    if (!context_ || !context_->MainPageExists()) {
        return;
    }
    Do(&SelectionControlsLink::deselect);
    // Asked after the deselect, so the answer reflects its result; the bar stays open while the
    // engine is not idle.
    if (Ask(&SelectionControlsLink::idle)) {
        Close();
    }
}

void SelectionControlsPopup::OnCutClicked() {
    if (!context_ || !context_->MainPageExists()) {
        return;
    }
    Do(&SelectionControlsLink::cut);
    RefreshClipboardButtons();
}

void SelectionControlsPopup::OnCopyClicked() {
    if (!context_ || !context_->MainPageExists()) {
        return;
    }
    Do(&SelectionControlsLink::copy);
    RefreshClipboardButtons();
}

void SelectionControlsPopup::OnPasteClicked() {
    if (!context_ || !context_->MainPageExists()) {
        return;
    }
    Do(&SelectionControlsLink::paste);
    RefreshClipboardButtons();
}

}  // namespace tamborelle::pages
