// The journal viewer's whole-selection commands (select all, deselect, invert),
// the journal information change and the current paper with its default.
//
// The selection commands queue one selection edit on the page's layer stack,
// which the next drawn frame carries out with one undo step:
// - select all: a rectangular marquee over the whole page, begun, drawn and
//   committed at once, replacing any selection (mode 0), counted as a
//   selection edit (edit kind 20);
// - deselect: the remove command (15), edit kind 23;
// - invert: the invert command (0), edit kind 20.
// The commands' further integer is 88, "no tool". Every record carries the
// time in whole seconds and a serial number from one process-wide counter.
#include "brushes/PaperTexture.h"
#include "brushes/TexturePalette.h"
#include "engine/JournalViewer.h"
#include "engine/PaperChangeHandling.h"
#include "gpu/GPUResources.h"
#include "journal/Journal.h"
#include "journal/TamborelleDocument.h"
#include "layers/StateModification.h"
#include "tools/ToolStateBroker.h"

namespace tamborelle {
namespace {

constexpr std::uint32_t kReplaceSelection = 0;
constexpr std::int32_t kWholeSelectionEditKind = 20;
constexpr std::uint8_t kWholeMarquee =
    StateModificationRecord::kBegin | StateModificationRecord::kInProgress | StateModificationRecord::kCommit;

}  // namespace

// ---- Whole-selection commands ----

// For a marquee (kind 1) first and second are its far corner (the near one is
// the page origin), operation its mode and third its edit kind; for a command
// (kind 3) operation is the command, first its edit kind and second its
// further integer.
void JournalViewer::PushSelectionState(std::uint32_t kind, std::uint32_t operation, std::int32_t first,
                                       std::int32_t second, std::uint32_t third, std::uint8_t flags) {
    const std::shared_ptr<Journal> journal = session_.CurrentJournal();
    const std::shared_ptr<TamborelleDocument> page = session_.CurrentPage();
    if (!journal || !page || !journal->IsCurrentLayerEditable(page)) {
        return;
    }
    {
        std::lock_guard gpu(hub_->Device().GPUMutex());
        if (const auto tool = tools_->GetCurrentTool()) {
            tool->PrepareForLayerEdit(true);
        }
        if (tools_->CurrentPosition() == ToolPosition::kTransform) {
            tools_->SetCurrentTool(tools_->LastPaintTool(), true, true);
        }
        StateModification state;
        state.kind = static_cast<std::int32_t>(kind);
        StateModificationRecord& record = state.record;
        record.editStamp = static_cast<std::uint64_t>(journal->Clock().unixSeconds());
        record.editSerial = NextStateModificationSerial();
        record.flags = flags;
        if (state.kind == StateModification::kMarquee) {
            record.x1 = first;
            record.y1 = second;
            record.mode = static_cast<std::int32_t>(operation);
            record.editKind = static_cast<std::int32_t>(third);
        } else {
            record.commandCode = static_cast<std::int32_t>(operation);
            record.editKind = first;
            record.value = second;
        }
        journal->PushStateModification(state, page);
    }
    UpdatePaletteIconStates();
    journal->MarkModified();
    RequestRedraw();
}

void JournalViewer::SetSelectionOperation(std::int32_t operation) {
    selectionOperation_.store(operation >= 0 && operation <= 5 ? operation : 0);
}

void JournalViewer::SelectAll() {
    const std::shared_ptr<Journal> journal = session_.CurrentJournal();
    if (!journal) {
        return;
    }
    PushSelectionState(StateModification::kMarquee, kReplaceSelection, journal->Width(), journal->Height(),
                       kWholeSelectionEditKind, kWholeMarquee);
}

void JournalViewer::Deselect() {
    PushSelectionState(StateModification::kSelectionCommand, kDeselectCommand, kDeselectEditKind,
                       kSelectionCommandNoTool, 0, 0);
}

void JournalViewer::InvertSelection() {
    PushSelectionState(StateModification::kSelectionCommand, kInvertSelectionCommand, kWholeSelectionEditKind,
                       kSelectionCommandNoTool, 0, 0);
}

// ---- Journal information and the current paper ----

void JournalViewer::HandleJournalInfoChanged(const std::u16string& name, int cover) {
    {
        std::lock_guard gpu(hub_->Device().GPUMutex());
        if (session_.CurrentJournal()) {
            const std::shared_ptr<PaperTexture> paper = GetCurrentPaperTextureOrDefault();
            const PaperParams params = paper ? paper->GetPaperParams() : PaperParams{};
            session_.CurrentJournal()->SetProperties(name, cover, paper ? &params : nullptr);
        }
    }
    RequestRedraw();
}

std::shared_ptr<PaperTexture> JournalViewer::GetCurrentPaperTextureOrDefault() {
    if (!texturePalette_) {
        return PaperTexture::Create();
    }
    return PaperChangeHandling::GetCurrentPaperTexture(texturePalette_.get());
}

}  // namespace tamborelle
