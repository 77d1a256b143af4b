// Page drawing-aid parameters: the store, stamp and notify order.
#include "engine/PageModeParameters.h"

#include <algorithm>
#include <string>

#include "platform/diagnostics/DebugOutput.h"

namespace tamborelle {

namespace {

// What the viewer reads without a page: the mask-shape defaults with the
// circle shape and symmetry applied.
FrisketParams ScratchFrisket() {
    FrisketParams params;
    params.SetDefaults();
    params.kind = FrisketParams::kCircle;
    params.applySymmetry = true;
    return params;
}

constexpr std::int32_t kScratchStencilShape = FrisketParams::kLine;

}  // namespace

PageModeParameters::PageModeParameters(PageSource currentPage, ActivityStamp stampActivity)
    : currentPage_(std::move(currentPage)), stampActivity_(std::move(stampActivity)) {}

FrisketParams PageModeParameters::GetFrisketParams() const {
    return ReadFrisket(currentPage_());
}

// Takes the pair its caller already fetched, so the page that was tested is also the page that is
// read, with one call of the source for each getter.
FrisketParams PageModeParameters::ReadFrisket(const CurrentJournalPage& current) const {
    return current.HasPage() ? current.journal->GetPageFrisketParams(current.page) : ScratchFrisket();
}

bool PageModeParameters::IsUserGridVisible() const {
    const auto current = currentPage_();
    // The flag is kept as an integer; any value other than 0 counts as shown.
    return current.HasPage() && current.journal->GetPageUserGridParams(current.page).visible != 0;
}

std::int32_t PageModeParameters::GetStencilShape() const {
    const auto current = currentPage_();
    return current.HasPage() ? current.journal->GetPageStencilParams(current.page).Kind
                             : kScratchStencilShape;
}

std::int32_t PageModeParameters::GetStencilSnappingBehavior() const {
    const auto current = currentPage_();
    return current.HasPage() ? current.journal->GetPageStencilParams(current.page).SnapBehavior : 0;
}

bool PageModeParameters::IsFrisketApplySymmetryOn() const {
    return ReadFrisket(currentPage_()).applySymmetry;
}

std::int32_t PageModeParameters::GetFrisketShape() const {
    return ReadFrisket(currentPage_()).kind;
}

std::int32_t PageModeParameters::GetFrisketClippingMode() const {
    return ReadFrisket(currentPage_()).clipMode;
}

// Reads the whole grid record and writes it back with one field changed, so the page's other grid
// settings survive. False can mean either that there is no page or that the grid already had this
// visibility.
bool PageModeParameters::SetUserGridVisible(bool visible) {
    const auto current = currentPage_();
    if (!current.HasPage()) {
        return false;
    }
    UserGridParams grid = current.journal->GetPageUserGridParams(current.page);
    grid.visible = visible ? 1 : 0;
    // Stores under the journal lock and marks the journal modified only on a change.
    return current.journal->SetPageUserGridParams(current.page, grid);
}

// Works on a clamped copy: the page and the participants receive the same corrected values, which
// may differ from what the caller passed. Without a page nothing is stored, but the time is still
// stamped and the participants are still told.
void PageModeParameters::SetFrisketParams(const FrisketParams& given,
                                          FrisketTransformChangeNotificationParticipant* source) {
    const auto current = currentPage_();
    FrisketParams params = given;
    // The longer side of the page is the limit: a page of 1200 by 800 gives 1200. Without a page
    // the limit is 0.
    const float largest = current.HasPage()
                              ? static_cast<float>(std::max(current.page->Width(), current.page->Height()))
                              : 0.0f;
    params.Clamp(largest, "SetFrisketParams");
    if (current.HasPage()) {
        current.journal->SetPageFrisketParams(current.page, params);
    }
    stampActivity_();
    // Runs after the store, so a participant that reads the page back finds the new values. The
    // source is handed to every participant, itself included when registered, so ignoring one's
    // own change is up to the participant.
    frisket_.ForEach([&](FrisketTransformChangeNotificationParticipant& participant) {
        participant.FrisketTransformChanged(source, params, 0);
    });
}

namespace {

// The record held to the page (to no size without one), each change named.
SymmetryParams ClampedSymmetry(SymmetryParams params, const CurrentJournalPage& current, const char* what) {
    const float width = current.HasPage() ? static_cast<float>(current.page->Width()) : 0.0f;
    const float height = current.HasPage() ? static_cast<float>(current.page->Height()) : 0.0f;
    // Clamp edits the copy in place and returns the names of what it changed; an empty text means
    // the record was already in range and nothing is logged.
    const std::string changed = params.Clamp(width, height);
    if (!changed.empty()) {
        platform::DebugOutput::Write(std::string(what) + ": symmetry out of range (" + changed +
                                     "), clamped\n");
    }
    return params;
}

}  // namespace

bool PageModeParameters::ClampCurrentSymmetry() {
    const auto current = currentPage_();
    if (!current.HasPage()) {
        return false;
    }
    const SymmetryParams stored = current.journal->GetPageSymmetryParams(current.page);
    const SymmetryParams clamped = ClampedSymmetry(stored, current, "the page's record");
    // Compares the whole record, so a page whose symmetry is in range is not written to at all.
    if (clamped == stored) {
        return false;
    }
    current.journal->SetPageSymmetryParams(current.page, clamped);
    return true;
}

// Same order as for the mask shape: clamp, store when there is a page, stamp, then tell. The debug
// output names this call, which sets its corrections apart from those made to a page's stored
// record.
void PageModeParameters::SetSymmetryParams(const SymmetryParams& given,
                                           SymmetryTransformChangeNotificationParticipant* source) {
    const auto current = currentPage_();
    const SymmetryParams params = ClampedSymmetry(given, current, "SetSymmetryParams");
    if (current.HasPage()) {
        current.journal->SetPageSymmetryParams(current.page, params);
    }
    stampActivity_();
    symmetry_.ForEach([&](SymmetryTransformChangeNotificationParticipant& participant) {
        participant.SymmetryTransformChanged(source, params, 0);
    });
}

// Handing the parameters to an overlay can make it publish them again through this same method.
// The flag is raised before the store and stays up while republish runs, so that inner call
// returns at once and the recursion ends after one round.
void PageModeParameters::SetStencilParams(const StencilParams& params,
                                          const std::function<void()>& republish) {
    if (storingStencil_) {
        return;
    }
    // Lowers the flag on every way out, an exception from republish included; a flag left up would
    // make all later stencil changes do nothing. Copying is forbidden because a copy's destructor
    // would lower the flag too early.
    struct Guard {
        bool& flag;
        explicit Guard(bool& f) : flag(f) { flag = true; }
        ~Guard() { flag = false; }
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;
    } guard(storingStencil_);
    const auto current = currentPage_();
    if (current.HasPage()) {
        current.journal->SetPageStencilParams(current.page, params);
    }
    // Runs without a page as well. The test is needed because the default argument is an empty
    // function, and calling one throws.
    if (republish) {
        republish();
    }
}

// Starts from the page's stored record, so only the symmetry flag changes. Unlike SetFrisketParams
// it tells no participant, so a caller that needs the overlays to follow must see to that itself.
// Without a page only the time is stamped.
void PageModeParameters::ToggleFrisketApplySymmetry() {
    const auto current = currentPage_();
    if (current.HasPage()) {
        FrisketParams params = current.journal->GetPageFrisketParams(current.page);
        params.applySymmetry = !params.applySymmetry;
        current.journal->SetPageFrisketParams(current.page, params);
    }
    stampActivity_();
}

void PageModeParameters::SetFrisketClippingMode(std::int32_t mode) {
    const auto current = currentPage_();
    if (current.HasPage()) {
        FrisketParams params = current.journal->GetPageFrisketParams(current.page);
        params.clipMode = mode;
        current.journal->SetPageFrisketParams(current.page, params);
    }
    stampActivity_();
}

// Writes nothing to the page or the journal: it only passes on the paper it is given, so storing
// it is the caller's part.
void PageModeParameters::NotifyPaperOverlayChanged(const PaperParams& paper,
                                                   PaperTransformChangeNotificationParticipant* source) {
    stampActivity_();
    paper_.ForEach([&](PaperTransformChangeNotificationParticipant& participant) {
        participant.PaperTransformChanged(source, paper, 0);
    });
}

// The registry shares ownership, so a participant stays alive until it is removed here. Null and
// an object already registered are ignored, which means one removal undoes any number of
// additions.
void PageModeParameters::AddFrisketParamsParticipant(
    const std::shared_ptr<FrisketTransformChangeNotificationParticipant>& p) {
    frisket_.Add(p);
}
// Matches by address, and an unknown pointer changes nothing. A participant removed while a round
// of calls is running is still called in that round, because the round walks a copy of the list.
void PageModeParameters::RemoveFrisketParamsParticipant(
    const FrisketTransformChangeNotificationParticipant* p) {
    frisket_.Remove(p);
}
void PageModeParameters::AddSymmetryParamsParticipant(
    const std::shared_ptr<SymmetryTransformChangeNotificationParticipant>& p) {
    symmetry_.Add(p);
}
void PageModeParameters::RemoveSymmetryParamsParticipant(
    const SymmetryTransformChangeNotificationParticipant* p) {
    symmetry_.Remove(p);
}
void PageModeParameters::AddPaperOverlayParticipant(
    const std::shared_ptr<PaperTransformChangeNotificationParticipant>& p) {
    paper_.Add(p);
}
void PageModeParameters::RemovePaperOverlayParticipant(const PaperTransformChangeNotificationParticipant* p) {
    paper_.Remove(p);
}

}  // namespace tamborelle
